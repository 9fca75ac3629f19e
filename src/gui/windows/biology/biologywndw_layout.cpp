// The biology sheet's controls: one table row per control, in the window's
// coordinates, with its text, font size, tab index and help tag.

#include "windows/biology/biologywndw.h"

#include "state/globals.h"
#include "widgets/controltable.h"

namespace {

constexpr Qt::Alignment kWrap = Qt::AlignLeft | Qt::AlignTop;

// clang-format off
const std::array<ControlSpec, 45> kControls = {{
    {.name = "PushButton1", .kind = ControlKind::PushButton, .left = 540, .top = 499, .width = 80, .height = 20,
     .text = "OK", .fontSize = 12, .tabIndex = 0},
    {.name = "PushButton2", .kind = ControlKind::PushButton, .left = 448, .top = 499, .width = 80, .height = 20,
     .text = "Cancel", .fontSize = 12, .tabIndex = 1},
    {.name = "DefaultBtn", .kind = ControlKind::PushButton, .left = 20, .top = 499, .width = 80, .height = 20,
     .text = "Default", .fontSize = 12, .tabIndex = 2},
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 20, .top = 33, .width = 600, .height = 282,
     .text = "LQ", .fontSize = 12, .tabIndex = 3},
    {.name = "StaticText11", .kind = ControlKind::Label, .left = 36, .top = 60, .width = 100, .height = 20,
     .text = "Alpha (1/Gy):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText12", .kind = ControlKind::Label, .left = 314, .top = 58, .width = 275, .height = 30,
     .text = "constant for the linear component of the LQ dose response curve (log cell kill per Gy).",
     .fontSize = 10, .parent = "GroupBox1", .alignment = kWrap},
    {.name = "StaticText13", .kind = ControlKind::Label, .left = 314, .top = 159, .width = 300, .height = 15,
     .text = "Generic repopulation rate parameter", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText14", .kind = ControlKind::Label, .left = 36, .top = 156, .width = 100, .height = 20,
     .text = "k (Gy/day):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText15", .kind = ControlKind::Label, .left = 314, .top = 255, .width = 300, .height = 15,
     .text = "Days between brachytherapy fractions", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText16", .kind = ControlKind::Label, .left = 36, .top = 251, .width = 100, .height = 20,
     .text = "Rest (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText17", .kind = ControlKind::Label, .left = 36, .top = 92, .width = 100, .height = 20,
     .text = "Tpot (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText18", .kind = ControlKind::Label, .left = 36, .top = 124, .width = 100, .height = 20,
     .text = "T 1/2 (hrs):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText19", .kind = ControlKind::Label, .left = 314, .top = 126, .width = 300, .height = 15,
     .text = "Half time for repair", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText20", .kind = ControlKind::Label, .left = 314, .top = 95, .width = 300, .height = 15,
     .text = "Potential doubling time", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "StaticText35", .kind = ControlKind::Label, .left = 36, .top = 188, .width = 100, .height = 20,
     .text = "Tk (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText36", .kind = ControlKind::Label, .left = 314, .top = 191, .width = 300, .height = 15,
     .text = "Repopulation kick-in delay", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "LQUseKCheckBox", .kind = ControlKind::CheckBox, .left = 236, .top = 156, .width = 66, .height = 20,
     .text = "Auto", .fontSize = 12, .tabIndex = 0, .parent = "GroupBox1"},
    {.name = "LQAlphaField", .kind = ControlKind::LineEdit, .left = 165, .top = 60, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 1, .helpTag = "Alpha is the initial slope of the cell survival curve.",
     .parent = "GroupBox1"},
    {.name = "LQTpotField", .kind = ControlKind::LineEdit, .left = 165, .top = 92, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 2, .helpTag = "Tpot is the potential doubling time of the tumor.",
     .parent = "GroupBox1"},
    {.name = "LQThalfField", .kind = ControlKind::LineEdit, .left = 165, .top = 124, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 3, .helpTag = "The half time for repair in hours.", .parent = "GroupBox1"},
    {.name = "LQkField", .kind = ControlKind::LineEdit, .left = 165, .top = 156, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 4,
     .helpTag = "A generic repopulation rate parameter expressed in equivalent Gy per day.", .parent = "GroupBox1"},
    {.name = "LQTkField", .kind = ControlKind::LineEdit, .left = 165, .top = 188, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 5, .helpTag = "The \"kick-in\" delay for repopulation.", .parent = "GroupBox1"},
    {.name = "LQTgapField", .kind = ControlKind::LineEdit, .left = 165, .top = 251, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 6, .helpTag = "The number of days between brachytherapy fractions.",
     .parent = "GroupBox1"},
    {.name = "LQLateRepairField", .kind = ControlKind::LineEdit, .left = 165, .top = 283, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 7, .parent = "GroupBox1"},
    {.name = "StaticText39", .kind = ControlKind::Label, .left = 36, .top = 283, .width = 117, .height = 20,
     .text = "Late repair (1/yr):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "StaticText40", .kind = ControlKind::Label, .left = 314, .top = 286, .width = 300, .height = 15,
     .text = "Fractional repair of late effects per year", .fontSize = 10, .parent = "GroupBox1"},
    {.name = "LQUseLateRepairCheckBox", .kind = ControlKind::CheckBox, .left = 235, .top = 283, .width = 66,
     .height = 20, .text = "Enable", .fontSize = 12, .tabIndex = 8, .parent = "GroupBox1"},
    {.name = "StaticText351", .kind = ControlKind::Label, .left = 37, .top = 218, .width = 100, .height = 20,
     .text = "T (days):", .fontSize = 12, .parent = "GroupBox1"},
    {.name = "LQUseTminus1CheckBox", .kind = ControlKind::CheckBox, .left = 236, .top = 218, .width = 66,
     .height = 20, .text = "Tx-1", .fontSize = 12, .tabIndex = 9, .parent = "GroupBox1"},
    {.name = "StaticText361", .kind = ControlKind::Label, .left = 314, .top = 216, .width = 300, .height = 26,
     .text = "Calc. repop. using either the total # of treatment days (Tx) or the elapsed time between the 1st "
             "and last fraction (Tx-1)",
     .fontSize = 10, .parent = "GroupBox1", .alignment = kWrap},
    {.name = "LQTxLabel", .kind = ControlKind::Label, .left = 165, .top = 221, .width = 59, .height = 15,
     .fontSize = 12, .parent = "GroupBox1", .alignment = Qt::AlignCenter},
    {.name = "GroupBox4", .kind = ControlKind::GroupBox, .left = 20, .top = 391, .width = 600, .height = 92,
     .text = "TDF", .fontSize = 12, .tabIndex = 4},
    {.name = "StaticText31", .kind = ControlKind::Label, .left = 34, .top = 419, .width = 100, .height = 20,
     .text = "Power of d", .fontSize = 12, .parent = "GroupBox4"},
    {.name = "StaticText32", .kind = ControlKind::Label, .left = 314, .top = 421, .width = 300, .height = 15,
     .text = "Raise d to this power (default = 1.538)", .fontSize = 10, .parent = "GroupBox4"},
    {.name = "StaticText33", .kind = ControlKind::Label, .left = 34, .top = 450, .width = 100, .height = 20,
     .text = "Power of T/N", .fontSize = 12, .parent = "GroupBox4"},
    {.name = "StaticText34", .kind = ControlKind::Label, .left = 314, .top = 453, .width = 300, .height = 15,
     .text = "Raise T/N to this power (default = -0.169)", .fontSize = 10, .parent = "GroupBox4"},
    {.name = "TDFdPower", .kind = ControlKind::LineEdit, .left = 163, .top = 418, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 0, .helpTag = "A parameter used for NSD calculations.", .parent = "GroupBox4"},
    {.name = "TDFTNPower", .kind = ControlKind::LineEdit, .left = 163, .top = 450, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 1, .helpTag = "A parameter used for NSD calculations.", .parent = "GroupBox4"},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 20, .top = 9, .width = 46, .height = 20,
     .text = "Title:", .fontSize = 12},
    {.name = "courseName", .kind = ControlKind::LineEdit, .left = 76, .top = 11, .width = 300, .height = 20,
     .text = "Course #", .fontSize = 12, .enabled = false},
    {.name = "CopyToAllBtn", .kind = ControlKind::PushButton, .left = 241, .top = 499, .width = 158, .height = 20,
     .text = "Copy to All Courses", .fontSize = 12, .tabIndex = 5},
    {.name = "GroupBox5", .kind = ControlKind::GroupBox, .left = 20, .top = 318, .width = 600, .height = 61,
     .text = "LQ-L", .tabIndex = 6},
    {.name = "StaticText38", .kind = ControlKind::Label, .left = 36, .top = 348, .width = 100, .height = 20,
     .text = "DTk:", .fontSize = 12, .parent = "GroupBox5"},
    {.name = "DTkField", .kind = ControlKind::LineEdit, .left = 166, .top = 349, .width = 60, .height = 20,
     .fontSize = 12, .tabIndex = 0, .parent = "GroupBox5"},
    {.name = "StaticText37", .kind = ControlKind::Label, .left = 314, .top = 345, .width = 267, .height = 30,
     .text = "Slope modifier when gamma is constrained to be the tangent to the LQ curve at DT (usually = 1.0) ",
     .fontSize = 10, .parent = "GroupBox5", .alignment = kWrap},
}};
// clang-format on

} // namespace

void BiologyWndw::CreateControls() {
  const auto controls = BuildControls(this, kControls);
#define BIOLOGY_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(controls.value(QStringLiteral(#Name)));
  BIOLOGY_WNDW_CONTROLS(BIOLOGY_WNDW_FIND)
#undef BIOLOGY_WNDW_FIND
  for (QLabel *l : {mStaticText12, mStaticText361, mStaticText37})
    l->setWordWrap(true);
  // The slope modifier belongs to no course: its field stays white.
  QPalette dtk = mDTkField->palette();
  dtk.setColor(QPalette::Base, gWhiteC);
  mDTkField->setPalette(dtk);
  mcourseName->setFrame(false);
  mcourseName->setFocusPolicy(Qt::NoFocus);
  for (QPushButton *b : {mPushButton1, mPushButton2, mDefaultBtn, mCopyToAllBtn})
    b->setAutoDefault(false);
  mPushButton1->setDefault(true);
}
