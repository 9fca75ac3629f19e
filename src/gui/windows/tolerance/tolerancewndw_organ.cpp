// The organ parameter fields below the list (the chosen organ's α/β, DT,
// late repair and volume alpha) and the assumed conventional dose per
// fraction, with their arrows: value bindings that write the plan's
// tolerance selection at once, after which the organ's row and the NTCP
// table follow.

#include "windows/tolerance/tolerancewndw.h"

#include "model/plausible.h"
#include "model/steprule.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "state/globals.h"
#include "widgets/valuebinding.h"

#include <QLineEdit>

#include <functional>
#include <vector>

namespace {

// The fields' patterns, used alike to show a value and to enter a step.
constexpr const char *kDpFPattern = "###.0";
constexpr const char *kABPattern = "###.00";
constexpr const char *kDTPattern = "###.00";
constexpr const char *kRepairPattern = "#.00";
constexpr const char *kAlphaPattern = "##.0000";

// The assumed dose per fraction divides the tolerance doses, so its arrows
// stop at 1 cGy, the smallest whole dose the field takes.
constexpr StepRule kDpFArrows{1, 5, 1, 999};
constexpr StepRule kOrganArrows{0.01, 0.05, 0, 100};
constexpr StepRule kAlphaArrows{0.0001, 0.0005, 0, 100};

} // namespace

// ---- What the fields show ----

void ToleranceWndw::UpdateTDDpF() { SetTextIfChanged(mTDDpF, FormatNumber(Chosen().gTDDosePerFraction, kDpFPattern)); }

void ToleranceWndw::UpdateAB() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(mabRatio, t ? FormatNumber(t->abRatio, kABPattern) : QStringLiteral("0"));
}

void ToleranceWndw::UpdateDT() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(mDT, t ? FormatNumber(t->DT, kDTPattern) : QStringLiteral("0"));
}

void ToleranceWndw::UpdateLateRepair() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(mlateRepair, t ? FormatNumber(t->LateRepair, kRepairPattern) : QStringLiteral("0"));
}

void ToleranceWndw::UpdateAlpha() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(malpha, t ? FormatNumber(GetAlpha(t, Chosen().gTDColumn), kAlphaPattern) : QStringLiteral("0"));
}

// ---- The bindings ----

// Each value stands alone (no write changes what another field shows), so
// each field is bound on its own: an entry leaves the other fields' text as
// the user left it. Without a chosen organ an organ value is kept nowhere
// and the fields show 0; a value typed there stays in the field until the
// entry ends.
void ToleranceWndw::BindValues() {
  using F = OpenPlan::OrganField;
  struct Organ {
    const char *field, *arrows, *pattern;
    F what;
    StepRule step;
    std::optional<Quantity> quantity;
    std::function<double(const ToleranceClass &)> value;
  };
  const Organ organs[] = {
      {"abRatio", "AlphaBetaArrows", kABPattern, F::ABRatio, kOrganArrows, Quantity::AlphaBeta,
       [](const ToleranceClass &t) { return t.abRatio; }},
      {"DT", "DTArrows", kDTPattern, F::DT, kOrganArrows, Quantity::DT, [](const ToleranceClass &t) { return t.DT; }},
      {"lateRepair", "lateRepairArrows", kRepairPattern, F::LateRepair, kOrganArrows, std::nullopt,
       [](const ToleranceClass &t) { return t.LateRepair; }},
      // The alpha of the chosen column's volume, kept within 0..100.
      {"alpha", "AlphaArrows", kAlphaPattern, F::Alpha, kAlphaArrows, std::nullopt,
       [this](const ToleranceClass &t) { return GetAlpha(&t, Chosen().gTDColumn); }},
  };

  // The assumed dose per fraction, typed in whole cGy, divides the
  // tolerance doses: 0 is refused.
  const auto dpf = new ValueBindings(this, {{.field = "TDDpF",
                                             .arrows = "TDNumFArrows",
                                             .entry = Entry::PosInteger,
                                             .pattern = kDpFPattern,
                                             .read = [this] { return Chosen().gTDDosePerFraction; },
                                             .write = [this](double v) { return mPlan.SetToleranceDosePerFraction(v); },
                                             .step = kDpFArrows,
                                             .quantity = Quantity::DosePerFraction}});
  connect(dpf, &ValueBindings::edited, this, [this] {
    update();
    UpdateNTCP();
  });

  for (const Organ &o : organs) {
    const auto read = [this, value = o.value] {
      const ToleranceClass *t = ChosenRow();
      return t ? value(*t) : 0.0;
    };
    const auto values = new ValueBindings(
        this, {{.field = o.field,
                .arrows = o.arrows,
                .entry = Entry::PosNumeric,
                .pattern = o.pattern,
                .read = read,
                .write = [this, what = o.what](double v) { return !ChosenRow() || mPlan.EditToleranceOrgan(what, v); },
                .step = o.step,
                .quantity = o.quantity}});
    connect(values, &ValueBindings::edited, this, [this] {
      if (ChosenRow())
        UpdateToleranceList(Chosen().gTDindex);
      update();
      UpdateNTCP();
    });
    // Without an organ, whatever the window shows in the field (a step, the
    // value in use at the end of an entry or after a refusal) is 0; only
    // the user's own text stays.
    QLineEdit *field = values->Field(o.field);
    connect(field, &QLineEdit::textChanged, this, [this, field] {
      if (!ChosenRow() && !field->isModified())
        SetTextIfChanged(field, QStringLiteral("0"));
    });
  }
}
