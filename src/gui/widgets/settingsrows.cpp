#include "widgets/settingsrows.h"

#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "widgets/canvas.h"
#include "widgets/graphics.h"
#include "widgets/numericentry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace {

// Plain decimals, never an exponent: 10000, 0.01, -1000.
QString Plain(double x) {
  QString s = QString::number(x, 'f', 6);
  while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
    s.chop(1);
  return s;
}

[[noreturn]] void Fail(const QString &control, const QString &what) {
  throw BindingError(QStringLiteral("typed row \"%1\": %2").arg(control, what).toStdString());
}

QWidget *Lookup(const windowkit_detail::ControlIndex &controls, const QString &name) {
  const QList<QWidget *> found = controls.Find(name);
  if (found.isEmpty())
    Fail(name, QStringLiteral("no control of that name"));
  if (found.size() > 1)
    Fail(name, QStringLiteral("%1 controls of that name").arg(found.size()));
  return found.first();
}

template <class Kind>
Kind *LookupAs(const windowkit_detail::ControlIndex &controls, const QString &name, const char *kindName) {
  QWidget *w = Lookup(controls, name);
  auto *typed = qobject_cast<Kind *>(w);
  if (!typed)
    Fail(name, QStringLiteral("a %1, not a %2")
                   .arg(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(kindName)));
  return typed;
}

// The values the field can take now.
std::pair<double, double> Limits(const NumberSpec &rule) {
  if (!rule.limits)
    return {rule.low, rule.high};
  const auto [low, high] = rule.limits();
  return {std::max(low, rule.low), std::min(high, rule.high)};
}

// Return or Enter ends a field's entry. A number field's key filter keeps
// those keys from the field (the window gets them), so the row watches for
// them ahead of it.
class ReturnWatch : public QObject {
public:
  ReturnWatch(QLineEdit *field, std::function<void()> onReturn) : QObject(field), mOnReturn(std::move(onReturn)) {
    field->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter)
        mOnReturn();
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> mOnReturn;
};

// An area's entry ends when the focus leaves it.
class FocusOutWatch : public QObject {
public:
  FocusOutWatch(QWidget *control, std::function<void()> onLeave) : QObject(control), mOnLeave(std::move(onLeave)) {
    control->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::FocusOut)
      mOnLeave();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> mOnLeave;
};

const QString &NameOf(const TypedRow &row) {
  return std::visit([](const auto &r) -> const QString & { return r.control; }, row);
}

QString RangeMessage(const NumberSpec &rule) {
  const auto [low, high] = Limits(rule);
  return QStringLiteral("%1 must lie between %2 and %3.").arg(QString::fromUtf8(rule.what), Plain(low), Plain(high));
}

// What a text that is no number of the field's kind is told. One with a
// comma is most likely a number written with a decimal comma, which only a
// paste brings in: the field's range shows the form it takes. Any other is
// a slip, and the beep says enough.
QString NotANumberMessage(const NumberRow &row, const QString &text) {
  if (!text.contains(u','))
    return {};
  if (row.number.quantity)
    return PlausibleRangeMessage(*row.number.quantity);
  if (row.refusedWhy)
    return row.refusedWhy();
  const NumberSpec unbounded{};
  if (row.number.limits || row.number.low != unbounded.low || row.number.high != unbounded.high)
    return RangeMessage(row.number);
  return {};
}

} // namespace

SettingsRows::SettingsRows(QWidget *root, std::initializer_list<RowSet> rows)
    : SettingsRows(root, std::vector<RowSet>(rows)) {}

SettingsRows::SettingsRows(QWidget *root, std::vector<RowSet> rows) : QObject(root) {
  const windowkit_detail::ControlIndex controls(root);
  for (RowSet &set : rows)
    for (TypedRow &row : set.rows) {
      Bound &b = mBound.emplace_back();
      b.row = std::move(row);
      b.flag = &mFlags.emplace_back();
      Bind(b, controls);
    }
  Show();
}

