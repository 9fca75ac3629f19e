#include "plan/courseedit.h"

#include "model/dose.h"
#include "model/radionuclide.h"

#include <cmath>
#include <optional>

namespace {

// The whole part of total / perDose; 0 when there is no dose per fraction,
// none when the count would pass what a course can be given dates for. A
// quotient a rounding error short of a whole number (6000 / 200.00000000001)
// counts as that number.
std::optional<int> LockedFractions(double total, double perDose) {
  if (!(perDose > 0) || !(total > 0))
    return 0;
  const double q = std::floor(total / perDose * (1 + 1e-12));
  if (!std::isfinite(q) || q > kMaxLockedFractions)
    return std::nullopt;
  return static_cast<int>(q);
}

bool CountFits(int fractions) { return fractions <= kMaxLockedFractions; }

constexpr CourseEditResult kRefused{{}, false, true};

// A zero divisor gives 0 rather than a division.
double Quotient(double a, double b) { return b > 0 ? a / b : 0.0; }

// The dose per fraction that spreads the total over the fractions; none
// without fractions.
void SpreadTotalDose(RegimenClass &c) {
  SetDosePerFraction(c, c.numFractions > 0 ? c.totalDose / GetNumFractions(c) : 0.0);
}

CourseEditResult Changed(CourseFields fields) { return {fields, true, false}; }

} // namespace

// ---- What a user may set ----

CourseFields EditableCourseFields(const RegimenClass &c) {
  using F = CourseField;
  const Modality t = c.type;
  if (!IsModality(t))
    return {};
  CourseFields fields = CourseFields(F::RBE) | F::DoseRxPct | F::DoseTxPct;
  if (IsFractionated(t)) {
    const EBRTLock lock = c.EBRTLockedField;
    if (lock != kEBRTLockTotalDose)
      fields |= F::TotalDose;
    if (lock != kEBRTLockFractions)
      fields |= F::Fractions;
    if (lock != kEBRTLockDosePerFraction)
      fields |= F::RxFrac;
  } else if (t == kLDR) {
    const LDRLock lock = c.LDRLockedField;
    fields |= F::Fractions;
    if (lock != kLDRLockDosePerImplant)
      fields |= F::RxFrac;
    if (lock != kLDRLockDoseRate)
      fields |= F::DoseRate;
    if (lock != kLDRLockTime)
      fields |= F::Time;
  } else if (t == kPerm) {
    fields |= F::DoseRate;
  }
  return fields;
}

// ---- Setting a quantity ----

CourseEditResult SetCourseTotalDose(RegimenClass &c, double totalDose) {
  switch (c.EBRTLockedField) {
  case kEBRTLockFractions:
    c.totalDose = totalDose;
    SpreadTotalDose(c);
    return Changed(CourseField::RxFrac);
  case kEBRTLockDosePerFraction: {
    const std::optional<int> n = LockedFractions(totalDose, GetDosePerFraction(c));
    if (!n)
      return kRefused;
    c.totalDose = totalDose;
    SetNumFractions(c, *n);
    return Changed(CourseField::Fractions);
  }
  default: return Changed({});
  }
}

CourseEditResult SetCourseFractions(RegimenClass &c, int fractions) {
  if (c.type != kPerm && !CountFits(fractions))
    return kRefused;
  if (IsFractionated(c.type)) {
    if (c.EBRTLockedField == kEBRTLockTotalDose) {
      SetNumFractions(c, fractions);
      SpreadTotalDose(c);
      return Changed(CourseField::RxFrac);
    }
    if (c.EBRTLockedField == kEBRTLockDosePerFraction) {
      SetNumFractions(c, fractions);
      c.totalDose = GetNumFractions(c) * GetDosePerFraction(c);
      return Changed(CourseField::TotalDose);
    }
    return Changed({});
  }
  if (c.type == kLDR) {
    c.numFractions = fractions;
    CalcCourseLDRTotalDose(c);
    return Changed(CourseField::TotalDose);
  }
  return Changed({});
}

