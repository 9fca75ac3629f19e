// Every public function of the dose model, fed hostile but finite input
// (zeros, the smallest and largest doubles, denormals, negative values, the
// extreme integers), must give a finite result: a quantity without a finite
// value is 0. Inputs reach these functions from plan files, the database and
// typed fields, and an infinity or a NaN would spread through every plan
// total, plot coordinate and printed value.

#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "plan/planbiology.h"
#include "state/globals.h"

#include <QtTest>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const std::vector<double> kHostileDoubles = {0.0,
                                             -0.0,
                                             1e-300,
                                             -1e-300,
                                             1e300,
                                             -1e300,
                                             DBL_MAX,
                                             -DBL_MAX,
                                             DBL_MIN,
                                             -DBL_MIN,
                                             std::numeric_limits<double>::denorm_min(),
                                             -std::numeric_limits<double>::denorm_min(),
                                             1e-310,
                                             -1e-310,
                                             1.0,
                                             -1.0,
                                             0.5,
                                             2.0,
                                             100.0,
                                             1e-12,
                                             1e12};
const std::vector<double> kHostileInts = {0, 1, -1, 2, 3, 30, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
const std::vector<double> kBools = {0, 1};

// Everything a dose function reads: the course, the plain arguments and the
// plan-wide parameters.
struct Probe {
  RegimenClass course;
  double x = 10, alpha = 0.3, ab = 10, DT = 20, k = 1, target = 72, correction = 1.5, reference = 0, D0 = 0.6, n = 5;
  int lqMode = 1;
  bool acute = true;
};

// One input that the sweep varies, with the values it takes.
struct Knob {
  const char *name;
  const std::vector<double> *values;
  std::function<void(Probe &, double)> set;
};

int Int(double v) { return int(v); }

const std::vector<Knob> &Knobs() {
  static const std::vector<Knob> knobs = {
      // The course.
      {"RxFrac", &kHostileDoubles, [](Probe &p, double v) { p.course.RxFrac = v; }},
      {"doseRxPct", &kHostileDoubles, [](Probe &p, double v) { p.course.doseRxPct = v; }},
      {"doseTxPct", &kHostileDoubles, [](Probe &p, double v) { p.course.doseTxPct = v; }},
      {"numFractions", &kHostileInts, [](Probe &p, double v) { p.course.numFractions = Int(v); }},
      {"RBE", &kHostileDoubles, [](Probe &p, double v) { p.course.RBE = v; }},
      {"time", &kHostileDoubles, [](Probe &p, double v) { p.course.time = v; }},
      {"Thalf", &kHostileDoubles, [](Probe &p, double v) { p.course.Thalf = v; }},
      {"doseRate", &kHostileDoubles, [](Probe &p, double v) { p.course.doseRate = v; }},
      {"isotope", &kHostileInts, [](Probe &p, double v) { p.course.isotope = Int(v); }},
      {"numDays", &kHostileInts, [](Probe &p, double v) { p.course.numDays = Int(v); }},
      {"gap", &kHostileInts, [](Probe &p, double v) { p.course.gap = Int(v); }},
      {"courseNum", &kHostileInts, [](Probe &p, double v) { p.course.courseNum = Int(v); }},
      {"include", &kBools, [](Probe &p, double v) { p.course.include = v != 0; }},
      {"simulation", &kBools, [](Probe &p, double v) { p.course.simulation = v != 0; }},
      {"type", &kHostileInts, [](Probe &p, double v) { p.course.type = Modality(Int(v)); }},
      {"TDFdPower", &kHostileDoubles, [](Probe &p, double v) { p.course.TDFdPower = v; }},
      {"TDFTNPower", &kHostileDoubles, [](Probe &p, double v) { p.course.TDFTNPower = v; }},
      {"Alpha", &kHostileDoubles, [](Probe &p, double v) { p.course.Alpha = v; }},
      {"Tpot", &kHostileDoubles, [](Probe &p, double v) { p.course.Tpot = v; }},
      {"k", &kHostileDoubles, [](Probe &p, double v) { p.course.k = v; }},
      {"Tk", &kHostileDoubles, [](Probe &p, double v) { p.course.Tk = v; }},
      {"LateRepair", &kHostileDoubles, [](Probe &p, double v) { p.course.LateRepair = v; }},
      {"useLateRepair", &kBools, [](Probe &p, double v) { p.course.useLateRepair = v != 0; }},
      {"useTminus1", &kBools, [](Probe &p, double v) { p.course.useTminus1 = v != 0; }},
      {"AcutePC", &kHostileDoubles, [](Probe &p, double v) { p.course.AcutePC = v; }},
      {"LateRC", &kHostileDoubles, [](Probe &p, double v) { p.course.LateRC = v; }},
      // The arguments.
      {"x", &kHostileDoubles, [](Probe &p, double v) { p.x = v; }},
      {"alpha", &kHostileDoubles, [](Probe &p, double v) { p.alpha = v; }},
      {"ab", &kHostileDoubles, [](Probe &p, double v) { p.ab = v; }},
      {"DT", &kHostileDoubles, [](Probe &p, double v) { p.DT = v; }},
      {"DTk", &kHostileDoubles, [](Probe &p, double v) { p.k = v; }},
      {"target", &kHostileDoubles, [](Probe &p, double v) { p.target = v; }},
      {"correction", &kHostileDoubles, [](Probe &p, double v) { p.correction = v; }},
      {"reference", &kHostileDoubles, [](Probe &p, double v) { p.reference = v; }},
      {"D0", &kHostileDoubles, [](Probe &p, double v) { p.D0 = v; }},
      {"n", &kHostileDoubles, [](Probe &p, double v) { p.n = v; }},
      {"lqMode", &kHostileInts, [](Probe &p, double v) { p.lqMode = Int(v); }},
      {"acute", &kBools, [](Probe &p, double v) { p.acute = v != 0; }},
      // The plan-wide parameters.
      {"PlanBio().gModel", &kHostileInts,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gModel = BioModel(Int(v)); }); }},
      {"PlanBio().gABAcute", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gABAcute = v; }); }},
      {"PlanBio().gABLate", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gABLate = v; }); }},
      {"PlanBio().gDTAcute", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gDTAcute = v; }); }},
      {"PlanBio().gDTLate", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gDTLate = v; }); }},
      {"PlanBio().gDTkAcute", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gDTkAcute = v; }); }},
      {"PlanBio().gDTkLate", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gDTkLate = v; }); }},
      {"PlanBio().gGARatioAcute", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gGARatioAcute = v; }); }},
      {"PlanBio().gGARatioLate", &kHostileDoubles,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gGARatioLate = v; }); }},
      {"PlanBio().gLQModeAcute", &kHostileInts,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gLQModeAcute = LQMode(Int(v)); }); }},
      {"PlanBio().gLQModeLate", &kHostileInts,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gLQModeLate = LQMode(Int(v)); }); }},
      {"PlanBio().gUse2ABAcute", &kBools,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gUse2ABAcute = v != 0; }); }},
      {"PlanBio().gUse2ABLate", &kBools,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gUse2ABLate = v != 0; }); }},
      {"PlanBio().gUseTangentAcute", &kBools,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gUseTangentAcute = v != 0; }); }},
      {"PlanBio().gUseTangentLate", &kBools,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gUseTangentLate = v != 0; }); }},
      {"PlanBio().gInclProlif", &kBools,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gInclProlif = v != 0; }); }},
      {"PlanBio().gGenericProlif", &kBools,
       [](Probe &, double v) { EditPlanBio([&](BiologyState &b) { b.gGenericProlif = v != 0; }); }},
      {"plan gaps", &kHostileInts,
       [](Probe &, double v) {
         EditPlan([&](PlanState &plan) {
           for (RegimenClass &c : plan.gCourse)
             c.gap = Int(v);
         });
       }},
      {"plan LateRepair", &kHostileDoubles,
       [](Probe &, double v) {
         EditPlan([&](PlanState &plan) {
           for (RegimenClass &c : plan.gCourse)
             c.LateRepair = v;
         });
       }},
  };
  return knobs;
}

