#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The release the maker's version-information file names: the digits and
// dots its first Tab-separated field begins with (R, shown to the user) and
// the whole number it begins with (X, compared with the running version).
struct ReleaseInfo {
  QString text;
  long long number = 0;
};

// Reads the version-information file. Nothing when the reply holds no
// release: empty, or a first field that does not begin with a digit.
std::optional<ReleaseInfo> ParseVersionInfo(const QByteArray &body);

// What a version check found out.
enum class VersionOutcome {
  NoNetwork,     // the computer has no network connection; nothing fetched
  CouldNotCheck, // time-out, failed request, error status or no release in the reply
  Newer,         // the maker has a newer release
  UpToDate,
  Prerelease, // the running version is newer than the maker's release
};

struct VersionCheck {
  VersionOutcome outcome = VersionOutcome::CouldNotCheck;
  QString release; // R, for Newer, UpToDate and Prerelease
};

// Fetches the version-information file from the maker's server (time-out
// gPrefs.updatesTimeout seconds, at least one) and compares its release with
// runningV. Waits with the event loop running. Nothing downloaded is ever run.
VersionCheck FetchVersionCheck(int runningV);

// How long one second of the updates time-out lasts: a second, unless a test
// shortens it so that a server that never answers costs it little time.
void SetUpdatesTimeOutSecond(std::chrono::milliseconds length);

// The running version as the files carry it: major * 100 + minor * 10 + fix.
int RunningVersionNumber();

// The check for a newer release: at start-up (verbose false: only a newer
// release or a missing network connection is reported) and from the Help
// menu (verbose true: every outcome is reported). Shows the wait cursor
// while it waits. A check asked for while another waits does nothing.
void CheckForVersionUpdate(bool verbose);

// Whether the computer has a network connection. Tests replace it; an empty
// function restores the default (an interface up, or a loopback server).
void SetNetworkConnectionTest(std::function<bool()> test);
bool HasNetworkConnection();

// The program's messages, as the checks show them.
namespace VersionMessages {
inline constexpr const char *kNoConnection =
    "Could not check for updates due to an error while trying to connect to the world wide web.";
inline constexpr const char *kUpToDate = "Your version is up-to-date";
inline constexpr const char *kPrerelease = "Your version is prerelease, the current release is ";
inline constexpr const char *kAboutNoConnection =
    "This application has detected an error while trying to connect to the world wide web. Please check your "
    "settings and try again.";
} // namespace VersionMessages
