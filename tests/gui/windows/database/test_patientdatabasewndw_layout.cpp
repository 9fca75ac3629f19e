// The patient database window as it is built: its settings, every control in
// its place with its class, text and font, the tab order, the help tags, the
// list's columns and the menus' items.

#include "guisupport.h"
#include "testsupport.h"

#include "services/printing.h"
#include "state/globals.h"
#include "widgets/bevelbutton.h"
#include "windows/database/patientdatabasewndw.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Holds the built window against a fixed description of its controls and settings. The table
// returned here lists each control by name with its class, place, text and font size. The first
// slot passes it to the geometry check, the second to the help tag check, and the third reads what
// the table has no room for from the widgets directly. The slots share one window, fetched through
// instance(), and one TestEnv, set up before the first slot and taken down after the last.
const QList<ExpectedControl> &Expected() {
  // Built on the first call and kept for the rest of the run, so the reference handed out stays
  // valid. The day lists follow a grid of seven columns, 137 across and 121 down, which leaves one
  // pixel between the boxes: Day13 is column 6 of the second row, so x is 20 + 6 * 137 = 842 and y
  // is 14 + 121 = 135.
  static const QList<ExpectedControl> expected = {
      {"PatientDBListBox", "QTableView", QRect(20, 278, 960, 235), QString(), 10},
      {"DatabaseID", "QLabel", QRect(23, 259, 407, 15), QString(), 10},
      {"DailyMail", "QLabel", QRect(442, 259, 536, 15), QString(), 10},
      {"StaticText1", "QLabel", QRect(125, 519, 100, 15), "Doctor", 10},
      {"StaticText8", "QLabel", QRect(266, 519, 100, 15), "Resident", 10},
      {"StaticText9", "QLabel", QRect(407, 519, 100, 15), "Planner", 10},
      {"StaticText10", "QLabel", QRect(547, 519, 120, 15), "courses that begin", 10},
      {"StaticText11", "QLabel", QRect(723, 519, 120, 15), "look ahead", 10},
      {"DoctorField", "QLineEdit", QRect(125, 538, 100, 22), "All Doctors", 12},
      {"ResidentField", "QLineEdit", QRect(266, 538, 100, 22), "All Residents", 12},
      {"PlannerField", "QLineEdit", QRect(407, 538, 100, 22), "All Planners", 12},
      {"FirstDayField", "QLineEdit", QRect(547, 538, 120, 22), "All Courses", 12},
      {"LastDayField", "QLineEdit", QRect(723, 538, 120, 22), "All Days", 12},
      {"DoctorsMenu", "QComboBox", QRect(125, 566, 100, 20), QString(), 10},
      {"ResidentsMenu", "QComboBox", QRect(266, 566, 100, 20), QString(), 10},
      {"PlannersMenu", "QComboBox", QRect(407, 566, 100, 20), QString(), 10},
      {"FirstDayMenu", "QComboBox", QRect(547, 566, 120, 20), QString(), 10},
      {"LastDayMenu", "QComboBox", QRect(723, 566, 120, 20), QString(), 10},
      {"StaticText4", "QLabel", QRect(20, 539, 100, 20), "List patients for", 12},
      {"StaticText6", "QLabel", QRect(230, 539, 30, 20), "and", 12},
      {"StaticText7", "QLabel", QRect(371, 539, 30, 20), "and", 12},
      {"StaticText2", "QLabel", QRect(512, 539, 30, 20), "and", 12},
      {"StaticText3", "QLabel", QRect(672, 538, 45, 20), "until", 12},
      {"LastDayText", "QLabel", QRect(855, 568, 113, 29), "", 10},
      {"EmailDoctorBtn", "BevelButton", QRect(125, 592, 100, 20), "Send Email", 10},
      {"EmailResidentBtn", "BevelButton", QRect(266, 592, 100, 20), "Send Email", 10},
      {"EmailPlannerBtn", "BevelButton", QRect(407, 592, 100, 20), "Send Email", 10},
      {"ProgressBar1", "QProgressBar", QRect(547, 595, 120, 12), QString(), 0},
      {"emailStatus", "QLabel", QRect(682, 592, 161, 15), "", 10},
      {"Separator1", "Separator", QRect(20, 619, 958, 5), QString(), 0},
      {"PrintBtn", "QPushButton", QRect(20, 634, 80, 20), "Print", 12},
      {"ListBtn", "QPushButton", QRect(111, 634, 80, 20), "Update", 12},
      {"DeleteBtn", "QPushButton", QRect(202, 634, 160, 20), "Delete from Database", 12},
      {"PreviewBtn", "BevelButton", QRect(380, 632, 130, 24), "Doc. Preview", 12},
      {"QelWndwBtn", "BevelButton", QRect(520, 632, 100, 24), "Qel", 12},
      {"SendEmailBtn", "QPushButton", QRect(636, 634, 120, 20), "Send Email", 12},
      {"OpenPatientBtn", "QPushButton", QRect(768, 634, 120, 20), "Open Patient", 12},
      {"OKButton", "QPushButton", QRect(900, 634, 80, 20), "Hide", 12},
      {"Day0ListBox", "QTableView", QRect(20, 14, 136, 120), QString(), 10},
      {"Day1ListBox", "QTableView", QRect(157, 14, 136, 120), QString(), 10},
      {"Day2ListBox", "QTableView", QRect(294, 14, 136, 120), QString(), 10},
      {"Day3ListBox", "QTableView", QRect(431, 14, 136, 120), QString(), 10},
      {"Day4ListBox", "QTableView", QRect(568, 14, 136, 120), QString(), 10},
      {"Day5ListBox", "QTableView", QRect(705, 14, 136, 120), QString(), 10},
      {"Day6ListBox", "QTableView", QRect(842, 14, 136, 120), QString(), 10},
      {"Day7ListBox", "QTableView", QRect(20, 135, 136, 120), QString(), 10},
      {"Day8ListBox", "QTableView", QRect(157, 135, 136, 120), QString(), 10},
      {"Day9ListBox", "QTableView", QRect(294, 135, 136, 120), QString(), 10},
      {"Day10ListBox", "QTableView", QRect(431, 135, 136, 120), QString(), 10},
      {"Day11ListBox", "QTableView", QRect(568, 135, 136, 120), QString(), 10},
      {"Day12ListBox", "QTableView", QRect(705, 135, 136, 120), QString(), 10},
      {"Day13ListBox", "QTableView", QRect(842, 135, 136, 120), QString(), 10},
  };
  return expected;
}