void SettingsRows::Bind(Bound &b, const windowkit_detail::ControlIndex &controls) {
  const QString &name = NameOf(b.row);
  const QByteArray latin = name.toUtf8();
  const bool readsAndWrites = std::visit([](const auto &r) { return r.read && r.write; }, b.row);
  if (!readsAndWrites)
    Fail(name, QStringLiteral("no read or write"));
  if (auto *number = std::get_if<NumberRow>(&b.row)) {
    BindNumber(b, *number, controls);
  } else if (auto *text = std::get_if<TextRow>(&b.row)) {
    if (text->shape == TextRow::Shape::Area) {
      auto *area = LookupAs<QPlainTextEdit>(controls, name, "QPlainTextEdit");
      b.control = area;
      RegisterEditFlag(area, b.flag);
      // The area's own change, not one the row shows, is the user's typing.
      connect(area, &QPlainTextEdit::textChanged, this, [&b] {
        if (!b.showing)
          *b.flag = true;
      });
      new FocusOutWatch(area, [this, &b] { (void)EndEntry(b); });
      return;
    }
    auto *field = LookupAs<QLineEdit>(controls, name, "QLineEdit");
    b.control = field;
    if (text->shape == TextRow::Shape::Password)
      field->setEchoMode(QLineEdit::Password);
    // What is typed waits for the end of the entry: the flag is held from
    // the first changed text until then. A key press alone raises nothing,
    // so a refused key never turns typing into nothing.
    RegisterEditFlag(field, b.flag);
    windowkit_detail::Calls typed;
    typed.shape = 1;
    typed.action = [&b] { *b.flag = true; };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::TextEdited, nullptr, Entry::Text,
                           std::move(typed));
    new ReturnWatch(field, [this, &b] { (void)EndEntry(b); });
    connect(field, &QLineEdit::editingFinished, this, [this, &b] { (void)EndEntry(b); });
  } else if (auto *check = std::get_if<CheckRow>(&b.row)) {
    b.control = LookupAs<QAbstractButton>(controls, name, "check box");
    windowkit_detail::Calls click;
    click.shape = 1;
    click.action = [this, &b, check] { Toggle(b, *check); };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::Clicked, b.flag, Entry::Text, std::move(click));
  } else if (auto *choice = std::get_if<ChoiceRow>(&b.row)) {
    b.control = LookupAs<QComboBox>(controls, name, "QComboBox");
    windowkit_detail::Calls choose;
    choose.shape = 2;
    choose.row = [this, &b, choice](int row) { Choose(b, *choice, row); };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::Activated, b.flag, Entry::Text, std::move(choose));
  } else if (auto *colour = std::get_if<ColourRow>(&b.row)) {
    auto *swatch = LookupAs<Canvas>(controls, name, "Canvas");
    b.control = swatch;
    swatch->paint = [this, &b, colour](Graphics &g, const QRect &) { PaintSwatch(b, *colour, g); };
    swatch->mouseDown = [this, &b, colour](int, int) { return PickColour(b, *colour); };
  }
}

void SettingsRows::BindNumber(Bound &b, NumberRow &row, const windowkit_detail::ControlIndex &controls) {
  const QByteArray latin = row.control.toUtf8();
  auto *field = LookupAs<QLineEdit>(controls, row.control, "QLineEdit");
  b.control = field;
  windowkit_detail::Calls typed;
  typed.shape = 1;
  if (row.number.eachKey) {
    // Each keystroke is the user's own edit and is taken at once.
    typed.action = [this, &b, &row] { TakeKey(b, row); };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::TextEdited, b.flag, row.number.entry,
                           std::move(typed));
    new ReturnWatch(field, [this, &b] { (void)EndKeyEntry(b); });
    connect(field, &QLineEdit::editingFinished, this, [this, &b] { (void)EndKeyEntry(b); });
  } else {
    // As a text's: held until the entry ends.
    RegisterEditFlag(field, b.flag);
    typed.action = [&b] { *b.flag = true; };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::TextEdited, nullptr, row.number.entry,
                           std::move(typed));
    new ReturnWatch(field, [this, &b] { (void)EndEntry(b); });
    connect(field, &QLineEdit::editingFinished, this, [this, &b] { (void)EndEntry(b); });
  }
  if (row.number.arrows) {
    windowkit_detail::Calls step;
    step.shape = 3;
    step.step = [this, &b, &row](bool up, bool larger) { Step(b, row, up, larger); };
    windowkit_detail::Bind(controls, this, row.number.arrows, Event::ArrowStep, nullptr, Entry::Text, std::move(step));
  }
}

