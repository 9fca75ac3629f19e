#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/planfile.h"
#include "plot/plotkinds.h"
#include "state/globals.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <array>
#include <bit>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every signal of the open plan, recorded by name in the order it came.
class EventLog : public QObject {
public:
  explicit EventLog(OpenPlan &plan) {
    const auto Record = [this](const char *name) { return [this, name] { events << QString::fromLatin1(name); }; };
    connect(&plan, &OpenPlan::recomputed, this, Record("recomputed"));
    connect(&plan, &OpenPlan::courseEdited, this,
            [this](int course, CourseFields) { events << u"courseEdited %1"_s.arg(course); });
    connect(&plan, &OpenPlan::courseListChanged, this, Record("courseListChanged"));
    connect(&plan, &OpenPlan::activeCourseChanged, this, Record("activeCourseChanged"));
    connect(&plan, &OpenPlan::patientChanged, this,
            [this](bool onlyIfVisible) { events << u"patientChanged %1"_s.arg(onlyIfVisible); });
    connect(&plan, &OpenPlan::biologyChanged, this, Record("biologyChanged"));
    connect(&plan, &OpenPlan::escChanged, this, Record("escChanged"));
    connect(&plan, &OpenPlan::opened, this, Record("opened"));
    connect(&plan, &OpenPlan::openRefused, this, Record("openRefused"));
    connect(&plan, &OpenPlan::restored, this, Record("restored"));
    connect(&plan, &OpenPlan::newPlan, this, Record("newPlan"));
    connect(&plan, &OpenPlan::planSaved, this, Record("planSaved"));
  }
  QStringList events;
};

// A plan of two included EBRT courses: 25 x 200 cGy, then 8 x 250 cGy.
void TwoCourses() {
  ResetProgramState();
  EditPlan([](PlanState &p) {
    p.gCourse[0].include = true;
    p.gCourse[0].name = u"Whole breast"_s;
    SetCourseFractions(p.gCourse[0], 25);
    p.gCourse[1].include = true;
    p.gCourse[1].name = u"Boost"_s;
    p.gCourse[1].EBRTLockedField = kEBRTLockFractions;
    p.gCourse[1].numFractions = 8;
    p.gCourse[1].RxFrac = 250;
    p.gCourse[1].totalDose = 2000;
  });
}

} // namespace

class TestOpenPlan : public QObject {
  Q_OBJECT

private slots:
  void init() { TwoCourses(); }

