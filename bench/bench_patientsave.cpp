// Times the patient database where it grows: saving a plan's row as the
// "Save to Database" button does, with 10,000 and with 100,000 rows in the
// local file, and the patient database window's lists over 100,000 rows (the
// course-date window of the patient list and the one-day query of the
// two-week outlook). Runs in a temporary folder; prints milliseconds.
//
//   bench_patientsave [rows [real saves before the bulk fill]]
//   (defaults 100000 and 10000)

#include "plan/patientrows.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Messages go to stderr and are counted: a save that shows one has failed.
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

const QStringList kDoctors{QStringLiteral("Dr. Adams"), QStringLiteral("Dr. Baker"), QStringLiteral("Dr. Chen"),
                           QStringLiteral("Dr. Diaz"),  QStringLiteral("Dr. Evans"), QStringLiteral("Dr. Fox")};
const QStringList kPlanners{QStringLiteral("Planner 1"), QStringLiteral("Planner 2"), QStringLiteral("Planner 3")};
const QelDate kFirstStart = QelDate::FromYMD(2025, 1, 6);
constexpr int kStartSpreadDays = 3 * 365; // the clinic's history the file holds

// Patient n of the file: one to three courses, started over three years.
void MakePlan(int n, QRandomGenerator &rng) {
  gPatient.name = QStringLiteral("Patient %1").arg(n, 6, 10, QLatin1Char('0'));
  gPatient.ID = QString::number(100000 + n);
  gPatient.site = QStringLiteral("Lung");
  gPatient.revision = QString();
  gDoctorName = kDoctors.at(int(rng.bounded(kDoctors.size())));
  gResidentName = QStringLiteral("Dr. Resident");
  gPlannerName = kPlanners.at(int(rng.bounded(kPlanners.size())));
  const int courses = 1 + int(rng.bounded(3));
  const QelDate start = kFirstStart.AddDays(int(rng.bounded(kStartSpreadDays)));
  for (int i = 0; i < kNumCourses; ++i) {
    gCourse[i].include = i < courses;
    gCourse[i].name = QStringLiteral("Phase %1").arg(i + 1);
    gCourse[i].startDate = start.AddDays(35 * i);
    gCourse[i].planComplete = i == 0;
  }
}

// The row AddPatientToDatabase writes, for the bulk fill.
DatabaseRecord RowOfPlan(const QByteArray &image, const QelDate &now) {
  DatabaseRecord rec;
  rec.Column(QStringLiteral("Filename"),
             BuildFileName(GetPatientName(), GetPatientID(), gPatient.site, gPatient.revision));
  rec.Column(QStringLiteral("Name"), GetPatientName());
  rec.Column(QStringLiteral("ID"), GetPatientID());
  rec.Column(QStringLiteral("Site"), gPatient.site);
  rec.Column(QStringLiteral("Revision"), gPatient.revision);
  rec.Column(QStringLiteral("Doctor"), gDoctorName);
  rec.Column(QStringLiteral("Resident"), gResidentName);
  rec.Column(QStringLiteral("Planner"), gPlannerName);
  rec.Column(QStringLiteral("Gender"), gPatient.gender);
  rec.Column(QStringLiteral("Stage"), gPatient.stage);
  rec.Column(QStringLiteral("Protocol"), gPatient.protocol);
  rec.Column(QStringLiteral("Misc"), gPatient.misc);
  rec.Column(QStringLiteral("EmailCC"), gPatient.emailcc);
  rec.BooleanColumn(QStringLiteral("EmailOK"), gPatient.emailOK);
  rec.BlobColumn(QStringLiteral("QelFileImage"), image);
  for (int i = 0; i < kNumCourses; ++i) {
    const QString p = QStringLiteral("Course%1").arg(i + 1);
    rec.Column(p + QStringLiteral("Name"), gCourse[i].include ? gCourse[i].name : QStringLiteral("not included"));
    rec.DateColumn(p + QStringLiteral("Date"), gCourse[i].include ? gCourse[i].startDate : now);
    rec.BooleanColumn(p + QStringLiteral("Plan"), gCourse[i].planComplete);
  }
  return rec;
}

struct Timing {
  double meanMs = 0, medianMs = 0, p95Ms = 0;
};

Timing Summarise(std::vector<double> ms) {
  Timing t;
  if (ms.empty())
    return t;
  double sum = 0;
  for (double v : ms)
    sum += v;
  t.meanMs = sum / double(ms.size());
  std::sort(ms.begin(), ms.end());
  t.medianMs = ms[ms.size() / 2];
  t.p95Ms = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  return t;
}

