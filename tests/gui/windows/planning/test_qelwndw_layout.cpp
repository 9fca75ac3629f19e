/*
 * Checks the planning window QelWndw, as it stands right after opening on a reset program state,
 * against a table of its controls. The table from Expected() is the reference for the control tree
 * and for the sweep over the help tags; the other tests look mainly at what the table has no
 * column for, such as focus order, bold fonts, column widths and pictures. The window is one
 * shared instance: initTestCase prepares the state before a test asks for it, the tests read it
 * through QelWndw::instance(), and cleanupTestCase destroys it. No test edits the window, so the
 * values shown at opening hold for the whole run.
 */
#include "app/app.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "model/regimen.h"
#include "state/globals.h"

#include <QApplication>
#include <QHash>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The window's controls as laid out: name, class, rectangle in the content
// area, text once the window has opened (the course fields show a new
// course; the selected item of a popup menu; a null string for
// controls without text) and font size in pixels (0: the platform's size).
const QList<ExpectedControl> &Expected() {
  // Built once, on the first call. The rectangles are relative to the content area even for
  // controls nested in group boxes: InclText stands at (350, 551) inside GroupBox11 at (342, 540),
  // which is (8, 11) in its parent's own coordinates. So these numbers can't be compared directly
  // with geometry() of a nested control. An empty string and QString() differ in meaning: the
  // first is a text that must be empty, the second marks a control that has no text at all.
  static const QList<ExpectedControl> expected = {
      {"GroupBox10", "QGroupBox", QRect(20, 8, 670, 100), "", 12},
      {"StaticText26", "QLabel", QRect(32, 19, 110, 20), "Patient name:", 12},
      {"PatientPopupArrow", "PopupArrow", QRect(355, 25, 10, 10), QString(), 0},
      {"StaticText42", "QLabel", QRect(382, 19, 89, 20), "Patient ID:", 12},
      {"PatientInfoBtn", "BevelButton", QRect(603, 79, 75, 20), "More...", 0},
      {"PatientSitePopup", "PopupArrow", QRect(355, 54, 10, 10), QString(), 0},
      {"StaticText1", "QLabel", QRect(32, 49, 110, 20), "Treatment site:", 12},
      {"PatientMaleBtn", "QRadioButton", QRect(148, 79, 75, 20), "Male", 12},
      {"StaticText2", "QLabel", QRect(32, 79, 75, 20), "Gender:", 12},
      {"PatientFemaleBtn", "QRadioButton", QRect(231, 79, 75, 20), "Female", 12},
      {"StaticText43", "QLabel", QRect(382, 79, 89, 20), "Version:", 12},
      {"StaticText63", "QLabel", QRect(382, 49, 89, 20), "Misc:", 12},
      {"PatientName", "QLineEdit", QRect(148, 19, 200, 20), "", 12},
      {"PatientID", "QLineEdit", QRect(478, 19, 200, 20), "", 12},
      {"PatientSite", "QLineEdit", QRect(148, 49, 200, 20), "", 12},
      {"PatientMisc", "QLineEdit", QRect(478, 49, 200, 20), "", 12},
      {"PatientRevision", "QLineEdit", QRect(478, 79, 100, 20), "", 12},
      {"GroupBox1", "QGroupBox", QRect(710, 8, 270, 100), "", 12},
      {"StaticText41", "QLabel", QRect(727, 79, 65, 20), "Plan by:", 12},
      {"StaticText27", "QLabel", QRect(727, 19, 65, 20), "Doctor:", 12},
      {"DoctorPopupArrow", "PopupArrow", QRect(953, 24, 10, 10), QString(), 0},
      {"UserPopupArrow", "PopupArrow", QRect(953, 84, 10, 10), QString(), 0},
      {"StaticText28", "QLabel", QRect(727, 49, 65, 20), "Resident:", 12},
      {"ResidentPopupArrow", "PopupArrow", QRect(953, 54, 10, 10), QString(), 0},
      {"DoctorName", "QLineEdit", QRect(797, 19, 150, 20), "", 12},
      {"ResidentName", "QLineEdit", QRect(797, 49, 150, 20), "", 12},
      {"PlannerName", "QLineEdit", QRect(797, 79, 150, 20), "", 12},
      {"GroupBox6", "QGroupBox", QRect(20, 116, 960, 110), "", 12},
      {"ProlifCheckBox", "QCheckBox", QRect(85, 187, 70, 20), "Include", 12},
      {"ABMenu", "QComboBox", QRect(85, 157, 210, 20), "none", 12},
      {"ABMenuTitle", "QLabel", QRect(32, 157, 50, 20), "Library:", 12},
      {"BioModelMenu", "QComboBox", QRect(85, 127, 135, 20), "Linear Quadratic", 12},
      {"StaticText22", "QLabel", QRect(32, 127, 50, 20), "Model:", 12},
      {"AcuteBtn", "QRadioButton", QRect(470, 157, 65, 20), "Acute", 12},
      {"LateBtn", "QRadioButton", QRect(470, 187, 65, 20), "Late", 12},
      {"GenericBtn", "QCheckBox", QRect(160, 187, 70, 20), "Generic", 12},
      {"StaticText23", "QLabel", QRect(32, 187, 50, 20), "Repop:", 12},
      {"StdBiologyBtn", "BevelButton", QRect(235, 187, 59, 20), "Set...", 0},
      {"Separator1", "Separator", QRect(460, 128, 5, 85), QString(), 0},
      {"BEDCanvas", "Canvas", QRect(540, 126, 426, 84), QString(), 0},
      {"StdFormula", "Canvas", QRect(540, 211, 426, 12), QString(), 0},
      {"AlphaBetaCanvas", "Canvas", QRect(306, 126, 30, 20), QString(), 0},
      {"AlphaBetaLabel", "QLabel", QRect(470, 127, 65, 20), "Reactions:", 12},
      {"AlphaBetaField", "QLineEdit", QRect(341, 127, 45, 20), "10.00", 12},
      {"DTField", "QLineEdit", QRect(341, 157, 45, 20), "20.00", 12},
      {"Use2ABCheckBox", "QCheckBox", QRect(408, 158, 20, 20), "", 12},
      {"Use2ABCanvas", "Canvas", QRect(428, 158, 30, 20), QString(), 0},
      {"DTCanvas", "Canvas", QRect(305, 157, 30, 20), QString(), 0},
      {"AlphaBetaArrows", "UpDownArrows", QRect(392, 126, 13, 23), QString(), 0},
      {"DTArrows", "UpDownArrows", QRect(392, 156, 13, 23), QString(), 0},
      {"LQModeMenu", "QComboBox", QRect(230, 127, 65, 20), "LQ", 12},
      {"UseTangentCheckBox", "QCheckBox", QRect(408, 187, 50, 20), "Tan", 12},
      {"GARatioField", "QLineEdit", QRect(341, 187, 45, 20), "5.00", 12},
      {"GARatioArrows", "UpDownArrows", QRect(392, 186, 13, 23), QString(), 0},
      {"GARatioCanvas", "Canvas", QRect(306, 186, 30, 20), QString(), 0},
      {"Separator2", "Separator", QRect(299, 128, 5, 85), QString(), 0},
      {"IMRGroupBox", "QGroupBox", QRect(20, 235, 960, 400), "Integrated Multicourse Regimen (IMR)", 12},
      // The layout's "0000 cGy" is replaced at once by the recompute that
      // opening the window runs; no course of a fresh plan is included.
      {"AbsDoseInNumDays", "QLabel", QRect(129, 258, 201, 22), "0 cGy in 0 day", 12},
      {"StaticText12", "QLabel", QRect(32, 543, 130, 20), "Total dose (cGy):", 12},
      {"CourseNumFLabel", "QLabel", QRect(32, 573, 81, 20), "# Fractions:", 12},
      {"CourseRxFLabel", "QLabel", QRect(32, 603, 138, 20), "Rx fraction (cGy):", 12},
      {"CourseTimeLabel", "QLabel", QRect(630, 543, 120, 20), "Time/fraction (hr):", 12},
      {"CourseDRLabel", "QLabel", QRect(630, 513, 120, 20), "Dose rate (cGy/hr):", 12},
      {"CourseBIDCheckBox", "QCheckBox", QRect(120, 573, 50, 20), "BID", 12},
      {"CourseTDLock", "QRadioButton", QRect(270, 543, 63, 20), "Lock", 12},
      {"CourseNumFLock", "QRadioButton", QRect(270, 573, 63, 20), "Lock", 12},
      {"CourseRxFLock", "QRadioButton", QRect(270, 603, 63, 20), "Lock", 12},
      {"CourseTimeLock", "QRadioButton", QRect(852, 543, 60, 20), "Lock", 12},
      {"CourseDRLock", "QRadioButton", QRect(852, 513, 60, 20), "Lock", 12},
      {"CourseTypeMenu", "QComboBox", QRect(445, 481, 105, 20), "EBRT", 12},
      {"CourseIsotopeMenu", "QComboBox", QRect(445, 513, 105, 20), "I-125", 12},
      {"CourseRBELabel", "QLabel", QRect(710, 573, 40, 20), "RBE:", 12},
      {"StaticText60", "QLabel", QRect(370, 481, 65, 20), "Modality:", 12},
      {"CourseRadionuclideLabel", "QLabel", QRect(347, 513, 88, 20), "Radionuclide:", 12},
      {"BevelButton0", "BevelButton", QRect(32, 450, 105, 22), "Course 1", 12},
      {"BevelButton1", "BevelButton", QRect(150, 450, 105, 22), "Course 2", 12},
      {"BevelButton2", "BevelButton", QRect(268, 450, 105, 22), "Course 3", 12},
      {"BevelButton3", "BevelButton", QRect(387, 450, 105, 22), "Course 4", 12},
      {"StaticText62", "QLabel", QRect(32, 481, 37, 20), "Title:", 12},
      {"CourseIncludeCheckBox", "QCheckBox", QRect(624, 481, 80, 20), "Include", 12},
      {"CourseThalfText", "QLabel", QRect(560, 513, 60, 20), "59.4 days", 10},
      {"CourseTitlePopupArrow", "PopupArrow", QRect(350, 486, 10, 10), QString(), 0},
      {"CourseTxDaysPerWkMenu", "QComboBox", QRect(179, 513, 60, 20), "5", 12},
      {"CourseTxDaysLabel", "QLabel", QRect(32, 513, 97, 20), "Tx days/week:", 12},
      {"CourseListBox", "ListBox", QRect(32, 285, 934, 142), QString(), 10},
      {"ESCBtn", "BevelButton", QRect(647, 257, 210, 24), "Equivalent Single Course", 12},
      {"BevelButton4", "BevelButton", QRect(505, 450, 105, 22), "Course 5", 12},
      {"BevelButton5", "BevelButton", QRect(624, 450, 105, 22), "Course 6", 12},
      {"BevelButton6", "BevelButton", QRect(742, 450, 105, 22), "Course 7", 12},
      {"BevelButton7", "BevelButton", QRect(861, 450, 105, 22), "Course 8", 12},
      {"AbsDoseLabel", "QLabel", QRect(26, 258, 95, 22), "Absolute dose:", 12},
      {"CourseSimCheckBox", "QCheckBox", QRect(742, 481, 105, 20), "Simulation", 12},
      {"TotalsListBox", "ListBox", QRect(32, 426, 934, 17), QString(), 10},
      {"GroupBox11", "QGroupBox", QRect(342, 540, 280, 55), "", 12},
      {"InclText", "QTextEdit", QRect(350, 551, 264, 38), "", 10},
      {"CoursePlanCheckBox", "QCheckBox", QRect(861, 481, 110, 20), "RTP complete", 12},
      {"CourseRxPctLabel", "QLabel", QRect(644, 603, 107, 20), "Rx to % isodose:", 12},
      {"CourseTitle", "QLineEdit", QRect(73, 481, 270, 20), "Course #1", 12},
      {"CourseTD", "QLineEdit", QRect(179, 543, 60, 20), "6000.0", 12},
      {"CourseNumF", "QLineEdit", QRect(179, 573, 60, 20), "30", 12},
      {"CourseRxF", "QLineEdit", QRect(179, 603, 60, 20), "200.0", 12},
      {"CourseDoseRxPct", "QLineEdit", QRect(760, 603, 60, 20), "100.0", 12},
      {"CourseDoseRate", "QLineEdit", QRect(761, 513, 60, 20), "", 12},
      {"CourseTime", "QLineEdit", QRect(761, 543, 60, 20), "", 12},
      {"CourseRBE", "QLineEdit", QRect(761, 573, 60, 20), "1.00", 12},
      {"GraphBtn", "BevelButton", QRect(866, 257, 100, 24), "Graphs", 12},
      {"CourseSequence", "QLabel", QRect(246, 513, 100, 20), "Sequential", 12},
      {"ToleranceBtn", "BevelButton", QRect(334, 257, 185, 24), "Normal Tissue Tolerance...", 12},
      {"CourseTDArrows", "UpDownArrows", QRect(246, 542, 13, 23), QString(), 0},
      {"CourseNumFArrows", "UpDownArrows", QRect(246, 572, 13, 23), QString(), 0},
      {"CourseRxFArrows", "UpDownArrows", QRect(246, 602, 13, 23), QString(), 0},
      {"CourseTimeArrows", "UpDownArrows", QRect(828, 542, 13, 23), QString(), 0},
      {"CourseDRArrows", "UpDownArrows", QRect(828, 512, 13, 23), QString(), 0},
      {"CourseRBEArrows", "UpDownArrows", QRect(828, 572, 13, 23), QString(), 0},
      {"CourseDoseRxPctArrows", "UpDownArrows", QRect(827, 602, 13, 23), QString(), 0},
      {"CourseDoseTxPctArrows", "UpDownArrows", QRect(532, 602, 13, 23), QString(), 0},
      {"CourseDoseTxPct", "QLineEdit", QRect(465, 603, 60, 20), "100.0", 12},
      {"CourseTxPctLabel", "QLabel", QRect(341, 603, 116, 20), "Calculate dose to:", 12},
      {"CourseTxPctLabel1", "QLabel", QRect(554, 603, 79, 20), "% of the Rx", 12},
      {"CourseRxF2Label", "QLabel", QRect(851, 603, 119, 20), "Dose/frac = 200.0 cGy", 10},
      {"MakeupBtn", "BevelButton", QRect(528, 257, 110, 24), "Makeup...", 12},
      {"ResetBtn", "QPushButton", QRect(880, 646, 100, 20), "New Patient", 12},
      {"HelpBtn", "QPushButton", QRect(110, 646, 100, 20), "User Guide", 12},
      {"PrintBtn", "QPushButton", QRect(20, 646, 80, 20), "Print", 12},
      {"CalendarBtn", "BevelButton", QRect(387, 644, 155, 24), "Course Calendar", 12},
      {"PreviewBtn", "BevelButton", QRect(222, 644, 155, 24), "Document Preview", 12},
      {"SaveBtn", "QPushButton", QRect(720, 646, 150, 20), "Save to Database", 12},
      {"PatientDatabaseBtn", "BevelButton", QRect(552, 644, 155, 24), "Patient Database", 12},
  };
  // The list is a function-local static, so the returned reference stays valid after the call and
  // callers need no copy.
  return expected;
}

