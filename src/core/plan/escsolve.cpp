#include "plan/escsolve.h"

#include "model/dose.h"
#include "model/dosekernel.h"
#include "model/radionuclide.h"
#include "plan/courseedit.h"
#include "platform/numberformat.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <cmath>

namespace {

// What the course is prescribed by: its initial dose rate for a permanent
// implant, its dose per fraction (per implant) otherwise.
double Prescription(const RegimenClass &esc) { return esc.type == RegimenClass::kPerm ? esc.doseRate : esc.RxFrac; }

// The total a permanent implant delivers at the calculation point: its
// initial rate over 1.44 half-lives, cGy.
double PermTotalDose(const RegimenClass &esc) {
  const double rate = esc.doseRxPct > 0 ? esc.doseRate * esc.doseTxPct / esc.doseRxPct : 0.0;
  return DoseKernel::FiniteOrZero(1.44 * rate * GetIsotopeThalf(esc.isotope));
}

} // namespace

double ESCTarget(const RegimenClass &esc, double planTotal) { return esc.matchTR ? planTotal : esc.targetBED; }

bool ESCUnreachable(const RegimenClass &esc, double planTotal) {
  if (!IsModality(esc.type) || !(ESCTarget(esc, planTotal) > 0))
    return false;
  const double p = Prescription(esc);
  return !(p > 0) || !std::isfinite(p);
}

ESCSolution SolveESC(RegimenClass &esc, double planTotal, bool acute, const Biology &bio,
                     std::span<const RegimenClass> plan, const HolidayLists &holidays) {
  // The selected effect's parameters.
  const double ab = bio.AB(acute);
  const LQMode lqMode = bio.LQMode(acute);
  const double DT = GetDTDose(acute, bio);
  const double DTk = bio.DTk(acute);
  const double T = ESCTarget(esc, planTotal);

  // A plain, counted course of at least one fraction: a course of none has
  // no prescription to solve for.
  esc.include = true;
  esc.simulation = false;
  esc.planComplete = false;
  esc.gap = 0;
  if (esc.numFractions < 1)
    esc.numFractions = 1;
  if (esc.autoStart)
    esc.startDate = QelDate::FromSeconds(CalcMinStartDay(-1, plan));
  const double start = esc.startDate.TotalSeconds();

  // The corrections are counted from the course's own start; the solvers add
  // the selected effect's to the target while they are on.
  auto correction = [&]() -> double {
    if (!bio.inclProlif)
      return 0.0;
    esc.AcutePC = CalcAcutePC(esc, start, bio);
    esc.LateRC = CalcLateRepair(esc, start, plan);
    return esc.GetPC(acute);
  };

  const int n = GetNumFractions(esc);
  double bed = 0;
  switch (esc.type) {
  case RegimenClass::kEBRT: {
    CalcCourseDays(esc, holidays);
    const double c = correction();
    esc.RxFrac = CalcEBRTDosePerFraction(esc, T, c, ab, bio);
    esc.totalDose = n * GetDosePerFraction(esc);
    bed = CalcBED(esc, ab, bio);
    break;
  }
  case RegimenClass::kSRS:
  case RegimenClass::kHDR:
  case RegimenClass::kSBRT: {
    CalcCourseDays(esc, holidays);
    const double c = correction();
    esc.RxFrac = CalcSBRTDosePerFraction(esc, T, c, 0.0, ab, lqMode, DT, DTk, acute, bio);
    esc.totalDose = n * GetDosePerFraction(esc);
    bed = CalcBEDSBRT(esc, 0.0, ab, lqMode, DT, DTk, acute, bio);
    break;
  }
  case RegimenClass::kLDR: {
    CalcCourseDays(esc, holidays);
    const double c = correction();
    esc.RxFrac = CalcLDRDosePerFraction(esc, T, c, ab, bio); // one implant
    esc.totalDose = n * GetDosePerFraction(esc);
    esc.doseRate = (esc.time > 0 && esc.RxFrac > 0) ? DoseKernel::FiniteOrZero(esc.RxFrac / esc.time) : 0.0;
    bed = n * CalcBEDLDR(esc, ab, bio);
    break;
  }
  case RegimenClass::kPerm: {
    CalcCourseDays(esc, holidays);
    const double c = correction();
    esc.doseRate = CalcPermDoseRate(esc, T, c, ab, bio);
    esc.totalDose = PermTotalDose(esc);
    bed = CalcBEDPerm(esc, ab, bio);
    break;
  }
  default: return {T, 0.0, false};
  }
  esc.SetBED(DoseKernel::FiniteOrZero(bed), acute);

  switch (bio.model) {
  case kModelLQ:
    // The solvers added the correction to the target; the course's BED is
    // what remains without it.
    if (bio.inclProlif) {
      const double net = esc.GetBED(acute) - esc.GetPC(acute);
      esc.SetBED(net > 0 ? net : 0.0, acute);
    }
    break;
  case kModelTDF: esc.TDF = esc.GetBED(acute) > 0 ? esc.GetBED(acute) : 0.0; break;
  default: break;
  }
  return {T, esc.GetBED(acute), ESCUnreachable(esc, planTotal)};
}