QWidget *SettingsRows::Control(const QString &name) const {
  for (const Bound &b : mBound)
    if (NameOf(b.row) == name)
      return b.control;
  return nullptr;
}

QLineEdit *SettingsRows::Field(const QString &name) const { return qobject_cast<QLineEdit *>(Control(name)); }

QString SettingsRows::Shown(const QString &name) const {
  for (const Bound &b : mBound)
    if (const auto *number = std::get_if<NumberRow>(&b.row); number && number->control == name)
      return FormatNumber(number->read(), number->number.pattern);
  return {};
}

void SettingsRows::ShowOne(const Bound &b) {
  if (const auto *number = std::get_if<NumberRow>(&b.row)) {
    // A field the user is typing in keeps the text until the entry ends;
    // one taken key by key holds nothing back.
    if (!*b.flag || number->number.eachKey)
      SetTextIfChanged(static_cast<QLineEdit *>(b.control), FormatNumber(number->read(), number->number.pattern));
  } else if (const auto *text = std::get_if<TextRow>(&b.row)) {
    if (*b.flag)
      return;
    switch (text->shape) {
    case TextRow::Shape::Line: SetTextIfChanged(static_cast<QLineEdit *>(b.control), text->read()); break;
    case TextRow::Shape::Area: {
      auto *area = static_cast<QPlainTextEdit *>(b.control);
      const QString shown = text->read();
      if (area->toPlainText() != shown) {
        b.showing = true;
        area->setPlainText(shown);
        b.showing = false;
      }
      break;
    }
    case TextRow::Shape::Password: {
      // A password once set is never put back into its field: the field
      // stays empty and says that one is held; typing replaces it.
      auto *field = static_cast<QLineEdit *>(b.control);
      if (!field->text().isEmpty())
        field->clear();
      const QString placeholder = text->read().isEmpty() ? QString() : QStringLiteral("(password stored)");
      if (field->placeholderText() != placeholder)
        field->setPlaceholderText(placeholder);
      break;
    }
    }
  } else if (const auto *check = std::get_if<CheckRow>(&b.row)) {
    SetCheckedIfChanged(static_cast<QAbstractButton *>(b.control), check->read());
  } else if (const auto *choice = std::get_if<ChoiceRow>(&b.row)) {
    auto *popup = static_cast<QComboBox *>(b.control);
    const int row = choice->read();
    SetCurrentIndexIfChanged(popup, row >= 0 && row < popup->count() ? row : -1);
  } else {
    b.control->update();
  }
}

void SettingsRows::Show() {
  for (const Bound &b : mBound)
    ShowOne(b);
}

bool SettingsRows::TakeTyped() {
  bool taken = true;
  for (Bound &b : mBound)
    if (Typed(b) && *b.flag && !EndEntry(b))
      taken = false;
  return taken;
}

bool SettingsRows::Typed(const Bound &b) {
  if (const auto *number = std::get_if<NumberRow>(&b.row))
    return !number->number.eachKey;
  return std::holds_alternative<TextRow>(b.row);
}

void SettingsRows::ClearFlags() {
  for (EditFlag &f : mFlags)
    f = false;
}

void SettingsRows::DropEntries() {
  for (Bound &b : mBound) {
    b.putBack = {};
    b.heldWhy.clear();
  }
}

void SettingsRows::Edited(Bound &b) {
  Show();
  emit edited(NameOf(b.row));
}

