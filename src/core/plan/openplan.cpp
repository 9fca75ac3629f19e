#include "plan/openplan.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "plan/autosequence.h"
#include "plan/newplan.h"
#include "plan/patientrows.h"
#include "plan/plancalendar.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "plan/restore.h"
#include "refdata/tissue.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "state/planholidays.h"

#include <cmath>

OpenPlan &OpenPlan::Get() {
  static OpenPlan *plan = new OpenPlan; // never destroyed: windows may refer to it until the very end
  return *plan;
}

// ---- Reading ----

const RegimenClass &OpenPlan::Course(int course) const {
  if (course < 0 || course >= kNumCourses)
    course = ActiveCourseIndex();
  return gCourse[course];
}

ConstPlanCourses OpenPlan::Courses() const { return ConstPlanCourses(gCourse, kNumCourses); }

int OpenPlan::ActiveCourseIndex() const { return gCourseNum >= 0 && gCourseNum < kNumCourses ? gCourseNum : 0; }

const RegimenClass &OpenPlan::ESC() const { return gAlt; }

const PatientClass &OpenPlan::Patient() const { return gPatient; }

QString OpenPlan::StaffName(StaffRole role) const {
  switch (role) {
  case StaffRole::Doctor: return gDoctorName;
  case StaffRole::Resident: return gResidentName;
  case StaffRole::Planner: return gPlannerName;
  }
  return {};
}

Biology OpenPlan::PlanBiology() const { return ::PlanBiology(); }

RegimenClass *OpenPlan::Writable(int course) {
  if (course < 0 || course >= kNumCourses)
    return nullptr;
  return &gCourse[course];
}

// ---- The recompute ----

namespace {

bool Finite(const PlanTotals &t) {
  return std::isfinite(t.acuteBED) && std::isfinite(t.lateBED) && std::isfinite(t.acutePC) && std::isfinite(t.lateRC) &&
         std::isfinite(t.totalDose);
}

} // namespace

void OpenPlan::Recompute() {
  // The courses are laid out and computed on a copy first: a total that is
  // no number would otherwise reach every window before anyone could refuse it.
  std::array<RegimenClass, kNumCourses> scratch;
  for (int i = 0; i < kNumCourses; ++i)
    scratch[i] = gCourse[i];
  const PlanTotals t = RecomputePlan(PlanCourses(scratch.data(), kNumCourses), ::PlanBiology(), PlanHolidays());
  mRefused = !Finite(t);
  if (!mRefused) {
    for (int i = 0; i < kNumCourses; ++i)
      gCourse[i] = scratch[i];
    mTotals = t;
    gCalendarChanged = false;
    gMinStartDate = t.minStartDate;
    gMaxEndDate = t.maxEndDate;
    gAcuteBED = t.acuteBED;
    gLateBED = t.lateBED;
    gAcutePC = t.acutePC;
    gLateRC = t.lateRC;
    // The TDF total is the acute column's sum, which holds TDF values under
    // that model.
    gTDF = t.acuteBED;
    gTotalDays = t.totalDays;
    gTotalDose = t.totalDose;
    // The totals row reads the correction sums under their own names.
    gTotalAcutePC = t.acutePC;
    gTotalLatePC = t.lateRC;
    gTotalNumFractions = t.totalNumFractions;
  }
  ::SolveESC(gAlt, GetBED(gAcuteEffects), gAcuteEffects, ::PlanBiology(), gCourse, PlanHolidays());
  emit recomputed();
}

void OpenPlan::SolveESC() {
  ::SolveESC(gAlt, GetBED(gAcuteEffects), gAcuteEffects, ::PlanBiology(), gCourse, PlanHolidays());
  emit escChanged();
}

// ---- Courses ----

void OpenPlan::SetActiveCourse(int course) {
  if (course < 0 || course >= kNumCourses)
    return;
  gCourseNum = course;
  // The course shown carries the total its other quantities give.
  CalcCourseTotalDose(gCourse[course]);
  Recompute();
  emit activeCourseChanged();
}

void OpenPlan::AfterCourseChange(int course, CourseFields fields, bool recompute) {
  // A course replaced as a whole carries the total its other quantities give.
  if (fields == ~CourseFields())
    CalcCourseTotalDose(gCourse[course]);
  emit courseEdited(course, fields);
  if (recompute)
    Recompute();
}

