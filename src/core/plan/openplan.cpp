#include "plan/openplan.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "plan/autosequence.h"
#include "plan/newplan.h"
#include "plan/patientrows.h"
#include "plan/plancalendar.h"
#include "plan/planfilename.h"
#include "plan/restore.h"
#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "state/refdatafiles.h"

#include <algorithm>
#include <cmath>

OpenPlan &OpenPlan::Get() {
  static OpenPlan *plan = new OpenPlan; // never destroyed: windows may refer to it until the very end
  return *plan;
}

void OpenPlan::ResetParts() {
  // The parts the plan owns are reset here, each by its own Reset().
  mCalendar.Reset();
  mTotals = PlanTotals::AtStart();
  mRefused = mToldRefused = false;
}

void ResetProgramState() {
  InitGlobals();
  OpenPlan::Get().ResetParts();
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

void OpenPlan::Recompute() {
  RecomputeTotals();
  SolveESCOnly();
  emit recomputed();
}

void OpenPlan::SolveESCOnly() {
  ++mESCSolves;
  ::SolveESC(gAlt, mTotals.BED(gAcuteEffects), gAcuteEffects, ::PlanBiology(), gCourse, Holidays());
}

void OpenPlan::SolveESC() {
  SolveESCOnly();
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
  if (!c)
    return;
  const CourseEditResult r = SetCourseModality(*c, type);
  if (!r.refused)
    AfterCourseChange(course, r.changed, r.recompute);
}

void OpenPlan::SetCourseIsotope(int course, int isotopeRow) {
  RegimenClass *c = Writable(course);
  if (!c || isotopeRow < 0 || isotopeRow >= gIsotope.size())
    return;
  const CourseEditResult r = SetCourseRadionuclide(*c, gIsotope[isotopeRow]);
  AfterCourseChange(course, r.changed, r.recompute);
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
    c->numDays = CalcNumDays(*c, Holidays());
    AfterCourseChange(course, {}, true);
  }
}

void OpenPlan::SetCourseDaysPerWeek(int course, int days) {
  RegimenClass *c = Writable(course);
  if (!c || days < 1 || days > 7)
    return;
  SetCourseFrac(*c, days);
  c->numDays = CalcNumDays(*c, Holidays());
  AfterCourseChange(course, {}, true);
}

void OpenPlan::SetCourseWeekday(int course, int weekday, bool on) {
  RegimenClass *c = Writable(course);
  if (!c || weekday < 0 || weekday > 6)
    return;
  c->SetDayEnabled(weekday, on, gPrefs.Week());
  c->numDays = CalcNumDays(*c, Holidays());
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
  AutoSequenceCourses(gCourse, Holidays());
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
  const double owed = OwedBED(*intended, choice.makeupAcute, mTotals.acuteBED, mTotals.lateBED);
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
  ::SolveESC(esc, mTotals.BED(choice.makeupAcute), choice.makeupAcute, ::PlanBiology(), gCourse, Holidays());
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
  CalendarState calendar = mCalendar.Value();
  ResetOpenPlanForNew(calendar);
  // The shown effect's alpha/beta range narrows to its default value, that
  // of no tissue.
  mABRange[gAcuteEffects] = {.min = GetABRatio(gAcuteEffects), .max = GetABRatio(gAcuteEffects)};
  // The new plan's national list is in force before its dates are laid out.
  LoadPlanHolidayList(calendar);
  mCalendar.Assign(calendar);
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
  LoadHolidayList();
  CalcCourseTotalDose(gCourse[ActiveCourseIndex()]);
  Recompute();
  emit opened();
  return true;
}

