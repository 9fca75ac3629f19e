// The preferences window driven as a user drives it: the page list, keys
// typed into the fields, clicks on the boxes and buttons, rows chosen in the
// popups, the staff lists edited in place, OK, Cancel and "Save Preferences".

#include "guisupport.h"
#include "testdatabase.h"
#include "testqueries.h"
#include "testsettings.h"
#include "testsupport.h"
#include "windows/prefs/qelprefswndw1.h"

#include "model/plausible.h"
#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "platform/credentials.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"
#include "state/prefsfile.h"
#include "widgets/pictures.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The window's 118 controls: name, class, place in the window's content area
// (page controls too), text (null: written on opening) and font size in
// pixels (0: the platform's size).
const QList<ExpectedControl> &Expected() {
  static const QList<ExpectedControl> expected = {
      {u"PagePanel1"_s, u"QStackedWidget"_s, QRect(180, 20, 600, 500), QString(), 0},
      {u"VersionLabel"_s, u"QLabel"_s, QRect(273, 566, 45, 15), u"Version:"_s, 10},
      {u"DefaultBtn"_s, u"QPushButton"_s, QRect(20, 563, 80, 20), u"Defaults"_s, 12},
      {u"OKButton"_s, u"QPushButton"_s, QRect(699, 560, 80, 20), u"OK"_s, 12},
      {u"CancelButton"_s, u"QPushButton"_s, QRect(607, 560, 80, 20), u"Cancel"_s, 12},
      {u"SaveButton"_s, u"QPushButton"_s, QRect(112, 563, 144, 20), u"Save Preferences"_s, 12},
      {u"ListBox1"_s, u"ListBox"_s, QRect(20, 20, 140, 500), QString(), 12},
      {u"VersionText"_s, u"QLabel"_s, QRect(324, 566, 81, 15), QString(), 10},
      {u"VersionLabel1"_s, u"QLabel"_s, QRect(20, 534, 759, 15),
       u"Changes to preference settings apply only to this instance of Qel until you click the \"Save Preferences\" button below."_s,
       10},
      {u"StaticText43"_s, u"QLabel"_s, QRect(190, 30, 162, 20), u"Database Settings:"_s, 12},
      {u"StaticText48"_s, u"QLabel"_s, QRect(190, 60, 120, 20), u"Local database file:"_s, 12},
      {u"databaseFile"_s, u"QPlainTextEdit"_s, QRect(324, 60, 435, 54), QString(), 12},
      {u"databaseBrowseBtn"_s, u"QPushButton"_s, QRect(190, 86, 100, 20), u"Browse..."_s, 0},
      {u"StaticText49"_s, u"QLabel"_s, QRect(190, 124, 120, 20), u"Remote database:"_s, 12},
      {u"databaseName"_s, u"QLineEdit"_s, QRect(324, 124, 290, 20), QString(), 12},
      {u"StaticText5"_s, u"QLabel"_s, QRect(190, 156, 100, 20), u"Server:"_s, 12},
      {u"DatabaseMenu"_s, u"QComboBox"_s, QRect(324, 156, 290, 20), QString(), 12},
      {u"StaticText1"_s, u"QLabel"_s, QRect(190, 188, 100, 20), u"Host:"_s, 12},
      {u"databaseHost"_s, u"QLineEdit"_s, QRect(324, 188, 185, 20), QString(), 12},
      {u"StaticText2"_s, u"QLabel"_s, QRect(190, 220, 100, 20), u"Port:"_s, 12},
      {u"databasePort"_s, u"QLineEdit"_s, QRect(324, 220, 290, 20), QString(), 12},
      {u"StaticText3"_s, u"QLabel"_s, QRect(190, 252, 100, 20), u"Username:"_s, 12},
      {u"databaseUsername"_s, u"QLineEdit"_s, QRect(324, 252, 290, 20), QString(), 12},
      {u"StaticText4"_s, u"QLabel"_s, QRect(190, 284, 100, 20), u"Password:"_s, 12},
      {u"databasePassword"_s, u"QLineEdit"_s, QRect(324, 284, 290, 20), QString(), 12},
      {u"StaticText6"_s, u"QLabel"_s, QRect(190, 316, 100, 20), u"Timeout (secs):"_s, 12},
      {u"databaseTimeout"_s, u"QLineEdit"_s, QRect(324, 316, 290, 20), QString(), 12},
      {u"StaticText8"_s, u"QLabel"_s, QRect(190, 348, 100, 20), u"Housekeeping:"_s, 12},
      {u"autoDeleteCheckbox"_s, u"QCheckBox"_s, QRect(324, 348, 207, 20), u"Automatically delete patients"_s, 12},
      {u"autoDeleteDays"_s, u"QLineEdit"_s, QRect(544, 348, 35, 20), QString(), 12},
      {u"StaticText7"_s, u"QLabel"_s, QRect(592, 348, 144, 20), u"days after final course."_s, 12},
      {u"StaticText38"_s, u"QLabel"_s, QRect(190, 380, 100, 20), u"Patient files:"_s, 12},
      {u"SaveLocalCheckBox"_s, u"QCheckBox"_s, QRect(324, 380, 436, 20),
       u"Also create a local file in the patients folder when saving to database."_s, 12},
      {u"DatabaseConnectBtn"_s, u"QPushButton"_s, QRect(190, 422, 80, 20), u"Connect"_s, 12},
      {u"Connection"_s, u"QLabel"_s, QRect(324, 422, 290, 20), QString(), 12},
      {u"StaticText41"_s, u"QLabel"_s, QRect(190, 30, 100, 20), u"SMTP Settings:"_s, 12},
      {u"StaticText9"_s, u"QLabel"_s, QRect(190, 60, 100, 20), u"Server:"_s, 12},
      {u"smtpServer"_s, u"QLineEdit"_s, QRect(324, 60, 290, 20), QString(), 12},
      {u"StaticText12"_s, u"QLabel"_s, QRect(190, 92, 100, 20), u"Port:"_s, 12},
      {u"smtpPort"_s, u"QLineEdit"_s, QRect(324, 92, 290, 20), QString(), 12},
      {u"StaticText10"_s, u"QLabel"_s, QRect(190, 124, 100, 20), u"Username:"_s, 12},
      {u"smtpUsername"_s, u"QLineEdit"_s, QRect(324, 124, 290, 20), QString(), 12},
      {u"StaticText11"_s, u"QLabel"_s, QRect(190, 156, 100, 20), u"Password:"_s, 12},
      {u"smtpPassword"_s, u"QLineEdit"_s, QRect(324, 156, 290, 20), QString(), 12},
      {u"StaticText42"_s, u"QLabel"_s, QRect(190, 188, 100, 20), u"Authentication:"_s, 12},
      {u"smtpAuthenticateBox"_s, u"QCheckBox"_s, QRect(324, 188, 144, 20), u"Authenticate"_s, 12},
      {u"StaticText39"_s, u"QLabel"_s, QRect(190, 30, 135, 20), u"Scheduled Email:"_s, 12},
      {u"StaticText15"_s, u"QLabel"_s, QRect(190, 60, 100, 20), u"From:"_s, 12},
      {u"emailFromAddress"_s, u"QLineEdit"_s, QRect(324, 60, 290, 20), QString(), 12},
      {u"StaticText18"_s, u"QLabel"_s, QRect(190, 92, 100, 20), u"Subject:"_s, 12},
      {u"emailSubject"_s, u"QLineEdit"_s, QRect(324, 92, 290, 20), QString(), 12},
      {u"StaticText13"_s, u"QLabel"_s, QRect(190, 124, 100, 20), u"Send at:"_s, 12},
      {u"EmailTimeMenu"_s, u"QComboBox"_s, QRect(324, 124, 80, 20), QString(), 12},
      {u"StaticText17"_s, u"QLabel"_s, QRect(416, 124, 80, 20), u"o'clock"_s, 12},
      {u"StaticText14"_s, u"QLabel"_s, QRect(190, 156, 100, 20), u"Look ahead:"_s, 12},
      {u"EmailDaysMenu"_s, u"QComboBox"_s, QRect(324, 156, 80, 20), QString(), 12},
      {u"StaticText16"_s, u"QLabel"_s, QRect(416, 156, 80, 20), u"days"_s, 12},
      {u"StaticText40"_s, u"QLabel"_s, QRect(190, 188, 100, 20), u"Email:"_s, 12},
      {u"emailEnableBox"_s, u"QCheckBox"_s, QRect(324, 188, 86, 20), u"Enable"_s, 12},
      {u"StaticText20"_s, u"QLabel"_s, QRect(190, 30, 100, 20), u"Doctors:"_s, 12},
      {u"doctorsList"_s, u"ListBox"_s, QRect(190, 60, 480, 200), QString(), 10},
      {u"addDoctorBtn"_s, u"BevelButton"_s, QRect(685, 60, 70, 22), u"Add"_s, 12},
      {u"deleteDoctorBtn"_s, u"BevelButton"_s, QRect(685, 92, 70, 22), u"Delete"_s, 12},
      {u"sortDoctorBtn"_s, u"BevelButton"_s, QRect(685, 124, 70, 22), u"Sort"_s, 12},
      {u"SaveDoctorsBtn"_s, u"BevelButton"_s, QRect(685, 156, 70, 22), u"Save"_s, 12},
      {u"doctorsSQLCheckBox"_s, u"QCheckBox"_s, QRect(190, 270, 300, 20), u"Store list in the SQL database"_s, 0},
      {u"CopyDoctorsButton"_s, u"QPushButton"_s, QRect(530, 270, 140, 20), u"Copy List to SQL"_s, 12},
      {u"StaticText21"_s, u"QLabel"_s, QRect(190, 30, 100, 20), u"Residents:"_s, 12},
      {u"residentsList"_s, u"ListBox"_s, QRect(190, 60, 480, 200), QString(), 10},
      {u"addResidentBtn1"_s, u"BevelButton"_s, QRect(685, 60, 70, 22), u"Add"_s, 12},
      {u"deleteResidentBtn"_s, u"BevelButton"_s, QRect(685, 92, 70, 22), u"Delete"_s, 12},
      {u"sortResidentBtn"_s, u"BevelButton"_s, QRect(685, 124, 70, 22), u"Sort"_s, 12},
      {u"SaveResidentsBtn"_s, u"BevelButton"_s, QRect(685, 156, 70, 22), u"Save"_s, 12},
      {u"residentsSQLCheckBox"_s, u"QCheckBox"_s, QRect(190, 270, 300, 20), u"Store list in the SQL database"_s, 0},
      {u"CopyResidentsButton"_s, u"QPushButton"_s, QRect(530, 270, 140, 20), u"Copy List to SQL"_s, 12},
      {u"StaticText22"_s, u"QLabel"_s, QRect(190, 30, 100, 20), u"Planners:"_s, 12},
      {u"plannersList"_s, u"ListBox"_s, QRect(190, 60, 480, 200), QString(), 10},
      {u"addPhysicistBtn"_s, u"BevelButton"_s, QRect(685, 60, 70, 22), u"Add"_s, 12},
      {u"deletePhysicistBtn"_s, u"BevelButton"_s, QRect(685, 92, 70, 22), u"Delete"_s, 12},
      {u"sortPlannersBtn"_s, u"BevelButton"_s, QRect(685, 124, 70, 22), u"Sort"_s, 12},
      {u"SavePlannersBtn"_s, u"BevelButton"_s, QRect(685, 156, 70, 22), u"Save"_s, 12},
      {u"plannersSQLCheckBox"_s, u"QCheckBox"_s, QRect(190, 270, 302, 20), u"Store list in the SQL database"_s, 0},
      {u"CopyPlannersButton"_s, u"QPushButton"_s, QRect(530, 270, 140, 20), u"Copy List to SQL"_s, 12},
      {u"StaticText35"_s, u"QLabel"_s, QRect(190, 30, 100, 20), u"Localization"_s, 12},
      {u"StaticText23"_s, u"QLabel"_s, QRect(190, 60, 100, 20), u"Holidays:"_s, 12},
      {u"HolidaysMenu"_s, u"QComboBox"_s, QRect(324, 60, 290, 20), QString(), 12},
      {u"HolidaysText"_s, u"QLabel"_s, QRect(626, 59, 148, 20), QString(), 10},
      {u"StaticText24"_s, u"QLabel"_s, QRect(190, 92, 100, 20), u"Clinic:"_s, 12},
      {u"clinicName"_s, u"QLineEdit"_s, QRect(324, 92, 290, 20), QString(), 12},
      {u"StaticText26"_s, u"QLabel"_s, QRect(190, 124, 100, 20), u"Patients folder:"_s, 12},
      {u"patientsFolder"_s, u"QPlainTextEdit"_s, QRect(324, 124, 435, 54), QString(), 12},
      {u"BrowseBtn"_s, u"QPushButton"_s, QRect(190, 149, 100, 20), u"Browse..."_s, 12},
      {u"StaticText25"_s, u"QLabel"_s, QRect(190, 188, 100, 20), u"Billing code:"_s, 12},
      {u"billingCode"_s, u"QLineEdit"_s, QRect(324, 188, 290, 20), QString(), 12},
      {u"StaticText28"_s, u"QLabel"_s, QRect(324, 221, 20, 18), u"S"_s, 10},
      {u"daybox0"_s, u"QCheckBox"_s, QRect(324, 240, 20, 20), u""_s, 12},
      {u"StaticText29"_s, u"QLabel"_s, QRect(344, 221, 20, 18), u"M"_s, 10},
      {u"daybox1"_s, u"QCheckBox"_s, QRect(344, 240, 20, 20), u""_s, 12},
      {u"StaticText30"_s, u"QLabel"_s, QRect(364, 221, 20, 18), u"T"_s, 10},
      {u"daybox2"_s, u"QCheckBox"_s, QRect(364, 240, 20, 20), u""_s, 12},
      {u"StaticText31"_s, u"QLabel"_s, QRect(384, 221, 20, 18), u"W"_s, 10},
      {u"daybox3"_s, u"QCheckBox"_s, QRect(384, 240, 20, 20), u""_s, 12},
      {u"StaticText32"_s, u"QLabel"_s, QRect(404, 221, 20, 18), u"T"_s, 10},
      {u"daybox4"_s, u"QCheckBox"_s, QRect(404, 240, 20, 20), u""_s, 12},
      {u"StaticText33"_s, u"QLabel"_s, QRect(424, 221, 20, 18), u"F"_s, 10},
      {u"daybox5"_s, u"QCheckBox"_s, QRect(424, 240, 20, 20), u""_s, 12},
      {u"StaticText34"_s, u"QLabel"_s, QRect(444, 221, 20, 18), u"S"_s, 10},
      {u"daybox6"_s, u"QCheckBox"_s, QRect(444, 240, 20, 20), u""_s, 12},
      {u"StaticText36"_s, u"QLabel"_s, QRect(190, 240, 100, 20), u"Std. week:"_s, 12},
      {u"StaticText27"_s, u"QLabel"_s, QRect(469, 240, 305, 18),
       u"(the conventional Tx week is M-F checked, S-S unchecked)"_s, 10},
      {u"CourseTxDaysLabel"_s, u"QLabel"_s, QRect(190, 272, 97, 20), u"Tx days/week:"_s, 12},
      {u"TxDaysPerWkMenu"_s, u"QComboBox"_s, QRect(324, 272, 56, 20), QString(), 12},
      {u"StaticText37"_s, u"QLabel"_s, QRect(190, 304, 100, 20), u"Updates:"_s, 12},
      {u"UpdatesCheckbox"_s, u"QCheckBox"_s, QRect(324, 304, 290, 20),
       u"Check internet for version update at startup"_s, 12},
      {u"StaticText47"_s, u"QLabel"_s, QRect(624, 304, 97, 20), u"Timeout (secs):"_s, 12},
      {u"updatesTimeout"_s, u"QLineEdit"_s, QRect(726, 304, 40, 20), QString(), 12},
      {u"StaticText44"_s, u"QLabel"_s, QRect(190, 336, 100, 20), u"NTT file:"_s, 12},
      {u"toleranceFile"_s, u"QLineEdit"_s, QRect(324, 336, 290, 20), QString(), 12},
  };
  return expected;
}

