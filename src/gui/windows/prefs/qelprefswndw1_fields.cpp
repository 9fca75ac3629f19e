// The preferences window's fields: the one map between its controls and the
// copy of the settings it edits, the handlers that write a setting at once,
// the localization page and the reconnection of the patient database.

#include "windows/prefs/qelprefswndw1.h"

#include "platform/appfolders.h"
#include "platform/credentials.h"
#include "platform/textparse.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefsfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <string>

// ---- The field table ----

// What a row's control is and how its member is shown and read back.
enum class PrefsFieldKind {
  Text,     // QLineEdit: the member's text, whole, both ways
  Area,     // QPlainTextEdit: the same
  Password, // QLineEdit, masked: never shown; read only once typed into
  Number,   // QLineEdit: a whole number; read as the number its text begins with
  Check,    // QCheckBox: on = the member; written by its own handler
  Choice,   // QComboBox: the item the member names; written by its own handler
};

// One control bound by name to one member of the preferences. Plain data:
// the kit's typed rows can take it over as it stands.
struct PrefsFieldRow {
  const char *control;
  PrefsFieldKind kind;
  QString PrefsClass::*text = nullptr;              // Text, Area, Password
  qint32 PrefsClass::*number = nullptr;             // Number, Choice
  bool PrefsClass::*check = nullptr;                // Check
  qint32 first = 0;                                 // Choice: the value of the first item
  qint32 most = std::numeric_limits<qint32>::max(); // Number: the largest kept
  const char *secret = nullptr;                     // Password: its key in the credential store
};

namespace {

using F = PrefsFieldKind;
using P = PrefsClass;

// clang-format off
const PrefsFieldRow kFields[] = {
    // Database Settings
    {.control = "databaseFile", .kind = F::Area, .text = &P::databaseFile},
    {.control = "databaseName", .kind = F::Text, .text = &P::databaseName},
    {.control = "DatabaseMenu", .kind = F::Choice, .number = &P::databaseLocation},
    {.control = "databaseHost", .kind = F::Text, .text = &P::databaseHost},
    {.control = "databasePort", .kind = F::Text, .text = &P::databasePort},
    {.control = "databaseUsername", .kind = F::Text, .text = &P::databaseUsername},
    {.control = "databasePassword", .kind = F::Password, .text = &P::databasePassword, .secret = kDatabasePasswordKey},
    {.control = "databaseTimeout", .kind = F::Text, .text = &P::databaseTimeOut},
    {.control = "autoDeleteCheckbox", .kind = F::Check, .check = &P::autoDelete},
    {.control = "autoDeleteDays", .kind = F::Number, .number = &P::autoDeleteDays},
    {.control = "SaveLocalCheckBox", .kind = F::Check, .check = &P::saveLocalPatient},
    // SMTP Settings
    {.control = "smtpServer", .kind = F::Text, .text = &P::smtpServer},
    {.control = "smtpPort", .kind = F::Text, .text = &P::smtpPort},
    {.control = "smtpUsername", .kind = F::Text, .text = &P::smtpUsername},
    {.control = "smtpPassword", .kind = F::Password, .text = &P::smtpPassword, .secret = kSmtpPasswordKey},
    {.control = "smtpAuthenticateBox", .kind = F::Check, .check = &P::smtpAuthenticate},
    // Scheduled Email
    {.control = "emailFromAddress", .kind = F::Text, .text = &P::emailFromAddress},
    {.control = "emailSubject", .kind = F::Text, .text = &P::emailSubject},
    {.control = "EmailTimeMenu", .kind = F::Choice, .number = &P::emailTime},
    {.control = "EmailDaysMenu", .kind = F::Choice, .number = &P::numDays},
    {.control = "emailEnableBox", .kind = F::Check, .check = &P::emailEnable},
    // Localization
    {.control = "clinicName", .kind = F::Text, .text = &P::clinicName},
    {.control = "patientsFolder", .kind = F::Area, .text = &P::patientsFolder},
    {.control = "billingCode", .kind = F::Text, .text = &P::billingCode},
    {.control = "TxDaysPerWkMenu", .kind = F::Choice, .number = &P::TxDaysPerWk, .first = 1},
    {.control = "UpdatesCheckbox", .kind = F::Check, .check = &P::checkForUpdates},
    {.control = "updatesTimeout", .kind = F::Number, .number = &P::updatesTimeout, .most = 1000000},
    {.control = "toleranceFile", .kind = F::Text, .text = &P::toleranceFile},
};
// clang-format on

bool TextKind(PrefsFieldKind kind) { return kind != PrefsFieldKind::Check && kind != PrefsFieldKind::Choice; }

} // namespace

