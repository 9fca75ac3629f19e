// Dose entry of the active course: total dose, fractions and dose per
// fraction under the course's lock, the implant dose rate and time, RBE and
// the two prescription percentages, and the arrow steppers beside them.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "plan/courseedit.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/numericentry.h"

#include <cmath>
#include <functional>

namespace {

const RegimenClass &Active() { return OpenPlan::Get().ActiveCourse(); }

// The fields' number patterns. Every field and label goes through the one
// formatter, so a value rounds the same way wherever it is shown, and an
// arrow step, which applies the text it shows, stores what the user sees.
const QString kTotalPattern = QStringLiteral("#####.0");
const QString kCountPattern = QStringLiteral("###");
const QString kPerFractionPattern = QStringLiteral("####.0");
const QString kRatePattern = QStringLiteral("###.00"); // dose rate and time
const QString kRBEPattern = QStringLiteral("##.00");
const QString kPercentPattern = QStringLiteral("###.0");

} // namespace

// ---- Display operations ----

// A permanent implant's total can need more digits than the field's width
// holds at the usual size.
void QelWndw::UpdateTD() {
  ShowText(mCourseTD, FormatNumber(Active().totalDose, kTotalPattern));
  FitFontToText(mCourseTD, 12, 8);
}

void QelWndw::UpdateNF() { ShowText(mCourseNumF, FormatNumber(GetNumFractions(Active()), kCountPattern)); }

void QelWndw::UpdateDpF() {
  const RegimenClass &c = Active();
  if (IsFractionated(c.type)) {
    const double threshold = GetDTDose(gAcuteEffects) * 100.0;
    SetEnabledTextColour(mCourseRxF, c.RxFrac < threshold ? gBlackC : QColor(192, 64, 64));
  } else if (IsImplant(c.type)) {
    SetEnabledTextColour(mCourseRxF, gBlackC);
  }
  ShowText(mCourseRxF, FormatNumber(c.RxFrac, kPerFractionPattern));
  UpdateDpF2();
}

void QelWndw::UpdateDpF2() {
  SetTextIfChanged(mCourseRxF2Label, QStringLiteral("Dose/frac = ") +
                                         FormatNumber(GetDosePerFraction(Active()), kPerFractionPattern) +
                                         QStringLiteral(" cGy"));
}

void QelWndw::UpdateDoseRate() { ShowText(mCourseDoseRate, FormatNumber(Active().doseRate, kRatePattern)); }

void QelWndw::UpdateTime() { ShowText(mCourseTime, FormatNumber(Active().time, kRatePattern)); }

void QelWndw::UpdateRBE() { ShowText(mCourseRBE, FormatNumber(Active().RBE, kRBEPattern)); }

void QelWndw::UpdateDoseRxPct() { ShowText(mCourseDoseRxPct, FormatNumber(Active().doseRxPct, kPercentPattern)); }

void QelWndw::UpdateDoseTxPct() { ShowText(mCourseDoseTxPct, FormatNumber(Active().doseTxPct, kPercentPattern)); }

// ---- Change handlers ----
// Each parses its field, has the course's edit rule take the value and shows
// what the rule computed besides it; the field keeps the text as typed.

void QelWndw::EditActiveCourse(CourseField quantity, double value, QLineEdit *field, void (QelWndw::*showStored)(),
                               bool countField) {
  // The plan shows what the rule computed besides the typed value (its
  // signals); the field keeps the text as typed.
  mTypingField = field;
  const CourseEditResult edit = OpenPlan::Get().EditCourse(OpenPlan::Get().ActiveCourseIndex(), quantity, value);
  mTypingField = nullptr;
  if (edit.refused) {
    // A dose per fraction is typed from its first digit on, and a first
    // digit can give more fractions than the whole value will ("0" on the way
    // to "0.5"): the course keeps its values and the typed text stays until
    // the entry ends. Every other refusal, and an arrow's step, ends at once.
    if (field == mCourseRxF && !mStepping) {
      mPendingField = field;
      mPendingShow = showStored;
      return;
    }
    RefuseCount(countField, showStored);
    return;
  }
  if (countField && field == mPendingField)
    mPendingField = nullptr;
}

void QelWndw::CourseTD_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseTD->text(), v), courseTDDirty, [this] { UpdateTD(); }))
    return;
  EditActiveCourse(CourseField::TotalDose, v, mCourseTD, &QelWndw::UpdateTD, true);
}

void QelWndw::CourseNumF_TextChange() {
  int n = 0;
  if (!TakeEntry(IsPosInteger(mCourseNumF->text(), n), courseNFDirty, [this] { UpdateNF(); }))
    return;
  EditActiveCourse(CourseField::Fractions, n, mCourseNumF, &QelWndw::UpdateNF, true);
}

void QelWndw::CourseRxF_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseRxF->text(), v), CourseRxFDirty, [this] { UpdateDpF(); }))
    return;
  EditActiveCourse(CourseField::RxFrac, v, mCourseRxF, &QelWndw::UpdateDpF, true);
}

