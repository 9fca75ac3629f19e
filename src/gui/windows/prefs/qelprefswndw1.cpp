// The preferences window as a whole: made for each showing with its opening
// sequence, the page list, and the four commands at its foot.

#include "windows/prefs/qelprefswndw1.h"

#include "plan/openplan.h"
#include "platform/uiseam.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "state/prefsfile.h"
#include "widgets/graphics.h"
#include "widgets/pictures.h"

#include <QImage>

namespace {

OpenSheet<QelPrefsWndw1> gWindow;

const char *const kPageIcons[QelPrefsWndw1::kPages] = {"QelServer", "Network",  "QelAmpersand",   "QelStaff",
                                                       "QelStaff",  "QelStaff", "QelLocalization"};

// The settings the open plan's calendar and doses are computed with.
bool PlanSettingsDiffer(const PrefsClass &a, const PrefsClass &b) {
  return a.holidays != b.holidays || !std::equal(std::begin(a.dayEnabled), std::end(a.dayEnabled), b.dayEnabled);
}

// Makes p the program's settings; the open plan is computed again when a
// setting it depends on changed, so that every window shows it as it is.
void AssignPrefs(const PrefsClass &p) {
  const bool recompute = PlanSettingsDiffer(gPrefs, p);
  gPrefs.Copy(p);
  if (recompute)
    OpenPlan::Get().Recompute();
}

// Why these mail settings cannot be kept, empty when they can. The mail
// client logs in only over TLS; a login asked for with no account would
// only ever be refused.
QString SmtpSettingsProblem(const PrefsClass &p) {
  if (p.smtpAuthenticate && p.smtpUsername.trimmed().isEmpty())
    return QStringLiteral("Authentication needs an email username. Enter the username, or turn Authenticate off.");
  return {};
}

} // namespace

QelPrefsWndw1 *QelPrefsWndw1::instance(QWidget *parent) {
  return gWindow.Get([parent] { return new QelPrefsWndw1(parent); });
}

QelPrefsWndw1 *QelPrefsWndw1::current() { return gWindow.Current(); }

QelPrefsWndw1::QelPrefsWndw1(QWidget *parent)
    : Sheet(parent, QStringLiteral("QelPrefsWndw1"), QStringLiteral("Qel Preferences"), QSize(kWidth, kHeight)) {
  CreateControls();
  BindControls();
}

QelPrefsWndw1::~QelPrefsWndw1() { gWindow.Forget(this); }

void QelPrefsWndw1::CancelSheet() { CancelButton_Action(); }

EditFlag *QelPrefsWndw1::DayDirty(int day) {
  EditFlag *flags[] = {&dayDirty0, &dayDirty1, &dayDirty2, &dayDirty3, &dayDirty4, &dayDirty5, &dayDirty6};
  return day >= 0 && day < 7 ? flags[day] : nullptr;
}

void QelPrefsWndw1::Event_Open() {
  Init();
  BuildHolidaysMenu();
  InitPrefsLists();
  UpdatePrefsBtns();
  UpdateSQLBtns();
  UpdatePrefsStuff();
}

void QelPrefsWndw1::Init() {
  for (EditFlag *flag : {&databaseMenuDirty, &emailTimeMenuDirty,  &emailDaysMenuDirty, &smtpAuthenticateDirty,
                         &emailOKDirty,      &doctorsSQLDirty,     &residentsSQLDirty,  &plannersSQLDirty,
                         &saveLocalDirty,    &autoDeleteDirty,     &holidaysMenuDirty,  &checkUpdatesDirty,
                         &TxDaysPerWkDirty,  &updatesTimeoutDirty, &dayDirty0,          &dayDirty1,
                         &dayDirty2,         &dayDirty3,           &dayDirty4,          &dayDirty5,
                         &dayDirty6})
    *flag = false;
  mPrefs.Copy(gPrefs);
  mSavePrefs.Copy(gPrefs);
  mReconnected = false;
  prefsDirty = false;
  const int page = gPrefsListIndex >= 0 && gPrefsListIndex < kPages ? gPrefsListIndex : 0;
  mListBox1->SetListIndex(page);
  mPagePanel1->setCurrentIndex(page);
}

void QelPrefsWndw1::ListBox1_Change() {
  const int row = mListBox1->ListIndex();
  if (row < 0 || row >= kPages)
    return;
  gPrefsListIndex = row;
  mPagePanel1->setCurrentIndex(row);
}

