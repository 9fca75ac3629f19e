// Dose entry of the active course: total dose, fractions and dose per
// fraction under the course's lock, the implant dose rate and time, RBE and
// the two prescription percentages, and the arrow steppers beside them.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "plan/courseedit.h"
#include "platform/uiseam.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/numericentry.h"

#include <cmath>
#include <functional>

namespace {

RegimenClass &Active() { return gCourse[gCourseNum]; }

QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

} // namespace

// ---- Display operations ----

void QelWndw::UpdateTD() { SetTextIfChanged(mCourseTD, Fixed(Active().totalDose, 1)); }

void QelWndw::UpdateNF() { SetTextIfChanged(mCourseNumF, QString::number(GetNumFractions(Active()))); }

void QelWndw::UpdateDpF() {
  const RegimenClass &c = Active();
  QPalette p = mCourseRxF->palette();
  switch (c.type) {
  case 0:
  case 1:
  case 2:
  case 5: {
    const double threshold = GetDTDose(gAcuteEffects) * 100.0;
    p.setColor(QPalette::Text, c.RxFrac < threshold ? gBlackC : QColor(192, 64, 64));
    mCourseRxF->setPalette(p);
    break;
  }
  case 3:
  case 4:
    p.setColor(QPalette::Text, gBlackC);
    mCourseRxF->setPalette(p);
    break;
  default: break;
  }
  SetTextIfChanged(mCourseRxF, Fixed(c.RxFrac, 1));
  UpdateDpF2();
}

void QelWndw::UpdateDpF2() {
  mCourseRxF2Label->setText(QStringLiteral("Dose/frac = ") + Fixed(GetDosePerFraction(Active()), 1) +
                            QStringLiteral(" cGy"));
}

void QelWndw::UpdateCourseEBRTTotalDose() {
  CalcCourseEBRTTotalDose(Active());
  UpdateTD();
}

void QelWndw::UpdateDoseRate() { SetTextIfChanged(mCourseDoseRate, Fixed(Active().doseRate, 2)); }

void QelWndw::UpdateTime() { SetTextIfChanged(mCourseTime, Fixed(Active().time, 2)); }

void QelWndw::UpdateCourseLDRTotalDose() {
  CalcCourseLDRTotalDose(Active());
  UpdateTD();
}

void QelWndw::UpdateCoursePermTotalDose() {
  CalcCoursePermTotalDose(Active());
  UpdateTD();
}

void QelWndw::UpdateRBE() { SetTextIfChanged(mCourseRBE, Fixed(Active().RBE, 2)); }

void QelWndw::UpdateDoseRxPct() { SetTextIfChanged(mCourseDoseRxPct, Fixed(Active().doseRxPct, 1)); }

void QelWndw::UpdateDoseTxPct() { SetTextIfChanged(mCourseDoseTxPct, Fixed(Active().doseTxPct, 1)); }

// ---- Change handlers ----
// Each parses its field, has the course's edit rule take the value and shows
// what the rule computed besides it; the field keeps the text as typed.

void QelWndw::ApplyCourseEdit(const CourseEditResult &edit, void (QelWndw::*showStored)()) {
  if (edit.refused) {
    Beep();
    (this->*showStored)();
    return;
  }
  const CourseFields changed = edit.changed;
  if (changed & CourseField::TotalDose)
    UpdateTD();
  if (changed & CourseField::Fractions)
    UpdateNF();
  if (changed & CourseField::RxFrac)
    UpdateDpF(); // the label with it
  else if (changed & CourseField::TissueDose)
    UpdateDpF2();
  if (changed & CourseField::DoseRate)
    UpdateDoseRate();
  if (changed & CourseField::Time)
    UpdateTime();
  if (changed & CourseField::RBE)
    UpdateRBE();
  if (changed & CourseField::DoseRxPct)
    UpdateDoseRxPct();
  if (changed & CourseField::DoseTxPct)
    UpdateDoseTxPct();
  if (edit.recompute)
    CourseChanged();
}

void QelWndw::CourseTD_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseTD->text(), v), courseTDDirty, [this] { UpdateTD(); }))
    return;
  ApplyCourseEdit(SetCourseTotalDose(Active(), v), &QelWndw::UpdateTD);
}

