#include "windows/planning/qelwndw.h"

#include "model/plausible.h"
#include "widgets/controltable.h"

#include <array>
#include <vector>

// The window's controls as data, one table per group, in the order they are
// created (which is also their stacking order). Geometry is in the content
// area's coordinates, also inside the group boxes.

namespace {

// clang-format off
const std::array<ControlSpec, 17> kPatientControls = {{
    {.name = "GroupBox10", .kind = ControlKind::GroupBox, .left = 20, .top = 8, .width = 670, .height = 100,
     .fontSize = 12, .tabIndex = 0},
    {.name = "StaticText26", .kind = ControlKind::Label, .left = 32, .top = 19, .width = 110, .height = 20,
     .text = "Patient name:", .fontSize = 12, .tabIndex = 0, .parent = "GroupBox10"},
    {.name = "PatientPopupArrow", .kind = ControlKind::PopupArrow, .left = 355, .top = 25, .width = 10, .height = 10,
     .tabIndex = 1, .helpTag = "Select a name from the list of recent patients or enter manually in the edit field.",
     .parent = "GroupBox10"},
    {.name = "StaticText42", .kind = ControlKind::Label, .left = 382, .top = 19, .width = 89, .height = 20,
     .text = "Patient ID:", .fontSize = 12, .tabIndex = 2, .parent = "GroupBox10",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "PatientInfoBtn", .kind = ControlKind::BevelButton, .left = 603, .top = 79, .width = 75, .height = 20,
     .text = "More...", .tabIndex = 3, .parent = "GroupBox10"},
    {.name = "PatientSitePopup", .kind = ControlKind::PopupArrow, .left = 355, .top = 54, .width = 10, .height = 10,
     .tabIndex = 4, .helpTag = "Select a treatment site from this list or enter manually in the field on the left.",
     .parent = "GroupBox10"},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 32, .top = 49, .width = 110, .height = 20,
     .text = "Treatment site:", .fontSize = 12, .tabIndex = 5, .parent = "GroupBox10"},
    {.name = "PatientMaleBtn", .kind = ControlKind::RadioButton, .left = 148, .top = 79, .width = 75, .height = 20,
     .text = "Male", .fontSize = 12, .tabIndex = 6, .parent = "GroupBox10"},
    {.name = "StaticText2", .kind = ControlKind::Label, .left = 32, .top = 79, .width = 75, .height = 20,
     .text = "Gender:", .fontSize = 12, .tabIndex = 7, .parent = "GroupBox10"},
    {.name = "PatientFemaleBtn", .kind = ControlKind::RadioButton, .left = 231, .top = 79, .width = 75, .height = 20,
     .text = "Female", .fontSize = 12, .tabIndex = 8, .parent = "GroupBox10"},
    {.name = "StaticText43", .kind = ControlKind::Label, .left = 382, .top = 79, .width = 89, .height = 20,
     .text = "Version:", .fontSize = 12, .tabIndex = 9, .parent = "GroupBox10",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "StaticText63", .kind = ControlKind::Label, .left = 382, .top = 49, .width = 89, .height = 20,
     .text = "Misc:", .fontSize = 12, .tabIndex = 10, .parent = "GroupBox10",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "PatientName", .kind = ControlKind::LineEdit, .left = 148, .top = 19, .width = 200, .height = 20,
     .fontSize = 12, .tabIndex = 11, .helpTag = "Enter the patient name here.", .parent = "GroupBox10"},
    {.name = "PatientID", .kind = ControlKind::LineEdit, .left = 478, .top = 19, .width = 200, .height = 20,
     .fontSize = 12, .tabIndex = 12, .helpTag = "Enter the patient identifier here.", .parent = "GroupBox10"},
    {.name = "PatientSite", .kind = ControlKind::LineEdit, .left = 148, .top = 49, .width = 200, .height = 20,
     .fontSize = 12, .tabIndex = 13, .helpTag = "The treatment site.", .parent = "GroupBox10"},
    {.name = "PatientMisc", .kind = ControlKind::LineEdit, .left = 478, .top = 49, .width = 200, .height = 20,
     .fontSize = 12, .tabIndex = 14, .helpTag = "Enter any additional patient related information here.",
     .parent = "GroupBox10"},
    {.name = "PatientRevision", .kind = ControlKind::LineEdit, .left = 478, .top = 79, .width = 100, .height = 20,
     .fontSize = 12, .tabIndex = 15,
     .helpTag = "Enter an optional version identifier (e.g. 1,2,2a,3b, etc...) for the plan here. The version identifier is incorporated into the patient filename so changing the version will result in a new file and new entry in the patient database. Note that previous versions of the patient must be manually deleted from the Patients folder and SQL database.",
     .parent = "GroupBox10"},
}};
// clang-format on

