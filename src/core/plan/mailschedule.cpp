#include "plan/mailschedule.h"

#include "plan/patientmail.h"
#include "plan/patientqueries.h"
#include "plan/patientrecords.h"
#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>
#include <algorithm>

MailTick DecideMailTick(const PrefsClass &prefs, const QelDate &now, bool mailSent, const QelDate &lastRun) {
  MailTick tick;
  tick.autoDelete = prefs.autoDelete;
  tick.mailSent = mailSent;
  if (!prefs.emailEnable)
    return tick;
  if (now.Hour() != prefs.emailTime) {
    tick.mailSent = false;
    return tick;
  }
  const bool ranToday = lastRun.TotalSeconds() > 0 && lastRun.AtNoon() == now.AtNoon();
  tick.runJob = !mailSent && !ranToday;
  tick.mailSent = true;
  return tick;
}

bool MailDue(const QString &mailDays, int weekday) {
  return !mailDays.isEmpty() && weekday >= 1 && weekday <= 7 && mailDays.contains(QString::number(weekday));
}

PatientListFilter EmailListFilter(const QString &doctor, const QString &resident, const QString &planner,
                                  const QelDate &today, int numDays) {
  const auto any = [](const QString &name) { return name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0; };
  PatientListFilter f;
  f.byDoctor = !any(doctor);
  f.doctor = doctor;
  f.byResident = !any(resident);
  f.resident = resident;
  f.byPlanner = !any(planner);
  f.planner = planner;
  // From today's text (its own day in) to the text of the day after the
  // look-ahead (its own day out): today and the numDays days after it.
  const QelDate from = today.AtNoon();
  f.byStartDate = true;
  f.firstDay = from.SQLDateText();
  f.lastDay = from.AddDays(std::clamp(numDays, 0, kMaxMailLookAheadDays) + 1).AtNoon().SQLDateText();
  return f;
}

ScheduledMailFile::ScheduledMailFile(const QString &path) : mPath(path) {}

QString ScheduledMailFile::Path() const {
  if (!mPath.isEmpty())
    return mPath;
  const QString folder = AppFolders::PreferencesFolder();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QLatin1String(kScheduledMailFileName));
}

namespace {

constexpr auto kRunningLine = "running";

QStringList RecordLines(const QString &path) {
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
    return {};
  return SplitLines(QString::fromUtf8(f.read(256)));
}

bool WriteRecord(const QString &path, const QelDate &when, bool running) {
  if (path.isEmpty())
    return false;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString text = when.SQLText() + QLatin1Char('\r');
  if (running)
    text += QLatin1String(kRunningLine) + QLatin1Char('\r');
  return WriteFileAtomically(path, text.toUtf8());
}

} // namespace

QelDate ScheduledMailFile::LastRun() const {
  const QStringList lines = RecordLines(Path());
  QelDate when;
  if (lines.isEmpty() || !QelDate::FromSQLText(lines.first().trimmed(), &when))
    return {};
  return when;
}

bool ScheduledMailFile::SetLastRun(const QelDate &when) { return WriteRecord(Path(), when, true); }

bool ScheduledMailFile::LastRunFinished() const {
  const QStringList lines = RecordLines(Path());
  return !(lines.size() >= 2 && lines.at(1).trimmed() == QLatin1String(kRunningLine) && LastRun().TotalSeconds() > 0);
}

bool ScheduledMailFile::SetLastRunFinished() {
  const QelDate when = LastRun();
  if (when.TotalSeconds() <= 0)
    return true;
  return WriteRecord(Path(), when, false);
}

QList<ScheduledMailList> ScheduledMailLists(int weekday, const QelDate &runTime) {
  QList<ScheduledMailList> lists;
  const QelDate today = runTime.AtNoon();
  const QString all = QStringLiteral("all");
  enum Role { Doctor, Resident, Planner };
  for (Role role : {Doctor, Resident, Planner}) {
    const PersonsListClass &list = role == Doctor ? gDoctors : role == Resident ? gResidents : gPlanners;
    for (const auto &person : list.persons) {
      if (!person || !person->email || !MailDue(person->mailDays, weekday))
        continue;
      lists.append({person, role == Doctor,
                    EmailListFilter(role == Doctor ? person->name : all, role == Resident ? person->name : all,
                                    role == Planner ? person->name : all, today, gPrefs.numDays)});
    }
  }
  return lists;
}

