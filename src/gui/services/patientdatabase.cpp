#include "services/patientdatabase.h"

#include "plan/calendarpart.h"
#include "plan/patientqueries.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/globals.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <utility>

// ---- The patient list ----

// A window closed over a clinic's list: the list is freed on the database's
// worker, not in the turn that closes it.
PatientListModel::~PatientListModel() {
  if (mTotal <= kBatchRows)
    return;
  if (PatientQueries *queries = PatientQueries::Existing()) {
    QList<QList<PatientListRow>> rows = std::exchange(mBatches, {});
    rows.append(std::exchange(mFlat, {}));
    queries->Drop(std::move(rows));
  }
}

void PatientListModel::SetRows(QList<PatientListRow> rows, const QelDate &today) {
  beginResetModel();
  QList<QList<PatientListRow>> old = std::exchange(mBatches, {});
  old.append(std::exchange(mFlat, {}));
  mBatchStarts = {0};
  mTotal = rows.size();
  mBatches.append(std::move(rows));
  mFlatMade = mTotal == 0;
  mShown = std::min(mTotal, qsizetype(kBatchRows));
  mToday = today.AtNoon();
  endResetModel();
  // A clinic's list is a hundred thousand rows of a dozen strings each:
  // freed on the database's worker, not in this step.
  qsizetype dropped = 0;
  for (const QList<PatientListRow> &batch : old)
    dropped += batch.size();
  if (dropped > kBatchRows)
    PatientQueries::Get().Drop(std::move(old));
}

void PatientListModel::AppendRows(const QList<PatientListRow> &rows) {
  if (rows.isEmpty())
    return;
  mBatchStarts.append(mTotal);
  mBatches.append(rows);
  mTotal += rows.size();
  mFlatMade = false;
  const qsizetype shown = std::min(mTotal, std::max(mShown, qsizetype(kBatchRows)));
  if (shown <= mShown)
    return;
  beginInsertRows(QModelIndex(), int(mShown), int(shown - 1));
  mShown = shown;
  endInsertRows();
}

void PatientListModel::RemoveRow(qsizetype row) {
  if (row < 0 || row >= mTotal)
    return;
  const qsizetype batch = std::upper_bound(mBatchStarts.cbegin(), mBatchStarts.cend(), row) - mBatchStarts.cbegin() - 1;
  const bool shown = row < mShown;
  if (shown)
    beginRemoveRows(QModelIndex(), int(row), int(row));
  // The joined copy would keep the batches shared, and the removal would
  // copy a clinic's list.
  mFlat.clear();
  mFlatMade = false;
  mBatches[batch].removeAt(row - mBatchStarts.at(batch));
  for (qsizetype b = batch + 1; b < mBatchStarts.size(); ++b)
    --mBatchStarts[b];
  --mTotal;
  if (shown)
    --mShown;
  if (shown)
    endRemoveRows();
}

const PatientListRow &PatientListModel::Row(qsizetype row) const {
  const qsizetype batch = std::upper_bound(mBatchStarts.cbegin(), mBatchStarts.cend(), row) - mBatchStarts.cbegin() - 1;
  return mBatches.at(batch).at(row - mBatchStarts.at(batch));
}

const QList<PatientListRow> &PatientListModel::Rows() const {
  if (!mFlatMade) {
    mFlat.clear();
    if (mBatches.size() == 1) {
      mFlat = mBatches.first();
    } else {
      mFlat.reserve(mTotal);
      for (const QList<PatientListRow> &batch : mBatches)
        mFlat.append(batch);
    }
    mFlatMade = true;
  }
  return mBatches.size() == 1 ? mBatches.first() : mFlat;
}

void PatientListModel::SetToday(const QelDate &today) {
  const QelDate noon = today.AtNoon();
  if (noon == mToday)
    return;
  mToday = noon;
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

bool PatientListModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && mShown < mTotal; }

void PatientListModel::fetchMore(const QModelIndex &parent) {
  if (!canFetchMore(parent))
    return;
  const qsizetype last = std::min(mTotal, mShown + kBatchRows);
  beginInsertRows(QModelIndex(), int(mShown), int(last - 1));
  mShown = last;
  endInsertRows();
}

int PatientListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mShown); }

int PatientListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kPatientListColumns;
}

QVariant PatientListModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= mShown)
    return {};
  const PatientListRow &row = Row(index.row());
  const int column = index.column();
  switch (role) {
  case Qt::DisplayRole: return PatientListCellText(row, column);
  case Qt::BackgroundRole: return PatientListCellColor(&row, index.row(), column, mToday);
  case Qt::ForegroundRole:
    // Only the course cells carry tags, so only they are ever green.
    return column >= 5 && PatientListCellTag(row, column) < 0 ? gDarkGreenC : gBlackC;
  case Qt::UserRole: return PatientListCellTag(row, column);
  default: return {};
  }
}

