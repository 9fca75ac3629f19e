#include "guisupport.h"
#include "testsupport.h"

#include "widgets/arrows.h"
#include "widgets/canvas.h"
#include "widgets/controltable.h"
#include "widgets/settingsform.h"
#include "widgets/settingsrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// A settings group with a member of every kind a row binds.
struct Group {
  double dose = 2;
  qint32 count = 5;
  QString name = u"Ann"_s;
  bool on = false;
  qint32 choice = 1;
  QColor colour{10, 20, 30};
  bool days[7] = {true, false, false, false, false, false, true};
  QString notes = u"none"_s;
  QString secret;
  qint32 weekDays = 5; // the popup's first row is 1
  qint32 kept = 10;
  double other = 0; // no row: only what the rest of the program sets
  friend bool operator==(const Group &, const Group &) = default;
};

// The controls, one of each kind, and the rows that bind them.
class Form : public QWidget {
public:
  explicit Form(Group &inForce) : form(inForce) {
    // clang-format off
    static const ControlSpec kControls[] = {
        {.name = "Dose", .kind = ControlKind::LineEdit, .left = 10, .top = 10, .width = 80, .height = 20, .tabIndex = 0},
        {.name = "DoseArrows", .kind = ControlKind::UpDownArrows, .left = 92, .top = 8, .width = 13, .height = 23},
        {.name = "Count", .kind = ControlKind::LineEdit, .left = 10, .top = 40, .width = 80, .height = 20, .tabIndex = 1},
        {.name = "Name", .kind = ControlKind::LineEdit, .left = 10, .top = 70, .width = 80, .height = 20, .tabIndex = 2},
        {.name = "On", .kind = ControlKind::CheckBox, .left = 10, .top = 100, .width = 80, .height = 20, .text = "On"},
        {.name = "Choice", .kind = ControlKind::PopupMenu, .left = 10, .top = 130, .width = 80, .height = 20},
        {.name = "Colour", .kind = ControlKind::Canvas, .left = 10, .top = 160, .width = 20, .height = 20},
        {.name = "Notes", .kind = ControlKind::EditArea, .left = 10, .top = 190, .width = 80, .height = 40},
        {.name = "Secret", .kind = ControlKind::LineEdit, .left = 120, .top = 160, .width = 60, .height = 20},
        {.name = "Week", .kind = ControlKind::PopupMenu, .left = 120, .top = 190, .width = 60, .height = 20},
        {.name = "Kept", .kind = ControlKind::LineEdit, .left = 120, .top = 220, .width = 60, .height = 20},
        {.name = "day0", .kind = ControlKind::CheckBox, .left = 120, .top = 10, .width = 40, .height = 20},
        {.name = "day1", .kind = ControlKind::CheckBox, .left = 120, .top = 30, .width = 40, .height = 20},
        {.name = "day2", .kind = ControlKind::CheckBox, .left = 120, .top = 50, .width = 40, .height = 20},
        {.name = "day3", .kind = ControlKind::CheckBox, .left = 120, .top = 70, .width = 40, .height = 20},
        {.name = "day4", .kind = ControlKind::CheckBox, .left = 120, .top = 90, .width = 40, .height = 20},
        {.name = "day5", .kind = ControlKind::CheckBox, .left = 120, .top = 110, .width = 40, .height = 20},
        {.name = "day6", .kind = ControlKind::CheckBox, .left = 120, .top = 130, .width = 40, .height = 20},
    };
    // clang-format on
    resize(200, 250);
    BuildControls(this, kControls);
    findChild<QComboBox *>(u"Choice"_s)->addItems({u"a"_s, u"b"_s, u"c"_s});
    findChild<QComboBox *>(u"Week"_s)->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s});
    const RowsOf<Group> r(form);
    rows = new SettingsRows(
        this,
        {
            r.Number("Dose", &Group::dose,
                     {.arrows = "DoseArrows",
                      .pattern = "##.00",
                      .low = 0.5,
                      .high = 50,
                      .what = "The dose",
                      .step = {0.5, 5, 0.5, 50}}),
            r.Number("Count", &Group::count, {.entry = Entry::PosInteger, .pattern = "###", .low = 1, .high = 100}),
            r.Text("Name", &Group::name, 8),
            r.Check("On", &Group::on),
            r.Choice("Choice", &Group::choice),
            r.Colour("Colour", &Group::colour, "Pick"),
            r.Checks("day%1", &Group::days, 7),
            r.Area("Notes", &Group::notes),
            r.Password("Secret", &Group::secret),
            r.Choice("Week", &Group::weekDays, 1),
            r.Number("Kept", &Group::kept,
                     {.entry = Entry::PosInteger, .pattern = "#", .low = 0, .high = 1000, .keepHighest = true}),
        });
    QObject::connect(rows, &SettingsRows::edited, this, [this](const QString &c) { edits << c; });
  }
  template <class T>
  T *Get(const QString &name) const {
    return findChild<T *>(name);
  }

  SettingsForm<Group> form;
  SettingsRows *rows = nullptr;
  QStringList edits;
};

