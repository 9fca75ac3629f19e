// The biology parameter sheet: one course's repopulation, repair and TDF
// parameters and the plan's LQ-L slope modifier, with OK, Cancel, Default
// and Copy to All Courses.

#include "windows/biology/biologywndw.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/numericentry.h"

#include <QEvent>

namespace {

OpenSheet<BiologyWndw> gSheet;

} // namespace

BiologyWndw *BiologyWndw::instance(QWidget *parent, int course) {
  return gSheet.Get([parent, course] { return new BiologyWndw(parent, course); });
}

BiologyWndw *BiologyWndw::current() { return gSheet.Current(); }

BiologyWndw::BiologyWndw(QWidget *parent, int course)
    : Sheet(parent, QStringLiteral("BiologyWndw"), QStringLiteral("LQ and TDF Parameters"), QSize(kWidth, kHeight)),
      mCourse(course) {
  CreateControls();
  BindControls();
}

BiologyWndw::~BiologyWndw() {
  // The field may lose the focus while the sheet is taken down; by then
  // there is nothing left to check it against.
  delete mDTkEntryEnd;
  gSheet.Forget(this);
}

bool BiologyWndw::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate)
    Event_Activate();
  return QDialog::event(e);
}

void BiologyWndw::CancelSheet() { PushButton2_Action(); }

void BiologyWndw::Event_Open() {
  Init();
  PushBio();
  UpdateAll();
}

void BiologyWndw::Event_Activate() {
  ValidateCourse();
  UpdateAll();
}

void BiologyWndw::Init() {
  for (EditFlag *flag : {&alphaDirty, &TpotDirty, &ThalfDirty, &kDirty, &TkDirty, &TgapDirty, &lateRepairDirty,
                         &TDFdDirty, &TDFTNDirty, &DTkDirty, &useKDirty, &useLateRepairDirty, &useTminus1Dirty})
    *flag = false;
  ValidateCourse();
}

void BiologyWndw::Store(const std::function<void(CourseBiology &)> &edit) {
  if (!pCourse)
    return;
  CourseBiology b = CourseBiologyOf(*pCourse);
  edit(b);
  OpenPlan::Get().SetCourseBiology(mCourse, b);
}

void BiologyWndw::ValidateCourse() {
  pCourse = &OpenPlan::Get().BiologyCourse(mCourse);
  const QColor colour = mCourse == OpenPlan::kESCCourse           ? gWhiteC
                        : (mCourse >= 0 && mCourse < kNumCourses) ? gCourseColor[mCourse]
                                                                  : gCourseColor[8];
  for (QLineEdit *f : {mcourseName, mLQAlphaField, mLQTpotField, mLQThalfField, mLQkField, mLQTkField, mLQTgapField,
                       mLQLateRepairField, mTDFdPower, mTDFTNPower}) {
    QPalette p = f->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Disabled, QPalette::Base, colour);
    f->setPalette(p);
  }
  // The title is shown, not greyed: the field is disabled only so it takes no input.
  QPalette p = mcourseName->palette();
  p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
  mcourseName->setPalette(p);
  SetTextIfChanged(mcourseName, pCourse->name);
}

void BiologyWndw::UpdateAll() {
  if (!pCourse)
    return;
  UpdateAlpha();
  UpdateTpot();
  UpdateThalf();
  Updatek();
  UpdateTk();
  UpdateTx();
  UpdateTgap();
  UpdateLateRepair();
  UpdateUseK();
  UpdateUseLateRepair();
  UpdateUseTminus1();
  UpdateDTk();
  UpdateTDFdPower();
  UpdateTDFTNPower();
}

