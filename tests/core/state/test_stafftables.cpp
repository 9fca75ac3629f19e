// The staff lists kept in the tables Doctors, Residents and Planners, through
// the database worker's functions (ReadStaffRows, WriteStaffRows,
// DeleteStaffRow) on a connection of the test's own, and once through the
// worker itself: a round trip of every field, the row found whatever its
// name's letter case, a refused row, names that are no table of ours.
// Against a real SQLite file and the test command's PostgreSQL.

#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientqueries.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"

#include <QSignalSpy>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

PersonClass Person(const QString &name, bool email, const QString &days, const QString &address, double sent = 0) {
  PersonClass p;
  p.name = name;
  p.email = email;
  p.mailDays = days;
  p.address = address;
  p.mailSent = sent;
  return p;
}

// "name|T or F|days|address|sent", sorted: the order of an unordered select
// is the database's.
QStringList Describe(const QList<PersonClass> &persons) {
  QStringList out;
  for (const PersonClass &p : persons)
    out << QStringList{p.name, p.email ? u"T"_s : u"F"_s, p.mailDays, p.address, QString::number(p.mailSent)}.join(
        u'|');
  out.sort();
  return out;
}

} // namespace

class TestStaffTables : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;
  std::optional<TestEnv> &env = fixture.env;

  QList<PersonClass> Read(const QString &table = u"Doctors"_s) {
    QList<PersonClass> persons;
    const QString error = ReadStaffRows(*StoreDb(), table, &persons);
    if (!error.isEmpty())
      qWarning("%s", qPrintable(error));
    return persons;
  }

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() {
    PatientQueries::End();
    fixture.DropOwnDatabase();
  }
  void init() { QEL_START_DATABASE_TEST(fixture); }
  void cleanup() {
    PatientQueries::Get().Release();
    fixture.Stop();
  }

  // Every field back as written, the last mailing too (on the day the
  // clocks went on), so that saving a list read from its table does not
  // make everyone due for mail; text that is special in statements is a
  // value like any other.
  void roundTrip() {
    const double sent = QelDate::FromYMD(2026, 3, 8, 7, 5, 0).TotalSeconds();
    const QList<PersonClass> persons{Person(u"Ann Lee"_s, true, u"246"_s, u"ann@example.org"_s, sent),
                                     Person(u"Pat O'Neil"_s, false, QString(), u"pat@example.org"_s),
                                     Person(u"x'); DROP TABLE Doctors; --"_s, true, u"1"_s, QString())};
    QCOMPARE(WriteStaffRows(*StoreDb(), u"Doctors"_s, persons), QString());
    QCOMPARE(Describe(Read()), Describe(persons));
    QVERIFY(!StoreDb()->InTransaction());
    // Stored as the program's own forms: a boolean, the date-time text.
    const QString sentText = fixture.backend == u"sqlite"
                                 ? u"SELECT Mailsent FROM Doctors WHERE Name = ?"_s
                                 : u"SELECT to_char(Mailsent, 'YYYY-MM-DD HH24:MI:SS') FROM Doctors WHERE Name = ?"_s;
    const std::unique_ptr<RecordSet> rs = StoreDb()->SQLSelect(sentText, {u"Ann Lee"_s});
    QVERIFY(rs && !rs->AtEnd());
    QCOMPARE(rs->FieldText(0), u"2026-03-08 07:05:00"_s);
    // The other staff tables are tables like it.
    QCOMPARE(WriteStaffRows(*StoreDb(), u"planners"_s, {persons.first()}), QString());
    QCOMPARE(Describe(Read(u"Planners"_s)), Describe({persons.first()}));
    QVERIFY(Read(u"Residents"_s).isEmpty());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A person whose name matches a row's only with its letter case ignored
  // (beyond A-Z too) edits that row, which takes the name as the list spells
  // it; two such persons in one list write the same row, the later one's
  // values last. The reserved column is left as it was on an edit, empty
  // after an insert.
  void rowMatchedWhateverTheCase_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("third");
    QTest::newRow("ascii") << u"Dr. Smith"_s << u"DR. SMITH"_s << u"dr. smith"_s;
    QTest::newRow("beyond ascii") << u"Dr. M\u00fcller"_s << u"DR. M\u00dcLLER"_s << u"dr. m\u00fcller"_s;
  }
  void rowMatchedWhateverTheCase() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, third);
    QelDatabase &db = *StoreDb();
    QCOMPARE(WriteStaffRows(db, u"Doctors"_s, {Person(first, false, u"23456"_s, u"a@example.org"_s)}), QString());
    const std::unique_ptr<RecordSet> empty = db.SQLSelect(u"SELECT count(*) FROM Doctors WHERE Private IS NULL"_s);
    QVERIFY(empty);
    QCOMPARE(empty->FieldText(0), u"1"_s);
    QVERIFY(db.SQLExecute(u"UPDATE Doctors SET Private = ?"_s, {QByteArray("kept")}));
    QCOMPARE(WriteStaffRows(
                 db, u"Doctors"_s,
                 {Person(second, true, u"2"_s, u"b@example.org"_s), Person(third, false, u"7"_s, u"c@example.org"_s)}),
             QString());
    QCOMPARE(Describe(Read()), QStringList{third + u"|F|7|c@example.org|0"_s});
    const std::unique_ptr<RecordSet> kept = db.SQLSelect(u"SELECT Private FROM Doctors"_s);
    QVERIFY(kept);
    QCOMPARE(kept->FieldBytes(u"Private"_s), QByteArray("kept"));
  }

  // A row the database refuses stops the write there: the persons before it
  // stay stored (each is committed apart), nothing of the refused one is
  // kept, no transaction is left open, and the error names the insert.
  void refusedRowStopsTheWrite() {
    QelDatabase &db = *StoreDb();
    if (fixture.backend == u"sqlite") {
      QVERIFY(db.SQLExecute(u"CREATE TRIGGER refuse BEFORE INSERT ON Doctors WHEN NEW.Name = 'Boom' "
                            "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"_s));
    } else {
      QVERIFY(db.SQLExecute(u"CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.name = 'Boom' THEN "
                            "RAISE EXCEPTION 'refused by test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s));
      QVERIFY(
          db.SQLExecute(u"CREATE TRIGGER refuse BEFORE INSERT ON Doctors FOR EACH ROW EXECUTE FUNCTION refuse()"_s));
    }
    const QString error =
        WriteStaffRows(db, u"Doctors"_s,
                       {Person(u"Ann"_s, true, u"2"_s, QString()), Person(u"Boom"_s, true, u"2"_s, QString()),
                        Person(u"Cy"_s, true, u"2"_s, QString())});
    QVERIFY2(error.contains(u"database error from MyInsertRecord: "_s) && error.contains(u"refused by test"_s),
             qPrintable(error));
    QVERIFY(!db.InTransaction());
    QCOMPARE(Describe(Read()), QStringList{u"Ann|T|2||0"_s});
    // The connection serves the next write.
    QCOMPARE(WriteStaffRows(db, u"Doctors"_s, {Person(u"Cy"_s, true, u"2"_s, QString())}), QString());
    QCOMPARE(Read().size(), 2);
  }

  // A person's row deleted by its name as stored, the name a bound value.
  void deleteOne() {
    QelDatabase &db = *StoreDb();
    QCOMPARE(WriteStaffRows(db, u"Residents"_s,
                            {Person(u"Pat O'Neil"_s, false, QString(), QString()),
                             Person(u"Kept"_s, false, QString(), QString())}),
             QString());
    QCOMPARE(DeleteStaffRow(db, u"Residents"_s, u"Pat O'Neil"_s), QString());
    QCOMPARE(DeleteStaffRow(db, u"Residents"_s, u"x' OR '1'='1"_s), QString());
    QCOMPARE(Describe(Read(u"Residents"_s)), QStringList{u"Kept|F|||0"_s});
    QVERIFY(!db.InTransaction());
  }

  // A name that is none of the three staff tables never becomes statement
  // text: each operation refuses it at once, and the tables stay as they
  // were.
  void foreignTableNamesRefused_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("a statement") << u"Doctors WHERE 1=0; DROP TABLE Patients"_s;
    QTest::newRow("another table") << u"sqlite_master"_s;
    QTest::newRow("the patients") << u"Patients"_s;
  }
  void foreignTableNamesRefused() {
    QFETCH(QString, table);
    QelDatabase &db = *StoreDb();
    QList<PersonClass> persons{Person(u"Stale"_s, false, QString(), QString())};
    QVERIFY(!ReadStaffRows(db, table, &persons).isEmpty());
    QVERIFY(persons.isEmpty());
    QVERIFY(!WriteStaffRows(db, table, {Person(u"A"_s, false, QString(), QString())}).isEmpty());
    QVERIFY(!DeleteStaffRow(db, table, u"A"_s).isEmpty());
    const std::unique_ptr<RecordSet> rs = db.SQLSelect(u"SELECT count(*) FROM Patients"_s);
    QVERIFY(rs);
    QCOMPARE(rs->FieldText(0), u"0"_s);
    QVERIFY(Read().isEmpty());
  }

  // The program's own way: the list written and read back on the worker,
  // its answers on this thread.
  void throughTheWorker() {
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy written(&queries, &PatientQueries::staffWritten);
    queries.SaveStaffList(u"Doctors"_s, {Person(u"Ann Lee"_s, true, u"246"_s, u"ann@example.org"_s)});
    QVERIFY(written.wait(20000));
    QCOMPARE(written.first().at(1).toString(), QString());
    QList<PersonClass> persons;
    QVERIFY(ReadStaffListNow(u"Doctors"_s, &persons));
    QCOMPARE(Describe(persons), QStringList{u"Ann Lee|T|246|ann@example.org|0"_s});
    queries.DeleteStaffRow(u"Doctors"_s, u"Ann Lee"_s);
    QVERIFY(written.wait(20000));
    QCOMPARE(written.last().at(1).toString(), QString());
    QVERIFY(Read().isEmpty());
    QVERIFY(env->ui.messages.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestStaffTables)
#include "test_stafftables.moc"
