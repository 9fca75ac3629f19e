// The patient database window's e-mail against the SMTP test server: a list
// sent by hand reaches its doctor, a patient's schedule its staff and cc
// list, the scheduled mail sent from the menu each due doctor; a server that
// cannot be reached is shown in the status line and a message box, never as
// sent, and an interrupted run sent again to it stays interrupted.

#include "guisupport.h"
#include "plan/openplan.h"
#include "refusingport.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"
#include "testdatabase.h"
#include "testmail.h"

#include "plan/mailschedule.h"
#include "plan/patientqueries.h"
#include "services/mailcenter.h"
#include "services/menus.h"
#include "widgets/bevelbutton.h"
#include "widgets/menubar.h"
#include "windows/database/patientdatabasewndw.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The user as a real message box meets them: each message waits in an
// event loop of its own until it is closed (here after a moment), and what
// the program's threads report meanwhile is delivered under it.
class ModalUi : public FakeUi {
public:
  explicit ModalUi(FakeUi &record) : mRecord(record) { UiSeam::Set(this); }
  ~ModalUi() override { UiSeam::Set(&mRecord); }
  void MsgBox(const QString &text) override {
    mRecord.MsgBox(text);
    QEventLoop box;
    QTimer::singleShot(300, &box, &QEventLoop::quit);
    box.exec();
  }

private:
  FakeUi &mRecord;
};

