#pragma once

// Typed rows: each control of a window bound by its object name to one
// value, read into the control and written back from it, so a window
// declares its rows and writes no handler for them. A row reads and writes
// either a member of a settings group (the RowsOf builders, on a settings
// form's copy) or a pair of functions of the window's own (a plan command).
//
//   RowsOf<PlotState> r(mForm);
//   mRows = new SettingsRows(this, {
//       r.Number("NumF", &PlotState::gPlotLastX,
//                {.arrows = "NumFArrows", .entry = Entry::PosInteger, .pattern = "###", .low = 1, .high = 200,
//                 .step = PlotSteps::kLastX}),
//       r.Check("LegendCheckBox", &PlotState::gPlotLegend),
//       r.Checks("BEDHeavy%1", &PlotState::gBEDHeavy, 10),
//       r.Choice("DataIndexMenu", &PlotState::gPlotDataIndex),
//       r.Colour("LateColor", &PlotState::gLateColor, "Color for late reactions"),
//       r.Text("SMTPServer", &Prefs::smtpServer),
//   });
//   connect(mRows, &SettingsRows::edited, this, [this] { UpdatePlots(); });
//
//   // A number on a read/write pair: the plan's command stores it, and the
//   // plan's signal shows what it computed besides.
//   mValues = new SettingsRows(this, {
//       NumberRow{.control = QStringLiteral("AltRBE"),
//                 .number = {.arrows = "AltRBEArrows", .pattern = "##.00", .step = ESCStepRule(ESCField::RBE),
//                            .quantity = Quantity::RBE, .eachKey = true},
//                 .read = [this] { return mPlan.ESC().Course().RBE; },
//                 .write = [this](double v) { return EnterField(ESCField::RBE, v, kKeepRBE); }},
//   });
//
// The kinds and their controls (one struct each, a TypedRow holds one):
//   NumberRow  a QLineEdit (and its UpDownArrows) <-> a number
//   TextRow    a QLineEdit <-> a text; as an Area a QPlainTextEdit (several
//              lines); as a Password a masked QLineEdit -> a text: never shown
//              (the field stays empty, its placeholder says one is held);
//              taken only once typed into, and only when it differs
//   CheckRow   a check box or radio button <-> a bool
//   ChoiceRow  a QComboBox <-> an int (the row chosen, plus `first`)
//   ColourRow  a Canvas swatch <-> a QColor (a click asks the colour dialog)
// Checks, Numbers, ... with a name pattern ("daybox%1") bind a row of like
// controls to the entries of an array member, one control per entry.
//
// A number or text takes effect when its entry ends (Return, Tab, the focus
// leaving the field) or with an arrow step, never key by key: typing 5000
// never passes through 500 (an area's entry ends with the focus leaving
// it; TakeTyped ends every entry at once, as OK does). Its value is then checked: text that is no
// number of the field's kind beeps, a number outside the row's range (or
// outside the plausible range of the plan quantity it names) is refused with
// a message naming the range, a value the row's write refuses beeps; each
// time the value in use is shown again and nothing changes. A check box,
// choice or colour takes effect at once.
//
// A number row marked eachKey (a course field whose neighbours the plan
// computes as the user types) takes every keystroke that makes a number
// instead, and the field typed in keeps its text while the other rows show
// what the write made of theirs. Its entry begins with the first key that
// changes the text and ends with Return, the focus leaving the field, an
// arrow step, or a refusal. While it runs, a text that can still become a
// value is held, neither written nor refused: the empty text, a value under
// a positive least one of its quantity ("0." on the way to "0.5"), or one
// the row's `holds` names. A text that never can (a value above the range,
// a second point, a paste that is no number) is refused at once. An entry
// that ends refused, or on a text that is not the value in use, puts back
// what its first key found (the row's `entryBegins`), so no partial number
// typed on the way stays behind; the field then shows that value.
//
// A comma typed in a real-number field is its decimal point (numericentry.h);
// a text that holds one all the same (a paste) is refused with the message
// naming the field's range.
//
// Every control is looked up when the rows are built: a missing, doubled or
// mis-kinded control throws BindingError, so a table mistake stops the
// window from being built. Rows built through a SettingsForm make their
// members known to it (SettingsForm::Track), so OK hands on exactly what the
// dialog changed.

