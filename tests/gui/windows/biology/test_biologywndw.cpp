#include "guisupport.h"
#include "testsupport.h"
#include "windows/biology/biologywndw.h"

#include "model/dose.h"
#include "state/globals.h"

#include <QtTest>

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

} // namespace

class TestBiologyWndw : public QObject {
  Q_OBJECT
private:
  TestEnv *mEnv = nullptr;

  BiologyWndw *Fresh() {
    if (BiologyWndw::current())
      delete BiologyWndw::current();
    InitGlobals();
    mEnv->ui.Clear();
    gCourseNum = 2;
    gActiveCourse = &gCourse[2];
    return BiologyWndw::instance(nullptr);
  }

  static void Type(QLineEdit *f, const QString &text) {
    f->setFocus();
    f->selectAll();
    QTest::keyClicks(f, text);
  }

private slots:
  void initTestCase() { mEnv = new TestEnv; }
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
    const QStringList faults = CompareControls(s, Expected());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QCOMPARE(s->LQTxLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    for (QLabel *label : s->findChildren<QLabel *>()) {
      const bool wraps = label == s->StaticText12() || label == s->StaticText361() || label == s->StaticText37();
      QVERIFY2(label->wordWrap() == wraps, qPrintable(label->objectName()));
    }
    // The LQ-L caption is drawn at the platform's size; its controls keep theirs.
    QCOMPARE(s->GroupBox5()->font().pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(s->DTkField()->font().pixelSize(), 12);
    QVERIFY(!(s->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                  Qt::WindowMaximizeButtonHint)));
    QCOMPARE(s->minimumSize(), s->maximumSize());
    QCOMPARE(s->windowModality(), Qt::WindowModal);
  }

  // Tab visits the buttons, the LQ group, the TDF group, Copy to All Courses
  // and only then the DTk field, although its group stands above TDF; the
  // title field is never visited.
  void tabOrder() {
    const QStringList expected = {
        "PushButton1",       "PushButton2", "DefaultBtn",  "LQUseKCheckBox", "LQAlphaField",
        "LQTpotField",       "LQThalfField", "LQkField",   "LQTkField",      "LQTgapField",
        "LQLateRepairField", "LQUseLateRepairCheckBox",     "LQUseTminus1CheckBox",
        "TDFdPower",         "TDFTNPower",  "CopyToAllBtn", "DTkField",
    };
    BiologyWndw *s = Fresh();
    QStringList got;
    QWidget *x = s->PushButton1();
    do {
      if (!x->objectName().isEmpty() && (x->focusPolicy() & Qt::TabFocus) && x->isEnabled() &&
          s->isAncestorOf(x) && !x->objectName().startsWith(QLatin1String("qt_")))
        got << x->objectName();
      x = x->nextInFocusChain();
    } while (x != s->PushButton1() && got.size() <= expected.size());
    QCOMPARE(got, expected);
    QCOMPARE(s->courseName()->focusPolicy(), Qt::NoFocus);
  }

  // Help tags on the seven fields that have one, on nothing else.
  void helpTags() {
    const QHash<QString, QString> tags = {
        {"LQAlphaField", "Alpha is the initial slope of the cell survival curve."},
        {"LQTpotField", "Tpot is the potential doubling time of the tumor."},
        {"LQThalfField", "The half time for repair in hours."},
        {"LQkField", "A generic repopulation rate parameter expressed in equivalent Gy per day."},
        {"LQTkField", "The \"kick-in\" delay for repopulation."},
        {"LQTgapField", "The number of days between brachytherapy fractions."},
        {"TDFdPower", "A parameter used for NSD calculations."},
        {"TDFTNPower", "A parameter used for NSD calculations."},
    };
    BiologyWndw *s = Fresh();
    for (const ExpectedControl &e : Expected()) {
      QWidget *w = s->findChild<QWidget *>(e.name);
      QCOMPARE(w->toolTip(), tags.value(e.name));
    }
  }

  // Return is OK (never Copy to All Courses, even with the focus on it);
  // Escape is Cancel.
  void returnAndEscape() {
    BiologyWndw *s = Fresh();
    const double tk = gCourse[2].Tk;
    QPointer<BiologyWndw> sheet(s);
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    Type(s->LQTkField(), "21");
    QTest::keyClick(s->LQTkField(), Qt::Key_Escape);
    QTRY_VERIFY(sheet.isNull());
    QCOMPARE(gCourse[2].Tk, tk);

    s = Fresh();
    sheet = s;
    s->show();
    QVERIFY(QTest::qWaitForWindowExposed(s));
    Type(s->LQTkField(), "21");
    s->CopyToAllBtn()->setFocus();
    QTest::keyClick(s->CopyToAllBtn(), Qt::Key_Return);
    QTRY_VERIFY(sheet.isNull());
    QCOMPARE(gCourse[2].Tk, 21.0);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QCOMPARE(gCourse[5].Tk, tk);
  }

