// The organ parameter fields below the list (the chosen organ's α/β, DT,
// late repair and volume alpha) and the assumed conventional dose per
// fraction, with their arrows: rows on the window's copy, after whose
// entries the organ's row and the NTCP table follow.

#include "windows/tolerance/tolerancewndw.h"

#include "model/plausible.h"
#include "model/steprule.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "state/globals.h"
#include "widgets/settingsrows.h"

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
// The α/β and DT arrows stop at the least plausible value, the repair's at 0.
constexpr StepRule kPlausibleArrows{0.01, 0.05, 0.01, 100};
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

// ---- The rows ----

// Each value stands alone (no write changes what another field shows), and
// each goes into the window's copy when its entry ends. Without a chosen
// organ an organ value is kept nowhere and the fields show 0; a value typed
// there stays in the field until the entry ends.
void ToleranceWndw::BindValues() {
  struct Organ {
    const char *field, *arrows, *pattern;
    OrganField what;
    StepRule step;
    std::optional<Quantity> quantity;
    std::function<double(const ToleranceClass &)> value;
  };
  const Organ organs[] = {
      {"abRatio", "AlphaBetaArrows", kABPattern, OrganField::ABRatio, kPlausibleArrows, Quantity::AlphaBeta,
       [](const ToleranceClass &t) { return t.abRatio; }},
      {"DT", "DTArrows", kDTPattern, OrganField::DT, kPlausibleArrows, Quantity::DT,
       [](const ToleranceClass &t) { return t.DT; }},
      {"lateRepair", "lateRepairArrows", kRepairPattern, OrganField::LateRepair, kOrganArrows, std::nullopt,
       [](const ToleranceClass &t) { return t.LateRepair; }},
      // The alpha of the chosen column's volume, kept within 0..100.
      {"alpha", "AlphaArrows", kAlphaPattern, OrganField::Alpha, kAlphaArrows, std::nullopt,
       [this](const ToleranceClass &t) { return GetAlpha(&t, Chosen().gTDColumn); }},
  };

  std::vector<RowSet> rows;
  // The assumed dose per fraction, typed in whole cGy, divides the
  // tolerance doses: 0 is refused.
  NumberRow dpf;
  dpf.control = QStringLiteral("TDDpF");
  dpf.number = {.arrows = "TDNumFArrows",
                .entry = Entry::PosInteger,
                .pattern = kDpFPattern,
                .step = kDpFArrows,
                .quantity = Quantity::DosePerFraction};
  dpf.read = [this] { return Chosen().gTDDosePerFraction; };
  dpf.write = [this](double v) { return Choice().ChooseDosePerFraction(v); };
  rows.emplace_back(std::move(dpf));
  for (const Organ &o : organs) {
    NumberRow row;
    row.control = QString::fromUtf8(o.field);
    row.number = {
        .arrows = o.arrows, .entry = Entry::PosNumeric, .pattern = o.pattern, .step = o.step, .quantity = o.quantity};
    row.read = [this, value = o.value] {
      const ToleranceClass *t = ChosenRow();
      return t ? value(*t) : 0.0;
    };
    row.write = [this, what = o.what](double v) {
      return !ChosenRow() || EditToleranceOrgan(mForm.Copy().table, Chosen(), what, v);
    };
    rows.emplace_back(std::move(row));
  }
  mRows = new SettingsRows(this, std::move(rows));
  connect(mRows, &SettingsRows::edited, this, [this](const QString &control) {
    if (control != QLatin1String("TDDpF") && ChosenRow())
      UpdateToleranceList(Chosen().gTDindex);
    update();
    UpdateNTCP();
  });

  // Without an organ, whatever the window shows in an organ field (a step,
  // the value in use at the end of an entry or after a refusal) is 0; only
  // the user's own text stays.
  for (const Organ &o : organs) {
    auto *field = static_cast<QLineEdit *>(mRows->Control(QString::fromUtf8(o.field)));
    connect(field, &QLineEdit::textChanged, this, [this, field] {
      if (!ChosenRow() && !field->isModified())
        SetTextIfChanged(field, QStringLiteral("0"));
    });
  }
}