#include "model/plausible.h"
#include "model/steprule.h"
#include "widgets/settingsform.h"
#include "widgets/windowkit.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class Canvas;
class Graphics;
class QLineEdit;

// How a number row shows, steps and checks its value.
struct NumberSpec {
  const char *arrows = nullptr; // its UpDownArrows, or none
  Entry entry = Entry::PosNumeric;
  const char *pattern = "-####.00"; // how the value is shown
  // The values the field can take, both included; a typed value outside is
  // refused with the message naming them.
  double low = -1e9;
  double high = 1e9;
  // A typed value above high is taken as high rather than refused.
  bool keepHighest = false;
  // What the message calls the value ("The last fraction").
  const char *what = "The value";
  // The arrows' steps; their limits lie within low..high.
  StepRule step{};
  // A plan quantity: its plausible range holds too, and its message.
  std::optional<Quantity> quantity = std::nullopt;
  // The arrows' rule where it depends on the value shown (a decade step);
  // `step` otherwise.
  std::function<StepRule(bool up)> stepRule = {};
  // Where the values the field can take depend on others of the group (the
  // start of a range below its end): low..high then narrowed to these.
  std::function<std::pair<double, double>()> limits = {};
  // The arrows' value where a step is more than a rule (a course's own step
  // rule); stored, like any step, as the field's pattern shows it.
  std::function<double(bool up, bool largerStep)> stepped = {};
  // Every keystroke that makes a number is taken, not only the entry's end.
  bool eachKey = false;
};

// A number: a line edit (and its arrows) on a value. A write returns false
// to refuse (a beep, the value in use shown again); so does every row's.
struct NumberRow {
  QString control;
  NumberSpec number{};
  std::function<double()> read;
  std::function<bool(double)> write;
  // What a value the write refused is told in; a beep alone without it.
  std::function<QString()> refusedWhy = {};
  // Key by key: a value this names a reason for is held instead of written,
  // since more digits may still make it right; the reason is told if the
  // entry ends on it.
  std::function<QString(double)> holds = {};
  // Key by key: called at the first key of an entry, it returns what puts
  // back everything the field's writes can change, as it stands then. Without
  // it, the value read at that key is written back.
  std::function<std::function<void()>()> entryBegins = {};
};

// A text: one line, several lines, or a password that is never shown.
struct TextRow {
  enum class Shape { Line, Area, Password };
  QString control;
  Shape shape = Shape::Line;
  int maxLength = -1; // the longest, in characters; -1: any
  std::function<QString()> read;
  std::function<bool(const QString &)> write;
};

struct CheckRow {
  QString control;
  std::function<bool()> read;
  std::function<bool(bool)> write;
};

// The popup's row chosen; a row outside the popup shows none chosen.
struct ChoiceRow {
  QString control;
  std::function<int()> read;
  std::function<bool(int)> write;
};

struct ColourRow {
  QString control;
  QString prompt; // the colour dialog's
  std::function<QColor()> read;
  std::function<bool(const QColor &)> write;
};

// One bound control, whatever the group: what the typed builders make.
using TypedRow = std::variant<NumberRow, TextRow, CheckRow, ChoiceRow, ColourRow>;

// One row or a row of like rows, as a table lists them.
struct RowSet {
  template <class Row>
  requires std::is_constructible_v<TypedRow, Row> RowSet(Row row) : rows{TypedRow(std::move(row))} {}
  RowSet(std::vector<TypedRow> many) : rows(std::move(many)) {}
  std::vector<TypedRow> rows;
};

class SettingsRows : public QObject {
  Q_OBJECT
public:
  // Binds each row to the control of its name under root and shows every
  // value. Throws BindingError for a missing, doubled or mis-kinded control.
  SettingsRows(QWidget *root, std::initializer_list<RowSet> rows);
  SettingsRows(QWidget *root, std::vector<RowSet> rows);

