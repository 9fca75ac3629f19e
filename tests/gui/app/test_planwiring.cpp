// The wiring of the open plan's events to the views: after each event, which
// of the other windows' steps and views run, in which order; the views once
// per event-loop turn, after the windows; and wiring again replaces the
// connections instead of doubling them. The windows, the calendar among them,
// follow the open plan themselves (their own tests).

#include "app/app.h"
#include "app/planwiring.h"
#include "testsupport.h"

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "state/globals.h"

#include <QLabel>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using PlanEvent = void (OpenPlan::*)();

// Writes down, in one list, every step the wiring runs; onPreview looks at
// the other windows when the preview is drawn.
struct Recorder : PreviewView {
  QStringList log;
  std::function<void()> onPreview;
  bool IsShown() const override { return true; }
  int ShownDocument() const override { return OpenPlan::Get().Plot().Value().gWhichPreview; }
  void AdjustToPrinter() override {}
  void Validate() override {}
  void UpdateWindow() override {
    log << QStringLiteral("preview");
    if (onPreview)
      onPreview();
  }
};

} // namespace

Q_DECLARE_METATYPE(PlanEvent)

class TestPlanWiring : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;
  QelApp *mApp = nullptr;
  Recorder mRecorder;
  QObject *mViews = nullptr;

private slots:
  void initTestCase() {
    mEnv = new TestEnv;
    mApp = new QelApp; // wires the hub
    SetPreviewView([this] { return &mRecorder; });
    // The windows that are to come connect to the hub's steps; here they write
    // their names down.
    mViews = new QObject;
    PlanEvents &hub = PlanEvents::Get();
    connect(&hub, &PlanEvents::planReplaced, mViews, [this] { mRecorder.log << QStringLiteral("other windows"); });
    connect(&hub, &PlanEvents::calendarNeedsRefresh, mViews, [this] { mRecorder.log << QStringLiteral("calendar"); });
    connect(&hub, &PlanEvents::plotsNeedRefresh, mViews, [this] { mRecorder.log << QStringLiteral("plots"); });
  }
  void cleanupTestCase() {
    delete mViews;
    SetPreviewView({});
    delete mApp;
    delete mEnv;
  }
  void init() {
    ResetProgramState();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    // What an earlier test asked for is done before this one starts.
    QCoreApplication::processEvents();
    mRecorder.log.clear();
    mRecorder.onPreview = nullptr;
  }

  void stepsFollowEachEvent_data() {
    QTest::addColumn<PlanEvent>("happened");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("recomputed") << &OpenPlan::recomputed << QStringList{u"preview"_s, u"plots"_s};
    QTest::newRow("opened") << &OpenPlan::opened << QStringList{u"other windows"_s, u"preview"_s, u"plots"_s};
    QTest::newRow("new") << &OpenPlan::newPlan << QStringList{u"other windows"_s, u"preview"_s, u"plots"_s};
    QTest::newRow("restored") << &OpenPlan::restored << QStringList{u"preview"_s, u"plots"_s};
    // A renamed course: the documents list it.
    QTest::newRow("course list") << &OpenPlan::courseListChanged << QStringList{u"preview"_s};
    QTest::newRow("active course") << &OpenPlan::activeCourseChanged << QStringList{};
    QTest::newRow("saved to the database") << &OpenPlan::savedToDatabase << QStringList{};
  }
  void stepsFollowEachEvent() {
    QFETCH(PlanEvent, happened);
    QFETCH(QStringList, steps);
    emit(OpenPlan::Get().*happened)();
    QCoreApplication::processEvents();
    QCOMPARE(mRecorder.log, steps);
  }

  // The views are drawn when the event-loop turn ends, after the windows:
  // the planning window, made after the wiring, already shows the
  // recompute's totals when the preview draws the plan.
  void viewsFollowTheWindows() {
    QelWndw &w = QelWndw::instance();
    QString shownWhenPreviewed;
    mRecorder.onPreview = [&] { shownWhenPreviewed = w.AbsDoseInNumDays()->text(); };
    EditPlan([](PlanState &p) { p.gCourse[0].include = true; });
    OpenPlan::Get().SetActiveCourse(0);
    QCoreApplication::processEvents();
    const QString before = w.AbsDoseInNumDays()->text();
    mRecorder.log.clear();
    OpenPlan::Get().EditCourse(0, CourseField::Fractions, 12);
    QCOMPARE(mRecorder.log, QStringList{}); // not within the command
    QCoreApplication::processEvents();
    QCOMPARE(mRecorder.log, (QStringList{u"preview"_s, u"plots"_s}));
    QVERIFY(w.AbsDoseInNumDays()->text() != before);
    QCOMPARE(shownWhenPreviewed, w.AbsDoseInNumDays()->text());
    delete &w;
  }

  // However many events a turn brings, the views are drawn once: seven
  // weekdays set one by one (seven recomputes), a course renamed, the ESC
  // course and the tolerance selection changed.
  void oneRefreshPerTurn_data() {
    QTest::addColumn<std::function<void()>>("commands");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("seven weekdays") << std::function<void()>([] {
      for (int day = 0; day < 7; ++day)
        OpenPlan::Get().SetCourseWeek(0, {WeekChange::Weekday, day, day % 2 == 0});
    }) << QStringList{u"preview"_s, u"plots"_s};
    QTest::newRow("mixed events") << std::function<void()>([] {
      OpenPlan &plan = OpenPlan::Get();
      plan.SetCourseTitle(1, u"Boost"_s);
      plan.SetESCTitle(u"Equivalent"_s);
      plan.Recompute();
      plan.SetCourseTitle(2, u"Cone down"_s);
      emit plan.Tolerance().changed();
    }) << QStringList{u"preview"_s, u"plots"_s};
    QTest::newRow("documents alone") << std::function<void()>([] {
      OpenPlan::Get().SetCourseTitle(1, u"Boost"_s);
      OpenPlan::Get().SetCourseTitle(2, u"Cone down"_s);
    }) << QStringList{u"preview"_s};
  }
  void oneRefreshPerTurn() {
    QFETCH(std::function<void()>, commands);
    QFETCH(QStringList, steps);
    commands();
    QCOMPARE(mRecorder.log, QStringList{});
    QCoreApplication::processEvents();
    QCOMPARE(mRecorder.log, steps);
    // Nothing more is left for a later turn.
    QCoreApplication::processEvents();
    QCOMPARE(mRecorder.log, steps);
  }

  // A second application object wires the hub again: every step still runs
  // once, and the windows' own connections stay.
  void wiringAgainReplacesTheConnections() {
    {
      QelApp second; // registers the real preview again
      SetPreviewView([this] { return &mRecorder; });
      WirePlanEvents();
      emit OpenPlan::Get().newPlan();
      QCoreApplication::processEvents();
    }
    QCOMPARE(mRecorder.log, (QStringList{u"other windows"_s, u"preview"_s, u"plots"_s}));
  }
};

QTEST_MAIN(TestPlanWiring)
#include "test_planwiring.moc"
