/*
 * Runs the version check against web servers inside the test process and compares what the user
 * would be told with expected texts. Each test starts with a fresh loopback server whose address
 * becomes the maker's site, so a test sets the canned reply, triggers the check and then reads the
 * recorded messages, dialogs and request paths. The recording interface is shared by the whole run
 * and cleared before each test, while the time-out's second is shortened so that unanswered
 * requests end quickly. A second server, on its own thread, serves the tests of the reply size
 * cap.
 */
#include "app/app.h"
#include "app/windowregistry.h"
#include "platform/httpget.h"
#include "services/appactions.h"
#include "services/makersite.h"
#include "services/versioncheck.h"
#include "state/globals.h"
#include "testsupport.h"
#include "widgets/progresswheel.h"
#include "windows/about/aboutwndw.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>

namespace {

// A one-file web server on 127.0.0.1 inside the test process. The version
// check waits with the event loop running, so this server answers from
// within that wait.
class LoopbackHttp : public QTcpServer {
public:
  // Sent as the reply's status code; a value other than 200 goes out with the reason "Not Found",
  // which suits the 404 rows.
  int status = 200;
  QByteArray body;
  bool hang = false; // accept the request and never answer
  QStringList paths; // request lines' paths, in order

  // One newConnection signal may stand for several waiting sockets, hence the loop until none is
  // pending. Each socket deletes itself once disconnected, through deleteLater because the signal
  // comes from the socket itself.
  LoopbackHttp() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Serve(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }

  // Valid only after listen(), since serverPort() is 0 before that. The tests expect requests for
  // /Qel/VersionInfo.txt, without this address's own /qel in front.
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1/qel").arg(serverPort()); }

private:
  // Called for each arrival of data, as a request may come in pieces: the bytes gather per socket
  // until the blank line that ends the headers. Nothing is answered or recorded before that.
  void Serve(QTcpSocket *s) {
    // A reference into the hash, created empty on a socket's first data. It dangles once the entry
    // is removed, so the path has to be taken out first.
    QByteArray &buffer = mBuffers[s];
    buffer += s->readAll();
    if (!buffer.contains("\r\n\r\n"))
      return;
    // The second word of the request line: "GET /Qel/VersionInfo.txt HTTP/1.1" yields
    // "/Qel/VersionInfo.txt". It is recorded before the hang test, so a request that is never
    // answered still counts.
    paths << QString::fromLatin1(buffer.split(' ').value(1));
    mBuffers.remove(s);
    if (hang)
      return;
    const QByteArray reason = status == 200 ? "OK" : "Not Found";
    // Content-Length states the body's exact size, so a client knows the length before the body
    // arrives; ChunkedFlood covers replies that don't state it.
    s->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/plain\r\n" +
             "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending bytes are written, so the reply just queued is not cut short.
    s->disconnectFromHost();
  }
  // Request bytes received so far, keyed by socket; an entry goes as soon as its headers are
  // complete.
  QHash<QTcpSocket *, QByteArray> mBuffers;
};

// One second of the updates time-out, shortened: the rows where the server
// never answers wait a few of these.
constexpr int kSecondMs = 200;

// A hostile server on a thread of its own, so that it floods as fast as the
// connection takes the bytes, whatever the client's thread does: it answers
// one request with a chunked reply of 1 MiB chunks, up to `total` bytes, and
// stops as soon as the client closes the connection.
class ChunkedFlood : public QThread {
public:
  // A total of 0 gives a complete but empty chunked reply: no data chunk is sent, only the
  // terminating one.
  explicit ChunkedFlood(qint64 total) : mTotal(total) {}
  // Asks the sending loops to end, then waits up to ten seconds for run() to return, because the
  // thread uses this object's members.
  ~ChunkedFlood() override {
    mStop = true;
    wait(10000);
  }

