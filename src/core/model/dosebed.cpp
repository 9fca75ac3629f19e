#include "model/dose.h"

#include <cmath>

using namespace DoseKernel;
using DoseConst::kGyPerCGy;

namespace {

// BED (or TDF) of a fractionated course from its tissue dose per fraction D.
inline double FractionatedBED(const RegimenClass &c, double D, int n, double x, const Biology &bio) {
  switch (bio.model) {
  case kModelLQ:
    return LQBED(D * kGyPerCGy, n, c.RBE, x);
  case kModelTDF:
    return TDFFractionated(c, D, n, c.gap);
  default:
    return 0.0;
  }
}

// TDF of one LDR implant: the initial rate decaying over the implant time.
inline double LDRImplantTDF(const RegimenClass &c) {
  return c.RBE * (TDFDecayTime(GetIsotopeLambda(c.isotope), c.time) * TDFRateTerm(c.doseRate));
}

inline double PermBED(const RegimenClass &c, double lambda, double mu, double x) {
  // R / λ is the total dose of the source decaying to nothing.
  const double R = c.doseRate * kGyPerCGy;
  return x > 0 ? (R / lambda) * (c.RBE + R / ((lambda + mu) * x)) : (R / lambda) * c.RBE;
}

inline double PermTDF(const RegimenClass &c, double lambda) {
  return c.RBE * ((1.0 / (lambda * DoseConst::kTDFDecayPower)) * TDFRateTerm(c.doseRate));
}

// LQ or LQ-L BED of an SRS, HDR or SBRT course under the LQ model, by the
// effect's own mode.
inline double HypofractionatedBED(const RegimenClass &c, double D, int n, double x, bool acute, const Biology &bio) {
  switch (bio.LQMode(acute)) {
  case kLQModeLQ:
    return LQBED(D * kGyPerCGy, n, c.RBE, x);
  case kLQModeLQL:
    return LQLBED(D, D * kGyPerCGy, n, c.RBE, x, TransitionDose(acute, bio), bio.DTk(acute), acute, bio);
  default:
    return 0.0;
  }
}

} // namespace

double CalcBED(const RegimenClass &course, double x, const Biology &bio) {
  return FiniteOrZero(FractionatedBED(course, TissueDose(course), course.numFractions, x, bio));
}

double CalcBEDLDR(const RegimenClass &course, double x, const Biology &bio) {
  switch (bio.model) {
  case kModelLQ: {
    const double g = LDRRepairFactor(RateOfHalfTime(course.Thalf) * course.time);
    return FiniteOrZero(LDRImplantBED(TissueDose(course) * kGyPerCGy, g, course.RBE, x));
  }
  case kModelTDF:
    return FiniteOrZero(LDRImplantTDF(course));
  default:
    return 0.0;
  }
}

double CalcBEDPerm(const RegimenClass &course, double x, const Biology &bio) {
  const double lambda = GetIsotopeLambda(course.isotope);
  switch (bio.model) {
  case kModelLQ:
    return FiniteOrZero(PermBED(course, lambda, RateOfHalfTime(course.Thalf), x));
  case kModelTDF:
    return FiniteOrZero(PermTDF(course, lambda));
  default:
    return 0.0;
  }
}

double CalcBEDSBRT(const RegimenClass &course, double /*alpha*/, double x, LQMode lqMode, double DT, double DTk,
                   bool acute, const Biology &bio) {
  if (bio.model == kModelTDF || (bio.model == kModelLQ && lqMode == kLQModeLQ))
    return CalcBED(course, x, bio);
  if (bio.model != kModelLQ || lqMode != kLQModeLQL)
    return 0.0;
  const double D = TissueDose(course);
  return FiniteOrZero(LQLBED(D, D * kGyPerCGy, course.numFractions, course.RBE, x, DT, DTk, acute, bio));
}

// The central recompute calls this for every course after every edit and the
// plots for every point of a curve: what both effects share (the tissue dose,
// the repair factor, a TDF value) is computed once.
void CalcCourseBED(RegimenClass &course, const Biology &bio) {
  const BioModel model = bio.model;
  double acute = 0.0;
  double late = 0.0;
  switch (course.type) {
  case kEBRT: {
    const double D = TissueDose(course);
    const int n = course.numFractions;
    if (model == kModelLQ) {
      const double d = D * kGyPerCGy;
      const double dn = d * n;
      acute = LQBEDOfTotal(d, dn, course.RBE, bio.abAcute);
      late = LQBEDOfTotal(d, dn, course.RBE, bio.abLate);
    } else if (model == kModelTDF) {
      acute = late = TDFFractionated(course, D, n, course.gap);
    }
    break;
  }
  case kSRS:
  case kHDR:
  case kSBRT: {
    const double D = TissueDose(course);
    const int n = course.numFractions;
    if (model == kModelLQ) {
      acute = HypofractionatedBED(course, D, n, bio.abAcute, true, bio);
      late = HypofractionatedBED(course, D, n, bio.abLate, false, bio);
    } else if (model == kModelTDF) {
      acute = late = TDFFractionated(course, D, n, course.gap);
    }
    break;
  }
  case kLDR: {
    // Repair between implants is complete, so implants simply add up.
    const int n = course.numFractions;
    if (model == kModelLQ) {
      const double d = TissueDose(course) * kGyPerCGy;
      const double g = LDRRepairFactor(RateOfHalfTime(course.Thalf) * course.time);
      acute = n * LDRImplantBED(d, g, course.RBE, bio.abAcute);
      late = n * LDRImplantBED(d, g, course.RBE, bio.abLate);
    } else if (model == kModelTDF) {
      acute = late = n * LDRImplantTDF(course);
    }
    break;
  }
  case kPerm: {
    const double lambda = GetIsotopeLambda(course.isotope);
    if (model == kModelLQ) {
      const double mu = RateOfHalfTime(course.Thalf);
      acute = PermBED(course, lambda, mu, bio.abAcute);
      late = PermBED(course, lambda, mu, bio.abLate);
    } else if (model == kModelTDF) {
      acute = late = PermTDF(course, lambda);
    }
    break;
  }
  default:
    // Keeping the old values would apply the corrections again on every
    // recompute and let the results drift.
    course.AcuteBED = 0.0;
    course.LateBED = 0.0;
    return;
  }
  if (model == kModelLQ && bio.inclProlif) {
    acute = acute - course.AcutePC;
    late = late * (1.0 - course.LateRC);
  }
  course.AcuteBED = FiniteOrZero(acute);
  course.LateBED = FiniteOrZero(late);
}