CourseEditResult OpenPlan::EditCourse(int course, CourseField field, double value) {
  RegimenClass *c = Writable(course);
  if (!c)
    return {.changed = {}, .recompute = false, .refused = true};
  CourseEditResult r;
  switch (field) {
  case CourseField::TotalDose: r = SetCourseTotalDose(*c, value); break;
  case CourseField::Fractions:
    // Counts come as whole numbers; anything larger than the schedule holds is refused by the rule.
    r = SetCourseFractions(*c, value > kMaxLockedFractions ? kMaxLockedFractions + 1 : int(value));
    break;
  case CourseField::RxFrac: r = SetCourseRxFrac(*c, value); break;
  case CourseField::DoseRate: r = SetCourseDoseRate(*c, value); break;
  case CourseField::Time: r = SetCourseTime(*c, value); break;
  case CourseField::RBE: r = SetCourseRBE(*c, value); break;
  case CourseField::DoseRxPct: r = SetCourseDoseRxPct(*c, value); break;
  case CourseField::DoseTxPct: r = SetCourseDoseTxPct(*c, value); break;
  case CourseField::TissueDose: return {.changed = {}, .recompute = false, .refused = true};
  }
  if (r.refused)
    return r;
  AfterCourseChange(course, r.changed | field, r.recompute);
  return r;
}

CourseEditResult OpenPlan::StepCourse(int course, CourseField field, bool up, bool largerStep) {
  const RegimenClass *c = Writable(course);
  if (!c)
    return {.changed = {}, .recompute = false, .refused = true};
  return EditCourse(course, field, SteppedCourseValue(*c, field, up, largerStep));
}

void OpenPlan::SetCourseType(int course, Modality type) {
  RegimenClass *c = Writable(course);
  if (!c || !IsModality(type))
    return;
  c->type = type;
  c->RBE = IsBrachytherapy(type) ? GetIsotopeRBE(c->isotope) : 1;
  AfterCourseChange(course, CourseField::RBE, true);
}

void OpenPlan::SetCourseIsotope(int course, int isotopeRow) {
  RegimenClass *c = Writable(course);
  if (!c || isotopeRow < 0 || isotopeRow >= gIsotope.size())
    return;
  c->isotope = gIsotope[isotopeRow];
  c->RBE = GetIsotopeRBE(c->isotope);
  CourseFields changed = CourseField::RBE;
  // A permanent implant's total follows its radionuclide's half-life.
  if (c->type == kPerm) {
    CalcCoursePermTotalDose(*c);
    changed |= CourseField::TotalDose;
  }
  AfterCourseChange(course, changed, true);
}

void OpenPlan::SetCourseEBRTLock(int course, EBRTLock lock) {
  if (RegimenClass *c = Writable(course)) {
    c->EBRTLockedField = lock;
    emit courseEdited(course, {});
  }
}

void OpenPlan::SetCourseLDRLock(int course, LDRLock lock) {
  if (RegimenClass *c = Writable(course)) {
    c->LDRLockedField = lock;
    emit courseEdited(course, {});
  }
}

void OpenPlan::SetCourseTitle(int course, const QString &title) {
  RegimenClass *c = Writable(course);
  if (!c || c->name == title)
    return;
  c->name = title;
  emit courseEdited(course, {});
  emit courseListChanged();
}

void OpenPlan::SetCourseIncluded(int course, bool on) {
  if (RegimenClass *c = Writable(course)) {
    c->include = on;
    AfterCourseChange(course, {}, true);
  }
}

void OpenPlan::SetCourseSimulation(int course, bool on) {
  if (RegimenClass *c = Writable(course)) {
    c->simulation = on;
    AfterCourseChange(course, {}, true);
  }
}

void OpenPlan::SetCoursePlanComplete(int course, bool on) {
  if (RegimenClass *c = Writable(course)) {
    c->planComplete = on;
    AfterCourseChange(course, {}, true);
  }
}

void OpenPlan::SetCourseBID(int course, bool on) {
  if (RegimenClass *c = Writable(course)) {
    c->BID = on;
    c->numDays = CalcNumDays(*c, PlanHolidays());
    AfterCourseChange(course, {}, true);
  }
}

