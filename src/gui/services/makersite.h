#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The maker's details, settings of the build: the web address shown on the
// web-site buttons and at the end of the newer-release explanation, and the
// server (its scheme, host and port) that holds the online user guide and the
// version-information file at fixed paths.
namespace Maker {

inline constexpr const char *kDefaultWebAddress = "https://halvex.example/qel";
inline constexpr const char *kOnlineGuidePath = "/Qel/Index.htm";
inline constexpr const char *kVersionInfoPath = "/Qel/VersionInfo.txt";

// The maker's web address ("https://halvex.example/qel" unless changed).
QString WebAddress();
// Points the program at another address (tests use a loopback server); an
// empty address restores the default.
void SetWebAddress(const QString &address);
// path on the maker's web server: the web address's scheme, host and port
// followed by path.
QUrl ServerUrl(const QString &path);

QString Name(); // "Halvex, LLC"
QString TownStateCountry();
QString ContactAddress(); // e-mail
QStringList Services();   // five short lines

} // namespace Maker

// The running program's long version string, the one the about window shows.
QString LongVersionString();

// Opens an address in the user's web browser (a local file too) and returns
// at once: false when no browser could be started. Tests replace the opener
// to record the address instead; an empty opener restores
// QDesktopServices::openUrl.
bool OpenWebAddress(const QUrl &url);
void SetWebAddressOpener(std::function<bool(const QUrl &)> opener);
