#include "plan/patientqueries.h"

#include "plan/patientrecords.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>
#include <algorithm>
#include <deque>
#include <utility>

namespace {

// A failed statement that leaves the connection worth keeping: the database
// refused the statement's data, and another try would be refused alike.
bool RefusedData(const QelDatabase &db) { return db.IsRemote() && db.DataError(); }

// How long the program's end gives a worker, beyond what is left of a
// write's time-out, to close its connection and end: a local file's lock
// wait ends half a second after the time-out (see Open), within this.
constexpr qint64 kEndMs = 800;

PatientQueries *gMade = nullptr;

} // namespace

// What the program and its workers share. A worker left behind may outlive
// the program's object: it reaches it only through Tell, which finds it gone.
struct PatientQueries::Shared {
  QMutex mutex;
  PatientQueries *front = nullptr; // null once the program's object is gone
  std::atomic<quint64> latestList{0};
  std::atomic<quint64> latestOutlook{0};
  // The program's end: nothing more is read, an index build stops.
  std::atomic<bool> stopping{false};

  // Runs `call` on the program's object's thread, unless it is gone by then.
  void Tell(std::function<void(PatientQueries &)> call) {
    QMutexLocker lock(&mutex);
    if (!front)
      return;
    QMetaObject::invokeMethod(
        front, [front = front, call = std::move(call)] { call(*front); }, Qt::QueuedConnection);
  }
};

// One worker: a thread, its queue of tasks, and its connection.
class PatientQueries::Worker : public QThread {
public:
  explicit Worker(std::shared_ptr<Shared> shared) : mShared(std::move(shared)) {
    setObjectName(QStringLiteral("PatientQueries"));
  }

  // ---- On the program's thread ----
  void Post(Task task) {
    QMutexLocker lock(&mMutex);
    mQueue.push_back(std::move(task));
    mWake.wakeOne();
  }
  // The tasks not begun, taken out in their order.
  QList<Task> TakeWaiting() {
    QMutexLocker lock(&mMutex);
    QList<Task> tasks;
    for (Task &t : mQueue)
      tasks.append(std::move(t));
    mQueue.clear();
    return tasks;
  }
  // No task after those queued: the connection closes, and the thread ends.
  void EndWhenIdle() {
    QMutexLocker lock(&mMutex);
    mEnding = true;
    mWake.wakeOne();
  }
  // When the task under way began, or last heard from the database (0 while
  // idle).
  qint64 BusySince() const { return mBusySince.load(); }
  bool BusyWrite() const { return mBusyWrite.load(); }
  bool BusyLeaveWhenSilent() const { return mBusyLeave.load(); }

  // ---- On the worker ----
  // The database answered during the task under way.
  void Heard() {
    if (mBusySince.load() != 0)
      mBusySince = NowMs();
  }
  const std::shared_ptr<Shared> &Link() const { return mShared; }
  bool Stopping() const { return mShared->stopping.load(); }
  QelDatabase *Open(const Target &target, QString *error);
  QString Run(const Target &target, const std::function<QString(QelDatabase &)> &job);
  // After a connection to the server was made anew: the program's session
  // as the server now lists it.
  void TellSession(QelDatabase &db, bool connected);
  void TellLocalFile(bool open);
  void Prepare(QelDatabase &db);
  void CloseConnection() {
    mDb.reset();
    mOpen = Target();
    mLockWaitMs = 0;
  }
  void SetConnection(std::unique_ptr<QelDatabase> db, const Target &target) {
    mDb = std::move(db);
    mOpen = target;
    mLockWaitMs = mDb->Settings().fileLockWaitMs;
  }
  // How long a request on the local file waits for another program's lock:
  // a little longer than the user waits for an answer, so that the user
  // hears first that a save is late, then whether it was stored.
  static int LockWaitMs(const Target &target) { return int(std::clamp<qint64>(target.timeOutMs + 500, 1, 86400000)); }
  // The generation whose server connection could not be had on a
  // connection's own request: what was queued behind it is refused at once
  // rather than waiting the time-out again.
  quint64 refusedGeneration = ~quint64(0);

protected:
  void run() override;

private:
  std::shared_ptr<Shared> mShared;
  QMutex mMutex;
  QWaitCondition mWake;
  std::deque<Task> mQueue;
  bool mEnding = false;
  std::atomic<qint64> mBusySince{0};
  std::atomic<bool> mBusyWrite{false};
  std::atomic<bool> mBusyLeave{false};
  // The local file's lock wait follows the time-out in force, also on a
  // connection opened under another.
  void FollowLockWait(QelDatabase &db, const Target &target) {
    const int wait = LockWaitMs(target);
    if (target.remote || wait == mLockWaitMs)
      return;
    if (db.SQLExecute(QStringLiteral("PRAGMA busy_timeout = %1").arg(wait)))
      mLockWaitMs = wait;
  }

