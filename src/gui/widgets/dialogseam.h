#pragma once

#include "platform/uiseam.h"

#include <QStringList>

// The real dialogs: QMessageBox, QApplication::beep, QFileDialog,
// QColorDialog, QPrintDialog and QPageSetupDialog.
class DialogSeam : public UiSeam {
public:
  void MsgBox(const QString &text) override;
  // A message box that is not modal: it comes up in front of the active
  // window (once a hold has ended) and goes when the user closes it.
  void Notice(const QString &text) override;
  void HoldNotices(bool hold) override;
  Button ShowDialog(const Dialog &dialog) override;
  void Beep() override;
  QString GetOpenFileName(const QString &title, const QString &folder, const QString &filter) override;
  QString GetSaveFileName(const QString &title, const QString &suggestedPath, const QString &filter,
                          const QString &prompt) override;
  bool SelectColor(QColor &colour, const QString &prompt) override;
  bool PrintDialog(QPrinter &printer) override;
  bool PageSetupDialog(QPrinter &printer) override;
  QString GetExistingFolder(const QString &title) override;

  // How many of its modal dialogs are up (one within another counts twice),
  // native ones that are no widget of the program's included.
  static int Showing();

private:
  void ShowNotice(const QString &text);
  bool mHoldNotices = false;
  QStringList mHeldNotices;
};
