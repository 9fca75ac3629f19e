// The make-up sheet's controls: one table row per control, with its text,
// font size, tab index and help tag.

#include "windows/makeup/makeupwndw.h"

#include "widgets/controltable.h"

#include <array>

namespace {

constexpr const char *kCourses = "1\n2\n3\n4\n5\n6\n7\n8";

// clang-format off
const std::array<ControlSpec, 22> kControls = {{
    // The help text names the intended course: the sheet writes it.
    {.name = "TextArea1", .kind = ControlKind::TextArea, .left = 20, .top = 15, .width = 270, .height = 283,
     .fontSize = 10, .tabIndex = 8},
    {.name = "StaticText11", .kind = ControlKind::Label, .left = 308, .top = 27, .width = 214, .height = 20,
     .text = "1. Calulate a makeup course for:", .fontSize = 12},
    {.name = "AcuteBtn", .kind = ControlKind::RadioButton, .left = 544, .top = 14, .width = 65, .height = 20,
     .text = "Acute", .fontSize = 12, .tabIndex = 3,
     .helpTag = "Calculate the makeup course to match the intended BED for acute reactions."},
    {.name = "LateBtn", .kind = ControlKind::RadioButton, .left = 544, .top = 40, .width = 65, .height = 20,
     .text = "Late", .fontSize = 12, .tabIndex = 2,
     .helpTag = "Calculate the makeup course to match the intended BED for late reactions."},
    {.name = "StaticText10", .kind = ControlKind::Label, .left = 621, .top = 27, .width = 68, .height = 20,
     .text = "reactions.", .fontSize = 12},
    {.name = "IntendedLabel", .kind = ControlKind::Label, .left = 308, .top = 78, .width = 225, .height = 15,
     .text = "2. The intended regimen is course:", .fontSize = 12},
    {.name = "IntendedCourseMenu", .kind = ControlKind::PopupMenu, .left = 544, .top = 77, .width = 50, .height = 20,
     .text = kCourses, .fontSize = 12, .tabIndex = 7,
     .helpTag = "Select which course to use for the intended regimen."},
    {.name = "IntendedCourseInfo", .kind = ControlKind::Label, .left = 601, .top = 76, .width = 88, .height = 20,
     .fontSize = 10},
    {.name = "IntendedBEDLabel", .kind = ControlKind::Label, .left = 324, .top = 108, .width = 198, .height = 18,
     .fontSize = 10},
    {.name = "IntendedBEDText", .kind = ControlKind::Label, .left = 543, .top = 108, .width = 51, .height = 18,
     .fontSize = 10},
    {.name = "DeliveredBEDLabel", .kind = ControlKind::Label, .left = 324, .top = 138, .width = 198, .height = 18,
     .fontSize = 10},
    {.name = "DeliveredBEDText", .kind = ControlKind::Label, .left = 543, .top = 138, .width = 51, .height = 18,
     .fontSize = 10},
    {.name = "MakeupBEDLabel", .kind = ControlKind::Label, .left = 324, .top = 168, .width = 198, .height = 18,
     .fontSize = 10, .bold = true},
    {.name = "MakeupBEDText", .kind = ControlKind::Label, .left = 543, .top = 168, .width = 51, .height = 18,
     .fontSize = 10, .bold = true},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 308, .top = 198, .width = 215, .height = 18,
     .text = "3. Put the makeup in IMR course:", .fontSize = 12},
    {.name = "MakeupCourseMenu", .kind = ControlKind::PopupMenu, .left = 544, .top = 198, .width = 50, .height = 20,
     .text = kCourses, .fontSize = 12, .tabIndex = 1, .helpTag = "Select which course to use for the makeup."},
    {.name = "NumFLabel", .kind = ControlKind::Label, .left = 308, .top = 228, .width = 215, .height = 20,
     .text = "4. # Fractions in makeup course:", .fontSize = 12},
    {.name = "NumFractions", .kind = ControlKind::LineEdit, .left = 544, .top = 228, .width = 50, .height = 22,
     .fontSize = 12, .tabIndex = 0, .helpTag = "The number of fractions to be used in the makeup course."},
    {.name = "NumFracArrows", .kind = ControlKind::UpDownArrows, .left = 601, .top = 228, .width = 13, .height = 23},
    {.name = "DefaultBtn", .kind = ControlKind::PushButton, .left = 20, .top = 310, .width = 80, .height = 20,
     .text = "Default", .fontSize = 12, .tabIndex = 6,
     .helpTag = "Resets the calculator to the initial defaults determined from the IMR table."},
    {.name = "CancelBtn", .kind = ControlKind::PushButton, .left = 393, .top = 310, .width = 80, .height = 20,
     .text = "Cancel", .fontSize = 12, .tabIndex = 5, .helpTag = "Exits without calculating."},
    {.name = "OKBtn", .kind = ControlKind::PushButton, .left = 489, .top = 310, .width = 191, .height = 20,
     .text = "Calculate Makeup Course", .fontSize = 12, .tabIndex = 4,
     .helpTag = "Calculates the makeup, installs it in the selected course, and then exits."},
}};
// clang-format on

} // namespace

void MakeupWndw::CreateControls() {
  const QHash<QString, QWidget *> built = BuildControls(this, kControls);
#define MAKEUP_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(built.value(QStringLiteral(#Name)));
  MAKEUP_WNDW_CONTROLS(MAKEUP_WNDW_FIND)
#undef MAKEUP_WNDW_FIND

  // The help text: read-only, framed, scrolled, and the last stop of the
  // tab chain.
  mTextArea1->setFrameShape(QFrame::StyledPanel);
  mTextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mTextArea1->setLineWrapMode(QTextEdit::WidgetWidth);
  mTextArea1->setFocusPolicy(Qt::StrongFocus);
  QWidget::setTabOrder(mIntendedCourseMenu, mTextArea1);

  // Return presses Calculate (while it is enabled), Escape cancels; no
  // other button takes Return.
  for (QPushButton *b : {mDefaultBtn, mCancelBtn})
    b->setAutoDefault(false);
  mOKBtn->setAutoDefault(false);
  mOKBtn->setDefault(true);
}