  // Starts the thread and waits (bounded) until it listens; 0 when it could not.
  quint16 Start() {
    // run() stores the port before it releases the semaphore, so a successful acquire means the
    // port can be read. After a failed listen the semaphore is released too, with the port still
    // 0, which spares the caller the full five seconds.
    start();
    mListening.tryAcquire(1, 5000);
    return mPort;
  }
  // Counts bytes handed to the socket, in whole chunks, so it may run ahead of what the client
  // received.
  qint64 Sent() const { return mSent; }

protected:
  // Serves a single connection with blocking waits, as this thread runs no event loop to move the
  // socket's data. The server and socket are created here so that they belong to this thread.
  void run() override {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
      mListening.release();
      return;
    }
    mPort = server.serverPort();
    mListening.release();
    if (!server.waitForNewConnection(10000))
      return;
    QTcpSocket *s = server.nextPendingConnection();
    QByteArray request;
    QElapsedTimer clock;
    clock.start();
    // The clock starts once the client is connected and also bounds the sending below, so reading
    // the request uses up part of those 20 seconds.
    while (!request.contains("\r\n\r\n") && clock.elapsed() < 10000 && s->waitForReadyRead(1000))
      request += s->readAll();
    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
    // Chunk sizes are written in hexadecimal: 100000 is 1,048,576 bytes, the same as the 1024 *
    // 1024 digits that follow. The two must change together or the framing breaks.
    const QByteArray chunk = "100000\r\n" + QByteArray(1024 * 1024, '7') + "\r\n";
    while (!mStop && mSent < mTotal && s->state() == QAbstractSocket::ConnectedState && clock.elapsed() < 20000) {
      s->write(chunk);
      mSent += 1024 * 1024;
      // Drains the socket before the next chunk is queued, so this side holds about one chunk at a
      // time. That matters because the test measures the memory of the whole process, this thread
      // included.
      while (s->bytesToWrite() > 0 && s->state() == QAbstractSocket::ConnectedState && !mStop &&
             clock.elapsed() < 20000)
        s->waitForBytesWritten(100);
    }
    // The zero-length chunk marks a complete reply, so it is sent only when the total was reached
    // and not after a stop or a closed connection.
    if (mSent >= mTotal) {
      s->write("0\r\n\r\n");
      s->waitForBytesWritten(1000);
    }
    s->disconnectFromHost();
    if (s->state() != QAbstractSocket::UnconnectedState)
      s->waitForDisconnected(1000);
    // Deleted here, before the local server that is its parent goes out of scope; the server then
    // no longer has it as a child.
    delete s;
  }

private:
  const qint64 mTotal;
  std::atomic<qint64> mSent{0};
  std::atomic<bool> mStop{false};
  std::atomic<quint16> mPort{0};
  QSemaphore mListening;
};

