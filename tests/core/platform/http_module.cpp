// HttpGet with its module missing, unloadable or of another build, and
// found: looked for in folders the test chooses, so that the module in the
// build tree or an installed one is out of reach.

#include "platform/httpget.h"
#include "platform/httpmodule.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kModuleName = QStringLiteral(QEL_HTTP_MODULE_FILE_NAME);
const QString kNotInstalled = QStringLiteral("network support not installed");

// A folder holding what the row puts under the module's name.
enum class Content { Nothing, Garbage, Folder, StaleModule, Module };

bool Fill(const QTemporaryDir &dir, Content content) {
  const QString target = dir.filePath(kModuleName);
  switch (content) {
  case Content::Nothing: return true;
  case Content::Garbage: {
    QFile f(target);
    return f.open(QIODevice::WriteOnly) && f.write("\x7f"
                                                   "ELF but not really") > 0;
  }
  case Content::Folder: return QDir().mkpath(target);
  case Content::StaleModule: return QFile::copy(QStringLiteral(QEL_TEST_STALE_MODULE), target);
  case Content::Module: return QFile::copy(QStringLiteral(QEL_TEST_HTTP_MODULE), target);
  }
  return false;
}

// Answers every request with 200 and "174".
class OneFileServer : public QTcpServer {
public:
  OneFileServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [s] {
          if (!s->peek(4096).contains("\r\n\r\n"))
            return;
          s->readAll();
          s->write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\n174");
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
};

} // namespace

Q_DECLARE_METATYPE(Content)

class TestHttpModule : public QObject {
  Q_OBJECT
  OneFileServer server;
  QUrl url;

private slots:
  void initTestCase() {
    QVERIFY(server.listen(QHostAddress::LocalHost));
    url = QUrl(QStringLiteral("http://127.0.0.1:%1/Qel/VersionInfo.txt").arg(server.serverPort()));
  }

  // Whatever stands in the module's place, a fetch fails as any failed
  // fetch does, and asking again (a module is looked for each time until
  // one is found) changes nothing.
  void notInstalled_data() {
    QTest::addColumn<bool>("lookThere");
    QTest::addColumn<Content>("content");
    QTest::newRow("no folder to look in") << false << Content::Nothing;
    QTest::newRow("empty folder") << true << Content::Nothing;
    QTest::newRow("not a library") << true << Content::Garbage;
    QTest::newRow("a folder of that name") << true << Content::Folder;
    QTest::newRow("another build's module") << true << Content::StaleModule;
  }
  void notInstalled() {
    QFETCH(bool, lookThere);
    QFETCH(Content, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(Fill(dir, content));
    SetHttpModuleFolders(lookThere ? QStringList{dir.path()} : QStringList());
    for (int attempt = 0; attempt < 2; ++attempt) {
      const HttpResult r = HttpGet(url, std::chrono::seconds(5));
      QVERIFY(!r.ok);
      QVERIFY(!r.timedOut);
      QCOMPARE(r.status, 0);
      QVERIFY(r.body.isEmpty());
      QCOMPARE(r.error, kNotInstalled);
    }
  }

  // An address that is not http is refused as such, module or none.
  void notHttpIsRefusedFirst() {
    SetHttpModuleFolders({});
    const HttpResult r = HttpGet(QUrl(QStringLiteral("file:///etc/passwd")), std::chrono::seconds(5));
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QStringLiteral("not an http address"));
  }

  // The folders are tried in order, past what is not the module, and the
  // module found stays for the rest of the run.
  void foundInTheFirstFolderThatHoldsIt() {
    QTemporaryDir empty, stale, real, later;
    QVERIFY(Fill(empty, Content::Nothing));
    QVERIFY(Fill(stale, Content::StaleModule));
    QVERIFY(Fill(real, Content::Module));
    SetHttpModuleFolders({QString(), empty.path(), stale.path(), real.path(), later.path()});
    const HttpResult r = HttpGet(url, std::chrono::seconds(5));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("174"));

    SetHttpModuleFolders({});
    QCOMPARE(HttpGet(url, std::chrono::seconds(5)).body, QByteArray("174"));
  }
};

QTEST_GUILESS_MAIN(TestHttpModule)
#include "http_module.moc"
