#include "plan/openplan.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "plan/autosequence.h"
#include "plan/newplan.h"
#include "plan/patientrows.h"
#include "plan/planbiology.h"
#include "plan/plancalendar.h"
#include "plan/planfilename.h"
#include "plan/restore.h"
#include "platform/uiseam.h"
#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/refdatafiles.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

OpenPlan &OpenPlan::Get() {
  static OpenPlan *plan = new OpenPlan; // never destroyed: windows may refer to it until the very end
  return *plan;
}

void OpenPlan::ResetParts() {
  // The parts the plan owns are reset here, each by its own Reset().
  mCourses.Reset();
  mPlot.Reset();
  mBiology.Reset();
  mTolerance.Reset();
  mESC.Reset();
  mCalendar.Reset();
  mTotals = PlanTotals::AtStart();
  mRefused = mToldRefused = false;
}

PlanFileParts OpenPlan::FileParts() const {
  return {.plan = mCourses.Value(),
          .plot = mPlot.Value(),
          .biology = mBiology.Value(),
          .tolerance = mTolerance.Value(),
          .esc = mESC.Value(),
          .calendar = mCalendar.Value(),
          .TDF = mTotals.TDF()};
}

void OpenPlan::AssignFileParts(const PlanFileParts &parts) {
  mCourses.Assign(parts.plan);
  mPlot.Assign(parts.plot);
  mBiology.Assign(parts.biology);
  mTolerance.Assign(parts.tolerance);
  mESC.Assign(parts.esc);
  mCalendar.Assign(parts.calendar);
  mTotals.acuteBED = parts.TDF;
}

void ResetProgramState() {
  InitGlobals();
  OpenPlan::Get().ResetParts();
}

// ---- Reading ----

const RegimenClass &OpenPlan::Course(int course) const {
  if (course < 0 || course >= kNumCourses)
    course = ActiveCourseIndex();
  return Plan().gCourse[course];
}

ConstPlanCourses OpenPlan::CourseList() const { return ConstPlanCourses(Plan().gCourse, kNumCourses); }

int OpenPlan::ActiveCourseIndex() const {
  return Plan().gCourseNum >= 0 && Plan().gCourseNum < kNumCourses ? Plan().gCourseNum : 0;
}

Biology OpenPlan::DoseBiology() const { return BiologyOf(mBiology.Value()); }

RegimenClass *OpenPlan::Writable(int course) {
  if (course < 0 || course >= kNumCourses)
    return nullptr;
  return &Plan().gCourse[course];
}

// ---- The recompute ----

void OpenPlan::Recompute() {
  RecomputeTotals();
  SolveESCOnly();
  emit recomputed();
}

void OpenPlan::SolveESCOnly() {
  ++mESCSolves;
  const bool acute = mBiology.Value().gAcuteEffects;
  const Biology biology = DoseBiology();
  EditESCCourse([this, acute, &biology](RegimenClass &esc) {
    ::SolveESC(esc, mTotals.BED(acute), acute, biology, Plan().gCourse, mCalendar.Holidays());
  });
}

void OpenPlan::SolveESC() {
  SolveESCOnly();
  emit escChanged();
}

// ---- Courses ----

void OpenPlan::SetActiveCourse(int course) {
  if (course < 0 || course >= kNumCourses)
    return;
  const PlanChanges::Quiet notAChange(mChanges);
  Plan().gCourseNum = course;
  // The course shown carries the total its other quantities give.
  CalcCourseTotalDose(Plan().gCourse[course]);
  Recompute();
  emit activeCourseChanged();
}

void OpenPlan::AfterCourseChange(int course, CourseFields fields, bool recompute) {
  // A course replaced as a whole carries the total its other quantities give.
  if (fields == ~CourseFields())
    CalcCourseTotalDose(Plan().gCourse[course]);
  emit courseEdited(course, fields);
  if (recompute)
    Recompute();
}