void OpenPlan::SetCourseDaysPerWeek(int course, int days) {
  RegimenClass *c = Writable(course);
  if (!c || days < 1 || days > 7)
    return;
  SetCourseFrac(*c, days);
  c->numDays = CalcNumDays(*c, PlanHolidays());
  AfterCourseChange(course, {}, true);
}

void OpenPlan::SetCourseWeekday(int course, int weekday, bool on) {
  RegimenClass *c = Writable(course);
  if (!c || weekday < 0 || weekday > 6)
    return;
  c->SetDayEnabled(weekday, on, gPrefs.Week());
  c->numDays = CalcNumDays(*c, PlanHolidays());
  AfterCourseChange(course, {}, true);
}

bool OpenPlan::CopyCourse(int course) {
  const RegimenClass *c = Writable(course);
  if (!c)
    return false;
  c->Copy(gRegimenClipboard, true);
  gRegimenClipboardValid = true;
  return true;
}

bool OpenPlan::CutCourse(int course) {
  if (!CopyCourse(course))
    return false;
  gCourse[course].Init(course, gPrefs.Week());
  AfterCourseChange(course, ~CourseFields(), true);
  return true;
}

bool OpenPlan::PasteCourse(int course) {
  RegimenClass *c = Writable(course);
  if (!c || !gRegimenClipboardValid)
    return false;
  gRegimenClipboard.Copy(*c, false);
  AfterCourseChange(course, ~CourseFields(), true);
  return true;
}

bool OpenPlan::ClearCourse(int course) {
  RegimenClass *c = Writable(course);
  if (!c)
    return false;
  c->Init(course, gPrefs.Week());
  AfterCourseChange(course, ~CourseFields(), true);
  return true;
}

bool OpenPlan::ClipboardValid() const { return gRegimenClipboardValid; }

void OpenPlan::SetCourseIntended(int course, bool acute, bool on) {
  RegimenClass *c = Writable(course);
  if (!c)
    return;
  bool RegimenClass::*mark = acute ? &RegimenClass::AcuteIntended : &RegimenClass::LateIntended;
  if (!on) {
    c->*mark = false;
    emit courseEdited(course, {});
    return;
  }
  // One mark in the whole plan: a new one takes every other off, of either kind.
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &o = gCourse[i];
    const bool wasMarked = o.AcuteIntended || o.LateIntended;
    o.AcuteIntended = o.LateIntended = false;
    if (wasMarked && i != course)
      emit courseEdited(i, {});
  }
  c->*mark = true;
  emit courseEdited(course, {});
}

void OpenPlan::AutoSequence() {
  AutoSequenceCourses(gCourse, PlanHolidays());
  for (int i = 0; i < kNumCourses; ++i)
    emit courseEdited(i, {});
  Recompute();
}

// ---- Header ----

void OpenPlan::SetPatientField(PatientField field, const QString &text) {
  QString *target = nullptr;
  bool calendarLine = false; // shown on the calendar's patient line
  switch (field) {
  case PatientField::Name: target = &gPatient.name, calendarLine = true; break;
  case PatientField::ID: target = &gPatient.ID, calendarLine = true; break;
  case PatientField::Site: target = &gPatient.site, calendarLine = true; break;
  case PatientField::Misc: target = &gPatient.misc; break;
  case PatientField::Revision: target = &gPatient.revision; break;
  case PatientField::Stage: target = &gPatient.stage; break;
  case PatientField::Protocol: target = &gPatient.protocol; break;
  case PatientField::EmailCC: target = &gPatient.emailcc; break;
  }
  if (!target || *target == text)
    return;
  *target = text;
  if (calendarLine)
    emit patientChanged(true);
  else
    emit patientDetailsChanged();
}

void OpenPlan::SetPatientGender(bool male) {
  // A gender chosen again is still told: the calendar's patient line, which
  // follows a gender choice also while hidden, is rewritten from the header.
  gPatient.gender = male ? QStringLiteral("M") : QStringLiteral("F");
  emit patientChanged(false);
}

void OpenPlan::SetPatientEmailOK(bool ok) {
  if (gPatient.emailOK == ok)
    return;
  gPatient.emailOK = ok;
  emit patientDetailsChanged();
}

