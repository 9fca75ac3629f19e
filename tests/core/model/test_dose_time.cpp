#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "plan/planbiology.h"
#include "state/globals.h"

#include <QtTest>
#include <cmath>

namespace {

// A date across the March change to daylight-saving time, so day counts that
// went through a zone-aware clock would come out a fraction off.
const QelDate kStart = QelDate::FromYMD(2026, 2, 23);

} // namespace

class TestDoseTime : public QObject {
  Q_OBJECT
private slots:
  void init() { ResetProgramState(); }

  void repopulationDays_data();
  void repopulationDays();
  void acuteRepopulation_data();
  void acuteRepopulation();
  void lateRepair_data();
  void lateRepair();
  void lateRepairTakesNearestFollowingCourse();
  void coursePCStoresBoth();

private:
  TestEnv mEnv;
};

void TestDoseTime::repopulationDays_data() {
  QTest::addColumn<int>("numDays");
  QTest::addColumn<bool>("prolif");
  QTest::addColumn<bool>("tMinus1");
  QTest::addColumn<int>("expected");
  QTest::newRow("both on") << 40 << true << true << 39;
  QTest::newRow("corrections off") << 40 << false << true << 40;
  QTest::newRow("T-1 off") << 40 << true << false << 40;
  QTest::newRow("no days") << 0 << true << true << 0;
}

void TestDoseTime::repopulationDays() {
  QFETCH(int, numDays);
  QFETCH(bool, prolif);
  QFETCH(bool, tMinus1);
  EditPlanBio([&](BiologyState &b) { b.gInclProlif = prolif; });
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  c.numDays = numDays;
  c.useTminus1 = tMinus1;
  QTEST(CalcRepopDays(c, OpenPlan::Get().DoseBiology()), "expected");
}

void TestDoseTime::acuteRepopulation_data() {
  QTest::addColumn<int>("startAfterRef"); // days from the reference to the course start
  QTest::addColumn<bool>("hasReference");
  QTest::addColumn<int>("numDays");
  QTest::addColumn<int>("gap");
  QTest::addColumn<double>("Tk");
  QTest::addColumn<bool>("generic");
  QTest::addColumn<double>("Tpot");
  QTest::addColumn<double>("expected");
  QTest::newRow("first course") << 0 << true << 40 << 0 << 28.0 << true << 5.0 << 1.1;
  QTest::newRow("fractional kick-off") << 0 << true << 40 << 0 << 28.5 << true << 5.0 << 1.05;
  QTest::newRow("kick-off at end") << 0 << true << 40 << 0 << 39.0 << true << 5.0 << 0.0;
  QTest::newRow("kick-off after end") << 0 << true << 40 << 0 << 45.0 << true << 5.0 << 0.0;
  QTest::newRow("later course, running") << 50 << true << 20 << 10 << 28.0 << true << 5.0 << 3.0;
  QTest::newRow("rate from alpha and Tpot") << 0 << true << 40 << 0 << 28.0 << false << 5.0 << 11 * 0.462;
  QTest::newRow("Tpot 0") << 0 << true << 40 << 0 << 28.0 << false << 0.0 << 0.0;
  QTest::newRow("no reference") << 50 << false << 20 << 10 << 28.0 << true << 5.0 << 0.0;
}

void TestDoseTime::acuteRepopulation() {
  QFETCH(int, startAfterRef);
  QFETCH(bool, hasReference);
  QFETCH(int, numDays);
  QFETCH(int, gap);
  QFETCH(double, Tk);
  QFETCH(bool, generic);
  QFETCH(double, Tpot);
  QFETCH(double, expected);
  EditPlanBio([&](BiologyState &b) {
    b.gInclProlif = true;
    b.gGenericProlif = generic;
  });
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  c.startDate = kStart.AddDays(startAfterRef);
  c.numDays = numDays;
  c.gap = gap;
  c.Tk = Tk;
  c.Tpot = Tpot;
  if (hasReference) {
    QCOMPARE_NEAR(CalcAcutePC(c, kStart.TotalSeconds(), OpenPlan::Get().DoseBiology()), expected, 1e-9);
  } else {
    QCOMPARE(CalcAcutePC(c, 0, OpenPlan::Get().DoseBiology()), expected);
    QCOMPARE(CalcAcutePC(c, -86400, OpenPlan::Get().DoseBiology()), expected);
  }
}

