#include "numericentry.h"

#include "platform/uiseam.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Character code of the key text's first character; a key that types nothing
// has none and is judged like any other unknown key.
int FirstCode(const QString &key) { return key.isEmpty() ? 0 : key.at(0).unicode(); }

bool IsArrowBackspaceTabOrDigit(int c) { return (c >= 28 && c <= 31) || c == 8 || c == 9 || (c >= '0' && c <= '9'); }

// The numeric test and the conversion in one, so the value is always the one
// for the text the test accepted.
bool ParseNumber(const QString &text, double &value) {
  value = 0;
  const qsizetype n = text.size();
  if (n == 0)
    return false;
  qsizetype i = 0;
  if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
    ++i;
  const qsizetype bodyStart = i;
  bool point = false;
  bool digits = false;
  for (; i < n; ++i) {
    const QChar ch = text.at(i);
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
      digits = true;
    else if (ch == QLatin1Char('.') && !point)
      point = true;
    else
      return false;
  }
  if (!digits)
    return true; // a lone sign or point: the start of a number, worth 0

  // Only ASCII digits, one point and a leading minus remain; from_chars reads
  // them exactly and locale-free.
  std::string s;
  if (text.at(0) == QLatin1Char('-'))
    s.push_back('-');
  s += text.mid(bodyStart).toStdString();
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
    return false; // too many digits to be a double
  value = v == 0 ? 0.0 : v;
  return true;
}

} // namespace

bool PosNumeric(const QString &key) {
  const int c = FirstCode(key);
  if (IsArrowBackspaceTabOrDigit(c))
    return false;
  return c != '.';
}

bool PosInteger(const QString &key) { return !IsArrowBackspaceTabOrDigit(FirstCode(key)); }

bool AllNumeric(const QString &key) {
  const int c = FirstCode(key);
  if (IsArrowBackspaceTabOrDigit(c) || c == '-' || c == '.')
    return false;
  Beep();
  return true;
}

bool IsPosNumeric(const QString &text, double &value) {
  if (!ParseNumber(text, value))
    return false;
  return !(value < 0);
}

bool IsPosInteger(const QString &text, int &value) {
  double v = 0;
  if (!ParseNumber(text, v)) {
    value = 0;
    return false;
  }
  // Clamp before converting: a double beyond the int range has no defined
  // conversion.
  const double t = std::trunc(v);
  if (t >= 2147483648.0)
    value = INT_MAX;
  else if (t < -2147483648.0)
    value = INT_MIN;
  else
    value = static_cast<int>(t);
  return !(v < 0) && v == static_cast<double>(value);
}

bool IsAllNumeric(const QString &text, double &value) { return ParseNumber(text, value); }

QString KeyTextOf(const QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_Left: return QString(QChar(28));
  case Qt::Key_Right: return QString(QChar(29));
  case Qt::Key_Up: return QString(QChar(30));
  case Qt::Key_Down: return QString(QChar(31));
  case Qt::Key_Backspace: return QString(QChar(8));
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return QString(QChar(9));
  case Qt::Key_Return:
  case Qt::Key_Enter: return QString(QChar(13));
  case Qt::Key_Escape: return QString(QChar(27));
  case Qt::Key_Delete: return QString(QChar(127));
  default: return event->text();
  }
}

KeyFilterInstaller::KeyFilterInstaller(QLineEdit *field, KeyFilter filter, std::function<void()> onKeyDown)
    : QObject(field), mFilter(std::move(filter)), mOnKeyDown(std::move(onKeyDown)) {
  field->installEventFilter(this);
}

bool KeyFilterInstaller::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  if (mOnKeyDown)
    mOnKeyDown();

  // Editing shortcuts must keep working in a filtered field. Ctrl with Alt is
  // left to the filter: that is how AltGr types characters on some systems.
  const Qt::KeyboardModifiers mods = key->modifiers();
  const bool commandKey = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && !(mods & Qt::AltModifier);
  if (commandKey || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
      key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
      key->matches(QKeySequence::SelectAll))
    return false;
  switch (key->key()) {
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown: return false;
  default: break;
  }

  const QString text = KeyTextOf(key);
  if (text.isEmpty())
    return false; // modifiers alone and function keys put nothing in the field
  // Many keyboards and locales write the decimal point as a comma. Dropped,
  // "2,5" would read 25; in a field that takes a point it types one, which
  // the field then judges as it judges a point (a second one is refused).
  if (text == QLatin1String(",") && mFilter && !mFilter(QStringLiteral("."))) {
    QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, mods, QStringLiteral("."), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &point);
    return true;
  }
  if (!mFilter || !mFilter(text))
    return false;

  switch (key->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
    // The field never sees it, but the window does, as it would from an
    // unfiltered line edit.
    key->ignore();
    return true;
  default: key->accept(); return true;
  }
}

KeyFilterInstaller *InstallKeyFilter(QLineEdit *field, KeyFilter filter, std::function<void()> onKeyDown) {
  return new KeyFilterInstaller(field, std::move(filter), std::move(onKeyDown));
}
