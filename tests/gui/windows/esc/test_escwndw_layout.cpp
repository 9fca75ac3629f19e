#include "guisupport.h"
#include "testsupport.h"
#include "windows/esc/escwndw.h"

#include "services/menus.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QMenuBar>
#include <QtTest>

namespace {

// The window's 53 controls: name, class, rectangle in the content area,
// text (a null string where the window fills it on opening from the course)
// and font size in pixels (0: not checked).
const QList<ExpectedControl> &Expected() {
  static const QList<ExpectedControl> expected = {
      {"AltBEDCanvas", "Canvas", QRect(20, 22, 426, 84), QString(), 0},
      {"GroupBox2", "QGroupBox", QRect(20, 118, 426, 506), "", 0},
      {"TargetLabel", "QLabel", QRect(32, 130, 115, 20), "Target BED:", 12},
      {"AltTargetBED", "QLineEdit", QRect(156, 130, 60, 20), QString(), 12},
      {"AltTargetBEDArrows", "UpDownArrows", QRect(223, 129, 13, 23), QString(), 0},
      {"AltMatchTRCheckBox", "QCheckBox", QRect(295, 130, 120, 20), "Match IMR BED", 12},
      {"AltPCLabel", "QLabel", QRect(32, 160, 115, 20), "Repopulation:", 12},
      {"AltPC", "QLabel", QRect(156, 160, 57, 20), QString(), 12},
      {"AltStartDayCheckBox", "QCheckBox", QRect(295, 160, 147, 20), "Match IMR Calendar", 12},
      {"StaticText8", "QLabel", QRect(32, 190, 115, 20), "Biological model:", 12},
      {"AltBiologyBtn", "BevelButton", QRect(156, 190, 280, 20), "Repopulation Settings...", 12},
      {"StaticText2", "QLabel", QRect(32, 220, 115, 20), "ESC Presets:", 12},
      {"AltPresetMenu", "QComboBox", QRect(156, 220, 280, 20), QString(), 12},
      {"StaticText1", "QLabel", QRect(32, 250, 115, 20), "Title:", 12},
      {"AltTitle", "QLineEdit", QRect(156, 250, 265, 20), QString(), 12},
      {"AltTitlePopupArrow", "PopupArrow", QRect(428, 256, 10, 13), QString(), 0},
      {"StaticText5", "QLabel", QRect(32, 280, 115, 20), "Modality:", 12},
      {"AltCourseTypemenu", "QComboBox", QRect(156, 280, 105, 20), QString(), 12},
      {"StaticText6", "QLabel", QRect(32, 310, 115, 20), "Radionuclide:", 12},
      {"AltIsotopeMenu", "QComboBox", QRect(156, 310, 105, 20), QString(), 12},
      {"AltThalfText", "QLabel", QRect(279, 310, 101, 20), QString(), 10},
      {"AltTxDaysLabel", "QLabel", QRect(32, 340, 115, 20), "Tx days/week:", 12},
      {"AltTxDaysPerWkMenu", "QComboBox", QRect(156, 340, 105, 20), QString(), 12},
      {"StaticText3", "QLabel", QRect(32, 370, 115, 20), "Total dose:", 12},
      {"AltTotalDose", "QLabel", QRect(156, 370, 213, 20), QString(), 12},
      {"AltNumFLabel", "QLabel", QRect(32, 400, 115, 20), "# Fractions:", 12},
      {"AltNumFractions", "QLineEdit", QRect(156, 400, 60, 20), QString(), 12},
      {"AltNumFracArrows", "UpDownArrows", QRect(223, 399, 13, 23), QString(), 0},
      {"AltBIDCheckBox", "QCheckBox", QRect(243, 400, 55, 20), "BID", 12},
      {"AltDaysText", "QLabel", QRect(310, 400, 128, 20), QString(), 10},
      {"AltTxPctLabel", "QLabel", QRect(32, 430, 115, 20), "Calculate BED to:", 12},
      {"AltDoseTxPct", "QLineEdit", QRect(156, 430, 60, 20), QString(), 12},
      {"AltDoseTxPctArrows", "UpDownArrows", QRect(223, 429, 13, 23), QString(), 0},
      {"AltTxPctLabel1", "QLabel", QRect(245, 429, 79, 20), "% of the Rx", 10},
      {"AltRxPctLabel", "QLabel", QRect(32, 460, 115, 20), "Rx to % isodose:", 12},
      {"AltDoseRxPct", "QLineEdit", QRect(156, 460, 60, 20), QString(), 12},
      {"AltDoseRxPctArrows", "UpDownArrows", QRect(223, 459, 13, 23), QString(), 0},
      {"AltDpfLabel", "QLabel", QRect(32, 510, 115, 20), "Rx fraction:", 14},
      {"GroupBox1", "QGroupBox", QRect(156, 490, 280, 60), "", 0},
      {"AltDosePerFraction", "QTextEdit", QRect(164, 500, 264, 26), QString(), 14},
      {"AltDpF2Label", "QTextEdit", QRect(164, 526, 264, 17), QString(), 10},
      {"AltTimeLabel", "QLabel", QRect(32, 562, 115, 20), "Time/fraction (hr):", 12},
      {"AltTime", "QLineEdit", QRect(156, 562, 60, 20), QString(), 12},
      {"AltTimeArrows", "UpDownArrows", QRect(223, 561, 13, 23), QString(), 0},
      {"AltDRLabel", "QLabel", QRect(245, 562, 118, 20), "Dose rate (cGy/hr):", 12},
      {"AltDoseRate", "QLabel", QRect(372, 562, 65, 20), QString(), 12},
      {"AltRBELabel", "QLabel", QRect(32, 594, 115, 20), "RBE:", 12},
      {"AltRBE", "QLineEdit", QRect(156, 594, 60, 20), QString(), 12},
      {"AltRBEArrows", "UpDownArrows", QRect(223, 593, 13, 23), QString(), 0},
      {"PrintBtn", "QPushButton", QRect(20, 638, 80, 20), "Print", 12},
      {"PreviewBtn", "BevelButton", QRect(111, 636, 130, 24), "Doc. Preview", 12},
      {"QelWndwBtn", "BevelButton", QRect(254, 636, 110, 24), "Qel", 12},
      {"OKButton", "QPushButton", QRect(376, 638, 70, 20), "Hide", 12},
  };
  return expected;
}

} // namespace

