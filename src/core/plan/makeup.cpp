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

// A course the patient was given: one the plan's totals count.
bool Given(const RegimenClass &c) { return c.include && !c.simulation; }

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
  // A permanent implant is made up by another implant, whatever the first
  // one's count.
  if (courses[intended].type == RegimenClass::kPerm)
    return 1;
  qint64 n = GetNumFractions(courses[intended]);
  for (int i = 0; i < kNumCourses; ++i)
    if (i != intended && Given(courses[i]))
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

RegimenClass MakeupCourseOf(const RegimenClass &intended, const RegimenClass &slot, int fractions) {
  RegimenClass c = slot;
  intended.Copy(c, true);
  c.name = QStringLiteral("Makeup for ") + intended.name;
  c.include = true;
  c.simulation = false;
  c.planComplete = false;
  // A complication probability stored for the intended course, or for what
  // the slot held, says nothing about the make-up.
  c.NTCP = 0;
  c.NTCP_N0 = 0;
  c.NTCP_comment.clear();
  SetNumFractions(c, fractions);
  // The count was chosen for the make-up: an edit of the dose keeps it.
  c.EBRTLockedField = kEBRTLockFractions;
  return c;
}

namespace {

// Sets what the make-up is prescribed by, through the planning window's
// edit rules so that the course holds what a user typing it would get: the
// dose per fraction with the fractions held; the dose per implant with the
// implant time held; a permanent implant's initial rate. False when a rule
// refuses it.
bool SetPrescription(RegimenClass &c, double p) {
  if (IsFractionated(c.type))
    return !SetCourseRxFrac(c, p).refused;
  if (c.type == RegimenClass::kLDR) {
    const LDRLock lock = c.LDRLockedField;
    c.LDRLockedField = kLDRLockTime;
    const bool taken = !SetCourseRxFrac(c, p).refused;
    c.LDRLockedField = lock;
    return taken;
  }
  if (c.type == RegimenClass::kPerm)
    return !SetCourseDoseRate(c, p).refused;
  return false;
}

// Where the search starts: the prescription that gives the course alone,
// without its time corrections, the BED still owed.
double FirstGuess(const RegimenClass &c, double owed, bool acute, const Biology &bio) {
  const double ab = bio.AB(acute);
  double p = 0;
  switch (c.type) {
  case RegimenClass::kEBRT: p = CalcEBRTDosePerFraction(c, owed, 0, ab, bio); break;
  case RegimenClass::kSRS:
  case RegimenClass::kHDR:
  case RegimenClass::kSBRT:
    p = CalcSBRTDosePerFraction(c, owed, 0, 0, ab, bio.LQMode(acute), GetDTDose(acute, bio), bio.DTk(acute), acute,
                                bio);
    break;
  case RegimenClass::kLDR: p = CalcLDRDosePerFraction(c, owed, 0, ab, bio); break;
  case RegimenClass::kPerm: p = CalcPermDoseRate(c, owed, 0, ab, bio); break;
  default: break;
  }
  return std::isfinite(p) && p > 0 ? p : 1.0;
}

// The search's steps: doublings to find a prescription past the goal, then
// halvings of the bracket down to the last bit of a double.
constexpr int kMaxDoublings = 64;
constexpr int kMaxHalvings = 200;

} // namespace

std::optional<RegimenClass> SolveMakeupCourse(ConstPlanCourses plan, const MakeupChoice &choice, const Biology &bio,
                                              const HolidayLists &holidays) {
  const int slot = choice.makeupCourseNum;
  const int intended = choice.intendedCourseNum;
  const bool acute = choice.makeupAcute;
  if (!ValidCourse(slot) || !ValidCourse(intended) || slot == intended)
    return std::nullopt;
  const auto At = [](auto &courses, int i) -> auto & { return courses[static_cast<size_t>(i)]; };
  std::array<RegimenClass, kNumCourses> courses;
  std::copy(plan.begin(), plan.end(), courses.begin());
  // The courses' lengths as the plan lays them out now: the make-up follows
  // the last day of the last course given.
  RecomputePlan(courses, bio, holidays);
  At(courses, slot) = MakeupCourseOf(At(courses, intended), At(courses, slot), choice.makeupFractions);
  // Placed as the plan stands, by its own treatment week: the make-up
  // follows what was given and moves none of it.
  RegimenClass placed = At(courses, slot);
  if (const std::optional<QelDate> start = StartAfterLastCourse(courses, slot, holidays))
    placed.startDate = *start;

  // Its fractions laid out from its start, as a click on that day does.
  placed.startDate = placed.startDate.AtNoon();
  MoveStartToOpenDay(placed, holidays);
  CalcNumDays(placed, holidays);

  // The course with prescription p, and how far the plan then is past the
  // intended BED (which the make-up's dose cannot move); none when an edit
  // rule refuses p or the plan cannot be computed.
  RegimenClass candidate;
  const auto Install = [&](double p) -> bool {
    candidate = placed;
    return SetPrescription(candidate, p) && std::isfinite(candidate.totalDose);
  };
  const auto Excess = [&](double p) -> std::optional<double> {
    if (!Install(p))
      return std::nullopt;
    std::array<RegimenClass, kNumCourses> trial = courses;
    At(trial, slot) = candidate;
    const PlanTotals totals = RecomputePlan(trial, bio, holidays);
    const double goal = At(trial, intended).GetBED(acute);
    if (totals.refused || !std::isfinite(goal))
      return std::nullopt;
    return totals.BED(acute) - goal;
  };

  // The course's BED rises with its prescription: bracket the goal between
  // a prescription short of it and one past it, starting from what the
  // course alone needs for what is owed, and halve the bracket.
  const std::optional<double> none = Excess(0);
  if (!none)
    return std::nullopt;
  // The plan reaches the intended BED without the make-up's dose.
  if (*none >= 0)
    return Install(0) ? std::optional<RegimenClass>(candidate) : std::nullopt;
  RegimenClass guessed = placed;
  CalcCourseDays(guessed, holidays);
  double lo = 0;
  double hi = FirstGuess(guessed, -*none, acute, bio);
  std::optional<double> f = Excess(hi);
  if (!f)
    return std::nullopt;
  for (int i = 0; i < kMaxDoublings && *f < 0; ++i) {
    lo = hi;
    hi *= 2;
    f = Excess(hi);
    if (!f)
      return std::nullopt;
  }
  if (*f < 0)
    return std::nullopt;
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
