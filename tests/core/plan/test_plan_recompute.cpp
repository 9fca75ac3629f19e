#include "planbiologysetup.h"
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
template <>
char *toString(const QelDate &d) {
  const QString text = d.ToQDate().toString(Qt::ISODate) + QStringLiteral(" (%1 s)").arg(d.TotalSeconds(), 0, 'f', 0);
  return qstrdup(qPrintable(text));
}
} // namespace QTest

namespace {

// Whole plans without a window: the expected values are worked out here from
// the dose formulas and the calendar (no holiday list is loaded, so a course
// runs Monday to Friday), not through the dose model.

QelDate Day(int month, int day) { return QelDate::FromYMD(2026, month, day); }

void Ebrt(int i, int fractions, double perFraction, const QelDate &start, bool include = true) {
  EditPlan([&](PlanState &p) {
    RegimenClass &c = p.gCourse[i];
    c.type = RegimenClass::kEBRT;
    c.numFractions = fractions;
    c.RxFrac = perFraction;
    c.totalDose = fractions * perFraction;
    c.startDate = start;
    c.include = include;
  });
}

// LQ: n d (1 + d / (α/β)), d in Gy.
double LQ(int n, double dCGy, double ab) {
  const double d = dCGy / 100.0;
  return n * d * (1.0 + d / ab);
}

// A permanent implant with the program's 0.693 for ln 2 in both rates.
double Perm(double rateCGyH, double halfLifeH, double repairHalfH, double ab) {
  const double r = rateCGyH / 100.0, lambda = 0.693 / halfLifeH, mu = 0.693 / repairHalfH;
  return r / lambda * (1.0 + r / ((mu + lambda) * ab));
}

struct CourseExpect {
  int course;
  int days;
  int gap;
  int sequence;
  QelDate start, end;
  double acute, late; // Gy (or TDF)
  // Checked where given: the corrections are computed whether or not they
  // are applied.
  double acutePC = qQNaN(), lateRC = qQNaN();
};

struct Scenario {
  const char *name;
  std::function<void()> setup;
  QList<CourseExpect> courses;
  double totalDose;
  int fractions;
  QelDate start, end;
  int days;
  double acute, late, acutePC = qQNaN(), lateRC = qQNaN();
};

QList<Scenario> Scenarios() {
  QList<Scenario> s;
  {
    const double a = LQ(30, 200, 10), l = LQ(30, 200, 3);
    s.append({"one EBRT course",
              [] { Ebrt(0, 30, 200, Day(1, 5)); },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), a, l}},
              6000,
              30,
              Day(1, 5),
              Day(2, 13),
              40,
              a,
              l});
  }
  {
    // Jan 5 .. Feb 6 (25 weekdays), then Feb 16 .. Feb 27: nine free days.
    const double a0 = LQ(25, 200, 10), l0 = LQ(25, 200, 3), a1 = LQ(10, 200, 10), l1 = LQ(10, 200, 3);
    s.append({"two courses with a gap",
              [] {
                Ebrt(0, 25, 200, Day(1, 5));
                Ebrt(1, 10, 200, Day(2, 16));
              },
              {{0, 33, 0, 0, Day(1, 5), Day(2, 6), a0, l0}, {1, 12, 9, 0, Day(2, 16), Day(2, 27), a1, l1}},
              7000,
              35,
              Day(1, 5),
              Day(2, 27),
              54,
              a0 + a1,
              l0 + l1});
  }
  {
    // The simulation lies within course 1 and counts nowhere, but makes
    // both courses overlap; the course left out counts nowhere at all and
    // gets neither a gap nor a sequence.
    const double a = LQ(30, 200, 10), l = LQ(30, 200, 3);
    s.append({"simulation and a course left out",
              [] {
                Ebrt(0, 30, 200, Day(1, 5));
                Ebrt(1, 10, 300, Day(1, 5));
                EditPlan([](PlanState &p) { p.gCourse[1].simulation = true; });
                Ebrt(2, 5, 400, Day(3, 2), false);
              },
              {{0, 40, 0, 1, Day(1, 5), Day(2, 13), a, l},
               {1, 12, 0, 2, Day(1, 5), Day(1, 16), LQ(10, 300, 10), LQ(10, 300, 3)},
               {2, 5, 0, 0, Day(3, 2), Day(3, 6), LQ(5, 400, 10), LQ(5, 400, 3)}},
              6000,
              30,
              Day(1, 5),
              Day(2, 13),
              40,
              a,
              l});
  }
  {
    // A simulation is never the earlier course of a gap.
    s.append({"gap past a simulation",
              [] {
                Ebrt(0, 5, 200, Day(1, 5));
                Ebrt(1, 5, 200, Day(1, 12));
                EditPlan([](PlanState &p) { p.gCourse[1].simulation = true; });
                Ebrt(2, 5, 200, Day(1, 19));
              },
              {{1, 5, 2, 0, Day(1, 12), Day(1, 16), LQ(5, 200, 10), LQ(5, 200, 3)},
               {2, 5, 9, 0, Day(1, 19), Day(1, 23), LQ(5, 200, 10), LQ(5, 200, 3)}},
              2000,
              10,
              Day(1, 5),
              Day(1, 23),
              19,
              2 * LQ(5, 200, 10),
              2 * LQ(5, 200, 3)});
  }
  {
    // The completed course was given: it counts in every total and the
    // elapsed days, and the plan's first day is still its start.
    const double a = LQ(10, 200, 10), l = LQ(10, 200, 3);
    s.append({"RTP-complete course",
              [] {
                Ebrt(0, 10, 200, Day(1, 5));
                EditPlan([](PlanState &p) { p.gCourse[0].planComplete = true; });
                Ebrt(1, 10, 200, Day(2, 2));
              },
              {{0, 12, 0, 0, Day(1, 5), Day(1, 16), a, l}, {1, 12, 16, 0, Day(2, 2), Day(2, 13), a, l}},
              4000,
              20,
              Day(1, 5),
              Day(2, 13),
              40,
              2 * a,
              2 * l});
  }
  {
    // 40 days, 39 of them repopulating, 28 before kick-off: 11 days at 0.1 Gy.
    const double a = LQ(30, 200, 10) - 1.1, l = LQ(30, 200, 3);
    s.append({"repopulation on",
              [] {
                EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
                Ebrt(0, 30, 200, Day(1, 5));
              },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), a, l, 1.1, 0}},
              6000,
              30,
              Day(1, 5),
              Day(2, 13),
              40,
              a,
              l,
              1.1,
              0});
  }
  {
    // The same plan with the corrections off: computed over all 40 days
    // (the first day no longer left out), but not applied.
    const double a = LQ(30, 200, 10), l = LQ(30, 200, 3);
    s.append({"repopulation off",
              [] { Ebrt(0, 30, 200, Day(1, 5)); },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), a, l, 1.2}},
              6000,
              30,
              Day(1, 5),
              Day(2, 13),
              40,
              a,
              l,
              1.2});
  }
  {
    // An included course counts its kick-off from the plan's first start,
    // one left out from its own: course 2 starts after the kick-off (Feb 2),
    // so it repopulates from the kick-off on, over the last 14 days of its
    // 30-day gap and its own 11 (the plan's 54 days less one, less 28),
    // while the same course left out does not repopulate at all.
    s.append({"kick-off from the plan's start",
              [] {
                EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
                Ebrt(0, 10, 200, Day(1, 5));
                Ebrt(1, 10, 200, Day(2, 16));
                Ebrt(2, 10, 200, Day(2, 16), false);
              },
              {{0, 12, 0, 0, Day(1, 5), Day(1, 16), LQ(10, 200, 10), LQ(10, 200, 3), 0},
               {1, 12, 30, 0, Day(2, 16), Day(2, 27), LQ(10, 200, 10) - 2.5, LQ(10, 200, 3), 2.5},
               {2, 12, 0, 0, Day(2, 16), Day(2, 27), LQ(10, 200, 10), LQ(10, 200, 3), 0}},
              4000,
              20,
              Day(1, 5),
              Day(2, 27),
              54,
              2 * LQ(10, 200, 10) - 2.5,
              2 * LQ(10, 200, 3),
              2.5});
  }
  {
    // Course 1 is repaired for the 16 days until course 2 starts.
    const double rc = 3.6525 * 16 / 365.25;
    s.append({"late repair",
              [] {
                EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
                Ebrt(0, 10, 200, Day(1, 5));
                EditPlan([](PlanState &p) {
                  p.gCourse[0].useLateRepair = true;
                  p.gCourse[0].LateRepair = 3.6525;
                });
                Ebrt(1, 10, 200, Day(2, 2));
              },
              {{0, 12, 0, 0, Day(1, 5), Day(1, 16), LQ(10, 200, 10), LQ(10, 200, 3) * (1 - rc), 0, rc},
               {1, 12, 16, 0, Day(2, 2), Day(2, 13), LQ(10, 200, 10) - 1.1, LQ(10, 200, 3), 1.1, 0}},
              4000,
              20,
              Day(1, 5),
              Day(2, 13),
              40,
              2 * LQ(10, 200, 10) - 1.1,
              LQ(10, 200, 3) * (2 - rc),
              1.1,
              rc});
  }
  {
    const double tdf = 1e-3 * 30 * std::pow(200.0, 1.538) * std::pow(40.0 / 30.0, -0.169);
    s.append({"TDF model",
              [] {
                EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
                Ebrt(0, 30, 200, Day(1, 5));
              },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), tdf, tdf}},
              6000,
              30,
              Day(1, 5),
              Day(2, 13),
              40,
              tdf,
              tdf});
  }
  {
    // Course 2 lies within course 1; course 3 starts within course 1 and
    // ends after it; course 1 overlaps both.
    s.append({"overlapping and concomitant",
              [] {
                Ebrt(0, 20, 200, Day(1, 5));
                Ebrt(1, 10, 200, Day(1, 12));
                Ebrt(2, 10, 200, Day(1, 26));
              },
              {{0, 26, 0, 1, Day(1, 5), Day(1, 30), LQ(20, 200, 10), LQ(20, 200, 3)},
               {1, 12, 0, 2, Day(1, 12), Day(1, 23), LQ(10, 200, 10), LQ(10, 200, 3)},
               {2, 12, 0, 1, Day(1, 26), Day(2, 6), LQ(10, 200, 10), LQ(10, 200, 3)}},
              8000,
              40,
              Day(1, 5),
              Day(2, 6),
              33,
              LQ(40, 200, 10),
              LQ(40, 200, 3)});
  }
  {
    const double perm = Perm(7, GetIsotopeThalf(125), 1.5, 10), permL = Perm(7, GetIsotopeThalf(125), 1.5, 3);
    const int permDays = int(std::lround(GetIsotopeThalf(125) / 24.0 * 1.44));
    s.append({"mixed modalities",
              [] {
                Ebrt(0, 25, 200, Day(1, 5));
                Ebrt(1, 5, 700, Day(2, 16));
                EditPlan([](PlanState &plan) {
                  plan.gCourse[1].type = RegimenClass::kHDR;
                  RegimenClass &p = plan.gCourse[2];
                  p.type = RegimenClass::kPerm;
                  p.isotope = 125;
                  p.doseRate = 7;
                  p.numFractions = 1;
                  p.totalDose = 100;
                  p.startDate = Day(3, 2);
                  p.include = true;
                });
              },
              {{0, 33, 0, 0, Day(1, 5), Day(2, 6), LQ(25, 200, 10), LQ(25, 200, 3)},
               {1, 5, 9, 0, Day(2, 16), Day(2, 20), LQ(5, 700, 10), LQ(5, 700, 3)},
               {2, permDays, 9, 0, Day(3, 2), Day(3, 2).AddDays(permDays - 1), perm, permL}},
              8600,
              31,
              Day(1, 5),
              Day(3, 2).AddDays(permDays - 1),
              57 + permDays - 1,
              LQ(25, 200, 10) + LQ(5, 700, 10) + perm,
              LQ(25, 200, 3) + LQ(5, 700, 3) + permL});
  }
  {
    // An implant of no time lasts 0 days: it ends on the day it starts,
    // which is no free day before a later course.
    s.append({"course of no days",
              [] {
                EditPlan([](PlanState &p) {
                  RegimenClass &c = p.gCourse[0];
                  c.type = RegimenClass::kLDR;
                  c.numFractions = 1;
                  c.time = 0;
                  c.RxFrac = 500;
                  c.totalDose = 500;
                  c.startDate = Day(1, 5);
                  c.include = true;
                });
                Ebrt(1, 5, 200, Day(1, 8));
              },
              {{0, 0, 0, 0, Day(1, 5), Day(1, 5), 5.0, 5.0},
               {1, 7, 2, 0, Day(1, 8), Day(1, 14), LQ(5, 200, 10), LQ(5, 200, 3)}},
              1500,
              6,
              Day(1, 5),
              Day(1, 14),
              10,
              5 + LQ(5, 200, 10),
              5 + LQ(5, 200, 3)});
  }
  {
    // Nothing counts: no totals; the first start falls back to the courses
    // left out, the last end is the zero date.
    s.append({"nothing counts",
              [] { Ebrt(0, 30, 200, Day(1, 5), false); },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), LQ(30, 200, 10), LQ(30, 200, 3)}},
              0,
              0,
              Day(1, 5),
              QelDate::FromSeconds(0).AtNoon(),
              0,
              0,
              0});
  }
  return s;
}