// The focus chain from `first`, as far as it goes through `count` controls.
QStringList FocusChain(QWidget *first, int count) {
  // Reads Qt's focus ring directly instead of sending Tab keys. Nothing has to be active for that,
  // but a disabled or hidden control is listed too, since just its name and focus policy are
  // looked at.
  QStringList names;
  QWidget *w = first;
  // The count includes the start itself, and a null start gives an empty list. If the count is
  // larger than the number of listed controls in the ring, the walk comes round to `first` and
  // lists its name again instead of stopping.
  for (int i = 0; i < count && w != nullptr; ++i) {
    // The name is taken before the step, so `first` is listed without passing the test for a name
    // and a focus policy that the later widgets must pass.
    names << w->objectName();
    w = w->nextInFocusChain();
    // The ring also holds widgets on which Tab does not stop, such as labels, and widgets without
    // an object name; they are stepped over here. The comparison with `first` ends the search
    // after one full round. Without it the loop would never end if `first` took no focus itself
    // and the ring held no other candidate.
    while (w != nullptr && w != first && (w->objectName().isEmpty() || w->focusPolicy() == Qt::NoFocus))
      w = w->nextInFocusChain();
  }
  return names;
}

} // namespace

// QtTest runs the private slots in the order of their declaration, initTestCase before and
// cleanupTestCase after the tests, and takes the rows for tabOrder and helpTags from the slots of
// the same name with _data added. Each test fetches the window by itself, so a single one can be
// run by name. A new test that changes the window would have to restore it, because later tests
// compare with the values shown at opening.
class TestQelWndwLayout : public QObject {
  Q_OBJECT
private:
  // Owned by this class. It starts as null so that the delete in cleanupTestCase does nothing if
  // initTestCase ends before the assignment; QtTest calls the cleanup in that case as well.
  TestEnv *mEnv = nullptr;

private slots:
  void initTestCase() {
    mEnv = new TestEnv;
    // Must come before the first call of QelWndw::instance(), because the expected texts are those
    // of a fresh plan, for example "6000.0" for the total dose and "Course #1" for the title.
    ResetProgramState();
  }
  void cleanupTestCase() {
    // Asked first so that the cleanup does not call instance() when there is no window, as when
    // initTestCase failed and no test ran. instance() hands out a reference, hence the address-of
    // for the delete; references kept from earlier calls are invalid afterwards.
    if (QelWndw::exists())
      delete &QelWndw::instance();
    // Deleted last, so that the window's destructor still runs inside the test environment.
    delete mEnv;
  }

