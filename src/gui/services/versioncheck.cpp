#include "services/versioncheck.h"

#include "platform/httpget.h"
#include "platform/netinterfaces.h"
#include "platform/uiseam.h"
#include "platform/version.h"
#include "services/makersite.h"
#include "state/globals.h"

#include <QApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

std::function<bool()> &ConnectionTest() {
  static std::function<bool()> test;
  return test;
}

std::chrono::milliseconds &TimeOutSecond() {
  static std::chrono::milliseconds length = std::chrono::seconds(1);
  return length;
}

bool &CheckRunning() {
  static bool running = false;
  return running;
}

// The longest release text that is still taken for one: anything longer is a
// page of some other kind, not the version file.
constexpr qsizetype kMaxReleaseText = 40;

// The wait cursor for as long as the request runs, restored on every path.
class WaitCursor {
public:
  WaitCursor() {
    if (qApp)
      QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qApp)
      QApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

std::optional<ReleaseInfo> ParseVersionInfo(const QByteArray &body) {
  QString field = QString::fromUtf8(body).section(QLatin1Char('\t'), 0, 0);
  // The file is one line; a line end without a Tab after the release ends it.
  const qsizetype eol = field.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (eol >= 0)
    field.truncate(eol);
  field = field.trimmed();
  if (field.isEmpty() || field.size() > kMaxReleaseText)
    return std::nullopt;
  static const QRegularExpression leading(QStringLiteral("^([0-9]{1,9})(?![0-9])[0-9.]*"));
  const QRegularExpressionMatch m = leading.match(field);
  if (!m.hasMatch())
    return std::nullopt;
  ReleaseInfo info;
  // Only the release number's digits and dots are ever shown: whatever else
  // the field holds (words, control or direction-changing characters) is the
  // server's, not ours to put in a message.
  info.text = m.captured(0);
  while (info.text.endsWith(QLatin1Char('.')))
    info.text.chop(1);
  info.number = m.captured(1).toLongLong();
  return info;
}

int RunningVersionNumber() { return QelVersion::kMajor * 100 + QelVersion::kMinor * 10 + QelVersion::kFix; }

void SetNetworkConnectionTest(std::function<bool()> test) { ConnectionTest() = std::move(test); }

void SetUpdatesTimeOutSecond(std::chrono::milliseconds length) { TimeOutSecond() = length; }

bool HasNetworkConnection() {
  if (ConnectionTest())
    return ConnectionTest()();
  // A server on this computer needs no network.
  const QUrl server = Maker::ServerUrl(QString::fromLatin1(Maker::kVersionInfoPath));
  if (server.host() == QLatin1String("localhost") || IsLoopbackHost(server.host()))
    return true;
  return NetworkInterfaceUp();
}

VersionCheck FetchVersionCheck(int runningV) {
  VersionCheck check;
  if (!HasNetworkConnection()) {
    check.outcome = VersionOutcome::NoNetwork;
    return check;
  }
  const HttpResult reply = HttpGet(Maker::ServerUrl(QString::fromLatin1(Maker::kVersionInfoPath)),
                                   std::max(1, gPrefs.updatesTimeout) * TimeOutSecond());
  const std::optional<ReleaseInfo> release = reply.ok ? ParseVersionInfo(reply.body) : std::nullopt;
  if (!release) {
    check.outcome = VersionOutcome::CouldNotCheck;
    return check;
  }
  check.release = release->text;
  if (runningV < release->number)
    check.outcome = VersionOutcome::Newer;
  else if (release->number < runningV)
    check.outcome = VersionOutcome::Prerelease;
  else
    check.outcome = VersionOutcome::UpToDate;
  return check;
}

void CheckForVersionUpdate(bool verbose) {
  // The wait lets menu commands through; a second check would only stack a
  // second wait and a second set of messages on the first.
  if (CheckRunning())
    return;
  CheckRunning() = true;
  VersionCheck check;
  {
    const WaitCursor cursor;
    check = FetchVersionCheck(RunningVersionNumber());
  }
  CheckRunning() = false;

  switch (check.outcome) {
  case VersionOutcome::NoNetwork: MsgBox(QString::fromLatin1(VersionMessages::kNoConnection)); break;
  case VersionOutcome::CouldNotCheck:
    if (verbose)
      MsgBox(QString::fromLatin1(VersionMessages::kNoConnection));
    break;
  case VersionOutcome::Newer: {
    UiSeam::Dialog d;
    d.icon = UiSeam::Icon::Stop;
    d.actionCaption = QStringLiteral("OK");
    d.cancelVisible = false;
    d.alternateVisible = false;
    d.message = QStringLiteral("A newer version (") + check.release +
                QStringLiteral(") of this application is available for download.");
    d.explanation = QStringLiteral("You can download it from ") + Maker::WebAddress() + QStringLiteral(".");
    UiSeam::Get().ShowDialog(d);
    break;
  }
  case VersionOutcome::UpToDate:
    if (verbose)
      MsgBox(QString::fromLatin1(VersionMessages::kUpToDate));
    break;
  case VersionOutcome::Prerelease:
    if (verbose)
      MsgBox(QString::fromLatin1(VersionMessages::kPrerelease) + check.release);
    break;
  }
}
