#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "plan/planbiology.h"
#include "state/globals.h"

#include <QtTest>
#include <cmath>

namespace {

RegimenClass Course(Modality type) {
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  c.type = type;
  switch (type) {
  case RegimenClass::kSRS:
  case RegimenClass::kHDR:
  case RegimenClass::kSBRT:
    c.numFractions = 3;
    c.RxFrac = 2000;
    break;
  case RegimenClass::kLDR:
    c.numFractions = 1;
    c.time = 100;
    c.RxFrac = 6000;
    break;
  default: break;
  }
  return c;
}

// What the equivalent-course window does: solve the effect's prescription and
// store it where the course keeps it.
double SolveInto(RegimenClass &c, double target, double correction, bool acute) {
  const double ab = GetABRatio(PlanBio(), acute);
  double r = 0;
  switch (c.type) {
  case RegimenClass::kEBRT:
    r = CalcEBRTDosePerFraction(c, target, correction, ab, OpenPlan::Get().DoseBiology());
    c.RxFrac = r;
    break;
  case RegimenClass::kLDR:
    r = CalcLDRDosePerFraction(c, target, correction, ab, OpenPlan::Get().DoseBiology());
    c.RxFrac = r;
    c.doseRate = GetDosePerFraction(c) / c.time; // the TDF form reads the rate
    break;
  case RegimenClass::kPerm:
    r = CalcPermDoseRate(c, target, correction, ab, OpenPlan::Get().DoseBiology());
    c.doseRate = r;
    break;
  default:
    r = CalcSBRTDosePerFraction(c, target, correction, c.Alpha, ab, GetLQMode(PlanBio(), acute),
                                GetDTDose(PlanBio(), acute), GetDTkFactor(PlanBio(), acute), acute,
                                OpenPlan::Get().DoseBiology());
    c.RxFrac = r;
    break;
  }
  return r;
}

} // namespace

class TestDoseSolvers : public QObject {
  Q_OBJECT
private slots:
  void init() { ResetProgramState(); }

  void solverValues_data();
  void solverValues();
  void sbrtModeZeroIsEBRT();
  void tdfSolversWithoutTimeGiveZero();
  void lqlSolverTakesAnyNonZeroTransitionDose();

  void roundTrip_data();
  void roundTrip();

private:
  TestEnv mEnv;
};