  std::unique_ptr<QelDatabase> mDb;
  Target mOpen;
  int mLockWaitMs = 0;
  quint64 mPreparedGeneration = 0;
  bool mPreparedOnce = false;
};

void PatientQueries::Worker::run() {
  for (;;) {
    Task task;
    {
      QMutexLocker lock(&mMutex);
      while (mQueue.empty() && !mEnding)
        mWake.wait(&mMutex);
      if (mQueue.empty())
        break;
      task = std::move(mQueue.front());
      mQueue.pop_front();
      mBusyWrite = task.write;
      mBusyLeave = task.leaveWhenSilent;
      mBusySince = NowMs();
    }
    // At the end nothing more is sent: the program is leaving, and what
    // waits in the queue would only hold it.
    if (Stopping()) {
      mBusySince = 0;
      continue;
    }
    const QString error = task.job(*this);
    mBusySince = 0;
    if (!task.answered)
      continue;
    mShared->Tell([done = std::move(task.done), error](PatientQueries &front) {
      --front.mPending;
      if (done)
        done(error);
      front.Answered();
    });
  }
  // The connection closes on the thread that opened it.
  CloseConnection();
}

QelDatabase *PatientQueries::Worker::Open(const Target &target, QString *error) {
  if (!target.valid) {
    CloseConnection();
    *error = QStringLiteral("No database is connected, try reconnecting in Qel preferences.");
    return nullptr;
  }
  const bool same = mDb && mOpen.generation == target.generation && mOpen.remote == target.remote;
  if (same && mDb->IsOpen()) {
    FollowLockWait(*mDb, target);
    Prepare(*mDb);
    return mDb.get();
  }
  if (target.remote && target.generation == refusedGeneration) {
    *error = QStringLiteral("SQL server connection failed: the server could not be connected.");
    return nullptr;
  }
  if (!same) {
    mDb.reset();
    if (target.remote) {
      mDb = std::make_unique<RemoteDatabase>(target.settings);
    } else {
      DatabaseSettings settings = target.settings;
      settings.fileLockWaitMs = LockWaitMs(target);
      mDb = std::make_unique<SQLiteDatabase>(settings);
    }
    mOpen = target;
    mLockWaitMs = mDb->Settings().fileLockWaitMs;
  }
  if (!mDb->Connect()) {
    *error = (target.remote ? QStringLiteral("SQL server connection failed: ")
                            : QStringLiteral("The local database file could not be opened: ")) +
             mDb->ErrorMessage() + QStringLiteral(" (") + mDb->ErrorCode() + QStringLiteral(")");
    if (target.remote)
      TellSession(*mDb, false);
    else
      TellLocalFile(false);
    return nullptr;
  }
  if (target.remote)
    TellSession(*mDb, true);
  else
    TellLocalFile(true);
  Prepare(*mDb);
  return mDb.get();
}

void PatientQueries::Worker::Prepare(QelDatabase &db) {
  if (mPreparedOnce && mPreparedGeneration == mOpen.generation)
    return;
  mPreparedOnce = true;
  mPreparedGeneration = mOpen.generation;
  const auto tell = [this](bool preparing) {
    mShared->Tell([preparing](PatientQueries &front) {
      front.mPreparing = preparing;
      emit front.preparingChanged(preparing);
    });
  };
  bool told = false;
  // Each index is a statement of its own: a save from another connection
  // waits for one index at most, never for all of them; the program's end
  // stops between two.
  AppDatabase::CreatePatientsIndexes(
      db,
      [&] {
        told = true;
        tell(true);
      },
      [this] { Heard(); }, [this] { return Stopping(); });
  if (told)
    tell(false);
}

