#include "testsupport.h"

#include "model/regimen.h"
#include "state/globals.h"

#include <QtTest>

namespace {

void SetPrefWeekdays(std::initializer_list<int> days, int perWeek) {
  for (bool &d : gPrefs.dayEnabled)
    d = false;
  for (int d : days)
    gPrefs.dayEnabled[d] = true;
  gPrefs.TxDaysPerWk = perWeek;
}

void SetWeekdays(RegimenClass &c, std::initializer_list<int> days) {
  for (int d = 0; d < 7; ++d)
    c.dayEnabled[d] = false;
  for (int d : days)
    c.dayEnabled[d] = true;
  c.numEnabledDays = c.CalcEnabledDays();
}

} // namespace

class TestRegimen : public QObject {
  Q_OBJECT
private slots:
  void init() { ResetProgramState(); }

  void initGivesDefaultsOfCourse2();
  void initKeepsWhatItMustNotTouch();
  void clearingLastWeekdayRestoresPreferences();
  void weekdaySearches_data();
  void weekdaySearches();
  void copyNamesAndKeepsDestinationIdentity();
  void copyCarriesEveryOtherProperty();
  void modalityGroups_data();
  void modalityGroups();

private:
  TestEnv mEnv;
};

void TestRegimen::initGivesDefaultsOfCourse2() {
  // Preferences other than the shipped ones show that Init reads them.
  SetPrefWeekdays({1, 3, 5}, 3);
  RegimenClass c;
  c.totalDose = 1;
  c.include = true;
  c.Init(2, gPrefs.Week());

  QCOMPARE(c.courseNum, 2);
  QCOMPARE(c.name, QStringLiteral("Course #3"));
  QCOMPARE(c.bColor, gCourseColor[2]);
  QCOMPARE(c.totalDose, 6000.0);
  QCOMPARE(c.numFractions, 30);
  QCOMPARE(c.RxFrac, 200.0);
  QCOMPARE(c.doseRxPct, 100.0);
  QCOMPARE(c.doseTxPct, 100.0);
  QCOMPARE(c.doseRate, 50.0);
  QCOMPARE(c.isotope, 125);
  QCOMPARE(c.RBE, 1.0);
  QCOMPARE(c.Thalf, 1.5);
  QCOMPARE(c.Alpha, 0.3);
  QCOMPARE(c.Beta, 3.0);
  QCOMPARE(c.k, 0.1);
  QCOMPARE(c.Tpot, 5.0);
  QCOMPARE(c.Tk, 28.0);
  QCOMPARE(c.Tgap, 14.0);
  QCOMPARE(c.TDFdPower, 1.538);
  QCOMPARE(c.TDFTNPower, -0.169);
  QCOMPARE(c.numDays, 40);
  QCOMPARE(c.LDRLockedField, 2);
  QCOMPARE(c.EBRTLockedField, 0);
  QVERIFY(!c.include);
  QVERIFY(!c.simulation);
  QVERIFY(c.useK);
  QVERIFY(c.matchTR);
  QVERIFY(c.autoStart);
  QVERIFY(c.useTminus1);
  QCOMPARE(c.savenumFractions, 30);
  QCOMPARE(c.savetotalDose, 6000.0);
  QCOMPARE(c.savedosePerFrac, 200.0);
  QCOMPARE(c.startDate, QelDate::Today());
  QCOMPARE(c.endDate, QelDate::Today());
  QCOMPARE(c.startDate.Hour(), 12);

  QCOMPARE(c.TxDaysPerWk, 3);
  QCOMPARE(c.numEnabledDays, 3);
  for (int d = 0; d < 7; ++d)
    QCOMPARE(c.dayEnabled[d], d == 1 || d == 3 || d == 5);
}

void TestRegimen::initKeepsWhatItMustNotTouch() {
  RegimenClass c;
  c.Init(1, gPrefs.Week());
  c.fractionDate.fill(5.0);
  c.ppPC = 9;
  c.AcuteBED = 70;
  c.AcutePC = 3;
  c.Init(1, gPrefs.Week());
  for (int i = 0; i < 200; ++i)
    QCOMPARE(c.fractionDate[i], 0.0);
  QCOMPARE(c.fractionDate[200], 5.0);
  QCOMPARE(c.ppPC, 9.0);
  QCOMPARE(c.AcuteBED, 0.0);
  QCOMPARE(c.AcutePC, 0.0);
}

void TestRegimen::clearingLastWeekdayRestoresPreferences() {
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  SetWeekdays(c, {2});
  c.SetDayEnabled(2, false, gPrefs.Week());
  QCOMPARE(c.numEnabledDays, 5);
  for (int d = 0; d < 7; ++d)
    QCOMPARE(c.dayEnabled[d], d >= 1 && d <= 5);

  // An ordinary change only recounts.
  c.SetDayEnabled(6, true, gPrefs.Week());
  QCOMPARE(c.numEnabledDays, 6);
  c.SetDayEnabled(1, false, gPrefs.Week());
  QCOMPARE(c.numEnabledDays, 5);
  QVERIFY(!c.dayEnabled[1]);
}

void TestRegimen::weekdaySearches_data() {
  QTest::addColumn<QList<int>>("days");
  QTest::addColumn<int>("firstDisabled");
  QTest::addColumn<int>("firstEnabled");
  QTest::addColumn<int>("lastEnabled");
  QTest::newRow("all seven") << QList<int>{0, 1, 2, 3, 4, 5, 6} << -1 << 0 << 6;
  QTest::newRow("none") << QList<int>{} << 0 << -1 << -1;
  QTest::newRow("Monday to Friday") << QList<int>{1, 2, 3, 4, 5} << 0 << 1 << 5;
  QTest::newRow("Sunday only") << QList<int>{0} << 1 << 0 << 0;
  QTest::newRow("Saturday only") << QList<int>{6} << 0 << 6 << 6;
}

