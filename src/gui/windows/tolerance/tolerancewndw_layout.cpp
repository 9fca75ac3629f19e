// The tolerance window's controls: one table row per control, in the
// window's coordinates (also inside the group box), with its text, font size,
// tab index and help tag; then the two lists' columns.

#include "windows/tolerance/tolerancewndw.h"

#include "widgets/controltable.h"

#include <QStyle>

#include <array>

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// clang-format off
const std::array<ControlSpec, 31> kControls = {{
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 500, .top = 434, .width = 430, .height = 115,
     .tabIndex = 1},
    {.name = "TDDpF", .kind = ControlKind::LineEdit, .left = 748, .top = 446, .width = 55, .height = 20,
     .fontSize = 12, .tabIndex = 0,
     .helpTag = "The conventional fraction size for which the selected NTT data was determined (e.g. 180 to 200 "
                "cGy/fraction).",
     .parent = "GroupBox1", .alignment = kLeft},
    {.name = "CourseNumFLabel", .kind = ControlKind::Label, .left = 508, .top = 446, .width = 235, .height = 20,
     .text = "Assume NTT data conventional fractionation =", .fontSize = 10, .tabIndex = 2, .parent = "GroupBox1",
     .alignment = kRight},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 827, .top = 448, .width = 96, .height = 16,
     .text = "(e.g. 180-200cGy)", .fontSize = 10, .tabIndex = 3, .parent = "GroupBox1", .alignment = kLeft},
    {.name = "TDNumFArrows", .kind = ControlKind::UpDownArrows, .left = 808, .top = 445, .width = 13, .height = 23,
     .tabIndex = 0, .parent = "GroupBox1"},
    {.name = "AlphaBetaArrows", .kind = ControlKind::UpDownArrows, .left = 603, .top = 477, .width = 13,
     .height = 23, .tabIndex = 7, .parent = "GroupBox1"},
    {.name = "abRatio", .kind = ControlKind::LineEdit, .left = 543, .top = 478, .width = 55, .height = 20,
     .fontSize = 12, .tabIndex = 8, .helpTag = "NTT entry a/b ratio.", .parent = "GroupBox1", .alignment = kLeft},
    {.name = "DTArrows", .kind = ControlKind::UpDownArrows, .left = 603, .top = 509, .width = 13, .height = 23,
     .tabIndex = 13, .parent = "GroupBox1"},
    {.name = "DT", .kind = ControlKind::LineEdit, .left = 543, .top = 510, .width = 55, .height = 20, .fontSize = 12,
     .tabIndex = 14, .helpTag = "NTT entry DT", .parent = "GroupBox1", .alignment = kLeft},
    {.name = "AlphaBetaCanvas", .kind = ControlKind::Canvas, .left = 508, .top = 478, .width = 30, .height = 20,
     .tabIndex = 16, .parent = "GroupBox1", .picture = "alphaBeta"},
    {.name = "DTCanvas", .kind = ControlKind::Canvas, .left = 508, .top = 510, .width = 30, .height = 20,
     .tabIndex = 17, .parent = "GroupBox1", .picture = "DT"},
    {.name = "lateRepairArrows", .kind = ControlKind::UpDownArrows, .left = 754, .top = 509, .width = 13,
     .height = 23, .tabIndex = 18, .parent = "GroupBox1"},
    {.name = "lateRepair", .kind = ControlKind::LineEdit, .left = 694, .top = 510, .width = 55, .height = 20,
     .fontSize = 12, .tabIndex = 19, .helpTag = "NTT entry late repair.", .parent = "GroupBox1",
     .alignment = kLeft},
    {.name = "CourseNumFLabel11", .kind = ControlKind::Label, .left = 638, .top = 510, .width = 50, .height = 20,
     .text = "Repair:", .fontSize = 12, .tabIndex = 20, .parent = "GroupBox1", .alignment = kRight},
    {.name = "AlphaArrows", .kind = ControlKind::UpDownArrows, .left = 754, .top = 477, .width = 13, .height = 23,
     .tabIndex = 21, .parent = "GroupBox1"},
    {.name = "alpha", .kind = ControlKind::LineEdit, .left = 694, .top = 478, .width = 55, .height = 20,
     .fontSize = 12, .tabIndex = 22, .helpTag = "NTT entry alpha.", .parent = "GroupBox1", .alignment = kLeft},
    {.name = "CourseNumFLabel1", .kind = ControlKind::Label, .left = 638, .top = 478, .width = 50, .height = 20,
     .text = "Alpha:", .fontSize = 12, .tabIndex = 23, .parent = "GroupBox1", .alignment = kRight},
    {.name = "GraphBtn", .kind = ControlKind::BevelButton, .left = 793, .top = 508, .width = 130, .height = 22,
     .text = "Graphs", .fontSize = 12, .tabIndex = 24, .helpTag = "Opens the BED Graphs window.",
     .parent = "GroupBox1", .picture = "PlotIcon_16x16"},
    {.name = "XBEDCheckBox", .kind = ControlKind::CheckBox, .left = 793, .top = 478, .width = 130, .height = 20,
     .text = "Plot NTCP vs BED", .fontSize = 12, .tabIndex = 25,
     .helpTag = "Plot the complication probability against BED rather than against the total dose.",
     .parent = "GroupBox1"},
    {.name = "OKButton", .kind = ControlKind::PushButton, .left = 850, .top = 564, .width = 80, .height = 20,
     .text = "OK", .fontSize = 12, .tabIndex = 2, .helpTag = "Create a tolerance course and exit."},
    {.name = "CancelButton", .kind = ControlKind::PushButton, .left = 758, .top = 564, .width = 80, .height = 20,
     .text = "Cancel", .fontSize = 12, .tabIndex = 3, .helpTag = "Exit without creating a tolerance course."},
    {.name = "ToleranceList", .kind = ControlKind::ListBox, .left = 20, .top = 26, .width = 910, .height = 378,
     .fontSize = 10, .tabIndex = 4, .helpTag = "A list of tolerance dose data."},
    {.name = "Label5_5", .kind = ControlKind::Label, .left = 337, .top = 1, .width = 160, .height = 20,
     .text = "5%/5yr  (cGy)", .fontSize = 12, .tabIndex = 5, .alignment = kCentre, .bold = true},
    {.name = "Label50_5", .kind = ControlKind::Label, .left = 500, .top = 1, .width = 160, .height = 20,
     .text = "50%/5yr  (cGy)", .fontSize = 12, .tabIndex = 6, .alignment = kCentre, .bold = true},
    {.name = "StaticText5", .kind = ControlKind::Label, .left = 20, .top = 1, .width = 169, .height = 20,
     .text = "Normal Tissue Tolerance:", .fontSize = 12, .tabIndex = 7, .alignment = kLeft, .bold = true},
    {.name = "NTCP", .kind = ControlKind::Label, .left = 20, .top = 559, .width = 630, .height = 30, .fontSize = 10,
     .tabIndex = 8, .alignment = Qt::AlignLeft | Qt::AlignTop},
    {.name = "NTCPList", .kind = ControlKind::ListBox, .left = 20, .top = 434, .width = 460, .height = 115,
     .fontSize = 10, .tabIndex = 9},
    {.name = "StaticText6", .kind = ControlKind::Label, .left = 20, .top = 409, .width = 270, .height = 20,
     .text = "Normal Tissue Complication Probability:", .fontSize = 12, .tabIndex = 10, .alignment = kLeft,
     .bold = true},
    {.name = "BEDCheckBox", .kind = ControlKind::CheckBox, .left = 201, .top = 1, .width = 132, .height = 20,
     .text = "Show NTT as BED", .fontSize = 12, .tabIndex = 11,
     .helpTag = "Show the tolerance doses as BED, delivered in fractions of the assumed conventional size."},
    {.name = "Selection", .kind = ControlKind::Label, .left = 500, .top = 409, .width = 428, .height = 20,
     .fontSize = 12, .tabIndex = 12, .alignment = kCentre, .bold = true},
    {.name = "SaveButton", .kind = ControlKind::PushButton, .left = 666, .top = 564, .width = 80, .height = 20,
     .text = "Save as...", .fontSize = 12, .tabIndex = 13,
     .helpTag = "Save the tolerance table, with the changes made here, as a tolerance file."},
}};
// clang-format on

