// The preferences window's controls as data: the frame (page list, commands,
// notice) and one table per page of the page panel. Page controls are given
// in window coordinates like the frame's and moved into their page.

#include "windows/prefs/qelprefswndw1.h"

#include "widgets/controltable.h"

#include <QStackedWidget>
#include <array>

namespace {

using K = ControlKind;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// clang-format off
const ControlSpec kFrame[] = {
    {.name = "VersionLabel", .kind = K::Label, .left = 273, .top = 566, .width = 45, .height = 15, .text = "Version:",
     .fontSize = 10, .tabIndex = 0},
    {.name = "DefaultBtn", .kind = K::PushButton, .left = 20, .top = 563, .width = 80, .height = 20, .text = "Defaults",
     .fontSize = 12, .tabIndex = 1},
    {.name = "OKButton", .kind = K::PushButton, .left = 699, .top = 560, .width = 80, .height = 20, .text = "OK",
     .fontSize = 12, .tabIndex = 2},
    {.name = "CancelButton", .kind = K::PushButton, .left = 607, .top = 560, .width = 80, .height = 20,
     .text = "Cancel", .fontSize = 12, .tabIndex = 3},
    {.name = "SaveButton", .kind = K::PushButton, .left = 112, .top = 563, .width = 144, .height = 20,
     .text = "Save Preferences", .fontSize = 12, .tabIndex = 4},
    {.name = "ListBox1", .kind = K::ListBox, .left = 20, .top = 20, .width = 140, .height = 500, .fontSize = 12,
     .tabIndex = 5, .bold = true},
    {.name = "VersionText", .kind = K::Label, .left = 324, .top = 566, .width = 81, .height = 15, .fontSize = 10,
     .tabIndex = 7},
    {.name = "VersionLabel1", .kind = K::Label, .left = 20, .top = 534, .width = 759, .height = 15,
     .text = "Changes to preference settings apply only to this instance of Qel until you click the \"Save "
         "Preferences\" button below.",
     .fontSize = 10, .tabIndex = 8},
};

const ControlSpec kDatabasePage[] = {
    {.name = "StaticText43", .kind = K::Label, .left = 190, .top = 30, .width = 162, .height = 20,
     .text = "Database Settings:", .fontSize = 12, .bold = true},
    {.name = "StaticText48", .kind = K::Label, .left = 190, .top = 60, .width = 120, .height = 20,
     .text = "Local database file:", .fontSize = 12},
    {.name = "databaseFile", .kind = K::EditArea, .left = 324, .top = 60, .width = 435, .height = 54, .fontSize = 12,
     .tabIndex = 0,
     .helpTag = "The absolute path of the local database file. Leave blank to use the default database file "
         "\"QelDatabase.sqlite\" in the Qel folder."},
    {.name = "databaseBrowseBtn", .kind = K::PushButton, .left = 190, .top = 86, .width = 100, .height = 20,
     .text = "Browse...", .tabIndex = 1},
    {.name = "StaticText49", .kind = K::Label, .left = 190, .top = 124, .width = 120, .height = 20,
     .text = "Remote database:", .fontSize = 12},
    {.name = "databaseName", .kind = K::LineEdit, .left = 324, .top = 124, .width = 290, .height = 20, .fontSize = 12,
     .tabIndex = 2,
     .helpTag = "Name of the remote SQL server database. Leave blank to use the default name \"QelDatabase\"."},
    {.name = "StaticText5", .kind = K::Label, .left = 190, .top = 156, .width = 100, .height = 20, .text = "Server:",
     .fontSize = 12},
    {.name = "DatabaseMenu", .kind = K::PopupMenu, .left = 324, .top = 156, .width = 290, .height = 20,
     .text = "Local (SQLite)\nRemote (PostgreSQL)", .fontSize = 12, .tabIndex = 3,
     .helpTag = "Choose a local database stored on this computer, or a remote database hosted on a networked computer "
         "(for example a PostgreSQL server). A remote database is essential if patient data is entered from more than "
         "one computer."},
    {.name = "StaticText1", .kind = K::Label, .left = 190, .top = 188, .width = 100, .height = 20, .text = "Host:",
     .fontSize = 12},
    {.name = "databaseHost", .kind = K::LineEdit, .left = 324, .top = 188, .width = 185, .height = 20,
     .text = "127.0.0.1", .fontSize = 12, .tabIndex = 4,
     .helpTag = "Enter the IP address of the computer on which the dtabase resides."},
    {.name = "StaticText2", .kind = K::Label, .left = 190, .top = 220, .width = 100, .height = 20, .text = "Port:",
     .fontSize = 12},
    {.name = "databasePort", .kind = K::LineEdit, .left = 324, .top = 220, .width = 290, .height = 20, .text = "5432",
     .fontSize = 12, .tabIndex = 5, .helpTag = "The default port of the database server is 5432."},
    {.name = "StaticText3", .kind = K::Label, .left = 190, .top = 252, .width = 100, .height = 20, .text = "Username:",
     .fontSize = 12},
    {.name = "databaseUsername", .kind = K::LineEdit, .left = 324, .top = 252, .width = 290, .height = 20,
     .text = "qel", .fontSize = 12, .tabIndex = 6,
     .helpTag = "The default user name of the database server is \"qel\"."},
    {.name = "StaticText4", .kind = K::Label, .left = 190, .top = 284, .width = 100, .height = 20, .text = "Password:",
     .fontSize = 12},
    {.name = "databasePassword", .kind = K::LineEdit, .left = 324, .top = 284, .width = 290, .height = 20,
     .fontSize = 12, .tabIndex = 7},
    {.name = "StaticText6", .kind = K::Label, .left = 190, .top = 316, .width = 100, .height = 20,
     .text = "Timeout (secs):", .fontSize = 12},
    {.name = "databaseTimeout", .kind = K::LineEdit, .left = 324, .top = 316, .width = 290, .height = 20,
     .fontSize = 12, .tabIndex = 8, .helpTag = "The default time-out of the database server is 15 seconds."},
    {.name = "StaticText8", .kind = K::Label, .left = 190, .top = 348, .width = 100, .height = 20,
     .text = "Housekeeping:", .fontSize = 12},
    {.name = "autoDeleteCheckbox", .kind = K::CheckBox, .left = 324, .top = 348, .width = 207, .height = 20,
     .text = "Automatically delete patients", .fontSize = 12, .tabIndex = 9},
    {.name = "autoDeleteDays", .kind = K::LineEdit, .left = 544, .top = 348, .width = 35, .height = 20, .text = "60",
     .fontSize = 12, .tabIndex = 10,
     .helpTag = "The number of days to keep patients in the database after they have completed all courses."},
    {.name = "StaticText7", .kind = K::Label, .left = 592, .top = 348, .width = 144, .height = 20,
     .text = "days after final course.", .fontSize = 12},
    {.name = "StaticText38", .kind = K::Label, .left = 190, .top = 380, .width = 100, .height = 20,
     .text = "Patient files:", .fontSize = 12},
    {.name = "SaveLocalCheckBox", .kind = K::CheckBox, .left = 324, .top = 380, .width = 436, .height = 20,
     .text = "Also create a local file in the patients folder when saving to database.", .fontSize = 12,
     .tabIndex = 11},
    {.name = "DatabaseConnectBtn", .kind = K::PushButton, .left = 190, .top = 422, .width = 80, .height = 20,
     .text = "Connect", .fontSize = 12, .tabIndex = 12},
    {.name = "Connection", .kind = K::Label, .left = 324, .top = 422, .width = 290, .height = 20, .fontSize = 12},
};

const ControlSpec kSmtpPage[] = {
    {.name = "StaticText41", .kind = K::Label, .left = 190, .top = 30, .width = 100, .height = 20,
     .text = "SMTP Settings:", .fontSize = 12, .bold = true},
    {.name = "StaticText9", .kind = K::Label, .left = 190, .top = 60, .width = 100, .height = 20, .text = "Server:",
     .fontSize = 12},
    {.name = "smtpServer", .kind = K::LineEdit, .left = 324, .top = 60, .width = 290, .height = 20, .fontSize = 12,
     .tabIndex = 0, .helpTag = "Enter your email server, e.g. \"smtp.example.org\"."},
    {.name = "StaticText12", .kind = K::Label, .left = 190, .top = 92, .width = 100, .height = 20, .text = "Port:",
     .fontSize = 12},
    {.name = "smtpPort", .kind = K::LineEdit, .left = 324, .top = 92, .width = 290, .height = 20, .text = "25",
     .fontSize = 12, .tabIndex = 4, .helpTag = "The default email port is 25."},
    {.name = "StaticText10", .kind = K::Label, .left = 190, .top = 124, .width = 100, .height = 20, .text = "Username:",
     .fontSize = 12},
    {.name = "smtpUsername", .kind = K::LineEdit, .left = 324, .top = 124, .width = 290, .height = 20, .fontSize = 12,
     .tabIndex = 1, .helpTag = "Your email username."},
    {.name = "StaticText11", .kind = K::Label, .left = 190, .top = 156, .width = 100, .height = 20, .text = "Password:",
     .fontSize = 12},
    {.name = "smtpPassword", .kind = K::LineEdit, .left = 324, .top = 156, .width = 290, .height = 20, .fontSize = 12,
     .tabIndex = 2},
    {.name = "StaticText42", .kind = K::Label, .left = 190, .top = 188, .width = 100, .height = 20,
     .text = "Authentication:", .fontSize = 12},
    {.name = "smtpAuthenticateBox", .kind = K::CheckBox, .left = 324, .top = 188, .width = 144, .height = 20,
     .text = "Authenticate", .fontSize = 12, .tabIndex = 3,
     .helpTag = "Enable this checkbox to allow email authentication using your username and password."},
};

const ControlSpec kEmailPage[] = {
    {.name = "StaticText39", .kind = K::Label, .left = 190, .top = 30, .width = 135, .height = 20,
     .text = "Scheduled Email:", .fontSize = 12, .bold = true},
    {.name = "StaticText15", .kind = K::Label, .left = 190, .top = 60, .width = 100, .height = 20, .text = "From:",
     .fontSize = 12},
    {.name = "emailFromAddress", .kind = K::LineEdit, .left = 324, .top = 60, .width = 290, .height = 20,
     .fontSize = 12, .tabIndex = 2,
     .helpTag = "The email account to be used to send scheduled mail, e.g. \"qel@example.org\"."},
    {.name = "StaticText18", .kind = K::Label, .left = 190, .top = 92, .width = 100, .height = 20, .text = "Subject:",
     .fontSize = 12},
    {.name = "emailSubject", .kind = K::LineEdit, .left = 324, .top = 92, .width = 290, .height = 20, .fontSize = 12,
     .tabIndex = 4, .helpTag = "The subject line for scheduled email, e.g. \"Upcoming Patients\"."},
    {.name = "StaticText13", .kind = K::Label, .left = 190, .top = 124, .width = 100, .height = 20, .text = "Send at:",
     .fontSize = 12},
    {.name = "EmailTimeMenu", .kind = K::PopupMenu, .left = 324, .top = 124, .width = 80, .height = 20,
     .text = "00:00\n01:00\n02:00\n03:00\n04:00\n05:00\n06:00\n07:00\n08:00\n09:00\n10:00\n11:00\n12:00\n13:00\n14:00\n15:00\n16:00\n17:00\n18:00\n19:00\n20:00\n21:00\n22:00\n23:00",
     .fontSize = 12, .tabIndex = 0,
     .helpTag = "The time of day to send scheduled email. Early morning around 4 am is a good time."},
    {.name = "StaticText17", .kind = K::Label, .left = 416, .top = 124, .width = 80, .height = 20, .text = "o'clock",
     .fontSize = 12},
    {.name = "StaticText14", .kind = K::Label, .left = 190, .top = 156, .width = 100, .height = 20,
     .text = "Look ahead:", .fontSize = 12},
    {.name = "EmailDaysMenu", .kind = K::PopupMenu, .left = 324, .top = 156, .width = 80, .height = 20,
     .text = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14", .fontSize = 12, .tabIndex = 1,
     .helpTag = "The number of days for scheduled email to look ahead for course changes."},
    {.name = "StaticText16", .kind = K::Label, .left = 416, .top = 156, .width = 80, .height = 20, .text = "days",
     .fontSize = 12},
    {.name = "StaticText40", .kind = K::Label, .left = 190, .top = 188, .width = 100, .height = 20, .text = "Email:",
     .fontSize = 12},
    {.name = "emailEnableBox", .kind = K::CheckBox, .left = 324, .top = 188, .width = 86, .height = 20,
     .text = "Enable", .fontSize = 12, .tabIndex = 3,
     .helpTag = "Scheduled email will be sent only if this checkbox is enabled."},
};

#define QEL_STAFF_PAGE(pTitle, pTitleText, pList, pListTag, pAdd, pAddTag, pDelete, pSort, pSave, pSQL, pSQLWidth, pCopy) \
  {.name = pTitle, .kind = K::Label, .left = 190, .top = 30, .width = 100, .height = 20, .text = pTitleText, .fontSize = 12, .bold = true}, \
  {.name = pList, .kind = K::ListBox, .left = 190, .top = 60, .width = 480, .height = 200, .fontSize = 10, .tabIndex = 0, .helpTag = pListTag}, \
  {.name = pAdd, .kind = K::BevelButton, .left = 685, .top = 60, .width = 70, .height = 22, .text = "Add", .fontSize = 12, .helpTag = pAddTag}, \
  {.name = pDelete, .kind = K::BevelButton, .left = 685, .top = 92, .width = 70, .height = 22, .text = "Delete", .fontSize = 12, .helpTag = "Delete the selected person."}, \
  {.name = pSort, .kind = K::BevelButton, .left = 685, .top = 124, .width = 70, .height = 22, .text = "Sort", .fontSize = 12, .helpTag = "Sort the list alphabetically."}, \
  {.name = pSave, .kind = K::BevelButton, .left = 685, .top = 156, .width = 70, .height = 22, .text = "Save", .fontSize = 12, .helpTag = "Saves the list."}, \
  {.name = pSQL, .kind = K::CheckBox, .left = 190, .top = 270, .width = pSQLWidth, .height = 20, .text = "Store list in the SQL database", .tabIndex = 1, .helpTag = "When checked, these members of the professional staff are managed via the SQL database. When unchecked, the names are stored in files found in the QelStaff folder on this computer."}, \
  {.name = pCopy, .kind = K::PushButton, .left = 530, .top = 270, .width = 140, .height = 20, .text = "Copy List to SQL", .fontSize = 12, .tabIndex = 2},

const ControlSpec kDoctorsPage[] = {
    QEL_STAFF_PAGE("StaticText20", "Doctors:", "doctorsList", "List of physicians. Automatically sorts in alphabetical order.", "addDoctorBtn", "Add a new physician.", "deleteDoctorBtn", "sortDoctorBtn", "SaveDoctorsBtn", "doctorsSQLCheckBox", 300, "CopyDoctorsButton")
};
const ControlSpec kResidentsPage[] = {
    QEL_STAFF_PAGE("StaticText21", "Residents:", "residentsList", "List of resident or other physicians. Automatically sorts in alphabetical order.", "addResidentBtn1", "Add a new resident or other doctor.", "deleteResidentBtn", "sortResidentBtn", "SaveResidentsBtn", "residentsSQLCheckBox", 300, "CopyResidentsButton")
};
const ControlSpec kPlannersPage[] = {
    QEL_STAFF_PAGE("StaticText22", "Planners:", "plannersList", "List of planners (e.g. physicists and dosimetrists). Automatically sorts in alphabetical order.", "addPhysicistBtn", "Add a new physicist or dosimetrist.", "deletePhysicistBtn", "sortPlannersBtn", "SavePlannersBtn", "plannersSQLCheckBox", 302, "CopyPlannersButton")
};
#undef QEL_STAFF_PAGE

#define QEL_DAY(pBox, pLabel, pLetter, pLeft, pTab) \
  {.name = pLabel, .kind = K::Label, .left = pLeft, .top = 221, .width = 20, .height = 18, .text = pLetter, .fontSize = 10, .alignment = kCentre}, \
  {.name = pBox, .kind = K::CheckBox, .left = pLeft, .top = 240, .width = 20, .height = 20, .fontSize = 12, .tabIndex = pTab},

const ControlSpec kLocalizationPage[] = {
    {.name = "StaticText35", .kind = K::Label, .left = 190, .top = 30, .width = 100, .height = 20,
     .text = "Localization", .fontSize = 12, .bold = true},
    {.name = "StaticText23", .kind = K::Label, .left = 190, .top = 60, .width = 100, .height = 20, .text = "Holidays:",
     .fontSize = 12},
    {.name = "HolidaysMenu", .kind = K::PopupMenu, .left = 324, .top = 60, .width = 290, .height = 20, .fontSize = 12,
     .tabIndex = 0, .helpTag = "Select your country."},
    {.name = "HolidaysText", .kind = K::Label, .left = 626, .top = 59, .width = 148, .height = 20, .text = "USA",
     .fontSize = 10},
    {.name = "StaticText24", .kind = K::Label, .left = 190, .top = 92, .width = 100, .height = 20, .text = "Clinic:",
     .fontSize = 12},
    {.name = "clinicName", .kind = K::LineEdit, .left = 324, .top = 92, .width = 290, .height = 20, .fontSize = 12,
     .tabIndex = 1, .helpTag = "The name of your clinic as it should appear on documents and email."},
    {.name = "StaticText26", .kind = K::Label, .left = 190, .top = 124, .width = 100, .height = 20,
     .text = "Patients folder:", .fontSize = 12},
    {.name = "patientsFolder", .kind = K::EditArea, .left = 324, .top = 124, .width = 435, .height = 54, .fontSize = 12,
     .tabIndex = 3, .helpTag = "The folder in which to save patient files. Leave blank to use the default."},
    {.name = "BrowseBtn", .kind = K::PushButton, .left = 190, .top = 149, .width = 100, .height = 20,
     .text = "Browse...", .fontSize = 12, .tabIndex = 4},
    {.name = "StaticText25", .kind = K::Label, .left = 190, .top = 188, .width = 100, .height = 20,
     .text = "Billing code:", .fontSize = 12},
    {.name = "billingCode", .kind = K::LineEdit, .left = 324, .top = 188, .width = 290, .height = 20, .text = "77300",
     .fontSize = 12, .tabIndex = 2, .helpTag = "The billing code for TDF calculations (e.g. 77300)."},
    QEL_DAY("daybox0", "StaticText28", "S", 324, 5)
    QEL_DAY("daybox1", "StaticText29", "M", 344, 6)
    QEL_DAY("daybox2", "StaticText30", "T", 364, 7)
    QEL_DAY("daybox3", "StaticText31", "W", 384, 8)
    QEL_DAY("daybox4", "StaticText32", "T", 404, 9)
    QEL_DAY("daybox5", "StaticText33", "F", 424, 10)
    QEL_DAY("daybox6", "StaticText34", "S", 444, 11)
    {.name = "StaticText36", .kind = K::Label, .left = 190, .top = 240, .width = 100, .height = 20,
     .text = "Std. week:", .fontSize = 12},
    {.name = "StaticText27", .kind = K::Label, .left = 469, .top = 240, .width = 305, .height = 18,
     .text = "(the conventional Tx week is M-F checked, S-S unchecked)", .fontSize = 10},
    {.name = "CourseTxDaysLabel", .kind = K::Label, .left = 190, .top = 272, .width = 97, .height = 20,
     .text = "Tx days/week:", .fontSize = 12},
    {.name = "TxDaysPerWkMenu", .kind = K::PopupMenu, .left = 324, .top = 272, .width = 56, .height = 20,
     .text = "1\n2\n3\n4\n5\n6\n7", .fontSize = 12, .tabIndex = 13,
     .helpTag = "Select the number of treatment days per week."},
    {.name = "StaticText37", .kind = K::Label, .left = 190, .top = 304, .width = 100, .height = 20, .text = "Updates:",
     .fontSize = 12},
    {.name = "UpdatesCheckbox", .kind = K::CheckBox, .left = 324, .top = 304, .width = 290, .height = 20,
     .text = "Check internet for version update at startup", .fontSize = 12, .tabIndex = 12},
    {.name = "StaticText47", .kind = K::Label, .left = 624, .top = 304, .width = 97, .height = 20,
     .text = "Timeout (secs):", .fontSize = 12},
    {.name = "updatesTimeout", .kind = K::LineEdit, .left = 726, .top = 304, .width = 40, .height = 20, .fontSize = 12,
     .tabIndex = 14, .helpTag = "Internet timeout in seconds."},
    {.name = "StaticText44", .kind = K::Label, .left = 190, .top = 336, .width = 100, .height = 20, .text = "NTT file:",
     .fontSize = 12},
    {.name = "toleranceFile", .kind = K::LineEdit, .left = 324, .top = 336, .width = 290, .height = 20,
     .text = "QelTolerance.txt", .fontSize = 12, .tabIndex = 15, .helpTag = "The Normal Tissue Tolerance file name."},
};
#undef QEL_DAY
// clang-format on

const std::array<std::span<const ControlSpec>, QelPrefsWndw1::kPages> kPageTables = {
    kDatabasePage, kSmtpPage, kEmailPage, kDoctorsPage, kResidentsPage, kPlannersPage, kLocalizationPage};

constexpr QPoint kPanelOrigin(180, 20);

} // namespace

