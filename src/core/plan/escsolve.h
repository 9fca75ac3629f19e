#pragma once

// The equivalent single course: one course, standing for the whole plan,
// whose prescription is solved so that it delivers a target BED (a TDF value
// under the TDF model) for one effect. The target is the plan's own total
// (matchTR) or a typed value (targetBED). The arithmetic is the dose model's
// inverse solvers and BED formulas, computed with the Biology handed in; this
// decides which of them run, with which arguments, and what the course keeps.

#include "model/biology.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "refdata/preset.h"
#include "schedule/holidaylookup.h"

#include <QString>
#include <QStringList>

#include <span>

// What a solve found.
struct ESCSolution {
  double target = 0; // what the course was solved for: Gy of BED, or a TDF value
  double bed = 0;    // what the course then delivers for the effect, correction removed (Gy or TDF)
  // A positive target that no prescription of this course reaches (the
  // solver found no root, or none that is finite): the course holds no dose.
  bool unreachable = false;

  bool operator==(const ESCSolution &) const = default;
};

// The target of the course: the plan's total for the effect when it matches
// the plan, its typed target otherwise.
double ESCTarget(const RegimenClass &esc, double planTotal);

// Solves the course in place for its target. acute picks the effect whose
// parameters (α/β, LQ mode, transition dose and its factor) the solvers use;
// planTotal is the plan's total for that effect as the last recompute left
// it; plan is the plan's courses, whose first start the course takes when
// its start follows the plan (autoStart) and which late repair looks ahead
// to; holidays schedule its fractions.
//
// The course becomes a counted course of at least one fraction; then by
// modality its prescription per fraction (a permanent implant: its initial
// dose rate), total dose, days, corrections and BED of the effect are
// written. A target of 0 or less leaves it without dose.
ESCSolution SolveESC(RegimenClass &esc, double planTotal, bool acute, const Biology &bio,
                     std::span<const RegimenClass> plan, const HolidayLists &holidays);

// Whether the course as it stands holds no dose for a positive target: what
// a solve reports as unreachable, read back from the course.
bool ESCUnreachable(const RegimenClass &esc, double planTotal);

// The modality and the RBE that goes with it: 1 for external beams, the
// radionuclide's for brachytherapy.
void SetESCCourseType(RegimenClass &esc, int type);
// The radionuclide of the popup row (0..7) and its RBE.
void SetESCCourseIsotope(RegimenClass &esc, int row);
// The popup row of a radionuclide's mass number; 0 for one it does not list.
int ESCIsotopeRow(int massNumber);

// ---- Arrows ----
// The quantities of the course that have arrows, with the steps and limits
// of the course's own window.
enum class ESCField { Fractions, Time, RBE, TargetBED, DoseRxPct, DoseTxPct };
StepRule ESCStepRule(ESCField field);
// The value one step gives, without storing it; fractions as whole numbers.
double SteppedESCValue(const RegimenClass &esc, ESCField field, bool up, bool larger);

// ---- Presets ----
// The preset of that menu name, first in file order; null when none is.
const PresetClass *FindPreset(const QList<PresetClass> &presets, const QString &menuName);
// Writes the preset into the course: title, radionuclide, modality (by its
// text; "SBRT" included), fractions, twice daily, RBE and percentages. An
// LDR preset with a dose rate then searches the implant time at which that
// rate delivers the dose per implant the target asks for. target is what
// the course was to be solved for before the preset (see ESCTarget). The
// caller solves and shows the course.
void InstallPreset(RegimenClass &esc, const PresetClass &preset, double target, bool acute, const Biology &bio);

// ---- Texts ----
// The radionuclide's half-life: days under a year, years beyond.
QString HalfLifeText(int massNumber);
// "in 40 days", or for a permanent implant "103 avg. days".
QString ESCDaysText(const RegimenClass &esc);

// ---- Title suggestions ----
struct TitleGroup {
  QString group;
  QStringList titles;
};
// The common course titles, by group, in menu order.
const QList<TitleGroup> &ESCTitleSuggestions();