void OpenPlan::SetStaffName(StaffRole role, const QString &name) {
  QString &target = role == StaffRole::Doctor     ? gDoctorName
                    : role == StaffRole::Resident ? gResidentName
                                                  : gPlannerName;
  if (target == name)
    return;
  target = name;
  // The doctor stands on the calendar's patient line.
  emit patientChanged(role == StaffRole::Doctor);
}

// ---- Make-up and tolerance ----

bool OpenPlan::ApplyMakeup(const MakeupChoice &choice, QString *why) {
  const auto Refuse = [why](const QString &text) {
    if (why)
      *why = text;
    return false;
  };
  RegimenClass *target = Writable(choice.makeupCourseNum);
  const RegimenClass *intended = Writable(choice.intendedCourseNum);
  if (!target || !intended)
    return Refuse(QStringLiteral("Choose an intended course and a make-up course."));
  // What is owed now, not what a window showed.
  const double owed = OwedBED(*intended, choice.makeupAcute, gAcuteBED, gLateBED);
  if (!(owed >= 0))
    return Refuse(QStringLiteral("Nothing is owed: the plan delivers the intended course's BED."));
  if (!MakeupCanCalculate(gCourse, choice, owed))
    return Refuse(
        QStringLiteral("The make-up course must be another course, not included, with at least one fraction."));
  if (choice.makeupFractions > kMaxLockedFractions)
    return Refuse(QStringLiteral("The make-up course can have at most %1 fractions.").arg(kMaxLockedFractions));

  // Solved and installed on copies: the plan changes only when every edit of
  // the install was taken, so a refused count never leaves a course of
  // another dose behind.
  RegimenClass esc = gAlt;
  LoadMakeupTarget(esc, *intended, owed, choice.makeupFractions);
  ::SolveESC(esc, GetBED(choice.makeupAcute), choice.makeupAcute, ::PlanBiology(), gCourse, PlanHolidays());
  RegimenClass course = *target;
  if (!InstallMakeupCourse(course, esc) || !std::isfinite(course.totalDose))
    return Refuse(QStringLiteral("The make-up course could not be made: a course cannot deliver that BED in %1 "
                                 "fractions. Nothing was changed.")
                      .arg(choice.makeupFractions));
  // The ESC solver aims at the BED of the chosen effects.
  gAcuteEffects = choice.makeupAcute;
  gAlt = esc;
  *target = course;
  gCourseNum = choice.makeupCourseNum;
  emit escChanged();
  emit courseEdited(choice.makeupCourseNum, ~CourseFields());
  emit activeCourseChanged();
  // The included courses laid end to end, which recomputes.
  AutoSequence();
  return true;
}

ToleranceCourseOutcome OpenPlan::InstallToleranceCourse() {
  const ToleranceCourseOutcome outcome = ::InstallToleranceCourse();
  if (outcome == ToleranceCourseOutcome::Made) {
    emit courseEdited(ActiveCourseIndex(), ~CourseFields());
    emit biologyChanged();
    Recompute();
  }
  return outcome;
}

// ---- Whole plans ----

void OpenPlan::New() {
  ResetOpenPlanForNew();
  // The shown effect's alpha/beta range narrows to its default value, that
  // of no tissue.
  mABRange[gAcuteEffects] = {.min = GetABRatio(gAcuteEffects), .max = GetABRatio(gAcuteEffects)};
  // The new plan's national list is in force before its dates are laid out.
  LoadPlanHolidayList();
  CalcCourseTotalDose(gCourse[ActiveCourseIndex()]);
  Recompute();
  emit newPlan();
}

bool OpenPlan::Open(const QByteArray &planImage) { return Open(planImage, gFileName); }

bool OpenPlan::Open(const QByteArray &planImage, const QString &fileName) {
  if (!LoadPlanImage(planImage)) {
    emit openRefused();
    return false;
  }
  // The patient database hands its plans over as one image file of a fixed
  // name: the plan is named after its patient instead.
  if (fileName == QLatin1String(kTempImageName))
    gFileName = BuildFileName(GetPatientName(), GetPatientID(), GetPatientSite(), gPatient.revision);
  else
    gFileName = fileName;
  // The opened plan's national list, before its dates are laid out.
  LoadPlanHolidayList();
  CalcCourseTotalDose(gCourse[ActiveCourseIndex()]);
  Recompute();
  emit opened();
  return true;
}

