#include "widgets/valuebinding.h"

#include "platform/numberformat.h"
#include "platform/uiseam.h"

#include <QLineEdit>

ValueBindings::ValueBindings(QWidget *root, std::initializer_list<ValueRow> rows)
    : ValueBindings(root, std::vector<ValueRow>(rows)) {}

ValueBindings::ValueBindings(QWidget *root, std::vector<ValueRow> rows) : QObject(root) {
  const windowkit_detail::ControlIndex controls(root);
  for (ValueRow &row : rows) {
    if (!row.field || !row.read || !row.write)
      throw BindingError("a value binding needs a field, a read and a write");
    Bound &b = mBound.emplace_back();
    b.row = std::move(row);
    b.flag = &mFlags.emplace_back();
    windowkit_detail::Calls enter;
    enter.shape = 1; // EventBinding's Action
    enter.action = [this, &b] { Enter(b); };
    windowkit_detail::Bind(controls, this, b.row.field, Event::TextEdited, b.flag, b.row.entry, std::move(enter));
    const QList<QWidget *> found = controls.Find(QString::fromUtf8(b.row.field));
    b.field = found.isEmpty() ? nullptr : qobject_cast<QLineEdit *>(found.first());
    if (b.field)
      ShowInUseAtEntryEnd(b.field, b.row.entry, b.row.read, [this, &b] { ShowOne(b); });
    if (b.row.arrows) {
      windowkit_detail::Calls step;
      step.shape = 3; // EventBinding's StepAction
      step.step = [this, &b](bool up, bool larger) { Step(b, up, larger); };
      windowkit_detail::Bind(controls, this, b.row.arrows, Event::ArrowStep, nullptr, Entry::Text, std::move(step));
    }
  }
  Show();
}

QLineEdit *ValueBindings::Field(const char *name) const {
  for (const Bound &b : mBound)
    if (qstrcmp(b.row.field, name) == 0)
      return b.field;
  return nullptr;
}

void ValueBindings::ShowOne(const Bound &b) {
  if (b.field)
    SetTextIfChanged(b.field, FormatNumber(b.row.read(), b.row.pattern));
}

void ValueBindings::Show() {
  for (const Bound &b : mBound)
    ShowOne(b);
}

void ValueBindings::ClearFlags() {
  for (EditFlag &f : mFlags)
    f = false;
}

void ValueBindings::Enter(Bound &b) {
  double v = 0;
  const auto showInUse = [this, &b] { ShowOne(b); };
  if (!TakeNumber(b.field, b.row.entry, *b.flag, v, showInUse))
    return;
  if (b.row.quantity && !TakePlausible(*b.row.quantity, v, showInUse))
    return;
  if (!b.row.write(v)) {
    Beep();
    ShowOne(b);
    return;
  }
  // The field typed in keeps its text while the user types; the others
  // show what the write made of them.
  for (const Bound &other : mBound)
    if (&other != &b)
      ShowOne(other);
  emit edited(QString::fromLatin1(b.row.field));
}

void ValueBindings::Step(Bound &b, bool up, bool largerStep) {
  const StepRule rule = b.row.stepRule ? b.row.stepRule() : b.row.step;
  double v = b.row.stepped ? b.row.stepped(up, largerStep) : Stepped(b.row.read(), rule, up, largerStep);
  // The step is stored as its field shows it, as though that had been
  // typed: a value never differs from its text by a rounding.
  double shown = 0;
  if (ParseEntry(FormatNumber(v, b.row.pattern), Entry::AllNumeric, shown))
    v = shown;
  if (!b.row.write(v))
    Beep();
  Show();
  emit edited(QString::fromLatin1(b.row.field));
}
