#include "testsupport.h"

#include "model/biology.h"
#include "model/dose.h"
#include "model/regimen.h"
#include "plan/escsolve.h"
#include "plan/makeup.h"
#include "plan/recompute.h"
#include "schedule/holiday.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Plan = std::array<RegimenClass, kNumCourses>;

// A plan from a picture of its courses: "i" included, "a"/"l"/"b" tagged as
// intended for acute, late or both, "-" neither; a number after the mark is
// the course's fractions (default 10).
Plan PlanOf(const QStringList &marks) {
  Plan p;
  for (int i = 0; i < kNumCourses; ++i) {
    p[i].numFractions = 10;
    const QString m = marks.value(i);
    p[i].include = m.contains(QLatin1Char('i'));
    p[i].AcuteIntended = m.contains(QLatin1Char('a')) || m.contains(QLatin1Char('b'));
    p[i].LateIntended = m.contains(QLatin1Char('l')) || m.contains(QLatin1Char('b'));
    QString digits;
    for (QChar ch : m)
      if (ch.isDigit())
        digits += ch;
    if (!digits.isEmpty())
      p[i].numFractions = digits.toInt();
  }
  return p;
}

} // namespace

class TestPlanMakeup : public QObject {
  Q_OBJECT

private slots:
  // The defaults drawn from the plan, one row per situation.
  void defaults_data() {
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<bool>("acuteEffects");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<int>("intended");
    QTest::addColumn<int>("makeup");
    QTest::addColumn<int>("fractions");
    // No tags: the effect shown decides, and course 8 is the intended one.
    QTest::newRow("no tags, acute shown") << QStringList{u"i"_s, u"i"_s} << true << true << 7 << 2 << 0;
    QTest::newRow("no tags, late shown") << QStringList{u"i"_s, u"i"_s} << false << false << 7 << 2 << 0;
    QTest::newRow("only acute tags") << QStringList{u"a30"_s, u"i12"_s} << false << true << 0 << 2 << 18;
    QTest::newRow("only late tags") << QStringList{u"l30"_s, u"i12"_s} << true << false << 0 << 2 << 18;
    QTest::newRow("both kinds, acute shown") << QStringList{u"l"_s, u"a30"_s, u"i10"_s} << true << true << 1 << 3 << 20;
    QTest::newRow("both kinds, late shown")
        << QStringList{u"l30"_s, u"a"_s, u"i10"_s} << false << false << 0 << 3 << 20;
    QTest::newRow("several tagged, lowest wins")
        << QStringList{u""_s, u""_s, u"a20"_s, u"a30"_s} << true << true << 2 << 7 << 20;
    QTest::newRow("nothing included") << QStringList{u"a25"_s} << true << true << 0 << 7 << 25;
    QTest::newRow("last included course 7")
        << QStringList{u"a40"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"i10"_s} << true << true << 0 << 7 << 30;
    QTest::newRow("last included course 8")
        << QStringList{u"a40"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"i10"_s} << true << true << 0 << 7 << 30;
    QTest::newRow("course 3 last, course 6 intended")
        << QStringList{u"i5"_s, u"i5"_s, u"i5"_s, u""_s, u""_s, u"a30"_s} << true << true << 5 << 3 << 15;
    QTest::newRow("more delivered than intended")
        << QStringList{u"a30"_s, u"i20"_s, u"i20"_s} << true << true << 0 << 3 << 0;
    QTest::newRow("included simulations count")
        << QStringList{u"a30"_s, u"i10"_s, u"i10"_s} << true << true << 0 << 3 << 10;
    QTest::newRow("intended course included") << QStringList{u"ia30"_s, u"i10"_s} << true << true << 0 << 2 << 20;
  }
  void defaults() {
    QFETCH(QStringList, courses);
    QFETCH(bool, acuteEffects);
    QFETCH(bool, acute);
    QFETCH(int, intended);
    QFETCH(int, makeup);
    QFETCH(int, fractions);
    Plan p = PlanOf(courses);
    if (QLatin1StringView(QTest::currentDataTag()) == u"included simulations count")
      p[2].simulation = true;
    const MakeupChoice m = DefaultMakeup(p, acuteEffects);
    QCOMPARE(m.makeupAcute, acute);
    QCOMPARE(m.intendedCourseNum, intended);
    QCOMPARE(m.makeupCourseNum, makeup);
    QCOMPARE(m.makeupFractions, fractions);
  }