void BiologyWndw::UpdateAlpha() {
  SetTextIfChanged(mLQAlphaField, FormatNumber(pCourse->Alpha, QStringLiteral("##.000")));
}
void BiologyWndw::UpdateTpot() {
  SetTextIfChanged(mLQTpotField, FormatNumber(pCourse->Tpot, QStringLiteral("###.000")));
}
void BiologyWndw::UpdateThalf() {
  SetTextIfChanged(mLQThalfField, FormatNumber(pCourse->Thalf, QStringLiteral("##.000")));
}
void BiologyWndw::Updatek() { SetTextIfChanged(mLQkField, FormatNumber(pCourse->k, QStringLiteral("##.000"))); }
void BiologyWndw::UpdateTk() { SetTextIfChanged(mLQTkField, FormatNumber(pCourse->Tk, QStringLiteral("##.00"))); }
void BiologyWndw::UpdateTgap() {
  SetTextIfChanged(mLQTgapField, FormatNumber(pCourse->Tgap, QStringLiteral("###.00")));
}
void BiologyWndw::UpdateLateRepair() {
  SetTextIfChanged(mLQLateRepairField, FormatNumber(pCourse->LateRepair, QStringLiteral("#.000")));
}
void BiologyWndw::UpdateTDFdPower() {
  SetTextIfChanged(mTDFdPower, FormatNumber(pCourse->TDFdPower, QStringLiteral("-##.000")));
}
void BiologyWndw::UpdateTDFTNPower() {
  SetTextIfChanged(mTDFTNPower, FormatNumber(pCourse->TDFTNPower, QStringLiteral("-##.000")));
}
void BiologyWndw::UpdateDTk() {
  SetTextIfChanged(mDTkField, FormatNumber(GetDTkFactor(gAcuteEffects), QStringLiteral("#.000")));
}
void BiologyWndw::UpdateUseK() { SetCheckedIfChanged(mLQUseKCheckBox, pCourse->useK); }
void BiologyWndw::UpdateUseLateRepair() { SetCheckedIfChanged(mLQUseLateRepairCheckBox, pCourse->useLateRepair); }
void BiologyWndw::UpdateUseTminus1() { SetCheckedIfChanged(mLQUseTminus1CheckBox, pCourse->useTminus1); }

void BiologyWndw::UpdateTx() {
  const int days = pCourse->useTminus1 ? pCourse->numDays - 1 : pCourse->numDays;
  SetTextIfChanged(mLQTxLabel, FormatNumber(days, QStringLiteral("###")));
}

void BiologyWndw::PushBio() { saved = OpenPlan::Get().TakeBiologySnapshot(); }

void BiologyWndw::PopBio() { OpenPlan::Get().RestoreBiology(saved); }

void BiologyWndw::PushButton1_Action() {
  done(QDialog::Accepted);
  OpenPlan::Get().BiologySheetClosed(mCourse, true);
}

void BiologyWndw::PushButton2_Action() {
  PopBio();
  UpdateAll();
  done(QDialog::Rejected);
}

void BiologyWndw::DefaultBtn_Action() {
  // Late repair and the T-1 choice are not among the defaults.
  Store([](CourseBiology &b) {
    const CourseBiology d;
    b.Alpha = d.Alpha;
    b.Tpot = d.Tpot;
    b.Thalf = d.Thalf;
    b.k = d.k;
    b.Tk = d.Tk;
    b.Tgap = d.Tgap;
    b.useK = d.useK;
    b.TDFdPower = d.TDFdPower;
    b.TDFTNPower = d.TDFTNPower;
  });
  UpdateAll();
}

void BiologyWndw::CopyToAllBtn_Action() { CopyToAllCourses(); }

// ---- The fields and boxes ----
// Only the user's own edits reach these: a value the sheet writes back
// (Default, Cancel, a refused text) is never taken as an entry.

void BiologyWndw::EnterCourseValue(QLineEdit *field, Entry entry, EditFlag &flag, void (BiologyWndw::*showStored)(),
                                   double CourseBiology::*value) {
  double v = 0;
  if (!TakeNumber(field, entry, flag, v, [this, showStored] { (this->*showStored)(); }) || !pCourse)
    return;
  Store([value, v](CourseBiology &b) { b.*value = v; });
}