// Numbers on a read/write pair, taken key by key: two fields over a copy of
// other settings, the low end with arrows, refused when it would meet the
// high end; the divisions, refused below 1.
struct Range {
  double low = 0;
  double high = 200;
  int divisions = 10;
  friend bool operator==(const Range &, const Range &) = default;
};

class ValueForm : public QWidget {
public:
  explicit ValueForm(Range &inForce) : form(inForce) {
    // clang-format off
    static const ControlSpec kControls[] = {
        {.name = "Low", .kind = ControlKind::LineEdit, .left = 10, .top = 10, .width = 80, .height = 20, .tabIndex = 0},
        {.name = "LowArrows", .kind = ControlKind::UpDownArrows, .left = 92, .top = 8, .width = 13, .height = 23},
        {.name = "Divisions", .kind = ControlKind::LineEdit, .left = 10, .top = 40, .width = 80, .height = 20,
         .tabIndex = 1},
    };
    // clang-format on
    resize(120, 70);
    BuildControls(this, kControls);
    values =
        new SettingsRows(this, {NumberRow{.control = u"Low"_s,
                                          .number = {.arrows = "LowArrows",
                                                     .entry = Entry::AllNumeric,
                                                     .pattern = "-###.0",
                                                     .step = {1, 10, -50, 150},
                                                     .eachKey = true},
                                          .read = [this] { return form.Copy().low; },
                                          .write =
                                              [this](double v) {
                                                if (v >= form.Copy().high)
                                                  return false;
                                                form.Copy().low = v;
                                                return true;
                                              }},
                                NumberRow{.control = u"Divisions"_s,
                                          .number = {.entry = Entry::PosInteger, .pattern = "###", .eachKey = true},
                                          .read = [this] { return double(form.Copy().divisions); },
                                          .write =
                                              [this](double v) {
                                                if (v < 1)
                                                  return false;
                                                form.Copy().divisions = int(v);
                                                return true;
                                              }}});
    QObject::connect(values, &SettingsRows::edited, this, [this](const QString &f) { edits << f; });
  }
  QLineEdit *Field(const char *name) const { return values->Field(QString::fromLatin1(name)); }
  UpDownArrows *Arrows() const { return findChild<UpDownArrows *>(u"LowArrows"_s); }

  SettingsForm<Range> form;
  SettingsRows *values = nullptr;
  QStringList edits;
};

// The kinds of row, as the binding errors name them.
enum class Kind { Number, Text, Check, Choice, Colour, Area, Password };

void Enter(QLineEdit *field, const QString &text) {
  TypeOver(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

// Types over an area's text, then moves on to another control.
void EnterInArea(Form &f, QPlainTextEdit *area, const QString &text) {
  area->setFocus();
  QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0)
      QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClicks(area, lines[i]);
  }
  f.Get<QLineEdit>(u"Name"_s)->setFocus();
}

