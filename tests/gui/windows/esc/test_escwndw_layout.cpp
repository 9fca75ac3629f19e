/*
 * Checks the ESC window's look against fixed expectations: the place, class, text and font of its
 * controls, window flags, popup items, focus order, help tags and pictures. One table of controls
 * feeds both the layout test and the help tag test, while the other tests hold their expected
 * values themselves. Each test starts by discarding any window left from before, resetting the
 * program state and making a new window, so the tests don't depend on one another's order. The
 * test environment is made before the first of them and outlives the last window.
 */
#include "guisupport.h"
#include "testsupport.h"
#include "windows/esc/escwndw.h"

#include "services/menus.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QMenuBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The window's 53 controls: name, class, rectangle in the content area,
// text (a null string where the window fills it on opening from the course)
// and font size in pixels (0: not checked).
const QList<ExpectedControl> &Expected() {
  // Built on the first call and shared by later ones. Rectangles count from the content area even
  // for controls nested in a group: AltTargetBED at (156, 130) lies in GroupBox2 at (20, 118), so
  // its offset from that group's corner is (136, 12). When a group is moved, the rows of the
  // controls within it have to change too.
  static const QList<ExpectedControl> expected = {
      {u"AltBEDCanvas"_s, u"Canvas"_s, QRect(20, 22, 426, 84), QString(), 0},
      {u"GroupBox2"_s, u"QGroupBox"_s, QRect(20, 118, 426, 506), u""_s, 0},
      {u"TargetLabel"_s, u"QLabel"_s, QRect(32, 130, 115, 20), u"Target BED:"_s, 12},
      {u"AltTargetBED"_s, u"QLineEdit"_s, QRect(156, 130, 60, 20), QString(), 12},
      {u"AltTargetBEDArrows"_s, u"UpDownArrows"_s, QRect(223, 129, 13, 23), QString(), 0},
      {u"AltMatchTRCheckBox"_s, u"QCheckBox"_s, QRect(295, 130, 120, 20), u"Match IMR BED"_s, 12},
      {u"AltPCLabel"_s, u"QLabel"_s, QRect(32, 160, 115, 20), u"Repopulation:"_s, 12},
      {u"AltPC"_s, u"QLabel"_s, QRect(156, 160, 57, 20), QString(), 12},
      {u"AltStartDayCheckBox"_s, u"QCheckBox"_s, QRect(295, 160, 147, 20), u"Match IMR Calendar"_s, 12},
      {u"StaticText8"_s, u"QLabel"_s, QRect(32, 190, 115, 20), u"Biological model:"_s, 12},
      {u"AltBiologyBtn"_s, u"BevelButton"_s, QRect(156, 190, 280, 20), u"Repopulation Settings..."_s, 12},
      {u"StaticText2"_s, u"QLabel"_s, QRect(32, 220, 115, 20), u"ESC Presets:"_s, 12},
      {u"AltPresetMenu"_s, u"QComboBox"_s, QRect(156, 220, 280, 20), QString(), 12},
      {u"StaticText1"_s, u"QLabel"_s, QRect(32, 250, 115, 20), u"Title:"_s, 12},
      {u"AltTitle"_s, u"QLineEdit"_s, QRect(156, 250, 265, 20), QString(), 12},
      {u"AltTitlePopupArrow"_s, u"PopupArrow"_s, QRect(428, 256, 10, 13), QString(), 0},
      {u"StaticText5"_s, u"QLabel"_s, QRect(32, 280, 115, 20), u"Modality:"_s, 12},
      {u"AltCourseTypemenu"_s, u"QComboBox"_s, QRect(156, 280, 105, 20), QString(), 12},
      {u"StaticText6"_s, u"QLabel"_s, QRect(32, 310, 115, 20), u"Radionuclide:"_s, 12},
      {u"AltIsotopeMenu"_s, u"QComboBox"_s, QRect(156, 310, 105, 20), QString(), 12},
      {u"AltThalfText"_s, u"QLabel"_s, QRect(279, 310, 101, 20), QString(), 10},
      {u"AltTxDaysLabel"_s, u"QLabel"_s, QRect(32, 340, 115, 20), u"Tx days/week:"_s, 12},
      {u"AltTxDaysPerWkMenu"_s, u"QComboBox"_s, QRect(156, 340, 105, 20), QString(), 12},
      {u"StaticText3"_s, u"QLabel"_s, QRect(32, 370, 115, 20), u"Total dose:"_s, 12},
      {u"AltTotalDose"_s, u"QLabel"_s, QRect(156, 370, 213, 20), QString(), 12},
      {u"AltNumFLabel"_s, u"QLabel"_s, QRect(32, 400, 115, 20), u"# Fractions:"_s, 12},
      {u"AltNumFractions"_s, u"QLineEdit"_s, QRect(156, 400, 60, 20), QString(), 12},
      {u"AltNumFracArrows"_s, u"UpDownArrows"_s, QRect(223, 399, 13, 23), QString(), 0},
      {u"AltBIDCheckBox"_s, u"QCheckBox"_s, QRect(243, 400, 55, 20), u"BID"_s, 12},
      {u"AltDaysText"_s, u"QLabel"_s, QRect(310, 400, 128, 20), QString(), 10},
      {u"AltTxPctLabel"_s, u"QLabel"_s, QRect(32, 430, 115, 20), u"Calculate BED to:"_s, 12},
      {u"AltDoseTxPct"_s, u"QLineEdit"_s, QRect(156, 430, 60, 20), QString(), 12},
      {u"AltDoseTxPctArrows"_s, u"UpDownArrows"_s, QRect(223, 429, 13, 23), QString(), 0},
      {u"AltTxPctLabel1"_s, u"QLabel"_s, QRect(245, 429, 79, 20), u"% of the Rx"_s, 10},
      {u"AltRxPctLabel"_s, u"QLabel"_s, QRect(32, 460, 115, 20), u"Rx to % isodose:"_s, 12},
      {u"AltDoseRxPct"_s, u"QLineEdit"_s, QRect(156, 460, 60, 20), QString(), 12},
      {u"AltDoseRxPctArrows"_s, u"UpDownArrows"_s, QRect(223, 459, 13, 23), QString(), 0},
      {u"AltDpfLabel"_s, u"QLabel"_s, QRect(32, 510, 115, 20), u"Rx fraction:"_s, 14},
      {u"GroupBox1"_s, u"QGroupBox"_s, QRect(156, 490, 280, 60), u""_s, 0},
      {u"AltDosePerFraction"_s, u"QTextEdit"_s, QRect(164, 500, 264, 26), QString(), 14},
      {u"AltDpF2Label"_s, u"QTextEdit"_s, QRect(164, 526, 264, 17), QString(), 10},
      {u"AltTimeLabel"_s, u"QLabel"_s, QRect(32, 562, 115, 20), u"Time/fraction (hr):"_s, 12},
      {u"AltTime"_s, u"QLineEdit"_s, QRect(156, 562, 60, 20), QString(), 12},
      {u"AltTimeArrows"_s, u"UpDownArrows"_s, QRect(223, 561, 13, 23), QString(), 0},
      {u"AltDRLabel"_s, u"QLabel"_s, QRect(245, 562, 118, 20), u"Dose rate (cGy/hr):"_s, 12},
      {u"AltDoseRate"_s, u"QLabel"_s, QRect(372, 562, 65, 20), QString(), 12},
      {u"AltRBELabel"_s, u"QLabel"_s, QRect(32, 594, 115, 20), u"RBE:"_s, 12},
      {u"AltRBE"_s, u"QLineEdit"_s, QRect(156, 594, 60, 20), QString(), 12},
      {u"AltRBEArrows"_s, u"UpDownArrows"_s, QRect(223, 593, 13, 23), QString(), 0},
      {u"PrintBtn"_s, u"QPushButton"_s, QRect(20, 638, 80, 20), u"Print"_s, 12},
      {u"PreviewBtn"_s, u"BevelButton"_s, QRect(111, 636, 130, 24), u"Doc. Preview"_s, 12},
      {u"QelWndwBtn"_s, u"BevelButton"_s, QRect(254, 636, 110, 24), u"Qel"_s, 12},
      {u"OKButton"_s, u"QPushButton"_s, QRect(376, 638, 70, 20), u"Hide"_s, 12},
  };
  return expected;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last, and pairs popupItems with popupItems_data by name. Fresh() stands outside
// the slots section so that it isn't run as a test. mEnv is owned here from initTestCase to
// cleanupTestCase.
class TestESCWndwLayout : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;

  // Gives the calling test a new window. The reference is good until the next call, which deletes
  // that window, so tests keep it in a local variable and fetch it again each time.
  ESCWndw &Fresh() {
    // Asking exists() first avoids making a window through instance() just to delete it.
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    // The reset falls between the two windows: the old one is already gone, and the new one is
    // constructed from the reset state rather than from what an earlier test left.
    ResetProgramState();
    return ESCWndw::instance();
  }

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() {
    // The last test leaves its window open to deletion here. It has to go before mEnv, so that its
    // destructor still runs within the test environment.
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    delete mEnv;
  }

  // Every control of the layout, and nothing else, with its class, place,
  // text and font; each inside its group and none overlapping another.
  void widgetTreeMatchesTheLayout() {
    ESCWndw &w = Fresh();
    // Pins the size of the table itself, so a row lost or added while editing shows up here and
    // not only as a mismatch with the window. A new control needs both a row and a new count.
    QCOMPARE(Expected().size(), 53);
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, Expected()));
    // The Rx fraction box sits in the entry frame, its two texts in the box.
    QCOMPARE(w.GroupBox1()->parentWidget(), w.GroupBox2());
    // The table's coordinates don't tell who the parent is, so nesting is checked separately. This
    // text at (164, 500) sits 8 right of and 10 below the corner of GroupBox1 at (156, 490).
    QCOMPARE(w.AltDosePerFraction()->parentWidget(), w.GroupBox1());
    QCOMPARE(w.AltTargetBED()->parentWidget(), w.GroupBox2());
    // Print and the canvas are siblings outside the frame: the canvas ends at y = 106, the frame
    // spans 118 to 624, and the button starts at 638.
    QCOMPARE(w.PrintBtn()->parentWidget(), w.AltBEDCanvas()->parentWidget());
    // Bold type and alignment have no column in the table, so the two labels that need them are
    // checked by hand.
    QVERIFY(w.AltDpfLabel()->font().bold());
    // The mask drops the vertical alignment bits, so a label centred both ways passes as well as
    // one centred horizontally.
    QCOMPARE(w.AltDRLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  }

  // A fixed window of 466 x 680 below its menu bar, hidden when made, that
  // can be closed and minimised but not zoomed.
  void windowProperties() {
    ESCWndw &w = Fresh();
    QCOMPARE(w.objectName(), QStringLiteral("ESCWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Equivalent Single Course (ESC)"));
    QVERIFY(!w.isVisible());
    // This size leaves a margin of 20 at the right and bottom: the frame ends at x = 20 + 426 =
    // 446, and the lowest buttons at y = 636 + 24 = 660.
    QCOMPARE(ContentOf(&w)->size(), QSize(466, 680));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
    // menuWidget() returns null when no bar was set, whereas QMainWindow::menuBar() would create
    // an empty one and hide its absence.
    auto *bar = qobject_cast<QMenuBar *>(w.menuWidget());
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("ESCMenuBar"));
    QVERIFY(FindMenuItem(bar, QStringLiteral("EditCopyCourse")));
    QCOMPARE(FindMenuItem(bar, QStringLiteral("FilePrint"))->text(), QStringLiteral("Print ESC Results..."));
  }

  // The popups' items, in their orders: the modality popup does not follow
  // the modality codes.
  void popupItems_data() {
    // Column names and types must match the QFETCH calls in popupItems, which runs once for each
    // row added below.
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("modality") << u"AltCourseTypemenu"_s
                              << QStringList{u"EBRT"_s, u"SBRT"_s, u"SRS"_s, u"HDR"_s, u"LDR"_s, u"Perm"_s};
    QTest::newRow("radionuclide") << u"AltIsotopeMenu"_s
                                  << QStringList{u"Co-60"_s,  u"Pd-103"_s, u"I-125"_s,  u"Cs-137"_s,
                                                 u"Ir-192"_s, u"Au-198"_s, u"Rn-222"_s, u"Ra-226"_s};
    // The items are texts counted from "1", so an item's index is one less than its number of
    // days: "5" is at index 4.
    QTest::newRow("days per week") << u"AltTxDaysPerWkMenu"_s
                                   << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
  }
  void popupItems() {
    QFETCH(QString, popup);
    QFETCH(QStringList, items);
    ESCWndw &w = Fresh();
    // findChild searches nested children too, which is needed because these popups lie in the
    // frame. It gives null if the name is missing or belongs to another class, hence the check
    // before use.
    auto *box = w.findChild<QComboBox *>(popup);
    QVERIFY(box);
    QStringList got;
    for (int i = 0; i < box->count(); ++i)
      got << box->itemText(i);
    // Comparing whole lists catches a missing, extra or misplaced item alike.
    QCOMPARE(got, items);
  }

  // The text fields follow one another in the design's order, and the
  // arrows, popup arrow, bevel buttons and canvas take no focus.
  void tabOrder() {
    ESCWndw &w = Fresh();
    // This is not the order from top to bottom: after AltRBE at y = 594 the focus goes back up to
    // AltDoseTxPct at 430 and AltDoseRxPct at 460.
    const QStringList fields = {u"AltTargetBED"_s, u"AltTitle"_s,     u"AltNumFractions"_s, u"AltTime"_s,
                                u"AltRBE"_s,       u"AltDoseTxPct"_s, u"AltDoseRxPct"_s};
    // The filter accepts line edits alone, so check boxes, popups and the QTextEdit controls may
    // come between the fields without affecting the comparison.
    const QStringList got = FocusOrder(w.AltTargetBED(), fields.size(),
                                       [](const QWidget *x) { return qobject_cast<const QLineEdit *>(x); });
    QCOMPARE(got, fields);
    // The element type is spelled out because the pointers are of different widget classes, from
    // which a plain braced list could not deduce a common type.
    for (QWidget *c : std::initializer_list<QWidget *>{w.AltTargetBEDArrows(), w.AltNumFracArrows(), w.AltTimeArrows(),
                                                       w.AltRBEArrows(), w.AltDoseRxPctArrows(), w.AltDoseTxPctArrows(),
                                                       w.AltTitlePopupArrow(), w.AltBiologyBtn(), w.PreviewBtn(),
                                                       w.QelWndwBtn(), w.AltBEDCanvas()})
      QVERIFY2(c->focusPolicy() == Qt::NoFocus, qPrintable(c->objectName()));
    QVERIFY(!w.PrintBtn()->isDefault());
    QVERIFY(!w.OKButton()->isDefault());
  }

  // The help tags, word for word; controls not listed have none.
  void helpTags() {
    // Keyed by object name. 23 of the 53 controls have an entry, which leaves 30, such as the
    // arrows and the plain captions, expected to have no tag. The space that ends the AltTargetBED
    // text is part of the expected string.
    const QHash<QString, QString> tags = {
        {u"AltTargetBED"_s,
         u"Enter the desired BED or set the neighboring checkbox to automatically match the BED of the "_s
         u"integrated multicourse regimen (IMR) of the Qel window. "_s},
        {u"AltMatchTRCheckBox"_s,
         u"When checked, the target BED for this calculator will automatically match the BED calculated for the "_s
         u"Integrated Multicourse Regimen (IMR) of the Qel window. Uncheck this control to manually enter a "_s
         u"different target BED."_s},
        {u"AltStartDayCheckBox"_s,
         u"When checked, the ESC treatment start date will match the earliest start date of the "_s
         u"IMR. Uncheck this control to manually enter a different ESC start date from the "_s
         u"calendar."_s},
        {u"AltBiologyBtn"_s,
         u"Press this button to reveal additional repopulation parameters and settings for the TDF calculation."_s},
        {u"AltPresetMenu"_s,
         u"These presets save time by automatically configuring the ESC calculator for common "_s
         u"calculations. The settings are defined in the QelPresets file. New presets can be added "_s
         u"to the file using a spreadsheet such as Excel."_s},
        {u"AltTitle"_s, u"The name of this course (e.g. CyberKnife, etc...)"_s},
        {u"AltTitlePopupArrow"_s, u"Select a title or enter manually in the title edit field."_s},
        {u"AltCourseTypemenu"_s, u"Select the modality to be used to deliver the treatment."_s},
        {u"AltIsotopeMenu"_s, u"Select the radionuclide used for the brachytherapy treatment."_s},
        {u"AltThalfText"_s, u"The radionuclide halflife (or avg life for permanent implants)."_s},
        {u"AltTxDaysPerWkMenu"_s, u"Select the number of treatment days per week."_s},
        {u"AltTotalDose"_s, u"The total dose of the equivalent single course."_s},
        {u"AltNumFractions"_s, u"The number of fractions in the equivalent single course regimen."_s},
        {u"AltBIDCheckBox"_s, u"When checked, the fractions will be delivered twice daily (BID)."_s},
        {u"AltDoseTxPct"_s,
         u"BED will be calculated to this % of the prescribed (Rx) dose. To calculate BED to the Rx target volume "_s
         u"set this field to 100%. If a critical site receives a dose different from the Rx dose (e.g. cord dose is "_s
         u"105% of the Rx dose) enter the difference here to calculate BED to the critical site."_s},
        {u"AltDoseRxPct"_s,
         u"The % isodose line to which the prescribed dose per fraction (in cGy) is being delivered. "_s
         u"For most calculations simply set this field to 100%."_s},
        {u"AltTime"_s, u"The implant duration for LDR brachytherapy."_s},
        {u"AltDoseRate"_s, u"The dose rate for LDR brachytherapy."_s},
        {u"AltRBE"_s, u"The relative biological effect for the modality."_s},
        {u"PrintBtn"_s, u"Prints the equivalent single course document."_s},
        {u"PreviewBtn"_s, u"Opens the document preview window and sets the window to display the ESC document."_s},
        {u"QelWndwBtn"_s, u"Opens the Qel window."_s},
        {u"OKButton"_s, u"Closes the ESC window."_s},
    };
    ESCWndw &w = Fresh();
    // The table is passed along with the tags so that controls without an entry can be covered
    // too.
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(&w, Expected(), tags));
  }

  // The pictures of the BED panel and the two bevel buttons.
  void pictures() {
    ESCWndw &w = Fresh();
    // The backdrop has the same size as the canvas's rectangle in the table, so the two must be
    // changed together.
    QCOMPARE(w.AltBEDCanvas()->Backdrop().size(), QSize(426, 84));
    QCOMPARE(w.PreviewBtn()->IconPicture().size(), QSize(16, 16));
    QCOMPARE(w.QelWndwBtn()->IconPicture().size(), QSize(16, 16));
    // This is the third BevelButton in the table, and it shows text without a picture.
    QVERIFY(w.AltBiologyBtn()->IconPicture().isNull());
  }
};

// Supplies main(), which creates the application object the widgets need and runs the slots. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header, so its generated code has to be compiled where the class is visible.
QTEST_MAIN(TestESCWndwLayout)
#include "test_escwndw_layout.moc"
