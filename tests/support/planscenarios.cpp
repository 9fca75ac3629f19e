#include "planscenarios.h"

#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/radionuclide.h"
#include "model/regimen.h"
#include "platform/numberformat.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

QelDate Day(int month, int day) { return QelDate::FromYMD(2026, month, day); }

void Ebrt(int i, int fractions, double perFraction, const QelDate &start, bool include) {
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

double LQ(int n, double dCGy, double ab) {
  const double d = dCGy / 100.0;
  return n * d * (1.0 + d / ab);
}

double Perm(double rateCGyH, double halfLifeH, double repairHalfH, double ab) {
  const double r = rateCGyH / 100.0, lambda = 0.693 / halfLifeH, mu = 0.693 / repairHalfH;
  return r / lambda * (1.0 + r / ((mu + lambda) * ab));
}

namespace {

// The window's formats: a date of the course list, a BED.
QString Date(const QelDate &d) { return QLocale::c().toString(d.ToQDate(), QStringLiteral("MMM d, yyyy")); }
QString F(double v) { return FormatNumber(v, QStringLiteral("-####.00")); }

const QString kLQ = QStringLiteral("LQ: BED=N*d*[RBE+(d/(a/b))]");

// The texts of a plan whose totals the window shows as they are.
ScenarioShown Shown(const QString &totalDose, int fractions, const QelDate &start, const QelDate &end, int days,
                    double acute, double late, const QString &formula = kLQ) {
  return {.totalDose = totalDose,
          .fractions = QString::number(fractions),
          .start = Date(start),
          .end = Date(end),
          .days = QString::number(days),
          .acute = F(acute),
          .late = F(late),
          .correction = QString(),
          .label = QStringLiteral("%1 cGy in %2 days").arg(totalDose.section(u'.', 0, 0)).arg(days),
          .boxMain = u"Acute BED = "_s + F(acute) + u" Gy"_s,
          .boxSecond = u"Late BED = "_s + F(late) + u" Gy"_s,
          .formula = formula};
}

} // namespace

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
              l,
              qQNaN(),
              qQNaN(),
              Shown(u"6000.0"_s, 30, Day(1, 5), Day(2, 13), 40, a, l)});
  }
  {
    // Jan 5 .. Feb 6 (25 weekdays), then Feb 16 .. Feb 27: nine free days.
    const double a0 = LQ(25, 200, 10), l0 = LQ(25, 200, 3), a1 = LQ(10, 200, 10), l1 = LQ(10, 200, 3);
    s.append({"two EBRT courses with a gap",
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
              l0 + l1,
              qQNaN(),
              qQNaN(),
              Shown(u"7000.0"_s, 35, Day(1, 5), Day(2, 27), 54, a0 + a1, l0 + l1)});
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
              l,
              qQNaN(),
              qQNaN(),
              Shown(u"6000.0"_s, 30, Day(1, 5), Day(2, 13), 40, a, l)});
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
              2 * l,
              qQNaN(),
              qQNaN(),
              Shown(u"4000.0"_s, 20, Day(1, 5), Day(2, 13), 40, 2 * a, 2 * l)});
  }
  {
    // 40 days, 39 of them repopulating, 28 before kick-off: 11 days at 0.1 Gy.
    const double a = LQ(30, 200, 10) - 1.1, l = LQ(30, 200, 3);
    ScenarioShown shown = Shown(u"6000.0"_s, 30, Day(1, 5), Day(2, 13), 40, a, l, kLQ + u"-k(T-Tk)"_s);
    shown.correction = u"-1.10"_s;
    s.append({"repopulation on",
              [] {
                EditPlanBio([&](BiologyState &b) {
                  b.gInclProlif = true;
                  b.gGenericProlif = true;
                });
                Ebrt(0, 30, 200, Day(1, 5));
              },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), a, l, 1.1, 0, u"40(39)"_s, u"-1.10"_s}},
              6000,
              30,
              Day(1, 5),
              Day(2, 13),
              40,
              a,
              l,
              1.1,
              0,
              shown});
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
    // A negative total keeps its sign and is flagged; the correction
    // exceeds it, so the line turns red.
    const double pc = 39 * 2.0, a = LQ(30, 100, 10) - pc, l = LQ(30, 100, 3);
    ScenarioShown shown = Shown(u"3000.0"_s, 30, Day(1, 5), Day(2, 13), 40, a, l, kLQ + u"-k(T-Tk)"_s);
    shown.correction = F(-pc);
    shown.boxMain += u"?"_s;
    shown.boxColour = QColor(255, 64, 64);
    s.append({"negative total",
              [] {
                EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
                Ebrt(0, 30, 100, Day(1, 5));
                EditPlan([&](PlanState &p) {
                  p.gCourse[0].k = 2;
                  p.gCourse[0].Tk = 0;
                });
              },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), a, l, pc, qQNaN(), u"40(39)"_s, F(-pc).trimmed()}},
              3000,
              30,
              Day(1, 5),
              Day(2, 13),
              40,
              a,
              l,
              pc,
              qQNaN(),
              shown});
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
    ScenarioShown shown =
        Shown(u"6000.0"_s, 30, Day(1, 5), Day(2, 13), 40, tdf, tdf, u"TDF=1e-3*N*d^1.538*(T/N)^-0.169*RBE"_s);
    shown.boxMain = u"TDF = "_s + F(tdf);
    shown.boxSecond.clear();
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
              tdf,
              qQNaN(),
              qQNaN(),
              shown});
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
              LQ(40, 200, 3),
              qQNaN(),
              qQNaN(),
              Shown(u"8000.0"_s, 40, Day(1, 5), Day(2, 6), 33, LQ(40, 200, 10), LQ(40, 200, 3))});
  }
  {
    // A permanent implant of I-125 at 7 cGy/h, its dose the whole decay's.
    const double thalf = GetIsotopeThalf(125);
    const double perm = Perm(7, thalf, 1.5, 10), permL = Perm(7, thalf, 1.5, 3);
    const double a = LQ(25, 200, 10) + LQ(5, 700, 10) + perm, l = LQ(25, 200, 3) + LQ(5, 700, 3) + permL;
    const int permDays = int(std::lround(thalf / 24.0 * 1.44));
    // The window shows the total's BED, not a dose in days.
    // The implant is given at once: no fraction of its counts in the plan's.
    ScenarioShown shown = Shown(QString(), 30, Day(1, 5), Day(3, 2), 0, a, l);
    shown.end.clear();
    shown.days.clear();
    shown.label.clear();
    s.append({"mixed modalities",
              [] {
                Ebrt(0, 25, 200, Day(1, 5));
                Ebrt(1, 5, 700, Day(2, 16));
                EditPlan([&](PlanState &plan) {
                  plan.gCourse[1].type = RegimenClass::kHDR;
                  RegimenClass &p = plan.gCourse[2];
                  p.type = RegimenClass::kPerm;
                  p.isotope = 125;
                  p.doseRate = 7;
                  p.Thalf = 1.5;
                  p.numFractions = 1;
                  p.totalDose = 7 * GetIsotopeThalf(125) / 0.693;
                  p.startDate = Day(3, 2);
                  p.include = true;
                  plan.gCourseNum = 1;
                });
              },
              {{0, 33, 0, 0, Day(1, 5), Day(2, 6), LQ(25, 200, 10), LQ(25, 200, 3)},
               {1, 5, 9, 0, Day(2, 16), Day(2, 20), LQ(5, 700, 10), LQ(5, 700, 3)},
               {2, permDays, 9, 0, Day(3, 2), Day(3, 2).AddDays(permDays - 1), perm, permL, qQNaN(), qQNaN(), QString(),
                QString(), false}},
              25 * 200 + 5 * 700 + 7 * thalf / 0.693,
              30,
              Day(1, 5),
              Day(3, 2).AddDays(permDays - 1),
              57 + permDays - 1,
              a,
              l,
              qQNaN(),
              qQNaN(),
              shown});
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
    // left out, the last end is the zero date, and the window shows no
    // made-up plan dates.
    s.append({"nothing counts",
              [] { Ebrt(0, 30, 200, Day(1, 5), false); },
              {{0, 40, 0, 0, Day(1, 5), Day(2, 13), LQ(30, 200, 10), LQ(30, 200, 3)}},
              0,
              0,
              Day(1, 5),
              QelDate::FromSeconds(0).AtNoon(),
              0,
              0,
              0,
              qQNaN(),
              qQNaN(),
              ScenarioShown{.totalDose = u"0.0"_s,
                            .fractions = u"0"_s,
                            .start = QString(),
                            .end = QString(),
                            .days = u"0"_s,
                            .acute = u"0.00"_s,
                            .late = u"0.00"_s,
                            .correction = QString(),
                            .label = u"0 cGy in 0 day"_s,
                            .boxMain = u"Acute BED = 0.00 Gy"_s,
                            .boxSecond = u"Late BED = 0.00 Gy"_s,
                            .formula = kLQ}});
  }
  return s;
}
