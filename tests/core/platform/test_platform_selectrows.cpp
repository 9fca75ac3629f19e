// Rows read one by one as the database delivers them (SQLSelectEach): every
// value reads exactly as the driver's QVariant of it reads (which SQLSelect
// keeps), NULLs, non-ASCII text and dates that are no date included, and a
// reader may stop the select. Runs against a real SQLite file, and against
// the PostgreSQL server when the test command started one.

#include "testdatabase.h"
#include "testsupport.h"

#include "platform/database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct Reading {
  QString label, text, day;
  bool flag;
};

// Texts the lists read, and dates in every form a row may hold one: the
// program's own, a bare day, the general forms, and texts that are no date.
const QList<Reading> kReadings = {
    {u"a plain"_s, u"Dr. Adams"_s, u"2026-03-10 08:15:00"_s, true},
    {u"a2 the same name"_s, u"Dr. Adams"_s, u"2026-03-10 08:15:00"_s, true},
    {u"b non-ASCII"_s, u"Zoë Ångström 日本 🙂"_s, u"2026-03-10"_s, false},
    {u"c empty and NULL"_s, u""_s, QString(), false},
    {u"d no date"_s, u"x"_s, u"soon"_s, true},
    {u"e no such day"_s, u"y"_s, u"2026-02-30 10:00:00"_s, false},
    {u"f general form"_s, u"z"_s, u"2026-03-10T08:15:00.25"_s, true},
    {u"g seconds"_s, u"s"_s, u"3850000000"_s, false},
    {u"h wide digits"_s, u"w"_s, u"２０２６-03-10"_s, false},
    {u"i NULL text"_s, QString(), u"2026-03-11 23:59:59"_s, true},
};

const QString kSelect = u"SELECT Label, Txt, Flag, CAST(Day AS text) AS Day, Stamp, Bytes FROM Readings "
                        u"WHERE Label <> ? ORDER BY Label"_s;

QString Describe(const QelDate &d) { return d.TotalSeconds() == 0 ? u"origin"_s : d.SQLText(); }

QString RowText(const SelectRow &row) {
  return row.FieldText(0) + u"|"_s + row.FieldText(1) + u"|"_s + (row.IsNull(1) ? u"NULL"_s : u""_s) + u"|"_s +
         (row.FieldBoolean(2) ? u"yes"_s : u"no"_s) + u"|"_s + Describe(row.FieldDate(3));
}

} // namespace