using Outputs = std::vector<double>;
using DoseFunction = std::function<Outputs(Probe &)>;

// The public dose functions, each reduced to the numbers it gives back.
const QMap<QString, DoseFunction> &Functions() {
  static const QMap<QString, DoseFunction> functions = {
      {u"parameter accessors"_s,
       [](Probe &p) {
         Outputs out = {GetABRatio(PlanBio(), p.acute), GetDTDose(PlanBio(), p.acute), GetDTkFactor(PlanBio(), p.acute),
                        GetGARatio(PlanBio(), p.acute), TotalsNow().BED(p.acute),      TotalsNow().PC(p.acute)};
         EditPlanBio([&](BiologyState &b) { (p.acute ? b.gDTAcute : b.gDTLate) = p.DT; });
         out.push_back(GetDTDose(PlanBio(), p.acute));
         return out;
       }},
      {u"GetDosePerFraction"_s, [](Probe &p) { return Outputs{GetDosePerFraction(p.course)}; }},
      {u"SetDosePerFraction"_s,
       [](Probe &p) {
         SetDosePerFraction(p.course, p.x);
         return Outputs{p.course.RxFrac, GetDosePerFraction(p.course)};
       }},
      {u"CalcRxFraction"_s, [](Probe &p) { return Outputs{CalcRxFraction(p.course, p.x)}; }},
      {u"CalcCourseBED"_s,
       [](Probe &p) {
         CalcCourseBED(p.course, OpenPlan::Get().DoseBiology());
         return Outputs{p.course.AcuteBED, p.course.LateBED};
       }},
      {u"CalcBED"_s, [](Probe &p) { return Outputs{CalcBED(p.course, p.x, OpenPlan::Get().DoseBiology())}; }},
      {u"CalcBEDSBRT"_s,
       [](Probe &p) {
         return Outputs{
             CalcBEDSBRT(p.course, p.alpha, p.x, LQMode(p.lqMode), p.DT, p.k, p.acute, OpenPlan::Get().DoseBiology())};
       }},
      {u"CalcBEDLDR"_s, [](Probe &p) { return Outputs{CalcBEDLDR(p.course, p.x, OpenPlan::Get().DoseBiology())}; }},
      {u"CalcBEDPerm"_s, [](Probe &p) { return Outputs{CalcBEDPerm(p.course, p.x, OpenPlan::Get().DoseBiology())}; }},
      {u"GetMu"_s, [](Probe &p) { return Outputs{GetMu(p.course)}; }},
      {u"CalcDT"_s, [](Probe &p) { return Outputs{CalcDT(p.ab)}; }},
      {u"CalcGammaOverAlpha"_s,
       [](Probe &p) { return Outputs{CalcGammaOverAlpha(p.ab, p.DT, p.k, p.acute, OpenPlan::Get().DoseBiology())}; }},
      {u"CalcGamma"_s,
       [](Probe &p) { return Outputs{CalcGamma(p.alpha, p.ab, p.DT, p.k, p.acute, OpenPlan::Get().DoseBiology())}; }},
      {u"CalcD0"_s,
       [](Probe &p) {
         double n = std::numeric_limits<double>::quiet_NaN();
         const double D0 = CalcD0(p.alpha, p.ab, p.DT, p.k, p.acute, n, OpenPlan::Get().DoseBiology());
         return Outputs{D0, n, CalcDQ(D0, n)};
       }},
      {u"CalcDQ"_s, [](Probe &p) { return Outputs{CalcDQ(p.D0, p.n)}; }},
      {u"CalcEBRTDosePerFraction"_s,
       [](Probe &p) {
         return Outputs{CalcEBRTDosePerFraction(p.course, p.target, p.correction, p.ab, OpenPlan::Get().DoseBiology())};
       }},
      {u"CalcLDRDosePerFraction"_s,
       [](Probe &p) {
         return Outputs{CalcLDRDosePerFraction(p.course, p.target, p.correction, p.ab, OpenPlan::Get().DoseBiology())};
       }},
      {u"CalcPermDoseRate"_s,
       [](Probe &p) {
         return Outputs{CalcPermDoseRate(p.course, p.target, p.correction, p.ab, OpenPlan::Get().DoseBiology())};
       }},
      {u"CalcSBRTDosePerFraction"_s,
       [](Probe &p) {
         return Outputs{CalcSBRTDosePerFraction(p.course, p.target, p.correction, p.alpha, p.ab, LQMode(p.lqMode), p.DT,
                                                p.k, p.acute, OpenPlan::Get().DoseBiology())};
       }},
      {u"CalcRepopDays"_s,
       [](Probe &p) {
         const int h = CalcRepopDays(p.course, OpenPlan::Get().DoseBiology());
         // Counted days are never negative.
         return Outputs{h < 0 ? std::numeric_limits<double>::quiet_NaN() : double(h)};
       }},
      {u"CalcAcutePC"_s,
       [](Probe &p) { return Outputs{CalcAcutePC(p.course, p.reference, OpenPlan::Get().DoseBiology())}; }},
      {u"CalcLateRepair"_s,
       [](Probe &p) {
         const double rc = CalcLateRepair(p.course, p.reference, PlanNow().gCourse);
         return Outputs{rc < 0 || rc > 1 ? std::numeric_limits<double>::quiet_NaN() : rc};
       }},
      {u"CalcCoursePC"_s,
       [](Probe &p) {
         CalcCoursePC(p.course, p.reference, OpenPlan::Get().DoseBiology(), PlanNow().gCourse);
         CalcCourseBED(p.course, OpenPlan::Get().DoseBiology());
         return Outputs{p.course.AcutePC, p.course.LateRC, p.course.AcuteBED, p.course.LateBED};
       }},
      {u"CalcPlanAcutePC"_s,
       [](Probe &p) {
         // The course in a plan whose first course starts on its own day.
         std::array<RegimenClass, kNumCourses> plan;
         std::copy(std::begin(PlanNow().gCourse), std::end(PlanNow().gCourse), plan.begin());
         plan[1] = p.course;
         const Biology bio = OpenPlan::Get().DoseBiology();
         const double days = CalcPlanRepopDays(plan, 1, p.reference, bio);
         return Outputs{days < 0 ? std::numeric_limits<double>::quiet_NaN() : days,
                        CalcPlanAcutePC(plan, 1, p.reference, bio)};
       }},
      {u"radionuclides"_s,
       [](Probe &p) {
         const int code = p.course.isotope;
         return Outputs{GetIsotopeThalf(code), GetIsotopeLambda(code), GetIsotopeRBE(code)};
       }},
  };
  return functions;
}