void QelPrefsWndw1::BindFields() {
  const auto fail = [](const PrefsFieldRow &row, const char *why) {
    throw BindingError(std::string("QelPrefsWndw1 field ") + row.control + ": " + why);
  };
  for (const PrefsFieldRow &row : kFields) {
    const QList<QWidget *> found = findChildren<QWidget *>(QString::fromLatin1(row.control));
    if (found.size() != 1)
      fail(row, found.isEmpty() ? "no such control" : "more than one control of that name");
    QWidget *control = found.first();
    bool fits = false;
    switch (row.kind) {
    case PrefsFieldKind::Text:
    case PrefsFieldKind::Password: fits = qobject_cast<QLineEdit *>(control) && row.text; break;
    case PrefsFieldKind::Number: fits = qobject_cast<QLineEdit *>(control) && row.number; break;
    case PrefsFieldKind::Area: fits = qobject_cast<QPlainTextEdit *>(control) && row.text; break;
    case PrefsFieldKind::Check: fits = qobject_cast<QCheckBox *>(control) && row.check; break;
    case PrefsFieldKind::Choice: fits = qobject_cast<QComboBox *>(control) && row.number; break;
    }
    if (!fits || (row.kind == PrefsFieldKind::Password) != (row.secret != nullptr))
      fail(row, "the control or the member is not of the row's kind");
    mFields.push_back({&row, control});
  }
  for (BoundField &f : mFields) {
    if (f.row->kind != PrefsFieldKind::Password)
      continue;
    BoundField *bound = &f; // mFields is complete: its elements stay put
    connect(static_cast<QLineEdit *>(f.control), &QLineEdit::textEdited, this, [bound] { bound->typed = true; });
  }
}

void QelPrefsWndw1::ShowField(BoundField &f) {
  const PrefsClass &p = mForm.Copy();
  const PrefsFieldRow &row = *f.row;
  switch (row.kind) {
  case PrefsFieldKind::Text: SetTextIfChanged(static_cast<QLineEdit *>(f.control), p.*row.text); break;
  case PrefsFieldKind::Area: {
    auto *area = static_cast<QPlainTextEdit *>(f.control);
    if (area->toPlainText() != p.*row.text)
      area->setPlainText(p.*row.text);
    break;
  }
  case PrefsFieldKind::Password: {
    // A password once set is never put back into a control: the field stays
    // empty and says that one is held; typing replaces it.
    auto *field = static_cast<QLineEdit *>(f.control);
    field->clear();
    field->setPlaceholderText((p.*row.text).isEmpty() ? QString() : QStringLiteral("(password stored)"));
    f.typed = false;
    break;
  }
  case PrefsFieldKind::Number:
    SetTextIfChanged(static_cast<QLineEdit *>(f.control), QString::number(p.*row.number));
    break;
  case PrefsFieldKind::Check: SetCheckedIfChanged(static_cast<QCheckBox *>(f.control), p.*row.check); break;
  case PrefsFieldKind::Choice: {
    // A stored value outside a popup's items shows no item.
    auto *popup = static_cast<QComboBox *>(f.control);
    const qint32 index = p.*row.number - row.first;
    SetCurrentIndexIfChanged(popup, index >= 0 && index < popup->count() ? index : -1);
    break;
  }
  }
}

void QelPrefsWndw1::ReadField(BoundField &f) {
  PrefsClass &p = mForm.Copy();
  const PrefsFieldRow &row = *f.row;
  switch (row.kind) {
  case PrefsFieldKind::Text: p.*row.text = static_cast<QLineEdit *>(f.control)->text(); break;
  case PrefsFieldKind::Area: p.*row.text = static_cast<QPlainTextEdit *>(f.control)->toPlainText(); break;
  case PrefsFieldKind::Password: {
    const QString typed = static_cast<QLineEdit *>(f.control)->text();
    if (f.typed && typed != p.*row.text) {
      p.*row.text = typed;
      Secrets::NeedPassword(QLatin1String(row.secret));
    }
    break;
  }
  case PrefsFieldKind::Number:
    p.*row.number = std::min(PrefixInt(static_cast<QLineEdit *>(f.control)->text().trimmed()), row.most);
    break;
  case PrefsFieldKind::Check:
  case PrefsFieldKind::Choice: break; // their handlers write them at once
  }
}