// clang-format off
const std::array<ControlSpec, 10> kStaffControls = {{
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 710, .top = 8, .width = 270, .height = 100,
     .fontSize = 12, .tabIndex = 1},
    {.name = "StaticText41", .kind = ControlKind::Label, .left = 727, .top = 79, .width = 65, .height = 20,
     .text = "Plan by:", .fontSize = 12, .tabIndex = 0, .parent = "GroupBox1"},
    {.name = "StaticText27", .kind = ControlKind::Label, .left = 727, .top = 19, .width = 65, .height = 20,
     .text = "Doctor:", .fontSize = 12, .tabIndex = 1, .parent = "GroupBox1"},
    {.name = "DoctorPopupArrow", .kind = ControlKind::PopupArrow, .left = 953, .top = 24, .width = 10, .height = 10,
     .tabIndex = 2, .helpTag = "Select a doctor name or enter manually in the edit field.", .parent = "GroupBox1"},
    {.name = "UserPopupArrow", .kind = ControlKind::PopupArrow, .left = 953, .top = 84, .width = 10, .height = 10,
     .tabIndex = 3, .helpTag = "Select a planner name or enter manually in the edit field.", .parent = "GroupBox1"},
    {.name = "StaticText28", .kind = ControlKind::Label, .left = 727, .top = 49, .width = 65, .height = 20,
     .text = "Resident:", .fontSize = 12, .tabIndex = 4, .parent = "GroupBox1"},
    {.name = "ResidentPopupArrow", .kind = ControlKind::PopupArrow, .left = 953, .top = 54, .width = 10, .height = 10,
     .tabIndex = 5, .helpTag = "Select a resident name or enter manually in the edit field.", .parent = "GroupBox1"},
    {.name = "DoctorName", .kind = ControlKind::LineEdit, .left = 797, .top = 19, .width = 150, .height = 20,
     .fontSize = 12, .tabIndex = 6, .helpTag = "Enter the doctor name here.", .parent = "GroupBox1"},
    {.name = "ResidentName", .kind = ControlKind::LineEdit, .left = 797, .top = 49, .width = 150, .height = 20,
     .fontSize = 12, .tabIndex = 7, .helpTag = "Enter the resident or another doctor name here.",
     .parent = "GroupBox1"},
    {.name = "PlannerName", .kind = ControlKind::LineEdit, .left = 797, .top = 79, .width = 150, .height = 20,
     .fontSize = 12, .tabIndex = 8, .helpTag = "Enter the planner's name here.", .parent = "GroupBox1"},
}};
// clang-format on

