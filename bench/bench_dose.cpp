// Times the dose model where the program calls it most: the central recompute
// of a plan's eight courses after every edit, and the inverse solves that the
// equivalent-course window and the plots make for every point of a curve.
// Every figure compares two sides run side by side (sidebyside.h): the plan
// BED with its time corrections against the course BED alone, each inverse
// solve against one forward course BED of the same course (what a solve
// costs in forward evaluations), and the course BED of a thousand varied
// courses against a loop that writes the same formulas out by hand over the
// same array, once with the biology worked out for the loop (as the plan
// recompute runs it) and once with the Biology handed to each course (as the
// plots and solvers call it) (goal: at most 1.5 times the hand-inlined loop),
// so the cost of the dose model's structure (calls, dispatch, reads of the
// Biology it is handed) shows as a ratio.

#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "planbiologysetup.h"
#include "state/globals.h"

#include "sidebyside.h"
#include "testsupport.h"

#include <QtTest>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

class BenchDose : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void planBEDWithTimeCorrections();
  void inverseSolveEBRT();
  void inverseSolveSBRTLQL();
  void courseBEDAgainstHandInlined_data();
  void courseBEDAgainstHandInlined();

private:
  volatile double mSink = 0;
};

void BenchDose::initTestCase() {
  ResetProgramState();
  EditPlanBio([&](BiologyState &b) {
    b.gInclProlif = true;
    b.gLQModeAcute = b.gLQModeLate = kLQModeLQL;
  });
  const Modality types[8] = {kEBRT, kEBRT, kSBRT, kHDR, kLDR, kPerm, kSRS, kEBRT};
  const QelDate start = QelDate::FromYMD(2026, 1, 5);
  EditPlan([&](PlanState &plan) {
    for (int i = 0; i < kNumCourses; ++i) {
      RegimenClass &c = plan.gCourse[i];
      c.Init(i, gPrefs.Week());
      c.type = types[i];
      c.include = true;
      c.startDate = start.AddDays(45 * i);
      c.numDays = 40;
      c.useLateRepair = true;
      c.LateRepair = 0.3;
      if (c.type == RegimenClass::kLDR) {
        c.numFractions = 2;
        c.time = 48;
      }
    }
  });
}

namespace {
constexpr int kRounds = 21;
} // namespace

void BenchDose::planBEDWithTimeCorrections() {
  const double reference = PlanNow().gCourse[0].startDate.TotalSeconds();
  // The recompute takes the plan's biology once per pass, as the program does.
  // Both sides work on the plan's courses as one edit of the plan, so that
  // no copy of the plan is timed.
  bench::SideBySide r;
  EditPlan([&](PlanState &plan) {
    r = bench::RunSideBySide(
        kRounds, 20000,
        [&] {
          const Biology bio = OpenPlan::Get().DoseBiology();
          double total = 0;
          for (int i = 0; i < kNumCourses; ++i) {
            CalcCoursePC(plan.gCourse[i], reference, bio, plan.gCourse);
            CalcCourseBED(plan.gCourse[i], bio);
            total += plan.gCourse[i].AcuteBED + plan.gCourse[i].LateBED;
          }
          mSink = total;
        },
        [&] {
          const Biology bio = OpenPlan::Get().DoseBiology();
          double total = 0;
          for (int i = 0; i < kNumCourses; ++i) {
            CalcCourseBED(plan.gCourse[i], bio);
            total += plan.gCourse[i].AcuteBED + plan.gCourse[i].LateBED;
          }
          mSink = total;
        });
  });
  bench::Print("eight courses: BED with time corrections vs course BED alone", "with time corrections (us/plan)",
               "course BED alone (us/plan)", r, 1e6, "us");
}

void BenchDose::inverseSolveEBRT() {
  RegimenClass c = PlanNow().gCourse[0];
  const Biology bio = OpenPlan::Get().DoseBiology();
  double target = 72;
  const auto r = bench::RunSideBySide(
      kRounds, 200000,
      [&] {
        mSink = CalcEBRTDosePerFraction(c, target, 1.5, 10, bio);
        target += 1e-9;
      },
      [&] {
        CalcCourseBED(c, bio);
        mSink = c.AcuteBED;
      });
  bench::Print("EBRT dose per fraction for a BED vs one course BED", "inverse solve (us)", "forward course BED (us)", r,
               1e6, "us");
}

void BenchDose::inverseSolveSBRTLQL() {
  RegimenClass c = PlanNow().gCourse[2];
  const Biology bio = OpenPlan::Get().DoseBiology();
  double target = 240;
  const auto r = bench::RunSideBySide(
      kRounds, 100000,
      [&] {
        mSink = CalcSBRTDosePerFraction(c, target, 1.5, c.Alpha, 10, kLQModeLQL, 20, 1, true, bio);
        target += 1e-9;
      },
      [&] {
        CalcCourseBED(c, bio);
        mSink = c.AcuteBED;
      });
  bench::Print("SBRT (LQ-L) dose per fraction for a BED vs one course BED", "inverse solve (us)",
               "forward course BED (us)", r, 1e6, "us");
}