// What each control shows, as text.
QString Shown(Form &f, const QString &control) {
  if (auto *e = f.Get<QLineEdit>(control))
    return e->text();
  if (auto *b = f.Get<QCheckBox>(control))
    return b->isChecked() ? u"on"_s : u"off"_s;
  if (auto *c = f.Get<QComboBox>(control))
    return QString::number(c->currentIndex());
  if (auto *a = f.Get<QPlainTextEdit>(control))
    return a->toPlainText();
  return {};
}

// The member a control edits, as text.
const std::map<QString, std::function<QString(const Group &)>> &Members() {
  static const std::map<QString, std::function<QString(const Group &)>> members{
      {u"Dose"_s, [](const Group &g) { return QString::number(g.dose); }},
      {u"Count"_s, [](const Group &g) { return QString::number(g.count); }},
      {u"Name"_s, [](const Group &g) { return g.name; }},
      {u"On"_s, [](const Group &g) { return QString::fromLatin1(g.on ? "on" : "off"); }},
      {u"Choice"_s, [](const Group &g) { return QString::number(g.choice); }},
      {u"Colour"_s, [](const Group &g) { return g.colour.name(); }},
      {u"Notes"_s, [](const Group &g) { return g.notes; }},
      {u"Secret"_s, [](const Group &g) { return g.secret; }},
      {u"Week"_s, [](const Group &g) { return QString::number(g.weekDays); }},
      {u"Kept"_s, [](const Group &g) { return QString::number(g.kept); }},
      {u"day3"_s, [](const Group &g) { return QString::fromLatin1(g.days[3] ? "on" : "off"); }},
  };
  return members;
}

} // namespace