void OpenPlan::Restore() {
  // The restore file keeps no tissue's alpha/beta range.
  mABRange = {};
  LoadRestore(); // reports its own failures; the plan is whatever stands then
  LoadPlanHolidayList();
  CalcCourseTotalDose(gCourse[ActiveCourseIndex()]);
  Recompute();
  emit restored();
}

// ---- Saved ----

void OpenPlan::NoteSaved(const QString &fileName) {
  gFileName = fileName;
  emit planSaved();
}

void OpenPlan::NoteSavedToDatabase() { emit savedToDatabase(); }

// ---- Biology ----

void OpenPlan::AfterPlanBiologyChange() {
  emit biologyChanged();
  Recompute();
}

void OpenPlan::SetPlanModel(BioModel model) {
  if ((model != kModelLQ && model != kModelTDF) || gModel == model)
    return;
  gModel = model;
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanAcuteEffects(bool acute) {
  if (gAcuteEffects == acute)
    return;
  gAcuteEffects = acute;
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanProliferation(bool on) {
  if (gInclProlif == on)
    return;
  gInclProlif = on;
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanGenericProliferation(bool on) {
  if (gGenericProlif == on)
    return;
  gGenericProlif = on;
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanABRatio(bool acute, double value) {
  if (!(value > 0))
    return;
  SetABRatio(value, acute);
  const ABRange &range = mABRange[acute];
  if (value < range.min || value > range.max)
    (acute ? gAcuteName : gLateName) = QStringLiteral("none");
  // A tied DT is twice alpha/beta.
  if (GetUse2AB(acute))
    SetDTDose(GetDTDose(acute), acute);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanDTDose(bool acute, double value) {
  if (!(value > 0))
    return;
  SetDTDose(value, acute);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanGARatio(bool acute, double value) {
  if (!(value > 0))
    return;
  SetGARatio(value, acute);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanLQMode(bool acute, LQMode mode) {
  if (mode != kLQModeLQ && mode != kLQModeLQL)
    return;
  (acute ? gLQModeAcute : gLQModeLate) = mode;
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanUse2AB(bool acute, bool on) {
  (acute ? gUse2ABAcute : gUse2ABLate) = on;
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanUseTangent(bool acute, bool on) {
  (acute ? gUseTangentAcute : gUseTangentLate) = on;
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanTissue(bool acute, const QString &name) {
  QString &stored = acute ? gAcuteName : gLateName;
  if (stored == name)
    return;
  stored = name;
  const QelClass *tissue = nullptr;
  if (gFileDataValid && name != QLatin1String("none"))
    for (const QelClass &t : acute ? gAcute : gLate)
      if (t.name == name) {
        tissue = &t;
        break;
      }
  if (tissue) {
    const QelClass &t = *tissue;
    // Alpha/beta first, so that a tied DT is twice the new value. A value
    // the formulas divide by that the library leaves at 0 is not taken: the
    // last good one holds.
    if (t.abRatio > 0)
      SetABRatio(t.abRatio, acute);
    if (t.DT > 0 || GetUse2AB(acute))
      SetDTDose(t.DT, acute);
    if (t.gaRatio > 0)
      SetGARatio(t.gaRatio, acute);
    mABRange[acute] = {.min = t.abRatioMin, .max = t.abRatioMax};
    const auto install = [&t](RegimenClass &c) {
      c.Alpha = t.alpha;
      c.Tpot = t.Tpot;
      c.Thalf = t.Thalf;
      c.k = t.k;
      c.Tk = t.Tk;
      c.useK = t.useK;
      c.TDFdPower = t.TDFdPower;
      c.TDFTNPower = t.TDFTNPower;
      c.LateRepair = t.LateRepair;
      c.useLateRepair = t.useLateRepair;
      c.useTminus1 = t.useTminus1;
    };
    for (RegimenClass &c : gCourse)
      install(c);
    install(gAlt);
    if (t.useK)
      gGenericProlif = true;
  }
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanTissueName(bool acute, const QString &name) {
  QString &stored = acute ? gAcuteName : gLateName;
  if (stored == name)
    return;
  stored = name;
  emit biologyChanged();
}

// ---- Calendar ----

// ---- ESC course ----

// ---- Tolerance selection ----
