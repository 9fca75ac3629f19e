// Dose entry of the active course: total dose, fractions and dose per
// fraction under the course's lock, the implant dose rate and time, RBE and
// the two prescription percentages, and the arrow steppers beside them.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/numericentry.h"

#include <cmath>
#include <functional>

namespace {

// Text that does not parse is refused with a beep, the flag cleared with it
// and, where restore is given, the stored value shown again, so that rewrite
// is never taken as an edit. Otherwise the value is taken only while the
// user's edit flag is set, and taking it clears the flag.
bool TakeEntry(bool parsed, bool &dirty, const std::function<void()> &restore) {
  if (!parsed) {
    dirty = false;
    Beep();
    if (restore)
      restore();
    return false;
  }
  if (!dirty)
    return false;
  dirty = false;
  return true;
}

RegimenClass &Active() { return gCourse[gCourseNum]; }

QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Writes a field only when its text differs, so a refresh doesn't disturb
// the caret of a field that already shows the value.
void Write(QLineEdit *field, const QString &text) {
  if (field->text() != text)
    field->setText(text);
}

// The whole part of total / perDose, as many fractions as a course can be
// given dates for at most; 0 when there is no dose per fraction.
int LockedFractions(double total, double perDose) {
  if (!(perDose > 0) || !(total > 0))
    return 0;
  const double q = std::floor(total / perDose);
  if (!std::isfinite(q) || q >= QelWndw::kMaxLockedFractions)
    return QelWndw::kMaxLockedFractions;
  return static_cast<int>(q);
}

// A zero divisor gives 0 rather than a division.
double Quotient(double a, double b) { return b > 0 ? a / b : 0.0; }

} // namespace

// ---- Display operations ----

void QelWndw::UpdateTD() { Write(mCourseTD, Fixed(Active().totalDose, 1)); }

void QelWndw::UpdateNF() { Write(mCourseNumF, QString::number(GetNumFractions(Active()))); }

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
  Write(mCourseRxF, Fixed(c.RxFrac, 1));
  UpdateDpF2();
}

void QelWndw::UpdateDpF2() {
  mCourseRxF2Label->setText(QStringLiteral("Dose/frac = ") + Fixed(GetDosePerFraction(Active()), 1) +
                            QStringLiteral(" cGy"));
}

void QelWndw::UpdateCourseEBRTTotalDose() {
  RegimenClass &c = Active();
  c.totalDose = GetNumFractions(c) * GetDosePerFraction(c);
  UpdateTD();
}

void QelWndw::UpdateDoseRate() { Write(mCourseDoseRate, Fixed(Active().doseRate, 2)); }

void QelWndw::UpdateTime() { Write(mCourseTime, Fixed(Active().time, 2)); }

void QelWndw::UpdateCourseLDRTotalDose() {
  RegimenClass &c = Active();
  c.totalDose = GetNumFractions(c) * GetDosePerFraction(c);
  UpdateTD();
}

void QelWndw::UpdateCoursePermTotalDose() {
  RegimenClass &c = Active();
  c.totalDose = (c.doseRate * 1.44) * GetIsotopeThalf(c.isotope);
  UpdateTD();
}

void QelWndw::UpdateRBE() { Write(mCourseRBE, Fixed(Active().RBE, 2)); }

void QelWndw::UpdateDoseRxPct() { Write(mCourseDoseRxPct, Fixed(Active().doseRxPct, 1)); }

void QelWndw::UpdateDoseTxPct() { Write(mCourseDoseTxPct, Fixed(Active().doseTxPct, 1)); }

// ---- Change handlers ----
void QelWndw::CourseTD_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseTD->text(), v), courseTDDirty, [this] { UpdateTD(); }))
    return;
  RegimenClass &c = Active();
  switch (c.EBRTLockedField) {
  case 1:
    c.totalDose = v;
    SetDosePerFraction(c, c.numFractions > 0 ? c.totalDose / GetNumFractions(c) : 0.0);
    UpdateDpF();
    break;
  case 2:
    c.totalDose = v;
    SetNumFractions(c, LockedFractions(c.totalDose, GetDosePerFraction(c)));
    UpdateNF();
    break;
  default: break;
  }
  CourseChanged();
}

