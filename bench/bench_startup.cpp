// Start-up side by side in one run: the time from starting the process to
// the first paint of its window on the idle event loop, offscreen, of two
// programs. The program itself (bench_startup_qel: main()'s RunQel with a
// watcher of the planning window's first paint, in a portable folder with
// the shipped data), and the fair limit (bench_startup_limit: the program's
// own planning window built on the plan as a fresh process holds it and made
// new there, shown and painted, and nothing else: no application object,
// dialog seam, program state reset or restore, launch window, preferences,
// database or other window), in a portable folder of its own with the same
// data and preferences of its own. Neither finds a restore file: it is
// removed before every start, so that the program starts as on a fresh
// machine and no side reads a plan the other does not; nor does the program
// find the lock its last start, ended at once, left behind. Each round starts
// both, the program first in one round and the limit first in the next;
// each round gives one ratio program / limit, and min, median and max over
// the rounds are printed. They run once with a real keyring (the test
// command's Secret Service on a private bus: QEL_TEST_DBUS_ADDRESS when set,
// else started here with tests/services/keyring.start) holding the
// program's passwords, and once with none (a bus address nobody listens
// on). The process start is taken just before the fork, the paint by the
// child on the same clock (CLOCK_MONOTONIC), to the nanosecond.
//
// Then what start-up leaves to the event loop: the program started as
// before, every turn of its event loop watched for 3 s from the end of the
// first paint, and the longest turn's processor time taken (goal: 16 ms: a
// key typed meanwhile waits no longer).
//
// Then typing at once: the program started as before, but at its first paint
// it types into the planning window's dose-per-fraction field, a key at a
// time, each queued behind whatever the event loop holds already, and times
// each key to the window repainted after it (goal: under 20 ms, the first key
// included: nothing start-up leaves to the event loop may hold a key up for
// long).
//
// Goals met or not, it ends with status 0; only a bench that could not be
// set up ends with another.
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
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr double kGoal = 1.05;       // program / planning window alone, median
constexpr double kTypingGoalMs = 20; // a key to the repainted window
constexpr double kTurnGoalMs = 16;   // the longest turn after the first paint
constexpr int kTurnsWatchedMs = 3000;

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
  // No plan restored: the restore file a start may leave (its folder is the
  // program's preferences folder under the process's own settings) is gone.
  // So is the lock of the running program that the last start, ended at
  // once, left behind: a program that quits takes it away, and a stale one
  // costs the next start its removal, which no user's start meets.
  const QString prefs = env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Qel/Qel/");
  for (const char *left : {"QelRestore", "QelRunning.lock"}) {
    const QString path = prefs + QLatin1String(left);
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
      *why = QStringLiteral("%1 could not be removed").arg(path);
      return std::nullopt;
    }
  }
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

// The two programs, `rounds` times, after two starts each that are not
// counted (the first start writes the preferences and the database). Even
// rounds start the program first, odd rounds the limit.
void Compare(const char *condition, const Program (&programs)[2], const QProcessEnvironment (&envs)[2], int rounds) {
  std::printf("%s:\n", condition);
  std::fflush(stdout);
  QString why;
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 2; ++k)
      if (!StartOnce(programs[k].path, envs[k], &why)) {
        std::printf("  warm-up start of %s failed: %s\n", programs[k].name, qPrintable(why));
        return;
      }
  std::vector<double> times[2], ratio;
  for (int r = 0; r < rounds; ++r) {
    double t[2] = {};
    for (int k = 0; k < 2; ++k) {
      const int which = (r + k) % 2;
      const std::optional<double> ms = StartOnce(programs[which].path, envs[which], &why);
      if (!ms) {
        std::printf("  round %d, %s failed: %s\n", r + 1, programs[which].name, qPrintable(why));
        return;
      }
      t[which] = *ms;
    }
    for (int k = 0; k < 2; ++k)
      times[k].push_back(t[k]);
    ratio.push_back(t[0] / t[1]);
  }
  for (int k = 1; k >= 0; --k)
    PrintSpread(qPrintable(QStringLiteral("%1 (ms)").arg(QLatin1String(programs[k].name))), SpreadOf(times[k]), "");
  const Spread r = SpreadOf(ratio);
  PrintSpread("ratio Qel / planning window alone", r,
              r.median <= kGoal ? "(goal <= 1.05: met)" : "(goal <= 1.05: NOT MET)");
  std::fflush(stdout);
}