QString PatientQueries::Worker::Run(const Target &target, const std::function<QString(QelDatabase &)> &job) {
  QString error;
  QelDatabase *db = Open(target, &error);
  if (!db)
    return error;
  error = job(*db);
  // A local file that another program holds locked would only be waited
  // for a second time; and at the end nothing is tried again.
  if (error.isEmpty() || RefusedData(*db) || Stopping() || !target.remote)
    return error;
  // Once more on a connection of its own making: the server may have ended
  // the session (a restart, a network drop) since the last request.
  db->Rollback();
  mShared->Tell([](PatientQueries &front) { emit front.sessionLost(); });
  const bool reconnected = db->Connect();
  TellSession(*db, reconnected);
  if (!reconnected)
    return error + QStringLiteral("\n\nReconnecting failed: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")");
  return job(*db);
}

void PatientQueries::Worker::TellSession(QelDatabase &db, bool connected) {
  QString id, address, username;
  if (connected) {
    // The adapter lists this session's own row first.
    if (const std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SHOW CONNECTIONS"));
        rs && !db.Error() && !rs->AtEnd()) {
      id = rs->FieldText(QStringLiteral("id"));
      address = rs->FieldText(QStringLiteral("address"));
      username = rs->FieldText(QStringLiteral("username"));
    }
  }
  const quint64 generation = mOpen.generation;
  mShared->Tell([generation, connected, id, address, username](PatientQueries &) {
    AppDB().TakeSession(generation, connected, id, address, username);
  });
}

void PatientQueries::Worker::TellLocalFile(bool open) {
  const quint64 generation = mOpen.generation;
  mShared->Tell([generation, open](PatientQueries &) { AppDB().TakeLocalFile(generation, open); });
}

// ------------------------------------------------------------ PatientQueries

PatientQueries::PatientQueries(QObject *parent) : QObject(parent), mShared(std::make_shared<Shared>()) {
  mShared->front = this;
  mAnswerCheck.setInterval(100);
  connect(&mAnswerCheck, &QTimer::timeout, this, &PatientQueries::CheckAnswers);
}

PatientQueries::~PatientQueries() {
  ShutDown();
  QMutexLocker lock(&mShared->mutex);
  mShared->front = nullptr;
}

PatientQueries *PatientQueries::Existing() { return gMade; }

PatientQueries &PatientQueries::Get() {
  if (gMade == nullptr) {
    gMade = new PatientQueries;
    // The connection must close while the application and its drivers are
    // still there.
    static bool routine = false;
    if (!std::exchange(routine, true))
      qAddPostRoutine(&PatientQueries::End);
  }
  return *gMade;
}

void PatientQueries::End() {
  if (gMade == nullptr)
    return;
  gMade->ShutDown();
  delete std::exchange(gMade, nullptr);
}

qint64 PatientQueries::NowMs() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  // Never 0, which means idle.
  return clock.elapsed() + 1;
}

std::chrono::milliseconds PatientQueries::TimeOut() {
  const int seconds = AppDatabase::TimeOutSeconds(gPrefsLoaded ? gPrefs.databaseTimeOut : QStringLiteral("15"));
  return seconds * AppDB().timeOutSecond;
}

PatientQueries::Worker &PatientQueries::Current() {
  if (mWorker == nullptr) {
    mWorker = new Worker(mShared);
    ++mWorkersMade;
    // A worker ended or left behind is let go once its thread has ended,
    // whenever that is.
    connect(mWorker, &QThread::finished, mWorker, &QObject::deleteLater);
    mWorker->start();
  }
  return *mWorker;
}

void PatientQueries::ReplaceWorker(bool moveWaiting) {
  Worker *old = std::exchange(mWorker, nullptr);
  if (old == nullptr)
    return;
  const QList<Task> waiting = moveWaiting ? old->TakeWaiting() : QList<Task>();
  old->EndWhenIdle();
  for (const Task &task : waiting)
    Current().Post(task);
}