void QelWndw::CourseNumF_TextChange() {
  int n = 0;
  if (!TakeEntry(IsPosInteger(mCourseNumF->text(), n), courseNFDirty, [this] { UpdateNF(); }))
    return;
  RegimenClass &c = Active();
  switch (c.type) {
  case 0:
  case 1:
  case 2:
  case 5:
    if (c.EBRTLockedField == 0) {
      SetNumFractions(c, n);
      SetDosePerFraction(c, c.numFractions > 0 ? c.totalDose / GetNumFractions(c) : 0.0);
      UpdateDpF();
    } else if (c.EBRTLockedField == 2) {
      SetNumFractions(c, n);
      c.totalDose = GetNumFractions(c) * GetDosePerFraction(c);
      UpdateTD();
    }
    break;
  case 3:
    c.numFractions = n;
    UpdateCourseLDRTotalDose();
    break;
  default: break;
  }
  CourseChanged();
}

void QelWndw::CourseRxF_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseRxF->text(), v), CourseRxFDirty, [this] { UpdateDpF(); }))
    return;
  RegimenClass &c = Active();
  switch (c.type) {
  case 0:
  case 1:
  case 2:
  case 5:
    if (c.EBRTLockedField == 0) {
      c.RxFrac = v;
      SetNumFractions(c, LockedFractions(c.totalDose, GetDosePerFraction(c)));
      UpdateNF();
    } else if (c.EBRTLockedField == 1) {
      c.RxFrac = v;
      c.totalDose = c.numFractions * GetDosePerFraction(c);
      UpdateTD();
    }
    break;
  case 3:
    if (c.LDRLockedField == 3) {
      c.RxFrac = v;
      c.time = Quotient(GetDosePerFraction(c), c.doseRate);
      UpdateTime();
    } else if (c.LDRLockedField == 4) {
      c.RxFrac = v;
      c.doseRate = Quotient(GetDosePerFraction(c), c.time);
      UpdateDoseRate();
    }
    UpdateCourseLDRTotalDose();
    break;
  default: break;
  }
  UpdateDpF2();
  CourseChanged();
}

void QelWndw::CourseDoseRate_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseRate->text(), v), courseDRDirty, [this] { UpdateDoseRate(); }))
    return;
  RegimenClass &c = Active();
  if (c.type == 3) {
    if (c.LDRLockedField == 2) {
      c.doseRate = v;
      c.time = Quotient(GetDosePerFraction(c), c.doseRate);
      UpdateTime();
    } else if (c.LDRLockedField == 4) {
      c.doseRate = v;
      SetDosePerFraction(c, c.doseRate * c.time);
      UpdateDpF();
    }
    UpdateCourseLDRTotalDose();
  } else if (c.type == 4) {
    c.doseRate = v;
    UpdateCoursePermTotalDose();
  } else {
    return;
  }
  CourseChanged();
}

void QelWndw::CourseTime_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseTime->text(), v), courseTimeDirty, [this] { UpdateTime(); }))
    return;
  RegimenClass &c = Active();
  if (c.LDRLockedField == 2) {
    c.time = v;
    c.doseRate = Quotient(GetDosePerFraction(c), c.time);
    UpdateDoseRate();
  } else if (c.LDRLockedField == 3) {
    c.time = v;
    SetDosePerFraction(c, c.doseRate * c.time);
    UpdateDpF();
  }
  UpdateCourseLDRTotalDose();
  CourseChanged();
}

void QelWndw::CourseRBE_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseRBE->text(), v), courseRBEDirty, [this] { UpdateRBE(); }))
    return;
  Active().RBE = v;
  CourseChanged();
}

