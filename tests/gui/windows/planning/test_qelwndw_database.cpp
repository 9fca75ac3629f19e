// "Save to Database" in the planning window while the database does not
// answer (a server process stopped, a file another program holds locked):
// the click returns before the database answers, the user hears within the
// time-out and a second that the plan may not have been stored, and later
// whether it was; quitting meanwhile names the save, and the worker's end is
// bounded by the time-out. Against a real SQLite file and the test command's
// PostgreSQL.

#include "testdatabase.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

bool Contains(const QStringList &messages, const QString &part) {
  return std::any_of(messages.begin(), messages.end(), [&](const QString &m) { return m.contains(part); });
}

} // namespace

class TestQelWndwDatabase : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;

  // The planning window over a plan of patient "Silent", the worker
  // connected, with the time-out of a silent database's tests.
  QelWndw &Window() {
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    EditPlan([](PlanState &p) {
      p.gPatient.name = u"Silent"_s;
      p.gPatient.ID = u"7"_s;
      p.gPatient.site = u"Lung"_s;
    });
    QSignalSpy listed(&PatientQueries::Get(), &PatientQueries::patientsListed);
    PatientQueries::Get().ListPatients(PatientListFilter());
    if (!listed.wait(20000))
      qWarning("the worker did not answer");
    QelWndw &w = QelWndw::instance();
    w.show();
    // Shown and painted before anything is measured.
    if (!QTest::qWaitForWindowExposed(&w))
      qWarning("the window was not shown");
    QTest::qWait(200);
    return w;
  }

  static QString Key() { return u"Silent_7_Lung.qel"_s; }
  static qint64 TimeOutMs() { return qint64(PatientQueries::TimeOut().count()); }

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() {
    PatientQueries::End();
    fixture.DropOwnDatabase();
  }
  void init() { QEL_START_DATABASE_TEST(fixture); }
  void cleanup() {
    if (QelWndw::exists())
      delete &QelWndw::instance();
    PatientQueries::End();
    fixture.Stop();
  }

  // The save waits on the worker: the click returns with the save sent and
  // not answered, the message comes within the time-out and a second, and
  // the answer follows once the database answers again.
  void saveWhileTheDatabaseIsSilent() {
    QelWndw &w = Window();
    SilentDatabase silent(fixture.backend, fixture.config);
    QVERIFY(silent.Silent());
    QSignalSpy stored(&OpenPlan::Get(), &OpenPlan::savedToDatabase);
    const QString mayNot = u"may not have been stored"_s;
    QElapsedTimer clock;
    clock.start();
    QSignalSpy overdue(&PatientQueries::Get(), &PatientQueries::answerOverdue);
    QTest::mouseClick(w.SaveBtn(), Qt::LeftButton);
    QCOMPARE(PatientQueries::Get().UnconfirmedSaves(), QStringList{Key()});
    QCOMPARE(stored.size(), 0);
    QVERIFY(overdue.wait(int(TimeOutMs() + 5000)));
    QVERIFY(Contains(fixture.env->ui.messages, mayNot));
    QVERIFY2(clock.elapsed() <= TimeOutMs() + 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(fixture.env->ui.messages.size(), 1);
    QVERIFY2(fixture.env->ui.messages.first().contains(Key()), qPrintable(fixture.env->ui.messages.first()));
    QCOMPARE(stored.size(), 0); // never reported stored before the database said so

    // The window is usable meanwhile: another command runs at once.
    fixture.env->ui.dialogAnswers = {UiSeam::Button::Cancel};
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    QCOMPARE(fixture.env->ui.dialogs.size(), 1);

    silent.Resume();
    QTRY_COMPARE_WITH_TIMEOUT(stored.size(), 1, 20000);
    QCOMPARE(fixture.env->ui.messages.size(), 2);
    QCOMPARE(fixture.env->ui.messages.at(1), u"The database has answered: the plan "_s + Key() + u" is stored."_s);
    QVERIFY(StoredNames().contains(u"Silent"_s));
  }

  // Quitting while a save waits: the quit's question names the save first,
  // and the worker's end (the application's, after the windows closed)
  // takes no longer than the time-out and a second. A local file's lock
  // wait ends the save unstored; a server's worker is left to finish it
  // (at a real end the process takes the connection, and the server rolls
  // the save back).
  void quitWhileTheDatabaseIsSilent() {
    QelWndw &w = Window();
    SilentDatabase silent(fixture.backend, fixture.config);
    QVERIFY(silent.Silent());
    QTest::mouseClick(w.SaveBtn(), Qt::LeftButton);
    QTest::qWait(100);
    fixture.env->ui.dialogAnswers = {UiSeam::Button::Action};
    QElapsedTimer clock;
    clock.start();
    w.close();
    QCOMPARE(fixture.env->ui.dialogs.size(), 1);
    QCOMPARE(fixture.env->ui.dialogs.first().message, u"Do you want to quit Qel?"_s);
    QVERIFY2(fixture.env->ui.dialogs.first().explanation.startsWith(
                 u"The database has not yet confirmed that it stored "_s + Key() + u":"_s),
             qPrintable(fixture.env->ui.dialogs.first().explanation));
    PatientQueries::End();
    QVERIFY2(clock.elapsed() <= TimeOutMs() + 1000, qPrintable(QString::number(clock.elapsed())));
    silent.Resume();
    if (fixture.backend == u"postgres") {
      QTRY_VERIFY_WITH_TIMEOUT(StoredNames().contains(u"Silent"_s), 20000);
    } else {
      QTest::qWait(500);
      QVERIFY(!StoredNames().contains(u"Silent"_s));
    }
  }
};

QTEST_MAIN(TestQelWndwDatabase)
#include "test_qelwndw_database.moc"
