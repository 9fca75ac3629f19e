// The ESC window's controls: one table row per control, in the window's
// coordinates (also inside the group boxes), with its text, font size, tab
// index and help tag.

#include "windows/esc/escwndw.h"

#include "widgets/controltable.h"

#include <array>

namespace {

constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// clang-format off
const std::array<ControlSpec, 53> kControls = {{
    // ---- The BED box and the entry frame ----
    {.name = "AltBEDCanvas", .kind = ControlKind::Canvas, .left = 20, .top = 22, .width = 426, .height = 84,
     .tabIndex = 5, .picture = "BeveledBlue426x84", .opaquePicture = true},
    {.name = "GroupBox2", .kind = ControlKind::GroupBox, .left = 20, .top = 118, .width = 426, .height = 506,
     .tabIndex = 0},
    {.name = "TargetLabel", .kind = ControlKind::Label, .left = 32, .top = 130, .width = 115, .height = 20,
     .text = "Target BED:", .fontSize = 12, .tabIndex = 24, .parent = "GroupBox2"},
    {.name = "AltTargetBED", .kind = ControlKind::LineEdit, .left = 156, .top = 130, .width = 60, .height = 20,
     .text = "000.00", .fontSize = 12, .tabIndex = 28,
     .helpTag = "Enter the desired BED or set the neighboring checkbox to automatically match the BED of the "
                "integrated multicourse regimen (IMR) of the Qel window. ",
     .parent = "GroupBox2"},
    {.name = "AltTargetBEDArrows", .kind = ControlKind::UpDownArrows, .left = 223, .top = 129, .width = 13,
     .height = 23, .tabIndex = 0, .parent = "GroupBox2"},
    {.name = "AltMatchTRCheckBox", .kind = ControlKind::CheckBox, .left = 295, .top = 130, .width = 120, .height = 20,
     .text = "Match IMR BED", .fontSize = 12, .tabIndex = 23,
     .helpTag = "When checked, the target BED for this calculator will automatically match the BED calculated for "
                "the Integrated Multicourse Regimen (IMR) of the Qel window. Uncheck this control to manually enter "
                "a different target BED.",
     .parent = "GroupBox2"},
    {.name = "AltPCLabel", .kind = ControlKind::Label, .left = 32, .top = 160, .width = 115, .height = 20,
     .text = "Repopulation:", .fontSize = 12, .tabIndex = 34, .parent = "GroupBox2"},
    {.name = "AltPC", .kind = ControlKind::Label, .left = 156, .top = 160, .width = 57, .height = 20, .fontSize = 12,
     .tabIndex = 35, .parent = "GroupBox2"},
    {.name = "AltStartDayCheckBox", .kind = ControlKind::CheckBox, .left = 295, .top = 160, .width = 147,
     .height = 20, .text = "Match IMR Calendar", .fontSize = 12, .tabIndex = 36,
     .helpTag = "When checked, the ESC treatment start date will match the earliest start date of the IMR. Uncheck "
                "this control to manually enter a different ESC start date from the calendar.",
     .parent = "GroupBox2"},
    {.name = "StaticText8", .kind = ControlKind::Label, .left = 32, .top = 190, .width = 115, .height = 20,
     .text = "Biological model:", .fontSize = 12, .tabIndex = 33, .parent = "GroupBox2"},
    {.name = "AltBiologyBtn", .kind = ControlKind::BevelButton, .left = 156, .top = 190, .width = 280, .height = 20,
     .text = "Repopulation Settings...", .fontSize = 12, .tabIndex = 37,
     .helpTag = "Press this button to reveal additional repopulation parameters and settings for the TDF "
                "calculation.",
     .parent = "GroupBox2"},
    {.name = "StaticText2", .kind = ControlKind::Label, .left = 32, .top = 220, .width = 115, .height = 20,
     .text = "ESC Presets:", .fontSize = 12, .tabIndex = 2, .parent = "GroupBox2"},
    {.name = "AltPresetMenu", .kind = ControlKind::PopupMenu, .left = 156, .top = 220, .width = 280, .height = 20,
     .fontSize = 12, .tabIndex = 3,
     .helpTag = "These presets save time by automatically configuring the ESC calculator for common calculations. "
                "The settings are defined in the QelPresets file. New presets can be added to the file using a "
                "spreadsheet such as Excel.",
     .parent = "GroupBox2"},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 32, .top = 250, .width = 115, .height = 20,
     .text = "Title:", .fontSize = 12, .tabIndex = 0, .parent = "GroupBox2"},
    {.name = "AltTitle", .kind = ControlKind::LineEdit, .left = 156, .top = 250, .width = 265, .height = 20,
     .fontSize = 12, .tabIndex = 29, .helpTag = "The name of this course (e.g. CyberKnife, etc...)",
     .parent = "GroupBox2"},
    {.name = "AltTitlePopupArrow", .kind = ControlKind::PopupArrow, .left = 428, .top = 256, .width = 10,
     .height = 13, .tabIndex = 1, .helpTag = "Select a title or enter manually in the title edit field.",
     .parent = "GroupBox2"},
    {.name = "StaticText5", .kind = ControlKind::Label, .left = 32, .top = 280, .width = 115, .height = 20,
     .text = "Modality:", .fontSize = 12, .tabIndex = 15, .parent = "GroupBox2"},
    {.name = "AltCourseTypemenu", .kind = ControlKind::PopupMenu, .left = 156, .top = 280, .width = 105,
     .height = 20, .text = "EBRT\nSBRT\nSRS\nHDR\nLDR\nPerm", .fontSize = 12, .tabIndex = 11,
     .helpTag = "Select the modality to be used to deliver the treatment.", .parent = "GroupBox2"},
    {.name = "StaticText6", .kind = ControlKind::Label, .left = 32, .top = 310, .width = 115, .height = 20,
     .text = "Radionuclide:", .fontSize = 12, .tabIndex = 18, .parent = "GroupBox2"},
    {.name = "AltIsotopeMenu", .kind = ControlKind::PopupMenu, .left = 156, .top = 310, .width = 105, .height = 20,
     .text = "Co-60\nPd-103\nI-125\nCs-137\nIr-192\nAu-198\nRn-222\nRa-226", .fontSize = 12, .tabIndex = 17,
     .helpTag = "Select the radionuclide used for the brachytherapy treatment.", .parent = "GroupBox2"},
    {.name = "AltThalfText", .kind = ControlKind::Label, .left = 279, .top = 310, .width = 101, .height = 20,
     .text = "73.8 days", .fontSize = 10, .tabIndex = 26,
     .helpTag = "The radionuclide halflife (or avg life for permanent implants).", .parent = "GroupBox2"},
    {.name = "AltTxDaysLabel", .kind = ControlKind::Label, .left = 32, .top = 340, .width = 115, .height = 20,
     .text = "Tx days/week:", .fontSize = 12, .tabIndex = 22, .parent = "GroupBox2"},
    {.name = "AltTxDaysPerWkMenu", .kind = ControlKind::PopupMenu, .left = 156, .top = 340, .width = 105,
     .height = 20, .text = "1\n2\n3\n4\n5\n6\n7", .fontSize = 12, .tabIndex = 21,
     .helpTag = "Select the number of treatment days per week.", .parent = "GroupBox2"},
    {.name = "StaticText3", .kind = ControlKind::Label, .left = 32, .top = 370, .width = 115, .height = 20,
     .text = "Total dose:", .fontSize = 12, .tabIndex = 7, .parent = "GroupBox2"},
    {.name = "AltTotalDose", .kind = ControlKind::Label, .left = 156, .top = 370, .width = 213, .height = 20,
     .fontSize = 12, .tabIndex = 8, .helpTag = "The total dose of the equivalent single course.",
     .parent = "GroupBox2"},
    {.name = "AltNumFLabel", .kind = ControlKind::Label, .left = 32, .top = 400, .width = 115, .height = 20,
     .text = "# Fractions:", .fontSize = 12, .tabIndex = 5, .parent = "GroupBox2"},
    {.name = "AltNumFractions", .kind = ControlKind::LineEdit, .left = 156, .top = 400, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 30,
     .helpTag = "The number of fractions in the equivalent single course regimen.", .parent = "GroupBox2"},
    {.name = "AltNumFracArrows", .kind = ControlKind::UpDownArrows, .left = 223, .top = 399, .width = 13,
     .height = 23, .tabIndex = 0, .parent = "GroupBox2"},
    {.name = "AltBIDCheckBox", .kind = ControlKind::CheckBox, .left = 243, .top = 400, .width = 55, .height = 20,
     .text = "BID", .fontSize = 12, .tabIndex = 9,
     .helpTag = "When checked, the fractions will be delivered twice daily (BID).", .parent = "GroupBox2"},
    {.name = "AltDaysText", .kind = ControlKind::Label, .left = 310, .top = 400, .width = 128, .height = 20,
     .fontSize = 10, .tabIndex = 4, .parent = "GroupBox2"},
    {.name = "AltTxPctLabel", .kind = ControlKind::Label, .left = 32, .top = 430, .width = 115, .height = 20,
     .text = "Calculate BED to:", .fontSize = 12, .tabIndex = 41, .parent = "GroupBox2"},
    {.name = "AltDoseTxPct", .kind = ControlKind::LineEdit, .left = 156, .top = 430, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 40,
     .helpTag = "BED will be calculated to this % of the prescribed (Rx) dose. To calculate BED to the Rx target "
                "volume set this field to 100%. If a critical site receives a dose different from the Rx dose "
                "(e.g. cord dose is 105% of the Rx dose) enter the difference here to calculate BED to the "
                "critical site.",
     .parent = "GroupBox2"},
    {.name = "AltDoseTxPctArrows", .kind = ControlKind::UpDownArrows, .left = 223, .top = 429, .width = 13,
     .height = 23, .tabIndex = 39, .parent = "GroupBox2"},
    {.name = "AltTxPctLabel1", .kind = ControlKind::Label, .left = 245, .top = 429, .width = 79, .height = 20,
     .text = "% of the Rx", .fontSize = 10, .tabIndex = 38, .parent = "GroupBox2"},
    {.name = "AltRxPctLabel", .kind = ControlKind::Label, .left = 32, .top = 460, .width = 115, .height = 20,
     .text = "Rx to % isodose:", .fontSize = 12, .tabIndex = 45, .parent = "GroupBox2"},
    {.name = "AltDoseRxPct", .kind = ControlKind::LineEdit, .left = 156, .top = 460, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 44,
     .helpTag = "The % isodose line to which the prescribed dose per fraction (in cGy) is being delivered. For most "
                "calculations simply set this field to 100%.",
     .parent = "GroupBox2"},
    {.name = "AltDoseRxPctArrows", .kind = ControlKind::UpDownArrows, .left = 223, .top = 459, .width = 13,
     .height = 23, .tabIndex = 43, .parent = "GroupBox2"},
    {.name = "AltDpfLabel", .kind = ControlKind::Label, .left = 32, .top = 510, .width = 115, .height = 20,
     .text = "Rx fraction:", .fontSize = 14, .tabIndex = 10, .parent = "GroupBox2", .bold = true},
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 156, .top = 490, .width = 280, .height = 60,
     .tabIndex = 27, .parent = "GroupBox2"},
    {.name = "AltDosePerFraction", .kind = ControlKind::TextArea, .left = 164, .top = 500, .width = 264,
     .height = 26, .text = "0000 cGy", .fontSize = 14, .tabIndex = 0, .parent = "GroupBox1"},
    {.name = "AltDpF2Label", .kind = ControlKind::TextArea, .left = 164, .top = 526, .width = 264, .height = 17,
     .text = "(Dose/frac=000.0 cGy)", .fontSize = 10, .tabIndex = 1, .parent = "GroupBox1"},
    {.name = "AltTimeLabel", .kind = ControlKind::Label, .left = 32, .top = 562, .width = 115, .height = 20,
     .text = "Time/fraction (hr):", .fontSize = 12, .tabIndex = 14, .parent = "GroupBox2"},
    {.name = "AltTime", .kind = ControlKind::LineEdit, .left = 156, .top = 562, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 31, .helpTag = "The implant duration for LDR brachytherapy.", .parent = "GroupBox2"},
    {.name = "AltTimeArrows", .kind = ControlKind::UpDownArrows, .left = 223, .top = 561, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "GroupBox2"},
    {.name = "AltDRLabel", .kind = ControlKind::Label, .left = 245, .top = 562, .width = 118, .height = 20,
     .text = "Dose rate (cGy/hr):", .fontSize = 12, .tabIndex = 12, .parent = "GroupBox2", .alignment = kCentred},
    {.name = "AltDoseRate", .kind = ControlKind::Label, .left = 372, .top = 562, .width = 65, .height = 20,
     .text = "0", .fontSize = 12, .tabIndex = 16, .helpTag = "The dose rate for LDR brachytherapy.",
     .parent = "GroupBox2"},
    {.name = "AltRBELabel", .kind = ControlKind::Label, .left = 32, .top = 594, .width = 115, .height = 20,
     .text = "RBE:", .fontSize = 12, .tabIndex = 19, .parent = "GroupBox2"},
    {.name = "AltRBE", .kind = ControlKind::LineEdit, .left = 156, .top = 594, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 32, .helpTag = "The relative biological effect for the modality.",
     .parent = "GroupBox2"},
    {.name = "AltRBEArrows", .kind = ControlKind::UpDownArrows, .left = 223, .top = 593, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "GroupBox2"},

