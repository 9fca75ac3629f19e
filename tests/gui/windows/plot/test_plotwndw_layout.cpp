// The Graphs window's layout: its controls against the design's table, the
// window's size and kind, its menu bar and the plot popup's items.

#include "guisupport.h"
#include "testsupport.h"
#include "windows/plot/plotwndw.h"

#include "plot/plotkinds.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QMenuBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The window's 6 controls: name, class, rectangle in the content area, text
// and font size in pixels (0: not checked).
const QList<ExpectedControl> &Expected() {
  static const QList<ExpectedControl> expected = {
      {u"GroupBoxTop"_s, u"QGroupBox"_s, QRect(20, 20, 450, 50), u""_s, 0},
      {u"StaticText1"_s, u"QLabel"_s, QRect(32, 34, 35, 20), u"Plot:"_s, 12},
      {u"DocumentMenu"_s, u"QComboBox"_s, QRect(75, 34, 284, 20), QString(), 12},
      {u"SettingsBtn"_s, u"QPushButton"_s, QRect(371, 34, 90, 20), u"Settings..."_s, 12},
      {u"Canvas1"_s, u"Canvas"_s, QRect(20, 90, 450, 450), QString(), 0},
      {u"CanvasSize"_s, u"QLabel"_s, QRect(20, 543, 100, 15), u"450x450"_s, 10},
  };
  return expected;
}

} // namespace

class TestPlotWndwLayout : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;

  PlotWndw &Fresh() {
    if (PlotWndw::exists())
      delete &PlotWndw::instance();
    ResetProgramState();
    return PlotWndw::instance();
  }

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() {
    if (PlotWndw::exists())
      delete &PlotWndw::instance();
    delete mEnv;
  }

  // Every control of the layout, and nothing else, with its class, place,
  // text and font; each inside its group and none overlapping another.
  void widgetTreeMatchesTheLayout() {
    PlotWndw &w = Fresh();
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, Expected()));
    for (QWidget *c : std::initializer_list<QWidget *>{w.StaticText1(), w.DocumentMenu(), w.SettingsBtn()})
      QCOMPARE(c->parentWidget(), w.GroupBoxTop());
    QCOMPARE(w.GroupBoxTop()->title(), QString());
    QCOMPARE(w.Canvas1()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w.DocumentMenu()->toolTip(), u"Selects the plot type."_s);
    QVERIFY(w.StaticText1()->toolTip().isEmpty());
    QVERIFY(w.SettingsBtn()->toolTip().isEmpty());
  }

  // A resizable window of 490 x 560 below its menu bar and no smaller,
  // hidden when made, with a close and a minimise box and no zoom box.
  void windowProperties() {
    PlotWndw &w = Fresh();
    QCOMPARE(w.objectName(), u"PlotWndw"_s);
    QCOMPARE(w.windowTitle(), u"Graphs"_s);
    QVERIFY(!w.isVisible());
    QCOMPARE(ContentOf(&w)->size(), QSize(490, 560));
    const int bar = w.height() - 560;
    QCOMPARE(w.minimumSize(), QSize(490, 560 + bar));
    QCOMPARE(w.maximumSize(), QSize(32000, 32000));
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    auto *menuBar = qobject_cast<QMenuBar *>(w.menuWidget());
    QVERIFY(menuBar);
    QCOMPARE(menuBar->objectName(), u"PlotMenuBar"_s);
    for (const char *name : {"FilePageSetup", "FilePrint", "EditUndo", "FontFontName", "SizeFontSize",
                             "WindowBEDGraphs", "WindowESCCalculator", "HelpUpdates"})
      QVERIFY2(FindMenuItem(menuBar, QString::fromLatin1(name)), name);
  }

  // The popup lists the ten plots in the order of their kind numbers.
  void popupItems() {
    PlotWndw &w = Fresh();
    QStringList got;
    for (int i = 0; i < w.DocumentMenu()->count(); ++i)
      got << w.DocumentMenu()->itemText(i);
    QStringList kinds;
    for (const PlotKindInfo &k : PlotKinds())
      kinds << k.menuText;
    QCOMPARE(got, kinds);
    QCOMPARE(got.size(), 10);
    QCOMPARE(got.value(3), u"Constant Total Dose"_s);
    QCOMPARE(w.DocumentMenu()->currentIndex(), 0);
  }

  // Tab reaches the popup, then the button; the canvas takes no focus.
  void tabOrder() {
    PlotWndw &w = Fresh();
    QCOMPARE(FocusOrder(w.DocumentMenu(), {u"DocumentMenu"_s, u"SettingsBtn"_s}),
             (QStringList{u"DocumentMenu"_s, u"SettingsBtn"_s}));
  }
};

QTEST_MAIN(TestPlotWndwLayout)
#include "test_plotwndw_layout.moc"