ScheduledMailRun SendScheduledMail(const QList<ScheduledMailList> &lists, const QList<QList<PatientListRow>> &rows,
                                   const QList<bool> &ok, const QelDate &runTime,
                                   const std::function<bool(const MailMessage &)> &send,
                                   const std::function<void(const QList<PatientListRow> &)> &onList) {
  ScheduledMailRun run;
  MailBodyContext context;
  context.now = runTime;
  context.clinicName = gPrefs.clinicName;
  for (qsizetype i = 0; i < lists.size(); ++i) {
    // The entries were taken when the lists were asked for: a handler of
    // what is sent may reload the lists.
    const std::shared_ptr<PersonClass> &person = lists.at(i).person;
    const QList<PatientListRow> personRows = i < rows.size() ? rows.at(i) : QList<PatientListRow>();
    if (onList)
      onList(personRows);
    if (i >= ok.size() || !ok.at(i)) {
      run.complete = false;
      continue;
    }
    if (personRows.isEmpty())
      continue;
    if (!send(ListMail(personRows, person->name, person->address, context))) {
      run.complete = false;
      continue;
    }
    ++run.lists;
    person->mailSent = runTime.TotalSeconds();
    if (!lists.at(i).doctor || person->address.isEmpty())
      continue;
    for (const PatientListRow &r : personRows) {
      if (!r.emailOK || r.emailCC.trimmed().isEmpty())
        continue;
      const QString notice = ScheduledCCNoticeText(person->name, person->address, r.name, runTime, gPrefs.clinicName);
      if (send(CCMail(person->address, r.emailCC, notice)))
        ++run.notices;
      else
        run.complete = false;
    }
  }
  return run;
}

MailScheduler::MailScheduler(SmtpClient *client, ScheduledMailRecord *record, QObject *parent)
    : QObject(parent), mClient(client), mRecord(record) {
  connect(&mTimer, &QTimer::timeout, this, &MailScheduler::Check);
  if (!mClient)
    return;
  // A refusal, a lost connection or a silent server: the run did not send
  // all of its mail.
  const auto failed = [this] {
    if (mAwaiting)
      mRunFailed = true;
  };
  connect(mClient, &SmtpClient::serverError, this, failed);
  connect(mClient, &SmtpClient::error, this, failed);
  connect(mClient, &SmtpClient::messageSent, this, [this] {
    if (mAwaiting)
      ++mSentSince;
  });
  connect(mClient, &SmtpClient::finished, this, &MailScheduler::ClientFinished);
}

void MailScheduler::Start(std::chrono::milliseconds interval) {
  mTimer.start(interval);
  QTimer::singleShot(0, this, &MailScheduler::Check);
}

void MailScheduler::Stop() { mTimer.stop(); }

void MailScheduler::Check() {
  const QelDate now = clock();
  const MailTick tick = DecideMailTick(gPrefs, now, gMailSent, mRecord ? mRecord->LastRun() : QelDate());
  // The deletion keeps its hourly pace, however often the schedule is
  // looked at.
  if (tick.autoDelete &&
      (!mAutoDeleted || now.TotalSeconds() - mLastAutoDelete.TotalSeconds() >= 3600 || now < mLastAutoDelete)) {
    mAutoDeleted = true;
    mLastAutoDelete = now;
    StartAutoDelete(now.AtNoon());
  }
  gMailSent = tick.mailSent;
  if (!tick.runJob)
    return;
  // Recorded before the mail goes, so that no later look (nor a restart)
  // sends the day's mail twice.
  if (mRecord && !mRecord->SetLastRun(now))
    MsgBox(QStringLiteral("The day of the scheduled e-mail could not be recorded; it may be sent again after a "
                          "restart today."));
  emit scheduledRunStarted();
  RunJob(
      now,
      [this](const ScheduledMailRun &run) {
        FinishRecordWhenSent(run);
        emit scheduledRun(run.lists, run.notices);
      },
      true);
}

void MailScheduler::StartAutoDelete(const QelDate &today) {
  if (!gPrefs.autoDelete)
    return;
  // A run still under way keeps going; the next look starts another.
  PatientQueries &queries = PatientQueries::Get();
  if (!mFollowingDeletion) {
    mFollowingDeletion = true;
    connect(&queries, &PatientQueries::autoDeleteProgress, this,
            [this](quint64 request, int deleted, int total, bool finished, const QString &error) {
              if (request != mAutoDeleteRequest)
                return;
              if (!error.isEmpty()) {
                emit autoDeleteStatus(QStringLiteral("Old plans not deleted: the database reported an error."));
                MsgBox(error);
                return;
              }
              emit autoDeleteStatus(
                  finished ? QStringLiteral("Deleted %1 old plans from the database.").arg(deleted)
                           : QStringLiteral("Deleting old plans from the database: %1 of %2").arg(deleted).arg(total));
            });
  }
  mAutoDeleteRequest = queries.AutoDelete(AutoDeleteCutOff(today));
}

