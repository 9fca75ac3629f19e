// The make-up sheet: the defaults drawn from the plan, the BED intended,
// delivered and owed, and the calculation that has the open plan install a
// copy of the intended course with its dose solved for what is owed.

#include "windows/makeup/makeupwndw.h"

#include "model/dose.h"
#include "plan/makeup.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "services/plancopy.h"
#include "state/globals.h"
#include "widgets/settingsrows.h"

namespace {

OpenSheet<MakeupWndw> gSheet;

const QString kBEDPattern = QStringLiteral("-####.00");
const QString kCalculateHelpTag =
    QStringLiteral("Calculates the makeup, installs it in the selected course, and then exits.");

bool ValidCourse(int i) { return i >= 0 && i < kNumCourses; }

// The help text; its first paragraph says what the make-up will be, a copy
// of the intended course (0..7) with its dose solved.
QString HelpText(int intended) {
  const QString course = QString::number(intended + 1);
  return QStringLiteral("This tool calculates a makeup course for simple single course makeup calculations and "
                        "installs it in the selected IMR makeup course. The makeup is a copy of course #") +
         course +
         QStringLiteral(", the intended regimen: its modality, radionuclide, RBE, schedule and biology. Only its "
                        "dose is solved (per fraction, per implant, or the initial dose rate of a permanent "
                        "implant), so that the plan delivers the intended BED. \n"
                        "\n"
                        "Enter the originally intended single course regimen (e.g. as IMR course #1) but do NOT "
                        "\"include\" this course in the BED calculation. The originally intended BED (acute and "
                        "late) are, however, calculated and displayed in the BEDn column of the IMR spreadsheet for "
                        "the intended course. Click on the intended BEDn cell (acute or late or both) to tag it as "
                        "the default intended BED. Tagged cells will highlight.\n"
                        "\n"
                        "Enter all treatments that have thus far been delivered  as subsequent course(s) (e.g. "
                        "beginning with IMR course #2) and mark these course(s) as \"included\". This will "
                        "calculate the cumulative BED for whatever has actually been delivered. Be sure that all "
                        "other courses including the destination course for the makeup are NOT included (ie their "
                        "\"include\" controls are unchecked) before calculating the makeup course. \n"
                        "\n"
                        "For more complex makeup calculations use the ESC Calculator directly.");
}

// What the intended course prescribes, beside its number: fractions (an
// LDR course's implants) of a dose at the calculation point, or a permanent
// implant's initial dose rate.
QString PrescriptionText(const RegimenClass &c) {
  if (c.type == RegimenClass::kPerm)
    return FormatNumber(c.doseRate, QStringLiteral("###.00")) + QStringLiteral(" cGy/h");
  return FormatNumber(GetNumFractions(c), QStringLiteral("###")) + QStringLiteral(" x ") +
         FormatNumber(GetDosePerFraction(c), QStringLiteral("###.0")) + QStringLiteral(" cGy");
}

} // namespace

MakeupWndw *MakeupWndw::instance(QWidget *parent) {
  return gSheet.Get([parent] { return new MakeupWndw(OpenPlan::Get(), parent); });
}

MakeupWndw *MakeupWndw::current() { return gSheet.Current(); }

MakeupWndw::MakeupWndw(OpenPlan &plan, QWidget *parent)
    : Sheet(parent, QStringLiteral("MakeupWndw"), QStringLiteral("Makeup"), QSize(kWidth, kHeight)), mPlan(plan) {
  CreateControls();
  BindControls();
}

MakeupWndw::~MakeupWndw() { gSheet.Forget(this); }

void MakeupWndw::CancelSheet() { CancelBtn_Action(); }

// ---- Defaults ----

void MakeupWndw::Event_Open() {
  mPlanIdentity = mPlan.Identity();
  Init();
  UpdateBtns();
  UpdateFields();
  UpdateWindow();
}

void MakeupWndw::Init() {
  ClearEditFlags(this);
  makeupAcute = InitMakeupAcute(mPlan.CourseList(), mPlan.PlanBiology().Value().gAcuteEffects);
  intendedCourseNum = InitIntendedCourse();
  makeupCourseNum = InitMakeupCourse();
  makeupFractions = InitNumFractions();
}

int MakeupWndw::InitIntendedCourse() const { return ::InitIntendedCourse(mPlan.CourseList(), makeupAcute); }

int MakeupWndw::InitMakeupCourse() const { return ::InitMakeupCourse(mPlan.CourseList()); }

int MakeupWndw::InitNumFractions() const { return ::InitNumFractions(mPlan.CourseList(), intendedCourseNum); }

void MakeupWndw::HandleIntendedChanged() {
  makeupCourseNum = InitMakeupCourse();
  makeupFractions = InitNumFractions();
  UpdateBtns();
  UpdateFields();
  UpdateWindow();
}

void MakeupWndw::HandleReactionsChanged() {
  intendedCourseNum = InitIntendedCourse();
  HandleIntendedChanged();
}