  void owed_data() {
    QTest::addColumn<bool>("acute");
    QTest::addColumn<double>("intended");
    QTest::addColumn<double>("delivered");
    QTest::addColumn<double>("owed");
    QTest::newRow("acute owed") << true << 60.0 << 48.5 << 11.5;
    QTest::newRow("late owed") << false << 60.0 << 48.5 << 11.5;
    QTest::newRow("nothing owed") << true << 48.5 << 60.0 << 0.0;
    QTest::newRow("exactly delivered") << false << 60.0 << 60.0 << 0.0;
  }
  void owed() {
    QFETCH(bool, acute);
    QFETCH(double, intended);
    QFETCH(double, delivered);
    QFETCH(double, owed);
    RegimenClass c;
    c.SetBED(intended, acute);
    c.SetBED(999, !acute); // the other effect plays no part
    const double acuteTotal = acute ? delivered : -1;
    const double lateTotal = acute ? -1 : delivered;
    QCOMPARE(IntendedBED(c, acute), intended);
    QCOMPARE(DeliveredBED(acute, acuteTotal, lateTotal), delivered);
    QCOMPARE_NEAR(OwedBED(c, acute, acuteTotal, lateTotal), owed, 1e-12);
  }

  // Calculate is offered only where the installed course can deliver what
  // is owed: not into the intended course or one already delivered, not
  // with fewer than one fraction, not for nothing.
  void canCalculate_data() {
    QTest::addColumn<int>("makeup");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<double>("owed");
    QTest::addColumn<bool>("can");
    QTest::newRow("free course") << 3 << 5 << 11.5 << true;
    QTest::newRow("into the intended course") << 0 << 5 << 11.5 << false;
    QTest::newRow("into a delivered course") << 1 << 5 << 11.5 << false;
    QTest::newRow("no fractions") << 3 << 0 << 11.5 << false;
    QTest::newRow("nothing owed") << 3 << 5 << 0.0 << false;
    QTest::newRow("out of range") << 8 << 5 << 11.5 << false;
  }
  void canCalculate() {
    QFETCH(int, makeup);
    QFETCH(int, fractions);
    QFETCH(double, owed);
    QFETCH(bool, can);
    const Plan p = PlanOf({u"a30"_s, u"i10"_s, u"i10"_s});
    MakeupChoice m;
    m.intendedCourseNum = 0;
    m.makeupCourseNum = makeup;
    m.makeupFractions = fractions;
    QCOMPARE(MakeupCanCalculate(p, m, owed), can);
  }

  void loadTarget() {
    RegimenClass esc;
    esc.matchTR = true;
    esc.type = RegimenClass::kLDR;
    esc.isotope = 137;
    esc.RBE = 1.3;
    esc.time = 20;
    esc.BID = true;
    RegimenClass intended;
    intended.type = RegimenClass::kHDR;
    intended.name = QStringLiteral("Cervix");
    intended.doseRxPct = 90;
    intended.doseTxPct = 110;
    LoadMakeupTarget(esc, intended, 11.5, 4);
    QCOMPARE(esc.targetBED, 11.5);
    QVERIFY(!esc.matchTR);
    QCOMPARE(esc.type, int(RegimenClass::kHDR));
    QCOMPARE(esc.name, QStringLiteral("Makeup for Cervix"));
    QCOMPARE(esc.numFractions, 4);
    QCOMPARE(esc.doseRxPct, 90.0);
    QCOMPARE(esc.doseTxPct, 110.0);
    QCOMPARE(esc.RxFrac, 1.0);
    // What the ESC window holds stays.
    QCOMPARE(esc.isotope, 137);
    QCOMPARE(esc.RBE, 1.3);
    QCOMPARE(esc.time, 20.0);
    QVERIFY(esc.BID);
  }

