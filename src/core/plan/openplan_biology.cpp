/*
 * Carries out the commands that change the plan's biology. A command checks its input, writes
 * through the biology part or straight into the course records, then signals and, where doses
 * depend on the change, recomputes. Most paths end in one shared tail that emits first and
 * recomputes second. Choosing a library tissue also records its alpha/beta range, which later
 * alpha/beta edits are tested against to decide whether the tissue's name still holds. The sheet
 * and the plot settings compare the values handed in with the plan's own, so that only real
 * differences are written.
 */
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
#include <optional>
#include <vector>

// The open plan's biology commands: the planning window's biology group, the
// biology sheet's OK and the plot settings' edits of the biology.

// ---- Biology ----

void OpenPlan::AfterPlanBiologyChange() {
  // Emitted before the recompute, so a listener reads the new biology here but still the previous
  // totals; those follow with recomputed().
  emit biologyChanged();
  Recompute();
}

void OpenPlan::SetABRatioKeepingTissue(bool acute, double value) {
  mBiology.SetABRatio(acute, value);
  // The range starts as 0 to 0, so until a tissue's values have been taken any value above 0 falls
  // outside it. The bounds themselves count as inside: with 2 to 4, entering 4 keeps the name and
  // 4.5 drops it.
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

void OpenPlan::SetPlanOption(PlanOption option, bool on) {
  // The effect shown is a way of looking at the plan, not a change to it.
  std::optional<PlanChanges::Quiet> view;
  // Held in the function's scope, not in this branch, so that it still stands while the tail below
  // emits and recomputes.
  if (option == PlanOption::AcuteEffects)
    view.emplace(mChanges);
  bool changed = false;
  switch (option) {
  case PlanOption::AcuteEffects: changed = mBiology.SetAcuteEffects(on); break;
  case PlanOption::Proliferation: changed = mBiology.SetProliferation(on); break;
  case PlanOption::GenericProliferation: changed = mBiology.SetGenericProliferation(on); break;
  }
  if (changed)
    AfterPlanBiologyChange();
}

void OpenPlan::SetPlanValue(bool acute, PlanBiologyValue what, double value) {
  // Written as a negation so that NaN is refused too; a test for value <= 0 would let it through.
  if (!(value > 0))
    return;
  switch (what) {
  case PlanBiologyValue::ABRatio: SetABRatioKeepingTissue(acute, value); break;
  case PlanBiologyValue::DTDose: mBiology.SetDTDose(acute, value); break;
  case PlanBiologyValue::GARatio: mBiology.SetGARatio(acute, value); break;
  }
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanLQMode(bool acute, LQMode mode) {
  if (mode != kLQModeLQ && mode != kLQModeLQL)
    return;
  mBiology.SetLQMode(acute, mode);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanSwitch(bool acute, PlanBiologySwitch what, bool on) {
  if (what == PlanBiologySwitch::Use2AB)
    mBiology.SetUse2AB(acute, on);
  else
    mBiology.SetUseTangent(acute, on);
  AfterPlanBiologyChange();
}

void OpenPlan::SetPlanTissue(bool acute, const QString &name, TissueTake take) {
  // A name that changes nothing ends here, so choosing the tissue already named does not install
  // its values again over later edits.
  if (!mBiology.SetTissueName(acute, name))
    return;
  if (take == TissueTake::NameOnly) {
    emit biologyChanged();
    return;
  }
  const QelClass *tissue = nullptr;
  if (gFileDataValid && name != QLatin1String("none"))
    for (const QelClass &t : acute ? gAcute : gLate)
      if (t.name == name) {
        // Points into the library's own list, and the first entry of that name wins. With "none"
        // or no match it stays null: no values are replaced, but the tail still runs.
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
    // A tied DT is written even where the library lists 0, so that it follows the alpha/beta just
    // set: 3 gives 6.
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
    for (RegimenClass &c : Plan().gCourse)
      install(c);
    EditESCCourse(install);
    // Only ever switches the option on; a tissue without k leaves it as it stands.
    if (t.useK)
      mBiology.SetGenericProliferation(true);
  }
  AfterPlanBiologyChange();
}

// ---- The biology sheet ----

CourseBiologies SheetBiology(const OpenPlan &plan) {
  CourseBiologies b;
  for (int i = 0; i < kNumCourses; ++i)
    *b.Of(i) = CourseBiologyOf(plan.Course(i));
  *b.Of(OpenPlan::kESCCourse) = CourseBiologyOf(plan.ESC().Course());
  b.dtkAcute = plan.PlanBiology().Value().gDTkAcute;
  b.dtkLate = plan.PlanBiology().Value().gDTkLate;
  return b;
}

void OpenPlan::ApplySheetBiology(int course, const CourseBiologies &edited) {
  // Taken before the first write, since each comparison below needs the plan as it stood.
  const CourseBiologies before = ::SheetBiology(*this);
  std::vector<int> changed;
  for (int i = 0; i < kNumCourses; ++i)
    if (!(*edited.Of(i) == *before.Of(i))) {
      ApplyCourseBiology(*edited.Of(i), Plan().gCourse[i]);
      changed.push_back(i);
    }
  if (!(*edited.Of(kESCCourse) == *before.Of(kESCCourse))) {
    RegimenClass esc = mESC.Course();
    ApplyCourseBiology(*edited.Of(kESCCourse), esc);
    mESC.SetCourse(esc);
  }
  // Both effects' modifiers are written whichever course the sheet was opened on.
  for (const bool acute : {true, false})
    if (edited.DTk(acute) > 0 && std::isfinite(edited.DTk(acute)))
      mBiology.SetDTkFactor(acute, edited.DTk(acute));
  if (course == kESCCourse) {
    for (const int i : changed)
      emit courseEdited(i, {});
    SolveESC();
    return;
  }
  emit biologyChanged();
  Recompute();
}

// ---- Plot Settings ----

namespace {

bool AboveZero(double v) { return std::isfinite(v) && v > 0; }

} // namespace

PlotBiology OpenPlan::ShownPlotBiology() const {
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
  // A copy, not a reference, so the comparison at the end can tell whether any setter changed
  // something.
  const BiologyState before = mBiology.Value();
  bool courseChanged = false;
  bool recompute = false;
  if (e.alpha != opening.alpha && c->Alpha != e.alpha) {
    c->Alpha = e.alpha;
    courseChanged = true;
  }
  // Two tests: the dialog changed the value, and the plan does not hold it already. If the dialog
  // opened with RBE 1 and still says 1 while the course now has 1.1, the 1.1 stays.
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
  // One recompute serves every edit: the biology tail already covers a new RBE, so the second
  // branch runs only when the plan's biology stayed equal. Alpha alone reaches neither.
  if (!(mBiology.Value() == before))
    AfterPlanBiologyChange();
  else if (recompute)
    Recompute();
  return true;
}