// Texts in row order, so comparing the result checks the order of the items too. An empty box
// gives an empty list.
QStringList Items(const QComboBox *box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i)
    items << box->itemText(i);
  return items;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. The environment is optional so
// that it is built in initTestCase() and not together with the test object.
class TestPatientDatabaseWndwLayout : public QObject {
  Q_OBJECT
  std::optional<TestEnv> env;

private slots:
  void initTestCase() {
    env.emplace();
    ResetProgramState();
  }
  void cleanupTestCase() {
    // Asked first because instance() builds a window when there is none, and one would be made
    // here only to be deleted.
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    // After the window, so that its destructor still runs inside the environment.
    env.reset();
  }

  void controlsMatchTheLayout() {
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    QCOMPARE(w.objectName(), u"PatientDatabaseWndw"_s);
    QCOMPARE(w.windowTitle(), u"Qel Patient Database"_s);
    // The table fits inside this area: its rightmost edge is 980 (OKButton, 900 + 80) and its
    // lowest is 656 (PreviewBtn, 632 + 24).
    QCOMPARE(ContentOf(&w)->size(), QSize(1000, 670));
    QVERIFY(!w.isVisible());
    // 14 day lists and 38 other controls. A row lost from the table would otherwise just go
    // unchecked; change this number together with the table.
    QCOMPARE(Expected().size(), 52);
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, Expected()));
  }

  void tabOrderAndHelpTags() {
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    // Compared name by name, so a control that moves in the tab order fails here even if the set
    // stays the same. The walk starts at the patient list, which is why that name comes first.
    const QStringList order = {u"PatientDBListBox"_s, u"DoctorsMenu"_s,    u"LastDayMenu"_s,   u"FirstDayMenu"_s,
                               u"ListBtn"_s,          u"OpenPatientBtn"_s, u"DeleteBtn"_s,     u"Day0ListBox"_s,
                               u"Day6ListBox"_s,      u"PrintBtn"_s,       u"Day7ListBox"_s,   u"Day13ListBox"_s,
                               u"DoctorField"_s,      u"FirstDayField"_s,  u"LastDayField"_s,  u"OKButton"_s,
                               u"PlannersMenu"_s,     u"PlannerField"_s,   u"ResidentsMenu"_s, u"ResidentField"_s,
                               u"SendEmailBtn"_s};
    QCOMPARE(FocusOrder(w.PatientDBListBox(), order, 5000), order);
    // Keyed by object name, with an entry for each of the eleven buttons in the table. A new
    // button with a help tag needs its line here.
    const QHash<QString, QString> tags = {
        {u"ListBtn"_s, u"Update the patient list."_s},
        {u"OpenPatientBtn"_s, u"Loads the selected patient from the SQL database into Qel."_s},
        {u"DeleteBtn"_s, u"Delete the selected patient from the SQL database. This cannot be undone."_s},
        {u"PrintBtn"_s, u"Print the patient list."_s},
        {u"PreviewBtn"_s,
         u"Opens the document preview window and sets the displayed document to be the Patient Database."_s},
        {u"QelWndwBtn"_s, u"Returns to the Qel window."_s},
        {u"OKButton"_s, u"Hides this window."_s},
        {u"EmailDoctorBtn"_s, u"Email the displayed patient list to the doctor."_s},
        {u"EmailResidentBtn"_s, u"Email the displayed patient list to the resident."_s},
        {u"EmailPlannerBtn"_s, u"Email the displayed patient list to the planner."_s},
        {u"SendEmailBtn"_s, u"Send email to the persons associated with the selected patient."_s},
    };
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(&w, Expected(), tags));
  }

  // The list's seventeen columns at their widths, wider than the list, so
  // it scrolls sideways; the menus' items; the hidden progress bar; bold
  // Open Patient; the bevel buttons' icons; the menu bar's six menus.
  void settingsOfEachKind() {
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    QTableView *list = w.PatientDBListBox();
    // A failed QCOMPARE leaves the slot, so the loop below, with its fixed 17, runs only on a
    // model of that many columns.
    QCOMPARE(list->model()->columnCount(), 17);
    int sum = 0;
    for (int c = 0; c < 17; ++c) {
      QCOMPARE(list->columnWidth(c), PatientListColumnWidths().at(c));
      QCOMPARE(list->model()->headerData(c, Qt::Horizontal).toString(), PatientListHeadings().at(c));
      sum += list->columnWidth(c);
    }
    // The loop compares the list with PatientListColumnWidths() and would not notice a change made
    // there that the window follows; this fixed total does, unless changes cancel out. It exceeds
    // the list's width of 960 by 1195.
    QCOMPARE(sum, 2155);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    for (int n = 0; n < kOutlookDays; ++n) {
      QCOMPARE(w.DayList(n)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QCOMPARE(w.DayList(n)->palette().color(QPalette::Base), OutlookDayModel::Background(n));
    }
    // The inner parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    QCOMPARE(Items(w.FirstDayMenu()),
             (QStringList{u"All Courses"_s, u"Today"_s, u"This Month"_s, u"Enter Manually"_s}));
    const QStringList last = Items(w.LastDayMenu());
    // Two fixed entries and the days 1 to 31, so day d stands at row d + 1: "1" at row 2, "31" at
    // row 32.
    QCOMPARE(last.size(), 33);
    QCOMPARE(last.mid(0, 3), (QStringList{u"All Days"_s, u"Enter Manually"_s, u"1"_s}));
    QCOMPARE(last.last(), u"31"_s);
    // Only the first row is fixed; the doctors' names come after it.
    QCOMPARE(Items(w.DoctorsMenu()).first(), u"All Doctors"_s);
    // isHidden() and not !isVisible(): in a window that was never shown no child is visible, but
    // only one hidden explicitly reports isHidden().
    QVERIFY(w.ProgressBar1()->isHidden());
    // With the minimum at 0 as well, Qt draws a busy indicator instead of a percentage.
    QCOMPARE(w.ProgressBar1()->maximum(), 0);
    QVERIFY(w.OpenPatientBtn()->font().bold());
    QVERIFY(!w.QelWndwBtn()->IconPicture().isNull());
    QVERIFY(!w.PreviewBtn()->IconPicture().isNull());
    // The mask drops the vertical flags, which would otherwise make a right-aligned, vertically
    // centred label compare unequal.
    QCOMPARE(w.DailyMail()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QStringList menus;
    for (QAction *a : w.MenuBar()->actions())
      menus << a->text();
    QCOMPARE(menus, (QStringList{u"&File"_s, u"&Edit"_s, u"Email"_s, u"Options"_s, u"Window"_s, u"Help"_s}));
    QCOMPARE(w.PrintedDocumentNumber(), int(kDocPatientDatabase));
  }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(TestPatientDatabaseWndwLayout)
#include "test_patientdatabasewndw_layout.moc"
