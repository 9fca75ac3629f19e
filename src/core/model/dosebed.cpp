/*
 * Computes the BED or TDF of one course for a single effect, whose α/β the caller passes as x.
 * Each function chooses its formula by bio.model, gives 0 for an unknown model and leaves out the
 * repopulation and late repair corrections.
 */
#include "model/dose.h"

#include <cmath>

using namespace DoseKernel;
using DoseConst::kGyPerCGy;

namespace {

// BED (or TDF) of a fractionated course from its tissue dose per fraction D.
inline double FractionatedBED(const RegimenClass &c, double D, int n, double x, const Biology &bio) {
  switch (bio.model) {
  case kModelLQ: return LQBED(D * kGyPerCGy, n, c.RBE, x);
  case kModelTDF: return TDFFractionated(c, D, n, c.gap);
  default: return 0.0;
  }
}

} // namespace

double CalcBED(const RegimenClass &course, double x, const Biology &bio) {
  return FiniteOrZero(FractionatedBED(course, TissueDose(course), course.numFractions, x, bio));
}

double CalcBEDLDR(const RegimenClass &course, double x, const Biology &bio) {
  switch (bio.model) {
  case kModelLQ: {
    // A half-time or implant time of 0 makes g 0, which leaves only the linear term, dose times
    // RBE.
    const double g = LDRRepairFactor(RateOfHalfTime(course.Thalf) * course.time);
    return FiniteOrZero(LDRImplantBED(TissueDose(course) * kGyPerCGy, g, course.RBE, x));
  }
  case kModelTDF: return FiniteOrZero(LDRImplantTDF(course));
  default: return 0.0;
  }
}

double CalcBEDPerm(const RegimenClass &course, double x, const Biology &bio) {
  const double lambda = GetIsotopeLambda(course.isotope);
  switch (bio.model) {
  case kModelLQ: return FiniteOrZero(PermBED(course, lambda, RateOfHalfTime(course.Thalf), x));
  case kModelTDF: return FiniteOrZero(PermTDF(course, lambda));
  default: return 0.0;
  }
}

double CalcBEDSBRT(const RegimenClass &course, double /*alpha*/, double x, LQMode lqMode, double DT, double DTk,
                   bool acute, const Biology &bio) {
  if (bio.model == kModelTDF || (bio.model == kModelLQ && lqMode == kLQModeLQ))
    return CalcBED(course, x, bio);
  if (bio.model != kModelLQ || lqMode != kLQModeLQL)
    return 0.0;
  // The branch is chosen on D in cGy, the tail computed in Gy: with DT = 6, 500 cGy stays on the
  // LQ curve and 600 cGy already takes the tail.
  const double D = TissueDose(course);
  return FiniteOrZero(LQLBED(D, D * kGyPerCGy, course.numFractions, course.RBE, x, DT, DTk, acute, bio));
}