// A menu item of the window chosen as a user chooses it: its menu opened,
// the item made current, Return.
void ChooseMenuItem(QMainWindow &w, const QString &name) {
  auto *bar = qobject_cast<QMenuBar *>(w.menuWidget());
  QVERIFY(bar);
  QAction *item = FindMenuItem(bar, name);
  QVERIFY(item);
  auto *menu = qobject_cast<QMenu *>(item->parent());
  QVERIFY(menu);
  menu->popup(w.mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  QVERIFY(item->isEnabled());
  menu->setActiveAction(item);
  QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

class TestPatientDatabaseWndwMail : public QObject {
  Q_OBJECT
  std::optional<TestMailServers> servers = TestMailServersFromEnvironment();
  std::optional<TestEnv> env;

  PatientDatabaseWndw &Fresh() {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    w.show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&w);
    // The lists it reads when first shown.
    for (int guard = 0; guard < 2000 && (!PatientQueries::Get().WaitIdle() || w.Lists().Reading()); ++guard)
      QTest::qWait(10);
    return w;
  }

private slots:
  void init() {
    QEL_REQUIRE_MAIL_SERVERS(servers);
    env.emplace();
    ResetProgramState();
    gPrefs = PrefsClass();
    gPrefsLoaded = true;
    gPrefs.smtpServer = servers->host;
    gPrefs.smtpPort = QString::number(servers->plainPort);
    gPrefs.emailFromAddress = u"qel@example.org"_s;
    gPrefs.numDays = 7;
    QVERIFY(ConnectStore(u"sqlite"_s, std::nullopt));
    SetDoctors({{u"Dr. A"_s, u"a@example.org"_s}, {u"Dr. B"_s, u"b@example.org"_s}});
    for (const auto &p : gDoctors.persons)
      p->mailDays = u"1234567"_s;
    const QelDate today = QelDate::Today();
    StoredPlan ada(u"Ada"_s, u"Dr. A"_s, {{u"Main"_s, today.AddDays(2)}});
    ada.cc = u"c1@example.org, c2@example.org"_s;
    QVERIFY(StorePlans({ada, {u"Ben"_s, u"Dr. B"_s, {{u"Main"_s, today.AddDays(3)}}}}));
    ClearSpool(*servers);
    env->ui.Clear();
  }

  void cleanup() {
    // A mail still on its way would report into the next test.
    SmtpClient &mail = MailCenter::Get().Client();
    QTRY_VERIFY_WITH_TIMEOUT(!mail.Busy() && mail.Pending() == 0, 30000);
    QTest::qWait(50); // its last signals queued to this thread
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    PatientQueries::Get().Release();
    CloseStoreDb();
    AppDB().Init();
    gLocalDBConnected = false;
    env.reset();
  }

  // The list sent by hand to the doctor the filter names, after the
  // question; the status label says where it went once it went.
  void listSentByHand() {
    PatientDatabaseWndw &w = Fresh();
    ChooseRow(w.DoctorsMenu(), 1);
    QCOMPARE(w.doctorName, u"Dr. A"_s);
    QTest::mouseClick(w.EmailDoctorBtn(), Qt::LeftButton);
    QCOMPARE(env->ui.dialogs.size(), 1);
    QCOMPARE(env->ui.dialogs.first().message, u"Email a patient schedule to Dr. A at a@example.org?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(ReceivedMails(*servers).size(), 1, 30000);
    const ReceivedMail m = ReceivedMails(*servers).first();
    QCOMPARE(m.recipients, QStringList{u"a@example.org"_s});
    QCOMPARE(m.Header(u"X-Mailer"_s), u"Qel SMTP"_s);
    QVERIFY(m.html.contains(u"Ada"_s));
    QVERIFY(!m.html.contains(u"Ben"_s));
    QTRY_COMPARE_WITH_TIMEOUT(w.emailStatus()->text(), u"message sent to a@example.org"_s, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(w.ProgressBar1()->isHidden(), 30000);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A patient's schedule to the doctor, then the notice to the cc list.
  void patientScheduleWithCc() {
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    int ada = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
      if (list->model()->index(r, 0).data().toString() == u"Ada"_s)
        ada = r;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(ada, 0)).center());
    QVERIFY(w.SendEmailBtn()->isEnabled());
    QTest::mouseClick(w.SendEmailBtn(), Qt::LeftButton);
    QCOMPARE(env->ui.dialogs.first().message,
             u"Email the course schedule of Ada to Dr. A at a@example.org and cc c1@example.org, c2@example.org?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(ReceivedMails(*servers).size(), 2, 30000);
    const QList<ReceivedMail> mails = ReceivedMails(*servers);
    QCOMPARE(mails.at(0).recipients, QStringList{u"a@example.org"_s});
    QCOMPARE(mails.at(1).recipients, (QStringList{u"a@example.org"_s, u"c1@example.org"_s, u"c2@example.org"_s}));
  }

  // "Send Next Scheduled Mail Now": each due doctor his or her own list.
  void scheduledMailFromTheMenu() {
    PatientDatabaseWndw &w = Fresh();
    QVERIFY(MenuRouter::Dispatch(u"EmailSendDailyNow"_s, 0, &w));
    QTRY_VERIFY_WITH_TIMEOUT(ReceivedMails(*servers).size() >= 3, 30000);
    QStringList to;
    for (const ReceivedMail &m : ReceivedMails(*servers))
      to << m.recipients.join(u","_s);
    QVERIFY2(to.contains(u"a@example.org"_s) && to.contains(u"b@example.org"_s), qPrintable(to.join(u";"_s)));
    // The patient list shows the last list the job queried.
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), 1);
  }

  // A server that cannot be reached: nothing is called sent; the status
  // line and a message box say why.
  void connectionFailure() {
    gPrefs.smtpPort = u"1"_s;
    PatientDatabaseWndw &w = Fresh();
    QTest::mouseClick(w.EmailDoctorBtn(), Qt::LeftButton); // "All Doctors": each asked for
    QCOMPARE(env->ui.dialogs.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!env->ui.messages.isEmpty(), 30000);
    QVERIFY2(env->ui.messages.first().startsWith(u"The e-mail could not be sent: "_s),
             qPrintable(env->ui.messages.first()));
    QVERIFY2(w.emailStatus()->text().startsWith(u"not sent: "_s), qPrintable(w.emailStatus()->text()));
    QTRY_VERIFY(w.ProgressBar1()->isHidden());
    QVERIFY(ReceivedMails(*servers).isEmpty());
  }

  // A message the server refuses: its reply in a message box, the status
  // line says it was not sent, and nothing arrives.
  void serverRefusal() {
    gDoctors.persons.first()->address = u"a@refused.invalid"_s;
    PatientDatabaseWndw &w = Fresh();
    ChooseRow(w.DoctorsMenu(), 1);
    QTest::mouseClick(w.EmailDoctorBtn(), Qt::LeftButton);
    QCOMPARE(env->ui.dialogs.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!env->ui.messages.isEmpty(), 30000);
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY2(env->ui.messages.first().startsWith(u"Error: "_s) &&
                 env->ui.messages.first().contains(u"No such mailbox"_s),
             qPrintable(env->ui.messages.first()));
    QTRY_VERIFY_WITH_TIMEOUT(w.ProgressBar1()->isHidden(), 30000);
    QVERIFY2(w.emailStatus()->text().startsWith(u"not sent to a@refused.invalid: "_s),
             qPrintable(w.emailStatus()->text()));
    QVERIFY(ReceivedMails(*servers).isEmpty());
  }

  // A refusal stays in the status line: the message sent after it does
  // not cover it with "message sent to".
  void refusalStaysShownAfterTheNextMessage() {
    gDoctors.persons.first()->address = u"a@refused.invalid"_s;
    PatientDatabaseWndw &w = Fresh();
    QTest::mouseClick(w.EmailDoctorBtn(), Qt::LeftButton); // "All Doctors": Dr. A, then Dr. B
    QCOMPARE(env->ui.dialogs.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(ReceivedMails(*servers).size() == 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(w.ProgressBar1()->isHidden(), 30000);
    QCOMPARE(ReceivedMails(*servers).at(0).recipients, QStringList{u"b@example.org"_s});
    QVERIFY2(w.emailStatus()->text().startsWith(u"not sent to a@refused.invalid: "_s),
             qPrintable(w.emailStatus()->text()));

    // The next mail starts afresh.
    gDoctors.persons.first()->address = u"a@example.org"_s;
    ChooseRow(w.DoctorsMenu(), 1);
    env->ui.Clear();
    QTest::mouseClick(w.EmailDoctorBtn(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.emailStatus()->text(), u"message sent to a@example.org"_s, 30000);
  }

  // The program ended during the day's scheduled mail: the next window says
  // so in its status line, and "Send Next Scheduled Mail Now" sends it, after
  // which nothing is told any more.
  void interruptedScheduledRunReportedAndSent() {
    const QelDate started = QelDate::FromYMD(2026, 3, 9, 4, 2, 0);
    ScheduledMailFile record;
    QVERIFY(record.SetLastRun(started)); // begun, never finished
    PatientDatabaseWndw &w = Fresh();
    QCOMPARE(w.emailStatus()->text(), MailScheduler::InterruptedRunText(started));
    QVERIFY2(w.emailStatus()->text().contains(u"was interrupted"_s), qPrintable(w.emailStatus()->text()));

    QVERIFY(MenuRouter::Dispatch(u"EmailSendDailyNow"_s, 0, &w));
    QTRY_VERIFY_WITH_TIMEOUT(ReceivedMails(*servers).size() >= 3, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(record.LastRunFinished(), 30000);
    QCOMPARE(record.LastRun(), started);
    PatientDatabaseWndw &again = Fresh();
    QVERIFY(!again.emailStatus()->text().contains(u"was interrupted"_s));
  }

  // "Send Next Scheduled Mail Now" chosen for an interrupted run while the
  // mail server is down: none of it went, so the run stays unfinished and
  // its notice stands, now and in the next window. The message box that
  // tells of the failure waits in an event loop of its own, and the end of
  // the client's queue comes in under it.
  void failedResendFromTheMenuKeepsTheNotice() {
    const QelDate started = QelDate::FromYMD(2026, 3, 9, 4, 2, 0);
    ScheduledMailFile record;
    QVERIFY(record.SetLastRun(started)); // begun, never finished
    const RefusingPort down;
    QVERIFY(down.IsBound());
    gPrefs.smtpPort = QString::number(down.Port());
    PatientDatabaseWndw &w = Fresh();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    {
      ModalUi modal(env->ui);
      ChooseMenuItem(w, u"EmailSendDailyNow"_s);
      SmtpClient &mail = MailCenter::Get().Client();
      QTRY_VERIFY_WITH_TIMEOUT(!env->ui.messages.isEmpty(), 30000);
      QTRY_VERIFY_WITH_TIMEOUT(!mail.Busy() && mail.Pending() == 0, 30000);
      QTest::qWait(700); // the boxes shown for it, and what was delivered under them
    }
    QVERIFY2(env->ui.messages.first().startsWith(u"The e-mail could not be sent: "_s),
             qPrintable(env->ui.messages.join(u'|')));
    QVERIFY(ReceivedMails(*servers).isEmpty());
    QVERIFY(!record.LastRunFinished());
    QCOMPARE(record.LastRun(), started);
    QVERIFY2(w.emailStatus()->text().startsWith(u"not sent: "_s), qPrintable(w.emailStatus()->text()));
    PatientDatabaseWndw &again = Fresh();
    QVERIFY2(again.emailStatus()->text().contains(u"was interrupted"_s), qPrintable(again.emailStatus()->text()));
  }

  // The scheduled run in the e-mail hour (the scheduler's clock set there):
  // the mail goes, and the next-mail line moves on to the next day.
  void statusLineAfterScheduledRun() {
    const QelDate now = QelDate::Now();
    if (now.Hour() == 23)
      QSKIP("the e-mail hour must be later today than the test's start");
    gPrefs.emailEnable = true;
    gPrefs.emailTime = now.Hour() + 1;
    gMailSent = false;
    PatientDatabaseWndw &w = Fresh();
    const QString before = w.DailyMail()->text();
    QVERIFY2(before.endsWith(QLocale::system().toString(now.ToQDate(), QLocale::LongFormat)), qPrintable(before));
    MailScheduler &scheduler = MailCenter::Get().Scheduler();
    const auto clock = scheduler.clock;
    scheduler.clock = [&] { return QelDate::FromYMD(now.Year(), now.Month(), now.Day(), gPrefs.emailTime, 0, 30); };
    scheduler.Check();
    scheduler.clock = clock;
    QVERIFY(gMailSent);
    const QString after = w.DailyMail()->text();
    QVERIFY2(after.endsWith(QLocale::system().toString(now.AddDays(1).ToQDate(), QLocale::LongFormat)),
             qPrintable(after));
    QTRY_VERIFY_WITH_TIMEOUT(ReceivedMails(*servers).size() >= 2, 30000);
    gMailSent = false;
  }
};

QTEST_MAIN(TestPatientDatabaseWndwMail)
#include "test_patientdatabasewndw_mail.moc"
