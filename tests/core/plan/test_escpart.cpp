// The equivalent single course as a part of the open plan: it starts as the
// program starts it, only the plan's commands set it, and each command that
// changes it tells so once, by the plan's escChanged(), with the part already
// holding the change; its plan images carry it.

#include "testsupport.h"

#include "model/regimen.h"
#include "plan/escpart.h"
#include "plan/openplan.h"
#include "plan/planfile.h"
#include "state/globals.h"

#include <QSignalSpy>
#include <QtTest>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// Whether code outside the plan reaches the course's or the preset's
// setter: the seal is the compiler's, checked when this file is compiled.
template <typename P>
constexpr bool kSettable = requires(P &p, const RegimenClass &c) {
  p.SetCourse(c);
}
|| requires(P &p) { p.SetPresetName(QString()); };
static_assert(!kSettable<ESCPart>);
static_assert(!std::is_base_of_v<QObject, ESCPart>);

} // namespace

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

    ESCState changed = part.Value();
    changed.gAlt.numFractions = 3;
    changed.gPresetName = u"Breast"_s;
    part.Assign(changed);
    QCOMPARE(part.Value(), changed);
    part.Reset();
    QCOMPARE(part.Value(), ESCPart().Value());
  }

  // A command that changes the course tells it once, when the part holds
  // it; a refused edit tells nothing, and a solve is told as it stands.
  void commandsWriteThroughThePart() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    QStringList told;
    QObject context;
    connect(&plan, &OpenPlan::escChanged, &context,
            [&] { told << plan.ESC().Course().name + u"/"_s + QString::number(plan.ESC().Course().numFractions); });

    plan.SetESCTitle(u"Boost"_s);
    QCOMPARE(told, QStringList{u"Boost/%1"_s.arg(plan.ESC().Course().numFractions)});

    told.clear();
    QCOMPARE(plan.EditESC(ESCField::Fractions, 0).refused, true);
    QCOMPARE(plan.EditESC(ESCField::Time, qQNaN()).refused, true);
    QVERIFY(told.isEmpty());

    plan.SolveESC();
    QCOMPARE(told.size(), 1);

    told.clear();
    plan.EditESC(ESCField::Fractions, 20);
    QCOMPARE(told, QStringList{u"Boost/20"_s});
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

    QSignalSpy opened(&plan, &OpenPlan::opened);
    QVERIFY(plan.Open(image));
    QCOMPARE(plan.ESC().Course().name, u"Saved ESC"_s);
    QCOMPARE(plan.Tolerance().Value().gTDDosePerFraction, 220.0);
    QCOMPARE(opened.count(), 1);
  }
};

QTEST_GUILESS_MAIN(TestESCPart)
#include "test_escpart.moc"