void QelWndw::CourseNumF_TextChange() {
  int n = 0;
  if (!TakeEntry(IsPosInteger(mCourseNumF->text(), n), courseNFDirty, [this] { UpdateNF(); }))
    return;
  // More fractions than the schedule lays out would leave the course's dates
  // short of its fractions.
  if (n > kMaxFractions) {
    Beep();
    MsgBox(QStringLiteral("A course can have at most %1 fractions.").arg(kMaxFractions));
    UpdateNF();
    return;
  }
  ApplyCourseEdit(SetCourseFractions(Active(), n), &QelWndw::UpdateNF);
}

void QelWndw::CourseRxF_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseRxF->text(), v), CourseRxFDirty, [this] { UpdateDpF(); }))
    return;
  ApplyCourseEdit(SetCourseRxFrac(Active(), v), &QelWndw::UpdateDpF);
}

void QelWndw::CourseDoseRate_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseRate->text(), v), courseDRDirty, [this] { UpdateDoseRate(); }))
    return;
  ApplyCourseEdit(SetCourseDoseRate(Active(), v), &QelWndw::UpdateDoseRate);
}

void QelWndw::CourseTime_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseTime->text(), v), courseTimeDirty, [this] { UpdateTime(); }))
    return;
  ApplyCourseEdit(SetCourseTime(Active(), v), &QelWndw::UpdateTime);
}

void QelWndw::CourseRBE_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseRBE->text(), v), courseRBEDirty, [this] { UpdateRBE(); }))
    return;
  ApplyCourseEdit(SetCourseRBE(Active(), v), &QelWndw::UpdateRBE);
}

// An emptied percentage field keeps its empty text; a refused 0 shows the
// stored value again.
void QelWndw::CourseDoseRxPct_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseRxPct->text(), v), courseDoseRxPctDirty, {}))
    return;
  ApplyCourseEdit(SetCourseDoseRxPct(Active(), v), &QelWndw::UpdateDoseRxPct);
}

void QelWndw::CourseDoseTxPct_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseTxPct->text(), v), courseDoseTxPctDirty, {}))
    return;
  ApplyCourseEdit(SetCourseDoseTxPct(Active(), v), &QelWndw::UpdateDoseTxPct);
}

// ---- Arrow steppers ----
// The course's step rule moves the value; the field is then written with
// its flag set, so its change handler takes the value as typed.

void QelWndw::CourseTDArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  StepCourseField(c, CourseField::TotalDose, up, largerStep);
  courseTDDirty = true;
  mCourseTD->setText(Fixed(c.totalDose, 1));
  CourseTD_TextChange();
}

void QelWndw::CourseNumFArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  StepCourseField(c, CourseField::Fractions, up, largerStep);
  courseNFDirty = true;
  mCourseNumF->setText(QString::number(GetNumFractions(c)));
  CourseNumF_TextChange();
}

void QelWndw::CourseRxFArrows_Step(bool up, bool largerStep) {
  StepCourseField(Active(), CourseField::RxFrac, up, largerStep);
  CourseRxFDirty = true;
  UpdateDpF();
  CourseRxF_TextChange();
}

void QelWndw::CourseTimeArrows_Step(bool up, bool largerStep) {
  StepCourseField(Active(), CourseField::Time, up, largerStep);
  courseTimeDirty = true;
  UpdateTime();
  CourseTime_TextChange();
}

void QelWndw::CourseDRArrows_Step(bool up, bool largerStep) {
  StepCourseField(Active(), CourseField::DoseRate, up, largerStep);
  courseDRDirty = true;
  UpdateDoseRate();
  CourseDoseRate_TextChange();
}

void QelWndw::CourseRBEArrows_Step(bool up, bool largerStep) {
  StepCourseField(Active(), CourseField::RBE, up, largerStep);
  courseRBEDirty = true;
  UpdateRBE();
  CourseRBE_TextChange();
}

void QelWndw::CourseDoseRxPctArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  StepCourseField(c, CourseField::DoseRxPct, up, largerStep);
  courseDoseRxPctDirty = true;
  mCourseDoseRxPct->setText(Fixed(c.doseRxPct, 1));
  CourseDoseRxPct_TextChange();
}

void QelWndw::CourseDoseTxPctArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  StepCourseField(c, CourseField::DoseTxPct, up, largerStep);
  courseDoseTxPctDirty = true;
  mCourseDoseTxPct->setText(Fixed(c.doseTxPct, 1));
  CourseDoseTxPct_TextChange();
}