  // Each command, what it leaves in the plan and the events it emits, in
  // order. A refused edit emits nothing at all.
  void commands_data() {
    QTest::addColumn<std::function<void(OpenPlan &)>>("command");
    QTest::addColumn<std::function<bool()>>("check");
    QTest::addColumn<QStringList>("events");

    using C = std::function<void(OpenPlan &)>;
    using K = std::function<bool()>;
    QTest::newRow("dose per fraction, total held")
        << C([](OpenPlan &p) { p.EditCourse(0, CourseField::RxFrac, 250); })
        << K([] { return PlanNow().gCourse[0].numFractions == 24 && PlanNow().gCourse[0].RxFrac == 250; })
        << QStringList{u"courseEdited 0"_s, u"recomputed"_s};
    QTest::newRow("fractions refused past the schedule")
        << C([](OpenPlan &p) { p.EditCourse(0, CourseField::Fractions, kMaxLockedFractions + 1); })
        << K([] { return PlanNow().gCourse[0].numFractions == 25; }) << QStringList{};
    QTest::newRow("arrow step of the fractions")
        << C([](OpenPlan &p) { p.StepCourse(0, CourseField::Fractions, true, false); })
        << K([] { return PlanNow().gCourse[0].numFractions == 26 && PlanNow().gCourse[0].totalDose == 6000; })
        << QStringList{u"courseEdited 0"_s, u"recomputed"_s};
    QTest::newRow("held fractions do not move") << C([](OpenPlan &p) { p.EditCourse(1, CourseField::Fractions, 9); })
                                                << K([] { return PlanNow().gCourse[1].numFractions == 8; })
                                                << QStringList{u"courseEdited 1"_s, u"recomputed"_s};
    QTest::newRow("active course") << C([](OpenPlan &p) { p.SetActiveCourse(1); })
                                   << K([] { return PlanNow().gCourseNum == 1; })
                                   << QStringList{u"recomputed"_s, u"activeCourseChanged"_s};
    QTest::newRow("active course out of range")
        << C([](OpenPlan &p) { p.SetActiveCourse(8); }) << K([] { return PlanNow().gCourseNum == 0; }) << QStringList{};
    QTest::newRow("title") << C([](OpenPlan &p) { p.SetCourseTitle(1, u"Cone down"_s); })
                           << K([] { return PlanNow().gCourse[1].name == u"Cone down"_s; })
                           << QStringList{u"courseEdited 1"_s, u"courseListChanged"_s};
    QTest::newRow("excluded") << C([](OpenPlan &p) { p.SetCourseFlag(1, CourseFlag::Included, false); })
                              << K([] { return !PlanNow().gCourse[1].include && TotalsNow().totalNumFractions == 25; })
                              << QStringList{u"courseEdited 1"_s, u"recomputed"_s};
    QTest::newRow("twice daily") << C([](OpenPlan &p) { p.SetCourseFlag(1, CourseFlag::BID, true); })
                                 << K([] { return PlanNow().gCourse[1].BID && PlanNow().gCourse[1].numDays < 8; })
                                 << QStringList{u"courseEdited 1"_s, u"recomputed"_s};
    QTest::newRow("last weekday off keeps the preferred week") << C([](OpenPlan &p) {
      for (int d = 0; d < 7; ++d)
        p.SetCourseWeek(1, {WeekChange::Weekday, d, false});
    }) << K([] {
      return PlanNow().gCourse[1].numEnabledDays == 5;
    }) << QStringList{u"courseEdited 1"_s, u"recomputed"_s, u"courseEdited 1"_s, u"recomputed"_s,
                      u"courseEdited 1"_s, u"recomputed"_s, u"courseEdited 1"_s, u"recomputed"_s,
                      u"courseEdited 1"_s, u"recomputed"_s, u"courseEdited 1"_s, u"recomputed"_s,
                      u"courseEdited 1"_s, u"recomputed"_s};
    QTest::newRow("paste without a copy") << C([](OpenPlan &p) { p.ClipCourse(2, CourseClip::Paste); })
                                          << K([] { return !PlanNow().gCourse[2].include; }) << QStringList{};
    QTest::newRow("copy then paste") << C([](OpenPlan &p) {
      p.ClipCourse(1, CourseClip::Copy);
      p.ClipCourse(2, CourseClip::Paste);
    }) << K([] {
      return PlanNow().gCourse[2].numFractions == 8 && PlanNow().gCourse[2].RxFrac == 250 &&
             PlanNow().gCourse[2].name != u"Boost"_s;
    }) << QStringList{u"courseEdited 2"_s, u"recomputed"_s};
    QTest::newRow("patient name") << C([](OpenPlan &p) { p.SetPatientField(PatientField::Name, u"Doe, Jane"_s); })
                                  << K([] { return PlanNow().gPatient.name == u"Doe, Jane"_s; })
                                  << QStringList{u"patientChanged 1"_s};
    QTest::newRow("the same name again") << C([](OpenPlan &p) {
      p.SetPatientField(PatientField::Misc, PlanNow().gPatient.misc);
    }) << K([] { return true; }) << QStringList{};
    QTest::newRow("planner") << C([](OpenPlan &p) { p.SetPatientField(PatientField::Planner, u"Lee"_s); })
                             << K([] { return PlanNow().gPlannerName == u"Lee"_s; })
                             << QStringList{u"patientChanged 0"_s};
    QTest::newRow("new") << C([](OpenPlan &p) { p.New(); })
                         << K([] { return !PlanNow().gCourse[1].include && PlanNow().gPatient.name.isEmpty(); })
                         << QStringList{u"recomputed"_s, u"newPlan"_s};
    QTest::newRow("saved") << C([](OpenPlan &p) { p.NoteSaved(SavedTo::File, u"Doe.qel"_s); })
                           << K([] { return PlanNow().gFileName == u"Doe.qel"_s; }) << QStringList{u"planSaved"_s};
  }
  void commands() {
    QFETCH(std::function<void(OpenPlan &)>, command);
    QFETCH(std::function<bool()>, check);
    QFETCH(QStringList, events);
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    plan.Recompute();
    EventLog log(plan);
    command(plan);
    QVERIFY(check());
    QCOMPARE(log.events, events);
  }

