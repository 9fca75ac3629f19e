#pragma once

// What every window uses to tell the user's own edits from the values it
// writes itself, and to wire its controls to its handlers from a table.
//
// The user-edit rule
// ------------------
// Each control that edits the plan has an EditFlag, named after the control
// ("yearDirty"). The flag says "this change is the user's":
//   - it is raised by the user's own act on the control: a key press or a
//     mouse press on it, and the control's user-only signal (textEdited,
//     clicked, activated, a popup menu's chosen item), which Qt never emits
//     for a value the program writes;
//   - the handler consumes it with Take() and acts only when Take() says yes,
//     so one act is taken once;
//   - a raised flag that no handler took is dropped as soon as the event loop
//     runs again: a click into a field, or a key the field refused, leaves no
//     flag behind for the next value the program writes.
// A popup arrow's press is held a little longer: its menu opens after the
// press, so the flag stays up while the menu is open and drops once the menu
// has closed without a choice.
// Code that feeds a field as the user's input (an arrow step, a menu item
// written into a field) writes the flag directly (flag = true), then the
// text, then calls the handler; such a write lasts until it is taken.
//
// Programme writes
// ----------------
// Refreshes write controls through the Set...IfChanged writers below. They
// change a control only when the value differs, so a refresh does not move
// the caret of a field that already shows the value, and, like every Qt
// setter, they never emit a user-only signal, so no written value reaches a
// handler.
//
// Bindings
// --------
// A window lists its controls' events in a table beside its layout table:
//   {"YearField", Event::TextEdited, &CalendarWndw::YearField_TextChange, &CalendarWndw::yearDirty, Entry::PosNumeric},
// BindEvents looks every control up by objectName under the window, checks
// that it is of the kind the event needs and that the handler fits the
// event, and connects it. A row of like controls ("BevelButton0" ..
// "BevelButton7") is one IndexedBinding: one handler that takes the index,
// and an array of flags, one per control.
// The kit remembers every flag it bound on its control: ClearEditFlags
// drops them all at once, so a window never lists its flags a second time. A missing, doubled or mis-kinded control, or a
// handler that does not fit, throws BindingError: a table mistake stops the
// window from being built at all, and every test that opens it fails.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <variant>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QTextEdit;
class QWidget;
enum class Quantity; // model/plausible.h

// ---- The user-edit flag ----

class EditFlag {
public:
  EditFlag() = default;
  EditFlag(const EditFlag &) = delete;
  EditFlag &operator=(const EditFlag &) = delete;

  // A direct write; true lasts until taken (or written false).
  EditFlag &operator=(bool up);
  explicit operator bool() const;

  // Up until taken, or until the event loop next runs.
  void Raise();
  // Up until taken or released; Release lets it drop when the event loop
  // next runs.
  void Hold();
  void Release();
  // True, once, when the flag is up; the flag is down afterwards.
  bool Take();

private:
  enum class Mode { Down, Turn, Held };
  Mode mMode = Mode::Down;
  unsigned mTurn = 0; // the event loop turn a Turn flag belongs to
};

// ---- Numeric entries ----

// What a field accepts: any text, or numbers of one kind, judged key by key
// (see numericentry.h) and again as a whole when the text changes.
enum class Entry { Text, PosNumeric, PosInteger, AllNumeric };

// Parses text as a number of the entry's kind; Entry::Text parses nothing.
bool ParseEntry(const QString &text, Entry entry, double &value);

// The entry step of a numeric field's change handler. Text that did not
// parse is refused: a beep, the stored value shown again (showStored, when
// given) and the flag dropped, so the rewrite is never taken as an edit.
// Otherwise true only for the user's own edit, whose flag it consumes.
bool TakeEntry(bool parsed, EditFlag &flag, const std::function<void()> &showStored);
// The same for a field's text, parsed as entry; value is the number.
bool TakeNumber(const QLineEdit *field, Entry entry, EditFlag &flag, double &value,
                const std::function<void()> &showStored);

// The range step, after TakeNumber: a value the quantity can never have
// (model/plausible.h) is refused with a beep and a message naming the
// range, and the value in use is shown again. A value under a positive least
// value (the "0." on the way to "0.5") is neither taken nor refused: the
// field keeps the text while the user types on, and the end of the entry
// shows the value in use again if the text never became one.
bool TakePlausible(Quantity quantity, double value, const std::function<void()> &showStored);
// At the end of an entry (Return, or the field losing the focus) a field
// whose text is not the value in use (emptied, or left at a value that was
// held or refused) shows the value in use again, so no field stands blank or
// wrong beside the value the plan computes with.
void ShowInUseAtEntryEnd(QLineEdit *field, Entry entry, std::function<double()> inUse,
                         std::function<void()> showStored);

// ---- Programme writes: true when the control changed ----

bool SetTextIfChanged(QLineEdit *field, const QString &text);
bool SetTextIfChanged(QLabel *label, const QString &text);
bool SetTextIfChanged(QTextEdit *area, const QString &plainText);
bool SetCheckedIfChanged(QAbstractButton *button, bool on);
bool SetCurrentIndexIfChanged(QComboBox *popup, int row);
bool SetEnabledIfChanged(QWidget *control, bool on);
// The colour of a field's text while it can be edited. A disabled field
// keeps the platform's grey text, so a locked value looks locked whatever
// colour the field's state gives its text.
void SetEnabledTextColour(QWidget *control, const QColor &colour);
// The width a line edit has for its text.
int TextRoom(const QLineEdit *field);
// A value longer than its field still shows whole: the field's font shrinks
// from pixelSize, no further than smallestPixelSize, until the text fits, and
// returns to pixelSize when it fits again.
void FitFontToText(QLineEdit *field, int pixelSize, int smallestPixelSize);

