// Connecting and reading the staff tables while the database does not answer
// (a server that takes no new connection, a session stopped under a request,
// a file another program holds locked): the preferences' Connect, the start
// of the program and a staff list moved into its table return before the
// database answers, and the outcome is told within the time-out and a
// second. Against a real SQLite file and the test command's PostgreSQL.

#include "app/app.h"
#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"
#include "widgets/listbox.h"
#include "windows/esc/escwndw.h"
#include "windows/launch/launchwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/prefs/qelprefswndw1.h"

#include "plan/patientqueries.h"
#include "platform/appfolders.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"
#include "state/prefsfile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The database silent towards new connections and the worker's session:
// on the server the listening process and the worker's session are
// stopped; the local file is held locked.
class Silence {
public:
  Silence(const DatabaseTestCase &fixture, bool newConnections) {
    if (fixture.backend == QLatin1String("postgres") && newConnections)
      mPaused.emplace(*fixture.config);
    else
      mSilent.emplace(fixture.backend, fixture.config);
  }
  bool Silent() const { return mPaused ? mPaused->Paused() : mSilent->Silent(); }
  void Resume() {
    if (mPaused)
      mPaused->Resume();
    if (mSilent)
      mSilent->Resume();
  }

private:
  std::optional<PausedServer> mPaused;
  std::optional<SilentDatabase> mSilent;
};

QStringList Names(ListBox *list) {
  QStringList names;
  for (int r = 0; r < list->RowCount(); ++r)
    names << list->Cell(r, 0);
  return names;
}

void Click(QWidget *control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2)); }

} // namespace