bool QelPrefsWndw1::ListBox1_CellTextPaint(Graphics &g, int row, int column) {
  if (row < 0 || row >= kPages)
    return true;
  g.SetTextSize(12);
  g.SetBold(true);
  g.SetItalic(false);
  const int h = g.TextHeight();
  const int a = g.TextAscent();
  const QImage icon = QelPicture(QString::fromLatin1(kPageIcons[row]), true);
  const int centre = 69;
  if (!icon.isNull())
    g.DrawPicture(icon, centre - icon.width() / 2, 8);
  const QString caption = mListBox1->Cell(row, column);
  const int w = int(g.StringWidth(caption));
  g.DrawString(caption, centre - w / 2, mListBox1->RowHeight() - (h - a) - 4);
  return true;
}

void QelPrefsWndw1::UpdateVersion() {
  const int v = mPrefs.version;
  const int major = v / 100;
  const int minor = (v - 100 * major) / 10;
  const int fix = v - 100 * major - 10 * minor;
  SetTextIfChanged(mVersionText, QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.') +
                                     QString::number(fix));
}

void QelPrefsWndw1::DefaultBtn_Action() {
  switch (gPrefsListIndex) {
  case 0: mPrefs.InitDatabaseSettings(); break;
  case 1: mPrefs.InitSMTPSettings(); break;
  case 2: mPrefs.InitScheduledEmailSettings(); break;
  case 3: mPrefs.InitDoctors(); break;
  case 4: mPrefs.InitResidents(); break;
  case 5: mPrefs.InitPlanners(); break;
  case 6: mPrefs.InitLocalizationSettings(); break;
  default: mPrefs.Init(); break;
  }
  BuildHolidaysMenu();
  UpdatePrefsBtns();
  UpdateSQLBtns();
  UpdatePrefsStuff();
}

bool QelPrefsWndw1::RefuseSmtpSettings() {
  const QString problem = SmtpSettingsProblem(mPrefs);
  if (problem.isEmpty())
    return false;
  MsgBox(problem);
  mListBox1->SetListIndex(1);
  return true;
}

bool QelPrefsWndw1::DoSavePrefs() {
  ReadPreferencesFields();
  if (RefuseSmtpSettings())
    return false;
  // What is saved is also what the program runs with, as if the pages had
  // edited the settings in force; Cancel still puts back those of the opening.
  AssignPrefs(mPrefs);
  const bool saved = SavePreferences();
  // The writer stamps the running program's version into what it wrote.
  mPrefs.version = gPrefs.version;
  UpdateVersion();
  // What was typed now lives in the store; the fields show it no more.
  ShowPasswordField(mdatabasePassword, mPrefs.databasePassword);
  ShowPasswordField(msmtpPassword, mPrefs.smtpPassword);
  if (!saved) {
    MsgBox(QStringLiteral("An error ocurred while saving Preferences."));
    return false;
  }
  MsgBox(QStringLiteral("Preferences saved."));
  prefsDirty = false;
  return true;
}

void QelPrefsWndw1::ValidateChanges() {
  if (!prefsDirty)
    return;
  prefsDirty = false;
  UiSeam::Dialog question;
  question.icon = UiSeam::Icon::Caution;
  question.message = QStringLiteral("The current preference settings are limited to this instance of Qel unless they "
                                    "are saved. Do you want to save the current settings to make changes permanent?");
  question.actionCaption = QStringLiteral("Yes");
  question.cancelCaption = QStringLiteral("No");
  question.cancelVisible = true;
  if (UiSeam::Get().ShowDialog(question) != UiSeam::Button::Action)
    return;
  if (DoSavePrefs() && mStaffAddedOrDeleted)
    DoSaveAllStaff();
}

void QelPrefsWndw1::SaveButton_Action() {
  ReadPreferencesFields();
  if (RefuseSmtpSettings())
    return; // nothing is written while the settings are refused
  DoSavePrefs();
  DoSaveAllStaff();
}

void QelPrefsWndw1::OKButton_Action() {
  ReadPreferencesFields();
  if (RefuseSmtpSettings())
    return; // the window stays open
  UpdateNameLists();
  // In force for this run; the file is written only when the user says so.
  AssignPrefs(mPrefs);
  ValidateChanges();
  PreferencesChanged();
  UpdatePlots();
  done(QDialog::Accepted);
}

void QelPrefsWndw1::CancelButton_Action() {
  PrefsClass restored;
  restored.Copy(mSavePrefs);
  if (mReconnected) {
    // The connection made here stays; the settings go on naming it, so that
    // the program's requests go to the database that is open.
    restored.TakeDatabaseConnection(gPrefs);
  }
  if (!(restored == gPrefs))
    AssignPrefs(restored);
  PreferencesChanged();
  UpdatePlots();
  done(QDialog::Rejected);
}
