#include "guipdf.h"
#include "guisupport.h"
#include "plan/openplan.h"
#include "platform/appfolders.h"
#include "services/makersite.h"
#include "services/pageframe.h"
#include "services/printing.h"
#include "state/globals.h"
#include "state/help.h"
#include "testsupport.h"
#include "widgets/graphics.h"
#include "windows/readme/helpwndw.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

namespace {

void Recreate() { delete &HelpWndw::instance(); }

} // namespace

class TestHelpWndw : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;
  PdfPrintout mPrintout;
  QString mPdf;
  QList<QUrl> mOpened;

  QStringList PdfPages() const { return mPrintout.Pages(); }

  // How many lines of read-me text one printed page holds.
  static int LinesPerPage() {
    QImage img(PageWidth(), PageHeight(), QImage::Format_RGB32);
    QPainter painter(&img);
    Graphics g(&painter, PageWidth(), PageHeight());
    const PageFrame frame = PageFrameOf(gPS);
    const int bottom = DrawPageFooter(OpenPlan::Get(), &g, frame, 1, -1);
    g.SetTextFont(QStringLiteral("System"));
    g.SetTextSize(10);
    return (bottom - frame.topMargin) / g.TextHeight();
  }

  void SetReadMe(const QString &text) {
    gQelHelp.text = text;
    gQelHelp.valid = true;
    gQelHelp.fileName = QStringLiteral("ReadMe.txt");
    Recreate();
  }

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    SetWebAddressOpener([this](const QUrl &url) {
      mOpened << url;
      return true;
    });
    QString missing;
    QVERIFY2(PdfPrintout::ToolsInstalled(&missing), qPrintable(missing));
  }
  void cleanupTestCase() {
    SetWebAddressOpener({});
    Maker::SetWebAddress({});
  }

  void init() {
    ResetProgramState();
    UiSeam::Set(&mEnv->ui);
    mEnv->ui.Clear();
    mOpened.clear();
    mPdf = mPrintout.Direct(Printer());
    QDir(mEnv->AppPath(QStringLiteral("QelUserGuide"))).removeRecursively();
    QFile::remove(mEnv->AppPath(QStringLiteral("QelUserGuide")));
  }

  void controlsMatchTheTable() {
    SetReadMe(QStringLiteral("Hello"));
    HelpWndw &w = HelpWndw::instance();
    const QList<ExpectedControl> expected = {
        {"HelpField", "QPlainTextEdit", QRect(20, 20, 600, 400), QString(), 10},
        {"HelpBtn", "QPushButton", QRect(20, 438, 150, 22), "Local User Guide", 12},
        {"OnlineBtn", "QPushButton", QRect(190, 438, 150, 22), "Online User Guide", 12},
    };
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, expected));
    QCOMPARE(w.objectName(), QStringLiteral("HelpWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Qel Read Me"));
    QCOMPARE(ContentOf(&w)->size(), QSize(640, 480));
    QCOMPARE(w.minimumSize(), QSize(64, 64));
    QCOMPARE(w.maximumSize(), QSize(32000, 32000));
    QVERIFY(!w.isVisible());
    QVERIFY(w.HelpField->isReadOnly());
    QCOMPARE(w.HelpField->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(w.HelpBtn->toolTip(), QStringLiteral("Opens the user guide in your web browser."));
    QCOMPARE(w.OnlineBtn->toolTip(), w.HelpBtn->toolTip());
    QCOMPARE(w.PrintedDocumentNumber(), -1);
    QCOMPARE(GetNumPages(OpenPlan::Get(), &w), 1);
  }

  void showsTheReadMeOrSaysItIsMissing() {
    SetReadMe(QStringLiteral("Line one\nLine two"));
    QCOMPARE(HelpWndw::instance().HelpField->toPlainText(), QStringLiteral("Line one\nLine two"));

    gQelHelp.Init();
    gQelHelp.Load(QStringLiteral("ReadMe.txt")); // none in the test's application folder
    mEnv->ui.Clear();
    QVERIFY(!gQelHelp.valid);
    Recreate();
    QCOMPARE(HelpWndw::instance().HelpField->toPlainText(), QStringLiteral("ReadMe.txt not found."));
    // Set once: a later change of the text does not reach the open window.
    gQelHelp.text = QStringLiteral("late");
    gQelHelp.valid = true;
    QCOMPARE(HelpWndw::instance().HelpField->toPlainText(), QStringLiteral("ReadMe.txt not found."));
  }

  void resizingKeepsTheButtonsAtTheBottom() {
    HelpWndw &w = HelpWndw::instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int bar = ContentOf(&w)->y(); // the menu bar above the text
    w.resize(500, 300 + bar);
    QCOMPARE(w.HelpBtn->geometry().topLeft(), QPoint(20, 258));
    QCOMPARE(w.OnlineBtn->geometry().topLeft(), QPoint(190, 258));
    QCOMPARE(w.HelpField->geometry(), QRect(20, 20, 460, 220));
    w.resize(640, 480 + bar);
    QCOMPARE(w.HelpField->geometry(), QRect(20, 20, 600, 400));
    QCOMPARE(w.HelpBtn->geometry().topLeft(), QPoint(20, 438));
    w.hide();
  }

  void printsEveryPageWithItsFooter_data() {
    QTest::addColumn<double>("pagesOfText"); // in pages' worth of lines
    QTest::addColumn<int>("pages");
    QTest::newRow("empty") << 0.0 << 1;
    QTest::newRow("short") << 0.3 << 1;
    QTest::newRow("exactly one page") << 1.0 << 1;
    QTest::newRow("three pages") << 2.5 << 3;
  }
  void printsEveryPageWithItsFooter() {
    QFETCH(double, pagesOfText);
    QFETCH(int, pages);
    gVersion = QStringLiteral("Version 1.7.4");
    gPrefs.billingCode = QStringLiteral("77301");
    ValidatePrinter();
    const int perPage = LinesPerPage();
    QVERIFY(perPage > 10);
    const int lines = static_cast<int>(perPage * pagesOfText);
    QStringList text;
    for (int i = 1; i <= lines; ++i)
      text << QStringLiteral("Readme line %1").arg(i);
    SetReadMe(text.join(QLatin1Char('\n')));
    mEnv->ui.printAnswers = {true};

    QVERIFY(DoPrint(OpenPlan::Get(), &HelpWndw::instance()));
    QCOMPARE(mEnv->ui.printDialogs, 1);
    const QStringList pdf = PdfPages();
    QCOMPARE(pdf.size(), pages);
    if (pages == 3) { // kept beside the gallery for people to look at
      QDir().mkpath(QStringLiteral(QEL_GALLERY_DIR));
      QFile::remove(QStringLiteral(QEL_GALLERY_DIR "/HelpWndw-print.pdf"));
      QFile::copy(mPdf, QStringLiteral(QEL_GALLERY_DIR "/HelpWndw-print.pdf"));
    }
    for (int p = 1; p <= pages; ++p) {
      const QString page = pdf[p - 1];
      QVERIFY2(
          page.contains(QRegularExpression(QStringLiteral("page %1\\s*$").arg(p), QRegularExpression::MultilineOption)),
          qPrintable(page.right(300)));
      QVERIFY(!page.contains(QStringLiteral(" of ")));         // no page total
      QVERIFY(!page.contains(QStringLiteral("Billing code"))); // no header
      QVERIFY(page.contains(QStringLiteral("calculation by")));
      if (lines > 0) {
        const int first = (p - 1) * perPage + 1;
        QVERIFY2(page.contains(QStringLiteral("Readme line %1\n").arg(first)), qPrintable(page.left(200)));
        const int last = std::min(lines, p * perPage);
        QVERIFY(page.contains(QStringLiteral("Readme line %1\n").arg(last)));
        QVERIFY(!page.contains(QStringLiteral("Readme line %1\n").arg(last + 1)));
      } else {
        QVERIFY(!page.contains(QStringLiteral("Readme")));
      }
    }
  }

  // DoHelp: the local guide opens in the browser when it is there; otherwise
  // the message, then the read-me window.
  void localGuide_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("opens");
    QTest::newRow("guide present") << "folder+index" << true;
    QTest::newRow("no folder") << "" << false;
    QTest::newRow("folder without Index.htm") << "folder" << false;
    QTest::newRow("a file called QelUserGuide") << "file" << false;
  }
  void localGuide() {
    QFETCH(QString, setup);
    QFETCH(bool, opens);
    const QString guide = mEnv->AppPath(QStringLiteral("QelUserGuide"));
    if (setup.startsWith(QLatin1String("folder")))
      QVERIFY(QDir().mkpath(guide));
    if (setup == QLatin1String("folder+index")) {
      QFile f(guide + QStringLiteral("/Index.htm"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("<html></html>");
    }
    if (setup == QLatin1String("file")) {
      QFile f(guide);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    HelpWndw::instance().hide();
    DoHelp();
    if (opens) {
      QCOMPARE(mOpened,
               QList<QUrl>{QUrl::fromLocalFile(QFileInfo(guide + QStringLiteral("/Index.htm")).absoluteFilePath())});
      QVERIFY(mEnv->ui.messages.isEmpty());
      QVERIFY(!HelpWndw::instance().isVisible());
    } else {
      QVERIFY(mOpened.isEmpty());
      QCOMPARE(mEnv->ui.messages,
               QStringList{QStringLiteral("The file 'Index.htm' must be in the 'QelUserGuide' folder in the Qel "
                                          "application folder. You may need to reinstall Qel.")});
      QVERIFY(HelpWndw::instance().isVisible());
    }
    HelpWndw::instance().hide();
  }

  // The guide the program ships: seeded into the application folder as on a
  // first start, DoHelp opens its index, and every page and picture came
  // along.
  void localGuideIsTheShippedOne() {
    const QString shipped = QStringLiteral(QEL_DATA_DIR "/QelUserGuide");
    AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), mEnv->AppFolder());
    HelpWndw::instance().hide();
    DoHelp();
    const QString index = QFileInfo(mEnv->AppPath(QStringLiteral("QelUserGuide/Index.htm"))).absoluteFilePath();
    QCOMPARE(mOpened, QList<QUrl>{QUrl::fromLocalFile(index)});
    QVERIFY(mEnv->ui.messages.isEmpty());
    QVERIFY(!HelpWndw::instance().isVisible());
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
      const QString file = QDir(shipped).relativeFilePath(it.next());
      QFile a(it.filePath());
      QFile b(mEnv->AppPath(QStringLiteral("QelUserGuide/") + file));
      QVERIFY2(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly), qPrintable(file));
      QVERIFY2(a.readAll() == b.readAll(), qPrintable(file));
      ++files;
    }
    QVERIFY(files > 2); // pages, the style sheet and pictures
  }

  void localGuideWithTheWindowUpLeavesItWhereItIs() {
    HelpWndw &w = HelpWndw::instance();
    w.show();
    w.move(123, 77);
    const QPoint where = w.pos();
    DoHelp();
    QCOMPARE(mEnv->ui.messages.size(), 1);
    QVERIFY(w.isVisible());
    QCOMPARE(w.pos(), where);
    w.hide();
  }

  void onlineGuideOnTheMakersServer() {
    DoOnlineHelp();
    QCOMPARE(mOpened, QList<QUrl>{QUrl(QStringLiteral("https://halvex.example/Qel/Index.htm"))});
    Maker::SetWebAddress(QStringLiteral("http://127.0.0.1:8123/qel"));
    mOpened.clear();
    DoOnlineHelp();
    QCOMPARE(mOpened, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:8123/Qel/Index.htm"))});
    Maker::SetWebAddress({});
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  void buttonsDoWhatTheHelpMenuDoes() {
    HelpWndw &w = HelpWndw::instance();
    w.show();
    QTest::mouseClick(w.OnlineBtn, Qt::LeftButton);
    QCOMPARE(mOpened, QList<QUrl>{QUrl(QStringLiteral("https://halvex.example/Qel/Index.htm"))});
    mOpened.clear();
    QTest::mouseClick(w.HelpBtn, Qt::LeftButton); // no guide in the test folder
    QVERIFY(mOpened.isEmpty());
    QCOMPARE(mEnv->ui.messages.size(), 1);
    w.hide();
  }

  // No browser can be started: the user is told, and given the guide's file
  // to open some other way; the read-me window is not put up in its place.
  void localGuideWithoutABrowserNamesTheFile() {
    const QString guide = mEnv->AppPath(QStringLiteral("QelUserGuide"));
    QVERIFY(QDir().mkpath(guide));
    QFile f(guide + QStringLiteral("/Index.htm"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
    f.close();
    SetWebAddressOpener([this](const QUrl &url) {
      mOpened << url;
      return false;
    });
    HelpWndw &w = HelpWndw::instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.HelpBtn, Qt::LeftButton);
    SetWebAddressOpener([this](const QUrl &url) {
      mOpened << url;
      return true;
    });
    const QString index = QFileInfo(guide + QStringLiteral("/Index.htm")).absoluteFilePath();
    QCOMPARE(mOpened, QList<QUrl>{QUrl::fromLocalFile(index)});
    QCOMPARE(mEnv->ui.messages, QStringList{QStringLiteral("No web browser could be started to show the user guide. "
                                                           "Open this file in a web browser: ") +
                                            QDir::toNativeSeparators(index)});
    w.hide();
  }

  void gallery() {
    QFile readMe(QStringLiteral(QEL_DATA_DIR "/ReadMe.txt"));
    QVERIFY(readMe.open(QIODevice::ReadOnly));
    SetReadMe(QString::fromUtf8(readMe.readAll()));
    HelpWndw &w = HelpWndw::instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString path = RenderToGallery(&w);
    QVERIFY(!path.isEmpty());
    QCOMPARE(QImage(path).size(), w.size());
    QCOMPARE(ContentOf(&w)->size(), QSize(640, 480));
    w.hide();
  }
};

QTEST_MAIN(TestHelpWndw)
#include "test_helpwndw.moc"
