/*
 * Sets up and copies courses and keeps numEnabledDays in step with the weekday flags. Init and
 * Copy assign the whole record and then put back the few members that must survive, so a newly
 * added member is reset or copied unless it is saved there too.
 */
#include "model/regimen.h"

#include "model/coursecolor.h"

void RegimenClass::Init(int courseIndex, const TreatmentWeek &week) {
  // A fresh record gives the table defaults; what Init must leave alone is
  // carried across.
  const double keepPP = ppPC;
  const double keepLastDate = fractionDate[kFractionDates - 1];
  const bool keepSlot7 = dayEnabled[7];

  *this = RegimenClass();
  ppPC = keepPP;
  fractionDate[kFractionDates - 1] = keepLastDate;
  dayEnabled[7] = keepSlot7;

  courseNum = courseIndex;
  const int colors = int(sizeof(gCourseColor) / sizeof(gCourseColor[0]));
  // An index outside the colour table gets white instead of reading past its end.
  bColor = (courseIndex >= 0 && courseIndex < colors) ? gCourseColor[courseIndex] : QColor(255, 255, 255);
  name = QStringLiteral("Course #") + QString::number(courseNum + 1);
  startDate = QelDate::Today();
  endDate = QelDate::Today();
  InitTxDays(week);
}

void RegimenClass::Copy(RegimenClass &dest, bool keepName) const {
  // A copy onto itself has nothing to carry over, but still clears the intended flags and may
  // extend the name.
  if (&dest == this) {
    dest.AcuteIntended = false;
    dest.LateIntended = false;
    if (!keepName)
      dest.name = QStringLiteral("copy of ") + dest.name;
    return;
  }
  const int keepNum = dest.courseNum;
  const QColor keepColor = dest.bColor;
  const double keepPP = dest.ppPC;
  const double keepLastDate = dest.fractionDate[kFractionDates - 1];
  const bool keepSlot7 = dest.dayEnabled[7];

  dest = *this;
  dest.courseNum = keepNum;
  dest.bColor = keepColor;
  dest.ppPC = keepPP;
  dest.fractionDate[kFractionDates - 1] = keepLastDate;
  dest.dayEnabled[7] = keepSlot7;
  dest.numEnabledDays = dest.CalcEnabledDays();
  dest.AcuteIntended = false;
  dest.LateIntended = false;
  if (!keepName)
    dest.name = QStringLiteral("copy of ") + name;
}

void RegimenClass::SetDayEnabled(int weekday, bool enabled, const TreatmentWeek &preference) {
  if (weekday < 0 || weekday > 6)
    return;
  dayEnabled[weekday] = enabled;
  numEnabledDays = CalcEnabledDays();
  // With only Monday enabled, clearing it gives a count of 0, and the shipped preference brings
  // back Monday to Friday, count 5. A preference without any day leaves the count at 0.
  if (numEnabledDays <= 0) {
    for (int d = 0; d < 7; ++d)
      dayEnabled[d] = preference.dayEnabled[d];
    numEnabledDays = CalcEnabledDays();
  }
}

// Slot 7 is left as it was, and TxDaysPerWk is taken as given, not derived from the enabled days.
void RegimenClass::InitTxDays(const TreatmentWeek &week) {
  TxDaysPerWk = week.TxDaysPerWk;
  for (int d = 0; d < 7; ++d)
    dayEnabled[d] = week.dayEnabled[d];
  numEnabledDays = CalcEnabledDays();
}
