// The Plot Settings dialog over the planning window: nothing of the plan
// changes before OK, Cancel touches nothing, OK hands on only the dialog's
// own edits, and no other window takes input while it is open.

#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "services/plancopy.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"
#include "windows/plotsettings/plotsettingswndw.h"

#include "model/plausible.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "refdata/tissue.h"
#include "state/globals.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlotSettingsPlan : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv &Env() { return mFixture->env; }

  QelWndw &Fresh() {
    QelWndw &w = mFixture->Fresh();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    return w;
  }
  PlotSettingsWndw *Open(QelWndw &w) {
    PlotSettingsWndw *s = PlotSettingsWndw::instance(&w);
    s->open();
    (void)QTest::qWaitForWindowExposed(s);
    Env().ui.Clear();
    return s;
  }
  // Typed into a field of the dialog, the entry ended with Return.
  static void Enter(QLineEdit *field, const QString &text) {
    TypeOver(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  static void Click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5)); }
  // "New Patient" in the planning window, answered Yes.
  void NewPatient(QelWndw &w) {
    Env().ui.dialogAnswers.push_back(UiSeam::Button::Action);
    GiveUpSetUpChanges(Env().ui, false);
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
  }
  // A course value typed into the planning window, key by key.
  static void TypeInPlanning(QelWndw &w, const QString &field, const QString &text) {
    auto *f = w.findChild<QLineEdit *>(field);
    QVERIFY(f);
    f->selectAll();
    QTest::keyClicks(f, text);
  }

