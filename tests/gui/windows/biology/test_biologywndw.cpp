#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/biology/biologywndw.h"

#include "model/dose.h"
#include "platform/numberformat.h"
#include "state/globals.h"

#include "plan/openplan.h"
#include <QClipboard>

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The sheet's 45 controls: name, class, place in the sheet's content area
// (for the controls of a group box too), text (null: filled on opening) and
// font size in pixels (0: the platform's size).
const QList<ExpectedControl> &Expected() {
  static const QList<ExpectedControl> expected = {
      {"StaticText1", "QLabel", QRect(20, 9, 46, 20), "Title:", 12},
      {"courseName", "QLineEdit", QRect(76, 11, 300, 20), QString(), 12},
      {"GroupBox1", "QGroupBox", QRect(20, 33, 600, 282), "LQ", 12},
      {"GroupBox5", "QGroupBox", QRect(20, 318, 600, 61), "LQ-L", 0},
      {"GroupBox4", "QGroupBox", QRect(20, 391, 600, 92), "TDF", 12},
      {"DefaultBtn", "QPushButton", QRect(20, 499, 80, 20), "Default", 12},
      {"CopyToAllBtn", "QPushButton", QRect(241, 499, 158, 20), "Copy to All Courses", 12},
      {"PushButton2", "QPushButton", QRect(448, 499, 80, 20), "Cancel", 12},
      {"PushButton1", "QPushButton", QRect(540, 499, 80, 20), "OK", 12},
      {"StaticText11", "QLabel", QRect(36, 60, 100, 20), "Alpha (1/Gy):", 12},
      {"LQAlphaField", "QLineEdit", QRect(165, 60, 60, 20), QString(), 12},
      {"StaticText12", "QLabel", QRect(314, 58, 275, 30),
       "constant for the linear component of the LQ dose response curve (log cell kill per Gy).", 10},
      {"StaticText17", "QLabel", QRect(36, 92, 100, 20), "Tpot (days):", 12},
      {"LQTpotField", "QLineEdit", QRect(165, 92, 60, 20), QString(), 12},
      {"StaticText20", "QLabel", QRect(314, 95, 300, 15), "Potential doubling time", 10},
      {"StaticText18", "QLabel", QRect(36, 124, 100, 20), "T 1/2 (hrs):", 12},
      {"LQThalfField", "QLineEdit", QRect(165, 124, 60, 20), QString(), 12},
      {"StaticText19", "QLabel", QRect(314, 126, 300, 15), "Half time for repair", 10},
      {"StaticText14", "QLabel", QRect(36, 156, 100, 20), "k (Gy/day):", 12},
      {"LQkField", "QLineEdit", QRect(165, 156, 60, 20), QString(), 12},
      {"LQUseKCheckBox", "QCheckBox", QRect(236, 156, 66, 20), "Auto", 12},
      {"StaticText13", "QLabel", QRect(314, 159, 300, 15), "Generic repopulation rate parameter", 10},
      {"StaticText35", "QLabel", QRect(36, 188, 100, 20), "Tk (days):", 12},
      {"LQTkField", "QLineEdit", QRect(165, 188, 60, 20), QString(), 12},
      {"StaticText36", "QLabel", QRect(314, 191, 300, 15), "Repopulation kick-in delay", 10},
      {"StaticText351", "QLabel", QRect(37, 218, 100, 20), "T (days):", 12},
      {"LQTxLabel", "QLabel", QRect(165, 221, 59, 15), QString(), 12},
      {"LQUseTminus1CheckBox", "QCheckBox", QRect(236, 218, 66, 20), "Tx-1", 12},
      {"StaticText361", "QLabel", QRect(314, 216, 300, 26),
       "Calc. repop. using either the total # of treatment days (Tx) or the elapsed time between the 1st and "
       "last fraction (Tx-1)",
       10},
      {"StaticText16", "QLabel", QRect(36, 251, 100, 20), "Rest (days):", 12},
      {"LQTgapField", "QLineEdit", QRect(165, 251, 60, 20), QString(), 12},
      {"StaticText15", "QLabel", QRect(314, 255, 300, 15), "Days between brachytherapy fractions", 10},
      {"StaticText39", "QLabel", QRect(36, 283, 117, 20), "Late repair (1/yr):", 12},
      {"LQLateRepairField", "QLineEdit", QRect(165, 283, 60, 20), QString(), 12},
      {"LQUseLateRepairCheckBox", "QCheckBox", QRect(235, 283, 66, 20), "Enable", 12},
      {"StaticText40", "QLabel", QRect(314, 286, 300, 15), "Fractional repair of late effects per year", 10},
      {"StaticText38", "QLabel", QRect(36, 348, 100, 20), "DTk:", 12},
      {"DTkField", "QLineEdit", QRect(166, 349, 60, 20), QString(), 12},
      {"StaticText37", "QLabel", QRect(314, 345, 267, 30),
       "Slope modifier when gamma is constrained to be the tangent to the LQ curve at DT (usually = 1.0) ", 10},
      {"StaticText31", "QLabel", QRect(34, 419, 100, 20), "Power of d", 12},
      {"TDFdPower", "QLineEdit", QRect(163, 418, 60, 20), QString(), 12},
      {"StaticText32", "QLabel", QRect(314, 421, 300, 15), "Raise d to this power (default = 1.538)", 10},
      {"StaticText33", "QLabel", QRect(34, 450, 100, 20), "Power of T/N", 12},
      {"TDFTNPower", "QLineEdit", QRect(163, 450, 60, 20), QString(), 12},
      {"StaticText34", "QLabel", QRect(314, 453, 300, 15), "Raise T/N to this power (default = -0.169)", 10},
  };
  return expected;
}

