// Repopulation, late repair and the TDF time of a whole plan, counted by the
// calendar: plans made for each case go through the recompute, and every
// share is checked against the days worked out by hand from the dates, the
// plan's total against the textbook k (T - 1 - Tk) of its overall time.

#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/biology.h"
#include "model/regimen.h"
#include "plan/openplan.h"
#include "plan/recompute.h"
#include "platform/qeldate.h"
#include "schedule/holiday.h"
#include "schedule/holidaylookup.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

using Courses = std::array<RegimenClass, kNumCourses>;

QelDate Day(int month, int day) { return QelDate::FromYMD(2026, month, day); }

// LQ: n d (1 + d / (α/β)), d in Gy.
double LQ(int n, double dCGy, double ab) {
  const double d = dCGy / 100.0;
  return n * d * (1.0 + d / ab);
}

// TDF of a fractionated course: 1e-3 n d^1.538 (T/n)^-0.169, d in cGy.
double TDF(int n, double dCGy, double T) { return 1e-3 * n * std::pow(dCGy, 1.538) * std::pow(T / n, -0.169); }

// Eight courses left out, starting on June 1; every course repopulates at
// 0.6 Gy a day from day 28 on and counts "T - 1", as a new plan's do.
Courses Empty() {
  Courses c;
  for (int i = 0; i < kNumCourses; ++i) {
    c[i].Init(i, TreatmentWeek{});
    c[i].include = false;
    c[i].startDate = Day(6, 1);
    c[i].k = 0.6;
  }
  return c;
}

// A fractionated course of 200 cGy fractions, Monday to Friday.
RegimenClass &Course(Courses &plan, int i, int fractions, const QelDate &start, Modality type = kEBRT) {
  RegimenClass &c = plan[i];
  c.type = type;
  c.RBE = 1;
  c.numFractions = fractions;
  c.RxFrac = 200;
  c.totalDose = 200.0 * fractions;
  c.startDate = start;
  c.include = true;
  return c;
}

Biology Repopulating(BioModel model = kModelLQ) {
  Biology bio;
  bio.inclProlif = true;
  bio.genericProlif = true;
  bio.model = model;
  return bio;
}

PlanTotals Recompute(Courses &plan, const Biology &bio) {
  const HolidayClass national, user;
  return RecomputePlan(plan, bio, HolidayLists{national, user});
}

// The values the recompute derives for one course.
struct Derived {
  int gap;
  double acutePC, lateRC, acuteBED, lateBED;
};
Derived Of(const RegimenClass &c) { return {c.gap, c.AcutePC, c.LateRC, c.AcuteBED, c.LateBED}; }

// Every permutation of the courses in slots 0..n-1, the others left where
// they are; each slot keeps its own course number.
template <class F>
void ForEachNumbering(const Courses &plan, int n, F &&visit) {
  std::array<int, kNumCourses> order{};
  std::iota(order.begin(), order.end(), 0);
  do {
    Courses renumbered = plan;
    for (int slot = 0; slot < n; ++slot) {
      renumbered[slot] = plan[order[slot]];
      renumbered[slot].courseNum = slot;
    }
    visit(renumbered, order);
  } while (std::next_permutation(order.begin(), order.begin() + n));
}

} // namespace