// A setting of the sweep: model, modality, LQ mode and tangent switch, with
// sane values everywhere else, so that each hostile value reaches the
// formula it is meant for.
struct Scenario {
  int model;
  int type;
  int lqMode;
  bool tangent;
};

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> all;
  for (int model : {0, 1})
    for (int type = RegimenClass::kEBRT; type <= RegimenClass::kSBRT; ++type)
      for (int lqMode : {0, 1})
        for (bool tangent : {true, false})
          all.push_back({model, type, lqMode, tangent});
  return all;
}

// The plan-wide values the knobs change, so that each check starts from its
// scenario's values without rebuilding the whole module state.
struct Plan {
  qint32 model, lqModeAcute, lqModeLate;
  double abAcute, abLate, dtAcute, dtLate, dtkAcute, dtkLate, gaAcute, gaLate;
  bool use2ABAcute, use2ABLate, tangentAcute, tangentLate, inclProlif, genericProlif;
  int gaps[kNumCourses];
  double lateRepair[kNumCourses];
};

Plan CapturePlan() {
  Plan plan{PlanBio().gModel,
            PlanBio().gLQModeAcute,
            PlanBio().gLQModeLate,
            PlanBio().gABAcute,
            PlanBio().gABLate,
            PlanBio().gDTAcute,
            PlanBio().gDTLate,
            PlanBio().gDTkAcute,
            PlanBio().gDTkLate,
            PlanBio().gGARatioAcute,
            PlanBio().gGARatioLate,
            PlanBio().gUse2ABAcute,
            PlanBio().gUse2ABLate,
            PlanBio().gUseTangentAcute,
            PlanBio().gUseTangentLate,
            PlanBio().gInclProlif,
            PlanBio().gGenericProlif,
            {},
            {}};
  for (int i = 0; i < kNumCourses; ++i) {
    plan.gaps[i] = PlanNow().gCourse[i].gap;
    plan.lateRepair[i] = PlanNow().gCourse[i].LateRepair;
  }
  return plan;
}

