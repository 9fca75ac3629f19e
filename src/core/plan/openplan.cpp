#include "plan/openplan.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "plan/autosequence.h"
#include "plan/newplan.h"
#include "plan/plancalendar.h"
#include "plan/planfile.h"
#include "plan/restore.h"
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
  Recompute();
  emit activeCourseChanged();
}

void OpenPlan::AfterCourseChange(int course, CourseFields fields, bool recompute) {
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
  AfterCourseChange(course, CourseField::RBE, true);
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
  emit patientChanged(calendarLine);
}

void OpenPlan::SetPatientGender(bool male) {
  const QString gender = male ? QStringLiteral("M") : QStringLiteral("F");
  if (gPatient.gender == gender)
    return;
  gPatient.gender = gender;
  emit patientChanged(false);
}

void OpenPlan::SetPatientEmailOK(bool ok) {
  if (gPatient.emailOK == ok)
    return;
  gPatient.emailOK = ok;
  emit patientChanged(false);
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
  // The new plan's national list is in force before its dates are laid out.
  LoadPlanHolidayList();
  Recompute();
  emit newPlan();
}

bool OpenPlan::Open(const QByteArray &planImage) {
  if (!LoadPlanImage(planImage)) {
    emit openRefused();
    return false;
  }
  // The opened plan's national list, before its dates are laid out.
  LoadPlanHolidayList();
  Recompute();
  emit opened();
  return true;
}

void OpenPlan::Restore() {
  LoadRestore(); // reports its own failures; the plan is whatever stands then
  LoadPlanHolidayList();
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

const RegimenClass &OpenPlan::BiologyCourse(int course) const { return course == kESCCourse ? gAlt : Course(course); }

void OpenPlan::SetCourseBiology(int course, const CourseBiology &biology) {
  if (course == kESCCourse)
    ApplyCourseBiology(biology, gAlt);
  else if (RegimenClass *c = Writable(course))
    ApplyCourseBiology(biology, *c);
}

void OpenPlan::SetDTkFactor(bool acute, double factor) {
  if (factor > 0 && std::isfinite(factor))
    ::SetDTkFactor(factor, acute);
}

void OpenPlan::CopyBiologyToAll(int course) {
  const CourseBiology from = CourseBiologyOf(BiologyCourse(course));
  // Late repair is the course's own: Copy to All carries the ten others.
  for (int i = 0; i < kNumCourses; ++i)
    if (i != course)
      CopySharedBiology(from, gCourse[i]);
  if (course != kESCCourse)
    CopySharedBiology(from, gAlt);
}

OpenPlan::BiologySnapshot OpenPlan::TakeBiologySnapshot() const {
  BiologySnapshot s;
  for (int i = 0; i < kNumCourses; ++i)
    s.courses[static_cast<size_t>(i)] = CourseBiologyOf(gCourse[i]);
  s.courses[kNumCourses] = CourseBiologyOf(gAlt);
  s.dtkAcute = gDTkAcute;
  s.dtkLate = gDTkLate;
  return s;
}

void OpenPlan::RestoreBiology(const BiologySnapshot &s) {
  for (int i = 0; i < kNumCourses; ++i)
    ApplyCourseBiology(s.courses[static_cast<size_t>(i)], gCourse[i]);
  ApplyCourseBiology(s.courses[kNumCourses], gAlt);
  gDTkAcute = s.dtkAcute;
  gDTkLate = s.dtkLate;
}

void OpenPlan::BiologySheetClosed(int course, bool accepted) {
  if (!accepted)
    return;
  if (course == kESCCourse) {
    SolveESC();
    return;
  }
  emit biologyChanged();
  Recompute();
}

// ---- Calendar ----

// ---- ESC course ----

// ---- Tolerance selection ----