CourseEditResult OpenPlan::EditCourse(int course, CourseField field, double value) {
  RegimenClass *c = Writable(course);
  if (!c)
    return {.changed = {}, .recompute = false, .refused = true};
  CourseEditResult r{};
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

void OpenPlan::SetCourseChoice(int course, CourseChoice what, int value) {
  RegimenClass *c = Writable(course);
  if (!c)
    return;
  CourseEditResult r{};
  switch (what) {
  case CourseChoice::Type:
    r = SetCourseModality(*c, static_cast<Modality>(value));
    if (r.refused)
      return;
    break;
  case CourseChoice::Isotope:
    if (value < 0 || value >= gIsotope.size())
      return;
    r = SetCourseRadionuclide(*c, gIsotope[value]);
    break;
  }
  AfterCourseChange(course, r.changed, r.recompute);
}

void OpenPlan::SetCourseLock(int course, std::variant<EBRTLock, LDRLock> lock) {
  if (RegimenClass *c = Writable(course)) {
    if (const EBRTLock *ebrt = std::get_if<EBRTLock>(&lock))
      c->EBRTLockedField = *ebrt;
    else
      c->LDRLockedField = std::get<LDRLock>(lock);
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

void OpenPlan::SetCourseFlag(int course, CourseFlag flag, bool on) {
  RegimenClass *c = Writable(course);
  if (!c)
    return;
  switch (flag) {
  case CourseFlag::Included: c->include = on; break;
  case CourseFlag::Simulation: c->simulation = on; break;
  case CourseFlag::PlanComplete: c->planComplete = on; break;
  case CourseFlag::BID:
    c->BID = on;
    c->numDays = CalcNumDays(*c, mCalendar.Holidays());
    break;
  }
  AfterCourseChange(course, {}, true);
}

void OpenPlan::SetCourseWeek(int course, const WeekChange &change) {
  RegimenClass *c = Writable(course);
  if (!c)
    return;
  switch (change.kind) {
  case WeekChange::DaysPerWeek:
    if (change.value < 1 || change.value > 7)
      return;
    SetCourseFrac(*c, change.value);
    break;
  case WeekChange::Weekday:
    if (change.value < 0 || change.value > 6)
      return;
    c->SetDayEnabled(change.value, change.on, gPrefs.Week());
    break;
  case WeekChange::Standard: return;
  }
  c->numDays = CalcNumDays(*c, mCalendar.Holidays());
  AfterCourseChange(course, {}, true);
}

void OpenPlan::AfterClipboardCopy(const RegimenClass &before, bool wasValid) {
  Plan().gRegimenClipboardValid = true;
  if (!wasValid || !(Plan().gRegimenClipboard == before))
    emit clipboardChanged();
}

bool OpenPlan::ClipCourse(int course, CourseClip what) {
  if (course == kESCCourse) {
    if (what != CourseClip::Copy)
      return false;
    const RegimenClass before = Plan().gRegimenClipboard;
    const bool wasValid = Plan().gRegimenClipboardValid;
    mESC.Course().Copy(Plan().gRegimenClipboard, true);
    Plan().gRegimenClipboard.EBRTLockedField = kEBRTLockFractions;
    AfterClipboardCopy(before, wasValid);
    return true;
  }
  RegimenClass *c = Writable(course);
  if (!c)
    return false;
  switch (what) {
  case CourseClip::Copy:
  case CourseClip::Cut: {
    const RegimenClass before = Plan().gRegimenClipboard;
    const bool wasValid = Plan().gRegimenClipboardValid;
    c->Copy(Plan().gRegimenClipboard, true);
    AfterClipboardCopy(before, wasValid);
    if (what == CourseClip::Copy)
      return true;
    c->Init(course, gPrefs.Week());
    break;
  }
  case CourseClip::Paste:
    if (!Plan().gRegimenClipboardValid)
      return false;
    Plan().gRegimenClipboard.Copy(*c, false);
    break;
  case CourseClip::Clear: c->Init(course, gPrefs.Week()); break;
  }
  AfterCourseChange(course, ~CourseFields(), true);
  return true;
}

void OpenPlan::SetCourseIntended(int course, bool acute, bool on) {
  RegimenClass *c = Writable(course);
  if (!c)
    return;
  bool RegimenClass::*mark = acute ? &RegimenClass::AcuteIntended : &RegimenClass::LateIntended;
  if (!on) {
    if (c->*mark) {
      c->*mark = false;
      emit courseEdited(course, {});
    }
    return;
  }
  // One mark in the whole plan: a new one takes every other off, of either
  // kind. The courses whose marks change are told, the marked one last.
  const bool courseChanges = !(c->*mark) || (acute ? c->LateIntended : c->AcuteIntended);
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &o = Plan().gCourse[i];
    const bool acuteMark = i == course && acute;
    const bool lateMark = i == course && !acute;
    const bool changed = o.AcuteIntended != acuteMark || o.LateIntended != lateMark;
    o.AcuteIntended = acuteMark;
    o.LateIntended = lateMark;
    if (changed && i != course)
      emit courseEdited(i, {});
  }
  if (courseChanges)
    emit courseEdited(course, {});
}

void OpenPlan::AutoSequence() {
  AutoSequenceCourses(Plan().gCourse, mCalendar.Holidays());
  for (int i = 0; i < kNumCourses; ++i)
    emit courseEdited(i, {});
  Recompute();
}

// ---- Header ----

void OpenPlan::SetPatientField(PatientField field, const QString &text) {
  QString *target = nullptr;
  bool calendarLine = false; // shown on the calendar's patient line
  bool staff = false;        // a name of the header's staff
  switch (field) {
  case PatientField::Name: target = &Plan().gPatient.name, calendarLine = true; break;
  case PatientField::ID: target = &Plan().gPatient.ID, calendarLine = true; break;
  case PatientField::Site: target = &Plan().gPatient.site, calendarLine = true; break;
  case PatientField::Misc: target = &Plan().gPatient.misc; break;
  case PatientField::Revision: target = &Plan().gPatient.revision; break;
  case PatientField::Stage: target = &Plan().gPatient.stage; break;
  case PatientField::Protocol: target = &Plan().gPatient.protocol; break;
  case PatientField::EmailCC: target = &Plan().gPatient.emailcc; break;
  // The doctor stands on the calendar's patient line.
  case PatientField::Doctor: target = &Plan().gDoctorName, calendarLine = true; break;
  case PatientField::Resident: target = &Plan().gResidentName, staff = true; break;
  case PatientField::Planner: target = &Plan().gPlannerName, staff = true; break;
  }
  if (!target || *target == text)
    return;
  *target = text;
  if (calendarLine || staff)
    emit patientChanged(calendarLine);
  else
    emit patientDetailsChanged();
}

void OpenPlan::SetPatientFlag(PatientFlag flag, bool on) {
  if (flag == PatientFlag::Male) {
    // A gender chosen again is still told: the calendar's patient line, which
    // follows a gender choice also while hidden, is rewritten from the header.
    Plan().gPatient.gender = on ? QStringLiteral("M") : QStringLiteral("F");
    emit patientChanged(false);
    return;
  }
  if (Plan().gPatient.emailOK == on)
    return;
  Plan().gPatient.emailOK = on;
  emit patientDetailsChanged();
}

// ---- Whole plans ----

void OpenPlan::New() {
  PlanFileParts parts = FileParts();
  ResetOpenPlanForNew(parts);
  AssignFileParts(parts);
  const BiologyState &biology = mBiology.Value();
  // The shown effect's alpha/beta range narrows to its default value, that
  // of no tissue.
  const double ab = GetABRatio(biology, biology.gAcuteEffects);
  mABRange[biology.gAcuteEffects] = {.min = ab, .max = ab};
  // The new plan's national list is in force before its dates are laid out.
  LoadHolidayList();
  CalcCourseTotalDose(Plan().gCourse[ActiveCourseIndex()]);
  Recompute();
  emit newPlan();
  mChanges.Replaced(false, false);
}

bool OpenPlan::Open(const QByteArray &planImage, const QString &fileName) {
  if (fileName.isEmpty())
    return OpenImage(planImage, Plan().gFileName, QString());
  // The patient database hands its plans over as one image file of a fixed
  // name, which says nothing to the user.
  return OpenImage(planImage, fileName, fileName == QLatin1String(kTempImageName) ? QString() : fileName);
}

bool OpenPlan::OpenImage(const QByteArray &planImage, const QString &fileName, const QString &shownName) {
  PlanFileParts parts = FileParts(); // what the image's version lacks stays
  const bool databaseImage = fileName == QLatin1String(kTempImageName);
  if (!LoadPlanImage(planImage, parts, shownName)) {
    emit openRefused();
    return false;
  }
  AssignFileParts(parts);
  // A plan from the database is named after its patient instead.
  Plan().gFileName = databaseImage ? PlanFileName(Plan().gPatient) : fileName;
  Plan().gSavedAsName.clear();
  // The opened plan's national list, before its dates are laid out.
  LoadHolidayList();
  CalcCourseTotalDose(Plan().gCourse[ActiveCourseIndex()]);
  Recompute();
  emit opened();
  mChanges.Replaced(false, databaseImage);
  // Read in the layout this program knows: the user is told that what the
  // newer program stored is neither shown nor kept.
  if (IsNewerPlanVersion(PlanImageVersion(planImage)))
    MsgBox(NamedPlanMessage(kPlanNewerMessage, shownName));
  return true;
}

void OpenPlan::Restore() {
  // The restore file keeps no tissue's alpha/beta range.
  mABRange = {};
  PlanFileParts parts = FileParts();
  // Without a restore file the plan is the one the program starts with.
  const bool carried = QFileInfo::exists(RestoreFilePath());
  const PlanFileParts start = carried ? parts : PlanFileParts();
  const bool read = LoadRestore(parts); // reports its own failures; the plan is whatever stands then
  AssignFileParts(parts);
  LoadHolidayList();
  CalcCourseTotalDose(Plan().gCourse[ActiveCourseIndex()]);
  Recompute();
  emit restored();
  // What the restore brought is work of the last session that no file may
  // hold, unless it is the plan's file or nothing was entered at all.
  const bool unsaved = carried && read && !RestoreHoldsPlanFile(PlanFileName(Plan().gPatient)) &&
                       (mRefused || !SameAsStartPlan(FileParts(), start));
  mChanges.Replaced(unsaved, false);
}

// ---- Saved ----

void OpenPlan::NoteSaved(SavedTo where, const QString &fileName, const QString &savedAsName,
                         const QByteArray &savedImage) {
  mChanges.Saved(where == SavedTo::File, savedImage.isEmpty() ? PlanFileImage(FileParts()) : savedImage);
  if (where == SavedTo::Database) {
    emit savedToDatabase();
    return;
  }
  Plan().gFileName = fileName;
  Plan().gSavedAsName = savedAsName == fileName ? QString() : savedAsName;
  emit planSaved();
}
