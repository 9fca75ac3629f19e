#include "guisupport.h"
#include "services/makersite.h"
#include "testsupport.h"
#include "widgets/canvas.h"
#include "windows/maker/halvexwndw.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestHalvexWndw : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;
  QList<QUrl> mOpened;

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    SetWebAddressOpener([this](const QUrl &url) {
      mOpened << url;
      return true;
    });
  }
  void cleanupTestCase() { SetWebAddressOpener({}); }

  void controlsMatchTheTable() {
    HalvexWndw &w = HalvexWndw::instance();
    const QList<ExpectedControl> expected = {
        {"Canvas1", "Canvas", QRect(20, 14, 200, 200), QString(), 0},
        {"StaticText1", "QLabel", QRect(260, 14, 200, 82),
         QString(u"Qel is distributed by\n\nHalvex, LLC\n"_s + Maker::TownStateCountry() + u"\nemail: "_s +
                 Maker::ContactAddress()),
         12},
        {"URLBtn", "QPushButton", QRect(260, 208, 200, 24), "https://halvex.example/qel", 12},
        {"StaticText2", "QLabel", QRect(260, 108, 200, 82), Maker::Services().join(u'\n'), 12},
    };
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, expected));
    QCOMPARE(Maker::Services().size(), 5);
    QVERIFY(w.StaticText1->alignment() & Qt::AlignHCenter);
    QVERIFY(!w.URLBtn->toolTip().isEmpty());
    QCOMPARE(w.Canvas1->focusPolicy(), Qt::NoFocus);
    // The tab order: the button is the only control that takes the focus.
    QCOMPARE(w.StaticText1->textInteractionFlags() & Qt::TextSelectableByMouse, 0);
  }

  void frame() {
    HalvexWndw &w = HalvexWndw::instance();
    QCOMPARE(w.objectName(), QStringLiteral("HalvexWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Halvex"));
    QCOMPARE(ContentOf(&w)->size(), QSize(480, 252));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!w.isVisible());
    w.show();
    QCOMPARE(&HalvexWndw::instance(), &w); // never a second one
    w.hide();
  }

  void logoIsTransparentWhereItIsWhite() {
    const QImage &logo = HalvexWndw::Logo();
    QCOMPARE(logo.size(), QSize(200, 200));
    QCOMPARE(qAlpha(logo.pixel(2, 2)), 0);      // the white corner
    QCOMPARE(qAlpha(logo.pixel(100, 92)), 255); // the mark itself
  }

  void webButtonOpensTheSiteAndStays() {
    HalvexWndw &w = HalvexWndw::instance();
    w.show();
    mOpened.clear();
    QTest::mouseClick(w.URLBtn, Qt::LeftButton);
    QCOMPARE(mOpened, QList<QUrl>{QUrl(QStringLiteral("https://halvex.example/qel"))});
    QVERIFY(w.isVisible());
    w.hide();
  }

  void gallery() {
    HalvexWndw &w = HalvexWndw::instance();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString path = RenderToGallery(&w);
    QVERIFY(!path.isEmpty());
    const QImage img(path);
    QCOMPARE(img.size(), w.size());
    const int top = ContentOf(&w)->y(); // below the menu bar
    QCOMPARE(img.height() - top, 252);
    // The window's own background shows through the logo's white corner.
    QCOMPARE(img.pixel(22, top + 16), img.pixel(5, top + 5));
    QVERIFY(qBlue(img.pixel(120, top + 60)) > qRed(img.pixel(120, top + 60)) + 40); // the blue hexagon
    w.hide();
  }
};

QTEST_MAIN(TestHalvexWndw)
#include "test_halvexwndw.moc"