void Print(const char *what, const Timing &t, std::size_t count) {
  std::printf("%-58s n=%-6zu mean %7.3f ms  median %7.3f ms  p95 %7.3f ms\n", what, count, t.meanMs, t.medianMs,
              t.p95Ms);
  std::fflush(stdout);
}

// Real saves of new patients n = first .. first+count-1; per-save times.
std::vector<double> SaveNew(int first, int count, QRandomGenerator &rng) {
  std::vector<double> ms;
  ms.reserve(std::size_t(count));
  QElapsedTimer timer;
  for (int n = first; n < first + count; ++n) {
    MakePlan(n, rng);
    timer.start();
    AddPatientToDatabase();
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  return ms;
}

// Real saves that replace stored rows, the key typed in another letter case.
std::vector<double> SaveAgain(int rows, int count, QRandomGenerator &rng) {
  std::vector<double> ms;
  QElapsedTimer timer;
  for (int i = 0; i < count; ++i) {
    MakePlan(int(rng.bounded(rows)), rng);
    gPatient.name = gPatient.name.toUpper();
    timer.start();
    AddPatientToDatabase();
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  return ms;
}

// Where the time of one save goes.
void Breakdown(int rows) {
  std::vector<double> image, temp, row;
  QElapsedTimer timer;
  QRandomGenerator rng(7);
  for (int i = 0; i < 300; ++i) {
    MakePlan(rows + 1000000 + i, rng);
    timer.start();
    const QByteArray bytes = PlanFileImage();
    image.push_back(double(timer.nsecsElapsed()) / 1e6);
    timer.start();
    DoSaveFileImage(QString::fromLatin1(kTempImageName));
    temp.push_back(double(timer.nsecsElapsed()) / 1e6);
    timer.start();
    AppDB().MySQLExecute(QStringLiteral("begin transaction"));
    AppDB().MyInsertRecord(QStringLiteral("Patients"), RowOfPlan(bytes, QelDate::Now()));
    AppDB().MySQLExecute(QStringLiteral("rollback"));
    row.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  Print("  part: plan image in memory", Summarise(image), image.size());
  Print("  part: temporary image file", Summarise(temp), temp.size());
  Print("  part: insert, rolled back (no disk sync)", Summarise(row), row.size());
}

int CountRows() {
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("bench"), QStringLiteral("SELECT count(*) AS n FROM Patients"), rs))
    return -1;
  return rs->FieldText(QStringLiteral("n")).toInt();
}

// The course-date window of the patient list, as the window builds it.
QString DateWindowQuery(const QString &a, const QString &b) {
  QString sql = QStringLiteral("SELECT * FROM Patients WHERE ");
  for (int k = 1; k <= 8; ++k)
    sql += QStringLiteral("%1((Course%2Name <> 'not included') AND (Course%2Date >= '%3') AND (Course%2Date <= '%4'))")
               .arg(k == 1 ? QStringLiteral("(") : QStringLiteral(" OR "))
               .arg(k)
               .arg(a, b);
  return sql + QStringLiteral(")");
}

// Runs a list query and reads every row as the list fills its cells.
std::pair<double, int> TimeList(const QString &caller, const QString &sql) {
  QElapsedTimer timer;
  timer.start();
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(caller, sql, rs))
    return {-1, 0};
  int rows = 0;
  qint64 sink = 0;
  for (; !rs->AtEnd(); rs->MoveNext(), ++rows) {
    for (const char *c : {"Name", "ID", "Site", "Revision", "Doctor", "Resident", "Planner", "EmailCC"})
      sink += rs->FieldText(QLatin1String(c)).size();
    sink += rs->FieldBoolean(QStringLiteral("EmailOK"));
    for (int k = 1; k <= 8; ++k) {
      const QString p = QStringLiteral("Course%1").arg(k);
      if (rs->FieldText(p + QStringLiteral("Name")) != QLatin1String("not included"))
        sink += qint64(rs->FieldDate(p + QStringLiteral("Date")).TotalSeconds()) +
                rs->FieldBoolean(p + QStringLiteral("Plan"));
    }
  }
  rs->Close();
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  return {sink == -1 ? -2 : ms, rows};
}

