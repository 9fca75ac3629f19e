#pragma once

// The clinic's patient table that the database benchmarks fill and read:
// the same stored plans for the same numbers in every benchmark, the user
// who counts the messages a run showed, and the test command's PostgreSQL
// server that the benchmarks make their own databases on.

#include "model/regimen.h"
#include "plan/patientqueries.h"
#include "platform/database.h"
#include "platform/qeldate.h"
#include "platform/uiseam.h"
#include "state/appdb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>

namespace benchpatients {

// Every message is printed and counted: a run that showed one has failed.
class CountingUi : public UiSeam {
public:
  int messages = 0;
  void MsgBox(const QString &text) override {
    ++messages;
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  Button ShowDialog(const Dialog &) override { return Button::Action; }
  void Beep() override {}
  QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
  QString GetSaveFileName(const QString &, const QString &, const QString &, const QString &) override { return {}; }
};

// Connects the program to the database the preferences name, as start-up
// does, on its database worker, and waits for the answer. Making the tables
// of a fresh server database tells of each: messages expected, not requests
// that failed, so they are not counted.
inline bool ConnectProgram(CountingUi &ui) {
  const int before = ui.messages;
  bool answered = false;
  int result = -1;
  PatientQueries::Get().Connect(true, nullptr, [&](int r) {
    answered = true;
    result = r;
  });
  const QDeadlineTimer deadline(120000);
  while (!answered && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ui.messages = before;
  return result == int(AppDatabase::Reconnected::Chosen);
}

// The bench's own connection to the database the program is connected to,
// beside the worker's: to fill the table, and to read a statement alone.
inline std::unique_ptr<QelDatabase> OwnConnection() {
  bool remote = false;
  DatabaseSettings settings;
  if (!AppDB().WorkerTarget(&remote, &settings))
    return nullptr;
  std::unique_ptr<QelDatabase> db;
  if (remote)
    db = std::make_unique<RemoteDatabase>(settings);
  else
    db = std::make_unique<SQLiteDatabase>(settings);
  if (!db->Connect()) {
    std::fprintf(stderr, "connection failed: %s\n", qPrintable(db->ErrorMessage()));
    return nullptr;
  }
  return db;
}

inline const QStringList kDoctors{QStringLiteral("Dr. Adams"), QStringLiteral("Dr. Baker"), QStringLiteral("Dr. Chen"),
                                  QStringLiteral("Dr. Diaz"),  QStringLiteral("Dr. Evans"), QStringLiteral("Dr. Fox")};
inline const QelDate kFirstSave = QelDate::FromYMD(2025, 1, 6);
constexpr int kSpreadDays = 3 * 365;

// The first day of the i-th fortnight the benchmarks list: spread over the
// three years, never at their edges.
inline QelDate WindowStart(int i) { return kFirstSave.AddDays(60 + (i * 37) % (kSpreadDays - 120)); }

// Plan n, always the same: saved at a moment within three years, one to three
// courses starting within weeks after it; courses left out keep the save's
// moment, as the program writes them.
inline DatabaseRecord PlanRow(int n) {
  QRandomGenerator rng(quint32(n) * 2654435761u + 20260316u);
  const int day = int(rng.bounded(kSpreadDays));
  const QelDate saved = QelDate::FromYMD(2025, 1, 6, 8 + int(rng.bounded(10)), int(rng.bounded(60))).AddDays(day);
  const int courses = 1 + int(rng.bounded(3));
  const QelDate start = kFirstSave.AddDays(day + int(rng.bounded(21)));
  const QString name = QStringLiteral("Patient %1").arg(n, 6, 10, QLatin1Char('0'));
  DatabaseRecord rec;
  rec.Column(QStringLiteral("Filename"),
             name + QStringLiteral("_") + QString::number(100000 + n) + QStringLiteral("_Lung.qel"));
  rec.Column(QStringLiteral("Name"), name);
  rec.Column(QStringLiteral("ID"), QString::number(100000 + n));
  rec.Column(QStringLiteral("Site"), QStringLiteral("Lung"));
  rec.Column(QStringLiteral("Revision"), QString());
  rec.Column(QStringLiteral("Doctor"), kDoctors.at(int(rng.bounded(int(kDoctors.size())))));
  rec.Column(QStringLiteral("Resident"), QStringLiteral("Dr. Resident"));
  rec.Column(QStringLiteral("Planner"), QStringLiteral("Planner 1"));
  rec.BooleanColumn(QStringLiteral("EmailOK"), n % 3 != 0);
  rec.Column(QStringLiteral("EmailCC"), n % 5 == 0 ? QStringLiteral("cc@example.org") : QString());
  rec.BlobColumn(QStringLiteral("QelFileImage"), QByteArray(2048, 'x'));
  for (int i = 0; i < kNumCourses; ++i) {
    const QString p = QStringLiteral("Course%1").arg(i + 1);
    rec.Column(p + QStringLiteral("Name"),
               i < courses ? QStringLiteral("Phase %1").arg(i + 1) : QStringLiteral("not included"));
    rec.DateColumn(p + QStringLiteral("Date"), i < courses ? start.AddDays(35 * i) : saved);
    rec.BooleanColumn(p + QStringLiteral("Plan"), i == 0);
  }
  return rec;
}

// Stores plans first .. first + rows - 1 in one transaction; false, after
// saying why, when a row is refused.
inline bool Fill(QelDatabase &db, int first, int rows) {
  if (!db.SQLExecute(QStringLiteral("begin transaction")))
    return false;
  for (int n = first; n < first + rows; ++n) {
    if (!db.InsertRecord(QStringLiteral("Patients"), PlanRow(n))) {
      std::fprintf(stderr, "fill failed: %s\n", qPrintable(db.ErrorMessage()));
      db.Rollback();
      return false;
    }
  }
  return db.Commit();
}

// The PostgreSQL server of the test command, as its QEL_TEST_PG_* variables
// name it.
struct BenchServer {
  QString host, port, user, password, shared;
};

// The server, or nothing, after saying that the server's figures are
// skipped.
inline std::optional<BenchServer> NamedServer() {
  BenchServer s{qEnvironmentVariable("QEL_TEST_PG_HOST"), qEnvironmentVariable("QEL_TEST_PG_PORT"),
                qEnvironmentVariable("QEL_TEST_PG_USER"), qEnvironmentVariable("QEL_TEST_PG_PASSWORD"),
                qEnvironmentVariable("QEL_TEST_PG_DATABASE")};
  if (s.host.isEmpty() || s.port.isEmpty() || s.user.isEmpty() || s.shared.isEmpty()) {
    std::printf("PostgreSQL server: skipped, none named (run under tests/run-tests.sh, or set QEL_TEST_PG_HOST, "
                "_PORT, _USER, _PASSWORD and _DATABASE)\n");
    return std::nullopt;
  }
  return s;
}

// A session of the benchmark's own on `database` of the server (its shared
// database when empty), under the connection name `connection`; open or not.
inline QSqlDatabase ServerSession(const BenchServer &server, const QString &connection,
                                  const QString &database = QString()) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
  db.setHostName(server.host);
  db.setPort(server.port.toInt());
  db.setUserName(server.user);
  db.setPassword(server.password);
  db.setDatabaseName(database.isEmpty() ? server.shared : database);
  return db;
}

} // namespace benchpatients