QVariant PatientListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kPatientListColumns)
    return {};
  return PatientListHeadings().at(section);
}

// ---- The outlook's days ----

OutlookDayModel::OutlookDayModel(int position, QObject *parent) : QAbstractTableModel(parent), mPosition(position) {}

QColor OutlookDayModel::Background(int position) {
  if (position >= 0 && position < 7)
    return gDayColor[position];
  const int v = std::clamp(gGray - 8 * (position - 7), 0, 255);
  return QColor(v, v, v);
}

void OutlookDayModel::SetHeading(const QString &heading) {
  if (heading == mHeading)
    return;
  mHeading = heading;
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void OutlookDayModel::SetEntries(QList<OutlookEntry> entries) {
  // The outlook is read again with every list; a day that did not change is
  // not painted again (fourteen lists of a clinic's day are not free).
  if (entries == mEntries)
    return;
  beginResetModel();
  mEntries = std::move(entries);
  endResetModel();
}

int OutlookDayModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mEntries.size()); }

int OutlookDayModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 1; }

QVariant OutlookDayModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= mEntries.size() || index.column() != 0)
    return {};
  const OutlookEntry &e = mEntries.at(index.row());
  switch (role) {
  case Qt::DisplayRole: return e.text;
  case Qt::BackgroundRole: return Background(mPosition);
  case Qt::ForegroundRole: return e.planDone ? gDarkGreenC : gBlackC;
  case Qt::UserRole: return e.planDone ? -1 : 1;
  default: return {};
  }
}

QVariant OutlookDayModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != 0)
    return {};
  return mHeading;
}

// ---- Filters ----

PatientListFilter PatientListFilterFor(const PatientListChoice &choice, const QelDate &today) {
  PatientListFilter f;
  f.byDoctor = choice.doctorIndex > 0;
  f.doctor = choice.doctorItem;
  f.byResident = choice.residentIndex > 0;
  f.resident = choice.residentItem;
  f.byPlanner = choice.plannerIndex > 0;
  f.planner = choice.plannerItem;
  const QelDate day = today.AtNoon();
  switch (choice.firstDayIndex) {
  case 2: f.firstDay = QelDate::FromYMD(day.Year(), day.Month(), 1).SQLDateText(); break;
  case 3: f.firstDay = choice.firstDay; break;
  default: f.firstDay = day.SQLDateText(); break;
  }
  switch (choice.lastDayIndex) {
  case 0: f.lastDay = day.AddDays(365).AtNoon().SQLDateText(); break;
  case 1: f.lastDay = choice.lastDay; break;
  default: f.lastDay = day.AddDays(choice.lastDayCount + 1).AtNoon().SQLDateText(); break;
  }
  f.byStartDate = choice.firstDayIndex != 0;
  return f;
}

QString OutlookHeading(const QelDate &day) {
  const QelDate d = day.AtNoon();
  return gLongWeekDays[d.DayOfWeek() - 1] + QLatin1Char(' ') +
         QLocale::system().toString(d.ToQDate(), QLocale::ShortFormat);
}

// ---- The lists ----

PatientDatabase::PatientDatabase(QObject *parent) : QObject(parent) {
  mTurnBound.setSingleShot(true);
  mTurnBound.setInterval(50);
  connect(&mTurnBound, &QTimer::timeout, this, &PatientDatabase::TurnEnded);
  for (int n = 0; n < kOutlookDays; ++n)
    mDays[n] = std::make_unique<OutlookDayModel>(n);
}

void PatientDatabase::Follow(PatientQueries &queries) {
  if (mFollowing)
    return;
  mFollowing = true;
  connect(&queries, &PatientQueries::patientsRead, this, &PatientDatabase::PatientsRead);
  connect(&queries, &PatientQueries::patientsListed, this, &PatientDatabase::PatientsListed);
  connect(&queries, &PatientQueries::outlookRead, this, &PatientDatabase::OutlookRead);
}

void PatientDatabase::RequestPatientList(const PatientListFilter &filter, const QelDate &today) {
  PatientQueries &queries = PatientQueries::Get();
  Follow(queries);
  mListToday = today;
  mPatientRequest = queries.ListPatients(filter);
  emit readingChanged();
}

void PatientDatabase::RequestWeekLists(const QelDate &start) {
  PatientQueries &queries = PatientQueries::Get();
  Follow(queries);
  mOutlookStart = start.AtNoon();
  mDays[0]->SetHeading(OutlookHeading(mOutlookStart));
  mOutlookRequest = queries.ReadOutlook(mOutlookStart, kOutlookDays);
  emit readingChanged();
}