// The value each numeric field edits, in the course the tests bind (course 3),
// and the field's display pattern.
template <typename Course>
auto &CourseValue(Course &c, const QString &field) {
  if (field == u"LQAlphaField"_s)
    return c.Alpha;
  if (field == u"LQTpotField"_s)
    return c.Tpot;
  if (field == u"LQThalfField"_s)
    return c.Thalf;
  if (field == u"LQkField"_s)
    return c.k;
  if (field == u"LQTkField"_s)
    return c.Tk;
  if (field == u"LQTgapField"_s)
    return c.Tgap;
  if (field == u"LQLateRepairField"_s)
    return c.LateRepair;
  if (field == u"TDFdPower"_s)
    return c.TDFdPower;
  return c.TDFTNPower;
}

// The value a field stores in the open sheet's copy: the course's own, or the
// k of the effects shown (DTkField).
double Value(const QString &field) {
  const CourseBiologies &b = BiologyWndw::current()->Edited();
  if (field != u"DTkField"_s)
    return CourseValue(b.courses[2], field);
  return b.DTk(PlanBio().gAcuteEffects);
}

// The sheet's copy of course 2's biology.
const CourseBiology &Edited() { return BiologyWndw::current()->Edited().courses[2]; }

void SetValue(const QString &field, double value) {
  if (field != u"DTkField"_s)
    EditPlan([&](PlanState &p) { CourseValue(p.gCourse[2], field) = value; });
  else
    EditPlanBio([&](BiologyState &b) { (b.gAcuteEffects ? b.gDTkAcute : b.gDTkLate) = value; });
}

const QList<std::pair<QString, QString>> &NumericFields() {
  static const QList<std::pair<QString, QString>> fields = {
      {u"LQAlphaField"_s, u"##.000"_s},     {u"LQTpotField"_s, u"###.000"_s}, {u"LQThalfField"_s, u"##.000"_s},
      {u"LQkField"_s, u"##.000"_s},         {u"LQTkField"_s, u"##.00"_s},     {u"LQTgapField"_s, u"###.00"_s},
      {u"LQLateRepairField"_s, u"#.000"_s}, {u"TDFdPower"_s, u"-##.000"_s},   {u"TDFTNPower"_s, u"-##.000"_s},
      {u"DTkField"_s, u"#.000"_s},
  };
  return fields;
}

// Every value the sheet can change in one course.
struct Bio {
  double Alpha, Tpot, Thalf, k, Tk, Tgap, LateRepair, TDFdPower, TDFTNPower;
  bool useK, useLateRepair, useTminus1;
  QString name;
  bool operator==(const Bio &) const = default;
};

Bio BioOf(const RegimenClass &c) {
  return {c.Alpha,      c.Tpot, c.Thalf,         c.k,          c.Tk,  c.Tgap, c.LateRepair, c.TDFdPower,
          c.TDFTNPower, c.useK, c.useLateRepair, c.useTminus1, c.name};
}

Bio BioOf(const CourseBiology &c, const QString &name) {
  return {c.Alpha,      c.Tpot, c.Thalf,         c.k,          c.Tk, c.Tgap, c.LateRepair, c.TDFdPower,
          c.TDFTNPower, c.useK, c.useLateRepair, c.useTminus1, name};
}

void SetOdd(RegimenClass &c, double base) {
  c.Alpha = base + 0.0123456;
  c.Tpot = base + 3.333333;
  c.Thalf = base + 0.777777;
  c.k = base + 0.0912345;
  c.Tk = base + 27.123456;
  c.Tgap = base + 13.987654;
  c.LateRepair = base + 0.1111111;
  c.TDFdPower = base + 1.4444444;
  c.TDFTNPower = -base - 0.2222222;
  c.useK = false;
  c.useLateRepair = true;
  c.useTminus1 = true;
}

} // namespace

class TestBiologyWndw : public QObject {
  Q_OBJECT
private:
  TestEnv *mEnv = nullptr;
  int mClosedWithChanges = 0; // times OK had the plan take the sheet's values