  // The installed course carries the solved prescription exactly, so that
  // its own BED, computed as the plan computes it, is the BED owed; whatever
  // prescription, lock and percentages the course held before.
  void installDeliversWhatIsOwed_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("rxPct");
    QTest::addColumn<double>("txPct");
    using R = RegimenClass;
    QTest::newRow("EBRT acute") << int(R::kEBRT) << true << 0 << 100.0 << 100.0;
    QTest::newRow("EBRT late, 90 % line") << int(R::kEBRT) << false << 0 << 90.0 << 100.0;
    QTest::newRow("SBRT to 105 %") << int(R::kSBRT) << true << 0 << 100.0 << 105.0;
    QTest::newRow("HDR late") << int(R::kHDR) << false << 0 << 100.0 << 100.0;
    QTest::newRow("SRS acute") << int(R::kSRS) << true << 0 << 80.0 << 100.0;
    QTest::newRow("LDR acute") << int(R::kLDR) << true << 0 << 100.0 << 100.0;
    QTest::newRow("LDR late, 85 % line") << int(R::kLDR) << false << 0 << 85.0 << 100.0;
    QTest::newRow("Perm late") << int(R::kPerm) << false << 0 << 100.0 << 100.0;
    QTest::newRow("LDR TDF") << int(R::kLDR) << true << 1 << 100.0 << 100.0;
    QTest::newRow("Perm TDF") << int(R::kPerm) << true << 1 << 100.0 << 100.0;
  }
  void installDeliversWhatIsOwed() {
    QFETCH(int, type);
    QFETCH(bool, acute);
    QFETCH(int, model);
    QFETCH(double, rxPct);
    QFETCH(double, txPct);
    Biology bio;
    bio.model = BioModel(model);
    HolidayClass national, user;
    Plan plan;

    RegimenClass intended;
    intended.type = Modality(type);
    intended.name = QStringLiteral("Prostate");
    intended.doseRxPct = rxPct;
    intended.doseTxPct = txPct;
    RegimenClass esc;
    esc.autoStart = false;
    esc.isotope = 192;
    esc.RBE = 1.0;
    esc.time = 30;
    esc.Thalf = 0.75; // the biology the solve uses goes with the course
    const double owed = 23.75;
    LoadMakeupTarget(esc, intended, owed, type == RegimenClass::kLDR || type == RegimenClass::kPerm ? 1 : 7);
    const ESCSolution s = SolveESC(esc, 0, acute, bio, plan, HolidayLists{national, user});
    QVERIFY(!s.unreachable);
    QVERIFY(std::fabs(esc.GetBED(acute) - owed) < 1e-6);

    RegimenClass course;
    course.courseNum = 4;
    course.doseRxPct = 80; // the course's own percentage before the install plays no part
    course.RxFrac = 123;
    course.EBRTLockedField = kEBRTLockTotalDose;
    course.LDRLockedField = kLDRLockDoseRate;
    course.isotope = 125;
    course.RBE = 1.4;
    course.AcuteIntended = true;
    course.startDate = QelDate::FromYMD(2024, 5, 6);
    course.TxDaysPerWk = 4;
    InstallMakeupCourse(course, esc);

    QCOMPARE(course.type, type);
    QCOMPARE(course.numFractions, esc.numFractions);
    QCOMPARE(course.RxFrac, esc.RxFrac);
    QCOMPARE(course.doseRxPct, rxPct);
    QCOMPARE(course.doseTxPct, txPct);
    QCOMPARE(course.RBE, esc.RBE);
    QCOMPARE(course.isotope, esc.isotope);
    QCOMPARE(course.Thalf, 0.75);
    QCOMPARE(course.name, QStringLiteral("Makeup for Prostate"));
    QVERIFY(course.include);
    QCOMPARE(course.EBRTLockedField, 1);
    if (type == RegimenClass::kLDR) {
      QCOMPARE(course.time, esc.time);
      QCOMPARE(course.doseRate, esc.doseRate);
      QCOMPARE(course.LDRLockedField, 3);
    }
    if (type == RegimenClass::kPerm)
      QCOMPARE(course.doseRate, esc.doseRate);
    else
      QCOMPARE_NEAR(course.totalDose, course.numFractions * GetDosePerFraction(course), 1e-9);
    // What the course keeps of its own.
    QCOMPARE(course.courseNum, 4);
    QVERIFY(course.AcuteIntended);
    QCOMPARE(course.startDate, QelDate::FromYMD(2024, 5, 6));
    QCOMPARE(course.TxDaysPerWk, 4);

    // Its BED as the plan computes it: what was owed.
    course.numDays = esc.numDays;
    CalcCourseBED(course, bio);
    QVERIFY2(std::fabs(course.GetBED(acute) - owed) < 1e-6, qPrintable(QString::number(course.GetBED(acute), 'g', 15)));
  }
  // The make-up in the plan: it starts on the first treatment day after the
  // last course given, and its prescription lifts the plan's total of the
  // effect by what is owed, counted with the repopulation and late repair
  // its own dates add; the courses given keep their dates and doses.
  void solvedInThePlan_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<int>("fractions");
    using R = RegimenClass;
    QTest::newRow("EBRT acute") << int(R::kEBRT) << true << 5;
    QTest::newRow("HDR acute") << int(R::kHDR) << true << 2;
    QTest::newRow("EBRT late") << int(R::kEBRT) << false << 5;
    QTest::newRow("LDR late") << int(R::kLDR) << false << 1;
    QTest::newRow("LDR acute") << int(R::kLDR) << true << 2;
    QTest::newRow("Perm late") << int(R::kPerm) << false << 1;
  }
  void solvedInThePlan() {
    QFETCH(int, type);
    QFETCH(bool, acute);
    QFETCH(int, fractions);
    Biology bio;
    bio.inclProlif = true;
    bio.genericProlif = true;
    HolidayClass national, user;
    const HolidayLists holidays{national, user};
    Plan p;
    for (int i = 0; i < kNumCourses; ++i) {
      p[i].courseNum = i;
      p[i].k = 0.6;
      p[i].useLateRepair = true;
      p[i].LateRepair = 0.5;
      p[i].startDate = QelDate::FromYMD(2026, 4, 20);
    }
    // Given: 15 and then 10 fractions of 180 cGy, a week missed between.
    const auto Given = [&p](int i, int n, const QelDate &start) {
      p[i].include = true;
      p[i].numFractions = n;
      p[i].RxFrac = 180;
      p[i].totalDose = n * 180.0;
      p[i].startDate = start;
    };
    Given(0, 15, QelDate::FromYMD(2026, 3, 2));
    Given(1, 10, QelDate::FromYMD(2026, 3, 30)); // ends Friday 10 April
    // Intended, of the make-up's modality, left out of the totals.
    RegimenClass &intended = p[7];
    intended.type = Modality(type);
    intended.name = QStringLiteral("As prescribed");
    intended.startDate = QelDate::FromYMD(2026, 3, 2);
    intended.isotope = type == RegimenClass::kPerm ? 125 : 192;
    intended.numFractions = type == RegimenClass::kLDR ? 3 : 30;
    intended.RxFrac = type == RegimenClass::kLDR ? 2500 : 200;
    intended.time = 40;
    intended.doseRate = type == RegimenClass::kPerm ? 7 : 62.5;
    intended.totalDose = intended.numFractions * intended.RxFrac;
    const PlanTotals before = RecomputePlan(p, bio, holidays);
    const double owed = OwedBED(p[7], acute, before.acuteBED, before.lateBED);
    QVERIFY2(owed > 1, qPrintable(QString::number(owed)));

    RegimenClass esc;
    esc.autoStart = false;
    esc.startDate = QelDate::FromYMD(2026, 3, 2);
    esc.k = 0.6;
    esc.isotope = intended.isotope;
    esc.RBE = 1;
    esc.time = 40;
    LoadMakeupTarget(esc, intended, owed, fractions);
    SolveESC(esc, before.BED(acute), acute, bio, p, holidays);
    const Plan given = p;
    const std::optional<RegimenClass> made =
        SolveMakeupCourse(p, 4, esc, acute, before.BED(acute) + owed, bio, holidays);
    QVERIFY(made);
    QCOMPARE(p, given); // solved on copies
    QCOMPARE(made->startDate, QelDate::FromYMD(2026, 4, 13));
    QCOMPARE(made->type, type);
    QCOMPARE(made->numFractions, fractions);
    QVERIFY(made->include);

    p[4] = *made;
    const PlanTotals after = RecomputePlan(p, bio, holidays);
    QVERIFY2(std::fabs(after.BED(acute) - (before.BED(acute) + owed)) < 1e-6,
             qPrintable(QStringLiteral("%1 + %2 gives %3").arg(before.BED(acute)).arg(owed).arg(after.BED(acute))));
    for (int i : {0, 1}) {
      QCOMPARE(p[i].startDate, given[i].startDate);
      QCOMPARE(p[i].RxFrac, given[i].RxFrac);
    }
    // Its own dates add repopulation: it asks for more than the equivalent
    // course standing alone where the acute effect is solved for.
    if (acute)
      QVERIFY(made->AcutePC > 0);
  }

  // A make-up that no course can deliver changes nothing and says so.
  void solvedInThePlanUnreachable() {
    Biology bio;
    HolidayClass national, user;
    Plan p;
    p[0].include = true;
    p[0].numFractions = 10;
    p[0].RxFrac = 200;
    RegimenClass esc;
    esc.autoStart = false;
    esc.numFractions = 5;
    esc.RxFrac = 300;
    QVERIFY(!SolveMakeupCourse(p, 4, esc, true, std::numeric_limits<double>::infinity(), bio,
                               HolidayLists{national, user}));
    QVERIFY(!SolveMakeupCourse(p, 8, esc, true, 10, bio, HolidayLists{national, user}));
  }
};

QTEST_GUILESS_MAIN(TestPlanMakeup)
#include "test_plan_makeup.moc"