// A percentage of 0 would make the dose per fraction a division by zero:
// it is refused like text that does not parse, and the stored value shown.
void QelWndw::CourseDoseRxPct_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseRxPct->text(), v), courseDoseRxPctDirty, {}))
    return;
  if (!(v > 0)) {
    Beep();
    UpdateDoseRxPct();
    return;
  }
  Active().doseRxPct = v;
  UpdateDpF2();
  CourseChanged();
}

void QelWndw::CourseDoseTxPct_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseTxPct->text(), v), courseDoseTxPctDirty, {}))
    return;
  if (!(v > 0)) {
    Beep();
    UpdateDoseTxPct();
    return;
  }
  RegimenClass &c = Active();
  c.doseTxPct = v;
  c.totalDose = c.numFractions * GetDosePerFraction(c);
  UpdateTD();
  UpdateDpF2();
  CourseChanged();
}

// ---- Arrow steppers ----
// Down holds only at the lower limit and Up only at the upper one, so a typed
// value beyond the other limit steps back towards the range.

namespace {
double Stepped(double value, bool up, double step, double lower, double upper) {
  if (up) {
    value += step;
    return value > upper ? upper : value;
  }
  value -= step;
  return value < lower ? lower : value;
}
} // namespace

void QelWndw::CourseTDArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  c.totalDose = Stepped(c.totalDose, up, largerStep ? 100 : 20, 0, 99999.9);
  courseTDDirty = true;
  mCourseTD->setText(Fixed(c.totalDose, 1));
  CourseTD_TextChange();
}

void QelWndw::CourseNumFArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  const qint64 step = largerStep ? 5 : 1;
  qint64 n = GetNumFractions(c) + (up ? step : -step);
  if (up && n > 999)
    n = 999;
  if (!up && n < 0)
    n = 0;
  SetNumFractions(c, static_cast<int>(n));
  courseNFDirty = true;
  mCourseNumF->setText(QString::number(GetNumFractions(c)));
  CourseNumF_TextChange();
}

void QelWndw::CourseRxFArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  c.RxFrac = Stepped(c.RxFrac, up, largerStep ? 5 : 1, 0, 9999.9);
  CourseRxFDirty = true;
  UpdateDpF();
  CourseRxF_TextChange();
}

void QelWndw::CourseTimeArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  c.time = Stepped(c.time, up, largerStep ? 5 : 1, 0, 999);
  courseTimeDirty = true;
  UpdateTime();
  CourseTime_TextChange();
}

void QelWndw::CourseDRArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  const double step = c.type == 4 ? (largerStep ? 0.5 : 0.1) : (largerStep ? 5 : 1);
  c.doseRate = Stepped(c.doseRate, up, step, 0, 9999);
  courseDRDirty = true;
  UpdateDoseRate();
  CourseDoseRate_TextChange();
}

void QelWndw::CourseRBEArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  c.RBE = Stepped(c.RBE, up, largerStep ? 0.5 : 0.1, 0, 999);
  courseRBEDirty = true;
  UpdateRBE();
  CourseRBE_TextChange();
}

void QelWndw::CourseDoseRxPctArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  c.doseRxPct = Stepped(c.doseRxPct, up, largerStep ? 5 : 1, 1, 200);
  courseDoseRxPctDirty = true;
  mCourseDoseRxPct->setText(Fixed(c.doseRxPct, 1));
  CourseDoseRxPct_TextChange();
}

void QelWndw::CourseDoseTxPctArrows_Step(bool up, bool largerStep) {
  RegimenClass &c = Active();
  c.doseTxPct = Stepped(c.doseTxPct, up, largerStep ? 5 : 1, 1, 200);
  courseDoseTxPctDirty = true;
  mCourseDoseTxPct->setText(Fixed(c.doseTxPct, 1));
  CourseDoseTxPct_TextChange();
}
