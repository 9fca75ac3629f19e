#include "testqueries.h"

#include "plan/patientqueries.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <functional>

namespace {

// Runs the event loop until done() or the deadline.
bool WaitFor(const std::function<bool()> &done, int ms) {
  QDeadlineTimer deadline(ms);
  QEventLoop loop;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (done() || deadline.hasExpired())
      loop.quit();
  });
  tick.start(1);
  if (!done())
    loop.exec();
  return done();
}

} // namespace

bool ListPatientsNow(const PatientListFilter &filter, QList<PatientListRow> *rows, QString *error) {
  PatientQueries &queries = PatientQueries::Get();
  rows->clear();
  QList<PatientListRow> read;
  bool answered = false;
  QString failure;
  quint64 request = 0;
  const auto batches = QObject::connect(&queries, &PatientQueries::patientsRead, &queries,
                                        [&](quint64 r, const QList<PatientListRow> &batch, bool first) {
                                          if (r != request)
                                            return;
                                          if (first)
                                            read.clear();
                                          read.append(batch);
                                        });
  const auto end =
      QObject::connect(&queries, &PatientQueries::patientsListed, &queries, [&](quint64 r, const QString &e) {
        if (r != request)
          return;
        answered = true;
        failure = e;
      });
  request = queries.ListPatients(filter);
  const bool came = WaitFor([&] { return answered; }, 30000);
  QObject::disconnect(batches);
  QObject::disconnect(end);
  if (!came)
    failure = QStringLiteral("(no answer)");
  if (error)
    *error = failure;
  if (!failure.isEmpty())
    return false;
  *rows = std::move(read);
  return true;
}

int ReadOutlookNow(const QelDate &start, int days, QList<QList<OutlookEntry>> *lists, QString *error) {
  PatientQueries &queries = PatientQueries::Get();
  lists->clear();
  bool answered = false;
  QString failure;
  QList<QList<OutlookEntry>> read;
  quint64 request = 0;
  const auto watch = QObject::connect(&queries, &PatientQueries::outlookRead, &queries,
                                      [&](quint64 r, const QList<QList<OutlookEntry>> &d, const QString &e) {
                                        if (r != request)
                                          return;
                                        answered = true;
                                        read = d;
                                        failure = e;
                                      });
  request = queries.ReadOutlook(start, days);
  const bool came = WaitFor([&] { return answered; }, 30000);
  QObject::disconnect(watch);
  if (!came)
    failure = QStringLiteral("(no answer)");
  if (error)
    *error = failure;
  if (!failure.isEmpty() || read.size() != days)
    return 0;
  *lists = std::move(read);
  return days;
}

bool PrepareDatabaseNow() {
  PatientQueries &queries = PatientQueries::Get();
  queries.PrepareDatabase();
  return queries.WaitIdle(60000);
}

int ConnectNow(bool startUp) {
  bool answered = false;
  int result = -1;
  PatientQueries::Get().Connect(startUp, nullptr, [&](int r) {
    answered = true;
    result = r;
  });
  if (!WaitFor([&] { return answered; }, 30000))
    return -1;
  return result;
}

bool ReadStaffListNow(const QString &table, QList<PersonClass> *persons, QString *error) {
  bool answered = false;
  QString failure;
  persons->clear();
  PatientQueries::Get().ReadStaffList(table, nullptr, [&](const QList<PersonClass> &read, const QString &e) {
    answered = true;
    *persons = read;
    failure = e;
  });
  if (!WaitFor([&] { return answered; }, 30000))
    failure = QStringLiteral("no answer within 30 s");
  if (error)
    *error = failure;
  return failure.isEmpty();
}
