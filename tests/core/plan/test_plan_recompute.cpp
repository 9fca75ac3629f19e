/*
 * Runs treatment plans through the recompute and checks the lengths, gaps, dates, biological doses
 * and totals that come back. A table of scenarios supplies plans with their expected figures,
 * while the other tests build small plans by hand for dates, copies and overflow. The plan is
 * program-wide state, so each test calls ResetPlan first, then edits courses, recomputes, and
 * reads the results through PlanNow or TotalsNow. One TestEnv serves all the tests and collects
 * the messages shown to the user.
 */
#include "planbiologysetup.h"
#include "planscenarios.h"
#include "testsupport.h"

#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/recompute.h"
#include "platform/qeldate.h"
#include "state/globals.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <functional>

namespace QTest {
// Lets QCOMPARE print both dates when they differ. Qt Test frees the returned string with
// delete[], so it has to come from qstrdup.
template <>
char *toString(const QelDate &d) {
  // The seconds tell apart two values that fall on the same calendar day but are not equal.
  const QString text = d.ToQDate().toString(Qt::ISODate) + QStringLiteral(" (%1 s)").arg(d.TotalSeconds(), 0, 'f', 0);
  return qstrdup(qPrintable(text));
}
} // namespace QTest

namespace {

// The values the recompute writes into a course.
struct Derived {
  int numDays, gap, sequence;
  QelDate startDate, endDate;
  double AcuteBED, LateBED, AcutePC, LateRC;
  explicit Derived(const RegimenClass &c)
      : numDays(c.numDays), gap(c.gap), sequence(c.sequence), startDate(c.startDate), endDate(c.endDate),
        AcuteBED(c.AcuteBED), LateBED(c.LateBED), AcutePC(c.AcutePC), LateRC(c.LateRC) {}
  // Compares doubles bit for value with no tolerance, unlike QCOMPARE, and a NaN in any field
  // makes a course unequal even to itself.
  bool operator==(const Derived &) const = default;
};

} // namespace

class TestPlanRecompute : public QObject {
  Q_OBJECT
private:
  TestEnv *mEnv = nullptr;

