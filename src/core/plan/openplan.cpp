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
#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/refdatafiles.h"

#include <algorithm>
#include <cmath>

OpenPlan &OpenPlan::Get() {
  static OpenPlan *plan = new OpenPlan; // never destroyed: windows may refer to it until the very end
  return *plan;
}

void OpenPlan::ResetParts() {
  // The parts the plan owns are reset here, each by its own Reset().
  mPlot.Reset();
  mBiology.Reset();
  mTolerance.Reset();
  mESC.Reset();
  mCalendar.Reset();
  mTotals = PlanTotals::AtStart();
  mRefused = mToldRefused = false;
}

PlanFileParts OpenPlan::FileParts() const {
  return {.plot = mPlot.Value(),
          .biology = mBiology.Value(),
          .tolerance = mTolerance.Value(),
          .esc = mESC.Value(),
          .calendar = mCalendar.Value(),
          .TDF = mTotals.TDF()};
}

void OpenPlan::AssignFileParts(const PlanFileParts &parts) {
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
  return gCourse[course];
}

ConstPlanCourses OpenPlan::Courses() const { return ConstPlanCourses(gCourse, kNumCourses); }

int OpenPlan::ActiveCourseIndex() const { return gCourseNum >= 0 && gCourseNum < kNumCourses ? gCourseNum : 0; }

const RegimenClass &OpenPlan::ESC() const { return mESC.Course(); }

const PatientClass &OpenPlan::Patient() const { return gPatient; }

QString OpenPlan::FileName() const { return gFileName; }

QString OpenPlan::StaffName(StaffRole role) const {
  switch (role) {
  case StaffRole::Doctor: return gDoctorName;
  case StaffRole::Resident: return gResidentName;
  case StaffRole::Planner: return gPlannerName;
  }
  return {};
}

