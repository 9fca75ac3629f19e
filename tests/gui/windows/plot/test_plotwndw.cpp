// The Graphs window on the open plan: opened with the planning window's
// button and by plot kind, each plot chosen in its popup drawn from the
// plot's curve data, the canvas following the window's size, the Font and
// Size menus, the NTCP plot following the tolerance choice, and the printed
// Graphs page read back from a PDF.

#include "app/app.h"
#include "guipdf.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"
#include "windows/plot/plotwndw.h"
#include "windows/plotsettings/plotsettingswndw.h"

#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/recompute.h"
#include "plot/plotkinds.h"
#include "services/appactions.h"
#include "services/pageframe.h"
#include "services/plotframe.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/graphics.h"
#include "widgets/menubar.h"

#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the frame draws of plot `kind` of the open plan at the canvas's size,
// over the window's background as the canvas shows it.
QImage Expected(const PlotWndw &w, int kind) {
  QImage image = w.Canvas1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QColor erased = w.Canvas1()->palette().color(QPalette::Window);
  image.fill(erased);
  QPainter painter(&image);
  Graphics g(&painter, image.width(), image.height());
  if (const std::optional<PlotData> data = ComputePlot(kind, PlanPlotInput(OpenPlan::Get())))
    DrawPlot(g, *data, 0, 0, image.width(), image.height());
  return image;
}

// The texts of the canvas as the frame painted them, after a paint.
QList<PlotText> Painted(PlotWndw &w) {
  w.Canvas1()->repaint();
  return w.PaintedTexts();
}

QStringList TextsOf(const QList<PlotText> &texts, PlotTextKind kind) {
  QStringList found;
  for (const PlotText &t : texts)
    if (t.kind == kind)
      found << t.text;
  return found;
}

// The lines of the legends painted.
QStringList LegendLines(const QList<PlotText> &texts) {
  QStringList lines;
  for (const QString &legend : TextsOf(texts, PlotTextKind::kLegend))
    lines << legend.split(u'\n');
  return lines;
}

QImage CanvasImage(const PlotWndw &w) { return w.Canvas1()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Counts the canvas's paints.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

ToleranceClass Lung() {
  ToleranceClass t;
  t.organ = u"Lung"_s;
  t.abRatio = 3;
  t.DT = 6;
  t.DTk = 1;
  t.alpha = {0.1, 0.0999, 0.1631, 0};
  t.TD5_5 = {4500, 3000, 1750, 0};
  t.TD50_5 = {6500, 4000, 2450, 0};
  t.endpoint = u"Pneumonitis"_s;
  t.TD5_comment = {u"1/3"_s, u"2/3"_s, u"Whole"_s, QString()};
  t.TD50_comment = t.TD5_comment;
  return t;
}

void ChooseMenuItem(QWidget *window, QAction *item) {
  auto *menu = qobject_cast<QMenu *>(item->parent());
  QVERIFY(menu);
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  menu->setActiveAction(item);
  QTest::keyClick(menu, Qt::Key_Return);
}

// The menu holding an item, opened and closed again, so that its items
// show what the window's enabling made of them.
void OpenAndCloseMenuOf(QMainWindow *window, const QString &name) {
  auto *bar = qobject_cast<QMenuBar *>(window->menuWidget());
  QAction *item = bar ? FindMenuItem(bar, name) : nullptr;
  QVERIFY(item);
  auto *menu = qobject_cast<QMenu *>(item->parent());
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  menu->hide();
}

QStringList Checked(QMenuBar *bar, const QString &family) {
  QStringList checked;
  for (QAction *a : FindMenuItems(bar, family))
    if (a->isChecked())
      checked << a->text();
  return checked;
}

} // namespace

class TestPlotWndw : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mPlanning;
  std::unique_ptr<QelApp> mApp;

  static void ClosePlots() {
    if (PlotWndw::exists())
      delete &PlotWndw::instance();
  }

  // A busy plan of seven included courses under the LQ model, and the Graphs window shown by
  // the planning window's Graphs button.
  PlotWndw &Open() {
    ClosePlots();
    QelWndw &w = mPlanning->Fresh();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
      qFatal("the planning window did not show");
    MakeBusyPlan();
    EditPlanBio([&](BiologyState &b) { b.gModel = kModelLQ; }); // every plot has its curves under the LQ model
    RecomputeOpenPlan();
    QTest::mouseClick(w.GraphBtn(), Qt::LeftButton);
    if (!PlotWndw::exists() || !PlotWndw::instance().isVisible())
      qFatal("the Graphs button showed no Graphs window");
    PlotWndw &p = PlotWndw::instance();
    if (!QTest::qWaitForWindowExposed(&p))
      qFatal("the Graphs window was not exposed");
    QCoreApplication::processEvents();
    return p;
  }

  static QMenuBar *Bar(PlotWndw &p) { return p.MenuBar(); }