void RestorePlan(const Plan &plan) {
  EditPlanBio([&](BiologyState &b) {
    b.gModel = BioModel(plan.model);
    b.gLQModeAcute = LQMode(plan.lqModeAcute);
    b.gLQModeLate = LQMode(plan.lqModeLate);
    b.gABAcute = plan.abAcute;
    b.gABLate = plan.abLate;
    b.gDTAcute = plan.dtAcute;
    b.gDTLate = plan.dtLate;
    b.gDTkAcute = plan.dtkAcute;
    b.gDTkLate = plan.dtkLate;
    b.gGARatioAcute = plan.gaAcute;
    b.gGARatioLate = plan.gaLate;
    b.gUse2ABAcute = plan.use2ABAcute;
    b.gUse2ABLate = plan.use2ABLate;
    b.gUseTangentAcute = plan.tangentAcute;
    b.gUseTangentLate = plan.tangentLate;
    b.gInclProlif = plan.inclProlif;
    b.gGenericProlif = plan.genericProlif;
  });
  EditPlan([&](PlanState &p) {
    for (int i = 0; i < kNumCourses; ++i) {
      p.gCourse[i].gap = plan.gaps[i];
      p.gCourse[i].LateRepair = plan.lateRepair[i];
    }
  });
}

struct Base {
  Scenario scenario;
  Probe probe;
  Plan plan;
};