void BiologyWndw::LQAlphaField_TextChange() {
  EnterCourseValue(mLQAlphaField, Entry::PosNumeric, alphaDirty, &BiologyWndw::UpdateAlpha, &CourseBiology::Alpha);
}
void BiologyWndw::LQTpotField_TextChange() {
  EnterCourseValue(mLQTpotField, Entry::PosNumeric, TpotDirty, &BiologyWndw::UpdateTpot, &CourseBiology::Tpot);
}
void BiologyWndw::LQThalfField_TextChange() {
  EnterCourseValue(mLQThalfField, Entry::PosNumeric, ThalfDirty, &BiologyWndw::UpdateThalf, &CourseBiology::Thalf);
}
void BiologyWndw::LQkField_TextChange() {
  EnterCourseValue(mLQkField, Entry::PosNumeric, kDirty, &BiologyWndw::Updatek, &CourseBiology::k);
}
void BiologyWndw::LQTkField_TextChange() {
  EnterCourseValue(mLQTkField, Entry::PosNumeric, TkDirty, &BiologyWndw::UpdateTk, &CourseBiology::Tk);
}
void BiologyWndw::LQTgapField_TextChange() {
  EnterCourseValue(mLQTgapField, Entry::PosNumeric, TgapDirty, &BiologyWndw::UpdateTgap, &CourseBiology::Tgap);
}
void BiologyWndw::LQLateRepairField_TextChange() {
  EnterCourseValue(mLQLateRepairField, Entry::PosNumeric, lateRepairDirty, &BiologyWndw::UpdateLateRepair,
                   &CourseBiology::LateRepair);
}
void BiologyWndw::TDFdPower_TextChange() {
  EnterCourseValue(mTDFdPower, Entry::AllNumeric, TDFdDirty, &BiologyWndw::UpdateTDFdPower, &CourseBiology::TDFdPower);
}
void BiologyWndw::TDFTNPower_TextChange() {
  EnterCourseValue(mTDFTNPower, Entry::AllNumeric, TDFTNDirty, &BiologyWndw::UpdateTDFTNPower,
                   &CourseBiology::TDFTNPower);
}

// The slope modifier divides the tangent, so 0 is no factor; but "0" and
// "0." start every entry below 1, so such a text waits for the entry to end
// before it is refused.
void BiologyWndw::DTkField_TextChange() {
  double v = 0;
  if (!TakeNumber(mDTkField, Entry::PosNumeric, DTkDirty, v, [this] { UpdateDTk(); }) || !(v > 0) || !pCourse)
    return;
  OpenPlan::Get().SetDTkFactor(gAcuteEffects, v);
}

// A DTk entry that ends at no factor is refused: beep, last good value.
void BiologyWndw::DTkField_EntryEnd() {
  double v = 0;
  if (pCourse && !(IsPosNumeric(mDTkField->text(), v) && v > 0)) {
    Beep();
    UpdateDTk();
  }
}

void BiologyWndw::LQUseKCheckBox_Action() {
  if (!useKDirty.Take() || !pCourse)
    return;
  Store([on = mLQUseKCheckBox->isChecked()](CourseBiology &b) { b.useK = on; });
  UpdateUseK();
}

void BiologyWndw::LQUseLateRepairCheckBox_Action() {
  if (!useLateRepairDirty.Take() || !pCourse)
    return;
  Store([on = mLQUseLateRepairCheckBox->isChecked()](CourseBiology &b) { b.useLateRepair = on; });
  UpdateUseLateRepair();
}

void BiologyWndw::LQUseTminus1CheckBox_Action() {
  if (!useTminus1Dirty.Take() || !pCourse)
    return;
  Store([on = mLQUseTminus1CheckBox->isChecked()](CourseBiology &b) { b.useTminus1 = on; });
  UpdateUseTminus1();
  UpdateTx();
}

void BiologyWndw::CopyToAllCourses() {
  if (!pCourse)
    return;
  OpenPlan::Get().CopyBiologyToAll(mCourse);
  MsgBox(QStringLiteral("These settings have been copied to the ESC course and all other IMR courses."));
}