// Every file under folder whose bytes hold text.
QStringList FilesHolding(const QString &folder, const QString &text) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QByteArray bytes = ReadBytes(path);
    if (bytes.contains(text.toUtf8()) ||
        bytes.contains(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)))
      found << path;
  }
  return found;
}

} // namespace

class TestQelPrefsWndw1 : public QObject {
  Q_OBJECT
  std::optional<SettingsFixture> fixture;

  QelPrefsWndw1 *Open() {
    if (QelPrefsWndw1::current())
      delete QelPrefsWndw1::current();
    fixture->env.ui.Clear();
    QelPrefsWndw1 *w = QelPrefsWndw1::instance(nullptr);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
      return nullptr;
    return w;
  }
  static void ShowPage(QelPrefsWndw1 *w, int page) {
    ListBox *list = w->ListBox1();
    const QRect r = list->CellRect(page, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(w->PagePanel1()->currentIndex(), page);
  }
  // A path in the test's own folder, as the choosers give it.
  QString Elsewhere(const QString &name) const {
    return QDir::toNativeSeparators(fixture->env.AppPath(u"Elsewhere/"_s + name));
  }
  static void Click(QWidget *control) {
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
  }
  static bool Closed(QelPrefsWndw1 *) {
    return QelPrefsWndw1::current() == nullptr || !QelPrefsWndw1::current()->isVisible();
  }
  // The preferences as the file holds them, read into a fresh record.
  static PrefsClass ReadBack() {
    const PrefsClass live = gPrefs;
    gPrefs = PrefsClass();
    LoadPreferences();
    PrefsClass read = gPrefs;
    gPrefs = live;
    return read;
  }
  // A list box's names, in their rows' order.
  static QStringList Names(ListBox *list) {
    QStringList names;
    for (int r = 0; r < list->RowCount(); ++r)
      names << list->Cell(r, 0);
    return names;
  }
  // Types into a staff list's cell as a user does: a click on it opens the
  // editor, the text replaces what it held, Return ends the edit.
  static void TypeIntoCell(QelPrefsWndw1 *w, ListBox *list, int row, int column, const QString &text) {
    const QRect r = list->CellRect(row, column);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QLineEdit *editor = w->CellEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }

  // Connects the program to a database of its own on the test command's
  // server, as start-up does; the settings name it.
  static bool ConnectToServer(const TestServerConfig &server) {
    gPrefsLoaded = true;
    UseTestServer(server);
    return ConnectNow(true) == int(AppDatabase::Reconnected::Chosen) && gServerDBConnected;
  }
  // Connects the program to its local file, as start-up does.
  static bool ConnectToLocalFile() {
    gPrefs.databaseLocation = 0;
    return ConnectNow(true) == int(AppDatabase::Reconnected::Chosen) && gLocalDBConnected;
  }
  // Whether the program's requests go to the server.
  static bool RequestsGoToTheServer() {
    bool remote = false;
    DatabaseSettings settings;
    return AppDB().WorkerTarget(&remote, &settings) && remote;
  }
  // The names of the rows of a staff table, as the worker reads them,
  // sorted.
  static QStringList TableNames(const QString &table) {
    QList<PersonClass> persons;
    if (!ReadStaffListNow(table, &persons))
      return {u"(not read)"_s};
    QStringList names;
    for (const PersonClass &p : persons)
      names << p.name;
    names.sort();
    return names;
  }
  // Whether the database the program is connected to answers a query.
  static bool DatabaseAnswers() {
    QList<PersonClass> persons;
    return ReadStaffListNow(u"Doctors"_s, &persons);
  }
  // Once the database worker has answered what the window asked of it (a
  // connection made).
  static bool Answered() { return PatientQueries::Get().WaitIdle(); }

private slots:
  void init() {
    fixture.emplace();
    ResetProgramState();
    gPrefsListIndex = 0;
    QVERIFY(!LoadPreferences()); // the file is written with the defaults
    QVERIFY(QFile::exists(fixture->PrefsPath(QString::fromLatin1(kPreferencesFileName))));
    QVERIFY(QDir().mkpath(fixture->env.AppPath(u"QelStaff"_s)));
    gDoctors = PersonsListClass();
    gDoctors.persons = {MakePerson(u"Cole"_s, true, u"23456"_s, u"cole@example.org"_s, 1000),
                        MakePerson(u"Adams"_s, false, u"2"_s, u"adams@example.org"_s, 2000),
                        MakePerson(u"Baker"_s, true, u"246"_s, u"baker@example.org"_s, 3000)};
    gDoctors.numPersons = 3;
  }
  void cleanup() {
    if (QelPrefsWndw1::current())
      delete QelPrefsWndw1::current();
    // The database worker's writes end with the test, and its connection.
    if (PatientQueries *queries = PatientQueries::Existing()) {
      queries->WaitIdle();
      queries->Release();
    }
    AppDB().Init();
    CloseStoreDb();
    gLocalDBConnected = gServerDBConnected = false;
    fixture.reset();
  }

  // ---- Layout ----

  void controlsMatchTheLayout() {
    QelPrefsWndw1 *w = Open();
    QVERIFY(w);
    QCOMPARE(Expected().size(), 118);
    QCOMPARE(w->objectName(), u"QelPrefsWndw1"_s);
    QCOMPARE(w->windowTitle(), u"Qel Preferences"_s);
    QCOMPARE(w->size(), QSize(800, 600));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // Every page's controls, each shown in turn, checked in place.
    for (int page = 0; page < QelPrefsWndw1::kPages; ++page)
      ShowPage(w, page);
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(w, Expected()));
    QCOMPARE(w->ListBox1()->RowCount(), 7);
    QCOMPARE(w->EmailTimeMenu()->count(), 24);
    QCOMPARE(w->EmailTimeMenu()->itemText(4), u"04:00"_s);
    QCOMPARE(w->EmailDaysMenu()->count(), 15);
    QCOMPARE(w->TxDaysPerWkMenu()->count(), 7);
    QCOMPARE(w->doctorsList()->ColumnWidths(), QList<int>({100, 40, 60, 265}));
    QCOMPARE(w->databasePassword()->echoMode(), QLineEdit::Password);
    QCOMPARE(w->smtpPassword()->echoMode(), QLineEdit::Password);
    for (QPushButton *b : w->findChildren<QPushButton *>())
      QVERIFY2(!b->autoDefault() && !b->isDefault(), qPrintable(b->objectName()));
    // The tab orders the pages ask for.
    QCOMPARE(
        FocusOrder(w->smtpServer(),
                   {u"smtpServer"_s, u"smtpUsername"_s, u"smtpPassword"_s, u"smtpAuthenticateBox"_s, u"smtpPort"_s}),
        QStringList({u"smtpServer"_s, u"smtpUsername"_s, u"smtpPassword"_s, u"smtpAuthenticateBox"_s, u"smtpPort"_s}));
    QCOMPARE(FocusOrder(w->clinicName(), {u"clinicName"_s, u"billingCode"_s, u"patientsFolder"_s}),
             QStringList({u"clinicName"_s, u"billingCode"_s, u"patientsFolder"_s}));
  }