void TestDoseSolvers::solverValues_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("n");
  QTest::addColumn<double>("ab");
  QTest::addColumn<double>("target");
  QTest::addColumn<double>("correction");
  QTest::addColumn<bool>("prolif");
  QTest::addColumn<double>("txPct");
  QTest::addColumn<double>("time");
  QTest::addColumn<double>("expected");
  QTest::addColumn<double>("tol");

  QTest::newRow("EBRT a/b 10") << int(kEBRT) << 0 << 30 << 10.0 << 72.0 << 0.0 << false << 100.0 << 0.0 << 200.0
                               << 1e-9;
  QTest::newRow("EBRT a/b 3") << int(kEBRT) << 0 << 30 << 3.0 << 100.0 << 0.0 << false << 100.0 << 0.0 << 200.0 << 1e-9;
  QTest::newRow("EBRT a/b 0") << int(kEBRT) << 0 << 30 << 0.0 << 72.0 << 0.0 << false << 100.0 << 0.0 << 0.0 << 0.0;
  // A negative α/β keeps its (negative) quadratic term; the larger root holds.
  QTest::newRow("EBRT a/b negative") << int(kEBRT) << 0 << 30 << -10.0 << 72.0 << 0.0 << false << 100.0 << 0.0 << 600.0
                                     << 1e-9;
  QTest::newRow("EBRT target 0") << int(kEBRT) << 0 << 30 << 10.0 << 0.0 << 0.0 << false << 100.0 << 0.0 << 0.0 << 0.0;
  QTest::newRow("EBRT target -5") << int(kEBRT) << 0 << 30 << 10.0 << -5.0 << 3.0 << true << 100.0 << 0.0 << 0.0 << 0.0;
  QTest::newRow("EBRT 0 fractions") << int(kEBRT) << 0 << 0 << 10.0 << 72.0 << 0.0 << false << 100.0 << 0.0 << 0.0
                                    << 0.0;
  QTest::newRow("EBRT correction") << int(kEBRT) << 0 << 30 << 10.0 << 72.0 << 5.0 << true << 100.0 << 0.0
                                   << 211.8052168020874 << 1e-9;
  QTest::newRow("EBRT correction off") << int(kEBRT) << 0 << 30 << 10.0 << 72.0 << 5.0 << false << 100.0 << 0.0 << 200.0
                                       << 1e-9;
  QTest::newRow("EBRT TDF") << int(kEBRT) << 1 << 30 << 10.0 << 98.85320205739794 << 0.0 << false << 100.0 << 0.0
                            << 200.0 << 1e-9;
  QTest::newRow("EBRT TDF 0 fractions count 1")
      << int(kEBRT) << 1 << 0 << 10.0 << 0.001 * std::pow(200.0, 1.538) * std::pow(40.0, -0.169) << 0.0 << false
      << 100.0 << 0.0 << 200.0 << 1e-9;
  QTest::newRow("EBRT Tx 50") << int(kEBRT) << 0 << 30 << 10.0 << 72.0 << 0.0 << false << 50.0 << 0.0 << 400.0 << 1e-9;
  QTest::newRow("LDR") << int(kLDR) << 0 << 1 << 10.0 << 75.2470905717659 << 0.0 << false << 100.0 << 100.0 << 6000.0
                       << 1e-6;
  QTest::newRow("LDR Tx 50") << int(kLDR) << 0 << 1 << 10.0 << 75.2470905717659 << 0.0 << false << 50.0 << 100.0
                             << 12000.0 << 1e-6;
  QTest::newRow("LDR no implant time") << int(kLDR) << 0 << 1 << 10.0 << 75.0 << 0.0 << false << 100.0 << 0.0 << 0.0
                                       << 0.0;
  QTest::newRow("LDR a/b negative") << int(kLDR) << 0 << 1 << -10.0 << 60.0 << 0.0 << false << 100.0 << 100.0
                                    << 11805.530973451327 << 1e-6;
  QTest::newRow("Perm") << int(kPerm) << 0 << 1 << 10.0 << 146.17952491065802 << 0.0 << false << 100.0 << 0.0 << 7.0
                        << 1e-9;
  QTest::newRow("Perm Tx 50 unchanged") << int(kPerm) << 0 << 1 << 10.0 << 146.17952491065802 << 0.0 << false << 50.0
                                        << 0.0 << 7.0 << 1e-9;
  QTest::newRow("Perm TDF") << int(kPerm) << 1 << 1 << 10.0 << 100.32749996875715 << 0.0 << false << 100.0 << 0.0 << 7.0
                            << 1e-9;
  QTest::newRow("Perm a/b 0") << int(kPerm) << 0 << 1 << 0.0 << 146.0 << 0.0 << false << 100.0 << 0.0 << 0.0 << 0.0;
  QTest::newRow("Perm a/b negative") << int(kPerm) << 0 << 1 << -10.0 << 100.0 << 0.0 << false << 100.0 << 0.0
                                     << 457.57280253816714 << 1e-6;
  QTest::newRow("SBRT LQ-L above DT") << int(kSBRT) << 0 << 3 << 10.0 << 240.0 << 0.0 << false << 100.0 << 0.0 << 2400.0
                                      << 1e-9;
  QTest::newRow("SBRT LQ-L below DT") << int(kSBRT) << 0 << 3 << 10.0 << 112.5 << 0.0 << false << 100.0 << 0.0 << 1500.0
                                      << 1e-9;
  // The tissue dose, 15.5 Gy, lies below DT, so the LQ answer holds whatever
  // the prescription comes to.
  QTest::newRow("SBRT LQ-L Tx 50") << int(kSBRT) << 0 << 3 << 10.0 << 112.5 << 0.0 << false << 50.0 << 0.0 << 3000.0
                                   << 1e-9;
  QTest::newRow("SBRT LQ-L Tx 50 above DT")
      << int(kSBRT) << 0 << 3 << 10.0 << 240.0 << 0.0 << false << 50.0 << 0.0 << 4800.0 << 1e-9;
  QTest::newRow("SBRT a/b 0") << int(kSBRT) << 0 << 3 << 0.0 << 240.0 << 0.0 << false << 100.0 << 0.0 << 0.0 << 0.0;
  QTest::newRow("SBRT 0 fractions") << int(kSBRT) << 0 << 0 << 10.0 << 240.0 << 0.0 << false << 100.0 << 0.0 << 0.0
                                    << 0.0;
}

