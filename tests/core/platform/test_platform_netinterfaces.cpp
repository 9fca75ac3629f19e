// The interface list read from the system against Qt's own on this
// computer: the program no longer links Qt's network library, and must see
// the same interfaces and addresses as it did through it.

#include "platform/httpget.h"
#include "platform/netinterfaces.h"
#include "state/appdb.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>
#include <QtTest>

#include <array>

namespace {

// The answers as the program computed them through Qt.
QStringList QtNetworkAddresses() {
  QStringList result;
  for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
    QString address;
    const auto entries = iface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
        address = entry.ip().toString();
        break;
      }
    }
    if (address.isEmpty() && !entries.isEmpty())
      address = entries.first().ip().toString();
    result.append(address);
  }
  return result;
}

bool QtInterfaceUp() {
  for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning) &&
        !(flags & QNetworkInterface::IsLoopBack) && !iface.addressEntries().isEmpty())
      return true;
  }
  return false;
}

std::array<unsigned char, 16> Bytes(const QHostAddress &address) {
  const Q_IPV6ADDR raw = address.toIPv6Address();
  std::array<unsigned char, 16> bytes{};
  for (int i = 0; i < 16; ++i)
    bytes[size_t(i)] = raw[i];
  return bytes;
}

} // namespace

class TestPlatformNetInterfaces : public QObject {
  Q_OBJECT
private slots:
  // Every interface, its flags and every address in order, so that the
  // machine's link-local and global IPv6 addresses are compared too, not
  // only the first address each interface gives.
  void interfacesAsQtListsThem() {
    const QList<QNetworkInterface> expected = QNetworkInterface::allInterfaces();
    const std::vector<NetInterface> actual = NetworkInterfaces();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(qsizetype(actual.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
      const QNetworkInterface &want = expected.at(i);
      const NetInterface &got = actual.at(size_t(i));
      QCOMPARE(got.name, want.name());
      QCOMPARE(int(got.index), want.index());
      QCOMPARE(got.up, bool(want.flags() & QNetworkInterface::IsUp));
      QCOMPARE(got.running, bool(want.flags() & QNetworkInterface::IsRunning));
      QCOMPARE(got.loopback, bool(want.flags() & QNetworkInterface::IsLoopBack));
      QStringList wantAddresses, gotAddresses;
      for (const QNetworkAddressEntry &entry : want.addressEntries())
        wantAddresses << entry.ip().toString();
      for (const NetAddress &address : got.addresses) {
        gotAddresses << address.text;
        QCOMPARE(address.ipv4, QHostAddress(address.text).protocol() == QAbstractSocket::IPv4Protocol);
      }
      QCOMPARE(gotAddresses, wantAddresses);
    }
  }

  void answersAsBefore() {
    QCOMPARE(AppDatabase::SystemNetworkAddresses(), QtNetworkAddresses());
    QCOMPARE(NetworkInterfaceUp(), QtInterfaceUp());
  }

  // Addresses no interface of this machine may have, written as Qt writes
  // them: where zeros are shortened, and IPv4 carried inside IPv6.
  void ipv6Text_data() {
    QTest::addColumn<QString>("address");
    const char *rows[] = {"::",
                          "::1",
                          "::2",
                          "::ff",
                          "::100",
                          "::1:0",
                          "::1:2",
                          "::ffff",
                          "1:2:3:4:5:6::",
                          "::0.1.0.0",
                          "::1.2.3.4",
                          "::ffff:1.2.3.4",
                          "::ffff:0.0.0.0",
                          "::fffe:1.2.3.4",
                          "::1:ffff:1.2.3.4",
                          "1::",
                          "1::1",
                          "1:0:2:3:4:5:6:7",
                          "1:2:3:4:5:6:7:0",
                          "0:1:2:3:4:5:6:7",
                          "1:0:0:2:0:0:0:3",
                          "1:0:0:2:3:0:0:4",
                          "1:0:0:0:2:0:0:0",
                          "2001:db8:0:0:1:0:0:1",
                          "2001:DB8:85A3:8D3:1319:8A2E:370:7348",
                          "fe80::fc:ff:fe00:1",
                          "fd00::2",
                          "ff02::1",
                          "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff",
                          "0:0:0:0:0:1:0:0"};
    for (const char *row : rows)
      QTest::newRow(row) << QString::fromLatin1(row);
  }
  void ipv6Text() {
    QFETCH(QString, address);
    const QHostAddress qt(address);
    QVERIFY(!qt.isNull());
    QCOMPARE(IPv6Text(Bytes(qt)), qt.toString());
  }

  // The version check's server as an address: a test server on this
  // computer is reached without a network. The host comes from a URL, as
  // the check takes it.
  void loopbackHost_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("loopback");
    const auto row = [](const char *url, bool loopback) { QTest::newRow(url) << QString::fromLatin1(url) << loopback; };
    row("http://127.0.0.1:8080/v", true);
    row("http://127.255.255.254/", true);
    row("http://127.1/", true);
    row("http://128.0.0.1/", false);
    row("http://126.255.255.255/", false);
    row("http://0.0.0.0/", false);
    row("http://192.0.2.2/", false);
    row("http://[::1]:8080/", true);
    row("http://[0:0:0:0:0:0:0:1]/", true);
    row("http://[::2]/", false);
    row("http://[::]/", false);
    row("http://[::ffff:127.0.0.1]/", true);
    row("http://[::ffff:128.0.0.1]/", false);
    row("http://[::127.0.0.1]/", false); // compatible, not mapped
    row("http://[::1:127.0.0.1]/", false);
    row("http://[::1%25lo]/", true);
    row("http://[fe80::1%25lo]/", false);
    row("http://[fd00::2]/", false);
    row("http://localhost/", false); // a name: the check itself accepts it
    row("http://halvex.example/", false);
    row("http://127.0.0.1.example/", false);
    row("http:///", false);
  }
  void loopbackHost() {
    QFETCH(QString, url);
    QFETCH(bool, loopback);
    const QString host = QUrl(url).host();
    const QHostAddress qt(host);
    QCOMPARE(IsLoopbackHost(host), loopback);
    QCOMPARE(!qt.isNull() && qt.isLoopback(), loopback);
  }
};

QTEST_GUILESS_MAIN(TestPlatformNetInterfaces)
#include "test_platform_netinterfaces.moc"
