// The equivalent single course as a part of the open plan: it starts as the
// program starts it, signals a change once and nothing when the value
// stands, and the open plan's commands, its solve and its plan images write
// through it.

#include "testsupport.h"

#include "model/regimen.h"
#include "plan/escpart.h"
#include "plan/openplan.h"
#include "plan/planfile.h"
#include "state/globals.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestESCPart : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() { delete mEnv; }

  void startsAndResetsAsTheProgramStarts() {
    ResetProgramState();
    ESCPart part;
    QCOMPARE(part.Value().gPresetName, u"none"_s);
    QCOMPARE(part.Course().name, u"Equivalent regimen"_s);
    QCOMPARE(part.Course().bColor, QColor(gWhiteC));
    QCOMPARE(part.Course().courseNum, 0);
    QCOMPARE(part.Course().TxDaysPerWk, gPrefs.Week().TxDaysPerWk);

    RegimenClass c = part.Course();
    c.numFractions = 3;
    part.SetCourse(c);
    part.SetPresetName(u"Breast"_s);
    QSignalSpy changed(&part, &ESCPart::changed);
    part.Reset();
    QCOMPARE(part.Value(), ESCPart().Value());
    QCOMPARE(changed.count(), 0);
  }

  void settersSignalOnlyAChange() {
    ESCPart part;
    QSignalSpy changed(&part, &ESCPart::changed);
    RegimenClass c = part.Course();
    c.numFractions = 12;
    part.SetCourse(c);
    part.SetCourse(c);
    QCOMPARE(part.Course().numFractions, 12);
    QCOMPARE(changed.count(), 1);

    part.SetPresetName(u"Prostate"_s);
    part.SetPresetName(u"Prostate"_s);
    QCOMPARE(part.Value().gPresetName, u"Prostate"_s);
    QCOMPARE(changed.count(), 2);

    ESCState whole = part.Value();
    part.Assign(whole);
    QCOMPARE(changed.count(), 2);
    whole.gAlt.name = u"Other"_s;
    part.Assign(whole);
    QCOMPARE(part.Value(), whole);
    QCOMPARE(changed.count(), 3);
  }

  // The part tells of the change before the plan tells the windows; a
  // refused edit and a solve that finds the course as it stands tell no
  // change of the part.
  void commandsWriteThroughThePart() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    QStringList order;
    QObject context;
    connect(&plan.ESC(), &ESCPart::changed, &context, [&order] { order << u"part"_s; });
    connect(&plan, &OpenPlan::escChanged, &context, [&order] { order << u"plan"_s; });

    plan.SetESCTitle(u"Boost"_s);
    QCOMPARE(plan.ESC().Course().name, u"Boost"_s);
    QCOMPARE(order.last(), u"plan"_s);
    QVERIFY(order.contains(u"part"_s));

    order.clear();
    QCOMPARE(plan.EditESC(ESCField::Fractions, 0).refused, true);
    QCOMPARE(plan.EditESC(ESCField::Time, qQNaN()).refused, true);
    QVERIFY(order.isEmpty());

    plan.SolveESC();
    QCOMPARE(order, QStringList{u"plan"_s});

    order.clear();
    plan.EditESC(ESCField::Fractions, 20);
    QCOMPARE(plan.ESC().Course().numFractions, 20);
    QCOMPARE(order.first(), u"part"_s);
    QCOMPARE(order.last(), u"plan"_s);
  }

  // The reader fills the copy it is handed and leaves the open plan alone;
  // the plan takes the copy on only when the image was whole.
  void planImagesCarryTheParts() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    plan.ChooseESCPreset(u"none"_s);
    plan.SetESCTitle(u"Saved ESC"_s);
    plan.Tolerance().SetDosePerFraction(220);
    const QByteArray image = PlanFileImage(plan.FileParts());

    NewPlanOfOneCourse();
    const ESCState fresh = plan.ESC().Value();
    PlanFileParts parts = plan.FileParts();
    QVERIFY(LoadPlanImage(image, parts));
    QCOMPARE(parts.esc.gAlt.name, u"Saved ESC"_s);
    QCOMPARE(parts.tolerance.gTDDosePerFraction, 220.0);
    QCOMPARE(plan.ESC().Value(), fresh);

    PlanFileParts damaged = plan.FileParts();
    QVERIFY(!LoadPlanImage(image.left(image.size() / 2), damaged));
    QCOMPARE(damaged.esc, fresh);
    QCOMPARE(damaged.tolerance, plan.Tolerance().Value());
    mEnv->ui.Clear();

    QSignalSpy changed(&plan.ESC(), &ESCPart::changed);
    QVERIFY(plan.Open(image));
    QCOMPARE(plan.ESC().Course().name, u"Saved ESC"_s);
    QCOMPARE(plan.Tolerance().Value().gTDDosePerFraction, 220.0);
    QVERIFY(changed.count() >= 1);
  }
};

QTEST_GUILESS_MAIN(TestESCPart)
#include "test_escpart.moc"
