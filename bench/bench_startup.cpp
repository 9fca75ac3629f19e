// Start-up side by side in one run: the time from starting the process to
// the first paint of its window on the idle event loop, offscreen, of three
// programs. The program itself (bench_startup_qel: main()'s RunQel with a
// watcher of the planning window's first paint, in a portable folder with the
// shipped data); the bare same window (bench_startup_bare: the planning
// window's own menu bar and control tables, built and shown by the same
// routine, and nothing else of the program), whose time is what the toolkit
// takes for this window, the goal's yardstick; and a minimal Qt program that
// opens a 1000x680 window with a menu bar (bench_startup_minimal). Each round
// starts all three, in an order that turns from round to round; each round
// gives one ratio program / bare window and one program / minimal, and min,
// median and max over the rounds are printed. They run once with a real
// keyring (the test command's Secret Service on a private bus:
// QEL_TEST_DBUS_ADDRESS when set, else started here with
// tests/services/keyring.start) holding the program's passwords, and once
// with none (a bus address nobody listens on). The process start is taken
// just before the fork, the paint by the child on the same clock
// (CLOCK_MONOTONIC), to the nanosecond.
//
// Then typing at once: the program started as before, but at its first paint
// it types into the planning window's dose-per-fraction field, a key at a
// time, each queued behind whatever the event loop holds already, and times
// each key to the window repainted after it (goal: under 20 ms, the first key
// included: nothing start-up leaves to the event loop may hold a key up for
// long).
//
//   bench_startup [rounds]   (default 21, at least 15)

#include "platform/appfolders.h"
#include "platform/credentials.h"
#include "state/prefsfile.h"
#include "state/rvprefs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr double kGoal = 1.10;       // program / bare same window, median
constexpr double kTypingGoalMs = 20; // a key to the repainted window

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty())
    return {};
  return {v.front(), v[v.size() / 2], v.back()};
}

// Milliseconds from just before the process starts to the first paint it
// reports; nothing when it did not report one in time. The lines the
// process printed after the first paint's go to after, when given.
std::optional<double> StartOnce(const QString &program, const QProcessEnvironment &env, QString *why,
                                QList<QByteArray> *after = nullptr) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  const qint64 startNs =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  p.start(program, {});
  if (!p.waitForFinished(kStartTimeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    *why = QStringLiteral("no first paint within %1 s (a modal box in the way?)").arg(kStartTimeoutMs / 1000);
    return std::nullopt;
  }
  QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
  // The first paint's line is the first that is a number.
  while (!lines.isEmpty()) {
    bool number = false;
    lines.front().trimmed().toLongLong(&number);
    if (number)
      break;
    lines.pop_front();
  }
  bool ok = false;
  const qint64 paintNs = lines.value(0).trimmed().toLongLong(&ok);
  if (after != nullptr)
    *after = lines.mid(1);
  if (p.exitCode() != 0 || !ok) {
    *why = QStringLiteral("exit code %1, stderr: %2")
               .arg(p.exitCode())
               .arg(QString::fromLocal8Bit(p.readAllStandardError().right(400)));
    return std::nullopt;
  }
  return double(paintNs - startNs) / 1e6;
}

// The test command's Secret Service, started in folder for this run.
class Keyring {
public:
  explicit Keyring(const QString &folder) : mFolder(folder) {}
  ~Keyring() {
    if (mStarted)
      Run(QStringLiteral("keyring.stop"), nullptr);
  }
  QString Start() {
    QByteArray out;
    if (!Run(QStringLiteral("keyring.start"), &out))
      return {};
    mStarted = true;
    for (const QByteArray &line : out.split('\n'))
      if (line.startsWith("QEL_TEST_DBUS_ADDRESS="))
        return QString::fromUtf8(line.mid(int(qstrlen("QEL_TEST_DBUS_ADDRESS="))));
    return {};
  }

private:
  bool Run(const QString &script, QByteArray *out) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QEL_TEST_WORK"), mFolder);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("bash"), {QStringLiteral(QEL_SOURCE_DIR "/tests/services/") + script});
    if (!p.waitForFinished(30000)) {
      p.kill();
      p.waitForFinished(5000);
      return false;
    }
    if (out != nullptr)
      *out = p.readAllStandardOutput();
    return p.exitCode() == 0;
  }
  QString mFolder;
  bool mStarted = false;
};

