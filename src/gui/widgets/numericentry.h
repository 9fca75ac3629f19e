#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;

// Numeric fields check their input twice: a key filter judges each typed key,
// and a parser judges the whole text after every change. The filters see one
// key at a time and never the field's text, so "1.2.3" or "4-5" can still be
// typed where "." or "-" is allowed; the parser is what catches them, and it
// is also the only check a paste or a value written by the program meets.

// Key filters. `key` is the text of one key press (see KeyTextOf); only its
// first character counts. True means the key is refused: it must not reach
// the field. The arrows (28 to 31), backspace (8), tab (9) and the digits pass
// all three.
bool PosNumeric(const QString &key); // also "."
bool PosInteger(const QString &key); // digits only
bool AllNumeric(const QString &key); // also "." and "-"; a refused key beeps

// Parsers. They always write `value`, but callers should read it only when the
// result is true: on failure it is 0 for a text that is not a number, the
// number itself for a negative one (IsPosNumeric) and its integer conversion,
// clamped to the 32-bit range, for IsPosInteger.
//
// What counts as a number: an optional sign, then digits with at most one
// decimal point, nothing else (no blanks, exponents, separators), and the
// value must be finite. A lone sign or point ("-", ".", "-.") counts as 0 so
// that starting to type a new value, say a negative one over a selection,
// doesn't bounce the field back; the empty text is not a number. A negative
// zero is given back as 0.
bool IsPosNumeric(const QString &text, double &value); // number >= 0
bool IsPosInteger(const QString &text, int &value);    // whole number 0..2147483647
bool IsAllNumeric(const QString &text, double &value); // any number

using KeyFilter = std::function<bool(const QString &key)>;

// The text a key press hands to a key filter: the key's own character codes
// for the keys that have one (arrows 28 to 31, backspace 8, tab 9, return and
// enter 13, escape 27, forward delete 127), otherwise the typed text, which is
// empty for keys that type nothing (modifiers alone, function keys).
QString KeyTextOf(const QKeyEvent *event);

// Puts a key filter in front of a QLineEdit. For each key press it first calls
// onKeyDown (windows set their "...Dirty" user-edit flag there, also for a key
// that is then refused), then lets the key through untouched when it is an
// editing shortcut (Ctrl/Cmd combinations such as copy, cut, paste, undo,
// select all, and the platform's other copy/cut/paste keys), a navigation key
// (home, end, page up and down) or a key that types nothing; any other key is
// judged by the filter and dropped when refused. A comma is typed as a
// decimal point where the filter takes a point, and judged like a point where
// it does not. A refused return, enter or escape still reaches the window, so
// default and cancel buttons keep working.
// The installer belongs to the field and goes with it.
class KeyFilterInstaller : public QObject {
  Q_OBJECT
public:
  KeyFilterInstaller(QLineEdit *field, KeyFilter filter, std::function<void()> onKeyDown = {});

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  KeyFilter mFilter;
  std::function<void()> mOnKeyDown;
};

KeyFilterInstaller *InstallKeyFilter(QLineEdit *field, KeyFilter filter, std::function<void()> onKeyDown = {});