  void layout() {
    BiologyWndw *s = Fresh();
    QCOMPARE(s->size(), QSize(640, 539));
    QCOMPARE(s->windowTitle(), QString("LQ and TDF Parameters"));
    const QStringList faults = CheckControlLayout(s);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(!s->courseName()->isEnabled());
    QVERIFY(s->PushButton1()->isDefault());
    QVERIFY(!s->CopyToAllBtn()->isDefault());
    QCOMPARE(s->courseName()->text(), gCourse[2].name);
    QCOMPARE(s->LQAlphaField()->palette().color(QPalette::Base), gCourseColor[2]);
    QCOMPARE(s->DTkField()->palette().color(QPalette::Base), QColor(Qt::white));
    const QString path = RenderToGallery(s);
    QVERIFY(!path.isEmpty());
  }

  // Each field's parser and limits: accepted text is stored as typed,
  // refused text beeps and shows the stored value again.
  void fields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("value");
    QTest::newRow("alpha") << "LQAlphaField" << "0.1234" << true << 0.1234;
    QTest::newRow("alpha zero") << "LQAlphaField" << "0" << true << 0.0;
    // Each keystroke that parses is an entry, so "1.2" is in before the second point.
    QTest::newRow("alpha two points") << "LQAlphaField" << "1.2." << false << 1.2;
    QTest::newRow("tpot large") << "LQTpotField" << "12345" << true << 12345.0;
    QTest::newRow("tk") << "LQTkField" << "28.5" << true << 28.5;
    QTest::newRow("late repair") << "LQLateRepairField" << "0.5" << true << 0.5;
    QTest::newRow("minus refused in k") << "LQkField" << "-1" << true << 1.0;
    QTest::newRow("tdf d negative") << "TDFdPower" << "-1.5" << true << -1.5;
    QTest::newRow("tdf tn") << "TDFTNPower" << "-0.2" << true << -0.2;
    QTest::newRow("dtk") << "DTkField" << "1.25" << true << 1.25;
    QTest::newRow("dtk zero refused") << "DTkField" << "0" << false << 1.0;
  }
  void fields() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(double, value);
    BiologyWndw *s = Fresh();
    const RegimenClass before = gCourse[2];
    auto *f = s->findChild<QLineEdit *>(field);
    QVERIFY(f);
    Type(f, text);
    const RegimenClass &c = gCourse[2];
    const double got = field == "LQAlphaField"        ? c.Alpha
                       : field == "LQTpotField"       ? c.Tpot
                       : field == "LQTkField"         ? c.Tk
                       : field == "LQkField"          ? c.k
                       : field == "LQLateRepairField" ? c.LateRepair
                       : field == "TDFdPower"         ? c.TDFdPower
                       : field == "TDFTNPower"        ? c.TDFTNPower
                                                      : gDTkAcute;
    QCOMPARE(got, value);
    QCOMPARE(mEnv->ui.beeps > 0, !stored);
    if (!stored)
      QCOMPARE(f->text(), QString::number(value, 'f', 3));
    QCOMPARE(gCourse[2].Tgap, before.Tgap);
  }

  void defaultAndCopy() {
    BiologyWndw *s = Fresh();
    gCourse[2].LateRepair = 0.3;
    gCourse[2].Alpha = 0.9;
    QTest::mouseClick(s->DefaultBtn(), Qt::LeftButton);
    QCOMPARE(gCourse[2].Alpha, 0.3);
    QCOMPARE(gCourse[2].Tpot, 5.0);
    QCOMPARE(gCourse[2].Tk, 28.0);
    QCOMPARE(gCourse[2].Tgap, 14.0);
    QVERIFY(gCourse[2].useK);
    QCOMPARE(gCourse[2].TDFdPower, 1.538);
    QCOMPARE(gCourse[2].TDFTNPower, -0.169);
    QCOMPARE(gCourse[2].LateRepair, 0.3);
    QCOMPARE(s->LQAlphaField()->text(), QString("0.300"));
    Type(s->LQTkField(), "19");
    gCourse[5].LateRepair = 0.7;
    QTest::mouseClick(s->CopyToAllBtn(), Qt::LeftButton);
    QCOMPARE(mEnv->ui.messages,
             QStringList{"These settings have been copied to the ESC course and all other IMR courses."});
    for (const RegimenClass *c : {&gCourse[0], &gCourse[5], &gAlt})
      QCOMPARE(c->Tk, 19.0);
    QCOMPARE(gCourse[5].LateRepair, 0.7);
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    QVERIFY(gBiologyDirty);
    QCOMPARE(gCourse[0].Tk, 19.0);
  }

  void tminus1Label() {
    BiologyWndw *s = Fresh();
    gCourse[2].numDays = 40;
    gCourse[2].useTminus1 = true;
    s->UpdateAll();
    QCOMPARE(s->LQTxLabel()->text(), QString("39"));
    QTest::mouseClick(s->LQUseTminus1CheckBox(), Qt::LeftButton);
    QVERIFY(!gCourse[2].useTminus1);
    QCOMPARE(s->LQTxLabel()->text(), QString("40"));
  }
};

QTEST_MAIN(TestBiologyWndw)
#include "test_biologywndw.moc"
