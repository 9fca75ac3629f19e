#include "plan/normaltissue.h"

#include "model/dose.h"
#include "plan/courseedit.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "state/globals.h"

#include <cmath>
#include <limits>

// ---- The dose columns ----

int ClampToleranceColumn(int column) {
  if (column < kFirstToleranceColumn)
    return kFirstToleranceColumn;
  if (column > kLastToleranceColumn)
    return kLastToleranceColumn;
  return column;
}

bool IsToleranceColumn(int column) { return column >= kFirstToleranceColumn && column <= kLastToleranceColumn; }

int ToleranceVolume(int column) {
  switch (column) {
  case 5:
  case 8: return 0;
  case 6:
  case 9: return 1;
  default: return 2;
  }
}

bool IsTD50Column(int column) { return column >= 8 && column <= kLastToleranceColumn; }

double ToleranceProbability(int column) { return IsTD50Column(column) ? 0.5 : 0.05; }

double ToleranceDose(const ToleranceClass &row, int column) {
  const size_t v = static_cast<size_t>(ToleranceVolume(column));
  return IsTD50Column(column) ? row.TD50_5[v] : row.TD5_5[v];
}

QString ToleranceVolumeLabel(const ToleranceClass &row, int column) {
  const size_t v = static_cast<size_t>(ToleranceVolume(column));
  return IsTD50Column(column) ? row.TD50_comment[v] : row.TD5_comment[v];
}

// ---- Texts ----

namespace {

QString Level(int column) { return IsTD50Column(column) ? QStringLiteral("50%/5yr") : QStringLiteral("5%/5yr"); }

// A part of the organ is "1/3 of Lung"; the whole organ "Whole Lung".
QString VolumeOfOrgan(const ToleranceClass &row, int column) {
  const QString joint = ToleranceVolume(column) == 2 ? QStringLiteral(" ") : QStringLiteral(" of ");
  return ToleranceVolumeLabel(row, column) + joint + row.organ;
}

} // namespace

QString ToleranceSelectionSentence(const ToleranceClass &row, int column) {
  return Level(column) + QStringLiteral(" tolerance to ") + VolumeOfOrgan(row, column) + QStringLiteral(" = ") +
         FormatNumber(ToleranceDose(row, column), QStringLiteral("######")) + QStringLiteral(" cGy");
}

QString ToleranceName(const ToleranceClass &row, int column) {
  return Level(column) + QStringLiteral(" tolerance for ") + ToleranceVolumeLabel(row, column) + QStringLiteral(" ") +
         row.organ;
}

QString ToleranceCourseTitle(const ToleranceClass &row, int column) {
  return QStringLiteral("TD ") + Level(column) + QStringLiteral(" to ") + VolumeOfOrgan(row, column);
}

// ---- A tolerance dose at the assumed dose per fraction ----

int ToleranceFractions(double toleranceDose, double dosePerFraction) {
  if (!(dosePerFraction > 0) || !(toleranceDose > 0))
    return 1;
  // A quotient a rounding error short of a whole number counts as that
  // number, as it does for the course edit rules.
  const double q = std::floor(toleranceDose / dosePerFraction * (1 + 1e-12));
  if (!(q >= 1))
    return 1;
  if (q > std::numeric_limits<int>::max())
    return std::numeric_limits<int>::max();
  return static_cast<int>(q);
}

namespace {

// A course delivering dose in the whole fractions of dosePerFraction; every
// other field keeps what it had.
void DeliverInFractions(RegimenClass &c, double dose, double dosePerFraction) {
  const int n = ToleranceFractions(dose, dosePerFraction);
  c.totalDose = dose;
  c.numFractions = n;
  c.RxFrac = dose / n;
}

} // namespace

double ToleranceDoseBED(double toleranceDose, double ab, double dosePerFraction, const Biology &bio) {
  RegimenClass scratch; // a new course's defaults: EBRT, RBE 1, percentages 100
  DeliverInFractions(scratch, toleranceDose, dosePerFraction);
  return CalcBED(scratch, ab, bio);
}

// ---- The Poisson complication model ----

Biology OrganBiology(const Biology &plan, const ToleranceClass &row) {
  Biology organ = plan;
  organ.abLate = row.abRatio;
  organ.dtLate = row.DT;
  organ.dtkLate = row.DTk;
  return organ;
}