void MailScheduler::SendNow() {
  const bool interrupted = InterruptedRun().TotalSeconds() > 0;
  RunJob(
      clock(),
      [this, interrupted](const ScheduledMailRun &run) {
        if (interrupted)
          FinishRecordWhenSent(run);
        emit sentNow(run.lists, run.notices);
      },
      interrupted);
}

QelDate MailScheduler::InterruptedRun() const {
  if (!mRecord || mRecord->LastRunFinished())
    return {};
  // A run under way in this program is not interrupted.
  if (mAwaiting || mRunning > 0)
    return {};
  return mRecord->LastRun();
}

QString MailScheduler::InterruptedRunText() const {
  const QelDate when = InterruptedRun();
  return when.TotalSeconds() > 0 ? InterruptedRunText(when) : QString();
}

QString MailScheduler::InterruptedRunText(const QelDate &when) {
  const QLocale locale = QLocale::system();
  return QStringLiteral("The scheduled email of ") +
         locale.toString(QTime(when.Hour(), when.Minute(), when.Second()), QLocale::ShortFormat) +
         QStringLiteral(" on ") + locale.toString(when.ToQDate(), QLocale::LongFormat) +
         QStringLiteral(" was interrupted before all of it was sent; \"Send Next Scheduled Mail Now\" sends it.");
}

void MailScheduler::AwaitRun() {
  mAwaiting = true;
  mHandedOver = false;
  mRunFailed = false;
  mRunMessages = 0;
  mSentSince = 0;
}

void MailScheduler::FinishRecordWhenSent(const ScheduledMailRun &run) {
  if (!mAwaiting)
    return;
  if (!mRecord || !run.complete || mRunFailed) {
    mAwaiting = false;
    return;
  }
  mHandedOver = true;
  mRunMessages = run.lists + run.notices;
  if (mRunMessages == 0 || !mClient)
    ClientFinished();
}

void MailScheduler::ClientFinished() {
  if (!mAwaiting || !mHandedOver)
    return;
  // The client's queue running out means the run's messages have left it,
  // sent or given up; a queue of another run's messages that ran out
  // before (its end told late) leaves this run's waiting.
  if (mRunMessages > 0 && mClient && (mClient->Pending() != 0 || mSentSince < mRunMessages) && !mRunFailed)
    return;
  mAwaiting = false;
  if (mRunFailed)
    return;
  mRecord->SetLastRunFinished();
  emit interruptedRunSent();
}

void MailScheduler::RunJob(const QelDate &now, std::function<void(const ScheduledMailRun &)> after, bool recorded) {
  // The run's record follows the client from before the first message
  // goes to it.
  if (recorded)
    AwaitRun();
  const QList<ScheduledMailList> lists = ScheduledMailLists(now.DayOfWeek(), now);
  const auto send = [this](const MailMessage &m) { return mClient != nullptr && QueueMail(*mClient, m); };
  const auto onList = [this](const QList<PatientListRow> &rows) { emit listQueried(rows); };
  if (lists.isEmpty()) {
    after(SendScheduledMail(lists, {}, {}, now, send, onList));
    return;
  }
  QList<PatientListFilter> filters;
  for (const ScheduledMailList &list : lists)
    filters.append(list.filter);
  PatientQueries &queries = PatientQueries::Get();
  ++mRunning;
  const quint64 request = queries.ListPatientsEach(filters, QStringLiteral("BuildEmailDBList"));
  auto watch = std::make_shared<QMetaObject::Connection>();
  *watch = connect(&queries, &PatientQueries::patientListsRead, this,
                   [this, request, watch, lists, now, send, onList, after = std::move(after)](
                       quint64 answered, const QList<QList<PatientListRow>> &rows, const QStringList &errors) {
                     if (answered != request)
                       return;
                     QObject::disconnect(*watch);
                     --mRunning;
                     QList<bool> ok;
                     // Each failure told once: a lost connection fails every list alike.
                     QStringList told;
                     for (const QString &error : errors) {
                       ok.append(error.isEmpty());
                       if (!error.isEmpty() && !told.contains(error)) {
                         told.append(error);
                         MsgBox(error);
                       }
                     }
                     after(SendScheduledMail(lists, rows, ok, now, send, onList));
                   });
}
