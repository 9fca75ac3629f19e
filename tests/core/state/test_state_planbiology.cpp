/*
 * Checks that the biology settings convert between the plan and a plain value without loss, and
 * that the dose functions compute from the value passed to them. The dose functions are wrapped as
 * probes, each turning a biology into a list of numbers. The last test runs a probe twice with the
 * same biology while the open plan holds first the same settings and then the defaults; a function
 * that read the plan instead would give other numbers the second time. The helpers use the global
 * preferences and plan, which are reset before each test.
 */
#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "plan/planbiology.h"
#include "state/globals.h"

#include <QtTest>

#include <functional>
#include <vector>

namespace {

// A biology with every setting away from its default.
Biology Unusual() {
  // The acute and late numbers also differ from each other, so a mix-up of the two shows. A
  // setting added to Biology needs a line here, or the tests below can't notice that it is lost.
  Biology b;
  b.model = kModelTDF;
  b.abAcute = 8.5;
  b.abLate = 2.5;
  b.lqModeAcute = kLQModeLQL;
  b.lqModeLate = kLQModeLQL;
  b.dtAcute = 14;
  b.dtLate = 4;
  b.use2ABAcute = false;
  b.use2ABLate = false;
  b.dtkAcute = 0.8;
  b.dtkLate = 1.3;
  b.gaRatioAcute = 3;
  b.gaRatioLate = 7;
  b.useTangentAcute = false;
  b.useTangentLate = false;
  b.inclProlif = true;
  b.genericProlif = false;
  return b;
}

RegimenClass Course(int type, int index) {
  RegimenClass c;
  // Init comes first because the lines after it replace part of what it sets. It takes the
  // weekdays from the global preferences.
  c.Init(index, gPrefs.Week());
  c.type = Modality(type);
  c.include = true;
  c.gap = 5;
  c.numFractions = type == RegimenClass::kEBRT ? 30 : 3;
  c.RxFrac = type == RegimenClass::kEBRT ? 200 : 1800;
  // Replaces the 3 fractions of 1800 set above with 2 of 3000, and adds a duration.
  if (type == RegimenClass::kLDR) {
    c.numFractions = 2;
    c.time = 48;
    c.RxFrac = 3000;
  }
  c.AcutePC = 2;
  c.LateRC = 0.1;
  // A fixed date keeps the results independent of the day the test runs.
  c.startDate = QelDate::FromYMD(2026, 3, 2);
  return c;
}

// Every dose function that takes a biology, reduced to the numbers it gives.
using Outputs = std::vector<double>;
struct Probe {
  const char *name;
  std::function<Outputs(const Biology &)> run;
};

// The order of the probes must be the same on each call, because the test rows refer to them by
// index.
std::vector<Probe> Probes() {
  // 56 days before the start date that Course() sets.
  const double ref = QelDate::FromYMD(2026, 1, 5).TotalSeconds();
  std::vector<Probe> probes;
  for (int type : {RegimenClass::kEBRT, RegimenClass::kSRS, RegimenClass::kHDR, RegimenClass::kLDR, RegimenClass::kPerm,
                   RegimenClass::kSBRT}) {
    // The course is built inside the function since CalcCourseBED writes its results into it; each
    // run starts from an untouched one.
    probes.push_back({"CalcCourseBED", [type](const Biology &bio) {
                        RegimenClass c = Course(type, 3);
                        CalcCourseBED(c, bio);
                        return Outputs{c.AcuteBED, c.LateBED};
                      }});
    // The open plan's courses are passed in here on purpose. They stay the same between the two
    // runs, so only the biology can make a difference.
    probes.push_back({"CalcCoursePC", [type, ref](const Biology &bio) {
                        RegimenClass c = Course(type, 3);
                        CalcCoursePC(c, ref, bio, PlanNow().gCourse);
                        return Outputs{c.AcutePC, c.LateRC, double(CalcRepopDays(c, bio)), CalcAcutePC(c, ref, bio)};
                      }});
  }
  const RegimenClass ebrt = Course(RegimenClass::kEBRT, 3);
  const RegimenClass sbrt = Course(RegimenClass::kSBRT, 3);
  const RegimenClass ldr = Course(RegimenClass::kLDR, 3);
  const RegimenClass perm = Course(RegimenClass::kPerm, 3);
  // The courses are captured by value, since the function outlives these locals. The captured
  // copies are const, so one run can't affect the next.
  probes.push_back({"forward formulas", [=](const Biology &bio) {
                      return Outputs{CalcBED(ebrt, 10, bio), CalcBEDSBRT(sbrt, 0.3, 10, kLQModeLQL, 20, 1, true, bio),
                                     CalcBEDLDR(ldr, 10, bio), CalcBEDPerm(perm, 10, bio)};
                    }});
  probes.push_back({"LQ-L tail", [](const Biology &bio) {
                      double n = 0;
                      // Called before the list is built, so that what it leaves in n is compared
                      // along with its result.
                      const double d0 = CalcD0(0.3, 10, 20, 1, true, n, bio);
                      return Outputs{CalcGammaOverAlpha(3, 6, 1, false, bio),
                                     CalcGamma(0.3, 3, 6, 1, false, bio),
                                     d0,
                                     n,
                                     GetDTDose(true, bio),
                                     GetDTDose(false, bio),
                                     double(GetUseTangent(false, bio))};
                    }});
  probes.push_back({"solvers", [=](const Biology &bio) {
                      return Outputs{CalcEBRTDosePerFraction(ebrt, 70, 2, 10, bio),
                                     CalcLDRDosePerFraction(ldr, 70, 2, 10, bio),
                                     CalcPermDoseRate(perm, 70, 2, 10, bio),
                                     CalcSBRTDosePerFraction(sbrt, 150, 2, 0.3, 10, kLQModeLQL, 20, 1, true, bio)};
                    }});
  // The name is reduced to its length, which still tells "LQ" (2) from "LQ-L" (4).
  probes.push_back({"LQ mode name", [](const Biology &bio) {
                      return Outputs{double(GetLQModeName(true, RegimenClass::kSBRT, bio).size())};
                    }});
  return probes;
}

} // namespace