  // Every control of the layout, and nothing else, with its class, place,
  // text and font; all of them inside their group and none overlapping
  // another, except the totals row that covers the course list's bottom
  // pixel row on purpose.
  void widgetTreeMatchesTheLayout() {
    QelWndw &w = QelWndw::instance();
    // Checks the table, not the window: a row lost or added by mistake shows up here, before the
    // comparison. When a control is added to the window, the table and this number have to change
    // together.
    QCOMPARE(Expected().size(), 128);
    QEL_VERIFY_NO_FAULTS(CompareControls(&w, Expected()));
    // Receives the window without the table, so it judges the real widgets. A rectangle that is
    // wrong in the same way in the window and in the table passes the comparison above, but is
    // found here if it makes two controls collide.
    const QStringList layout = CheckControlLayout(&w);
    // The result must equal the single expected overlap exactly. A further finding fails, and so
    // does an empty list, which would mean that the two lists no longer share their pixel row. The
    // joined text puts all findings into the failure message, one to a line.
    QVERIFY2(layout == QStringList{QStringLiteral("CourseListBox overlaps TotalsListBox")},
             qPrintable(layout.join(QLatin1Char('\n'))));
    // QRect::bottom() is top + height - 1, so the course list ends at 285 + 142 - 1 = 426, which
    // is the top of the totals list in the table. This pins the overlap to exactly one row, where
    // the message checked above names just the two controls. geometry() is relative to the parent,
    // so the comparison relies on both lists having the same parent.
    QCOMPARE(w.TotalsListBox()->geometry().top(), w.CourseListBox()->geometry().bottom());
  }

