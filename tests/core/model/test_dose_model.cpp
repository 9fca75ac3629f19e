#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "plan/planbiology.h"
#include "state/globals.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {

RegimenClass Course(int type, double rxFrac, int n) {
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  c.type = Modality(type);
  c.RxFrac = rxFrac;
  c.numFractions = n;
  return c;
}

// A course of type with every value a BED formula reads drawn from rng.
RegimenClass RandomCourse(QRandomGenerator &rng, Modality type) {
  const auto uniform = [&rng](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
  RegimenClass c = Course(type, uniform(100, 3500), 1 + int(rng.bounded(40)));
  c.doseRxPct = uniform(80, 100);
  c.doseTxPct = uniform(50, 110);
  c.RBE = uniform(0.8, 1.5);
  c.AcutePC = uniform(0, 5);
  c.LateRC = uniform(0, 0.3);
  c.time = uniform(1, 200);
  c.Thalf = uniform(0.5, 4);
  c.doseRate = uniform(1, 100);
  c.numDays = 1 + int(rng.bounded(60));
  return c;
}

} // namespace

class TestDoseModel : public QObject {
  Q_OBJECT
private slots:
  void init() { ResetProgramState(); }

  void parameterDefaults();
  void transitionDoseFollowsAlphaBetaWhileSwitchOn();
  void acuteAndLateAreIndependent();
  void lqModeName_data();
  void lqModeName();

  void dosePerFractionConversions_data();
  void dosePerFractionConversions();
  void zeroPercentagesGiveNoDose();

  void radionuclides_data();
  void radionuclides();

  void lqlTail_data();
  void lqlTail();
  void lqlTailWithTangentOff();

  void courseBED_data();
  void courseBED();
  void tdfAddsGapOfIncludedPlanCourse();
  void tdfWithoutOverallTimeIsZero();
  void ldrWithoutImplantTimeHasNoQuadraticTerm();
  void timeCorrectionsOnlyUnderLQ();
  void unknownModalityGivesZero();
  void inlinedCourseBEDMatchesTheFormulasBitForBit();
  void courseBEDOfTermsMatchesCourseBEDOfBiology();

private:
  TestEnv mEnv;
};

void TestDoseModel::parameterDefaults() {
  QCOMPARE(GetABRatio(PlanBio(), true), 10.0);
  QCOMPARE(GetABRatio(PlanBio(), false), 3.0);
  QCOMPARE(GetDTDose(PlanBio(), true), 20.0);
  QCOMPARE(GetDTDose(PlanBio(), false), 6.0);
  for (bool acute : {true, false}) {
    QCOMPARE(GetGARatio(PlanBio(), acute), 5.0);
    QCOMPARE(GetDTkFactor(PlanBio(), acute), 1.0);
    QCOMPARE(GetLQMode(PlanBio(), acute), 0);
    QVERIFY(GetUse2AB(PlanBio(), acute));
    QVERIFY(GetUseTangent(PlanBio(), acute));
  }
}

void TestDoseModel::transitionDoseFollowsAlphaBetaWhileSwitchOn() {
  EditPlanBio([&](BiologyState &b) { b.gABLate = 4; });
  QCOMPARE(GetDTDose(PlanBio(), false), 8.0);
  QCOMPARE(PlanBio().gDTLate, 6.0); // the stored value is not read while tied

  // A DT typed while tied is kept as twice alpha/beta.
  OpenPlan::Get().SetPlanValue(false, PlanBiologyValue::DTDose, 7.5);
  QCOMPARE(PlanBio().gDTLate, 8.0);

  EditPlanBio([&](BiologyState &b) { b.gUse2ABLate = false; });
  OpenPlan::Get().SetPlanValue(false, PlanBiologyValue::DTDose, 7.5);
  QCOMPARE(PlanBio().gDTLate, 7.5);
  OpenPlan::Get().SetPlanValue(false, PlanBiologyValue::ABRatio, 2);
  QCOMPARE(GetDTDose(PlanBio(), false), 7.5);
  QCOMPARE(GetDTDose(PlanBio(), true), 20.0);
}