// ---- Display ----

void MakeupWndw::UpdateBtns() {
  // An exclusive pair: checking one unchecks the other.
  SetCheckedIfChanged(makeupAcute ? mAcuteBtn : mLateBtn, true);
  SetCurrentIndexIfChanged(mIntendedCourseMenu, intendedCourseNum);
  SetCurrentIndexIfChanged(mMakeupCourseMenu, makeupCourseNum);
  if (!ValidCourse(intendedCourseNum))
    return;
  SetTextIfChanged(mTextArea1, HelpText(intendedCourseNum));
  const RegimenClass &intended = mPlan.Course(intendedCourseNum);
  const double I = IntendedBED(intended, makeupAcute);
  const PlanTotals &totals = mPlan.Totals();
  const double D = DeliveredBED(makeupAcute, totals.acuteBED, totals.lateBED);
  makeupBED = OwedBED(intended, makeupAcute, totals.acuteBED, totals.lateBED);

  SetTextIfChanged(mIntendedCourseInfo, PrescriptionText(intended));
  const QString copyTag =
      QStringLiteral("The makeup will be a copy of course #%1 with its dose solved.").arg(intendedCourseNum + 1);
  if (mIntendedCourseInfo->toolTip() != copyTag)
    mIntendedCourseInfo->setToolTip(copyTag);
  const QString effect = makeupAcute ? QStringLiteral("Acute") : QStringLiteral("Late");
  SetTextIfChanged(mIntendedBEDLabel, effect + QStringLiteral(" intended BED:"));
  SetTextIfChanged(mIntendedBEDText, FormatNumber(I, kBEDPattern));
  SetTextIfChanged(mMakeupBEDLabel, effect + QStringLiteral(" BED to makeup:"));
  SetTextIfChanged(mMakeupBEDText, FormatNumber(makeupBED, kBEDPattern));
  SetTextIfChanged(mDeliveredBEDLabel, effect + QStringLiteral(" BED already delivered:"));
  SetTextIfChanged(mDeliveredBEDText, FormatNumber(D, kBEDPattern));
  EnableCalculate();
}

MakeupChoice MakeupWndw::Choice() const {
  MakeupChoice choice;
  choice.makeupAcute = makeupAcute;
  choice.intendedCourseNum = intendedCourseNum;
  choice.makeupCourseNum = makeupCourseNum;
  choice.makeupFractions = makeupFractions;
  return choice;
}

void MakeupWndw::EnableCalculate() {
  const MakeupChoice choice = Choice();
  const bool can = MakeupCanCalculate(mPlan.CourseList(), choice, makeupBED);
  SetEnabledIfChanged(mOKBtn, can);
  // A grey button beside a BED owed says why it is grey.
  const QString why = !can && makeupBED > 0 ? MakeupCourseRefusal(mPlan.CourseList(), choice) : QString();
  const QString tag = why.isEmpty() ? kCalculateHelpTag : why;
  if (mOKBtn->toolTip() != tag)
    mOKBtn->setToolTip(tag);
}

void MakeupWndw::UpdateFields() { UpdateNF(); }

void MakeupWndw::UpdateNF() { mValues->Show(); }

void MakeupWndw::UpdateWindow() { repaint(); }

// ---- The calculation ----

bool MakeupWndw::CalculateMakeup() {
  QString why;
  if (mPlan.ApplyMakeup(Choice(), &why))
    return true;
  // The plan is as it was; the sheet stays for another choice.
  Beep();
  MsgBox(why);
  UpdateBtns();
  return false;
}

// ---- Handlers ----

void MakeupWndw::AcuteBtn_Action() {
  if (!acuteDirty.Take())
    return;
  makeupAcute = true;
  HandleReactionsChanged();
}

void MakeupWndw::LateBtn_Action() {
  if (!lateDirty.Take())
    return;
  makeupAcute = false;
  HandleReactionsChanged();
}

void MakeupWndw::IntendedCourseMenu_Change(int row) {
  if (!intendedCourseDirty.Take() || !ValidCourse(row))
    return;
  intendedCourseNum = row;
  HandleIntendedChanged();
}

void MakeupWndw::MakeupCourseMenu_Change(int row) {
  if (!makeupCourseDirty.Take() || !ValidCourse(row))
    return;
  makeupCourseNum = row;
  EnableCalculate();
  UpdateWindow();
}

void MakeupWndw::OKBtn_Action() {
  if (!StillThePlanCopied(mPlan, mPlanIdentity)) {
    CancelBtn_Action();
    return;
  }
  if (CalculateMakeup())
    done(QDialog::Accepted);
}

void MakeupWndw::CancelBtn_Action() { done(QDialog::Rejected); }

void MakeupWndw::DefaultBtn_Action() {
  Init();
  UpdateBtns();
  UpdateFields();
  UpdateWindow();
}
