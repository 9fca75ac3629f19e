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

bool TextKind(RowKind kind) {
  return kind == RowKind::Number || kind == RowKind::Text || kind == RowKind::Area || kind == RowKind::Password;
}

QString RangeMessage(const NumberSpec &rule) {
  const auto [low, high] = Limits(rule);
  return QStringLiteral("%1 must lie between %2 and %3.").arg(QString::fromUtf8(rule.what), Plain(low), Plain(high));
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
  const QString &name = b.row.control;
  const QByteArray latin = name.toUtf8();
  switch (b.row.kind) {
  case RowKind::Number:
  case RowKind::Text:
  case RowKind::Password: {
    const bool number = b.row.kind == RowKind::Number;
    if ((number && (!b.row.readNumber || !b.row.writeNumber)) || (!number && (!b.row.readText || !b.row.writeText)))
      Fail(name, QStringLiteral("no read or write"));
    auto *field = LookupAs<QLineEdit>(controls, name, "QLineEdit");
    b.control = field;
    if (b.row.kind == RowKind::Password)
      field->setEchoMode(QLineEdit::Password);
    // What is typed waits for the end of the entry: the flag is held from
    // the first changed text until then. A key press alone raises nothing,
    // so a refused key never turns typing into nothing.
    RegisterEditFlag(field, b.flag);
    windowkit_detail::Calls typed;
    typed.shape = 1;
    typed.action = [&b] { *b.flag = true; };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::TextEdited, nullptr,
                           number ? b.row.number.entry : Entry::Text, std::move(typed));
    // The entry ends with Return or Enter, and with the focus leaving.
    new ReturnWatch(field, [this, &b] { (void)EndEntry(b); });
    connect(field, &QLineEdit::editingFinished, this, [this, &b] { (void)EndEntry(b); });
    if (number && b.row.number.arrows) {
      windowkit_detail::Calls step;
      step.shape = 3;
      step.step = [this, &b](bool up, bool larger) { Step(b, up, larger); };
      windowkit_detail::Bind(controls, this, b.row.number.arrows, Event::ArrowStep, nullptr, Entry::Text,
                             std::move(step));
    }
    break;
  }
  case RowKind::Area: {
    if (!b.row.readText || !b.row.writeText)
      Fail(name, QStringLiteral("no read or write"));
    auto *area = LookupAs<QPlainTextEdit>(controls, name, "QPlainTextEdit");
    b.control = area;
    RegisterEditFlag(area, b.flag);
    // The area's own change, not one the row shows, is the user's typing.
    connect(area, &QPlainTextEdit::textChanged, this, [&b] {
      if (!b.showing)
        *b.flag = true;
    });
    new FocusOutWatch(area, [this, &b] { (void)EndEntry(b); });
    break;
  }
  case RowKind::Check: {
    if (!b.row.readCheck || !b.row.writeCheck)
      Fail(name, QStringLiteral("no read or write"));
    b.control = LookupAs<QAbstractButton>(controls, name, "check box");
    windowkit_detail::Calls click;
    click.shape = 1;
    click.action = [this, &b] { Toggle(b); };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::Clicked, b.flag, Entry::Text, std::move(click));
    break;
  }
  case RowKind::Choice: {
    if (!b.row.readChoice || !b.row.writeChoice)
      Fail(name, QStringLiteral("no read or write"));
    b.control = LookupAs<QComboBox>(controls, name, "QComboBox");
    windowkit_detail::Calls choose;
    choose.shape = 2;
    choose.row = [this, &b](int row) { Choose(b, row); };
    windowkit_detail::Bind(controls, this, latin.constData(), Event::Activated, b.flag, Entry::Text, std::move(choose));
    break;
  }
  case RowKind::Colour: {
    if (!b.row.readColour || !b.row.writeColour)
      Fail(name, QStringLiteral("no read or write"));
    auto *swatch = LookupAs<Canvas>(controls, name, "Canvas");
    b.control = swatch;
    swatch->paint = [this, &b](Graphics &g, const QRect &) { PaintSwatch(b, g); };
    swatch->mouseDown = [this, &b](int, int) { return PickColour(b); };
    break;
  }
  }
}

QWidget *SettingsRows::Control(const QString &name) const {
  for (const Bound &b : mBound)
    if (b.row.control == name)
      return b.control;
  return nullptr;
}

QString SettingsRows::Shown(const QString &name) const {
  for (const Bound &b : mBound)
    if (b.row.control == name && b.row.kind == RowKind::Number)
      return FormatNumber(b.row.readNumber(), b.row.number.pattern);
  return {};
}

void SettingsRows::ShowOne(const Bound &b) {
  switch (b.row.kind) {
  case RowKind::Number:
  case RowKind::Text: {
    // A field the user is typing in keeps the text until the entry ends.
    if (*b.flag)
      return;
    auto *field = static_cast<QLineEdit *>(b.control);
    SetTextIfChanged(field, b.row.kind == RowKind::Number ? FormatNumber(b.row.readNumber(), b.row.number.pattern)
                                                          : b.row.readText());
    break;
  }
  case RowKind::Check: SetCheckedIfChanged(static_cast<QAbstractButton *>(b.control), b.row.readCheck()); break;
  case RowKind::Choice: {
    auto *popup = static_cast<QComboBox *>(b.control);
    const int row = b.row.readChoice();
    SetCurrentIndexIfChanged(popup, row >= 0 && row < popup->count() ? row : -1);
    break;
  }
  case RowKind::Colour: b.control->update(); break;
  case RowKind::Area: {
    if (*b.flag)
      return;
    auto *area = static_cast<QPlainTextEdit *>(b.control);
    const QString text = b.row.readText();
    if (area->toPlainText() != text) {
      b.showing = true;
      area->setPlainText(text);
      b.showing = false;
    }
    break;
  }
  case RowKind::Password: {
    // A password once set is never put back into its field: the field
    // stays empty and says that one is held; typing replaces it.
    if (*b.flag)
      return;
    auto *field = static_cast<QLineEdit *>(b.control);
    if (!field->text().isEmpty())
      field->clear();
    const QString placeholder = b.row.readText().isEmpty() ? QString() : QStringLiteral("(password stored)");
    if (field->placeholderText() != placeholder)
      field->setPlaceholderText(placeholder);
    break;
  }
  }
}