bool SettingsRows::EndEntry(Bound &b) {
  if (!b.flag->Take()) {
    ShowOne(b);
    return true;
  }
  if (auto *text = std::get_if<TextRow>(&b.row))
    return EndTextEntry(b, *text);
  auto &row = std::get<NumberRow>(b.row);
  const NumberSpec &rule = row.number;
  double v = 0;
  const QString typed = static_cast<QLineEdit *>(b.control)->text();
  if (!ParseEntry(typed, rule.entry, v)) {
    // A whole number too large to be held is no typing slip: it lies outside
    // the field's range, which is said.
    double wide = 0;
    if (rule.entry != Entry::PosInteger || !IsPosNumeric(typed, wide) || !std::isfinite(wide) ||
        wide != std::floor(wide) || (wide >= Limits(rule).first && wide <= Limits(rule).second))
      return Refuse(b, NotANumberMessage(row, typed));
    if (!rule.keepHighest)
      return Refuse(b, RangeMessage(rule));
    v = wide;
  }
  if (rule.quantity && !IsPlausible(*rule.quantity, v))
    return Refuse(b, PlausibleRangeMessage(*rule.quantity));
  if (rule.keepHighest)
    v = std::min(v, Limits(rule).second);
  if (const auto [low, high] = Limits(rule); v < low || v > high)
    return Refuse(b, RangeMessage(rule));
  if (!row.write(v))
    return Refuse(b, row.refusedWhy ? row.refusedWhy() : QString());
  Edited(b);
  return true;
}

bool SettingsRows::Refuse(Bound &b, const QString &message) {
  Beep();
  if (!message.isEmpty())
    MsgBox(message);
  ShowOne(b);
  return false;
}

void SettingsRows::TakeKey(Bound &b, NumberRow &row) {
  if (!b.flag->Take())
    return;
  if (!b.putBack) {
    // The first key of an entry: what it finds is what a refusal puts back.
    if (row.entryBegins)
      b.putBack = row.entryBegins();
    else
      b.putBack = [write = row.write, was = row.read()] { (void)write(was); };
  }
  b.heldWhy.clear();
  const NumberSpec &rule = row.number;
  const QString text = static_cast<QLineEdit *>(b.control)->text();
  double v = 0;
  if (!ParseEntry(text, rule.entry, v)) {
    // An emptied field is where a new value begins.
    if (!text.isEmpty())
      (void)RefuseKeyEntry(b, NotANumberMessage(row, text));
    return;
  }
  if (rule.quantity && !IsPlausible(*rule.quantity, v)) {
    // A value under a positive least one is on its way to one ("0." to
    // "0.5"); any other lies beyond what more digits can mend.
    const PlausibleRange range = RangeOf(*rule.quantity);
    if (!(range.low > 0 && v >= 0 && v < range.low))
      (void)RefuseKeyEntry(b, PlausibleRangeMessage(*rule.quantity));
    return;
  }
  if (const auto [low, high] = Limits(rule); v < low || v > high) {
    (void)RefuseKeyEntry(b, RangeMessage(rule));
    return;
  }
  if (row.holds) {
    b.heldWhy = row.holds(v);
    if (!b.heldWhy.isEmpty())
      return;
  }
  if (!row.write(v)) {
    (void)RefuseKeyEntry(b, row.refusedWhy ? row.refusedWhy() : QString());
    return;
  }
  // The field typed in keeps its text while the user types; the others
  // show what the write made of them.
  for (const Bound &other : mBound)
    if (&other != &b)
      ShowOne(other);
  emit edited(row.control);
}

bool SettingsRows::EndKeyEntry(Bound &b) {
  const auto &row = std::get<NumberRow>(b.row);
  const NumberSpec &rule = row.number;
  double v = 0;
  const bool parsed = ParseEntry(static_cast<QLineEdit *>(b.control)->text(), rule.entry, v);
  const auto [low, high] = Limits(rule);
  // A text that is not the value in use (emptied, held, or one the plan
  // took otherwise than typed) is no value the user gave.
  const bool inUse = parsed && (!rule.quantity || IsPlausible(*rule.quantity, v)) && v >= low && v <= high &&
                     b.heldWhy.isEmpty() && v == row.read();
  if (!b.putBack) {
    if (!inUse)
      ShowOne(b);
    return true;
  }
  if (inUse) {
    b.putBack = {};
    return true;
  }
  return RefuseKeyEntry(b, b.heldWhy);
}