void PatientQueries::ShutDown() {
  if (std::exchange(mStopping, true))
    return;
  mShared->stopping = true;
  mAnswerCheck.stop();
  Worker *worker = std::exchange(mWorker, nullptr);
  if (worker == nullptr)
    return;
  worker->TakeWaiting();
  worker->EndWhenIdle();
  // A write under way is given what is left of its time-out; a read or an
  // index being made is not waited for (an index cut short is dropped by
  // the database, and made at the next start).
  qint64 waitMs = kEndMs;
  if (const qint64 since = worker->BusySince(); since != 0 && worker->BusyWrite())
    waitMs += std::max<qint64>(0, since + qint64(TimeOut().count()) - NowMs());
  if (worker->wait(QDeadlineTimer(waitMs))) {
    delete worker;
    return;
  }
  // Left to finish, or to end with the process: its connection is its
  // thread's, and nothing here may touch it.
}

PatientQueries::Target PatientQueries::CurrentTarget() {
  Target t;
  t.valid = AppDB().WorkerTarget(&t.remote, &t.settings);
  t.generation = AppDB().ConnectionGeneration();
  t.timeOutMs = qint64(TimeOut().count());
  return t;
}

void PatientQueries::Post(const Target &target, std::function<QString(QelDatabase &)> job,
                          std::function<void(const QString &)> done, bool write) {
  Task task;
  task.job = [target, job = std::move(job)](Worker &worker) { return worker.Run(target, job); };
  task.done = std::move(done);
  task.write = write;
  task.leaveWhenSilent = target.remote;
  PostTask(std::move(task));
}

void PatientQueries::PostTask(Task task) {
  if (task.answered)
    ++mPending;
  if (mStopping)
    return;
  if (!mAnswerCheck.isActive())
    mAnswerCheck.start();
  Current().Post(std::move(task));
}

bool PatientQueries::CurrentLate() const {
  const qint64 since = mWorker ? mWorker->BusySince() : 0;
  return since != 0 && NowMs() - since > qint64(TimeOut().count());
}

void PatientQueries::CheckAnswers() {
  if (CurrentLate()) {
    QStringList saves;
    for (PendingSave &s : mSaves)
      if (!std::exchange(s.told, true))
        saves.append(s.key);
    if (!mOverdue || !saves.isEmpty()) {
      mOverdue = true;
      emit answerOverdue(int(std::chrono::ceil<std::chrono::seconds>(TimeOut()).count()), saves);
    }
    // No driver bounds the wait for a server that stopped answering: its
    // worker is left to it, and a new one takes the requests waiting and
    // every later one.
    if (mWorker->BusyLeaveWhenSilent())
      ReplaceWorker(true);
  }
  if (mPending.load() == 0 && !mOverdue)
    mAnswerCheck.stop();
}

void PatientQueries::Answered() {
  if (mOverdue && !CurrentLate()) {
    mOverdue = false;
    emit answeredAgain();
  }
}

quint64 PatientQueries::PrepareDatabase() {
  const quint64 request = ++mNext;
  Post(CurrentTarget(), [](QelDatabase &) { return QString(); }, {});
  return request;
}

void PatientQueries::StopLists() {
  const quint64 stop = ++mNext;
  mShared->latestList = stop;
  mShared->latestOutlook = stop;
}

void PatientQueries::Drop(QList<QList<PatientListRow>> lists) {
  if (lists.isEmpty() || mStopping)
    return;
  Task task;
  task.job = [discard = std::make_shared<QList<QList<PatientListRow>>>(std::move(lists))](Worker &) mutable {
    discard.reset();
    return QString();
  };
  task.leaveWhenSilent = false;
  task.answered = false;
  PostTask(std::move(task));
}