  // Each accessor returns the control of its name, typed as its kind.
  void accessorsReturnTheirControls() {
    QelWndw &w = QelWndw::instance();
    // A sample of accessors over several kinds of control. The object names matter beyond this
    // test: the table, the tab lists and the findChild calls below all address the controls by
    // them, so a renamed control must be renamed in those places too.
    QCOMPARE(w.PatientName()->objectName(), QStringLiteral("PatientName"));
    QCOMPARE(w.CourseListBox()->objectName(), QStringLiteral("CourseListBox"));
    QCOMPARE(w.AlphaBetaArrows()->objectName(), QStringLiteral("AlphaBetaArrows"));
    QCOMPARE(w.MakeupBtn()->objectName(), QStringLiteral("MakeupBtn"));
    // The text sits two levels deep, in GroupBox11 and through it in IMRGroupBox. The parents are
    // checked because a Qt widget moves, hides and is disabled together with its parent.
    QCOMPARE(w.InclText()->parentWidget(), w.GroupBox11());
    QCOMPARE(w.GroupBox11()->parentWidget(), w.IMRGroupBox());
  }

  // The whole Tab cycle: every control that takes the focus, group by group
  // in the order of the groups' tab indexes, within a group by its own.
  void wholeTabCycle() {
    // 48 names: 10 from the two header groups, 12 from the biology group, 22 from the IMR group
    // and 4 from the bottom row. The order is not the visual one; the gender buttons come before
    // the patient name, for example, and ABMenu comes before BioModelMenu although it lies below
    // it. InclText and TotalsListBox are left out on purpose, as Tab is not to stop on them.
    const QStringList expected = {
        u"PatientMaleBtn"_s,
        u"PatientFemaleBtn"_s,
        u"PatientName"_s,
        u"PatientID"_s,
        u"PatientSite"_s,
        u"PatientMisc"_s,
        u"PatientRevision"_s,
        u"DoctorName"_s,
        u"ResidentName"_s,
        u"PlannerName"_s,
        u"ProlifCheckBox"_s,
        u"ABMenu"_s,
        u"BioModelMenu"_s,
        u"AcuteBtn"_s,
        u"LateBtn"_s,
        u"GenericBtn"_s,
        u"AlphaBetaField"_s,
        u"DTField"_s,
        u"Use2ABCheckBox"_s,
        u"LQModeMenu"_s,
        u"UseTangentCheckBox"_s,
        u"GARatioField"_s,
        u"CourseBIDCheckBox"_s,
        u"CourseTDLock"_s,
        u"CourseNumFLock"_s,
        u"CourseRxFLock"_s,
        u"CourseTimeLock"_s,
        u"CourseDRLock"_s,
        u"CourseTypeMenu"_s,
        u"CourseIsotopeMenu"_s,
        u"CourseIncludeCheckBox"_s,
        u"CourseTxDaysPerWkMenu"_s,
        u"CourseListBox"_s,
        u"CourseSimCheckBox"_s,
        u"CoursePlanCheckBox"_s,
        u"CourseTitle"_s,
        u"CourseTD"_s,
        u"CourseNumF"_s,
        u"CourseRxF"_s,
        u"CourseDoseRxPct"_s,
        u"CourseDoseRate"_s,
        u"CourseTime"_s,
        u"CourseRBE"_s,
        u"CourseDoseTxPct"_s,
        u"ResetBtn"_s,
        u"HelpBtn"_s,
        u"PrintBtn"_s,
        u"SaveBtn"_s,
    };
    QelWndw &w = QelWndw::instance();
    // The length passed on comes from the list itself, so adding a name also lengthens the walk.
    // The start control has to be the first name of the list, otherwise the result is shifted
    // against it.
    QCOMPARE(TabCycle(w.PatientMaleBtn(), w.centralWidget(), expected.size()), expected);
  }

