#include "testsupport.h"

#include "widgets/arrows.h"
#include "widgets/controltable.h"
#include "widgets/popuparrow.h"
#include "widgets/windowkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A small window with one control of each kind a binding can name, and
// handlers that record how often they ran and whether their flag was up.
class Probe : public QWidget {
public:
  Probe() {
    // clang-format off
    static const ControlSpec kControls[] = {
        {.name = "Field", .kind = ControlKind::LineEdit, .left = 10, .top = 10, .width = 80, .height = 20,
         .tabIndex = 0},
        {.name = "Box", .kind = ControlKind::CheckBox, .left = 10, .top = 40, .width = 80, .height = 20,
         .text = "Box", .tabIndex = 1},
        {.name = "Popup", .kind = ControlKind::PopupMenu, .left = 10, .top = 70, .width = 80, .height = 20,
         .text = "zero\none\ntwo", .tabIndex = 2},
        {.name = "Arrows", .kind = ControlKind::UpDownArrows, .left = 100, .top = 10, .width = 13, .height = 23},
        {.name = "Arrow", .kind = ControlKind::PopupArrow, .left = 100, .top = 40, .width = 10, .height = 10},
        {.name = "Label", .kind = ControlKind::Label, .left = 100, .top = 70, .width = 80, .height = 20},
        {.name = "Button", .kind = ControlKind::PushButton, .left = 10, .top = 100, .width = 80, .height = 20,
         .text = "Go", .tabIndex = 3},
    };
    // clang-format on
    resize(200, 130);
    BuildControls(this, kControls);
    field = findChild<QLineEdit *>(u"Field"_s);
    box = findChild<QCheckBox *>(u"Box"_s);
    popup = findChild<QComboBox *>(u"Popup"_s);
    arrows = findChild<UpDownArrows *>(u"Arrows"_s);
    arrow = findChild<PopupArrow *>(u"Arrow"_s);
  }

  void Field_TextChange() { Count(fieldDirty); }
  void Box_Action() { Count(boxDirty); }
  void Popup_Change(int row) {
    lastRow = row;
    Count(popupDirty);
  }
  void Arrows_Step(bool up, bool largerStep) {
    ++calls;
    steps << QString::fromLatin1(up ? "up" : "down") + QString::fromLatin1(largerStep ? "+" : "");
  }
  void Arrow_ConstructContextualMenu(QMenu *menu) {
    for (const QString &item : menuItems)
      menu->addAction(item);
  }
  void Arrow_ContextualMenuAction(const QString &item) {
    chosen << item;
    Count(arrowDirty);
  }

  EditFlag fieldDirty, boxDirty, popupDirty, arrowDirty;
  int calls = 0; // handler runs
  int taken = 0; // runs that found their flag up
  int lastRow = -1;
  QStringList steps, chosen, menuItems;

  QLineEdit *field = nullptr;
  QCheckBox *box = nullptr;
  QComboBox *popup = nullptr;
  UpDownArrows *arrows = nullptr;
  PopupArrow *arrow = nullptr;

private:
  void Count(EditFlag &flag) {
    ++calls;
    if (flag.Take())
      ++taken;
  }
};

using B = EventBinding<Probe>;

const B kProbeBindings[] = {
    {"Field", Event::TextEdited, &Probe::Field_TextChange, &Probe::fieldDirty, Entry::PosNumeric},
    {"Box", Event::Clicked, &Probe::Box_Action, &Probe::boxDirty},
    {"Popup", Event::Activated, &Probe::Popup_Change, &Probe::popupDirty},
    {"Arrows", Event::ArrowStep, &Probe::Arrows_Step},
    {"Arrow", Event::MouseDown, {}, &Probe::arrowDirty},
    {"Arrow", Event::MenuBuild, &Probe::Arrow_ConstructContextualMenu},
    {"Arrow", Event::MenuChoice, &Probe::Arrow_ContextualMenuAction},
};

std::unique_ptr<Probe> BoundProbe() {
  auto p = std::make_unique<Probe>();
  BindEvents(p.get(), p.get(), kProbeBindings);
  p->show();
  return p;
}

// The handler kinds a test row can ask for.
enum class Handler { None, Action, Row, Step, Build, Choice };