// The peak resident memory of this process so far, in KiB.
qint64 PeakMemoryKiB() {
  // VmHWM is a high-water mark that does not fall when memory is freed, so the difference of two
  // readings is the growth beyond the earlier peak. A line such as "VmHWM:   51200 kB" gives
  // 51200; -1 means that no figure could be read.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// Release 175 counts as newer because the program under test is 174, as the "same" rows show. A
// change of the program's version number means changing the rows around it too.
const QString kNewer = QStringLiteral("A newer version (175) of this application is available for download.");
const QString kNoNet = QString::fromLatin1(VersionMessages::kNoConnection);

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so rows don't
// see each other's server, preferences or messages.
class TestVersionCheck : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;
  // Replaced for each row, which gives an empty path list and default reply settings.
  std::unique_ptr<LoopbackHttp> mServer;

private slots:
  void initTestCase() { mEnv = std::make_unique<TestEnv>(); }

  // The order counts: the program state is reset before the preference is set, and the server
  // listens before its address is taken. An empty connection test selects the built-in one.
  void init() {
    ResetProgramState();
    UiSeam::Set(&mEnv->ui);
    mEnv->ui.Clear();
    mServer = std::make_unique<LoopbackHttp>();
    QVERIFY(mServer->listen(QHostAddress::LocalHost));
    Maker::SetWebAddress(mServer->Address());
    SetNetworkConnectionTest({});
    // With this second, updatesTimeout = 30 stands for 6 seconds (30 * 200 ms), ample for rows
    // whose server answers; tests of a silent server choose a smaller count.
    SetUpdatesTimeOutSecond(std::chrono::milliseconds(kSecondMs));
    gPrefs.updatesTimeout = 30;
  }

  // Undoes the process-wide settings, which would otherwise outlive the server they point to.
  void cleanup() {
    mServer.reset();
    Maker::SetWebAddress({});
    SetNetworkConnectionTest({});
    SetUpdatesTimeOutSecond(std::chrono::seconds(1));
  }

  // Where valid is false, text and number are placeholders that the test does not compare.
  void readsTheFirstField_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<long long>("number");
    QTest::newRow("full line") << QByteArray("175\tQel175.zip\t/dl/Qel175.zip\r\n") << true << "175" << 175LL;
    QTest::newRow("no tab") << QByteArray("175") << true << "175" << 175LL;
    QTest::newRow("line end, no tab") << QByteArray("175\n") << true << "175" << 175LL;
    // The number is the part before the first dot, so 1.7.5 gives 1 while the text keeps the whole
    // release.
    QTest::newRow("dotted") << QByteArray("1.7.5\tQel.zip\tx") << true << "1.7.5" << 1LL;
    QTest::newRow("empty") << QByteArray() << false << "" << 0LL;
    QTest::newRow("blank field") << QByteArray("\tQel.zip\tx") << false << "" << 0LL;
    QTest::newRow("html page") << QByteArray("<html><body>Moved</body></html>") << false << "" << 0LL;
    QTest::newRow("sign") << QByteArray("-5") << false << "" << 0LL;
    // Twenty nines exceed the largest 64-bit signed value, about 9.2 * 10^18, so the field is
    // refused, not clamped.
    QTest::newRow("huge number") << QByteArray("99999999999999999999") << false << "" << 0LL;
    // This field of 104 characters is refused although it begins with a number, whereas the short
    // "175 beta" below is accepted: length counts as well as content.
    QTest::newRow("long text") << QByteArray("175 ").append(QByteArray(100, 'x')) << false << "" << 0LL;
    // Only the release's digits and dots are ever shown.
    QTest::newRow("words after the number") << QByteArray("175 beta\tQel.zip") << true << "175" << 175LL;
    // The three bytes are U+202E in UTF-8, which makes the text after it display right to left.
    // Reading stops at the last digit before it.
    QTest::newRow("direction override") << QByteArray("175\xE2\x80\xAEpiz.exe") << true << "175" << 175LL;
    QTest::newRow("control characters") << QByteArray("1.7.5\x07\x1b[31m") << true << "1.7.5" << 1LL;
    QTest::newRow("trailing dots") << QByteArray("1.7.5..") << true << "1.7.5" << 1LL;
  }
  void readsTheFirstField() {
    QFETCH(QByteArray, body);
    QFETCH(bool, valid);
    const auto info = ParseVersionInfo(body);
    QCOMPARE(info.has_value(), valid);
    if (valid) {
      QTEST(info->text, "text");
      QTEST(info->number, "number");
    }
  }

  // Every reply, in both modes: what the user is told.
  void reportsWhatTheServerSays_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("dialog");

    const QByteArray newer("175\tQel175.zip\t/downloads/Qel175.zip\n");
    // Each reply is listed twice. A newer release opens the dialog in both modes; the other
    // outcomes give a message only when the user asked and stay silent at start-up.
    for (bool verbose : {true, false}) {
      const char *mode = verbose ? "asked: " : "start-up: ";
      auto row = [&](const char *name) -> QTestData & {
        return QTest::newRow(qPrintable(QString::fromLatin1(mode) + QLatin1String(name)));
      };
      row("newer") << 200 << newer << false << verbose << QStringList() << kNewer;
      row("newer, no tab") << 200 << QByteArray("175") << false << verbose << QStringList() << kNewer;
      row("same") << 200 << QByteArray("174\tQel174.zip\t/downloads/Qel174.zip") << false << verbose
                  << (verbose ? QStringList{QStringLiteral("Your version is up-to-date")} : QStringList()) << QString();
      row("older") << 200 << QByteArray("173\tQel173.zip\tx") << false << verbose
                   << (verbose ? QStringList{QStringLiteral("Your version is prerelease, the current release is 173")}
                               : QStringList())
                   << QString();
      row("release with a direction override")
          << 200 << QByteArray("173\xE2\x80\xAE\tQel.zip") << false << verbose
          << (verbose ? QStringList{QStringLiteral("Your version is prerelease, the current release is 173")}
                      : QStringList())
          << QString();
      // Compared by its number, 1, which is below 174, so it counts as older, yet the message
      // shows the full 1.7.5.
      row("dotted release") << 200 << QByteArray("1.7.5\tQel.zip\tx") << false << verbose
                            << (verbose ? QStringList{QStringLiteral(
                                              "Your version is prerelease, the current release is 1.7.5")}
                                        : QStringList())
                            << QString();
      const QStringList couldNot = verbose ? QStringList{kNoNet} : QStringList();
      row("empty reply") << 200 << QByteArray() << false << verbose << couldNot << QString();
      // An error page that happens to begin with a number is no release.
      row("404") << 404 << QByteArray("175 Not Found") << false << verbose << couldNot << QString();
      row("not a number") << 200 << QByteArray("<html>hello</html>") << false << verbose << couldNot << QString();
      row("time-out") << 200 << newer << true << verbose << couldNot << QString();
    }
  }
  void reportsWhatTheServerSays() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(bool, verbose);
    QFETCH(QStringList, messages);
    QFETCH(QString, dialog);
    mServer->status = status;
    mServer->body = body;
    mServer->hang = hang;
    // One shortened second, so the time-out rows wait about 200 ms.
    gPrefs.updatesTimeout = 1;

    // The wait keeps the event loop running: a timer goes on firing.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(kSecondMs / 10);
    QElapsedTimer clock;
    clock.start();
    // Returns only when the check is over, so the results can be compared at once.
    CheckForVersionUpdate(verbose);
    ticker.stop();

    QCOMPARE(mEnv->ui.messages, messages);
    // Exactly one request, in every row: a failed check is not repeated.
    QCOMPARE(mServer->paths, QStringList{QStringLiteral("/Qel/VersionInfo.txt")});
    QCOMPARE(QApplication::overrideCursor(), nullptr); // the wait cursor is gone again
    if (dialog.isEmpty()) {
      QVERIFY(mEnv->ui.dialogs.isEmpty());
    } else {
      QCOMPARE(mEnv->ui.dialogs.size(), 1);
      const UiSeam::Dialog &d = mEnv->ui.dialogs.first();
      QCOMPARE(d.message, dialog);
      QCOMPARE(d.explanation, QStringLiteral("You can download it from ") + mServer->Address() + QLatin1Char('.'));
      QCOMPARE(d.icon, UiSeam::Icon::Stop);
      QCOMPARE(d.actionCaption, QStringLiteral("OK"));
      QVERIFY(!d.cancelVisible);
      QVERIFY(!d.alternateVisible);
    }
    if (hang) {
      // The lower bound of 180 ms leaves room for timer inaccuracy, and the upper one catches a
      // wait that ignores the shortened second. At one tick per 20 ms about ten are due; five
      // suffice on a busy machine.
      QVERIFY2(clock.elapsed() >= kSecondMs * 9 / 10 && clock.elapsed() < 5000,
               qPrintable(QString::number(clock.elapsed())));
      QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }
  }

  void noConnectionIsReportedInBothModes() {
    SetNetworkConnectionTest([] { return false; });
    // Had it been fetched, this reply would open the newer-version dialog instead of giving the
    // message.
    mServer->body = "175";
    for (bool verbose : {false, true}) {
      mEnv->ui.Clear();
      CheckForVersionUpdate(verbose);
      QCOMPARE(mEnv->ui.messages, QStringList{kNoNet});
    }
    QVERIFY(mServer->paths.isEmpty()); // nothing fetched
  }

  // Uses the built-in connection test, restored by init(), with the site's address on the loopback
  // interface.
  void aServerOnThisComputerNeedsNoNetwork() { QVERIFY(HasNetworkConnection()); }

  void largeRepliesAreRefused() {
    // 204,804 bytes with a stated length, well over the cap of 65,536; the valid "175" at the
    // start must not rescue it.
    mServer->body = QByteArray("175\t") + QByteArray(200 * 1024, 'x');
    const HttpResult r = HttpGet(Maker::ServerUrl(QStringLiteral("/Qel/VersionInfo.txt")), std::chrono::seconds(5));
    QVERIFY(!r.ok);
    QVERIFY(r.body.isEmpty());
  }

  // A reply of unknown length is cut as soon as it passes the cap: a 2 GiB
  // chunked reply costs a fraction of a second and a few megabytes, not the
  // whole transfer held in memory.
  void chunkedFloodIsCutAtTheCap() {
    ChunkedFlood flood(qint64(2) * 1024 * 1024 * 1024);
    const quint16 port = flood.Start();
    QVERIFY(port != 0);
    const qint64 peakBefore = PeakMemoryKiB();
    QElapsedTimer clock;
    clock.start();
    const HttpResult r =
        HttpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/Qel/VersionInfo.txt").arg(port)), std::chrono::seconds(10));
    const qint64 ms = clock.elapsed();
    const qint64 grownKiB = PeakMemoryKiB() - peakBefore;
    // The failure must come from the cap: neither a time-out nor a partial body is accepted, and
    // the error text names the reason.
    QVERIFY(!r.ok);
    QVERIFY(!r.timedOut);
    QVERIFY(r.body.isEmpty());
    QCOMPARE(r.error, QStringLiteral("reply too large"));
    qInfo("2 GiB chunked reply: cut after %lld ms, %lld MiB sent, peak memory grew by %lld KiB", ms,
          flood.Sent() / (1024 * 1024), grownKiB);
    QVERIFY2(ms < 1000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    QVERIFY2(grownKiB < 64 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grownKiB)));

    // A chunked reply within the cap is read whole.
    ChunkedFlood small(0);
    const quint16 smallPort = small.Start();
    QVERIFY(smallPort != 0);
    const HttpResult empty =
        HttpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/v").arg(smallPort)), std::chrono::seconds(5));
    QVERIFY(empty.ok);
    QVERIFY(empty.body.isEmpty());
  }

  // The cap holds at the byte: a reply of exactly the cap is taken, one
  // byte more is refused, with and without a stated length.
  void capAtTheByte_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("ok");
    QTest::newRow("at the cap") << qint64(64 * 1024) << true;
    QTest::newRow("one beyond") << qint64(64 * 1024 + 1) << false;
  }
  void capAtTheByte() {
    QFETCH(qint64, size);
    QFETCH(bool, ok);
    // All digits, so that size alone differs between the rows: 65,536 bytes pass and 65,537 leave
    // an empty body.
    mServer->body = QByteArray(size, '5');
    const HttpResult r = HttpGet(Maker::ServerUrl(QStringLiteral("/Qel/VersionInfo.txt")), std::chrono::seconds(5));
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.body.size(), ok ? size : 0);
  }

  void registrationHandsOverTheCheckAndTheWindows() {
    QelApp app;
    RegisterAboutAndHelp(app);
    QVERIFY(app.checkForVersionUpdate);
    for (const char *name : {"QelAboutWndw", "HalvexWndw", "HelpWndw", "DoHelp", "DoOnlineHelp"})
      QVERIFY2(AppActions::IsAvailable(QString::fromLatin1(name)), name);
    // Calls the check through the hook that registration filled in: 174 stays silent in start-up
    // mode, then 175 from the same server opens one dialog.
    mServer->body = "174";
    app.checkForVersionUpdate(false);
    QVERIFY(mEnv->ui.messages.isEmpty());
    mServer->body = "175";
    app.checkForVersionUpdate(false);
    QCOMPARE(mEnv->ui.dialogs.size(), 1);
  }

  // The about window's own check: its wording, its wheel, and a clock that
  // goes on ticking while the reply is awaited.
  void aboutWindowCheck_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("network");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("dialog");
    // The about window has its own wording for failures, and its newer-version text lacks the full
    // stop that ends kNewer.
    const QString err = QString::fromLatin1(VersionMessages::kAboutNoConnection);
    QTest::newRow("newer") << QByteArray("175\tQel.zip\tx") << false << true << QStringList()
                           << QStringLiteral("A newer version (175) of this application is available for download");
    QTest::newRow("same") << QByteArray("174") << false << true
                          << QStringList{QStringLiteral("Your version is up-to-date")} << QString();
    QTest::newRow("older") << QByteArray("173") << false << true
                           << QStringList{QStringLiteral("Your version is prerelease, the current release is 173")}
                           << QString();
    QTest::newRow("empty") << QByteArray() << false << true << QStringList{err} << QString();
    QTest::newRow("time-out") << QByteArray("175") << true << true << QStringList{err} << QString();
    QTest::newRow("no network") << QByteArray("175") << false << false << QStringList{err} << QString();
  }
  void aboutWindowCheck() {
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(bool, network);
    QFETCH(QStringList, messages);
    QFETCH(QString, dialog);
    mServer->body = body;
    mServer->hang = hang;
    SetNetworkConnectionTest([network] { return network; });
    gPrefs.updatesTimeout = 2;

    // The window is a shared instance that outlives the row, which is why the timer's interval is
    // saved here and put back at the end.
    QelAboutWndw &w = QelAboutWndw::instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Timer1->isActive());
    // The clock ticks as often within the shortened wait as it would within
    // the real one.
    const int interval = w.Timer1->interval();
    w.Timer1->setInterval(kSecondMs);
    QSignalSpy ticks(w.Timer1, &QTimer::timeout);
    bool wheelShown = false;
    QTimer::singleShot(50, &w, [&] { wheelShown = w.ProgressWheel1->isVisible(); });
    // The click is delivered synchronously and the check runs inside it, so the outcome is there
    // when this call returns.
    QTest::mouseClick(w.URLBtn3, Qt::LeftButton);

    QCOMPARE(mEnv->ui.messages, messages);
    if (dialog.isEmpty()) {
      QVERIFY(mEnv->ui.dialogs.isEmpty());
    } else {
      QCOMPARE(mEnv->ui.dialogs.size(), 1);
      QCOMPARE(mEnv->ui.dialogs.first().message, dialog);
      QCOMPARE(mEnv->ui.dialogs.first().explanation,
               QStringLiteral("You can download it at ") + mServer->Address() + QLatin1Char('.'));
    }
    QVERIFY(w.ProgressWheel1->isHidden());
    // Only the unanswered request is sure to outlast the 50 ms before the wheel is looked at. Its
    // wait is two shortened seconds, 400 ms, in which a clock set to 200 ms should tick at least
    // once.
    if (hang) {
      QVERIFY(wheelShown);
      QVERIFY2(ticks.count() >= 1, "the clock stopped while the reply was awaited");
    }
    w.Timer1->setInterval(interval);
    w.close();
  }
};

QTEST_MAIN(TestVersionCheck)
#include "test_versioncheck.moc"