  // The totals after any command are those of a recompute from scratch, and
  // the ESC course is solved for them.
  void recomputeSolvesTheESCCourse() {
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    plan.EditCourse(1, CourseField::RxFrac, 300);
    const double acute = TotalsNow().acuteBED;
    QVERIFY(acute > 0);
    QCOMPARE(plan.Totals().acuteBED, acute);
    QCOMPARE(OpenPlan::Get().ESC().Course().targetBED > 0 || OpenPlan::Get().ESC().Course().matchTR, true);
    // The ESC course delivers the plan's acute BED when it matches the plan.
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.matchTR = true;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    plan.Recompute();
    QVERIFY(std::abs(OpenPlan::Get().ESC().Course().AcuteBED - TotalsNow().acuteBED) < 0.05);
  }

  // The plan keeps one set of totals: the recompute's, and every reader
  // (the plot input, the plan file) is handed those; a fresh program has
  // today's dates and no sums.
  void totalsAreKeptOnce() {
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    plan.Recompute();
    std::array<RegimenClass, kNumCourses> copy;
    std::copy(std::begin(PlanNow().gCourse), std::end(PlanNow().gCourse), copy.begin());
    const PlanTotals fresh = RecomputePlan(copy, plan.DoseBiology(), plan.Calendar().Holidays());
    const PlanTotals &t = plan.Totals();
    QVERIFY(t.acuteBED > 0 && t.lateBED > t.acuteBED);
    QCOMPARE(t.acuteBED, fresh.acuteBED);
    QCOMPARE(t.lateBED, fresh.lateBED);
    QCOMPARE(t.totalDose, PlanNow().gCourse[0].totalDose + PlanNow().gCourse[1].totalDose);
    QCOMPARE(t.totalNumFractions, 33);
    QCOMPARE(t.minStartDate, fresh.minStartDate);
    QCOMPARE(t.maxEndDate, fresh.maxEndDate);

    const PlotInput in = PlanPlotInput(plan);
    QCOMPARE(in.acuteBED, t.acuteBED);
    QCOMPARE(in.lateBED, t.lateBED);
    QCOMPARE(in.TDF, t.TDF());
    // The plan file's total TDF field (the head's first double).
    const QByteArray image = PlanImage();
    quint64 bits = 0;
    for (int i = 0; i < 8; ++i)
      bits = bits << 8 | quint8(image.at(128 + i));
    QCOMPARE(std::bit_cast<double>(bits), t.acuteBED);

    ResetProgramState();
    QCOMPARE(plan.Totals().minStartDate, QelDate::Today());
    QCOMPARE(plan.Totals().maxEndDate, QelDate::Today());
    QCOMPARE(plan.Totals().acuteBED, 0.0);
    QCOMPARE(plan.Totals().totalDose, 0.0);
  }

  // A plan file that cannot be read changes nothing and emits only the refusal.
  void damagedOpenChangesNothing() {
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    plan.Recompute();
    const PlanState before = PlanNow();
    EventLog log(plan);
    QByteArray image = PlanImage();
    image.truncate(image.size() / 2);
    QVERIFY(!plan.Open(image));
    QCOMPARE(log.events, QStringList{u"openRefused"_s});
    QVERIFY(PlanNow() == before);
    QCOMPARE(env.ui.messages.size(), 1);
  }

  // A good image replaces the plan: recomputed, then opened.
  void openReplacesThePlan() {
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    EditPlan([](PlanState &p) { p.gPatient.name = u"Roe, Richard"_s; });
    const QByteArray image = PlanImage();
    ResetProgramState();
    EventLog log(plan);
    QVERIFY(plan.Open(image));
    QCOMPARE(log.events, (QStringList{u"recomputed"_s, u"opened"_s}));
    QCOMPARE(PlanNow().gPatient.name, u"Roe, Richard"_s);
    QVERIFY(PlanNow().gCourse[1].include);
    QVERIFY(TotalsNow().acuteBED > 0);
  }