double OrganBED(const RegimenClass &course, const ToleranceClass &row, const Biology &organ) {
  const double x = row.abRatio;
  switch (course.type) {
  case RegimenClass::kEBRT: return CalcBED(course, x, organ);
  case RegimenClass::kSRS:
  case RegimenClass::kHDR:
  case RegimenClass::kSBRT:
    return CalcBEDSBRT(course, 0.0, x, organ.LQMode(false), GetDTDose(false, organ), organ.DTk(false), false, organ);
  case RegimenClass::kLDR: return GetNumFractions(course) * CalcBEDLDR(course, x, organ);
  case RegimenClass::kPerm: return CalcBEDPerm(course, x, organ);
  default: return 0.0;
  }
}

double NTCPFit::At(double courseBED) const {
  // exp(−N0·e^(−α·BED)) with N0 = −ln P·e^(α·BED_ref), taken as one
  // exponent so that a steep organ (e^(α·BED) beyond a double) still gives
  // 0 or 1 instead of infinity times zero.
  const double exponent = alpha * (bed - courseBED);
  const double hazard = -std::log(probability) * std::exp(exponent);
  const double p = std::exp(-hazard);
  return std::isfinite(p) ? p : 0.0;
}

NTCPFit FitNTCP(const RegimenClass &active, const ToleranceClass &row, int column, double dosePerFraction,
                const Biology &plan) {
  const Biology organ = OrganBiology(plan, row);
  NTCPFit fit;
  fit.toleranceDose = ToleranceDose(row, column);
  fit.probability = ToleranceProbability(column);
  fit.alpha = GetAlpha(&row, column);
  // The reference course: the tolerance dose as the tolerance data were
  // given, external beam in conventional fractions, at RBE 1 and to the
  // calculation point, whatever the active course's modality. Its biology
  // (repair half-time, TDF exponents) stays the active course's.
  RegimenClass reference;
  active.Copy(reference, true);
  reference.type = RegimenClass::kEBRT;
  reference.RBE = 1;
  reference.doseRxPct = 100;
  reference.doseTxPct = 100;
  reference.time = 0;
  reference.doseRate = 0;
  DeliverInFractions(reference, fit.toleranceDose, dosePerFraction);
  fit.fractions = reference.numFractions;
  fit.dosePerFraction = reference.RxFrac;
  fit.bed = OrganBED(reference, row, organ);
  fit.N0 = -std::log(fit.probability) * std::exp(fit.alpha * fit.bed);
  return fit;
}

double NTCPTable::StoredN0() const { return std::isfinite(fit.N0) ? fit.N0 : std::numeric_limits<double>::max(); }

namespace {

// N0 grows as e^(α·BED): past a billion it is written with an exponent.
QString N0Text(double n0) {
  if (!std::isfinite(n0))
    return QStringLiteral("infinity");
  return n0 < 1e9 ? FormatNumber(n0, "######.00") : FormatNumber(n0, "#.00e");
}

} // namespace