// The values the recompute writes into a course.
struct Derived {
  int numDays, gap, sequence;
  QelDate startDate, endDate;
  double AcuteBED, LateBED, AcutePC, LateRC;
  explicit Derived(const RegimenClass &c)
      : numDays(c.numDays), gap(c.gap), sequence(c.sequence), startDate(c.startDate), endDate(c.endDate),
        AcuteBED(c.AcuteBED), LateBED(c.LateBED), AcutePC(c.AcutePC), LateRC(c.LateRC) {}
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
    for (int i = 0; i < all.size(); ++i)
      QTest::newRow(all[i].name) << i;
  }
  void plan() {
    QFETCH(int, index);
    const Scenario sc = Scenarios()[index];
    ResetPlan();
    sc.setup();
    const PlanTotals t = RecomputeCourses();

    for (const CourseExpect &e : sc.courses) {
      const RegimenClass &c = PlanNow().gCourse[e.course];
      const QByteArray tag = "course " + QByteArray::number(e.course + 1);
      QVERIFY2(c.numDays == e.days, QByteArray(tag + " days " + QByteArray::number(c.numDays)).constData());
      QVERIFY2(c.gap == e.gap, QByteArray(tag + " gap " + QByteArray::number(c.gap)).constData());
      QVERIFY2(c.sequence == e.sequence, QByteArray(tag + " sequence " + QByteArray::number(c.sequence)).constData());
      QCOMPARE(c.startDate, e.start);
      QCOMPARE(c.endDate, e.end);
      QCOMPARE_NEAR(c.AcuteBED, e.acute, 1e-9);
      QCOMPARE_NEAR(c.LateBED, e.late, 1e-9);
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
    EditPlan([](PlanState &p) { CalcCourseLengths(p.gCourse, OpenPlan::Get().Calendar().Holidays()); });
    QCOMPARE(QelDate::FromSeconds(PlanMinStartDay(PlanNow().gCourse, -1)), Day(1, 5));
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
    std::copy(std::begin(PlanNow().gCourse), std::end(PlanNow().gCourse), copy.begin());

    const PlanTotals t = RecomputePlan(copy, OpenPlan::Get().DoseBiology(), OpenPlan::Get().Calendar().Holidays());
    QCOMPARE(PlanNow().gCourse[0].AcuteBED, 0.0); // the open plan untouched
    QCOMPARE(TotalsNow().totalDose, 0.0);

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
    QCOMPARE(t.totalDose, 7000.0);
    QCOMPARE(t.totalNumFractions, 30);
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
    QCOMPARE(t.totalNumFractions, 60);

    TakeFileTDF(123); // a total the refusal must clear
    QVERIFY(!OpenPlan::Get().RecomputeTotals());
    QVERIFY(!OpenPlan::Get().RecomputeTotals());
    QCOMPARE(TotalsNow().acuteBED, 0.0);
    QCOMPARE(TotalsNow().totalDose, 0.0);
    QCOMPARE(mEnv->ui.messages, QStringList{QString::fromLatin1(kRecomputeRefusedMessage)});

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

QTEST_GUILESS_MAIN(TestPlanRecompute)
#include "test_plan_recompute.moc"