  BiologyWndw *Fresh() {
    if (BiologyWndw::current())
      delete BiologyWndw::current();
    ResetProgramState();
    mEnv->ui.Clear();
    EditPlan([](PlanState &p) { p.gCourseNum = 2; });
    mClosedWithChanges = 0;
    BiologyWndw *s = BiologyWndw::instance(nullptr, 2);
    s->show();
    QApplication::setActiveWindow(s);
    if (!QTest::qWaitForWindowActive(s))
      qWarning("the sheet is not active");
    return s;
  }

  static void Type(QLineEdit *f, const QString &text) {
    f->setFocus();
    f->selectAll();
    QTest::keyClicks(f, text);
  }
  // Typed, and the entry ended with Tab.
  static void Enter(QLineEdit *f, const QString &text) {
    Type(f, text);
    QTest::keyClick(f, Qt::Key_Tab);
  }

private slots:
  void initTestCase() {
    mEnv = new TestEnv;
    connect(&OpenPlan::Get(), &OpenPlan::biologyChanged, this, [this] { ++mClosedWithChanges; });
  }
  void cleanupTestCase() {
    if (BiologyWndw::current())
      delete BiologyWndw::current();
    delete mEnv;
  }

  // Every control, and nothing else, in its place with its class, text and
  // size; the three long explanations wrap and the other labels do not.
  void controlsMatchTheLayout() {
    BiologyWndw *s = Fresh();
    QCOMPARE(Expected().size(), 45);
    QEL_VERIFY_NO_FAULTS(CompareControls(s, Expected()));
    QCOMPARE(s->LQTxLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    for (QLabel *label : s->findChildren<QLabel *>()) {
      const bool wraps = label == s->StaticText12() || label == s->StaticText361() || label == s->StaticText37();
      QVERIFY2(label->wordWrap() == wraps, qPrintable(label->objectName()));
    }
    // The LQ-L caption is drawn at the platform's size; its controls keep theirs.
    QCOMPARE(s->GroupBox5()->font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(s->DTkField()->font().pixelSize(), 12);
    QVERIFY(!(s->windowFlags() &
              (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(s->minimumSize(), s->maximumSize());
    QCOMPARE(s->windowModality(), Qt::WindowModal);
  }

  // Tab visits the buttons, the LQ group, the TDF group, Copy to All Courses
  // and only then the DTk field, although its group stands above TDF; the
  // title field is never visited.
  void tabOrder() {
    const QStringList expected = {
        u"PushButton1"_s,          u"PushButton2"_s,       u"DefaultBtn"_s,
        u"LQUseKCheckBox"_s,       u"LQAlphaField"_s,      u"LQTpotField"_s,
        u"LQThalfField"_s,         u"LQkField"_s,          u"LQTkField"_s,
        u"LQTgapField"_s,          u"LQLateRepairField"_s, u"LQUseLateRepairCheckBox"_s,
        u"LQUseTminus1CheckBox"_s, u"TDFdPower"_s,         u"TDFTNPower"_s,
        u"CopyToAllBtn"_s,         u"DTkField"_s,
    };
    BiologyWndw *s = Fresh();
    QCOMPARE(TabCycle(s->PushButton1(), s, expected.size(), true), expected);
    QCOMPARE(s->courseName()->focusPolicy(), Qt::NoFocus);
  }

  // Help tags on the seven fields that have one, on nothing else.
  void helpTags() {
    const QHash<QString, QString> tags = {
        {u"LQAlphaField"_s, u"Alpha is the initial slope of the cell survival curve."_s},
        {u"LQTpotField"_s, u"Tpot is the potential doubling time of the tumor."_s},
        {u"LQThalfField"_s, u"The half time for repair in hours."_s},
        {u"LQkField"_s, u"A generic repopulation rate parameter expressed in equivalent Gy per day."_s},
        {u"LQTkField"_s, u"The \"kick-in\" delay for repopulation."_s},
        {u"LQTgapField"_s, u"The number of days between brachytherapy fractions."_s},
        {u"TDFdPower"_s, u"A parameter used for NSD calculations."_s},
        {u"TDFTNPower"_s, u"A parameter used for NSD calculations."_s},
    };
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(Fresh(), Expected(), tags));
  }

  // Return is OK (never Copy to All Courses, even with the focus on it);
  // Escape is Cancel.
  void returnAndEscape() {
    BiologyWndw *s = Fresh();
    const double tk = PlanNow().gCourse[2].Tk;
    QPointer<BiologyWndw> sheet(s);
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    Type(s->LQTkField(), u"21"_s);
    QTest::keyClick(s->LQTkField(), Qt::Key_Escape);
    QTRY_VERIFY(sheet.isNull());
    QCOMPARE(PlanNow().gCourse[2].Tk, tk);

    s = Fresh();
    sheet = s;
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    Type(s->LQTkField(), u"21"_s);
    s->CopyToAllBtn()->setFocus();
    QTest::keyClick(s->CopyToAllBtn(), Qt::Key_Return);
    QTRY_VERIFY(sheet.isNull());
    QCOMPARE(PlanNow().gCourse[2].Tk, 21.0);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QCOMPARE(PlanNow().gCourse[5].Tk, tk);
  }

  void layout() {
    BiologyWndw *s = Fresh();
    QCOMPARE(s->size(), QSize(640, 539));
    QCOMPARE(s->windowTitle(), QString(u"LQ and TDF Parameters"_s));
    QEL_VERIFY_NO_FAULTS(CheckControlLayout(s));
    QVERIFY(!s->courseName()->isEnabled());
    QVERIFY(s->PushButton1()->isDefault());
    QVERIFY(!s->CopyToAllBtn()->isDefault());
    QCOMPARE(s->courseName()->text(), PlanNow().gCourse[2].name);
    QCOMPARE(s->LQAlphaField()->palette().color(QPalette::Base), gCourseColor[2]);
    QCOMPARE(s->DTkField()->palette().color(QPalette::Base), QColor(Qt::white));
    // The gallery's picture comes from the demonstration plan (test_gallery).
    QVERIFY(!s->grab().isNull());
  }

  // Each field's parser and limits: accepted text is stored as typed,
  // refused text beeps and shows the stored value again.
  void fields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("value");
    QTest::newRow("alpha") << "LQAlphaField"
                           << "0.1234" << true << 0.1234;
    QTest::newRow("alpha zero") << "LQAlphaField"
                                << "0" << true << 0.0;
    // An entry is taken when it ends: "1.2." as a whole is no number.
    QTest::newRow("alpha two points") << "LQAlphaField"
                                      << "1.2." << false << 0.3;
    QTest::newRow("tpot large") << "LQTpotField"
                                << "12345" << true << 12345.0;
    QTest::newRow("tk") << "LQTkField"
                        << "28.5" << true << 28.5;
    QTest::newRow("late repair") << "LQLateRepairField"
                                 << "0.5" << true << 0.5;
    QTest::newRow("minus refused in k") << "LQkField"
                                        << "-1" << true << 1.0;
    QTest::newRow("tdf d negative") << "TDFdPower"
                                    << "-1.5" << true << -1.5;
    QTest::newRow("tdf tn") << "TDFTNPower"
                            << "-0.2" << true << -0.2;
    QTest::newRow("dtk") << "DTkField"
                         << "1.25" << true << 1.25;
  }
  void fields() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(double, value);
    BiologyWndw *s = Fresh();
    const RegimenClass before = PlanNow().gCourse[2];
    auto *f = s->findChild<QLineEdit *>(field);
    QVERIFY(f);
    Enter(f, text);
    const CourseBiology &c = Edited();
    const double got = field == u"LQAlphaField"_s        ? c.Alpha
                       : field == u"LQTpotField"_s       ? c.Tpot
                       : field == u"LQTkField"_s         ? c.Tk
                       : field == u"LQkField"_s          ? c.k
                       : field == u"LQLateRepairField"_s ? c.LateRepair
                       : field == u"TDFdPower"_s         ? c.TDFdPower
                       : field == u"TDFTNPower"_s        ? c.TDFTNPower
                                                         : s->Edited().dtkAcute;
    QCOMPARE(got, value);
    QCOMPARE(mEnv->ui.beeps > 0, !stored);
    if (!stored)
      QCOMPARE(f->text(), QString::number(value, 'f', 3));
    QCOMPARE(Edited().Tgap, before.Tgap);
    // Nothing outside the sheet changed.
    QVERIFY(PlanNow().gCourse[2] == before);
  }

  void defaultAndCopy() {
    BiologyWndw *s = Fresh();
    EditPlan([](PlanState &p) {
      p.gCourse[2].LateRepair = 0.3;
      p.gCourse[2].Alpha = 0.9;
      p.gCourse[5].LateRepair = 0.7;
    });
    s->Event_Open();
    QTest::mouseClick(s->DefaultBtn(), Qt::LeftButton);
    QCOMPARE(Edited().Alpha, 0.3);
    QCOMPARE(Edited().Tpot, 5.0);
    QCOMPARE(Edited().Tk, 28.0);
    QCOMPARE(Edited().Tgap, 14.0);
    QVERIFY(Edited().useK);
    QCOMPARE(Edited().TDFdPower, 1.538);
    QCOMPARE(Edited().TDFTNPower, -0.169);
    QCOMPARE(Edited().LateRepair, 0.3);
    QCOMPARE(s->LQAlphaField()->text(), QString(u"0.300"_s));
    QCOMPARE(PlanNow().gCourse[2].Alpha, 0.9);
    Type(s->LQTkField(), u"19"_s);
    QTest::mouseClick(s->CopyToAllBtn(), Qt::LeftButton);
    QCOMPARE(mEnv->ui.messages,
             QStringList{u"These settings have been copied to the ESC course and all other IMR courses."_s});
    const CourseBiologies &copy = s->Edited();
    for (const CourseBiology *c : {copy.Of(0), copy.Of(5), copy.Of(OpenPlan::kESCCourse)})
      QCOMPARE(c->Tk, 19.0);
    QCOMPARE(copy.Of(5)->LateRepair, 0.7);
    QCOMPARE(PlanNow().gCourse[0].Tk, 28.0);
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    QCOMPARE(mClosedWithChanges, 1);
    QCOMPARE(PlanNow().gCourse[0].Tk, 19.0);
  }

  void tminus1Label() {
    BiologyWndw *s = Fresh();
    EditPlan([](PlanState &p) {
      p.gCourse[2].numDays = 40;
      p.gCourse[2].useTminus1 = true;
    });
    s->Event_Open();
    QCOMPARE(s->LQTxLabel()->text(), QString(u"39"_s));
    QTest::mouseClick(s->LQUseTminus1CheckBox(), Qt::LeftButton);
    QVERIFY(!Edited().useTminus1);
    QCOMPARE(s->LQTxLabel()->text(), QString(u"40"_s));
  }

  // Every numeric field with its limits: zero and large values are taken as
  // typed, a minus key only where the sign is allowed (refused silently
  // elsewhere), a letter refused (with a beep only in the TDF powers), and a
  // pasted negative value refused with a beep and the stored value shown.
  void fieldLimits_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("beeps");
    for (const auto &[name, pattern] : NumericFields()) {
      const QByteArray n = name.toUtf8();
      const bool anySign = name.startsWith(u"TDF"_s);
      if (name != u"DTkField"_s)
        QTest::addRow("%s zero", n.constData()) << name << u"0"_s << false << true << 0.0 << 0;
      QTest::addRow("%s large", n.constData()) << name << "98765.4321" << false << true << 98765.4321 << 0;
      QTest::addRow("%s minus key", n.constData()) << name << "-2" << false << true << (anySign ? -2.0 : 2.0) << 0;
      QTest::addRow("%s letter", n.constData()) << name << "x" << false << false << 0.0 << (anySign ? 1 : 0);
      QTest::addRow("%s pasted negative", n.constData())
          << name << "-3" << true << anySign << -3.0 << (anySign ? 0 : 1);
      QTest::addRow("%s pasted word", n.constData()) << name << "abc" << true << false << 0.0 << 1;
    }
  }
  void fieldLimits() {
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(bool, stored);
    QFETCH(double, value);
    QFETCH(int, beeps);
    BiologyWndw *s = Fresh();
    SetValue(field, 1.23456);
    s->Event_Open();
    auto *f = s->findChild<QLineEdit *>(field);
    QVERIFY(f);
    const QString shown = f->text();
    if (paste) {
      QGuiApplication::clipboard()->setText(input);
      f->setFocus();
      f->selectAll();
      f->paste();
      QTest::keyClick(f, Qt::Key_Tab);
    } else {
      Enter(f, input);
    }
    QCOMPARE(mEnv->ui.beeps, beeps);
    QCOMPARE(Value(field), stored ? value : 1.23456);
    if (!stored)
      QCOMPARE(f->text(), shown);
  }

  // No field takes a pasted 100 kB number or a pasted text with a
  // right-to-left mark, and an entry that ends (Tab) with the field left
  // blank shows the value in use again; so does one held at 0 in DTk.
  void pastesAndEntryEnd() {
    for (const auto &[name, pattern] : NumericFields()) {
      BiologyWndw *s = Fresh();
      s->show();
      QApplication::setActiveWindow(s);
      QVERIFY(QTest::qWaitForWindowActive(s));
      SetValue(name, 1.23456);
      s->Event_Open();
      auto *f = s->findChild<QLineEdit *>(name);
      QVERIFY(f);
      const QString shown = f->text();
      for (const QString &text : {QString(100000, u'7'), u"\u200f42"_s}) {
        f->setFocus();
        f->selectAll();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(f, QKeySequence::Paste);
        QTest::keyClick(f, Qt::Key_Tab);
        QVERIFY2(Value(name) == 1.23456 && f->text() == shown, qPrintable(name));
      }
      f->setFocus();
      f->selectAll();
      QTest::keyClick(f, Qt::Key_Backspace);
      QTest::keyClick(f, Qt::Key_Tab);
      QVERIFY2(!f->hasFocus(), qPrintable(name));
      QVERIFY2(Value(name) == 1.23456 && f->text() == shown, qPrintable(name));
    }
    BiologyWndw *s = Fresh();
    s->show();
    QApplication::setActiveWindow(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    Type(s->DTkField(), u"0.0"_s);
    QCOMPARE(s->DTkField()->text(), u"0.0"_s);
    QTest::keyClick(s->DTkField(), Qt::Key_Tab);
    QCOMPARE(s->DTkField()->text(), u"1.000"_s);
    QCOMPARE(s->Edited().dtkAcute, 1.0);
  }

  // Each filler writes its value with the field's own pattern, rounding half
  // away from zero; a negative power that rounds to zero shows no sign.
  void displayPatterns() {
    BiologyWndw *s = Fresh();
    for (const auto &[name, pattern] : NumericFields())
      SetValue(name, 1234.5678);
    EditPlan([](PlanState &p) {
      p.gCourse[2].Tk = 2.675;
      p.gCourse[2].TDFdPower = -0.0004;
      p.gCourse[2].TDFTNPower = -12.3456;
      p.gCourse[2].numDays = 7;
      p.gCourse[2].useTminus1 = true;
    });
    s->Event_Open();
    const QHash<QString, QString> expected = {
        {u"LQAlphaField"_s, u"1234.568"_s},      {u"LQTpotField"_s, u"1234.568"_s}, {u"LQThalfField"_s, u"1234.568"_s},
        {u"LQkField"_s, u"1234.568"_s},          {u"LQTkField"_s, u"2.68"_s},       {u"LQTgapField"_s, u"1234.57"_s},
        {u"LQLateRepairField"_s, u"1234.568"_s}, {u"TDFdPower"_s, u"0.000"_s},      {u"TDFTNPower"_s, u"-12.346"_s},
        {u"DTkField"_s, u"1234.568"_s},
    };
    for (auto it = expected.begin(); it != expected.end(); ++it)
      QCOMPARE(s->findChild<QLineEdit *>(it.key())->text(), it.value());
    QCOMPARE(s->LQTxLabel()->text(), QString(u"6"_s));
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // The slope modifier: a value below 1 can be typed from its leading zero,
  // an entry that ends at 0 is refused with a beep and the last good value
  // shown, and the effects in view choose the factor edited.
  void dtkEntry() {
    BiologyWndw *s = Fresh();
    s->show();
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    Enter(s->DTkField(), u"0.5"_s);
    QCOMPARE(s->Edited().dtkAcute, 0.5);
    QCOMPARE(mEnv->ui.beeps, 0);
    Type(s->DTkField(), u"0.0"_s);
    QCOMPARE(s->Edited().dtkAcute, 0.5);
    QCOMPARE(mEnv->ui.beeps, 0);
    s->LQAlphaField()->setFocus();
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(s->DTkField()->text(), QString(u"0.500"_s));
    QCOMPARE(s->Edited().dtkAcute, 0.5);
    QCOMPARE(s->Edited().dtkLate, 1.0);
    QCOMPARE(PlanBio().gDTkAcute, 1.0);
    // Leaving a good entry costs nothing.
    s->DTkField()->setFocus();
    s->LQAlphaField()->setFocus();
    QCOMPARE(mEnv->ui.beeps, 1);

    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = false; });
    s->UpdateAll();
    QCOMPARE(s->DTkField()->text(), QString(u"1.000"_s));
    Enter(s->DTkField(), u"2.25"_s);
    QCOMPARE(s->Edited().dtkLate, 2.25);
    QCOMPARE(s->Edited().dtkAcute, 0.5);
    // OK with a 0 still in the field keeps the last good factor.
    Type(s->DTkField(), u"0"_s);
    QPointer<BiologyWndw> sheet(s);
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    QTRY_VERIFY(sheet.isNull());
    QCOMPARE(PlanBio().gDTkLate, 2.25);
    QCOMPARE(PlanBio().gDTkAcute, 0.5);
  }

  // "Auto" and "Enable" store their flag in the course and nothing more; a
  // value set without a click leaves the course alone.
  void checkBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("auto") << "LQUseKCheckBox";
    QTest::newRow("enable") << "LQUseLateRepairCheckBox";
    QTest::newRow("tx-1") << "LQUseTminus1CheckBox";
  }
  void checkBoxes() {
    QFETCH(QString, box);
    BiologyWndw *s = Fresh();
    const CourseBiology &c = Edited();
    const bool &flag = box == u"LQUseKCheckBox"_s            ? c.useK
                       : box == u"LQUseLateRepairCheckBox"_s ? c.useLateRepair
                                                             : c.useTminus1;
    auto *b = s->findChild<QCheckBox *>(box);
    const bool was = flag;
    QCOMPARE(b->isChecked(), was);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(flag, !was);
    QCOMPARE(b->isChecked(), !was);
    for (QLineEdit *f : s->findChildren<QLineEdit *>())
      QVERIFY2(f == s->courseName() || (f->isEnabled() && !f->isReadOnly()), qPrintable(f->objectName()));
    b->setChecked(was);
    QCOMPARE(flag, !was);
  }