Biology OpenPlan::PlanBiology() const { return BiologyOf(mBiology.Value()); }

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
  const bool acute = mBiology.Value().gAcuteEffects;
  const Biology biology = PlanBiology();
  EditESCCourse([this, acute, &biology](RegimenClass &esc) {
    ::SolveESC(esc, mTotals.BED(acute), acute, biology, gCourse, Holidays());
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

void OpenPlan::AfterClipboardCopy(const RegimenClass &before, bool wasValid) {
  gRegimenClipboardValid = true;
  if (!wasValid || !(gRegimenClipboard == before))
    emit clipboardChanged();
}

bool OpenPlan::CopyCourse(int course) {
  const RegimenClass *c = Writable(course);
  if (!c)
    return false;
  const RegimenClass before = gRegimenClipboard;
  const bool wasValid = gRegimenClipboardValid;
  c->Copy(gRegimenClipboard, true);
  AfterClipboardCopy(before, wasValid);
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
    RegimenClass &o = gCourse[i];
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
  RegimenClass esc = ESC();
  LoadMakeupTarget(esc, *intended, owed, choice.makeupFractions);
  ::SolveESC(esc, mTotals.BED(choice.makeupAcute), choice.makeupAcute, PlanBiology(), gCourse, Holidays());
  RegimenClass course = *target;
  if (!InstallMakeupCourse(course, esc) || !std::isfinite(course.totalDose))
    return Refuse(QStringLiteral("The make-up course could not be made: a course cannot deliver that BED in %1 "
                                 "fractions. Nothing was changed.")
                      .arg(choice.makeupFractions));
  // The ESC solver aims at the BED of the chosen effects.
  mBiology.SetAcuteEffects(choice.makeupAcute);
  mESC.SetCourse(esc);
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
  const ToleranceCourseOutcome outcome = ::InstallToleranceCourse(mTolerance.Value(), mBiology);
  if (outcome == ToleranceCourseOutcome::Made) {
    emit courseEdited(ActiveCourseIndex(), ~CourseFields());
    emit biologyChanged();
    Recompute();
  }
  return outcome;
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
  CalcCourseTotalDose(gCourse[ActiveCourseIndex()]);
  Recompute();
  emit newPlan();
}

bool OpenPlan::Open(const QByteArray &planImage) { return Open(planImage, gFileName); }

bool OpenPlan::Open(const QByteArray &planImage, const QString &fileName) {
  PlanFileParts parts = FileParts(); // what the image's version lacks stays
  if (!LoadPlanImage(planImage, parts)) {
    emit openRefused();
    return false;
  }
  AssignFileParts(parts);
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
  PlanFileParts parts = FileParts();
  LoadRestore(parts); // reports its own failures; the plan is whatever stands then
  AssignFileParts(parts);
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

void OpenPlan::SetPreviewDocument(int document) {
  if (gWhichPreview == document)
    return;
  gWhichPreview = document;
  emit previewDocumentChanged();
}

// ---- Biology ----

void OpenPlan::AfterPlanBiologyChange() {
  emit biologyChanged();
  Recompute();
}

void OpenPlan::SetABRatioKeepingTissue(bool acute, double value) {
  mBiology.SetABRatio(acute, value);
  const ABRange &range = mABRange[acute];
  if (value < range.min || value > range.max)
    mBiology.SetTissueName(acute, QStringLiteral("none"));
  // A tied DT is twice alpha/beta.
  if (GetUse2AB(mBiology.Value(), acute))
    mBiology.SetDTDose(acute, GetDTDose(mBiology.Value(), acute));
}

void OpenPlan::SetPlanModel(BioModel model) {
  if ((model == kModelLQ || model == kModelTDF) && mBiology.SetModel(model))
    AfterPlanBiologyChange();
}

void OpenPlan::SetPlanAcuteEffects(bool acute) {
  if (mBiology.SetAcuteEffects(acute))
    AfterPlanBiologyChange();
}

void OpenPlan::SetPlanProliferation(bool on) {
  if (mBiology.SetProliferation(on))
    AfterPlanBiologyChange();
}

void OpenPlan::SetPlanGenericProliferation(bool on) {
  if (mBiology.SetGenericProliferation(on))
    AfterPlanBiologyChange();
}

void OpenPlan::SetPlanABRatio(bool acute, double value) {
  if (!(value > 0))
    return;
  SetABRatioKeepingTissue(acute, value);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanDTDose(bool acute, double value) {
  if (!(value > 0))
    return;
  mBiology.SetDTDose(acute, value);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanGARatio(bool acute, double value) {
  if (!(value > 0))
    return;
  mBiology.SetGARatio(acute, value);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanLQMode(bool acute, LQMode mode) {
  if (mode != kLQModeLQ && mode != kLQModeLQL)
    return;
  mBiology.SetLQMode(acute, mode);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanUse2AB(bool acute, bool on) {
  mBiology.SetUse2AB(acute, on);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanUseTangent(bool acute, bool on) {
  mBiology.SetUseTangent(acute, on);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanTissue(bool acute, const QString &name) {
  if (!mBiology.SetTissueName(acute, name))
    return;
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
      mBiology.SetABRatio(acute, t.abRatio);
    if (t.DT > 0 || GetUse2AB(mBiology.Value(), acute))
      mBiology.SetDTDose(acute, t.DT);
    if (t.gaRatio > 0)
      mBiology.SetGARatio(acute, t.gaRatio);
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
    EditESCCourse(install);
    if (t.useK)
      mBiology.SetGenericProliferation(true);
  }
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanTissueName(bool acute, const QString &name) {
  if (mBiology.SetTissueName(acute, name))
    emit biologyChanged();
}

// ---- Tolerance selection ----
// ---- The biology sheet ----

const RegimenClass &OpenPlan::BiologyCourse(int course) const { return course == kESCCourse ? ESC() : Course(course); }

bool OpenPlan::EditBiologyCourse(int course, const std::function<void(RegimenClass &)> &edit) {
  if (course == kESCCourse) {
    EditESCCourse(edit);
    return true;
  }
  RegimenClass *c = Writable(course);
  if (c)
    edit(*c);
  return c != nullptr;
}

void OpenPlan::SetCourseBiology(int course, const CourseBiology &biology) {
  const bool known = course == kESCCourse || Writable(course);
  if (!known || CourseBiologyOf(BiologyCourse(course)) == biology)
    return;
  EditBiologyCourse(course, [&biology](RegimenClass &c) { ApplyCourseBiology(biology, c); });
  emit courseBiologyChanged(course);
}

void OpenPlan::SetDTkFactor(bool acute, double factor) {
  if (factor > 0 && std::isfinite(factor))
    mBiology.SetDTkFactor(acute, factor);
}

void OpenPlan::CopyBiologyToAll(int course) {
  const CourseBiology from = CourseBiologyOf(BiologyCourse(course));
  // Late repair is the course's own: Copy to All carries the ten others.
  const auto CopyTo = [this, &from](int to) {
    const CourseBiology before = CourseBiologyOf(BiologyCourse(to));
    EditBiologyCourse(to, [&from](RegimenClass &c) { CopySharedBiology(from, c); });
    if (!(CourseBiologyOf(BiologyCourse(to)) == before))
      emit courseBiologyChanged(to);
  };
  for (int i = 0; i < kNumCourses; ++i)
    if (i != course)
      CopyTo(i);
  if (course != kESCCourse)
    CopyTo(kESCCourse);
}

OpenPlan::BiologySnapshot OpenPlan::TakeBiologySnapshot() const {
  BiologySnapshot s;
  for (int i = 0; i < kNumCourses; ++i)
    s.courses[static_cast<size_t>(i)] = CourseBiologyOf(gCourse[i]);
  s.courses[kNumCourses] = CourseBiologyOf(ESC());
  s.dtkAcute = mBiology.Value().gDTkAcute;
  s.dtkLate = mBiology.Value().gDTkLate;
  return s;
}

void OpenPlan::RestoreBiology(const BiologySnapshot &s) {
  for (int i = 0; i < kNumCourses; ++i)
    SetCourseBiology(i, s.courses[static_cast<size_t>(i)]);
  SetCourseBiology(kESCCourse, s.courses[kNumCourses]);
  mBiology.SetDTkFactor(true, s.dtkAcute);
  mBiology.SetDTkFactor(false, s.dtkLate);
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

void OpenPlan::EditESCCourse(const std::function<void(RegimenClass &)> &edit) {
  RegimenClass esc = ESC();
  edit(esc);
  mESC.SetCourse(esc);
}

bool OpenPlan::EditCalendarCourse(int course, const std::function<void(RegimenClass &)> &edit) {
  if (course == kCalendarESC)
    EditESCCourse(edit);
  else if (RegimenClass *c = Writable(course))
    edit(*c);
  return course == kCalendarESC || Writable(course);
}

void OpenPlan::AfterCalendarWeekChange(int course) {
  EditCalendarCourse(course, [this](RegimenClass &c) {
    // A start on a day the course no longer treats moves to its next open day.
    MoveStartToOpenDay(c, Holidays());
    c.numDays = CalcNumDays(c, Holidays());
  });
  if (course == kCalendarESC)
    SolveESC();
  else
    AfterCourseChange(course, {}, true);
}

void OpenPlan::SetCalendarDaysPerWeek(int course, int days) {
  if (days < 1 || days > 7 || !EditCalendarCourse(course, [this, days](RegimenClass &c) {
        SetCourseFrac(c, days);
        // The length from the start the course has now, before the start may move.
        c.numDays = CalcNumDays(c, Holidays());
      }))
    return;
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarWeekday(int course, int weekday, bool on) {
  if (weekday < 0 || weekday > 6 ||
      !EditCalendarCourse(course, [=](RegimenClass &c) { c.SetDayEnabled(weekday, on, gPrefs.Week()); }))
    return;
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarStandardWeek(int course) {
  if (!EditCalendarCourse(course, [this](RegimenClass &c) { c.InitTxDays(gPrefs.Week()); }))
    return;
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarESCBID(bool on) {
  EditESCCourse([this, on](RegimenClass &esc) {
    esc.BID = on;
    // The same fractions on half as many treatment days.
    esc.numDays = CalcNumDays(esc, Holidays());
  });
  mESC.SetPresetName(kCalendarDroppedPreset);
  SolveESC();
}

void OpenPlan::SetCalendarESCFractions(int fractions) {
  EditESCCourse(
      [fractions](RegimenClass &esc) { SetNumFractions(esc, std::clamp(fractions, 1, kMaxLockedFractions)); });
  mESC.SetPresetName(kCalendarDroppedPreset);
  SolveESC();
}

void OpenPlan::SetCalendarStartDate(int course, const QelDate &day) {
  if (!EditCalendarCourse(course, [this, &day](RegimenClass &c) {
        c.startDate = day.AtNoon();
        MoveStartToOpenDay(c, Holidays());
        CalcNumDays(c, Holidays());
      }))
    return;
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
  mESC.SetPresetName(gPresets.isEmpty() ? QStringLiteral(" none") : QStringLiteral("none"));
}

CourseEditResult OpenPlan::EditESC(ESCField field, double value) {
  const CourseEditResult refused{.changed = {}, .recompute = false, .refused = true};
  if (!std::isfinite(value))
    return refused;
  RegimenClass esc = ESC();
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
  mESC.SetCourse(esc);
  if (dropsPreset)
    DropESCPreset();
  SolveESC();
  return {};
}

void OpenPlan::SetESCType(Modality type) {
  if (!IsModality(type))
    return;
  EditESCCourse([type](RegimenClass &esc) { SetESCCourseType(esc, type); });
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCIsotope(int isotopeRow) {
  if (isotopeRow < 0 || isotopeRow >= 8)
    return;
  EditESCCourse([isotopeRow](RegimenClass &esc) { SetESCCourseIsotope(esc, isotopeRow); });
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCDaysPerWeek(int days) {
  if (days < 1 || days > 7)
    return;
  EditESCCourse([days](RegimenClass &esc) { SetCourseFrac(esc, days); });
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCBID(bool on) {
  EditESCCourse([this, on](RegimenClass &esc) { esc.BID = on; });
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCMatchTR(bool on) {
  EditESCCourse([this, on](RegimenClass &esc) { esc.matchTR = on; });
  SolveESC();
}

void OpenPlan::SetESCAutoStart(bool on) {
  EditESCCourse([this, on](RegimenClass &esc) { esc.autoStart = on; });
  SolveESC();
}

void OpenPlan::SetESCTitle(const QString &title) {
  EditESCCourse([&title](RegimenClass &esc) { esc.name = title; });
  DropESCPreset();
  emit escChanged();
}

void OpenPlan::ChooseESCPreset(const QString &menuName) {
  mESC.SetPresetName(menuName);
  if (const PresetClass *p = FindPreset(gPresets, menuName)) {
    const bool acute = mBiology.Value().gAcuteEffects;
    const Biology biology = PlanBiology();
    EditESCCourse([this, p, acute, &biology](RegimenClass &esc) {
      InstallPreset(esc, *p, ESCTarget(esc, mTotals.BED(acute)), acute, biology);
    });
  }
  SolveESC();
}

QString OpenPlan::ESCPresetName() const { return mESC.Value().gPresetName; }

void OpenPlan::MatchESCPresetToList() {
  if (!gPresets.isEmpty() && !FindPreset(gPresets, ESCPresetName()))
    mESC.SetPresetName(QStringLiteral("none"));
}

bool OpenPlan::CopyESCToClipboard() {
  const RegimenClass before = gRegimenClipboard;
  const bool wasValid = gRegimenClipboardValid;
  ESC().Copy(gRegimenClipboard, true);
  gRegimenClipboard.EBRTLockedField = kEBRTLockFractions;
  AfterClipboardCopy(before, wasValid);
  return true;
}

// ---- Tolerance selection ----

void OpenPlan::ChooseToleranceOrgan(int item) {
  mTolerance.SetOrgan(item >= 0 && item < gTolerance.size() ? item : -1);
  emit toleranceChanged();
}

void OpenPlan::ChooseToleranceColumn(int column) {
  mTolerance.SetColumn(ClampToleranceColumn(column));
  emit toleranceChanged();
}

bool OpenPlan::SetToleranceDosePerFraction(double cGy) {
  // It divides the tolerance doses.
  if (!(cGy > 0) || !std::isfinite(cGy))
    return false;
  mTolerance.SetDosePerFraction(cGy);
  emit toleranceChanged();
  return true;
}

void OpenPlan::SetListToleranceAsBED(bool on) {
  mTolerance.SetListAsBED(on);
  emit toleranceChanged();
}

void OpenPlan::SetPlotNTCPasBED(bool on) {
  mPlot.SetNTCPasBED(on);
  emit toleranceChanged();
}

bool OpenPlan::EditToleranceOrgan(OrganField field, double value) {
  const ToleranceSelectionState &selection = mTolerance.Value();
  if (selection.gTDindex < 0 || selection.gTDindex >= gTolerance.size() || !std::isfinite(value) || value < 0)
    return false;
  ToleranceClass &organ = gTolerance[selection.gTDindex];
  switch (field) {
  case OrganField::ABRatio: organ.abRatio = value; break;
  case OrganField::DT: organ.DT = value; break;
  case OrganField::LateRepair: organ.LateRepair = value; break;
  case OrganField::Alpha: SetAlpha(&organ, value, selection.gTDColumn); break;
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
          .item = mTolerance.Value().gTDindex,
          .column = mTolerance.Value().gTDColumn,
          .dosePerFraction = mTolerance.Value().gTDDosePerFraction,
          .course = ActiveCourseIndex(),
          .ntcp = c.NTCP,
          .n0 = c.NTCP_N0,
          .ntcpComment = c.NTCP_comment};
}

void OpenPlan::RestoreTolerance(const ToleranceSnapshot &snapshot) {
  gTolerance = snapshot.table;
  ToleranceSelectionState selection = mTolerance.Value();
  selection.gTDindex = snapshot.item;
  selection.gTDColumn = snapshot.column;
  selection.gTDDosePerFraction = snapshot.dosePerFraction;
  mTolerance.Assign(selection);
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

// ---- Plot Settings ----

namespace {

bool AboveZero(double v) { return std::isfinite(v) && v > 0; }

} // namespace

bool OpenPlan::SetShownABRatio(double value) {
  if (!AboveZero(value))
    return false;
  const bool acute = mBiology.Value().gAcuteEffects;
  if (GetABRatio(mBiology.Value(), acute) != value)
    SetPlanABRatio(acute, value);
  return true;
}

bool OpenPlan::SetShownDTDose(double value) {
  if (!AboveZero(value))
    return false;
  if (mBiology.SetDTDose(mBiology.Value().gAcuteEffects, value))
    AfterPlanBiologyChange();
  return true;
}

bool OpenPlan::SetShownDTk(double value) {
  if (!AboveZero(value))
    return false;
  if (mBiology.SetDTkFactor(mBiology.Value().gAcuteEffects, value))
    AfterPlanBiologyChange();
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
  const bool acute = mBiology.Value().gAcuteEffects;
  c->Alpha = alpha;
  c->RBE = RBE;
  mBiology.SetABRatio(acute, abRatio);
  mBiology.SetDTDose(acute, DT);
  mBiology.SetDTkFactor(acute, DTk);
  const ABRange &range = mABRange[acute];
  if (abRatio < range.min || abRatio > range.max)
    mBiology.SetTissueName(acute, QStringLiteral("none"));
  emit courseEdited(ActiveCourseIndex(), {});
  AfterPlanBiologyChange();
  return true;
}

OpenPlan::PlotBiologySnapshot OpenPlan::TakePlotBiologySnapshot() const {
  const RegimenClass &c = ActiveCourse();
  return {.biology = mBiology.Value(), .course = ActiveCourseIndex(), .alpha = c.Alpha, .RBE = c.RBE};
}

OpenPlan::PlotBiology OpenPlan::ShownPlotBiology() const {
  const BiologyState &b = mBiology.Value();
  const bool acute = b.gAcuteEffects;
  const RegimenClass &c = ActiveCourse();
  return {.alpha = c.Alpha,
          .abRatio = GetABRatio(b, acute),
          .DT = GetDTDose(b, acute),
          .DTk = GetDTkFactor(b, acute),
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
  const bool acute = mBiology.Value().gAcuteEffects;
  const BiologyState before = mBiology.Value();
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
  if (e.abRatio != opening.abRatio && GetABRatio(before, acute) != e.abRatio)
    SetABRatioKeepingTissue(acute, e.abRatio);
  if (e.DT != opening.DT)
    mBiology.SetDTDose(acute, e.DT);
  if (e.DTk != opening.DTk)
    mBiology.SetDTkFactor(acute, e.DTk);
  if (courseChanged)
    emit courseEdited(ActiveCourseIndex(), {});
  if (!(mBiology.Value() == before))
    AfterPlanBiologyChange();
  else if (recompute)
    Recompute();
  return true;
}

void OpenPlan::RestorePlotBiology(const PlotBiologySnapshot &snapshot) {
  RegimenClass *c = Writable(snapshot.course);
  const bool courseChanged = c && (c->Alpha != snapshot.alpha || c->RBE != snapshot.RBE);
  const bool biologyChanged = !(mBiology.Value() == snapshot.biology);
  if (!courseChanged && !biologyChanged)
    return;
  if (courseChanged) {
    c->Alpha = snapshot.alpha;
    c->RBE = snapshot.RBE;
    emit courseEdited(snapshot.course, {});
  }
  // The recompute gives the totals of the settings put back.
  mBiology.Assign(snapshot.biology);
  if (biologyChanged)
    emit this->biologyChanged();
  Recompute();
}