class TestESCWndwLayout : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;

  ESCWndw &Fresh() {
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    InitGlobals();
    return ESCWndw::instance();
  }

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() {
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    delete mEnv;
  }

  // Every control of the layout, and nothing else, with its class, place,
  // text and font; each inside its group and none overlapping another.
  void widgetTreeMatchesTheLayout() {
    ESCWndw &w = Fresh();
    QCOMPARE(Expected().size(), 53);
    const QStringList faults = CompareControls(&w, Expected());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    const QStringList layout = CheckControlLayout(&w);
    QVERIFY2(layout.isEmpty(), qPrintable(layout.join(QLatin1Char('\n'))));
    // The Rx fraction box sits in the entry frame, its two texts in the box.
    QCOMPARE(w.GroupBox1()->parentWidget(), w.GroupBox2());
    QCOMPARE(w.AltDosePerFraction()->parentWidget(), w.GroupBox1());
    QCOMPARE(w.AltTargetBED()->parentWidget(), w.GroupBox2());
    QCOMPARE(w.PrintBtn()->parentWidget(), w.AltBEDCanvas()->parentWidget());
    QVERIFY(w.AltDpfLabel()->font().bold());
    QCOMPARE(w.AltDRLabel()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  }

  // A fixed window of 466 x 680 below its menu bar, hidden when made, that
  // can be closed and minimised but not zoomed.
  void windowProperties() {
    ESCWndw &w = Fresh();
    QCOMPARE(w.objectName(), QStringLiteral("ESCWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Equivalent Single Course (ESC)"));
    QVERIFY(!w.isVisible());
    QCOMPARE(ContentOf(&w)->size(), QSize(466, 680));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
    auto *bar = qobject_cast<QMenuBar *>(w.menuWidget());
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("ESCMenuBar"));
    QVERIFY(FindMenuItem(bar, QStringLiteral("EditCopyCourse")));
    QCOMPARE(FindMenuItem(bar, QStringLiteral("FilePrint"))->text(), QStringLiteral("Print ESC Results..."));
  }

  // The popups' items, in their orders: the modality popup does not follow
  // the modality codes.
  void popupItems_data() {
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("modality") << "AltCourseTypemenu" << QStringList{"EBRT", "SBRT", "SRS", "HDR", "LDR", "Perm"};
    QTest::newRow("radionuclide") << "AltIsotopeMenu"
                                  << QStringList{"Co-60", "Pd-103", "I-125", "Cs-137", "Ir-192", "Au-198",
                                                 "Rn-222", "Ra-226"};
    QTest::newRow("days per week") << "AltTxDaysPerWkMenu" << QStringList{"1", "2", "3", "4", "5", "6", "7"};
  }
  void popupItems() {
    QFETCH(QString, popup);
    QFETCH(QStringList, items);
    ESCWndw &w = Fresh();
    auto *box = w.findChild<QComboBox *>(popup);
    QVERIFY(box);
    QStringList got;
    for (int i = 0; i < box->count(); ++i)
      got << box->itemText(i);
    QCOMPARE(got, items);
  }

  // The text fields follow one another in the design's order, and the
  // arrows, popup arrow, bevel buttons and canvas take no focus.
  void tabOrder() {
    ESCWndw &w = Fresh();
    const QStringList fields = {"AltTargetBED", "AltTitle", "AltNumFractions", "AltTime",
                                "AltRBE",       "AltDoseTxPct", "AltDoseRxPct"};
    QStringList got;
    QWidget *x = w.AltTargetBED();
    for (int guard = 0; guard < 200 && got.size() < fields.size(); ++guard, x = x->nextInFocusChain())
      if (qobject_cast<QLineEdit *>(x) && !got.contains(x->objectName()))
        got << x->objectName();
    QCOMPARE(got, fields);
    for (QWidget *c : std::initializer_list<QWidget *>{w.AltTargetBEDArrows(), w.AltNumFracArrows(),
                                                       w.AltTimeArrows(), w.AltRBEArrows(), w.AltDoseRxPctArrows(),
                                                       w.AltDoseTxPctArrows(), w.AltTitlePopupArrow(),
                                                       w.AltBiologyBtn(), w.PreviewBtn(), w.QelWndwBtn(),
                                                       w.AltBEDCanvas()})
      QVERIFY2(c->focusPolicy() == Qt::NoFocus, qPrintable(c->objectName()));
    QVERIFY(!w.PrintBtn()->isDefault());
    QVERIFY(!w.OKButton()->isDefault());
  }

  // The help tags, word for word; controls not listed have none.
  void helpTags() {
    const QHash<QString, QString> tags = {
        {"AltTargetBED", "Enter the desired BED or set the neighboring checkbox to automatically match the BED of the "
                         "integrated multicourse regimen (IMR) of the Qel window. "},
        {"AltMatchTRCheckBox",
         "When checked, the target BED for this calculator will automatically match the BED calculated for the "
         "Integrated Multicourse Regimen (IMR) of the Qel window. Uncheck this control to manually enter a "
         "different target BED."},
        {"AltStartDayCheckBox", "When checked, the ESC treatment start date will match the earliest start date of the "
                                "IMR. Uncheck this control to manually enter a different ESC start date from the "
                                "calendar."},
        {"AltBiologyBtn",
         "Press this button to reveal additional repopulation parameters and settings for the TDF calculation."},
        {"AltPresetMenu", "These presets save time by automatically configuring the ESC calculator for common "
                          "calculations. The settings are defined in the QelPresets file. New presets can be added "
                          "to the file using a spreadsheet such as Excel."},
        {"AltTitle", "The name of this course (e.g. CyberKnife, etc...)"},
        {"AltTitlePopupArrow", "Select a title or enter manually in the title edit field."},
        {"AltCourseTypemenu", "Select the modality to be used to deliver the treatment."},
        {"AltIsotopeMenu", "Select the radionuclide used for the brachytherapy treatment."},
        {"AltThalfText", "The radionuclide halflife (or avg life for permanent implants)."},
        {"AltTxDaysPerWkMenu", "Select the number of treatment days per week."},
        {"AltTotalDose", "The total dose of the equivalent single course."},
        {"AltNumFractions", "The number of fractions in the equivalent single course regimen."},
        {"AltBIDCheckBox", "When checked, the fractions will be delivered twice daily (BID)."},
        {"AltDoseTxPct",
         "BED will be calculated to this % of the prescribed (Rx) dose. To calculate BED to the Rx target volume "
         "set this field to 100%. If a critical site receives a dose different from the Rx dose (e.g. cord dose is "
         "105% of the Rx dose) enter the difference here to calculate BED to the critical site."},
        {"AltDoseRxPct", "The % isodose line to which the prescribed dose per fraction (in cGy) is being delivered. "
                         "For most calculations simply set this field to 100%."},
        {"AltTime", "The implant duration for LDR brachytherapy."},
        {"AltDoseRate", "The dose rate for LDR brachytherapy."},
        {"AltRBE", "The relative biological effect for the modality."},
        {"PrintBtn", "Prints the equivalent single course document."},
        {"PreviewBtn", "Opens the document preview window and sets the window to display the ESC document."},
        {"QelWndwBtn", "Opens the Qel window."},
        {"OKButton", "Closes the ESC window."},
    };
    ESCWndw &w = Fresh();
    for (const ExpectedControl &c : Expected()) {
      QWidget *control = w.findChild<QWidget *>(c.name);
      QVERIFY(control);
      QCOMPARE(control->toolTip(), tags.value(c.name));
    }
  }

  // The pictures of the BED panel and the two bevel buttons.
  void pictures() {
    ESCWndw &w = Fresh();
    QCOMPARE(w.AltBEDCanvas()->Backdrop().size(), QSize(426, 84));
    QCOMPARE(w.PreviewBtn()->IconPicture().size(), QSize(16, 16));
    QCOMPARE(w.QelWndwBtn()->IconPicture().size(), QSize(16, 16));
    QVERIFY(w.AltBiologyBtn()->IconPicture().isNull());
  }
};

QTEST_MAIN(TestESCWndwLayout)
#include "test_escwndw_layout.moc"