bool SettingsRows::RefuseKeyEntry(Bound &b, QString message) {
  // The entry is over before anything is shown: a message box takes the
  // focus from the field, and that end must find nothing left to refuse.
  const std::function<void()> putBack = std::exchange(b.putBack, {});
  b.heldWhy.clear();
  *b.flag = false;
  if (putBack)
    putBack();
  Show();
  Beep();
  if (!message.isEmpty())
    MsgBox(message);
  emit edited(NameOf(b.row));
  return false;
}

bool SettingsRows::EndTextEntry(Bound &b, TextRow &row) {
  const QString text = row.shape == TextRow::Shape::Area ? static_cast<QPlainTextEdit *>(b.control)->toPlainText()
                                                         : static_cast<QLineEdit *>(b.control)->text();
  // A password typed as the one held changes nothing.
  if (row.shape == TextRow::Shape::Password && text == row.read()) {
    ShowOne(b);
    return true;
  }
  if (row.maxLength >= 0 && text.size() > row.maxLength)
    return Refuse(b, QStringLiteral("The text must not be longer than %1 characters.").arg(row.maxLength));
  if (!row.write(text))
    return Refuse(b, {});
  Edited(b);
  return true;
}

void SettingsRows::Step(Bound &b, NumberRow &row, bool up, bool largerStep) {
  // What was typed is entered first, and the step goes from there; a step
  // never lands on top of a refusal, which would hide what was put back.
  if (Typed(b) && *b.flag && !EndEntry(b))
    return;
  if (row.number.eachKey && !EndKeyEntry(b))
    return;
  const NumberSpec &number = row.number;
  double v = 0;
  if (number.stepped)
    v = number.stepped(up, largerStep);
  else
    v = Stepped(row.read(), number.stepRule ? number.stepRule(up) : number.step, up, largerStep);
  const auto [low, high] = Limits(number);
  if (low <= high)
    v = std::clamp(v, low, high);
  // The step is stored as its field shows it, as though that had been
  // typed: a value never differs from its text by a rounding.
  double shown = 0;
  if (ParseEntry(FormatNumber(v, number.pattern), Entry::AllNumeric, shown))
    v = shown;
  if (number.quantity && !IsPlausible(*number.quantity, v)) {
    Beep();
  } else if (!row.write(v)) {
    Beep();
    if (row.refusedWhy)
      MsgBox(row.refusedWhy());
  }
  Edited(b);
}

void SettingsRows::Toggle(Bound &b, CheckRow &row) {
  if (!b.flag->Take())
    return;
  // The box's click turns the value over, whatever the box showed.
  if (!row.write(!row.read())) {
    (void)Refuse(b, {});
    return;
  }
  Edited(b);
}

void SettingsRows::Choose(Bound &b, ChoiceRow &choice, int row) {
  if (!b.flag->Take())
    return;
  if (row < 0 || !choice.write(row)) {
    (void)Refuse(b, {});
    return;
  }
  Edited(b);
}

bool SettingsRows::PickColour(Bound &b, ColourRow &row) {
  QColor colour = row.read();
  if (!UiSeam::Get().SelectColor(colour, row.prompt) || !colour.isValid())
    return false;
  if (row.write(QColor(colour.red(), colour.green(), colour.blue())))
    Edited(b);
  return false;
}

void SettingsRows::PaintSwatch(const Bound &b, const ColourRow &row, Graphics &g) const {
  QPainter &p = *g.Painter();
  const QRect r = b.control->rect();
  p.fillRect(r, row.read());
  p.setPen(QColor(76, 76, 76));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QColor(179, 179, 179));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}