// The program started `rounds` times, every turn of its event loop watched
// from its first paint on: the longest turn's processor time a start.
void Turns(const QString &program, QProcessEnvironment env, int rounds) {
  std::printf("the event loop's turns in the %d s after the first paint:\n", kTurnsWatchedMs / 1000);
  std::fflush(stdout);
  env.insert(QStringLiteral("QEL_BENCH_TURNS"), QString::number(kTurnsWatchedMs));
  std::vector<double> longest;
  QString why;
  for (int r = 0; r < rounds; ++r) {
    QList<QByteArray> after;
    if (!StartOnce(program, env, &why, &after) || after.isEmpty()) {
      std::printf("  round %d failed: %s\n", r + 1, why.isEmpty() ? "no turn came back" : qPrintable(why));
      return;
    }
    longest.push_back(double(after.front().trimmed().toLongLong()) / 1e6);
  }
  const Spread s = SpreadOf(longest);
  PrintSpread("longest turn, processor time (ms)", s,
              s.median <= kTurnGoalMs ? "(goal <= 16 ms: met)" : "(goal <= 16 ms: NOT MET)");
  std::fflush(stdout);
}

// The program started `rounds` times, typing at its first paint: each key's
// milliseconds to the repainted window, the first key's apart.
void Typing(const QString &program, QProcessEnvironment env, int rounds) {
  std::printf("typing at the first paint (dose-per-fraction field, a key at a time):\n");
  std::fflush(stdout);
  env.insert(QStringLiteral("QEL_BENCH_TYPING"), QStringLiteral("1"));
  std::vector<double> first, slowest, all;
  QString why;
  for (int r = 0; r < rounds; ++r) {
    QList<QByteArray> keys;
    if (!StartOnce(program, env, &why, &keys) || keys.isEmpty()) {
      std::printf("  round %d failed: %s\n", r + 1, why.isEmpty() ? "no key came back" : qPrintable(why));
      return;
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
}

// A portable install in folder: the program beside the shipped data.
bool Install(const QString &from, const QString &folder, QString *installed) {
  QDir().mkpath(folder);
  AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), folder);
  *installed = folder + QStringLiteral("/qel");
  if (!QFile::copy(from, *installed)) {
    std::fprintf(stderr, "cannot copy the program into %s\n", qPrintable(folder));
    return false;
  }
  QFile::setPermissions(*installed, QFile::permissions(*installed) | QFileDevice::ExeOwner);
  return true;
}

// Home, settings and caches of their own under folder, offscreen.
QProcessEnvironment OwnFolders(const QTemporaryDir &dir, const QString &folder) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QString base = dir.filePath(folder);
  for (const char *name : {"home", "config", "data", "cache", "run"})
    QDir().mkpath(base + QLatin1Char('/') + QLatin1String(name));
  QFile::setPermissions(base + QStringLiteral("/run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/data"));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), base + QStringLiteral("/cache"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base + QStringLiteral("/run"));
  return env;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const int rounds = argc >= 2 ? std::max(15, atoi(argv[1])) : 21;

  QTemporaryDir dir;
  if (!dir.isValid())
    return 1;
  QString program, limit;
  if (!Install(QStringLiteral(QEL_BENCH_PROGRAM), dir.filePath(QStringLiteral("app")), &program) ||
      !Install(QStringLiteral(QEL_BENCH_LIMIT), dir.filePath(QStringLiteral("limit")), &limit))
    return 1;
  const Program programs[2] = {{"Qel to its planning window", program}, {"planning window alone", limit}};
  const QProcessEnvironment env = OwnFolders(dir, QStringLiteral("qel"));
  const QProcessEnvironment limitEnv = OwnFolders(dir, QStringLiteral("limit-folders"));

  std::printf("start-up: process start to the planning window's first paint on the idle event loop, %d rounds,\n"
              "the program and its planning window alone in turns\n",
              rounds);

  // With a keyring that holds the program's passwords.
  Keyring keyring(dir.filePath(QStringLiteral("keyring")));
  QString address = qEnvironmentVariable("QEL_TEST_DBUS_ADDRESS");
  if (address.isEmpty()) {
    QDir().mkpath(dir.filePath(QStringLiteral("keyring")));
    address = keyring.Start();
  }
  if (address.isEmpty()) {
    std::printf("with a keyring: skipped, no Secret Service could be started (dbus-daemon, gnome-keyring?)\n");
  } else {
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    if (!StorePasswords()) {
      std::printf("with a keyring: skipped, the keyring did not take the passwords\n");
    } else {
      QProcessEnvironment withKeyring[2] = {env, limitEnv};
      for (QProcessEnvironment &e : withKeyring)
        e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
      Compare("with a keyring holding the passwords", programs, withKeyring, rounds);
    }
  }

  // With none: a session bus address where nothing listens.
  QProcessEnvironment without[2] = {env, limitEnv};
  for (QProcessEnvironment &e : without)
    e.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
  Compare("without a keyring", programs, without, rounds);
  Turns(program, without[0], rounds);
  Typing(program, without[0], rounds);
  // The keyring's bus, stopped as the bench ends, takes this process's
  // connection to it along, and the connection then ends the process with
  // SIGTERM: by then there is nothing left to do.
  std::signal(SIGTERM, SIG_IGN);
  return 0;
}
