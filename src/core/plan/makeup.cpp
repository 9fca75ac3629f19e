#include "plan/makeup.h"

#include "model/dose.h"
#include "plan/autosequence.h"
#include "plan/courseedit.h"

#include <array>
#include <cmath>

namespace {

constexpr int kLastCourse = kNumCourses - 1;

bool Tagged(const RegimenClass &c, bool acute) { return acute ? c.AcuteIntended : c.LateIntended; }

bool ValidCourse(int i) { return i >= 0 && i < kNumCourses; }

// The parameters of the biology sheet: with the dose and the modality they
// are all a course's BED depends on.
void CopyCourseBiology(const RegimenClass &from, RegimenClass &to) {
  to.Alpha = from.Alpha;
  to.Tpot = from.Tpot;
  to.Thalf = from.Thalf;
  to.k = from.k;
  to.Tk = from.Tk;
  to.Tgap = from.Tgap;
  to.useK = from.useK;
  to.useTminus1 = from.useTminus1;
  to.LateRepair = from.LateRepair;
  to.useLateRepair = from.useLateRepair;
  to.TDFdPower = from.TDFdPower;
  to.TDFTNPower = from.TDFTNPower;
}

} // namespace

bool InitMakeupAcute(MakeupCourses courses, bool acuteEffects) {
  int acute = 0, late = 0;
  for (const RegimenClass &c : courses) {
    acute += c.AcuteIntended ? 1 : 0;
    late += c.LateIntended ? 1 : 0;
  }
  if (acute > 0 && late == 0)
    return true;
  if (acute == 0 && late > 0)
    return false;
  return acuteEffects;
}

int InitIntendedCourse(MakeupCourses courses, bool acute) {
  for (int i = 0; i < kNumCourses; ++i)
    if (Tagged(courses[i], acute))
      return i;
  return kLastCourse;
}

int InitMakeupCourse(MakeupCourses courses) {
  int last = kLastCourse - 1;
  for (int i = kLastCourse; i >= 0; --i)
    if (courses[i].include) {
      last = i;
      break;
    }
  return (last < kLastCourse - 1 ? last : kLastCourse - 1) + 1;
}

int InitNumFractions(MakeupCourses courses, int intended) {
  if (!ValidCourse(intended))
    return 0;
  qint64 n = GetNumFractions(courses[intended]);
  for (int i = 0; i < kNumCourses; ++i)
    if (i != intended && courses[i].include)
      n -= GetNumFractions(courses[i]);
  return n > 0 ? int(n) : 0;
}

MakeupChoice DefaultMakeup(MakeupCourses courses, bool acuteEffects) {
  MakeupChoice m;
  m.makeupAcute = InitMakeupAcute(courses, acuteEffects);
  m.intendedCourseNum = InitIntendedCourse(courses, m.makeupAcute);
  m.makeupCourseNum = InitMakeupCourse(courses);
  m.makeupFractions = InitNumFractions(courses, m.intendedCourseNum);
  return m;
}

double IntendedBED(const RegimenClass &intended, bool acute) { return intended.GetBED(acute); }

double OwedBED(const RegimenClass &intended, bool acute, double acuteTotal, double lateTotal) {
  const double owed = IntendedBED(intended, acute) - DeliveredBED(acute, acuteTotal, lateTotal);
  return owed > 0 ? owed : 0.0;
}

bool MakeupCanCalculate(MakeupCourses courses, const MakeupChoice &choice, double owed) {
  if (!(owed > 0) || choice.makeupFractions < 1 || !ValidCourse(choice.makeupCourseNum))
    return false;
  if (choice.makeupCourseNum == choice.intendedCourseNum)
    return false;
  return !courses[choice.makeupCourseNum].include;
}

QString MakeupCourseRefusal(MakeupCourses courses, const MakeupChoice &choice) {
  if (choice.makeupCourseNum == choice.intendedCourseNum)
    return QStringLiteral("The makeup course is the intended course: choose another course for the makeup.");
  if (ValidCourse(choice.makeupCourseNum) && courses[choice.makeupCourseNum].include)
    return QStringLiteral("The makeup course is an included course: choose a course that is not included.");
  if (choice.makeupFractions < 1)
    return QStringLiteral("The makeup course has no fractions: enter at least one.");
  return {};
}

void LoadMakeupTarget(RegimenClass &esc, const RegimenClass &intended, double owed, int fractions) {
  esc.targetBED = owed;
  esc.matchTR = false;
  esc.type = intended.type;
  esc.doseTxPct = intended.doseTxPct;
  esc.name = QStringLiteral("Makeup for ") + intended.name;
  esc.numFractions = fractions;
  esc.doseRxPct = intended.doseRxPct;
  esc.RxFrac = 1.0;
}

