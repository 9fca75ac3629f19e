#pragma once

// Value bindings: a number field, and the arrows beside it, bound to one value
// (a course field through the open plan's commands, or a field of a settings
// copy). The binding does what every number field's handler did by hand: the
// key filter and the user-edit flag, parse or beep, the write, and showing
// the value in use again in every bound field, the plausible range of a plan
// quantity, and the value in use shown again when an entry ends with the
// field emptied, so a window declares rows and writes no handler.
//
//   ValueBindings values(this, {
//       {.field = "DTkField", .entry = Entry::PosNumeric, .pattern = "#.000",
//        .read = [] { return Factor(); },
//        .write = [](double v) { return v > 0 && SetFactor(v); }},
//       {.field = "PlotLowY", .arrows = "PlotLowYArrows", .entry = Entry::AllNumeric, .pattern = "-####.0",
//        .read = [this] { return form.Copy().gPlotLowY; },
//        .write = [this](double v) { form.Copy().gPlotLowY = v; return true; },
//        .step = {1, 10, -9999, 9999}},
//   });

#include "model/plausible.h"
#include "model/steprule.h"
#include "widgets/windowkit.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

struct ValueRow {
  const char *field = nullptr;  // the line edit's object name
  const char *arrows = nullptr; // its UpDownArrows, or none
  Entry entry = Entry::PosNumeric;
  const char *pattern = "-####.00";  // how the value in use is shown
  std::function<double()> read = {}; // the value in use
  // Stores a value the user gave; false refuses it (a beep, the value in use
  // shown again).
  std::function<bool(double)> write = {};
  StepRule step{};
  // The quantity whose plausible range a typed value must lie in; none for
  // values that are not plan quantities (axis limits, time-outs).
  std::optional<Quantity> quantity = std::nullopt;
  // The arrows' rule where it depends on what is shown (a modality, a log
  // axis); `step` otherwise.
  std::function<StepRule()> stepRule = {};
  // The arrows' value where a step is more than the rule (the decade steps of
  // a log range); Stepped(read(), rule, ...) otherwise. Either is stored as
  // the field's pattern shows it.
  std::function<double(bool up, bool largerStep)> stepped = {};
};

class ValueBindings : public QObject {
  Q_OBJECT
public:
  // Binds each row to the controls of that name under root; throws
  // BindingError for a missing or mis-kinded control.
  ValueBindings(QWidget *root, std::initializer_list<ValueRow> rows);
  ValueBindings(QWidget *root, std::vector<ValueRow> rows);

  // Every bound field shows its value in use; a field whose text is already
  // that is not written.
  void Show();
  // Lowers every edit flag the bindings own.
  void ClearFlags();
  // The field of that name, or null.
  QLineEdit *Field(const char *name) const;

signals:
  // A value was taken from the user (typed or stepped), after every field
  // shows the values in use again.
  void edited(const QString &field);

private:
  struct Bound {
    ValueRow row;
    QLineEdit *field = nullptr;
    EditFlag *flag = nullptr;
  };
  void Enter(Bound &b);
  void Step(Bound &b, bool up, bool largerStep);
  void ShowOne(const Bound &b);
  std::deque<EditFlag> mFlags; // addresses stay put
  std::deque<Bound> mBound;
};