class TestQelPrefsWndw1Connect : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;

  static qint64 TimeOutMs() { return qint64(PatientQueries::TimeOut().count()); }

  QelPrefsWndw1 *Open(int page) {
    gPrefsListIndex = page;
    fixture.env->ui.Clear();
    QelPrefsWndw1 *w = QelPrefsWndw1::instance(nullptr);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
      return nullptr;
    QTest::qWait(100);
    return w;
  }

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() {
    PatientQueries::End();
    fixture.DropOwnDatabase();
  }
  void init() {
    QEL_START_DATABASE_TEST(fixture);
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    // The worker connected, as after any request.
    QVERIFY(PatientQueries::Get().PrepareDatabase() > 0);
    QVERIFY(PatientQueries::Get().WaitIdle());
  }
  void cleanup() {
    if (QelPrefsWndw1::current())
      delete QelPrefsWndw1::current();
    PatientQueries::End();
    fixture.Stop();
  }

  // Connect while the database does not answer: the click returns before
  // the database answers, and within the time-out and a second the window
  // says where the program is connected. A server that takes no new
  // connection could not be had: the local file instead, and the user told.
  // A server whose open session went silent under a request: Connect runs on
  // a new worker with a session of its own, whatever the old one waits for.
  void connectWhileTheDatabaseIsSilent_data() {
    QTest::addColumn<bool>("newConnections");
    QTest::newRow("no new connection taken") << true;
    QTest::newRow("the open session silent under a request") << false;
  }
  void connectWhileTheDatabaseIsSilent() {
    QFETCH(bool, newConnections);
    QelPrefsWndw1 *w = Open(0);
    QVERIFY(w);
    Silence silence(fixture, newConnections);
    QVERIFY(silence.Silent());
    if (!newConnections) {
      // A list waits on the silent session.
      PatientQueries::Get().ListPatients(PatientListFilter());
      QTest::qWait(200);
    }
    QSignalSpy answered(&PatientQueries::Get(), &PatientQueries::databaseConnected);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w->DatabaseConnectBtn(), Qt::LeftButton);
    QCOMPARE(answered.count(), 0);
    QVERIFY(QTest::qWaitFor([&] { return answered.count() > 0; }, int(TimeOutMs() + 1000)));
    QVERIFY2(clock.elapsed() <= TimeOutMs() + 1000, qPrintable(QString::number(clock.elapsed())));
    const QStringList &messages = fixture.env->ui.messages;
    if (fixture.backend == QLatin1String("postgres") && !newConnections) {
      QVERIFY(gServerDBConnected);
      QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
      QCOMPARE(w->DatabaseMenu()->currentIndex(), 1);
    } else if (fixture.backend == QLatin1String("postgres")) {
      QVERIFY(!gServerDBConnected);
      QVERIFY(gLocalDBConnected);
      QVERIFY2(!messages.isEmpty() && messages.first().startsWith(u"SQL server connection failed: "_s),
               qPrintable(messages.join(u'|')));
      QVERIFY(messages.last().contains(u"Qel now uses the local database file "_s));
      QCOMPARE(w->DatabaseMenu()->currentIndex(), 0);
    }
    if (!gServerDBConnected)
      QCOMPARE(w->Connection()->text(), gLocalDBConnected ? u"Local connection"_s : u"No local connection"_s);
    silence.Resume();
    // What was waiting behind it is answered once the database is back.
    QVERIFY(PatientQueries::Get().WaitIdle());
  }

  // A staff list moved into its table is read on the worker: the list
  // shows its rows once the database answers, and the window stays usable
  // meanwhile.
  void staffTableReadOnTheWorker() {
    PersonClass inTable;
    inTable.name = u"Table Doctor"_s;
    QSignalSpy written(&PatientQueries::Get(), &PatientQueries::staffWritten);
    PatientQueries::Get().SaveStaffList(u"Doctors"_s, {inTable});
    QVERIFY(written.wait(20000));
    QCOMPARE(written.first().at(1).toString(), QString());
    gPrefs.doctorsSQL = false;
    gDoctors = PersonsListClass();
    auto inFile = std::make_shared<PersonClass>();
    inFile->name = u"File Doctor"_s;
    gDoctors.persons = {inFile};
    gDoctors.numPersons = 1;
    QelPrefsWndw1 *w = Open(3);
    QVERIFY(w);
    QCOMPARE(Names(w->doctorsList()), QStringList{u"File Doctor"_s});

    Silence silence(fixture, false);
    QVERIFY(silence.Silent());
    Click(w->doctorsSQLCheckBox());
    // Sent, and not answered: the click did not wait for the table.
    QVERIFY(!PatientQueries::Get().WaitIdle(0));
    QVERIFY(w->doctorsSQLCheckBox()->isChecked());
    QCOMPARE(Names(w->doctorsList()), QStringList{u"File Doctor"_s}); // until the table answers
    silence.Resume();
    QTRY_COMPARE_WITH_TIMEOUT(Names(w->doctorsList()), QStringList{u"Table Doctor"_s}, int(TimeOutMs() + 1000));
    QVERIFY2(fixture.env->ui.messages.isEmpty(), qPrintable(fixture.env->ui.messages.join(u'|')));

    // And as a test reads it.
    QList<PersonClass> persons;
    QVERIFY(ReadStaffListNow(u"Doctors"_s, &persons));
    QCOMPARE(persons.size(), 1);
    QCOMPARE(persons.first().name, u"Table Doctor"_s);
  }

  // The program started while the database does not answer: the planning
  // window is up and painted without waiting for it, and the outcome comes
  // within the time-out and a second. Started again once it answers, the
  // staff list kept in its table is read.
  void startWhileTheDatabaseIsSilent() {
    AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), fixture.env->AppFolder());
    PersonClass inTable;
    inTable.name = u"Started Doctor"_s;
    QSignalSpy written(&PatientQueries::Get(), &PatientQueries::staffWritten);
    PatientQueries::Get().SaveStaffList(u"Doctors"_s, {inTable});
    QVERIFY(written.wait(20000));
    gPrefs.doctorsSQL = true;
    // Written as the program writes them: the file made first, with the
    // defaults, then these settings into it.
    const PrefsClass wanted = gPrefs;
    LoadPreferences();
    gPrefs = wanted;
    QVERIFY(SavePreferences());
    const qint64 timeOutMs = TimeOutMs();

    for (const bool silent : {true, false}) {
      gDoctors = PersonsListClass();
      fixture.env->ui.Clear();
      std::optional<Silence> silence;
      if (silent) {
        silence.emplace(fixture, true);
        QVERIFY(silence->Silent());
      }
      QSignalSpy answered(&PatientQueries::Get(), &PatientQueries::databaseConnected);
      auto app = std::make_unique<QelApp>();
      QElapsedTimer clock;
      clock.start();
      app->Event_Open();
      QVERIFY(QTest::qWaitForWindowExposed(&QelWndw::instance()));
      const qint64 painted = clock.elapsed();
      QVERIFY2(painted < timeOutMs, qPrintable(QString::number(painted)));
      QVERIFY(QTest::qWaitFor([&] { return answered.count() > 0; }, int(timeOutMs + 1000)));
      QVERIFY2(clock.elapsed() <= timeOutMs + 1000, qPrintable(QString::number(clock.elapsed())));
      const QStringList &messages = fixture.env->ui.messages;
      if (!silent) {
        QTRY_COMPARE(gDoctors.numPersons, 1);
        QCOMPARE(gDoctors.persons.first()->name, u"Started Doctor"_s);
      } else if (fixture.backend == QLatin1String("postgres")) {
        // The local file stands in; the preference keeps naming the server.
        QVERIFY(!gServerDBConnected);
        QVERIFY(gLocalDBConnected);
        QCOMPARE(gPrefs.databaseLocation, 1);
        QVERIFY2(messages.size() == 1 && messages.first().startsWith(u"SQL server connection failed: "_s),
                 qPrintable(messages.join(u'|')));
      } else {
        QVERIFY(!gLocalDBConnected);
        QVERIFY2(messages.size() == 1 &&
                     messages.first().startsWith(u"Local database error from ConnectToLocalDatabase: "_s),
                 qPrintable(messages.join(u'|')));
      }
      if (silence)
        silence->Resume();

      if (ESCWndw::exists())
        delete &ESCWndw::instance();
      delete &QelWndw::instance();
      delete &LaunchWndw::instance();
      app->Event_Close();
      // Quitting closes the session with the worker, and says nothing.
      if (!silent)
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'|')));
      app.reset();
      QCoreApplication::removePostedEvents(QCoreApplication::instance());
      AppDB().Init();
    }
  }
};

QTEST_MAIN(TestQelPrefsWndw1Connect)
#include "test_qelprefswndw1_connect.moc"