void SetESCCourseType(RegimenClass &esc, Modality type) {
  esc.type = type;
  // As for the plan's courses: an HDR course needs an HDR source, else it
  // would carry the RBE of a seed.
  if (type == kHDR && !IsHDRSource(esc.isotope))
    esc.isotope = 192;
  esc.RBE = IsBrachytherapy(type) ? GetIsotopeRBE(esc.isotope) : 1;
}

int ESCIsotopeRow(int massNumber) {
  for (int row = 0; row < 8; ++row)
    if (gIsotope[row] == massNumber)
      return row;
  return 0;
}

void SetESCCourseIsotope(RegimenClass &esc, int row) {
  if (row < 0 || row >= 8)
    return;
  esc.isotope = gIsotope[row];
  esc.RBE = GetIsotopeRBE(esc.isotope);
}

// ---- Arrows ----

namespace {

struct ESCStepper {
  ESCField field;
  double RegimenClass::*quantity; // nullptr: the fractions, stepped as whole numbers
  StepRule rule;
};

constexpr ESCStepper kESCSteppers[] = {
    {ESCField::Fractions, nullptr, {1, 5, 1, 999}},
    {ESCField::Time, &RegimenClass::time, {1, 5, 0, 9999}},
    {ESCField::RBE, &RegimenClass::RBE, {0.1, 0.5, 0, 9999}},
    {ESCField::TargetBED, &RegimenClass::targetBED, {1, 5, 0, 9999}},
    {ESCField::DoseRxPct, &RegimenClass::doseRxPct, {1, 5, 1, 200}},
    {ESCField::DoseTxPct, &RegimenClass::doseTxPct, {1, 5, 1, 200}},
};

const ESCStepper &StepperOf(ESCField field) {
  for (const ESCStepper &s : kESCSteppers)
    if (s.field == field)
      return s;
  return kESCSteppers[0];
}

} // namespace

StepRule ESCStepRule(ESCField field) { return StepperOf(field).rule; }

double SteppedESCValue(const RegimenClass &esc, ESCField field, bool up, bool larger) {
  const ESCStepper &s = StepperOf(field);
  return Stepped(s.quantity ? esc.*(s.quantity) : double(esc.numFractions), s.rule, up, larger);
}

// ---- Presets ----

const PresetClass *FindPreset(const QList<PresetClass> &presets, const QString &menuName) {
  for (const PresetClass &p : presets)
    if (p.menuName == menuName)
      return &p;
  return nullptr;
}

namespace {

// The course type a preset's modality text names; -1 for none. The presets
// file is edited by hand, so the letter case does not matter.
Modality TypeOfModality(const QString &modality) {
  static const std::pair<const char *, Modality> kModalities[] = {
      {"EBRT", RegimenClass::kEBRT}, {"SRS", RegimenClass::kSRS},   {"HDR", RegimenClass::kHDR},
      {"LDR", RegimenClass::kLDR},   {"Perm", RegimenClass::kPerm}, {"SBRT", RegimenClass::kSBRT},
  };
  for (const auto &[text, type] : kModalities)
    if (modality.compare(QLatin1StringView(text), Qt::CaseInsensitive) == 0)
      return type;
  return kNoModality;
}

// The dose per implant that reaches the target with the course's present
// time, after one step of the implant time search.
double StepImplantTime(RegimenClass &esc, double hours, double target, bool acute, double ab, const Biology &bio) {
  esc.time += hours;
  return CalcLDRDosePerFraction(esc, target, esc.GetPC(acute), ab, bio);
}

// The search stops after this many steps of either size, whether or not
// the rate was met.
constexpr int kMaxTimeSteps = 10000;

} // namespace

