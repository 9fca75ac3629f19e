// The active course of the planning window: the course buttons, the refreshes
// that write the course into the controls, its modality and radionuclide, its
// title, inclusion flags and weekly schedule, and the lock buttons with the
// field availability that follows from modality and lock.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "plan/openplan.h"
#include "state/globals.h"
#include "state/textcolor.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Sets field and text colour together, for mCourseNumF, whose text changes with its background.
// palette() gives a palette to edit, so the change shows only after setPalette.
void SetColours(QWidget *w, const QColor &background, const QColor &text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  w->setPalette(p);
  SetEnabledTextColour(w, text);
}

// Changes the Base role alone and leaves the text colour as it was.
void SetBackground(QWidget *w, const QColor &background) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, background);
  w->setPalette(p);
}

// Showing a control also enables it, so any disabling that depends on the lock has to come after
// this call, as it does in UpdateLockBtns.
void Show(QWidget *w, bool on) {
  w->setVisible(on);
  w->setEnabled(on);
}

// Pairs of submenu title and entries, built on the first call and shared afterwards. The lists
// keep the menu's order, and an entry's text becomes the course title exactly as written here.
const QList<QPair<QString, QStringList>> &TitlePresets() {
  static const QList<QPair<QString, QStringList>> presets = {
      {u"Course #"_s,
       {u"Course #1"_s, u"Course #2"_s, u"Course #3"_s, u"Course #4"_s, u"Course #5"_s, u"Course #6"_s, u"Course #7"_s,
        u"Course #8"_s}},
      {u"External Beam"_s,
       {u"Primary"_s, u"3D Conformal"_s, u"Arc"_s, u"Cone Down"_s, u"Electron"_s, u"EBRT"_s, u"IGRT"_s, u"IMRT"_s,
        u"Proton"_s}},
      {u"Boosts"_s,
       {u"Boost 1"_s, u"Boost 2"_s, u"Concomitant Boost"_s, u"CyberKnife Boost"_s, u"Electron Boost"_s,
        u"IMRT Boost"_s}},
      {u"Radiosurgery"_s, {u"Radiosurgery"_s, u"CyberKnife"_s, u"GammaKnife"_s, u"BrainLab"_s}},
      {u"Brachytherapy"_s, {u"HDR"_s, u"LDR"_s, u"Mammosite"_s, u"Permanent Implant"_s}},
      {u"Planning"_s, {u"Simulation"_s, u"CT"_s, u"MR"_s, u"PET"_s}},
      {u"Misc"_s, {u"Hyperfractionation"_s}},
  };
  return presets;
}

} // namespace

// ---- Course buttons, popups, check boxes and locks ----
// Each acts only on its control's user-edit flag, which the bindings table
// (qelwndw_bindings.cpp) raises for the user's click or choice, and changes
// the active course through the plan's commands.

namespace {} // namespace

// Each button has its own flag, so index must lie in 0 to kNumCourses - 1. The checks that
// UpdateCourseBtns sets raise no flag and so cannot switch the course again.
void QelWndw::CourseBtn_Action(int index) {
  if (courseBtnDirty[static_cast<std::size_t>(index)].Take())
    mPlan.SetActiveCourse(index);
}

void QelWndw::CourseTypeMenu_Change(int row) {
  // Take() stands first so that the flag is used up even when the row is refused, for example -1
  // for no selection.
  if (!courseTypeDirty.Take() || row < 0 || row >= 6)
    return;
  // Menu rows do not follow the modality codes, hence the table; UpdateCourseBtns goes the other
  // way through gCourseTypeToMenu.
  mPlan.SetCourseChoice(mPlan.ActiveCourseIndex(), CourseChoice::Type, gCourseMenuToType[row]);
}

void QelWndw::CourseIsotopeMenu_Change(int row) {
  if (!courseIsotopeDirty.Take() || row < 0 || row >= 8)
    return;
  // The menu row is passed on, not a radionuclide code. The course holds the code, which
  // GetIsotopeMenuIndex turns back into a row.
  mPlan.SetCourseChoice(mPlan.ActiveCourseIndex(), CourseChoice::Isotope, row);
}

void QelWndw::CourseTxDaysPerWkMenu_Change(int row) {
  if (!courseTxDaysPerWkDirty.Take() || row < 0 || row >= 7)
    return;
  // Rows count from 0 and days from 1: row 4 means 5 days a week. UpdateCourseBtns subtracts the 1
  // again.
  mPlan.SetCourseWeek(mPlan.ActiveCourseIndex(), {WeekChange::DaysPerWeek, row + 1});
}