Base MakeBase(const Scenario &s) {
  ResetProgramState();
  const QelDate start = QelDate::FromYMD(2026, 1, 5);
  EditPlan([&](PlanState &plan) {
    for (int i = 0; i < kNumCourses; ++i) {
      plan.gCourse[i].include = true;
      plan.gCourse[i].startDate = start.AddDays(60 * i);
      plan.gCourse[i].useLateRepair = true;
      plan.gCourse[i].LateRepair = 0.3;
    }
  });
  EditPlanBio([&](BiologyState &b) {
    b.gModel = BioModel(s.model);
    b.gLQModeAcute = b.gLQModeLate = LQMode(s.lqMode);
    b.gUseTangentAcute = b.gUseTangentLate = s.tangent;
    b.gInclProlif = true;
  });
  Probe p;
  p.course = PlanNow().gCourse[1];
  p.course.courseNum = 1;
  p.course.type = Modality(s.type);
  p.course.time = 48;
  p.course.useLateRepair = true;
  p.course.LateRepair = 0.3;
  p.course.AcutePC = 1;
  p.course.LateRC = 0.1;
  p.reference = start.TotalSeconds();
  p.lqMode = s.lqMode;
  return {s, p, CapturePlan()};
}

std::vector<Base> Bases() {
  std::vector<Base> bases;
  for (const Scenario &s : Scenarios())
    bases.push_back(MakeBase(s));
  return bases;
}

