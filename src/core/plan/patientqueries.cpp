#include "plan/patientqueries.h"

#include "plan/patientrecords.h"
#include "platform/sockets.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <utility>

namespace {

QString ErrorText(const QelDatabase &db, const QString &operation) {
  return (db.IsRemote() ? QStringLiteral("Remote database error from ")
                        : QStringLiteral("Local database error from ")) +
         operation + QStringLiteral(": ") + db.ErrorCode() + QStringLiteral("\n\n") + db.ErrorMessage();
}

// A failed statement that leaves the connection worth keeping: the database
// refused the statement's data, and another try would be refused alike.
bool RefusedData(const QelDatabase &db) { return db.IsRemote() && db.DataError(); }

} // namespace

namespace {
PatientQueries *gMade = nullptr;
} // namespace

PatientQueries::PatientQueries(QObject *parent) : QObject(parent) {
  mAnswerCheck.setInterval(100);
  connect(&mAnswerCheck, &QTimer::timeout, this, &PatientQueries::CheckAnswers);
  mThread.setObjectName(QStringLiteral("PatientQueries"));
  mContext = new QObject;
  mContext->moveToThread(&mThread);
  connect(&mThread, &QThread::finished, mContext, &QObject::deleteLater);
  mThread.start();
}

PatientQueries::~PatientQueries() {
  ShutDown();
  mThread.wait();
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

void PatientQueries::ShutDown() {
  if (mStopping.exchange(true) || !mThread.isRunning())
    return;
  mAnswerCheck.stop();
  // Behind whatever is queued (dropped as its turn comes, see Post): the
  // connection closes on the thread that opened it, and the thread ends.
  QMetaObject::invokeMethod(
      mContext,
      [this] {
        CloseConnection();
        QThread::currentThread()->quit();
      },
      Qt::QueuedConnection);
  // The request under way is given what is left of its time-out.
  const qint64 since = mBusySince.load();
  const qint64 left = since == 0 ? 0 : since + qint64(TimeOut().count()) - NowMs();
  if (mThread.wait(QDeadlineTimer(std::max<qint64>(left, 0) + 100)))
    return;
  // The server does not answer: the connection is ended from this side, and
  // the driver returns at once with an error. The server rolls back the
  // open transaction when it sees the connection gone. A local file's wait
  // for another program's lock ends by itself within the time-out.
  CutConnection(mServerSocket.load(), mServerPort.load());
  mThread.wait();
}

PatientQueries::Target PatientQueries::CurrentTarget() {
  Target t;
  t.valid = AppDB().WorkerTarget(&t.remote, &t.settings);
  t.generation = AppDB().ConnectionGeneration();
  t.timeOutMs = qint64(TimeOut().count());
  return t;
}

void PatientQueries::Post(const Target &target, std::function<QString(QelDatabase &)> job,
                          std::function<void(const QString &)> done) {
  PostOwn([this, target, job = std::move(job)] { return Run(target, job); }, std::move(done));
}

void PatientQueries::PostOwn(std::function<QString()> job, std::function<void(const QString &)> done) {
  ++mPending;
  if (!mStopping && !mAnswerCheck.isActive())
    mAnswerCheck.start();
  QPointer<PatientQueries> self(this);
  QMetaObject::invokeMethod(
      mContext,
      [this, self, job = std::move(job), done = std::move(done)]() mutable {
        // At the end nothing more is sent: the program is leaving, and what
        // waits in the queue would only hold it.
        if (mStopping)
          return;
        mBusySince = NowMs();
        const QString error = job();
        mBusySince = 0;
        QMetaObject::invokeMethod(
            this,
            [self, error, done = std::move(done)] {
              if (!self)
                return;
              --self->mPending;
              if (done)
                done(error);
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
}

QelDatabase *PatientQueries::Open(const Target &target, QString *error) {
  if (!target.valid) {
    mDb.reset();
    *error = QStringLiteral("No database is connected, try reconnecting in Qel preferences.");
    return nullptr;
  }
  const bool same = mDb && mOpen.generation == target.generation && mOpen.remote == target.remote;
  if (same && mDb->IsOpen()) {
    Prepare(*mDb);
    return mDb.get();
  }
  if (target.remote && target.generation == mRefusedGeneration) {
    *error = QStringLiteral("SQL server connection failed: the server could not be connected.");
    return nullptr;
  }
  if (!same) {
    ForgetSocket();
    mDb.reset();
    if (target.remote) {
      mDb = std::make_unique<RemoteDatabase>(target.settings);
    } else {
      // A local file waits for another program's lock a little longer than
      // the user waits for an answer: the user hears first that the save is
      // late, then whether it was stored; and the end, which gives a request
      // what is left of its time-out, waits half a second more at most.
      DatabaseSettings settings = target.settings;
      settings.fileLockWaitMs = int(std::clamp<qint64>(target.timeOutMs + 500, 1, 86400000));
      mDb = std::make_unique<SQLiteDatabase>(settings);
    }
    mOpen = target;
  }
  if (!ConnectNoted(*mDb)) {
    *error = (target.remote ? QStringLiteral("SQL server connection failed: ")
                            : QStringLiteral("The local database file could not be opened: ")) +
             mDb->ErrorMessage() + QStringLiteral(" (") + mDb->ErrorCode() + QStringLiteral(")");
    if (target.remote)
      TellSession(*mDb, false);
    return nullptr;
  }
  if (target.remote)
    TellSession(*mDb, true);
  Prepare(*mDb);
  return mDb.get();
}

void PatientQueries::Prepare(QelDatabase &db) {
  if (mPreparedOnce && mPreparedGeneration == mOpen.generation)
    return;
  mPreparedOnce = true;
  mPreparedGeneration = mOpen.generation;
  QPointer<PatientQueries> self(this);
  const auto tell = [this, self](bool preparing) {
    mPreparing = preparing;
    QMetaObject::invokeMethod(
        this,
        [self, preparing] {
          if (self)
            emit self->preparingChanged(preparing);
        },
        Qt::QueuedConnection);
  };
  bool told = false;
  // Each index is made in a transaction of its own: a save from another
  // connection waits for one index at most, never for all of them.
  AppDatabase::CreatePatientsIndexes(db, [&] {
    told = true;
    tell(true);
  });
  if (told)
    tell(false);
}

quint64 PatientQueries::PrepareDatabase() {
  const quint64 request = ++mNext;
  Post(CurrentTarget(), [](QelDatabase &) { return QString(); }, {});
  return request;
}

void PatientQueries::StopLists() {
  const quint64 stop = ++mNext;
  mLatestList = stop;
  mLatestOutlook = stop;
}

void PatientQueries::Drop(QList<QList<PatientListRow>> lists) {
  if (lists.isEmpty() || !mThread.isRunning())
    return;
  QMetaObject::invokeMethod(
      mContext, [discard = std::move(lists)] {}, Qt::QueuedConnection);
}

QString PatientQueries::Run(const Target &target, const std::function<QString(QelDatabase &)> &job) {
  QString error;
  QelDatabase *db = Open(target, &error);
  if (!db)
    return error;
  error = job(*db);
  // A local file that another program holds locked would only be waited
  // for a second time; and at the end nothing is tried again.
  if (error.isEmpty() || RefusedData(*db) || mStopping || !target.remote)
    return error;
  // Once more on a connection of its own making: the server may have ended
  // the session (a restart, a network drop) since the last request.
  db->Rollback();
  if (target.remote)
    emit sessionLost();
  const bool reconnected = ConnectNoted(*db);
  TellSession(*db, reconnected);
  if (!reconnected)
    return error + QStringLiteral("\n\nReconnecting failed: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")");
  return job(*db);
}

bool PatientQueries::ConnectNoted(QelDatabase &db) {
  ForgetSocket();
  if (!db.IsRemote())
    return db.Connect();
  const int port = db.Settings().port > 0 ? db.Settings().port : 5432;
  const QList<int> before = ConnectedSockets(port);
  if (!db.Connect())
    return false;
  // The connection just made is the socket to the server's port that was
  // not there before (the newest, should another thread have made one at
  // the same moment).
  const QList<int> after = ConnectedSockets(port);
  for (auto it = after.rbegin(); it != after.rend(); ++it) {
    if (!before.contains(*it)) {
      mServerPort = port;
      mServerSocket = *it;
      break;
    }
  }
  return true;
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

void PatientQueries::Release() {
  if (!mThread.isRunning())
    return;
  QMetaObject::invokeMethod(
      mContext,
      [this] {
        CloseConnection();
        // The next connection looks at the indexes again.
        mPreparedOnce = false;
      },
      Qt::BlockingQueuedConnection);
}

namespace {

// A statement on the worker's connection: rows to onRow, or the error text.
SelectEachFunction SelectOn(QelDatabase &db, QString *error) {
  return [&db, error](const QString &callerName, const QString &sql, const QVariantList &params,
                      const std::function<void(const SelectRow &)> &onRow) {
    if (db.SQLSelectEach(sql, params, onRow))
      return true;
    *error = ErrorText(db, QStringLiteral("MySQLSelect from ") + callerName);
    return false;
  };
}

// Runs statements in order on db; the error text of the first that fails
// (its transaction rolled back), or empty.
QString Execute(QelDatabase &db, const QString &operation, const QList<std::pair<QString, QVariantList>> &statements) {
  for (const auto &[sql, params] : statements) {
    if (!db.SQLExecute(sql, params)) {
      const QString error = ErrorText(db, operation);
      db.Rollback();
      return error;
    }
  }
  return {};
}

} // namespace

quint64 PatientQueries::ListPatients(const PatientListFilter &filter) {
  const quint64 request = ++mNext;
  mLatestList = request;
  auto skipped = std::make_shared<bool>(false);
  QPointer<PatientQueries> self(this);
  Post(
      CurrentTarget(),
      [this, self, request, filter, skipped](QelDatabase &db) -> QString {
        const auto voided = [this, request] { return request < mLatestList.load(); };
        if (voided()) {
          *skipped = true;
          return {};
        }
        PatientListStream stream;
        stream.firstRows = kFirstRows;
        stream.batchRows = kBatchRows;
        stream.stop = voided;
        // Each batch goes out as soon as it is read, ahead of the answer.
        stream.onRows = [this, self, request](QList<PatientListRow> rows, bool first) {
          if (first && firstRowsRead)
            firstRowsRead(request);
          QMetaObject::invokeMethod(
              this,
              [self, request, rows = std::move(rows), first] {
                if (self)
                  emit self->patientsRead(request, rows, first);
              },
              Qt::QueuedConnection);
        };
        QString error;
        bool stopped = false;
        const bool ok = QueryPatientListWith(SelectOn(db, &error), filter, nullptr,
                                             QStringLiteral("BuildPatientDBList"), &stream, &stopped);
        if (stopped) {
          *skipped = true;
          return {};
        }
        if (!ok && error.isEmpty())
          error = QStringLiteral("The patient list could not be read.");
        return error;
      },
      [this, request, skipped](const QString &error) {
        if (!*skipped)
          emit patientsListed(request, error);
      });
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
  mLatestOutlook = request;
  auto lists = std::make_shared<QList<QList<OutlookEntry>>>();
  auto skipped = std::make_shared<bool>(false);
  Post(
      CurrentTarget(),
      [this, request, start, days, lists, skipped](QelDatabase &db) -> QString {
        const auto voided = [this, request] { return request < mLatestOutlook.load(); };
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
      [key, image, found](QelDatabase &db) -> QString {
        *found = false;
        QString error;
        SelectOn(db, &error)(QStringLiteral("GetPatientFromDatabase"),
                             QStringLiteral("SELECT QelFileImage FROM Patients WHERE Filename = ?"), {key},
                             [&](const SelectRow &r) {
                               // The last of several rows, as the plan writer would leave it.
                               *image = r.Field(0).toByteArray();
                               *found = true;
                             });
        return error;
      },
      [this, request, image, found](const QString &error) {
        emit planImageFetched(request, *image, error.isEmpty() && *found, error);
      });
  return request;
}

quint64 PatientQueries::DeleteRow(const QString &key) {
  const quint64 request = ++mNext;
  Post(
      CurrentTarget(),
      [key](QelDatabase &db) -> QString {
        return Execute(db, QStringLiteral("MySQLExecute"),
                       {{QStringLiteral("begin transaction"), {}},
                        {QStringLiteral("DELETE FROM Patients WHERE Filename = ?"), {key}},
                        {QStringLiteral("commit"), {}}});
      },
      [this, request, key](const QString &error) { emit rowDeleted(request, key, error); });
  return request;
}

quint64 PatientQueries::AutoDelete(const QelDate &cutOff, int sliceRows, std::chrono::milliseconds slicePause) {
  const quint64 request = ++mNext;
  const int slice = std::max(1, sliceRows);
  const quint64 generation = AppDB().ConnectionGeneration();
  auto keys = std::make_shared<QStringList>();
  auto params = std::make_shared<QVariantList>();
  const QString condition = AutoDeleteCondition(cutOff, params.get());
  // Under way until its last slice: WaitIdle waits for it too.
  ++mPending;
  // The keys first, with one read of the table; then each slice deletes its
  // keys, the condition asked again, so that a plan saved anew since stays.
  Post(
      CurrentTarget(),
      [keys, params, condition](QelDatabase &db) -> QString {
        keys->clear();
        QString error;
        SelectOn(db, &error)(QStringLiteral("AutoDeletePatients"),
                             QStringLiteral("SELECT Filename FROM Patients WHERE ") + condition, *params,
                             [&](const SelectRow &r) { keys->append(r.FieldText(0)); });
        return error;
      },
      [this, request, generation, keys, params, condition, slice, slicePause](const QString &error) {
        if (!error.isEmpty()) {
          --mPending;
          emit autoDeleteProgress(request, 0, 0, true, error);
          return;
        }
        emit autoDeleteProgress(request, 0, int(keys->size()), false, QString());
        AutoDeleteSlice(request, generation, keys, params, condition, 0, slice, slicePause, 0);
      });
  return request;
}

void PatientQueries::AutoDeleteSlice(quint64 request, quint64 generation, std::shared_ptr<QStringList> keys,
                                     std::shared_ptr<QVariantList> params, QString condition, qsizetype first,
                                     int slice, std::chrono::milliseconds pause, int deleted) {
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
      [keys, params, condition, first, last](QelDatabase &db) -> QString {
        const QString statement = QStringLiteral("DELETE FROM Patients WHERE Filename = ? AND ") + condition;
        QList<std::pair<QString, QVariantList>> statements{{QStringLiteral("begin transaction"), {}}};
        for (qsizetype k = first; k < last; ++k)
          statements.append({statement, QVariantList{keys->at(k)} + *params});
        statements.append({QStringLiteral("commit"), {}});
        return Execute(db, QStringLiteral("AutoDeletePatients"), statements);
      },
      [this, request, generation, keys, params, condition, last, slice, pause, deleted, total](const QString &error) {
        if (!error.isEmpty()) {
          --mPending;
          emit autoDeleteProgress(request, deleted, total, true, error);
          return;
        }
        emit autoDeleteProgress(request, int(last), total, false, QString());
        // The file is left free a moment between two slices, so that another
        // program's save waiting for it gets its turn.
        QTimer::singleShot(pause, this, [=, this] {
          AutoDeleteSlice(request, generation, keys, params, condition, last, slice, pause, int(last));
        });
      });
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
      });
  return request;
}

quint64 PatientQueries::SaveStaffList(const QString &table, const QList<PersonClass> &persons) {
  const quint64 request = ++mNext;
  Post(
      CurrentTarget(), [table, persons](QelDatabase &db) { return WriteStaffRows(db, table, persons); },
      [this, request](const QString &error) { emit staffWritten(request, error); });
  return request;
}

quint64 PatientQueries::DeleteStaffRow(const QString &table, const QString &name) {
  const quint64 request = ++mNext;
  Post(
      CurrentTarget(), [table, name](QelDatabase &db) { return ::DeleteStaffRow(db, table, name); },
      [this, request](const QString &error) { emit staffWritten(request, error); });
  return request;
}

QStringList PatientQueries::UnconfirmedSaves() const {
  QStringList keys;
  for (const PendingSave &s : mSaves)
    keys.append(s.key);
  return keys;
}

void PatientQueries::CheckAnswers() {
  const qint64 since = mBusySince.load();
  const bool late = since != 0 && NowMs() - since > qint64(TimeOut().count());
  if (late) {
    QStringList saves;
    for (PendingSave &s : mSaves)
      if (!std::exchange(s.told, true))
        saves.append(s.key);
    if (!mOverdue || !saves.isEmpty()) {
      mOverdue = true;
      emit answerOverdue(int(std::chrono::ceil<std::chrono::seconds>(TimeOut()).count()), saves);
    }
  } else if (mOverdue) {
    mOverdue = false;
    emit answeredAgain();
  }
  if (mPending.load() == 0 && !mOverdue)
    mAnswerCheck.stop();
}

void PatientQueries::TellSession(QelDatabase &db, bool connected) {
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
  QMetaObject::invokeMethod(
      this,
      [generation, connected, id, address, username] {
        AppDB().TakeSession(generation, connected, id, address, username);
      },
      Qt::QueuedConnection);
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
  PostOwn(
      [this, plan, outcome, timeOutMs]() -> QString {
        CloseConnection();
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
            if (!ConnectNoted(*db)) {
              outcome->messages.append(QStringLiteral("SQL server connection failed: ") + db->ErrorMessage() +
                                       QStringLiteral(" (") + db->ErrorCode() + QStringLiteral(")"));
            } else if (AppDatabase::SetUpServer(*db, plan, outcome.get())) {
              mDb = std::move(db);
              mOpen = target;
              outcome->server = true;
              return {};
            }
            ForgetSocket();
          }
          // What was asked of the server meanwhile is refused at once.
          mRefusedGeneration = plan.generation;
        } else if (plan.location != 0) {
          return {};
        }
        // The local file: the database chosen, or the stand-in for a server
        // that cannot be had.
        target.remote = false;
        target.settings = DatabaseSettings();
        target.settings.file = plan.localFile;
        // Opening reads the file once: a file another program holds locked
        // is told within the time-out.
        DatabaseSettings settings = target.settings;
        settings.fileLockWaitMs = int(std::clamp<qint64>(timeOutMs, 1, 86400000));
        auto db = std::make_unique<SQLiteDatabase>(settings);
        if (!AppDatabase::SetUpLocalFile(*db, outcome.get()))
          return {};
        outcome->local = true;
        mDb = std::move(db);
        mOpen = target;
        return {};
      },
      [this, request, plan, outcome, watched = QPointer<QObject>(context), watching = context != nullptr,
       done = std::move(done)](const QString &) {
        const int result = int(AppDB().FinishConnect(plan, *outcome));
        emit databaseConnected(request, result);
        if (done && (!watching || watched))
          done(result);
      });
  return request;
}
