// The tolerance window over the planning window, opened with its button as
// the program opens it: what it leaves of the plan when it closes, and the
// tolerance course that OK makes and the planning window shows.

#include "app/app.h"
#include "demoplan.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"
#include "windows/plot/plotwndw.h"
#include "windows/tolerance/tolerancewndw.h"

#include "model/dose.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planfile.h"
#include "platform/numberformat.h"
#include "plot/plotkinds.h"
#include "services/planevents.h"
#include "services/plotframe.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <array>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

ToleranceClass Organ(const char *name, double ab, std::array<double, 4> td5, std::array<double, 4> td50) {
  ToleranceClass t;
  t.organ = QString::fromUtf8(name);
  t.abRatio = ab;
  t.DT = 2 * ab;
  t.DTk = 1;
  t.alpha = {0.1, 0.12, 0.15, 0};
  t.TD5_5 = td5;
  t.TD50_5 = td50;
  t.TD5_comment = {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"), QString()};
  t.TD50_comment = t.TD5_comment;
  t.LateRepair = 0.2;
  t.useLateRepair = true;
  t.endpoint = QStringLiteral("End point");
  return t;
}

// Sorted, the rows are Heart (item 1) and Lung (item 0).
ToleranceList Table() {
  return {Organ("Lung", 3, {4500, 3000, 1750, 0}, {6500, 4000, 2450, 0}),
          Organ("Heart", 2.5, {6000, 4500, 4000, 0}, {7000, 5500, 5000, 0})};
}

constexpr int kLungRow = 1;

// The rectum as the shipped tolerance table has it: α/β 3 Gy, a volume
// effect of 0.06 per Gy, TD5/5 60 Gy and TD50/5 80 Gy for every volume.
ToleranceClass Rectum() {
  ToleranceClass t = Organ("Rectum", 3, {6000, 6000, 6000, 0}, {8000, 8000, 8000, 0});
  t.DT = 6;
  t.alpha = {0.06, 0.06, 0.06, 0};
  t.useLateRepair = false;
  t.LateRepair = 0;
  return t;
}

// The dose model's ln 2, rounded as its tables are.
constexpr double kLn2 = 0.693;

// Late BED (Gy, α/β x) of an LDR course of n implants of d Gy over t hours,
// with repair half-time h hours: Dale's continuous irradiation.
double LDRBED(int n, double d, double t, double h, double rbe, double x) {
  const double muT = kLn2 / h * t;
  const double g = 2 / muT * (1 - (1 - std::exp(-muT)) / muT);
  return n * d * (rbe + g * d / x);
}

// Late BED of a permanent implant of initial rate r Gy/h, the source's
// half-life s hours, repair half-time h hours.
double PermBED(double r, double s, double h, double rbe, double x) {
  const double lambda = kLn2 / s, mu = kLn2 / h;
  return r / lambda * (rbe + r / ((lambda + mu) * x));
}

void ClickCell(ListBox *list, int row, int column) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(row, column).center());
}

// The canvas of the Graphs window as it paints now.
QImage CanvasImage(PlotWndw &p) { return p.Canvas1()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The plan's own NTCP plot, drawn as the canvas draws it with no window's
// copy in force.
QImage PlanOwnPlot(PlotWndw &p) {
  QImage image = CanvasImage(p);
  image.fill(p.Canvas1()->palette().color(QPalette::Window));
  QPainter painter(&image);
  Graphics g(&painter, image.width(), image.height());
  PlotWndw::DrawPlotKind(OpenPlan::Get(), g, kPlotNTCP, 0, 0, image.width(), image.height());
  return image;
}

// The texts of one kind of the canvas's last paint, after a paint.
QStringList Painted(PlotWndw &p, PlotTextKind kind) {
  p.Canvas1()->repaint();
  QStringList found;
  for (const PlotText &t : p.PaintedTexts())
    if (t.kind == kind)
      found << t.text.split(u'\n');
  return found;
}

// Everything of the plan that a window could change, and the plan file.
struct PlanSnapshot {
  QByteArray file = PlanImage();
  PlanState plan = PlanNow();
  BiologyState biology = PlanBio();
  PlanTotals totals = TotalsNow();
  PlotState plots = Plots();
};

} // namespace