B::Handler HandlerOf(Handler kind) {
  switch (kind) {
  case Handler::None: return {};
  case Handler::Action: return &Probe::Box_Action;
  case Handler::Row: return &Probe::Popup_Change;
  case Handler::Step: return &Probe::Arrows_Step;
  case Handler::Build: return &Probe::Arrow_ConstructContextualMenu;
  case Handler::Choice: return &Probe::Arrow_ContextualMenuAction;
  }
  return {};
}

// The menu a popup arrow has open, once it is shown.
QMenu *OpenMenu(PopupArrow *arrow) {
  QMenu *menu = arrow->Menu();
  return menu->isVisible() ? menu : nullptr;
}

// A row of like controls bound by one indexed binding: three check boxes
// "Day0".."Day2" (a calendar's weekday boxes in small) calling one handler
// with their index, each with its own flag.
class Row : public QWidget {
public:
  static constexpr int kBoxes = 3;
  explicit Row(int boxes = kBoxes) {
    for (int i = 0; i < boxes; ++i) {
      auto *b = new QCheckBox(QString::number(i), this);
      b->setObjectName(u"Day%1"_s.arg(i));
      b->setGeometry(10 + 40 * i, 10, 36, 20);
      days.push_back(b);
    }
    auto *field = new QLineEdit(this);
    field->setObjectName(u"Note"_s);
    field->setGeometry(10, 40, 80, 20);
    resize(150, 70);
  }
  void Day_Action(int index) {
    calls << index;
    if (dayDirty[static_cast<std::size_t>(index)].Take())
      taken << index;
  }
  void Note_TextChange() {}

  std::array<EditFlag, kBoxes> dayDirty;
  EditFlag noteDirty;
  QList<int> calls, taken;
  QList<QCheckBox *> days;
};

constexpr IndexedBinding<Row, Row::kBoxes> kDayBinding{"Day%1", Event::Clicked, &Row::Day_Action, &Row::dayDirty};
const EventBinding<Row> kNoteBindings[] = {{"Note", Event::TextEdited, &Row::Note_TextChange, &Row::noteDirty}};

} // namespace

Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(Handler)
Q_DECLARE_METATYPE(Entry)

class TestWindowKit : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> env;