CourseEditResult SetCourseRxFrac(RegimenClass &c, double rxFrac) {
  // The dose at the calculation point follows RxFrac whatever the lock.
  CourseFields changed = CourseField::TissueDose;
  if (IsFractionated(c.type)) {
    if (c.EBRTLockedField == kEBRTLockTotalDose) {
      RegimenClass trial = c;
      trial.RxFrac = rxFrac;
      const std::optional<int> n = LockedFractions(c.totalDose, GetDosePerFraction(trial));
      if (!n)
        return kRefused;
      c.RxFrac = rxFrac;
      SetNumFractions(c, *n);
      changed |= CourseField::Fractions;
    } else if (c.EBRTLockedField == kEBRTLockFractions) {
      c.RxFrac = rxFrac;
      c.totalDose = c.numFractions * GetDosePerFraction(c);
      changed |= CourseField::TotalDose;
    }
  } else if (c.type == kLDR) {
    if (c.LDRLockedField == kLDRLockDoseRate) {
      c.RxFrac = rxFrac;
      c.time = Quotient(GetDosePerFraction(c), c.doseRate);
      changed |= CourseField::Time;
    } else if (c.LDRLockedField == kLDRLockTime) {
      c.RxFrac = rxFrac;
      c.doseRate = Quotient(GetDosePerFraction(c), c.time);
      changed |= CourseField::DoseRate;
    }
    CalcCourseLDRTotalDose(c);
    changed |= CourseField::TotalDose;
  }
  return Changed(changed);
}

CourseEditResult SetCourseDoseRate(RegimenClass &c, double doseRate) {
  if (c.type == kLDR) {
    CourseFields changed = CourseField::TotalDose;
    if (c.LDRLockedField == kLDRLockDosePerImplant) {
      c.doseRate = doseRate;
      c.time = Quotient(GetDosePerFraction(c), c.doseRate);
      changed |= CourseField::Time;
    } else if (c.LDRLockedField == kLDRLockTime) {
      c.doseRate = doseRate;
      SetDosePerFraction(c, c.doseRate * c.time);
      changed |= CourseField::RxFrac;
    }
    CalcCourseLDRTotalDose(c);
    return Changed(changed);
  }
  if (c.type == kPerm) {
    c.doseRate = doseRate;
    CalcCoursePermTotalDose(c);
    return Changed(CourseField::TotalDose);
  }
  return {{}, false, false};
}

CourseEditResult SetCourseTime(RegimenClass &c, double hours) {
  CourseFields changed = CourseField::TotalDose;
  if (c.LDRLockedField == kLDRLockDosePerImplant) {
    c.time = hours;
    c.doseRate = Quotient(GetDosePerFraction(c), c.time);
    changed |= CourseField::DoseRate;
  } else if (c.LDRLockedField == kLDRLockDoseRate) {
    c.time = hours;
    SetDosePerFraction(c, c.doseRate * c.time);
    changed |= CourseField::RxFrac;
  }
  CalcCourseLDRTotalDose(c);
  return Changed(changed);
}

CourseEditResult SetCourseRBE(RegimenClass &c, double rbe) {
  c.RBE = rbe;
  return Changed({});
}

CourseEditResult SetCourseDoseRxPct(RegimenClass &c, double percent) {
  if (!(percent > 0))
    return {{}, false, true};
  c.doseRxPct = percent;
  return Changed(CourseField::TissueDose);
}

CourseEditResult SetCourseDoseTxPct(RegimenClass &c, double percent) {
  if (!(percent > 0))
    return {{}, false, true};
  c.doseTxPct = percent;
  c.totalDose = c.numFractions * GetDosePerFraction(c);
  return Changed(CourseField::TotalDose | CourseField::TissueDose);
}

// ---- Modality and radionuclide ----

bool IsHDRSource(int massNumber) { return massNumber == 60 || massNumber == 192; }