// The plan's biology as a value, and the dose model computing with the value
// it is handed rather than with the open plan's settings.
class TestStatePlanBiology : public QObject {
  Q_OBJECT
private slots:
  void init() { ResetProgramState(); }

  void defaultsAreThoseOfANewPlan() {
    QVERIFY(BiologyOf(BiologyState{}) == Biology{});
    QVERIFY(OpenPlan::Get().DoseBiology() == Biology{});
    // Guards the other tests: if the unusual biology equalled the default, they would prove
    // nothing.
    QVERIFY(!(Unusual() == Biology{}));
  }

  // True selects the acute value and false the late one.
  void accessorsPickTheEffect() {
    const Biology b = Unusual();
    QCOMPARE(b.AB(true), 8.5);
    QCOMPARE(b.AB(false), 2.5);
    QCOMPARE(b.DT(true), 14.0);
    QCOMPARE(b.DT(false), 4.0);
    QCOMPARE(b.DTk(true), 0.8);
    QCOMPARE(b.DTk(false), 1.3);
    QCOMPARE(b.GARatio(true), 3.0);
    QCOMPARE(b.GARatio(false), 7.0);
    QCOMPARE(b.LQMode(false), 1);
    QVERIFY(!b.Use2AB(true) && !b.UseTangent(false));
  }

  // Every setting goes into the plan and comes back; what the group holds
  // besides the settings stays.
  void planRoundTrip() {
    // Set before the settings are taken over, to show that TakeBiology leaves the computed totals
    // alone.
    TakeFileTDF(77);
    EditPlanBio([&](BiologyState &b) {
      // The name and the acute/late choice are in the plan's group but not among the settings of
      // Biology, so they must survive as well.
      b.gAcuteName = QStringLiteral("Skin");
      b.gAcuteEffects = false;
    });
    EditPlanBio([](BiologyState &b) { TakeBiology(b, Unusual()); });
    QVERIFY(OpenPlan::Get().DoseBiology() == Unusual());
    QCOMPARE(PlanBio().gABLate, 2.5);
    QCOMPARE(PlanBio().gGenericProlif, false);
    QCOMPARE(TotalsNow().acuteBED, 77.0);
    QCOMPARE(PlanBio().gAcuteName, QStringLiteral("Skin"));
    QVERIFY(!PlanBio().gAcuteEffects);
    // And each setting on its own reaches the value.
    BiologyState s;
    s.gDTkLate = 2.25;
    QCOMPARE(BiologyOf(s).dtkLate, 2.25);
    s.gUseTangentAcute = false;
    QVERIFY(!BiologyOf(s).useTangentAcute);
  }

  // Whatever the plan's settings are, each function gives what the biology
  // handed to it gives: a window may compute with a changed copy, and the
  // plan stays as it was.
  void modelReadsOnlyTheBiologyHandedIn_data() {
    QTest::addColumn<int>("probe");
    QTest::addColumn<bool>("lqModel");
    const std::vector<Probe> probes = Probes();
    // Two rows for each of the 16 probes. The index keeps the row names unique, because
    // CalcCourseBED and CalcCoursePC appear once for each of six modalities.
    for (int i = 0; i < int(probes.size()); ++i) {
      QTest::addRow("%s #%d LQ", probes[i].name, i) << i << true;
      QTest::addRow("%s #%d TDF", probes[i].name, i) << i << false;
    }
  }
  void modelReadsOnlyTheBiologyHandedIn() {
    QFETCH(int, probe);
    QFETCH(bool, lqModel);
    const Probe p = Probes()[probe];
    // Gives CalcCoursePC a list of included courses with late repair switched on. They start 40
    // days apart: course 1 on 11 April 2026, course 2 on 21 May.
    EditPlan([](PlanState &plan) {
      for (int i = 1; i < kNumCourses; ++i) {
        plan.gCourse[i].include = true;
        plan.gCourse[i].useLateRepair = true;
        plan.gCourse[i].LateRepair = 0.4;
        plan.gCourse[i].startDate = QelDate::FromYMD(2026, 3, 2).AddDays(40 * i);
      }
    });
    Biology handed = Unusual();
    handed.model = lqModel ? kModelLQ : kModelTDF;

    // First run: the plan and the biology passed in agree, so the result is the same whichever of
    // them a function reads.
    EditPlanBio([&](BiologyState &b) { TakeBiology(b, handed); });
    const Outputs expected = p.run(handed);

    // Now the plan holds the defaults, which differ from the biology passed in. The snapshots are
    // taken after this edit, so a later difference can only come from the probe.
    EditPlanBio([](BiologyState &b) { TakeBiology(b, Biology{}); });
    const BiologyState before = PlanBio();
    const PlanTotals totalsBefore = TotalsNow();
    // Vectors are compared with exact equality, without QCOMPARE's tolerance for single doubles;
    // the same input must give identical numbers.
    QCOMPARE(p.run(handed), expected);
    QVERIFY(PlanBio() == before && TotalsNow() == totalsBefore);
  }
};

QTEST_GUILESS_MAIN(TestStatePlanBiology)
#include "test_state_planbiology.moc"
