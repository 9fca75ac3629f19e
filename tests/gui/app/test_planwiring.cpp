// The wiring of the open plan's events to the views: after each event, which
// of the other windows' steps and views run, in which order; and wiring again
// replaces the connections instead of doubling them. The windows, the
// calendar among them, follow the open plan themselves (their own tests).

#include "app/app.h"
#include "app/planwiring.h"
#include "testsupport.h"

#include "plan/openplan.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "state/globals.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Event = void (OpenPlan::*)();

// Writes down, in one list, every step the wiring runs.
struct Recorder : PreviewView {
  QStringList log;
  bool IsShown() const override { return true; }
  void AdjustToPrinter() override {}
  void Validate() override {}
  void UpdateWindow() override { log << QStringLiteral("preview"); }
};

} // namespace

Q_DECLARE_METATYPE(Event)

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
    gWhichPreview = kDocPlan;
    mRecorder.log.clear();
  }

  void stepsFollowEachEvent_data() {
    QTest::addColumn<Event>("happened");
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
    QFETCH(Event, happened);
    QFETCH(QStringList, steps);
    emit(OpenPlan::Get().*happened)();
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
    }
    QCOMPARE(mRecorder.log, (QStringList{u"other windows"_s, u"preview"_s, u"plots"_s}));
  }
};

QTEST_MAIN(TestPlanWiring)
#include "test_planwiring.moc"
