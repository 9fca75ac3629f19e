// The ESC window's entry handlers: the values typed handed to the plan, the
// title and its suggestions, the popups, the check boxes and the buttons.
// Each user edit goes to the open plan's ESC commands, which solve the
// course and report it (ESCChanged shows it).

#include "windows/esc/escwndw.h"

#include "model/plausible.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "services/appactions.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QMenu>

// ---- Numeric fields ----
// The target, fractions, time, RBE and the percentages are number rows
// (escwndw_bindings.cpp).

bool ESCWndw::EnterField(ESCField field, double value, int keep) {
  mKeep = keep;
  mStepping = false;
  const bool taken = !mPlan.EditESC(field, value).refused;
  mKeep = kKeepNone;
  return taken;
}

// ---- The title ----

// A title changes no dose: nothing is solved.
void ESCWndw::AltTitle_TextChange() {
  if (!altTitleDirty.Take())
    return;
  mPlan.SetESCTitle(mAltTitle->text());
}

void ESCWndw::AltTitlePopupArrow_ConstructContextualMenu(QMenu *menu) {
  for (const TitleGroup &group : ESCTitleSuggestions()) {
    QMenu *sub = menu->addMenu(group.group);
    for (const QString &title : group.titles)
      sub->addAction(title);
  }
}

// Only a chosen item raises the arrow's flag, so a menu closed without a
// choice leaves none set.
void ESCWndw::AltTitlePopupArrow_ContextualMenuAction(const QString &item) {
  if (!altTitleDisclosureDirty.Take())
    return;
  altTitleDirty = true;
  mAltTitle->setText(item);
  AltTitle_TextChange();
  update();
}

// ---- Popups ----

void ESCWndw::AltPresetMenu_Change(int row) {
  if (!altPresetMenuDirty.Take())
    return;
  mPlan.ChooseESCPreset(mAltPresetMenu->itemText(row));
}

void ESCWndw::AltCourseTypemenu_Change(int row) {
  if (!altCourseTypeDirty.Take() || row < 0 || row >= 6)
    return;
  mPlan.SetESCChoice(ESCChoice::Type, gCourseMenuToType[row]);
}

// The radionuclide brings its RBE.
void ESCWndw::AltIsotopeMenu_Change(int row) {
  if (altIsotopeDirty.Take())
    mPlan.SetESCChoice(ESCChoice::Isotope, row);
}

void ESCWndw::AltTxDaysPerWkMenu_Change(int row) {
  if (!altTxDaysPerWkDirty.Take() || row < 0 || row >= 7)
    return;
  mPlan.SetESCChoice(ESCChoice::DaysPerWeek, row + 1);
}

// ---- Check boxes ----
// Each inverts the course's value; the display keeps the box and the value
// in step.

void ESCWndw::AltBIDCheckBox_Action() {
  if (altBIDDirty.Take())
    mPlan.SetESCFlag(ESCFlag::BID, !mPlan.ESC().Course().BID);
}

void ESCWndw::AltMatchTRCheckBox_Action() {
  if (altMatchTRDirty.Take())
    mPlan.SetESCFlag(ESCFlag::MatchTR, !mPlan.ESC().Course().matchTR);
}

void ESCWndw::AltStartDayCheckBox_Action() {
  if (altStartDirty.Take())
    mPlan.SetESCFlag(ESCFlag::AutoStart, !mPlan.ESC().Course().autoStart);
}

// ---- Buttons ----

// The biology sheet edits the ESC course; once it closes with changes, the
// plan solves the course again.
void ESCWndw::AltBiologyBtn_Action() { AppActions::ShowBiologySheet(AppActions::kESCCourse); }

void ESCWndw::PrintBtn_Action() { DoPrint(mPlan, this); }

void ESCWndw::QelWndwBtn_Action() { MenuRouter::Dispatch(QStringLiteral("WindowQel"), 0, this); }

void ESCWndw::OKButton_Action() { hide(); }

void ESCWndw::PreviewBtn_Action() { AppActions::ShowPreview(kDocESC); }