void TestDoseSolvers::solverValues() {
  QFETCH(int, kind);
  QFETCH(int, model);
  QFETCH(int, n);
  QFETCH(double, ab);
  QFETCH(double, target);
  QFETCH(double, correction);
  QFETCH(bool, prolif);
  QFETCH(double, txPct);
  QFETCH(double, time);
  QFETCH(double, expected);
  QFETCH(double, tol);
  EditPlanBio([&](BiologyState &b) {
    b.gModel = BioModel(model);
    b.gInclProlif = prolif;
  });
  RegimenClass c = Course(Modality(kind));
  c.numFractions = n;
  c.doseTxPct = txPct;
  c.time = time;
  double got = 0;
  switch (kind) {
  case kEBRT: got = CalcEBRTDosePerFraction(c, target, correction, ab, OpenPlan::Get().DoseBiology()); break;
  case kLDR: got = CalcLDRDosePerFraction(c, target, correction, ab, OpenPlan::Get().DoseBiology()); break;
  case kPerm: got = CalcPermDoseRate(c, target, correction, ab, OpenPlan::Get().DoseBiology()); break;
  default:
    got = CalcSBRTDosePerFraction(c, target, correction, 0.3, ab, kLQModeLQL, 2 * ab, 1, true,
                                  OpenPlan::Get().DoseBiology());
    break;
  }
  QCOMPARE_NEAR(got, expected, tol);
}

