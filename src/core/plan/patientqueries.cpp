#include "plan/patientqueries.h"

#include "plan/patientrecords.h"
#include "state/appdb.h"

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

PatientQueries::PatientQueries(QObject *parent) : QObject(parent) {
  mThread.setObjectName(QStringLiteral("PatientQueries"));
  mContext = new QObject;
  mContext->moveToThread(&mThread);
  connect(&mThread, &QThread::finished, mContext, &QObject::deleteLater);
  mThread.start();
}

PatientQueries::~PatientQueries() {
  Release();
  mThread.quit();
  mThread.wait();
}

namespace {
PatientQueries *queries = nullptr;
} // namespace

PatientQueries *PatientQueries::Existing() { return queries; }

PatientQueries &PatientQueries::Get() {
  if (queries == nullptr) {
    queries = new PatientQueries;
    // The connection must close while the application and its drivers are
    // still there.
    qAddPostRoutine([] {
      delete queries;
      queries = nullptr;
    });
  }
  return *queries;
}

PatientQueries::Target PatientQueries::CurrentTarget() {
  Target t;
  t.valid = AppDB().WorkerTarget(&t.remote, &t.settings);
  t.generation = AppDB().ConnectionGeneration();
  return t;
}

void PatientQueries::Post(const Target &target, std::function<QString(QelDatabase &)> job,
                          std::function<void(const QString &)> done) {
  ++mPending;
  QPointer<PatientQueries> self(this);
  QMetaObject::invokeMethod(
      mContext,
      [this, self, target, job = std::move(job), done = std::move(done)]() mutable {
        const QString error = Run(target, job);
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
  if (same && mDb->IsOpen())
    return mDb.get();
  if (!same) {
    mDb.reset();
    if (target.remote)
      mDb = std::make_unique<RemoteDatabase>(target.settings);
    else
      mDb = std::make_unique<SQLiteDatabase>(target.settings);
    mOpen = target;
  }
  if (!mDb->Connect()) {
    *error = (target.remote ? QStringLiteral("SQL server connection failed: ")
                            : QStringLiteral("The local database file could not be opened: ")) +
             mDb->ErrorMessage() + QStringLiteral(" (") + mDb->ErrorCode() + QStringLiteral(")");
    return nullptr;
  }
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
  if (error.isEmpty() || RefusedData(*db))
    return error;
  // Once more on a connection of its own making: the server may have ended
  // the session (a restart, a network drop) since the last request.
  db->Rollback();
  if (target.remote)
    emit sessionLost();
  if (!db->Connect())
    return error + QStringLiteral("\n\nReconnecting failed: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")");
  return job(*db);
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
        mDb.reset();
        mOpen = Target();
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

quint64 PatientQueries::AutoDelete(const QelDate &cutOff, int sliceRows) {
  const quint64 request = ++mNext;
  const int slice = std::max(1, sliceRows);
  QPointer<PatientQueries> self(this);
  // Progress goes back after each slice, not only at the end.
  const auto report = [this, self, request](int deleted, int total) {
    QMetaObject::invokeMethod(
        this,
        [self, request, deleted, total] {
          if (self)
            emit self->autoDeleteProgress(request, deleted, total, false, QString());
        },
        Qt::QueuedConnection);
  };
  auto deleted = std::make_shared<int>(0);
  auto total = std::make_shared<int>(0);
  Post(
      CurrentTarget(),
      [cutOff, slice, report, deleted, total](QelDatabase &db) -> QString {
        // The keys first, with one read of the table; then each slice deletes
        // its keys, the condition asked again, so that a plan saved anew
        // since stays.
        QVariantList params;
        const QString condition = AutoDeleteCondition(cutOff, &params);
        QStringList keys;
        QString error;
        if (!SelectOn(db, &error)(QStringLiteral("AutoDeletePatients"),
                                  QStringLiteral("SELECT Filename FROM Patients WHERE ") + condition, params,
                                  [&](const SelectRow &r) { keys.append(r.FieldText(0)); }))
          return error;
        *total = int(keys.size());
        *deleted = 0;
        report(0, *total);
        const QString statement = QStringLiteral("DELETE FROM Patients WHERE Filename = ? AND ") + condition;
        for (qsizetype first = 0; first < keys.size(); first += slice) {
          QList<std::pair<QString, QVariantList>> statements{{QStringLiteral("begin transaction"), {}}};
          const qsizetype last = std::min(keys.size(), first + slice);
          for (qsizetype k = first; k < last; ++k)
            statements.append({statement, QVariantList{keys.at(k)} + params});
          statements.append({QStringLiteral("commit"), {}});
          error = Execute(db, QStringLiteral("AutoDeletePatients"), statements);
          if (!error.isEmpty())
            return error;
          *deleted = int(last);
          report(*deleted, *total);
        }
        return {};
      },
      [this, request, deleted, total](const QString &error) {
        emit autoDeleteProgress(request, *deleted, *total, true, error);
      });
  return request;
}