void QelWndw::CourseIncludeCheckBox_Action() {
  // The new value is the opposite of what the plan holds, not what the check box shows, so the
  // plan stays the one source of the flag. The three handlers below work the same way.
  if (courseIncludeDirty.Take())
    mPlan.SetCourseFlag(mPlan.ActiveCourseIndex(), CourseFlag::Included, !mPlan.ActiveCourse().include);
}

void QelWndw::CoursePlanCheckBox_Action() {
  if (coursePlanDirty.Take())
    mPlan.SetCourseFlag(mPlan.ActiveCourseIndex(), CourseFlag::PlanComplete, !mPlan.ActiveCourse().planComplete);
}

void QelWndw::CourseSimCheckBox_Action() {
  if (courseSimDirty.Take())
    mPlan.SetCourseFlag(mPlan.ActiveCourseIndex(), CourseFlag::Simulation, !mPlan.ActiveCourse().simulation);
}

void QelWndw::CourseBIDCheckBox_Action() {
  if (courseBIDDirty.Take())
    mPlan.SetCourseFlag(mPlan.ActiveCourseIndex(), CourseFlag::BID, !mPlan.ActiveCourse().BID);
}

// A lock button sets its course's own lock and changes no value.
void QelWndw::CourseTDLock_Action() {
  if (courseTDLockDirty.Take())
    mPlan.SetCourseLock(mPlan.ActiveCourseIndex(), kEBRTLockTotalDose);
}

void QelWndw::CourseNumFLock_Action() {
  if (courseNFLockDirty.Take())
    mPlan.SetCourseLock(mPlan.ActiveCourseIndex(), kEBRTLockFractions);
}

void QelWndw::CourseRxFLock_Action() {
  if (!CourseRxFLockDirty.Take())
    return;
  // The button sits beside a field that means dose per implant for LDR and dose per fraction for
  // fractionated courses, and each has its own lock code. A permanent implant has no such lock, so
  // nothing is set.
  const Modality type = mPlan.ActiveCourse().type;
  if (type == kLDR)
    mPlan.SetCourseLock(mPlan.ActiveCourseIndex(), kLDRLockDosePerImplant);
  else if (type != kPerm)
    mPlan.SetCourseLock(mPlan.ActiveCourseIndex(), kEBRTLockDosePerFraction);
}

void QelWndw::CourseTimeLock_Action() {
  if (courseTimeLockDirty.Take())
    mPlan.SetCourseLock(mPlan.ActiveCourseIndex(), kLDRLockTime);
}

void QelWndw::CourseDRLock_Action() {
  // UpdateLockBtns shows this lock for LDR only, although a permanent implant shows the dose rate
  // field too.
  if (courseDRLockDirty.Take())
    mPlan.SetCourseLock(mPlan.ActiveCourseIndex(), kLDRLockDoseRate);
}

void QelWndw::CourseTitlePopupArrow_ConstructContextualMenu(QMenu *menu) {
  // The entries carry no data of their own: the chosen text is what reaches the menu action below.
  for (const auto &[entry, items] : TitlePresets()) {
    QMenu *sub = menu->addMenu(entry);
    for (const QString &item : items)
      sub->addAction(item);
  }
}

// Only a chosen item raises the arrow's flag, so a menu closed without a
// choice leaves none set.
void QelWndw::CourseTitlePopupArrow_ContextualMenuAction(const QString &item) {
  if (!courseTitleDisclosureDirty.Take())
    return;
  // setText does not emit textEdited, so the title handler is called by hand, and its flag must be
  // raised first or it would return without renaming the course.
  courseTitleDirty = true;
  mCourseTitle->setText(item);
  CourseTitle_TextChange();
  update();
}

// ---- Following the plan ----