void TestDoseSolvers::sbrtModeZeroIsEBRT() {
  RegimenClass c = Course(RegimenClass::kSBRT);
  c.doseRxPct = 90;
  c.RBE = 1.3;
  for (double target : {10.0, 50.0, 240.0})
    QCOMPARE(CalcSBRTDosePerFraction(c, target, 0, 0.3, 10, kLQModeLQ, 20, 1, true, OpenPlan::Get().DoseBiology()),
             CalcEBRTDosePerFraction(c, target, 0, 10, OpenPlan::Get().DoseBiology()));
  QCOMPARE(CalcSBRTDosePerFraction(c, 240, 0, 0.3, 10, LQMode(2), 20, 1, true, OpenPlan::Get().DoseBiology()), 0.0);
  EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
  QCOMPARE(CalcSBRTDosePerFraction(c, 98, 0, 0.3, 10, kLQModeLQL, 20, 1, true, OpenPlan::Get().DoseBiology()),
           CalcEBRTDosePerFraction(c, 98, 0, 10, OpenPlan::Get().DoseBiology()));
  EditPlanBio([&](BiologyState &b) { b.gModel = BioModel(3); });
  QCOMPARE(CalcSBRTDosePerFraction(c, 98, 0, 0.3, 10, kLQModeLQL, 20, 1, true, OpenPlan::Get().DoseBiology()), 0.0);
  QCOMPARE(CalcEBRTDosePerFraction(c, 98, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
  QCOMPARE(CalcLDRDosePerFraction(c, 98, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
  QCOMPARE(CalcPermDoseRate(c, 98, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
}

void TestDoseSolvers::tdfSolversWithoutTimeGiveZero() {
  EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
  RegimenClass c = Course(RegimenClass::kEBRT);
  c.numDays = 0;
  QCOMPARE(CalcEBRTDosePerFraction(c, 98, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
  c = Course(RegimenClass::kLDR);
  c.time = 0;
  QCOMPARE(CalcLDRDosePerFraction(c, 98, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
  c.time = 48;
  c.RBE = 0;
  QCOMPARE(CalcLDRDosePerFraction(c, 98, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
  c = Course(RegimenClass::kPerm);
  c.RBE = 0;
  QCOMPARE(CalcPermDoseRate(c, 98, 0, 10, OpenPlan::Get().DoseBiology()), 0.0);
}

void TestDoseSolvers::lqlSolverTakesAnyNonZeroTransitionDose() {
  // Above DT the tail is linear in the dose, so every DT but 0 has an answer
  // that the forward formula takes back to the target.
  EditPlanBio([&](BiologyState &b) {
    b.gUse2ABAcute = false;
    b.gLQModeAcute = kLQModeLQL;
  });
  RegimenClass c = Course(RegimenClass::kSBRT);
  EditPlanBio([&](BiologyState &b) { b.gDTAcute = -2; });
  const double solved = CalcSBRTDosePerFraction(c, 120, 0, c.Alpha, 10, kLQModeLQL, GetDTDose(PlanBio(), true), 1, true,
                                                OpenPlan::Get().DoseBiology());
  QCOMPARE_NEAR(solved, 6733.333333333333, 1e-9);
  c.RxFrac = solved;
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  QCOMPARE_NEAR(c.AcuteBED, 120.0, 1e-9);
  QCOMPARE(CalcSBRTDosePerFraction(c, 120, 0, c.Alpha, 10, kLQModeLQL, 0, 1, true, OpenPlan::Get().DoseBiology()), 0.0);
}

void TestDoseSolvers::roundTrip_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("lqMode");
  QTest::addColumn<bool>("acute");
  QTest::addColumn<double>("rxPct");
  QTest::addColumn<double>("txPct");
  QTest::addColumn<double>("rbe");
  QTest::addColumn<double>("correction"); // with the corrections switched on
  QTest::addColumn<double>("target");

  struct Pct {
    const char *name;
    double rx, tx;
  };
  const Pct pcts[] = {{"100/100", 100, 100}, {"80/100", 80, 100}, {"100/105", 100, 105}, {"90/50", 90, 50}};
  for (const Pct &p : pcts) {
    auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s %s", what, p.name); };
    row("EBRT LQ acute") << 0 << 0 << 0 << true << p.rx << p.tx << 1.0 << 0.0 << 64.0;
    row("EBRT LQ late RBE") << 0 << 0 << 0 << false << p.rx << p.tx << 1.2 << 0.0 << 110.0;
    row("EBRT LQ repopulation") << 0 << 0 << 0 << true << p.rx << p.tx << 1.0 << 4.5 << 70.0;
    row("EBRT TDF") << 0 << 1 << 0 << true << p.rx << p.tx << 1.1 << 0.0 << 95.0;
    row("LDR LQ acute") << 3 << 0 << 0 << true << p.rx << p.tx << 1.0 << 0.0 << 70.0;
    row("LDR LQ RBE repopulation") << 3 << 0 << 0 << true << p.rx << p.tx << 1.4 << 2.0 << 90.0;
    row("LDR TDF") << 3 << 1 << 0 << true << p.rx << p.tx << 1.0 << 0.0 << 80.0;
    row("Perm LQ late") << 4 << 0 << 0 << false << p.rx << p.tx << 1.4 << 0.0 << 150.0;
    row("Perm LQ repopulation") << 4 << 0 << 0 << true << p.rx << p.tx << 1.0 << 3.0 << 140.0;
    row("Perm TDF") << 4 << 1 << 0 << true << p.rx << p.tx << 1.0 << 0.0 << 100.0;
    row("SBRT LQ") << 5 << 0 << 0 << false << p.rx << p.tx << 1.0 << 0.0 << 300.0;
    row("SBRT LQ-L acute above DT") << 5 << 0 << 1 << true << p.rx << p.tx << 1.0 << 0.0 << 240.0;
    row("SBRT LQ-L acute below DT") << 5 << 0 << 1 << true << p.rx << p.tx << 1.0 << 0.0 << 112.5;
    row("SBRT LQ-L late above DT") << 5 << 0 << 1 << false << p.rx << p.tx << 1.0 << 0.0 << 264.0;
    row("SRS LQ-L repopulation") << 1 << 0 << 1 << true << p.rx << p.tx << 1.0 << 6.0 << 200.0;
    row("HDR LQ-L RBE") << 2 << 0 << 1 << false << p.rx << p.tx << 1.3 << 0.0 << 150.0;
    row("HDR TDF") << 2 << 1 << 1 << true << p.rx << p.tx << 1.0 << 0.0 << 60.0;
  }
}

void TestDoseSolvers::roundTrip() {
  QFETCH(int, type);
  QFETCH(int, model);
  QFETCH(int, lqMode);
  QFETCH(bool, acute);
  QFETCH(double, rxPct);
  QFETCH(double, txPct);
  QFETCH(double, rbe);
  QFETCH(double, correction);
  QFETCH(double, target);
  EditPlanBio([&](BiologyState &b) {
    b.gModel = BioModel(model);
    b.gLQModeAcute = b.gLQModeLate = LQMode(lqMode);
    b.gInclProlif = correction != 0;
  });
  RegimenClass c = Course(Modality(type));
  c.doseRxPct = rxPct;
  c.doseTxPct = txPct;
  c.RBE = rbe;
  c.AcutePC = acute ? correction : 0;

  const double solved = SolveInto(c, target, correction, acute);
  QVERIFY(solved > 0);
  CalcCourseBED(c, OpenPlan::Get().DoseBiology());
  const double got = c.GetBED(acute);
  QCOMPARE_NEAR(got, target, target * 1e-9);
}

QTEST_GUILESS_MAIN(TestDoseSolvers)
#include "test_dose_solvers.moc"