void TestDoseModel::acuteAndLateAreIndependent() {
  EditPlanBio([&](BiologyState &b) {
    b.gGARatioAcute = 7;
    b.gDTkAcute = 2;
    b.gABAcute = 12;
  });
  QCOMPARE(GetGARatio(PlanBio(), true), 7.0);
  QCOMPARE(GetGARatio(PlanBio(), false), 5.0);
  QCOMPARE(GetDTkFactor(PlanBio(), false), 1.0);
  QCOMPARE(GetABRatio(PlanBio(), false), 3.0);
  PlanTotals totals;
  totals.acuteBED = 70;
  totals.lateBED = 110;
  totals.acutePC = 2;
  totals.lateRC = 0.25;
  QCOMPARE(totals.BED(true), 70.0);
  QCOMPARE(totals.BED(false), 110.0);
  QCOMPARE(totals.PC(true), 2.0);
  QCOMPARE(totals.PC(false), 0.25);
}

void TestDoseModel::lqModeName_data() {
  QTest::addColumn<bool>("acute");
  QTest::addColumn<int>("acuteMode");
  QTest::addColumn<int>("lateMode");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("expected");
  QTest::newRow("LDR never LQ-L") << true << 1 << 0 << 3 << "LQ";
  QTest::newRow("EBRT never LQ-L") << false << 0 << 1 << 0 << "LQ";
  QTest::newRow("SBRT late LQ-L") << false << 0 << 1 << 5 << "LQ-L";
  QTest::newRow("SRS acute LQ") << true << 0 << 1 << 1 << "LQ";
  QTest::newRow("no course") << true << 1 << 0 << -1 << "LQ-L";
  QTest::newRow("unknown type") << true << 1 << 1 << 6 << "";
  QTest::newRow("mode out of table") << true << 7 << 0 << 2 << "?";
  QTest::newRow("negative mode") << false << 0 << -3 << 5 << "?";
}

void TestDoseModel::lqModeName() {
  QFETCH(bool, acute);
  QFETCH(int, acuteMode);
  QFETCH(int, lateMode);
  QFETCH(int, type);
  EditPlanBio([&](BiologyState &b) {
    b.gLQModeAcute = LQMode(acuteMode);
    b.gLQModeLate = LQMode(lateMode);
  });
  QTEST(GetLQModeName(PlanBio(), acute, Modality(type)), "expected");
}

void TestDoseModel::dosePerFractionConversions_data() {
  QTest::addColumn<double>("rxPct");
  QTest::addColumn<double>("txPct");
  QTest::addColumn<double>("tissueDose");  // of RxFrac 200
  QTest::addColumn<double>("rxForTissue"); // CalcRxFraction of the next column
  QTest::addColumn<double>("tissueInput");
  QTest::addColumn<double>("rxAfterSet"); // RxFrac after SetDosePerFraction of tissueInput
  QTest::newRow("80 % line") << 80.0 << 100.0 << 250.0 << 200.0 << 250.0 << 200.0;
  QTest::newRow("105 % point") << 100.0 << 105.0 << 210.0 << 190.47619047619048 << 200.0 << 200.0;
  QTest::newRow("both 100") << 100.0 << 100.0 << 200.0 << 180.0 << 180.0 << 180.0;
}

void TestDoseModel::dosePerFractionConversions() {
  QFETCH(double, rxPct);
  QFETCH(double, txPct);
  QFETCH(double, tissueInput);
  RegimenClass c = Course(0, 200, 30);
  c.doseRxPct = rxPct;
  c.doseTxPct = txPct;
  QTEST(GetDosePerFraction(c), "tissueDose");
  QFETCH(double, rxForTissue);
  QCOMPARE_NEAR(CalcRxFraction(c, tissueInput), rxForTissue, 1e-9);
  QCOMPARE(c.RxFrac, 200.0); // CalcRxFraction leaves the course alone
  // The exact inverse: the solved prescription gives back the tissue dose.
  RegimenClass back = c;
  back.RxFrac = CalcRxFraction(c, tissueInput);
  QCOMPARE_NEAR(GetDosePerFraction(back), tissueInput, 1e-9);
  SetDosePerFraction(c, tissueInput);
  QTEST(c.RxFrac, "rxAfterSet");

  SetNumFractions(c, 0);
  QCOMPARE(GetNumFractions(c), 0);
  c.simulation = true;
  SetNumFractions(c, 12);
  QCOMPARE(GetNumFractions(c), 12);
  SetCourseFrac(c, 4);
  QCOMPARE(c.TxDaysPerWk, 4);
}

