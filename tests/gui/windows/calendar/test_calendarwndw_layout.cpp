// The calendar window as it is built: its settings, every control in its
// place with its class, text and font, the tab order and the help tags.

#include "calendarfixture.h"
#include "guisupport.h"
#include "testsupport.h"

#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// The window's 67 controls: name, class, place in the content area (also
// inside a group box), text (null: written by the opening) and font size in
// pixels (0: the platform's size, or no text).
const QList<ExpectedControl> &Expected() {
  // Built once, on the first call, and handed out by reference, so the tests share one table. The
  // rows count 40 for the course group, 11 for the month group and 16 below. The rectangles are in
  // the content area's coordinates even for a group's children: TRButton at (846, 323) in
  // GroupBox1 at (20, 316) sits at (826, 7) in its parent. "" and QString() are not
  // interchangeable here: the first is empty but not null.
  static const QList<ExpectedControl> expected = {
      // The course group.
      {"GroupBox1", "QGroupBox", QRect(20, 316, 963, 270), "", 12},
      {"TRButton", "QRadioButton", QRect(846, 323, 55, 20), "IMR", 12},
      {"ERButton", "QRadioButton", QRect(909, 323, 60, 20), "ESC", 12},
      {"BevelButton0", "BevelButton", QRect(32, 498, 105, 22), "Course 1", 12},
      {"BevelButton1", "BevelButton", QRect(150, 498, 105, 22), "Course 2", 12},
      {"BevelButton2", "BevelButton", QRect(268, 498, 105, 22), "Course 3", 12},
      {"BevelButton3", "BevelButton", QRect(387, 498, 105, 22), "Course 4", 12},
      {"CourseNumFLabel", "QLabel", QRect(318, 553, 75, 20), "# Fractions:", 12},
      {"CourseBIDCheckBox", "QCheckBox", QRect(451, 553, 51, 20), "BID", 12},
      {"Separator1", "Separator", QRect(835, 323, 5, 20), QString(), 0},
      {"CourseNameCanvas", "Canvas", QRect(32, 528, 341, 20), QString(), 0},
      {"CourseIncludeCheckBox", "QCheckBox", QRect(33, 553, 75, 20), "Include", 12},
      {"BevelButton4", "BevelButton", QRect(505, 498, 105, 22), "Course 5", 12},
      {"BevelButton5", "BevelButton", QRect(624, 498, 105, 22), "Course 6", 12},
      {"BevelButton6", "BevelButton", QRect(742, 498, 105, 22), "Course 7", 12},
      {"BevelButton7", "BevelButton", QRect(861, 498, 105, 22), "Course 8", 12},
      {"CourseSimCheckBox", "QCheckBox", QRect(208, 553, 95, 20), "Simulation", 12},
      {"CourseListBox", "ListBox", QRect(35, 348, 934, 142), QString(), 10},
      {"CourseTxDaysPerWkMenu", "QComboBox", QRect(614, 553, 50, 20), QString(), 12},
      {"CourseTxDaysLabel", "QLabel", QRect(512, 553, 95, 20), "Tx days/week:", 12},
      {"PatientNameText", "QLabel", QRect(35, 326, 790, 15), QString(), 10},
      {"CourseNumF", "QLabel", QRect(401, 553, 25, 20), QString(), 12},
      {"CourseSequence", "QLabel", QRect(113, 553, 90, 20), QString(), 12},
      {"StaticText5", "QLabel", QRect(670, 554, 60, 18), "Tx days:", 12},
      {"daybox0", "QCheckBox", QRect(734, 553, 20, 20), "", 12},
      {"daybox1", "QCheckBox", QRect(754, 553, 20, 20), "", 12},
      {"daybox2", "QCheckBox", QRect(774, 553, 20, 20), "", 12},
      {"daybox3", "QCheckBox", QRect(794, 553, 20, 20), "", 12},
      {"daybox4", "QCheckBox", QRect(814, 553, 20, 20), "", 12},
      {"daybox5", "QCheckBox", QRect(834, 553, 20, 20), "", 12},
      {"daybox6", "QCheckBox", QRect(854, 553, 20, 20), "", 12},
      {"StaticText6", "QLabel", QRect(734, 534, 20, 18), "S", 10},
      {"StaticText7", "QLabel", QRect(754, 534, 20, 18), "M", 10},
      {"StaticText8", "QLabel", QRect(774, 534, 20, 18), "T", 10},
      {"StaticText9", "QLabel", QRect(794, 534, 20, 18), "W", 10},
      {"StaticText10", "QLabel", QRect(814, 534, 20, 18), "T", 10},
      {"StaticText11", "QLabel", QRect(834, 534, 20, 18), "F", 10},
      {"StaticText12", "QLabel", QRect(854, 534, 20, 18), "S", 10},
      {"ResetDaysBtn", "BevelButton", QRect(886, 553, 80, 20), "Std. Week", 12},
      {"CourseNumFArrows", "UpDownArrows", QRect(431, 552, 13, 23), QString(), 0},
      // The month group.
      {"GroupBox2", "QGroupBox", QRect(20, 8, 963, 44), "", 12},
      {"MonthBack", "BevelButton", QRect(30, 20, 80, 22), "Month <", 0},
      {"MonthFwd", "BevelButton", QRect(385, 20, 80, 22), "> Month", 0},
      {"YearArrows", "UpDownArrows", QRect(575, 21, 13, 23), QString(), 0},
      {"StaticText1", "QLabel", QRect(480, 21, 37, 20), "Year:", 12},
      {"CurrentMonthBtn", "BevelButton", QRect(122, 20, 120, 22), "Near Future", 12},
      {"ClearHolidaysBtn", "BevelButton", QRect(606, 20, 140, 22), "Clear Skip Days", 12},
      {"HolidaysMenu", "QComboBox", QRect(830, 21, 143, 20), QString(), 0},
      {"StaticText4", "QLabel", QRect(760, 21, 65, 20), "Holidays:", 12},
      {"YearField", "QLineEdit", QRect(519, 21, 50, 22), QString(), 12},
      {"AutoFitBtn", "BevelButton", QRect(254, 20, 120, 22), "Fit to Patient", 12},
      // The months, their holiday lines, the hints and the bottom row.
      {"Calendar1", "Canvas", QRect(20, 61, 225, 225), QString(), 0},
      {"Calendar2", "Canvas", QRect(267, 61, 225, 225), QString(), 0},
      {"Calendar3", "Canvas", QRect(514, 61, 225, 225), QString(), 0},
      {"OKButton", "QPushButton", QRect(900, 620, 80, 20), "Hide", 12},
      {"Calendar4", "Canvas", QRect(758, 61, 225, 225), QString(), 0},
      {"PrintTRBtn", "QPushButton", QRect(20, 620, 80, 20), "Print", 12},
      {"Month1Holidays", "QLabel", QRect(20, 291, 225, 15), QString(), 10},
      {"Month2Holidays", "QLabel", QRect(267, 291, 225, 15), QString(), 10},
      {"Month3Holidays", "QLabel", QRect(514, 291, 225, 15), QString(), 10},
      {"Month4Holidays", "QLabel", QRect(758, 292, 225, 15), QString(), 10},
      {"StaticText2", "QLabel", QRect(588, 590, 393, 15),
       "Shift-click on a calendar day to mark it as a non treatment \"skip over\" day.", 10},
      {"AutoCalcBtn", "QPushButton", QRect(174, 620, 180, 20), "Auto Sequence Courses", 12},
      {"StaticText3", "QLabel", QRect(35, 590, 538, 15),
       "Select a course and then click the calendar day the course starts.", 10},
      {"QelWndwBtn", "BevelButton", QRect(610, 618, 110, 24), "Qel", 12},
      {"SaveBtn", "QPushButton", QRect(730, 620, 160, 20), "Save to Database", 12},
      {"PreviewBtn", "BevelButton", QRect(445, 618, 155, 24), "Document Preview", 12},
  };
  return expected;
}

} // namespace

