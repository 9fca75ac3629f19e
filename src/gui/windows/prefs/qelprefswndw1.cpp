// The preferences window as a whole: made for each showing with its opening
// sequence, the page list, and the four commands at its foot.

#include "windows/prefs/qelprefswndw1.h"

#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "platform/uiseam.h"
#include "services/refresh.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefsfile.h"
#include "widgets/graphics.h"
#include "widgets/pictures.h"

#include <QImage>
#include <QKeyEvent>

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
void AssignPrefs(OpenPlan &plan, const PrefsClass &p) {
  const bool recompute = PlanSettingsDiffer(gPrefs, p);
  gPrefs.Copy(p);
  if (recompute)
    plan.Recompute();
}

// Whether two sets of preferences make the same database connection.
bool SameConnection(const PrefsClass &a, const PrefsClass &b) {
  PrefsClass x;
  PrefsClass y;
  x.TakeDatabaseConnection(a);
  y.TakeDatabaseConnection(b);
  return x == y;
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
  return gWindow.Get([parent] { return new QelPrefsWndw1(OpenPlan::Get(), parent); });
}

QelPrefsWndw1 *QelPrefsWndw1::current() { return gWindow.Current(); }

QelPrefsWndw1::QelPrefsWndw1(OpenPlan &plan, QWidget *parent)
    : Sheet(parent, QStringLiteral("QelPrefsWndw1"), QStringLiteral("Qel Preferences"), QSize(kWidth, kHeight)),
      mPlan(plan), mForm(gPrefs) {
  CreateControls();
  BindControls();
}

QelPrefsWndw1::~QelPrefsWndw1() { gWindow.Forget(this); }

// The window system's ways to dismiss the sheet; it has no close box.
void QelPrefsWndw1::CancelSheet() { CancelButton_Action(); }

void QelPrefsWndw1::keyPressEvent(QKeyEvent *event) {
  // Neither Return nor Escape presses a button here: Escape would drop every
  // edit of every page at once.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  Sheet::keyPressEvent(event);
}

bool QelPrefsWndw1::eventFilter(QObject *watched, QEvent *event) {
  if (watched == mCellEditor && mCellEditor && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    AbandonCell();
    return true;
  }
  if (watched == mdatabaseFile || (mdatabaseFile && watched == mdatabaseFile->viewport())) {
    // The path area writes its setting as it is typed: a key or a press of
    // the user's raises its flag, which its text-change handler takes.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
      databaseFileDirty.Raise();
  }
  return Sheet::eventFilter(watched, event);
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
  ClearEditFlags(this);
  mRows->ClearFlags();
  mPasswordsTyped.clear();
  mLocationChosen = false;
  mForm.Begin();
  mSavePrefs.Copy(gPrefs);
  mOpenedLocal = gLocalDBConnected;
  mOpenedServer = gServerDBConnected;
  mReconnected = false;
  mDefaultConnection.reset();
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
  const int v = mForm.Copy().version;
  const int major = v / 100;
  const int minor = (v - 100 * major) / 10;
  const int fix = v - 100 * major - 10 * minor;
  SetTextIfChanged(mVersionText, QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.') +
                                     QString::number(fix));
}

void QelPrefsWndw1::DefaultBtn_Action() {
  PrefsClass &p = mForm.Copy();
  // The location names the database the program is connected to; only the
  // popup, which reconnects, changes it, so that OK never puts in force a
  // location whose database is closed.
  const qint32 location = p.databaseLocation;
  switch (gPrefsListIndex) {
  case 0: p.InitDatabaseSettings(); break;
  case 1: p.InitSMTPSettings(); break;
  case 2: p.InitScheduledEmailSettings(); break;
  case 3: p.InitDoctors(); break;
  case 4: p.InitResidents(); break;
  case 5: p.InitPlanners(); break;
  case 6: p.InitLocalizationSettings(); break;
  default: mForm.Defaults(); break;
  }
  mForm.Copy().databaseLocation = location;
  if (gPrefsListIndex == 0) {
    mDefaultConnection.emplace();
    mDefaultConnection->TakeDatabaseConnection(mForm.Copy());
  }
  // What was being typed gives way to the defaults.
  mRows->ClearFlags();
  BuildHolidaysMenu();
  UpdatePrefsBtns();
  UpdateSQLBtns();
  UpdatePrefsStuff();
}

bool QelPrefsWndw1::RefuseSmtpSettings() {
  const QString problem = SmtpSettingsProblem(mForm.Copy());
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
  PutInForce();
  const bool saved = SavePreferences();
  // The writer stamps the running program's version into what it wrote.
  mForm.Copy().version = gPrefs.version;
  UpdateVersion();
  // What was typed now lives in the store; the fields show it no more.
  mRows->Show();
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
  PutInForce();
  ValidateChanges();
  PreferencesChanged();
  UpdatePlots();
  done(QDialog::Accepted);
}

void QelPrefsWndw1::PutInForce() {
  // The settings in force describe the connection that is open: the
  // defaults' connection settings, left as "Defaults" showed them, are not
  // connected to and stay out of force, so that a later Cancel or a
  // reconnection never turns to a database the program was not using.
  if (mDefaultConnection && SameConnection(mForm.Copy(), *mDefaultConnection) &&
      !SameConnection(mForm.Copy(), gPrefs)) {
    mForm.Copy().TakeDatabaseConnection(gPrefs);
    mRows->Show();
  }
  mDefaultConnection.reset();
  const bool recompute = PlanSettingsDiffer(gPrefs, mForm.Copy());
  mForm.Accept();
  if (recompute)
    mPlan.Recompute();
}

void QelPrefsWndw1::CancelButton_Action() {
  mForm.Cancel();
  // A reconnection made here put its settings in force at once. Cancel puts
  // back those of the opening, and with them the connection that worked
  // then: a failed Connect must not leave its wrong password in force, nor
  // the program on the file it fell back on.
  const bool reconnect = mReconnected && (!SameConnection(gPrefs, mSavePrefs) || gLocalDBConnected != mOpenedLocal ||
                                          gServerDBConnected != mOpenedServer);
  // What "Save Preferences" put in force goes back too; the file keeps it.
  if (!(mSavePrefs == gPrefs))
    AssignPrefs(mPlan, mSavePrefs);
  if (reconnect)
    PatientQueries::Get().Connect(false);
  PreferencesChanged();
  UpdatePlots();
  done(QDialog::Rejected);
}