void TestDoseModel::zeroPercentagesGiveNoDose() {
  RegimenClass c = Course(0, 200, 30);
  c.doseRxPct = 0;
  QCOMPARE(GetDosePerFraction(c), 0.0);
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QVERIFY(std::isfinite(c.AcuteBED));
  QCOMPARE(c.AcuteBED, 0.0);
  c.doseRxPct = 100;
  c.doseTxPct = 0;
  QCOMPARE(CalcRxFraction(c, 200), 0.0);
  QCOMPARE(CalcEBRTDosePerFraction(c, 72, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
}

void TestDoseModel::radionuclides_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("label");
  QTest::addColumn<double>("hours");
  QTest::addColumn<double>("rbe");
  QTest::newRow("Co-60") << 60 << "Co-60" << 46109.16 << 1.0;
  QTest::newRow("Pd-103") << 103 << "Pd-103" << 408.0 << 1.9;
  QTest::newRow("I-125") << 125 << "I-125" << 1425.6 << 1.4;
  QTest::newRow("Cs-137") << 137 << "Cs-137" << 262980.0 << 1.0;
  QTest::newRow("Ir-192") << 192 << "Ir-192" << 1771.2 << 1.0;
  QTest::newRow("Au-198") << 198 << "Au-198" << 64.8 << 1.0;
  QTest::newRow("Rn-222") << 222 << "Rn-222" << 91.92 << 1.0;
  QTest::newRow("Ra-226") << 226 << "Ra-226" << 14025600.0 << 1.0;
  QTest::newRow("code 0") << 0 << "?" << 1425.6 << 1.0;
  QTest::newRow("code 124") << 124 << "?" << 1425.6 << 1.0;
}

void TestDoseModel::radionuclides() {
  QFETCH(int, code);
  QFETCH(double, hours);
  QTEST(GetIsotopeName(code), "label");
  QCOMPARE_NEAR(GetIsotopeThalf(code), hours, hours * 1e-15);
  QCOMPARE(GetIsotopeLambda(code), 0.693 / GetIsotopeThalf(code));
  QTEST(GetIsotopeRBE(code), "rbe");
  if (code == 125 || code == 0)
    QCOMPARE_NEAR(GetIsotopeLambda(code), 4.861111111111111e-4, 1e-18);
}

void TestDoseModel::lqlTail_data() {
  QTest::addColumn<double>("alpha");
  QTest::addColumn<double>("ab");
  QTest::addColumn<double>("DT");
  QTest::addColumn<double>("k");
  QTest::addColumn<double>("gammaOverAlpha");
  QTest::addColumn<double>("n");
  QTest::addColumn<double>("D0");
  QTest::addColumn<double>("Dq");
  QTest::newRow("acute defaults") << 0.3 << 10.0 << 20.0 << 1.0 << 5.0 << std::exp(12.0) << 2.0 / 3.0 << 8.0;
  QTest::newRow("late defaults") << 0.3 << 3.0 << 6.0 << 1.0 << 5.0 << std::exp(3.6) << 2.0 / 3.0 << 2.4;
  QTest::newRow("DT = 2 ab, any ab") << 0.3 << 7.0 << 14.0 << 1.0 << 5.0 << std::exp(0.3 * 14 * 2) << 2.0 / 3.0
                                     << 2.0 / 3.0 * 0.3 * 14 * 2;
  // k = 2 doubles γ/α and γ, halves D0.
  QTest::newRow("k 2") << 0.3 << 10.0 << 20.0 << 2.0 << 10.0 << std::exp(-18.0 + 60.0) << 1.0 / 3.0 << 14.0;
}

void TestDoseModel::lqlTail() {
  QFETCH(double, alpha);
  QFETCH(double, ab);
  QFETCH(double, DT);
  QFETCH(double, k);
  QFETCH(double, gammaOverAlpha);
  QFETCH(double, n);
  QFETCH(double, D0);
  QFETCH(double, Dq);
  QCOMPARE(CalcDT(ab), 2 * ab);
  QCOMPARE_NEAR(CalcGammaOverAlpha(ab, DT, k, true, OpenPlan::Get().DoseBiology()), gammaOverAlpha, 1e-12);
  QCOMPARE_NEAR(CalcGamma(alpha, ab, DT, k, false, OpenPlan::Get().DoseBiology()), alpha * gammaOverAlpha, 1e-12);
  double gotN = -1;
  const double gotD0 = CalcD0(alpha, ab, DT, k, true, gotN, OpenPlan::Get().DoseBiology());
  QCOMPARE_NEAR(gotN, n, n * 1e-12);
  QCOMPARE_NEAR(gotD0, D0, 1e-12);
  QCOMPARE_NEAR(CalcDQ(gotD0, gotN), Dq, 1e-9);
  QCOMPARE(CalcDQ(gotD0, 1.0), 0.0);
}

void TestDoseModel::lqlTailWithTangentOff() {
  EditPlanBio([&](BiologyState &b) {
    b.gUseTangentLate = false;
    b.gGARatioLate = 3;
  });
  QCOMPARE(CalcGammaOverAlpha(3, 6, 1, false, OpenPlan::Get().DoseBiology()), 3.0);
  QCOMPARE(CalcGammaOverAlpha(10, 50, 4, false, OpenPlan::Get().DoseBiology()), 3.0);
  QCOMPARE(CalcGamma(0.2, 10, 50, 4, false, OpenPlan::Get().DoseBiology()), 0.6000000000000001);
  QCOMPARE(CalcGammaOverAlpha(10, 20, 1, true, OpenPlan::Get().DoseBiology()), 5.0); // acute still follows the tangent
  // Divisions the tail leaves open stay finite.
  double n = -1;
  QCOMPARE(CalcGammaOverAlpha(0, 6, 1, true, OpenPlan::Get().DoseBiology()), 0.0);
  QCOMPARE(CalcD0(0.3, 0, 6, 1, true, n, OpenPlan::Get().DoseBiology()), 0.0);
  QCOMPARE(n, 0.0);
  QCOMPARE(CalcD0(0.0, 3, 6, 1, true, n, OpenPlan::Get().DoseBiology()), 0.0);
  // A negative α/β is no division by zero: the tangent rule still applies.
  QCOMPARE(CalcGammaOverAlpha(-3, 6, 1, true, OpenPlan::Get().DoseBiology()), -3.0);
  QCOMPARE_NEAR(CalcD0(0.3, -3, 6, 1, true, n, OpenPlan::Get().DoseBiology()), 1 / 0.9, 1e-12);
  QCOMPARE_NEAR(n, std::exp(-3.6), 1e-15);
}

void TestDoseModel::courseBED_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("type");
  QTest::addColumn<double>("rxFrac");
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("time");
  QTest::addColumn<double>("doseRate");
  QTest::addColumn<int>("lqMode");
  QTest::addColumn<double>("acute");
  QTest::addColumn<double>("late");
  QTest::addColumn<double>("tol");
  QTest::newRow("EBRT LQ") << 0 << 0 << 200.0 << 30 << 0.0 << 50.0 << 0 << 72.0 << 100.0 << 1e-9;
  QTest::newRow("EBRT TDF") << 1 << 0 << 200.0 << 30 << 0.0 << 50.0 << 0 << 98.85320205739794 << 98.85320205739794
                            << 1e-9;
  QTest::newRow("EBRT no fractions") << 0 << 0 << 200.0 << 0 << 0.0 << 50.0 << 0 << 0.0 << 0.0 << 0.0;
  QTest::newRow("SBRT LQ-L") << 0 << 5 << 2000.0 << 3 << 0.0 << 50.0 << 1 << 180.0 << 264.0 << 1e-9;
  QTest::newRow("SBRT LQ") << 0 << 5 << 2000.0 << 3 << 0.0 << 50.0 << 0 << 180.0 << 460.0 << 1e-9;
  QTest::newRow("HDR LQ-L below DT") << 0 << 2 << 500.0 << 4 << 0.0 << 50.0 << 1 << 30.0 << 160.0 / 3.0 << 1e-9;
  QTest::newRow("SRS TDF") << 1 << 1 << 200.0 << 30 << 0.0 << 50.0 << 1 << 98.85320205739794 << 98.85320205739794
                           << 1e-9;
  QTest::newRow("LDR 2 implants") << 0 << 3 << 6000.0 << 2 << 120.0 << 50.0 << 0 << 2 * 72.75275950600626
                                  << 2 * 102.50919835335421 << 1e-6;
  QTest::newRow("Perm I-125 LQ") << 0 << 4 << 200.0 << 1 << 0.0 << 7.0 << 0 << 146.17952491065802 << 151.2650830355266
                                 << 1e-6;
  QTest::newRow("Perm I-125 TDF") << 1 << 4 << 200.0 << 1 << 0.0 << 7.0 << 0 << 100.32749996875715 << 100.32749996875715
                                  << 1e-6;
}