namespace {

enum Kind { kEBRTLQ, kSBRTLQL, kLDRLQ };

constexpr int kPoolSize = 1000; // distinct courses
constexpr int kPassesPerTurn = 200;

std::vector<RegimenClass> VariedCourses(int kind) {
  std::mt19937_64 rng(20261216 + kind);
  auto uniform = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto count = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<RegimenClass> pool(kPoolSize);
  for (RegimenClass &c : pool) {
    c.doseRxPct = uniform(80, 100);
    c.doseTxPct = uniform(50, 110);
    c.RBE = uniform(0.8, 1.5);
    c.AcutePC = uniform(0, 5);
    c.LateRC = uniform(0, 0.3);
    switch (kind) {
    case kEBRTLQ:
      c.type = RegimenClass::kEBRT;
      c.RxFrac = uniform(100, 800);
      c.numFractions = count(1, 40);
      break;
    case kSBRTLQL:
      // Tissue doses on both sides of the transition doses (6 and 20 Gy).
      c.type = RegimenClass::kSBRT;
      c.RxFrac = uniform(300, 3500);
      c.numFractions = count(1, 5);
      break;
    default:
      c.type = RegimenClass::kLDR;
      c.RxFrac = uniform(1000, 8000);
      c.numFractions = count(1, 3);
      c.time = count(0, 9) == 0 ? 0.0 : uniform(1, 200);
      c.Thalf = uniform(0.5, 4);
      break;
    }
  }
  return pool;
}

inline double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// The course BED of every course of the pool, written out for one kind with
// the plan's parameters read once; the same operations in the same order as
// the dose model, so the sums agree to the last bit.
double HandInlinedPass(int kind, std::vector<RegimenClass> &pool) {
  const double xA = PlanBio().gABAcute;
  const double xL = PlanBio().gABLate;
  const bool prolif = PlanBio().gInclProlif;
  double sum = 0;
  switch (kind) {
  case kEBRTLQ:
    for (RegimenClass &c : pool) {
      const double D = c.doseRxPct <= 0 ? 0.0 : c.RxFrac * c.doseTxPct / c.doseRxPct;
      const double d = D * DoseConst::kGyPerCGy;
      const double dn = d * c.numFractions;
      double a = xA > 0 ? dn * (c.RBE + d / xA) : dn * c.RBE;
      double l = xL > 0 ? dn * (c.RBE + d / xL) : dn * c.RBE;
      if (prolif) {
        a = a - c.AcutePC;
        l = l * (1.0 - c.LateRC);
      }
      c.AcuteBED = Finite(a);
      c.LateBED = Finite(l);
      sum += c.AcuteBED + c.LateBED;
    }
    break;
  case kSBRTLQL: {
    // Tangent γ/α, DT = 2·α/β, both effects in LQ-L.
    const double DTA = 2.0 * xA;
    const double DTL = 2.0 * xL;
    const double gaA = PlanBio().gDTkAcute * (1.0 + 2.0 * DTA / xA);
    const double gaL = PlanBio().gDTkLate * (1.0 + 2.0 * DTL / xL);
    for (RegimenClass &c : pool) {
      const double D = c.doseRxPct <= 0 ? 0.0 : c.RxFrac * c.doseTxPct / c.doseRxPct;
      const double d = D * DoseConst::kGyPerCGy;
      const int n = c.numFractions;
      double a;
      if (D < DoseConst::kCGyPerGy * DTA)
        a = xA > 0 ? (d * n) * (c.RBE + d / xA) : (d * n) * c.RBE;
      else
        a = xA > 0 ? n * (DTA * (c.RBE + DTA / xA) + gaA * (d - DTA)) : 0.0;
      double l;
      if (D < DoseConst::kCGyPerGy * DTL)
        l = xL > 0 ? (d * n) * (c.RBE + d / xL) : (d * n) * c.RBE;
      else
        l = xL > 0 ? n * (DTL * (c.RBE + DTL / xL) + gaL * (d - DTL)) : 0.0;
      if (prolif) {
        a = a - c.AcutePC;
        l = l * (1.0 - c.LateRC);
      }
      c.AcuteBED = Finite(a);
      c.LateBED = Finite(l);
      sum += c.AcuteBED + c.LateBED;
    }
    break;
  }
  default:
    for (RegimenClass &c : pool) {
      const double D = c.doseRxPct <= 0 ? 0.0 : c.RxFrac * c.doseTxPct / c.doseRxPct;
      const double d = D * DoseConst::kGyPerCGy;
      const double mu = c.Thalf > 0 ? DoseConst::kLn2 / c.Thalf : 0.0;
      const double muT = mu * c.time;
      const double g = muT > 0 ? (2.0 / muT) * (1.0 - (1.0 - std::exp(-muT)) / muT) : 0.0;
      const int n = c.numFractions;
      double a = n * (xA > 0 ? d * (c.RBE + (d * g) / xA) : d * c.RBE);
      double l = n * (xL > 0 ? d * (c.RBE + (d * g) / xL) : d * c.RBE);
      if (prolif) {
        a = a - c.AcutePC;
        l = l * (1.0 - c.LateRC);
      }
      c.AcuteBED = Finite(a);
      c.LateBED = Finite(l);
      sum += c.AcuteBED + c.LateBED;
    }
    break;
  }
  return sum;
}

// As the plan recompute runs it: the biology worked out once for the loop.
double CourseBEDPass(std::vector<RegimenClass> &pool, const Biology &bio) {
  const DoseKernel::CourseBEDTerms terms(bio);
  double sum = 0;
  for (RegimenClass &c : pool) {
    CalcCourseBED(c, terms);
    sum += c.AcuteBED + c.LateBED;
  }
  return sum;
}

// As the plots and the solvers call it: a course at a time, with the Biology
// itself.
double CourseBEDPassPerCourse(std::vector<RegimenClass> &pool, const Biology &bio) {
  double sum = 0;
  for (RegimenClass &c : pool) {
    CalcCourseBED(c, bio);
    sum += c.AcuteBED + c.LateBED;
  }
  return sum;
}

} // namespace

