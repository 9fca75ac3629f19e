// The biology parameter sheet: one course's repopulation, repair and TDF
// parameters and the plan's LQ-L slope modifier, with OK, Cancel, Default
// and Copy to All Courses.

#include "windows/biology/biologywndw.h"

#include "model/dose.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/numericentry.h"

#include <QEvent>

namespace {

OpenSheet<BiologyWndw> gSheet;

// The ten values that Copy to All Courses carries.
void CopyBiology(const RegimenClass &from, RegimenClass &to) {
  to.Tpot = from.Tpot;
  to.Thalf = from.Thalf;
  to.k = from.k;
  to.Tk = from.Tk;
  to.Alpha = from.Alpha;
  to.Tgap = from.Tgap;
  to.useK = from.useK;
  to.useTminus1 = from.useTminus1;
  to.TDFdPower = from.TDFdPower;
  to.TDFTNPower = from.TDFTNPower;
}

} // namespace

BiologyWndw *BiologyWndw::instance(QWidget *parent) {
  return gSheet.Get([parent] { return new BiologyWndw(parent); });
}

BiologyWndw *BiologyWndw::current() { return gSheet.Current(); }

BiologyWndw::BiologyWndw(QWidget *parent)
    : Sheet(parent, QStringLiteral("BiologyWndw"), QStringLiteral("LQ and TDF Parameters"), QSize(kWidth, kHeight)) {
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

void BiologyWndw::ValidateCourse() {
  pCourse = gActiveCourse;
  if (!pCourse)
    return;
  const QColor colour =
      pCourse == &gAlt ? gWhiteC : gCourseColor[(gCourseNum >= 0 && gCourseNum < kNumCourses) ? gCourseNum : 8];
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

void BiologyWndw::PushBio() {
  if (!pCourse)
    return;
  saveCourse = pCourse;
  saveTpot = pCourse->Tpot;
  saveThalf = pCourse->Thalf;
  savek = pCourse->k;
  saveTk = pCourse->Tk;
  saveAlpha = pCourse->Alpha;
  saveTgap = pCourse->Tgap;
  saveUseK = pCourse->useK;
  saveTDFdPower = pCourse->TDFdPower;
  saveTDFTNPower = pCourse->TDFTNPower;
  saveLateRepair = pCourse->LateRepair;
  saveUseLateRepair = pCourse->useLateRepair;
  saveUseTminus1 = pCourse->useTminus1;
  saveDTkAcute = gDTkAcute;
  saveDTkLate = gDTkLate;
  for (int i = 0; i < kNumCourses; ++i)
    saveOthers[static_cast<size_t>(i)] = gCourse[i];
  saveOthers[kNumCourses] = gAlt;
  copied = false;
}

void BiologyWndw::PopBio() {
  // The values go back into the course they were taken from, even should the
  // sheet have been bound to another course since.
  RegimenClass *const c = saveCourse;
  if (!c)
    return;
  // Other courses first: when the sheet edits the ESC course, the copy wrote
  // it onto itself, and its own values come back below.
  if (copied) {
    for (int i = 0; i < kNumCourses; ++i)
      if (&gCourse[i] != c)
        CopyBiology(saveOthers[static_cast<size_t>(i)], gCourse[i]);
    if (&gAlt != c)
      CopyBiology(saveOthers[kNumCourses], gAlt);
    copied = false;
  }
  c->Tpot = saveTpot;
  c->Thalf = saveThalf;
  c->k = savek;
  c->Tk = saveTk;
  c->Alpha = saveAlpha;
  c->Tgap = saveTgap;
  c->useK = saveUseK;
  c->TDFdPower = saveTDFdPower;
  c->TDFTNPower = saveTDFTNPower;
  c->LateRepair = saveLateRepair;
  c->useLateRepair = saveUseLateRepair;
  c->useTminus1 = saveUseTminus1;
  gDTkAcute = saveDTkAcute;
  gDTkLate = saveDTkLate;
}

void BiologyWndw::PushButton1_Action() {
  gBiologyDirty = true;
  done(QDialog::Accepted);
}

void BiologyWndw::PushButton2_Action() {
  PopBio();
  UpdateAll();
  gBiologyDirty = false;
  done(QDialog::Rejected);
}

void BiologyWndw::DefaultBtn_Action() {
  if (!pCourse)
    return;
  pCourse->Alpha = 0.3;
  pCourse->Tpot = 5.0;
  pCourse->Thalf = 1.5;
  pCourse->k = 0.1;
  pCourse->Tk = 28.0;
  pCourse->Tgap = 14.0;
  pCourse->useK = true;
  pCourse->TDFdPower = 1.538;
  pCourse->TDFTNPower = -0.169;
  UpdateAll();
}

void BiologyWndw::CopyToAllBtn_Action() { CopyToAllCourses(); }

// ---- The fields and boxes ----
// Only the user's own edits reach these: a value the sheet writes back
// (Default, Cancel, a refused text) is never taken as an entry.

void BiologyWndw::EnterCourseValue(QLineEdit *field, Entry entry, EditFlag &flag, void (BiologyWndw::*showStored)(),
                                   double RegimenClass::*value) {
  double v = 0;
  if (!TakeNumber(field, entry, flag, v, [this, showStored] { (this->*showStored)(); }) || !pCourse)
    return;
  pCourse->*value = v;
}

void BiologyWndw::LQAlphaField_TextChange() {
  EnterCourseValue(mLQAlphaField, Entry::PosNumeric, alphaDirty, &BiologyWndw::UpdateAlpha, &RegimenClass::Alpha);
}
void BiologyWndw::LQTpotField_TextChange() {
  EnterCourseValue(mLQTpotField, Entry::PosNumeric, TpotDirty, &BiologyWndw::UpdateTpot, &RegimenClass::Tpot);
}
void BiologyWndw::LQThalfField_TextChange() {
  EnterCourseValue(mLQThalfField, Entry::PosNumeric, ThalfDirty, &BiologyWndw::UpdateThalf, &RegimenClass::Thalf);
}
void BiologyWndw::LQkField_TextChange() {
  EnterCourseValue(mLQkField, Entry::PosNumeric, kDirty, &BiologyWndw::Updatek, &RegimenClass::k);
}
void BiologyWndw::LQTkField_TextChange() {
  EnterCourseValue(mLQTkField, Entry::PosNumeric, TkDirty, &BiologyWndw::UpdateTk, &RegimenClass::Tk);
}
void BiologyWndw::LQTgapField_TextChange() {
  EnterCourseValue(mLQTgapField, Entry::PosNumeric, TgapDirty, &BiologyWndw::UpdateTgap, &RegimenClass::Tgap);
}
void BiologyWndw::LQLateRepairField_TextChange() {
  EnterCourseValue(mLQLateRepairField, Entry::PosNumeric, lateRepairDirty, &BiologyWndw::UpdateLateRepair,
                   &RegimenClass::LateRepair);
}
void BiologyWndw::TDFdPower_TextChange() {
  EnterCourseValue(mTDFdPower, Entry::AllNumeric, TDFdDirty, &BiologyWndw::UpdateTDFdPower, &RegimenClass::TDFdPower);
}
void BiologyWndw::TDFTNPower_TextChange() {
  EnterCourseValue(mTDFTNPower, Entry::AllNumeric, TDFTNDirty, &BiologyWndw::UpdateTDFTNPower,
                   &RegimenClass::TDFTNPower);
}

// The slope modifier divides the tangent, so 0 is no factor; but "0" and
// "0." start every entry below 1, so such a text waits for the entry to end
// before it is refused.
void BiologyWndw::DTkField_TextChange() {
  double v = 0;
  if (!TakeNumber(mDTkField, Entry::PosNumeric, DTkDirty, v, [this] { UpdateDTk(); }) || !(v > 0) || !pCourse)
    return;
  SetDTkFactor(v, gAcuteEffects);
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
  pCourse->useK = !pCourse->useK;
  UpdateUseK();
}

void BiologyWndw::LQUseLateRepairCheckBox_Action() {
  if (!useLateRepairDirty.Take() || !pCourse)
    return;
  pCourse->useLateRepair = !pCourse->useLateRepair;
  UpdateUseLateRepair();
}

void BiologyWndw::LQUseTminus1CheckBox_Action() {
  if (!useTminus1Dirty.Take() || !pCourse)
    return;
  pCourse->useTminus1 = !pCourse->useTminus1;
  UpdateUseTminus1();
  UpdateTx();
}

void BiologyWndw::CopyToAllCourses() {
  if (!pCourse)
    return;
  for (RegimenClass &c : gCourse)
    if (&c != pCourse)
      CopyBiology(*pCourse, c);
  CopyBiology(*pCourse, gAlt);
  copied = true;
  MsgBox(QStringLiteral("These settings have been copied to the ESC course and all other IMR courses."));
}