  // Default writes the nine values and leaves late repair, both of its
  // neighbours' switches, the slope modifier, the title, the snapshot and the
  // answer to the opener alone.
  void defaultLeavesTheRest() {
    BiologyWndw *s = Fresh();
    EditPlan([](PlanState &p) {
      SetOdd(p.gCourse[2], 0);
      p.gCourse[2].name = u"Boost"_s;
    });
    EditPlanBio([&](BiologyState &b) { b.gDTkAcute = 1.7; });
    s->Event_Open();
    const Bio before = BioOf(PlanNow().gCourse[2]);
    QTest::mouseClick(s->DefaultBtn(), Qt::LeftButton);
    const CourseBiology &c = Edited();
    QCOMPARE(c.Alpha, 0.3);
    QCOMPARE(c.Tpot, 5.0);
    QCOMPARE(c.Thalf, 1.5);
    QCOMPARE(c.k, 0.1);
    QCOMPARE(c.Tk, 28.0);
    QCOMPARE(c.Tgap, 14.0);
    QVERIFY(c.useK);
    QCOMPARE(c.TDFdPower, 1.538);
    QCOMPARE(c.TDFTNPower, -0.169);
    QCOMPARE(c.LateRepair, before.LateRepair);
    QCOMPARE(c.useLateRepair, before.useLateRepair);
    QCOMPARE(c.useTminus1, before.useTminus1);
    QCOMPARE(s->courseName()->text(), QString(u"Boost"_s));
    QCOMPARE(s->Edited().dtkAcute, 1.7);
    QVERIFY(BioOf(PlanNow().gCourse[2]) == before);
    QCOMPARE(mClosedWithChanges, 0);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QCOMPARE(s->LQThalfField()->text(), QString(u"1.500"_s));
    QCOMPARE(s->LQkField()->text(), QString(u"0.100"_s));
    QCOMPARE(s->TDFTNPower()->text(), QString(u"-0.169"_s));
    QVERIFY(s->LQUseKCheckBox()->isChecked());
  }

