// The Plot Settings dialog's controls: one table row per control, in the
// order they are made, with its text, font size, tab index and help tag.

#include "windows/plotsettings/plotsettingswndw.h"

#include "widgets/controltable.h"

#include <array>

namespace {

// clang-format off
const std::array<ControlSpec, 161> kControls = {{
    {.name = "GroupBox3", .kind = ControlKind::GroupBox, .left = 548, .top = 185, .width = 233, .height = 424, .text = "Multiple Isoeffect plots", .tabIndex = 21},
    {.name = "XAxisLabel15", .kind = ControlKind::Label, .left = 560, .top = 215, .width = 60, .height = 20, .text = "Curve #:", .fontSize = 12, .parent = "GroupBox3"},
    {.name = "DataIndexMenu", .kind = ControlKind::PopupMenu, .left = 630, .top = 215, .width = 62, .height = 20, .text = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15", .tabIndex = 1, .helpTag = "Permits multiple isoeffect curves to be stored.", .parent = "GroupBox3"},
    {.name = "DataIndexCopy", .kind = ControlKind::BevelButton, .left = 560, .top = 245, .width = 212, .height = 22, .text = "Copy Settings to Curve", .helpTag = "Copies all current plot settings to the selected curve # and enables for multi curve plotting.", .parent = "GroupBox3"},
    {.name = "YaxisTDmax", .kind = ControlKind::LineEdit, .left = 632, .top = 487, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 1, .parent = "GroupBox3"},
    {.name = "XAxisLabel141", .kind = ControlKind::Label, .left = 560, .top = 488, .width = 58, .height = 20, .text = "TD max:", .fontSize = 12, .parent = "GroupBox3"},
    {.name = "XaxisDpFmax", .kind = ControlKind::LineEdit, .left = 631, .top = 517, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 1, .parent = "GroupBox3"},
    {.name = "XAxisLabel14", .kind = ControlKind::Label, .left = 560, .top = 517, .width = 63, .height = 20, .text = "DpF max:", .fontSize = 12, .parent = "GroupBox3"},
    {.name = "NumXLogs", .kind = ControlKind::LineEdit, .left = 630, .top = 547, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 1, .helpTag = "The number of logs to plot.", .parent = "GroupBox3"},
    {.name = "XlogsLabel", .kind = ControlKind::Label, .left = 560, .top = 547, .width = 41, .height = 20, .text = "# logs:", .fontSize = 12, .parent = "GroupBox3"},
    {.name = "DataIndexReset", .kind = ControlKind::BevelButton, .left = 560, .top = 305, .width = 212, .height = 22, .text = "Clear and Reset All", .parent = "GroupBox3"},
    {.name = "DataIndexRecover", .kind = ControlKind::BevelButton, .left = 560, .top = 275, .width = 212, .height = 22, .text = "Recover Settings from Curve", .parent = "GroupBox3"},
    {.name = "NumXLogsArrows", .kind = ControlKind::UpDownArrows, .left = 687, .top = 546, .width = 13, .height = 23, .parent = "GroupBox3"},
    {.name = "DataIndexEnableCheckBox", .kind = ControlKind::CheckBox, .left = 704, .top = 215, .width = 68, .height = 20, .text = "Draw", .fontSize = 12, .tabIndex = 13, .parent = "GroupBox3"},
    {.name = "GroupBox2", .kind = ControlKind::GroupBox, .left = 20, .top = 444, .width = 510, .height = 165, .text = "Background picture", .fontSize = 12, .tabIndex = 0},
    {.name = "picCheckBox", .kind = ControlKind::CheckBox, .left = 33, .top = 547, .width = 102, .height = 20, .text = "Show picture", .fontSize = 12, .tabIndex = 0, .helpTag = "Draw the background picture.", .parent = "GroupBox2"},
    {.name = "PictureButton", .kind = ControlKind::PushButton, .left = 33, .top = 579, .width = 120, .height = 20, .text = "Open Picture...", .fontSize = 12, .tabIndex = 1, .helpTag = "Open a background picture for the dose-response plot. Use to compare Qel dose-response curves with published dose-response and survival curves.", .parent = "GroupBox2"},
    {.name = "SrcLeft", .kind = ControlKind::LineEdit, .left = 152, .top = 487, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 2, .helpTag = "Copy from source image left pixel.", .parent = "GroupBox2"},
    {.name = "XAxisLabel13", .kind = ControlKind::Label, .left = 32, .top = 487, .width = 116, .height = 20, .text = "Left,Top:", .fontSize = 12, .parent = "GroupBox2"},
    {.name = "SrcTop", .kind = ControlKind::LineEdit, .left = 232, .top = 487, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 5, .helpTag = "Copy from source image top pixel.", .parent = "GroupBox2"},
    {.name = "SrcWidth", .kind = ControlKind::LineEdit, .left = 152, .top = 517, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 7, .helpTag = "Copy from source image width pixels.", .parent = "GroupBox2"},
    {.name = "SrcHeight", .kind = ControlKind::LineEdit, .left = 232, .top = 517, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 9, .helpTag = "Copy from source image height pixels.", .parent = "GroupBox2"},
    {.name = "XAxisLabel131", .kind = ControlKind::Label, .left = 32, .top = 517, .width = 116, .height = 20, .text = "Width,Height:", .fontSize = 12, .parent = "GroupBox2"},
    {.name = "DestLeft", .kind = ControlKind::LineEdit, .left = 368, .top = 487, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 12, .helpTag = "Destination left offset as a fraction of plot width.", .parent = "GroupBox2"},
    {.name = "DestTop", .kind = ControlKind::LineEdit, .left = 448, .top = 487, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 14, .helpTag = "Destination top offset as a fraction of plot height.", .parent = "GroupBox2"},
    {.name = "DestWidth", .kind = ControlKind::LineEdit, .left = 368, .top = 517, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 16, .helpTag = "Destination width as a fraction of plot width.", .parent = "GroupBox2"},
    {.name = "DestHeight", .kind = ControlKind::LineEdit, .left = 448, .top = 517, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 18, .helpTag = "Destination height as a fraction of plot height.", .parent = "GroupBox2"},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 152, .top = 465, .width = 147, .height = 15, .text = "Source", .fontSize = 10, .parent = "GroupBox2", .alignment = Qt::AlignHCenter | Qt::AlignVCenter},
    {.name = "StaticText2", .kind = ControlKind::Label, .left = 368, .top = 465, .width = 147, .height = 15, .text = "Destination", .fontSize = 10, .parent = "GroupBox2", .alignment = Qt::AlignHCenter | Qt::AlignVCenter},
    {.name = "InitPictureBtn", .kind = ControlKind::PushButton, .left = 440, .top = 579, .width = 80, .height = 20, .text = "Reset", .fontSize = 12, .tabIndex = 22, .helpTag = "Reset the source to the true picture size and the destination to the current plot size.", .parent = "GroupBox2"},
    {.name = "PictureSaveSettings", .kind = ControlKind::PushButton, .left = 169, .top = 579, .width = 120, .height = 20, .text = "Save Settings...", .fontSize = 12, .tabIndex = 1, .parent = "GroupBox2"},
    {.name = "PictureLoadSettings", .kind = ControlKind::PushButton, .left = 304, .top = 579, .width = 120, .height = 20, .text = "Load Settings...", .fontSize = 12, .tabIndex = 1, .parent = "GroupBox2"},
    {.name = "SrcLeftArrows", .kind = ControlKind::UpDownArrows, .left = 208, .top = 486, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "SrcTopArrows", .kind = ControlKind::UpDownArrows, .left = 288, .top = 486, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "SrcWidthArrows", .kind = ControlKind::UpDownArrows, .left = 208, .top = 516, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "SrcHeightArrows", .kind = ControlKind::UpDownArrows, .left = 288, .top = 516, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "DestLeftArrows", .kind = ControlKind::UpDownArrows, .left = 424, .top = 486, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "DestTopArrows", .kind = ControlKind::UpDownArrows, .left = 504, .top = 486, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "DestWidthArrows", .kind = ControlKind::UpDownArrows, .left = 424, .top = 516, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "DestHeightArrows", .kind = ControlKind::UpDownArrows, .left = 504, .top = 516, .width = 13, .height = 23, .parent = "GroupBox2"},
    {.name = "GroupBoxTop1111", .kind = ControlKind::GroupBox, .left = 20, .top = 294, .width = 510, .height = 147, .text = "Dose-Response", .fontSize = 12, .tabIndex = 1},
    {.name = "NumYLogs", .kind = ControlKind::LineEdit, .left = 155, .top = 412, .width = 60, .height = 20, .fontSize = 12, .tabIndex = 0, .helpTag = "The number of logs to plot.", .parent = "GroupBoxTop1111"},
    {.name = "YlogsLabel", .kind = ControlKind::Label, .left = 32, .top = 412, .width = 111, .height = 20, .text = "Number of logs:", .fontSize = 12, .parent = "GroupBoxTop1111"},
    {.name = "AlphaCheckBox", .kind = ControlKind::CheckBox, .left = 250, .top = 353, .width = 75, .height = 20, .text = "Alpha", .fontSize = 12, .tabIndex = 3, .helpTag = "Plot alpha term.", .parent = "GroupBoxTop1111"},
    {.name = "BetaCheckBox", .kind = ControlKind::CheckBox, .left = 335, .top = 353, .width = 75, .height = 20, .text = "Beta", .fontSize = 12, .tabIndex = 4, .helpTag = "Plot Beta term.", .parent = "GroupBoxTop1111"},
    {.name = "LQCheckBox", .kind = ControlKind::CheckBox, .left = 250, .top = 382, .width = 75, .height = 20, .text = "LQ", .fontSize = 12, .tabIndex = 5, .helpTag = "Plot LQ.", .parent = "GroupBoxTop1111"},
    {.name = "LQLCheckBox", .kind = ControlKind::CheckBox, .left = 335, .top = 382, .width = 75, .height = 20, .text = "LQ-L", .fontSize = 12, .tabIndex = 6, .helpTag = "Plot LQ-L.", .parent = "GroupBoxTop1111"},
    {.name = "DataCheckBox", .kind = ControlKind::CheckBox, .left = 250, .top = 412, .width = 102, .height = 20, .text = "Data points", .fontSize = 12, .tabIndex = 7, .helpTag = "Include survival data.", .parent = "GroupBoxTop1111"},
    {.name = "DataButton", .kind = ControlKind::PushButton, .left = 380, .top = 412, .width = 140, .height = 20, .text = "Open Data File...", .fontSize = 12, .tabIndex = 8, .helpTag = "Open a data point file.", .parent = "GroupBoxTop1111"},
    {.name = "AlphaField", .kind = ControlKind::LineEdit, .left = 155, .top = 322, .width = 60, .height = 20, .fontSize = 12, .tabIndex = 9, .helpTag = "The alpha cell kill per Gy.", .parent = "GroupBoxTop1111"},
    {.name = "XAxisLabel1", .kind = ControlKind::Label, .left = 32, .top = 322, .width = 111, .height = 20, .text = "Alpha:", .fontSize = 12, .parent = "GroupBoxTop1111"},
    {.name = "DTField", .kind = ControlKind::LineEdit, .left = 155, .top = 382, .width = 60, .height = 20, .fontSize = 12, .tabIndex = 12, .helpTag = "DT is the dose at which to transition from LQ to Linear model at high dose.", .parent = "GroupBoxTop1111"},
    {.name = "AlphaBetaField", .kind = ControlKind::LineEdit, .left = 155, .top = 352, .width = 60, .height = 20, .fontSize = 12, .tabIndex = 14, .helpTag = "The alpha/beta ratio to plot.", .parent = "GroupBoxTop1111"},
    {.name = "AlphaBetaCanvas", .kind = ControlKind::Canvas, .left = 32, .top = 352, .width = 30, .height = 20, .parent = "GroupBoxTop1111", .picture = "alphaBeta"},
    {.name = "XAxisLabel12", .kind = ControlKind::Label, .left = 250, .top = 322, .width = 32, .height = 20, .text = "Plot:", .fontSize = 12, .parent = "GroupBoxTop1111", .bold = true},
    {.name = "LQLXCheckBox", .kind = ControlKind::CheckBox, .left = 420, .top = 382, .width = 75, .height = 20, .text = "LQ-Lx", .fontSize = 12, .tabIndex = 18, .helpTag = "Plot LQ-L extrapolation.", .parent = "GroupBoxTop1111"},
    {.name = "nCheckBox", .kind = ControlKind::CheckBox, .left = 420, .top = 353, .width = 75, .height = 20, .text = "n", .fontSize = 12, .tabIndex = 19, .helpTag = "Plot n extrapolation.", .parent = "GroupBoxTop1111"},
    {.name = "DTCanvas", .kind = ControlKind::Canvas, .left = 32, .top = 382, .width = 30, .height = 20, .parent = "GroupBoxTop1111", .picture = "DT"},
    {.name = "XAxisLabel1411", .kind = ControlKind::Label, .left = 417, .top = 322, .width = 28, .height = 20, .text = "k:", .fontSize = 12, .parent = "GroupBoxTop1111", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "DTkField", .kind = ControlKind::LineEdit, .left = 450, .top = 320, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 22, .parent = "GroupBoxTop1111"},
    {.name = "StaticText3", .kind = ControlKind::Label, .left = 290, .top = 321, .width = 60, .height = 20, .text = "gamma:", .parent = "GroupBoxTop1111"},
    {.name = "GARatioField", .kind = ControlKind::Label, .left = 358, .top = 322, .width = 59, .height = 20, .parent = "GroupBoxTop1111"},
    {.name = "NumYLogsArrows", .kind = ControlKind::UpDownArrows, .left = 221, .top = 411, .width = 13, .height = 23, .parent = "GroupBoxTop1111"},
    {.name = "AlphaArrows", .kind = ControlKind::UpDownArrows, .left = 221, .top = 321, .width = 13, .height = 23, .parent = "GroupBoxTop1111"},
    {.name = "DTArrows", .kind = ControlKind::UpDownArrows, .left = 221, .top = 381, .width = 13, .height = 23, .parent = "GroupBoxTop1111"},
    {.name = "AlphaBetaArrows", .kind = ControlKind::UpDownArrows, .left = 221, .top = 351, .width = 13, .height = 23, .parent = "GroupBoxTop1111"},
    {.name = "DTkArrows", .kind = ControlKind::UpDownArrows, .left = 509, .top = 319, .width = 20, .height = 22, .parent = "GroupBoxTop1111"},
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 548, .top = 7, .width = 233, .height = 86, .text = "Plot", .fontSize = 12, .tabIndex = 2},
    {.name = "AcuteCheckBox", .kind = ControlKind::CheckBox, .left = 560, .top = 32, .width = 60, .height = 20, .text = "Acute", .fontSize = 12, .tabIndex = 0, .helpTag = "Plot BED only for acute reactions.", .parent = "GroupBox1"},
    {.name = "LateCheckBox", .kind = ControlKind::CheckBox, .left = 630, .top = 32, .width = 55, .height = 20, .text = "Late", .fontSize = 12, .tabIndex = 1, .helpTag = "Plot BED only for late reactions.", .parent = "GroupBox1"},
    {.name = "LegendCheckBox", .kind = ControlKind::CheckBox, .left = 560, .top = 62, .width = 75, .height = 20, .text = "Legend", .fontSize = 12, .tabIndex = 2, .helpTag = "Include legend.", .parent = "GroupBox1"},
    {.name = "DpFCheckBox", .kind = ControlKind::CheckBox, .left = 700, .top = 32, .width = 52, .height = 20, .text = "DpF", .fontSize = 12, .tabIndex = 3, .parent = "GroupBox1"},
    {.name = "GroupBoxTop1", .kind = ControlKind::GroupBox, .left = 20, .top = 7, .width = 510, .height = 86, .text = "X axis", .fontSize = 12, .tabIndex = 3},
    {.name = "NumF", .kind = ControlKind::LineEdit, .left = 276, .top = 62, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 0, .helpTag = "The last fraction to plot.", .parent = "GroupBoxTop1"},
    {.name = "NumFLabel1", .kind = ControlKind::Label, .left = 126, .top = 62, .width = 35, .height = 20, .text = "From", .fontSize = 12, .parent = "GroupBoxTop1", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "FirstF", .kind = ControlKind::LineEdit, .left = 170, .top = 62, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 3, .helpTag = "The 1st fraction to plot.", .parent = "GroupBoxTop1"},
    {.name = "NumFLabel11", .kind = ControlKind::Label, .left = 246, .top = 62, .width = 25, .height = 20, .text = "to", .fontSize = 12, .parent = "GroupBoxTop1", .alignment = Qt::AlignHCenter | Qt::AlignVCenter},
    {.name = "XAxisLabel", .kind = ControlKind::Label, .left = 131, .top = 33, .width = 90, .height = 20, .text = "Fractions:", .fontSize = 12, .parent = "GroupBoxTop1"},
    {.name = "xmajorCheckBox", .kind = ControlKind::CheckBox, .left = 390, .top = 33, .width = 65, .height = 20, .text = "Major", .fontSize = 12, .tabIndex = 7, .parent = "GroupBoxTop1"},
    {.name = "xminorCheckBox", .kind = ControlKind::CheckBox, .left = 465, .top = 33, .width = 60, .height = 20, .text = "Minor", .fontSize = 12, .tabIndex = 8, .parent = "GroupBoxTop1"},
    {.name = "NumFLabel1151", .kind = ControlKind::Label, .left = 420, .top = 62, .width = 28, .height = 20, .text = "by", .fontSize = 12, .parent = "GroupBoxTop1", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "xmajorIncr", .kind = ControlKind::LineEdit, .left = 453, .top = 62, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 10, .parent = "GroupBoxTop1"},
    {.name = "NumFArrows", .kind = ControlKind::UpDownArrows, .left = 332, .top = 61, .width = 13, .height = 23, .parent = "GroupBoxTop1"},
    {.name = "FirstFArrows", .kind = ControlKind::UpDownArrows, .left = 226, .top = 61, .width = 13, .height = 23, .parent = "GroupBoxTop1"},
    {.name = "xmajorIncrArrows", .kind = ControlKind::UpDownArrows, .left = 509, .top = 61, .width = 13, .height = 23, .parent = "GroupBoxTop1"},
    {.name = "XRangeAuto", .kind = ControlKind::RadioButton, .left = 33, .top = 33, .width = 90, .height = 20, .text = "Automatic", .fontSize = 12, .tabIndex = 11, .parent = "GroupBoxTop1"},
    {.name = "XRangeManual", .kind = ControlKind::RadioButton, .left = 33, .top = 62, .width = 75, .height = 20, .text = "Manual:", .fontSize = 12, .tabIndex = 12, .parent = "GroupBoxTop1"},
    {.name = "GroupBoxTop111", .kind = ControlKind::GroupBox, .left = 548, .top = 96, .width = 233, .height = 86, .text = "Misc.", .fontSize = 12, .tabIndex = 4},
    {.name = "LateF", .kind = ControlKind::LineEdit, .left = 708, .top = 121, .width = 40, .height = 20, .fontSize = 12, .tabIndex = 1, .helpTag = "The fractional amount that dose to normal tissues is reduced (e.g by IMRT delivery) compared to the dose prescribed to the planned target volume.", .parent = "GroupBoxTop111"},
    {.name = "DRFCheckBox", .kind = ControlKind::CheckBox, .left = 560, .top = 122, .width = 140, .height = 20, .text = "Dose reduction F=", .fontSize = 12, .tabIndex = 3, .parent = "GroupBoxTop111"},
    {.name = "LateFArrows", .kind = ControlKind::UpDownArrows, .left = 754, .top = 120, .width = 13, .height = 23, .parent = "GroupBoxTop111"},
    {.name = "XBEDCheckBox", .kind = ControlKind::CheckBox, .left = 560, .top = 150, .width = 140, .height = 20, .text = "Plot NTCP vs BED", .fontSize = 12, .tabIndex = 4, .parent = "GroupBoxTop111"},
    {.name = "GroupBoxTop11", .kind = ControlKind::GroupBox, .left = 20, .top = 96, .width = 510, .height = 86, .text = "Y axis", .fontSize = 12, .tabIndex = 5},
    {.name = "YRangeAuto", .kind = ControlKind::RadioButton, .left = 32, .top = 121, .width = 90, .height = 20, .text = "Automatic", .fontSize = 12, .tabIndex = 0, .parent = "GroupBoxTop11"},
    {.name = "YRangeManual", .kind = ControlKind::RadioButton, .left = 32, .top = 151, .width = 75, .height = 20, .text = "Manual:", .fontSize = 12, .tabIndex = 1, .parent = "GroupBoxTop11"},
    {.name = "HiBED", .kind = ControlKind::LineEdit, .left = 276, .top = 151, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 2, .helpTag = "The upper BED range to plot.", .parent = "GroupBoxTop11"},
    {.name = "NumFLabel113", .kind = ControlKind::Label, .left = 126, .top = 151, .width = 35, .height = 20, .text = "From", .fontSize = 12, .parent = "GroupBoxTop11", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "LowBED", .kind = ControlKind::LineEdit, .left = 170, .top = 151, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 5, .helpTag = "The lower BED range to plot.", .parent = "GroupBoxTop11"},
    {.name = "NumFLabel111", .kind = ControlKind::Label, .left = 246, .top = 151, .width = 25, .height = 20, .text = "to", .fontSize = 12, .parent = "GroupBoxTop11", .alignment = Qt::AlignHCenter | Qt::AlignVCenter},
    {.name = "NumFLabel115", .kind = ControlKind::Label, .left = 388, .top = 151, .width = 60, .height = 20, .text = "Divisions", .fontSize = 12, .parent = "GroupBoxTop11", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "PlotDivisions", .kind = ControlKind::LineEdit, .left = 453, .top = 151, .width = 50, .height = 20, .fontSize = 12, .tabIndex = 9, .helpTag = "The number of Y axis major divisions.", .parent = "GroupBoxTop11"},
    {.name = "ymajorCheckBox", .kind = ControlKind::CheckBox, .left = 390, .top = 121, .width = 65, .height = 20, .text = "Major", .fontSize = 12, .tabIndex = 11, .parent = "GroupBoxTop11"},
    {.name = "yminorCheckBox", .kind = ControlKind::CheckBox, .left = 465, .top = 121, .width = 60, .height = 20, .text = "Minor", .fontSize = 12, .tabIndex = 12, .parent = "GroupBoxTop11"},
    {.name = "HiBEDArrows", .kind = ControlKind::UpDownArrows, .left = 332, .top = 150, .width = 13, .height = 23, .parent = "GroupBoxTop11"},
    {.name = "LowBEDArrows", .kind = ControlKind::UpDownArrows, .left = 226, .top = 150, .width = 13, .height = 23, .parent = "GroupBoxTop11"},
    {.name = "PlotDivisionsArrows", .kind = ControlKind::UpDownArrows, .left = 509, .top = 150, .width = 13, .height = 23, .parent = "GroupBoxTop11"},
    {.name = "GroupBoxTop", .kind = ControlKind::GroupBox, .left = 20, .top = 185, .width = 510, .height = 106, .text = "Colors", .fontSize = 12, .tabIndex = 6},
    {.name = "AcuteColor", .kind = ControlKind::Canvas, .left = 232, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "LateColor", .kind = ControlKind::Canvas, .left = 272, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "Late2Color", .kind = ControlKind::Canvas, .left = 292, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "DefaultColors", .kind = ControlKind::BevelButton, .left = 33, .top = 215, .width = 65, .height = 18, .text = "Std Colors", .fontSize = 10, .helpTag = "Resets the default plot colors.", .parent = "GroupBoxTop"},
    {.name = "BEDColor0", .kind = ControlKind::Canvas, .left = 322, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor1", .kind = ControlKind::Canvas, .left = 342, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor2", .kind = ControlKind::Canvas, .left = 362, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor3", .kind = ControlKind::Canvas, .left = 382, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor4", .kind = ControlKind::Canvas, .left = 402, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor5", .kind = ControlKind::Canvas, .left = 422, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor6", .kind = ControlKind::Canvas, .left = 442, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor7", .kind = ControlKind::Canvas, .left = 462, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor8", .kind = ControlKind::Canvas, .left = 482, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "BEDColor9", .kind = ControlKind::Canvas, .left = 502, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "AllBlack", .kind = ControlKind::BevelButton, .left = 104, .top = 215, .width = 45, .height = 18, .text = "Black", .fontSize = 10, .helpTag = "Sets all plot colors to black for printing for publication.", .parent = "GroupBoxTop"},
    {.name = "Acute2Color", .kind = ControlKind::Canvas, .left = 252, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "Separator1", .kind = ControlKind::Separator, .left = 312, .top = 215, .width = 8, .height = 70, .parent = "GroupBoxTop"},
    {.name = "Separator2", .kind = ControlKind::Separator, .left = 222, .top = 215, .width = 8, .height = 70, .parent = "GroupBoxTop"},
    {.name = "GridColor", .kind = ControlKind::Canvas, .left = 202, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "DarkGridColor", .kind = ControlKind::Canvas, .left = 182, .top = 215, .width = 18, .height = 18, .parent = "GroupBoxTop"},
    {.name = "Separator3", .kind = ControlKind::Separator, .left = 171, .top = 215, .width = 8, .height = 20, .parent = "GroupBoxTop"},
    {.name = "AcuteHeavyCheckbox", .kind = ControlKind::CheckBox, .left = 232, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 21, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "NumFLabel11411", .kind = ControlKind::Label, .left = 33, .top = 239, .width = 111, .height = 20, .text = "Heavy line:", .fontSize = 12, .parent = "GroupBoxTop"},
    {.name = "LateHeavyCheckbox", .kind = ControlKind::CheckBox, .left = 272, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 23, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "Late2HeavyCheckbox", .kind = ControlKind::CheckBox, .left = 292, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 24, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "Acute2HeavyCheckbox", .kind = ControlKind::CheckBox, .left = 252, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 25, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy0", .kind = ControlKind::CheckBox, .left = 322, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 26, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy1", .kind = ControlKind::CheckBox, .left = 342, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 27, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy2", .kind = ControlKind::CheckBox, .left = 362, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 28, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy3", .kind = ControlKind::CheckBox, .left = 382, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 29, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy4", .kind = ControlKind::CheckBox, .left = 402, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 30, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy5", .kind = ControlKind::CheckBox, .left = 422, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 31, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy6", .kind = ControlKind::CheckBox, .left = 442, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 32, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy7", .kind = ControlKind::CheckBox, .left = 462, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 33, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy8", .kind = ControlKind::CheckBox, .left = 482, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 34, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "BEDHeavy9", .kind = ControlKind::CheckBox, .left = 502, .top = 239, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 35, .helpTag = "Draw heavy line.", .parent = "GroupBoxTop"},
    {.name = "NumFLabel114111", .kind = ControlKind::Label, .left = 33, .top = 263, .width = 111, .height = 20, .text = "Dashed line:", .fontSize = 12, .parent = "GroupBoxTop"},
    {.name = "AcuteDashedCheckbox", .kind = ControlKind::CheckBox, .left = 232, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 37, .parent = "GroupBoxTop"},
    {.name = "Acute2DashedCheckbox", .kind = ControlKind::CheckBox, .left = 252, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 38, .parent = "GroupBoxTop"},
    {.name = "LateDashedCheckbox", .kind = ControlKind::CheckBox, .left = 272, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 39, .parent = "GroupBoxTop"},
    {.name = "Late2DashedCheckbox", .kind = ControlKind::CheckBox, .left = 292, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 40, .parent = "GroupBoxTop"},
    {.name = "BEDDashed0", .kind = ControlKind::CheckBox, .left = 322, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 41, .parent = "GroupBoxTop"},
    {.name = "BEDDashed1", .kind = ControlKind::CheckBox, .left = 342, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 42, .parent = "GroupBoxTop"},
    {.name = "BEDDashed2", .kind = ControlKind::CheckBox, .left = 362, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 43, .parent = "GroupBoxTop"},
    {.name = "BEDDashed3", .kind = ControlKind::CheckBox, .left = 382, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 44, .parent = "GroupBoxTop"},
    {.name = "BEDDashed4", .kind = ControlKind::CheckBox, .left = 402, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 45, .parent = "GroupBoxTop"},
    {.name = "BEDDashed5", .kind = ControlKind::CheckBox, .left = 422, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 46, .parent = "GroupBoxTop"},
    {.name = "BEDDashed6", .kind = ControlKind::CheckBox, .left = 442, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 47, .parent = "GroupBoxTop"},
    {.name = "BEDDashed7", .kind = ControlKind::CheckBox, .left = 462, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 48, .parent = "GroupBoxTop"},
    {.name = "BEDDashed8", .kind = ControlKind::CheckBox, .left = 482, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 49, .parent = "GroupBoxTop"},
    {.name = "BEDDashed9", .kind = ControlKind::CheckBox, .left = 502, .top = 263, .width = 18, .height = 18, .fontSize = 12, .tabIndex = 50, .parent = "GroupBoxTop"},
    {.name = "OKButton", .kind = ControlKind::PushButton, .left = 701, .top = 621, .width = 80, .height = 20, .text = "OK", .fontSize = 12, .tabIndex = 7},
    {.name = "CancelButton", .kind = ControlKind::PushButton, .left = 608, .top = 621, .width = 80, .height = 20, .text = "Cancel", .fontSize = 12, .tabIndex = 8},
    {.name = "DefaultButton", .kind = ControlKind::PushButton, .left = 20, .top = 621, .width = 80, .height = 20, .text = "Defaults", .fontSize = 12, .tabIndex = 9},
}};
// clang-format on

} // namespace

void PlotSettingsWndw::CreateControls() {
  const QHash<QString, QWidget *> built = BuildControls(this, kControls);
#define PLOT_SETTINGS_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(built.value(QStringLiteral(#Name)));
  PLOT_SETTINGS_WNDW_CONTROLS(PLOT_SETTINGS_WNDW_FIND)
#undef PLOT_SETTINGS_WNDW_FIND

  // The source fields are light cyan, the destination fields light yellow.
  const auto tint = [](QLineEdit *field, const QColor &colour) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, colour);
    field->setPalette(p);
  };
  for (QLineEdit *f : {mSrcLeft, mSrcTop, mSrcWidth, mSrcHeight})
    tint(f, QColor(224, 255, 255));
  for (QLineEdit *f : {mDestLeft, mDestTop, mDestWidth, mDestHeight})
    tint(f, QColor(255, 255, 224));

  // Neither Return nor Escape presses a button.
  for (QPushButton *b : findChildren<QPushButton *>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}