void QelWndw::ShowCourseEdit(int course, CourseFields fields) {
  if (course != mPlan.ActiveCourseIndex())
    return;
  // All bits set means the whole course changed. This test comes before the typed field's bit is
  // removed below, after which the set would no longer compare equal.
  if (fields == ~CourseFields()) {
    // The course replaced as a whole (cut, paste, clear, a course installed).
    UpdateAllTreatment();
    return;
  }
  if (!fields) {
    // A flag, lock, title, modality or week of the course.
    UpdateCourseBtns();
    return;
  }
  // The quantity typed stays as typed: its field is not written again.
  const std::pair<QLineEdit *, CourseField> typedFields[] = {
      {mCourseTD, CourseField::TotalDose},        {mCourseNumF, CourseField::Fractions},
      {mCourseRxF, CourseField::RxFrac},          {mCourseDoseRate, CourseField::DoseRate},
      {mCourseTime, CourseField::Time},           {mCourseRBE, CourseField::RBE},
      {mCourseDoseRxPct, CourseField::DoseRxPct}, {mCourseDoseTxPct, CourseField::DoseTxPct}};
  // If the user types in mCourseTD and the plan reports TotalDose and RxFrac, the TotalDose bit is
  // dropped and only the dose per fraction is rewritten. With no field being typed in,
  // mTypingField is null and matches none.
  for (const auto &[field, quantity] : typedFields)
    if (field == mTypingField)
      fields &= ~CourseFields(quantity);
  if (fields & CourseField::TotalDose)
    UpdateTD();
  if (fields & CourseField::Fractions)
    UpdateNF();
  // UpdateDpF covers the label as well, so TissueDose needs its own refresh only without RxFrac.
  // That includes the case where the user types the dose per fraction: its bit was dropped above,
  // yet the label still follows.
  if (fields & CourseField::RxFrac)
    UpdateDpF(); // the label with it
  else if (fields & CourseField::TissueDose)
    UpdateDpF2();
  if (fields & CourseField::DoseRate)
    UpdateDoseRate();
  if (fields & CourseField::Time)
    UpdateTime();
  if (fields & CourseField::RBE)
    UpdateRBE();
  if (fields & CourseField::DoseRxPct)
    UpdateDoseRxPct();
  if (fields & CourseField::DoseTxPct)
    UpdateDoseTxPct();
}

// Writing into the field being typed in would replace unfinished text, such as "0." on the way to
// "0.5". mTypingField is set only while an edit is being stored, so other refreshes write every
// field.
void QelWndw::ShowText(QLineEdit *field, const QString &text) {
  if (field != mTypingField)
    SetTextIfChanged(field, text);
}

// ---- The refreshes ----

void QelWndw::UpdateAllTreatment() {
  UpdateBioModel();
  UpdateLQMode();
  UpdateDoseRxPct();
  UpdateDoseTxPct();
  UpdateRBE();
  UpdateABState();
  UpdateAB();
  UpdateDT();
  UpdateGARatio();
  UpdateHeader();
  // The plan keeps the shown course's total in step with its other
  // quantities; the window shows what the course holds.
  const Modality type = mPlan.ActiveCourse().type;
  UpdateTD();
  // The quantities refreshed from here on match the fields UpdateLockBtns shows for the modality:
  // a permanent implant gets only total dose and dose rate, LDR gets them all.
  if (IsFractionated(type) || type == kLDR) {
    UpdateNF();
    UpdateDpF();
  }
  if (type == kLDR || type == kPerm)
    UpdateDoseRate();
  if (type == kLDR)
    UpdateTime();
}

void QelWndw::UpdateBtns() {
  UpdateCourseBtns();
  // UpdateABMenu does more than display: when the library data is valid it also stores the tissue
  // name it shows in the plan.
  UpdateAcuteBtns(), UpdateRepopBtns(), UpdateUse2ABBtn(), UpdateUseTangentBtn(), UpdateABMenu(); // biology group
}