  // Copy to All Courses carries the ten values into the seven other plan
  // courses and the ESC course, from a plan course or from the ESC course,
  // never late repair, its switch or a title; it tells the user once and
  // leaves the answer to the opener alone.
  void copyToAll_data() {
    QTest::addColumn<bool>("esc");
    QTest::newRow("from a plan course") << false;
    QTest::newRow("from the ESC course") << true;
  }
  void copyToAll() {
    QFETCH(bool, esc);
    Fresh();
    delete BiologyWndw::current();
    RegimenClass escCourse = OpenPlan::Get().ESC().Course();
    escCourse.name = u"ESC"_s;
    EditPlan([&](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i)
        p.gCourse[i].name = QString(u"Course %1"_s).arg(i + 1);
      RegimenClass &from = esc ? escCourse : p.gCourse[2];
      SetOdd(from, 5);
      from.useTminus1 = true;
    });
    const RegimenClass &from = esc ? escCourse : PlanNow().gCourse[2];
    EditESCState([&](ESCState &state) { state.gAlt = escCourse; });
    QList<Bio> before;
    for (const RegimenClass &c : PlanNow().gCourse)
      before << BioOf(c);
    before << BioOf(OpenPlan::Get().ESC().Course());
    BiologyWndw *s = BiologyWndw::instance(nullptr, esc ? OpenPlan::kESCCourse : 2);
    const QColor colour = esc ? QColor(gWhiteC) : gCourseColor[2];
    for (QLineEdit *f : s->findChildren<QLineEdit *>())
      QCOMPARE(f->palette().color(QPalette::Base), f == s->DTkField() ? QColor(gWhiteC) : colour);
    QTest::mouseClick(s->CopyToAllBtn(), Qt::LeftButton);
    QCOMPARE(mEnv->ui.messages,
             QStringList{u"These settings have been copied to the ESC course and all other IMR courses."_s});
    QCOMPARE(mClosedWithChanges, 0);
    const Bio source = BioOf(from);
    QList<const RegimenClass *> all;
    for (const RegimenClass &c : PlanNow().gCourse)
      all << &c;
    all << &OpenPlan::Get().ESC().Course();
    // The copy reached every course in the sheet; the plan waits for OK.
    for (int i = 0; i < all.size(); ++i)
      QVERIFY(BioOf(*all[i]) == before[i]);
    for (int i = 0; i < all.size(); ++i) {
      const RegimenClass &c = *all[i];
      const Bio got = BioOf(s->Edited().courses[static_cast<size_t>(i)], c.name);
      QCOMPARE(got.Alpha, source.Alpha);
      QCOMPARE(got.Tpot, source.Tpot);
      QCOMPARE(got.Thalf, source.Thalf);
      QCOMPARE(got.k, source.k);
      QCOMPARE(got.Tk, source.Tk);
      QCOMPARE(got.Tgap, source.Tgap);
      QCOMPARE(got.useK, source.useK);
      QCOMPARE(got.useTminus1, source.useTminus1);
      QCOMPARE(got.TDFdPower, source.TDFdPower);
      QCOMPARE(got.TDFTNPower, source.TDFTNPower);
      if (&c == &from)
        continue;
      QCOMPARE(got.LateRepair, before[i].LateRepair);
      QCOMPARE(got.useLateRepair, before[i].useLateRepair);
      QCOMPARE(got.name, before[i].name);
    }
  }

  // Cancel gives back all thirteen values exactly, in the edited course and
  // in every course a copy wrote into, whatever was typed, clicked, copied
  // or defaulted, a field armed and left included; the next opening shows the
  // restored values and snapshots them afresh.
  void cancelRestoresExactly_data() {
    QTest::addColumn<bool>("acute");
    QTest::newRow("acute effects") << true;
    QTest::newRow("late effects") << false;
  }
  void cancelRestoresExactly() {
    QFETCH(bool, acute);
    BiologyWndw *s = Fresh();
    EditPlan([](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i)
        SetOdd(p.gCourse[i], i);
    });
    RegimenClass escCourse = OpenPlan::Get().ESC().Course();
    SetOdd(escCourse, 9);
    EditESCState([&](ESCState &state) { state.gAlt = escCourse; });
    EditPlanBio([&](BiologyState &b) {
      b.gAcuteEffects = acute;
      b.gDTkAcute = 1.0123456;
      b.gDTkLate = 0.9876543;
    });
    s->Event_Open();
    QList<Bio> before;
    for (const RegimenClass &c : PlanNow().gCourse)
      before << BioOf(c);
    before << BioOf(OpenPlan::Get().ESC().Course());
    QPointer<BiologyWndw> sheet(s);
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    for (const auto &[name, pattern] : NumericFields())
      Enter(s->findChild<QLineEdit *>(name), u"4.5"_s);
    for (QCheckBox *b : {s->LQUseKCheckBox(), s->LQUseLateRepairCheckBox(), s->LQUseTminus1CheckBox()})
      QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(Edited().LateRepair, 4.5);
    QCOMPARE(s->Edited().DTk(acute), 4.5);
    QTest::mouseClick(s->CopyToAllBtn(), Qt::LeftButton);
    QCOMPARE(s->Edited().Of(OpenPlan::kESCCourse)->Tk, 4.5);
    QCOMPARE(OpenPlan::Get().ESC().Course().Tk, before[kNumCourses].Tk);
    QTest::mouseClick(s->DefaultBtn(), Qt::LeftButton);
    QTest::mouseClick(s->LQTkField(), Qt::LeftButton);
    QTest::mouseClick(s->LQAlphaField(), Qt::LeftButton);
    QTest::mouseClick(s->PushButton2(), Qt::LeftButton);
    QCOMPARE(mClosedWithChanges, 0);
    QCOMPARE(mEnv->ui.beeps, 0);
    for (int i = 0; i < kNumCourses; ++i)
      QVERIFY2(BioOf(PlanNow().gCourse[i]) == before[i], qPrintable(QString(u"course %1"_s).arg(i + 1)));
    QVERIFY(BioOf(OpenPlan::Get().ESC().Course()) == before[kNumCourses]);
    QCOMPARE(PlanBio().gDTkAcute, 1.0123456);
    QCOMPARE(PlanBio().gDTkLate, 0.9876543);
    QTRY_VERIFY(sheet.isNull());

    s = BiologyWndw::instance(nullptr, 2);
    QCOMPARE(s->LQTkField()->text(), QString(u"29.12"_s));
    QCOMPARE(s->Edited().courses[2].Tk, 29.123456);
    QCOMPARE(s->LQUseTminus1CheckBox()->isChecked(), true);
  }

  // Coming back to the sheet shows every value afresh from its copy, the
  // slope modifier included: what the user entered stays, and the plan is
  // not read again; Cancel leaves the course and the others as they were.
  void activationRereads() {
    BiologyWndw *s = Fresh();
    const double alpha = PlanNow().gCourse[2].Alpha;
    const Bio alt = BioOf(OpenPlan::Get().ESC().Course());
    EditPlan([](PlanState &p) { p.gCourse[2].Tgap = 3.5; });
    EditPlanBio([&](BiologyState &b) { b.gDTkAcute = 1.25; });
    s->Event_Open();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(s, &activate);
    QCOMPARE(s->LQTgapField()->text(), QString(u"3.50"_s));
    QCOMPARE(s->DTkField()->text(), QString(u"1.250"_s));
    Enter(s->LQAlphaField(), u"0.9"_s);
    QCOMPARE(Edited().Alpha, 0.9);
    s->LQAlphaField()->setText(u"0.1"_s); // not the user's entry
    QApplication::sendEvent(s, &activate);
    QCOMPARE(s->LQAlphaField()->text(), QString(u"0.900"_s));
    QCOMPARE(PlanNow().gCourse[2].Alpha, alpha);
    QCOMPARE(s->pCourse, &PlanNow().gCourse[2]);
    QTest::mouseClick(s->PushButton2(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourse[2].Alpha, alpha);
    QVERIFY(BioOf(OpenPlan::Get().ESC().Course()) == alt);
  }
};

QTEST_MAIN(TestBiologyWndw)
#include "test_biologywndw.moc"