bool PatientQueries::WaitIdle(int ms) {
  QDeadlineTimer deadline(ms);
  while (mPending.load() > 0) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

bool PatientQueries::Release(int ms) {
  Worker *worker = std::exchange(mWorker, nullptr);
  if (worker == nullptr)
    return true;
  worker->EndWhenIdle();
  if (!worker->wait(QDeadlineTimer(ms)))
    return false;
  delete worker;
  // What the requests it ran had to tell.
  QCoreApplication::sendPostedEvents(this);
  return true;
}

quint64 PatientQueries::ListPatients(const PatientListFilter &filter) {
  const quint64 request = ++mNext;
  mShared->latestList = request;
  auto skipped = std::make_shared<bool>(false);
  const std::function<void(quint64)> firstRead = firstRowsRead;
  Task task;
  const Target target = CurrentTarget();
  task.leaveWhenSilent = target.remote;
  task.job = [target, request, filter, skipped, firstRead](Worker &worker) -> QString {
    const std::shared_ptr<Shared> link = worker.Link();
    const auto voided = [link, request] { return request < link->latestList.load() || link->stopping.load(); };
    return worker.Run(target, [&](QelDatabase &db) -> QString {
      if (voided()) {
        *skipped = true;
        return {};
      }
      PatientListStream stream;
      stream.firstRows = kFirstRows;
      stream.batchRows = kBatchRows;
      stream.stop = voided;
      // Each batch goes out as soon as it is read, ahead of the answer.
      stream.onRows = [&worker, link, request, firstRead](QList<PatientListRow> rows, bool first) {
        worker.Heard();
        if (first && firstRead)
          firstRead(request);
        link->Tell([request, rows = std::move(rows), first](PatientQueries &front) {
          emit front.patientsRead(request, rows, first);
        });
      };
      QString error;
      bool stopped = false;
      const bool ok = QueryPatientListWith(SelectOn(db, &error), filter, nullptr, QStringLiteral("BuildPatientDBList"),
                                           &stream, &stopped);
      if (stopped) {
        *skipped = true;
        return {};
      }
      if (!ok && error.isEmpty())
        error = QStringLiteral("The patient list could not be read.");
      return error;
    });
  };
  task.done = [this, request, skipped](const QString &error) {
    if (!*skipped)
      emit patientsListed(request, error);
  };
  PostTask(std::move(task));
  return request;
}

quint64 PatientQueries::ListPatientsEach(const QList<PatientListFilter> &filters, const QString &callerName) {
  const quint64 request = ++mNext;
  auto lists = std::make_shared<QList<QList<PatientListRow>>>();
  auto errors = std::make_shared<QStringList>();
  Post(
      CurrentTarget(),
      [filters, callerName, lists, errors](QelDatabase &db) -> QString {
        // Tried again whole on a fresh connection when one fails.
        lists->clear();
        errors->clear();
        QString first;
        for (const PatientListFilter &filter : filters) {
          QString error;
          QList<PatientListRow> &rows = lists->emplace_back();
          if (!QueryPatientListWith(SelectOn(db, &error), filter, &rows, callerName) && error.isEmpty())
            error = QStringLiteral("The patient list could not be read.");
          errors->append(error);
          if (first.isEmpty())
            first = error;
        }
        return first;
      },
      [this, request, filters, lists, errors](const QString &error) {
        // A connection that could not be had reads no list at all.
        while (errors->size() < filters.size()) {
          errors->append(error);
          lists->append(QList<PatientListRow>());
        }
        emit patientListsRead(request, *lists, *errors);
      });
  return request;
}

quint64 PatientQueries::ReadOutlook(const QelDate &start, int days) {
  const quint64 request = ++mNext;
  mShared->latestOutlook = request;
  auto lists = std::make_shared<QList<QList<OutlookEntry>>>();
  auto skipped = std::make_shared<bool>(false);
  std::shared_ptr<Shared> link = mShared;
  Post(
      CurrentTarget(),
      [link, request, start, days, lists, skipped](QelDatabase &db) -> QString {
        const auto voided = [link, request] { return request < link->latestOutlook.load() || link->stopping.load(); };
        if (voided()) {
          *skipped = true;
          return {};
        }
        QString error;
        if (QueryOutlookWith(SelectOn(db, &error), start, days, lists.get(), voided) != days) {
          if (voided()) {
            *skipped = true;
            return {};
          }
          if (error.isEmpty())
            error = QStringLiteral("The two-week outlook could not be read.");
        }
        return error;
      },
      [this, request, lists, skipped](const QString &error) {
        if (!*skipped)
          emit outlookRead(request, error.isEmpty() ? *lists : QList<QList<OutlookEntry>>(), error);
      });
  return request;
}

quint64 PatientQueries::FetchPlanImage(const QString &key) {
  const quint64 request = ++mNext;
  auto image = std::make_shared<QByteArray>();
  auto found = std::make_shared<bool>(false);
  Post(
      CurrentTarget(),
      [key, image, found](QelDatabase &db) { return ReadPlanImage(db, key, image.get(), found.get()); },
      [this, request, image, found](const QString &error) {
        emit planImageFetched(request, *image, error.isEmpty() && *found, error);
      });
  return request;
}

quint64 PatientQueries::DeleteRow(const QString &key) {
  const quint64 request = ++mNext;
  Post(
      CurrentTarget(), [key](QelDatabase &db) { return DeletePatientRow(db, key); },
      [this, request, key](const QString &error) { emit rowDeleted(request, key, error); }, true);
  return request;
}

quint64 PatientQueries::AutoDelete(const QelDate &cutOff, int sliceRows, std::chrono::milliseconds slicePause) {
  const quint64 request = ++mNext;
  const int slice = std::max(1, sliceRows);
  const quint64 generation = AppDB().ConnectionGeneration();
  auto keys = std::make_shared<QStringList>();
  // Under way until its last slice: WaitIdle waits for it too.
  ++mPending;
  // The keys first, with one read of the table; then each slice deletes its
  // keys, the condition asked again, so that a plan saved anew since stays.
  Post(
      CurrentTarget(), [keys, cutOff](QelDatabase &db) { return ReadAutoDeleteKeys(db, cutOff, keys.get()); },
      [this, request, generation, keys, cutOff, slice, slicePause](const QString &error) {
        if (!error.isEmpty()) {
          --mPending;
          emit autoDeleteProgress(request, 0, 0, true, error);
          return;
        }
        emit autoDeleteProgress(request, 0, int(keys->size()), false, QString());
        AutoDeleteSlice(request, generation, keys, cutOff, 0, slice, slicePause, 0);
      });
  return request;
}

void PatientQueries::AutoDeleteSlice(quint64 request, quint64 generation, std::shared_ptr<QStringList> keys,
                                     QelDate cutOff, qsizetype first, int slice, std::chrono::milliseconds pause,
                                     int deleted) {
  const int total = int(keys->size());
  // Another database now: this one's deletion is taken up again at the next
  // start.
  if (first >= keys->size() || mStopping || AppDB().ConnectionGeneration() != generation) {
    --mPending;
    emit autoDeleteProgress(request, deleted, total, true, QString());
    return;
  }
  const qsizetype last = std::min(keys->size(), first + slice);
  Post(
      CurrentTarget(),
      [keys, cutOff, first, last](QelDatabase &db) {
        return DeleteAutoDeleteRows(db, keys->mid(first, last - first), cutOff);
      },
      [this, request, generation, keys, cutOff, last, slice, pause, deleted, total](const QString &error) {
        if (!error.isEmpty()) {
          --mPending;
          emit autoDeleteProgress(request, deleted, total, true, error);
          return;
        }
        emit autoDeleteProgress(request, int(last), total, false, QString());
        // The file is left free a moment between two slices, so that another
        // program's save waiting for it gets its turn.
        QTimer::singleShot(pause, this, [=, this] {
          AutoDeleteSlice(request, generation, keys, cutOff, last, slice, pause, int(last));
        });
      },
      true);
}

quint64 PatientQueries::SavePlanRow(const PatientRowSave &row) {
  const quint64 request = ++mNext;
  mSaves.append({request, row.key, false});
  auto why = std::make_shared<QString>();
  Post(
      CurrentTarget(), [row, why](QelDatabase &db) -> QString { return WritePatientRow(db, row, why.get()); },
      [this, request, key = row.key, why](const QString &error) {
        mSaves.removeIf([request](const PendingSave &s) { return s.request == request; });
        emit planSaved(request, key, error, *why);
      },
      true);
  return request;
}

quint64 PatientQueries::SaveStaffList(const QString &table, const QList<PersonClass> &persons) {
  const quint64 request = ++mNext;
  Post(
      CurrentTarget(), [table, persons](QelDatabase &db) { return WriteStaffRows(db, table, persons); },
      [this, request](const QString &error) { emit staffWritten(request, error); }, true);
  return request;
}

quint64 PatientQueries::DeleteStaffRow(const QString &table, const QString &name) {
  const quint64 request = ++mNext;
  Post(
      CurrentTarget(), [table, name](QelDatabase &db) { return ::DeleteStaffRow(db, table, name); },
      [this, request](const QString &error) { emit staffWritten(request, error); }, true);
  return request;
}

QStringList PatientQueries::UnconfirmedSaves() const {
  QStringList keys;
  for (const PendingSave &s : mSaves)
    keys.append(s.key);
  return keys;
}

quint64 PatientQueries::ReadStaffList(const QString &table, QObject *context,
                                      std::function<void(const QList<PersonClass> &, const QString &)> done) {
  const quint64 request = ++mNext;
  auto persons = std::make_shared<QList<PersonClass>>();
  Post(
      CurrentTarget(), [table, persons](QelDatabase &db) { return ReadStaffRows(db, table, persons.get()); },
      [persons, watched = QPointer<QObject>(context), watching = context != nullptr,
       done = std::move(done)](const QString &error) {
        if (done && (!watching || watched))
          done(error.isEmpty() ? *persons : QList<PersonClass>(), error);
      });
  return request;
}

quint64 PatientQueries::Connect(bool startUp, QObject *context, std::function<void(int result)> done) {
  const quint64 request = ++mNext;
  const AppDatabase::ConnectPlan plan = AppDB().BeginConnect(startUp);
  const qint64 timeOutMs = qint64(TimeOut().count());
  auto outcome = std::make_shared<AppDatabase::ConnectOutcome>();
  // On a new worker, whatever the one before is doing: a session the server
  // left silent holds nothing here. What was waiting goes first, as asked.
  ReplaceWorker(true);
  Task task;
  // Connecting bounds its own wait (the connection's time-out, the file's
  // lock wait).
  task.leaveWhenSilent = false;
  task.job = [plan, outcome, timeOutMs](Worker &worker) -> QString {
    worker.CloseConnection();
    *outcome = AppDatabase::ConnectOutcome();
    Target target;
    target.valid = true;
    target.generation = plan.generation;
    target.timeOutMs = timeOutMs;
    if (plan.location == 1) {
      if (plan.serverUsable) {
        target.remote = true;
        target.settings = plan.server;
        auto db = std::make_unique<RemoteDatabase>(plan.server);
        if (!db->Connect()) {
          outcome->messages.append(QStringLiteral("SQL server connection failed: ") + db->ErrorMessage() +
                                   QStringLiteral(" (") + db->ErrorCode() + QStringLiteral(")"));
        } else if (AppDatabase::SetUpServer(*db, plan, outcome.get())) {
          worker.SetConnection(std::move(db), target);
          outcome->server = true;
          return {};
        }
      }
      // What was asked of the server meanwhile is refused at once.
      worker.refusedGeneration = plan.generation;
    } else if (plan.location != 0) {
      return {};
    }
    // The local file: the database chosen, or the stand-in for a server that
    // cannot be had.
    target.remote = false;
    target.settings = DatabaseSettings();
    target.settings.file = plan.localFile;
    // Opening reads the file once: a file another program holds locked is
    // told within the time-out.
    DatabaseSettings settings = target.settings;
    settings.fileLockWaitMs = int(std::clamp<qint64>(timeOutMs, 1, 86400000));
    auto db = std::make_unique<SQLiteDatabase>(settings);
    if (!AppDatabase::SetUpLocalFile(*db, outcome.get()))
      return {};
    outcome->local = true;
    worker.SetConnection(std::move(db), target);
    return {};
  };
  task.done = [this, request, plan, outcome, watched = QPointer<QObject>(context), watching = context != nullptr,
               done = std::move(done)](const QString &) {
    const int result = int(AppDB().FinishConnect(plan, *outcome));
    emit databaseConnected(request, result);
    if (done && (!watching || watched))
      done(result);
  };
  PostTask(std::move(task));
  return request;
}