// clang-format off
const std::array<ControlSpec, 29> kBiologyControls = {{
    {.name = "GroupBox6", .kind = ControlKind::GroupBox, .left = 20, .top = 116, .width = 960, .height = 110,
     .fontSize = 12, .tabIndex = 2},
    {.name = "ProlifCheckBox", .kind = ControlKind::CheckBox, .left = 85, .top = 187, .width = 70, .height = 20,
     .text = "Include", .fontSize = 12, .tabIndex = 1,
     .helpTag = "Enables cell repopulation correction using either the more generic k parameter method or the more complex Alpha, Tpot and Time parameters.",
     .parent = "GroupBox6"},
    {.name = "ABMenu", .kind = ControlKind::PopupMenu, .left = 85, .top = 157, .width = 210, .height = 20,
     .fontSize = 12, .tabIndex = 2,
     .helpTag = "Select the alpha/beta ratio and repopulation parameters from data for various tissues which is stored in the QelData.txt file. See the help window for more information about this file and how you can modify it.",
     .parent = "GroupBox6"},
    {.name = "ABMenuTitle", .kind = ControlKind::Label, .left = 32, .top = 157, .width = 50, .height = 20,
     .text = "Library:", .fontSize = 12, .tabIndex = 3, .parent = "GroupBox6"},
    {.name = "BioModelMenu", .kind = ControlKind::PopupMenu, .left = 85, .top = 127, .width = 135, .height = 20,
     .text = "Linear Quadratic\nTDF", .fontSize = 12, .tabIndex = 4,
     .helpTag = "Select between the linear-quadratic (LQ) and older TDF calculation models.", .parent = "GroupBox6"},
    {.name = "StaticText22", .kind = ControlKind::Label, .left = 32, .top = 127, .width = 50, .height = 20,
     .text = "Model:", .fontSize = 12, .tabIndex = 5, .parent = "GroupBox6"},
    {.name = "AcuteBtn", .kind = ControlKind::RadioButton, .left = 470, .top = 157, .width = 65, .height = 20,
     .text = "Acute", .fontSize = 12, .tabIndex = 6, .helpTag = "Adjusts the LQ model for acute reactions.",
     .parent = "GroupBox6"},
    {.name = "LateBtn", .kind = ControlKind::RadioButton, .left = 470, .top = 187, .width = 65, .height = 20,
     .text = "Late", .fontSize = 12, .tabIndex = 7, .helpTag = "Adjusts the LQ model for late reactions.",
     .parent = "GroupBox6"},
    {.name = "GenericBtn", .kind = ControlKind::CheckBox, .left = 160, .top = 187, .width = 70, .height = 20,
     .text = "Generic", .fontSize = 12, .tabIndex = 8,
     .helpTag = "Enables a simpler, more generic version of the LQ repopulation model based on a single parameter k.",
     .parent = "GroupBox6"},
    {.name = "StaticText23", .kind = ControlKind::Label, .left = 32, .top = 187, .width = 50, .height = 20,
     .text = "Repop:", .fontSize = 12, .tabIndex = 9, .parent = "GroupBox6"},
    {.name = "StdBiologyBtn", .kind = ControlKind::BevelButton, .left = 235, .top = 187, .width = 59, .height = 20,
     .text = "Set...", .tabIndex = 10, .parent = "GroupBox6"},
    {.name = "Separator1", .kind = ControlKind::Separator, .left = 460, .top = 128, .width = 5, .height = 85,
     .tabIndex = 11, .parent = "GroupBox6"},
    {.name = "BEDCanvas", .kind = ControlKind::Canvas, .left = 540, .top = 126, .width = 426, .height = 84,
     .tabIndex = 12, .parent = "GroupBox6", .picture = "BeveledBlue426x84", .opaquePicture = true},
    {.name = "StdFormula", .kind = ControlKind::Canvas, .left = 540, .top = 211, .width = 426, .height = 12,
     .tabIndex = 13, .parent = "GroupBox6"},
    {.name = "AlphaBetaCanvas", .kind = ControlKind::Canvas, .left = 306, .top = 126, .width = 30, .height = 20,
     .tabIndex = 14, .parent = "GroupBox6", .picture = "alphaBeta"},
    {.name = "AlphaBetaLabel", .kind = ControlKind::Label, .left = 470, .top = 127, .width = 65, .height = 20,
     .text = "Reactions:", .fontSize = 12, .tabIndex = 15, .parent = "GroupBox6"},
    {.name = "AlphaBetaField", .kind = ControlKind::LineEdit, .left = 341, .top = 127, .width = 45, .height = 20,
     .fontSize = 12, .tabIndex = 16, .helpTag = "The LQ alpha/beta ratio.", .parent = "GroupBox6"},
    {.name = "DTField", .kind = ControlKind::LineEdit, .left = 341, .top = 157, .width = 45, .height = 20,
     .fontSize = 12, .tabIndex = 18, .helpTag = "The LQ-L transition dose DT in Gy.", .parent = "GroupBox6"},
    {.name = "Use2ABCheckBox", .kind = ControlKind::CheckBox, .left = 408, .top = 158, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 19,
     .helpTag = "Constrains the LQ-L transition dose DT to equal twice the alpha/beta ratio.", .parent = "GroupBox6"},
    {.name = "Use2ABCanvas", .kind = ControlKind::Canvas, .left = 428, .top = 158, .width = 30, .height = 20,
     .tabIndex = 20, .parent = "GroupBox6", .picture = "twoAlphaBeta"},
    {.name = "DTCanvas", .kind = ControlKind::Canvas, .left = 305, .top = 157, .width = 30, .height = 20,
     .tabIndex = 21, .parent = "GroupBox6", .picture = "DT"},
    {.name = "AlphaBetaArrows", .kind = ControlKind::UpDownArrows, .left = 392, .top = 126, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "GroupBox6"},
    {.name = "DTArrows", .kind = ControlKind::UpDownArrows, .left = 392, .top = 156, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "GroupBox6"},
    {.name = "LQModeMenu", .kind = ControlKind::PopupMenu, .left = 230, .top = 127, .width = 65, .height = 20,
     .text = "LQ\nLQ-L", .fontSize = 12, .tabIndex = 22,
     .helpTag = "Select between linear-quadratic (LQ) and linear-quadratic-linear (LQ-L) dose-response. To enable LQ-L calculations you must set the course modality to SBRT, SRS or HDR and also select LQ-L from this menu. All other course modalities (e.g. EBRT) ignore this menu setting and assume LQ response.",
     .parent = "GroupBox6"},
    {.name = "UseTangentCheckBox", .kind = ControlKind::CheckBox, .left = 408, .top = 187, .width = 50, .height = 20,
     .text = "Tan", .fontSize = 12, .tabIndex = 23,
     .helpTag = "Constrains the LQ-L final slope (gamma) to be the tangent to the LQ formula at DT.",
     .parent = "GroupBox6"},
    {.name = "GARatioField", .kind = ControlKind::LineEdit, .left = 341, .top = 187, .width = 45, .height = 20,
     .fontSize = 12, .tabIndex = 24,
     .helpTag = "The LQ-L gamma/alpha ratio. Note: when DT is constrained to be twice the alpha/beta ratio and the final slope gamma is also constrained to be the tangent at DT, then gamma/alpha = 5. This approximation is intended only for hypothetical modeling of dose response. It should not be used for any clinical purposes.",
     .parent = "GroupBox6"},
    {.name = "GARatioArrows", .kind = ControlKind::UpDownArrows, .left = 392, .top = 186, .width = 13, .height = 23,
     .tabIndex = 25, .parent = "GroupBox6"},
    {.name = "GARatioCanvas", .kind = ControlKind::Canvas, .left = 306, .top = 186, .width = 30, .height = 20,
     .tabIndex = 26, .parent = "GroupBox6", .picture = "gammaAlpha"},
    {.name = "Separator2", .kind = ControlKind::Separator, .left = 299, .top = 128, .width = 5, .height = 85,
     .tabIndex = 27, .parent = "GroupBox6"},
}};
// clang-format on