class TestSettingsRows : public QObject {
  Q_OBJECT

private slots:
  // Each kind: the control shows the member in force, the user's edit
  // reaches the copy (not what is in force) once, "changed" follows, Cancel
  // and Defaults show their values again, and OK hands the edit on.
  void kinds_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shownAtOpening");
    QTest::addColumn<QString>("input");  // typed, or the row chosen
    QTest::addColumn<QString>("edited"); // the member afterwards
    QTest::addColumn<QString>("shownAfterDefaults");
    QTest::newRow("number") << u"Dose"_s << u"4.50"_s << u"12.25"_s << u"12.25"_s << u"2.00"_s;
    QTest::newRow("whole number") << u"Count"_s << u"9"_s << u"42"_s << u"42"_s << u"5"_s;
    QTest::newRow("text") << u"Name"_s << u"Bob"_s << u"Cyd"_s << u"Cyd"_s << u"Ann"_s;
    QTest::newRow("check") << u"On"_s << u"on"_s << QString() << u"off"_s << u"off"_s;
    QTest::newRow("choice") << u"Choice"_s << u"0"_s << u"2"_s << u"2"_s << u"1"_s;
    QTest::newRow("colour") << u"Colour"_s << QString() << u"#010203"_s << u"#010203"_s << QString();
    QTest::newRow("indexed check") << u"day3"_s << u"on"_s << QString() << u"off"_s << u"off"_s;
    QTest::newRow("area") << u"Notes"_s << u"first"_s << u"one\ntwo"_s << u"one\ntwo"_s << u"none"_s;
    // A password is never shown, a held one no more than the default.
    QTest::newRow("password") << u"Secret"_s << QString() << u"Pw-2"_s << u"Pw-2"_s << QString();
    QTest::newRow("choice from one") << u"Week"_s << u"2"_s << u"6"_s << u"7"_s << u"4"_s;
    QTest::newRow("largest kept") << u"Kept"_s << u"20"_s << u"5000"_s << u"1000"_s << u"10"_s;
  }
  void kinds() {
    QFETCH(QString, control);
    QFETCH(QString, shownAtOpening);
    QFETCH(QString, input);
    QFETCH(QString, edited);
    QFETCH(QString, shownAfterDefaults);
    TestEnv env;
    Group inForce;
    inForce.dose = 4.5;
    inForce.count = 9;
    inForce.name = u"Bob"_s;
    inForce.on = true;
    inForce.choice = 0;
    inForce.days[3] = true;
    inForce.notes = u"first"_s;
    inForce.secret = u"held"_s;
    inForce.weekDays = 3;
    inForce.kept = 20;
    Form f(inForce);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const Group opening = inForce;
    const auto member = Members().at(control);
    QCOMPARE(Shown(f, control), shownAtOpening);
    QVERIFY(!f.form.Changed());

    if (auto *e = f.Get<QLineEdit>(control))
      Enter(e, input);
    else if (auto *a = f.Get<QPlainTextEdit>(control))
      EnterInArea(f, a, input);
    else if (auto *b = f.Get<QCheckBox>(control))
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    else if (auto *c = f.Get<QComboBox>(control))
      ChooseRow(c, input.toInt());
    else if (auto *swatch = f.Get<Canvas>(control)) {
      env.ui.colorAnswers.push_back(QColor(input));
      QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));
      QCOMPARE(env.ui.colorPrompts, QStringList{u"Pick"_s});
    }
    QCOMPARE(member(f.form.Copy()), edited);
    QCOMPARE(f.edits, QStringList{control});
    QVERIFY(inForce == opening);
    QVERIFY(f.form.Changed());
    QCOMPARE(env.ui.beeps, 0);
    if (!shownAtOpening.isEmpty() && f.Get<QLineEdit>(control) == nullptr)
      // The popup counted from one shows the row below its value.
      QCOMPARE(Shown(f, control), control == u"Week"_s ? QString::number(edited.toInt() - 1) : edited);

    f.form.Cancel();
    f.rows->Show();
    QCOMPARE(Shown(f, control), shownAtOpening);
    QVERIFY(!f.form.Changed());

    f.form.Defaults();
    f.rows->Show();
    QCOMPARE(Shown(f, control), shownAfterDefaults);
    QCOMPARE(member(f.form.Copy()), member(Group{}));
    QVERIFY(inForce == opening);

    // The edit again, then OK.
    f.form.Cancel();
    f.rows->Show();
    if (auto *e = f.Get<QLineEdit>(control))
      Enter(e, input);
    else if (auto *a = f.Get<QPlainTextEdit>(control))
      EnterInArea(f, a, input);
    else if (auto *b = f.Get<QCheckBox>(control))
      QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    else if (auto *c = f.Get<QComboBox>(control))
      ChooseRow(c, input.toInt());
    else if (auto *swatch = f.Get<Canvas>(control)) {
      env.ui.colorAnswers.push_back(QColor(input));
      QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QVERIFY(f.form.Accept());
    QCOMPARE(member(inForce), edited);
  }

  // A typed value counts when its entry ends, never key by key; one outside
  // the row's range, or too long a text, is refused then with the range
  // named, and the field shows the value in use again.
  void entryEnds() {
    TestEnv env;
    Group inForce;
    Form f(inForce);
    f.show();
    QLineEdit *dose = f.Get<QLineEdit>(u"Dose"_s);
    TypeOver(dose, u"60"_s); // by way of 6
    QCOMPARE(f.form.Copy().dose, 2.0);
    QVERIFY(f.edits.isEmpty());
    QVERIFY(EditFlagUp(dose));
    QTest::keyClick(dose, Qt::Key_Return);
    QCOMPARE(f.form.Copy().dose, 2.0);
    QCOMPARE(env.ui.messages, QStringList{u"The dose must lie between 0.5 and 50."_s});
    QCOMPARE(dose->text(), u"2.00"_s);
    QVERIFY(!EditFlagUp(dose));

    // What is typed is entered before an arrow steps from it.
    TypeOver(dose, u"7"_s);
    ClickArrowHalf(f.Get<UpDownArrows>(u"DoseArrows"_s), true);
    QCOMPARE(f.form.Copy().dose, 7.5);
    QCOMPARE(dose->text(), u"7.50"_s);
    QCOMPARE(f.edits, QStringList({u"Dose"_s, u"Dose"_s}));

    env.ui.Clear();
    Enter(f.Get<QLineEdit>(u"Name"_s), u"Bartholomew"_s);
    QCOMPARE(f.form.Copy().name, u"Ann"_s);
    QCOMPARE(env.ui.messages, QStringList{u"The text must not be longer than 8 characters."_s});
    QCOMPARE(f.Get<QLineEdit>(u"Name"_s)->text(), u"Ann"_s);
  }

  // A password field is masked and never shows the password, its
  // placeholder saying one is held; typed as the one held it is no edit.
  // An area's typing counts when the focus leaves it or when every typed
  // entry is taken (as OK does), never key by key, and what the rows show
  // in it is no typing.
  void passwordAndArea() {
    TestEnv env;
    Group inForce;
    inForce.secret = u"held"_s;
    Form f(inForce);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto *secret = f.Get<QLineEdit>(u"Secret"_s);
    QCOMPARE(secret->echoMode(), QLineEdit::Password);
    QVERIFY(secret->text().isEmpty());
    QCOMPARE(secret->placeholderText(), u"(password stored)"_s);
    Enter(secret, u"held"_s);
    QVERIFY(f.edits.isEmpty());
    QVERIFY(secret->text().isEmpty());
    f.form.Defaults();
    f.rows->Show();
    QVERIFY(secret->placeholderText().isEmpty());

    auto *notes = f.Get<QPlainTextEdit>(u"Notes"_s);
    QVERIFY(!EditFlagUp(notes));
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, u"abc"_s);
    QCOMPARE(f.form.Copy().notes, u"none"_s);
    QVERIFY(EditFlagUp(notes));
    // Another row's edit shows every value again, but not over the typing.
    QTest::mouseClick(f.Get<QCheckBox>(u"On"_s), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(notes->toPlainText(), u"noneabc"_s);
    QVERIFY(f.rows->TakeTyped());
    QCOMPARE(f.form.Copy().notes, u"noneabc"_s);
    QCOMPARE(f.edits, QStringList({u"On"_s, u"Notes"_s}));
    f.form.Cancel();
    f.rows->Show();
    QCOMPARE(notes->toPlainText(), u"none"_s);
    QVERIFY(!EditFlagUp(notes));
    QVERIFY(f.rows->TakeTyped());
    QCOMPARE(f.edits.size(), 2);
  }

  // OK hands on the members the dialog changed; a member something else
  // changed meanwhile keeps that change.
  void okHandsOnOnlyTheEdits() {
    TestEnv env;
    Group inForce;
    Form f(inForce);
    f.show();
    Enter(f.Get<QLineEdit>(u"Count"_s), u"12"_s);
    QTest::mouseClick(f.Get<QCheckBox>(u"day2"_s), Qt::LeftButton, {}, QPoint(5, 5));
    inForce.name = u"Zed"_s; // changed elsewhere while the dialog was open
    inForce.other = 9;
    inForce.dose = 3;
    QVERIFY(f.form.Accept());
    QCOMPARE(inForce.count, 12);
    QVERIFY(inForce.days[2]);
    QVERIFY(inForce.days[0]);
    QCOMPARE(inForce.name, u"Zed"_s);
    QCOMPARE(inForce.other, 9.0);
    QCOMPARE(inForce.dose, 3.0);
  }

  // Numbers on a read/write pair, taken key by key: typed values reach the
  // copy, never the settings in force before OK; a text that is no number,
  // or a value the write refuses, beeps, and the value the entry began with
  // is written back and shown, not what its first keys gave.
  void valueRowsTyped() {
    TestEnv env;
    Range inForce;
    ValueForm f(inForce);
    f.show();
    QCOMPARE(f.Field("Low")->text(), u"0.0"_s);
    QCOMPARE(f.Field("Divisions")->text(), u"10"_s);

    TypeOver(f.Field("Low"), u"-12.5"_s);
    QCOMPARE(f.form.Copy().low, -12.5);
    QCOMPARE(inForce.low, 0.0);
    QVERIFY(f.form.Changed());
    QCOMPARE(f.edits.last(), u"Low"_s);

    QTest::keyClick(f.Field("Low"), Qt::Key_Return); // a key no number holds: a beep

    int beeps = env.ui.beeps;
    TypeOver(f.Field("Low"), u"250"_s); // above the high end, by way of 25
    QCOMPARE(f.form.Copy().low, -12.5);
    QCOMPARE(env.ui.beeps, beeps + 1);
    QCOMPARE(f.Field("Low")->text(), u"-12.5"_s);

    beeps = env.ui.beeps;
    TypeOver(f.Field("Divisions"), u"0"_s);
    QCOMPARE(f.form.Copy().divisions, 10);
    QCOMPARE(env.ui.beeps, beeps + 1);
    QCOMPARE(f.Field("Divisions")->text(), u"10"_s);
  }

  // The arrows step by the rule, the larger step with Control, and hold at
  // each limit; a program write into a field is never taken as an edit.
  void valueRowsArrows() {
    TestEnv env;
    Range inForce;
    ValueForm f(inForce);
    f.show();
    ClickArrowHalf(f.Arrows(), true);
    QCOMPARE(f.form.Copy().low, 1.0);
    QCOMPARE(f.Field("Low")->text(), u"1.0"_s);
    ClickArrowHalf(f.Arrows(), false, true);
    QCOMPARE(f.form.Copy().low, -9.0);
    for (int i = 0; i < 6; ++i)
      ClickArrowHalf(f.Arrows(), false, true);
    QCOMPARE(f.form.Copy().low, -50.0);
    QCOMPARE(env.ui.beeps, 0);

    f.edits.clear();
    f.form.Copy().low = 7;
    f.values->Show();
    QCOMPARE(f.Field("Low")->text(), u"7.0"_s);
    QVERIFY(f.edits.isEmpty());
  }

  // A plan quantity's field keeps to its plausible range: a value above it
  // is refused with a beep and the message naming the range; a value under
  // a positive least one, or an emptied field, is held while the user types
  // on; pasted text meets the same checks; an entry that ends with the
  // field emptied or held shows the value in use again.
  void valueRowsPlausibleRange() {
    TestEnv env;
    double percent = 100;
    QWidget w;
    // clang-format off
    static const ControlSpec kControls[] = {
        {.name = "Pct", .kind = ControlKind::LineEdit, .left = 10, .top = 10, .width = 80, .height = 20, .tabIndex = 0},
        {.name = "Other", .kind = ControlKind::LineEdit, .left = 10, .top = 40, .width = 80, .height = 20, .tabIndex = 1},
    };
    // clang-format on
    w.resize(120, 70);
    BuildControls(&w, kControls);
    SettingsRows values(
        &w,
        {NumberRow{
            .control = u"Pct"_s,
            .number = {.entry = Entry::PosNumeric, .pattern = "###.0", .quantity = Quantity::Percent, .eachKey = true},
            .read = [&] { return percent; },
            .write =
                [&](double v) {
                  percent = v;
                  return true;
                }}});
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *pct = values.Field(u"Pct"_s);
    QLineEdit *other = w.findChild<QLineEdit *>(u"Other"_s);

    TypeOver(pct, u"0.5"_s); // "0" is on the way to 0.5, not a refusal
    QCOMPARE(percent, 0.5);
    QCOMPARE(env.ui.beeps, 0);
    QVERIFY(env.ui.messages.isEmpty());
    QTest::keyClick(pct, Qt::Key_Return);

    TypeOver(pct, u"1000"_s);
    QCOMPARE(percent, 0.5);
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(env.ui.messages, QStringList{PlausibleRangeMessage(Quantity::Percent)});
    QVERIFY(env.ui.messages.first().contains(u"0.1 and 999.9"_s));
    QCOMPARE(pct->text(), u"0.5"_s);

    struct Paste {
      QString text;
      bool taken;
    };
    const Paste pastes[] = {
        {QString(100000, u'7'), false}, // a huge paste: no finite number
        {u"\u200f42"_s, false},         // a right-to-left mark before the digits
        {u"5000"_s, false},             // a number, but out of range
        {u"42.5"_s, true},
    };
    for (const Paste &p : pastes) {
      const double before = percent;
      pct->setFocus();
      pct->selectAll();
      QApplication::clipboard()->setText(p.text);
      QTest::keySequence(pct, QKeySequence::Paste);
      QCOMPARE(percent, p.taken ? p.text.toDouble() : before);
      QCOMPARE(pct->text(), p.taken ? p.text : u"%1"_s.arg(before, 0, 'f', 1));
    }

    QTest::keyClick(pct, Qt::Key_Return);

    // Emptied: where a new value begins, but never left blank beside the
    // value in use once the entry ends.
    pct->setFocus();
    pct->selectAll();
    QTest::keyClick(pct, Qt::Key_Backspace);
    QCOMPARE(pct->text(), QString());
    QCOMPARE(percent, 42.5);
    QTest::keyClick(pct, Qt::Key_Tab);
    QVERIFY(other->hasFocus());
    QCOMPARE(pct->text(), u"42.5"_s);

    // Held at "0.0", then the entry ends by leaving the field: the value in
    // use comes back.
    TypeOver(pct, u"0.0"_s);
    QCOMPARE(percent, 42.5);
    QCOMPARE(pct->text(), u"0.0"_s);
    QTest::keyClick(pct, Qt::Key_Tab);
    QVERIFY(other->hasFocus());
    QCOMPARE(pct->text(), u"42.5"_s);
  }

  // OK puts the copy in force and says whether it changed anything; Cancel
  // and Defaults change only the copy.
  void settingsForm() {
    Range inForce;
    inForce.high = 300;
    SettingsForm<Range> form(inForce);
    QVERIFY(!form.Changed());
    QVERIFY(!form.Accept());
    form.Copy().divisions = 4;
    form.Cancel();
    QCOMPARE(form.Copy(), inForce);
    form.Defaults();
    QCOMPARE(form.Copy().high, 200.0);
    QCOMPARE(inForce.high, 300.0);
    QVERIFY(form.Accept());
    QCOMPARE(inForce, Range{});
    inForce.low = 5;
    form.Begin();
    QCOMPARE(form.Copy().low, 5.0);
  }

  // A row whose control is missing, doubled or of another kind stops the
  // window from being built.
  void bindingErrors_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("control");
    QTest::newRow("missing") << int(Kind::Number) << u"Nothing"_s;
    QTest::newRow("number on a check box") << int(Kind::Number) << u"On"_s;
    QTest::newRow("text on a popup") << int(Kind::Text) << u"Choice"_s;
    QTest::newRow("check on a field") << int(Kind::Check) << u"Name"_s;
    QTest::newRow("choice on a canvas") << int(Kind::Choice) << u"Colour"_s;
    QTest::newRow("colour on a check box") << int(Kind::Colour) << u"day1"_s;
    QTest::newRow("area on a field") << int(Kind::Area) << u"Name"_s;
    QTest::newRow("password on a popup") << int(Kind::Password) << u"Week"_s;
    QTest::newRow("indexed, one missing") << -1 << u"day%1"_s;
  }
  void bindingErrors() {
    QFETCH(int, kind);
    QFETCH(QString, control);
    TestEnv env;
    Group inForce;
    Form f(inForce);
    const RowsOf<Group> r(f.form);
    const QByteArray name = control.toUtf8();
    const auto bind = [&] {
      switch (kind) {
      case int(Kind::Number): return RowSet(r.Number(name.constData(), &Group::dose, {}));
      case int(Kind::Text): return RowSet(r.Text(name.constData(), &Group::name));
      case int(Kind::Check): return RowSet(r.Check(name.constData(), &Group::on));
      case int(Kind::Choice): return RowSet(r.Choice(name.constData(), &Group::choice));
      case int(Kind::Colour): return RowSet(r.Colour(name.constData(), &Group::colour, "x"));
      case int(Kind::Area): return RowSet(r.Area(name.constData(), &Group::notes));
      case int(Kind::Password): return RowSet(r.Password(name.constData(), &Group::secret));
      default: return RowSet(r.Checks(name.constData(), &Group::days, 7, 1)); // day1 .. day7
      }
    };
    QVERIFY_THROWS_EXCEPTION(BindingError, SettingsRows(&f, {bind()}));
  }
};

QTEST_MAIN(TestSettingsRows)
#include "test_settingsrows.moc"