void PatientDatabase::ShowRows(const QList<PatientListRow> &rows, const QelDate &today) {
  const bool reading = ReadingPatients();
  mPatientRequest = 0;
  mPatients.SetRows(rows, today);
  if (reading)
    emit readingChanged();
}

void PatientDatabase::StopReading() {
  if (!Reading())
    return;
  PatientQueries::Get().StopLists();
  mPatientRequest = mOutlookRequest = 0;
  emit readingChanged();
}

// Each list that comes from the database is painted anew, and a clinic's
// lists are not cheap to paint (the first screenful of the patient list, a
// week of the outlook): what comes in one turn of the event loop is shown
// then, and whatever else came meanwhile waits for the next turn, so that
// no turn paints them all. A change that waits is checked again when its
// turn comes: a newer request voids it.
void PatientDatabase::Stage(std::function<void()> change) {
  if (!mChangedThisTurn && mStaged.isEmpty()) {
    mChangedThisTurn = true;
    change();
  } else {
    mStaged.append(std::move(change));
  }
  // The turn ends when the thread is about to wait for events: whatever the
  // change asked to paint is painted by then. A loop that never waits (one
  // that only polls) lets the next change through after a while.
  if (!mTurnWatch)
    mTurnWatch = connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock, this,
                         &PatientDatabase::TurnEnded);
  if (!mTurnBound.isActive())
    mTurnBound.start();
}

namespace {
const QEvent::Type kNextStage = QEvent::Type(QEvent::registerEventType());
} // namespace

void PatientDatabase::TurnEnded() {
  mChangedThisTurn = false;
  if (mStaged.isEmpty()) {
    disconnect(mTurnWatch);
    mTurnWatch = {};
    mTurnBound.stop();
    return;
  }
  mTurnBound.start();
  // Behind the paint the last change asked for (posted at the same low
  // priority before this), so that the next change is painted in the turn
  // after.
  QCoreApplication::postEvent(this, new QEvent(kNextStage), Qt::LowEventPriority);
}

bool PatientDatabase::event(QEvent *event) {
  if (event->type() != kNextStage)
    return QObject::event(event);
  if (!mStaged.isEmpty() && !mChangedThisTurn) {
    mChangedThisTurn = true;
    mStaged.takeFirst()();
  }
  return true;
}

void PatientDatabase::PatientsRead(quint64 request, const QList<PatientListRow> &rows, bool first) {
  if (request != mPatientRequest)
    return;
  Stage([this, request, rows, first] {
    if (request != mPatientRequest)
      return;
    if (first)
      mPatients.SetRows(rows, mListToday);
    else
      mPatients.AppendRows(rows);
  });
}

void PatientDatabase::PatientsListed(quint64 request, const QString &error) {
  if (request != mPatientRequest)
    return;
  Stage([this, request, error] {
    if (request != mPatientRequest)
      return;
    mPatientRequest = 0;
    if (!error.isEmpty()) {
      mPatients.SetRows({}, mListToday);
      emit readingChanged();
      MsgBox(error);
      emit patientListDone(false);
      return;
    }
    emit readingChanged();
    emit patientListDone(true);
  });
}

void PatientDatabase::OutlookRead(quint64 request, const QList<QList<OutlookEntry>> &days, const QString &error) {
  if (request != mOutlookRequest)
    return;
  if (!error.isEmpty() || days.size() != kOutlookDays) {
    mOutlookRequest = 0;
    emit readingChanged();
    MsgBox(error);
    emit weekListsDone(false);
    return;
  }
  // A week at a time: fourteen lists painted anew are more than one turn
  // should hold.
  Stage([this, request, days] {
    if (request == mOutlookRequest)
      ShowOutlookDays(days, 0, kOutlookDays / 2);
  });
  Stage([this, request, days] {
    if (request != mOutlookRequest)
      return;
    ShowOutlookDays(days, kOutlookDays / 2, kOutlookDays);
    mOutlookRequest = 0;
    emit readingChanged();
    emit weekListsDone(true);
  });
}

void PatientDatabase::ShowOutlookDays(const QList<QList<OutlookEntry>> &days, int first, int last) {
  QelDate day = mOutlookStart.AddDays(first).AtNoon();
  for (int n = first; n < last; ++n) {
    mDays[n]->SetHeading(OutlookHeading(day));
    mDays[n]->SetEntries(days.at(n));
    day = day.AddDays(1).AtNoon();
  }
}

QelDate PatientDatabase::OutlookStart(const CalendarState &calendar) {
  return calendar.gAuto2WeekOutlook ? QelDate::Today() : QelDate::FromSeconds(calendar.g2WeekOutlookStartDate).AtNoon();
}
