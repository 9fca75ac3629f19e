#pragma once

#include "plan/patientlists.h"
#include "platform/qeldate.h"
#include "platform/smtpclient.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

class PersonClass;
class PrefsClass;

// The daily e-mail of coming treatments: at the hour the preferences set,
// each doctor, resident and planner due that weekday gets the list of his or
// her patients with a course starting soon, and a doctor's patients with a
// cc list get a notice there. The schedule is looked at when the program
// starts and every few minutes after, so a program that runs in the e-mail
// hour never lets it pass; the day of the last run is kept in a file, so a
// restart within the hour does not send the day's mail again.

// What one look at the schedule does.
struct MailTick {
  bool autoDelete = false; // delete old plans first
  bool runJob = false;     // send the day's mail
  bool mailSent = false;   // the flag gMailSent afterwards
};
// Decides a look at the schedule at `now`, with the flag as it stands and the
// moment of the last scheduled run (the 1904 origin: never). With e-mail off
// the flag is kept; outside the e-mail hour it is cleared; in the hour the
// job runs unless it ran already, by the flag or on this day by the record.
MailTick DecideMailTick(const PrefsClass &prefs, const QelDate &now, bool mailSent, const QelDate &lastRun);

// True when a person with these weekday digits ("1" Sunday to "7" Saturday)
// gets mail on weekday (1 to 7).
bool MailDue(const QString &mailDays, int weekday);

// The filter of the patient list of one person ("all" for any, letter case
// ignored): the patients whose included courses start from today through
// numDays days after it. The scheduled mail reads it on the patient
// database's worker under the caller name "BuildEmailDBList".
PatientListFilter EmailListFilter(const QString &doctor, const QString &resident, const QString &planner,
                                  const QelDate &today, int numDays);

// The moment of the last scheduled run, kept across restarts, and whether
// that run finished: a run is recorded as begun before its first mail goes
// and as finished once its last one has left, so that a program ended in
// between (killed, a power cut) finds the run unfinished at its next start.
class ScheduledMailRecord {
public:
  virtual ~ScheduledMailRecord() = default;
  virtual QelDate LastRun() const = 0; // the 1904 origin when none
  // Records a run begun at `when`, not yet finished.
  virtual bool SetLastRun(const QelDate &when) = 0;
  virtual bool LastRunFinished() const { return true; }
  virtual bool SetLastRunFinished() { return true; }
};

inline constexpr const char *kScheduledMailFileName = "QelMailSent";

// The record as a text file in the preferences folder: the run's moment
// ("yyyy-MM-dd HH:mm:ss") on its first line and, while the run has not
// finished, "running" on the second.
class ScheduledMailFile : public ScheduledMailRecord {
public:
  // path: the file; empty: kScheduledMailFileName in the preferences folder.
  explicit ScheduledMailFile(const QString &path = {});
  QelDate LastRun() const override;
  bool SetLastRun(const QelDate &when) override;
  bool LastRunFinished() const override;
  bool SetLastRunFinished() override;
  QString Path() const;

private:
  QString mPath;
};

// What a run of the job did.
struct ScheduledMailRun {
  int lists = 0;   // list mails handed to the client
  int notices = 0; // cc notices handed to the client
  // False when a list could not be read or a message was not taken by the
  // client: the run did not send all it had to.
  bool complete = true;
};

// The job, in two halves so that its lists are read off the user-interface
// thread: first the lists to read, for every doctor, then resident, then
// planner in list order who wants mail and is due on weekday, each with the
// filter of the person's patients on the day of runTime; then, given each
// list as read (or not: ok false), the mail handed to `send`: for a person
// with patients the list mail (drawn at runTime) and, for a doctor, a notice
// for each patient who allows mail and has a cc list. The person's mailSent
// becomes runTime when the list mail was taken; onList sees each list, as the
// patient list would show it.
struct ScheduledMailList {
  std::shared_ptr<PersonClass> person;
  bool doctor = false; // a doctor's list: the cc notices go with it
  PatientListFilter filter;
};
QList<ScheduledMailList> ScheduledMailLists(int weekday, const QelDate &runTime);
ScheduledMailRun SendScheduledMail(const QList<ScheduledMailList> &lists, const QList<QList<PatientListRow>> &rows,
                                   const QList<bool> &ok, const QelDate &runTime,
                                   const std::function<bool(const MailMessage &)> &send,
                                   const std::function<void(const QList<PatientListRow> &)> &onList = {});