// ---- Event bindings ----

// The user-only events a table can bind, the control kind each needs and the
// handler it calls.
enum class Event {
  TextEdited, // QLineEdit: void()
  Clicked,    // any button, check box or radio button: void()
  Activated,  // QComboBox: void(int row)
  ArrowStep,  // UpDownArrows, either half: void(bool up, bool largerStep)
  MouseDown,  // PopupArrow pressed: no handler or void(); its flag is held while the menu is open
  MenuBuild,  // PopupArrow about to show its menu: void(QMenu *menu)
  MenuChoice, // PopupArrow menu item chosen: void(const QString &itemText)
};

// A table mistake found while binding.
class BindingError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

template <class W>
struct EventBinding {
  using Action = void (W::*)();
  using RowAction = void (W::*)(int);
  using StepAction = void (W::*)(bool, bool);
  using BuildAction = void (W::*)(QMenu *);
  using ChoiceAction = void (W::*)(const QString &);
  using Handler = std::variant<std::monostate, Action, RowAction, StepAction, BuildAction, ChoiceAction>;

  // flag: raised when the event fires (and, for a field, button or popup,
  // by a key or mouse press on it), before the handler runs.
  // entry: a field's key filter and number kind; only with TextEdited.
  constexpr EventBinding(const char *controlName, Event userEvent, Handler onEvent, EditFlag W::*editFlag = nullptr,
                         Entry fieldEntry = Entry::Text)
      : control(controlName), event(userEvent), handler(onEvent), flag(editFlag), entry(fieldEntry) {}

  const char *control;
  Event event;
  Handler handler;
  EditFlag W::*flag;
  Entry entry;
};

// A row of like controls: the names are pattern with "%1" replaced by
// first, first + 1, ... (N controls). Each calls handler(index) on event
// (TextEdited or Clicked) and raises its own flag, (window->*flags)[index -
// first], which the handler takes.
template <class W, std::size_t N>
struct IndexedBinding {
  using Action = void (W::*)(int);
  const char *pattern;
  Event event;
  Action handler;
  std::array<EditFlag, N> W::*flags;
  int first = 0;
};

// Every flag bound to a control under root goes down (see EditFlag).
void ClearEditFlags(QWidget *root);
// Whether a flag bound to this control is up.
bool EditFlagUp(const QWidget *control);
// A flag that the window raises itself from an event no binding covers is
// made known to the kit, so that ClearEditFlags drops it too.
void RegisterEditFlag(QWidget *control, EditFlag *flag);

namespace windowkit_detail {

// A binding's handler with the window bound in; the one that fits is set.
struct Calls {
  int shape = 0; // index of the handler's alternative in EventBinding::Handler
  std::function<void()> action;
  std::function<void(int)> row;
  std::function<void(bool, bool)> step;
  std::function<void(QMenu *)> build;
  std::function<void(const QString &)> choice;
};

// The widgets under a root by object name, gathered once for a whole table
// rather than searched for again for every binding.
class ControlIndex {
public:
  explicit ControlIndex(QWidget *root);
  QList<QWidget *> Find(const QString &name) const { return mByName.values(name); }

private:
  QMultiHash<QString, QWidget *> mByName;
};

void Bind(const ControlIndex &controls, QObject *context, const char *control, Event event, EditFlag *flag, Entry entry,
          Calls calls);

} // namespace windowkit_detail

// Connects every binding of table to window's handlers, looking the controls
// up under root (the window, or its content widget). Throws BindingError.
template <class W>
void BindEvents(W *window, QWidget *root, std::type_identity_t<std::span<const EventBinding<W>>> table) {
  using B = EventBinding<W>;
  const windowkit_detail::ControlIndex controls(root);
  for (const B &b : table) {
    windowkit_detail::Calls calls;
    calls.shape = static_cast<int>(b.handler.index());
    if (auto *a = std::get_if<typename B::Action>(&b.handler))
      calls.action = [window, f = *a] { (window->*f)(); };
    else if (auto *r = std::get_if<typename B::RowAction>(&b.handler))
      calls.row = [window, f = *r](int row) { (window->*f)(row); };
    else if (auto *s = std::get_if<typename B::StepAction>(&b.handler))
      calls.step = [window, f = *s](bool up, bool larger) { (window->*f)(up, larger); };
    else if (auto *m = std::get_if<typename B::BuildAction>(&b.handler))
      calls.build = [window, f = *m](QMenu *menu) { (window->*f)(menu); };
    else if (auto *c = std::get_if<typename B::ChoiceAction>(&b.handler))
      calls.choice = [window, f = *c](const QString &item) { (window->*f)(item); };
    EditFlag *flag = b.flag ? &(window->*(b.flag)) : nullptr;
    windowkit_detail::Bind(controls, window, b.control, b.event, flag, b.entry, std::move(calls));
  }
}

// Connects each control of an indexed binding to window's handler.
template <class W, std::size_t N>
void BindEvents(W *window, QWidget *root, const IndexedBinding<W, N> &b) {
  const windowkit_detail::ControlIndex controls(root);
  for (std::size_t i = 0; i < N; ++i) {
    const int index = b.first + static_cast<int>(i);
    const QByteArray name = QString::fromUtf8(b.pattern).arg(index).toUtf8();
    windowkit_detail::Calls calls;
    calls.shape = 1; // void(): the index is bound in
    calls.action = [window, f = b.handler, index] { (window->*f)(index); };
    windowkit_detail::Bind(controls, window, name.constData(), b.event, &(window->*(b.flags))[i], Entry::Text,
                           std::move(calls));
  }
}