class TestPlanRepopulation : public QObject {
  Q_OBJECT

private slots:
  // Each row: the plan, then the days of repopulation charged to each
  // course, written out from the calendar, the gaps, and the plan's overall
  // days T. Where every counted course shares k and Tk, the days add up to
  // T - 1 - Tk (T - Tk without "T - 1" on the course that opens the plan).
  void chargedByTheCalendar_data() {
    QTest::addColumn<std::function<void(Courses &)>>("setup");
    QTest::addColumn<QList<double>>("days"); // per course 0..n-1
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<int>("T");
    QTest::addColumn<double>("textbookDays"); // NaN: the courses' k or Tk differ

    // Jan 5 .. Feb 6 (25 weekdays, 33 days). The boost, Feb 2 .. 5 after
    // the kick-off, lies within it: the external beam adds every day.
    QTest::newRow("a boost within the external beam") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 25, Day(1, 5));
      Course(p, 1, 4, Day(2, 2), kHDR).RxFrac = 700;
    }) << QList<double>{33 - 1 - 28, 0} << QList<int>{0, 0}
                                                      << 33 << double(33 - 1 - 28);
    // Feb 2 .. 13 runs a week past the external beam: it adds Feb 7 .. 13.
    QTest::newRow("a course running past another") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 25, Day(1, 5));
      Course(p, 1, 10, Day(2, 2));
    }) << QList<double>{4, 7} << QList<int>{0, 0} << 40
                                                   << double(40 - 1 - 28);
    // Jan 5 .. 16, then Feb 16 .. 27: the kick-off (Feb 2) falls within the
    // break, so the break counts from Feb 2 on, not from Jan 17.
    QTest::newRow("the kick-off within a break") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 10, Day(1, 5));
      Course(p, 1, 10, Day(2, 16));
    }) << QList<double>{0, 54 - 1 - 28} << QList<int>{0, 30}
                                                 << 54 << double(54 - 1 - 28);
    // The same treatment numbered against its dates.
    QTest::newRow("numbered against the dates") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 10, Day(2, 16));
      Course(p, 1, 10, Day(1, 5));
    }) << QList<double>{54 - 1 - 28, 0} << QList<int>{30, 0}
                                                << 54 << double(54 - 1 - 28);
    // Course 3 opens the plan (Jan 5 .. 30); courses 1 and 2 start on the
    // same day, Feb 2, and are taken by number: course 1 adds Jan 31 .. Feb
    // 5, its two free days among them, and is charged from its kick-off on
    // Feb 2; course 2 adds Feb 6 .. 13.
    QTest::newRow("the same start, taken by number") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 4, Day(2, 2), kHDR);
      Course(p, 1, 10, Day(2, 2));
      Course(p, 2, 20, Day(1, 5));
    }) << QList<double>{3, 8, 0} << QList<int>{2, 0, 0}
                                                     << 40 << double(40 - 1 - 28);
    // "T - 1" is the plan's, counted once: a later course without it counts
    // no day more, and without it on the first course the plan counts T.
    QTest::newRow("a later course without T - 1") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 10, Day(1, 5));
      Course(p, 1, 25, Day(1, 19)).useTminus1 = false;
    }) << QList<double>{0, 47 - 1 - 28} << QList<int>{0, 2}
                                                  << 47 << double(47 - 1 - 28);
    QTest::newRow("the first course without T - 1") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 10, Day(1, 5)).useTminus1 = false;
      Course(p, 1, 25, Day(1, 19));
    }) << QList<double>{0, 47 - 28} << QList<int>{0, 2}
                                                    << 47 << double(47 - 28);
    // Each day at the kick-off of the course that adds it: course 2, from
    // day 35, adds Feb 7 .. 13 (days 33 to 39, 32 to 39 less one) and is
    // charged from day 35 on.
    QTest::newRow("each course's own kick-off") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 25, Day(1, 5));
      Course(p, 1, 10, Day(2, 2)).Tk = 35;
    }) << QList<double>{4, 39 - 35} << QList<int>{0, 0}
                                                << 40 << qQNaN();
    // An implant of a few hours (0 days) takes its start day: the course
    // after it on the next day has no gap, and the plan's days count it.
    QTest::newRow("an implant of no days") << std::function<void(Courses &)>([](Courses &p) {
      RegimenClass &ldr = Course(p, 0, 1, Day(1, 5), kLDR);
      ldr.time = 10;
      ldr.doseRate = 50;
      ldr.RxFrac = 500;
      ldr.Tk = 5;
      Course(p, 1, 10, Day(1, 6)).Tk = 5;
    }) << QList<double>{0, 15 - 1 - 5} << QList<int>{0, 0}
                                           << 15 << double(15 - 1 - 5);
    // An included simulation is charged what it would add after the counted
    // courses before it, and adds nothing to the plan; a course left out
    // stands alone, its kick-off counted from its own start.
    QTest::newRow("a simulation and a course left out") << std::function<void(Courses &)>([](Courses &p) {
      Course(p, 0, 25, Day(1, 5));
      Course(p, 1, 10, Day(2, 2)).simulation = true;
      Course(p, 2, 30, Day(2, 16)).include = false;
    }) << QList<double>{4, 7, 39 - 28} << QList<int>{0, 0, 0}
                                                        << 33 << double(33 - 1 - 28);
  }
  void chargedByTheCalendar() {
    QFETCH(std::function<void(Courses &)>, setup);
    QFETCH(QList<double>, days);
    QFETCH(QList<int>, gaps);
    QFETCH(int, T);
    QFETCH(double, textbookDays);
    Courses plan = Empty();
    setup(plan);
    const Biology bio = Repopulating();
    const PlanTotals t = Recompute(plan, bio);

    QCOMPARE(t.totalDays, T);
    double counted = 0;
    for (int i = 0; i < days.size(); ++i) {
      const RegimenClass &c = plan[i];
      const QByteArray tag = "course " + QByteArray::number(i + 1);
      QVERIFY2(c.gap == gaps[i], QByteArray(tag + " gap " + QByteArray::number(c.gap)).constData());
      QVERIFY2(std::fabs(c.AcutePC - days[i] * c.k) < 1e-9,
               QByteArray(tag + " charged " + QByteArray::number(c.AcutePC)).constData());
      if (c.type != kLDR)
        QVERIFY2(std::fabs(c.AcuteBED - (LQ(c.numFractions, c.RxFrac, 10) - c.AcutePC)) < 1e-9, tag);
      if (c.include && !c.simulation)
        counted += days[i] * c.k;
      QVERIFY2(c.endDate >= c.startDate, tag);
    }
    QCOMPARE_NEAR(t.acutePC, counted, 1e-9);
    if (!std::isnan(textbookDays))
      QCOMPARE_NEAR(t.acutePC, 0.6 * textbookDays, 1e-9);
  }

  // The tutorial's treatment: the pelvis in two parts around a missed week
  // (Mar 2 .. 20, Mar 30 .. Apr 10), the HDR boost Apr 13 .. 23 and a make-up
  // of two fractions on Apr 13 .. 14, within the boost. Counted by the
  // calendar the plan is charged k (T - 1 - Tk) = 0.6 (53 - 1 - 28) =
  // 14.40 Gy, however the make-up and the second part are numbered.
  void theTutorialsOverlapNumberedTwoWays() {
    Courses plan = Empty();
    Course(plan, 0, 15, Day(3, 2)).RxFrac = 180;
    Course(plan, 1, 10, Day(3, 30)).RxFrac = 180;
    RegimenClass &hdr = Course(plan, 2, 4, Day(4, 13), kHDR);
    hdr.RxFrac = 700;
    hdr.TxDaysPerWk = 2;
    Course(plan, 4, 2, Day(4, 13)).RxFrac = 261.6;
    const double given = LQ(15, 180, 10) + LQ(10, 180, 10) + LQ(4, 700, 10) + LQ(2, 261.6, 10);
    const Biology bio = Repopulating();

    Courses swapped = plan;
    std::swap(swapped[1], swapped[4]);
    swapped[1].courseNum = 1;
    swapped[4].courseNum = 4;
    for (Courses *p : {&plan, &swapped}) {
      const PlanTotals t = Recompute(*p, bio);
      QCOMPARE(t.totalDays, 53);
      QCOMPARE_NEAR(t.acutePC, 0.6 * (53 - 1 - 28), 1e-9);
      QCOMPARE_NEAR(t.acuteBED, given - 0.6 * (53 - 1 - 28), 1e-9);
    }
    // The boost, numbered before the make-up, adds Apr 11 .. 23 and the
    // make-up nothing; numbered after the make-up, the boost adds only
    // Apr 15 .. 23.
    QCOMPARE_NEAR(plan[2].AcutePC, 0.6 * 13, 1e-9);
    QCOMPARE_NEAR(plan[4].AcutePC, 0.0, 1e-9);
    QCOMPARE_NEAR(swapped[1].AcutePC, 0.6 * 4, 1e-9);
    QCOMPARE_NEAR(swapped[2].AcutePC, 0.6 * 9, 1e-9);
  }

  // Cervix treatment as it is often given: external beam Monday to
  // Thursday, HDR on Fridays from the third week, a make-up after them, a
  // course given a hundred days later, a simulation and a course left out.
  // Every numbering of the same six courses gives every course the same
  // gap, corrections and BED, and the plan the same totals, under LQ with
  // late repair and under TDF.
  void numberingChangesNoBED_data() {
    QTest::addColumn<int>("model");
    QTest::newRow("LQ, repopulation and late repair") << int(kModelLQ);
    QTest::newRow("TDF") << int(kModelTDF);
  }
  void numberingChangesNoBED() {
    QFETCH(int, model);
    Courses plan = Empty();
    RegimenClass &ebrt = Course(plan, 0, 28, Day(1, 5));
    ebrt.TxDaysPerWk = 4;
    ebrt.dayEnabled = {false, true, true, true, true, false, false};
    RegimenClass &hdr = Course(plan, 1, 5, Day(1, 23), kHDR);
    hdr.RxFrac = 700;
    hdr.TxDaysPerWk = 1;
    hdr.dayEnabled = {false, false, false, false, false, true, false};
    hdr.k = 0.3; // its own rate for the days it adds
    Course(plan, 2, 3, Day(3, 2)).RxFrac = 250;
    Course(plan, 3, 10, Day(6, 8));
    Course(plan, 4, 6, Day(2, 2)).simulation = true;
    Course(plan, 5, 10, Day(1, 12)).include = false;
    for (RegimenClass &c : plan) {
      c.useLateRepair = true;
      c.LateRepair = 0.5;
      c.name = QStringLiteral("course %1").arg(c.courseNum + 1);
    }
    const Biology bio = Repopulating(BioModel(model));

    Courses first = plan;
    const PlanTotals reference = Recompute(first, bio);
    QVERIFY(reference.acutePC > 0 || model == kModelTDF);
    // The make-up follows the HDR's last Friday (Feb 20) after 9 free days;
    // the late course follows the make-up (Mar 2 .. 4) after 95.
    QCOMPARE(first[2].gap, 9);
    QCOMPARE(first[3].gap, 95);
    int numberings = 0;
    ForEachNumbering(plan, 6, [&](Courses &renumbered, const std::array<int, kNumCourses> &order) {
      const PlanTotals t = Recompute(renumbered, bio);
      ++numberings;
      QCOMPARE(t.totalDays, reference.totalDays);
      QCOMPARE(t.minStartDate, reference.minStartDate);
      QCOMPARE(t.maxEndDate, reference.maxEndDate);
      QCOMPARE_NEAR(t.acuteBED, reference.acuteBED, 1e-9);
      QCOMPARE_NEAR(t.lateBED, reference.lateBED, 1e-9);
      QCOMPARE_NEAR(t.acutePC, reference.acutePC, 1e-9);
      QCOMPARE_NEAR(t.lateRC, reference.lateRC, 1e-12);
      for (int slot = 0; slot < 6; ++slot) {
        const Derived now = Of(renumbered[slot]), was = Of(first[order[slot]]);
        const QByteArray tag =
            QByteArray(renumbered[slot].name.toUtf8() + " as course " + QByteArray::number(slot + 1));
        QVERIFY2(now.gap == was.gap, tag);
        QVERIFY2(std::fabs(now.acutePC - was.acutePC) < 1e-9, tag);
        QVERIFY2(std::fabs(now.lateRC - was.lateRC) < 1e-12, tag);
        QVERIFY2(std::fabs(now.acuteBED - was.acuteBED) < 1e-9, tag);
        QVERIFY2(std::fabs(now.lateBED - was.lateBED) < 1e-9, tag);
      }
    });
    QCOMPARE(numberings, 720);

    if (model == kModelTDF) {
      // The make-up's time is its 3 days and the 9 free days before it.
      QCOMPARE_NEAR(first[2].AcuteBED, TDF(3, 250, 3 + 9), 1e-9);
    } else {
      // The external beam's late effect is repaired until the make-up
      // starts (the HDR started before it ended), Feb 20 .. Mar 1: 10 days.
      QCOMPARE_NEAR(first[0].LateRC, 0.5 * 10 / 365.25, 1e-12);
      QCOMPARE_NEAR(first[0].LateBED, LQ(28, 200, 3) * (1 - 0.5 * 10 / 365.25), 1e-9);
    }
  }

  // A course marked complete was given all the same: the plan's first day
  // stays its start, so no kick-off, share or total moves.
  void rtpCompleteMovesNothing() {
    Courses plan = Empty();
    Course(plan, 0, 10, Day(1, 5));
    Course(plan, 1, 15, Day(1, 26));
    Course(plan, 2, 4, Day(2, 9), kHDR).RxFrac = 700;
    const Biology bio = Repopulating();
    Courses before = plan;
    const PlanTotals open = Recompute(before, bio);
    QCOMPARE(open.minStartDate, Day(1, 5));
    // Jan 5 .. Feb 13: 40 days, 12 of them from the kick-off on, less one.
    QCOMPARE(open.totalDays, 40);
    QCOMPARE_NEAR(open.acutePC, 0.6 * (40 - 1 - 28), 1e-9);
    for (int complete : {0, 1}) {
      Courses marked = plan;
      marked[complete].planComplete = true;
      const PlanTotals t = Recompute(marked, bio);
      QCOMPARE(t.minStartDate, Day(1, 5));
      QCOMPARE(t.acutePC, open.acutePC);
      QCOMPARE(t.acuteBED, open.acuteBED);
      for (int i = 0; i < 3; ++i)
        QCOMPARE(marked[i].AcutePC, before[i].AcutePC);
    }
  }

  // A plan of courses that share no day, numbered by date and alike in
  // their settings, charges each course the days from the end of the one
  // before (or from the kick-off) to its own end, as it always has: the
  // shipped plans' numbers stay.
  void sequentialPlansKeepTheirNumbers() {
    Courses plan = Empty();
    Course(plan, 0, 15, Day(3, 2));
    Course(plan, 1, 10, Day(3, 30));
    Course(plan, 2, 4, Day(4, 13), kHDR).TxDaysPerWk = 2;
    const PlanTotals t = Recompute(plan, Repopulating());
    // Mar 2 .. 20; Mar 30 .. Apr 10 from its kick-off on Mar 30; Apr 13 ..
    // 23 with the two free days before it: 0, 11 and 13 days.
    QCOMPARE_NEAR(plan[0].AcutePC, 0.0, 1e-12);
    QCOMPARE_NEAR(plan[1].AcutePC, 0.6 * (12 - 1), 1e-9);
    QCOMPARE_NEAR(plan[2].AcutePC, 0.6 * (11 + 2), 1e-9);
    QCOMPARE(plan[2].gap, 2);
    QCOMPARE(t.totalDays, 53);
    QCOMPARE_NEAR(t.acutePC, 0.6 * (53 - 1 - 28), 1e-9);
  }

  // A course of no days ends on its start, never the day before.
  void noCourseEndsBeforeItStarts() {
    Courses plan = Empty();
    RegimenClass &ldr = Course(plan, 3, 0, Day(1, 5), kLDR);
    ldr.time = 0;
    plan[6].numFractions = 0;
    plan[6].type = kLDR;
    const PlanTotals t = Recompute(plan, Biology{});
    for (const RegimenClass &c : plan)
      QVERIFY2(c.endDate >= c.startDate, qPrintable(c.name));
    QCOMPARE(plan[3].numDays, 0);
    QCOMPARE(plan[3].endDate, Day(1, 5));
    QCOMPARE(t.maxEndDate, Day(1, 5));
    QCOMPARE(t.totalDays, 1);
  }

  // A plan file keeps each course's gap as it was written; the program
  // measures it again by the calendar on reading.
  void theGapIsMeasuredAgainOnReading() {
    TestEnv env;
    ResetProgramState();
    EditPlan([](PlanState &p) {
      Courses plan = Empty();
      Course(plan, 0, 10, Day(2, 16));
      Course(plan, 1, 10, Day(1, 5));
      plan[0].gap = 0;  // as numbering once measured it
      plan[1].gap = 77; // and a value no calendar gives
      std::copy(plan.begin(), plan.end(), std::begin(p.gCourse));
    });
    EditPlanBio([](BiologyState &b) { b.gModel = kModelTDF; });
    const QByteArray image = PlanImage();
    ResetProgramState();
    QVERIFY(LoadPlan(image));
    QCOMPARE(PlanNow().gCourse[1].gap, 77);
    QVERIFY(OpenPlan::Get().RecomputeTotals());
    QCOMPARE(PlanNow().gCourse[0].gap, 30);
    QCOMPARE(PlanNow().gCourse[1].gap, 0);
    QCOMPARE_NEAR(PlanNow().gCourse[0].AcuteBED, TDF(10, 200, 12 + 30), 1e-9);
    QCOMPARE_NEAR(PlanNow().gCourse[1].AcuteBED, TDF(10, 200, 12), 1e-9);
    ResetProgramState();
  }
};

QTEST_GUILESS_MAIN(TestPlanRepopulation)
#include "test_plan_repopulation.moc"