// clang-format off
const std::array<ControlSpec, 65> kIMRControls = {{
    {.name = "IMRGroupBox", .kind = ControlKind::GroupBox, .left = 20, .top = 235, .width = 960, .height = 400,
     .text = "Integrated Multicourse Regimen (IMR)", .fontSize = 12, .tabIndex = 3},
    {.name = "AbsDoseInNumDays", .kind = ControlKind::Label, .left = 129, .top = 258, .width = 201, .height = 22,
     .text = "0000 cGy", .fontSize = 12, .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "StaticText12", .kind = ControlKind::Label, .left = 32, .top = 543, .width = 130, .height = 20,
     .text = "Total dose (cGy):", .fontSize = 12, .tabIndex = 1, .parent = "IMRGroupBox"},
    {.name = "CourseNumFLabel", .kind = ControlKind::Label, .left = 32, .top = 573, .width = 81, .height = 20,
     .text = "# Fractions:", .fontSize = 12, .tabIndex = 2, .parent = "IMRGroupBox"},
    {.name = "CourseRxFLabel", .kind = ControlKind::Label, .left = 32, .top = 603, .width = 138, .height = 20,
     .text = "Rx fraction (cGy):", .fontSize = 12, .tabIndex = 3, .parent = "IMRGroupBox"},
    {.name = "CourseTimeLabel", .kind = ControlKind::Label, .left = 630, .top = 543, .width = 120, .height = 20,
     .text = "Time/fraction (hr):", .fontSize = 12, .tabIndex = 4, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "CourseDRLabel", .kind = ControlKind::Label, .left = 630, .top = 513, .width = 120, .height = 20,
     .text = "Dose rate (cGy/hr):", .fontSize = 12, .tabIndex = 5, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "CourseBIDCheckBox", .kind = ControlKind::CheckBox, .left = 120, .top = 573, .width = 50, .height = 20,
     .text = "BID", .fontSize = 12, .tabIndex = 6,
     .helpTag = "When checked, the fractions will be delivered twice daily (BID).", .parent = "IMRGroupBox"},
    {.name = "CourseTDLock", .kind = ControlKind::RadioButton, .left = 270, .top = 543, .width = 63, .height = 20,
     .text = "Lock", .fontSize = 12, .tabIndex = 7,
     .helpTag = "Locks the total dose. When the total dose is locked, changing the dose per fraction field will therefore change the number of fractions in order to maintain the locked total dose.",
     .parent = "IMRGroupBox"},
    {.name = "CourseNumFLock", .kind = ControlKind::RadioButton, .left = 270, .top = 573, .width = 63, .height = 20,
     .text = "Lock", .fontSize = 12, .tabIndex = 8,
     .helpTag = "Locks the number of fractions. When the number of fractions is locked, changing the dose per fraction field will therefore change the total dose and vice versa.",
     .parent = "IMRGroupBox"},
    {.name = "CourseRxFLock", .kind = ControlKind::RadioButton, .left = 270, .top = 603, .width = 63, .height = 20,
     .text = "Lock", .fontSize = 12, .tabIndex = 9,
     .helpTag = "Locks the dose per fraction. When the dose per fraction is locked, changing the number of fractions field will therefore change the total dose and vice versa.",
     .parent = "IMRGroupBox"},
    {.name = "CourseTimeLock", .kind = ControlKind::RadioButton, .left = 852, .top = 543, .width = 60, .height = 20,
     .text = "Lock", .fontSize = 12, .tabIndex = 13,
     .helpTag = "Locks the implant time. When the time is locked, changing the dose rate field will therefore change the total dose and vice versa.",
     .parent = "IMRGroupBox"},
    {.name = "CourseDRLock", .kind = ControlKind::RadioButton, .left = 852, .top = 513, .width = 60, .height = 20,
     .text = "Lock", .fontSize = 12, .tabIndex = 14,
     .helpTag = "Locks the dose rate. When the dose rate is locked, changing the implant time field will therefore change the total dose and vice versa.",
     .parent = "IMRGroupBox"},
    {.name = "CourseTypeMenu", .kind = ControlKind::PopupMenu, .left = 445, .top = 481, .width = 105, .height = 20,
     .text = "EBRT\nSBRT\nSRS\nHDR\nLDR\nPerm", .fontSize = 12, .tabIndex = 17,
     .helpTag = "Select the modality to be used to deliver the treatment.", .parent = "IMRGroupBox"},
    {.name = "CourseIsotopeMenu", .kind = ControlKind::PopupMenu, .left = 445, .top = 513, .width = 105, .height = 20,
     .text = "Co-60\nPd-103\nI-125\nCs-137\nIr-192\nAu-198\nRn-222\nRa-226", .fontSize = 12, .tabIndex = 18,
     .helpTag = "Select the radionuclide used for the brachytherapy treatment.", .parent = "IMRGroupBox"},
    {.name = "CourseRBELabel", .kind = ControlKind::Label, .left = 710, .top = 573, .width = 40, .height = 20,
     .text = "RBE:", .fontSize = 12, .tabIndex = 19, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "StaticText60", .kind = ControlKind::Label, .left = 370, .top = 481, .width = 65, .height = 20,
     .text = "Modality:", .fontSize = 12, .tabIndex = 21, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "CourseRadionuclideLabel", .kind = ControlKind::Label, .left = 347, .top = 513, .width = 88, .height = 20,
     .text = "Radionuclide:", .fontSize = 12, .tabIndex = 22, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "BevelButton0", .kind = ControlKind::BevelButton, .left = 32, .top = 450, .width = 105, .height = 22,
     .text = "Course 1", .fontSize = 12, .tabIndex = 23,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "BevelButton1", .kind = ControlKind::BevelButton, .left = 150, .top = 450, .width = 105, .height = 22,
     .text = "Course 2", .fontSize = 12, .tabIndex = 24,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "BevelButton2", .kind = ControlKind::BevelButton, .left = 268, .top = 450, .width = 105, .height = 22,
     .text = "Course 3", .fontSize = 12, .tabIndex = 25,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "BevelButton3", .kind = ControlKind::BevelButton, .left = 387, .top = 450, .width = 105, .height = 22,
     .text = "Course 4", .fontSize = 12, .tabIndex = 26,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "StaticText62", .kind = ControlKind::Label, .left = 32, .top = 481, .width = 37, .height = 20,
     .text = "Title:", .fontSize = 12, .tabIndex = 27, .parent = "IMRGroupBox"},
    {.name = "CourseIncludeCheckBox", .kind = ControlKind::CheckBox, .left = 624, .top = 481, .width = 80,
     .height = 20, .text = "Include", .fontSize = 12, .tabIndex = 28,
     .helpTag = "Checking this box includes this course in schedules and includes BEDn from this course in the calculation of total BED.",
     .parent = "IMRGroupBox"},
    {.name = "CourseThalfText", .kind = ControlKind::Label, .left = 560, .top = 513, .width = 60, .height = 20,
     .text = "73.8 days", .fontSize = 10, .tabIndex = 29, .parent = "IMRGroupBox"},
    {.name = "CourseTitlePopupArrow", .kind = ControlKind::PopupArrow, .left = 350, .top = 486, .width = 10,
     .height = 10, .tabIndex = 30, .helpTag = "Select a course title or enter manually in the title edit field.",
     .parent = "IMRGroupBox"},
    {.name = "CourseTxDaysPerWkMenu", .kind = ControlKind::PopupMenu, .left = 179, .top = 513, .width = 60,
     .height = 20, .text = "1\n2\n3\n4\n5\n6\n7", .fontSize = 12, .tabIndex = 31,
     .helpTag = "Select the number of treatment days per week.", .parent = "IMRGroupBox"},
    {.name = "CourseTxDaysLabel", .kind = ControlKind::Label, .left = 32, .top = 513, .width = 97, .height = 20,
     .text = "Tx days/week:", .fontSize = 12, .tabIndex = 32, .parent = "IMRGroupBox"},
    {.name = "CourseListBox", .kind = ControlKind::ListBox, .left = 32, .top = 285, .width = 934, .height = 142,
     .fontSize = 10, .tabIndex = 33, .parent = "IMRGroupBox"},
    {.name = "ESCBtn", .kind = ControlKind::BevelButton, .left = 647, .top = 257, .width = 210, .height = 24,
     .text = "Equivalent Single Course", .fontSize = 12, .tabIndex = 34, .helpTag = "Opens the ESC window.",
     .parent = "IMRGroupBox", .picture = "CalculatorIcon_16x16"},
    {.name = "BevelButton4", .kind = ControlKind::BevelButton, .left = 505, .top = 450, .width = 105, .height = 22,
     .text = "Course 5", .fontSize = 12, .tabIndex = 35,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "BevelButton5", .kind = ControlKind::BevelButton, .left = 624, .top = 450, .width = 105, .height = 22,
     .text = "Course 6", .fontSize = 12, .tabIndex = 36,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "BevelButton6", .kind = ControlKind::BevelButton, .left = 742, .top = 450, .width = 105, .height = 22,
     .text = "Course 7", .fontSize = 12, .tabIndex = 37,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "BevelButton7", .kind = ControlKind::BevelButton, .left = 861, .top = 450, .width = 105, .height = 22,
     .text = "Course 8", .fontSize = 12, .tabIndex = 38,
     .helpTag = "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.",
     .parent = "IMRGroupBox", .bold = true},
    {.name = "AbsDoseLabel", .kind = ControlKind::Label, .left = 26, .top = 258, .width = 95, .height = 22,
     .text = "Absolute dose:", .fontSize = 12, .tabIndex = 39, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "CourseSimCheckBox", .kind = ControlKind::CheckBox, .left = 742, .top = 481, .width = 105, .height = 20,
     .text = "Simulation", .fontSize = 12, .tabIndex = 40,
     .helpTag = "When a course is marked as a simulation it is included in scheduling functions but is not included in the calculation of total BED.",
     .parent = "IMRGroupBox"},
    {.name = "TotalsListBox", .kind = ControlKind::ListBox, .left = 32, .top = 426, .width = 934, .height = 17,
     .fontSize = 10, .tabIndex = 41, .parent = "IMRGroupBox", .enabled = false},
    {.name = "GroupBox11", .kind = ControlKind::GroupBox, .left = 342, .top = 540, .width = 280, .height = 55,
     .fontSize = 12, .tabIndex = 42, .parent = "IMRGroupBox"},
    {.name = "InclText", .kind = ControlKind::TextArea, .left = 350, .top = 551, .width = 264, .height = 38,
     .fontSize = 10, .tabIndex = 0, .parent = "GroupBox11"},
    {.name = "CoursePlanCheckBox", .kind = ControlKind::CheckBox, .left = 861, .top = 481, .width = 110, .height = 20,
     .text = "RTP complete", .fontSize = 12, .tabIndex = 43,
     .helpTag = "When checked, indicates that the treatment plan for this course has been completed. For example, check this box to identify a previous treatment for calculation of recovery from late reactions.",
     .parent = "IMRGroupBox"},
    {.name = "CourseRxPctLabel", .kind = ControlKind::Label, .left = 644, .top = 603, .width = 107, .height = 20,
     .text = "Rx to % isodose:", .fontSize = 12, .tabIndex = 44, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "CourseTitle", .kind = ControlKind::LineEdit, .left = 73, .top = 481, .width = 270, .height = 20,
     .fontSize = 12, .tabIndex = 46, .helpTag = "The name of this course (e.g. Primary, Boost, etc...)",
     .parent = "IMRGroupBox"},
    {.name = "CourseTD", .kind = ControlKind::LineEdit, .left = 179, .top = 543, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 47, .helpTag = "The total dose.", .parent = "IMRGroupBox"},
    {.name = "CourseNumF", .kind = ControlKind::LineEdit, .left = 179, .top = 573, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 48, .helpTag = "The number of fractions.", .parent = "IMRGroupBox"},
    {.name = "CourseRxF", .kind = ControlKind::LineEdit, .left = 179, .top = 603, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 49, .helpTag = "The dose per fraction.", .parent = "IMRGroupBox"},
    {.name = "CourseDoseRxPct", .kind = ControlKind::LineEdit, .left = 760, .top = 603, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 50,
     .helpTag = "The % isodose line to which the prescribed dose per fraction (in cGy) is being delivered. For most calculations simply set this field to 100%.",
     .parent = "IMRGroupBox"},
    {.name = "CourseDoseRate", .kind = ControlKind::LineEdit, .left = 761, .top = 513, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 51, .helpTag = "The dose rate.", .parent = "IMRGroupBox"},
    {.name = "CourseTime", .kind = ControlKind::LineEdit, .left = 761, .top = 543, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 52, .helpTag = "The implant duration in hours.", .parent = "IMRGroupBox"},
    {.name = "CourseRBE", .kind = ControlKind::LineEdit, .left = 761, .top = 573, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 53,
     .helpTag = "The Relative Biological Effect (RBE) for the modality and energy used in this course.",
     .parent = "IMRGroupBox"},
    {.name = "GraphBtn", .kind = ControlKind::BevelButton, .left = 866, .top = 257, .width = 100, .height = 24,
     .text = "Graphs", .fontSize = 12, .tabIndex = 54, .helpTag = "Opens the BED Graphs window.",
     .parent = "IMRGroupBox", .picture = "PlotIcon_16x16"},
    {.name = "CourseSequence", .kind = ControlKind::Label, .left = 246, .top = 513, .width = 100, .height = 20,
     .text = "Concomitant", .fontSize = 12, .tabIndex = 55, .parent = "IMRGroupBox"},
    {.name = "ToleranceBtn", .kind = ControlKind::BevelButton, .left = 334, .top = 257, .width = 185, .height = 24,
     .text = "Normal Tissue Tolerance...", .fontSize = 12, .tabIndex = 56,
     .helpTag = "Click to select normal tissue tolerance data.", .parent = "IMRGroupBox"},
    {.name = "CourseTDArrows", .kind = ControlKind::UpDownArrows, .left = 246, .top = 542, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "CourseNumFArrows", .kind = ControlKind::UpDownArrows, .left = 246, .top = 572, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "CourseRxFArrows", .kind = ControlKind::UpDownArrows, .left = 246, .top = 602, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "CourseTimeArrows", .kind = ControlKind::UpDownArrows, .left = 828, .top = 542, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "CourseDRArrows", .kind = ControlKind::UpDownArrows, .left = 828, .top = 512, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "CourseRBEArrows", .kind = ControlKind::UpDownArrows, .left = 828, .top = 572, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "CourseDoseRxPctArrows", .kind = ControlKind::UpDownArrows, .left = 827, .top = 602, .width = 13,
     .height = 23, .tabIndex = 0, .parent = "IMRGroupBox"},
    {.name = "CourseDoseTxPctArrows", .kind = ControlKind::UpDownArrows, .left = 532, .top = 602, .width = 13,
     .height = 23, .tabIndex = 57, .parent = "IMRGroupBox"},
    {.name = "CourseDoseTxPct", .kind = ControlKind::LineEdit, .left = 465, .top = 603, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 58,
     .helpTag = "BED will be calculated to this % of the prescribed (Rx) dose. To calculate BED to the Rx target volume set this field to 100%. If a critical site receives a dose different from the Rx dose (e.g. cord dose is 105% of the Rx dose) enter the difference here to calculate BED to the critical site.",
     .parent = "IMRGroupBox"},
    {.name = "CourseTxPctLabel", .kind = ControlKind::Label, .left = 341, .top = 603, .width = 116, .height = 20,
     .text = "Calculate dose to:", .fontSize = 12, .tabIndex = 59, .parent = "IMRGroupBox",
     .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "CourseTxPctLabel1", .kind = ControlKind::Label, .left = 554, .top = 603, .width = 79, .height = 20,
     .text = "% of the Rx", .fontSize = 12, .tabIndex = 60, .parent = "IMRGroupBox"},
    {.name = "CourseRxF2Label", .kind = ControlKind::Label, .left = 851, .top = 603, .width = 119, .height = 20,
     .text = "Dose/frac=000.0 cGy", .fontSize = 10, .tabIndex = 61, .parent = "IMRGroupBox"},
    {.name = "MakeupBtn", .kind = ControlKind::BevelButton, .left = 528, .top = 257, .width = 110, .height = 24,
     .text = "Makeup...", .fontSize = 12, .tabIndex = 62, .helpTag = "opens the makeup course calculator.",
     .parent = "IMRGroupBox", .picture = "CalculatorIcon_16x16"},
}};
// clang-format on