  // ---- The page list ----

  void pageListChoosesAndRemembersThePage() {
    QelPrefsWndw1 *w = Open();
    QVERIFY(w);
    QCOMPARE(w->PagePanel1()->currentIndex(), 0);
    // Every row's icon is among the program's pictures.
    for (const QString &icon : {u"QelServer"_s, u"Network"_s, u"QelAmpersand"_s, u"QelStaff"_s, u"QelLocalization"_s})
      QVERIFY2(!QelPicture(icon, true).isNull(), qPrintable(icon));
    ShowPage(w, 5);
    QCOMPARE(gPrefsListIndex, 5);
    // Below the last row: nothing changes.
    QTest::mouseClick(w->ListBox1()->viewport(), Qt::LeftButton, {}, QPoint(60, 7 * 64 + 20));
    QCOMPARE(w->ListBox1()->ListIndex(), 5);
    QCOMPARE(w->PagePanel1()->currentIndex(), 5);
    Click(w->CancelButton());
    w = Open();
    QCOMPARE(w->PagePanel1()->currentIndex(), 5);
  }

  // ---- Fields: OK puts in force, "Save Preferences" writes, Cancel drops ----

  void fieldsRoundTrip_data() {
    using Edit = std::function<void(QelPrefsWndw1 *)>;
    using Check = std::function<bool(const PrefsClass &)>;
    QTest::addColumn<int>("page");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("edited");
    QTest::newRow("database name") << 0 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->databaseName(), u"Clinic"_s); })
                                   << Check([](const PrefsClass &p) { return p.databaseName == "Clinic"_L1; });
    QTest::newRow("database host") << 0 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->databaseHost(), u"10.0.0.9"_s); })
                                   << Check([](const PrefsClass &p) { return p.databaseHost == "10.0.0.9"_L1; });
    QTest::newRow("auto delete") << 0 << Edit([](QelPrefsWndw1 *w) { Click(w->autoDeleteCheckbox()); })
                                 << Check([](const PrefsClass &p) { return p.autoDelete; });
    QTest::newRow("auto delete days") << 0 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->autoDeleteDays(), u"45xy"_s); })
                                      << Check([](const PrefsClass &p) { return p.autoDeleteDays == 45; });
    QTest::newRow("save local") << 0 << Edit([](QelPrefsWndw1 *w) { Click(w->SaveLocalCheckBox()); })
                                << Check([](const PrefsClass &p) { return p.saveLocalPatient; });
    QTest::newRow("smtp server") << 1
                                 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->smtpServer(), u"mail.example.org"_s); })
                                 << Check([](const PrefsClass &p) { return p.smtpServer == "mail.example.org"_L1; });
    QTest::newRow("smtp port") << 1 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->smtpPort(), u"587"_s); })
                               << Check([](const PrefsClass &p) { return p.smtpPort == "587"_L1; });
    QTest::newRow("smtp login") << 1 << Edit([](QelPrefsWndw1 *w) {
      TypeOver(w->smtpUsername(), u"sender"_s);
      Click(w->smtpAuthenticateBox());
    }) << Check([](const PrefsClass &p) { return p.smtpAuthenticate && p.smtpUsername == "sender"_L1; });
    QTest::newRow("mail time") << 2 << Edit([](QelPrefsWndw1 *w) { ChooseRow(w->EmailTimeMenu(), 6); })
                               << Check([](const PrefsClass &p) { return p.emailTime == 6; });
    QTest::newRow("look ahead") << 2 << Edit([](QelPrefsWndw1 *w) { ChooseRow(w->EmailDaysMenu(), 0); })
                                << Check([](const PrefsClass &p) { return p.numDays == 0; });
    QTest::newRow("mail enable") << 2 << Edit([](QelPrefsWndw1 *w) { Click(w->emailEnableBox()); })
                                 << Check([](const PrefsClass &p) { return p.emailEnable; });
    QTest::newRow("mail from") << 2
                               << Edit([](QelPrefsWndw1 *w) { TypeOver(w->emailFromAddress(), u"qel@example.org"_s); })
                               << Check([](const PrefsClass &p) { return p.emailFromAddress == "qel@example.org"_L1; });
    QTest::newRow("clinic") << 6 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->clinicName(), u"North"_s); })
                            << Check([](const PrefsClass &p) { return p.clinicName == "North"_L1; });
    QTest::newRow("saturday") << 6 << Edit([](QelPrefsWndw1 *w) { Click(w->daybox6()); })
                              << Check([](const PrefsClass &p) { return p.dayEnabled[6] && p.dayEnabled[1]; });
    QTest::newRow("days per week") << 6 << Edit([](QelPrefsWndw1 *w) { ChooseRow(w->TxDaysPerWkMenu(), 3); })
                                   << Check([](const PrefsClass &p) { return p.TxDaysPerWk == 4; });
    QTest::newRow("updates") << 6 << Edit([](QelPrefsWndw1 *w) { Click(w->UpdatesCheckbox()); })
                             << Check([](const PrefsClass &p) { return p.checkForUpdates; });
    QTest::newRow("updates timeout") << 6 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->updatesTimeout(), u"45"_s); })
                                     << Check([](const PrefsClass &p) { return p.updatesTimeout == 45; });
    // The two Browse buttons: what the chooser answers goes into the field.
    QTest::newRow("database file browsed") << 0 << Edit([this](QelPrefsWndw1 *w) {
      fixture->env.ui.openFileAnswers.push_back(Elsewhere(u"Clinic.sqlite"_s));
      Click(w->databaseBrowseBtn());
      QCOMPARE(w->databaseFile()->toPlainText(), Elsewhere(u"Clinic.sqlite"_s));
    }) << Check([this](const PrefsClass &p) { return p.databaseFile == Elsewhere(u"Clinic.sqlite"_s); });
    QTest::newRow("patients folder browsed") << 6 << Edit([this](QelPrefsWndw1 *w) {
      fixture->env.ui.folderAnswers.push_back(Elsewhere(u"Patients"_s));
      Click(w->BrowseBtn());
      QCOMPARE(w->patientsFolder()->toPlainText(), Elsewhere(u"Patients"_s));
    }) << Check([this](const PrefsClass &p) { return p.patientsFolder == Elsewhere(u"Patients"_s); });
    QTest::newRow("tolerance file") << 6 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->toleranceFile(), u"Mine.txt"_s); })
                                    << Check([](const PrefsClass &p) { return p.toleranceFile == "Mine.txt"_L1; });
  }

  void fieldsRoundTrip() {
    QFETCH(int, page);
    using Edit = std::function<void(QelPrefsWndw1 *)>;
    using Check = std::function<bool(const PrefsClass &)>;
    QFETCH(Edit, edit);
    QFETCH(Check, edited);
    const PrefsClass before = gPrefs;
    QVERIFY(!edited(before));

    // Cancel: nothing reaches the settings or the file.
    QelPrefsWndw1 *w = Open();
    ShowPage(w, page);
    edit(w);
    Click(w->CancelButton());
    QVERIFY(Closed(w));
    QVERIFY(gPrefs == before);
    QVERIFY(ReadBack() == before);

    // OK: the settings in force hold the edit, asked nothing; the file does
    // not.
    w = Open();
    ShowPage(w, page);
    edit(w);
    Click(w->OKButton());
    QVERIFY(Closed(w));
    QVERIFY(fixture->env.ui.messages.isEmpty());
    QVERIFY(fixture->env.ui.dialogs.isEmpty());
    QVERIFY(edited(gPrefs));
    QVERIFY(ReadBack() == before);

    // Opened again, the page shows the setting in force, and "Save
    // Preferences" writes it as shown.
    const PrefsClass inForce = gPrefs;
    w = Open();
    Click(w->SaveButton());
    QCOMPARE(fixture->env.ui.messages.first(), u"Preferences saved."_s);
    QVERIFY(edited(ReadBack()));
    Click(w->OKButton());
    QVERIFY(Closed(w));
    QVERIFY(gPrefs == inForce);
  }

  // OK asks whether to save only after a holiday list was chosen or staff
  // were added or deleted; No keeps the changes for this run only, Yes
  // writes the preferences file, and the staff lists when staff were added
  // or deleted (the people the question was about are kept).
  void okAsksOnlyAfterListChanges_data() {
    using Edit = std::function<void(QelPrefsWndw1 *)>;
    QTest::addColumn<int>("page");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("asks");
    QTest::newRow("text typed") << 1 << Edit([](QelPrefsWndw1 *w) { TypeOver(w->smtpServer(), u"mail.example.org"_s); })
                                << false;
    QTest::newRow("box ticked") << 6 << Edit([](QelPrefsWndw1 *w) { Click(w->UpdatesCheckbox()); }) << false;
    QTest::newRow("popup chosen") << 6 << Edit([](QelPrefsWndw1 *w) { ChooseRow(w->TxDaysPerWkMenu(), 3); }) << false;
    QTest::newRow("day box") << 6 << Edit([](QelPrefsWndw1 *w) { Click(w->daybox6()); }) << false;
    QTest::newRow("staff sorted") << 3 << Edit([](QelPrefsWndw1 *w) { Click(w->sortDoctorBtn()); }) << false;
    QTest::newRow("staff cell typed") << 3 << Edit([](QelPrefsWndw1 *w) {
      TypeIntoCell(w, w->doctorsList(), 0, 3, u"a@example.org"_s);
    }) << false;
    QTest::newRow("storage switched") << 3 << Edit([](QelPrefsWndw1 *w) { Click(w->doctorsSQLCheckBox()); }) << false;
    QTest::newRow("holiday list") << 6 << Edit([](QelPrefsWndw1 *w) { ChooseRow(w->HolidaysMenu(), 1); }) << true;
    QTest::newRow("doctor added") << 3 << Edit([](QelPrefsWndw1 *w) {
      Click(w->addDoctorBtn());
      QTest::keyClicks(w->CellEditor(), u"Bell"_s);
      QTest::keyClick(w->CellEditor(), Qt::Key_Return);
    }) << true;
    QTest::newRow("resident deleted") << 4 << Edit([](QelPrefsWndw1 *w) {
      ListBox *list = w->residentsList();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, 1).center());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, 1).center());
      Click(w->deleteResidentBtn());
      QCOMPARE(list->RowCount(), 0);
    }) << true;
    QTest::newRow("planner added") << 5 << Edit([](QelPrefsWndw1 *w) { Click(w->addPhysicistBtn()); }) << true;
  }

  void okAsksOnlyAfterListChanges() {
    QFETCH(int, page);
    using Edit = std::function<void(QelPrefsWndw1 *)>;
    QFETCH(Edit, edit);
    QFETCH(bool, asks);
    WriteBytes(fixture->env.AppPath(u"QelHolidays/Canada.txt"_s), "x");
    gResidents.persons = {MakePerson(u"Dunn"_s, false, u"2"_s, u"dunn@example.org"_s, 0)};
    gResidents.numPersons = 1;
    const PrefsClass before = gPrefs;
    const PersonsListClass doctors = gDoctors;
    const PersonsListClass residents = gResidents;
    const QString doctorsFile = fixture->env.AppPath(u"QelStaff/QelDoctors.txt"_s);

    for (const UiSeam::Button answer : {UiSeam::Button::Cancel, UiSeam::Button::Action}) {
      const bool yes = answer == UiSeam::Button::Action;
      gPrefs = before;
      gDoctors = doctors;
      gResidents = residents;
      QelPrefsWndw1 *w = Open();
      ShowPage(w, page);
      edit(w);
      ShowPage(w, 6);
      TypeOver(w->clinicName(), yes ? u"Yes Clinic"_s : u"No Clinic"_s);
      fixture->env.ui.dialogAnswers.push_back(answer);
      Click(w->OKButton());
      QVERIFY(Closed(w));
      QCOMPARE(gPrefs.clinicName, yes ? u"Yes Clinic"_s : u"No Clinic"_s); // in force either way
      if (!asks) {
        QVERIFY(fixture->env.ui.dialogs.isEmpty());
        QVERIFY(fixture->env.ui.messages.isEmpty());
        QCOMPARE(ReadBack().clinicName, before.clinicName);
        continue;
      }
      QCOMPARE(fixture->env.ui.dialogs.size(), 1);
      const UiSeam::Dialog &question = fixture->env.ui.dialogs.first();
      QCOMPARE(question.message,
               u"The current preference settings are limited to this instance of Qel unless they are saved. "
               "Do you want to save the current settings to make changes permanent?"_s);
      QCOMPARE(question.icon, UiSeam::Icon::Caution);
      QCOMPARE(question.actionCaption, u"Yes"_s);
      QCOMPARE(question.cancelCaption, u"No"_s);
      QVERIFY(question.cancelVisible && !question.alternateVisible);
      const bool staffChanged = page != 6;
      QStringList saidOnYes = {u"Preferences saved."_s};
      if (staffChanged)
        saidOnYes << u"The QelDoctors, QelResidents and QelPlanners name lists have been sucessfully updated."_s;
      QCOMPARE(fixture->env.ui.messages, yes ? saidOnYes : QStringList());
      QCOMPARE(ReadBack().clinicName, yes ? u"Yes Clinic"_s : before.clinicName);
      QCOMPARE(ReadBack().holidays, yes ? gPrefs.holidays : before.holidays);
      QCOMPARE(QFile::exists(doctorsFile), yes && staffChanged);
      QFile::remove(doctorsFile);
    }
  }

  // A save that succeeded leaves OK nothing to ask; one that failed leaves
  // the question, whose Yes tries again and closes the window whatever
  // comes of it.
  void saveSettlesTheQuestion_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("saved") << true;
    QTest::newRow("file missing") << false;
  }

  void saveSettlesTheQuestion() {
    QFETCH(bool, fileThere);
    if (!fileThere)
      QVERIFY(QFile::remove(fixture->PrefsPath(QString::fromLatin1(kPreferencesFileName))));
    const QString saved = fileThere ? u"Preferences saved."_s : u"An error ocurred while saving Preferences."_s;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 3);
    Click(w->addDoctorBtn());
    QTest::keyClicks(w->CellEditor(), u"Bell"_s);
    QTest::keyClick(w->CellEditor(), Qt::Key_Return);
    Click(w->SaveButton());
    QVERIFY(!Closed(w));
    QCOMPARE(fixture->env.ui.messages,
             QStringList(
                 {saved, u"The QelDoctors, QelResidents and QelPlanners name lists have been sucessfully updated."_s}));
    fixture->env.ui.Clear();
    Click(w->OKButton());
    QVERIFY(Closed(w));
    QCOMPARE(fixture->env.ui.dialogs.size(), fileThere ? 0 : 1);
    QCOMPARE(fixture->env.ui.messages, fileThere ? QStringList() : QStringList({saved}));
    QCOMPARE(gDoctors.numPersons, 4);
  }

  // "Save Preferences" writes what the pages show; a later Cancel puts back
  // the settings of the opening, not those saved, and the file keeps them.
  void saveThenCancel() {
    const PrefsClass before = gPrefs;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 6);
    TypeOver(w->clinicName(), u"North"_s);
    Click(w->UpdatesCheckbox());
    Click(w->SaveButton());
    QCOMPARE(gPrefs.clinicName, u"North"_s);
    TypeOver(w->clinicName(), u"South"_s);
    Click(w->CancelButton());
    QVERIFY(Closed(w));
    QVERIFY(gPrefs == before);
    const PrefsClass file = ReadBack();
    QCOMPARE(file.clinicName, u"North"_s);
    QVERIFY(file.checkForUpdates);
  }

  // A chooser cancelled leaves both fields and the settings as they were.
  void cancelledBrowseChangesNothing() {
    gPrefs.databaseFile = Elsewhere(u"Kept.sqlite"_s);
    gPrefs.patientsFolder = Elsewhere(u"Kept"_s);
    const PrefsClass before = gPrefs;
    QelPrefsWndw1 *w = Open();
    Click(w->databaseBrowseBtn());
    QCOMPARE(w->databaseFile()->toPlainText(), before.databaseFile);
    ShowPage(w, 6);
    Click(w->BrowseBtn());
    QCOMPARE(w->patientsFolder()->toPlainText(), before.patientsFolder);
    QCOMPARE(fixture->env.ui.fileDialogTitles, QStringList({u"Local database file"_s, u"Patients folder"_s}));
    Click(w->OKButton());
    QVERIFY(Closed(w));
    QVERIFY(gPrefs == before);
  }

  // Filling the pages is no edit: OK after opening changes nothing.
  void openingChangesNothing() {
    gPrefs.emailTime = 30; // outside the popup: shows no item, stays as it is
    gPrefs.dayEnabled[0] = true;
    gPrefs.holidays = u"Nowhere"_s;
    const PrefsClass before = gPrefs;
    QelPrefsWndw1 *w = Open();
    for (int page = 0; page < QelPrefsWndw1::kPages; ++page)
      ShowPage(w, page);
    Click(w->OKButton());
    QVERIFY(gPrefs == before);
    QVERIFY(fixture->env.ui.dialogs.isEmpty());
  }

  void defaultsResetTheShownPageOnly() {
    gPrefs.emailTime = 9;
    gPrefs.numDays = 3;
    gPrefs.clinicName = u"North"_s;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 2);
    Click(w->DefaultBtn());
    QCOMPARE(w->EmailTimeMenu()->currentText(), u"04:00"_s);
    QCOMPARE(w->EmailDaysMenu()->currentIndex(), 3);
    Click(w->OKButton());
    QCOMPARE(gPrefs.emailTime, 4);
    QCOMPARE(gPrefs.numDays, 3);
    QCOMPARE(gPrefs.clinicName, u"North"_s);
  }

  void lastDayOfTheWeekCannotBeCleared() {
    for (bool &d : gPrefs.dayEnabled)
      d = false;
    gPrefs.dayEnabled[3] = true;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 6);
    Click(w->daybox3());
    for (int i = 0; i < 7; ++i)
      QCOMPARE(w->findChild<QCheckBox *>(u"daybox%1"_s.arg(i))->isChecked(), i >= 1 && i <= 5);
  }

  void timeoutRefusesWhatIsNoNumber() {
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 6);
    QTest::keyClicks(w->updatesTimeout(), u"a-"_s);
    QCOMPARE(w->updatesTimeout()->text(), u"30"_s);
    QCOMPARE(fixture->env.ui.beeps, 0);
    w->updatesTimeout()->setFocus();
    QTest::keyClick(w->updatesTimeout(), Qt::Key_End);
    QTest::keyClick(w->updatesTimeout(), Qt::Key_Backspace); // "3", taken
    QTest::keyClick(w->updatesTimeout(), Qt::Key_Backspace); // empty: refused
    QCOMPARE(fixture->env.ui.beeps, 1);
    QCOMPARE(w->updatesTimeout()->text(), u"3"_s);
    Click(w->OKButton());
    QCOMPARE(gPrefs.updatesTimeout, 3);
  }

  void holidayListsFromTheFolder() {
    const QString folder = fixture->env.AppPath(u"QelHolidays"_s);
    WriteBytes(folder + u"/Canada.txt"_s, "x");
    WriteBytes(folder + u"/USA.txt"_s, "x");
    WriteBytes(folder + u"/.hidden.txt"_s, "x");
    WriteBytes(folder + u"/Notes.dat"_s, "x");
    QVERIFY(QDir().mkpath(folder + u"/Sub"_s));
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 6);
    QStringList items;
    for (int i = 0; i < w->HolidaysMenu()->count(); ++i)
      items << w->HolidaysMenu()->itemText(i);
    QCOMPARE(items, QStringList({u"none"_s, u"Canada"_s, u"Notes.dat"_s, u"USA"_s}));
    QCOMPARE(w->HolidaysMenu()->currentText(), u"USA"_s);
    ChooseRow(w->HolidaysMenu(), 1);
    QCOMPARE(w->HolidaysText()->text(), u"Canada"_s);
    Click(w->OKButton());
    QCOMPARE(gPrefs.holidays, u"Canada"_s);
  }

  // A change of a setting the plan is computed with recomputes it.
  void planSettingsRecomputeThePlan() {
    QSignalSpy recomputed(&OpenPlan::Get(), &OpenPlan::recomputed);
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 1);
    TypeOver(w->smtpServer(), u"mail.example.org"_s);
    Click(w->OKButton());
    QCOMPARE(recomputed.count(), 0);
    w = Open();
    ShowPage(w, 6);
    Click(w->daybox0());
    Click(w->OKButton());
    QCOMPARE(recomputed.count(), 1);
  }

  // ---- Faults ----

  void passwordsGoToTheStoreOnly() {
    const QString dbSecret = u"Db-Secret-7731"_s;
    const QString mailSecret = u"Mail-Secret-4410"_s;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    QVERIFY(w->databasePassword()->text().isEmpty()); // the built-in one is never shown
    TypeOver(w->databasePassword(), dbSecret);
    ShowPage(w, 1);
    TypeOver(w->smtpUsername(), u"sender"_s);
    TypeOver(w->smtpPassword(), mailSecret);
    Click(w->smtpAuthenticateBox());
    Click(w->SaveButton());
    // Saved: the fields hold nothing any more.
    QVERIFY(w->databasePassword()->text().isEmpty());
    QVERIFY(w->smtpPassword()->text().isEmpty());
    QVERIFY(!w->smtpPassword()->placeholderText().isEmpty());
    Click(w->OKButton());
    QCOMPARE(gPrefs.databasePassword, dbSecret);
    QCOMPARE(gPrefs.smtpPassword, mailSecret);
    QTRY_COMPARE(fixture->store.entries.value(QString::fromLatin1(kDatabasePasswordKey)), dbSecret);
    QTRY_COMPARE(fixture->store.entries.value(QString::fromLatin1(kSmtpPasswordKey)), mailSecret);
    for (const QString &folder : {fixture->env.PrefsFolder(), fixture->env.AppFolder()})
      for (const QString &secret : {dbSecret, mailSecret})
        QVERIFY2(FilesHolding(folder, secret).isEmpty(), qPrintable(FilesHolding(folder, secret).join(u' ')));
    // Opened again: still nothing in clear.
    w = Open();
    QVERIFY(w->databasePassword()->text().isEmpty());
    QVERIFY(w->smtpPassword()->text().isEmpty());
    Click(w->OKButton());
    QCOMPARE(gPrefs.databasePassword, dbSecret);
  }

  void loginWithoutAccountIsRefused() {
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 1);
    Click(w->smtpAuthenticateBox());
    Click(w->OKButton());
    QCOMPARE(fixture->env.ui.messages.size(), 1);
    QVERIFY(fixture->env.ui.messages.first().contains(u"username"_s));
    QVERIFY(!Closed(w));
    QVERIFY(!gPrefs.smtpAuthenticate);
  }

  void failedSaveIsReported() {
    QVERIFY(QFile::remove(fixture->PrefsPath(QString::fromLatin1(kPreferencesFileName))));
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 6);
    TypeOver(w->clinicName(), u"North"_s);
    Click(w->SaveButton());
    QCOMPARE(
        fixture->env.ui.messages,
        QStringList({u"An error ocurred while saving Preferences."_s,
                     u"The QelDoctors, QelResidents and QelPlanners name lists have been sucessfully updated."_s}));
    QCOMPARE(gPrefs.clinicName, u"North"_s); // in force for this run
    QVERIFY(!QFile::exists(fixture->PrefsPath(QString::fromLatin1(kPreferencesFileName))));
    // OK writes nothing, so it has nothing to fail.
    fixture->env.ui.Clear();
    Click(w->OKButton());
    QVERIFY(Closed(w));
    QVERIFY(fixture->env.ui.messages.isEmpty());
    QCOMPARE(gPrefs.clinicName, u"North"_s);
  }

  // ---- Staff lists ----

  void staffListsEditedAndKept() {
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 3);
    ListBox *list = w->doctorsList();
    QCOMPARE(Names(list), QStringList({u"Adams"_s, u"Baker"_s, u"Cole"_s}));
    Click(w->addDoctorBtn());
    QVERIFY(w->CellEditor());
    QTest::keyClicks(w->CellEditor(), u"Bell"_s);
    QTest::keyClick(w->CellEditor(), Qt::Key_Return);
    QCOMPARE(Names(list), QStringList({u"Adams"_s, u"Baker"_s, u"Bell"_s, u"Cole"_s}));
    QCOMPARE(list->ListIndex(), 2);
    TypeIntoCell(w, list, 0, 3, u"a@example.org"_s);
    // Delete with the first row selected: gone, nothing selected.
    list->SetListIndex(-1);
    Click(w->deleteDoctorBtn());
    QCOMPARE(fixture->env.ui.messages, QStringList({u"You must first select (highlight) the item to be deleted."_s}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(3, 1).center()); // Cole's mail box
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(3, 1).center());
    QCOMPARE(list->ListIndex(), 3);
    Click(w->deleteDoctorBtn());
    QCOMPARE(list->ListIndex(), 2);
    Click(w->OKButton());
    QCOMPARE(gDoctors.numPersons, 3);
    QCOMPARE(gDoctors.persons.at(0)->name, u"Adams"_s);
    QCOMPARE(gDoctors.persons.at(0)->address, u"a@example.org"_s);
    QCOMPARE(gDoctors.persons.at(0)->mailSent, 2000.0); // kept
    QCOMPARE(gDoctors.persons.at(2)->name, u"Bell"_s);
    QCOMPARE(gDoctors.persons.at(2)->mailSent, 0.0);

    // Cancel drops the edits.
    const PersonsListClass kept = gDoctors;
    w = Open();
    ShowPage(w, 3);
    Click(w->addDoctorBtn());
    QTest::keyClicks(w->CellEditor(), u"Zed"_s);
    QTest::keyClick(w->CellEditor(), Qt::Key_Return);
    Click(w->CancelButton());
    QVERIFY(gDoctors == kept);
  }

  void staffListStoredInFileAndTable() {
    QVERIFY(ConnectToLocalFile());
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 3);
    // The page's Save writes the names file.
    Click(w->SaveDoctorsBtn());
    QCOMPARE(fixture->env.ui.messages.last(), u"The QelDoctors name list has been sucessfully updated."_s);
    PersonsListClass file;
    QVERIFY(file.Load(u"QelDoctors.txt"_s));
    QCOMPARE(file.numPersons, 3);
    // Copied into the table; the list stays kept in its file.
    Click(w->CopyDoctorsButton());
    // Written on the database worker: told once the database answered.
    QTRY_COMPARE_WITH_TIMEOUT(fixture->env.ui.messages.last(),
                              u"The Doctors SQL name table has been sucessfully updated."_s, 20000);
    QVERIFY(!w->doctorsSQLCheckBox()->isChecked());
    // Stored in the table from now on: the box reads it.
    Click(w->doctorsSQLCheckBox());
    QVERIFY(Answered());
    QVERIFY(w->doctorsSQLCheckBox()->isChecked());
    QVERIFY(!w->CopyDoctorsButton()->isEnabled());
    QCOMPARE(w->doctorsList()->RowCount(), 3);
    // A person deleted from the table as well (the answer Yes).
    ListBox *list = w->doctorsList();
    const int cole = int(Names(list).indexOf(u"Cole"_s));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(cole, 1).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(cole, 1).center());
    fixture->env.ui.dialogAnswers.push_back(UiSeam::Button::Action);
    Click(w->deleteDoctorBtn());
    QCOMPARE(fixture->env.ui.dialogs.last().message, u"Delete this person from the SQL database as well?"_s);
    // The deletion makes OK offer to save; Yes writes the storage choice.
    fixture->env.ui.dialogAnswers.push_back(UiSeam::Button::Action);
    Click(w->OKButton());
    QVERIFY(fixture->env.ui.dialogs.last().message.startsWith(u"The current preference settings"_s));
    QVERIFY(gPrefs.doctorsSQL);
    QVERIFY(ReadBack().doctorsSQL);
    QVERIFY(PatientQueries::Get().WaitIdle());
    QCOMPARE(TableNames(u"Doctors"_s), QStringList({u"Adams"_s, u"Baker"_s}));
  }

  // A store that cannot be read leaves the list as it was.
  void failedLoadKeepsTheList() {
    QelPrefsWndw1 *w = Open(); // no database connected
    ShowPage(w, 3);
    Click(w->doctorsSQLCheckBox());
    QVERIFY(w->doctorsSQLCheckBox()->isChecked());
    QCOMPARE(Names(w->doctorsList()), QStringList({u"Adams"_s, u"Baker"_s, u"Cole"_s}));
    Click(w->OKButton());
    QCOMPARE(gDoctors.numPersons, 3);
  }

  // ---- Reconnection ----

  void reconnectsToTheServerAndBack() {
    std::optional<TestServerConfig> config = TestServerFromEnvironment();
    QEL_REQUIRE_TEST_SERVER(config);
    OwnServerDatabase own(*config);
    QVERIFY(own.Created());
    gPrefsLoaded = true;
    QVERIFY(ConnectToLocalFile());
    PrefsClass server;
    gPrefs.Copy(server);
    UseTestServer(own.Config()); // also this machine's address
    const PrefsClass serverPrefs = gPrefs;
    gPrefs.databaseLocation = 0;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    TypeOver(w->databaseHost(), serverPrefs.databaseHost);
    TypeOver(w->databaseUsername(), serverPrefs.databaseUsername);
    TypeOver(w->databasePassword(), serverPrefs.databasePassword);
    TypeOver(w->databaseName(), serverPrefs.databaseName);
    ChooseRow(w->DatabaseMenu(), 1);
    QVERIFY(Answered());
    QVERIFY2(gServerDBConnected, qPrintable(fixture->env.ui.messages.join(u'\n')));
    QVERIFY(!gLocalDBConnected);
    QVERIFY(RequestsGoToTheServer());
    QVERIFY(w->Connection()->text().startsWith(u"Remote connection: username = "_s));
    // Back to the local file.
    ChooseRow(w->DatabaseMenu(), 0);
    QVERIFY(Answered());
    QVERIFY(gLocalDBConnected);
    QVERIFY(!gServerDBConnected);
    QVERIFY(!RequestsGoToTheServer());
    QCOMPARE(w->Connection()->text(), u"Local connection"_s);
    // A server that cannot be had: the local file again, and the user told.
    ChooseRow(w->DatabaseMenu(), 1);
    QVERIFY(Answered());
    QVERIFY(gServerDBConnected);
    TypeOver(w->databasePassword(), u"not-the-password"_s);
    fixture->env.ui.Clear();
    Click(w->DatabaseConnectBtn());
    QVERIFY(Answered());
    QVERIFY(!gServerDBConnected);
    QVERIFY(!RequestsGoToTheServer());
    QVERIFY(gLocalDBConnected);
    QCOMPARE(gPrefs.databaseLocation, 0);
    QCOMPARE(w->DatabaseMenu()->currentIndex(), 0);
    QVERIFY(fixture->env.ui.messages.last().contains(u"local database file"_s));
    Click(w->CancelButton());
    QCOMPARE(gPrefs.databaseLocation, 0); // the settings still name the open database
  }

  // ---- Escape ----

  // Escape in a cell editor leaves that cell as it was and closes the
  // editor only; at the window it presses no button, whatever holds the
  // focus.
  void escapeAbandonsTheCellOnly() {
    const PrefsClass before = gPrefs;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 6);
    TypeOver(w->clinicName(), u"North"_s);
    ShowPage(w, 3);
    ListBox *list = w->doctorsList();
    for (int column : {0, 3}) {
      const QString was = list->Cell(0, column);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, column).center());
      QLineEdit *editor = w->CellEditor();
      QVERIFY(editor);
      QTest::keyClicks(editor, u"Zed"_s);
      QTest::keyClick(editor, Qt::Key_Escape);
      QVERIFY(!w->CellEditor());
      QCOMPARE(list->Cell(0, column), was);
      QVERIFY(!Closed(w));
    }
    // At the window: with the focus in a field, in a list, in a popup.
    for (QWidget *focus : {static_cast<QWidget *>(w->clinicName()), static_cast<QWidget *>(list),
                           static_cast<QWidget *>(w->TxDaysPerWkMenu())}) {
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY2(!Closed(w), qPrintable(focus->objectName()));
    }
    QVERIFY(gPrefs == before);
    QCOMPARE(w->clinicName()->text(), u"North"_s); // the edits of every page are still there
    Click(w->OKButton());
    QVERIFY(Closed(w));
    QCOMPARE(gPrefs.clinicName, u"North"_s);
    QCOMPARE(gDoctors.persons.size(), 3);
    for (const auto &p : gDoctors.persons)
      QVERIFY(p->name != "Zed"_L1 && !p->address.contains(u"Zed"_s));
  }

  // ---- Staff names and addresses ----

  void staffNameLongerThanADatabaseKeepsIsRefused_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("taken");
    QTest::newRow("at the bound") << kMaxNameLength << true;
    QTest::newRow("one over") << kMaxNameLength + 1 << false;
    QTest::newRow("far over") << 1000 << false;
  }

  void staffNameLongerThanADatabaseKeepsIsRefused() {
    QFETCH(int, length);
    QFETCH(bool, taken);
    const QString name = u"Z"_s.repeated(length);
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 3);
    ListBox *list = w->doctorsList();
    TypeIntoCell(w, list, 0, 0, name); // Adams
    QVERIFY(!w->CellEditor());
    QCOMPARE(Names(list).contains(name), taken);
    QCOMPARE(Names(list).contains(u"Adams"_s), !taken);
    QCOMPARE(fixture->env.ui.beeps, taken ? 0 : 1);
    if (taken) {
      QVERIFY(fixture->env.ui.messages.isEmpty());
    } else {
      QCOMPARE(fixture->env.ui.messages.size(), 1);
      QVERIFY2(fixture->env.ui.messages.first().contains(u"at most 255 characters"_s),
               qPrintable(fixture->env.ui.messages.first()));
    }
    Click(w->OKButton());
    QCOMPARE(gDoctors.numPersons, 3);
    // What OK kept is what the names file keeps across a restart.
    QVERIFY(gDoctors.Save(u"QelDoctors.txt"_s));
    PersonsListClass file;
    QVERIFY(file.Load(u"QelDoctors.txt"_s));
    QCOMPARE(file.numPersons, 3);
  }

  // A person added without an address keeps none: not in the names file,
  // not in the table "Copy List to SQL" writes, not when the window shows
  // the list again.
  void personWithoutAddressKeepsNone() {
    QVERIFY(ConnectToLocalFile());
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 3);
    Click(w->addDoctorBtn());
    QTest::keyClicks(w->CellEditor(), u"Bell"_s);
    QTest::keyClick(w->CellEditor(), Qt::Key_Return);
    Click(w->SaveDoctorsBtn());
    Click(w->CopyDoctorsButton());
    // Written on the database worker: told once the database answered.
    QTRY_COMPARE_WITH_TIMEOUT(fixture->env.ui.messages.last(),
                              u"The Doctors SQL name table has been sucessfully updated."_s, 20000);
    Click(w->OKButton());
    const auto addressOfBell = [](const PersonsListClass &list) {
      for (const auto &p : list.persons)
        if (p->name == "Bell"_L1)
          return std::optional<QString>(p->address);
      return std::optional<QString>();
    };
    PersonsListClass file;
    QVERIFY(file.Load(u"QelDoctors.txt"_s));
    QCOMPARE(addressOfBell(file), std::optional<QString>(QString()));
    QList<PersonClass> table;
    QVERIFY(ReadStaffListNow(u"Doctors"_s, &table));
    const auto inTable =
        std::find_if(table.begin(), table.end(), [](const PersonClass &p) { return p.name == "Bell"_L1; });
    QVERIFY(inTable != table.end());
    QCOMPARE(inTable->address, QString());
    // Read back from the file, as the next start does, and shown again.
    gDoctors = file;
    w = Open();
    ShowPage(w, 3);
    const int bell = int(Names(w->doctorsList()).indexOf(u"Bell"_s));
    QVERIFY(bell >= 0);
    QCOMPARE(w->doctorsList()->Cell(bell, 3), QString());
  }

  // ---- The database page ----

  // The popup's item already chosen, chosen again: no reconnection.
  void choosingTheDatabaseInUseDoesNothing() {
    QVERIFY(ConnectToLocalFile());
    const quint64 open = AppDB().ConnectionGeneration();
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    ChooseRow(w->DatabaseMenu(), 0);
    QVERIFY(Answered());
    QCOMPARE(AppDB().ConnectionGeneration(), open);
    QVERIFY(gLocalDBConnected);
    QVERIFY(fixture->env.ui.messages.isEmpty());
    Click(w->OKButton());
    QCOMPARE(AppDB().ConnectionGeneration(), open);
  }

  // A server that cannot be had: the program falls back on the clinic's own
  // local file, the one the settings name or the one just typed into the
  // page, says so by its path, and keeps that setting as it is.
  void failedServerFallsBackOnTheClinicsFile_data() {
    QTest::addColumn<bool>("typed");
    QTest::newRow("file in the settings") << false;
    QTest::newRow("file typed into the page") << true;
  }

  void failedServerFallsBackOnTheClinicsFile() {
    QFETCH(bool, typed);
    const QString clinic = Elsewhere(u"Clinic.sqlite"_s);
    QVERIFY(QDir().mkpath(QFileInfo(clinic).absolutePath()));
    gPrefsLoaded = true;
    gPrefs.databaseLocation = 0;
    gPrefs.databaseFile = typed ? QString() : clinic;
    QVERIFY(ConnectToLocalFile());
    // Nothing listens on port 1 of this machine: refused at once.
    gPrefs.databaseHost = u"127.0.0.1:1"_s;
    AppDB().networkAddresses = [] { return QStringList{u"192.0.2.7"_s}; };
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    if (typed) {
      w->databaseFile()->setFocus();
      QTest::keyClicks(w->databaseFile(), clinic);
    }
    ChooseRow(w->DatabaseMenu(), 1);
    QVERIFY(Answered());
    QVERIFY(!gServerDBConnected);
    QVERIFY(gLocalDBConnected);
    QCOMPARE(QDir::toNativeSeparators(AppDB().LocalFile()), clinic);
    QVERIFY(QFile::exists(clinic));
    QVERIFY2(fixture->env.ui.messages.last().endsWith(u"Qel now uses the local database file "_s + clinic),
             qPrintable(fixture->env.ui.messages.join(u'\n')));
    QCOMPARE(w->DatabaseMenu()->currentIndex(), 0);
    QCOMPARE(w->databaseFile()->toPlainText(), clinic);
    QCOMPARE(w->Connection()->text(), u"Local connection"_s);
    Click(w->SaveButton());
    Click(w->OKButton());
    QCOMPARE(gPrefs.databaseFile, clinic);
    QCOMPARE(gPrefs.databaseLocation, 0);
    QCOMPARE(ReadBack().databaseFile, clinic);
    QVERIFY(DatabaseAnswers());
  }

  // The port field serves a host that names no port; a port in the host
  // wins over it.
  void portFieldServesAHostWithoutPort_data() {
    QTest::addColumn<bool>("portInHost");
    QTest::addColumn<bool>("rightPortField");
    QTest::addColumn<bool>("connects");
    QTest::newRow("port field") << false << true << true;
    QTest::newRow("wrong port field") << false << false << false;
    QTest::newRow("host:port over a wrong port field") << true << false << true;
  }

  void portFieldServesAHostWithoutPort() {
    QFETCH(bool, portInHost);
    QFETCH(bool, rightPortField);
    QFETCH(bool, connects);
    std::optional<TestServerConfig> config = TestServerFromEnvironment();
    QEL_REQUIRE_TEST_SERVER(config);
    OwnServerDatabase own(*config);
    QVERIFY(own.Created());
    QVERIFY(ConnectToServer(own.Config()));
    const TestServerConfig &server = own.Config();
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    TypeOver(w->databaseHost(), portInHost ? server.host + u':' + server.port : server.host);
    TypeOver(w->databasePort(), rightPortField ? server.port : u"1"_s);
    Click(w->DatabaseConnectBtn());
    QVERIFY(Answered());
    QCOMPARE(gServerDBConnected, connects);
    QCOMPARE(gLocalDBConnected, !connects); // the local file stands in
    Click(w->OKButton());
    QCOMPARE(gPrefs.databaseLocation, connects ? 1 : 0);
    QVERIFY(DatabaseAnswers());
  }

  // Defaults on the database page while the server is in use, then OK: the
  // settings in force still name the database the program is connected to
  // (the defaults take effect only through Connect), and requests reach it;
  // a Connect that then fails and Cancel come back to that server, not to
  // the default local file.
  void defaultsKeepSettingsAndConnectionTogether() {
    std::optional<TestServerConfig> config = TestServerFromEnvironment();
    QEL_REQUIRE_TEST_SERVER(config);
    OwnServerDatabase own(*config);
    QVERIFY(own.Created());
    QVERIFY(ConnectToServer(own.Config()));
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    Click(w->DefaultBtn());
    QCOMPARE(w->DatabaseMenu()->currentIndex(), 1);
    QCOMPARE(w->databaseHost()->text(), u"127.0.0.1"_s);
    QCOMPARE(w->databasePort()->text(), QString::fromLatin1(kDefaultDatabasePort));
    const PrefsClass opening = gPrefs;
    Click(w->OKButton());
    QVERIFY(fixture->env.ui.messages.isEmpty());
    QCOMPARE(gPrefs.databaseLocation, 1);
    QVERIFY(gServerDBConnected);
    QVERIFY(!gLocalDBConnected);
    QCOMPARE(gPrefs.databaseName, opening.databaseName);
    QCOMPARE(gPrefs.databaseHost, opening.databaseHost);
    QCOMPARE(gPrefs.databasePort, opening.databasePort);
    QCOMPARE(gPrefs.databaseUsername, opening.databaseUsername);
    QVERIFY(DatabaseAnswers());

    w = Open();
    ShowPage(w, 0);
    QCOMPARE(w->databaseName()->text(), opening.databaseName);
    TypeOver(w->databasePassword(), u"not-the-password"_s);
    Click(w->DatabaseConnectBtn());
    QVERIFY(Answered());
    QVERIFY(!gServerDBConnected);
    Click(w->CancelButton());
    QVERIFY(Answered());
    QVERIFY(Closed(w));
    QCOMPARE(gPrefs.databaseLocation, 1);
    QCOMPARE(gPrefs.databaseName, opening.databaseName);
    QVERIFY(gServerDBConnected);
    QVERIFY(!gLocalDBConnected);
    QVERIFY(DatabaseAnswers());
  }

  // The Port field's help tag names the port the field holds by default.
  void portHelpTagNamesTheDefaultPort() {
    QelPrefsWndw1 *w = Open();
    QCOMPARE(w->databasePort()->toolTip(),
             u"The default port of the database server is %1."_s.arg(QString::fromLatin1(kDefaultDatabasePort)));
  }

  // A day count past what the field can hold is refused with the range it
  // can hold, as every other number field does; the count stays.
  void dayCountPastTheIntegerRangeSaysTheRange() {
    gPrefs.autoDeleteDays = 60;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    TypeOver(w->autoDeleteDays(), u"99999999999"_s);
    QTest::keyClick(w->autoDeleteDays(), Qt::Key_Return);
    QCOMPARE(fixture->env.ui.beeps, 1);
    QCOMPARE(fixture->env.ui.messages, QStringList{u"The number of days must lie between 0 and 2147483647."_s});
    QCOMPARE(w->autoDeleteDays()->text(), u"60"_s);
    Click(w->OKButton());
    QCOMPARE(gPrefs.autoDeleteDays, 60);
  }

  // Cancel after a Connect that failed: the settings of the opening come
  // back, the wrong password with them gone, and so does the connection
  // that worked then.
  void cancelAfterFailedConnectRestoresTheConnection() {
    std::optional<TestServerConfig> config = TestServerFromEnvironment();
    QEL_REQUIRE_TEST_SERVER(config);
    OwnServerDatabase own(*config);
    QVERIFY(own.Created());
    QVERIFY(ConnectToServer(own.Config()));
    const PrefsClass opening = gPrefs;
    QelPrefsWndw1 *w = Open();
    ShowPage(w, 0);
    TypeOver(w->databasePassword(), u"not-the-password"_s);
    Click(w->DatabaseConnectBtn());
    QVERIFY(Answered());
    QVERIFY(!gServerDBConnected);
    QCOMPARE(gPrefs.databasePassword, u"not-the-password"_s); // a connection's settings are in force at once
    Click(w->CancelButton());
    QVERIFY(Answered());
    QVERIFY(Closed(w));
    QVERIFY(gPrefs == opening);
    QVERIFY(gServerDBConnected);
    QVERIFY(!gLocalDBConnected);
    QVERIFY(RequestsGoToTheServer());
    QVERIFY(DatabaseAnswers());
  }
};

QTEST_MAIN(TestQelPrefsWndw1)
#include "test_qelprefswndw1.moc"
