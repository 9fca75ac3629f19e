// The patient database window: its life, its filters and buttons, its
// status lines, the opening and deleting of stored plans, its menus and the
// e-mail it sends by hand.

#include "windows/database/patientdatabasewndw.h"

#include "plan/openplan.h"
#include "plan/patientmail.h"
#include "plan/patientqueries.h"
#include "plan/patientrecords.h"
#include "plan/patientrows.h"
#include "plan/planfilename.h"
#include "platform/uiseam.h"
#include "services/appactions.h"
#include "services/mailcenter.h"
#include "services/menus.h"
#include "services/planevents.h"
#include "services/refresh.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "widgets/bevelbutton.h"
#include "widgets/controltable.h"
#include "widgets/menubar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTime>

namespace {

QPointer<PatientDatabaseWndw> &Instance() {
  static QPointer<PatientDatabaseWndw> window;
  return window;
}

// The window while BuildPart builds it, until it is whole.
QPointer<PatientDatabaseWndw> &BeingBuilt() {
  static QPointer<PatientDatabaseWndw> window;
  return window;
}

const QString kAllDoctors = QStringLiteral("All Doctors");
const QString kAllResidents = QStringLiteral("All Residents");
const QString kAllPlanners = QStringLiteral("All Planners");

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

std::function<bool(const QString &fileName)> PatientDatabaseWndw::openStoredPlan;
std::function<QelDate()> PatientDatabaseWndw::todayClock = &QelDate::Today;
std::chrono::milliseconds PatientDatabaseWndw::dayCheckInterval = std::chrono::minutes(1);

PatientDatabaseWndw &PatientDatabaseWndw::instance() {
  if (Instance().isNull()) {
    if (PatientDatabaseWndw *begun = BeingBuilt()) {
      // What is left of a build in parts, at once.
      begun->BuildNextPart(std::chrono::milliseconds::max());
    } else {
      Instance() = new PatientDatabaseWndw(OpenPlan::Get());
      Instance()->Event_Open();
    }
  }
  return *Instance();
}

bool PatientDatabaseWndw::BuildPart(OpenPlan &plan, std::chrono::milliseconds budget) {
  if (!Instance().isNull())
    return true;
  if (BeingBuilt().isNull()) {
    BeingBuilt() = new PatientDatabaseWndw(plan, InParts{});
    return false;
  }
  return BeingBuilt()->BuildNextPart(budget);
}

bool PatientDatabaseWndw::BuildNextPart(std::chrono::milliseconds budget) {
  QElapsedTimer clock;
  clock.start();
  const auto timeLeft = [&] { return budget.count() > clock.elapsed(); };
  while (mPartNext < 5 && timeLeft()) {
    switch (mPartNext) {
    case 0:
      Layout();
      mControlsBuilder = ControlsBuilder();
      ++mPartNext;
      break;
    case 1:
      // A control at a time: a list view alone takes a millisecond.
      while (timeLeft())
        if (mControlsBuilder->BuildSome(1)) {
          ++mPartNext;
          break;
        }
      break;
    case 2:
      SetUpControls(mControlsBuilder->Finish());
      mControlsBuilder.reset();
      ++mPartNext;
      break;
    case 3:
      while (mDayListNext < kOutlookDays && timeLeft())
        SetUpDayList(mDayListNext++);
      if (mDayListNext == kOutlookDays)
        ++mPartNext;
      break;
    default:
      BindControls();
      FollowPlanAndMail();
      ++mPartNext;
      BeingBuilt() = nullptr;
      Instance() = this;
      Event_Open();
      break;
    }
  }
  return mPartNext >= 5;
}

bool PatientDatabaseWndw::exists() { return !Instance().isNull(); }

PrintableDocument *PatientDatabaseWndw::Document() { return instance().PrintedDocument(); }

PatientDatabaseWndw::PatientDatabaseWndw(OpenPlan &plan) : QMainWindow(nullptr), mPlan(plan) {
  Layout();
  CreateControls();
  BindControls();
  FollowPlanAndMail();
}

PatientDatabaseWndw::PatientDatabaseWndw(OpenPlan &plan, InParts) : QMainWindow(nullptr), mPlan(plan) {}

PatientDatabaseWndw::~PatientDatabaseWndw() = default;

void PatientDatabaseWndw::Layout() {
  setObjectName(QStringLiteral("PatientDatabaseWndw"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("Qel Patient Database"));
  setAttribute(Qt::WA_DeleteOnClose);
  mContent = InstallMenuBarAboveContent(this, MenuBarId::PatientDatabase, QSize(kWidth, kHeight), true);
  InstallMenus();
}

void PatientDatabaseWndw::InstallMenus() {
  MenuRouter::Register(this, QStringLiteral("EmailSendDailyNow"), [this](int) { return _EmailSendDailyNow_Action(); });
  MenuRouter::Register(this, QStringLiteral("EmailSendToDoctor"), [this](int) { return _EmailSendToDoctor_Action(); });
  MenuRouter::Register(this, QStringLiteral("EmailSendtoPlanner"),
                       [this](int) { return _EmailSendtoPlanner_Action(); });
  MenuRouter::Register(this, QStringLiteral("EmailSendtoResident"),
                       [this](int) { return _EmailSendtoResident_Action(); });
  MenuRouter::Register(this, QStringLiteral("WeekOutlookAutomatic"),
                       [this](int) { return _WeekOutlookAutomatic_Action(); });
  MenuRouter::Register(this, QStringLiteral("WeekOutlookManual"), [this](int) { return _WeekOutlookManual_Action(); });
  MenuRouter::SetEnableHook(this, [this](QMenuBar *bar) {
    PatientDatabaseMenuBarEnable(mPlan, bar, doctorName, residentName, plannerName,
                                 [](const QString &kind, const QString &name) {
                                   QString address;
                                   if (kind == QLatin1String("Doctor"))
                                     return DoctorWantsEmail(name, &address);
                                   if (kind == QLatin1String("Resident"))
                                     return ResidentWantsEmail(name, &address);
                                   return PlannerWantsEmail(name, &address);
                                 });
  });
}

QMenuBar *PatientDatabaseWndw::MenuBar() const { return qobject_cast<QMenuBar *>(menuWidget()); }

QTableView *PatientDatabaseWndw::DayList(int n) const {
  QTableView *const days[kOutlookDays] = {mDay0ListBox,  mDay1ListBox,  mDay2ListBox,  mDay3ListBox, mDay4ListBox,
                                          mDay5ListBox,  mDay6ListBox,  mDay7ListBox,  mDay8ListBox, mDay9ListBox,
                                          mDay10ListBox, mDay11ListBox, mDay12ListBox, mDay13ListBox};
  return n >= 0 && n < kOutlookDays ? days[n] : nullptr;
}

// The plan's New starts the outlook today, shown or not; an opened or
// restored plan brings its own outlook, and a plan saved to the database is
// listed, while the window is shown, as are the settings the preferences
// window leaves behind; a day Ctrl-clicked in the calendar starts
// the manual outlook. The mail client's reports go to the status label and
// the progress bar; the scheduled mail's lists to the patient list.
void PatientDatabaseWndw::FollowPlanAndMail() {
  OpenPlan &plan = mPlan;
  mOutlook = {plan.Calendar().Value().gAuto2WeekOutlook, plan.Calendar().Value().g2WeekOutlookStartDate};
  connect(&plan, &OpenPlan::newPlan, this, &PatientDatabaseWndw::UpdateWeekLists);
  const auto whileShown = [this] {
    if (isVisible())
      UpdateWeekLists();
  };
  connect(&plan, &OpenPlan::opened, this, whileShown);
  connect(&plan, &OpenPlan::restored, this, whileShown);
  // The outlook turned automatic or manual, or a manual outlook's first day
  // moved.
  connect(&plan.Calendar(), &CalendarPart::changed, this, [this] {
    const CalendarState &calendar = mPlan.Calendar().Value();
    const std::pair<bool, double> outlook{calendar.gAuto2WeekOutlook, calendar.g2WeekOutlookStartDate};
    const bool modeChanged = outlook.first != mOutlook.first;
    const bool startChanged = outlook.second != mOutlook.second;
    mOutlook = outlook;
    if (modeChanged || (startChanged && !outlook.first))
      UpdateWeekLists();
  });
  connect(&plan, &OpenPlan::savedToDatabase, this, [this] {
    if (!isVisible())
      return;
    BuildPatientDBList();
    UpdateWeekLists();
  });
  connect(&PlanEvents::Get(), &PlanEvents::preferencesChanged, this, [this] {
    if (!isVisible())
      return;
    BuildPatientDBList();
    UpdateControls();
  });

  // The database line follows the connection as it is, whoever changed it:
  // the preferences' reconnection, a request that found it lost and made it
  // again, a server error that closed it.
  connect(&AppDatabase::Events(), &DatabaseConnectionEvents::changed, this, [this] {
    const QString database = DatabaseText();
    if (!database.isEmpty())
      SetTextIfChanged(mDatabaseID, database);
  });

  // The day colours count from today: a list left open past midnight takes
  // the new day's colours without being read again.
  mDayTimer.setInterval(dayCheckInterval);
  connect(&mDayTimer, &QTimer::timeout, this, [this] { mLists.Patients().SetToday(todayClock()); });
  mDayTimer.start();

  MailCenter &mail = MailCenter::Get();
  SmtpClient &client = mail.Client();
  connect(&client, &SmtpClient::started, this, [this] {
    mMailRefusal.clear();
    mProgressBar1->show();
  });
  connect(&client, &SmtpClient::finished, this, [this] { mProgressBar1->hide(); });
  // Once a message of the run was refused, the label keeps saying so: the
  // progress and the "message sent" of the messages after it would hide the
  // one that did not go.
  const auto showProgress = [this](const QString &text) {
    if (mMailRefusal.isEmpty())
      memailStatus->setText(text);
  };
  connect(&client, &SmtpClient::connectionEstablished, this, showProgress);
  connect(&client, &SmtpClient::sendProgress, this, [showProgress](qint64 sent, qint64 left) {
    showProgress(QStringLiteral("bytes sent = ") + QString::number(sent) + QStringLiteral(", bytes remaining = ") +
                 QString::number(left));
  });
  connect(&client, &SmtpClient::messageSent, this,
          [showProgress](const QString &to) { showProgress(QStringLiteral("message sent to ") + to); });
  // A message the server refused, or a connection that failed, was not
  // sent: the label must not keep a greeting or a byte count that reads as
  // progress, nor say that the last message went.
  connect(&client, &SmtpClient::serverError, this, [this](int, const QString &text, const QString &to) {
    mMailRefusal = QStringLiteral("not sent to ") + to + QStringLiteral(": ") + text;
    memailStatus->setText(mMailRefusal);
    MsgBox(QStringLiteral("Error: ") + text);
  });
  connect(&client, &SmtpClient::error, this, [this](const QString &text) {
    mProgressBar1->hide();
    memailStatus->setText(QStringLiteral("not sent: ") + text);
    MsgBox(QStringLiteral("The e-mail could not be sent: ") + text);
  });

  MailScheduler &scheduler = mail.Scheduler();
  connect(&scheduler, &MailScheduler::listQueried, this, [this](const QList<PatientListRow> &rows) {
    mLists.ShowRows(rows, todayClock());
    UpdateDocuments(this);
  });
  connect(&scheduler, &MailScheduler::scheduledRunStarted, this, &PatientDatabaseWndw::UpdateStatusLines);
  connect(&scheduler, &MailScheduler::scheduledRun, this, &PatientDatabaseWndw::UpdateStatusLines);
  connect(&scheduler, &MailScheduler::autoDeleteStatus, this,
          [this](const QString &line) { memailStatus->setText(line); });

  // A scheduled run that the last session did not finish (the program was
  // ended during it) is told until it is sent.
  const QString interrupted = scheduler.InterruptedRunText();
  if (!interrupted.isEmpty())
    memailStatus->setText(interrupted);

  // The lists come from the database's own thread.
  connect(&mLists, &PatientDatabase::readingChanged, this, &PatientDatabaseWndw::UpdateBusyLine);
  connect(&mLists, &PatientDatabase::patientListDone, this, [this](bool ok) {
    for (const auto &[name, send] : std::exchange(mAfterList, {})) {
      if (ok)
        send();
      else
        MsgBox(QStringLiteral("The patient list could not be read: the e-mail to ") + name +
               QStringLiteral(" was not sent."));
    }
    UpdateOpenBtn();
    UpdateDeleteBtn();
    UpdatePatientEmailBtn();
    if (!ok)
      return;
    UpdateDocuments(this);
    UpdatePlots();
  });
  PatientQueries &queries = PatientQueries::Get();
  connect(&queries, &PatientQueries::rowDeleted, this, &PatientDatabaseWndw::RowDeleted);
  mPreparing = queries.Preparing();
  connect(&queries, &PatientQueries::preparingChanged, this, [this](bool preparing) {
    mPreparing = preparing;
    UpdateBusyLine();
  });
  connect(&queries, &PatientQueries::planImageFetched, this, &PatientDatabaseWndw::PlanImageFetched);
  // A database that leaves a request unanswered beyond the time-out is
  // told at once on the database line, until it answers again.
  connect(&queries, &PatientQueries::answerOverdue, this, [this](int seconds) {
    SetTextIfChanged(mDatabaseID, QStringLiteral("The database has not answered within %1 seconds; Qel is still "
                                                 "waiting for it.")
                                      .arg(seconds));
  });
  connect(&queries, &PatientQueries::answeredAgain, this, [this] {
    const QString database = DatabaseText();
    if (!database.isEmpty())
      SetTextIfChanged(mDatabaseID, database);
  });
}

void PatientDatabaseWndw::UpdateBusyLine() {
  QString text;
  // The lists wait for the indexes that a database without them is given
  // first (once).
  if (mPreparing && mLists.Reading())
    text = QStringLiteral("Preparing the patient database (once)\u2026");
  else if (mLists.ReadingPatients())
    text = QStringLiteral("Reading the patient list from the database\u2026");
  else if (mLists.ReadingWeekLists())
    text = QStringLiteral("Reading the two-week outlook from the database\u2026");
  if (text.isEmpty()) {
    mBusyLine->hide();
    return;
  }
  mBusyLine->setText(text);
  mBusyLine->adjustSize();
  const QWidget *header = mPatientDBListBox->horizontalHeader();
  mBusyLine->move(mPatientDBListBox->frameWidth(), mPatientDBListBox->frameWidth() + header->height());
  mBusyLine->show();
  mBusyLine->raise();
}

// ---- Lifecycle ----

void PatientDatabaseWndw::Event_Open() {
  Init();
  UpdateControls();
}

// Built at start-up, hidden: its lists are read when it is first shown,
// not before, so that a clinic's database never holds the start.
void PatientDatabaseWndw::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (mShownOnce || event->spontaneous())
    return;
  mShownOnce = true;
  UpdateWeekLists();
  BuildPatientDBList();
}

void PatientDatabaseWndw::Init() {
  firstDay = QStringLiteral("All Courses");
  lastDay = QStringLiteral("All Days");
  doctorName = kAllDoctors;
  plannerName = kAllPlanners;
  residentName = kAllResidents;
  for (EditFlag *flag :
       {&doctorMenuDirty, &doctorFieldDirty, &residentMenuDirty, &residentFieldDirty, &plannerMenuDirty,
        &plannerFieldDirty, &firstDayMenuDirty, &firstDayFieldDirty, &lastDayMenuDirty, &lastDayFieldDirty})
    *flag = false;
  doctorIndex = residentIndex = plannerIndex = firstDayIndex = lastDayIndex = 0;
  for (QComboBox *menu : {mDoctorsMenu, mResidentsMenu, mPlannersMenu, mFirstDayMenu, mLastDayMenu})
    SetCurrentIndexIfChanged(menu, 0);
}

void PatientDatabaseWndw::closeEvent(QCloseEvent *event) {
  Event_Close();
  QMainWindow::closeEvent(event);
}

void PatientDatabaseWndw::Event_Close() {
  // Nothing more of its lists is read for a window that goes.
  mLists.StopReading();
  gWindowsStates.Remember(QelWindowId::PatientDatabase,
                          QRect(mPositioned.Left(), mPositioned.Top(), width(), height()));
}

// ---- Refreshes ----

QString PatientDatabaseWndw::DailyMailText(const QelDate &now) {
  if (!gPrefs.emailEnable)
    return QStringLiteral("Scheduled email: disabled in preferences");
  QelDate next = QelDate::FromYMD(now.Year(), now.Month(), now.Day(), gPrefs.emailTime, 0, 0);
  if (gMailSent || next < now)
    next = next.AddDays(1);
  const QLocale locale = QLocale::system();
  return QStringLiteral("Next scheduled email: ") +
         locale.toString(QTime(next.Hour(), next.Minute(), next.Second()), QLocale::ShortFormat) +
         QStringLiteral(" on ") + locale.toString(next.ToQDate(), QLocale::LongFormat);
}

QString PatientDatabaseWndw::DatabaseText() {
  switch (gPrefs.databaseLocation) {
  case 0:
    return gLocalDBConnected ? QStringLiteral("Connected to local database on this computer.")
                             : QStringLiteral("The database is not responding, try reconnecting in Qel preferences.");
  case 1:
    return gServerDBConnected
               ? QStringLiteral("Connected to SQL server at ") + gConnectionAddress + QStringLiteral(" as ") +
                     gConnectionUsername + QStringLiteral(", ID = ") + gConnectionID + QStringLiteral(".")
               : QStringLiteral("The SQL server is not responding, try reconnecting to the server in Qel preferences.");
  default: return {};
  }
}

void PatientDatabaseWndw::UpdateStatusLines() {
  SetTextIfChanged(mDailyMail, DailyMailText(QelDate::Now()));
  const QString database = DatabaseText();
  if (!database.isEmpty())
    SetTextIfChanged(mDatabaseID, database);
}

void PatientDatabaseWndw::UpdateControls() {
  UpdateStatusLines();
  UpdateDoctorsMenu();
  SetTextIfChanged(mDoctorField, doctorName);
  UpdateResidentsMenu();
  SetTextIfChanged(mResidentField, residentName);
  UpdatePlannersMenu();
  SetTextIfChanged(mPlannerField, plannerName);
  SetCurrentIndexIfChanged(mFirstDayMenu, firstDayIndex);
  SetTextIfChanged(mFirstDayField, firstDay);
  UpdateLastDayControls();
  SetCurrentIndexIfChanged(mLastDayMenu, lastDayIndex);
  SetTextIfChanged(mLastDayField, lastDay);
  UpdateLastDayText();
  UpdateOpenBtn();
  UpdateDeleteBtn();
  UpdateEmailBtn();
  UpdatePatientEmailBtn();
  UpdateWeekLists();
}

void PatientDatabaseWndw::UpdateStaffMenu(QComboBox *menu, const QString &allText, const PersonsListClass &list,
                                          int &index) {
  QStringList items{allText};
  for (const auto &p : list.persons)
    items << (p ? p->name : QString());
  QStringList shown;
  for (int i = 0; i < menu->count(); ++i)
    shown << menu->itemText(i);
  if (shown != items) {
    menu->clear();
    menu->addItems(items);
  }
  if (index < 0 || index >= items.size())
    index = 0;
  SetCurrentIndexIfChanged(menu, index);
}

void PatientDatabaseWndw::UpdateDoctorsMenu() {
  const int before = doctorIndex;
  UpdateStaffMenu(mDoctorsMenu, kAllDoctors, gDoctors, doctorIndex);
  if (doctorIndex != before)
    doctorName = kAllDoctors;
}

void PatientDatabaseWndw::UpdateResidentsMenu() {
  const int before = residentIndex;
  UpdateStaffMenu(mResidentsMenu, kAllResidents, gResidents, residentIndex);
  if (residentIndex != before)
    residentName = kAllResidents;
}

void PatientDatabaseWndw::UpdatePlannersMenu() {
  const int before = plannerIndex;
  UpdateStaffMenu(mPlannersMenu, kAllPlanners, gPlanners, plannerIndex);
  if (plannerIndex != before)
    plannerName = kAllPlanners;
}

void PatientDatabaseWndw::UpdateLastDayControls() {
  const bool shown = firstDayIndex >= 1 && firstDayIndex <= 3;
  for (QWidget *w : {static_cast<QWidget *>(mLastDayMenu), static_cast<QWidget *>(mLastDayField),
                     static_cast<QWidget *>(mLastDayText)})
    w->setVisible(shown);
}

void PatientDatabaseWndw::UpdateLastDayText() {
  QString text;
  if (lastDayIndex >= 2 && lastDayIndex <= 32) {
    switch (firstDayIndex) {
    case 1: text = QStringLiteral("days from today"); break;
    case 2: text = QStringLiteral("days"); break;
    case 3: text = QStringLiteral("days from ") + mFirstDayField->text(); break;
    default: break;
    }
  }
  SetTextIfChanged(mLastDayText, text);
}

int PatientDatabaseWndw::SelectedRow() const {
  const QModelIndexList rows = mPatientDBListBox->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void PatientDatabaseWndw::UpdateOpenBtn() { SetEnabledIfChanged(mOpenPatientBtn, SelectedRow() >= 0); }

void PatientDatabaseWndw::UpdateDeleteBtn() { SetEnabledIfChanged(mDeleteBtn, SelectedRow() >= 0); }

void PatientDatabaseWndw::UpdatePatientEmailBtn() {
  const int row = SelectedRow();
  const PatientListModel &list = mLists.Patients();
  SetEnabledIfChanged(mSendEmailBtn, row >= 0 && row < list.RowTotal() && list.Row(row).emailOK);
}

void PatientDatabaseWndw::UpdateEmailBtn() {
  QString address;
  SetEnabledIfChanged(mEmailDoctorBtn, DoctorWantsEmail(doctorName, &address));
  SetEnabledIfChanged(mEmailResidentBtn, ResidentWantsEmail(residentName, &address));
  SetEnabledIfChanged(mEmailPlannerBtn, PlannerWantsEmail(plannerName, &address));
}

// ---- Queries ----

PatientListChoice PatientDatabaseWndw::Choice() const {
  PatientListChoice c;
  c.doctorIndex = doctorIndex;
  c.doctorItem = mDoctorsMenu->itemText(doctorIndex);
  c.residentIndex = residentIndex;
  c.residentItem = mResidentsMenu->itemText(residentIndex);
  c.plannerIndex = plannerIndex;
  c.plannerItem = mPlannersMenu->itemText(plannerIndex);
  c.firstDayIndex = firstDayIndex;
  c.firstDay = firstDay;
  c.lastDayIndex = lastDayIndex;
  c.lastDay = lastDay;
  c.lastDayCount = mLastDayMenu->itemText(lastDayIndex).toInt();
  return c;
}

void PatientDatabaseWndw::BuildPatientDBList() {
  if (!mShownOnce)
    return;
  const QelDate today = todayClock();
  mLists.RequestPatientList(PatientListFilterFor(Choice(), today), today);
}

void PatientDatabaseWndw::UpdateWeekLists() {
  if (!mShownOnce)
    return;
  mLists.RequestWeekLists(PatientDatabase::OutlookStart(mPlan.Calendar().Value()));
}

// ---- Filters ----

void PatientDatabaseWndw::StaffMenu_Change(EditFlag &menuFlag, QComboBox *menu, int &index, EditFlag &fieldFlag,
                                           QLineEdit *field, void (PatientDatabaseWndw::*fieldChange)(), int row) {
  if (!menuFlag.Take())
    return;
  index = row;
  fieldFlag = true;
  field->setText(menu->itemText(row));
  (this->*fieldChange)();
  BuildPatientDBList();
}

void PatientDatabaseWndw::DoctorsMenu_Change(int row) {
  StaffMenu_Change(doctorMenuDirty, mDoctorsMenu, doctorIndex, doctorFieldDirty, mDoctorField,
                   &PatientDatabaseWndw::DoctorField_TextChange, row);
}

void PatientDatabaseWndw::ResidentsMenu_Change(int row) {
  StaffMenu_Change(residentMenuDirty, mResidentsMenu, residentIndex, residentFieldDirty, mResidentField,
                   &PatientDatabaseWndw::ResidentField_TextChange, row);
}

void PatientDatabaseWndw::PlannersMenu_Change(int row) {
  StaffMenu_Change(plannerMenuDirty, mPlannersMenu, plannerIndex, plannerFieldDirty, mPlannerField,
                   &PatientDatabaseWndw::PlannerField_TextChange, row);
}

void PatientDatabaseWndw::DoctorField_TextChange() {
  if (!doctorFieldDirty.Take())
    return;
  doctorName = mDoctorField->text();
  UpdateEmailBtn();
}

void PatientDatabaseWndw::ResidentField_TextChange() {
  if (!residentFieldDirty.Take())
    return;
  residentName = mResidentField->text();
  UpdateEmailBtn();
}

void PatientDatabaseWndw::PlannerField_TextChange() {
  if (!plannerFieldDirty.Take())
    return;
  plannerName = mPlannerField->text();
  UpdateEmailBtn();
}

void PatientDatabaseWndw::FirstDayMenu_Change(int row) {
  if (!firstDayMenuDirty.Take())
    return;
  firstDayIndex = row;
  firstDayFieldDirty = true;
  switch (row) {
  case 1: mFirstDayField->setText(QStringLiteral("Today")); break;
  case 2: mFirstDayField->setText(QStringLiteral("This Month")); break;
  case 3: mFirstDayField->setText(QelDate::Today().SQLDateText()); break;
  default: mFirstDayField->setText(QStringLiteral("All Courses")); break;
  }
  FirstDayField_TextChange();
  if (row != 3)
    BuildPatientDBList();
}

void PatientDatabaseWndw::LastDayMenu_Change(int row) {
  if (!lastDayMenuDirty.Take())
    return;
  lastDayIndex = row;
  lastDayFieldDirty = true;
  const QelDate today = QelDate::Today();
  if (row == 0)
    mLastDayField->setText(QStringLiteral("All Days"));
  else if (row == 1)
    mLastDayField->setText(today.SQLDateText());
  else
    mLastDayField->setText(today.AddDays(mLastDayMenu->itemText(row).toInt()).AtNoon().SQLDateText());
  LastDayField_TextChange();
  if (row != 1)
    BuildPatientDBList();
}

void PatientDatabaseWndw::FirstDayField_TextChange() {
  if (!firstDayFieldDirty.Take())
    return;
  firstDay = mFirstDayField->text();
  UpdateLastDayControls();
  UpdateLastDayText();
}

void PatientDatabaseWndw::LastDayField_TextChange() {
  if (!lastDayFieldDirty.Take())
    return;
  lastDay = mLastDayField->text();
  UpdateLastDayText();
}

// ---- Buttons ----

void PatientDatabaseWndw::ListBtn_Action() {
  UpdateControls();
  BuildPatientDBList();
}

void PatientDatabaseWndw::OpenPatientBtn_Action() { DoOpenDBPatient(); }

void PatientDatabaseWndw::DeleteBtn_Action() { DoDeleteDBPatient(); }

void PatientDatabaseWndw::RowDeleted(quint64 request, const QString & /*key*/, const QString &error) {
  if (request != mDeleteRequest)
    return;
  mDeleteRequest = 0;
  const bool stopped = std::exchange(mDeleteStoppedLists, false);
  if (!error.isEmpty()) {
    MsgBox(error);
    // The row taken out is shown again, as the database still holds it, and
    // lists cut short by the deletion are read whole again.
    BuildPatientDBList();
    if (stopped)
      UpdateWeekLists();
    return;
  }
  BuildPatientDBList();
  UpdateWeekLists();
}

void PatientDatabaseWndw::QelWndwBtn_Action() { MenuRouter::Dispatch(QStringLiteral("WindowQel"), 0, this); }

void PatientDatabaseWndw::OKButton_Action() { hide(); }

void PatientDatabaseWndw::PrintBtn_Action() { DoPrint(mPlan, this); }

void PatientDatabaseWndw::PreviewBtn_Action() { AppActions::ShowPreview(kDocPatientDatabase); }

void PatientDatabaseWndw::PatientDBListBox_Change() {
  UpdateOpenBtn();
  UpdateDeleteBtn();
  UpdatePatientEmailBtn();
}

// ---- Records ----

bool PatientDatabaseWndw::DoOpenDBPatient() {
  const int row = SelectedRow();
  if (row < 0)
    return false;
  // Read off this thread; the plan opens when its image is here.
  mFetchKey = PatientRowKey(mLists.Patients().Row(row));
  mFetchRequest = PatientQueries::Get().FetchPlanImage(mFetchKey);
  return true;
}

void PatientDatabaseWndw::PlanImageFetched(quint64 request, const QByteArray &image, bool found, const QString &error) {
  if (request != mFetchRequest)
    return;
  mFetchRequest = 0;
  if (!error.isEmpty())
    MsgBox(error);
  const QString name = found ? WriteStoredPlanImage(image) : QString::fromLatin1(kUnknownPlanFile);
  if (name == QLatin1String(kUnknownPlanFile)) {
    MsgBox(QStringLiteral("Could not get ") + mFetchKey + QStringLiteral(" from database"));
    return;
  }
  if (!openStoredPlan || !openStoredPlan(name))
    MsgBox(QStringLiteral("Could not open ") + name);
}

bool PatientDatabaseWndw::AskYesNo(const QString &question) {
  UiSeam::Dialog d;
  d.icon = UiSeam::Icon::Caution;
  d.message = question;
  d.actionCaption = QStringLiteral("Yes");
  d.cancelCaption = QStringLiteral("No");
  d.cancelVisible = true;
  return UiSeam::Get().ShowDialog(d) == UiSeam::Button::Action;
}

bool PatientDatabaseWndw::DoDeleteDBPatient() {
  const int row = SelectedRow();
  if (row < 0)
    return false;
  const QString key = PatientRowKey(mLists.Patients().Row(row));
  if (!AskYesNo(QStringLiteral("Delete ") + key + QStringLiteral(" from database?")))
    return false;
  // Off this thread; the lists are read again once it is done, and tell
  // what the database holds then, also when the deletion failed. Those
  // being read would show the row deleted: they stop. The row leaves the
  // list at once: the user sees the deletion under way.
  mDeleteStoppedLists = mLists.Reading();
  mLists.StopReading();
  mDeleteRequest = PatientQueries::Get().DeleteRow(key);
  mLists.Patients().RemoveRow(row);
  return true;
}

// ---- E-mail ----

void PatientDatabaseWndw::SendEmailTo(const QString &name, const QString &address) {
  const auto send = [this, name, address] {
    MailBodyContext context = CurrentMailContext();
    // The mail's columns are as wide as the list's are now.
    for (int c = 0; c < context.columnWidths.size(); ++c)
      context.columnWidths[c] = mPatientDBListBox->columnWidth(c);
    MailCenter::Get().Queue(ListMail(mLists.Patients().Rows(), name, address, context));
  };
  // The list the filters ask for is still being read: the mail carries it,
  // not the one it replaces.
  if (mLists.ReadingPatients()) {
    mAfterList.append({name, send});
    return;
  }
  send();
}

void PatientDatabaseWndw::SendListTo(const QString &name, const QString &allText, const PersonsListClass &list,
                                     bool (*wants)(const QString &, QString *)) {
  QString address;
  if (!wants(name, &address))
    return;
  const auto ask = [this](const QString &who, const QString &at) {
    return AskYesNo(QStringLiteral("Email a patient schedule to ") + who + QStringLiteral(" at ") + at +
                    QStringLiteral("?"));
  };
  if (!SameName(name, allText)) {
    if (ask(name, address))
      SendEmailTo(name, address);
    return;
  }
  const auto persons = list.persons; // a copy: a dialog may let the lists be reloaded
  for (const auto &p : persons) {
    if (!p || SameName(p->name, allText) || !wants(p->name, &address))
      continue;
    if (ask(p->name, address))
      SendEmailTo(p->name, address);
  }
}

void PatientDatabaseWndw::DoSendEmailToDoctor() { SendListTo(doctorName, kAllDoctors, gDoctors, &DoctorWantsEmail); }

void PatientDatabaseWndw::DoSendEmailToResident() {
  SendListTo(residentName, kAllResidents, gResidents, &ResidentWantsEmail);
}

void PatientDatabaseWndw::DoSendEmailToPlanner() {
  SendListTo(plannerName, kAllPlanners, gPlanners, &PlannerWantsEmail);
}

bool PatientDatabaseWndw::DoSendDBPatient() {
  const int row = SelectedRow();
  if (row < 0)
    return false;
  const QList<PatientListRow> &rows = mLists.Patients().Rows();
  const PatientScheduleMails mails = PatientScheduleMailsFor(rows, row, CurrentMailContext());
  if (!AskYesNo(QStringLiteral("Email the course schedule of ") + rows.at(row).name + QStringLiteral(" to ") +
                mails.recipients + QStringLiteral("?")))
    return false;
  for (const MailMessage &m : mails.messages)
    MailCenter::Get().Queue(m);
  return false;
}

void PatientDatabaseWndw::EmailDoctorBtn_Action() { DoSendEmailToDoctor(); }
void PatientDatabaseWndw::EmailResidentBtn_Action() { DoSendEmailToResident(); }
void PatientDatabaseWndw::EmailPlannerBtn_Action() { DoSendEmailToPlanner(); }
void PatientDatabaseWndw::SendEmailBtn_Action() { DoSendDBPatient(); }

// ---- Menus ----

bool PatientDatabaseWndw::_EmailSendToDoctor_Action() {
  DoSendEmailToDoctor();
  return true;
}

bool PatientDatabaseWndw::_EmailSendtoResident_Action() {
  DoSendEmailToResident();
  return true;
}

bool PatientDatabaseWndw::_EmailSendtoPlanner_Action() {
  DoSendEmailToPlanner();
  return true;
}

bool PatientDatabaseWndw::_EmailSendDailyNow_Action() {
  MailCenter::Get().Scheduler().SendNow();
  UpdateStatusLines();
  return true;
}

bool PatientDatabaseWndw::_WeekOutlookAutomatic_Action() {
  mPlan.Calendar().SetAutoOutlook(true);
  return true;
}

bool PatientDatabaseWndw::_WeekOutlookManual_Action() {
  mPlan.Calendar().SetAutoOutlook(false);
  MsgBox(QStringLiteral("Ctrl-click a date in the course calendar window to choose the start of the manual 2 week "
                        "outlook."));
  return true;
}
