#include "guisupport.h"
#include "services/makersite.h"
#include "state/globals.h"
#include "testsupport.h"
#include "widgets/canvas.h"
#include "widgets/progresswheel.h"
#include "windows/about/aboutwndw.h"
#include "windows/maker/halvexwndw.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

bool Near(QRgb pixel, const QColor &c, int tolerance = 24) {
  return std::abs(qRed(pixel) - c.red()) <= tolerance && std::abs(qGreen(pixel) - c.green()) <= tolerance &&
         std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

QString Describe(QRgb p) { return QStringLiteral("(%1, %2, %3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p)); }

} // namespace

class TestAboutWndw : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;
  QList<QUrl> mOpened;

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    ResetProgramState();
    SetWebAddressOpener([this](const QUrl &url) {
      mOpened << url;
      return true;
    });
  }

  void cleanupTestCase() {
    SetWebAddressOpener({});
    QelAboutWndw::SetClockSource({});
  }

  void init() { mOpened.clear(); }

  void controlsMatchTheTable() {
    QelAboutWndw &w = QelAboutWndw::instance();
    const QList<ExpectedControl> expected = {
        {"ClockCanvas", "Canvas", QRect(28, 34, 128, 128), QString(), 0},
        {"Version", "QLabel", QRect(179, 146, 329, 20), LongVersionString(), 12},
        {"StaticText2", "QLabel", QRect(20, 173, 510, 40),
         "The biologically effective dose (BED) is a quantity by which radiotherapy fractionation regimens may be "
         "intercompared. Qel implements linear-quadratic (LQ), hypothetical linear-quadratic-linear (LQ-L), and "
         "historic TDF (NSD) models for fitting radiation dose-response curves.",
         10},
        {"StaticText1", "QLabel", QRect(57, 216, 436, 82), QString(), 12},
        {"ProgressWheel1", "ProgressWheel", QRect(188, 314, 16, 16), QString(), 0},
        {"URLBtn3", "QPushButton", QRect(211, 310, 120, 24), "Check for updates", 10},
        {"URLBtn", "QPushButton", QRect(360, 310, 170, 24), Maker::WebAddress(), 10},
    };
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, expected));
    QCOMPARE(w.URLBtn3->toolTip(),
             QStringLiteral(
                 "Click this button to connect to the Qel web site to see if your version of Qel is up to date."));
    QCOMPARE(w.URLBtn->toolTip(), QStringLiteral("Click this button to connect to the Qel web site."));
    QVERIFY(w.ProgressWheel1->isHidden());
    QCOMPARE(w.Timer1->interval(), 1000);
    QVERIFY(!w.Timer1->isSingleShot());
    QCOMPARE(w.ClockCanvas->focusPolicy(), Qt::NoFocus);
  }

  void frameAndLifecycle() {
    QelAboutWndw &w = QelAboutWndw::instance();
    QCOMPARE(w.objectName(), QStringLiteral("QelAboutWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("About Qel"));
    QCOMPARE(ContentOf(&w)->size(), QSize(550, 350));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(!w.isVisible());
    QVERIFY(!w.Timer1->isActive()); // created hidden: no clock yet
    QCOMPARE(&QelAboutWndw::instance(), &w);

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(&QelAboutWndw::instance(), &w); // showing again brings the same window

    QPointer<QelAboutWndw> old(&w);
    QVERIFY(w.close());
    QTRY_VERIFY(old.isNull()); // closing destroys it
    QVERIFY(!QelAboutWndw::exists());
    QelAboutWndw &fresh = QelAboutWndw::instance();
    QVERIFY(!fresh.isVisible());
    QVERIFY(!fresh.Timer1->isActive());
    fresh.show();
    QVERIFY(fresh.Timer1->isActive());
    fresh.close();
  }

  void handsAtMidnight() {
    const ClockHands c = ComputeClockHands(128, 128, QTime(0, 0, 0));
    QCOMPARE(QPoint(c.cx, c.cy), QPoint(64, 63));
    QCOMPARE(c.hour, (std::array<QPoint, 4>{QPoint(65, 45), QPoint(65, 68), QPoint(63, 68), QPoint(63, 45)}));
    QCOMPARE(c.minute, (std::array<QPoint, 4>{QPoint(65, 29), QPoint(65, 73), QPoint(63, 73), QPoint(63, 29)}));
    QCOMPARE(c.beta, QPoint(54, 25));
    QCOMPARE(c.alpha, QPoint(54, 2));
    QCOMPARE(c.secondFrom, QPoint(64, 75));
    QCOMPARE(c.secondTo, QPoint(64, 15));
  }

  void handAngles_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::newRow("12:30") << QTime(12, 30, 0) << 375 << 180 << 0;
    QTest::newRow("0:30") << QTime(0, 30, 0) << 15 << 180 << 0;
    QTest::newRow("23:59:59") << QTime(23, 59, 59) << 359 << 354 << 354;
    QTest::newRow("13:00") << QTime(13, 0, 0) << 30 << 0 << 0;
    QTest::newRow("15:30:45") << QTime(15, 30, 45) << 105 << 180 << 270;
    QTest::newRow("minute holds at :59") << QTime(10, 7, 59) << 303 << 42 << 354;
  }
  void handAngles() {
    QFETCH(QTime, time);
    const ClockHands c = ComputeClockHands(128, 128, time);
    QTEST(c.hourDegrees, "hour");
    QTEST(c.minuteDegrees, "minute");
    QTEST(c.secondDegrees, "second");
  }

  // The drawn clock, read back from the screen: hands where the computation
  // puts them, in their colours, and nothing while the window is hidden.
  void drawnClock_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QPoint>("handPixel");   // hour or minute hand
    QTest::addColumn<QPoint>("secondPixel"); // the gold second hand
    QTest::addColumn<QPoint>("facePixel");   // bare face
    QTest::newRow("0:00:00") << QTime(0, 0, 0) << QPoint(63, 50) << QPoint(64, 72) << QPoint(90, 63);
    // 3:00:15: hour hand to the right, minute hand up, second hand to the right too.
    QTest::newRow("3:00:15") << QTime(3, 0, 15) << QPoint(76, 62) << QPoint(100, 63) << QPoint(40, 63);
    // 9:30:00: hour hand between 9 and 10, minute hand down, second hand up.
    QTest::newRow("9:30:00") << QTime(9, 30, 0) << QPoint(63, 80) << QPoint(64, 25) << QPoint(100, 63);
  }
  void drawnClock() {
    QFETCH(QTime, time);
    QFETCH(QPoint, handPixel);
    QFETCH(QPoint, secondPixel);
    QFETCH(QPoint, facePixel);
    QelAboutWndw::SetClockSource([time] { return time; });
    QelAboutWndw &w = QelAboutWndw::instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage img = w.ClockCanvas->grab().toImage();
    QCOMPARE(img.size(), QSize(128, 128));
    QVERIFY2(Near(img.pixel(handPixel), gClockHandBlueC), qPrintable(Describe(img.pixel(handPixel))));
    QVERIFY2(Near(img.pixel(secondPixel), gGoldC), qPrintable(Describe(img.pixel(secondPixel))));
    QVERIFY2(Near(img.pixel(64, 63), gLightBlueC), qPrintable(Describe(img.pixel(64, 63))));
    QVERIFY2(!Near(img.pixel(facePixel), gClockHandBlueC, 12) && !Near(img.pixel(facePixel), gGoldC, 12),
             qPrintable(Describe(img.pixel(facePixel))));

    w.hide();
    const QImage hidden = w.ClockCanvas->grab().toImage();
    QVERIFY(!Near(hidden.pixel(handPixel), gClockHandBlueC, 12));
    QVERIFY(!Near(hidden.pixel(64, 63), gLightBlueC, 12));
    QelAboutWndw::SetClockSource({});
  }

  void webButtonOpensTheMakersSite() {
    QelAboutWndw &w = QelAboutWndw::instance();
    w.show();
    QTest::mouseClick(w.URLBtn, Qt::LeftButton);
    QCOMPARE(mOpened, QList<QUrl>{QUrl(QStringLiteral("https://halvex.example/qel"))});
    QVERIFY(w.isVisible());
    w.close();
  }

  void gallery() {
    QelAboutWndw::SetClockSource([] { return QTime(10, 9, 36); });
    QelAboutWndw &w = QelAboutWndw::instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString path = RenderToGallery(&w);
    QVERIFY(!path.isEmpty());
    const QImage img(path);
    QCOMPARE(img.size(), w.size());
    const int top = ContentOf(&w)->y(); // below the menu bar
    QCOMPARE(img.height() - top, 350);
    QVERIFY(qGray(img.pixel(10, top + 10)) < 100);                 // the title band
    QVERIFY(Near(img.pixel(28 + 64, top + 34 + 63), gLightBlueC)); // the clock's hub
    w.close();
    QelAboutWndw::SetClockSource({});
  }
};

QTEST_MAIN(TestAboutWndw)
#include "test_aboutwndw.moc"
