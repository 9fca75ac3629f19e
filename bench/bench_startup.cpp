// Time from process start to the planning window shown, offscreen, with the
// shipped data and the local database in a temporary folder. The program
// runs itself once per start, so each figure includes loading the process:
// the first start writes the preferences and creates the database, the
// later ones find them.
//   bench_startup [starts]   (default 5)
#include "app/app.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

const auto gMainEntry = std::chrono::steady_clock::now();

// Milliseconds since the kernel started this process (10 ms resolution).
double MsSinceProcessStart() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  QFile uptime(QStringLiteral("/proc/uptime"));
  if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray s = stat.readAll();
  // Fields after the command name, which is in parentheses and may hold blanks.
  const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 20)
    return -1;
  const double startTicks = fields.at(19).toDouble(); // field 22: starttime
  const double up = uptime.readAll().split(' ').value(0).toDouble();
  return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

class QuietUi : public UiSeam {
public:
  int messages = 0;
  void MsgBox(const QString &text) override {
    ++messages;
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  Button ShowDialog(const Dialog &) override { return Button::Action; }
  void Beep() override {}
  QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
  QString GetSaveFileName(const QString &, const QString &, const QString &, const QString &) override { return {}; }
};

int RunStart(int argc, char *argv[], const QString &folder) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  AppFolders::SetApplicationFolderOverride(folder + QStringLiteral("/app"));
  AppFolders::SetPreferencesFolderOverride(folder + QStringLiteral("/prefs"));
  QuietUi ui;
  UiSeam::Set(&ui);

  QElapsedTimer sequence;
  sequence.start();
  QelApp app;
  app.Event_Open();
  const bool shown = QelWndw::instance().isVisible();
  const double sequenceMs = sequence.nsecsElapsed() / 1e6;
  const double mainMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gMainEntry).count();
  const double processMs = MsSinceProcessStart();
  std::printf("%.1f %.1f %.1f %d %d\n", processMs, mainMs, sequenceMs, shown ? 1 : 0, ui.messages);
  app.Event_Close();
  UiSeam::Set(nullptr);
  return shown ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (argc >= 3 && qstrcmp(argv[1], "--start") == 0)
    return RunStart(argc, argv, QString::fromLocal8Bit(argv[2]));

  QCoreApplication core(argc, argv);
  const int starts = argc >= 2 ? qMax(1, atoi(argv[1])) : 5;
  QTemporaryDir dir;
  AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), dir.path() + QStringLiteral("/app"));
  QDir().mkpath(dir.path() + QStringLiteral("/prefs"));

  std::printf("start   process->shown  main->shown  sequence  (ms)\n");
  double worst = 0;
  for (int i = 0; i < starts; ++i) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), dir.path()});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
      std::printf("start %d failed\n", i + 1);
      return 1;
    }
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    if (v.size() < 5)
      return 1;
    std::printf("%-7s %14.1f %12.1f %9.1f%s\n", i == 0 ? "first" : qPrintable(QString::number(i + 1)),
                v[0].toDouble(), v[1].toDouble(), v[2].toDouble(),
                v[4].toInt() > 0 ? "  (messages shown)" : "");
    worst = qMax(worst, v[0].toDouble());
  }
  std::printf("slowest start, process start to planning window shown: %.1f ms (goal < 500 ms)\n", worst);
  return 0;
}