QString Describe(const Scenario &s, const std::vector<std::pair<int, double>> &settings) {
  QString text = QStringLiteral("model %1, type %2, LQ mode %3, tangent %4")
                     .arg(s.model)
                     .arg(s.type)
                     .arg(s.lqMode)
                     .arg(s.tangent ? QStringLiteral("on") : QStringLiteral("off"));
  for (const auto &[knob, value] : settings)
    text += QStringLiteral(", %1 = %2").arg(QLatin1String(Knobs()[knob].name)).arg(value, 0, 'g', 17);
  return text;
}

// Runs one function on a base probe with the given knobs set; returns an
// empty string or what went wrong.
QString Check(const DoseFunction &f, const Base &base, const std::vector<std::pair<int, double>> &settings) {
  RestorePlan(base.plan);
  Probe p = base.probe;
  for (const auto &[knob, value] : settings)
    Knobs()[knob].set(p, value);
  const Outputs out = f(p);
  for (size_t i = 0; i < out.size(); ++i)
    if (!std::isfinite(out[i]))
      return QStringLiteral("output %1 is %2 for %3").arg(i).arg(out[i]).arg(Describe(base.scenario, settings));
  return QString();
}

} // namespace

class TestDoseFinite : public QObject {
  Q_OBJECT
private slots:
  void init() { ResetProgramState(); }
  void cleanup() { ResetProgramState(); }

  void hostileInputGivesFiniteResults_data();
  void hostileInputGivesFiniteResults();

  void noFiniteSolutionIsZero_data();
  void noFiniteSolutionIsZero();
  void absorbedInfinitiesKeepTheirAnswer();
  void damagedDayCountsDoNotOverflow();

private:
  TestEnv mEnv;
};

void TestDoseFinite::hostileInputGivesFiniteResults_data() {
  QTest::addColumn<QString>("function");
  for (const QString &name : Functions().keys())
    QTest::newRow(qPrintable(name)) << name;
}

// Each knob alone at each hostile value, in every scenario; then random
// combinations of several hostile knobs at once (a fixed seed, so a failure
// repeats).
void TestDoseFinite::hostileInputGivesFiniteResults() {
  QFETCH(QString, function);
  const DoseFunction f = Functions().value(function);
  const std::vector<Knob> &knobs = Knobs();
  const std::vector<Base> bases = Bases();
  for (const Base &base : bases)
    for (int knob = 0; knob < int(knobs.size()); ++knob)
      for (double value : *knobs[knob].values) {
        const QString fault = Check(f, base, {{knob, value}});
        if (!fault.isEmpty())
          QFAIL(qPrintable(fault));
      }

  std::mt19937 rng(1729);
  for (int trial = 0; trial < 4000; ++trial) {
    const Base &base = bases[rng() % bases.size()];
    std::vector<std::pair<int, double>> settings;
    const int count = 2 + int(rng() % 4);
    for (int i = 0; i < count; ++i) {
      const int knob = int(rng() % knobs.size());
      const std::vector<double> &values = *knobs[knob].values;
      settings.emplace_back(knob, values[rng() % values.size()]);
    }
    const QString fault = Check(f, base, settings);
    if (!fault.isEmpty())
      QFAIL(qPrintable(fault));
  }
}

