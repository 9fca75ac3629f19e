#pragma once

#include "plan/patientlists.h"
#include "plan/patientrows.h"
#include "platform/database.h"
#include "platform/qeldate.h"
#include "state/persons.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Every request to the patient database (lists, saves, deletions, the
// automatic deletion, the staff tables, connecting, the indexes) runs on a
// worker thread with a database connection of its own (a connection belongs
// to the thread that opened it), so that no list of a clinic's hundred
// thousand plans and no server that stops answering ever holds the user
// interface. Each request is one function of the operation, handed the
// worker's connection (patientrows.h, patientrecords.h, patientlists.h,
// persons.h, appdb.h); tests and benchmarks call the same functions on
// connections of their own.
//
// One worker takes new requests. A server that leaves one unanswered beyond
// the preferences' time-out (its process stopped while its machine still
// answers, which no driver option bounds) is told at once; that worker and
// its connection are left to finish, or to end with the process, and a new
// worker with a connection of its own takes every later request, Connect
// included. A local file another program holds locked bounds its own wait
// (the driver's busy time-out), and keeps its worker.
//
// The connection reaches the database the application's connection state
// names (the same file, or the same server with the same settings and
// password) and is opened anew whenever that changes. A statement that
// fails on the server's connection rather than on its data (a server
// restarted, a session ended from the server) is tried once more on a fresh
// connection; what still fails comes back as an error text for the caller
// to show.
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
  // ShutDown.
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
  // Each slice is a request of its own, and the next one waits a short
  // pause (slicePause) behind it: another program's save on the same file
  // finds it free between two slices, and requests made meanwhile run
  // between them. A change of database (or the worker's end) stops the
  // deletion at its next slice (finished, with what was deleted so far).
  quint64 AutoDelete(const QelDate &cutOff, int sliceRows = 500,
                     std::chrono::milliseconds slicePause = std::chrono::milliseconds(150));

  // Stores the open plan's row (made by PreparePatientRow) on the worker's
  // connection; planSaved tells the outcome once the database has
  // answered, never before.
  quint64 SavePlanRow(const PatientRowSave &row);
  // A staff list's rows in its table (checked names only: see
  // AppDatabase::RefusedName), each person's row replaced or added; and one
  // person's row deleted. staffWritten tells the outcome.
  quint64 SaveStaffList(const QString &table, const QList<PersonClass> &persons);
  quint64 DeleteStaffRow(const QString &table, const QString &name);
  // A staff list's rows in its table, handed to done (on this object's
  // thread, unless context is gone by then) with the error text, empty when
  // they were read.
  quint64 ReadStaffList(const QString &table, QObject *context,
                        std::function<void(const QList<PersonClass> &, const QString &)> done);

  // Connects to the database the preferences name (the server, with the
  // local file standing in when it cannot be had; see AppDatabase's
  // BeginConnect), on the worker: this thread never waits for it. The
  // program's connection state changes when the answer is back, and
  // databaseConnected tells it. Requests made meanwhile wait for it.
  // startUp: a server that cannot be had leaves the preference as it is,
  // and is tried again by the next request.
  // done, unless context is gone by then, gets the same result after the
  // signal.
  quint64 Connect(bool startUp, QObject *context = nullptr, std::function<void(int result)> done = {});
  // The keys of the plans sent to be saved whose save the database has not
  // confirmed or refused yet, in the order sent.
  QStringList UnconfirmedSaves() const;
  // How long a request may wait for the database before the user is told:
  // the preferences' time-out.
  static std::chrono::milliseconds TimeOut();
  // Whether the database has left a request unanswered beyond TimeOut().
  bool Overdue() const { return mOverdue; }
  // Ends the program's one, when made (see ShutDown), and lets it go: the
  // application's end. A later Get makes another.
  static void End();
  // Ends the worker: queued requests are dropped, none is tried again, an
  // index being made is the last one made, and a write under way (a save, a
  // deletion) is awaited only until its own time-out has passed, a read or
  // an index not at all; a worker still busy then is left to finish, or to
  // end with the process (an unfinished index is dropped by the database).
  // The program's end thus waits the time-out and a moment at most. The
  // destructor does the same.
  void ShutDown();

  // Makes the indexes the lists search by where the database lacks them (a
  // file of an earlier release or of another program, a restored one):
  // once per connection, before the first request on it, so that the lists
  // wait for them. At a clinic's size that takes seconds, told by
  // preparingChanged; the program quitting meanwhile stops between two
  // indexes, and the next start makes the rest. This request only opens the
  // connection early.
  quint64 PrepareDatabase();
  bool Preparing() const { return mPreparing; }
  // Rows no longer wanted (a list replaced), freed on the worker: a clinic's
  // list is a hundred thousand rows of a dozen strings each.
  void Drop(QList<QList<PatientListRow>> lists);

  // Until the requests made so far have been answered; for tests and
  // benchmarks. False when that took longer than `ms`.
  bool WaitIdle(int ms = 30000);
  // Ends the worker once the requests made so far have run, its connection
  // closed on its own thread (the next request opens one anew, and looks at
  // the indexes again); false when it was still busy after `ms`, and left.
  bool Release(int ms = 30000);
  // The number of workers made so far: a new one is made for Connect, after
  // a silent server, and after Release.
  int WorkersMade() const { return mWorkersMade; }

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
  // error empty: the row is stored. why: the database's own message.
  void planSaved(quint64 request, const QString &key, const QString &error, const QString &why);
  void staffWritten(quint64 request, const QString &error);
  // result: how the connection ended (an AppDatabase::Reconnected).
  void databaseConnected(quint64 request, int result);
  // A request has waited `seconds` (the time-out) for the database without
  // an answer; the keys of the saves still waiting with it, each told once.
  void answerOverdue(int seconds, const QStringList &saves);
  // The database answered again after answerOverdue.
  void answeredAgain();

