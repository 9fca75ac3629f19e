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

// The open plan's equivalent single course, the make-up solved through it,
// and the tolerance selection with the tolerance course.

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
  if (!MakeupCanCalculate(Plan().gCourse, choice, owed))
    return Refuse(
        QStringLiteral("The make-up course must be another course, not included, with at least one fraction."));
  if (choice.makeupFractions > kMaxLockedFractions)
    return Refuse(QStringLiteral("The make-up course can have at most %1 fractions.").arg(kMaxLockedFractions));

  // Solved on copies of the plan's values, at the dates the make-up will
  // have: the plan changes only when a course was found that every edit rule
  // takes, and no course already in the plan moves. The ESC course and the
  // effects the windows show are no part of it and stay as they are.
  const std::optional<RegimenClass> course =
      SolveMakeupCourse(Plan().gCourse, choice, DoseBiology(), mCalendar.Holidays());
  if (!course)
    return Refuse(QStringLiteral("The make-up course could not be made: a course cannot deliver that BED in %1 "
                                 "fractions. Nothing was changed.")
                      .arg(choice.makeupFractions));
  *target = *course;
  emit courseEdited(choice.makeupCourseNum, ~CourseFields());
  // The make-up becomes the active course, shown with its total.
  SetActiveCourse(choice.makeupCourseNum);
  return true;
}

ToleranceCourseOutcome OpenPlan::InstallToleranceCourse() {
  const ToleranceSelectionState &selection = mTolerance.Value();
  if (selection.gTDindex < 0 || selection.gTDindex >= gTolerance.size())
    return ToleranceCourseOutcome::NoChoice;
  const int active = ActiveCourseIndex();
  RegimenClass course = Plan().gCourse[active];
  Biology bio = DoseBiology();
  const ToleranceCourseOutcome outcome = MakeToleranceCourse(course, bio, gTolerance.at(selection.gTDindex),
                                                             selection.gTDColumn, selection.gTDDosePerFraction);
  if (outcome != ToleranceCourseOutcome::Made)
    return outcome;
  Plan().gCourse[active] = course;
  mBiology.SetBiology(bio);
  // The late biology is the organ's now, no tissue's of the library.
  mBiology.SetTissueName(false, QStringLiteral("none"));
  emit courseEdited(active, ~CourseFields());
  emit biologyChanged();
  Recompute();
  return outcome;
}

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
  RegimenClass esc = mESC.Course();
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

void OpenPlan::SetESCChoice(ESCChoice what, int value) {
  switch (what) {
  case ESCChoice::Type: {
    const auto type = static_cast<Modality>(value);
    if (!IsModality(type))
      return;
    EditESCCourse([type](RegimenClass &esc) { SetESCCourseType(esc, type); });
    break;
  }
  case ESCChoice::Isotope:
    if (value < 0 || value >= 8)
      return;
    EditESCCourse([value](RegimenClass &esc) { SetESCCourseIsotope(esc, value); });
    break;
  case ESCChoice::DaysPerWeek:
    if (value < 1 || value > 7)
      return;
    EditESCCourse([value](RegimenClass &esc) { SetCourseFrac(esc, value); });
    break;
  }
  DropESCPreset();
  SolveESC();
}

void OpenPlan::SetESCFlag(ESCFlag flag, bool on) {
  EditESCCourse([flag, on](RegimenClass &esc) {
    switch (flag) {
    case ESCFlag::BID: esc.BID = on; break;
    case ESCFlag::MatchTR: esc.matchTR = on; break;
    case ESCFlag::AutoStart: esc.autoStart = on; break;
    }
  });
  // Twice daily is part of what a preset installs.
  if (flag == ESCFlag::BID)
    DropESCPreset();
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
    const Biology biology = DoseBiology();
    EditESCCourse([this, p, acute, &biology](RegimenClass &esc) {
      InstallPreset(esc, *p, ESCTarget(esc, mTotals.BED(acute)), acute, biology);
    });
  }
  SolveESC();
}

// ---- Tolerance ----

void OpenPlan::StoreActiveCourseNTCP(double ntcp, double n0, const QString &volumeLabel) {
  // A result of the course as the tolerance window shows it, not a setting.
  const PlanChanges::Quiet result(mChanges);
  RegimenClass *c = Writable(ActiveCourseIndex());
  if (!c)
    return;
  c->NTCP = ntcp;
  c->NTCP_N0 = n0;
  c->NTCP_comment = volumeLabel;
  emit courseEdited(ActiveCourseIndex(), {});
}
