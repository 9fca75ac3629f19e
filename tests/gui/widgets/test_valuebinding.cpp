#include "guisupport.h"
#include "testsupport.h"

#include "widgets/arrows.h"
#include "widgets/controltable.h"
#include "widgets/settingsform.h"
#include "widgets/valuebinding.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A settings group as the module state has them: values with their defaults
// and an operator==.
struct Settings {
  double low = 0;
  double high = 200;
  int divisions = 10;
  friend bool operator==(const Settings &, const Settings &) = default;
};

// A form of two bound fields over a copy of the settings: the low end with
// arrows, refused when it would meet the high end; the divisions, refused
// below 1.
class Form : public QWidget {
public:
  explicit Form(Settings &inForce) : form(inForce) {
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
    values = new ValueBindings(this, {{.field = "Low",
                                       .arrows = "LowArrows",
                                       .entry = Entry::AllNumeric,
                                       .pattern = "-###.0",
                                       .read = [this] { return form.Copy().low; },
                                       .write =
                                           [this](double v) {
                                             if (v >= form.Copy().high)
                                               return false;
                                             form.Copy().low = v;
                                             return true;
                                           },
                                       .step = {1, 10, -50, 150}},
                                      {.field = "Divisions",
                                       .entry = Entry::PosInteger,
                                       .pattern = "###",
                                       .read = [this] { return double(form.Copy().divisions); },
                                       .write =
                                           [this](double v) {
                                             if (v < 1)
                                               return false;
                                             form.Copy().divisions = int(v);
                                             return true;
                                           }}});
    QObject::connect(values, &ValueBindings::edited, this, [this](const QString &f) { edits << f; });
  }
  QLineEdit *Field(const char *name) const { return values->Field(name); }
  UpDownArrows *Arrows() const { return findChild<UpDownArrows *>(u"LowArrows"_s); }

  SettingsForm<Settings> form;
  ValueBindings *values = nullptr;
  QStringList edits;
};

} // namespace

class TestValueBinding : public QObject {
  Q_OBJECT

private slots:
  // Typed values reach the copy, never the settings in force before OK; a
  // text that is no number, or a value the write refuses, beeps and shows
  // the value in use again.
  void typedValues() {
    TestEnv env;
    Settings inForce;
    Form f(inForce);
    f.show();
    QCOMPARE(f.Field("Low")->text(), u"0.0"_s);
    QCOMPARE(f.Field("Divisions")->text(), u"10"_s);

    TypeOver(f.Field("Low"), u"-12.5"_s);
    QCOMPARE(f.form.Copy().low, -12.5);
    QCOMPARE(inForce.low, 0.0);
    QVERIFY(f.form.Changed());
    QCOMPARE(f.edits.last(), u"Low"_s);

    TypeOver(f.Field("Low"), u"250"_s); // above the high end
    QCOMPARE(f.form.Copy().low, 25.0);  // "25" was taken on the way
    QVERIFY(env.ui.beeps > 0);
    QCOMPARE(f.Field("Low")->text(), u"25.0"_s);

    const int beeps = env.ui.beeps;
    TypeOver(f.Field("Divisions"), u"0"_s);
    QCOMPARE(f.form.Copy().divisions, 10);
    QCOMPARE(env.ui.beeps, beeps + 1);
    QCOMPARE(f.Field("Divisions")->text(), u"10"_s);
  }

  // The arrows step by the rule, the larger step with Control, and hold at
  // each limit; a program write into a field is never taken as an edit.
  void arrows() {
    TestEnv env;
    Settings inForce;
    Form f(inForce);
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
  // a positive least one is held while the user types on; pasted text meets
  // the same checks; an entry that ends with the field emptied or held shows
  // the value in use again.
  void plausibleRange() {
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
    ValueBindings values(&w, {{.field = "Pct",
                               .entry = Entry::PosNumeric,
                               .pattern = "###.0",
                               .read = [&] { return percent; },
                               .write =
                                   [&](double v) {
                                     percent = v;
                                     return true;
                                   },
                               .quantity = Quantity::Percent}});
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *pct = values.Field("Pct");
    QLineEdit *other = w.findChild<QLineEdit *>(u"Other"_s);

    TypeOver(pct, u"0.5"_s); // "0" is on the way to 0.5, not a refusal
    QCOMPARE(percent, 0.5);
    QCOMPARE(env.ui.beeps, 0);
    QVERIFY(env.ui.messages.isEmpty());

    TypeOver(pct, u"1000"_s);
    QCOMPARE(percent, 100.0);
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(env.ui.messages, QStringList{PlausibleRangeMessage(Quantity::Percent)});
    QVERIFY(env.ui.messages.first().contains(u"0.1 and 999.9"_s));
    QCOMPARE(pct->text(), u"100.0"_s);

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

    // Emptied: never left blank beside the value in use.
    pct->setFocus();
    pct->selectAll();
    QTest::keyClick(pct, Qt::Key_Backspace);
    QCOMPARE(pct->text(), u"42.5"_s);
    QCOMPARE(percent, 42.5);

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
    Settings inForce;
    inForce.high = 300;
    SettingsForm<Settings> form(inForce);
    QVERIFY(!form.Changed());
    QVERIFY(!form.Accept());
    form.Copy().divisions = 4;
    form.Cancel();
    QCOMPARE(form.Copy(), inForce);
    form.Defaults();
    QCOMPARE(form.Copy().high, 200.0);
    QCOMPARE(inForce.high, 300.0);
    QVERIFY(form.Accept());
    QCOMPARE(inForce, Settings{});
    inForce.low = 5;
    form.Begin();
    QCOMPARE(form.Copy().low, 5.0);
  }
};

QTEST_MAIN(TestValueBinding)
#include "test_valuebinding.moc"