// Headings and widths in per cent of the list's width.
struct ListColumn {
  const char *heading;
  int percent;
};

constexpr ListColumn kToleranceColumns[] = {
    {"Organ", 15},    {"a/b", 5},       {"DT", 5},        {"Alpha", 5},     {"Repair", 5},    {"1/3 Vol. ", 6},
    {"2/3 Vol. ", 6}, {"Whole    ", 6}, {"1/3 Vol. ", 6}, {"2/3 Vol. ", 6}, {"Whole    ", 6}, {"End Point", 30},
};

constexpr ListColumn kNTCPColumns[] = {
    {"% Isodose", 15}, {"Total Dose", 15}, {"# Frac.", 10},  {"Dose/Frac.", 15},
    {"a/b", 15},       {"BED", 15},        {"NTCP (%)", 15},
};

// The widths are shares of the room inside the frame that the rows have
// beside the scroll bar, so that the last column is not hidden under it.
template <size_t N>
void SetColumns(ListBox *list, const ListColumn (&columns)[N]) {
  const int room = list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QList<int> widths;
  for (const ListColumn &c : columns)
    widths << room * c.percent / 100;
  list->SetColumnWidths(widths);
  for (size_t c = 0; c < N; ++c)
    list->SetHeading(static_cast<int>(c), QString::fromLatin1(columns[c].heading));
  list->SetVerticalGrid(true);
  // The rows scroll; the bar shows only while they do not all fit.
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace

void ToleranceWndw::CreateControls() {
  const auto controls = BuildControls(this, kControls);
#define TOLERANCE_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(controls.value(QStringLiteral(#Name)));
  TOLERANCE_WNDW_CONTROLS(TOLERANCE_WNDW_FIND)
#undef TOLERANCE_WNDW_FIND
  mGroupBox1->setTitle(QString());
  mNTCP->setWordWrap(true);
  SetColumns(mToleranceList, kToleranceColumns);
  SetColumns(mNTCPList, kNTCPColumns);
  for (QPushButton *b : {mOKButton, mCancelButton, mSaveButton})
    b->setAutoDefault(false);
  mOKButton->setDefault(true);
}