void TestDoseModel::courseBED() {
  QFETCH(int, model);
  QFETCH(int, type);
  QFETCH(double, rxFrac);
  QFETCH(int, n);
  QFETCH(double, time);
  QFETCH(double, doseRate);
  QFETCH(int, lqMode);
  QFETCH(double, acute);
  QFETCH(double, late);
  QFETCH(double, tol);
  EditPlanBio([&](BiologyState &b) {
    b.gModel = BioModel(model);
    b.gLQModeAcute = b.gLQModeLate = LQMode(lqMode);
  });
  RegimenClass c = Course(type, rxFrac, n);
  c.time = time;
  c.doseRate = doseRate;
  c.AcuteBED = -1;
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE_NEAR(c.AcuteBED, acute, tol);
  QCOMPARE_NEAR(c.LateBED, late, tol);
}

void TestDoseModel::tdfAddsGapOfIncludedPlanCourse() {
  EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
  EditPlan([&](PlanState &plan) {
    RegimenClass &course = plan.gCourse[2];
    course.include = true;
    course.gap = 7;
    CalcCourseBED(course, OpenPlan::Get().DoseBiology());
  });
  const RegimenClass &c = PlanNow().gCourse[2];
  QCOMPARE_NEAR(c.AcuteBED, 96.19540824993247, 1e-9);

  EditPlan([&](PlanState &plan) {
    RegimenClass &course = plan.gCourse[2];
    course.simulation = true; // a simulation stands alone
    CalcCourseBED(course, OpenPlan::Get().DoseBiology());
  });
  QCOMPARE_NEAR(c.AcuteBED, 98.85320205739794, 1e-9);

  // The plan's course 1 adds its gap like any other counted course; a
  // course evaluated alone (the equivalent course) carries none.
  RegimenClass first = c;
  first.simulation = false;
  first.courseNum = 0;
  QCOMPARE_NEAR(CalcBED(first, 10, OpenPlan::Get().DoseBiology()), 96.19540824993247, 1e-9);
  first.gap = 0;
  QCOMPARE_NEAR(CalcBED(first, 10, OpenPlan::Get().DoseBiology()), 98.85320205739794, 1e-9);
}