void BenchDose::courseBEDAgainstHandInlined_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("EBRT LQ") << int(kEBRTLQ);
  QTest::newRow("SBRT LQ-L") << int(kSBRTLQL);
  QTest::newRow("LDR LQ") << int(kLDRLQ);
}

void BenchDose::courseBEDAgainstHandInlined() {
  QFETCH(int, kind);
  EditPlanBio([&](BiologyState &b) {
    b.gModel = kModelLQ;
    b.gInclProlif = true;
    b.gABAcute = 10;
    b.gABLate = 3;
    b.gLQModeAcute = b.gLQModeLate = kLQModeLQL;
    b.gUse2ABAcute = b.gUse2ABLate = true;
    b.gUseTangentAcute = b.gUseTangentLate = true;
    b.gDTkAcute = b.gDTkLate = 1;
  });
  std::vector<RegimenClass> pool = VariedCourses(kind);
  const Biology bio = OpenPlan::Get().DoseBiology();

  // The comparison is only fair if both loops compute the same thing from
  // the same array: one pass of each, compared to the last bit of their sum.
  const double modelSum = CourseBEDPass(pool, bio);
  const double perCourseSum = CourseBEDPassPerCourse(pool, bio);
  const double handSum = HandInlinedPass(kind, pool);

  double sink = 0;
  const auto r = bench::RunSideBySide(
      kRounds, kPassesPerTurn, [&] { sink += CourseBEDPass(pool, bio); }, [&] { sink += HandInlinedPass(kind, pool); });
  mSink = sink;
  // Per course, not per pass of a thousand.
  bench::Print(qPrintable(QStringLiteral("%1: CalcCourseBED vs the hand-inlined loop, same array")
                              .arg(QString::fromLatin1(QTest::currentDataTag()))),
               "CalcCourseBED (ns/course)", "hand-inlined (ns/course)", r, 1e9 / kPoolSize, "ns", 1.5);

  const auto perCourse = bench::RunSideBySide(
      kRounds, kPassesPerTurn, [&] { sink += CourseBEDPassPerCourse(pool, bio); },
      [&] { sink += HandInlinedPass(kind, pool); });
  mSink = sink;
  bench::Print(qPrintable(QStringLiteral("%1: CalcCourseBED with the Biology, a course at a time, vs the same loop")
                              .arg(QString::fromLatin1(QTest::currentDataTag()))),
               "CalcCourseBED(course, Biology) (ns/course)", "hand-inlined (ns/course)", perCourse, 1e9 / kPoolSize,
               "ns", 1.5);
  QVERIFY(modelSum > 0);
  QVERIFY2(perCourseSum == handSum,
           qPrintable(QStringLiteral("sums differ: %1 / %2").arg(perCourseSum, 0, 'g', 17).arg(handSum, 0, 'g', 17)));
  QVERIFY2(modelSum == handSum,
           qPrintable(QStringLiteral("sums differ: %1 / %2").arg(modelSum, 0, 'g', 17).arg(handSum, 0, 'g', 17)));
}

QTEST_GUILESS_MAIN(BenchDose)
#include "bench_dose.moc"
