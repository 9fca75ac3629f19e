#pragma once

#include "plan/patientlists.h"
#include "platform/database.h"
#include "platform/qeldate.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

// The patient database's reads and deletions, run on a thread of their own
// with a database connection of their own (a connection belongs to the
// thread that opened it), so that no list of a clinic's hundred thousand
// plans and no server that stops answering ever holds the user interface.
// The connection reaches the database the application's layer uses (the
// same file, or the same server with the same settings and password) and is
// opened anew whenever that layer's connections change. A statement that
// fails on the connection rather than on its data (a server restarted, a
// session ended from the server) is tried once more on a fresh connection;
// what still fails comes back as an error text for the caller to show.
//
// Every request returns its number; its outcome comes back, in that order,
// as one of the signals below, emitted on the thread that owns this object.
// A list request makes older list requests of the same kind void: one that
// has not started yet is skipped, and one being read stops at its next look
// (every few hundred rows); neither is answered further.
class PatientQueries : public QObject {
  Q_OBJECT
public:
  explicit PatientQueries(QObject *parent = nullptr);
  // Waits for the request under way (bounded by the server's time-out) and
  // closes the connection on its own thread.
  ~PatientQueries() override;

  // The program's one, made on first use and ended with the application.
  static PatientQueries &Get();
  // The same once made and not yet ended; null otherwise.
  static PatientQueries *Existing();

  // The patient list for the filter, handed over as it is read: its first
  // kFirstRows rows (a screenful) as soon as they are read, in a
  // patientsRead with first set, which replaces whatever a list showed;
  // then the rest in batches of kBatchRows; then patientsListed, whose
  // error, when there is one, makes every row sent count for nothing.
  quint64 ListPatients(const PatientListFilter &filter);
  static constexpr qsizetype kFirstRows = 40;
  static constexpr qsizetype kBatchRows = 2000;
  // Called on the worker the moment a list's first screenful has been read,
  // before it is sent; benchmarks time the way from there to the screen.
  // Set before any list is asked for.
  std::function<void(quint64 request)> firstRowsRead;
  // Several lists at once, in order (the scheduled mail's, one a person);
  // a list that could not be read comes back empty, with its error text.
  quint64 ListPatientsEach(const QList<PatientListFilter> &filters, const QString &callerName);
  quint64 ReadOutlook(const QelDate &start, int days);
  // Voids the lists being read or waiting (a row about to be deleted, a
  // window closed): they stop at their next look and are not answered.
  void StopLists();
  // The plan image stored under key (empty bytes when no row has it).
  quint64 FetchPlanImage(const QString &key);
  quint64 DeleteRow(const QString &key);
  // Deletes the plans matching AutoDeleteCondition(cutOff) in slices of
  // sliceRows, each in a transaction of its own, so that a save waiting for
  // the file or the table waits for one slice at most; autoDeleteProgress
  // after each slice.
  quint64 AutoDelete(const QelDate &cutOff, int sliceRows = 500);

  // Makes the indexes the lists search by where the database lacks them (a
  // file of an earlier release or of another program, a restored one):
  // once per connection, before the first request on it, so that the lists
  // wait for them. At a clinic's size that takes seconds, told by
  // preparingChanged. This request only opens the connection early.
  quint64 PrepareDatabase();
  bool Preparing() const { return mPreparing.load(); }
  // Rows no longer wanted (a list replaced), freed on the worker: a clinic's
  // list is a hundred thousand rows of a dozen strings each.
  void Drop(QList<QList<PatientListRow>> lists);

  // Until the requests made so far have been answered; for tests and
  // benchmarks. False when that took longer than `ms`.
  bool WaitIdle(int ms = 30000);
  // Closes the worker's connection now (the next request opens it again,
  // and looks at the indexes again).
  void Release();

signals:
  // Rows of a list being read: first for its first screenful (or the whole
  // list, when shorter), which replaces what a list showed.
  void patientsRead(quint64 request, const QList<PatientListRow> &rows, bool first);
  // The end of a list: every row was sent, or (with an error) it failed.
  void patientsListed(quint64 request, const QString &error);
  // errors: one text a list, empty for a list read.
  void patientListsRead(quint64 request, const QList<QList<PatientListRow>> &lists, const QStringList &errors);
  void outlookRead(quint64 request, const QList<QList<OutlookEntry>> &days, const QString &error);
  void planImageFetched(quint64 request, const QByteArray &image, bool found, const QString &error);
  void rowDeleted(quint64 request, const QString &key, const QString &error);
  // deleted: plans deleted so far of `total` found; error ends the run.
  void autoDeleteProgress(quint64 request, int deleted, int total, bool finished, const QString &error);
  // The server ended this thread's session (a restart, a network drop): the
  // program's own session may be gone too.
  void sessionLost();
  // The indexes are being made (Preparing), or are done.
  void preparingChanged(bool preparing);

private:
  struct Target {
    bool valid = false;
    bool remote = false;
    DatabaseSettings settings;
    quint64 generation = 0;
  };
  static Target CurrentTarget();
  // Runs `job` on the worker with the connection for target; on the thread
  // that owns this object, `done` then gets the job's error text (empty on
  // success).
  void Post(const Target &target, std::function<QString(QelDatabase &)> job, std::function<void(const QString &)> done);
  // On the worker: the connection for target, open; nullptr with *error set.
  QelDatabase *Open(const Target &target, QString *error);
  // On the worker: the indexes, once per connection target.
  void Prepare(QelDatabase &db);
  QString Run(const Target &target, const std::function<QString(QelDatabase &)> &job);

  QThread mThread;
  QObject *mContext = nullptr; // lives on mThread
  // Worker side only.
  std::unique_ptr<QelDatabase> mDb;
  Target mOpen;
  quint64 mPreparedGeneration = 0;
  bool mPreparedOnce = false;

  quint64 mNext = 0;
  std::atomic<quint64> mLatestList{0};
  std::atomic<quint64> mLatestOutlook{0};
  std::atomic<int> mPending{0};
  std::atomic<bool> mPreparing{false};
};