  // Eight courses left out, starting on June 1 (all of them Monday starts
  // or later), none active in anything.
  static void ResetPlan() {
    ResetProgramState();
    EditPlan([](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i) {
        // Init comes first so that the flag and date set below hold whatever it writes.
        p.gCourse[i].Init(i, gPrefs.Week());
        p.gCourse[i].include = false;
        p.gCourse[i].startDate = Day(6, 1);
      }
    });
  }

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() { delete mEnv; }

  void plan_data() {
    QTest::addColumn<int>("index");
    const auto all = Scenarios();
    // A row carries only an index, and plan() builds the list anew, so Scenarios() must return the
    // same order on every call.
    for (int i = 0; i < all.size(); ++i)
      QTest::newRow(all[i].name) << i;
  }
  void plan() {
    QFETCH(int, index);
    const Scenario sc = Scenarios()[index];
    ResetPlan();
    sc.setup();
    const PlanTotals t = RecomputeCourses();

    for (const ScenarioCourse &e : sc.courses) {
      const RegimenClass &c = PlanNow().gCourse[e.course];
      const QByteArray tag = "course " + QByteArray::number(e.course + 1);
      QVERIFY2(c.numDays == e.days, QByteArray(tag + " days " + QByteArray::number(c.numDays)).constData());
      QVERIFY2(c.gap == e.gap, QByteArray(tag + " gap " + QByteArray::number(c.gap)).constData());
      QVERIFY2(c.sequence == e.sequence, QByteArray(tag + " sequence " + QByteArray::number(c.sequence)).constData());
      QCOMPARE(c.startDate, e.start);
      QCOMPARE(c.endDate, e.end);
      QCOMPARE_NEAR(c.AcuteBED, e.acute, 1e-9);
      QCOMPARE_NEAR(c.LateBED, e.late, 1e-9);
      // NaN in a scenario means that it states no expected value for this correction; the same
      // holds for the plan's totals below.
      if (!std::isnan(e.acutePC))
        QCOMPARE_NEAR(c.AcutePC, e.acutePC, 1e-9);
      if (!std::isnan(e.lateRC))
        QCOMPARE_NEAR(c.LateRC, e.lateRC, 1e-12);
    }
    QCOMPARE(t.totalDose, sc.totalDose);
    QCOMPARE(t.totalNumFractions, sc.fractions);
    QCOMPARE(t.minStartDate, sc.start);
    QCOMPARE(t.maxEndDate, sc.end);
    QCOMPARE(t.totalDays, sc.days);
    QCOMPARE_NEAR(t.acuteBED, sc.acute, 1e-9);
    QCOMPARE_NEAR(t.lateBED, sc.late, 1e-9);
    if (!std::isnan(sc.acutePC))
      QCOMPARE_NEAR(t.acutePC, sc.acutePC, 1e-9);
    if (!std::isnan(sc.lateRC))
      QCOMPARE_NEAR(t.lateRC, sc.lateRC, 1e-12);

    // One recompute leaves the final state.
    QList<Derived> first;
    // The snapshot must be taken before the second recompute, which writes into these same
    // courses. That run starts from the first one's results, so a value that depended on what was
    // left in a course would show as a difference.
    for (const RegimenClass &c : PlanNow().gCourse)
      first << Derived(c);
    const PlanTotals again = RecomputeCourses();
    for (int i = 0; i < kNumCourses; ++i)
      QVERIFY2(Derived(PlanNow().gCourse[i]) == first[i], qPrintable(QString::number(i)));
    QCOMPARE(again.acuteBED, t.acuteBED);
    QCOMPARE(again.maxEndDate, t.maxEndDate);
  }

  // Today stands in for the first start when no course qualifies, and a
  // course can be left out of the first start and the last end.
  void planDates() {
    ResetPlan();
    EditPlan([](PlanState &p) {
      for (RegimenClass &c : p.gCourse)
        c.simulation = true;
    });
    QCOMPARE(QelDate::FromSeconds(PlanMinStartDay(PlanNow().gCourse, -1)), QelDate::Today());

    ResetPlan();
    Ebrt(0, 5, 200, Day(3, 2));
    Ebrt(1, 5, 200, Day(1, 5));
    Ebrt(2, 5, 200, Day(2, 2), false);
    // No recompute runs in this test, so the course lengths are worked out directly before the
    // last end is asked for.
    EditPlan([](PlanState &p) { CalcCourseLengths(p.gCourse, OpenPlan::Get().Calendar().Holidays()); });
    QCOMPARE(QelDate::FromSeconds(PlanMinStartDay(PlanNow().gCourse, -1)), Day(1, 5));
    // The second argument is the index of the course to skip, -1 for none. Without course 1 (Jan
    // 5) the answer is Mar 2, not Feb 2, because course 2 is left out of the plan.
    QCOMPARE(QelDate::FromSeconds(PlanMinStartDay(PlanNow().gCourse, 1)), Day(3, 2));
    QCOMPARE(QelDate::FromSeconds(CalcMaxEndDay(PlanNow().gCourse, -1)), Day(3, 6));
    QCOMPARE(QelDate::FromSeconds(CalcMaxEndDay(PlanNow().gCourse, 0)), Day(1, 9));
    // Left out as well as skipped: the courses left out stand in.
    EditPlan([](PlanState &p) { p.gCourse[0].include = p.gCourse[1].include = false; });
    QCOMPARE(QelDate::FromSeconds(PlanMinStartDay(PlanNow().gCourse, 1)), Day(2, 2));
  }

  // The open plan's recompute stores exactly what the recompute returns
  // where the windows read it; recomputing a copy leaves the open plan alone.
  void openPlanAndCopies() {
    ResetPlan();
    EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
    Ebrt(0, 25, 200, Day(1, 5));
    Ebrt(1, 10, 300, Day(1, 5));
    EditPlan([](PlanState &p) { p.gCourse[1].simulation = true; });
    Ebrt(2, 5, 400, Day(2, 16));
    Ebrt(3, 8, 250, Day(3, 2), false);
    std::array<RegimenClass, kNumCourses> copy;
    // Copied before any recompute, so that the copy and the open plan start from the same inputs.
    std::copy(std::begin(PlanNow().gCourse), std::end(PlanNow().gCourse), copy.begin());

    const PlanTotals t = RecomputePlan(copy, OpenPlan::Get().DoseBiology(), OpenPlan::Get().Calendar().Holidays());
    QCOMPARE(PlanNow().gCourse[0].AcuteBED, 0.0); // the open plan untouched
    QCOMPARE(TotalsNow().totalDose, 0.0);

    // Raised by hand so that the check below can see RecomputeTotals clear it.
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarChanged = true; });
    OpenPlan::Get().RecomputeTotals();
    QVERIFY(!CalendarNow().gCalendarChanged);
    for (int i = 0; i < kNumCourses; ++i)
      QVERIFY2(Derived(PlanNow().gCourse[i]) == Derived(copy[i]), qPrintable(QString::number(i)));
    QCOMPARE(TotalsNow().minStartDate, t.minStartDate);
    QCOMPARE(TotalsNow().maxEndDate, t.maxEndDate);
    QCOMPARE(TotalsNow().acuteBED, t.acuteBED);
    QCOMPARE(TotalsNow().TDF(), t.acuteBED);
    QCOMPARE(TotalsNow().lateBED, t.lateBED);
    QCOMPARE(TotalsNow().acutePC, t.acutePC);
    QCOMPARE(TotalsNow().acutePC, t.acutePC);
    QCOMPARE(TotalsNow().lateRC, t.lateRC);
    QCOMPARE(TotalsNow().lateRC, t.lateRC);
    QCOMPARE(TotalsNow().totalDose, t.totalDose);
    QCOMPARE(TotalsNow().totalNumFractions, t.totalNumFractions);
    QCOMPARE(TotalsNow().totalDays, t.totalDays);
    // 25 x 200 + 5 x 400 = 7000 in 25 + 5 = 30 fractions; the simulation and the course left out
    // add nothing.
    QCOMPARE(t.totalDose, 7000.0);
    QCOMPARE(t.totalNumFractions, 30);
    // Shows that the repopulation switched on above took effect, so the acutePC comparisons were
    // not between zeros.
    QVERIFY(t.acutePC > 0);
  }

  // Courses whose results are each finite but whose sums overflow (values
  // no reader or field lets through): the recompute refuses, hands on finite
  // zeros and says why, once for a run of refusals; the next sound
  // recompute is taken again.
  void nonFiniteTotalsAreRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("BED") << "bed";
    QTest::newRow("total dose") << "dose";
  }
  void nonFiniteTotalsAreRefused() {
    QFETCH(QString, what);
    ResetPlan();
    mEnv->ui.Clear();
    const auto overflow = [&] {
      Ebrt(0, 30, 200, Day(1, 5));
      Ebrt(1, 30, 200, Day(3, 2));
      EditPlan([&](PlanState &p) {
        for (int i : {0, 1}) {
          // With an α/β of 10, 30 fractions of 7e155 cGy (7e153 Gy) give 30 x 4.9e307 / 10, about
          // 1.5e308. Two of these, like two doses of 1e308, pass the largest double, near 1.8e308.
          if (what == u"bed")
            p.gCourse[i].RxFrac = 7e155; // a BED near 1.5e308 each
          else
            p.gCourse[i].totalDose = 1e308;
        }
      });
    };
    overflow();
    const PlanTotals t = RecomputeCourses();
    QVERIFY(t.refused);
    for (double x : {t.acuteBED, t.lateBED, t.acutePC, t.lateRC, t.totalDose})
      QCOMPARE(x, 0.0);
    // The fraction count is an integer that cannot overflow here, and a refusal keeps it: 30 + 30.
    QCOMPARE(t.totalNumFractions, 60);

    TakeFileTDF(123); // a total the refusal must clear
    QVERIFY(!OpenPlan::Get().RecomputeTotals());
    QVERIFY(!OpenPlan::Get().RecomputeTotals());
    QCOMPARE(TotalsNow().acuteBED, 0.0);
    QCOMPARE(TotalsNow().totalDose, 0.0);
    QCOMPARE(mEnv->ui.messages, QStringList{QString::fromLatin1(kRecomputeRefusedMessage)});

    // One course alone stays finite, so this recompute succeeds and ends the run of refusals. The
    // next refusal then starts a new run and adds the second message.
    EditPlan([](PlanState &p) { p.gCourse[1].include = false; });
    QVERIFY(OpenPlan::Get().RecomputeTotals());
    QVERIFY(TotalsNow().acuteBED > 0 && std::isfinite(TotalsNow().acuteBED));
    EditPlan([](PlanState &p) { p.gCourse[1].include = true; });
    QVERIFY(!OpenPlan::Get().RecomputeTotals());
    QCOMPARE(mEnv->ui.messages.size(), 2);
    EditPlan([](PlanState &p) { p.gCourse[1].include = false; });
    QVERIFY(OpenPlan::Get().RecomputeTotals());
  }
};

// Runs without a GUI application object. The moc include must follow because the Q_OBJECT class is
// defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestPlanRecompute)
#include "test_plan_recompute.moc"