  // Every control shows its member's value (after Cancel, Defaults or an
  // edit by a handler); a control already showing it is not written.
  void Show();
  // Lowers every edit flag the rows own.
  void ClearFlags();
  // Every entry being typed key by key is over, and nothing is put back:
  // what its first key found no longer stands (another plan, another course
  // shown in the fields).
  void DropEntries();
  // Every entry still being typed is taken as its end would take it; false
  // when one was refused.
  bool TakeTyped();
  // The control bound to that name, or null.
  QWidget *Control(const QString &name) const;
  // The line edit of the number or text row of that name, or null.
  QLineEdit *Field(const QString &name) const;
  // The number row's field and its value, shown with its pattern.
  QString Shown(const QString &name) const;

signals:
  // A value was taken from the user, after every control shows the values
  // in use again.
  void edited(const QString &control);

private:
  struct Bound {
    TypedRow row;
    QWidget *control = nullptr;
    EditFlag *flag = nullptr;
    mutable bool showing = false; // an area's text being shown, not typed
    // A key-by-key entry that runs: what puts back what its first key found,
    // and why the text typed is held, if it is.
    std::function<void()> putBack;
    QString heldWhy;
  };
  void Bind(Bound &b, const windowkit_detail::ControlIndex &controls);
  void BindNumber(Bound &b, NumberRow &row, const windowkit_detail::ControlIndex &controls);
  // A row whose typing waits for the end of its entry.
  static bool Typed(const Bound &b);
  // False when what was typed is refused.
  bool EndEntry(Bound &b);
  bool EndTextEntry(Bound &b, TextRow &row);
  // A beep, the message when there is one, and the value in use shown again.
  bool Refuse(Bound &b, const QString &message);
  void TakeKey(Bound &b, NumberRow &row);
  // The end of a key-by-key entry: false when it ended refused, which puts
  // back what its first key found.
  bool EndKeyEntry(Bound &b);
  // By value: the reason may be the entry's own, which the refusal clears.
  bool RefuseKeyEntry(Bound &b, QString message);
  void Step(Bound &b, NumberRow &row, bool up, bool largerStep);
  void Toggle(Bound &b, CheckRow &row);
  void Choose(Bound &b, ChoiceRow &choice, int row);
  bool PickColour(Bound &b, ColourRow &row);
  void PaintSwatch(const Bound &b, const ColourRow &row, Graphics &g) const;
  void ShowOne(const Bound &b);
  void Edited(Bound &b);
  std::deque<EditFlag> mFlags; // addresses stay put
  std::deque<Bound> mBound;
};

// The typed builders for one group: each row reads and writes its member of
// the group the getter gives (a settings form's copy).
template <class Group>
class RowsOf {
public:
  explicit RowsOf(std::function<Group &()> group) : mGroup(std::move(group)) {}
  // Rows on the form's copy, whose members the form then tracks.
  explicit RowsOf(SettingsForm<Group> &form) : mGroup([&form]() -> Group & { return form.Copy(); }), mForm(&form) {}