void SettingsRows::Show() {
  for (const Bound &b : mBound)
    ShowOne(b);
}

bool SettingsRows::TakeTyped() {
  bool taken = true;
  for (Bound &b : mBound)
    if (TextKind(b.row.kind) && *b.flag && !EndEntry(b))
      taken = false;
  return taken;
}

void SettingsRows::ClearFlags() {
  for (EditFlag &f : mFlags)
    f = false;
}

void SettingsRows::Edited(Bound &b) {
  Show();
  emit edited(b.row.control);
}

bool SettingsRows::EndEntry(Bound &b) {
  if (!b.flag->Take()) {
    ShowOne(b);
    return true;
  }
  if (b.row.kind != RowKind::Number)
    return EndTextEntry(b);
  const NumberSpec &rule = b.row.number;
  const auto refuse = [this, &b](const QString &message) {
    Beep();
    if (!message.isEmpty())
      MsgBox(message);
    ShowOne(b);
    return false;
  };
  double v = 0;
  const QString typed = static_cast<QLineEdit *>(b.control)->text();
  if (!ParseEntry(typed, rule.entry, v)) {
    // A whole number too large to be held is no typing slip: it lies outside
    // the field's range, which is said.
    double wide = 0;
    if (rule.entry != Entry::PosInteger || !IsPosNumeric(typed, wide) || !std::isfinite(wide) ||
        wide != std::floor(wide) || (wide >= Limits(rule).first && wide <= Limits(rule).second))
      return refuse({});
    if (!rule.keepHighest)
      return refuse(RangeMessage(rule));
    v = wide;
  }
  if (rule.quantity && !IsPlausible(*rule.quantity, v))
    return refuse(PlausibleRangeMessage(*rule.quantity));
  if (rule.keepHighest)
    v = std::min(v, Limits(rule).second);
  if (const auto [low, high] = Limits(rule); v < low || v > high)
    return refuse(RangeMessage(rule));
  if (!b.row.writeNumber(v))
    return refuse({});
  Edited(b);
  return true;
}

bool SettingsRows::EndTextEntry(Bound &b) {
  const QString text = b.row.kind == RowKind::Area ? static_cast<QPlainTextEdit *>(b.control)->toPlainText()
                                                   : static_cast<QLineEdit *>(b.control)->text();
  // A password typed as the one held changes nothing.
  if (b.row.kind == RowKind::Password && text == b.row.readText()) {
    ShowOne(b);
    return true;
  }
  if (b.row.maxLength >= 0 && text.size() > b.row.maxLength) {
    Beep();
    MsgBox(QStringLiteral("The text must not be longer than %1 characters.").arg(b.row.maxLength));
    ShowOne(b);
    return false;
  }
  if (!b.row.writeText(text)) {
    Beep();
    ShowOne(b);
    return false;
  }
  Edited(b);
  return true;
}

void SettingsRows::Step(Bound &b, bool up, bool largerStep) {
  // What was typed is entered first, and the step goes from there.
  if (*b.flag && !EndEntry(b))
    return;
  const NumberSpec &number = b.row.number;
  const StepRule rule = number.stepRule ? number.stepRule(up) : number.step;
  double v = Stepped(b.row.readNumber(), rule, up, largerStep);
  const auto [low, high] = Limits(number);
  if (low <= high)
    v = std::clamp(v, low, high);
  // The step is stored as its field shows it, as though that had been
  // typed: a value never differs from its text by a rounding.
  double shown = 0;
  if (ParseEntry(FormatNumber(v, number.pattern), Entry::AllNumeric, shown))
    v = shown;
  if ((number.quantity && !IsPlausible(*number.quantity, v)) || !b.row.writeNumber(v))
    Beep();
  Edited(b);
}

void SettingsRows::Toggle(Bound &b) {
  if (!b.flag->Take())
    return;
  // The box's click turns the value over, whatever the box showed.
  if (!b.row.writeCheck(!b.row.readCheck())) {
    Beep();
    ShowOne(b);
    return;
  }
  Edited(b);
}

void SettingsRows::Choose(Bound &b, int row) {
  if (!b.flag->Take())
    return;
  if (row < 0 || !b.row.writeChoice(row)) {
    Beep();
    ShowOne(b);
    return;
  }
  Edited(b);
}

bool SettingsRows::PickColour(Bound &b) {
  QColor colour = b.row.readColour();
  if (!UiSeam::Get().SelectColor(colour, b.row.prompt) || !colour.isValid())
    return false;
  if (b.row.writeColour(QColor(colour.red(), colour.green(), colour.blue())))
    Edited(b);
  return false;
}

void SettingsRows::PaintSwatch(const Bound &b, Graphics &g) const {
  QPainter &p = *g.Painter();
  const QRect r = b.control->rect();
  p.fillRect(r, b.row.readColour());
  p.setPen(QColor(76, 76, 76));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QColor(179, 179, 179));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}