  // Tab moves along the tab indexes, across the groups, skipping what takes
  // no focus (labels, arrows, popup arrows, bevel buttons, canvases).
  void tabOrder_data() {
    // The column type has to be the one that QFETCH names in tabOrder, or QtTest aborts. The first
    // name of a row is the control to start from and the length of the row is the number of
    // controls to walk, so a row can cover any stretch of the cycle.
    QTest::addColumn<QStringList>("chain");
    // Ten controls in two group boxes: the step from PatientRevision to DoctorName leaves
    // GroupBox10 and enters GroupBox1.
    QTest::newRow("patient fields") << QStringList{
        u"PatientMaleBtn"_s, u"PatientFemaleBtn"_s, u"PatientName"_s, u"PatientID"_s,    u"PatientSite"_s,
        u"PatientMisc"_s,    u"PatientRevision"_s,  u"DoctorName"_s,  u"ResidentName"_s, u"PlannerName"_s};
    // Begins right after the stretch of the row above, since PlannerName is followed by
    // ProlifCheckBox in the full cycle, and ends with its twelfth name, GARatioField, just before
    // the course controls.
    QTest::newRow("biology") << QStringList{
        u"ProlifCheckBox"_s, u"ABMenu"_s,     u"BioModelMenu"_s,       u"AcuteBtn"_s,
        u"LateBtn"_s,        u"GenericBtn"_s, u"AlphaBetaField"_s,     u"DTField"_s,
        u"Use2ABCheckBox"_s, u"LQModeMenu"_s, u"UseTangentCheckBox"_s, u"GARatioField"_s};
    // tabOrder looks for this row by its tag and collects the names in another way for it.
    // Renaming the tag here alone would send the row through the plain walk.
    QTest::newRow("course fields") << QStringList{u"CourseTitle"_s, u"CourseTD"_s,        u"CourseNumF"_s,
                                                  u"CourseRxF"_s,   u"CourseDoseRxPct"_s, u"CourseDoseRate"_s,
                                                  u"CourseTime"_s,  u"CourseRBE"_s,       u"CourseDoseTxPct"_s};
    // SaveBtn is the last stop of the cycle, so the third name can be reached just by passing the
    // end of the ring. FocusChain notes PrintBtn, steps to SaveBtn, then skips whatever takes no
    // focus until it meets PatientMaleBtn.
    QTest::newRow("button row wraps to the top") << QStringList{u"PrintBtn"_s, u"SaveBtn"_s, u"PatientMaleBtn"_s};
  }
  void tabOrder() {
    QFETCH(QStringList, chain);
    QelWndw &w = QelWndw::instance();
    // findChild searches all levels below the content area, which is needed because the fields sit
    // inside group boxes. A row must hold at least one name, as first() is not allowed on an empty
    // list.
    QWidget *first = w.centralWidget()->findChild<QWidget *>(chain.first());
    // A misspelled start name gives null and ends the row here. Without the check FocusChain would
    // return an empty list, and the failure would look like a wrong tab order.
    QVERIFY(first);
    // The row's length bounds the walk, so the controls that follow the stretch are not compared.
    // The tag test below compares the characters, not the pointers, because its right side is a
    // QByteArray.
    QStringList got = FocusChain(first, int(chain.size()));
    // Between the course fields the chain passes other IMR controls; keep
    // only the ones the row names.
    if (QTest::currentDataTag() == QByteArray("course fields"))
      got = FocusOrder(first, chain);
    QCOMPARE(got, chain);
  }