// The schedule as the program runs it: a timer that looks at the schedule
// every few minutes and once at start, running the automatic deletion at
// most once an hour and the job once a day in the e-mail hour, and the
// menu's "send now".
class MailScheduler : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::minutes kCheckInterval{5};

  // client and record are not owned and must outlive the scheduler. It
  // listens to the client from here on, ahead of any window, so that it
  // hears how its run's mail went before anyone shows it (a message box
  // waits in an event loop of its own, and the rest of the outcome is
  // delivered meanwhile).
  MailScheduler(SmtpClient *client, ScheduledMailRecord *record, QObject *parent = nullptr);

  // The clock; tests set another.
  std::function<QelDate()> clock = &QelDate::Now;

  // Looks at once (from the event loop) and then every interval.
  void Start(std::chrono::milliseconds interval = kCheckInterval);
  void Stop();
  bool Active() const { return mTimer.isActive(); }
  // One look at the schedule.
  void Check();
  // Runs the job now, for the current weekday, whatever the hour, the
  // preferences and the day's record say, and changes none of them, except
  // that an interrupted run counts as finished once this one has gone. The
  // lists are read off this thread: sentNow once the mail is handed over.
  void SendNow();
  // A run (scheduled or sent now) is reading its lists.
  bool Running() const { return mRunning > 0; }
  // The moment of a scheduled run that was recorded as begun and never
  // finished (the program ended during it); the 1904 origin when there is
  // none.
  QelDate InterruptedRun() const;
  // The status line's report of such a run; empty when there is none.
  QString InterruptedRunText() const;
  // The status line's report of such a run begun at `when`.
  static QString InterruptedRunText(const QelDate &when);

signals:
  // Each person's list as the job queries it: the patient list shows the
  // last one.
  void listQueried(const QList<PatientListRow> &rows);
  // The scheduled job starts (the day's run is recorded): the next run is
  // now another day's.
  void scheduledRunStarted();
  // The scheduled job ran (not the menu's): what it handed over.
  void scheduledRun(int lists, int notices);
  // The menu's run: what it handed over.
  void sentNow(int lists, int notices);
  // An interrupted run is now recorded as finished.
  void interruptedRunSent();
  // The automatic deletion of old plans, which runs off this thread, as a
  // status line: under way, done, or failed (the failure is also shown).
  void autoDeleteStatus(const QString &line);

private:
  void StartAutoDelete(const QelDate &today);
  // The job for now's weekday: its lists read on the database's own
  // thread, then the mail handed to the client and `after` called, here.
  // recorded: the run's record is to be finished once its mail has gone.
  void RunJob(const QelDate &now, std::function<void(const ScheduledMailRun &)> after, bool recorded);
  // Follows the client's outcome from before the run hands it anything, so
  // that no failure goes unheard, however soon it comes.
  void AwaitRun();
  // After the run handed its mail over: records the run as finished once
  // the client has sent every message it was handed (at once when it was
  // handed nothing); a run that could not send all of its mail stays
  // unfinished, so that its notice stands.
  void FinishRecordWhenSent(const ScheduledMailRun &run);
  void ClientFinished();

  SmtpClient *mClient;
  ScheduledMailRecord *mRecord;
  QTimer mTimer;
  QelDate mLastAutoDelete;
  bool mAutoDeleted = false;
  // A run whose record waits for the client's outcome: from before its mail
  // is handed over (awaiting) until the client's queue ran out.
  bool mAwaiting = false;
  bool mHandedOver = false;
  bool mRunFailed = false;
  int mRunMessages = 0;
  int mSentSince = 0;
  bool mFollowingDeletion = false;
  quint64 mAutoDeleteRequest = 0;
  int mRunning = 0;
};
