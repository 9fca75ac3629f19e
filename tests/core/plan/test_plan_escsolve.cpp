#include "testsupport.h"
#include "textbookdose.h"

#include "model/biology.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/escsolve.h"
#include "schedule/holiday.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A course that starts on a Monday, 5 days a week, with its own target.
RegimenClass Course(int type, int n, double target) {
  RegimenClass c;
  c.type = Modality(type);
  c.numFractions = n;
  c.matchTR = false;
  c.targetBED = target;
  c.autoStart = false;
  c.startDate = QelDate::FromYMD(2024, 3, 4);
  c.RBE = 1;
  return c;
}

bool Near(double a, double b, double rel = 1e-9) { return std::fabs(a - b) <= rel * std::max(1.0, std::fabs(b)); }

} // namespace

class TestPlanESCSolve : public QObject {
  Q_OBJECT
  HolidayClass mNational;
  HolidayClass mUser;
  RegimenClass mPlan[kNumCourses];

  ESCSolution Solve(RegimenClass &c, const Biology &bio, bool acute, double planTotal = 0) {
    return SolveESC(c, planTotal, acute, bio, mPlan, HolidayLists{mNational, mUser});
  }

private slots:
  // The example of every textbook: 30 fractions to an acute BED of 72 Gy
  // with α/β 10 are 30 x 2 Gy.
  void thirtyFractionsOfTwoGray() {
    RegimenClass c = Course(RegimenClass::kEBRT, 30, 72);
    const ESCSolution s = Solve(c, Biology{}, true);
    QCOMPARE_NEAR(c.RxFrac, 200.0, 1e-9);
    QCOMPARE_NEAR(c.totalDose, 6000.0, 1e-7);
    QCOMPARE_NEAR(c.AcuteBED, 72.0, 1e-9);
    QCOMPARE(c.numDays, 40);
    QCOMPARE(s, (ESCSolution{72.0, c.AcuteBED, false}));
  }

  // Every modality under each model and for both effects: the prescription
  // the formulas give, and the target delivered.
  void modalities_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<int>("lqMode");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("rxPct");
    QTest::addColumn<double>("txPct");