// The slots share one fixture and the single calendar window, which nothing resets between them.
// Qt Test runs them in the order they are declared, so a test added here that changes or shows the
// window would affect those after it; windowSettings, for one, needs the window still hidden.
class TestCalendarWndwLayout : public QObject {
  Q_OBJECT
  std::unique_ptr<CalendarFixture> mFixture;

  CalendarWndw &Window() { return CalendarWndw::instance(); }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<CalendarFixture>();
    // The calendar is not opened here, unlike in the menu tests, which go through
    // CalendarFixture::Open.
    mFixture->Fresh();
  }
  // Destroys the fixture when the last test is done, while the application object still exists,
  // rather than leaving it to the destructor of the test object.
  void cleanupTestCase() { mFixture.reset(); }

  // Every control, and nothing else, in its place with its class, text and
  // size; each lies inside its group and none overlaps another.
  void controlsMatchTheLayout() {
    CalendarWndw &c = Window();
    // 40 + 11 + 16 rows. A control added to the window needs both a row in the table and a new
    // number here; a row lost by accident stops the test at this line.
    QCOMPARE(Expected().size(), 67);
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&c, Expected()));
    // Each group holds its own controls.
    for (QWidget *w : std::initializer_list<QWidget *>{c.TRButton(), c.CourseListBox(), c.daybox6(),
                                                       c.CourseNumFArrows(), c.PatientNameText()})
      QCOMPARE(w->parentWidget(), c.GroupBox1());
    // A rectangle does not tell which widget is the parent, so samples of each group are asked
    // directly. The list's type is written out because the accessors return pointers to different
    // classes, and a bare braced list in a range-for needs one common type.
    for (QWidget *w : std::initializer_list<QWidget *>{c.MonthBack(), c.YearField(), c.YearArrows(), c.HolidaysMenu()})
      QCOMPARE(w->parentWidget(), c.GroupBox2());
    // The months belong to no group, so a month's rectangle in the table is also its position in
    // its parent.
    QCOMPARE(c.Calendar4()->parentWidget(), c.centralWidget());
  }

  // What the table does not show: bold texts, alignments, the popup's
  // items, the list's columns, the icons, and the buttons Return and Escape
  // never press.
  void settingsOfEachKind() {
    CalendarWndw &c = Window();
    // The first and the last course button stand for all eight. The object name goes into the
    // message because a failure in the loop would otherwise not tell which widget it was.
    for (QWidget *w :
         std::initializer_list<QWidget *>{c.BevelButton0(), c.BevelButton7(), c.PatientNameText(), c.SaveBtn()})
      QVERIFY2(w->font().bold(), qPrintable(w->objectName()));
    // Bold does not go with the class: ResetDaysBtn is a BevelButton like the course buttons, and
    // OKButton a QPushButton like SaveBtn, yet neither is bold.
    for (QWidget *w : std::initializer_list<QWidget *>{c.ResetDaysBtn(), c.OKButton(), c.AutoCalcBtn(),
                                                       c.CourseNumFLabel(), c.MonthBack()})
      QVERIFY2(!w->font().bold(), qPrintable(w->objectName()));
    // An alignment holds horizontal and vertical flags together. The mask drops the vertical ones,
    // which would otherwise make the comparison with a purely horizontal value fail.
    QCOMPARE(c.CourseTxDaysLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(c.StaticText5()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The "W" label and daybox3 below it share x = 794 and a width of 20, so centering puts the
    // letter over the middle of that column.
    QCOMPARE(c.StaticText9()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(c.CourseNumFLabel()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The items are gathered first so that one comparison covers their number, order and text.
    QStringList items;
    for (int i = 0; i < c.CourseTxDaysPerWkMenu()->count(); ++i)
      items << c.CourseTxDaysPerWkMenu()->itemText(i);
    QCOMPARE(items, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}));

    ListBox *list = c.CourseListBox();
    const QStringList headings = {u"#"_s,          u"Course Title"_s, u"Incl."_s,      u"Modality"_s,
                                  u"Total Dose"_s, u"# Frac."_s,      u"Dose/Frac."_s, u"Start Date"_s,
                                  u"End Date"_s,   u"# Days"_s,       u"Days/Wk"_s,    u"Gap"_s};
    // One width for each heading above, in the same order; a column added to the list needs an
    // entry in both. The widths are compared before the loop below uses its index into the
    // headings.
    const QList<int> widths = {30, 188, 30, 70, 80, 60, 80, 105, 105, 65, 70, 51};
    QCOMPARE(list->ColumnWidths(), widths);
    // The columns must use up the list's whole width: 30 + 188 + 30 + 70 + 80 + 60 + 80 + 105 +
    // 105 + 65 + 70 + 51 = 934, the width CourseListBox has in the table. Widening one column
    // means narrowing another.
    int sum = 0;
    for (int w : widths)
      sum += w;
    QCOMPARE(sum, list->width());
    // Columns count from 0, so column 2 is "Incl.", the one column with check boxes.
    for (int col = 0; col < list->ColumnCount(); ++col) {
      QCOMPARE(list->Heading(col), headings.at(col));
      QCOMPARE(list->ColumnType(col), col == 2 ? ListBox::CellType::CheckBox : ListBox::CellType::Text);
    }
    // This height enters the sum below: eight rows take 8 * 15 = 120 of the list's 142 pixels,
    // which leaves 22 for the headings and the frame's two edges.
    QCOMPARE(list->RowHeight(), 15);
    // Eight rows fill the list under its headings, with no scroll bar.
    QCOMPARE(list->HeadingHeight() + 8 * list->RowHeight() + 2 * list->frameWidth(), list->height());
    QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Tells only that a picture was set, not which one.
    QVERIFY(!c.QelWndwBtn()->IconPicture().isNull());
    QVERIFY(!c.PreviewBtn()->IconPicture().isNull());
    // A QPushButton with the focus clicks itself on Return if either property is set, so both must
    // be off.
    for (QPushButton *b : {c.OKButton(), c.PrintTRBtn(), c.AutoCalcBtn(), c.SaveBtn()})
      QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
    // The course buttons can stay down; ResetDaysBtn, of the same class, only acts when pressed.
    for (BevelButton *b : CourseButtons(c))
      QVERIFY(b->isCheckable());
    QVERIFY(!c.ResetDaysBtn()->isCheckable());
    // Nothing of the window is hidden; in IMR mode nothing is disabled.
    for (QWidget *w : c.centralWidget()->findChildren<QWidget *>())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        QVERIFY2(!w->isHidden() && w->isEnabledTo(&c), qPrintable(w->objectName()));
  }

  // A fixed content area of 1000 x 660 under the calendar's own menu bar,
  // with close and minimize buttons only; built hidden.
  void windowSettings() {
    CalendarWndw &c = Window();
    QCOMPARE(c.objectName(), QStringLiteral("CalendarWndw"));
    // While the window is hidden, isVisible() is false for its children too. That is why
    // settingsOfEachKind asks isHidden(), which is true only for a child hidden in its own right.
    QVERIFY(!c.isVisible());
    // The content area is measured, not the window, because the height of a menu bar inside the
    // window depends on the platform's style.
    QCOMPARE(c.centralWidget()->size(), QSize(1000, 660));
    // Equal limits mean the user cannot resize the window, and comparing them needs no figure for
    // the outer size.
    QCOMPARE(c.minimumSize(), c.maximumSize());
    // Tested flag by flag, since the value also carries the window type and other hints.
    const Qt::WindowFlags flags = c.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // menuBar() would create an empty bar if there were none and so hide its absence; menuWidget()
    // returns null then, the cast passes null on, and the next check ends the test before the bar
    // is used.
    auto *bar = qobject_cast<QMenuBar *>(c.menuWidget());
    QVERIFY(bar);
    // Menus are known by object name, so their titles may change. Actions without a menu are
    // passed over, but the order of the menus counts.
    QStringList menus;
    for (QAction *a : bar->actions())
      if (a->menu())
        menus << a->menu()->objectName();
    QCOMPARE(menus,
             (QStringList{u"FileMenu"_s, u"EditMenu"_s, u"FontMenu"_s, u"SizeMenu"_s, u"WindowMenu"_s, u"HelpMenu"_s}));
    // A size of 1 rules out a second item of the same name as well as a missing one.
    QCOMPARE(FindMenuItems(bar, QStringLiteral("FileOpenHolidays")).size(), 1);
    QCOMPARE(FindMenuItems(bar, QStringLiteral("FileSaveHolidays")).size(), 1);
  }

  // Tab goes through the course group, then the month group, then the
  // buttons of the bottom row, and wraps; what takes no focus (labels,
  // bevel buttons, arrows, canvases) is passed over.
  void tabOrder() {
    // The same order as the rows of Expected(), with the controls that take no focus left out: 14
    // in the course group, 2 in the month group and 4 at the bottom.
    const QStringList expected = {
        u"TRButton"_s,
        u"ERButton"_s,
        u"CourseBIDCheckBox"_s,
        u"CourseIncludeCheckBox"_s,
        u"CourseSimCheckBox"_s,
        u"CourseListBox"_s,
        u"CourseTxDaysPerWkMenu"_s,
        u"daybox0"_s,
        u"daybox1"_s,
        u"daybox2"_s,
        u"daybox3"_s,
        u"daybox4"_s,
        u"daybox5"_s,
        u"daybox6"_s,
        u"HolidaysMenu"_s,
        u"YearField"_s,
        u"OKButton"_s,
        u"PrintTRBtn"_s,
        u"AutoCalcBtn"_s,
        u"SaveBtn"_s,
    };
    CalendarWndw &c = Window();
    // The number of stops asked for comes from the list, so a name added there lengthens the walk
    // as well.
    QCOMPARE(TabCycle(c.TRButton(), c.centralWidget(), expected.size()), expected);
    // Two each of the bevel buttons, arrows and canvases. With this policy a click does not move
    // the focus to them either.
    for (QWidget *w : std::initializer_list<QWidget *>{c.MonthBack(), c.YearArrows(), c.Calendar1(),
                                                       c.CourseNameCanvas(), c.CourseNumFArrows(), c.BevelButton0()})
      QCOMPARE(w->focusPolicy(), Qt::NoFocus);
  }

  // The help tags the design gives, and no tag on any other control.
  void helpTags() {
    const QString course =
        QStringLiteral("When this button is enabled, the buttons, menus and edit fields below apply to the "
                       "indicated course.");
    // Holds 18 of the 67 controls. The full table is passed along with it below, so that a control
    // without an entry here, such as PrintTRBtn, is held to having no tag.
    const QHash<QString, QString> tags = {
        {u"BevelButton0"_s, course},
        {u"BevelButton1"_s, course},
        {u"BevelButton2"_s, course},
        {u"BevelButton3"_s, course},
        {u"BevelButton4"_s, course},
        {u"BevelButton5"_s, course},
        {u"BevelButton6"_s, course},
        {u"BevelButton7"_s, course},
        {u"CourseBIDCheckBox"_s, u"When checked, the fractions will be delivered twice daily (BID)."_s},
        {u"CourseIncludeCheckBox"_s, u"Checking this box includes this course in schedules and includes BEDn from this "
                                     u"course in the calculation of total BED."_s},
        {u"CourseSimCheckBox"_s, u"When a course is marked as a simulation it is included in scheduling functions but "
                                 u"is not included in the calculation of total BED."_s},
        {u"CourseTxDaysPerWkMenu"_s, u"Select the number of treatment days per week."_s},
        {u"ResetDaysBtn"_s, u"Resets Tx days to the standard week as defined in preferences."_s},
        {u"OKButton"_s, u"Hides this window."_s},
        {u"AutoCalcBtn"_s, u"Automatically schedules included courses in sequential order."_s},
        {u"QelWndwBtn"_s, u"Opens the Qel window."_s},
        {u"SaveBtn"_s, u"Saves the current patient in the SQL database."_s},
        {u"PreviewBtn"_s,
         u"Opens the document preview window and sets the displayed document to be the Course Calendar."_s},
    };
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(&Window(), Expected(), tags));
  }
};

// Supplies main(), which creates the application before the slots run, as widgets require. The
// .moc file is included below because the Q_OBJECT class is declared in a source file, not in a
// header.
QTEST_MAIN(TestCalendarWndwLayout)
#include "test_calendarwndw_layout.moc"
