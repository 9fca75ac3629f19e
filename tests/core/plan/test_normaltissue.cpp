// The normal tissue computations: tolerance doses as BED, the Poisson fit and
// the NTCP table of a course, and the tolerance course, all on values handed
// in; and the tolerance course installed into the open plan.

#include "planbiologysetup.h"
#include "testsupport.h"
#include "textbookdose.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/normaltissue.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "state/globals.h"

#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An organ with α/β 3, DT 6, DT factor 1.2 and a different alpha and dose for
// each volume.
ToleranceClass Lung() {
  ToleranceClass t;
  t.organ = QStringLiteral("Lung");
  t.endpoint = QStringLiteral("Pneumonitis");
  t.abRatio = 3;
  t.DT = 6;
  t.DTk = 1.2;
  t.alpha = {0.1, 0.12, 0.15, 0};
  t.TD5_5 = {4500, 3000, 1750, 0};
  t.TD50_5 = {6500, 4000, 2450, 0};
  t.TD5_comment = {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"), QString()};
  t.TD50_comment = t.TD5_comment;
  t.LateRepair = 0.25;
  t.useLateRepair = true;
  return t;
}

RegimenClass Course(int type, int fractions, double rxFrac) {
  RegimenClass c;
  c.type = Modality(type);
  c.numFractions = fractions;
  c.RxFrac = rxFrac;
  c.totalDose = fractions * rxFrac;
  return c;
}

double LQ(int n, double dGy, double ab) { return n * dGy * (1 + dGy / ab); }

} // namespace

class TestNormalTissue : public QObject {
  Q_OBJECT

private slots:
  void init() { ResetProgramState(); }

  // The whole fractions of the assumed size, never fewer than one.
  void fractions_data() {
    QTest::addColumn<double>("dose");
    QTest::addColumn<double>("perFraction");
    QTest::addColumn<int>("fractions");
    QTest::newRow("whole") << 4500.0 << 180.0 << 25;
    QTest::newRow("cut, not rounded") << 5000.0 << 180.0 << 27;
    QTest::newRow("a rounding error short") << 6000.0 << 200.00000000001 << 30;
    QTest::newRow("below one fraction") << 100.0 << 180.0 << 1;
    QTest::newRow("no dose") << 0.0 << 180.0 << 1;
    QTest::newRow("no dose per fraction") << 4500.0 << 0.0 << 1;
    QTest::newRow("negative dose per fraction") << 4500.0 << -5.0 << 1;
    QTest::newRow("NaN dose per fraction") << 4500.0 << std::nan("") << 1;
    QTest::newRow("huge") << 1e300 << 1e-300 << std::numeric_limits<int>::max();
  }
  void fractions() {
    QFETCH(double, dose);
    QFETCH(double, perFraction);
    QFETCH(int, fractions);
    QCOMPARE(ToleranceFractions(dose, perFraction), fractions);
  }