    using R = RegimenClass;
    QTest::newRow("EBRT LQ acute") << int(R::kEBRT) << 0 << true << 0 << 30 << 72.0 << 100.0 << 100.0;
    QTest::newRow("EBRT LQ late") << int(R::kEBRT) << 0 << false << 0 << 25 << 95.0 << 100.0 << 100.0;
    QTest::newRow("EBRT LQ to 80 % of the Rx") << int(R::kEBRT) << 0 << true << 0 << 30 << 72.0 << 100.0 << 80.0;
    QTest::newRow("EBRT LQ Rx to the 90 % line") << int(R::kEBRT) << 0 << true << 0 << 20 << 60.0 << 90.0 << 100.0;
    QTest::newRow("SBRT LQ") << int(R::kSBRT) << 0 << true << 0 << 5 << 100.0 << 100.0 << 100.0;
    QTest::newRow("SBRT LQ-L") << int(R::kSBRT) << 0 << true << 1 << 3 << 180.0 << 100.0 << 100.0;
    QTest::newRow("SRS LQ-L late") << int(R::kSRS) << 0 << false << 1 << 1 << 120.0 << 100.0 << 100.0;
    QTest::newRow("SRS LQ-L below DT") << int(R::kSRS) << 0 << true << 1 << 10 << 60.0 << 100.0 << 100.0;
    QTest::newRow("HDR LQ") << int(R::kHDR) << 0 << true << 0 << 4 << 39.2 << 100.0 << 100.0;
    QTest::newRow("HDR LQ-L late") << int(R::kHDR) << 0 << false << 1 << 2 << 150.0 << 100.0 << 100.0;
    QTest::newRow("LDR LQ") << int(R::kLDR) << 0 << true << 0 << 2 << 90.0 << 100.0 << 100.0;
    QTest::newRow("LDR LQ late") << int(R::kLDR) << 0 << false << 0 << 1 << 120.0 << 100.0 << 100.0;
    QTest::newRow("Perm LQ") << int(R::kPerm) << 0 << true << 0 << 1 << 150.0 << 100.0 << 100.0;
    QTest::newRow("Perm LQ late") << int(R::kPerm) << 0 << false << 0 << 1 << 200.0 << 100.0 << 100.0;
    QTest::newRow("EBRT TDF") << int(R::kEBRT) << 1 << true << 0 << 30 << 98.0 << 100.0 << 100.0;
    QTest::newRow("SBRT TDF late") << int(R::kSBRT) << 1 << false << 1 << 5 << 120.0 << 100.0 << 100.0;
    QTest::newRow("HDR TDF") << int(R::kHDR) << 1 << true << 0 << 4 << 60.0 << 100.0 << 100.0;
    QTest::newRow("LDR TDF") << int(R::kLDR) << 1 << true << 0 << 1 << 100.0 << 100.0 << 100.0;
    QTest::newRow("Perm TDF") << int(R::kPerm) << 1 << false << 0 << 1 << 150.0 << 100.0 << 100.0;
  }
  void modalities() {
    QFETCH(int, type);
    QFETCH(int, model);
    QFETCH(bool, acute);
    QFETCH(int, lqMode);
    QFETCH(int, fractions);
    QFETCH(double, target);
    QFETCH(double, rxPct);
    QFETCH(double, txPct);

    Biology bio;
    bio.model = BioModel(model);
    bio.lqModeAcute = bio.lqModeLate = LQMode(lqMode);
    RegimenClass c = Course(type, fractions, target);
    c.doseRxPct = rxPct;
    c.doseTxPct = txPct;
    c.isotope = type == RegimenClass::kLDR ? 137 : 125;
    c.RBE = type == RegimenClass::kPerm ? 1.4 : 1.0;
    c.time = 48;
    const double ab = acute ? 10.0 : 3.0;
    const double DT = 2.0 * ab;
    const double rbe = c.RBE;

    const ESCSolution s = Solve(c, bio, acute);
    QVERIFY(!s.unreachable);
    QCOMPARE(s.target, target);

    // The expected prescription, in cGy at the prescription line (a
    // permanent implant: its initial rate in cGy/h).
    double expected = 0;
    const double toRx = rxPct / txPct;
    if (model == 0) {
      switch (type) {
      case RegimenClass::kLDR:
        expected = 100.0 * LDRDose(target, fractions, rbe, ab, RepairFactor(c.time, c.Thalf)) * toRx;
        break;
      case RegimenClass::kPerm: expected = 100.0 * PermRate(target, rbe, ab, Lambda(c.isotope), 0.693 / c.Thalf); break;
      default: {
        double d = LQDose(target, fractions, rbe, ab);
        if (type != RegimenClass::kEBRT && lqMode == 1 && d >= DT)
          d = LQLDose(target, fractions, rbe, ab, DT, 1.0);
        expected = 100.0 * d * toRx;
        break;
      }
      }
    } else {
      switch (type) {
      case RegimenClass::kLDR: expected = c.time * TDFRate(target, rbe, Lambda(c.isotope), c.time) * toRx; break;
      case RegimenClass::kPerm:
        expected = std::pow(target * 1.35 * Lambda(c.isotope) / (rbe * 0.00476), 1.0 / 1.35);
        break;
      default: expected = TDFDose(target, fractions, c.numDays, rbe) * toRx; break;
      }
    }
    const double got = type == RegimenClass::kPerm ? c.doseRate : c.RxFrac;
    QVERIFY2(Near(got, expected, 1e-6),
             qPrintable(QStringLiteral("%1 vs %2").arg(got, 0, 'g', 15).arg(expected, 0, 'g', 15)));

    // The course delivers its target, stored for the effect solved.
    QVERIFY2(Near(c.GetBED(acute), target, 1e-6), qPrintable(QString::number(c.GetBED(acute), 'g', 15)));
    QCOMPARE(s.bed, c.GetBED(acute));
    if (model == 1)
      QCOMPARE(c.TDF, c.GetBED(acute));

    // Totals at the calculation point.
    switch (type) {
    case RegimenClass::kPerm:
      QVERIFY(Near(c.totalDose, 1.44 * c.doseRate * GetIsotopeThalf(c.isotope) * txPct / rxPct, 1e-12));
      break;
    default: QVERIFY(Near(c.totalDose, fractions * c.RxFrac * txPct / rxPct, 1e-12)); break;
    }
    if (type == RegimenClass::kLDR)
      QVERIFY(Near(c.doseRate, c.RxFrac / c.time, 1e-12));
  }

  // A solve makes the course a plain counted course; the solve of the
  // other effect keeps what the course held for it.
  void countedCourse() {
    RegimenClass c = Course(RegimenClass::kEBRT, 30, 72);
    c.include = false;
    c.simulation = true;
    c.planComplete = true;
    c.gap = 12;
    c.LateBED = 17;
    Solve(c, Biology{}, true);
    QVERIFY(c.include);
    QVERIFY(!c.simulation);
    QVERIFY(!c.planComplete);
    QCOMPARE(c.gap, 0);
    QCOMPARE(c.LateBED, 17.0);
  }

  // The target: the plan's total while the course matches the plan.
  void matchingThePlan() {
    RegimenClass c = Course(RegimenClass::kEBRT, 30, 10);
    c.matchTR = true;
    const ESCSolution s = Solve(c, Biology{}, true, 72);
    QCOMPARE(s.target, 72.0);
    QCOMPARE_NEAR(c.RxFrac, 200.0, 1e-9);
    QCOMPARE(c.targetBED, 10.0);
    // A plan with nothing counted gives nothing to match: no dose, no message.
    const ESCSolution none = Solve(c, Biology{}, true, 0);
    QCOMPARE(none, (ESCSolution{0, 0, false}));
    QCOMPARE(c.RxFrac, 0.0);
    QCOMPARE(c.totalDose, 0.0);
  }

  // Targets of 0 or less leave every modality without dose, and no message.
  void noTarget_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("target");
    for (int type : {RegimenClass::kEBRT, RegimenClass::kSRS, RegimenClass::kHDR, RegimenClass::kLDR,
                     RegimenClass::kPerm, RegimenClass::kSBRT}) {
      QTest::addRow("type %d zero", type) << type << 0.0;
      QTest::addRow("type %d negative", type) << type << -5.0;
    }
  }
  void noTarget() {
    QFETCH(int, type);
    QFETCH(double, target);
    RegimenClass c = Course(type, 5, target);
    c.time = 10;
    c.RxFrac = 345; // a permanent implant keeps it
    const ESCSolution s = Solve(c, Biology{}, true);
    QVERIFY(!s.unreachable);
    QCOMPARE(c.totalDose, 0.0);
    QCOMPARE(c.AcuteBED, 0.0);
    if (type == RegimenClass::kPerm) {
      QCOMPARE(c.doseRate, 0.0);
      QCOMPARE(c.RxFrac, 345.0);
    } else {
      QCOMPARE(c.RxFrac, 0.0);
    }
    if (type == RegimenClass::kLDR)
      QCOMPARE(c.doseRate, 0.0);
  }

  // The course never has fewer than one fraction: a count of 0 (from a file,
  // say) becomes 1 and is solved like any other.
  void neverFewerThanOneFraction_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fractions");
    QTest::newRow("EBRT 0") << int(RegimenClass::kEBRT) << 0;
    QTest::newRow("EBRT -3") << int(RegimenClass::kEBRT) << -3;
    QTest::newRow("LDR 0") << int(RegimenClass::kLDR) << 0;
    QTest::newRow("SBRT 0") << int(RegimenClass::kSBRT) << 0;
  }
  void neverFewerThanOneFraction() {
    QFETCH(int, type);
    QFETCH(int, fractions);
    RegimenClass c = Course(type, fractions, 40);
    c.time = 24;
    const ESCSolution s = Solve(c, Biology{}, true);
    QCOMPARE(c.numFractions, 1);
    QVERIFY(!s.unreachable);
    QVERIFY(c.RxFrac > 0);
    QVERIFY(Near(c.AcuteBED, 40.0, 1e-9));
  }

  // A target that the course cannot reach leaves no dose, never a NaN, an
  // infinity or a negative value, and the solve says so.
  void unreachable_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("ab");
    QTest::addColumn<double>("rbe");
    QTest::addColumn<double>("time");
    QTest::addColumn<double>("txPct");
    QTest::newRow("EBRT, no alpha/beta") << int(RegimenClass::kEBRT) << 0 << 0.0 << 1.0 << 0.0 << 100.0;
    QTest::newRow("EBRT TDF, no RBE") << int(RegimenClass::kEBRT) << 1 << 10.0 << 0.0 << 0.0 << 100.0;
    QTest::newRow("LDR, no implant time") << int(RegimenClass::kLDR) << 0 << 10.0 << 1.0 << 0.0 << 100.0;
    QTest::newRow("LDR TDF, no implant time") << int(RegimenClass::kLDR) << 1 << 10.0 << 1.0 << 0.0 << 100.0;
    QTest::newRow("Perm, no alpha/beta or RBE") << int(RegimenClass::kPerm) << 0 << 0.0 << 0.0 << 0.0 << 100.0;
    QTest::newRow("SBRT, BED at no point") << int(RegimenClass::kSBRT) << 0 << 10.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("no finite dose") << int(RegimenClass::kEBRT) << 1 << 10.0 << 1e-320 << 0.0 << 100.0;
  }
  void unreachable() {
    QFETCH(int, type);
    QFETCH(int, model);
    QFETCH(double, ab);
    QFETCH(double, rbe);
    QFETCH(double, time);
    QFETCH(double, txPct);
    Biology bio;
    bio.model = BioModel(model);
    bio.abAcute = ab;
    RegimenClass c = Course(type, 5, 50);
    c.RBE = rbe;
    c.time = time;
    c.doseTxPct = txPct;
    const ESCSolution s = Solve(c, bio, true);
    QVERIFY(s.unreachable);
    QVERIFY(ESCUnreachable(c, 0));
    for (double v : {c.RxFrac, c.doseRate, c.totalDose, c.AcuteBED, c.TDF}) {
      QVERIFY(std::isfinite(v));
      QVERIFY(v >= 0);
    }
    QCOMPARE(type == RegimenClass::kPerm ? c.doseRate : c.RxFrac, 0.0);
  }

  // With the corrections on, the solver aims at the target plus the
  // correction, and the course keeps the BED without it; a correction
  // larger than the BED leaves 0, never a negative BED.
  void corrections() {
    Biology bio;
    bio.inclProlif = true;
    RegimenClass c = Course(RegimenClass::kEBRT, 30, 60);
    c.Tk = 0; // repopulation from the first day
    c.k = 0.5;
    Solve(c, bio, true);
    QVERIFY(c.AcutePC > 0);
    const double d = LQDose(60 + c.AcutePC, 30, 1.0, 10.0);
    QVERIFY(Near(c.RxFrac, 100.0 * d, 1e-9));
    QVERIFY(Near(c.AcuteBED, 60.0, 1e-9));

    c.targetBED = 0.001;
    c.k = 50;
    Solve(c, bio, true);
    QVERIFY(c.AcutePC > 0.001);
    QVERIFY(c.RxFrac > 0);
    QVERIFY(Near(c.AcuteBED, 0.001, 1e-6));

    // Late: the share repaired before the next plan course.
    mPlan[3].include = true;
    mPlan[3].startDate = QelDate::FromYMD(2025, 3, 4);
    c.useLateRepair = true;
    c.LateRepair = 0.5;
    c.targetBED = 80;
    Solve(c, bio, false);
    QVERIFY(c.LateRC > 0);
    QVERIFY(Near(c.RxFrac, 100.0 * LQDose(80 + c.LateRC, 30, 1.0, 3.0), 1e-9));
    QVERIFY(Near(c.LateBED, 80.0, 1e-9));
    mPlan[3] = RegimenClass();

    // Corrections off: the fields keep what they held.
    c.AcutePC = 7;
    c.LateRC = 0.25;
    Solve(c, Biology{}, true);
    QCOMPARE(c.AcutePC, 7.0);
    QCOMPARE(c.LateRC, 0.25);
  }

  // The start follows the plan's first start while the course follows the
  // plan; with every course a simulation or complete, it is today.
  void startFollowsThePlan() {
    RegimenClass c = Course(RegimenClass::kEBRT, 10, 30);
    c.autoStart = true;
    for (RegimenClass &p : mPlan)
      p.simulation = true;
    Solve(c, Biology{}, true);
    QCOMPARE(c.startDate, QelDate::Today());
    mPlan[2] = RegimenClass();
    mPlan[2].include = true;
    mPlan[2].startDate = QelDate::FromYMD(2023, 1, 9, 7, 30);
    Solve(c, Biology{}, true);
    QCOMPARE(c.startDate, QelDate::FromYMD(2023, 1, 9));
    for (RegimenClass &p : mPlan)
      p = RegimenClass();
  }

  // The modality's RBE comes with it; an HDR course takes Ir-192 in place of
  // a radionuclide that is no HDR source, as the plan's courses do.
  void courseType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("isotope");
    QTest::addColumn<int>("isotopeAfter");
    QTest::addColumn<double>("rbe");
    QTest::newRow("EBRT") << int(RegimenClass::kEBRT) << 103 << 103 << 1.0;
    QTest::newRow("SRS") << int(RegimenClass::kSRS) << 103 << 103 << 1.0;
    QTest::newRow("SBRT") << int(RegimenClass::kSBRT) << 125 << 125 << 1.0;
    QTest::newRow("HDR Pd-103") << int(RegimenClass::kHDR) << 103 << 192 << GetIsotopeRBE(192);
    QTest::newRow("HDR I-125") << int(RegimenClass::kHDR) << 125 << 192 << GetIsotopeRBE(192);
    QTest::newRow("HDR Co-60") << int(RegimenClass::kHDR) << 60 << 60 << GetIsotopeRBE(60);
    QTest::newRow("LDR I-125") << int(RegimenClass::kLDR) << 125 << 125 << 1.4;
    QTest::newRow("Perm Ir-192") << int(RegimenClass::kPerm) << 192 << 192 << 1.0;
    QTest::newRow("unknown") << 9 << 125 << 125 << 1.0;
  }
  void courseType() {
    QFETCH(int, type);
    QFETCH(int, isotope);
    QFETCH(int, isotopeAfter);
    QFETCH(double, rbe);
    RegimenClass c;
    c.isotope = isotope;
    c.RBE = 3.3;
    SetESCCourseType(c, Modality(type));
    QCOMPARE(c.type, type);
    QCOMPARE(c.isotope, isotopeAfter);
    QCOMPARE(c.RBE, rbe);
  }
  void isotopeRows() {
    const int masses[] = {60, 103, 125, 137, 192, 198, 222, 226};
    for (int row = 0; row < 8; ++row) {
      QCOMPARE(ESCIsotopeRow(masses[row]), row);
      RegimenClass c;
      SetESCCourseIsotope(c, row);
      QCOMPARE(c.isotope, masses[row]);
      QCOMPARE(c.RBE, GetIsotopeRBE(masses[row]));
    }
    QCOMPARE(ESCIsotopeRow(999), 0);
    QCOMPARE(ESCIsotopeRow(0), 0);
  }

  // Each arrow holds at its own limit only.
  void arrows_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<double>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<double>("to");
    using F = ESCField;
    QTest::newRow("fractions up") << int(F::Fractions) << 30.0 << true << false << 31.0;
    QTest::newRow("fractions 0 down") << int(F::Fractions) << 0.0 << false << false << 1.0;
    QTest::newRow("fractions 0 up") << int(F::Fractions) << 0.0 << true << false << 1.0;
    QTest::newRow("fractions 1500 up") << int(F::Fractions) << 1500.0 << true << false << 999.0;
    QTest::newRow("fractions 1500 down") << int(F::Fractions) << 1500.0 << false << false << 1499.0;
    QTest::newRow("fractions 997 up, Control") << int(F::Fractions) << 997.0 << true << true << 999.0;
    QTest::newRow("fractions 3 down, Control") << int(F::Fractions) << 3.0 << false << true << 1.0;
    QTest::newRow("time down at 0.5") << int(F::Time) << 0.5 << false << false << 0.0;
    QTest::newRow("time up, Control") << int(F::Time) << 9996.0 << true << true << 9999.0;
    QTest::newRow("RBE down at 0.05") << int(F::RBE) << 0.05 << false << false << 0.0;
    QTest::newRow("RBE down at 0.4, Control") << int(F::RBE) << 0.4 << false << true << 0.0;
    QTest::newRow("RBE up") << int(F::RBE) << 1.0 << true << false << 1.1;
    QTest::newRow("target up, Control") << int(F::TargetBED) << 70.0 << true << true << 75.0;
    QTest::newRow("target down at 0.5") << int(F::TargetBED) << 0.5 << false << false << 0.0;
    QTest::newRow("Rx % up at 198, Control") << int(F::DoseRxPct) << 198.0 << true << true << 200.0;
    QTest::newRow("Rx % down at 1.5") << int(F::DoseRxPct) << 1.5 << false << false << 1.0;
    QTest::newRow("Tx % up at 300 steps back") << int(F::DoseTxPct) << 300.0 << false << false << 299.0;
    QTest::newRow("Tx % up at 300") << int(F::DoseTxPct) << 300.0 << true << false << 200.0;
  }
  void arrows() {
    QFETCH(int, field);
    QFETCH(double, from);
    QFETCH(bool, up);
    QFETCH(bool, larger);
    QFETCH(double, to);
    RegimenClass c;
    const auto f = ESCField(field);
    switch (f) {
    case ESCField::Fractions: c.numFractions = int(from); break;
    case ESCField::Time: c.time = from; break;
    case ESCField::RBE: c.RBE = from; break;
    case ESCField::TargetBED: c.targetBED = from; break;
    case ESCField::DoseRxPct: c.doseRxPct = from; break;
    case ESCField::DoseTxPct: c.doseTxPct = from; break;
    }
    QCOMPARE_NEAR(SteppedESCValue(c, f, up, larger), to, 1e-12);
  }

  void texts_data() {
    QTest::addColumn<int>("isotope");
    QTest::addColumn<QString>("halfLife");
    QTest::newRow("Ir-192") << 192 << u"73.8 days"_s;
    QTest::newRow("Co-60") << 60 << u"5.26 years"_s;
    QTest::newRow("Cs-137") << 137 << u"30 years"_s;
    QTest::newRow("Ra-226") << 226 << u"1600 years"_s;
    QTest::newRow("Au-198") << 198 << u"2.7 days"_s;
    QTest::newRow("unknown: I-125's") << 7 << u"59.4 days"_s;
  }
  void texts() {
    QFETCH(int, isotope);
    QFETCH(QString, halfLife);
    QCOMPARE(HalfLifeText(isotope), halfLife);
  }

  void daysText() {
    RegimenClass c;
    c.numDays = 1;
    QCOMPARE(ESCDaysText(c), QStringLiteral("in 1 day"));
    c.numDays = 2;
    QCOMPARE(ESCDaysText(c), QStringLiteral("in 2 days"));
    c.type = RegimenClass::kPerm;
    QCOMPARE(ESCDaysText(c), QStringLiteral("2 avg. days"));
    c.numDays = 1;
    QCOMPARE(ESCDaysText(c), QStringLiteral("1 avg. day"));
  }

  // Presets: what each installs, and what it leaves.
  void presets() {
    Biology bio;
    RegimenClass c;
    c.isotope = 192;
    c.RBE = 1.7;
    c.type = RegimenClass::kHDR;
    c.time = 3;
    PresetClass p;
    p.name = QStringLiteral("Title");
    p.modality = QStringLiteral("SBRT");
    p.numFractions = 5;
    p.BID = true;
    InstallPreset(c, p, 50, true, bio);
    QCOMPARE(c.name, QStringLiteral("Title"));
    QCOMPARE(c.type, int(RegimenClass::kSBRT));
    QCOMPARE(c.RBE, 1.0);
    QCOMPARE(c.numFractions, 5);
    QVERIFY(c.BID);
    QCOMPARE(c.isotope, 192);
    QCOMPARE(c.time, 3.0);

    // An unknown modality keeps type and RBE; a radionuclide brings its RBE,
    // which a preset's own RBE overrides.
    c.type = RegimenClass::kHDR;
    c.RBE = 1.7;
    p.modality = QStringLiteral("Proton");
    p.isotope = 103;
    p.numFractions = 0;
    p.BID = false;
    InstallPreset(c, p, 50, true, bio);
    QCOMPARE(c.type, int(RegimenClass::kHDR));
    QCOMPARE(c.RBE, 1.9);
    QCOMPARE(c.numFractions, 5);
    QVERIFY(!c.BID);
    p.RBE = 1.25;
    p.modality = QStringLiteral("perm");
    p.doseRxPct = 90;
    InstallPreset(c, p, 50, true, bio);
    QCOMPARE(c.type, int(RegimenClass::kPerm));
    QCOMPARE(c.RBE, 1.25);
    QCOMPARE(c.doseRxPct, 90.0);
    QCOMPARE(c.doseTxPct, 100.0);

    QList<PresetClass> list(3);
    list[0].menuName = QStringLiteral("a");
    list[1].menuName = QStringLiteral("b");
    list[1].name = QStringLiteral("first b");
    list[2].menuName = QStringLiteral("b");
    QCOMPARE(FindPreset(list, QStringLiteral("b")), &list[1]);
    QCOMPARE(FindPreset(list, QStringLiteral("none")), nullptr);
  }

  // An LDR preset with a dose rate searches the implant time at which that
  // rate delivers the dose per implant the target asks for: the course then
  // solves to that rate, within what one minute step of the search moves it.
  void presetImplantTime() {
    Biology bio;
    RegimenClass c = Course(RegimenClass::kLDR, 2, 80);
    PresetClass p;
    p.modality = QStringLiteral("LDR");
    p.isotope = 137;
    p.doseRate = 50;
    InstallPreset(c, p, 80, true, bio);
    QVERIFY(c.time > 1);
    RegimenClass solved = c;
    Solve(solved, bio, true);
    QVERIFY2(std::fabs(solved.doseRate - 50) < 0.5, qPrintable(QString::number(solved.doseRate)));

    // Met in the first hour: no step back, one minute step, and the time is
    // the dose of that step over the rate.
    RegimenClass fast = Course(RegimenClass::kLDR, 2, 30);
    p.doseRate = 5000;
    InstallPreset(fast, p, 30, true, bio);
    const double D = 100.0 * LDRDose(30, 2, 1.0, 10.0, RepairFactor(1.017, fast.Thalf));
    QCOMPARE_NEAR(fast.time, D / 5000, 1e-12);

    // A rate never met ends each search after 10 000 steps.
    RegimenClass slow = Course(RegimenClass::kLDR, 2, 80);
    p.doseRate = 0.0001;
    InstallPreset(slow, p, 80, true, bio);
    const double Dslow = 100.0 * LDRDose(80, 2, 1.0, 10.0, RepairFactor(9999 + 10000 * 0.017, slow.Thalf));
    QVERIFY(Near(slow.time, Dslow / 0.0001, 1e-6));

    // Without a rate the time stays.
    RegimenClass kept = Course(RegimenClass::kLDR, 2, 80);
    kept.time = 7;
    p.doseRate = 0;
    InstallPreset(kept, p, 80, true, bio);
    QCOMPARE(kept.time, 7.0);
  }

  // The title menu: five groups, 30 items, 28 different texts.
  void titleSuggestions() {
    const QList<TitleGroup> &groups = ESCTitleSuggestions();
    QStringList names;
    QStringList all;
    for (const TitleGroup &g : groups) {
      names << g.group;
      all << g.titles;
    }
    QCOMPARE(names,
             QStringList({u"External Beam"_s, u"Boosts"_s, u"Radiosurgery"_s, u"Brachytherapy"_s, u"Machines"_s}));
    QCOMPARE(all.size(), 30);
    QStringList unique = all;
    unique.removeDuplicates();
    QCOMPARE(unique.size(), 28);
    QCOMPARE(groups[2].titles.first(), QStringLiteral("Radiosurgery"));
    QCOMPARE(groups[1].titles.value(1), QStringLiteral("Boost 2"));
  }
};

QTEST_GUILESS_MAIN(TestPlanESCSolve)
#include "test_plan_escsolve.moc"
