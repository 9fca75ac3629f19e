#include "guisupport.h"
#include "testsupport.h"
#include "windows/biology/biologywndw.h"

#include "model/dose.h"
#include "state/globals.h"

#include <QtTest>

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