    // ---- The button row ----
    {.name = "PrintBtn", .kind = ControlKind::PushButton, .left = 20, .top = 638, .width = 80, .height = 20,
     .text = "Print", .fontSize = 12, .tabIndex = 1, .helpTag = "Prints the equivalent single course document."},
    {.name = "PreviewBtn", .kind = ControlKind::BevelButton, .left = 111, .top = 636, .width = 130, .height = 24,
     .text = "Doc. Preview", .fontSize = 12, .tabIndex = 4,
     .helpTag = "Opens the document preview window and sets the window to display the ESC document.",
     .picture = "PageIcon_16x16"},
    {.name = "QelWndwBtn", .kind = ControlKind::BevelButton, .left = 254, .top = 636, .width = 110, .height = 24,
     .text = "Qel", .fontSize = 12, .tabIndex = 2, .helpTag = "Opens the Qel window.", .picture = "QelIcon_16x16"},
    {.name = "OKButton", .kind = ControlKind::PushButton, .left = 376, .top = 638, .width = 70, .height = 20,
     .text = "Hide", .fontSize = 12, .tabIndex = 3, .helpTag = "Closes the ESC window."},
}};
// clang-format on

} // namespace

void ESCWndw::CreateControls() {
  const QHash<QString, QWidget *> built = BuildControls(mContent, kControls);
#define ESC_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(built.value(QStringLiteral(#Name)));
  ESC_WNDW_CONTROLS(ESC_WNDW_FIND)
#undef ESC_WNDW_FIND

  // The two Rx texts: one styled line each on their own pale green.
  for (auto [area, background] :
       {std::pair{mAltDosePerFraction, QColor(232, 255, 246)}, std::pair{mAltDpF2Label, QColor(233, 255, 246)}}) {
    QPalette p = area->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, Qt::black);
    area->setPalette(p);
    area->setLineWrapMode(QTextEdit::NoWrap);
    area->document()->setDocumentMargin(1);
  }
}
