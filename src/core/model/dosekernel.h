#pragma once

// The formulas of the dose model as plain inline functions, written once for
// the forward formulas, the solvers and the course BED alike. They give the
// raw floating-point result: an overflow stays an infinity here, because some
// formulas absorb one (an infinite repair rate only removes the quadratic term
// of a permanent implant) and must keep giving the answer they always gave.
// The functions of dose.h are the interface; they turn what is still not
// finite at the end into 0.

#include "model/biology.h"
#include "model/doseconst.h"
#include "model/radionuclide.h"
#include "model/regimen.h"

#include <cmath>

namespace DoseKernel {

using DoseConst::kGyPerCGy;

inline double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

// Tissue dose per fraction at the calculation point, cGy.
inline double TissueDose(const RegimenClass &c) {
  // A percentage of 0 (or below) names no isodose line; give no dose rather
  // than an infinity that would spread through every total.
  if (c.doseRxPct <= 0)
    return 0.0;
  return c.RxFrac * c.doseTxPct / c.doseRxPct;
}

// The prescription whose tissue dose per fraction is x.
inline double RxFromTissue(const RegimenClass &c, double x) {
  if (c.doseTxPct <= 0)
    return 0.0;
  return x * c.doseRxPct / c.doseTxPct;
}

// Repair (or decay) rate per hour of a half-time in hours.
inline double RateOfHalfTime(double halfTime) { return halfTime > 0 ? DoseConst::kLn2 / halfTime : 0.0; }

// Incomplete-repair factor g of continuous irradiation, from μ·T. With no
// implant time the factor is 0 (no quadratic term), not its limit 1.
inline double LDRRepairFactor(double muT) { return muT > 0 ? (2.0 / muT) * (1.0 - (1.0 - std::exp(-muT)) / muT) : 0.0; }

// LQ BED from the dose per fraction d and the total dose dn = d·n, both in Gy.
inline double LQBEDOfTotal(double d, double dn, double rbe, double x) { return x > 0 ? dn * (rbe + d / x) : dn * rbe; }

inline double LQBED(double d, int n, double rbe, double x) { return LQBEDOfTotal(d, d * n, rbe, x); }

// LQ BED of one LDR implant of d Gy with repair factor g.
inline double LDRImplantBED(double d, double g, double rbe, double x) {
  return x > 0 ? d * (rbe + (d * g) / x) : d * rbe;
}

inline double GammaOverAlpha(double ab, double DT, double k, bool acute, const Biology &bio) {
  if (!bio.UseTangent(acute))
    return bio.GARatio(acute);
  // Without an α/β the LQ curve has no finite slope to follow.
  if (ab == 0)
    return 0.0;
  return k * (1.0 + 2.0 * DT / ab);
}

inline double TransitionDose(bool acute, const Biology &bio) {
  if (bio.Use2AB(acute))
    return 2.0 * bio.AB(acute);
  return bio.DT(acute);
}

// What the LQ-L BED of one effect reads of the biology. A loop over courses
// works it out once: the stores into each course could alias the biology, so
// the compiler cannot lift it out of the loop by itself.
struct EffectTerms {
  double x = 0;         // α/β, Gy
  double DT = 0;        // transition dose, Gy
  double threshold = 0; // the transition dose in cGy, against the tissue dose per fraction
  double ga = 0;        // γ/α past the transition dose
  double DTOverX = 0;   // DT / α/β, while α/β > 0
  ::LQMode mode = kLQModeLQ;

  EffectTerms() = default;
  EffectTerms(double x_, double DT_, double DTk, bool acute, const Biology &bio)
      : x(x_), DT(DT_), threshold(DoseConst::kCGyPerGy * DT_), ga(GammaOverAlpha(x_, DT_, DTk, acute, bio)),
        DTOverX(x_ > 0 ? DT_ / x_ : 0.0), mode(bio.LQMode(acute)) {}
};

// Whole-course LQ-L BED; D is the tissue dose per fraction in cGy, d in Gy.
inline double LQLBED(double D, double d, int n, double rbe, const EffectTerms &e) {
  if (D < e.threshold)
    return LQBED(d, n, rbe, e.x);
  if (e.x > 0)
    return n * (e.DT * (rbe + e.DTOverX) + e.ga * (d - e.DT));
  return 0.0;
}

inline double LQLBED(double D, double d, int n, double rbe, double x, double DT, double DTk, bool acute,
                     const Biology &bio) {
  return LQLBED(D, d, n, rbe, EffectTerms(x, DT, DTk, acute, bio));
}

// TDF of a fractionated course from its tissue dose per fraction D in cGy.
// A counted course (included, no simulation) adds the gap before it to its
// overall time, whatever its number: the recompute measures that gap by the
// calendar. A course evaluated alone (the equivalent course, a plot's or an
// export's working copy) carries no gap, and a simulation stands alone.
inline double TDFFractionated(const RegimenClass &c, double D, int n, int gap) {
  double T = c.numDays;
  if (c.include && !c.simulation)
    T += gap;
  // An overall time of 0 has no time factor (the exponent is negative).
  if (T <= 0)
    return 0.0;
  const double N = n < 1 ? 1.0 : double(n);
  return c.RBE * (((N * DoseConst::kTDFFractionScale) * std::pow(D, c.TDFdPower)) * std::pow(T / N, c.TDFTNPower));
}

// The decay-weighted time of a source with decay constant λ over T hours:
// (1 − e^(−1.35·λ·T)) / (1.35·λ).
inline double TDFDecayTime(double lambda, double T) {
  return (1.0 - std::exp(T * (lambda * -DoseConst::kTDFDecayPower))) / (lambda * DoseConst::kTDFDecayPower);
}

inline double TDFRateTerm(double rate) { return std::pow(rate, DoseConst::kTDFDecayPower) * DoseConst::kTDFDecayScale; }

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
inline double HypofractionatedBED(const RegimenClass &c, double D, int n, const EffectTerms &e) {
  switch (e.mode) {
  case kLQModeLQ: return LQBED(D * kGyPerCGy, n, c.RBE, e.x);
  case kLQModeLQL: return LQLBED(D, D * kGyPerCGy, n, c.RBE, e);
  default: return 0.0;
  }
}

// The biology as the course BED reads it, worked out once for many courses.
struct CourseBEDTerms {
  BioModel model = kModelLQ;
  bool inclProlif = false;
  EffectTerms acute;
  EffectTerms late;

