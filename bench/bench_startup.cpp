// Start-up against a minimal Qt program, side by side in one run: the time
// from starting the process to the first paint of its window on the idle
// event loop, offscreen. One side is the program itself (bench_startup_qel:
// main()'s RunQel with a watcher of the planning window's first paint, in a
// portable folder with the shipped data); the other a minimal Qt program
// that opens a 1000x680 window with a menu bar (bench_startup_minimal). Each
// round starts both, in turns that alternate which goes first; each round
// gives one ratio program / minimal, and min, median and max over the rounds
// are printed. Both run once with a real keyring (the test command's Secret
// Service on a private bus: QEL_TEST_DBUS_ADDRESS when set, else started
// here with tests/services/keyring.start) holding the program's passwords,
// and once with none (a bus address nobody listens on). The process start is
// taken just before the fork, the paint by the child on the same clock
// (CLOCK_MONOTONIC), to the nanosecond.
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
constexpr double kGoal = 1.5;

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
// reports; nothing when it did not report one in time.
std::optional<double> StartOnce(const QString &program, const QProcessEnvironment &env, QString *why) {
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
  const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
  bool ok = false;
  const qint64 paintNs = lines.value(lines.size() - 1).trimmed().toLongLong(&ok);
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

// Both sides, `rounds` times, after two starts each that are not counted
// (the first start writes the preferences and creates the database).
bool Compare(const char *condition, const QString &program, const QString &minimal, const QProcessEnvironment &env,
             int rounds) {
  std::printf("%s:\n", condition);
  std::fflush(stdout);
  QString why;
  for (int i = 0; i < 2; ++i) {
    if (!StartOnce(minimal, env, &why) || !StartOnce(program, env, &why)) {
      std::printf("  warm-up start failed: %s\n", qPrintable(why));
      return false;
    }
  }
  std::vector<double> ours, base, ratio;
  for (int r = 0; r < rounds; ++r) {
    std::optional<double> a, b;
    if (r % 2 == 0) {
      b = StartOnce(minimal, env, &why);
      a = b ? StartOnce(program, env, &why) : std::nullopt;
    } else {
      a = StartOnce(program, env, &why);
      b = a ? StartOnce(minimal, env, &why) : std::nullopt;
    }
    if (!a || !b) {
      std::printf("  round %d failed: %s\n", r + 1, qPrintable(why));
      return false;
    }
    ours.push_back(*a);
    base.push_back(*b);
    ratio.push_back(*a / *b);
  }
  PrintSpread("minimal Qt window (ms)", SpreadOf(base), "");
  PrintSpread("Qel to its planning window (ms)", SpreadOf(ours), "");
  const Spread r = SpreadOf(ratio);
  PrintSpread("ratio Qel / minimal", r, r.median <= kGoal ? "(goal <= 1.5: met)" : "(goal <= 1.5: NOT MET)");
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
  const QString minimal = QStringLiteral(QEL_BENCH_MINIMAL);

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
              "the program and a minimal Qt window (1000x680, menu bar) in alternating turns\n",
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
      ok = Compare("with a keyring holding the passwords", program, minimal, withKeyring, rounds) && ok;
    }
  }

  // With none: a session bus address where nothing listens.
  QProcessEnvironment without = env;
  without.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                 QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
  ok = Compare("without a keyring", program, minimal, without, rounds) && ok;
  return ok ? 0 : 1;
}
