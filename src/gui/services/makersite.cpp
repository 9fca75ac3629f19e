#include "services/makersite.h"

#include "platform/version.h"

#include <QDesktopServices>

namespace {

QString &Address() {
  static QString address = QString::fromLatin1(Maker::kDefaultWebAddress);
  return address;
}

std::function<bool(const QUrl &)> &Opener() {
  static std::function<bool(const QUrl &)> opener;
  return opener;
}

} // namespace

namespace Maker {

QString WebAddress() { return Address(); }

void SetWebAddress(const QString &address) {
  Address() = address.isEmpty() ? QString::fromLatin1(kDefaultWebAddress) : address;
}

QUrl ServerUrl(const QString &path) {
  const QUrl site(WebAddress());
  QUrl url;
  url.setScheme(site.scheme());
  url.setHost(site.host());
  url.setPort(site.port());
  url.setPath(path);
  return url;
}

QString Name() { return QStringLiteral("Halvex, LLC"); }
QString TownStateCountry() { return QStringLiteral("Harrow Falls, Vermont, USA"); }
QString ContactAddress() { return QStringLiteral("qel@halvex.example"); }

QStringList Services() {
  return {QStringLiteral("Radiotherapy planning software"), QStringLiteral("Clinical database design"),
          QStringLiteral("Custom scientific programming"), QStringLiteral("Training and consulting"),
          QStringLiteral("Support for Qel users")};
}

} // namespace Maker

QString LongVersionString() {
  return QStringLiteral("Version %1, %2").arg(QString::fromLatin1(QelVersion::kString), Maker::Name());
}

bool OpenWebAddress(const QUrl &url) {
  if (Opener())
    return Opener()(url);
  return QDesktopServices::openUrl(url);
}

void SetWebAddressOpener(std::function<bool(const QUrl &)> opener) { Opener() = std::move(opener); }
