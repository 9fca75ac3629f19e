#pragma once

#include "plan/patientlists.h"
#include "platform/qeldate.h"

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

struct CalendarState;

class MailScheduler;
class PatientQueries;
class ScheduledMailFile;
class SmtpClient;
struct MailMessage;

// The patient database as the patient database window shows it: the patient
// list and the fourteen days of the two-week outlook as table models over
// the rows the queries of plan/patientlists read, and the filters that
// choose the patient list's rows. The window shows the models; the queries
// run here.

// The patient list: one row per stored plan, its seventeen columns, the row
// stripes and day colours as backgrounds, courses whose plan is done in dark
// green. Qt::UserRole gives a cell's tag (a course cell's start in seconds,
// negative when its plan is done; 0 for every other cell).
class PatientListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  ~PatientListModel() override;

  // Replaces every row; the day colours count from today (at noon).
  void SetRows(QList<PatientListRow> rows, const QelDate &today = QelDate::Today());
  // More rows of the list being read, after those it holds: the view is
  // handed them up to its first batch, the rest as it scrolls to them.
  void AppendRows(const QList<PatientListRow> &rows);
  void Clear() { SetRows({}); }
  // Takes one row out (a plan being deleted), the rest moving up.
  void RemoveRow(qsizetype row);
  // Counts the day colours from another day (a list left open past
  // midnight): the rows stay, their colours are painted anew.
  void SetToday(const QelDate &today);
  // The view is handed the rows a batch at a time, as it scrolls to them
  // (Rows() holds them all at once): a clinic's hundred thousand rows cost
  // the user-interface thread one batch, not the whole list.
  static constexpr int kBatchRows = 2000;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;
  // Every row the list holds, shown or not, and one of them by position.
  qsizetype RowTotal() const { return mTotal; }
  const PatientListRow &Row(qsizetype row) const;
  // The same as one list, made when asked and kept until the rows change
  // (printing, a list mail).
  const QList<PatientListRow> &Rows() const;
  const QelDate &Today() const { return mToday; }

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  // The batches as they came, kept as they are: a clinic's list is not
  // copied into one list (the copy, and the memory it takes, would cost
  // the user-interface thread more than everything else it does for it).
  QList<QList<PatientListRow>> mBatches;
  QList<qsizetype> mBatchStarts; // the position of each batch's first row
  qsizetype mTotal = 0;
  mutable QList<PatientListRow> mFlat;
  mutable bool mFlatMade = true;
  qsizetype mShown = 0;
  QelDate mToday = QelDate::Today();
};

// One day of the outlook: its heading (weekday and short date) and the
// courses starting that day. The background is that of its place in the
// outlook, not of its date: the first week's day colours, then greys that
// darken from day to day.
class OutlookDayModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit OutlookDayModel(int position = 0, QObject *parent = nullptr);

  void SetHeading(const QString &heading);
  void SetEntries(QList<OutlookEntry> entries);
  const QList<OutlookEntry> &Entries() const { return mEntries; }
  QString Heading() const { return mHeading; }
  int Position() const { return mPosition; }
  // The colour of list `position` (0 to 13).
  static QColor Background(int position);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  int mPosition;
  QString mHeading = QStringLiteral("date");
  QList<OutlookEntry> mEntries;
};

// The window's filter choices as it keeps them.
struct PatientListChoice {
  int doctorIndex = 0; // > 0: the doctor named in doctorItem
  QString doctorItem;
  int residentIndex = 0;
  QString residentItem;
  int plannerIndex = 0;
  QString plannerItem;
  int firstDayIndex = 0; // 0 All Courses, 1 Today, 2 This Month, 3 Enter Manually
  QString firstDay;      // the typed first day, with Enter Manually
  int lastDayIndex = 0;  // 0 All Days, 1 Enter Manually, 2.. a count of days
  QString lastDay;       // the typed last day, with Enter Manually
  int lastDayCount = 0;  // the count the item lastDayIndex reads
};

// The filter of the patient list for those choices on `today`: a window of
// starts from the first day (today, the month's first day or the typed
// text) up to the day after the last, which the query leaves out (a year on
// from today, the typed text, or N + 1 days from today). With All Courses no
// window at all.
PatientListFilter PatientListFilterFor(const PatientListChoice &choice, const QelDate &today);

// The heading of an outlook day: its long weekday, a blank, its short date.
QString OutlookHeading(const QelDate &day);

inline constexpr int kOutlookDays = 14;

// The lists of the patient database and the queries that fill them.
class PatientDatabase : public QObject {
  Q_OBJECT
public:
  explicit PatientDatabase(QObject *parent = nullptr);

  PatientListModel &Patients() { return mPatients; }
  OutlookDayModel &Day(int n) { return *mDays.at(n); }

  // The outlook's first day in the plan's calendar settings: today, or the
  // manual outlook's start.
  static QelDate OutlookStart(const CalendarState &calendar);

  // The two lists, read off the user-interface thread (PatientQueries): the
  // rows already shown stay until the first screenful of the new list comes,
  // the rest follow in batches, and a newer request of a list voids an
  // older one. patientListDone once every row is in the model (or the query
  // failed: the list is then empty), weekListsDone once the fourteen days
  // are. A failure is shown in a message box.
  void RequestPatientList(const PatientListFilter &filter, const QelDate &today = QelDate::Today());
  void RequestWeekLists(const QelDate &start);
  // Rows read elsewhere (the scheduled mail's): shown at once, voiding a
  // patient list under way.
  void ShowRows(const QList<PatientListRow> &rows, const QelDate &today = QelDate::Today());
  bool ReadingPatients() const { return mPatientRequest != 0; }
  bool ReadingWeekLists() const { return mOutlookRequest != 0; }
  bool Reading() const { return ReadingPatients() || ReadingWeekLists(); }
  // Ends the reading of both lists (a deletion, the window closing): what
  // they show stays, and nothing more of them comes.
  void StopReading();

protected:
  bool event(QEvent *event) override;

signals:
  void readingChanged();
  void patientListDone(bool ok);
  void weekListsDone(bool ok);

private:
  void PatientsRead(quint64 request, const QList<PatientListRow> &rows, bool first);
  void PatientsListed(quint64 request, const QString &error);
  void Follow(PatientQueries &queries);
  void OutlookRead(quint64 request, const QList<QList<OutlookEntry>> &days, const QString &error);
  void ShowOutlookDays(const QList<QList<OutlookEntry>> &days, int first, int last);
  void Stage(std::function<void()> change);
  void TurnEnded();

  PatientListModel mPatients;
  std::array<std::unique_ptr<OutlookDayModel>, kOutlookDays> mDays;
  bool mFollowing = false;
  quint64 mPatientRequest = 0, mOutlookRequest = 0;
  // Lists read but not shown yet, one shown a turn (see Stage).
  QList<std::function<void()>> mStaged;
  bool mChangedThisTurn = false;
  QMetaObject::Connection mTurnWatch;
  QTimer mTurnBound;
  QelDate mListToday, mOutlookStart;
};