void QelPrefsWndw1::UpdatePrefsStuff() {
  UpdateVersion();
  SetTextIfChanged(mHolidaysText, mForm.Copy().holidays);
  for (BoundField &f : mFields)
    if (TextKind(f.row->kind))
      ShowField(f);
  switch (mForm.Copy().databaseLocation) {
  case 0:
    SetTextIfChanged(mConnection,
                     gLocalDBConnected ? QStringLiteral("Local connection") : QStringLiteral("No local connection"));
    break;
  case 1:
    SetTextIfChanged(mConnection, gServerDBConnected
                                      ? QStringLiteral("Remote connection: username = ") + gConnectionUsername +
                                            QStringLiteral(" @ ") + gConnectionAddress + QStringLiteral(", ID = ") +
                                            gConnectionID
                                      : QStringLiteral("No remote connection"));
    break;
  default: break;
  }
}

void QelPrefsWndw1::UpdatePrefsBtns() {
  SetEnabledIfChanged(mdeletePhysicistBtn, mplannersList->RowCount() > 0);
  SetEnabledIfChanged(mdeleteDoctorBtn, mdoctorsList->RowCount() > 0);
  SetEnabledIfChanged(mdeleteResidentBtn, mresidentsList->RowCount() > 0);
  for (BoundField &f : mFields)
    if (!TextKind(f.row->kind))
      ShowField(f);
  UpdateDayBoxes();
}

void QelPrefsWndw1::ReadPreferencesFields() {
  for (BoundField &f : mFields)
    ReadField(f);
  // The one box read back with the fields: a change of it from the keyboard
  // reaches the settings here.
  mForm.Copy().emailEnable = memailEnableBox->isChecked();
}

// ---- Handlers that write their setting at once ----

void QelPrefsWndw1::autoDeleteCheckbox_Action() {
  if (!autoDeleteDirty.Take())
    return;
  mForm.Copy().autoDelete = !mForm.Copy().autoDelete;
  UpdatePrefsBtns();
}

void QelPrefsWndw1::SaveLocalCheckBox_Action() {
  if (!saveLocalDirty.Take())
    return;
  mForm.Copy().saveLocalPatient = !mForm.Copy().saveLocalPatient;
  UpdatePrefsBtns();
}

void QelPrefsWndw1::smtpAuthenticateBox_Action() {
  if (smtpAuthenticateDirty.Take())
    mForm.Copy().smtpAuthenticate = !mForm.Copy().smtpAuthenticate;
}

void QelPrefsWndw1::emailEnableBox_Action() {
  if (emailOKDirty.Take())
    mForm.Copy().emailEnable = !mForm.Copy().emailEnable;
}

void QelPrefsWndw1::EmailTimeMenu_Change(int row) {
  if (emailTimeMenuDirty.Take() && row >= 0)
    mForm.Copy().emailTime = row;
}

void QelPrefsWndw1::EmailDaysMenu_Change(int row) {
  if (emailDaysMenuDirty.Take() && row >= 0)
    mForm.Copy().numDays = row;
}

// ---- Localization ----

void QelPrefsWndw1::BuildHolidaysMenu() {
  QStringList items{QStringLiteral("none")};
  int chosen = 0;
  const QString folder = AppFolders::DataFolder(QStringLiteral("QelHolidays"));
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
      QString name = entry.fileName();
      if (entry.isDir() || name.startsWith(QLatin1Char('.')))
        continue;
      if (name.endsWith(QLatin1String(".txt")) && name.size() > 4)
        name.chop(4);
      items << name;
      if (name == mForm.Copy().holidays)
        chosen = int(items.size()) - 1;
    }
  }
  mHolidaysMenu->clear();
  mHolidaysMenu->addItems(items);
  mHolidaysMenu->setCurrentIndex(chosen);
}

void QelPrefsWndw1::HolidaysMenu_Change(int row) {
  if (!holidaysMenuDirty.Take() || row < 0)
    return;
  mForm.Copy().holidays = mHolidaysMenu->itemText(row);
  prefsDirty = true;
  SetTextIfChanged(mHolidaysText, mForm.Copy().holidays);
}