void InstallPreset(RegimenClass &esc, const PresetClass &preset, double target, bool acute, const Biology &bio) {
  const double ab = bio.AB(acute);
  esc.name = preset.name;
  if (preset.isotope > 0) {
    esc.isotope = preset.isotope;
    esc.RBE = GetIsotopeRBE(preset.isotope);
  }
  const Modality type = TypeOfModality(preset.modality);
  if (type != kNoModality)
    SetESCCourseType(esc, type);
  if (preset.numFractions > 0)
    esc.numFractions = preset.numFractions;
  esc.BID = preset.BID;
  if (preset.RBE > 0)
    esc.RBE = preset.RBE;
  if (preset.doseRxPct > 0)
    esc.doseRxPct = preset.doseRxPct;
  if (preset.doseTxPct > 0)
    esc.doseTxPct = preset.doseTxPct;

  const double R = preset.doseRate;
  if (esc.type != RegimenClass::kLDR || !(R > 0))
    return;
  // Whole hours up to the last at which the dose per implant still asks for
  // more than the preset's rate, then minutes (0.017 h) past it; the time
  // is where the rate delivers the dose of the last step.
  esc.time = 0;
  double D = 0;
  for (int steps = 1; steps <= kMaxTimeSteps; ++steps) {
    D = StepImplantTime(esc, 1.0, target, acute, ab, bio);
    if (!(D / esc.time > R))
      break;
  }
  if (esc.time > 1)
    esc.time -= 1;
  for (int steps = 1; steps <= kMaxTimeSteps; ++steps) {
    D = StepImplantTime(esc, 0.017, target, acute, ab, bio);
    if (!(D / esc.time > R))
      break;
  }
  esc.time = D / R;
}

// ---- Texts ----

QString HalfLifeText(int massNumber) {
  const double days = GetIsotopeThalf(massNumber) / 24.0;
  if (days < 365.25)
    return FormatNumber(days, QStringLiteral("###.0")) + QStringLiteral(" days");
  const double years = days / 365.25;
  if (years < 10)
    return FormatNumber(years, QStringLiteral("###.00")) + QStringLiteral(" years");
  return FormatNumber(years, QStringLiteral("####")) + QStringLiteral(" years");
}

QString ESCDaysText(const RegimenClass &esc) {
  const QString days = FormatNumber(esc.numDays, QStringLiteral("###"));
  const QString plural = esc.numDays > 1 ? QStringLiteral("s") : QString();
  if (esc.type == RegimenClass::kPerm)
    return days + QStringLiteral(" avg. day") + plural;
  return QStringLiteral("in ") + days + QStringLiteral(" day") + plural;
}

// ---- Title suggestions ----

const QList<TitleGroup> &ESCTitleSuggestions() {
  static const QList<TitleGroup> groups = {
      {QStringLiteral("External Beam"),
       {QStringLiteral("3D Conformal"), QStringLiteral("Arc"), QStringLiteral("Cone Down"), QStringLiteral("Electron"),
        QStringLiteral("EBRT"), QStringLiteral("IGRT"), QStringLiteral("IMRT"), QStringLiteral("Proton")}},
      {QStringLiteral("Boosts"),
       {QStringLiteral("Boost 1"), QStringLiteral("Boost 2"), QStringLiteral("Concomitant Boost"),
        QStringLiteral("CyberKnife Boost"), QStringLiteral("Electron Boost"), QStringLiteral("IMRT Boost")}},
      {QStringLiteral("Radiosurgery"),
       {QStringLiteral("Radiosurgery"), QStringLiteral("CyberKnife"), QStringLiteral("GammaKnife"),
        QStringLiteral("BrainLab")}},
      {QStringLiteral("Brachytherapy"),
       {QStringLiteral("HDR"), QStringLiteral("LDR"), QStringLiteral("Mammosite"),
        QStringLiteral("Permanent Implant")}},
      {QStringLiteral("Machines"),
       {QStringLiteral("Clinac"), QStringLiteral("CyberKnife"), QStringLiteral("GammaKnife"),
        QStringLiteral("Mevatron"), QStringLiteral("Synergy"), QStringLiteral("Theratron"),
        QStringLiteral("Tomotherapy"), QStringLiteral("Trilogy")}},
  };
  return groups;
}