void TimeQueries(int rows) {
  // Fortnights spread over the file's years; each run a fresh window.
  std::vector<double> window, windowOrdered, leanList, day;
  // What the list shows, without the plan images that "SELECT *" brings.
  QString listColumns = QStringLiteral("SELECT Name, ID, Site, Revision, Doctor, Resident, Planner, EmailOK, EmailCC");
  for (int k = 1; k <= 8; ++k)
    listColumns += QStringLiteral(", Course%1Name, Course%1Date, Course%1Plan").arg(k);
  long matched = 0;
  for (int i = 0; i < 20; ++i) {
    const QelDate a = kFirstStart.AddDays(30 + 50 * i);
    const QelDate b = a.AddDays(14);
    const QString sql = DateWindowQuery(a.SQLDateText(), b.SQLDateText());
    auto [ms, n] = TimeList(QStringLiteral("BuildPatientDBList"), sql);
    window.push_back(ms);
    matched += n;
    windowOrdered.push_back(
        TimeList(QStringLiteral("BuildPatientDBList"), sql + QStringLiteral(" ORDER BY Course1Date")).first);
    leanList.push_back(
        TimeList(QStringLiteral("BuildPatientDBList"), QString(sql).replace(QStringLiteral("SELECT *"), listColumns))
            .first);
    day.push_back(
        TimeList(QStringLiteral("UpdateWeekLists"), DateWindowQuery(a.SQLDateText(), a.AddDays(1).SQLDateText()))
            .first);
  }
  std::printf("list queries over %d rows (%ld rows per fortnight on average):\n", rows, matched / 20);
  Print("  patient list, 2-week course-date window", Summarise(window), window.size());
  Print("  same, ORDER BY Course1Date", Summarise(windowOrdered), windowOrdered.size());
  Print("  same, only the listed columns (no plan images)", Summarise(leanList), leanList.size());
  Print("  two-week outlook, one day (x14 per update)", Summarise(day), day.size());
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int realSaves = argc > 2 ? std::clamp(atoi(argv[2]), 2000, 100000) : 10000;
  const int target = argc > 1 ? std::max(realSaves + 10000, atoi(argv[1])) : 100000;
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  if (!dir.isValid())
    return 1;
  AppFolders::SetApplicationFolderOverride(dir.path());
  CountingUi ui;
  UiSeam::Set(&ui);

  InitGlobals();
  gPrefs = PrefsClass();
  gPrefs.databaseLocation = 0;
  gPrefsLoaded = true;
  if (!AppDB().ConnectToLocalDatabase())
    return 1;
  gLocalDBConnected = true;
  QRandomGenerator rng(20260316);
  MakePlan(0, rng);
  std::printf("plan image %lld bytes, database %s\n", qint64(PlanFileImage().size()),
              qPrintable(AppDB().myLocalDB->DatabaseFile()));

  // 1. Real saves from an empty table to 10,000 rows.
  QElapsedTimer total;
  total.start();
  std::vector<double> fill = SaveNew(0, realSaves, rng);
  std::printf("%d real saves in %.1f s\n", realSaves, double(total.elapsed()) / 1000.0);
  Print("saves, first 1,000 rows", Summarise({fill.begin(), fill.begin() + 1000}), 1000);
  Print("saves, last 1,000 rows", Summarise({fill.end() - 1000, fill.end()}), 1000);
  Print("replacing saves", Summarise(SaveAgain(realSaves, 500, rng)), 500);
  Breakdown(realSaves);

  // 2. To the target size in one transaction through the same insert, then
  //    real saves again.
  total.restart();
  const QByteArray image = PlanFileImage();
  const QelDate now = QelDate::Now();
  QelDatabase &db = *AppDB().myLocalDB;
  db.SQLExecute(QStringLiteral("begin transaction"));
  for (int n = realSaves; n < target; ++n) {
    MakePlan(n, rng);
    if (!db.InsertRecord(QStringLiteral("Patients"), RowOfPlan(image, now))) {
      std::fprintf(stderr, "fill failed: %s\n", qPrintable(db.ErrorMessage()));
      return 1;
    }
  }
  db.Commit();
  std::printf("bulk fill to %d rows in %.1f s\n", CountRows(), double(total.elapsed()) / 1000.0);
  Print(qPrintable(QStringLiteral("saves of new patients at %1 rows").arg(target)),
        Summarise(SaveNew(target + 1000, 1000, rng)), 1000);
  Print(qPrintable(QStringLiteral("replacing saves at %1 rows").arg(target)),
        Summarise(SaveAgain(target, 1000, rng)), 1000);

  // 3. The patient database window's lists.
  TimeQueries(CountRows());

  std::printf("messages shown: %d\n", ui.messages);
  AppDB().Init();
  UiSeam::Set(nullptr);
  return ui.messages == 0 ? 0 : 1;
}