  // The list's BED of a tolerance dose: the LQ BED of the dose in its whole
  // fractions, with no quadratic term without an α/β; a dose below one
  // fraction is one fraction of itself, and nothing divides by zero.
  void toleranceDoseBED_data() {
    QTest::addColumn<double>("dose");
    QTest::addColumn<double>("ab");
    QTest::addColumn<double>("perFraction");
    QTest::addColumn<double>("bed");
    QTest::newRow("4500 at 180, a/b 3") << 4500.0 << 3.0 << 180.0 << 72.0;
    QTest::newRow("6000 at 180, a/b 2: 33 fractions") << 6000.0 << 2.0 << 180.0 << 60.0 * (1 + 60.0 / (33 * 2));
    QTest::newRow("no a/b") << 4500.0 << 0.0 << 180.0 << 45.0;
    QTest::newRow("below one fraction") << 100.0 << 3.0 << 180.0 << 1.0 * (1 + 1.0 / 3);
    QTest::newRow("no dose") << 0.0 << 3.0 << 180.0 << 0.0;
    QTest::newRow("no dose per fraction: one fraction") << 600.0 << 3.0 << 0.0 << 6.0 * (1 + 6.0 / 3);
  }
  void toleranceDoseBED() {
    QFETCH(double, dose);
    QFETCH(double, ab);
    QFETCH(double, perFraction);
    QFETCH(double, bed);
    QCOMPARE_NEAR(ToleranceDoseBED(dose, ab, perFraction, Biology()), bed, 1e-9);
  }
  void toleranceDoseBEDShownValues() {
    QCOMPARE(FormatNumber(ToleranceDoseBED(6000, 2, 180, Biology()), QStringLiteral("###.00")),
             QStringLiteral("114.55"));
  }
  // Under the TDF model the list shows the TDF of the same new course.
  void toleranceDoseTDF() {
    Biology tdf;
    tdf.model = kModelTDF;
    RegimenClass c = Course(RegimenClass::kEBRT, 25, 180);
    const double expected = 25 * 0.001 * std::pow(180.0, c.TDFdPower) * std::pow(40.0 / 25, c.TDFTNPower);
    QCOMPARE_NEAR(ToleranceDoseBED(4500, 3, 180, tdf), expected, 1e-12);
  }