void QelPrefsWndw1::CreateControls() {
  QHash<QString, QWidget *> controls = BuildControls(this, kFrame);
  auto *panel = new QStackedWidget(this);
  panel->setObjectName(QStringLiteral("PagePanel1"));
  panel->setGeometry(QRect(kPanelOrigin, QSize(600, 500)));
  controls.insert(QStringLiteral("PagePanel1"), panel);
  for (const std::span<const ControlSpec> &table : kPageTables) {
    auto *page = new QWidget;
    panel->addWidget(page);
    page->resize(panel->size());
    const QHash<QString, QWidget *> built = BuildControls(page, table);
    for (auto it = built.begin(); it != built.end(); ++it) {
      it.value()->move(it.value()->pos() - kPanelOrigin);
      controls.insert(it.key(), it.value());
    }
  }
  panel->setCurrentIndex(0);
  // The page list sits after the frame's buttons and before the pages.
  QWidget::setTabOrder(controls.value(QStringLiteral("ListBox1")), panel);

#define QEL_PREFS_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(controls.value(QStringLiteral(#Name)));
  QEL_PREFS_WNDW_CONTROLS(QEL_PREFS_WNDW_FIND)
#undef QEL_PREFS_WNDW_FIND

  // Neither Return nor Escape presses a button of this window.
  for (QPushButton *button : findChildren<QPushButton *>()) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  mdatabasePassword->setEchoMode(QLineEdit::Password);
  msmtpPassword->setEchoMode(QLineEdit::Password);
  for (QPlainTextEdit *area : {mdatabaseFile, mpatientsFolder})
    area->setTabChangesFocus(true);
  mConnection->setWordWrap(true);

  // The page list: seven tall rows, icon above caption, always one selected.
  mListBox1->SetHasHeading(false);
  mListBox1->SetColumnWidths({136});
  mListBox1->SetRowHeight(64);
  mListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (const char *caption :
       {"Database Settings", "SMTP Settings", "Scheduled Email", "Doctors", "Residents", "Planners", "Localization"})
    mListBox1->AddRow({QString::fromUtf8(caption)});
  mListBox1->SetListIndex(0);

  for (ListBox *list : {mdoctorsList, mresidentsList, mplannersList}) {
    list->SetColumnWidths({100, 40, 60, 265});
    list->SetHasHeading(true);
    int column = 0;
    for (const char *heading : {"Name", "Email", "Schedule", "Address"})
      list->SetHeading(column++, QString::fromUtf8(heading));
    list->SetRowHeight(18);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
}