class TestToleranceWndwPlan : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;
  std::unique_ptr<QelApp> mApp;

  FakeUi &Ui() { return mFixture->env.ui; }

  // A new plan in a fresh planning window, shown; the tolerance table above.
  QelWndw &Fresh() {
    QelWndw &w = mFixture->Fresh();
    gTolerance = Table();
    w.show();
    return w;
  }

  // The planning window shows the plan and has recomputed it, as after any
  // edit of the user's.
  // The plan shown, and the views refreshed as the event-loop turn ends
  // (the first refresh makes the preview and the windows it prints).
  static void Settle(QelWndw &) {
    ShowPlanInWindow();
    QCoreApplication::processEvents();
  }

  static ToleranceWndw *OpenWithButton(QelWndw &w) {
    QTest::mouseClick(w.ToleranceBtn(), Qt::LeftButton);
    ToleranceWndw *t = ToleranceWndw::current();
    if (!t || !QTest::qWaitForWindowExposed(t))
      return nullptr;
    return t;
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mApp = std::make_unique<QelApp>(); // registers the windows' actions and wires the hub
  }
  void cleanupTestCase() {
    ClosePlanningWindows();
    mApp.reset();
    mFixture.reset();
  }

  // Opening the window and leaving it, by Cancel, Escape or by OK with no
  // tolerance dose chosen, leaves the plan as it was, to the byte of its
  // file: also a course whose total dose is not its fractions times its dose
  // per fraction (an implant, a course whose calculation point lies off the
  // prescription's isodose), also when a dose is chosen and the table is
  // computed.
  void leavingChangesNothing_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("asBED");
    QTest::addColumn<QString>("leave");
    QTest::newRow("EBRT, nothing chosen, Cancel") << int(RegimenClass::kEBRT) << -1 << false << "cancel";
    QTest::newRow("EBRT, nothing chosen, OK") << int(RegimenClass::kEBRT) << -1 << false << "ok";
    QTest::newRow("Tx% off Rx%, Lung chosen, Cancel") << int(RegimenClass::kEBRT) << 0 << false << "cancel";
    QTest::newRow("LDR, Lung chosen, Escape") << int(RegimenClass::kLDR) << 0 << false << "escape";
    QTest::newRow("Perm, Heart chosen, BED, Cancel") << int(RegimenClass::kPerm) << 1 << true << "cancel";
    QTest::newRow("SBRT, Lung chosen, Cancel") << int(RegimenClass::kSBRT) << 0 << false << "cancel";
  }
  void leavingChangesNothing() {
    QFETCH(int, type);
    QFETCH(int, item);
    QFETCH(bool, asBED);
    QFETCH(QString, leave);
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gCourseNum = 1;
      RegimenClass &c = p.gCourse[1];
      c.type = Modality(type);
      c.include = true;
      c.numFractions = 4;
      c.RxFrac = 500;
      c.doseRxPct = 90;
      c.doseTxPct = 105;
      c.doseRate = 60;
      c.time = 12;
      c.totalDose = 2345.6; // as an implant's rate, or the percentages, give it
      c.NTCP = 0.25;
      c.NTCP_N0 = 12;
      c.NTCP_comment = QStringLiteral("2/3");
    });
    OpenPlan::Get().Tolerance().SetOrgan(item);
    OpenPlan::Get().Tolerance().SetColumn(6);
    OpenPlan::Get().Tolerance().SetListAsBED(asBED);
    Settle(w);
    EditPlan([](PlanState &p) { p.gCourse[1].totalDose = 2345.6; });
    const PlanSnapshot before;

    ToleranceWndw *t = OpenWithButton(w);
    QVERIFY(t);
    QPointer<ToleranceWndw> window(t);
    if (item >= 0)
      QVERIFY(!t->NTCP()->text().isEmpty());
    if (leave == "cancel"_L1)
      QTest::mouseClick(t->CancelButton(), Qt::LeftButton);
    else if (leave == "ok"_L1)
      QTest::mouseClick(t->OKButton(), Qt::LeftButton);
    else
      QTest::keyClick(t, Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());

    const PlanSnapshot after;
    QCOMPARE(PlanNow().gCourse[1].totalDose, 2345.6);
    QVERIFY(after.plan == before.plan);
    QVERIFY(after.biology == before.biology && after.totals == before.totals);
    QVERIFY(after.plots == before.plots);
    QCOMPARE(after.file, before.file);
    QVERIFY(Ui().messages.isEmpty());
  }

  // Every kind of edit in the window (the organ and column, an organ's α/β,
  // the assumed dose per fraction, both check boxes): its own NTCP table
  // follows at once, but nothing outside it moves. Cancel or Escape then
  // leaves the plan, its tolerance table and what the other windows show of
  // them as before, with no view refreshed; OK after the same edits hands on
  // all of them and recomputes once.
  void editsWaitForOK_data() {
    QTest::addColumn<QString>("leave");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("OK") << "ok";
  }
  void editsWaitForOK() {
    QFETCH(QString, leave);
    QelWndw &w = Fresh();
    Settle(w);
    const PlanSnapshot before;
    const ToleranceSelectionState chosen = OpenPlan::Get().Tolerance().Value();
    const ToleranceList table = gTolerance;
    QSignalSpy recomputed(&OpenPlan::Get(), &OpenPlan::recomputed);
    QSignalSpy plots(&PlanEvents::Get(), &PlanEvents::plotsNeedRefresh);
    QSignalSpy calendar(&PlanEvents::Get(), &PlanEvents::calendarNeedsRefresh);

    ToleranceWndw *t = OpenWithButton(w);
    QVERIFY(t);
    QPointer<ToleranceWndw> window(t);
    QApplication::setActiveWindow(t);
    QVERIFY(QTest::qWaitForWindowActive(t));
    ClickCell(t->ToleranceList(), kLungRow, 6);
    const QString sentence = t->NTCP()->text();
    t->abRatio()->setFocus();
    QTest::keyClick(t->abRatio(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(t->abRatio(), u"4.5"_s);
    QTest::keyClick(t->abRatio(), Qt::Key_Tab);
    QVERIFY(t->NTCP()->text().startsWith(u"For a/b=4.50,"_s));
    QVERIFY(t->NTCP()->text() != sentence);
    t->TDDpF()->setFocus();
    QTest::keyClick(t->TDDpF(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(t->TDDpF(), u"200"_s);
    QTest::keyClick(t->TDDpF(), Qt::Key_Tab);
    QVERIFY(t->NTCP()->text().contains(u"fractions of 200.0 cGy"_s));
    QTest::mouseClick(t->BEDCheckBox(), Qt::LeftButton);
    QTest::mouseClick(t->XBEDCheckBox(), Qt::LeftButton);
    QCoreApplication::processEvents();
    const auto untouched = [&] {
      const PlanSnapshot now;
      return now.plan == before.plan && now.biology == before.biology && now.totals == before.totals &&
             now.plots == before.plots && now.file == before.file && OpenPlan::Get().Tolerance().Value() == chosen &&
             gTolerance == table;
    };
    QVERIFY(untouched());
    QCOMPARE(recomputed.count(), 0);
    QCOMPARE(plots.count(), 0);
    QCOMPARE(calendar.count(), 0);

    if (leave == "cancel"_L1)
      QTest::mouseClick(t->CancelButton(), Qt::LeftButton);
    else if (leave == "escape"_L1)
      QTest::keyClick(t, Qt::Key_Escape);
    else
      QTest::mouseClick(t->OKButton(), Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    QCoreApplication::processEvents();
    if (leave != "ok"_L1) {
      QVERIFY(untouched());
      QCOMPARE(recomputed.count(), 0);
      QCOMPARE(plots.count(), 0);
      QCOMPARE(calendar.count(), 0);
      QVERIFY(Ui().messages.isEmpty());
      return;
    }
    QCOMPARE(recomputed.count(), 1);
    const ToleranceSelectionState &now = OpenPlan::Get().Tolerance().Value();
    QCOMPARE(now.gTDindex, 0);
    QCOMPARE(now.gTDColumn, 6);
    QCOMPARE(now.gTDDosePerFraction, 200.0);
    QCOMPARE(now.gListNTTasBED, !chosen.gListNTTasBED);
    QCOMPARE(Plots().gPlotNTCPasBED, !before.plots.gPlotNTCPasBED);
    QCOMPARE(gTolerance[0].abRatio, 4.5);
    QCOMPARE(gTolerance[1], table[1]);
    // The course as it was is described by its stored NTCP; it is now the
    // tolerance course of the two-thirds lung's TD5/5 at 200 cGy.
    const RegimenClass &c = PlanNow().gCourse[PlanNow().gCourseNum];
    QVERIFY(c.NTCP_N0 > 0);
    QCOMPARE(c.NTCP_comment, u"2/3"_s);
    QCOMPARE(c.totalDose, 3000.0);
    QCOMPARE(c.numFractions, 15);
    QCOMPARE(PlanBio().gABLate, 4.5);
    QVERIFY(plots.count() >= 1);
  }

  // OK turns the active course into the tolerance course of the chosen
  // organ and dose; the planning window shows it and recomputes the plan
  // with the organ's late biology; the library's late tissue is dropped.
  void okMakesTheToleranceCourse_data() {
    QTest::addColumn<bool>("acute");
    QTest::newRow("late effects shown") << false;
    QTest::newRow("acute effects shown") << true;
  }
  void okMakesTheToleranceCourse() {
    QFETCH(bool, acute);
    QelWndw &w = Fresh();
    QelClass rectum;
    rectum.name = QStringLiteral("Rectum");
    rectum.abRatio = 4;
    rectum.abRatioMin = 0;
    rectum.abRatioMax = 100;
    gLate = {rectum};
    gAcute = {rectum};
    gFileDataValid = true;
    EditPlanBio([&](BiologyState &b) {
      b.gLateName = QStringLiteral("Rectum");
      b.gAcuteEffects = acute;
    });
    EditPlan([](PlanState &p) {
      p.gCourseNum = 2;
      RegimenClass &c = p.gCourse[2];
      c.type = RegimenClass::kLDR;
      c.include = true;
      c.numFractions = 2;
      c.RxFrac = 1000;
      c.doseRate = 50;
      c.time = 20;
      c.totalDose = 2000;
      c.BID = true;
    });
    const RegimenClass &c = PlanNow().gCourse[2];
    Settle(w);
    QCOMPARE(w.ABMenu()->currentText(), acute ? QStringLiteral("none") : QStringLiteral("Rectum"));
    const RegimenClass other = PlanNow().gCourse[0];
    QSignalSpy edited(&OpenPlan::Get(), &OpenPlan::recomputed);

    ToleranceWndw *t = OpenWithButton(w);
    QVERIFY(t);
    QPointer<ToleranceWndw> window(t);
    ClickCell(t->ToleranceList(), kLungRow, 8);
    QCOMPARE(t->Chosen().gTDindex, 0);
    QCOMPARE(t->Chosen().gTDColumn, 8);
    QTest::mouseClick(t->OKButton(), Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(edited.count(), 1);

    // 6500 cGy at 180 cGy: 36 fractions (36.1 cut) with the total locked.
    QCOMPARE(c.name, QStringLiteral("TD 50%/5yr to 1/3 of Lung"));
    QCOMPARE(c.type, int(RegimenClass::kEBRT));
    QCOMPARE(c.numFractions, 36);
    QCOMPARE(c.totalDose, 6500.0);
    QCOMPARE(c.EBRTLockedField, 0);
    QVERIFY(!c.BID);
    QCOMPARE(c.doseRate, 50.0);
    QCOMPARE(c.Alpha, 0.1);
    QCOMPARE(PlanNow().gCourse[0], other);
    QCOMPARE(PlanBio().gABLate, 3.0);
    QCOMPARE(PlanBio().gLateName, QStringLiteral("none"));

    QCOMPARE(w.CourseTitle()->text(), c.name);
    QCOMPARE(w.CourseTD()->text(), QStringLiteral("6500.0"));
    QCOMPARE(w.CourseNumF()->text(), QStringLiteral("36"));
    QCOMPARE(w.AlphaBetaField()->text(), acute ? QStringLiteral("10.00") : QStringLiteral("3.00"));
    QCOMPARE(w.ABMenu()->currentText(), QStringLiteral("none"));
    // Recomputed with the organ's α/β: the course's late BED and the total.
    const double d = 6500.0 / 36 / 100;
    QCOMPARE_NEAR(c.LateBED, 36 * d * (1 + d / 3), 1e-9);
    QCOMPARE_NEAR(c.AcuteBED, 36 * d * (1 + d / 10), 1e-9);
    QVERIFY(TotalsNow().lateBED >= c.LateBED - 1e-9);
    QVERIFY(Ui().messages.isEmpty());
  }

  // A dose that holds more fractions than a course can: the user is told,
  // nothing of the plan changes and the window stays open for another
  // assumed dose per fraction.
  void okRefusesTooManyFractions() {
    QelWndw &w = Fresh();
    OpenPlan::Get().Tolerance().SetOrgan(0);
    OpenPlan::Get().Tolerance().SetColumn(8);
    OpenPlan::Get().Tolerance().SetDosePerFraction(0.5); // as a plan can bring it
    Settle(w);
    const PlanSnapshot before;
    ToleranceWndw *t = OpenWithButton(w);
    QVERIFY(t);
    QTest::mouseClick(t->OKButton(), Qt::LeftButton);
    QCOMPARE(Ui().messages.size(), 1);
    QVERIFY(Ui().messages[0].startsWith(QStringLiteral("A course can have at most 10000 fractions.")));
    QCOMPARE(Ui().beeps, 1);
    QVERIFY(t->isVisible());
    QCOMPARE(PlanImage(), before.file);
    QTest::mouseClick(t->CancelButton(), Qt::LeftButton);
  }
  // A permanent implant has no fractions: the course list and the NTCP
  // rows leave "# Frac." and the dose per fraction empty whatever its
  // fields still hold, and each NTCP row scales its initial dose rate. By
  // hand against the whole rectum's TD5/5: I-125 at RBE 1.4 and 7 cGy/h.
  void permanentImplantRowsScaleItsRate() {
    QelWndw &w = Fresh();
    gTolerance = {Rectum()};
    EditPlan([](PlanState &p) {
      p.gCourseNum = 1;
      RegimenClass &ebrt = p.gCourse[0];
      ebrt.include = true;
      ebrt.numFractions = 25;
      ebrt.RxFrac = 180;
      ebrt.totalDose = 4500;
      RegimenClass &c = p.gCourse[1];
      c.include = true;
      c.type = RegimenClass::kPerm;
      c.isotope = 125;
      c.RBE = 1.4;
      c.doseRate = 7;
      c.Thalf = 1.5;
      c.numFractions = 30; // left from external beam
      c.RxFrac = 200;
      CalcCoursePermTotalDose(c);
    });
    Settle(w);
    ListBox *list = w.CourseListBox();
    QCOMPARE(list->Cell(0, 5), u"25"_s);
    QCOMPARE(list->Cell(0, 6), u"180.0"_s);
    QCOMPARE(list->Cell(1, 3), u"Perm"_s);
    QCOMPARE(list->Cell(1, 5), QString());
    QCOMPARE(list->Cell(1, 6), QString());
    QCOMPARE(list->Cell(1, 4), u"14370.0"_s);

    ToleranceWndw *t = OpenWithButton(w);
    QVERIFY(t);
    ClickCell(t->ToleranceList(), 0, 7);
    const double dRef = 60.0 / 33;
    const double n0 = -std::log(0.05) * std::exp(0.06 * 33 * dRef * (1 + dRef / 3));
    ListBox *rows = t->NTCPList();
    for (int i = 0; i < kNTCPLevels; ++i) {
      const double f = 1 - 0.05 * i;
      const double bed = PermBED(0.07 * f, 59.4 * 24, 1.5, 1.4, 3);
      const QString at = u"row %1"_s.arg(i);
      QVERIFY2(rows->Cell(i, 1) == FormatNumber(14370.048 * f, u"####.0"_s), qPrintable(at));
      QVERIFY2(rows->Cell(i, 2).isEmpty() && rows->Cell(i, 3).isEmpty(), qPrintable(at));
      QVERIFY2(rows->Cell(i, 5) == FormatNumber(bed, u"###.00"_s), qPrintable(at));
      QVERIFY2(rows->Cell(i, 6) == FormatNumber(100 * std::exp(-n0 * std::exp(-0.06 * bed)), u"###.00"_s) + u"%"_s,
               qPrintable(at));
    }
    QCOMPARE(rows->Cell(10, 5), u"102.62"_s);
    QCOMPARE(rows->Cell(10, 6), u"12.76%"_s);
    QVERIFY2(t->NTCP()->text().endsWith(u"then N0=971.66. A permanent implant of 7.00 cGy/h initial dose rate "
                                        u"(14370 cGy in total) has BED=208.87 Gy(3.00) so NTCP=99.65%"_s),
             qPrintable(t->NTCP()->text()));
    QTest::mouseClick(t->CancelButton(), Qt::LeftButton);
  }

  // While the tolerance window is open, the Graphs window's NTCP plot is
  // drawn from the window's copies and follows each edit (an organ's α/β,
  // the axis); Cancel and OK each end that preview, and the Graphs window
  // draws the plan's own plot again: after Cancel the plan as it was, after
  // OK the plan with the edits and the tolerance course made of the
  // implant (RBE 1 now, where the copy held 1.4).
  void graphsFollowTheWindowUntilItCloses_data() {
    QTest::addColumn<bool>("ok");
    QTest::newRow("Cancel") << false;
    QTest::newRow("OK") << true;
  }
  void graphsFollowTheWindowUntilItCloses() {
    QFETCH(bool, ok);
    QelWndw &w = Fresh();
    EditPlan([](PlanState &p) {
      RegimenClass &c = p.gCourse[0];
      c.include = true;
      c.type = RegimenClass::kPerm;
      c.isotope = 125;
      c.RBE = 1.4;
      c.doseRate = 7;
      CalcCoursePermTotalDose(c);
    });
    OpenPlan::Get().Tolerance().SetOrgan(0);
    OpenPlan::Get().Tolerance().SetColumn(5);
    EditPlots([](PlotState &ps) { ps.gPlotNTCPasBED = false; });
    Settle(w);

    ToleranceWndw *t = OpenWithButton(w);
    QVERIFY(t);
    QPointer<ToleranceWndw> window(t);
    QTest::mouseClick(t->GraphBtn(), Qt::LeftButton);
    QVERIFY(PlotWndw::exists());
    PlotWndw &p = PlotWndw::instance();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QCoreApplication::processEvents();
    QCOMPARE(p.DocumentMenu()->currentIndex(), int(kPlotNTCP));
    const QByteArray planFile = PlanImage(); // the Graphs button's automatic ranges included
    const QImage planAsItWas = PlanOwnPlot(p);
    QCOMPARE(CanvasImage(p), planAsItWas);
    QVERIFY(Painted(p, PlotTextKind::kLegend).contains(u"5 Yr Tolerance for 1/3 Lung, a/b=3.00 Gy"_s));

    // Each edit is drawn at once; the plan stays as it was.
    QApplication::setActiveWindow(t);
    QVERIFY(QTest::qWaitForWindowActive(t));
    t->abRatio()->setFocus();
    TypeOver(t->abRatio(), u"4.5"_s);
    QTest::keyClick(t->abRatio(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY2(Painted(p, PlotTextKind::kLegend).contains(u"5 Yr Tolerance for 1/3 Lung, a/b=4.50 Gy"_s),
             qPrintable(Painted(p, PlotTextKind::kLegend).join(u'|')));
    QVERIFY(CanvasImage(p) != planAsItWas);
    QVERIFY(Painted(p, PlotTextKind::kCaption).contains(u"Total dose (Gy) of the permanent implant"_s));
    QTest::mouseClick(t->XBEDCheckBox(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY2(Painted(p, PlotTextKind::kCaption).contains(u"BED Gy(4.50)"_s),
             qPrintable(Painted(p, PlotTextKind::kCaption).join(u'|')));
    QTest::mouseClick(t->XBEDCheckBox(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(Painted(p, PlotTextKind::kCaption).contains(u"Total dose (Gy) of the permanent implant"_s));
    QVERIFY(PlanImage() == planFile);
    QCOMPARE(PlanOwnPlot(p), planAsItWas);

    QTest::mouseClick(ok ? t->OKButton() : t->CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    QCoreApplication::processEvents();
    QVERIFY(!p.Preview());
    QCOMPARE(CanvasImage(p), PlanOwnPlot(p));
    const QStringList legend = Painted(p, PlotTextKind::kLegend);
    if (ok) {
      QCOMPARE(PlanNow().gCourse[0].RBE, 1.0);
      QVERIFY(legend.contains(u"5 Yr Tolerance for 1/3 Lung, a/b=4.50 Gy"_s));
      QVERIFY(Painted(p, PlotTextKind::kCaption).contains(u"Total dose (Gy) delivered in 25 fractions"_s));
    } else {
      QCOMPARE(CanvasImage(p), planAsItWas);
      QVERIFY(legend.contains(u"5 Yr Tolerance for 1/3 Lung, a/b=3.00 Gy"_s));
    }
    p.close();
    QTRY_VERIFY(!PlotWndw::exists());
  }

  // NTCP against the tolerance data's own course: the tolerance dose in
  // conventional external beam fractions. On the demonstration plan with
  // the whole rectum's TD5/5 chosen, the LDR boost (course 4), a permanent
  // implant of I-125 at RBE 1.4 and the external beam (course 1) each show
  // in row 0 the probability of their own organ BED against the reference
  // of 33 fractions of 181.8 cGy, BED 96.36 Gy.
  void ntcpAgainstTheConventionalReference_data() {
    QTest::addColumn<int>("course");
    QTest::newRow("LDR boost") << DemoPlan::kLDR;
    QTest::newRow("permanent implant") << 4;
    QTest::newRow("external beam") << DemoPlan::kEBRT;
  }
  void ntcpAgainstTheConventionalReference() {
    QFETCH(int, course);
    QelWndw &w = mFixture->Fresh();
    w.show();
    QVERIFY(mFixture->OpenDemonstrationPlan(w));
    QCOMPARE(PlanNow().gPatient.ID, QStringLiteral("DEMO-20260302"));
    gTolerance = {Rectum()};
    if (course == 4) {
      EditPlan([](PlanState &p) {
        RegimenClass &c = p.gCourse[4];
        c.type = RegimenClass::kPerm;
        c.isotope = 125;
        c.RBE = 1.4;
        c.doseRate = 4;
        c.Thalf = 1.5;
      });
      Settle(w);
    }
    const std::array<BevelButton *, 5> buttons = {w.BevelButton0(), w.BevelButton1(), w.BevelButton2(),
                                                  w.BevelButton3(), w.BevelButton4()};
    QTest::mouseClick(buttons[size_t(course)], Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, course);
    const RegimenClass &c = PlanNow().gCourse[course];
    ToleranceWndw *t = OpenWithButton(w);
    QVERIFY(t);
    ClickCell(t->ToleranceList(), 0, 7);
    QCOMPARE(t->Chosen().gTDindex, 0);
    QCOMPARE(t->Chosen().gTDColumn, 7);

    // By hand: 6000 cGy in 33 fractions of 181.8 cGy, α/β 3.
    const double dRef = 60.0 / 33;
    const double bedRef = 33 * dRef * (1 + dRef / 3);
    const double n0 = -std::log(0.05) * std::exp(0.06 * bedRef);
    double bed = 0;
    switch (course) {
    case DemoPlan::kLDR:
      QCOMPARE(c.numFractions, 2);
      QCOMPARE(c.time, 40.0);
      bed = LDRBED(2, 20, 40, c.Thalf, 1, 3);
      break;
    case 4: bed = PermBED(0.04, 59.4 * 24, 1.5, 1.4, 3); break;
    default: bed = 15 * 1.8 * (1 + 1.8 / 3); break;
    }
    const double ntcp = std::exp(-n0 * std::exp(-0.06 * bed));
    QCOMPARE(t->NTCPList()->Cell(0, 5), FormatNumber(bed, QStringLiteral("###.00")));
    QCOMPARE(t->NTCPList()->Cell(0, 6), FormatNumber(100 * ntcp, QStringLiteral("###.00")) + QStringLiteral("%"));
    QVERIFY2(t->NTCP()->text().contains(
                 QStringLiteral("=6000 cGy in 33 fractions of 181.8 cGy and BED=96.36 Gy(3.00) then N0=")),
             qPrintable(t->NTCP()->text()));
    if (course == 4)
      QCOMPARE(t->NTCPList()->Cell(0, 6), QStringLiteral("43.21%"));
    // OK stores the course's NTCP as computed, before it makes the
    // tolerance course.
    QTest::mouseClick(t->OKButton(), Qt::LeftButton);
    QVERIFY2(std::fabs(c.NTCP - ntcp) <= 1e-9 * ntcp,
             qPrintable(QStringLiteral("NTCP %1, by hand %2").arg(c.NTCP, 0, 'g', 12).arg(ntcp, 0, 'g', 12)));
    QCOMPARE_NEAR(c.NTCP_N0, n0, 1e-9 * n0);
  }
};

QTEST_MAIN(TestToleranceWndwPlan)
#include "test_tolerancewndw_plan.moc"