CourseEditResult SetCourseModality(RegimenClass &c, Modality type) {
  if (!IsModality(type))
    return kRefused;
  c.type = type;
  if (type == kHDR && !IsHDRSource(c.isotope))
    c.isotope = 192;
  c.RBE = IsBrachytherapy(type) ? GetIsotopeRBE(c.isotope) : 1;
  return Changed(CourseField::RBE);
}

CourseEditResult SetCourseRadionuclide(RegimenClass &c, int massNumber) {
  c.isotope = massNumber;
  c.RBE = GetIsotopeRBE(c.isotope);
  if (c.type == kPerm)
    CalcCoursePermTotalDose(c);
  return Changed(CourseField::TotalDose | CourseField::Fractions | CourseField::RxFrac | CourseField::DoseRate |
                 CourseField::Time | CourseField::RBE | CourseField::DoseRxPct | CourseField::DoseTxPct);
}

// ---- Totals ----

void CalcCourseEBRTTotalDose(RegimenClass &c) { c.totalDose = GetNumFractions(c) * GetDosePerFraction(c); }

void CalcCourseLDRTotalDose(RegimenClass &c) { c.totalDose = GetNumFractions(c) * GetDosePerFraction(c); }

void CalcCoursePermTotalDose(RegimenClass &c) { c.totalDose = (c.doseRate * 1.44) * GetIsotopeThalf(c.isotope); }

void CalcCourseTotalDose(RegimenClass &c) {
  if (IsFractionated(c.type))
    CalcCourseEBRTTotalDose(c);
  else if (c.type == kLDR)
    CalcCourseLDRTotalDose(c);
  else if (c.type == kPerm)
    CalcCoursePermTotalDose(c);
}

// ---- Arrow steps ----

namespace {

struct Stepper {
  CourseField field;
  double RegimenClass::*quantity; // nullptr: fractions, stepped as whole numbers
  StepRule rule;
};

constexpr Stepper kSteppers[] = {
    {CourseField::TotalDose, &RegimenClass::totalDose, {20, 100, 0, 99999.9}},
    {CourseField::Fractions, nullptr, {1, 5, 0, kMaxLockedFractions}},
    {CourseField::RxFrac, &RegimenClass::RxFrac, {1, 5, 0, 9999.9}},
    {CourseField::Time, &RegimenClass::time, {1, 5, 0, 999}},
    {CourseField::DoseRate, &RegimenClass::doseRate, {1, 5, 0, 9999}},
    {CourseField::RBE, &RegimenClass::RBE, {0.1, 0.5, 0, 999}},
    {CourseField::DoseRxPct, &RegimenClass::doseRxPct, {1, 5, 1, 200}},
    {CourseField::DoseTxPct, &RegimenClass::doseTxPct, {1, 5, 1, 200}},
};
// A permanent implant's initial rate is a few cGy an hour.
constexpr StepRule kPermDoseRateRule{0.1, 0.5, 0, 9999};

const Stepper *FindStepper(CourseField field) {
  for (const Stepper &s : kSteppers)
    if (s.field == field)
      return &s;
  return nullptr;
}

} // namespace

StepRule CourseStepRule(CourseField field, Modality courseType) {
  if (field == CourseField::DoseRate && courseType == kPerm)
    return kPermDoseRateRule;
  const Stepper *s = FindStepper(field);
  return s ? s->rule : StepRule{0, 0, 0, 0};
}

double SteppedCourseValue(const RegimenClass &c, CourseField field, bool up, bool larger) {
  const Stepper *s = FindStepper(field);
  if (!s)
    return 0;
  const StepRule rule = CourseStepRule(field, c.type);
  if (!s->quantity) {
    return static_cast<double>(SteppedCount(GetNumFractions(c), rule, up, larger));
  }
  return Stepped(c.*(s->quantity), rule, up, larger);
}

void StepCourseField(RegimenClass &c, CourseField field, bool up, bool larger) {
  const Stepper *s = FindStepper(field);
  if (!s)
    return;
  const double value = SteppedCourseValue(c, field, up, larger);
  if (!s->quantity)
    SetNumFractions(c, static_cast<int>(value));
  else
    c.*(s->quantity) = value;
}