// clang-format off
const std::array<ControlSpec, 7> kButtonRowControls = {{
    {.name = "ResetBtn", .kind = ControlKind::PushButton, .left = 880, .top = 646, .width = 100, .height = 20,
     .text = "New Patient", .fontSize = 12, .tabIndex = 4, .helpTag = "Resets the calculator to default values."},
    {.name = "HelpBtn", .kind = ControlKind::PushButton, .left = 110, .top = 646, .width = 100, .height = 20,
     .text = "User Guide", .fontSize = 12, .tabIndex = 5,
     .helpTag = "Opens a local copy of the user guide in your web browser. Note: the internet version of the user guide may contain more up-to-date information than your local version. You can access the internet version from the Help menu. "},
    {.name = "PrintBtn", .kind = ControlKind::PushButton, .left = 20, .top = 646, .width = 80, .height = 20,
     .text = "Print", .fontSize = 12, .tabIndex = 6, .helpTag = "Prints the calculation."},
    {.name = "CalendarBtn", .kind = ControlKind::BevelButton, .left = 387, .top = 644, .width = 155, .height = 24,
     .text = "Course Calendar", .fontSize = 12, .tabIndex = 7, .helpTag = "Opens the Course Calendar window.",
     .picture = "ICal logo_16x16"},
    {.name = "PreviewBtn", .kind = ControlKind::BevelButton, .left = 222, .top = 644, .width = 155, .height = 24,
     .text = "Document Preview", .fontSize = 12, .tabIndex = 8,
     .helpTag = "Opens the document preview window and sets the displayed document to be the Qel.",
     .picture = "PageIcon_16x16"},
    {.name = "SaveBtn", .kind = ControlKind::PushButton, .left = 720, .top = 646, .width = 150, .height = 20,
     .text = "Save to Database", .fontSize = 12, .tabIndex = 9,
     .helpTag = "Saves the current patient in the SQL database.", .bold = true},
    {.name = "PatientDatabaseBtn", .kind = ControlKind::BevelButton, .left = 552, .top = 644, .width = 155,
     .height = 24, .text = "Patient Database", .fontSize = 12, .tabIndex = 10,
     .helpTag = "Opens the Patient Database window.", .picture = "DatabaseIcon_16x16"},
}};
// clang-format on

} // namespace