void TestRegimen::weekdaySearches() {
  QFETCH(QList<int>, days);
  RegimenClass c;
  for (int d = 0; d < 7; ++d)
    c.dayEnabled[d] = days.contains(d);
  c.dayEnabled[7] = true; // the unused slot never counts
  QTEST(c.FirstDisabledDay(), "firstDisabled");
  QTEST(c.FirstEnabledDay(), "firstEnabled");
  QTEST(c.LastEnabledDay(), "lastEnabled");
  QCOMPARE(c.CalcEnabledDays(), int(days.size()));
}

void TestRegimen::copyNamesAndKeepsDestinationIdentity() {
  RegimenClass src, dst, again;
  src.Init(3, gPrefs.Week());
  dst.Init(5, gPrefs.Week());
  again.Init(6, gPrefs.Week());
  src.name = QStringLiteral("Boost");
  src.AcuteIntended = true;
  src.LateIntended = true;
  src.ppPC = 4;

  src.Copy(dst, false);
  QCOMPARE(dst.name, QStringLiteral("copy of Boost"));
  QCOMPARE(dst.courseNum, 5);
  QCOMPARE(dst.bColor, gCourseColor[5]);
  QCOMPARE(dst.ppPC, 0.0);
  QVERIFY(!dst.AcuteIntended);
  QVERIFY(!dst.LateIntended);
  // The source is left as it was.
  QVERIFY(src.AcuteIntended);
  QCOMPARE(src.name, QStringLiteral("Boost"));

  dst.Copy(again, false);
  QCOMPARE(again.name, QStringLiteral("copy of copy of Boost"));

  src.Copy(again, true);
  QCOMPARE(again.name, QStringLiteral("Boost"));
}

void TestRegimen::copyCarriesEveryOtherProperty() {
  RegimenClass src, dst;
  src.Init(1, gPrefs.Week());
  dst.Init(4, gPrefs.Week());
  src.useTminus1 = false;
  src.type = RegimenClass::kLDR;
  src.RxFrac = 700;
  src.doseTxPct = 105;
  src.include = true;
  src.sequence = kConcomitant;
  src.startDate = QelDate::FromYMD(2026, 3, 9);
  src.endDate = QelDate::FromYMD(2026, 4, 17);
  src.fractionDate[1] = src.startDate.TotalSeconds();
  src.fractionDate[200] = 77;
  SetWeekdays(src, {1, 3});
  src.numEnabledDays = 99; // a stale count is not carried over
  src.NTCP_comment = QStringLiteral("rectum");

  src.Copy(dst, true);
  QVERIFY(!dst.useTminus1);
  QCOMPARE(dst.type, int(RegimenClass::kLDR));
  QCOMPARE(dst.RxFrac, 700.0);
  QCOMPARE(dst.doseTxPct, 105.0);
  QVERIFY(dst.include);
  QCOMPARE(dst.sequence, 2);
  QCOMPARE(dst.startDate, src.startDate);
  QCOMPARE(dst.endDate, src.endDate);
  QCOMPARE(dst.fractionDate[1], src.fractionDate[1]);
  QCOMPARE(dst.fractionDate[200], 0.0);
  QCOMPARE(dst.numEnabledDays, 2);
  QVERIFY(dst.dayEnabled[1] && dst.dayEnabled[3] && !dst.dayEnabled[2]);
  QCOMPARE(dst.NTCP_comment, QStringLiteral("rectum"));
}

void TestRegimen::modalityGroups_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<bool>("modality");
  QTest::addColumn<bool>("externalBeam");
  QTest::addColumn<bool>("fractionated");
  QTest::addColumn<bool>("implant");
  QTest::addColumn<bool>("brachytherapy");
  QTest::addColumn<bool>("allowsLQL");
  QTest::addColumn<bool>("stereotactic");
  QTest::newRow("EBRT") << 0 << true << true << true << false << false << false << false;
  QTest::newRow("SRS") << 1 << true << true << true << false << false << true << true;
  QTest::newRow("HDR") << 2 << true << false << true << false << true << true << false;
  QTest::newRow("LDR") << 3 << true << false << false << true << true << false << false;
  QTest::newRow("Perm") << 4 << true << false << false << true << true << false << false;
  QTest::newRow("SBRT") << 5 << true << true << true << false << false << true << true;
  // Codes a plan file may hold that name no modality belong to no group.
  QTest::newRow("6") << 6 << false << false << false << false << false << false << false;
  QTest::newRow("15") << 15 << false << false << false << false << false << false << false;
  QTest::newRow("none") << int(kNoModality) << false << false << false << false << false << false << false;
}

void TestRegimen::modalityGroups() {
  QFETCH(int, code);
  const Modality m = Modality(code);
  QTEST(IsModality(m), "modality");
  QTEST(IsExternalBeam(m), "externalBeam");
  QTEST(IsFractionated(m), "fractionated");
  QTEST(IsImplant(m), "implant");
  QTEST(IsBrachytherapy(m), "brachytherapy");
  QTEST(AllowsLQL(m), "allowsLQL");
  QTEST(IsStereotactic(m), "stereotactic");
}

QTEST_GUILESS_MAIN(TestRegimen)
#include "test_regimen.moc"
