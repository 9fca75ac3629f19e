#pragma once

// Typed rows: each control of a settings window bound by its object name to
// one member of a settings group, read into the control and written back
// from it, so a window declares its rows and writes no handler for them.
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
// The kinds and their controls:
//   Number  a QLineEdit (and its UpDownArrows) ↔ a double or whole-number member
//   Text    a QLineEdit ↔ a QString member
//   Area    a QPlainTextEdit ↔ a QString member (several lines)
//   Password a masked QLineEdit → a QString member: never shown (the field
//           stays empty, its placeholder says one is held); taken only once
//           typed into, and only when it differs
//   Check   a check box or radio button ↔ a bool member
//   Choice  a QComboBox ↔ an int member (the row chosen, plus `first`)
//   Colour  a Canvas swatch ↔ a QColor member (a click asks the colour dialog)
// Checks, Numbers, ... with a name pattern ("daybox%1") bind a row of like
// controls to the entries of an array member, one control per entry.
//
// A number or text takes effect when its entry ends (Return, Tab, the focus
// leaving the field) or with an arrow step, never key by key: typing 5000
// never passes through 500 (an area's entry ends with the focus leaving
// it; TakeTyped ends every entry at once, as OK does). Its value is then checked: text that is no
// number of the field's kind beeps, a number outside the row's range (or
// outside the plausible range of the plan quantity it names) is refused with
// a message naming the range, a value the row's check refuses beeps; each
// time the value in use is shown again and nothing changes. A check box,
// choice or colour takes effect at once.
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
#include <vector>

class Canvas;
class Graphics;

enum class RowKind { Number, Text, Check, Choice, Colour, Area, Password };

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
};

// One bound control, whatever the group: what the typed builders make.
struct TypedRow {
  RowKind kind = RowKind::Number;
  QString control;
  NumberSpec number{};
  QString prompt;     // a colour's picker prompt
  int maxLength = -1; // a text's longest, in characters; -1: any
  // The value in the group, and its write; a write returns false to refuse
  // (a beep, the value in use shown again).
  std::function<double()> readNumber;
  std::function<bool(double)> writeNumber;
  std::function<QString()> readText;
  std::function<bool(const QString &)> writeText;
  std::function<bool()> readCheck;
  std::function<bool(bool)> writeCheck;
  std::function<int()> readChoice;
  std::function<bool(int)> writeChoice;
  std::function<QColor()> readColour;
  std::function<bool(const QColor &)> writeColour;
};

// One row or a row of like rows, as a table lists them.
struct RowSet {
  RowSet(TypedRow row) : rows{std::move(row)} {}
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
  // Every entry still being typed is taken as its end would take it; false
  // when one was refused.
  bool TakeTyped();
  // The control bound to that name, or null.
  QWidget *Control(const QString &name) const;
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
  };
  void Bind(Bound &b, const windowkit_detail::ControlIndex &controls);
  // False when what was typed is refused.
  bool EndEntry(Bound &b);
  bool EndTextEntry(Bound &b);
  void Step(Bound &b, bool up, bool largerStep);
  void Toggle(Bound &b);
  void Choose(Bound &b, int row);
  bool PickColour(Bound &b);
  void PaintSwatch(const Bound &b, Graphics &g) const;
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
  TypedRow Number(const char *field, T Group::*member, NumberSpec rule,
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
  TypedRow Text(const char *field, QString Group::*member, int maxLength = -1) const {
    Track(member);
    TypedRow r;
    r.kind = RowKind::Text;
    r.control = QString::fromUtf8(field);
    r.maxLength = maxLength;
    r.readText = [get = mGroup, member] { return get().*member; };
    r.writeText = [get = mGroup, member](const QString &v) {
      get().*member = v;
      return true;
    };
    return r;
  }
  // Several lines of text, taken when the focus leaves the area.
  TypedRow Area(const char *area, QString Group::*member) const {
    TypedRow r = Text(area, member);
    r.kind = RowKind::Area;
    return r;
  }
  TypedRow Password(const char *field, QString Group::*member) const {
    TypedRow r = Text(field, member);
    r.kind = RowKind::Password;
    return r;
  }
  TypedRow Check(const char *box, bool Group::*member) const {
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
  TypedRow Choice(const char *popup, T Group::*member, int first = 0) const {
    static_assert(std::is_integral_v<T>);
    Track(member);
    TypedRow r;
    r.kind = RowKind::Choice;
    r.control = QString::fromUtf8(popup);
    r.readChoice = [get = mGroup, member, first] { return int(get().*member) - first; };
    r.writeChoice = [get = mGroup, member, first](int row) {
      get().*member = T(row + first);
      return true;
    };
    return r;
  }
  TypedRow Colour(const char *swatch, QColor Group::*member, const char *prompt) const {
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
  static TypedRow NumberOn(QString field, std::function<T &()> value, NumberSpec rule, std::function<bool(T)> check) {
    TypedRow r;
    r.kind = RowKind::Number;
    r.control = std::move(field);
    r.number = std::move(rule);
    r.readNumber = [value] { return double(value()); };
    r.writeNumber = [value, check](double v) {
      // A whole-number member takes only what it can hold exactly.
      if constexpr (std::is_integral_v<T>)
        if (v != double(T(v)))
          return false;
      if (check && !check(T(v)))
        return false;
      value() = T(v);
      return true;
    };
    return r;
  }
  static TypedRow CheckOn(QString box, std::function<bool &()> value) {
    TypedRow r;
    r.kind = RowKind::Check;
    r.control = std::move(box);
    r.readCheck = [value] { return value(); };
    r.writeCheck = [value](bool on) {
      value() = on;
      return true;
    };
    return r;
  }
  static TypedRow ColourOn(QString swatch, std::function<QColor &()> value, const char *prompt) {
    TypedRow r;
    r.kind = RowKind::Colour;
    r.control = std::move(swatch);
    r.prompt = QString::fromUtf8(prompt);
    r.readColour = [value] { return value(); };
    r.writeColour = [value](const QColor &c) {
      value() = c;
      return true;
    };
    return r;
  }

  std::function<Group &()> mGroup;
  SettingsForm<Group> *mForm = nullptr;
};