  // The make-up: all of it or nothing. A count the schedule cannot hold is
  // refused with the reason, and the plan, its totals and the ESC course stay.
  // Made, it leaves the ESC course and the effects shown as they were.
  void makeupAllOrNothing() {
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    // 30 x 200 cGy intended; only 25 were given (course 3): course 2 makes up.
    EditPlan([](PlanState &p) {
      p.gCourse[0].AcuteIntended = true;
      p.gCourse[0].numFractions = 30;
      p.gCourse[0].RxFrac = 200;
      p.gCourse[0].totalDose = 6000;
      p.gCourse[0].include = false;
      p.gCourse[1].include = false;
      p.gCourse[2] = p.gCourse[0];
      p.gCourse[2].AcuteIntended = false;
      p.gCourse[2].numFractions = 25;
      p.gCourse[2].totalDose = 5000;
      p.gCourse[2].include = true;
    });
    EditPlanBio([](BiologyState &b) { b.gAcuteEffects = false; });
    // An ESC course of its own target, which no change of the plan's totals
    // moves.
    plan.SetESCFlag(ESCFlag::MatchTR, false);
    plan.Recompute();
    const PlanState before = PlanNow();
    const double acuteBefore = TotalsNow().acuteBED;
    const RegimenClass esc = plan.ESC().Course();

    MakeupChoice choice{.makeupAcute = true, .intendedCourseNum = 0, .makeupCourseNum = 1, .makeupFractions = 10001};
    EventLog log(plan);
    QString why;
    QVERIFY(!plan.ApplyMakeup(choice, &why));
    QVERIFY2(why.contains(u"fractions"_s), qPrintable(why));
    QVERIFY(log.events.isEmpty());
    QVERIFY(PlanNow() == before);
    QCOMPARE(TotalsNow().acuteBED, acuteBefore);

    // A simulation left out takes it, and the make-up is no simulation: it
    // is a copy of the intended course.
    choice.makeupFractions = 5;
    EditPlan([](PlanState &p) { p.gCourse[1].simulation = true; });
    log.events.clear();
    QVERIFY2(plan.ApplyMakeup(choice, &why), qPrintable(why));
    QCOMPARE(PlanNow().gCourseNum, 1);
    QVERIFY(PlanNow().gCourse[1].include);
    QVERIFY(!PlanNow().gCourse[1].simulation);
    QCOMPARE(PlanNow().gCourse[1].numFractions, 5);
    QVERIFY(log.events.contains(u"recomputed"_s));
    QVERIFY(log.events.contains(u"activeCourseChanged"_s));
    QVERIFY(!log.events.contains(u"biologyChanged"_s));
    QCOMPARE(plan.ESC().Course(), esc);
    QVERIFY(!PlanBio().gAcuteEffects);
    // What was owed is now delivered, and the course given stays where it was.
    QCOMPARE(PlanNow().gCourse[2].startDate, before.gCourse[2].startDate);
    QVERIFY2(std::abs(TotalsNow().acuteBED - PlanNow().gCourse[0].AcuteBED) < 1e-6,
             qPrintable(u"%1 vs %2"_s.arg(TotalsNow().acuteBED).arg(PlanNow().gCourse[0].AcuteBED)));
  }

  // The automatic sequencing lays the included courses end to end and
  // recomputes once.
  void autoSequence() {
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    EditPlan([](PlanState &p) { p.gCourse[1].startDate = p.gCourse[0].startDate; });
    plan.Recompute();
    EventLog log(plan);
    plan.AutoSequence();
    QCOMPARE(log.events.count(u"recomputed"_s), 1);
    QCOMPARE(log.events.last(), u"recomputed"_s);
    QVERIFY(PlanNow().gCourse[1].startDate.TotalSeconds() > PlanNow().gCourse[0].endDate.TotalSeconds());
  }
};

QTEST_GUILESS_MAIN(TestOpenPlan)
#include "test_openplan.moc"