NTCPTable ComputeNTCPTable(const RegimenClass &active, const ToleranceClass &row, int column, double dosePerFraction,
                           const Biology &plan) {
  const Biology organ = OrganBiology(plan, row);
  NTCPTable table;
  table.fit = FitNTCP(active, row, column, dosePerFraction, plan);
  table.volumeLabel = ToleranceVolumeLabel(row, column);

  const int n = GetNumFractions(active);
  // A permanent implant's dose is its initial rate, which decays to its
  // total: its BED reads no fraction, so its rows scale the rate.
  const bool implant = active.type == RegimenClass::kPerm;
  table.fractionated = !implant;
  RegimenClass level = active;
  double f = 1.0;
  for (int i = 0; i < kNTCPLevels; ++i) {
    // A level scales the dose per fraction; the number of fractions stays.
    if (implant)
      level.doseRate = f * active.doseRate;
    else
      level.RxFrac = f * active.RxFrac;
    level.totalDose = f * active.totalDose;
    NTCPLevel &out = table.levels[static_cast<size_t>(i)];
    out.percent = 100.0 - 5.0 * i;
    out.totalDose = level.totalDose;
    out.fractions = n;
    out.dosePerFraction = GetDosePerFraction(level);
    out.doseRate = level.doseRate;
    out.bed = OrganBED(level, row, organ);
    out.ntcp = table.fit.At(out.bed);
    f -= 0.05;
  }

  const NTCPFit &fit = table.fit;
  const NTCPLevel &planned = table.levels[0];
  const QString ab = FormatNumber(row.abRatio, "##.00");
  // An implant is given in no fractions: its rate and the total it decays to.
  QString course;
  if (implant)
    course = QStringLiteral(" A permanent implant of ") + FormatNumber(active.doseRate, "###.00") +
             QStringLiteral(" cGy/h initial dose rate (") + FormatNumber(active.totalDose, "#####") +
             QStringLiteral(" cGy in total)");
  else
    course = QStringLiteral(" A course of ") + FormatNumber(active.totalDose, "#####") + QStringLiteral(" cGy in ") +
             FormatNumber(n, "###") + QStringLiteral(" fractions of ") +
             FormatNumber(GetDosePerFraction(active), "####.0") + QStringLiteral(" cGy");
  table.sentence = QStringLiteral("For a/b=") + ab + QStringLiteral(", if ") + ToleranceName(row, column) +
                   QStringLiteral("=") + FormatNumber(fit.toleranceDose, "#####") + QStringLiteral(" cGy in ") +
                   FormatNumber(fit.fractions, "###") + QStringLiteral(" fractions of ") +
                   FormatNumber(fit.dosePerFraction, "####.0") + QStringLiteral(" cGy and BED=") +
                   FormatNumber(fit.bed, "###.00") + QStringLiteral(" Gy(") + ab + QStringLiteral(") then N0=") +
                   N0Text(fit.N0) + QStringLiteral(".") + course + QStringLiteral(" has BED=") +
                   FormatNumber(planned.bed, "###.00") + QStringLiteral(" Gy(") + ab + QStringLiteral(") so NTCP=") +
                   FormatNumber(planned.ntcp * 100.0, "###.00") + QStringLiteral("%");
  return table;
}

RegimenClass CourseDelivering(const RegimenClass &course, double totalDose, int fractions) {
  RegimenClass c = course;
  c.totalDose = totalDose;
  if (c.type == RegimenClass::kPerm) {
    // The inverse of the implant's total, its rate over 1.44 half-lives.
    const double life = 1.44 * GetIsotopeThalf(c.isotope);
    c.doseRate = life > 0 ? totalDose / life : 0.0;
    return c;
  }
  c.numFractions = fractions;
  c.RxFrac = fractions > 0 ? totalDose / fractions : 0.0;
  return c;
}

// ---- The tolerance course ----

ToleranceCourseOutcome MakeToleranceCourse(RegimenClass &course, Biology &bio, const ToleranceClass &row, int column,
                                           double dosePerFraction) {
  if (!IsToleranceColumn(column))
    return ToleranceCourseOutcome::NoChoice;
  const double dose = ToleranceDose(row, column);
  const int n = ToleranceFractions(dose, dosePerFraction);
  if (n > kMaxLockedFractions)
    return ToleranceCourseOutcome::TooManyFractions;

  RegimenClass c = course;
  SetCourseDoseRxPct(c, 100);
  SetCourseDoseTxPct(c, 100);
  c.simulation = false;
  c.BID = false;
  SetCourseFrac(c, 5);
  for (int d = 0; d < 7; ++d)
    c.dayEnabled[static_cast<size_t>(d)] = d >= 1 && d <= 5;
  c.numEnabledDays = c.CalcEnabledDays();
  c.type = RegimenClass::kEBRT;
  SetCourseRBE(c, 1);
  c.name = ToleranceCourseTitle(row, column);
  c.Alpha = GetAlpha(&row, column);
  c.LateRepair = row.LateRepair;
  c.useLateRepair = row.useLateRepair;
  // The total dose first, spread over the fractions the course has, then the
  // fractions under the total dose's lock, which spreads it again.
  c.EBRTLockedField = kEBRTLockFractions;
  SetCourseTotalDose(c, dose);
  c.EBRTLockedField = kEBRTLockTotalDose;
  if (SetCourseFractions(c, n).refused)
    return ToleranceCourseOutcome::TooManyFractions;

  course = c;
  bio = OrganBiology(bio, row);
  return ToleranceCourseOutcome::Made;
}