void QelWndw::CourseDoseRate_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseRate->text(), v), courseDRDirty, [this] { UpdateDoseRate(); }))
    return;
  EditActiveCourse(CourseField::DoseRate, v, mCourseDoseRate, &QelWndw::UpdateDoseRate, false);
}

void QelWndw::CourseTime_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseTime->text(), v), courseTimeDirty, [this] { UpdateTime(); }))
    return;
  EditActiveCourse(CourseField::Time, v, mCourseTime, &QelWndw::UpdateTime, false);
}

void QelWndw::CourseRBE_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseRBE->text(), v), courseRBEDirty, [this] { UpdateRBE(); }))
    return;
  EditActiveCourse(CourseField::RBE, v, mCourseRBE, &QelWndw::UpdateRBE, false);
}

// An emptied percentage field keeps its empty text; a refused 0 shows the
// stored value again.
void QelWndw::CourseDoseRxPct_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseRxPct->text(), v), courseDoseRxPctDirty, {}))
    return;
  EditActiveCourse(CourseField::DoseRxPct, v, mCourseDoseRxPct, &QelWndw::UpdateDoseRxPct, false);
}

void QelWndw::CourseDoseTxPct_TextChange() {
  double v = 0;
  if (!TakeEntry(IsPosNumeric(mCourseDoseTxPct->text(), v), courseDoseTxPctDirty, {}))
    return;
  EditActiveCourse(CourseField::DoseTxPct, v, mCourseDoseTxPct, &QelWndw::UpdateDoseTxPct, false);
}

// ---- Arrow steppers ----
// The course's step rule gives the next value; the field shows it and is
// applied with its flag set, as if typed, so the step goes through the lock
// and the bounds like any entry and stores the value as shown. A refused
// step beeps and shows the stored value again.

void QelWndw::StepField(QLineEdit *field, CourseField quantity, const QString &pattern, EditFlag &flag,
                        void (QelWndw::*handler)(), bool up, bool largerStep) {
  const double value = SteppedCourseValue(Active(), quantity, up, largerStep);
  flag = true;
  field->setText(FormatNumber(value, pattern));
  mStepping = true;
  (this->*handler)();
  mStepping = false;
}

void QelWndw::CourseField_EditingFinished(QLineEdit *field) {
  if (!mPendingField || field != mPendingField)
    return;
  mPendingField = nullptr;
  RefuseCount(true, mPendingShow);
}

// A refused entry beeps and the stored values return; one refused for the
// number of fractions says why.
void QelWndw::RefuseCount(bool tooManyFractions, void (QelWndw::*showStored)()) {
  Beep();
  if (tooManyFractions)
    MsgBox(QStringLiteral("A course can have at most %1 fractions.").arg(kMaxFractions));
  (this->*showStored)();
}

void QelWndw::CourseTDArrows_Step(bool up, bool largerStep) {
  StepField(mCourseTD, CourseField::TotalDose, kTotalPattern, courseTDDirty, &QelWndw::CourseTD_TextChange, up,
            largerStep);
}

void QelWndw::CourseNumFArrows_Step(bool up, bool largerStep) {
  StepField(mCourseNumF, CourseField::Fractions, kCountPattern, courseNFDirty, &QelWndw::CourseNumF_TextChange, up,
            largerStep);
}

void QelWndw::CourseRxFArrows_Step(bool up, bool largerStep) {
  StepField(mCourseRxF, CourseField::RxFrac, kPerFractionPattern, CourseRxFDirty, &QelWndw::CourseRxF_TextChange, up,
            largerStep);
}

void QelWndw::CourseTimeArrows_Step(bool up, bool largerStep) {
  StepField(mCourseTime, CourseField::Time, kRatePattern, courseTimeDirty, &QelWndw::CourseTime_TextChange, up,
            largerStep);
}

void QelWndw::CourseDRArrows_Step(bool up, bool largerStep) {
  StepField(mCourseDoseRate, CourseField::DoseRate, kRatePattern, courseDRDirty, &QelWndw::CourseDoseRate_TextChange,
            up, largerStep);
}

void QelWndw::CourseRBEArrows_Step(bool up, bool largerStep) {
  StepField(mCourseRBE, CourseField::RBE, kRBEPattern, courseRBEDirty, &QelWndw::CourseRBE_TextChange, up, largerStep);
}

void QelWndw::CourseDoseRxPctArrows_Step(bool up, bool largerStep) {
  StepField(mCourseDoseRxPct, CourseField::DoseRxPct, kPercentPattern, courseDoseRxPctDirty,
            &QelWndw::CourseDoseRxPct_TextChange, up, largerStep);
}

void QelWndw::CourseDoseTxPctArrows_Step(bool up, bool largerStep) {
  StepField(mCourseDoseTxPct, CourseField::DoseTxPct, kPercentPattern, courseDoseTxPctDirty,
            &QelWndw::CourseDoseTxPct_TextChange, up, largerStep);
}
