// The ESC window: its lifecycle and menu command, the solve and how a change
// of the course is passed on, the presets and the display operations. The
// entry handlers are in escwndw_entry.cpp, the BED box and the printed page
// in escwndw_page.cpp.

#include "windows/esc/escwndw.h"

#include "model/dose.h"
#include "model/regimen.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "services/appactions.h"
#include "services/menus.h"
#include "state/globals.h"
#include "widgets/settingsrows.h"

#include <QCloseEvent>

namespace {

// The open plan's biology, as the window shows it.
const BiologyState &PlanBio(const OpenPlan &plan) { return plan.PlanBiology().Value(); }

} // namespace

namespace {

// The course the window shows: the open plan's equivalent single course.
const RegimenClass &Alt(const OpenPlan &plan) { return plan.ESC().Course(); }

const QString kCountPattern = QStringLiteral("-###");
const QString kTimePattern = QStringLiteral("###.00");
const QString kRBEPattern = QStringLiteral("##.00");
const QString kBEDPattern = QStringLiteral("-####.00");
const QString kPercentPattern = QStringLiteral("###.0");
const QString kPerFractionPattern = QStringLiteral("-####.0");

// Text colour of a label.
void SetLabelColour(QLabel *label, const QColor &colour) {
  QPalette p = label->palette();
  if (p.color(QPalette::WindowText) == colour)
    return;
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

// Text and background of a field while it can be edited.
void SetFieldColours(QLineEdit *field, const QColor &text, const QColor &background) {
  SetEnabledTextColour(field, text);
  QPalette p = field->palette();
  p.setColor(QPalette::Base, background);
  field->setPalette(p);
}

// A number in an entry field: a long value still shows whole, in a smaller
// font.
void ShowNumber(QLineEdit *field, const QString &text) {
  SetTextIfChanged(field, text);
  FitFontToText(field, 12, 8);
}

void SetAreaText(QTextEdit *area, const QString &text, const QColor &colour) {
  QPalette p = area->palette();
  if (p.color(QPalette::Text) != colour) {
    p.setColor(QPalette::Text, colour);
    area->setPalette(p);
  }
  SetTextIfChanged(area, text);
}

} // namespace

// ---- Lifecycle ----

ESCWndw &ESCWndw::instance() {
  return Single([] { return new ESCWndw(OpenPlan::Get()); }, [](ESCWndw &w) { w.Event_Open(); });
}

ESCWndw::ESCWndw(OpenPlan &plan) : QMainWindow(nullptr), mPlan(plan), mDocument(NewDocument(plan)) {
  Layout();
  CreateControls();
  BindControls();
  // The window follows the plan itself; the course is solved by the plan.
  connect(&plan, &OpenPlan::recomputed, this, &ESCWndw::PlanRecomputed);
  connect(&plan, &OpenPlan::escChanged, this, &ESCWndw::ESCChanged);
  connect(&plan, &OpenPlan::newPlan, this, &ESCWndw::PlanReplaced);
  connect(&plan, &OpenPlan::restored, this, &ESCWndw::PlanReplaced);
  connect(&plan, &OpenPlan::opened, this, &ESCWndw::PlanOpened);
}

ESCWndw::~ESCWndw() = default;

void ESCWndw::Layout() {
  setObjectName(QStringLiteral("ESCWndw"));
  setWindowTitle(QStringLiteral("Equivalent Single Course (ESC)"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  // The close box discards the window; the next use of the accessor makes a
  // new one. The course lives on in the plan.
  setAttribute(Qt::WA_DeleteOnClose);
  mContent = InstallMenuBarAboveContent(this, MenuBarId::ESC, QSize(kWidth, kHeight), true);
  MenuRouter::Register(this, QStringLiteral("EditCopyCourse"), [this](int) { return _EditCopyCourse_Action(); });
}

// Every edit flag bound to a control, the number rows' included.
void ESCWndw::Init() { ClearEditFlags(this); }

void ESCWndw::Event_Open() {
  Init();
  solveCount = mPlan.ESCSolveCount();
  UpdateAltPresetMenu();
  UpdateAltCourseBtns();
  UpdateAltAll();
}

// Only closing records where the window stood.
void ESCWndw::Event_Close() { gWindowsStates.Remember(QelWindowId::ESC, geometry()); }

void ESCWndw::closeEvent(QCloseEvent *event) {
  Event_Close();
  event->accept();
}

void ESCWndw::showEvent(QShowEvent *event) {
  // A plan opened while the window was hidden: what the recompute does not
  // show (presets, title, modality and the controls of the modality) is
  // shown now.
  if (mCourseControlsStale) {
    mCourseControlsStale = false;
    UpdateAltPresetMenu();
    UpdateAltCourseBtns();
  }
  QMainWindow::showEvent(event);
}

bool ESCWndw::_EditCopyCourse_Action() { return mPlan.ClipCourse(OpenPlan::kESCCourse, CourseClip::Copy); }

// ---- What the open plan reports ----

void ESCWndw::PlanRecomputed() {
  solveCount = mPlan.ESCSolveCount();
  UpdateAltAll();
}

void ESCWndw::ESCChanged() {
  solveCount = mPlan.ESCSolveCount();
  UpdateAltPresetMenu();
  const int keep = mKeep;
  UpdateAlt(keep != kKeepNF, keep != kKeepTime, keep != kKeepRBE, keep != kKeepTarget, keep != kKeepRxPct,
            keep != kKeepTxPct);
  UpdateAltCourseBtns();
  update();
}

void ESCWndw::PlanReplaced() {
  // A refusal must not put back the course of the plan replaced.
  mValues->DropEntries();
  solveCount = mPlan.ESCSolveCount();
  UpdateAltPresetMenu();
  UpdateAltCourseBtns();
  UpdateAltAll();
}

void ESCWndw::PlanOpened() {
  mValues->DropEntries();
  if (isVisible())
    PlanReplaced();
  else
    mCourseControlsStale = true;
}

// ---- Display ----

void ESCWndw::UpdateAlt(bool nf, bool time, bool rbe, bool target, bool rxPct, bool txPct) {
  const RegimenClass &c = Alt(mPlan);
  switch (PlanBio(mPlan).gModel) {
  case kModelLQ:
    SetTextIfChanged(mTargetLabel, QStringLiteral("Target BED:"));
    mAltMatchTRCheckBox->setText(QStringLiteral("Match IMR BED"));
    break;
  case kModelTDF:
    SetTextIfChanged(mTargetLabel, QStringLiteral("Target TDF:"));
    mAltMatchTRCheckBox->setText(QStringLiteral("Match IMR TDF"));
    break;
  default: break;
  }
  // Few fractions of an external beam: the total in warning red. Courses
  // of other modalities show theirs in black.
  const bool fewFractions = c.numFractions < 5;
  SetLabelColour(mAltTotalDose, (c.type == RegimenClass::kEBRT || c.type == RegimenClass::kSBRT) && fewFractions
                                    ? kWarningRed
                                    : gBlackC);
  UpdateAltNFColours();

  EnableAltTargetBED();
  if (target)
    UpdateAltTargetBED();
  const bool unreachable = ESCUnreachable(c, mPlan.Totals().BED(PlanBio(mPlan).gAcuteEffects));
  SetTextIfChanged(mAltTotalDose, unreachable
                                      ? QString()
                                      : FormatNumber(c.totalDose, QStringLiteral("-#####")) + QStringLiteral(" cGy"));
  mAltBEDCanvas->repaint();
  SetCheckedIfChanged(mAltBIDCheckBox, c.BID);
  if (nf)
    UpdateAltNF();
  UpdateAltThalf();
  UpdateAltDpF();
  if (rxPct)
    UpdateAltDoseRxPct();
  if (txPct)
    UpdateAltDoseTxPct();
  UpdateAltDoseRate();
  if (time)
    UpdateAltTime();
  if (rbe)
    UpdateAltRBE();
  UpdateAltDays();
  EnablePC();
  UpdateAltPC();
}

void ESCWndw::UpdateAltCourseBtns() {
  const RegimenClass &c = Alt(mPlan);
  SetTextIfChanged(mAltTitle, c.name);
  if (c.type >= 0 && c.type < gCourseTypeToMenu.size())
    SetCurrentIndexIfChanged(mAltCourseTypemenu, gCourseTypeToMenu[c.type]);
  SetCurrentIndexIfChanged(mAltIsotopeMenu, ESCIsotopeRow(c.isotope));
  SetCurrentIndexIfChanged(mAltTxDaysPerWkMenu, qBound(1, c.TxDaysPerWk, 7) - 1);
  UpdateAltMatchTR();
  UpdateAltStartDay();
  EnableAltTargetBED();
  UpdateAltThalf();
  EnablePC();
  if (!IsModality(c.type))
    return;

  const bool implant = c.type == RegimenClass::kHDR || c.type == RegimenClass::kLDR || c.type == RegimenClass::kPerm;
  const bool perm = c.type == RegimenClass::kPerm;
  const bool ldr = c.type == RegimenClass::kLDR;
  for (QWidget *w : {static_cast<QWidget *>(mAltIsotopeMenu), static_cast<QWidget *>(mAltThalfText)})
    w->setVisible(implant);
  EnableAltNumF(!perm, !perm && !ldr);
  EnableAltDpF(!perm);
  for (QWidget *w : {static_cast<QWidget *>(mAltDRLabel), static_cast<QWidget *>(mAltDoseRate)})
    w->setVisible(ldr || perm);
  for (QWidget *w : {static_cast<QWidget *>(mAltTimeLabel), static_cast<QWidget *>(mAltTime),
                     static_cast<QWidget *>(mAltTimeArrows)})
    w->setVisible(ldr);
  for (QWidget *w : {static_cast<QWidget *>(mAltTxDaysLabel), static_cast<QWidget *>(mAltTxDaysPerWkMenu)})
    w->setVisible(!ldr && !perm);
}

void ESCWndw::UpdateAltNF() {
  ShowNumber(mAltNumFractions, FormatNumber(Alt(mPlan).numFractions, kCountPattern));
  UpdateAltNFColours();
}

// Six or more fractions of radiosurgery or SBRT: white on light red.
void ESCWndw::UpdateAltNFColours() {
  const RegimenClass &c = Alt(mPlan);
  const bool many = (c.type == RegimenClass::kSRS || c.type == RegimenClass::kSBRT) && c.numFractions > 5;
  SetFieldColours(mAltNumFractions, many ? gWhiteC : gBlackC, many ? gLightRedC : gWhiteC);
}

void ESCWndw::UpdateAltTime() { ShowNumber(mAltTime, FormatNumber(Alt(mPlan).time, kTimePattern)); }

void ESCWndw::UpdateAltRBE() { ShowNumber(mAltRBE, FormatNumber(Alt(mPlan).RBE, kRBEPattern)); }

void ESCWndw::UpdateAltTargetBED() {
  ShowNumber(mAltTargetBED,
             FormatNumber(ESCTarget(Alt(mPlan), mPlan.Totals().BED(PlanBio(mPlan).gAcuteEffects)), kBEDPattern));
}

void ESCWndw::UpdateAltDoseRxPct() { ShowNumber(mAltDoseRxPct, FormatNumber(Alt(mPlan).doseRxPct, kPercentPattern)); }

void ESCWndw::UpdateAltDoseTxPct() { ShowNumber(mAltDoseTxPct, FormatNumber(Alt(mPlan).doseTxPct, kPercentPattern)); }

void ESCWndw::UpdateAltDoseRate() {
  const bool unreachable = ESCUnreachable(Alt(mPlan), mPlan.Totals().BED(PlanBio(mPlan).gAcuteEffects));
  SetTextIfChanged(mAltDoseRate, unreachable ? QString() : FormatNumber(Alt(mPlan).doseRate, kTimePattern));
}

void ESCWndw::UpdateAltDpF() {
  const RegimenClass &c = Alt(mPlan);
  if (ESCUnreachable(c, mPlan.Totals().BED(PlanBio(mPlan).gAcuteEffects))) {
    // No prescription: nothing to show but the reason.
    SetAreaText(mAltDosePerFraction, QString(), gBlackC);
    SetAreaText(mAltDpF2Label, QString::fromLatin1(kUnreachableText), kWarningRed);
    return;
  }
  // At or beyond the transition dose of LQ-L, a fractionated course's
  // prescription shows in warning red.
  QColor colour = gBlackC;
  if (c.type == RegimenClass::kEBRT || c.type == RegimenClass::kSRS || c.type == RegimenClass::kHDR ||
      c.type == RegimenClass::kSBRT)
    colour = c.RxFrac >= 100.0 * GetDTDose(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects) ? kWarningRed : gBlackC;
  SetAreaText(mAltDosePerFraction,
              QStringLiteral("Rx = ") + FormatNumber(c.RxFrac, kPerFractionPattern) + QStringLiteral(" cGy"), colour);
  SetAreaText(mAltDpF2Label,
              QStringLiteral("(Dose/frac = ") + FormatNumber(GetDosePerFraction(c), kPerFractionPattern) +
                  QStringLiteral(" cGy)"),
              gBlackC);
}

void ESCWndw::UpdateAltDays() { SetTextIfChanged(mAltDaysText, ESCDaysText(Alt(mPlan))); }

void ESCWndw::UpdateAltThalf() { SetTextIfChanged(mAltThalfText, HalfLifeText(Alt(mPlan).isotope)); }

void ESCWndw::UpdateAltPC() {
  SetTextIfChanged(mAltPC, PlanBio(mPlan).gInclProlif
                               ? FormatNumber(-Alt(mPlan).GetPC(PlanBio(mPlan).gAcuteEffects), QStringLiteral("-###.0"))
                               : QStringLiteral("disabled"));
}

void ESCWndw::UpdateAltMatchTR() { SetCheckedIfChanged(mAltMatchTRCheckBox, Alt(mPlan).matchTR); }

void ESCWndw::UpdateAltStartDay() { SetCheckedIfChanged(mAltStartDayCheckBox, Alt(mPlan).autoStart); }

void ESCWndw::EnableAltTargetBED() {
  SetEnabledIfChanged(mAltTargetBED, !Alt(mPlan).matchTR);
  SetEnabledIfChanged(mAltTargetBEDArrows, !Alt(mPlan).matchTR);
}

void ESCWndw::EnablePC() { SetEnabledIfChanged(mAltPC, PlanBio(mPlan).gInclProlif); }

void ESCWndw::EnableAltNumF(bool showFractions, bool showBID) {
  mAltNumFLabel->setVisible(showFractions);
  for (QWidget *w : {static_cast<QWidget *>(mAltNumFractions), static_cast<QWidget *>(mAltNumFracArrows)}) {
    SetEnabledIfChanged(w, showFractions);
    w->setVisible(showFractions);
  }
  SetEnabledIfChanged(mAltBIDCheckBox, showBID);
  mAltBIDCheckBox->setVisible(showBID);
}

void ESCWndw::EnableAltDpF(bool show) {
  for (QWidget *w : {static_cast<QWidget *>(mAltDpfLabel), static_cast<QWidget *>(mAltDosePerFraction),
                     static_cast<QWidget *>(mAltDpF2Label)})
    w->setVisible(show);
}

// ---- Presets ----

void ESCWndw::UpdateAltPresetMenu() {
  QStringList rows{QStringLiteral("none")};
  for (const PresetClass &p : gPresets)
    rows << p.menuName;
  bool same = mAltPresetMenu->count() == rows.size();
  for (int i = 0; same && i < rows.size(); ++i)
    same = mAltPresetMenu->itemText(i) == rows[i];
  if (!same) {
    mAltPresetMenu->clear();
    mAltPresetMenu->addItems(rows);
  }
  if (gPresets.isEmpty()) {
    mAltPresetMenu->setCurrentIndex(-1);
    return;
  }
  // A name no preset carries shows, and becomes, "none".
  mPlan.ESC().MatchPresetToList();
  const QString chosen = mPlan.ESC().Value().gPresetName;
  int row = 0;
  for (int i = 1; i < rows.size(); ++i)
    if (rows[i] == chosen) {
      row = i;
      break;
    }
  SetCurrentIndexIfChanged(mAltPresetMenu, row);
}