class TestSelectRows : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() { fixture.DropOwnDatabase(); }

  void init() {
    QEL_START_DATABASE_TEST(fixture);
    QelDatabase *db = StoreDb();
    QVERIFY(db->SQLExecute(u"DROP TABLE IF EXISTS Readings"_s));
    QVERIFY(db->SQLExecute(
        u"CREATE TABLE Readings (Label varchar, Txt varchar, Flag boolean, Day varchar, Stamp date, Bytes blob)"_s));
    for (const Reading &r : kReadings) {
      DatabaseRecord rec;
      rec.Column(u"Label"_s, r.label);
      rec.Column(u"Txt"_s, r.text);
      rec.BooleanColumn(u"Flag"_s, r.flag);
      rec.Column(u"Day"_s, r.day);
      rec.DateColumn(u"Stamp"_s, QelDate::FromYMD(2026, 3, 9, 7, 30));
      rec.BlobColumn(u"Bytes"_s, r.flag ? QByteArray("\0\1\2", 3) : QByteArray());
      QVERIFY2(db->InsertRecord(u"Readings"_s, rec), qPrintable(db->ErrorMessage()));
    }
  }

  void cleanup() { fixture.Stop(); }

  // Every column of every row: text, boolean, date, NULL and the value
  // itself as the driver's QVariant reads.
  void valuesReadAsTheDriverReadsThem() {
    QelDatabase *db = StoreDb();
    const std::unique_ptr<RecordSet> kept = db->SQLSelect(kSelect, {u"none"_s});
    QVERIFY(kept);
    QCOMPARE(kept->RowCount(), int(kReadings.size()));
    int rows = 0;
    QStringList differences;
    // Each column's text of the row before, shared when it reads the same.
    QList<QString> previous(6);
    QList<const QChar *> names;
    const bool ok = db->SQLSelectEach(kSelect, {u"none"_s}, [&](const SelectRow &row) {
      for (int c = 0; c < 6; ++c) {
        const QString where = kReadings.at(rows).label + u" column "_s + QString::number(c);
        if (row.FieldText(c) != kept->FieldText(c) || row.FieldText(c).isNull() != kept->FieldText(c).isNull())
          differences << where + u" text "_s + row.FieldText(c) + u" / "_s + kept->FieldText(c);
        const QString shared = row.FieldText(c, &previous[c]);
        if (shared != kept->FieldText(c) || shared.isNull() != kept->FieldText(c).isNull())
          differences << where + u" shared text "_s + shared + u" / "_s + kept->FieldText(c);
        if (c == 1)
          names << shared.constData();
        if (row.FieldBoolean(c) != kept->FieldBoolean(c))
          differences << where + u" boolean"_s;
        if (Describe(row.FieldDate(c)) != Describe(kept->FieldDate(c)))
          differences << where + u" date "_s + Describe(row.FieldDate(c)) + u" / "_s + Describe(kept->FieldDate(c));
        if (row.IsNull(c) != kept->Field(c).isNull() || row.Field(c) != kept->Field(c))
          differences << where + u" value"_s;
      }
      // Past the last column: nothing, as a missing column reads.
      if (!row.IsNull(6) || !row.FieldText(6).isEmpty() || row.FieldDate(-1).TotalSeconds() != 0)
        differences << kReadings.at(rows).label + u" outside the row"_s;
      ++rows;
      kept->MoveNext();
    });
    QVERIFY2(ok, qPrintable(db->ErrorMessage()));
    QCOMPARE(rows, int(kReadings.size()));
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u"\n"_s)));
    // Two rows of the same name share one text.
    QCOMPARE(names.at(1), names.at(0));
  }

  // What the lists rely on, spelled out: text as stored, NULL as empty,
  // the program's dates and bare days (at noon) read, anything else the
  // 1904 origin that the list shows as "?".
  void listValuesAsStored() {
    QStringList read;
    QVERIFY(StoreDb()->SQLSelectEach(kSelect, {u"none"_s}, [&](const SelectRow &row) { read << RowText(row); }));
    QCOMPARE(read.at(0), u"a plain|Dr. Adams||yes|2026-03-10 08:15:00"_s);
    QCOMPARE(read.at(2), u"b non-ASCII|Zoë Ångström 日本 🙂||no|2026-03-10 12:00:00"_s);
    QCOMPARE(read.at(3), u"c empty and NULL|||no|origin"_s);
    QCOMPARE(read.at(4), u"d no date|x||yes|origin"_s);
    QCOMPARE(read.at(5), u"e no such day|y||no|origin"_s);
    QCOMPARE(read.at(6), u"f general form|z||yes|2026-03-10 08:15:00"_s);
    QCOMPARE(read.at(9), u"i NULL text||NULL|yes|2026-03-11 23:59:59"_s);
  }

  // A reader that stops after a row gets no more rows, no error, and the
  // statement is free for the next reading (on the local file, the file for
  // another session's write).
  void stoppedReading() {
    QelDatabase *db = StoreDb();
    QStringList read;
    QVERIFY(db->SQLSelectEach(kSelect, {u"none"_s}, [&](const SelectRow &row) {
      read << row.FieldText(0);
      if (read.size() == 3)
        row.Stop();
    }));
    QVERIFY(!db->Error());
    QCOMPARE(read, (QStringList{u"a plain"_s, u"a2 the same name"_s, u"b non-ASCII"_s}));
    if (fixture.backend == u"sqlite") {
      RawDatabase other(static_cast<SQLiteDatabase *>(db)->DatabaseFile());
      QVERIFY(other.Exec(u"PRAGMA busy_timeout = 200"_s));
      QVERIFY(other.Exec(u"UPDATE Readings SET Txt = 'changed' WHERE Label = 'a plain'"_s));
    }
    int rows = 0;
    QVERIFY(db->SQLSelectEach(kSelect, {u"none"_s}, [&rows](const SelectRow &) { ++rows; }));
    QCOMPARE(rows, int(kReadings.size()));
  }

  // A statement the database refuses says why; one read to its end leaves
  // the local file free for another session's write, and the file closes.
  void refusedStatementAndFileLeftFree() {
    QelDatabase *db = StoreDb();
    QVERIFY(
        !db->SQLSelectEach(u"SELECT NoSuchColumn FROM Readings WHERE Label = ?"_s, {u"a"_s}, [](const SelectRow &) {}));
    QVERIFY(db->Error());
    QVERIFY2(db->ErrorMessage().contains(u"nosuchcolumn"_s, Qt::CaseInsensitive), qPrintable(db->ErrorMessage()));
    int rows = 0;
    QVERIFY(db->SQLSelectEach(kSelect, {u"none"_s}, [&rows](const SelectRow &) { ++rows; }));
    QCOMPARE(rows, int(kReadings.size()));
    QVERIFY(!db->Error());
    if (fixture.backend != u"sqlite")
      return;
    const QString file = static_cast<SQLiteDatabase *>(db)->DatabaseFile();
    {
      RawDatabase other(file);
      QVERIFY(other.Exec(u"PRAGMA busy_timeout = 200"_s));
      QVERIFY(other.Exec(u"UPDATE Readings SET Txt = 'changed' WHERE Label = 'a plain'"_s));
    }
    QStringList texts;
    QVERIFY(db->SQLSelectEach(kSelect, {u"none"_s}, [&texts](const SelectRow &r) { texts << r.FieldText(1); }));
    QCOMPARE(texts.first(), u"changed"_s);
    const QString name = db->ConnectionName();
    db->Close();
    QVERIFY(!db->IsOpen());
    QVERIFY2(!QSqlDatabase::database(name, false).lastError().isValid(),
             qPrintable(QSqlDatabase::database(name, false).lastError().text()));
  }
};

QTEST_GUILESS_MAIN(TestSelectRows)
#include "test_platform_selectrows.moc"
