#include "plan/makeup.h"

#include "model/dose.h"
#include "plan/courseedit.h"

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