  explicit CourseBEDTerms(const Biology &bio)
      : model(bio.model), inclProlif(bio.inclProlif),
        acute(bio.abAcute, TransitionDose(true, bio), bio.DTk(true), true, bio),
        late(bio.abLate, TransitionDose(false, bio), bio.DTk(false), false, bio) {}

  double X(bool isAcute) const { return isAcute ? acute.x : late.x; }
  double Hypofractionated(const RegimenClass &c, double D, int n, bool isAcute) const {
    return HypofractionatedBED(c, D, n, isAcute ? acute : late);
  }
};

// The same biology read straight from a Biology, for one course at a time:
// only what the course's formula needs is worked out, and only for that
// course. Building all of CourseBEDTerms for every course costs more than
// most courses' whole BED. The LQ-L tail takes the very operations of
// EffectTerms and LQLBED, in the same order, so both give the same bits.
struct CourseBEDBiology {
  const Biology &bio;
  BioModel model;
  bool inclProlif;

  explicit CourseBEDBiology(const Biology &b) : bio(b), model(b.model), inclProlif(b.inclProlif) {}

  double X(bool isAcute) const { return bio.AB(isAcute); }
  double Hypofractionated(const RegimenClass &c, double D, int n, bool isAcute) const {
    const double x = bio.AB(isAcute);
    const double d = D * kGyPerCGy;
    switch (bio.LQMode(isAcute)) {
    case kLQModeLQ: return LQBED(d, n, c.RBE, x);
    case kLQModeLQL: {
      const double DT = TransitionDose(isAcute, bio);
      if (D < DoseConst::kCGyPerGy * DT)
        return LQBED(d, n, c.RBE, x);
      if (x > 0) {
        const double ga = GammaOverAlpha(x, DT, bio.DTk(isAcute), isAcute, bio);
        return n * (DT * (c.RBE + DT / x) + ga * (d - DT));
      }
      return 0.0;
    }
    default: return 0.0;
    }
  }
};

// The course BED of dose.h's CalcCourseBED. The central recompute calls it for
// every course after every edit and the plots for every point of a curve, so
// it is always inlined (the compiler alone judges it too large to be): a loop
// over courses then runs without a call per course. What both effects share
// (the tissue dose, the repair factor, a TDF value) is computed once; what
// the biology gives comes from terms (CourseBEDTerms or CourseBEDBiology).
template <class Terms>
[[gnu::always_inline]] inline void CourseBEDOf(RegimenClass &course, const Terms &terms) {
  const BioModel model = terms.model;
  double acute = 0.0;
  double late = 0.0;
  switch (course.type) {
  case kEBRT: {
    const double D = TissueDose(course);
    const int n = course.numFractions;
    if (model == kModelLQ) {
      const double d = D * kGyPerCGy;
      const double dn = d * n;
      acute = LQBEDOfTotal(d, dn, course.RBE, terms.X(true));
      late = LQBEDOfTotal(d, dn, course.RBE, terms.X(false));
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
      acute = terms.Hypofractionated(course, D, n, true);
      late = terms.Hypofractionated(course, D, n, false);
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
      acute = n * LDRImplantBED(d, g, course.RBE, terms.X(true));
      late = n * LDRImplantBED(d, g, course.RBE, terms.X(false));
    } else if (model == kModelTDF) {
      acute = late = n * LDRImplantTDF(course);
    }
    break;
  }
  case kPerm: {
    const double lambda = GetIsotopeLambda(course.isotope);
    if (model == kModelLQ) {
      const double mu = RateOfHalfTime(course.Thalf);
      acute = PermBED(course, lambda, mu, terms.X(true));
      late = PermBED(course, lambda, mu, terms.X(false));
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
  if (model == kModelLQ && terms.inclProlif) {
    acute = acute - course.AcutePC;
    late = late * (1.0 - course.LateRC);
  }
  course.AcuteBED = FiniteOrZero(acute);
  course.LateBED = FiniteOrZero(late);
}

[[gnu::always_inline]] inline void CourseBED(RegimenClass &course, const CourseBEDTerms &terms) {
  CourseBEDOf(course, terms);
}

[[gnu::always_inline]] inline void CourseBED(RegimenClass &course, const Biology &bio) {
  CourseBEDOf(course, CourseBEDBiology(bio));
}

} // namespace DoseKernel