private:
  struct Target {
    bool valid = false;
    bool remote = false;
    DatabaseSettings settings;
    quint64 generation = 0;
    qint64 timeOutMs = 15000;
  };
  class Worker;
  struct Shared;
  // What runs on a worker, and what the program hears of it: done, on this
  // object's thread, gets the job's error text (empty on success).
  struct Task {
    std::function<QString(Worker &)> job;
    std::function<void(const QString &)> done;
    // A write (a save, a deletion): the program's end waits for it until its
    // time-out has passed.
    bool write = false;
    // A request on an open server connection: a silence beyond the time-out
    // leaves its worker behind. Connecting bounds its own wait.
    bool leaveWhenSilent = true;
    // A request someone waits for (WaitIdle), answered on this object's
    // thread; rows freed off this thread are neither.
    bool answered = true;
  };
  static Target CurrentTarget();
  // Runs `job` on the worker with the connection for target.
  void Post(const Target &target, std::function<QString(QelDatabase &)> job, std::function<void(const QString &)> done,
            bool write = false);
  void PostTask(Task task);
  // The worker taking new requests, made when none is.
  Worker &Current();
  // A new worker takes new requests; the one before ends once its request
  // under way has run (or never), its waiting requests moved, in order, to
  // the new one when `moveWaiting`.
  void ReplaceWorker(bool moveWaiting);
  // Client-side bound: on this object's thread, while requests are pending.
  void CheckAnswers();
  // A request was answered (on any worker): after a silence, the database
  // answers again.
  void Answered();
  bool CurrentLate() const;
  void AutoDeleteSlice(quint64 request, quint64 generation, std::shared_ptr<QStringList> keys, QelDate cutOff,
                       qsizetype first, int slice, std::chrono::milliseconds pause, int deleted);
  static qint64 NowMs();

  std::shared_ptr<Shared> mShared;
  Worker *mWorker = nullptr;
  int mWorkersMade = 0;
  bool mStopping = false;

  quint64 mNext = 0;
  std::atomic<int> mPending{0};
  bool mPreparing = false;

  QTimer mAnswerCheck;
  bool mOverdue = false;
  struct PendingSave {
    quint64 request = 0;
    QString key;
    bool told = false;
  };
  QList<PendingSave> mSaves;
};
