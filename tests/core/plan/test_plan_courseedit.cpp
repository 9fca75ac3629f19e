/*
 * Drives the edit rules of a treatment course from data tables and checks what each edit stores,
 * which fields it reports as changed, and whether it asks for a recompute or is refused. A test
 * builds a default course, writes locks and starting values straight into its fields, makes one
 * edit and compares the result with figures worked out by hand. Because the setup bypasses the
 * rules, a starting course may disagree with itself, and the expected values show which parts the
 * edit brings back in line. The arrow steps are tested apart from the edits, since a step moves
 * one field and applies no lock. The environment and program state must exist before the first
 * course is built, as courses take their week from the global preferences.
 */
#include "testsupport.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "state/globals.h"

#include <QtTest>

#include <climits>
#include <utility>

// QFETCH and addColumn carry table values in a QVariant, which needs both types registered. The
// macro specialises a Qt template, so it has to stay outside the anonymous namespace.
Q_DECLARE_METATYPE(CourseField)
Q_DECLARE_METATYPE(CourseFields)

namespace {

using F = CourseField;

// Sets one quantity through its rule; a fraction count is taken whole.
CourseEditResult Set(RegimenClass &c, CourseField field, double value) {
  // Lets one table row name its field as data, so a single test body can cover every rule. The
  // calculation-point dose has no rule and ends in the default branch, which aborts the run
  // instead of letting a mistyped row pass.
  switch (field) {
  case F::TotalDose: return SetCourseTotalDose(c, value);
  case F::Fractions: return SetCourseFractions(c, int(value));
  case F::RxFrac: return SetCourseRxFrac(c, value);
  case F::DoseRate: return SetCourseDoseRate(c, value);
  case F::Time: return SetCourseTime(c, value);
  case F::RBE: return SetCourseRBE(c, value);
  case F::DoseRxPct: return SetCourseDoseRxPct(c, value);
  case F::DoseTxPct: return SetCourseDoseTxPct(c, value);
  default: qFatal("no rule sets this field"); return {};
  }
}

// Returns a reference so that the step tests can both plant a starting value and read the result.
// The fraction count is left out because it is an int, which a double reference cannot bind to; it
// has its own step test.
double &Quantity(RegimenClass &c, CourseField field) {
  switch (field) {
  case F::TotalDose: return c.totalDose;
  case F::RxFrac: return c.RxFrac;
  case F::DoseRate: return c.doseRate;
  case F::Time: return c.time;
  case F::RBE: return c.RBE;
  case F::DoseRxPct: return c.doseRxPct;
  case F::DoseTxPct: return c.doseTxPct;
  default: qFatal("not a quantity of its own"); return c.totalDose;
  }
}

// The fields of a course that an edit may write: comparing them before and
// after shows that an edit touches nothing it does not name.
struct Doses {
  // Modality, radionuclide, locks and dates are not copied, so a comparison of two snapshots says
  // nothing about them. A test that cares about those must compare them itself.
  double totalDose, RxFrac, doseRate, time, RBE, doseRxPct, doseTxPct;
  int numFractions;
  explicit Doses(const RegimenClass &c)
      : totalDose(c.totalDose), RxFrac(c.RxFrac), doseRate(c.doseRate), time(c.time), RBE(c.RBE),
        doseRxPct(c.doseRxPct), doseTxPct(c.doseTxPct), numFractions(c.numFractions) {}
  // Compares the doubles exactly, with no tolerance, which suits a check that nothing was written.
  // A NaN in any field would make a snapshot unequal even to itself.
  bool operator==(const Doses &) const = default;
};

} // namespace

// Qt Test finds its tests among the private slots and runs one once per row of the slot with the
// same name plus _data. Helpers such as Course stay out of that section so that they are not taken
// for tests.
class TestPlanCourseEdit : public QObject {
  Q_OBJECT
private:
  // Owned by the class: created before the first test and deleted after the last, so all tests
  // share one environment.
  TestEnv *mEnv = nullptr;

  // A default course: 6000 cGy in 30 fractions of 200 cGy, both percentages 100.
  static RegimenClass Course(int type) {
    RegimenClass c;
    c.Init(0, gPrefs.Week());
    // The cast accepts any integer, which lets a row pass a code such as 9 that names no modality.
    c.type = Modality(type);
    return c;
  }

private slots:
  void initTestCase() {
    // The environment comes first, so that the reset of the program state already runs inside it.
    mEnv = new TestEnv;
    ResetProgramState();
  }
  void cleanupTestCase() { delete mEnv; }