void QelPrefsWndw1::BrowseBtn_Action() {
  const QString folder = UiSeam::Get().GetExistingFolder(QStringLiteral("Patients folder"));
  if (folder.isEmpty())
    return;
  mForm.Copy().patientsFolder = QDir::toNativeSeparators(folder);
  mpatientsFolder->setPlainText(mForm.Copy().patientsFolder);
}

void QelPrefsWndw1::UpdateDayBoxes() {
  QCheckBox *boxes[] = {mdaybox0, mdaybox1, mdaybox2, mdaybox3, mdaybox4, mdaybox5, mdaybox6};
  for (int i = 0; i < 7; ++i)
    SetCheckedIfChanged(boxes[i], mForm.Copy().dayEnabled[i]);
}

void QelPrefsWndw1::daybox_Action(int day) {
  if (day < 0 || day >= 7 || !dayDirty[std::size_t(day)].Take())
    return;
  PrefsClass &p = mForm.Copy();
  p.SetDayEnabled(day, !p.dayEnabled[day]);
  UpdateDayBoxes();
}

void QelPrefsWndw1::TxDaysPerWkMenu_Change(int row) {
  if (TxDaysPerWkDirty.Take() && row >= 0)
    mForm.Copy().TxDaysPerWk = row + 1;
}

void QelPrefsWndw1::UpdatesCheckbox_Action() {
  if (checkUpdatesDirty.Take())
    mForm.Copy().checkForUpdates = !mForm.Copy().checkForUpdates;
}

void QelPrefsWndw1::UpdateUpdatesTimeout() {
  SetTextIfChanged(mupdatesTimeout, QString::number(mForm.Copy().updatesTimeout));
}

void QelPrefsWndw1::updatesTimeout_TextChange() {
  double v = 0;
  if (!TakeNumber(mupdatesTimeout, Entry::PosNumeric, updatesTimeoutDirty, v, [this] {
        mupdatesTimeout->clear(); // shown again whole, also when it reads the same
        UpdateUpdatesTimeout();
      }))
    return;
  mForm.Copy().updatesTimeout = qint32(std::min(v, 1.0e6));
}

// ---- The patient database ----

void QelPrefsWndw1::DatabaseMenu_Change(int row) {
  // The database in use chosen again is no change.
  if (!databaseMenuDirty.Take() || row < 0 || row == mForm.Copy().databaseLocation)
    return;
  mForm.Copy().databaseLocation = row;
  ResetDatabaseConnection();
  UpdatePrefsBtns();
  UpdatePrefsStuff();
}

void QelPrefsWndw1::DatabaseConnectBtn_Action() {
  ReadPreferencesFields();
  ResetDatabaseConnection();
  UpdatePrefsBtns();
  UpdatePrefsStuff();
}

void QelPrefsWndw1::databaseBrowseBtn_Action() {
  const QString path = UiSeam::Get().GetOpenFileName(QStringLiteral("Local database file"), QString(),
                                                     QStringLiteral("Qel database (*.sqlite)"));
  if (path.isEmpty())
    return;
  mForm.Copy().databaseFile = QDir::toNativeSeparators(path);
  mdatabaseFile->setPlainText(mForm.Copy().databaseFile);
}

void QelPrefsWndw1::databaseFile_TextChange() {
  if (databaseFileDirty.Take())
    mForm.Copy().databaseFile = mdatabaseFile->toPlainText();
}

void QelPrefsWndw1::ResetDatabaseConnection() {
  // The connection is the program's, not the window's: the settings it is
  // made with are in force from now on, and Cancel connects again with those
  // of the opening.
  gPrefs.TakeDatabaseConnection(mForm.Copy());
  mReconnected = true;
  AppDB().Reconnect();
  // A fall-back onto the local file shows in the copy too.
  mForm.Copy().databaseLocation = gPrefs.databaseLocation;
  if (gLocalDBConnected || gServerDBConnected)
    ReloadTableLists();
}

void QelPrefsWndw1::ReloadTableLists() {
  for (StaffList which : {Doctors, Residents, Planners}) {
    const Staff s = StaffOf(which);
    if (!(mForm.Copy().*s.useTable))
      continue;
    PersonsListClass staged;
    if (!staged.Load(QString::fromLatin1(s.fileName), true, QString::fromLatin1(s.table)))
      continue;
    mSource[which] = staged;
    InitStaffList(which);
  }
}
