// The preferences window's fields: the typed rows between its controls and
// the copy of the settings it edits, the handlers that write a setting at once,
// the localization page and the reconnection of the patient database.

#include "windows/prefs/qelprefswndw1.h"

#include "plan/patientqueries.h"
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
#include <utility>

// ---- The rows ----

void QelPrefsWndw1::BindFields() {
  using P = PrefsClass;
  // Rows on the whole copy, untracked: OK hands the copy on whole, also after
  // a connection put its settings in force.
  const RowsOf<PrefsClass> r([this]() -> PrefsClass & { return mForm.Copy(); });
  NumberSpec days{.entry = Entry::PosInteger, .pattern = "#", .low = 0, .high = 2147483647.0};
  days.what = "The number of days";
  ChoiceRow location = r.Choice("DatabaseMenu", &P::databaseLocation);
  // The database in use chosen again is no change: it reconnects nothing.
  location.write = [this, write = location.write](int row) {
    mLocationChosen = row != mForm.Copy().databaseLocation;
    return write(row);
  };
  // clang-format off
  mRows = new SettingsRows(this, {
      // Database Settings
      r.Text("databaseName", &P::databaseName),
      location,
      r.Text("databaseHost", &P::databaseHost),
      r.Text("databasePort", &P::databasePort),
      r.Text("databaseUsername", &P::databaseUsername),
      r.Password("databasePassword", &P::databasePassword),
      r.Text("databaseTimeout", &P::databaseTimeOut),
      r.Check("autoDeleteCheckbox", &P::autoDelete),
      r.Number("autoDeleteDays", &P::autoDeleteDays, days),
      r.Check("SaveLocalCheckBox", &P::saveLocalPatient),
      // SMTP Settings
      r.Text("smtpServer", &P::smtpServer),
      r.Text("smtpPort", &P::smtpPort),
      r.Text("smtpUsername", &P::smtpUsername),
      r.Password("smtpPassword", &P::smtpPassword),
      r.Check("smtpAuthenticateBox", &P::smtpAuthenticate),
      // Scheduled Email
      r.Text("emailFromAddress", &P::emailFromAddress),
      r.Text("emailSubject", &P::emailSubject),
      r.Choice("EmailTimeMenu", &P::emailTime),
      r.Choice("EmailDaysMenu", &P::numDays),
      r.Check("emailEnableBox", &P::emailEnable),
      // Localization
      r.Text("clinicName", &P::clinicName),
      r.Area("patientsFolder", &P::patientsFolder),
      r.Text("billingCode", &P::billingCode),
      r.Choice("TxDaysPerWkMenu", &P::TxDaysPerWk, 1),
      r.Check("UpdatesCheckbox", &P::checkForUpdates),
      r.Text("toleranceFile", &P::toleranceFile),
  });
  // clang-format on
  connect(mRows, &SettingsRows::edited, this, [this](const QString &control) {
    if (control == QLatin1String("databasePassword"))
      mPasswordsTyped.insert(QLatin1String(kDatabasePasswordKey));
    else if (control == QLatin1String("smtpPassword"))
      mPasswordsTyped.insert(QLatin1String(kSmtpPasswordKey));
    else if (control == QLatin1String("DatabaseMenu") && std::exchange(mLocationChosen, false)) {
      ResetDatabaseConnection();
      UpdatePrefsBtns();
      UpdatePrefsStuff();
    }
  });
}

void QelPrefsWndw1::UpdatePrefsStuff() {
  UpdateVersion();
  SetTextIfChanged(mHolidaysText, mForm.Copy().holidays);
  mRows->Show();
  if (mdatabaseFile->toPlainText() != mForm.Copy().databaseFile)
    mdatabaseFile->setPlainText(mForm.Copy().databaseFile);
  UpdateUpdatesTimeout();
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
  mRows->Show();
  UpdateDayBoxes();
}

void QelPrefsWndw1::ReadPreferencesFields() {
  mRows->TakeTyped();
  // A password typed goes to the credential store with the settings.
  for (const QString &key : std::as_const(mPasswordsTyped))
    Secrets::NeedPassword(key);
  mPasswordsTyped.clear();
  // The one box read back with the fields: a change of it from the keyboard
  // reaches the settings here.
  mForm.Copy().emailEnable = memailEnableBox->isChecked();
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
  mRows->Show();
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
  mDefaultConnection.reset();
  mReconnected = true;
  // Made on the database worker: the window stays usable while a server
  // takes its time-out to answer, and the label tells the outcome.
  PatientQueries::Get().Connect(false, this, [this](int) {
    // A fall-back onto the local file shows in the copy too.
    mForm.Copy().databaseLocation = gPrefs.databaseLocation;
    if (gLocalDBConnected || gServerDBConnected)
      ReloadTableLists();
    UpdatePrefsBtns();
    UpdatePrefsStuff();
  });
}

void QelPrefsWndw1::ReloadTableLists() {
  for (StaffList which : {Doctors, Residents, Planners}) {
    if (mForm.Copy().*StaffOf(which).useTable)
      ReadStaffTable(which);
  }
}