  // What a user may set of a course, by modality and lock: the quantity a
  // lock holds is closed, a quantity the modality does not have is closed,
  // the rest is open.
  void editableFields_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ebrtLock");
    QTest::addColumn<int>("ldrLock");
    QTest::addColumn<CourseFields>("editable");
    // These three are open under every lock of every known modality. The rows below add to them or
    // take the locked quantity away.
    const CourseFields always = CourseFields(F::RBE) | F::DoseRxPct | F::DoseTxPct;
    const CourseFields three = CourseFields(F::TotalDose) | F::Fractions | F::RxFrac;
    const int ldrAny = kLDRLockDosePerImplant;
    for (const auto &[type, name] :
         {std::pair{kEBRT, "EBRT"}, std::pair{kSRS, "SRS"}, std::pair{kHDR, "HDR"}, std::pair{kSBRT, "SBRT"}}) {
      // Each lock removes just its own quantity from the three linked ones. With the total locked,
      // for example, the count and the dose per fraction remain open; dose rate and time are
      // absent from all three rows.
      QTest::addRow("%s, total dose locked", name)
          << int(type) << int(kEBRTLockTotalDose) << ldrAny << (always | (three & ~CourseFields(F::TotalDose)));
      QTest::addRow("%s, fractions locked", name)
          << int(type) << int(kEBRTLockFractions) << ldrAny << (always | (three & ~CourseFields(F::Fractions)));
      QTest::addRow("%s, dose per fraction locked", name)
          << int(type) << int(kEBRTLockDosePerFraction) << ldrAny << (always | (three & ~CourseFields(F::RxFrac)));
    }
    // The total dose is missing here because an implant course derives it from the dose per
    // implant and the count.
    const CourseFields ldr = always | F::Fractions | F::RxFrac | F::DoseRate | F::Time;
    // An implant's count is open whatever either lock holds.
    QTest::newRow("LDR, dose per implant locked")
        << int(kLDR) << int(kEBRTLockFractions) << int(kLDRLockDosePerImplant) << (ldr & ~CourseFields(F::RxFrac));
    QTest::newRow("LDR, dose rate locked")
        << int(kLDR) << int(kEBRTLockTotalDose) << int(kLDRLockDoseRate) << (ldr & ~CourseFields(F::DoseRate));
    QTest::newRow("LDR, time locked") << int(kLDR) << int(kEBRTLockTotalDose) << int(kLDRLockTime)
                                      << (ldr & ~CourseFields(F::Time));
    // The dose rate is open although the LDR lock is set to hold it, so that lock does not close
    // anything for a permanent implant.
    QTest::newRow("Perm") << int(kPerm) << int(kEBRTLockTotalDose) << int(kLDRLockDoseRate) << (always | F::DoseRate);
    // An unknown modality closes everything, even the percentages and RBE that are otherwise open.
    QTest::newRow("no modality") << 9 << int(kEBRTLockTotalDose) << ldrAny << CourseFields();
  }
  void editableFields() {
    QFETCH(int, type);
    QFETCH(int, ebrtLock);
    QFETCH(int, ldrLock);
    QFETCH(CourseFields, editable);
    RegimenClass c = Course(type);
    c.EBRTLockedField = EBRTLock(ebrtLock);
    c.LDRLockedField = LDRLock(ldrLock);
    QCOMPARE(EditableCourseFields(c), editable);
    // The query for a single field must agree with the whole set, for closed fields as well as
    // open ones, so that the two cannot drift apart.
    for (const CourseField f : {F::TotalDose, F::Fractions, F::RxFrac, F::DoseRate, F::Time, F::TissueDose, F::RBE,
                                F::DoseRxPct, F::DoseTxPct})
      QCOMPARE(CourseFieldEditable(c, f), editable.testFlag(f));
    // The dose at the calculation point follows from the others.
    QVERIFY(!CourseFieldEditable(c, F::TissueDose));
  }

  // Total dose, fractions and dose per fraction of a fractionated course
  // under each lock, from 6000 cGy in 30 fractions.
  void fractionatedLocks_data() {
    // Modality and lock are raw numbers: 0 is EBRT, 1 SRS, 2 HDR and 5 SBRT, while lock 0 holds
    // the total, 1 the fractions and 2 the dose per fraction. Plain integers also allow a lock
    // such as 7 that does not exist.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lock");
    QTest::addColumn<double>("rxFrac");
    QTest::addColumn<double>("txPct");
    QTest::addColumn<double>("rxPct");
    QTest::addColumn<CourseField>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("totalDose");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<double>("rxAfter");
    QTest::addColumn<CourseFields>("changed");
    const CourseFields none;
    // The changed set names the other fields that need showing again, not the one that was set. In
    // this table the calculation-point dose appears just in the rows that set the dose per
    // fraction.
    const CourseFields td = F::TotalDose, nf = F::Fractions, rx = F::RxFrac, d = F::TissueDose;
    // 4500 cGy over the held 30 fractions gives 150 cGy each.
    QTest::newRow("fractions locked, total set")
        << 0 << 1 << 200.0 << 100.0 << 100.0 << F::TotalDose << 4500.0 << 4500.0 << 30 << 150.0 << rx;
    // 5100 / 200 is 25.5, of which 25 fractions are kept. The total stays at the 5100 entered and
    // is not pulled back to 25 x 200 = 5000.
    QTest::newRow("dose/fraction locked, total set, whole part")
        << 0 << 2 << 200.0 << 100.0 << 100.0 << F::TotalDose << 5100.0 << 5100.0 << 25 << 200.0 << nf;
    QTest::newRow("total locked, total set: nothing")
        << 0 << 0 << 200.0 << 100.0 << 100.0 << F::TotalDose << 4500.0 << 6000.0 << 30 << 200.0 << none;
    QTest::newRow("unknown lock, total set: nothing")
        << 0 << 7 << 200.0 << 100.0 << 100.0 << F::TotalDose << 4500.0 << 6000.0 << 30 << 200.0 << none;
    // 6000 / 180 is 33.3, so 33 fractions; the held total does not follow the rounding.
    QTest::newRow("total locked, dose/fraction set, whole part")
        << 0 << 0 << 200.0 << 100.0 << 100.0 << F::RxFrac << 180.0 << 6000.0 << 33 << 180.0 << (nf | d);
    QTest::newRow("total locked, fractions set")
        << 0 << 0 << 200.0 << 100.0 << 100.0 << F::Fractions << 25.0 << 6000.0 << 25 << 240.0 << rx;
    // A count of 0 sets the dose per fraction to 0, which avoids a division by zero.
    QTest::newRow("total locked, no fractions")
        << 0 << 0 << 200.0 << 100.0 << 100.0 << F::Fractions << 0.0 << 6000.0 << 0 << 0.0 << rx;
    // The total is the derived quantity here: 30 x 180 = 5400.
    QTest::newRow("fractions locked, dose/fraction set")
        << 0 << 1 << 200.0 << 100.0 << 100.0 << F::RxFrac << 180.0 << 5400.0 << 30 << 180.0 << (td | d);
    QTest::newRow("fractions locked, fractions set: nothing")
        << 0 << 1 << 200.0 << 100.0 << 100.0 << F::Fractions << 25.0 << 6000.0 << 30 << 200.0 << none;
    QTest::newRow("dose/fraction locked, fractions set")
        << 0 << 2 << 200.0 << 100.0 << 100.0 << F::Fractions << 25.0 << 5000.0 << 25 << 200.0 << td;
    // The held 200 cGy survives the edit, yet the calculation-point dose is still reported so that
    // its display is refreshed.
    QTest::newRow("dose/fraction locked, dose/fraction set: only the label")
        << 0 << 2 << 200.0 << 100.0 << 100.0 << F::RxFrac << 180.0 << 6000.0 << 30 << 200.0 << d;
    QTest::newRow("SRS, fractions locked")
        << 1 << 1 << 200.0 << 100.0 << 100.0 << F::TotalDose << 2000.0 << 2000.0 << 30 << (2000.0 / 30) << rx;
    // 6000 / 700 is 8.57, so 8 fractions. HDR, like SRS and SBRT, goes by the EBRT lock.
    QTest::newRow("HDR, total locked") << 2 << 0 << 200.0 << 100.0 << 100.0 << F::RxFrac << 700.0 << 6000.0 << 8
                                       << 700.0 << (nf | d);
    QTest::newRow("SBRT, dose/fraction locked")
        << 5 << 2 << 200.0 << 100.0 << 100.0 << F::Fractions << 3.0 << 600.0 << 3 << 200.0 << td;
    // A lock derives the whole part up to the count a course can be given
    // dates for; a rounding error does not lose a fraction.
    QTest::newRow("derived count at the bound")
        << 5 << 2 << 10.0 << 100.0 << 100.0 << F::TotalDose << 10.0 * kMaxLockedFractions << 10.0 * kMaxLockedFractions
        << kMaxLockedFractions << 10.0 << nf;
    // 0.1 + 0.2 is slightly more than 0.3 in binary, so 60 divided by it comes out just below 200.
    // Plain truncation would give 199 fractions; the rule has to absorb the rounding error and
    // give 200.
    QTest::newRow("quotient a rounding error short")
        << 0 << 2 << (0.1 + 0.2) << 100.0 << 100.0 << F::TotalDose << 60.0 << 60.0 << 200 << (0.1 + 0.2) << nf;
    // No count follows from a dose of 0, so the count becomes 0 while the held total stays at
    // 6000.
    QTest::newRow("dose/fraction 0 gives no fractions")
        << 0 << 0 << 200.0 << 100.0 << 100.0 << F::RxFrac << 0.0 << 6000.0 << 0 << 0.0 << (nf | d);
    QTest::newRow("total 0 under a held dose/fraction")
        << 0 << 2 << 200.0 << 100.0 << 100.0 << F::TotalDose << 0.0 << 0.0 << 0 << 200.0 << nf;
    // A spread dose is stored through the Rx isodose alone (divided by 100,
    // not by the calculation percentage).
    QTest::newRow("calculation 105%, fractions locked")
        << 0 << 1 << 200.0 << 105.0 << 100.0 << F::TotalDose << 6000.0 << 6000.0 << 30 << 200.0 << rx;
    // 6000 / 30 is 200 cGy at the calculation point, and 200 x 90 / 100 = 180 is what gets stored.
    // In the row before, a calculation percentage of 105 leaves the stored dose at 200.
    QTest::newRow("Rx isodose 90%, fractions locked")
        << 0 << 1 << 200.0 << 100.0 << 90.0 << F::TotalDose << 6000.0 << 6000.0 << 30 << 180.0 << rx;
    // Deriving a count does use the calculation percentage: each 200 cGy fraction adds 200 x 50 /
    // 100 = 100 cGy to the total, so 6000 needs 60 fractions.
    QTest::newRow("calculation 50%, dose/fraction locked")
        << 0 << 2 << 200.0 << 50.0 << 100.0 << F::TotalDose << 6000.0 << 6000.0 << 60 << 200.0 << nf;
  }
  void fractionatedLocks() {
    QFETCH(int, type);
    QFETCH(int, lock);
    QFETCH(double, rxFrac);
    QFETCH(double, txPct);
    QFETCH(double, rxPct);
    QFETCH(CourseField, field);
    QFETCH(double, value);
    QFETCH(double, totalDose);
    QFETCH(int, fractions);
    QFETCH(double, rxAfter);
    QFETCH(CourseFields, changed);
    RegimenClass c = Course(type);
    // Lock and doses are assigned directly, because going through the rules would already move the
    // linked quantities before the edit under test.
    c.EBRTLockedField = EBRTLock(lock);
    c.RxFrac = rxFrac;
    c.doseTxPct = txPct;
    c.doseRxPct = rxPct;
    const CourseEditResult r = Set(c, field, value);
    QCOMPARE(c.totalDose, totalDose);
    QCOMPARE(c.numFractions, fractions);
    QCOMPARE_NEAR(c.RxFrac, rxAfter, 1e-9);
    QCOMPARE(r.changed, changed);
    // Holds for the rows that change nothing too: an edit that meets its own lock is ignored,
    // which is not the same as refused, and still asks for a recompute.
    QVERIFY(r.recompute);
    QVERIFY(!r.refused);
  }

  // Every way a count arrives keeps to the bound: an edit that would pass it
  // is refused and the course stays as it was, total and fractions agreeing.
  void countsPastTheBoundAreRefused_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lock");
    QTest::addColumn<CourseField>("field");
    QTest::addColumn<double>("value");
    // With 0.01 cGy held, 99999 cGy would need 9,999,900 fractions.
    QTest::newRow("tiny dose/fraction held, total set") << 5 << 2 << F::TotalDose << 99999.0;
    // 6000 / 0.1 would be 60,000 fractions.
    QTest::newRow("total held, small dose/fraction set") << 0 << 0 << F::RxFrac << 0.1;
    // One past the bound is already refused, whereas the row in the previous table that lands
    // exactly on it is accepted.
    QTest::newRow("total held, count typed") << 0 << 0 << F::Fractions << double(kMaxLockedFractions + 1);
    QTest::newRow("dose/fraction held, count typed") << 1 << 2 << F::Fractions << 20000.0;
    QTest::newRow("LDR implants typed") << 3 << 2 << F::Fractions << double(kMaxLockedFractions + 1);
  }
  void countsPastTheBoundAreRefused() {
    QFETCH(int, type);
    QFETCH(int, lock);
    QFETCH(CourseField, field);
    QFETCH(double, value);
    RegimenClass c = Course(type);
    c.EBRTLockedField = EBRTLock(lock);
    // One table column feeds both lock fields. The modality decides which of them counts, so 2
    // means dose per fraction held in one case and dose per implant held in the other.
    c.LDRLockedField = LDRLock(lock);
    // Gives the rows with a held dose per fraction a tiny one. At the default 200 cGy a total of
    // 99999 would derive just 499 fractions. The LDR row is left alone, since it types its count
    // directly.
    if (lock == 2 && type != 3)
      c.RxFrac = 0.01;
    // Has to be taken after the setup and before the edit, or the comparison would report the
    // setup as a change.
    const Doses before(c);
    const CourseEditResult r = Set(c, field, value);
    QVERIFY(r.refused);
    QVERIFY(!r.recompute);
    QCOMPARE(Doses(c), before);
    QVERIFY(c.numFractions <= kMaxLockedFractions);
  }

  // LDR implants (2 of them) under each lock, and the permanent implant.
  void implantLocks_data() {
    // Modality 3 is LDR and 4 the permanent implant; lock 2 holds the dose per implant, 3 the dose
    // rate and 4 the time. Dose per implant = rate x time ties the three together, and the total
    // is that dose times the count and the calculation percentage.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lock");
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("hours");
    QTest::addColumn<double>("txPct");
    QTest::addColumn<CourseField>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rxAfter");
    QTest::addColumn<double>("rateAfter");
    QTest::addColumn<double>("hoursAfter");
    QTest::addColumn<int>("implants");
    QTest::addColumn<double>("total");
    QTest::addColumn<CourseFields>("changed");
    const CourseFields td = F::TotalDose, d = F::TissueDose;
    // At the held 50 cGy/h, 600 cGy take 600 / 50 = 12 h, and two implants make 1200 cGy.
    QTest::newRow("rate locked, dose/implant") << 3 << 3 << 500.0 << 50.0 << 10.0 << 100.0 << F::RxFrac << 600.0
                                               << 600.0 << 50.0 << 12.0 << 2 << 1200.0 << (td | d | F::Time);
    // The time gives way: 600 / 40 = 15 h. The rate and the time are never both held, so one of
    // them is free to follow.
    QTest::newRow("dose/implant locked, rate") << 3 << 2 << 600.0 << 50.0 << 12.0 << 100.0 << F::DoseRate << 40.0
                                               << 600.0 << 40.0 << 15.0 << 2 << 1200.0 << (td | F::Time);
    // With the time held, the dose follows the rate: 40 x 12 = 480 cGy per implant and 960 in all.
    QTest::newRow("time locked, rate") << 3 << 4 << 600.0 << 50.0 << 12.0 << 100.0 << F::DoseRate << 40.0 << 480.0
                                       << 40.0 << 12.0 << 2 << 960.0 << (td | F::RxFrac);
    QTest::newRow("time locked, dose/implant") << 3 << 4 << 500.0 << 40.0 << 12.0 << 100.0 << F::RxFrac << 600.0
                                               << 600.0 << 50.0 << 12.0 << 2 << 1200.0 << (td | d | F::DoseRate);
    QTest::newRow("dose/implant locked, time") << 3 << 2 << 600.0 << 50.0 << 12.0 << 100.0 << F::Time << 10.0 << 600.0
                                               << 60.0 << 10.0 << 2 << 1200.0 << (td | F::DoseRate);
    QTest::newRow("rate locked, time") << 3 << 3 << 600.0 << 50.0 << 12.0 << 100.0 << F::Time << 10.0 << 500.0 << 50.0
                                       << 10.0 << 2 << 1000.0 << (td | F::RxFrac);
    // A rate of 0 cannot deliver the held dose in any time, so the time becomes 0 instead of
    // infinite. The dose per implant and the total remain.
    QTest::newRow("dose/implant locked, rate 0") << 3 << 2 << 600.0 << 50.0 << 12.0 << 100.0 << F::DoseRate << 0.0
                                                 << 600.0 << 0.0 << 0.0 << 2 << 1200.0 << (td | F::Time);
    // The mirror case: a time of 0 gives a rate of 0, again without dividing by zero.
    QTest::newRow("dose/implant locked, time 0") << 3 << 2 << 600.0 << 50.0 << 12.0 << 100.0 << F::Time << 0.0 << 600.0
                                                 << 0.0 << 0.0 << 2 << 1200.0 << (td | F::DoseRate);
    // The rate stays at 50, but the total is worked out anew and goes from the default course's
    // 6000 to 2 x 600 = 1200, which is why it is reported.
    QTest::newRow("held quantity set: only the implant total")
        << 3 << 3 << 600.0 << 50.0 << 12.0 << 100.0 << F::DoseRate << 40.0 << 600.0 << 50.0 << 12.0 << 2 << 1200.0
        << td;
    QTest::newRow("implants, any lock") << 3 << 3 << 600.0 << 50.0 << 12.0 << 100.0 << F::Fractions << 3.0 << 600.0
                                        << 50.0 << 12.0 << 3 << 1800.0 << td;
    // Each implant gives 40 x 12 = 480 cGy at the prescription, and the total counts half of it: 2
    // x 480 x 50 / 100 = 480.
    QTest::newRow("calculation 50%, time locked, rate")
        << 3 << 4 << 600.0 << 50.0 << 12.0 << 50.0 << F::DoseRate << 40.0 << 480.0 << 40.0 << 12.0 << 2 << 480.0
        << (td | F::RxFrac);
    // Rate x 1.44 x half-life, with 408 h for Pd-103, gives 10 x 1.44 x 408 = 5875.2 cGy. The
    // count of 2 does not multiply it.
    QTest::newRow("perm, Pd-103") << 4 << 2 << 200.0 << 5.0 << 0.0 << 100.0 << F::DoseRate << 10.0 << 200.0 << 10.0
                                  << 0.0 << 2 << 10 * 1.44 * 408.0 << td;
    // The total stays at the default 6000 although 5 cGy/h would give 2937.6, so an ignored edit
    // does not recalculate it either.
    QTest::newRow("perm, implants ignored") << 4 << 2 << 200.0 << 5.0 << 0.0 << 100.0 << F::Fractions << 9.0 << 200.0
                                            << 5.0 << 0.0 << 2 << 6000.0 << CourseFields();
    QTest::newRow("perm, dose/implant ignored but the label")
        << 4 << 2 << 200.0 << 5.0 << 0.0 << 100.0 << F::RxFrac << 90.0 << 200.0 << 5.0 << 0.0 << 2 << 6000.0 << d;
  }
  void implantLocks() {
    QFETCH(int, type);
    QFETCH(int, lock);
    QFETCH(double, rx);
    QFETCH(double, rate);
    QFETCH(double, hours);
    QFETCH(double, txPct);
    QFETCH(CourseField, field);
    QFETCH(double, value);
    QFETCH(double, rxAfter);
    QFETCH(double, rateAfter);
    QFETCH(double, hoursAfter);
    QFETCH(int, implants);
    QFETCH(double, total);
    QFETCH(CourseFields, changed);
    RegimenClass c = Course(type);
    // Fixes the half-life used in the permanent implant's row; the LDR totals do not depend on it.
    c.isotope = 103;
    c.LDRLockedField = LDRLock(lock);
    c.EBRTLockedField = kEBRTLockTotalDose;
    // The total is deliberately not adjusted to the two implants. It stays at 6000, so an expected
    // 1200 can come just from the edit having rewritten it.
    c.numFractions = 2;
    c.RxFrac = rx;
    c.doseRate = rate;
    c.time = hours;
    c.doseTxPct = txPct;
    const CourseEditResult r = Set(c, field, value);
    QCOMPARE_NEAR(c.RxFrac, rxAfter, 1e-9);
    QCOMPARE_NEAR(c.doseRate, rateAfter, 1e-9);
    QCOMPARE_NEAR(c.time, hoursAfter, 1e-9);
    QCOMPARE(c.numFractions, implants);
    QCOMPARE_NEAR(c.totalDose, total, 1e-6);
    QCOMPARE(r.changed, changed);
    QVERIFY(r.recompute);
  }

  // The implant total follows the radionuclide's half-life; nothing else
  // of the course enters it.
  void permTotal() {
    RegimenClass c = Course(RegimenClass::kPerm);
    // The count, dose per fraction and time get values that would visibly shift the total if the
    // formula used them.
    c.doseRate = 7;
    c.numFractions = 99;
    c.RxFrac = 1;
    c.time = 5;
    for (int code : {103, 125, 192}) {
      c.isotope = code;
      CalcCoursePermTotalDose(c);
      QCOMPARE(c.totalDose, 7 * 1.44 * GetIsotopeThalf(code));
    }
  }

  // The modality brings its RBE; HDR takes Ir-192 unless the course holds
  // an afterloader's source. No dose, count or lock moves.
  void modality_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("isotope");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("isotopeAfter");
    QTest::addColumn<double>("rbe");
    // Of the radionuclides tried, Co-60 and Ir-192 stay on a change to HDR, while I-125, Pd-103
    // and Cs-137 are replaced by Ir-192.
    QTest::newRow("EBRT I-125 to HDR") << 0 << 125 << 2 << 192 << 1.0;
    QTest::newRow("EBRT Pd-103 to HDR") << 0 << 103 << 2 << 192 << 1.0;
    QTest::newRow("LDR Cs-137 to HDR") << 3 << 137 << 2 << 192 << 1.0;
    QTest::newRow("EBRT Co-60 to HDR") << 0 << 60 << 2 << 60 << 1.0;
    QTest::newRow("SBRT Ir-192 to HDR") << 5 << 192 << 2 << 192 << 1.0;
    // LDR and permanent implants take the RBE of the radionuclide, here 1.4 for I-125. The
    // external beam modalities set 1.0 and keep the radionuclide, so a later return to an implant
    // finds it again.
    QTest::newRow("EBRT I-125 to LDR") << 0 << 125 << 3 << 125 << 1.4;
    QTest::newRow("HDR Ir-192 to LDR") << 2 << 192 << 3 << 192 << 1.0;
    QTest::newRow("EBRT Pd-103 to Perm") << 0 << 103 << 4 << 103 << 1.9;
    QTest::newRow("HDR Ir-192 to EBRT") << 2 << 192 << 0 << 192 << 1.0;
    QTest::newRow("LDR I-125 to SRS") << 3 << 125 << 1 << 125 << 1.0;
    QTest::newRow("LDR I-125 to SBRT") << 3 << 125 << 5 << 125 << 1.0;
  }
  void modality() {
    QFETCH(int, from);
    QFETCH(int, isotope);
    QFETCH(int, to);
    QFETCH(int, isotopeAfter);
    QFETCH(double, rbe);
    RegimenClass c = Course(Modality(from));
    c.isotope = isotope;
    // No row expects 3.3, so an RBE left over from before the change cannot pass unnoticed.
    c.RBE = 3.3;
    c.EBRTLockedField = kEBRTLockFractions;
    const RegimenClass before = c;
    const CourseEditResult r = SetCourseModality(c, Modality(to));
    // Just the RBE is reported as changed, even in the rows where the radionuclide is replaced as
    // well.
    QCOMPARE(r, (CourseEditResult{CourseFields(F::RBE), true, false}));
    QCOMPARE(c.type, to);
    QCOMPARE(c.isotope, isotopeAfter);
    QCOMPARE(c.RBE, rbe);
    QCOMPARE(c.totalDose, before.totalDose);
    QCOMPARE(c.numFractions, before.numFractions);
    QCOMPARE(c.RxFrac, before.RxFrac);
    QCOMPARE(c.doseRate, before.doseRate);
    QCOMPARE(c.EBRTLockedField, before.EBRTLockedField);
    QCOMPARE(c.LDRLockedField, before.LDRLockedField);
    // A code that names no modality is refused and changes nothing.
    QVERIFY(SetCourseModality(c, Modality(9)).refused);
    QCOMPARE(c.type, to);
  }

  // The radionuclide brings its RBE whatever the modality, and asks for
  // every shown quantity to be shown again; a permanent implant's total
  // follows the half-life.
  void radionuclide() {
    // HDR keeps Pd-103 here, because the replacement by Ir-192 belongs to a change of modality and
    // not to a choice of radionuclide. EBRT likewise takes the 1.9 that a change of modality would
    // reset to 1.0.
    for (Modality type : {kEBRT, kHDR, kLDR, kPerm}) {
      RegimenClass c = Course(type);
      c.doseRate = 7;
      const double total = c.totalDose;
      const CourseEditResult r = SetCourseRadionuclide(c, 103);
      QCOMPARE(c.isotope, 103);
      QCOMPARE(c.RBE, 1.9);
      QVERIFY(r.recompute && !r.refused);
      for (CourseField f :
           {F::TotalDose, F::Fractions, F::RxFrac, F::DoseRate, F::Time, F::RBE, F::DoseRxPct, F::DoseTxPct})
        QVERIFY(r.changed.testFlag(f));
      QCOMPARE(c.totalDose, type == kPerm ? 7 * 1.44 * GetIsotopeThalf(103) : total);
    }
  }

  // A dose rate on a course without one changes nothing and asks for no
  // recompute; a time is taken by the LDR lock whatever the modality.
  void quantitiesOutsideTheModality() {
    RegimenClass c = Course(RegimenClass::kEBRT);
    const Doses before(c);
    const CourseEditResult r = SetCourseDoseRate(c, 80);
    QCOMPARE(Doses(c), before);
    QVERIFY(!r.recompute);
    QVERIFY(!r.refused);
    QCOMPARE(r.changed, CourseFields());

    // The refused-nothing edit above left the course at its defaults, so the count is still 30: 50
    // x 2 = 100 cGy per fraction and 30 x 100 = 3000 in total.
    c.LDRLockedField = kLDRLockDoseRate; // dose rate held: the dose per fraction follows
    c.doseRate = 50;
    const CourseEditResult t = SetCourseTime(c, 2);
    QCOMPARE(c.RxFrac, 100.0);
    QCOMPARE(c.totalDose, 3000.0);
    QCOMPARE(t.changed, F::RxFrac | F::TotalDose);
  }

  // The percentages: 0 is refused and leaves the course; the Rx isodose
  // moves only the dose at the calculation point, the calculation
  // percentage the total as well. RBE stands alone.
  void percentagesAndRBE_data() {
    QTest::addColumn<CourseField>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("dose");
    QTest::addColumn<CourseFields>("changed");
    // The calculation-point dose is the prescribed dose divided by the Rx isodose: 200 / 0.80 =
    // 250, and at 500 % it is 200 / 5 = 40. The latter also shows that a typed percentage may
    // exceed the 200 at which the arrows stop.
    QTest::newRow("Rx isodose 80") << F::DoseRxPct << 80.0 << false << 5000.0 << 250.0 << CourseFields(F::TissueDose);
    QTest::newRow("Rx isodose 500") << F::DoseRxPct << 500.0 << false << 5000.0 << 40.0 << CourseFields(F::TissueDose);
    QTest::newRow("Rx isodose 0") << F::DoseRxPct << 0.0 << true << 5000.0 << 200.0 << CourseFields();
    // 200 x 1.05 = 210 per fraction, and 25 x 210 = 5250 in total.
    QTest::newRow("calculation 105") << F::DoseTxPct << 105.0 << false << 5250.0 << 210.0
                                     << (F::TotalDose | F::TissueDose);
    QTest::newRow("calculation 0") << F::DoseTxPct << 0.0 << true << 5000.0 << 200.0 << CourseFields();
    // NaN compares false with everything, so a check written as "refuse if <= 0" would let it
    // through.
    QTest::newRow("calculation NaN") << F::DoseTxPct << qQNaN() << true << 5000.0 << 200.0 << CourseFields();
    // Unlike a percentage, an RBE of 0 is accepted. It reports no other field but still asks for a
    // recompute.
    QTest::newRow("RBE 0") << F::RBE << 0.0 << false << 5000.0 << 200.0 << CourseFields();
  }
  void percentagesAndRBE() {
    QFETCH(CourseField, field);
    QFETCH(double, value);
    QFETCH(bool, refused);
    QFETCH(double, total);
    QFETCH(double, dose);
    QFETCH(CourseFields, changed);
    RegimenClass c = Course(RegimenClass::kEBRT);
    // Count and total are set as a pair that agrees with the default 200 cGy (25 x 200 = 5000), so
    // any later difference comes from the edit.
    c.numFractions = 25;
    c.totalDose = 5000;
    const Doses before(c);
    const CourseEditResult r = Set(c, field, value);
    QCOMPARE(r.refused, refused);
    QCOMPARE(r.recompute, !refused);
    QCOMPARE(r.changed, changed);
    // A refused value was never stored, so the checks on the stored value below do not apply to
    // it.
    if (refused) {
      QCOMPARE(Doses(c), before);
      return;
    }
    QCOMPARE(Quantity(c, field), value);
    QCOMPARE(c.totalDose, total);
    QCOMPARE_NEAR(GetDosePerFraction(c), dose, 1e-9);
    QCOMPARE(c.numFractions, 25);
  }

  // Steps, the larger step, and the one-sided limits.
  void steps_data() {
    QTest::addColumn<CourseField>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<double>("expected");
    // The ordinary step of the total is 20 and the larger one 100.
    QTest::newRow("total up, larger") << F::TotalDose << 0 << 10.0 << true << true << 110.0;
    QTest::newRow("total up") << F::TotalDose << 0 << 10.0 << true << false << 30.0;
    QTest::newRow("total up to the limit") << F::TotalDose << 0 << 99990.0 << true << false << 99999.9;
    QTest::newRow("total down to 0") << F::TotalDose << 0 << 15.0 << false << false << 0.0;
    // The upper limit stops upward steps alone. A value already above it goes down by an ordinary
    // step and is not pulled to the limit at once.
    QTest::newRow("total above the limit steps down") << F::TotalDose << 0 << 200000.0 << false << true << 199900.0;
    QTest::newRow("Rx fraction down, larger") << F::RxFrac << 0 << 3.0 << false << true << 0.0;
    QTest::newRow("Rx fraction up to the limit") << F::RxFrac << 0 << 9999.5 << true << false << 9999.9;
    QTest::newRow("time up, larger") << F::Time << 3 << 998.0 << true << true << 999.0;
    QTest::newRow("LDR dose rate") << F::DoseRate << 3 << 10.0 << true << false << 11.0;
    // The arrow moves the field itself, even for EBRT, where setting a dose rate through its rule
    // does nothing.
    QTest::newRow("EBRT dose rate, larger") << F::DoseRate << 0 << 10.0 << true << true << 15.0;
    QTest::newRow("perm dose rate") << F::DoseRate << 4 << 10.0 << true << false << 10.1;
    QTest::newRow("perm dose rate, larger") << F::DoseRate << 4 << 10.0 << false << true << 9.5;
    QTest::newRow("dose rate up to the limit") << F::DoseRate << 3 << 9998.5 << true << false << 9999.0;
    QTest::newRow("RBE down to 0") << F::RBE << 0 << 0.05 << false << false << 0.0;
    QTest::newRow("RBE up") << F::RBE << 0 << 1.234 << true << false << 1.334;
    QTest::newRow("Rx % down to 1") << F::DoseRxPct << 0 << 1.5 << false << false << 1.0;
    QTest::newRow("Rx % up, larger, to 200") << F::DoseRxPct << 0 << 198.0 << true << true << 200.0;
    QTest::newRow("Rx % 500 down") << F::DoseRxPct << 0 << 500.0 << false << false << 499.0;
    QTest::newRow("Tx % 0.5 up") << F::DoseTxPct << 0 << 0.5 << true << false << 1.5;
    // Below the lower limit a step down lands on the limit, so the value rises from 0.5 to 1. A
    // step up from 0.5 ignores that limit and gives 1.5.
    QTest::newRow("Tx % 0.5 down to 1") << F::DoseTxPct << 0 << 0.5 << false << false << 1.0;
  }
  void steps() {
    QFETCH(CourseField, field);
    QFETCH(int, type);
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(bool, larger);
    QFETCH(double, expected);
    RegimenClass c = Course(type);
    Quantity(c, field) = start;
    // Copied after the start value is planted. The stepped field is then carried over into the
    // copy, so the final comparison can fail just because of another quantity.
    RegimenClass others = c;
    StepCourseField(c, field, up, larger);
    QCOMPARE_NEAR(Quantity(c, field), expected, 1e-9);
    Quantity(others, field) = Quantity(c, field);
    QCOMPARE(Doses(c), Doses(others)); // the step leaves the other quantities alone
  }

  void fractionSteps_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<int>("expected");
    QTest::newRow("30 up") << 30 << true << false << 31;
    QTest::newRow("30 down, larger") << 30 << false << true << 25;
    QTest::newRow("3 down, larger, to 0") << 3 << false << true << 0;
    QTest::newRow("near the bound up, larger, to it") << kMaxLockedFractions - 2 << true << true << kMaxLockedFractions;
    // As with the doses, a count beyond the bound steps down by one and is not cut to the bound.
    QTest::newRow("beyond the bound down") << 50000 << false << false << 49999;
    QTest::newRow("-3 up") << -3 << true << false << -2;
    // INT_MAX + 5 does not fit in an int, so the step must not be computed in plain int
    // arithmetic; the result is the bound. INT_MIN - 5 likewise has to end at 0.
    QTest::newRow("largest count up") << INT_MAX << true << true << kMaxLockedFractions;
    QTest::newRow("smallest count down") << INT_MIN << false << true << 0;
  }
  void fractionSteps() {
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(bool, larger);
    QFETCH(int, expected);
    RegimenClass c = Course(RegimenClass::kEBRT);
    c.numFractions = start;
    const double total = c.totalDose;
    StepCourseField(c, F::Fractions, up, larger);
    QCOMPARE(c.numFractions, expected);
    QCOMPARE(c.totalDose, total); // the lock logic is the edit's, after the step
  }

  // The rules the arrows show, and the quantity without arrows.
  void stepRules() {
    // A rule lists the ordinary step, the larger step, the lowest and the highest value. The
    // modality matters for the dose rate, where a permanent implant moves in tenths of the LDR
    // steps.
    QCOMPARE(CourseStepRule(F::DoseRate, RegimenClass::kPerm), (StepRule{0.1, 0.5, 0, 9999}));
    QCOMPARE(CourseStepRule(F::DoseRate, RegimenClass::kLDR), (StepRule{1, 5, 0, 9999}));
    QCOMPARE(CourseStepRule(F::Fractions, RegimenClass::kEBRT), (StepRule{1, 5, 0, double(kMaxLockedFractions)}));
    RegimenClass c = Course(RegimenClass::kEBRT);
    const Doses before(c);
    // The calculation-point dose is derived, so stepping it must be a harmless no-op and not an
    // error.
    StepCourseField(c, F::TissueDose, true, true);
    QCOMPARE(Doses(c), before);
  }
};

// Supplies a main with a QCoreApplication, so no display is needed. As the class is declared in
// this source file, its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestPlanCourseEdit)
#include "test_plan_courseedit.moc"