  // The column chooses the dose, the probability, the volume label and the
  // texts; the whole organ is joined to its name by a blank.
  void columns_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("dose");
    QTest::addColumn<double>("probability");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("5") << 5 << 4500.0 << 0.05 << "5%/5yr tolerance to 1/3 of Lung = 4500 cGy"
                       << "5%/5yr tolerance for 1/3 Lung"
                       << "TD 5%/5yr to 1/3 of Lung";
    QTest::newRow("6") << 6 << 3000.0 << 0.05 << "5%/5yr tolerance to 2/3 of Lung = 3000 cGy"
                       << "5%/5yr tolerance for 2/3 Lung"
                       << "TD 5%/5yr to 2/3 of Lung";
    QTest::newRow("7") << 7 << 1750.0 << 0.05 << "5%/5yr tolerance to Whole Lung = 1750 cGy"
                       << "5%/5yr tolerance for Whole Lung"
                       << "TD 5%/5yr to Whole Lung";
    QTest::newRow("8") << 8 << 6500.0 << 0.5 << "50%/5yr tolerance to 1/3 of Lung = 6500 cGy"
                       << "50%/5yr tolerance for 1/3 Lung"
                       << "TD 50%/5yr to 1/3 of Lung";
    QTest::newRow("9") << 9 << 4000.0 << 0.5 << "50%/5yr tolerance to 2/3 of Lung = 4000 cGy"
                       << "50%/5yr tolerance for 2/3 Lung"
                       << "TD 50%/5yr to 2/3 of Lung";
    QTest::newRow("10") << 10 << 2450.0 << 0.5 << "50%/5yr tolerance to Whole Lung = 2450 cGy"
                        << "50%/5yr tolerance for Whole Lung"
                        << "TD 50%/5yr to Whole Lung";
  }
  void columns() {
    QFETCH(int, column);
    QFETCH(double, dose);
    QFETCH(double, probability);
    QFETCH(QString, selection);
    QFETCH(QString, name);
    QFETCH(QString, title);
    const ToleranceClass t = Lung();
    QCOMPARE(ToleranceDose(t, column), dose);
    QCOMPARE(ToleranceProbability(column), probability);
    QCOMPARE(ToleranceSelectionSentence(t, column), selection);
    QCOMPARE(ToleranceName(t, column), name);
    QCOMPARE(ToleranceCourseTitle(t, column), title);
  }
  // The labels of the file stand where the default ones stood.
  void ownVolumeLabels() {
    ToleranceClass t = Lung();
    t.organ = QStringLiteral("Skin");
    t.TD5_comment = {QStringLiteral("10 cm2"), QStringLiteral("30 cm2"), QStringLiteral("100 cm2"), QString()};
    QCOMPARE(ToleranceSelectionSentence(t, 7), QStringLiteral("5%/5yr tolerance to 100 cm2 Skin = 1750 cGy"));
    QCOMPARE(ToleranceCourseTitle(t, 5), QStringLiteral("TD 5%/5yr to 10 cm2 of Skin"));
  }

  // The worked case: 6000 cGy in 30 fractions of 200 cGy against the TD5/5
  // of one third of the lung, 4500 cGy at 180 cGy a fraction, α/β 3 and
  // alpha 0.1 per Gy. Every level against the Poisson formula, the sentence
  // whole, and the course handed in untouched.
  void workedCase() {
    const RegimenClass course = Course(RegimenClass::kEBRT, 30, 200);
    const RegimenClass before = course;
    const Biology plan;
    const NTCPTable table = ComputeNTCPTable(course, Lung(), 5, 180, plan);
    QCOMPARE(course, before);

    const double bedRef = LQ(25, 1.8, 3);
    QCOMPARE_NEAR(table.fit.bed, 72.0, 1e-12);
    QCOMPARE(table.fit.fractions, 25);
    QCOMPARE(table.fit.dosePerFraction, 180.0);
    QCOMPARE_NEAR(table.fit.N0, -std::log(0.05) * std::exp(0.1 * bedRef), 1e-9);
    QCOMPARE_NEAR(table.fit.N0, 4012.576, 5e-4);
    double f = 1.0;
    for (int i = 0; i < kNTCPLevels; ++i) {
      const NTCPLevel &level = table.levels[size_t(i)];
      const double d = 2.0 * (1 - 0.05 * i);
      QCOMPARE(level.percent, 100.0 - 5 * i);
      QCOMPARE(level.fractions, 30);
      QCOMPARE_NEAR(level.totalDose, 6000 * f, 1e-9);
      QCOMPARE_NEAR(level.dosePerFraction, 100 * d, 1e-9);
      QCOMPARE_NEAR(level.bed, LQ(30, d, 3), 1e-9);
      QCOMPARE_NEAR(level.ntcp, Poisson(0.05, 0.1, bedRef, LQ(30, d, 3)), 1e-12);
      f -= 0.05;
    }
    // The values as the table prints them.
    const QList<std::pair<int, QString>> shown = {{0, u"83.35"_s}, {1, u"69.54"_s}, {2, u"49.18"_s}, {4, u"7.79"_s}};
    for (const auto &[row, text] : shown)
      QCOMPARE(FormatNumber(table.levels[size_t(row)].ntcp * 100, QStringLiteral("###.00")), text);
    QCOMPARE(table.volumeLabel, QStringLiteral("1/3"));
    QCOMPARE(table.sentence,
             QStringLiteral("For a/b=3.00, if 5%/5yr tolerance for 1/3 Lung=4500 cGy in 25 fractions of 180.0 cGy "
                            "and BED=72.00 Gy(3.00) then N0=4012.58. A course of 6000 cGy in 30 fractions of 200.0 "
                            "cGy has BED=100.00 Gy(3.00) so NTCP=83.35%"));
  }

  // A course that is its own reference has exactly the column's
  // probability; with no volume effect every level has it.
  void referenceProbability_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("probability");
    QTest::newRow("TD5/5") << 5 << 0.05;
    QTest::newRow("TD50/5") << 8 << 0.5;
  }
  void referenceProbability() {
    QFETCH(int, column);
    QFETCH(double, probability);
    ToleranceClass t = Lung();
    const double dose = ToleranceDose(t, column);
    const int n = ToleranceFractions(dose, 180);
    const NTCPTable own = ComputeNTCPTable(Course(RegimenClass::kEBRT, n, dose / n), t, column, 180, Biology());
    QCOMPARE_NEAR(own.levels[0].ntcp, probability, 1e-12);

    t.alpha = {0, 0, 0, 0};
    const NTCPTable flat = ComputeNTCPTable(Course(RegimenClass::kEBRT, 30, 200), t, column, 180, Biology());
    QCOMPARE_NEAR(flat.fit.N0, -std::log(probability), 1e-12);
    for (const NTCPLevel &level : flat.levels)
      QCOMPARE_NEAR(level.ntcp, probability, 1e-12);
  }

  // A permanent implant: a level scales its initial dose rate, as it scales
  // a fractionated course's dose, and its BED is (R0/λ)(RBE + R0/((λ+μ)·α/β)).
  // Against the rectum's TD5/5 of 6000 cGy at 180 cGy (33 conventional
  // fractions), I-125 at RBE 1.4 and 7 cGy/h reads 208.87 Gy and 99.65 %;
  // at half the rate, 102.62 Gy and 12.76 %. The implant has no fractions:
  // the sentence gives its rate and total.
  void permanentImplant() {
    ToleranceClass rectum = Lung();
    rectum.organ = u"Rectum"_s;
    rectum.alpha = {0.06, 0.06, 0.06, 0};
    rectum.TD5_5 = {6000, 6000, 6000, 0};
    RegimenClass perm = Course(RegimenClass::kPerm, 30, 200); // fractions left from external beam
    perm.isotope = 125;
    perm.RBE = 1.4;
    perm.doseRate = 7;
    perm.Thalf = 1.5;
    CalcCoursePermTotalDose(perm); // 7 cGy/h over 1.44 half-lives of 59.4 days
    const NTCPTable table = ComputeNTCPTable(perm, rectum, 7, 180, Biology());

    // By hand, ln 2 rounded as the program's tables round it.
    const double lambda = 0.693 / (59.4 * 24), mu = 0.693 / 1.5;
    const auto permBED = [&](double rateCGyH) {
      const double r = rateCGyH / 100;
      return r / lambda * (1.4 + r / ((lambda + mu) * 3));
    };
    const double dRef = 60.0 / 33;
    const double bedRef = 33 * dRef * (1 + dRef / 3);
    QCOMPARE(table.fit.fractions, 33);
    QCOMPARE_NEAR(table.fit.bed, bedRef, 1e-9);
    QVERIFY(!table.fractionated);
    for (int i = 0; i < kNTCPLevels; ++i) {
      const NTCPLevel &level = table.levels[size_t(i)];
      const double f = 1 - 0.05 * i;
      QCOMPARE_NEAR(level.doseRate, 7 * f, 1e-9);
      QCOMPARE_NEAR(level.totalDose, perm.totalDose * f, 1e-6);
      QCOMPARE_NEAR(level.bed, permBED(7 * f), 1e-9);
      QCOMPARE_NEAR(level.ntcp, Poisson(0.05, 0.06, bedRef, permBED(7 * f)), 1e-12);
    }
    QCOMPARE(FormatNumber(table.levels[0].bed, "###.00"), u"208.87"_s);
    QCOMPARE(FormatNumber(100 * table.levels[0].ntcp, "###.00"), u"99.65"_s);
    QCOMPARE(FormatNumber(table.levels[10].bed, "###.00"), u"102.62"_s);
    QCOMPARE(FormatNumber(100 * table.levels[10].ntcp, "###.00"), u"12.76"_s);
    QVERIFY2(table.sentence.endsWith(u"=6000 cGy in 33 fractions of 181.8 cGy and BED=96.36 Gy(3.00) then N0=971.66. "
                                     u"A permanent implant of 7.00 cGy/h initial dose rate (14370 cGy in total) has "
                                     u"BED=208.87 Gy(3.00) so NTCP=99.65%"_s),
             qPrintable(table.sentence));
  }

  // An LDR course: its implants times the BED of one implant at the scaled
  // dose per implant. The reference stays the tolerance dose in whole
  // conventional external beam fractions of the assumed size, whatever the
  // implant's time, RBE and isodose percentages.
  void ldrCourse() {
    RegimenClass ldr = Course(RegimenClass::kLDR, 2, 1000);
    ldr.time = 20;
    ldr.doseRate = 50;
    ldr.Thalf = 1.5;
    ldr.RBE = 1.3;
    ldr.doseRxPct = 90;
    const Biology plan;
    const NTCPTable table = ComputeNTCPTable(ldr, Lung(), 5, 180, plan);
    QCOMPARE(table.fit.fractions, 25);
    QCOMPARE_NEAR(table.fit.dosePerFraction, 180.0, 1e-12);
    QCOMPARE_NEAR(table.fit.bed, LQ(25, 1.8, 3), 1e-9);
    RegimenClass scaled = ldr;
    scaled.RxFrac = 1000 * 0.9;
    QCOMPARE_NEAR(table.levels[2].bed, 2 * CalcBEDLDR(scaled, 3, plan), 1e-9);
    QCOMPARE_NEAR(table.levels[2].ntcp, Poisson(0.05, 0.1, 72, table.levels[2].bed), 1e-12);
  }

  // The reference of an external beam course at RBE 1 and 100 % is the
  // course itself delivering the tolerance dose: other modalities, RBEs and
  // isodose lines give the same fit.
  void referenceIsConventional_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("rbe");
    QTest::addColumn<double>("rxPct");
    QTest::addColumn<double>("txPct");
    using R = RegimenClass;
    QTest::newRow("EBRT") << int(R::kEBRT) << 1.0 << 100.0 << 100.0;
    QTest::newRow("EBRT, RBE 1.1, to 80 %") << int(R::kEBRT) << 1.1 << 80.0 << 100.0;
    QTest::newRow("SBRT to 105 %") << int(R::kSBRT) << 1.0 << 100.0 << 105.0;
    QTest::newRow("HDR") << int(R::kHDR) << 1.0 << 100.0 << 100.0;
    QTest::newRow("LDR") << int(R::kLDR) << 1.0 << 100.0 << 100.0;
    QTest::newRow("Perm, I-125") << int(R::kPerm) << 1.4 << 100.0 << 100.0;
  }
  void referenceIsConventional() {
    QFETCH(int, type);
    QFETCH(double, rbe);
    QFETCH(double, rxPct);
    QFETCH(double, txPct);
    RegimenClass c = Course(type, 3, 700);
    c.RBE = rbe;
    c.doseRxPct = rxPct;
    c.doseTxPct = txPct;
    c.time = 30;
    c.doseRate = 20;
    c.isotope = type == RegimenClass::kPerm ? 125 : 192;
    Biology plan;
    plan.lqModeLate = kLQModeLQL; // would bend a hypofractionated reference
    for (int column = 5; column <= 10; ++column) {
      const ToleranceClass t = Lung();
      const NTCPFit fit = FitNTCP(c, t, column, 180, plan);
      const double dose = ToleranceDose(t, column);
      const int n = int(std::floor(dose / 180));
      QCOMPARE(fit.fractions, n);
      QCOMPARE_NEAR(fit.dosePerFraction, dose / n, 1e-9);
      QCOMPARE_NEAR(fit.bed, LQ(n, dose / n / 100, 3), 1e-9);
    }
  }

  // SRS, HDR and SBRT follow the plan's late LQ mode with the organ's own
  // transition dose (its DT, or twice its α/β while the plan's switch says
  // so) and DT factor; the plan's settings handed in stay as they were.
  void hypofractionatedUsesTheOrgansTransition_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("use2AB");
    QTest::addColumn<double>("transition");
    QTest::newRow("SBRT, organ DT") << int(RegimenClass::kSBRT) << false << 6.0;
    QTest::newRow("SRS, twice the organ's a/b") << int(RegimenClass::kSRS) << true << 6.0;
    QTest::newRow("HDR, organ DT") << int(RegimenClass::kHDR) << false << 6.0;
  }
  void hypofractionatedUsesTheOrgansTransition() {
    QFETCH(int, type);
    QFETCH(bool, use2AB);
    QFETCH(double, transition);
    Biology plan;
    plan.lqModeLate = kLQModeLQL;
    plan.use2ABLate = use2AB;
    plan.abLate = 10; // the plan's own, which must not enter
    plan.dtLate = 2;
    plan.dtkLate = 3;
    const Biology before = plan;
    ToleranceClass t = Lung();
    t.DT = use2AB ? 99 : transition; // with the switch on, DT is twice α/β whatever the row says
    const RegimenClass course = Course(type, 5, 1000);
    const NTCPTable table = ComputeNTCPTable(course, t, 5, 180, plan);
    QCOMPARE(plan, before);
    // 10 Gy a fraction lies above the 6 Gy transition: the linear tail.
    const double ga = 1.2 * (1 + 2 * transition / 3);
    const double expected = 5 * (transition * (1 + transition / 3) + ga * (10 - transition));
    QCOMPARE_NEAR(table.levels[0].bed, expected, 1e-9);
  }

  // An organ so steep that e^(α·BED) overflows still gives probabilities
  // from 0 to 1 and an N0 a course can keep.
  void steepOrganStaysFinite() {
    ToleranceClass t = Lung();
    t.alpha = {100, 100, 100, 0};
    const NTCPTable table = ComputeNTCPTable(Course(RegimenClass::kEBRT, 30, 200), t, 5, 180, Biology());
    QVERIFY(!std::isfinite(table.fit.N0));
    QVERIFY(std::isfinite(table.StoredN0()));
    QCOMPARE(table.levels[0].ntcp, 1.0);
    QCOMPARE(table.levels[19].ntcp, 0.0);
    for (const NTCPLevel &level : table.levels)
      QVERIFY(level.ntcp >= 0 && level.ntcp <= 1);
    QVERIFY(table.sentence.contains(QStringLiteral("N0=infinity")));
  }

  // A tolerance dose below one fraction, or an assumed dose per fraction of
  // 0, fits the model to one fraction: finite numbers, no division by zero.
  void noWholeFraction_data() {
    QTest::addColumn<double>("dose");
    QTest::addColumn<double>("perFraction");
    QTest::newRow("dose of 0") << 0.0 << 180.0;
    QTest::newRow("dose below one fraction") << 100.0 << 180.0;
    QTest::newRow("no dose per fraction") << 4500.0 << 0.0;
  }
  void noWholeFraction() {
    QFETCH(double, dose);
    QFETCH(double, perFraction);
    ToleranceClass t = Lung();
    t.TD5_5[0] = dose;
    const NTCPTable table = ComputeNTCPTable(Course(RegimenClass::kEBRT, 30, 200), t, 5, perFraction, Biology());
    QCOMPARE(table.fit.fractions, 1);
    QCOMPARE(table.fit.dosePerFraction, dose);
    QVERIFY(std::isfinite(table.fit.N0));
    for (const NTCPLevel &level : table.levels)
      QVERIFY(std::isfinite(level.ntcp) && level.ntcp >= 0 && level.ntcp <= 1);
  }

  // The tolerance course: 5000 cGy at 180 cGy is 27 fractions (cut, not
  // rounded) of 5000/27 cGy with the total locked, an EBRT course once a day
  // from Monday to Friday; the organ's alpha for the column's volume, its
  // late repair and its late biology. What the course does not define is
  // left: start, inclusion, radionuclide, dose rate, implant time, colour.
  void toleranceCourse() {
    RegimenClass c = Course(RegimenClass::kLDR, 2, 1000);
    c.courseNum = 3;
    c.bColor = QColor(1, 2, 3);
    c.include = true;
    c.simulation = true;
    c.BID = true;
    c.TxDaysPerWk = 6;
    c.dayEnabled = {false, true, true, true, true, true, true, false};
    c.isotope = 192;
    c.RBE = 1.4;
    c.doseRate = 55;
    c.time = 21;
    c.doseRxPct = 90;
    c.doseTxPct = 110;
    c.EBRTLockedField = kEBRTLockDosePerFraction;
    c.startDate = QelDate::FromYMD(2026, 3, 2);
    const RegimenClass before = c;
    ToleranceClass t = Lung();
    t.TD50_5[1] = 5000;
    Biology bio;
    bio.abAcute = 8;
    QCOMPARE(MakeToleranceCourse(c, bio, t, 9, 180), ToleranceCourseOutcome::Made);
    QCOMPARE(c.name, QStringLiteral("TD 50%/5yr to 2/3 of Lung"));
    QCOMPARE(c.type, int(RegimenClass::kEBRT));
    QCOMPARE(c.RBE, 1.0);
    QCOMPARE(c.totalDose, 5000.0);
    QCOMPARE(c.numFractions, 27);
    QCOMPARE_NEAR(c.RxFrac, 5000.0 / 27, 1e-9);
    QCOMPARE(c.EBRTLockedField, 0);
    QCOMPARE(c.doseRxPct, 100.0);
    QCOMPARE(c.doseTxPct, 100.0);
    QVERIFY(!c.simulation);
    QVERIFY(!c.BID);
    QCOMPARE(c.TxDaysPerWk, 5);
    QCOMPARE(c.dayEnabled, (std::array<bool, 8>{false, true, true, true, true, true, false, false}));
    QCOMPARE(c.numEnabledDays, 5);
    QCOMPARE(c.Alpha, 0.12);
    QCOMPARE(c.LateRepair, 0.25);
    QVERIFY(c.useLateRepair);
    QVERIFY(c.include);
    QCOMPARE(c.isotope, before.isotope);
    QCOMPARE(c.doseRate, before.doseRate);
    QCOMPARE(c.time, before.time);
    QCOMPARE(c.startDate, before.startDate);
    QCOMPARE(c.courseNum, 3);
    QCOMPARE(c.bColor, before.bColor);
    QCOMPARE(bio.abLate, 3.0);
    QCOMPARE(bio.dtLate, 6.0);
    QCOMPARE(bio.dtkLate, 1.2);
    QCOMPARE(bio.abAcute, 8.0);
  }

  // Never a course of no fractions: a dose below one fraction (or of 0) is
  // one fraction of itself.
  void toleranceCourseOfOneFraction_data() {
    QTest::addColumn<double>("dose");
    QTest::newRow("below one fraction") << 100.0;
    QTest::newRow("no dose") << 0.0;
  }
  void toleranceCourseOfOneFraction() {
    QFETCH(double, dose);
    RegimenClass c = Course(RegimenClass::kEBRT, 30, 200);
    ToleranceClass t = Lung();
    t.TD5_5[0] = dose;
    Biology bio;
    QCOMPARE(MakeToleranceCourse(c, bio, t, 5, 180), ToleranceCourseOutcome::Made);
    QCOMPARE(c.numFractions, 1);
    QCOMPARE(c.totalDose, dose);
    QCOMPARE(c.RxFrac, dose);
  }

  // A column outside 5..10, or more fractions than a course can hold:
  // course and biology stay as they were.
  void toleranceCourseRefused_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("perFraction");
    QTest::addColumn<int>("outcome");
    QTest::newRow("organ column") << 4 << 180.0 << int(ToleranceCourseOutcome::NoChoice);
    QTest::newRow("end point column") << 11 << 180.0 << int(ToleranceCourseOutcome::NoChoice);
    QTest::newRow("too many fractions") << 8 << 0.5 << int(ToleranceCourseOutcome::TooManyFractions);
  }
  void toleranceCourseRefused() {
    QFETCH(int, column);
    QFETCH(double, perFraction);
    QFETCH(int, outcome);
    RegimenClass c = Course(RegimenClass::kHDR, 3, 700);
    const RegimenClass before = c;
    Biology bio;
    const Biology bioBefore = bio;
    QCOMPARE(int(MakeToleranceCourse(c, bio, Lung(), column, perFraction)), outcome);
    QCOMPARE(c, before);
    QCOMPARE(bio, bioBefore);
  }

  // The plan's command on the open plan: the active course and the late
  // biology change, the library's late tissue is dropped, nothing else of
  // the plan moves, and the change is told once, course first, then the
  // biology, then the recompute. Without a chosen organ, or for a dose of
  // too many fractions, nothing changes and nothing is told.
  void installIntoThePlan() {
    TestEnv env;
    gTolerance = {Lung(), Lung()};
    gTolerance[1].organ = QStringLiteral("Heart");
    gTolerance[1].abRatio = 2.5;
    gTolerance[1].DT = 5;
    gTolerance[1].DTk = 0.9;
    OpenPlan &plan = OpenPlan::Get();
    plan.Tolerance().SetColumn(6);
    plan.Tolerance().SetDosePerFraction(200);
    EditPlan([](PlanState &p) {
      p.gCourseNum = 2;
      p.gCourse[2].include = true;
    });
    EditPlanBio([&](BiologyState &b) {
      b.gLateName = QStringLiteral("Lung (library)");
      b.gAcuteName = QStringLiteral("Skin (library)");
    });
    plan.Recompute();
    const PlanState planBefore = PlanNow();
    const BiologyState bioBefore = PlanBio();
    const PlanTotals totalsBefore = TotalsNow();
    QStringList told;
    QObject context;
    connect(&plan, &OpenPlan::courseEdited, &context,
            [&told](int course, CourseFields) { told << u"course %1"_s.arg(course); });
    connect(&plan, &OpenPlan::biologyChanged, &context, [&told] { told << u"biology"_s; });
    connect(&plan, &OpenPlan::recomputed, &context, [&told] { told << u"recomputed"_s; });

    plan.Tolerance().SetOrgan(-1);
    QCOMPARE(plan.InstallToleranceCourse(), ToleranceCourseOutcome::NoChoice);
    plan.Tolerance().SetOrgan(2); // beyond the table
    QCOMPARE(plan.InstallToleranceCourse(), ToleranceCourseOutcome::NoChoice);
    plan.Tolerance().SetOrgan(1);
    plan.Tolerance().SetDosePerFraction(0.1); // 30000 fractions
    QCOMPARE(plan.InstallToleranceCourse(), ToleranceCourseOutcome::TooManyFractions);
    QVERIFY(PlanNow() == planBefore);
    QVERIFY(PlanBio() == bioBefore && TotalsNow() == totalsBefore);
    QVERIFY(told.isEmpty());

    plan.Tolerance().SetDosePerFraction(200);
    QCOMPARE(plan.InstallToleranceCourse(), ToleranceCourseOutcome::Made);
    QCOMPARE(told, (QStringList{u"course 2"_s, u"biology"_s, u"recomputed"_s}));
    QCOMPARE(PlanNow().gCourse[2].name, QStringLiteral("TD 5%/5yr to 2/3 of Heart"));
    QCOMPARE(PlanNow().gCourse[2].numFractions, 15);
    QCOMPARE(PlanNow().gCourse[2].totalDose, 3000.0);
    // Every other course as it was, recomputed for the new late biology.
    PlanState expected = planBefore;
    expected.gCourse[2] = PlanNow().gCourse[2];
    RecomputePlan(expected.gCourse, plan.DoseBiology(), plan.Calendar().Holidays());
    for (int i = 0; i < kNumCourses; ++i)
      QCOMPARE(PlanNow().gCourse[i], expected.gCourse[i]);
    QCOMPARE(PlanBio().gABLate, 2.5);
    QCOMPARE(PlanBio().gDTLate, 5.0);
    QCOMPARE(PlanBio().gDTkLate, 0.9);
    QCOMPARE(PlanBio().gLateName, QStringLiteral("none"));
    QCOMPARE(PlanBio().gAcuteName, QStringLiteral("Skin (library)"));
    QCOMPARE(PlanBio().gABAcute, bioBefore.gABAcute);
    // The totals the recompute gave: 15 fractions of 2 Gy for α/β 2.5.
    QCOMPARE_NEAR(TotalsNow().lateBED, 15 * 2 * (1 + 2 / 2.5), 1e-9);
  }
};

QTEST_MAIN(TestNormalTissue)
#include "test_normaltissue.moc"
