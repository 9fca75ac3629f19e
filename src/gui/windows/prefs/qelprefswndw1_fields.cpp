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

void QelPrefsWndw1::ShowPasswordField(QLineEdit *field, const QString &password) {
  // A password once set is never put back into a control: the field stays
  // empty and says that one is held; typing replaces it.
  field->clear();
  field->setPlaceholderText(password.isEmpty() ? QString() : QStringLiteral("(password stored)"));
  if (field == mdatabasePassword)
    databasePasswordTyped = false;
  else
    smtpPasswordTyped = false;
}

void QelPrefsWndw1::UpdatePrefsStuff() {
  UpdateVersion();
  SetTextIfChanged(mHolidaysText, mPrefs.holidays);
  SetTextIfChanged(mdatabaseHost, mPrefs.databaseHost);
  SetTextIfChanged(mdatabasePort, mPrefs.databasePort);
  SetTextIfChanged(mdatabaseUsername, mPrefs.databaseUsername);
  ShowPasswordField(mdatabasePassword, mPrefs.databasePassword);
  SetTextIfChanged(mdatabaseTimeout, mPrefs.databaseTimeOut);
  SetTextIfChanged(mdatabaseName, mPrefs.databaseName);
  if (mdatabaseFile->toPlainText() != mPrefs.databaseFile)
    mdatabaseFile->setPlainText(mPrefs.databaseFile);
  SetTextIfChanged(msmtpPort, mPrefs.smtpPort);
  SetTextIfChanged(msmtpServer, mPrefs.smtpServer);
  SetTextIfChanged(msmtpUsername, mPrefs.smtpUsername);
  ShowPasswordField(msmtpPassword, mPrefs.smtpPassword);
  SetTextIfChanged(memailFromAddress, mPrefs.emailFromAddress);
  SetTextIfChanged(memailSubject, mPrefs.emailSubject);
  SetTextIfChanged(mclinicName, mPrefs.clinicName);
  SetTextIfChanged(mbillingCode, mPrefs.billingCode);
  SetTextIfChanged(mtoleranceFile, mPrefs.toleranceFile);
  if (mpatientsFolder->toPlainText() != mPrefs.patientsFolder)
    mpatientsFolder->setPlainText(mPrefs.patientsFolder);
  SetTextIfChanged(mautoDeleteDays, QString::number(mPrefs.autoDeleteDays));
  UpdateUpdatesTimeout();
  switch (mPrefs.databaseLocation) {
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
  // A stored value outside a popup's items shows no item.
  const auto select = [](QComboBox *popup, int index) {
    SetCurrentIndexIfChanged(popup, index >= 0 && index < popup->count() ? index : -1);
  };
  select(mDatabaseMenu, mPrefs.databaseLocation);
  select(mEmailTimeMenu, mPrefs.emailTime);
  select(mEmailDaysMenu, mPrefs.numDays);
  select(mTxDaysPerWkMenu, mPrefs.TxDaysPerWk - 1);
  SetCheckedIfChanged(msmtpAuthenticateBox, mPrefs.smtpAuthenticate);
  SetCheckedIfChanged(memailEnableBox, mPrefs.emailEnable);
  SetCheckedIfChanged(mSaveLocalCheckBox, mPrefs.saveLocalPatient);
  SetCheckedIfChanged(mautoDeleteCheckbox, mPrefs.autoDelete);
  SetCheckedIfChanged(mUpdatesCheckbox, mPrefs.checkForUpdates);
  UpdateDayBoxes();
}

void QelPrefsWndw1::ReadPreferencesFields() {
  mPrefs.databaseHost = mdatabaseHost->text();
  mPrefs.databasePort = mdatabasePort->text();
  mPrefs.databaseUsername = mdatabaseUsername->text();
  if (databasePasswordTyped && mdatabasePassword->text() != mPrefs.databasePassword) {
    mPrefs.databasePassword = mdatabasePassword->text();
    Secrets::NeedPassword(QLatin1String(kDatabasePasswordKey));
  }
  mPrefs.databaseTimeOut = mdatabaseTimeout->text();
  mPrefs.databaseName = mdatabaseName->text();
  mPrefs.databaseFile = mdatabaseFile->toPlainText();
  mPrefs.smtpServer = msmtpServer->text();
  mPrefs.smtpPort = msmtpPort->text();
  mPrefs.smtpUsername = msmtpUsername->text();
  if (smtpPasswordTyped && msmtpPassword->text() != mPrefs.smtpPassword) {
    mPrefs.smtpPassword = msmtpPassword->text();
    Secrets::NeedPassword(QLatin1String(kSmtpPasswordKey));
  }
  mPrefs.emailFromAddress = memailFromAddress->text();
  mPrefs.emailSubject = memailSubject->text();
  mPrefs.emailEnable = memailEnableBox->isChecked();
  mPrefs.clinicName = mclinicName->text();
  mPrefs.billingCode = mbillingCode->text();
  mPrefs.toleranceFile = mtoleranceFile->text();
  mPrefs.autoDeleteDays = PrefixInt(mautoDeleteDays->text().trimmed());
  mPrefs.patientsFolder = mpatientsFolder->toPlainText();
  double timeout = 0;
  if (ParseEntry(mupdatesTimeout->text(), Entry::PosNumeric, timeout))
    mPrefs.updatesTimeout = qint32(std::min(timeout, 1.0e6));
}

// ---- Handlers that write their setting at once ----

void QelPrefsWndw1::autoDeleteCheckbox_Action() {
  if (!autoDeleteDirty.Take())
    return;
  mPrefs.autoDelete = !mPrefs.autoDelete;
  UpdatePrefsBtns();
}

void QelPrefsWndw1::SaveLocalCheckBox_Action() {
  if (!saveLocalDirty.Take())
    return;
  mPrefs.saveLocalPatient = !mPrefs.saveLocalPatient;
  UpdatePrefsBtns();
}

void QelPrefsWndw1::smtpAuthenticateBox_Action() {
  if (smtpAuthenticateDirty.Take())
    mPrefs.smtpAuthenticate = !mPrefs.smtpAuthenticate;
}

void QelPrefsWndw1::emailEnableBox_Action() {
  if (emailOKDirty.Take())
    mPrefs.emailEnable = !mPrefs.emailEnable;
}

void QelPrefsWndw1::EmailTimeMenu_Change(int row) {
  if (emailTimeMenuDirty.Take() && row >= 0)
    mPrefs.emailTime = row;
}

void QelPrefsWndw1::EmailDaysMenu_Change(int row) {
  if (emailDaysMenuDirty.Take() && row >= 0)
    mPrefs.numDays = row;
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
      if (name == mPrefs.holidays)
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
  mPrefs.holidays = mHolidaysMenu->itemText(row);
  prefsDirty = true;
  SetTextIfChanged(mHolidaysText, mPrefs.holidays);
}

void QelPrefsWndw1::BrowseBtn_Action() {
  const QString folder = UiSeam::Get().GetExistingFolder(QStringLiteral("Patients folder"));
  if (folder.isEmpty())
    return;
  mPrefs.patientsFolder = QDir::toNativeSeparators(folder);
  mpatientsFolder->setPlainText(mPrefs.patientsFolder);
}

void QelPrefsWndw1::UpdateDayBoxes() {
  QCheckBox *boxes[] = {mdaybox0, mdaybox1, mdaybox2, mdaybox3, mdaybox4, mdaybox5, mdaybox6};
  for (int i = 0; i < 7; ++i)
    SetCheckedIfChanged(boxes[i], mPrefs.dayEnabled[i]);
}

void QelPrefsWndw1::DayBox_Action(int day) {
  EditFlag *flag = DayDirty(day);
  if (!flag || !flag->Take())
    return;
  mPrefs.SetDayEnabled(day, !mPrefs.dayEnabled[day]);
  UpdateDayBoxes();
}

void QelPrefsWndw1::TxDaysPerWkMenu_Change(int row) {
  if (TxDaysPerWkDirty.Take() && row >= 0)
    mPrefs.TxDaysPerWk = row + 1;
}

void QelPrefsWndw1::UpdatesCheckbox_Action() {
  if (checkUpdatesDirty.Take())
    mPrefs.checkForUpdates = !mPrefs.checkForUpdates;
}

void QelPrefsWndw1::UpdateUpdatesTimeout() {
  SetTextIfChanged(mupdatesTimeout, QString::number(mPrefs.updatesTimeout));
}

void QelPrefsWndw1::updatesTimeout_TextChange() {
  double v = 0;
  if (!TakeNumber(mupdatesTimeout, Entry::PosNumeric, updatesTimeoutDirty, v, [this] {
        mupdatesTimeout->clear(); // shown again whole, also when it reads the same
        UpdateUpdatesTimeout();
      }))
    return;
  mPrefs.updatesTimeout = qint32(std::min(v, 1.0e6));
}

// ---- The patient database ----

void QelPrefsWndw1::DatabaseMenu_Change(int row) {
  if (!databaseMenuDirty.Take() || row < 0)
    return;
  mPrefs.databaseLocation = row;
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
  mPrefs.databaseFile = QDir::toNativeSeparators(path);
  mdatabaseFile->setPlainText(mPrefs.databaseFile);
}

void QelPrefsWndw1::ResetDatabaseConnection() {
  // The connection is the program's, not the window's: the settings it is
  // made with are in force from now on, whatever OK or Cancel do later.
  gPrefs.TakeDatabaseConnection(mPrefs);
  mReconnected = true;
  AppDB().Reconnect();
  // A fall-back onto the local file shows in the copy too.
  mPrefs.databaseLocation = gPrefs.databaseLocation;
  mPrefs.databaseFile = gPrefs.databaseFile;
  if (!gLocalDBConnected && !gServerDBConnected)
    return;
  for (StaffList which : {Doctors, Residents, Planners}) {
    const Staff s = StaffOf(which);
    if (!(mPrefs.*s.useTable))
      continue;
    PersonsListClass staged;
    if (!staged.Load(QString::fromLatin1(s.fileName), true, QString::fromLatin1(s.table)))
      continue;
    mSource[which] = staged;
    InitStaffList(which);
  }
}