void OpenPlan::Restore() {
  // The restore file keeps no tissue's alpha/beta range.
  mABRange = {};
  LoadRestore(); // reports its own failures; the plan is whatever stands then
  LoadHolidayList();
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

int OpenPlan::PreviewDocument() const { return gWhichPreview; }

void OpenPlan::SetPreviewDocument(int document) { gWhichPreview = document; }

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

// ---- Tolerance selection ----
// ---- The biology sheet ----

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

namespace {

// A preset name no preset carries: the ESC course follows no preset.
const QString kCalendarDroppedPreset = QStringLiteral(" none");

} // namespace

RegimenClass *OpenPlan::CalendarCourse(int course) { return course == kCalendarESC ? &gAlt : Writable(course); }

void OpenPlan::AfterCalendarWeekChange(int course) {
  RegimenClass *c = CalendarCourse(course);
  // A start on a day the course no longer treats moves to its next open day.
  MoveStartToOpenDay(*c, Holidays());
  c->numDays = CalcNumDays(*c, Holidays());
  if (course == kCalendarESC)
    SolveESC();
  else
    AfterCourseChange(course, {}, true);
}

void OpenPlan::SetCalendarDaysPerWeek(int course, int days) {
  RegimenClass *c = CalendarCourse(course);
  if (!c || days < 1 || days > 7)
    return;
  SetCourseFrac(*c, days);
  // The length from the start the course has now, before the start may move.
  c->numDays = CalcNumDays(*c, Holidays());
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarWeekday(int course, int weekday, bool on) {
  RegimenClass *c = CalendarCourse(course);
  if (!c || weekday < 0 || weekday > 6)
    return;
  c->SetDayEnabled(weekday, on, gPrefs.Week());
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarStandardWeek(int course) {
  RegimenClass *c = CalendarCourse(course);
  if (!c)
    return;
  c->InitTxDays(gPrefs.Week());
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarESCBID(bool on) {
  gAlt.BID = on;
  // The same fractions on half as many treatment days.
  gAlt.numDays = CalcNumDays(gAlt, Holidays());
  gPresetName = kCalendarDroppedPreset;
  SolveESC();
}

void OpenPlan::SetCalendarESCFractions(int fractions) {
  SetNumFractions(gAlt, std::clamp(fractions, 1, kMaxLockedFractions));
  gPresetName = kCalendarDroppedPreset;
  SolveESC();
}

void OpenPlan::SetCalendarStartDate(int course, const QelDate &day) {
  RegimenClass *c = CalendarCourse(course);
  if (!c)
    return;
  c->startDate = day.AtNoon();
  MoveStartToOpenDay(*c, Holidays());
  CalcNumDays(*c, Holidays());
  if (course != kCalendarESC)
    emit courseEdited(course, {});
  Recompute();
}

// ---- ESC course ----

// ---- Tolerance selection ----
// ---- ESC course ----

void OpenPlan::DropESCPreset() {
  // With presets loaded the list shows its first row, "none"; without, the
  // name stays one that no preset can carry.
  gPresetName = gPresets.isEmpty() ? QStringLiteral(" none") : QStringLiteral("none");
}

CourseEditResult OpenPlan::EditESC(ESCField field, double value) {
  const CourseEditResult refused{.changed = {}, .recompute = false, .refused = true};
  if (!std::isfinite(value))
    return refused;
  RegimenClass &esc = gAlt;
  bool dropsPreset = false;
  switch (field) {
  case ESCField::TargetBED:
    // While the course matches the plan, the plan's BED stays the target.
    if (!esc.matchTR)
      esc.targetBED = value;
    break;
  case ESCField::Fractions:
    if (value < 1 || value > kMaxFractions)
      return refused;
    esc.numFractions = int(value);
    dropsPreset = true;
    break;
  case ESCField::Time:
    if (value < 0)
      return refused;
    esc.time = value;
    dropsPreset = true;
    break;
  case ESCField::RBE:
    if (value < 0)
      return refused;
    esc.RBE = value;
    dropsPreset = true;
    break;
  case ESCField::DoseRxPct:
    if (SetCourseDoseRxPct(esc, value).refused)
      return refused;
    break;
  case ESCField::DoseTxPct:
    if (SetCourseDoseTxPct(esc, value).refused)
      return refused;
    break;
  }
  if (dropsPreset)
    DropESCPreset();
  SolveESC();
  return {};
}

void OpenPlan::SetESCType(Modality type) {
  if (!IsModality(type))
    return;
  SetESCCourseType(gAlt, type);
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCIsotope(int isotopeRow) {
  if (isotopeRow < 0 || isotopeRow >= 8)
    return;
  SetESCCourseIsotope(gAlt, isotopeRow);
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCDaysPerWeek(int days) {
  if (days < 1 || days > 7)
    return;
  SetCourseFrac(gAlt, days);
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCBID(bool on) {
  gAlt.BID = on;
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCMatchTR(bool on) {
  gAlt.matchTR = on;
  SolveESC();
}

void OpenPlan::SetESCAutoStart(bool on) {
  gAlt.autoStart = on;
  SolveESC();
}

void OpenPlan::SetESCTitle(const QString &title) {
  gAlt.name = title;
  DropESCPreset();
  emit escChanged();
}

void OpenPlan::ChooseESCPreset(const QString &menuName) {
  gPresetName = menuName;
  if (const PresetClass *p = FindPreset(gPresets, menuName))
    InstallPreset(gAlt, *p, ESCTarget(gAlt, mTotals.BED(gAcuteEffects)), gAcuteEffects, ::PlanBiology());
  SolveESC();
}

QString OpenPlan::ESCPresetName() const { return gPresetName; }

void OpenPlan::MatchESCPresetToList() {
  if (!gPresets.isEmpty() && !FindPreset(gPresets, gPresetName))
    gPresetName = QStringLiteral("none");
}

bool OpenPlan::CopyESCToClipboard() {
  gAlt.Copy(gRegimenClipboard, true);
  gRegimenClipboard.EBRTLockedField = kEBRTLockFractions;
  gRegimenClipboardValid = true;
  return true;
}

// ---- Tolerance selection ----

void OpenPlan::ChooseToleranceOrgan(int item) {
  gTDindex = item >= 0 && item < gTolerance.size() ? item : -1;
  emit toleranceChanged();
}

void OpenPlan::ChooseToleranceColumn(int column) {
  gTDColumn = ClampToleranceColumn(column);
  emit toleranceChanged();
}

bool OpenPlan::SetToleranceDosePerFraction(double cGy) {
  // It divides the tolerance doses.
  if (!(cGy > 0) || !std::isfinite(cGy))
    return false;
  gTDDosePerFraction = cGy;
  emit toleranceChanged();
  return true;
}

void OpenPlan::SetListToleranceAsBED(bool on) {
  gListNTTasBED = on;
  emit toleranceChanged();
}

void OpenPlan::SetPlotNTCPasBED(bool on) {
  gPlotNTCPasBED = on;
  emit toleranceChanged();
}

bool OpenPlan::EditToleranceOrgan(OrganField field, double value) {
  if (gTDindex < 0 || gTDindex >= gTolerance.size() || !std::isfinite(value) || value < 0)
    return false;
  ToleranceClass &organ = gTolerance[gTDindex];
  switch (field) {
  case OrganField::ABRatio: organ.abRatio = value; break;
  case OrganField::DT: organ.DT = value; break;
  case OrganField::LateRepair: organ.LateRepair = value; break;
  case OrganField::Alpha: SetAlpha(&organ, value, gTDColumn); break;
  }
  emit toleranceChanged();
  return true;
}

void OpenPlan::StoreActiveCourseNTCP(double ntcp, double n0, const QString &volumeLabel) {
  RegimenClass *c = Writable(ActiveCourseIndex());
  if (!c)
    return;
  c->NTCP = ntcp;
  c->NTCP_N0 = n0;
  c->NTCP_comment = volumeLabel;
  emit courseEdited(ActiveCourseIndex(), {});
}

OpenPlan::ToleranceSnapshot OpenPlan::TakeToleranceSnapshot() const {
  const RegimenClass &c = ActiveCourse();
  return {.table = gTolerance,
          .item = gTDindex,
          .column = gTDColumn,
          .dosePerFraction = gTDDosePerFraction,
          .course = ActiveCourseIndex(),
          .ntcp = c.NTCP,
          .n0 = c.NTCP_N0,
          .ntcpComment = c.NTCP_comment};
}

void OpenPlan::RestoreTolerance(const ToleranceSnapshot &snapshot) {
  gTolerance = snapshot.table;
  gTDindex = snapshot.item;
  gTDColumn = snapshot.column;
  gTDDosePerFraction = snapshot.dosePerFraction;
  emit toleranceChanged();
  // The course's NTCP was computed from what is dropped.
  if (RegimenClass *c = Writable(snapshot.course);
      c && (c->NTCP != snapshot.ntcp || c->NTCP_N0 != snapshot.n0 || c->NTCP_comment != snapshot.ntcpComment)) {
    c->NTCP = snapshot.ntcp;
    c->NTCP_N0 = snapshot.n0;
    c->NTCP_comment = snapshot.ntcpComment;
    emit courseEdited(snapshot.course, {});
  }
}

// ---- Graphs window ----

void OpenPlan::ChoosePlot(int kind) { gWhichPlot = kind; }

void OpenPlan::SetPlotAutoAxes(bool autoX, bool autoY) {
  gPlotAutoX = autoX;
  gPlotAutoY = autoY;
}

void OpenPlan::SetPlotFont(const QString &name) { gFontName = name.isEmpty() ? QStringLiteral("System") : name; }

bool OpenPlan::SetPlotFontSizeIndex(int index) {
  if (index < 0 || index >= gFontSizes.size())
    return false;
  gFontSizeIndex = index;
  return true;
}

void OpenPlan::RecordPlotSize(int width, int height) {
  gPlotWidth = width;
  gPlotHeight = height;
}

// ---- Plot Settings ----

namespace {

bool AboveZero(double v) { return std::isfinite(v) && v > 0; }

} // namespace

bool OpenPlan::SetShownABRatio(double value) {
  if (!AboveZero(value))
    return false;
  if (::GetABRatio(gAcuteEffects) != value)
    SetPlanABRatio(gAcuteEffects, value);
  return true;
}

bool OpenPlan::SetShownDTDose(double value) {
  if (!AboveZero(value))
    return false;
  const BiologyState before = gBiologyState;
  ::SetDTDose(value, gAcuteEffects);
  if (!(gBiologyState == before))
    AfterPlanBiologyChange();
  return true;
}

bool OpenPlan::SetShownDTk(double value) {
  if (!AboveZero(value))
    return false;
  if (::GetDTkFactor(gAcuteEffects) != value) {
    ::SetDTkFactor(value, gAcuteEffects);
    AfterPlanBiologyChange();
  }
  return true;
}

bool OpenPlan::SetActiveCourseAlpha(double alpha) {
  if (!std::isfinite(alpha) || alpha < 0)
    return false;
  RegimenClass *c = Writable(ActiveCourseIndex());
  if (c && c->Alpha != alpha) {
    c->Alpha = alpha;
    emit courseEdited(ActiveCourseIndex(), {});
  }
  return true;
}

bool OpenPlan::RecoverCurveBiology(double alpha, double abRatio, double DT, double DTk, double RBE) {
  if (!std::isfinite(alpha) || alpha < 0 || !AboveZero(abRatio) || !AboveZero(DT) || !AboveZero(DTk) || !AboveZero(RBE))
    return false;
  RegimenClass *c = Writable(ActiveCourseIndex());
  if (!c)
    return false;
  const bool acute = gAcuteEffects;
  c->Alpha = alpha;
  c->RBE = RBE;
  ::SetABRatio(abRatio, acute);
  ::SetDTDose(DT, acute);
  ::SetDTkFactor(DTk, acute);
  const ABRange &range = mABRange[acute];
  if (abRatio < range.min || abRatio > range.max)
    (acute ? gAcuteName : gLateName) = QStringLiteral("none");
  emit courseEdited(ActiveCourseIndex(), {});
  AfterPlanBiologyChange();
  return true;
}

OpenPlan::PlotBiologySnapshot OpenPlan::TakePlotBiologySnapshot() const {
  const RegimenClass &c = ActiveCourse();
  return {.biology = gBiologyState, .course = ActiveCourseIndex(), .alpha = c.Alpha, .RBE = c.RBE};
}

OpenPlan::PlotBiology OpenPlan::ShownPlotBiology() const {
  const bool acute = gAcuteEffects;
  const RegimenClass &c = ActiveCourse();
  return {.alpha = c.Alpha,
          .abRatio = ::GetABRatio(acute),
          .DT = ::GetDTDose(acute),
          .DTk = ::GetDTkFactor(acute),
          .RBE = c.RBE};
}

bool OpenPlan::ApplyPlotBiologyEdits(const PlotBiology &opening, const PlotBiology &edited) {
  const PlotBiology &e = edited;
  if (!std::isfinite(e.alpha) || e.alpha < 0 || !AboveZero(e.abRatio) || !AboveZero(e.DT) || !AboveZero(e.DTk) ||
      !AboveZero(e.RBE))
    return false;
  RegimenClass *c = Writable(ActiveCourseIndex());
  if (!c)
    return false;
  const bool acute = gAcuteEffects;
  const BiologyState before = gBiologyState;
  bool courseChanged = false;
  bool recompute = false;
  if (e.alpha != opening.alpha && c->Alpha != e.alpha) {
    c->Alpha = e.alpha;
    courseChanged = true;
  }
  if (e.RBE != opening.RBE && c->RBE != e.RBE) {
    c->RBE = e.RBE;
    courseChanged = true;
    recompute = true;
  }
  if (e.abRatio != opening.abRatio && ::GetABRatio(acute) != e.abRatio) {
    ::SetABRatio(e.abRatio, acute);
    const ABRange &range = mABRange[acute];
    if (e.abRatio < range.min || e.abRatio > range.max)
      (acute ? gAcuteName : gLateName) = QStringLiteral("none");
    // A tied DT is twice alpha/beta.
    if (GetUse2AB(acute))
      ::SetDTDose(::GetDTDose(acute), acute);
  }
  if (e.DT != opening.DT)
    ::SetDTDose(e.DT, acute);
  if (e.DTk != opening.DTk)
    ::SetDTkFactor(e.DTk, acute);
  if (courseChanged)
    emit courseEdited(ActiveCourseIndex(), {});
  if (!(gBiologyState == before))
    AfterPlanBiologyChange();
  else if (recompute)
    Recompute();
  return true;
}

void OpenPlan::RestorePlotBiology(const PlotBiologySnapshot &snapshot) {
  RegimenClass *c = Writable(snapshot.course);
  const bool courseChanged = c && (c->Alpha != snapshot.alpha || c->RBE != snapshot.RBE);
  const bool biologyChanged = !(gBiologyState == snapshot.biology);
  if (!courseChanged && !biologyChanged)
    return;
  if (courseChanged) {
    c->Alpha = snapshot.alpha;
    c->RBE = snapshot.RBE;
    emit courseEdited(snapshot.course, {});
  }
  // The totals come back with the settings; the recompute gives them again.
  gBiologyState = snapshot.biology;
  if (biologyChanged)
    emit this->biologyChanged();
  Recompute();
}