private slots:
  void initTestCase() { env = std::make_unique<TestEnv>(); }
  void init() { env->ui.Clear(); }
  void cleanupTestCase() { env.reset(); }

  // ---- the user-edit rule ----

  // A typed key raises the field's flag before the field reports the edit;
  // the handler takes it, and only once.
  void typedKeyIsTakenOnce() {
    auto p = BoundProbe();
    QTest::keyClick(p->field, Qt::Key_5);
    QCOMPARE(p->field->text(), QStringLiteral("5"));
    QCOMPARE(p->calls, 1);
    QCOMPARE(p->taken, 1);
    QVERIFY(!p->fieldDirty);
    p->Field_TextChange(); // the same edit handled again: not the user's any more
    QCOMPARE(p->taken, 1);
  }

  // A key the field refuses and a click into the field raise the flag too,
  // but no edit follows: the flag is gone once the event loop runs.
  void pressWithoutEditIsDropped_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("refused key") << false;
    QTest::newRow("click into the field") << true;
  }
  void pressWithoutEditIsDropped() {
    QFETCH(bool, click);
    auto p = BoundProbe();
    if (click)
      QTest::mouseClick(p->field, Qt::LeftButton);
    else
      QTest::keyClick(p->field, Qt::Key_A);
    QCOMPARE(p->field->text(), QString());
    QCOMPARE(p->calls, 0);
    QVERIFY(p->fieldDirty);
    QCoreApplication::processEvents();
    QVERIFY(!p->fieldDirty);
    // A value the program writes next is not taken for the user's.
    SetTextIfChanged(p->field, QStringLiteral("7"));
    p->Field_TextChange();
    QCOMPARE(p->taken, 0);
  }

  // A click on a box and a keyboard choice in a popup each reach their
  // handler once, with the flag up, and leave it down.
  void clickAndChoiceAreTakenOnce() {
    auto p = BoundProbe();
    QTest::mouseClick(p->box, Qt::LeftButton);
    QVERIFY(p->box->isChecked());
    QCOMPARE(p->calls, 1);
    QCOMPARE(p->taken, 1);
    QVERIFY(!p->boxDirty);

    p->popup->setFocus();
    QTest::keyClick(p->popup, Qt::Key_Down);
    QCOMPARE(p->lastRow, 1);
    QCOMPARE(p->calls, 2);
    QCOMPARE(p->taken, 2);
    QVERIFY(!p->popupDirty);
  }

  // A direct write lasts until taken: that is how code feeds a field as the
  // user's input.
  void directWriteLastsUntilTaken() {
    auto p = BoundProbe();
    p->fieldDirty = true;
    QCoreApplication::processEvents();
    QVERIFY(p->fieldDirty);
    p->Field_TextChange();
    QCOMPARE(p->taken, 1);
    QVERIFY(!p->fieldDirty);
  }

  // The arrows step up from their upper half and down from the lower one,
  // with the larger step while Control is held.
  void arrowsStep() {
    auto p = BoundProbe();
    const int h = p->arrows->height();
    QTest::mouseClick(p->arrows, Qt::LeftButton, {}, QPoint(6, 2));
    QTest::mouseClick(p->arrows, Qt::LeftButton, Qt::ControlModifier, QPoint(6, h - 2));
    QCOMPARE(p->steps, (QStringList{u"up"_s, u"down+"_s}));
  }

  // A popup arrow's press is held while its menu is open; a choice takes it,
  // and a menu closed without one leaves it down.
  void popupArrowHoldsItsPressWhileTheMenuIsOpen() {
    auto p = BoundProbe();
    p->menuItems = {u"first"_s, u"second"_s};
    QTest::mouseClick(p->arrow, Qt::LeftButton);
    QMenu *menu = OpenMenu(p->arrow);
    QVERIFY(menu);
    QCoreApplication::processEvents();
    QVERIFY(p->arrowDirty);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(p->chosen, (QStringList{u"second"_s}));
    QCOMPARE(p->taken, 1);
    QVERIFY(!p->arrowDirty);

    QTest::mouseClick(p->arrow, Qt::LeftButton);
    menu = OpenMenu(p->arrow);
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(!OpenMenu(p->arrow));
    QCoreApplication::processEvents();
    QVERIFY(!p->arrowDirty);
    QCOMPARE(p->calls, 1);

    // Nothing to choose from: no menu opens, and the press is let go.
    p->menuItems.clear();
    QTest::mouseClick(p->arrow, Qt::LeftButton);
    QVERIFY(!OpenMenu(p->arrow));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!p->arrowDirty);
  }

  // ---- programme writes ----

  // What the program writes never reaches a handler, and a write of the
  // value already shown leaves the control alone (the caret stays put).
  void programmeWritesNeverReachHandlers() {
    auto p = BoundProbe();
    QVERIFY(SetTextIfChanged(p->field, QStringLiteral("12.5")));
    QVERIFY(SetCheckedIfChanged(p->box, true));
    QVERIFY(SetCurrentIndexIfChanged(p->popup, 2));
    QCOMPARE(p->field->text(), QStringLiteral("12.5"));
    QVERIFY(p->box->isChecked());
    QCOMPARE(p->popup->currentIndex(), 2);
    QCOMPARE(p->calls, 0);
    QVERIFY(!p->fieldDirty && !p->boxDirty && !p->popupDirty);

    p->field->setCursorPosition(1);
    QVERIFY(!SetTextIfChanged(p->field, QStringLiteral("12.5")));
    QCOMPARE(p->field->cursorPosition(), 1);
    QVERIFY(!SetCheckedIfChanged(p->box, true));
    QVERIFY(!SetCurrentIndexIfChanged(p->popup, 2));
  }

  void labelAreaAndEnabledWriters() {
    QWidget parent;
    auto *label = new QLabel(&parent);
    auto *area = new QTextEdit(&parent);
    auto *child = new QLineEdit(&parent);
    QVERIFY(SetTextIfChanged(label, QStringLiteral("Sequential")));
    QVERIFY(!SetTextIfChanged(label, QStringLiteral("Sequential")));
    QCOMPARE(label->text(), QStringLiteral("Sequential"));
    QVERIFY(SetTextIfChanged(area, QStringLiteral("Course 1")));
    QVERIFY(!SetTextIfChanged(area, QStringLiteral("Course 1")));
    QCOMPARE(area->toPlainText(), QStringLiteral("Course 1"));

    // The control's own setting counts, not what a disabled parent makes of
    // it: disabled under a disabled parent, it stays so when the parent
    // comes back.
    parent.setEnabled(false);
    QVERIFY(SetEnabledIfChanged(child, false));
    QVERIFY(!SetEnabledIfChanged(child, false));
    parent.setEnabled(true);
    QVERIFY(!child->isEnabled());
    QVERIFY(SetEnabledIfChanged(child, true));
    QVERIFY(child->isEnabled());
  }

  // ---- parse or beep ----

  void takeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<bool>("flagUp");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number") << "12.5" << Entry::PosNumeric << true << true << 12.5 << 0 << "12.5";
    QTest::newRow("not the user's") << "12.5" << Entry::PosNumeric << false << false << 12.5 << 0 << "12.5";
    QTest::newRow("two points") << "1.." << Entry::PosNumeric << true << false << 0.0 << 1 << "stored";
    QTest::newRow("emptied") << "" << Entry::PosNumeric << true << false << 0.0 << 1 << "stored";
    QTest::newRow("negative refused") << "-3" << Entry::PosNumeric << true << false << -3.0 << 1 << "stored";
    QTest::newRow("negative taken") << "-3" << Entry::AllNumeric << true << true << -3.0 << 0 << "-3";
    QTest::newRow("whole number") << "25" << Entry::PosInteger << true << true << 25.0 << 0 << "25";
    QTest::newRow("fraction refused") << "2.5" << Entry::PosInteger << true << false << 2.0 << 1 << "stored";
    // Refused even when the program wrote it: such text is never a value.
    QTest::newRow("program's bad text") << "x" << Entry::PosNumeric << false << false << 0.0 << 1 << "stored";
  }
  void takeNumber() {
    QFETCH(QString, text);
    QFETCH(Entry, entry);
    QFETCH(bool, flagUp);
    QFETCH(bool, taken);
    QFETCH(double, value);
    QFETCH(int, beeps);
    QFETCH(QString, shown);
    QLineEdit field(text);
    EditFlag flag;
    if (flagUp)
      flag.Raise();
    double v = 99;
    const bool result = TakeNumber(&field, entry, flag, v, [&field] { field.setText(QStringLiteral("stored")); });
    QCOMPARE(result, taken);
    if (result || flagUp)
      QCOMPARE(v, value);
    QCOMPARE(env->ui.beeps, beeps);
    QCOMPARE(field.text(), shown);
    QVERIFY(!flag); // taken, or dropped with the refusal
  }

  // ---- indexed bindings ----

  // One binding names a row of controls by a pattern: each control calls the
  // one handler with its index, and raises its own flag only.
  void indexedBindingCallsWithTheIndex() {
    Row r;
    BindEvents(&r, &r, kDayBinding);
    r.show();
    QTest::mouseClick(r.days[1], Qt::LeftButton);
    QTest::mouseClick(r.days[2], Qt::LeftButton);
    QCOMPARE(r.calls, (QList<int>{1, 2}));
    QCOMPARE(r.taken, (QList<int>{1, 2}));
    for (const EditFlag &f : r.dayDirty)
      QVERIFY(!f);
    // A value the program writes is no click.
    r.days[0]->setChecked(true);
    QCOMPARE(r.calls.size(), 2);
    // A press raises the flag of the pressed control alone.
    QTest::mousePress(r.days[0], Qt::LeftButton);
    QVERIFY(r.dayDirty[0]);
    QVERIFY(!r.dayDirty[1] && !r.dayDirty[2]);
    QTest::mouseRelease(r.days[0], Qt::LeftButton);
  }

  // A control of the row that is missing fails the binding like any other.
  void indexedBindingMissingControlThrows() {
    Row r(Row::kBoxes - 1);
    QString what;
    try {
      BindEvents(&r, &r, kDayBinding);
    } catch (const BindingError &e) {
      what = QString::fromUtf8(e.what());
    }
    QCOMPARE(what, u"Clicked binding of \"Day2\": no control of that name"_s);
  }

  // The kit knows every flag it bound, so a window clears them all without
  // listing them again; a control tells whether a flag of its own is up.
  void boundFlagsAreClearedTogether() {
    Row r;
    BindEvents(&r, &r, kDayBinding);
    BindEvents(&r, &r, kNoteBindings);
    r.dayDirty[1] = true;
    r.noteDirty = true;
    QVERIFY(EditFlagUp(r.days[1]));
    QVERIFY(!EditFlagUp(r.days[0]));
    QVERIFY(EditFlagUp(r.findChild<QLineEdit *>(u"Note"_s)));
    ClearEditFlags(&r);
    QVERIFY(!r.dayDirty[1]);
    QVERIFY(!r.noteDirty);
    QVERIFY(!EditFlagUp(r.days[1]));
  }

  // ---- binding mistakes ----

  void bindingMistakesThrow_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<Event>("event");
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing control") << "Nowhere" << Event::TextEdited << Handler::Action << Entry::Text
                                     << "TextEdited binding of \"Nowhere\": no control of that name";
    QTest::newRow("name twice") << "Twin" << Event::Clicked << Handler::Action << Entry::Text
                                << "Clicked binding of \"Twin\": 2 controls of that name";
    QTest::newRow("text event on a button") << "Button" << Event::TextEdited << Handler::Action << Entry::Text
                                            << "TextEdited binding of \"Button\": a QPushButton, not a QLineEdit";
    QTest::newRow("click on a field") << "Field" << Event::Clicked << Handler::Action << Entry::Text
                                      << "Clicked binding of \"Field\": a QLineEdit, not a button";
    QTest::newRow("choice on a label") << "Label" << Event::Activated << Handler::Row << Entry::Text
                                       << "Activated binding of \"Label\": a QLabel, not a QComboBox";
    QTest::newRow("steps on a field") << "Field" << Event::ArrowStep << Handler::Step << Entry::Text
                                      << "ArrowStep binding of \"Field\": a QLineEdit, not a UpDownArrows";
    QTest::newRow("menu on a check box") << "Box" << Event::MenuChoice << Handler::Choice << Entry::Text
                                         << "MenuChoice binding of \"Box\": a QCheckBox, not a PopupArrow";
    QTest::newRow("handler without the row") << "Popup" << Event::Activated << Handler::Action << Entry::Text
                                             << "Activated binding of \"Popup\": the handler does not fit the event";
    QTest::newRow("no handler") << "Box" << Event::Clicked << Handler::None << Entry::Text
                                << "Clicked binding of \"Box\": the handler does not fit the event";
    QTest::newRow("number entry on a box")
        << "Box" << Event::Clicked << Handler::Action << Entry::PosNumeric
        << "Clicked binding of \"Box\": a number entry belongs to a TextEdited binding";
  }
  void bindingMistakesThrow() {
    QFETCH(QString, control);
    QFETCH(Event, event);
    QFETCH(Handler, handler);
    QFETCH(Entry, entry);
    QFETCH(QString, message);
    Probe p;
    new QLabel(QStringLiteral("one"), &p);
    new QLabel(QStringLiteral("two"), &p);
    for (QLabel *twin : p.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
      if (twin->objectName().isEmpty())
        twin->setObjectName(QStringLiteral("Twin"));
    const QByteArray name = control.toUtf8();
    // A good binding ahead of the bad one: the table still fails as a whole.
    const B table[] = {{"Box", Event::Clicked, &Probe::Box_Action, &Probe::boxDirty},
                       {name.constData(), event, HandlerOf(handler), nullptr, entry}};
    QString what;
    try {
      BindEvents(&p, &p, table);
    } catch (const BindingError &e) {
      what = QString::fromUtf8(e.what());
    }
    QCOMPARE(what, message);
  }

  // A correct table binds without complaint.
  void goodTableBinds() {
    Probe p;
    BindEvents(&p, &p, kProbeBindings);
    QTest::mouseClick(p.box, Qt::LeftButton);
    QCOMPARE(p.taken, 1);
  }
};

QTEST_MAIN(TestWindowKit)
#include "test_windowkit.moc"