bool InstallMakeupCourse(RegimenClass &c, const RegimenClass &esc) {
  bool taken = true;
  const auto Take = [&taken](const CourseEditResult &r) { taken = taken && !r.refused; };
  c.type = esc.type;
  c.isotope = esc.isotope;
  Take(SetCourseRBE(c, esc.RBE));
  CopyCourseBiology(esc, c);
  Take(SetCourseDoseRxPct(c, esc.doseRxPct));
  Take(SetCourseDoseTxPct(c, esc.doseTxPct));
  if (IsFractionated(c.type)) {
    // The count first, with the dose per fraction held; then the dose per
    // fraction with the count held, which gives the total.
    c.EBRTLockedField = kEBRTLockDosePerFraction;
    Take(SetCourseFractions(c, GetNumFractions(esc)));
    c.EBRTLockedField = kEBRTLockFractions;
    Take(SetCourseRxFrac(c, esc.RxFrac));
  } else if (c.type == kLDR) {
    // The time with the dose per implant held, then the dose with the time
    // held; the solved rate is the one the course keeps.
    const LDRLock lock = c.LDRLockedField;
    Take(SetCourseFractions(c, GetNumFractions(esc)));
    c.LDRLockedField = kLDRLockDosePerImplant;
    Take(SetCourseTime(c, esc.time));
    c.LDRLockedField = kLDRLockTime;
    Take(SetCourseRxFrac(c, esc.RxFrac));
    c.doseRate = esc.doseRate;
    c.LDRLockedField = lock;
  } else if (c.type == kPerm) {
    SetNumFractions(c, GetNumFractions(esc));
    c.RxFrac = esc.RxFrac;
    Take(SetCourseDoseRate(c, esc.doseRate));
  }
  c.include = true;
  c.name = esc.name;
  c.EBRTLockedField = kEBRTLockFractions;
  return taken;
}

namespace {

// What the equivalent course is prescribed by: its initial dose rate for a
// permanent implant, its dose per fraction (per implant) otherwise.
double Prescription(const RegimenClass &esc) { return esc.type == RegimenClass::kPerm ? esc.doseRate : esc.RxFrac; }

void SetPrescription(RegimenClass &esc, double p) {
  if (esc.type == RegimenClass::kPerm) {
    esc.doseRate = p;
    return;
  }
  esc.RxFrac = p;
  if (esc.type == RegimenClass::kLDR)
    esc.doseRate = esc.time > 0 ? p / esc.time : 0.0;
}

// The search's steps: doublings to find a prescription past the goal, then
// halvings of the bracket down to the last bit of a double.
constexpr int kMaxDoublings = 64;
constexpr int kMaxHalvings = 200;

} // namespace

std::optional<RegimenClass> SolveMakeupCourse(ConstPlanCourses plan, int makeupCourse, const RegimenClass &esc,
                                              bool acute, double goal, const Biology &bio,
                                              const HolidayLists &holidays) {
  if (!ValidCourse(makeupCourse) || !std::isfinite(goal))
    return std::nullopt;
  std::array<RegimenClass, kNumCourses> courses;
  std::copy(plan.begin(), plan.end(), courses.begin());
  RegimenClass placed = courses[static_cast<size_t>(makeupCourse)];
  // Placed as the plan stands: the make-up follows what was given.
  if (const std::optional<QelDate> start = StartAfterLastCourse(plan, makeupCourse, holidays))
    placed.startDate = *start;

  // The course installed with prescription p, and the plan's total of the
  // effect with it; none when an edit rule refuses it.
  RegimenClass candidate;
  const auto Install = [&](double p) -> bool {
    RegimenClass e = esc;
    SetPrescription(e, p);
    candidate = placed;
    return InstallMakeupCourse(candidate, e) && std::isfinite(candidate.totalDose);
  };
  const auto Excess = [&](double p) -> std::optional<double> {
    if (!Install(p))
      return std::nullopt;
    std::array<RegimenClass, kNumCourses> trial = courses;
    trial[static_cast<size_t>(makeupCourse)] = candidate;
    const PlanTotals totals = RecomputePlan(trial, bio, holidays);
    if (totals.refused)
      return std::nullopt;
    return totals.BED(acute) - goal;
  };

  // The course's BED rises with its prescription: bracket the goal between
  // a prescription short of it and one past it, starting from what the
  // equivalent course alone needs, and halve the bracket.
  const double start = Prescription(esc);
  double hi = std::isfinite(start) && start > 0 ? start : 1.0;
  std::optional<double> f = Excess(hi);
  if (!f)
    return std::nullopt;
  if (*f == 0)
    return Install(hi) ? std::optional<RegimenClass>(candidate) : std::nullopt;
  double lo = 0;
  if (*f < 0) {
    lo = hi;
    bool past = false;
    for (int i = 0; i < kMaxDoublings && !past; ++i) {
      hi *= 2;
      f = Excess(hi);
      if (!f)
        return std::nullopt;
      past = *f >= 0;
      if (!past)
        lo = hi;
    }
    if (!past)
      return std::nullopt;
  } else {
    // Past the goal already: a course of no dose falls short of it, unless
    // the plan reaches it without the make-up's dose.
    const std::optional<double> none = Excess(0);
    if (!none)
      return std::nullopt;
    if (*none >= 0)
      return Install(0) ? std::optional<RegimenClass>(candidate) : std::nullopt;
  }
  for (int i = 0; i < kMaxHalvings; ++i) {
    const double mid = lo + 0.5 * (hi - lo);
    if (!(mid > lo && mid < hi))
      break;
    const std::optional<double> m = Excess(mid);
    if (!m)
      return std::nullopt;
    if (*m == 0) {
      lo = hi = mid;
      break;
    }
    (*m < 0 ? lo : hi) = mid;
  }
  // The end of the bracket nearer the goal.
  const std::optional<double> atLo = Excess(lo), atHi = Excess(hi);
  if (!atLo || !atHi)
    return std::nullopt;
  const double p = std::fabs(*atLo) <= std::fabs(*atHi) ? lo : hi;
  return Install(p) ? std::optional<RegimenClass>(candidate) : std::nullopt;
}