private slots:
  void initTestCase() { mFixture = std::make_unique<PlanningWindowFixture>(); }
  void cleanup() {
    if (PlotSettingsWndw::current())
      delete PlotSettingsWndw::current();
  }
  void cleanupTestCase() { mFixture.reset(); }

  // Clicks that reach the planning window through the window system are
  // held back while the dialog is open, and reach it again once it closed.
  void blocksTheOtherWindows() {
    QelWndw &w = Fresh();
    PlotSettingsWndw *s = Open(w);
    QCOMPARE(s->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), s);
    const QPoint at = w.ResetBtn()->mapTo(&w, w.ResetBtn()->rect().center());
    Env().ui.dialogAnswers.push_back(UiSeam::Button::Cancel);
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at);
    QVERIFY(Env().ui.dialogs.isEmpty());
    Click(s->CancelButton());
    QTRY_VERIFY(!PlotSettingsWndw::current());
    QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, at);
    QCOMPARE(Env().ui.dialogs.size(), 1);
  }

  // Cancel drops the dialog's copies and nothing else: an RBE the planning
  // window took meanwhile stays, and so does the plan New made meanwhile.
  void cancelTouchesNothingElse_data() {
    QTest::addColumn<bool>("newPatient");
    QTest::newRow("after an RBE typed in the planning window") << false;
    QTest::newRow("after New Patient") << true;
  }
  void cancelTouchesNothingElse() {
    QFETCH(bool, newPatient);
    QelWndw &w = Fresh();
    EditPlan([](PlanState &p) { p.gCourse[0].include = true; });
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = false; });
    OpenPlan::Get().SetPlanValue(false, PlanBiologyValue::ABRatio, 2.5);
    const double rbeBefore = PlanNow().gCourse[PlanNow().gCourseNum].RBE;
    PlotSettingsWndw *s = Open(w);
    QCOMPARE(s->AlphaBetaField()->text(), u"2.50000"_s);
    Enter(s->AlphaBetaField(), u"4"_s);
    Enter(s->AlphaField(), u"0.5"_s);
    Enter(s->NumF(), u"30"_s);
    QCOMPARE(GetABRatio(PlanBio(), false), 2.5); // only the copy holds 4
    if (newPatient)
      NewPatient(w);
    else
      TypeInPlanning(w, u"CourseRBE"_s, u"1.1"_s);
    const BiologyState biologyThen = PlanBio();
    const PlanTotals totalsThen = TotalsNow();
    const RegimenClass courseThen = PlanNow().gCourse[PlanNow().gCourseNum];
    const PlotState plotThen = Plots();
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].RBE, newPatient ? rbeBefore : 1.1);
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    Click(s->CancelButton());
    QCOMPARE(recomputes.count(), 0);
    QVERIFY(PlanBio() == biologyThen && TotalsNow() == totalsThen);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].RBE, courseThen.RBE);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].Alpha, courseThen.Alpha);
    QVERIFY(Plots() == plotThen);
    if (newPatient)
      QCOMPARE(GetABRatio(PlanBio(), false), 3.0); // the new plan's own
  }

  // OK after New Patient writes nothing into the new plan: the dialog's
  // copies were taken from the plan that is gone, and the user is told.
  void okHandsOnOnlyTheDialogsEdits() {
    QelWndw &w = Fresh();
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = false; });
    OpenPlan::Get().SetPlanValue(false, PlanBiologyValue::ABRatio, 2.5);
    EditPlots([&](PlotState &ps) {
      ps.gPlotAcute = false;
      ps.gPlotHiY = 150;
      ps.gPlotAutoX = false;
    });
    PlotSettingsWndw *s = Open(w);
    Enter(s->NumF(), u"30"_s);
    Enter(s->AlphaField(), u"0.5"_s);
    Click(s->BEDDashed2());
    NewPatient(w);
    const BiologyState fresh = PlanBio();
    const PlanTotals freshTotals = TotalsNow();
    QVERIFY(Plots().gPlotAcute);
    QVERIFY(Plots().gPlotAutoX);
    const PlotState freshPlots = Plots();
    const double freshAlpha = PlanNow().gCourse[PlanNow().gCourseNum].Alpha;
    Click(s->OKButton());
    QVERIFY(Env().ui.messages.contains(QString::fromLatin1(kPlanReplacedMessage)));
    QVERIFY(Plots() == freshPlots);
    QCOMPARE(PlanNow().gCourse[PlanNow().gCourseNum].Alpha, freshAlpha);
    // Nor do the old plan's settings that the dialog showed.
    QVERIFY(Plots().gPlotAcute);
    QCOMPARE(Plots().gPlotHiY, 200.0);
    QVERIFY(Plots().gPlotAutoX);
    QVERIFY(PlanBio() == fresh && TotalsNow() == freshTotals);
    QCOMPARE(GetABRatio(PlanBio(), false), 3.0);
  }

  // A typed value takes effect when its entry ends, never key by key: the
  // plan is not recomputed with what the keys pass through, a tissue choice
  // is not dropped by a first digit, and a value beyond the range is
  // refused at the end with the range named.
  void typedValueTakesEffectAtTheEnd_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::newRow("5000 by way of 500") << u"5000"_s << false;
    QTest::newRow("1.6 by way of 1") << u"1.6"_s << true;
  }
  void typedValueTakesEffectAtTheEnd() {
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QelWndw &w = Fresh();
    gFileDataValid = true;
    QelClass cord;
    cord.name = u"Spinal cord"_s;
    cord.abRatio = 2;
    cord.abRatioMin = 1.5;
    cord.abRatioMax = 3.5;
    cord.DT = 4;
    cord.gaRatio = 5;
    cord.alpha = 0.3;
    gLate = {cord};
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = false; });
    OpenPlan::Get().SetPlanTissue(false, u"Spinal cord"_s);
    QCOMPARE(GetABRatio(PlanBio(), false), 2.0);
    PlotSettingsWndw *s = Open(w);
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QLineEdit *f = s->AlphaBetaField();
    TypeOver(f, QString());
    for (const QChar c : typed) {
      QTest::keyClicks(f, QString(c));
      QCOMPARE(s->Biology().abRatio, 2.0);
      QCOMPARE(GetABRatio(PlanBio(), false), 2.0);
      QCOMPARE(PlanBio().gLateName, u"Spinal cord"_s);
    }
    QCOMPARE(recomputes.count(), 0);
    QCOMPARE(Env().ui.beeps, 0);
    QTest::keyClick(f, Qt::Key_Return);
    if (taken) {
      QCOMPARE(s->Biology().abRatio, typed.toDouble());
      QVERIFY(Env().ui.messages.isEmpty());
    } else {
      QCOMPARE(s->Biology().abRatio, 2.0);
      QCOMPARE(Env().ui.messages, QStringList{PlausibleRangeMessage(Quantity::AlphaBeta)});
      QCOMPARE(f->text(), u"2.00000"_s);
    }
    Click(s->OKButton());
    QCOMPARE(GetABRatio(PlanBio(), false), taken ? typed.toDouble() : 2.0);
    QCOMPARE(PlanBio().gLateName, u"Spinal cord"_s);
    QCOMPARE(recomputes.count(), taken ? 1 : 0);
  }
};

QTEST_MAIN(TestPlotSettingsPlan)
#include "test_plotsettings_plan.moc"