void TestDoseModel::tdfWithoutOverallTimeIsZero() {
  EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
  RegimenClass c = Course(0, 200, 30);
  c.numDays = 0;
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE(c.AcuteBED, 0.0);
  QCOMPARE(c.LateBED, 0.0);
  // One fraction counts even when the course holds none.
  c.numDays = 1;
  c.numFractions = 0;
  QCOMPARE_NEAR(CalcBED(c, 10, OpenPlan::Get().DoseBiology()), 0.001 * std::pow(200.0, 1.538), 1e-9);
}

void TestDoseModel::ldrWithoutImplantTimeHasNoQuadraticTerm() {
  RegimenClass c = Course(3, 6000, 1);
  c.time = 0;
  QCOMPARE(CalcBEDLDR(c, 10, OpenPlan::Get().DoseBiology()), 60.0);
  c.RBE = 1.5;
  QCOMPARE(CalcBEDLDR(c, 3, OpenPlan::Get().DoseBiology()), 90.0);
  // α/β of 0 drops the quadratic term in every LQ form, and LQ-L above DT is 0.
  c = Course(0, 200, 30);
  QCOMPARE(CalcBED(c, 0, OpenPlan::Get().DoseBiology()), 60.0);
  c.time = 120;
  QCOMPARE(CalcBEDLDR(c, 0, OpenPlan::Get().DoseBiology()), 2.0);
  c = Course(4, 200, 1);
  c.doseRate = 7;
  QCOMPARE_NEAR(CalcBEDPerm(c, -1, OpenPlan::Get().DoseBiology()), 144.0, 1e-9);
  c = Course(5, 2000, 3);
  QCOMPARE(CalcBEDSBRT(c, 0.3, 0, kLQModeLQL, 6, 1, false, OpenPlan::Get().DoseBiology()), 0.0);
}