  // A number member (double or a whole number); check, when given, may
  // refuse a value within the range (a range whose ends would meet).
  template <class T>
  NumberRow Number(const char *field, T Group::*member, NumberSpec rule,
                   std::type_identity_t<std::function<bool(const Group &, T)>> check = {}) const {
    static_assert(std::is_arithmetic_v<T>);
    Track(member);
    return NumberOn<T>(
        QString::fromUtf8(field), [get = mGroup, member]() -> T & { return get().*member; }, std::move(rule),
        [get = mGroup, check](T v) { return !check || check(get(), v); });
  }
  // Numbers of an array member: pattern with "%1" replaced by first, ...
  template <class T, std::size_t N>
  std::vector<TypedRow> Numbers(const char *pattern, T (Group::*member)[N], std::size_t count, NumberSpec rule,
                                int first = 0) const {
    Track(member);
    std::vector<TypedRow> rows;
    for (std::size_t i = 0; i < count && i < N; ++i)
      rows.push_back(NumberOn<T>(Name(pattern, first, i),
                                 [get = mGroup, member, i]() -> T & { return (get().*member)[i]; }, rule, {}));
    return rows;
  }
  TextRow Text(const char *field, QString Group::*member, int maxLength = -1) const {
    Track(member);
    return {.control = QString::fromUtf8(field),
            .maxLength = maxLength,
            .read = [get = mGroup, member] { return get().*member; },
            .write =
                [get = mGroup, member](const QString &v) {
                  get().*member = v;
                  return true;
                }};
  }
  // Several lines of text, taken when the focus leaves the area.
  TextRow Area(const char *area, QString Group::*member) const {
    TextRow r = Text(area, member);
    r.shape = TextRow::Shape::Area;
    return r;
  }
  TextRow Password(const char *field, QString Group::*member) const {
    TextRow r = Text(field, member);
    r.shape = TextRow::Shape::Password;
    return r;
  }
  CheckRow Check(const char *box, bool Group::*member) const {
    Track(member);
    return CheckOn(QString::fromUtf8(box), [get = mGroup, member]() -> bool & { return get().*member; });
  }
  template <std::size_t N>
  std::vector<TypedRow> Checks(const char *pattern, bool (Group::*member)[N], std::size_t count, int first = 0) const {
    Track(member);
    std::vector<TypedRow> rows;
    for (std::size_t i = 0; i < count && i < N; ++i)
      rows.push_back(
          CheckOn(Name(pattern, first, i), [get = mGroup, member, i]() -> bool & { return (get().*member)[i]; }));
    return rows;
  }
  // The popup's row is the member's value less first; a member outside the
  // rows shows none chosen.
  template <class T>
  ChoiceRow Choice(const char *popup, T Group::*member, int first = 0) const {
    static_assert(std::is_integral_v<T>);
    Track(member);
    return {.control = QString::fromUtf8(popup),
            .read = [get = mGroup, member, first] { return int(get().*member) - first; },
            .write =
                [get = mGroup, member, first](int row) {
                  get().*member = T(row + first);
                  return true;
                }};
  }
  ColourRow Colour(const char *swatch, QColor Group::*member, const char *prompt) const {
    Track(member);
    return ColourOn(
        QString::fromUtf8(swatch), [get = mGroup, member]() -> QColor & { return get().*member; }, prompt);
  }
  template <std::size_t N>
  std::vector<TypedRow> Colours(const char *pattern, QColor (Group::*member)[N], std::size_t count, const char *prompt,
                                int first = 0) const {
    Track(member);
    std::vector<TypedRow> rows;
    for (std::size_t i = 0; i < count && i < N; ++i)
      rows.push_back(ColourOn(
          Name(pattern, first, i), [get = mGroup, member, i]() -> QColor & { return (get().*member)[i]; }, prompt));
    return rows;
  }

private:
  static QString Name(const char *pattern, int first, std::size_t i) {
    return QString::fromUtf8(pattern).arg(first + int(i));
  }
  template <class M>
  void Track(M Group::*member) const {
    if (mForm)
      mForm->Track(member);
  }
  template <class T>
  static NumberRow NumberOn(QString field, std::function<T &()> value, NumberSpec rule, std::function<bool(T)> check) {
    return {.control = std::move(field),
            .number = std::move(rule),
            .read = [value] { return double(value()); },
            .write =
                [value, check](double v) {
                  // A whole-number member takes only what it can hold exactly.
                  if constexpr (std::is_integral_v<T>)
                    if (v != double(T(v)))
                      return false;
                  if (check && !check(T(v)))
                    return false;
                  value() = T(v);
                  return true;
                }};
  }
  static CheckRow CheckOn(QString box, std::function<bool &()> value) {
    return {.control = std::move(box),
            .read = [value] { return value(); },
            .write =
                [value](bool on) {
                  value() = on;
                  return true;
                }};
  }
  static ColourRow ColourOn(QString swatch, std::function<QColor &()> value, const char *prompt) {
    return {.control = std::move(swatch),
            .prompt = QString::fromUtf8(prompt),
            .read = [value] { return value(); },
            .write =
                [value](const QColor &c) {
                  value() = c;
                  return true;
                }};
  }

  std::function<Group &()> mGroup;
  SettingsForm<Group> *mForm = nullptr;
};