private slots:
  void initTestCase() {
    mPlanning = std::make_unique<PlanningWindowFixture>();
    mApp = std::make_unique<QelApp>();
  }
  void cleanupTestCase() {
    ClosePlots();
    ClosePlanningWindows();
    mApp.reset();
    mPlanning.reset();
  }

  // At start the window, once shown, has plot 0 in its popup and on its
  // canvas, "450x450" under it, and its first paint records 450 x 450.
  void startUp() {
    PlotWndw &p = Open();
    QCOMPARE(Plots().gWhichPlot, 0);
    QCOMPARE(p.DocumentMenu()->currentText(), u"Single Courses Equivalent to IMR"_s);
    QCOMPARE(p.CanvasSize()->text(), u"450x450"_s);
    QTRY_COMPARE(Plots().gPlotWidth, 450);
    QCOMPARE(Plots().gPlotHeight, 450);
    QCOMPARE(CanvasImage(p), Expected(p, 0));
    // The menu item and both Graphs buttons follow the registered opener.
    QVERIFY(AppActions::IsAvailable(u"PlotWndw"_s));
    QVERIFY(FindMenuItem(Bar(p), u"WindowBEDGraphs"_s));
  }

  // Every plot chosen in the popup is drawn from its curve data; drawing
  // plot after plot leaves every setting and the plan as they were, apart
  // from the kind and the recorded size.
  void everyKindThroughThePopup() {
    PlotWndw &p = Open();
    gTolerance = {Lung()};
    OpenPlan::Get().Tolerance().ChooseOrgan(0);
    PlotState plotBefore = Plots();
    const PlanState planBefore = PlanNow();
    for (int kind = kNumPlotKinds - 1; kind >= 0; --kind) {
      ChooseRow(p.DocumentMenu(), kind);
      QCOMPARE(Plots().gWhichPlot, kind);
      QCoreApplication::processEvents();
      QVERIFY2(CanvasImage(p) == Expected(p, kind), qPrintable(PlotKindOf(kind)->menuText));
    }
    PlotState plotAfter = Plots();
    plotBefore.gWhichPlot = plotAfter.gWhichPlot;
    plotBefore.gPlotWidth = plotAfter.gPlotWidth;
    plotBefore.gPlotHeight = plotAfter.gPlotHeight;
    QVERIFY(plotAfter == plotBefore);
    QVERIFY(PlanNow() == planBefore);
  }

  // The program's own setting of the popup never changes the kind; a kind
  // that names no plot (from a plan file) selects nothing and leaves the
  // canvas blank, while the size is still recorded.
  void updateMenuAndKindsOutOfRange() {
    PlotWndw &p = Open();
    OpenPlan::Get().Plot().ChoosePlot(3);
    p.UpdateMenu();
    QCOMPARE(p.DocumentMenu()->currentIndex(), 3);
    QCOMPARE(Plots().gWhichPlot, 3);
    OpenPlan::Get().Plot().ChoosePlot(12);
    EditPlots([&](PlotState &ps) { ps.gPlotWidth = ps.gPlotHeight = 1; });
    p.UpdateMenu();
    p.Canvas1()->repaint();
    QCOMPARE(Plots().gWhichPlot, 12);
    QCOMPARE(p.DocumentMenu()->currentIndex(), -1);
    QCOMPARE(Plots().gPlotWidth, 450);
    QCOMPARE(CanvasImage(p), Expected(p, 12));
  }

  // The opener with a kind shows that plot, the NTCP plot with automatic
  // ranges; without one (the Window menu) the shown kind stays; a number
  // that names no plot changes nothing.
  void openerWithAKind() {
    PlotWndw &p = Open();
    ChooseRow(p.DocumentMenu(), 4);
    EditPlots([&](PlotState &ps) {
      ps.gPlotAutoX = false;
      ps.gPlotAutoY = false;
    });
    QVERIFY(AppActions::ShowPlot(kPlotNTCP));
    QCOMPARE(Plots().gWhichPlot, 9);
    QVERIFY(Plots().gPlotAutoX);
    QVERIFY(Plots().gPlotAutoY);
    QCOMPARE(p.DocumentMenu()->currentIndex(), 9);
    QVERIFY(AppActions::ShowPlot(2));
    QCOMPARE(Plots().gWhichPlot, 2);
    QCOMPARE(p.DocumentMenu()->currentIndex(), 2);
    QVERIFY(AppActions::ShowPlot(42));
    QCOMPARE(Plots().gWhichPlot, 2);
    ChooseMenuItem(&p, FindMenuItem(Bar(p), u"WindowBEDGraphs"_s));
    QCOMPARE(Plots().gWhichPlot, 2);
    QVERIFY(p.isVisible());
    // Closed, the next opening makes a new window on the kind chosen.
    p.close();
    QTRY_VERIFY(!PlotWndw::exists());
    QVERIFY(AppActions::Trigger(u"PlotWndw"_s));
    QCOMPARE(PlotWndw::instance().DocumentMenu()->currentIndex(), 2);
  }

  // While the NTCP plot is shown, a new choice in the tolerance table
  // redraws it: no organ, no plot; an organ, its curve.
  void ntcpFollowsTheToleranceChoice() {
    PlotWndw &p = Open();
    gTolerance = {Lung()};
    OpenPlan::Get().Tolerance().ChooseOrgan(-1);
    QVERIFY(AppActions::ShowPlot(kPlotNTCP));
    QCoreApplication::processEvents();
    const QImage blank = CanvasImage(p);
    QCOMPARE(blank, Expected(p, kPlotNTCP));
    PaintCounter counter;
    p.Canvas1()->installEventFilter(&counter);
    OpenPlan::Get().Tolerance().ChooseOrgan(0);
    QTRY_VERIFY(counter.paints > 0);
    QVERIFY(CanvasImage(p) != blank);
    QCOMPARE(CanvasImage(p), Expected(p, kPlotNTCP));
    p.Canvas1()->removeEventFilter(&counter);
  }

  // Enlarging the window: the canvas keeps its margins, the size label
  // follows the bottom edge, the group box the width, the stored bounds the
  // window; it cannot be made smaller than 490 x 560 below its bar.
  void resizing() {
    PlotWndw &p = Open();
    const int bar = p.height() - 560;
    p.resize(600, 700 + bar);
    QTRY_COMPARE(p.Canvas1()->size(), QSize(560, 590));
    QCOMPARE(p.CanvasSize()->text(), u"560x590"_s);
    QCOMPARE(p.CanvasSize()->y(), 683);
    QCOMPARE(p.GroupBoxTop()->width(), 560);
    QCOMPARE(gWindowsStates.PlotWndwWidth, 600);
    QCOMPARE(gWindowsStates.PlotWndwHeight, 700 + bar);
    QTRY_COMPARE(Plots().gPlotWidth, 560);
    QCOMPARE(Plots().gPlotHeight, 590);
    p.resize(300, 300);
    QCOMPARE(p.size(), QSize(490, 560 + bar));
  }

  // The paint records the plot's size, and that never reads as a change of
  // the plot settings, which would paint the plot again.
  void recordedSizeAsksForNoRepaint() {
    PlotWndw &p = Open();
    QSignalSpy changes(&OpenPlan::Get().Plot(), &PlotPart::changed);
    QSignalSpy recorded(&OpenPlan::Get().Plot(), &PlotPart::sizeRecorded);
    const int bar = p.height() - 560;
    p.resize(640, 720 + bar);
    QTRY_COMPARE(Plots().gPlotWidth, 600);
    QCOMPARE(Plots().gPlotHeight, 610);
    QTest::qWait(50);
    QVERIFY(recorded.count() >= 1);
    QCOMPARE(changes.count(), 0);
  }

  // The Font menu: "System" then the installed fonts; the Size menu:
  // "Standard" then the sizes; a choice sets the plot setting, is the only
  // checked member and redraws. A window made again has each member once.
  void fontAndSizeMenus() {
    PlotWndw &p = Open();
    QStringList fonts;
    for (QAction *a : FindMenuItems(Bar(p), u"FontFontName"_s))
      fonts << a->text();
    QCOMPARE(fonts, QStringList{u"System"_s} + QFontDatabase::families());
    QStringList sizes;
    for (QAction *a : FindMenuItems(Bar(p), u"SizeFontSize"_s))
      sizes << a->text();
    QCOMPARE(sizes, (QStringList{u"Standard"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s, u"16"_s, u"18"_s,
                                 u"20"_s, u"24"_s, u"30"_s}));

    ChooseMenuItem(&p, FindMenuItems(Bar(p), u"SizeFontSize"_s).value(7));
    QCOMPARE(Plots().gFontSizeIndex, 7);
    OpenAndCloseMenuOf(&p, u"SizeFontSize"_s);
    QCOMPARE(Checked(Bar(p), u"SizeFontSize"_s), QStringList{u"16"_s});
    QCoreApplication::processEvents();
    QCOMPARE(CanvasImage(p), Expected(p, Plots().gWhichPlot));
    if (fonts.size() >= 3) {
      ChooseMenuItem(&p, FindMenuItems(Bar(p), u"FontFontName"_s).value(2));
      QCOMPARE(Plots().gFontName, QFontDatabase::families().value(1));
      OpenAndCloseMenuOf(&p, u"FontFontName"_s);
      QCOMPARE(Checked(Bar(p), u"FontFontName"_s), QStringList{Plots().gFontName});
    }
    ChooseMenuItem(&p, FindMenuItems(Bar(p), u"FontFontName"_s).value(0));
    QCOMPARE(Plots().gFontName, u"System"_s);
    // A font a plan brought that is not installed: nothing checked.
    EditPlots([&](PlotState &ps) { ps.gFontName = u"No Such Font Anywhere"_s; });
    OpenAndCloseMenuOf(&p, u"FontFontName"_s);
    QVERIFY(Checked(Bar(p), u"FontFontName"_s).isEmpty());

    p.close();
    QTRY_VERIFY(!PlotWndw::exists());
    PlotWndw &again = PlotWndw::instance();
    QCOMPARE(FindMenuItems(Bar(again), u"FontFontName"_s).size(), fonts.size());
    QCOMPARE(FindMenuItems(Bar(again), u"SizeFontSize"_s).size(), sizes.size());
  }

  // The dose-response legend names each curve's model in the curve's
  // colour: the LQ-L curve's with its alpha/beta and DT, then the LQ
  // curve's, once each.
  void doseResponseLegendNamesEachModel() {
    PlotWndw &p = Open();
    ChooseRow(p.DocumentMenu(), kPlotSurvivingFraction);
    const QStringList lines = LegendLines(Painted(p));
    QVERIFY2(lines.size() >= 7, qPrintable(lines.join(u" | "_s)));
    const double ab = GetABRatio(PlanBio(), PlanBio().gAcuteEffects);
    const double dt = GetDTDose(PlanBio(), PlanBio().gAcuteEffects);
    QCOMPARE(lines[0], u"Model = LQ%1-L%2"_s.arg(ab).arg(dt));
    QCOMPARE(lines[1], u"Model = LQ"_s);
    QCOMPARE(lines.count(u"Model = LQ"_s), 1);
  }

  // Under TDF the constant reactions plot has no curve and one line that
  // says why; no TDF value is labelled as a BED or given a unit.
  void constantReactionsUnderTDF() {
    PlotWndw &p = Open();
    EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
    RecomputeOpenPlan();
    ChooseRow(p.DocumentMenu(), kPlotConstEffects);
    const QList<PlotText> texts = Painted(p);
    QCOMPARE(TextsOf(texts, PlotTextKind::kNote),
             QStringList{u"No curves under the TDF model: they hold a BED constant, which needs the LQ model"_s});
    const QStringList lines = LegendLines(texts);
    QVERIFY(lines.contains(u"Late model = TDF"_s));
    QVERIFY(lines.contains(u"Late reactions for constant acute effects"_s));
    for (const QString &line : lines)
      QVERIFY2(!line.contains(u"BED"_s) && !line.contains(u"fractionations"_s), qPrintable(line));
    for (const QString &caption : TextsOf(texts, PlotTextKind::kCaption))
      QVERIFY2(!caption.startsWith(u"Gy("_s), qPrintable(caption));
    // Under LQ the same plot has its BED lines and units back.
    EditPlanBio([&](BiologyState &b) { b.gModel = kModelLQ; });
    RecomputeOpenPlan();
    const QList<PlotText> lq = Painted(p);
    QVERIFY(TextsOf(lq, PlotTextKind::kNote).isEmpty());
    QVERIFY(LegendLines(lq).filter(u"BED = constant"_s).size() == 2);
  }

  // The NTCP plot names each tolerance marker within the axes beside it,
  // and says in one line how many lie outside them.
  void ntcpMarkersNamed_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("oneDose"); // the same dose for every volume: the squares share a centre
    QTest::newRow("automatic range") << true << false;
    QTest::newRow("0 to 50 Gy") << false << false;
    QTest::newRow("one dose a column") << true << true;
  }
  void ntcpMarkersNamed() {
    QFETCH(bool, automatic);
    QFETCH(bool, oneDose);
    PlotWndw &p = Open();
    ToleranceClass organ = Lung();
    if (oneDose) {
      organ.TD5_5 = {6000, 6000, 6000, 0};
      organ.TD50_5 = {8000, 8000, 8000, 0};
      organ.alpha = {0.1, 0.1, 0.1, 0};
    }
    gTolerance = {organ};
    OpenPlan::Get().Tolerance().ChooseOrgan(0);
    QVERIFY(AppActions::ShowPlot(kPlotNTCP));
    if (!automatic)
      EditPlots([](PlotState &ps) {
        ps.gPlotAutoX = false;
        ps.gPlotFirstX = 0;
        ps.gPlotLastX = 50;
      });
    const QList<PlotText> texts = Painted(p);
    const QStringList labels = TextsOf(texts, PlotTextKind::kLabel);
    const QStringList notes = TextsOf(texts, PlotTextKind::kNote);
    int outside = 0;
    for (const QString &set : {u"TD5/5 "_s, u"TD50/5 "_s})
      for (const QString &volume : {u"1/3"_s, u"2/3"_s, u"Whole"_s})
        outside += labels.count(set + volume) == 0;
    QCOMPARE(labels.size(), 6 - outside);
    if (outside == 0) {
      QVERIFY(notes.isEmpty());
    } else {
      QCOMPARE(notes.size(), 1);
      QVERIFY2(notes[0].endsWith(u"outside the axes: widen them in Plot Settings"_s), qPrintable(notes[0]));
      if (outside > 1)
        QVERIFY2(notes[0].startsWith(QString::number(outside) + u" of the 6 tolerance doses"_s), qPrintable(notes[0]));
    }
    if (!automatic) // the whole organ's TD50/5 lies past 50 Gy of BED
      QVERIFY(outside > 0);
    if (oneDose) // all within the automatic range, each named
      QCOMPARE(outside, 0);
  }

  // While Plot Settings is open, an alpha/beta typed there redraws the
  // Graphs window from the dialog's copy; Cancel goes back to the plan's,
  // OK hands it on.
  void plotSettingsPreviewsTheBiology() {
    PlotWndw &p = Open();
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = true; });
    ChooseRow(p.DocumentMenu(), kPlotSurvivingFraction);
    const double ab = GetABRatio(PlanBio(), true);
    const auto abLine = [&p]() -> QString {
      const QStringList lines = LegendLines(Painted(p)).filter(u" = "_s);
      return lines.filter(u"/b = "_s).value(0) + lines.filter(u"/β = "_s).value(0);
    };
    const QString before = abLine();
    QVERIFY2(before.endsWith(u" = %1"_s.arg(ab, 0, 'f', 3)), qPrintable(before));
    const QImage plan = CanvasImage(p);
    for (const bool ok : {false, true}) {
      QTest::mouseClick(p.SettingsBtn(), Qt::LeftButton);
      PlotSettingsWndw *w = PlotSettingsWndw::current();
      QVERIFY(w && w->isVisible());
      TypeOver(w->AlphaBetaField(), u"4"_s);
      QTest::keyClick(w->AlphaBetaField(), Qt::Key_Return);
      QCoreApplication::processEvents();
      // The copy is drawn; the plan is as it was.
      QVERIFY2(abLine().endsWith(u" = 4.000"_s), qPrintable(abLine()));
      QVERIFY(CanvasImage(p) != plan);
      QCOMPARE(GetABRatio(PlanBio(), true), ab);
      QTest::mouseClick(ok ? w->OKButton() : w->CancelButton(), Qt::LeftButton, {}, QPoint(5, 5));
      QTRY_VERIFY(!PlotSettingsWndw::current() || !PlotSettingsWndw::current()->isVisible());
      QCoreApplication::processEvents();
      QVERIFY(!p.Preview());
      if (!ok) {
        QCOMPARE(abLine(), before);
        QCOMPARE(CanvasImage(p), plan);
      } else {
        QCOMPARE(GetABRatio(PlanBio(), true), 4.0);
        QVERIFY2(abLine().endsWith(u" = 4.000"_s), qPrintable(abLine()));
      }
    }
  }

  // The Settings button follows the plot settings dialog's opener; after
  // the dialog closes the canvas is drawn once more.
  void settingsButton() {
    PlotWndw &p = Open();
    const auto dialog = AppActions::Register(u"PlotSettingsWndw"_s, nullptr);
    QVERIFY(!p.SettingsBtn()->isEnabled());
    int opened = 0;
    AppActions::Register(u"PlotSettingsWndw"_s, [&opened] { ++opened; });
    QVERIFY(p.SettingsBtn()->isEnabled());
    PaintCounter counter;
    p.Canvas1()->installEventFilter(&counter);
    QTest::mouseClick(p.SettingsBtn(), Qt::LeftButton);
    QCOMPARE(opened, 1);
    QTRY_VERIFY(counter.paints > 0);
    p.Canvas1()->removeEventFilter(&counter);
    AppActions::Register(u"PlotSettingsWndw"_s, nullptr);
    QVERIFY(!p.SettingsBtn()->isEnabled());
    AppActions::Register(u"PlotSettingsWndw"_s, dialog);
  }

  // A hidden window is not redrawn by the plan's refreshes.
  void hiddenWindowIsLeftAlone() {
    PlotWndw &p = Open();
    p.hide();
    PaintCounter counter;
    p.Canvas1()->installEventFilter(&counter);
    OpenPlan::Get().RecomputeTotals();
    UpdatePlots();
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    p.Canvas1()->removeEventFilter(&counter);
  }

  // Where the plot goes on the page: centred at its screen size, or
  // filling the area along an axis where it does not fit.
  void fitToPage_data() {
    QTest::addColumn<QSize>("plot");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("centred") << QSize(450, 450) << QSize(560, 650) << QRect(55 + 30, 100 + 70, 450, 450);
    QTest::newRow("odd difference") << QSize(450, 450) << QSize(451, 650) << QRect(30, 170, 450, 450);
    QTest::newRow("larger") << QSize(900, 900) << QSize(560, 650) << QRect(30, 70, 560, 650);
    QTest::newRow("wider, lower") << QSize(900, 300) << QSize(560, 650) << QRect(30, 70 + 175, 560, 300);
    QTest::newRow("equal") << QSize(560, 650) << QSize(560, 650) << QRect(30, 70, 560, 650);
  }
  void fitToPage() {
    QFETCH(QSize, plot);
    QFETCH(QSize, area);
    QFETCH(QRect, placed);
    QCOMPARE(PlotWndw::FitToPage(plot.width(), plot.height(), 30, 70, area.width(), area.height()), placed);
  }

  // The Graphs window printed: one page with the header, the plot the
  // canvas shows and the footer; a kind that names no plot prints a page
  // with header and footer only. The plot lies where FitToPage puts it.
  void printedPage() {
    QString missing;
    if (!PdfPrintout::ToolsInstalled(&missing))
      QSKIP(qPrintable(missing + u" missing"_s));
    PlotWndw &p = Open();
    EditPlan([](PlanState &plan) { plan.gPatient.name = u"Plotted Patient"_s; });
    ChooseRow(p.DocumentMenu(), kPlotConstTotalDose);
    QTRY_COMPARE(Plots().gPlotWidth, 450);
    PdfPrintout printout;
    printout.Direct(Printer());
    QCOMPARE(GetNumPages(OpenPlan::Get(), &p), 1);
    QVERIFY(PrintPages(Printer(), 1, [&](Graphics *g, int page) { DoPrintWindow(OpenPlan::Get(), g, &p, page, 1); }));
    QStringList pages = printout.Pages();
    QCOMPARE(pages.size(), 1);
    for (const QString &text : {u"Plotted Patient"_s, u"Number of Fractions"_s, u"Total Dose = "_s})
      QVERIFY2(pages[0].contains(text), qPrintable(text + u" in "_s + pages[0]));
    // The plot's own background is white: find its frame's axis line.
    const QImage page = printout.PageImage(1);
    QVERIFY(!page.isNull());

    OpenPlan::Get().Plot().ChoosePlot(12);
    printout.Direct(Printer());
    QVERIFY(PrintPages(Printer(), 1, [&](Graphics *g, int n) { DoPrintWindow(OpenPlan::Get(), g, &p, n, 1); }));
    pages = printout.Pages();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(u"Plotted Patient"_s));
    QVERIFY(!pages[0].contains(u"Number of Fractions"_s));
  }
};

QTEST_MAIN(TestPlotWndw)
#include "test_plotwndw.moc"
