// The wiring of the event hub: after each event, which of the other windows'
// steps and views run, in which order; and wiring again replaces the
// connections instead of doubling them.

#include "app/app.h"
#include "app/planwiring.h"
#include "testsupport.h"

#include "services/planevents.h"
#include "services/printing.h"
#include "state/globals.h"

#include <QtTest>

namespace {

using Event = void (PlanEvents::*)();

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
    InitGlobals();
    gWhichPreview = kDocPlan;
    mRecorder.log.clear();
  }

  void stepsFollowEachEvent_data() {
    QTest::addColumn<Event>("happened");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("recomputed") << &PlanEvents::recomputed << QStringList{"calendar", "preview", "plots"};
    QTest::newRow("opened") << &PlanEvents::opened << QStringList{"other windows", "preview", "plots"};
    QTest::newRow("new") << &PlanEvents::newPlan << QStringList{"other windows", "calendar", "preview", "plots"};
    QTest::newRow("restored") << &PlanEvents::restored << QStringList{"preview", "plots"};
    // A renamed course reaches the calendar window itself, which shows it
    // only while it shows the plan's courses (the calendar's own tests).
    QTest::newRow("course list") << &PlanEvents::courseListChanged << QStringList{};
    QTest::newRow("active course") << &PlanEvents::activeCourseChanged << QStringList{};
    QTest::newRow("saved to the database") << &PlanEvents::savedToDatabase << QStringList{};
  }
  void stepsFollowEachEvent() {
    QFETCH(Event, happened);
    QFETCH(QStringList, steps);
    emit(PlanEvents::Get().*happened)();
    QCOMPARE(mRecorder.log, steps);
  }

  // A second application object wires the hub again: every step still runs
  // once, and the windows' own connections stay.
  void wiringAgainReplacesTheConnections() {
    {
      QelApp second; // registers the real preview again
      SetPreviewView([this] { return &mRecorder; });
      WirePlanEvents();
      emit PlanEvents::Get().newPlan();
    }
    QCOMPARE(mRecorder.log, (QStringList{"other windows", "calendar", "preview", "plots"}));
  }
};

QTEST_MAIN(TestPlanWiring)
#include "test_planwiring.moc"