using PlanningView::kCourseListColumns;
using PlanningView::kCourseListHeadings;
using PlanningView::kCourseListRowHeight;
using PlanningView::kCourseListWidths;

const int PlanningView::kCourseListWidths[kCourseListColumns] = {30, 178, 30, 55, 65, 45, 65,
                                                                 90, 90,  45, 75, 75, 50, 41};
const char *const PlanningView::kCourseListHeadings[kCourseListColumns] = {
    "#",          "Course Title", "Incl.",  "Modality",   "Total Dose", "# Frac.", "Rx Frac.",
    "Start Date", "End Date",     "# Days", "Acute BEDn", "Late BEDn",  "Repop.",  "Gap"};

std::vector<ControlSpec> PlanningView::ControlTable() {
  std::vector<ControlSpec> all;
  for (const auto &table :
       {std::span<const ControlSpec>(kPatientControls), std::span<const ControlSpec>(kStaffControls),
        std::span<const ControlSpec>(kBiologyControls), std::span<const ControlSpec>(kIMRControls),
        std::span<const ControlSpec>(kButtonRowControls)})
    all.insert(all.end(), table.begin(), table.end());
  return all;
}

void QelWndw::CreateControls() {
  // One build for all groups, so that the tab order runs across them.
  const QHash<QString, QWidget *> built = BuildControls(centralWidget(), PlanningView::ControlTable());

#define QEL_WNDW_BIND(Kind, Name) m##Name = qobject_cast<Kind *>(built.value(QStringLiteral(#Name)));
  QEL_WNDW_CONTROLS(QEL_WNDW_BIND)
#undef QEL_WNDW_BIND

  // The two lists share their columns, so the totals row lines up under the
  // course rows; the totals list has no heading.
  const QList<int> widths(std::begin(kCourseListWidths), std::end(kCourseListWidths));
  for (ListBox *list : {mCourseListBox, mTotalsListBox}) {
    list->SetColumnWidths(widths);
    list->SetRowHeight(kCourseListRowHeight);
    list->setFrameShape(QFrame::Box);
    list->setLineWidth(1);
  }
  for (int c = 0; c < kCourseListColumns; ++c)
    mCourseListBox->SetHeading(c, QString::fromUtf8(kCourseListHeadings[c]));
  mCourseListBox->SetHeadingHeight(mCourseListBox->height() - 2 * mCourseListBox->frameWidth() -
                                   8 * kCourseListRowHeight);
  mTotalsListBox->SetHasHeading(false);
  mTotalsListBox->setFocusPolicy(Qt::NoFocus);

  // The inclusion sentence: white until the course refresh colours it.
  mInclText->setLineWrapMode(QTextEdit::WidgetWidth);
  mInclText->document()->setDocumentMargin(2);
  QPalette incl = mInclText->palette();
  incl.setColor(QPalette::Base, Qt::white);
  mInclText->setPalette(incl);

  // The eight course buttons show which course is active.
  for (BevelButton *b : {mBevelButton0, mBevelButton1, mBevelButton2, mBevelButton3, mBevelButton4, mBevelButton5,
                         mBevelButton6, mBevelButton7})
    b->setCheckable(true);
  // A course's title is a name: the plan, the course lists and the documents
  // keep it whole up to the longest name the program keeps.
  mCourseTitle->setMaxLength(kMaxNameLength);
}
