#pragma once

#include "plan/mailschedule.h"
#include "platform/smtpclient.h"

#include <QObject>

// The program's e-mail: one SMTP client, on a thread of its own, through
// which every message goes, and the scheduled daily mail that the
// application starts at start-up and that runs whether or not any window is
// shown. The application owns the one in force; a window reaches it through
// Get() and shows what it reports.
class MailCenter : public QObject {
  Q_OBJECT
public:
  // record: where the day of the last scheduled run is kept (null: the file
  // in the preferences folder). The newest one becomes the one in force
  // until it is destroyed.
  explicit MailCenter(ScheduledMailRecord *record = nullptr, QObject *parent = nullptr);
  ~MailCenter() override;

  // The one in force; without one (a window tested alone), one made on first
  // use that lives for the rest of the process.
  static MailCenter &Get();

  SmtpClient &Client() { return mClient; }
  MailScheduler &Scheduler() { return mScheduler; }

  // Starts looking at the schedule (at once from the event loop, then every
  // few minutes).
  void Start() { mScheduler.Start(); }
  // Hands a message to the client for the preferences' server; a refused one
  // is reported in a message box, and false.
  bool Queue(const MailMessage &message);

private:
  ScheduledMailFile mFile;
  SmtpClient mClient;
  MailScheduler mScheduler;
};
