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

#include <cmath>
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

  // The choices by their rules: the part tells only of a real change, and a
  // refused value is none; an organ edit changes the program's table.
  void choicesFollowTheirRules() {
    TestEnv env;
    ResetProgramState();
    gTolerance = {ToleranceClass(), ToleranceClass()};
    TolerancePart &part = OpenPlan::Get().Tolerance();
    QSignalSpy changed(&part, &TolerancePart::changed);

    part.ChooseOrgan(1);
    part.ChooseOrgan(1);
    QCOMPARE(part.Value().gTDindex, 1);
    QCOMPARE(changed.count(), 1);
    part.ChooseOrgan(7); // beyond the table: none
    QCOMPARE(part.Value().gTDindex, -1);
    part.ChooseOrgan(1);

    part.ChooseColumn(42); // brought into 5..10
    QCOMPARE(part.Value().gTDColumn, 10);
    QVERIFY(!part.ChooseDosePerFraction(0));
    QVERIFY(!part.ChooseDosePerFraction(std::nan("")));
    QCOMPARE(part.Value().gTDDosePerFraction, 180.0);
    part.SetListAsBED(true);
    QCOMPARE(changed.count(), 5);

    part.ChooseColumn(6);
    changed.clear();
    QVERIFY(part.EditOrgan(OrganField::Alpha, 250)); // kept within 0..100
    QCOMPARE(gTolerance[1].alpha[1], 100.0);
    QVERIFY(!part.EditOrgan(OrganField::ABRatio, -1));
    QVERIFY(part.EditOrgan(OrganField::DT, 4));
    QVERIFY(part.EditOrgan(OrganField::DT, 4)); // taken, and no change
    QCOMPARE(changed.count(), 2);
    part.ChooseOrgan(-1);
    QVERIFY(!part.EditOrgan(OrganField::DT, 5)); // no organ chosen
    QCOMPARE(gTolerance[1].DT, 4.0);

    // A fresh program chooses nothing again.
    ResetProgramState();
    QCOMPARE(part.Value(), ToleranceSelectionState());
  }
};

QTEST_GUILESS_MAIN(TestTolerancePart)
#include "test_tolerancepart.moc"