void TestDoseFinite::noFiniteSolutionIsZero_data() {
  QTest::addColumn<QString>("function");
  QTest::addColumn<int>("knob");
  QTest::addColumn<double>("value");
  auto knob = [](const char *name) {
    for (int i = 0; i < int(Knobs().size()); ++i)
      if (qstrcmp(Knobs()[i].name, name) == 0)
        return i;
    qFatal("no knob %s", name);
  };
  // α/β so small that 1/(α/β) overflows: the quadratic has no finite root.
  QTest::newRow("EBRT solve, denormal α/β") << "CalcEBRTDosePerFraction" << knob("ab") << 1e-310;
  // RBE/λ overflows in the linear coefficient.
  QTest::newRow("Perm solve, huge RBE") << "CalcPermDoseRate" << knob("RBE") << 1e306;
  // 0.693 / half-time overflows.
  QTest::newRow("repair rate, denormal half-time") << "GetMu" << knob("Thalf") << 1e-310;
  // γ is denormal, so 1/γ overflows.
  QTest::newRow("D0, denormal alpha") << "CalcD0" << knob("alpha") << 1e-310;
  QTest::newRow("2·α/β overflows") << "CalcDT" << knob("ab") << DBL_MAX;
  QTest::newRow("tissue dose overflows") << "GetDosePerFraction" << knob("doseTxPct") << 1e300;
  QTest::newRow("γ/α, denormal α/β") << "CalcGammaOverAlpha" << knob("ab") << 1e-310;
}

void TestDoseFinite::noFiniteSolutionIsZero() {
  QFETCH(QString, function);
  QFETCH(int, knob);
  QFETCH(double, value);
  const Base base = MakeBase({0, RegimenClass::kPerm, 1, true});
  Probe p = base.probe;
  p.course.RxFrac = 1e10; // overflows the tissue dose with a huge percentage
  Knobs()[knob].set(p, value);
  const Outputs out = Functions().value(function)(p);
  QCOMPARE(out.front(), 0.0);
}

// Inside a formula an overflow can vanish again (an infinite repair rate only
// removes the quadratic term); those answers stay what they always were.
void TestDoseFinite::absorbedInfinitiesKeepTheirAnswer() {
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  c.type = RegimenClass::kPerm;
  c.doseRate = 7;
  c.Thalf = 1e-310;
  QCOMPARE(GetMu(c), 0.0);
  // R/λ = 144 Gy, RBE 1, and no quadratic term.
  QVERIFY(std::fabs(CalcBEDPerm(c, 10, OpenPlan::Get().DoseBiology()) - 144.0) < 1e-9);
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QVERIFY(std::fabs(c.LateBED - 144.0) < 1e-9);

  c.type = RegimenClass::kLDR;
  c.RxFrac = 6000;
  c.numFractions = 2;
  c.time = 100;
  QCOMPARE(CalcBEDLDR(c, 3, OpenPlan::Get().DoseBiology()), 60.0);
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE(c.AcuteBED, 120.0);

  // A transition dose of infinity (2·α/β overflowing) keeps a course in LQ.
  c.type = RegimenClass::kSBRT;
  c.RxFrac = 2000;
  c.numFractions = 3;
  EditPlanBio([&](BiologyState &b) {
    b.gLQModeLate = kLQModeLQL;
    b.gABLate = DBL_MAX;
  });
  QCOMPARE(GetDTDose(PlanBio(), false), 0.0);
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE(c.LateBED, 60.0 * (1.0 + 20.0 / DBL_MAX));
}

void TestDoseFinite::damagedDayCountsDoNotOverflow() {
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
  c.useTminus1 = true;
  c.numDays = INT_MIN;
  QCOMPARE(CalcRepopDays(c, OpenPlan::Get().DoseBiology()), 0);
  c.numDays = INT_MAX;
  QCOMPARE(CalcRepopDays(c, OpenPlan::Get().DoseBiology()), INT_MAX - 1);
  // Repopulation already running at the start counts h + gap + 1 days.
  c.numDays = 10;
  c.gap = INT_MAX;
  c.Tk = -1e6;
  c.k = 1;
  const double reference = c.startDate.TotalSeconds();
  QCOMPARE(CalcAcutePC(c, reference, OpenPlan::Get().DoseBiology()), 9.0 + INT_MAX + 1.0);
}

QTEST_GUILESS_MAIN(TestDoseFinite)
#include "test_dose_finite.moc"