void TestDoseTime::lateRepair_data() {
  QTest::addColumn<int>("nextIndex");
  QTest::addColumn<double>("daysAfterEnd");
  QTest::addColumn<bool>("nextIncluded");
  QTest::addColumn<bool>("useRepair");
  QTest::addColumn<double>("reference");
  QTest::addColumn<double>("expected");
  QTest::newRow("one year") << 3 << 365.25 << true << true << 1.0 << 0.5;
  QTest::newRow("two years") << 3 << 730.5 << true << true << 1.0 << 1.0;
  QTest::newRow("clamped") << 7 << 1000.0 << true << true << 1.0 << 1.0;
  QTest::newRow("starts at the end") << 3 << 0.0 << true << true << 1.0 << 0.0;
  QTest::newRow("one day later") << 3 << 1.0 << true << true << 1.0 << 0.5 / 365.25;
  QTest::newRow("not included") << 3 << 100.0 << false << true << 1.0 << 0.0;
  QTest::newRow("course 1 later") << 0 << 100.0 << true << true << 1.0 << 0.5 * 100 / 365.25;
  QTest::newRow("repair off") << 3 << 100.0 << true << false << 1.0 << 0.0;
  QTest::newRow("no reference") << 3 << 100.0 << true << true << 0.0 << 0.0;
}

void TestDoseTime::lateRepair() {
  QFETCH(int, nextIndex);
  QFETCH(double, daysAfterEnd);
  QFETCH(bool, nextIncluded);
  QFETCH(bool, useRepair);
  QFETCH(double, reference);
  EditPlan([&](PlanState &plan) {
    plan.gCourse[0].include = false; // a new plan's course 1, starting today, follows no course here
    RegimenClass &c = plan.gCourse[1];
    c.include = true;
    c.startDate = kStart;
    c.numDays = 40;
    c.LateRepair = 0.5;
    c.useLateRepair = useRepair;
    RegimenClass &next = plan.gCourse[nextIndex];
    next.include = nextIncluded;
    next.startDate = QelDate::FromSeconds(kStart.TotalSeconds() + (40 + daysAfterEnd) * 86400.0);
  });
  QTEST(CalcLateRepair(PlanNow().gCourse[1], reference, PlanNow().gCourse), "expected");
}

void TestDoseTime::lateRepairTakesNearestFollowingCourse() {
  const double end = kStart.AddDays(40).TotalSeconds();
  EditPlan([&](PlanState &plan) {
    RegimenClass &course = plan.gCourse[4];
    course.include = true;
    course.startDate = kStart;
    course.numDays = 40;
    course.LateRepair = 0.5;
    course.useLateRepair = true;
    plan.gCourse[2].include = true;
    plan.gCourse[2].startDate = QelDate::FromSeconds(end + 200 * 86400.0);
    plan.gCourse[6].include = true;
    plan.gCourse[6].simulation = true; // never given, so it ends no repair interval
    plan.gCourse[6].startDate = QelDate::FromSeconds(end + 100 * 86400.0);
    plan.gCourse[0].include = true; // the plan's course 1 follows like any other
    plan.gCourse[0].startDate = QelDate::FromSeconds(end + 150 * 86400.0);
    plan.gCourse[5].include = true;
    plan.gCourse[5].startDate = kStart.AddDays(-30); // earlier courses never count
  });
  const RegimenClass &c = PlanNow().gCourse[4];
  QCOMPARE_NEAR(CalcLateRepair(c, end, PlanNow().gCourse), 0.5 * 150 / 365.25, 1e-12);

  // The course never follows itself, and the equivalent course (number 0)
  // searches courses 2 to 8.
  EditPlan([&](PlanState &plan) { plan.gCourse[4].startDate = QelDate::FromSeconds(end + 50 * 86400.0); });
  RegimenClass alt = c;
  alt.courseNum = 0;
  alt.startDate = kStart;
  QCOMPARE_NEAR(CalcLateRepair(alt, end, PlanNow().gCourse), 0.5 * 50 / 365.25, 1e-12);
}

void TestDoseTime::coursePCStoresBoth() {
  EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
  EditPlan([&](PlanState &plan) {
    plan.gCourse[0].include = false;
    RegimenClass &course = plan.gCourse[1];
    course.include = true;
    course.startDate = kStart;
    course.numDays = 40;
    course.LateRepair = 0.5;
    course.useLateRepair = true;
    plan.gCourse[2].include = true;
    plan.gCourse[2].startDate = QelDate::FromSeconds(kStart.TotalSeconds() + (40 + 365.25) * 86400.0);
    CalcCoursePC(course, kStart.TotalSeconds(), OpenPlan::Get().DoseBiology(), plan.gCourse);
  });
  const RegimenClass &c = PlanNow().gCourse[1];
  QCOMPARE_NEAR(c.AcutePC, 1.1, 1e-9);
  QCOMPARE_NEAR(c.LateRC, 0.5, 1e-12);

  // Through the course BED the two corrections cut 72 Gy to 70.9 Gy and the
  // late 100 Gy in half.
  EditPlan([&](PlanState &plan) { CalcCourseBED(plan.gCourse[1], OpenPlan::Get().DoseBiology()); });
  QCOMPARE_NEAR(c.AcuteBED, 70.9, 1e-9);
  QCOMPARE_NEAR(c.LateBED, 50.0, 1e-9);
}

QTEST_GUILESS_MAIN(TestDoseTime)
#include "test_dose_time.moc"
