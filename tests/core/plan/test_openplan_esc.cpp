// The open plan's commands of the equivalent single course and of the
// tolerance selection: what each stores, what it refuses without a trace,
// what it does to the chosen preset, and what it reports.

#include "testsupport.h"

#include "model/regimen.h"
#include "plan/openplan.h"
#include "refdata/preset.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QList<PresetClass> Presets() {
  PresetClass a;
  a.menuName = u"Breast 40 Gy in 15 fractions"_s;
  a.name = u"Breast 40 / 15"_s;
  a.modality = u"EBRT"_s;
  a.numFractions = 15;
  return {a};
}

ToleranceClass Organ(const char *name, double ab) {
  ToleranceClass t;
  t.organ = QString::fromUtf8(name);
  t.abRatio = ab;
  t.DT = 2 * ab;
  t.alpha = {0.1, 0.12, 0.15, 0};
  t.TD5_5 = {4500, 3000, 1750, 0};
  t.TD50_5 = {6500, 4000, 2450, 0};
  t.LateRepair = 0.2;
  return t;
}

} // namespace

class TestOpenPlanESC : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() { delete mEnv; }

  // Refused values leave the course as it was, solve nothing and report
  // nothing; taken ones solve once and report once.
  void refusedAndTakenValues_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("no fractions") << int(ESCField::Fractions) << 0.0 << false;
    QTest::newRow("more fractions than a schedule holds")
        << int(ESCField::Fractions) << double(kMaxFractions + 1) << false;
    QTest::newRow("as many as a schedule holds") << int(ESCField::Fractions) << double(kMaxFractions) << true;
    QTest::newRow("Rx % of 0") << int(ESCField::DoseRxPct) << 0.0 << false;
    QTest::newRow("Tx % of 90") << int(ESCField::DoseTxPct) << 90.0 << true;
    QTest::newRow("time not a number") << int(ESCField::Time) << qQNaN() << false;
    QTest::newRow("RBE 1.1") << int(ESCField::RBE) << 1.1 << true;
  }
  void refusedAndTakenValues() {
    QFETCH(int, field);
    QFETCH(double, value);
    QFETCH(bool, taken);
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    const RegimenClass before = OpenPlan::Get().ESC().Course();
    const int solves = plan.ESCSolveCount();
    QSignalSpy changed(&plan, &OpenPlan::escChanged);
    QCOMPARE(plan.EditESC(ESCField(field), value).refused, !taken);
    QCOMPARE(changed.count(), taken ? 1 : 0);
    QCOMPARE(plan.ESCSolveCount(), solves + (taken ? 1 : 0));
    if (!taken)
      QVERIFY(OpenPlan::Get().ESC().Course() == before);
  }

  // A target typed while the course matches the plan is dropped; the plan's
  // BED stays the target and the course is solved for it.
  void targetWhileMatchingThePlan() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    QVERIFY(OpenPlan::Get().ESC().Course().matchTR);
    const double target = OpenPlan::Get().ESC().Course().targetBED;
    QVERIFY(!plan.EditESC(ESCField::TargetBED, 50).refused);
    QCOMPARE(OpenPlan::Get().ESC().Course().targetBED, target);
    QCOMPARE_NEAR(OpenPlan::Get().ESC().Course().AcuteBED, 72.0, 1e-9);
    plan.SetESCFlag(ESCFlag::MatchTR, false);
    QVERIFY(!plan.EditESC(ESCField::TargetBED, 50).refused);
    QCOMPARE_NEAR(OpenPlan::Get().ESC().Course().AcuteBED, 50.0, 1e-9);
  }

  // What keeps the chosen preset and what drops it; with presets loaded a
  // dropped preset reads "none", with none loaded a name no preset carries.
  void presets() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    gPresets = Presets();
    plan.ChooseESCPreset(Presets()[0].menuName);
    QCOMPARE(OpenPlan::Get().ESC().Course().numFractions, 15);
    QCOMPARE(OpenPlan::Get().ESC().Course().name, u"Breast 40 / 15"_s);
    plan.SetESCFlag(ESCFlag::MatchTR, false);
    plan.EditESC(ESCField::TargetBED, 60);
    plan.EditESC(ESCField::DoseRxPct, 95);
    plan.SetESCFlag(ESCFlag::AutoStart, !OpenPlan::Get().ESC().Course().autoStart);
    QCOMPARE(plan.ESC().Value().gPresetName, Presets()[0].menuName);
    const int solves = plan.ESCSolveCount();
    plan.SetESCTitle(u"Mine"_s);
    QCOMPARE(plan.ESCSolveCount(), solves); // a title is no dose
    QCOMPARE(plan.ESC().Value().gPresetName, u"none"_s);

    gPresets.clear();
    plan.ChooseESCPreset(u"Gone"_s);
    plan.ESC().MatchPresetToList(); // nothing loaded: the name stays
    QCOMPARE(plan.ESC().Value().gPresetName, u"Gone"_s);
    plan.SetESCFlag(ESCFlag::BID, true);
    QCOMPARE(plan.ESC().Value().gPresetName, u" none"_s);
    gPresets = Presets();
    plan.ChooseESCPreset(u"Gone"_s);
    plan.ESC().MatchPresetToList();
    QCOMPARE(plan.ESC().Value().gPresetName, u"none"_s);
  }

  // The copy holds the course's fractions in later edits; the ESC course
  // itself keeps its own lock.
  void copyToTheClipboard() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    QVERIFY(!plan.Courses().Value().gRegimenClipboardValid);
    QVERIFY(plan.ClipCourse(OpenPlan::kESCCourse, CourseClip::Copy));
    QVERIFY(plan.Courses().Value().gRegimenClipboardValid);
    QCOMPARE(PlanNow().gRegimenClipboard.EBRTLockedField, int(kEBRTLockFractions));
    QCOMPARE(OpenPlan::Get().ESC().Course().EBRTLockedField, 0);
    QCOMPARE(PlanNow().gRegimenClipboard.numFractions, OpenPlan::Get().ESC().Course().numFractions);
  }

  // The ESC course is only ever copied: a cut, a paste (even with the
  // clipboard full) or a clear of it is refused and changes nothing.
  void escCourseIsOnlyCopied() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    QVERIFY(plan.ClipCourse(0, CourseClip::Copy));
    const RegimenClass esc = plan.ESC().Course();
    const PlanState before = plan.Courses().Value();
    QSignalSpy escChanged(&plan, &OpenPlan::escChanged);
    QSignalSpy recomputed(&plan, &OpenPlan::recomputed);
    for (const CourseClip what : {CourseClip::Cut, CourseClip::Paste, CourseClip::Clear})
      QVERIFY(!plan.ClipCourse(OpenPlan::kESCCourse, what));
    QVERIFY(plan.ESC().Course() == esc);
    QVERIFY(plan.Courses().Value() == before);
    QCOMPARE(escChanged.count(), 0);
    QCOMPARE(recomputed.count(), 0);
  }

  // The tolerance selection: refusals, organ edits, and the course's NTCP.
  void toleranceSelection() {
    NewPlanOfOneCourse();
    OpenPlan &plan = OpenPlan::Get();
    TolerancePart &part = plan.Tolerance();
    gTolerance = {Organ("Lung", 3), Organ("Heart", 2.5)};
    QSignalSpy changed(&part, &TolerancePart::changed);
    QVERIFY(!part.EditOrgan(OrganField::ABRatio, 4)); // no organ chosen
    QVERIFY(!part.ChooseDosePerFraction(0));
    QCOMPARE(changed.count(), 0);
    part.ChooseOrgan(7); // beyond the table: none
    QCOMPARE(part.Value().gTDindex, -1);
    part.ChooseColumn(12);
    QCOMPARE(part.Value().gTDColumn, 10);

    part.ChooseOrgan(1);
    part.ChooseColumn(6);
    QVERIFY(part.EditOrgan(OrganField::ABRatio, 4));
    QVERIFY(part.EditOrgan(OrganField::Alpha, 250)); // kept within 0..100
    QCOMPARE(gTolerance[1].alpha[1], 100.0);
    QCOMPARE(gTolerance[1].abRatio, 4.0);
    QVERIFY(part.ChooseDosePerFraction(250));
    QSignalSpy edited(&plan, &OpenPlan::courseEdited);
    plan.StoreActiveCourseNTCP(0.3, 12, u"2/3"_s);
    QCOMPARE(PlanNow().gCourse[0].NTCP, 0.3);
    QCOMPARE(PlanNow().gCourse[0].NTCP_comment, u"2/3"_s);
    QCOMPARE(edited.count(), 1);
  }
};

QTEST_GUILESS_MAIN(TestOpenPlanESC)
#include "test_openplan_esc.moc"