void TestDoseModel::timeCorrectionsOnlyUnderLQ() {
  RegimenClass c = Course(0, 200, 30);
  c.AcutePC = 5;
  c.LateRC = 0.25;
  EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE_NEAR(c.AcuteBED, 67.0, 1e-9);
  QCOMPARE_NEAR(c.LateBED, 75.0, 1e-9);
  // Recomputing does not compound the corrections.
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE_NEAR(c.AcuteBED, 67.0, 1e-9);

  EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE_NEAR(c.AcuteBED, 98.85320205739794, 1e-9);
  QCOMPARE_NEAR(c.LateBED, 98.85320205739794, 1e-9);
}

void TestDoseModel::unknownModalityGivesZero() {
  RegimenClass c = Course(6, 200, 30);
  c.AcuteBED = 72;
  c.LateBED = 100;
  c.AcutePC = 5;
  c.LateRC = 0.5;
  EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE(c.AcuteBED, 0.0);
  QCOMPARE(c.LateBED, 0.0);
  EditPlanBio([&](BiologyState &b) { b.gModel = BioModel(2); });
  c.type = kEBRT;
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE(c.AcuteBED, 0.0);
}

// The course BED is inlined into every loop that calls it; the compiler
// must not change its arithmetic there (a fused multiply-add, a reordered
// product). Each course's values match, bit for bit, the formulas of one
// effect, which are compiled once, out of line.
void TestDoseModel::inlinedCourseBEDMatchesTheFormulasBitForBit() {
  QRandomGenerator rng(1748);
  const auto uniform = [&rng](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
  const Modality types[] = {RegimenClass::kEBRT, RegimenClass::kSRS, RegimenClass::kHDR,
                            RegimenClass::kSBRT, RegimenClass::kLDR, RegimenClass::kPerm};
  for (int round = 0; round < 4000; ++round) {
    Biology bio;
    bio.model = round % 5 == 4 ? kModelTDF : kModelLQ;
    bio.abAcute = uniform(1, 15);
    bio.abLate = uniform(1, 5);
    bio.lqModeAcute = LQMode(rng.bounded(2));
    bio.lqModeLate = LQMode(rng.bounded(2));
    bio.use2ABAcute = rng.bounded(2) != 0;
    bio.use2ABLate = rng.bounded(2) != 0;
    bio.useTangentAcute = rng.bounded(2) != 0;
    bio.useTangentLate = rng.bounded(2) != 0;
    bio.dtkAcute = uniform(0.5, 1.5);
    bio.dtkLate = uniform(0.5, 1.5);
    bio.inclProlif = rng.bounded(2) != 0;
    RegimenClass c = RandomCourse(rng, types[round % 6]);

    double acute = 0, late = 0;
    switch (c.type) {
    case RegimenClass::kEBRT:
      acute = CalcBED(c, bio.abAcute, bio);
      late = CalcBED(c, bio.abLate, bio);
      break;
    case RegimenClass::kLDR:
      acute = c.numFractions * CalcBEDLDR(c, bio.abAcute, bio);
      late = c.numFractions * CalcBEDLDR(c, bio.abLate, bio);
      break;
    case RegimenClass::kPerm:
      acute = CalcBEDPerm(c, bio.abAcute, bio);
      late = CalcBEDPerm(c, bio.abLate, bio);
      break;
    default:
      acute = CalcBEDSBRT(c, 0, bio.abAcute, bio.lqModeAcute, GetDTDose(true, bio), bio.dtkAcute, true, bio);
      late = CalcBEDSBRT(c, 0, bio.abLate, bio.lqModeLate, GetDTDose(false, bio), bio.dtkLate, false, bio);
      break;
    }
    if (bio.model == 0 && bio.inclProlif) {
      acute = acute - c.AcutePC;
      late = late * (1.0 - c.LateRC);
    }
    CalcCourseBED(c, bio);
    if (c.AcuteBED != acute || c.LateBED != late)
      QFAIL(qPrintable(QStringLiteral("round %1, type %2: %3 / %4 against %5 / %6")
                           .arg(round)
                           .arg(c.type)
                           .arg(c.AcuteBED, 0, 'g', 17)
                           .arg(c.LateBED, 0, 'g', 17)
                           .arg(acute, 0, 'g', 17)
                           .arg(late, 0, 'g', 17)));
  }
}

// A loop over many courses works the biology out once (CourseBEDTerms); a
// single course reads only what its formula needs straight from the
// Biology. Both must give the same bits, also where the biology is odd: an
// α/β of 0, the tangent or the 2·α/β switch off, doses on both sides of the
// transition dose, and the TDF model.
void TestDoseModel::courseBEDOfTermsMatchesCourseBEDOfBiology() {
  QRandomGenerator rng(2041);
  const auto uniform = [&rng](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
  const Modality types[] = {RegimenClass::kEBRT, RegimenClass::kSRS, RegimenClass::kHDR,
                            RegimenClass::kSBRT, RegimenClass::kLDR, RegimenClass::kPerm};
  for (int round = 0; round < 4000; ++round) {
    Biology bio;
    bio.model = round % 5 == 4 ? kModelTDF : kModelLQ;
    bio.abAcute = round % 7 == 3 ? 0.0 : uniform(1, 15);
    bio.abLate = round % 11 == 5 ? 0.0 : uniform(1, 5);
    bio.lqModeAcute = LQMode(rng.bounded(2));
    bio.lqModeLate = LQMode(rng.bounded(2));
    bio.use2ABAcute = rng.bounded(2) != 0;
    bio.use2ABLate = rng.bounded(2) != 0;
    bio.dtAcute = uniform(2, 25);
    bio.dtLate = uniform(2, 10);
    bio.useTangentAcute = rng.bounded(2) != 0;
    bio.useTangentLate = rng.bounded(2) != 0;
    bio.gaRatioAcute = uniform(1, 8);
    bio.gaRatioLate = uniform(1, 8);
    bio.dtkAcute = uniform(0.5, 1.5);
    bio.dtkLate = uniform(0.5, 1.5);
    bio.inclProlif = rng.bounded(2) != 0;
    RegimenClass c = RandomCourse(rng, types[round % 6]);

    RegimenClass byTerms = c;
    CalcCourseBED(byTerms, DoseKernel::CourseBEDTerms(bio));
    CalcCourseBED(c, bio);
    if (c.AcuteBED != byTerms.AcuteBED || c.LateBED != byTerms.LateBED)
      QFAIL(qPrintable(QStringLiteral("round %1, type %2: %3 / %4 against %5 / %6")
                           .arg(round)
                           .arg(c.type)
                           .arg(c.AcuteBED, 0, 'g', 17)
                           .arg(c.LateBED, 0, 'g', 17)
                           .arg(byTerms.AcuteBED, 0, 'g', 17)
                           .arg(byTerms.LateBED, 0, 'g', 17)));
  }
}

QTEST_GUILESS_MAIN(TestDoseModel)
#include "test_dose_model.moc"
