#include "uiseam.h"

#include <cstdio>

namespace {

// Used until the program or a test installs its own: nothing modal can run
// in the core libraries, so say it on stderr and take the default answer.
class QuietSeam : public UiSeam {
public:
  void MsgBox(const QString &text) override { std::fprintf(stderr, "Qel: %s\n", qPrintable(text)); }
  Button ShowDialog(const Dialog &d) override {
    std::fprintf(stderr, "Qel: %s\n", qPrintable(d.message));
    return Button::Action;
  }
  void Beep() override {}
  QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
  QString GetSaveFileName(const QString &, const QString &, const QString &, const QString &) override { return {}; }
};

QuietSeam gQuiet;
UiSeam *gSeam = nullptr;

} // namespace

// Without a seam of its own nothing modal can run: every picker and printer
// dialog counts as cancelled.
bool UiSeam::SelectColor(QColor &, const QString &) { return false; }
bool UiSeam::PrintDialog(QPrinter &) { return false; }
bool UiSeam::PageSetupDialog(QPrinter &) { return false; }

UiSeam &UiSeam::Get() { return gSeam ? *gSeam : gQuiet; }

void UiSeam::Set(UiSeam *seam) { gSeam = seam; }

QString UiSeam::GetExistingFolder(const QString &) { return {}; }
