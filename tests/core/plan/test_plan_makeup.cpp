#include "testsupport.h"

#include "model/biology.h"
#include "model/dose.h"
#include "model/regimen.h"
#include "plan/makeup.h"
#include "plan/recompute.h"
#include "schedule/holiday.h"

#include <QtTest>

#include <array>
#include <cmath>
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
    QTest::newRow("included simulation not given")
        << QStringList{u"a30"_s, u"i10"_s, u"i10"_s} << true << true << 0 << 3 << 20;
    QTest::newRow("permanent implant: one more implant")
        << QStringList{u"a30"_s, u"i10"_s, u"i40"_s} << true << true << 0 << 3 << 1;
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
    if (QLatin1StringView(QTest::currentDataTag()) == u"included simulation not given")
      p[2].simulation = true;
    if (QLatin1StringView(QTest::currentDataTag()) == u"permanent implant: one more implant")
      p[0].type = RegimenClass::kPerm;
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

  // The make-up in the plan: a copy of the intended course that starts on
  // the first treatment day after the last course given, and whose dose
  // lifts the plan's total of the effect to the intended BED, counted with
  // the repopulation and late repair its own dates add; the courses given
  // keep their dates and doses. Every modality, under the LQ and the TDF
  // model.
  void solvedInThePlan_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("fractions");
    using R = RegimenClass;
    QTest::newRow("EBRT acute") << int(R::kEBRT) << true << 0 << 5;
    QTest::newRow("EBRT late") << int(R::kEBRT) << false << 0 << 5;
    QTest::newRow("SRS acute") << int(R::kSRS) << true << 0 << 1;
    QTest::newRow("HDR acute") << int(R::kHDR) << true << 0 << 2;
    QTest::newRow("SBRT late") << int(R::kSBRT) << false << 0 << 3;
    QTest::newRow("LDR acute") << int(R::kLDR) << true << 0 << 2;
    QTest::newRow("LDR late") << int(R::kLDR) << false << 0 << 1;
    QTest::newRow("Perm acute") << int(R::kPerm) << true << 0 << 1;
    QTest::newRow("Perm late") << int(R::kPerm) << false << 0 << 1;
    QTest::newRow("EBRT TDF") << int(R::kEBRT) << true << 1 << 5;
    QTest::newRow("HDR TDF") << int(R::kHDR) << true << 1 << 2;
    QTest::newRow("LDR TDF") << int(R::kLDR) << true << 1 << 2;
    QTest::newRow("Perm TDF") << int(R::kPerm) << true << 1 << 1;
  }
  void solvedInThePlan() {
    QFETCH(int, type);
    QFETCH(bool, acute);
    QFETCH(int, model);
    QFETCH(int, fractions);
    Biology bio;
    bio.model = BioModel(model);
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
    // Intended, left out of the totals, with a biology of its own.
    RegimenClass &intended = p[7];
    intended.type = Modality(type);
    intended.name = QStringLiteral("As prescribed");
    intended.startDate = QelDate::FromYMD(2026, 3, 2);
    intended.isotope = type == RegimenClass::kPerm ? 125 : 192;
    intended.RBE = type == RegimenClass::kPerm ? 1.4 : 1.0;
    intended.numFractions = type == RegimenClass::kLDR ? 3 : 30;
    intended.RxFrac = type == RegimenClass::kLDR ? 2500 : 200;
    intended.time = 40;
    intended.doseRate = type == RegimenClass::kPerm ? 7 : 62.5;
    intended.totalDose = intended.numFractions * intended.RxFrac;
    intended.Thalf = 1.2;
    intended.k = 0.5;
    intended.Tk = 21;
    intended.TDFdPower = 1.5;
    intended.TDFTNPower = -0.17;
    intended.doseRxPct = 95;
    intended.doseTxPct = 105;
    const PlanTotals before = RecomputePlan(p, bio, holidays);
    QVERIFY2(OwedBED(p[7], acute, before.acuteBED, before.lateBED) > 0.1,
             qPrintable(QString::number(OwedBED(p[7], acute, before.acuteBED, before.lateBED))));

    const Plan given = p;
    const MakeupChoice choice{
        .makeupAcute = acute, .intendedCourseNum = 7, .makeupCourseNum = 4, .makeupFractions = fractions};
    const std::optional<RegimenClass> made = SolveMakeupCourse(p, choice, bio, holidays);
    QVERIFY(made);
    QCOMPARE(p, given); // solved on copies
    QCOMPARE(made->startDate, QelDate::FromYMD(2026, 4, 13));
    QCOMPARE(made->type, type);
    QCOMPARE(made->Thalf, 1.2);
    QCOMPARE(made->numFractions, fractions);
    QCOMPARE(made->courseNum, 4);
    QVERIFY(made->include);

    p[4] = *made;
    const PlanTotals after = RecomputePlan(p, bio, holidays);
    QVERIFY2(std::fabs(after.BED(acute) - p[7].GetBED(acute)) < 1e-6,
             qPrintable(QStringLiteral("%1 against %2").arg(after.BED(acute)).arg(p[7].GetBED(acute))));
    for (int i : {0, 1}) {
      QCOMPARE(p[i].startDate, given[i].startDate);
      QCOMPARE(p[i].RxFrac, given[i].RxFrac);
    }
  }

  // With nothing given yet, the make-up is the whole treatment: it starts
  // where the intended course starts, and being the same course with the
  // same fractions it is given the same dose.
  void nothingGivenYet() {
    Biology bio;
    bio.inclProlif = true;
    bio.genericProlif = true;
    HolidayClass national, user;
    Plan p;
    for (int i = 0; i < kNumCourses; ++i)
      p[i].courseNum = i;
    p[0].numFractions = 25;
    p[0].RxFrac = 180;
    p[0].k = 0.6;
    p[0].startDate = QelDate::FromYMD(2026, 3, 2);
    p[3].startDate = QelDate::FromYMD(2026, 6, 1);
    const MakeupChoice choice{.makeupAcute = true, .intendedCourseNum = 0, .makeupCourseNum = 3, .makeupFractions = 25};
    const std::optional<RegimenClass> made = SolveMakeupCourse(p, choice, bio, HolidayLists{national, user});
    QVERIFY(made);
    QCOMPARE(made->startDate, QelDate::FromYMD(2026, 3, 2));
    QCOMPARE_NEAR(made->RxFrac, 180.0, 1e-9);
  }

  // A choice that names no course, or one course for both roles, or a
  // make-up that no dose lets reach the intended BED, gives no course.
  void noMakeup_data() {
    QTest::addColumn<int>("intended");
    QTest::addColumn<int>("makeup");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<int>("type");
    QTest::newRow("no such make-up course") << 0 << 8 << 5 << int(RegimenClass::kEBRT);
    QTest::newRow("no such intended course") << -1 << 3 << 5 << int(RegimenClass::kEBRT);
    QTest::newRow("one course for both") << 3 << 3 << 5 << int(RegimenClass::kEBRT);
    QTest::newRow("no fractions") << 0 << 3 << 0 << int(RegimenClass::kEBRT);
    QTest::newRow("no modality") << 0 << 3 << 5 << 9;
  }
  void noMakeup() {
    QFETCH(int, intended);
    QFETCH(int, makeup);
    QFETCH(int, fractions);
    QFETCH(int, type);
    const Biology bio;
    HolidayClass national, user;
    Plan p;
    p[0].type = Modality(type);
    p[1].include = true;
    p[1].numFractions = 10;
    const MakeupChoice choice{
        .makeupAcute = true, .intendedCourseNum = intended, .makeupCourseNum = makeup, .makeupFractions = fractions};
    QVERIFY(!SolveMakeupCourse(p, choice, bio, HolidayLists{national, user}));
  }
};

QTEST_GUILESS_MAIN(TestPlanMakeup)
#include "test_plan_makeup.moc"