// Puts the program's three passwords into the keyring of the session bus,
// as the program itself stores them, so that its start-up reads find them.
bool StorePasswords() {
  KeychainCredentialStore store;
  int answered = 0;
  bool stored = true;
  for (const char *key : {kDatabasePasswordKey, kSmtpPasswordKey, kRVPasswordKey})
    store.StartWrite(QLatin1String(key), QStringLiteral("bench-") + QLatin1String(key), [&](CredentialStore::Status s) {
      ++answered;
      stored = stored && s == CredentialStore::Status::Ok;
    });
  const QDeadlineTimer deadline(20000);
  while (answered < 3 && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  return answered == 3 && stored;
}

void PrintSpread(const char *what, const Spread &s, const char *unit) {
  std::printf("  %-34s min %8.2f  median %8.2f  max %8.2f %s\n", what, s.min, s.median, s.max, unit);
}

struct Program {
  const char *name;
  QString path;
};

// The three programs, `rounds` times, after two starts each that are not
// counted (the first start writes the preferences and creates the database).
// Round r starts them beginning with program r mod 3, so that each comes
// first, second and last equally often.
bool Compare(const char *condition, const Program (&programs)[3], const QProcessEnvironment &env, int rounds) {
  std::printf("%s:\n", condition);
  std::fflush(stdout);
  QString why;
  for (int i = 0; i < 2; ++i)
    for (const Program &program : programs)
      if (!StartOnce(program.path, env, &why)) {
        std::printf("  warm-up start of %s failed: %s\n", program.name, qPrintable(why));
        return false;
      }
  std::vector<double> times[3], overBare, overMinimal;
  for (int r = 0; r < rounds; ++r) {
    double t[3] = {};
    for (int k = 0; k < 3; ++k) {
      const int which = (r + k) % 3;
      const std::optional<double> ms = StartOnce(programs[which].path, env, &why);
      if (!ms) {
        std::printf("  round %d, %s failed: %s\n", r + 1, programs[which].name, qPrintable(why));
        return false;
      }
      t[which] = *ms;
    }
    for (int k = 0; k < 3; ++k)
      times[k].push_back(t[k]);
    overMinimal.push_back(t[0] / t[2]);
    overBare.push_back(t[0] / t[1]);
  }
  for (int k = 2; k >= 0; --k)
    PrintSpread(qPrintable(QStringLiteral("%1 (ms)").arg(QLatin1String(programs[k].name))), SpreadOf(times[k]), "");
  PrintSpread("ratio Qel / minimal", SpreadOf(overMinimal), "");
  const Spread r = SpreadOf(overBare);
  PrintSpread("ratio Qel / bare same window", r, r.median <= kGoal ? "(goal <= 1.10: met)" : "(goal <= 1.10: NOT MET)");
  std::fflush(stdout);
  return true;
}

// The program started `rounds` times, typing at its first paint: each key's
// milliseconds to the repainted window, the first key's apart.
bool Typing(const QString &program, QProcessEnvironment env, int rounds) {
  std::printf("typing at the first paint (dose-per-fraction field, a key at a time):\n");
  std::fflush(stdout);
  env.insert(QStringLiteral("QEL_BENCH_TYPING"), QStringLiteral("1"));
  std::vector<double> first, slowest, all;
  QString why;
  for (int r = 0; r < rounds; ++r) {
    QList<QByteArray> keys;
    if (!StartOnce(program, env, &why, &keys) || keys.isEmpty()) {
      std::printf("  round %d failed: %s\n", r + 1, why.isEmpty() ? "no key came back" : qPrintable(why));
      return false;
    }
    double worst = 0;
    for (int k = 0; k < keys.size(); ++k) {
      const double ms = double(keys[k].trimmed().toLongLong()) / 1e6;
      if (k == 0)
        first.push_back(ms);
      worst = std::max(worst, ms);
      all.push_back(ms);
    }
    slowest.push_back(worst);
  }
  const auto goal = [](const Spread &s) {
    return s.median < kTypingGoalMs ? "(goal < 20 ms: met)" : "(goal < 20 ms: NOT MET)";
  };
  PrintSpread("first key to repaint (ms)", SpreadOf(first), goal(SpreadOf(first)));
  PrintSpread("any key to repaint (ms)", SpreadOf(all), goal(SpreadOf(all)));
  PrintSpread("slowest key of a start (ms)", SpreadOf(slowest), "");
  std::fflush(stdout);
  return true;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const int rounds = argc >= 2 ? std::max(15, atoi(argv[1])) : 21;

  QTemporaryDir dir;
  if (!dir.isValid())
    return 1;
  // A portable install: the program beside its data in a writable folder.
  const QString appFolder = dir.filePath(QStringLiteral("app"));
  QDir().mkpath(appFolder);
  AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), appFolder);
  const QString program = appFolder + QStringLiteral("/qel");
  if (!QFile::copy(QStringLiteral(QEL_BENCH_PROGRAM), program)) {
    std::fprintf(stderr, "cannot copy the program into %s\n", qPrintable(appFolder));
    return 1;
  }
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  const Program programs[3] = {{"Qel to its planning window", program},
                               {"bare same window", QStringLiteral(QEL_BENCH_BARE)},
                               {"minimal Qt window", QStringLiteral(QEL_BENCH_MINIMAL)}};

  // Both sides see the same environment: their own home, settings and
  // caches, offscreen.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const char *name : {"home", "config", "data", "cache", "run"})
    QDir().mkpath(dir.filePath(QLatin1String(name)));
  QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));

  std::printf("start-up: process start to the window's first paint on the idle event loop, %d rounds,\n"
              "the program, the bare same window and a minimal Qt window (1000x680, menu bar) in turns\n",
              rounds);

  // With a keyring that holds the program's passwords.
  Keyring keyring(dir.filePath(QStringLiteral("keyring")));
  QString address = qEnvironmentVariable("QEL_TEST_DBUS_ADDRESS");
  if (address.isEmpty()) {
    QDir().mkpath(dir.filePath(QStringLiteral("keyring")));
    address = keyring.Start();
  }
  bool ok = true;
  if (address.isEmpty()) {
    std::printf("with a keyring: skipped, no Secret Service could be started (dbus-daemon, gnome-keyring?)\n");
  } else {
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    if (!StorePasswords()) {
      std::printf("with a keyring: skipped, the keyring did not take the passwords\n");
    } else {
      QProcessEnvironment withKeyring = env;
      withKeyring.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
      ok = Compare("with a keyring holding the passwords", programs, withKeyring, rounds) && ok;
    }
  }

  // With none: a session bus address where nothing listens.
  QProcessEnvironment without = env;
  without.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
  ok = Compare("without a keyring", programs, without, rounds) && ok;
  ok = Typing(program, without, rounds) && ok;
  return ok ? 0 : 1;
}