void QelWndw::UpdateCourseBtns() {
  const int active = mPlan.ActiveCourseIndex();
  const RegimenClass &c = mPlan.ActiveCourse();
  BevelButton *const buttons[kNumCourses] = {mBevelButton0, mBevelButton1, mBevelButton2, mBevelButton3,
                                             mBevelButton4, mBevelButton5, mBevelButton6, mBevelButton7};
  for (int i = 0; i < kNumCourses; ++i)
    SetCheckedIfChanged(buttons[i], i == active);

  const QString n = QStringLiteral("Course ") + QString::number(active + 1);
  QString text;
  // The simulation case must be tested before plain inclusion, or an included simulation would be
  // described as adding to the total BED. A simulation that is not included gets the last text.
  if (c.include && c.simulation)
    text = n + QStringLiteral(" is included as a simulation and will NOT be included in scheduling, calculation of "
                              "total dose or total BED.");
  else if (c.include)
    text = QStringLiteral("BEDn from ") + n +
           QStringLiteral(" will be summed with BEDn from other included courses in the calculation of total BED.");
  else
    text = n + QStringLiteral(" is currently NOT included in scheduling or the calculation of total BED. To include "
                              "this course click the 'include' checkbox.");
  SetTextIfChanged(mInclText, text);

  // mCourseNumF is left out because UpdateLockBtns, called at the end, chooses its colour from the
  // number of fractions.
  const QColor colour = gCourseColor[active];
  for (QWidget *w : std::initializer_list<QWidget *>{mCourseTD, mCourseRxF, mCourseDoseRate, mCourseTime, mCourseRBE,
                                                     mCourseTitle, mCourseDoseRxPct, mCourseDoseTxPct, mInclText})
    SetBackground(w, colour);

  // A type outside the table falls back to row 0 instead of reading past its end.
  const int typeRow = c.type >= 0 && c.type < gCourseTypeToMenu.size() ? gCourseTypeToMenu[c.type] : 0;
  SetCurrentIndexIfChanged(mCourseTypeMenu, typeRow);
  SetCurrentIndexIfChanged(mCourseIsotopeMenu, GetIsotopeMenuIndex(c.isotope));
  SetCheckedIfChanged(mCourseBIDCheckBox, c.BID);

  const QColor seqColour = GetCourseSequenceColor(c.sequence);
  SetTextIfChanged(mCourseSequence, GetCourseSequence(c.sequence));
  QPalette sp = mCourseSequence->palette();
  sp.setColor(QPalette::WindowText, seqColour);
  mCourseSequence->setPalette(sp);

  SetCheckedIfChanged(mCourseSimCheckBox, c.simulation);
  SetCheckedIfChanged(mCourseIncludeCheckBox, c.include);
  SetCheckedIfChanged(mCoursePlanCheckBox, c.planComplete);
  // A value outside 1 to 7 has no row, so the menu keeps its present one.
  if (c.TxDaysPerWk >= 1 && c.TxDaysPerWk <= 7)
    SetCurrentIndexIfChanged(mCourseTxDaysPerWkMenu, c.TxDaysPerWk - 1);

  UpdateThalf();
  UpdateCourseTitle();
  UpdateLockBtns();
}

// ---- Modality and radionuclide ----

int QelWndw::GetIsotopeMenuIndex(int code) {
  // The rows must match the order of the isotope menu's items. A code not listed here shows row 0.
  switch (code) {
  case 103: return 1;
  case 125: return 2;
  case 137: return 3;
  case 192: return 4;
  case 198: return 5;
  case 222: return 6;
  case 226: return 7;
  default: return 0;
  }
}

void QelWndw::UpdateThalf() {
  // The half-life comes in hours. 1440 h gives "60.0 days"; from 365.25 days on it is given in
  // years, with two decimals below 10: 43830 h is 1826.25 days, or "5.00 years", and 262980 h
  // gives "30 years".
  const double d = GetIsotopeThalf(mPlan.ActiveCourse().isotope) / 24.0;
  QString text;
  if (d < 365.25) {
    text = QString::number(d, 'f', 1) + QStringLiteral(" days");
  } else {
    const double y = d / 365.25;
    text = (y < 10 ? QString::number(y, 'f', 2) : QString::number(y, 'f', 0)) + QStringLiteral(" years");
  }
  SetTextIfChanged(mCourseThalfText, text);
}

// ---- Title, flags and schedule ----

// A new title changes no dose: the plan renames the course and the lists
// follow; nothing is recomputed.
void QelWndw::CourseTitle_TextChange() {
  if (!courseTitleDirty.Take())
    return;
  // While the command runs, ShowText skips this field, so a refresh set off by the rename cannot
  // rewrite the text under the cursor. The pointer must be cleared afterwards, or the title would
  // stop following the plan.
  mTypingField = mCourseTitle;
  mPlan.SetCourseTitle(mPlan.ActiveCourseIndex(), mCourseTitle->text());
  mTypingField = nullptr;
}

void QelWndw::UpdateCourseTitle() { ShowText(mCourseTitle, mPlan.ActiveCourse().name); }

// ---- Locks and field availability ----

void QelWndw::EnableCourseTD(bool editable) {
  // The total stays visible for every modality, since it is still worth reading where it cannot be
  // typed; only its arrows and lock are hidden.
  mCourseTD->setReadOnly(!editable);
  mCourseTD->setEnabled(editable);
  Show(mCourseTDArrows, editable);
  Show(mCourseTDLock, editable);
}

// The three switches differ for LDR, which shows the number and its arrows but neither the lock
// nor the BID box.
void QelWndw::EnableCourseNumF(bool show, bool showLock, bool showBID) {
  mCourseNumFLabel->setVisible(show);
  Show(mCourseNumF, show);
  Show(mCourseNumFArrows, show);
  Show(mCourseNumFLock, showLock);
  Show(mCourseBIDCheckBox, showBID);
}

