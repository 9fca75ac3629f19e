// The plan's tolerance selection as a part of the open plan: each setter
// stores and signals a change once, and nothing when the value stands; Reset
// gives the start-up selection silently; the open plan's commands write
// through it.

#include "testsupport.h"

#include "plan/openplan.h"
#include "plan/tolerancepart.h"
#include "refdata/tolerance.h"
#include "state/globals.h"

#include <QSignalSpy>
#include <QtTest>
#include <functional>

using Edit = std::function<void(TolerancePart &)>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ToleranceSelectionState)

class TestTolerancePart : public QObject {
  Q_OBJECT

private slots:
  void startsAndResetsToTheStartUpSelection() {
    TolerancePart part;
    QCOMPARE(part.Value(), ToleranceSelectionState());
    QCOMPARE(part.Value().gTDindex, -1);
    QCOMPARE(part.Value().gTDColumn, 5);
    QCOMPARE(part.Value().gTDDosePerFraction, 180.0);
    QVERIFY(!part.Value().gListNTTasBED);

    part.SetOrgan(3);
    part.SetListAsBED(true);
    QSignalSpy changed(&part, &TolerancePart::changed);
    part.Reset();
    QCOMPARE(part.Value(), ToleranceSelectionState());
    QCOMPARE(changed.count(), 0);
  }

  void settersSignalOnlyAChange_data() {
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<ToleranceSelectionState>("expected");
    const auto with = [](auto member, auto value) {
      ToleranceSelectionState s;
      s.*member = value;
      return s;
    };
    QTest::newRow("organ") << Edit([](TolerancePart &p) { p.SetOrgan(2); })
                           << with(&ToleranceSelectionState::gTDindex, 2);
    QTest::newRow("column") << Edit([](TolerancePart &p) { p.SetColumn(9); })
                            << with(&ToleranceSelectionState::gTDColumn, 9);
    QTest::newRow("dose per fraction") << Edit([](TolerancePart &p) { p.SetDosePerFraction(250); })
                                       << with(&ToleranceSelectionState::gTDDosePerFraction, 250.0);
    QTest::newRow("list as BED") << Edit([](TolerancePart &p) { p.SetListAsBED(true); })
                                 << with(&ToleranceSelectionState::gListNTTasBED, true);
    ToleranceSelectionState all{.gTDindex = 4, .gTDColumn = 7, .gTDDosePerFraction = 120, .gListNTTasBED = true};
    QTest::newRow("whole selection") << Edit([all](TolerancePart &p) { p.Assign(all); }) << all;
  }

  void settersSignalOnlyAChange() {
    QFETCH(Edit, edit);
    QFETCH(ToleranceSelectionState, expected);
    TolerancePart part;
    QSignalSpy changed(&part, &TolerancePart::changed);
    edit(part);
    QCOMPARE(part.Value(), expected);
    QCOMPARE(changed.count(), 1);
    // The same value again is no change.
    edit(part);
    QCOMPARE(part.Value(), expected);
    QCOMPARE(changed.count(), 1);
  }

  // The commands keep telling the windows (toleranceChanged) as before; the
  // part tells only of a real change, and a refused value is none.
  void commandsWriteThroughThePart() {
    TestEnv env;
    ResetProgramState();
    gTolerance = {ToleranceClass(), ToleranceClass()};
    OpenPlan &plan = OpenPlan::Get();
    QSignalSpy changed(&plan.ToleranceSelection(), &TolerancePart::changed);
    QSignalSpy told(&plan, &OpenPlan::toleranceChanged);

    plan.ChooseToleranceOrgan(1);
    plan.ChooseToleranceOrgan(1);
    QCOMPARE(plan.ToleranceSelection().Value().gTDindex, 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(told.count(), 2);

    plan.ChooseToleranceColumn(42); // brought into 5..10
    QCOMPARE(plan.ToleranceSelection().Value().gTDColumn, 10);
    QVERIFY(!plan.SetToleranceDosePerFraction(0));
    QCOMPARE(plan.ToleranceSelection().Value().gTDDosePerFraction, 180.0);
    plan.SetListToleranceAsBED(true);
    QCOMPARE(changed.count(), 3);

    // Cancel in the tolerance window puts back the selection it opened with.
    const OpenPlan::ToleranceSnapshot opened = plan.TakeToleranceSnapshot();
    plan.ChooseToleranceOrgan(0);
    plan.SetToleranceDosePerFraction(300);
    changed.clear();
    plan.RestoreTolerance(opened);
    QCOMPARE(plan.ToleranceSelection().Value().gTDindex, 1);
    QCOMPARE(plan.ToleranceSelection().Value().gTDDosePerFraction, 180.0);
    QCOMPARE(changed.count(), 1);

    // A fresh program chooses nothing again.
    ResetProgramState();
    QCOMPARE(plan.ToleranceSelection().Value(), ToleranceSelectionState());
  }
};

QTEST_GUILESS_MAIN(TestTolerancePart)
#include "test_tolerancepart.moc"