  // After opening, before any edit: empty fields, no gender or reaction chosen,
  // the first popup items, the design texts of the display labels, and the
  // buttons that wait for their windows disabled.
  void initialStates() {
    QelWndw &w = QelWndw::instance();
    // The eight fields share one check line, so the object name in the message is what tells which
    // of them failed.
    for (QLineEdit *field : {w.PatientName(), w.PatientID(), w.PatientSite(), w.PatientMisc(), w.PatientRevision(),
                             w.DoctorName(), w.ResidentName(), w.PlannerName()})
      QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    // The biology group shows the plan's acute values.
    QCOMPARE(w.AlphaBetaField()->text(), QStringLiteral("10.00"));
    QCOMPARE(w.DTField()->text(), QStringLiteral("20.00"));
    // The three values fit together: the transition dose 20 is twice the alpha/beta ratio 10, and
    // the tangent to the LQ curve at that dose has the slope 1 + 2 * 20 / 10 = 5 relative to
    // alpha, which is this ratio.
    QCOMPARE(w.GARatioField()->text(), QStringLiteral("5.00"));
    // The Open event has shown the active course (a new one).
    QCOMPARE(w.CourseTD()->text(), QStringLiteral("6000.0"));
    // The list type is spelled out because the elements are of different classes, radio buttons
    // and check boxes; a plain braced list, as in the loop above, can't deduce a common type from
    // them.
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{w.PatientFemaleBtn(), w.LateBtn(),
                                                                       w.ProlifCheckBox(), w.CourseIncludeCheckBox()})
      QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
    // The header shows the new plan's patient, whose gender is "M".
    QVERIFY(w.PatientMaleBtn()->isChecked());
    QCOMPARE(w.ABMenu()->count(), 1); // "none": no biology file in the test folder
    QCOMPARE(w.BioModelMenu()->count(), 2);
    // Item indexes start at 0, so this is the sixth modality. Checking the text at a fixed index
    // also guards the order of the items, which a count alone would not.
    QCOMPARE(w.CourseTypeMenu()->itemText(5), QStringLiteral("Perm"));
    QCOMPARE(w.CourseIsotopeMenu()->count(), 8);
    // Index 7 is the last of the eight items counted above, so the two checks together pin the end
    // of the list.
    QCOMPARE(w.CourseIsotopeMenu()->itemText(7), QStringLiteral("Ra-226"));
    QCOMPARE(w.CourseTxDaysPerWkMenu()->count(), 7);
    // A disabled widget receives no mouse or keyboard input in Qt, so the totals row can be read
    // but not selected or edited.
    QVERIFY(!w.TotalsListBox()->isEnabled());
    QCOMPARE(w.IMRGroupBox()->title(), QStringLiteral("Integrated Multicourse Regimen (IMR)"));
    // The table holds the font size but not the weight, so bold is checked here on two samples,
    // with PrintBtn as the counterexample that must stay regular.
    QVERIFY(w.SaveBtn()->font().bold());
    QVERIFY(w.BevelButton3()->font().bold());
    QVERIFY(!w.PrintBtn()->font().bold());
    // The course lists: fourteen columns of the same widths, 934 pixels in all.
    QCOMPARE(w.CourseListBox()->ColumnCount(), 14);
    // The totals list has no heading of its own and lies directly below the course list, so its
    // numbers can be assigned to a heading just if both lists use the same widths.
    QCOMPARE(w.CourseListBox()->ColumnWidths(), w.TotalsListBox()->ColumnWidths());
    int sum = 0;
    for (int c : w.CourseListBox()->ColumnWidths())
      sum += c;
    // 934 is also the width of both lists in the table, so the columns fill the list from edge to
    // edge. Widening one column means narrowing another by the same amount, in both lists.
    QCOMPARE(sum, 934);
    // The layout's "Acute BEDn" is rewritten by the recompute at open.
    QCOMPARE(w.CourseListBox()->Heading(10), QStringLiteral("A BEDn"));
    // Columns are counted from 0, so this is the third one.
    QCOMPARE(w.CourseListBox()->ColumnType(2), ListBox::CellType::CheckBox);
    QVERIFY(!w.TotalsListBox()->HasHeading());
    // The heading, eight rows (one for each of the course buttons BevelButton0 to BevelButton7)
    // and the frame at top and bottom add up to the list's full height of 142. If the row or
    // heading height changes, the eight courses no longer fill the list exactly, and the position
    // of the totals row has to be reconsidered.
    QCOMPARE(w.CourseListBox()->HeadingHeight() + 8 * w.CourseListBox()->RowHeight() +
                 2 * w.CourseListBox()->frameWidth(),
             142);
    // Pictures.
    QVERIFY(!w.BEDCanvas()->Backdrop().isNull());
    QVERIFY(!w.GARatioCanvas()->Backdrop().isNull());
    // A null picture is the expected state here: this canvas opens without a backdrop, unlike the
    // two checked above it.
    QVERIFY(w.StdFormula()->Backdrop().isNull());
    QVERIFY(!w.ESCBtn()->IconPicture().isNull());
    QVERIFY(!w.CalendarBtn()->IconPicture().isNull());
    // Not each bevel button carries a picture; this one must have its text alone.
    QVERIFY(w.ToleranceBtn()->IconPicture().isNull());
  }

  // Every control's help tag: the tagged ones with their text, all others
  // none (labels, arrows, canvases, "More...", the lists).
  void everyControlsHelpTag() {
    // The texts belong here exactly as the window sets them, including the blank at the end of
    // HelpBtn's and the lower-case start of MakeupBtn's, so they can't be tidied here alone. The
    // keys are object names. A key entered twice would not be reported, since a QHash keeps one
    // value for each key. A control without an entry is expected to have no tag, so giving the
    // window a new tag requires a new entry.
    static const QHash<QString, QString> kTags =
        {
            {u"PrintBtn"_s, u"Prints the calculation."_s},
            {u"HelpBtn"_s,
             u"Opens a local copy of the user guide in your web browser. Note: the internet version of the user guide may contain more up-to-date information than your local version. You can access the internet version from the Help menu. "_s},
            {u"PreviewBtn"_s, u"Opens the document preview window and sets the displayed document to be the Qel."_s},
            {u"CalendarBtn"_s, u"Opens the Course Calendar window."_s},
            {u"PatientDatabaseBtn"_s, u"Opens the Patient Database window."_s},
            {u"SaveBtn"_s, u"Saves the current patient in the SQL database."_s},
            {u"ResetBtn"_s, u"Resets the calculator to default values."_s},
            {u"PatientPopupArrow"_s,
             u"Select a name from the list of recent patients or enter manually in the edit field."_s},
            {u"PatientSitePopup"_s,
             u"Select a treatment site from this list or enter manually in the field on the left."_s},
            {u"PatientName"_s, u"Enter the patient name here."_s},
            {u"PatientID"_s, u"Enter the patient identifier here."_s},
            {u"PatientSite"_s, u"The treatment site."_s},
            {u"PatientMisc"_s, u"Enter any additional patient related information here."_s},
            {u"PatientRevision"_s,
             u"Enter an optional version identifier (e.g. 1,2,2a,3b, etc...) for the plan here. The version identifier is incorporated into the patient filename so changing the version will result in a new file and new entry in the patient database. Note that previous versions of the patient must be manually deleted from the Patients folder and SQL database."_s},
            {u"DoctorPopupArrow"_s, u"Select a doctor name or enter manually in the edit field."_s},
            {u"UserPopupArrow"_s, u"Select a planner name or enter manually in the edit field."_s},
            {u"ResidentPopupArrow"_s, u"Select a resident name or enter manually in the edit field."_s},
            {u"DoctorName"_s, u"Enter the doctor name here."_s},
            {u"ResidentName"_s, u"Enter the resident or another doctor name here."_s},
            {u"PlannerName"_s, u"Enter the planner's name here."_s},
            {u"ProlifCheckBox"_s,
             u"Enables cell repopulation correction using either the more generic k parameter method or the more complex Alpha, Tpot and Time parameters."_s},
            {u"ABMenu"_s,
             u"Select the alpha/beta ratio and repopulation parameters from data for various tissues which is stored in the QelData.txt file. See the help window for more information about this file and how you can modify it."_s},
            {u"BioModelMenu"_s, u"Select between the linear-quadratic (LQ) and older TDF calculation models."_s},
            {u"AcuteBtn"_s, u"Adjusts the LQ model for acute reactions."_s},
            {u"LateBtn"_s, u"Adjusts the LQ model for late reactions."_s},
            {u"GenericBtn"_s,
             u"Enables a simpler, more generic version of the LQ repopulation model based on a single parameter k."_s},
            {u"AlphaBetaField"_s, u"The LQ alpha/beta ratio."_s},
            {u"DTField"_s, u"The LQ-L transition dose DT in Gy."_s},
            {u"Use2ABCheckBox"_s, u"Constrains the LQ-L transition dose DT to equal twice the alpha/beta ratio."_s},
            {u"LQModeMenu"_s,
             u"Select between linear-quadratic (LQ) and linear-quadratic-linear (LQ-L) dose-response. To enable LQ-L calculations you must set the course modality to SBRT, SRS or HDR and also select LQ-L from this menu. All other course modalities (e.g. EBRT) ignore this menu setting and assume LQ response."_s},
            {u"UseTangentCheckBox"_s,
             u"Constrains the LQ-L final slope (gamma) to be the tangent to the LQ formula at DT."_s},
            {u"GARatioField"_s,
             u"The LQ-L gamma/alpha ratio. Note: when DT is constrained to be twice the alpha/beta ratio and the final slope gamma is also constrained to be the tangent at DT, then gamma/alpha = 5. This approximation is intended only for hypothetical modeling of dose response. It should not be used for any clinical purposes."_s},
            {u"ToleranceBtn"_s, u"Click to select normal tissue tolerance data."_s},
            {u"MakeupBtn"_s, u"opens the makeup course calculator."_s},
            {u"ESCBtn"_s, u"Opens the ESC window."_s},
            {u"GraphBtn"_s, u"Opens the BED Graphs window."_s},
            {u"BevelButton0"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"BevelButton1"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"BevelButton2"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"BevelButton3"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"BevelButton4"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"BevelButton5"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"BevelButton6"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"BevelButton7"_s,
             u"When this button is enabled, the buttons, menus and edit fields below apply to the indicated course."_s},
            {u"CourseTitle"_s, u"The name of this course (e.g. Primary, Boost, etc...)"_s},
            {u"CourseTitlePopupArrow"_s, u"Select a course title or enter manually in the title edit field."_s},
            {u"CourseTypeMenu"_s, u"Select the modality to be used to deliver the treatment."_s},
            {u"CourseIncludeCheckBox"_s,
             u"Checking this box includes this course in schedules and includes BEDn from this course in the calculation of total BED."_s},
            {u"CourseSimCheckBox"_s,
             u"When a course is marked as a simulation it is included in scheduling functions but is not included in the calculation of total BED."_s},
            {u"CoursePlanCheckBox"_s,
             u"When checked, indicates that the treatment plan for this course has been completed. For example, check this box to identify a previous treatment for calculation of recovery from late reactions."_s},
            {u"CourseTxDaysPerWkMenu"_s, u"Select the number of treatment days per week."_s},
            {u"CourseIsotopeMenu"_s, u"Select the radionuclide used for the brachytherapy treatment."_s},
            {u"CourseDoseRate"_s, u"The dose rate."_s},
            {u"CourseDRLock"_s,
             u"Locks the dose rate. When the dose rate is locked, changing the implant time field will therefore change the total dose and vice versa."_s},
            {u"CourseTD"_s, u"The total dose."_s},
            {u"CourseTDLock"_s,
             u"Locks the total dose. When the total dose is locked, changing the dose per fraction field will therefore change the number of fractions in order to maintain the locked total dose."_s},
            {u"CourseTime"_s, u"The implant duration in hours."_s},
            {u"CourseTimeLock"_s,
             u"Locks the implant time. When the time is locked, changing the dose rate field will therefore change the total dose and vice versa."_s},
            {u"CourseBIDCheckBox"_s, u"When checked, the fractions will be delivered twice daily (BID)."_s},
            {u"CourseNumF"_s, u"The number of fractions."_s},
            {u"CourseNumFLock"_s,
             u"Locks the number of fractions. When the number of fractions is locked, changing the dose per fraction field will therefore change the total dose and vice versa."_s},
            {u"CourseRBE"_s,
             u"The Relative Biological Effect (RBE) for the modality and energy used in this course."_s},
            {u"CourseRxF"_s, u"The dose per fraction."_s},
            {u"CourseRxFLock"_s,
             u"Locks the dose per fraction. When the dose per fraction is locked, changing the number of fractions field will therefore change the total dose and vice versa."_s},
            {u"CourseDoseTxPct"_s,
             u"BED will be calculated to this % of the prescribed (Rx) dose. To calculate BED to the Rx target volume set this field to 100%. If a critical site receives a dose different from the Rx dose (e.g. cord dose is 105% of the Rx dose) enter the difference here to calculate BED to the critical site."_s},
            {u"CourseDoseRxPct"_s,
             u"The % isodose line to which the prescribed dose per fraction (in cGy) is being delivered. For most calculations simply set this field to 100%."_s},
        };
    // The table holds every control of the window (widgetTreeMatchesTheLayout),
    // so every control is checked, and every tagged one exists.
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(&QelWndw::instance(), Expected(), kTags));
  }

  void helpTags_data() {
    // The rows pass plain literals, which QtTest stores as QString when they are streamed into a
    // row. The columns therefore have to be QString as well, to match the QFETCH lines in
    // helpTags.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tag");
    QTest::newRow("PatientName") << "PatientName"
                                 << "Enter the patient name here.";
    // The compiler joins the adjacent literals into one string, so the blanks at the ends of the
    // pieces are part of the text, and the last one belongs to the tag itself.
    QTest::newRow("HelpBtn") << "HelpBtn"
                             << "Opens a local copy of the user guide in your web browser. Note: the internet "
                                "version of the user guide may contain more up-to-date information than your local "
                                "version. You can access the internet version from the Help menu. ";
    QTest::newRow("BevelButton7") << "BevelButton7"
                                  << "When this button is enabled, the buttons, menus and edit fields below apply "
                                     "to the indicated course.";
    QTest::newRow("MakeupBtn") << "MakeupBtn"
                               << "opens the makeup course calculator.";
    // For this row and the two after it the control must exist but have no tag. A tool tip that
    // was never set is a null QString, which compares equal to the empty string given here.
    QTest::newRow("label") << "StaticText26"
                           << "";
    QTest::newRow("More...") << "PatientInfoBtn"
                             << "";
    QTest::newRow("arrows") << "DTArrows"
                            << "";
  }
  // Reads a few tags straight from the widgets, without the CompareHelpTags helper, so a wrong
  // text in one of these samples is reported under the name of its row.
  void helpTags() {
    QFETCH(QString, name);
    QFETCH(QString, tag);
    QWidget *c = QelWndw::instance().centralWidget()->findChild<QWidget *>(name);
    // Keeps a missing control apart from a wrong tag, and protects the toolTip() call below from a
    // null pointer.
    QVERIFY(c);
    QCOMPARE(c->toolTip(), tag);
  }
};

// Supplies main(), which creates the application object that widgets need before it runs the
// tests, and returns the result as the exit code. The include after it is required because the
// Q_OBJECT class is declared in this .cpp file: the generated meta-object code must see the class
// definition, and without it the program would not link.
QTEST_MAIN(TestQelWndwLayout)
#include "test_qelwndw_layout.moc"