void QelWndw::EnableCourseRxF(bool show) {
  mCourseRxFLabel->setVisible(show);
  Show(mCourseRxF, show);
  Show(mCourseRxFArrows, show);
  Show(mCourseRxFLock, show);
}

void QelWndw::EnableCourseDoseRate(bool show, bool showLock) {
  mCourseDRLabel->setVisible(show);
  Show(mCourseDoseRate, show);
  Show(mCourseDRArrows, show);
  Show(mCourseDRLock, showLock);
}

void QelWndw::EnableCourseTime(bool show) {
  mCourseTimeLabel->setVisible(show);
  Show(mCourseTime, show);
  Show(mCourseTimeArrows, show);
  Show(mCourseTimeLock, show);
}

void QelWndw::UpdateLockBtns() {
  const RegimenClass &c = mPlan.ActiveCourse();
  const Modality t = c.type;
  // An unknown modality leaves the controls as the last course set them.
  if (!IsModality(t))
    return;
  const bool fractionated = IsFractionated(t);
  const bool ldr = t == kLDR, perm = t == kPerm;

  const bool radionuclide = IsBrachytherapy(t);
  for (QWidget *w : std::initializer_list<QWidget *>{mCourseRadionuclideLabel, mCourseIsotopeMenu, mCourseThalfText})
    w->setVisible(radionuclide);

  // These calls enable whatever they show, so they must precede the OpenIfEditable calls below,
  // which disable the fields the lock closes.
  EnableCourseTD(fractionated);
  EnableCourseNumF(!perm, fractionated, fractionated);
  EnableCourseRxF(!perm);
  EnableCourseDoseRate(ldr || perm, ldr);
  EnableCourseTime(ldr);

  mCourseTxDaysLabel->setVisible(fractionated);
  mCourseTxDaysPerWkMenu->setVisible(fractionated);

  // For a stereotactic course, 5 fractions keep the course colour and 6 turn the field light red.
  // The other branch is needed because all courses share this field and the warning would
  // otherwise stay.
  if (IsStereotactic(t) && c.numFractions > 5)
    SetColours(mCourseNumF, gLightRedC, gWhiteC);
  else
    SetColours(mCourseNumF, gCourseColor[mPlan.ActiveCourseIndex()], gBlackC);

  // The radio buttons share a parent, so setting one on turns the others
  // off; none of them reacts, their handlers only answer clicks.
  auto lockOn = [](QRadioButton *b) { SetCheckedIfChanged(b, true); };
  // Which fields take an edit is the course's rule, the one the calendar
  // asks too, so the two windows cannot disagree.
  const CourseFields editable = EditableCourseFields(c);
  // Disables without hiding, so a locked quantity can still be read.
  const auto OpenIfEditable = [&editable](QWidget *field, QWidget *arrows, CourseField quantity) {
    field->setEnabled(editable.testFlag(quantity));
    arrows->setEnabled(editable.testFlag(quantity));
  };
  if (fractionated) {
    const EBRTLock lock = c.EBRTLockedField;
    if (lock == kEBRTLockTotalDose)
      lockOn(mCourseTDLock);
    else if (lock == kEBRTLockFractions)
      lockOn(mCourseNumFLock);
    else if (lock == kEBRTLockDosePerFraction)
      lockOn(mCourseRxFLock);
    // A permanent implant enters neither branch and keeps its dose rate field enabled from
    // EnableCourseDoseRate.
    OpenIfEditable(mCourseTD, mCourseTDArrows, CourseField::TotalDose);
    OpenIfEditable(mCourseNumF, mCourseNumFArrows, CourseField::Fractions);
    OpenIfEditable(mCourseRxF, mCourseRxFArrows, CourseField::RxFrac);
  } else if (ldr) {
    const LDRLock lock = c.LDRLockedField;
    if (lock == kLDRLockDosePerImplant)
      lockOn(mCourseRxFLock);
    else if (lock == kLDRLockDoseRate)
      lockOn(mCourseDRLock);
    else if (lock == kLDRLockTime)
      lockOn(mCourseTimeLock);
    // The number field is not handled here, so for LDR it stays enabled as EnableCourseNumF left
    // it.
    OpenIfEditable(mCourseRxF, mCourseRxFArrows, CourseField::RxFrac);
    OpenIfEditable(mCourseDoseRate, mCourseDRArrows, CourseField::DoseRate);
    OpenIfEditable(mCourseTime, mCourseTimeArrows, CourseField::Time);
  }
}
