// The worked examples of the shipped user guide, computed by the program:
// each example's inputs, as the page prints them, go into courses and
// settings, and every result the page prints must be what the dose model,
// the scheduler, the ESC solve, the make-up and the NTCP fit give, at the
// precision the page prints it with.

#include "demoplan.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "userguidepages.h"

#include "model/biology.h"
#include "model/dose.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/escsolve.h"
#include "plan/makeup.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/planfile.h"
#include "plan/recompute.h"
#include "plot/plotkinds.h"
#include "refdata/refdatastate.h"
#include "refdata/tolerance.h"
#include "schedule/holiday.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <QtTest>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace {

// The day the first course of an example starts; the examples give days,
// not dates, except where they name one.
const QelDate kFirstStart = QelDate::FromYMD(2026, 3, 2);

// An example's inputs and outputs, read by name.
class Example {
public:
  explicit Example(const GuideExample &e) : mExample(e) {}

  QString id() const { return mExample.id; }

  // The value of an input, and a note of what went wrong when it cannot be
  // read; every input must be used by its computation.
  bool Has(const QString &name) const { return Find(mExample.inputs, name) != nullptr; }
  double Number(const QString &name, double fallback) {
    const GuideValue *v = Use(name);
    if (!v)
      return fallback;
    double value = 0;
    int decimals = 0;
    if (!PrintedNumber(v->text, &value, &decimals))
      mErrors << name + QStringLiteral(": no number in '") + v->text + QLatin1Char('\'');
    return value;
  }
  QString Text(const QString &name, const QString &fallback) {
    const GuideValue *v = Use(name);
    return v ? v->text : fallback;
  }
  bool Flag(const QString &name, bool fallback) {
    const GuideValue *v = Use(name);
    if (!v)
      return fallback;
    if (v->text == QLatin1String("on") || v->text == QLatin1String("off"))
      return v->text == QLatin1String("on");
    mErrors << name + QStringLiteral(": neither on nor off");
    return fallback;
  }
  void Error(const QString &text) { mErrors << text; }

  // Compares every printed output with the computed one of the same name.
  void Check(const std::map<QString, double> &numbers, const std::map<QString, QString> &dates = {}) {
    for (const GuideValue &out : mExample.outputs) {
      if (out.isDate) {
        const auto it = dates.find(out.name);
        if (it == dates.end())
          mErrors << out.name + QStringLiteral(": not computed");
        else if (it->second != out.text)
          mErrors << out.name + QStringLiteral(": printed ") + out.text + QStringLiteral(", computed ") + it->second;
        continue;
      }
      const auto it = numbers.find(out.name);
      double printed = 0;
      int decimals = 0;
      if (it == numbers.end()) {
        mErrors << out.name + QStringLiteral(": not computed");
      } else if (!PrintedNumber(out.text, &printed, &decimals)) {
        mErrors << out.name + QStringLiteral(": no number in '") + out.text + QLatin1Char('\'');
      } else {
        const QString computed = QString::number(it->second, 'f', decimals);
        const QString shown = QString::number(printed, 'f', decimals);
        if (computed != shown)
          mErrors << out.name + QStringLiteral(": printed ") + out.text + QStringLiteral(", computed ") +
                         QString::number(it->second, 'g', 10);
      }
    }
    for (const GuideValue &in : mExample.inputs)
      if (!mUsed.contains(in.name))
        mErrors << in.name + QStringLiteral(": an input the computation does not take");
    if (mExample.outputs.isEmpty())
      mErrors << QStringLiteral("no result to check");
  }
  QStringList Errors() const { return mErrors; }

private:
  static const GuideValue *Find(const QList<GuideValue> &list, const QString &name) {
    for (const GuideValue &v : list)
      if (v.name == name)
        return &v;
    return nullptr;
  }
  const GuideValue *Use(const QString &name) {
    const GuideValue *v = Find(mExample.inputs, name);
    if (v)
      mUsed << name;
    return v;
  }

  GuideExample mExample;
  QStringList mErrors;
  QSet<QString> mUsed;
};

Modality ModalityNamed(Example &ex, const QString &name) {
  static const std::map<QString, Modality> kNames = {{QStringLiteral("EBRT"), kEBRT}, {QStringLiteral("SRS"), kSRS},
                                                     {QStringLiteral("HDR"), kHDR},   {QStringLiteral("LDR"), kLDR},
                                                     {QStringLiteral("Perm"), kPerm}, {QStringLiteral("SBRT"), kSBRT}};
  const auto it = kNames.find(name);
  if (it == kNames.end()) {
    ex.Error(QStringLiteral("no modality '") + name + QLatin1Char('\''));
    return kEBRT;
  }
  return it->second;
}

int IsotopeNamed(Example &ex, const QString &name) {
  for (int code : {60, 103, 125, 137, 192, 198, 222, 226})
    if (GetIsotopeName(code) == name)
      return code;
  ex.Error(QStringLiteral("no radionuclide '") + name + QLatin1Char('\''));
  return 125;
}

LQMode ModeNamed(Example &ex, const QString &name) {
  if (name == QLatin1String("LQ"))
    return kLQModeLQ;
  if (name == QLatin1String("LQ-L"))
    return kLQModeLQL;
  ex.Error(QStringLiteral("no LQ mode '") + name + QLatin1Char('\''));
  return kLQModeLQ;
}

// The plan-wide settings an example may name.
Biology ReadBiology(Example &ex) {
  Biology bio;
  if (ex.Has(QStringLiteral("model"))) {
    const QString model = ex.Text(QStringLiteral("model"), {});
    if (model == QLatin1String("TDF"))
      bio.model = kModelTDF;
    else if (model != QLatin1String("LQ"))
      ex.Error(QStringLiteral("no model '") + model + QLatin1Char('\''));
  }
  bio.abAcute = ex.Number(QStringLiteral("abAcute"), bio.abAcute);
  bio.abLate = ex.Number(QStringLiteral("abLate"), bio.abLate);
  if (ex.Has(QStringLiteral("lqModeAcute")))
    bio.lqModeAcute = ModeNamed(ex, ex.Text(QStringLiteral("lqModeAcute"), {}));
  if (ex.Has(QStringLiteral("lqModeLate")))
    bio.lqModeLate = ModeNamed(ex, ex.Text(QStringLiteral("lqModeLate"), {}));
  bio.inclProlif = ex.Flag(QStringLiteral("inclProlif"), bio.inclProlif);
  bio.genericProlif = ex.Flag(QStringLiteral("genericProlif"), bio.genericProlif);
  return bio;
}

// A course as the planning window makes it from what the example names
// (prefix "c2." for the plan's second course): the modality first, with the
// RBE it brings, then the radionuclide with its own, then the rest.
void ReadCourse(Example &ex, RegimenClass &c, const QString &prefix) {
  const auto key = [&](const char *name) -> QString { return prefix + QLatin1String(name); };
  if (ex.Has(key("type"))) {
    c.type = ModalityNamed(ex, ex.Text(key("type"), {}));
    c.RBE = IsImplant(c.type) ? GetIsotopeRBE(c.isotope) : 1.0;
  }
  if (ex.Has(key("isotope"))) {
    c.isotope = IsotopeNamed(ex, ex.Text(key("isotope"), {}));
    if (IsImplant(c.type))
      c.RBE = GetIsotopeRBE(c.isotope);
  }
  c.RBE = ex.Number(key("RBE"), c.RBE);
  c.RxFrac = ex.Number(key("RxFrac"), c.RxFrac);
  c.numFractions = static_cast<int>(ex.Number(key("numFractions"), c.numFractions));
  c.doseRxPct = ex.Number(key("doseRxPct"), c.doseRxPct);
  c.doseTxPct = ex.Number(key("doseTxPct"), c.doseTxPct);
  c.doseRate = ex.Number(key("doseRate"), c.doseRate);
  c.time = ex.Number(key("time"), c.time);
  c.Thalf = ex.Number(key("Thalf"), c.Thalf);
  c.Tgap = ex.Number(key("Tgap"), c.Tgap);
  c.numDays = static_cast<int>(ex.Number(key("numDays"), c.numDays));
  c.TxDaysPerWk = static_cast<int>(ex.Number(key("TxDaysPerWk"), c.TxDaysPerWk));
  c.BID = ex.Flag(key("BID"), c.BID);
  c.useTminus1 = ex.Flag(key("useTminus1"), c.useTminus1);
  c.Tk = ex.Number(key("Tk"), c.Tk);
  c.k = ex.Number(key("k"), c.k);
  c.Alpha = ex.Number(key("Alpha"), c.Alpha);
  c.Tpot = ex.Number(key("Tpot"), c.Tpot);
  c.LateRepair = ex.Number(key("LateRepair"), c.LateRepair);
  c.useLateRepair = ex.Flag(key("useLateRepair"), c.useLateRepair);
  // An implant's dose per implant is its rate over its time; its total, and
  // a fractionated course's, follow as the course entry makes them.
  if (c.type == kLDR && ex.Has(key("time")))
    SetDosePerFraction(c, c.doseRate * c.time);
  if (c.type == kPerm)
    CalcCoursePermTotalDose(c);
  else if (c.type == kLDR)
    CalcCourseLDRTotalDose(c);
  else
    CalcCourseEBRTTotalDose(c);
}

std::array<RegimenClass, kNumCourses> EmptyPlan() {
  std::array<RegimenClass, kNumCourses> plan;
  for (int i = 0; i < kNumCourses; ++i) {
    plan[static_cast<size_t>(i)].Init(i, TreatmentWeek{});
    plan[static_cast<size_t>(i)].include = false;
    plan[static_cast<size_t>(i)].startDate = kFirstStart;
  }
  return plan;
}

// ---- The computations ----

double Eqd2(double bed, double ab) { return bed / (1 + 2 / ab); }

// Courses of a plan: each course's corrections from the plan's first start,
// then its BED, and the totals of those included; the unprefixed names are
// the first course's.
void Course(Example &ex) {
  const Biology bio = ReadBiology(ex);
  auto plan = EmptyPlan();
  int courses = 1;
  while (courses < kNumCourses && ex.Has(QStringLiteral("c%1.type").arg(courses + 1)))
    ++courses;
  for (int i = 0; i < courses; ++i) {
    RegimenClass &c = plan[static_cast<size_t>(i)];
    c.include = true;
    ReadCourse(ex, c, i == 0 ? QString() : QStringLiteral("c%1.").arg(i + 1));
    if (courses > 1 && i == 0)
      ReadCourse(ex, c, QStringLiteral("c1."));
  }
  // The next course of the plan, this many days after the first course's
  // last treatment day (the day after it counts as 0).
  if (ex.Has(QStringLiteral("nextCourseAfter"))) {
    RegimenClass &next = plan[static_cast<size_t>(courses)];
    next.include = true;
    next.startDate = QelDate::FromSeconds(kFirstStart.TotalSeconds() +
                                          (plan[0].numDays + ex.Number(QStringLiteral("nextCourseAfter"), 0)) *
                                              QelDate::kSecondsPerDay);
  }
  std::map<QString, double> out;
  double acute = 0, late = 0;
  for (int i = 0; i < courses; ++i) {
    RegimenClass &c = plan[static_cast<size_t>(i)];
    CalcCoursePC(c, kFirstStart.TotalSeconds(), bio, plan);
    CalcCourseBED(c, bio);
    acute += c.AcuteBED;
    late += c.LateBED;
    const QString p = QStringLiteral("c%1.").arg(i + 1);
    const std::map<QString, double> values = {{QStringLiteral("AcuteBED"), c.AcuteBED},
                                              {QStringLiteral("LateBED"), c.LateBED},
                                              {QStringLiteral("AcutePC"), c.AcutePC},
                                              {QStringLiteral("LateRC"), c.LateRC},
                                              {QStringLiteral("repopDays"), static_cast<double>(CalcRepopDays(c, bio))},
                                              {QStringLiteral("totalDose"), c.totalDose},
                                              {QStringLiteral("dosePerFraction"), GetDosePerFraction(c)}};
    for (const auto &[name, value] : values) {
      out[p + name] = value;
      if (i == 0)
        out[name] = value;
    }
  }
  out[QStringLiteral("totalAcuteBED")] = acute;
  out[QStringLiteral("totalLateBED")] = late;
  // The dose in 2 Gy fractions of the same BED.
  out[QStringLiteral("AcuteEQD2")] = Eqd2(out[QStringLiteral("AcuteBED")], bio.abAcute);
  out[QStringLiteral("LateEQD2")] = Eqd2(out[QStringLiteral("LateBED")], bio.abLate);
  out[QStringLiteral("totalAcuteEQD2")] = Eqd2(acute, bio.abAcute);
  out[QStringLiteral("totalLateEQD2")] = Eqd2(late, bio.abLate);
  ex.Check(out);
}

// The entry of a course field after field, as the user types them, from a
// new plan's first course (6000 cGy in 30 fractions, the total locked): the
// modality and radionuclide first, then up to four steps, each of which may
// first move the lock ("typed2.lock") and then types its values.
void SetLock(Example &ex, RegimenClass &c, const QString &name) {
  static const std::map<QString, EBRTLock> kFractionated = {{QStringLiteral("total"), kEBRTLockTotalDose},
                                                            {QStringLiteral("fractions"), kEBRTLockFractions},
                                                            {QStringLiteral("perFraction"), kEBRTLockDosePerFraction}};
  static const std::map<QString, LDRLock> kImplant = {{QStringLiteral("perImplant"), kLDRLockDosePerImplant},
                                                      {QStringLiteral("doseRate"), kLDRLockDoseRate},
                                                      {QStringLiteral("time"), kLDRLockTime}};
  if (const auto f = kFractionated.find(name); f != kFractionated.end())
    c.EBRTLockedField = f->second;
  else if (const auto i = kImplant.find(name); i != kImplant.end())
    c.LDRLockedField = i->second;
  else
    ex.Error(QStringLiteral("no lock '") + name + QLatin1Char('\''));
}

void Locks(Example &ex) {
  RegimenClass c;
  c.Init(0, TreatmentWeek{});
  if (ex.Has(QStringLiteral("type"))) {
    c.type = ModalityNamed(ex, ex.Text(QStringLiteral("type"), {}));
    c.RBE = IsImplant(c.type) ? GetIsotopeRBE(c.isotope) : 1.0;
  }
  if (ex.Has(QStringLiteral("isotope"))) {
    c.isotope = IsotopeNamed(ex, ex.Text(QStringLiteral("isotope"), {}));
    c.RBE = GetIsotopeRBE(c.isotope);
  }
  CalcCourseTotalDose(c);
  for (int step = 1; step <= 4; ++step) {
    const QString p = QStringLiteral("typed%1.").arg(step);
    if (ex.Has(p + QStringLiteral("lock")))
      SetLock(ex, c, ex.Text(p + QStringLiteral("lock"), {}));
    if (ex.Has(p + QStringLiteral("numFractions")))
      SetCourseFractions(c, static_cast<int>(ex.Number(p + QStringLiteral("numFractions"), 0)));
    if (ex.Has(p + QStringLiteral("RxFrac")))
      SetCourseRxFrac(c, ex.Number(p + QStringLiteral("RxFrac"), 0));
    if (ex.Has(p + QStringLiteral("totalDose")))
      SetCourseTotalDose(c, ex.Number(p + QStringLiteral("totalDose"), 0));
    if (ex.Has(p + QStringLiteral("doseRate")))
      SetCourseDoseRate(c, ex.Number(p + QStringLiteral("doseRate"), 0));
    if (ex.Has(p + QStringLiteral("time")))
      SetCourseTime(c, ex.Number(p + QStringLiteral("time"), 0));
  }
  ex.Check({{QStringLiteral("numFractions"), static_cast<double>(c.numFractions)},
            {QStringLiteral("RxFrac"), c.RxFrac},
            {QStringLiteral("totalDose"), c.totalDose},
            {QStringLiteral("delivered"), c.numFractions * c.RxFrac},
            {QStringLiteral("doseRate"), c.doseRate},
            {QStringLiteral("time"), c.time},
            {QStringLiteral("RBE"), c.RBE}});
}

// The shipped demonstration plan as the program opens it: read, recomputed
// with the plan's biology, its equivalent course solved; and the make-up of
// the missed week with the boost left out, as the guide's tutorial makes it.
bool OpenDemonstrationPlan(QString *error) {
  QFile f(QStringLiteral(QEL_DATA_DIR "/QelPatients/") + QString::fromLatin1(kDemonstrationPlanFile));
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("the shipped demonstration plan cannot be read");
    return false;
  }
  ResetProgramState();
  if (!LoadPlan(f.readAll())) {
    *error = QStringLiteral("the shipped demonstration plan does not open");
    return false;
  }
  if (!OpenPlan::Get().RecomputeTotals()) {
    *error = QStringLiteral("the demonstration plan's totals are refused");
    return false;
  }
  return true;
}

void DemonstrationPlan(Example &ex) {
  QString error;
  if (!OpenDemonstrationPlan(&error)) {
    ex.Error(error);
    return;
  }
  const Biology bio = OpenPlan::Get().DoseBiology();
  std::map<QString, double> out = {{QStringLiteral("totalAcuteBED"), TotalsNow().acuteBED},
                                   {QStringLiteral("totalLateBED"), TotalsNow().lateBED},
                                   {QStringLiteral("totalAcuteEQD2"), Eqd2(TotalsNow().acuteBED, bio.abAcute)},
                                   {QStringLiteral("totalLateEQD2"), Eqd2(TotalsNow().lateBED, bio.abLate)},
                                   {QStringLiteral("totalDose"), TotalsNow().totalDose},
                                   {QStringLiteral("totalDays"), static_cast<double>(TotalsNow().totalDays)}};
  std::map<QString, QString> dates;
  for (int i = 0; i < kNumCourses; ++i) {
    const RegimenClass &c = PlanNow().gCourse[i];
    const QString p = QStringLiteral("c%1.").arg(i + 1);
    out[p + QStringLiteral("AcuteBED")] = c.AcuteBED;
    out[p + QStringLiteral("LateBED")] = c.LateBED;
    out[p + QStringLiteral("AcutePC")] = c.AcutePC;
    out[p + QStringLiteral("numDays")] = c.numDays;
    out[p + QStringLiteral("totalDose")] = c.totalDose;
    dates[p + QStringLiteral("start")] = c.startDate.ToQDate().toString(Qt::ISODate);
    dates[p + QStringLiteral("end")] = c.startDate.ToQDate().addDays(c.numDays - 1).toString(Qt::ISODate);
  }
  RegimenClass esc = OpenPlan::Get().ESC().Course();
  SolveESC(esc, PlanBio().gAcuteEffects ? TotalsNow().acuteBED : TotalsNow().lateBED, PlanBio().gAcuteEffects, bio,
           PlanNow().gCourse, OpenPlan::Get().Calendar().Holidays());
  out[QStringLiteral("esc.numFractions")] = esc.numFractions;
  out[QStringLiteral("esc.RxFrac")] = esc.RxFrac;
  out[QStringLiteral("esc.totalDose")] = esc.totalDose;
  out[QStringLiteral("esc.numDays")] = esc.numDays;
  out[QStringLiteral("esc.AcutePC")] = esc.AcutePC;

  // The make-up, computed before the boost: the boost left out.
  EditPlan([](PlanState &p) { p.gCourse[DemoPlan::kHDR].include = false; });
  PlanTotals delivered;
  RecomputeOpenPlan(&delivered);
  // The LDR alternative in place of the boost, both after the external beam.
  out[QStringLiteral("compare.c4.AcuteBED")] = PlanNow().gCourse[DemoPlan::kLDR].AcuteBED;
  out[QStringLiteral("compare.c4.LateBED")] = PlanNow().gCourse[DemoPlan::kLDR].LateBED;
  MakeupChoice choice = DefaultMakeup(PlanNow().gCourse, PlanBio().gAcuteEffects);
  choice.makeupFractions = static_cast<int>(ex.Number(QStringLiteral("makeupFractions"), 1));
  const RegimenClass &intended = PlanNow().gCourse[choice.intendedCourseNum];
  const double owed = OwedBED(intended, choice.makeupAcute, delivered.acuteBED, delivered.lateBED);
  out[QStringLiteral("makeup.course")] = choice.makeupCourseNum + 1;
  out[QStringLiteral("makeup.intendedBED")] = IntendedBED(intended, choice.makeupAcute);
  out[QStringLiteral("makeup.deliveredBED")] = DeliveredBED(choice.makeupAcute, delivered.acuteBED, delivered.lateBED);
  out[QStringLiteral("makeup.owedBED")] = owed;
  // The course the make-up installs, at its own dates in the plan.
  QString why;
  if (!OpenPlan::Get().ApplyMakeup(choice, &why)) {
    ex.Error(why);
    ResetProgramState();
    return;
  }
  const RegimenClass &made = PlanNow().gCourse[choice.makeupCourseNum];
  out[QStringLiteral("makeup.RxFrac")] = made.RxFrac;
  out[QStringLiteral("makeup.AcutePC")] = made.AcutePC;
  out[QStringLiteral("makeup.AcuteBED")] = made.AcuteBED;
  out[QStringLiteral("makeup.planAcuteBED")] = TotalsNow().acuteBED;
  out[QStringLiteral("makeup.planLateBED")] = TotalsNow().lateBED;
  out[QStringLiteral("makeup.intendedLateBED")] = PlanNow().gCourse[choice.intendedCourseNum].LateBED;
  dates[QStringLiteral("makeup.start")] = made.startDate.ToQDate().toString(Qt::ISODate);
  dates[QStringLiteral("makeup.end")] = made.startDate.ToQDate().addDays(made.numDays - 1).toString(Qt::ISODate);
  // The boost included again beside the make-up.
  EditPlan([](PlanState &p) { p.gCourse[DemoPlan::kHDR].include = true; });
  RecomputeOpenPlan(nullptr);
  out[QStringLiteral("makeup.boostAcutePC")] = PlanNow().gCourse[DemoPlan::kHDR].AcutePC;
  out[QStringLiteral("makeup.withBoostAcutePC")] = PlanNow().gCourse[choice.makeupCourseNum].AcutePC;
  out[QStringLiteral("makeup.withBoostMakeupBED")] = PlanNow().gCourse[choice.makeupCourseNum].AcuteBED;
  out[QStringLiteral("makeup.withBoostAcuteBED")] = TotalsNow().acuteBED;
  out[QStringLiteral("makeup.withBoostLateBED")] = TotalsNow().lateBED;
  ResetProgramState();
  ex.Check(out, dates);
}

// The LQ-L tail of one effect.
void LQL(Example &ex) {
  const Biology bio;
  const double alpha = ex.Number(QStringLiteral("alpha"), 0.3);
  const double ab = ex.Number(QStringLiteral("ab"), 10);
  const double DT = ex.Number(QStringLiteral("DT"), 2 * ab);
  const double k = ex.Number(QStringLiteral("k"), 1);
  double n = 0;
  const double D0 = CalcD0(alpha, ab, DT, k, true, n, bio);
  ex.Check({{QStringLiteral("gammaOverAlpha"), CalcGammaOverAlpha(ab, DT, k, true, bio)},
            {QStringLiteral("gamma"), CalcGamma(alpha, ab, DT, k, true, bio)},
            {QStringLiteral("D0"), D0},
            {QStringLiteral("n"), n},
            {QStringLiteral("Dq"), CalcDQ(D0, n)}});
}

// A course laid out on the calendar, without holidays.
void Schedule(Example &ex) {
  RegimenClass c;
  c.Init(0, TreatmentWeek{});
  c.startDate = kFirstStart;
  if (ex.Has(QStringLiteral("startDate"))) {
    const QDate start = QDate::fromString(ex.Text(QStringLiteral("startDate"), {}), Qt::ISODate);
    if (!start.isValid())
      ex.Error(QStringLiteral("startDate: not a date"));
    c.startDate = QelDate::FromQDate(start);
  }
  ReadCourse(ex, c, QString());
  const HolidayClass national, user;
  CalcCourseDays(c, HolidayLists{national, user});
  const QDate last = c.startDate.ToQDate().addDays(c.numDays - 1);
  ex.Check({{QStringLiteral("numDays"), static_cast<double>(c.numDays)}},
           {{QStringLiteral("lastDay"), last.toString(Qt::ISODate)}});
}

// The equivalent single course solved for a typed target, as the ESC window
// solves it.
void Solve(Example &ex) {
  const Biology bio = ReadBiology(ex);
  const QString effect = ex.Text(QStringLiteral("effect"), QStringLiteral("acute"));
  const bool acute = effect == QLatin1String("acute");
  if (!acute && effect != QLatin1String("late"))
    ex.Error(QStringLiteral("effect: neither acute nor late"));
  RegimenClass esc;
  esc.Init(0, TreatmentWeek{});
  esc.startDate = kFirstStart;
  esc.autoStart = false;
  esc.matchTR = false;
  ReadCourse(ex, esc, QString());
  esc.targetBED = ex.Number(QStringLiteral("target"), 0);
  const auto plan = EmptyPlan();
  const HolidayClass national, user;
  SolveESC(esc, 0, acute, bio, plan, HolidayLists{national, user});
  ex.Check({{QStringLiteral("RxFrac"), esc.RxFrac}, {QStringLiteral("doseRate"), esc.doseRate}});
}

// An intended course left out, a delivered one included, and the make-up
// solved for what is owed, in the course after the delivered one.
void Makeup(Example &ex) {
  const Biology bio = ReadBiology(ex);
  const bool acute = ex.Text(QStringLiteral("effect"), QStringLiteral("acute")) == QLatin1String("acute");
  auto plan = EmptyPlan();
  RegimenClass &delivered = plan[0];
  RegimenClass &intended = plan[7];
  delivered.include = true;
  ReadCourse(ex, delivered, QStringLiteral("delivered."));
  ReadCourse(ex, intended, QStringLiteral("intended."));
  const HolidayClass national, user;
  const HolidayLists holidays{national, user};
  const PlanTotals totals = RecomputePlan(plan, bio, holidays);
  const double owed = OwedBED(intended, acute, totals.acuteBED, totals.lateBED);
  const MakeupChoice choice{.makeupAcute = acute,
                            .intendedCourseNum = 7,
                            .makeupCourseNum = 1,
                            .makeupFractions = static_cast<int>(ex.Number(QStringLiteral("makeupFractions"), 0))};
  const std::optional<RegimenClass> made = SolveMakeupCourse(plan, choice, bio, holidays);
  if (!made)
    ex.Error(QStringLiteral("no make-up reaches the intended BED"));
  ex.Check({{QStringLiteral("intendedBED"), IntendedBED(intended, acute)},
            {QStringLiteral("deliveredBED"), DeliveredBED(acute, totals.acuteBED, totals.lateBED)},
            {QStringLiteral("owedBED"), owed},
            {QStringLiteral("RxFrac"), made ? made->RxFrac : 0.0}});
}

// The NTCP table of a course against a dose of the shipped tolerance table.
void NTCP(Example &ex) {
  RefDataState data;
  LoadToleranceTable(QStringLiteral(QEL_DATA_DIR) + QStringLiteral("/QelData"),
                     QString::fromLatin1(kDefaultToleranceFile), data);
  const QString organ = ex.Text(QStringLiteral("organ"), {});
  const ToleranceClass *row = nullptr;
  for (const ToleranceClass &t : data.gTolerance)
    if (t.organ == organ && !row)
      row = &t;
  if (!row) {
    ex.Error(QStringLiteral("no organ '") + organ + QStringLiteral("' in the shipped tolerance table"));
    return;
  }
  static const std::map<QString, int> kColumns = {
      {QStringLiteral("TD5/5 1/3"), 5},  {QStringLiteral("TD5/5 2/3"), 6},  {QStringLiteral("TD5/5 whole"), 7},
      {QStringLiteral("TD50/5 1/3"), 8}, {QStringLiteral("TD50/5 2/3"), 9}, {QStringLiteral("TD50/5 whole"), 10}};
  const auto column = kColumns.find(ex.Text(QStringLiteral("column"), {}));
  if (column == kColumns.end()) {
    ex.Error(QStringLiteral("column: not a tolerance column"));
    return;
  }
  const Biology bio = ReadBiology(ex);
  RegimenClass course;
  course.Init(0, TreatmentWeek{});
  course.include = true;
  ReadCourse(ex, course, QString());
  const NTCPTable table =
      ComputeNTCPTable(course, *row, column->second, ex.Number(QStringLiteral("assumedDosePerFraction"), 0), bio);
  std::map<QString, double> out = {{QStringLiteral("organAB"), row->abRatio},
                                   {QStringLiteral("organAlpha"), GetAlpha(row, column->second)},
                                   {QStringLiteral("toleranceDose"), table.fit.toleranceDose},
                                   {QStringLiteral("refFractions"), static_cast<double>(table.fit.fractions)},
                                   {QStringLiteral("refDosePerFraction"), table.fit.dosePerFraction},
                                   {QStringLiteral("refBED"), table.fit.bed},
                                   {QStringLiteral("N0"), table.fit.N0}};
  for (int i = 0; i < kNTCPLevels; ++i) {
    const NTCPLevel &level = table.levels[static_cast<size_t>(i)];
    const QString p = QStringLiteral("level%1.").arg(i);
    out[p + QStringLiteral("bed")] = level.bed;
    out[p + QStringLiteral("ntcp")] = 100 * level.ntcp; // printed in per cent
    out[p + QStringLiteral("totalDose")] = level.totalDose;
    out[p + QStringLiteral("dosePerFraction")] = level.dosePerFraction;
  }
  ex.Check(out);
}

// A point of a plot of the demonstration plan, with the plot settings the
// plan brings: the value of one curve at an X value, on the segment the
// plot draws there.
void Plot(Example &ex) {
  QString error;
  if (!OpenDemonstrationPlan(&error)) {
    ex.Error(error);
    return;
  }
  EditPlan([&](PlanState &p) {
    p.gCourseNum = static_cast<int>(ex.Number(QStringLiteral("course"), p.gCourseNum + 1)) - 1;
  });
  if (ex.Has(QStringLiteral("effect")))
    EditPlanBio(
        [&](BiologyState &b) { b.gAcuteEffects = ex.Text(QStringLiteral("effect"), {}) == QLatin1String("acute"); });
  const int kind = static_cast<int>(ex.Number(QStringLiteral("kind"), -1));
  const int index = static_cast<int>(ex.Number(QStringLiteral("curve"), 0));
  const double x = ex.Number(QStringLiteral("x"), 0);
  const std::optional<PlotData> plot = ComputePlot(kind, PlanPlotInput(OpenPlan::Get()));
  ResetProgramState();
  if (!plot || index < 0 || index >= plot->curves.size()) {
    ex.Error(QStringLiteral("no curve %1 in plot %2").arg(index).arg(kind));
    return;
  }
  const QList<QPointF> &points = plot->curves[index].points;
  for (int i = 0; i + 1 < points.size(); ++i) {
    const QPointF a = points[i], b = points[i + 1];
    if ((x - a.x()) * (x - b.x()) > 0)
      continue;
    const double y = a.x() == b.x() ? a.y() : a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
    ex.Check({{QStringLiteral("y"), y}});
    return;
  }
  ex.Error(QStringLiteral("curve %1 of plot %2 does not reach x = %3").arg(index).arg(kind).arg(x));
}

const std::map<QString, std::function<void(Example &)>> &Computations() {
  static const std::map<QString, std::function<void(Example &)>> kCalcs = {
      {QStringLiteral("course"), Course},     {QStringLiteral("lql"), LQL},
      {QStringLiteral("schedule"), Schedule}, {QStringLiteral("solve"), Solve},
      {QStringLiteral("makeup"), Makeup},     {QStringLiteral("ntcp"), NTCP},
      {QStringLiteral("locks"), Locks},       {QStringLiteral("demoplan"), DemonstrationPlan},
      {QStringLiteral("plot"), Plot}};
  return kCalcs;
}

} // namespace

class TestGuideExamples : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Not one page without examples to check would make this test pass.
    int examples = 0;
    for (const QString &file : GuidePageFiles(ShippedGuideFolder()))
      examples += static_cast<int>(ReadGuidePage(ShippedGuideFolder(), file).examples.size());
    QVERIFY2(examples >= 20, qPrintable(QString::number(examples)));
  }

  void examplesAsThePagesPrintThem_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    for (const QString &file : GuidePageFiles(ShippedGuideFolder())) {
      const GuidePage page = ReadGuidePage(ShippedGuideFolder(), file);
      for (int i = 0; i < page.examples.size(); ++i)
        QTest::newRow(qPrintable(file + QLatin1Char('#') + page.examples[i].id)) << file << i;
    }
  }
  void examplesAsThePagesPrintThem() {
    QFETCH(QString, file);
    QFETCH(int, index);
    const GuidePage page = ReadGuidePage(ShippedGuideFolder(), file);
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    Example ex(page.examples[index]);
    QVERIFY2(!ex.id().isEmpty(), "every example has an id");
    const auto calc = Computations().find(page.examples[index].calc);
    QVERIFY2(calc != Computations().end(),
             qPrintable(QStringLiteral("no computation '%1'").arg(page.examples[index].calc)));
    calc->second(ex);
    QVERIFY2(ex.Errors().isEmpty(), qPrintable(ex.Errors().join(QStringLiteral("; "))));
  }

  // The plan the tutorial opens and the pictures show is shipped as the
  // program's plan writer writes it today: a change to the plan, or to the
  // writer, fails until the file is written again
  // (QEL_UPDATE_DEMONSTRATION_PLAN=1 writes it into the source tree).
  void theShippedDemonstrationPlanIsAFreshWrite() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fresh = WriteDemonstrationPlan(dir.path());
    QVERIFY(!fresh.isEmpty());
    QFile written(fresh);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // A day the plan was written on would make the shipped file stale the
    // next morning; dates are stored as big-endian seconds.
    for (const QelDate &day : {QelDate::Today(), QelDate::Today().AtNoon()}) {
      const double stored = qToBigEndian(day.TotalSeconds());
      QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(&stored), sizeof stored)),
               qPrintable(QStringLiteral("the plan stores today, ") + day.AbbreviatedText()));
    }
    const QString shipped = QStringLiteral(QEL_DATA_DIR "/QelPatients/") + QString::fromLatin1(kDemonstrationPlanFile);
    if (qEnvironmentVariableIntValue("QEL_UPDATE_DEMONSTRATION_PLAN") == 1) {
      QFile out(shipped);
      QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QCOMPARE(out.write(bytes), bytes.size());
    }
    QFile f(shipped);
    QVERIFY2(f.open(QIODevice::ReadOnly), "no demonstration plan is shipped");
    QVERIFY2(f.readAll() == bytes, "the shipped demonstration plan differs from a fresh write "
                                   "(run with QEL_UPDATE_DEMONSTRATION_PLAN=1 to write it again)");
  }

  // The demonstration plan is one a clinic would see: one woman, one site,
  // courses that start on treatment days, doses and BEDs of a real regimen,
  // a make-up that makes up something and an equivalent course in
  // fractions a clinic gives.
  void theDemonstrationPlanIsAClinicsPlan() {
    QString error;
    QVERIFY2(OpenDemonstrationPlan(&error), qPrintable(error));
    QCOMPARE(PlanNow().gPatient.gender, QStringLiteral("F"));
    QCOMPARE(PlanNow().gPatient.site, QStringLiteral("Cervix"));
    QVERIFY(TotalsNow().acuteBED > 0 && TotalsNow().acuteBED <= 200);
    QVERIFY(TotalsNow().lateBED > 0 && TotalsNow().lateBED <= 350);
    for (int i = 0; i < kNumCourses; ++i) {
      const RegimenClass &c = PlanNow().gCourse[i];
      QVERIFY2(c.totalDose <= 16000, qPrintable(c.name));
      QVERIFY2(c.AcuteBED <= 200 && c.LateBED <= 350, qPrintable(c.name));
      if (c.include) {
        const int weekday = c.startDate.ToQDate().dayOfWeek();
        QVERIFY2(weekday >= Qt::Monday && weekday <= Qt::Friday, qPrintable(c.name));
      }
    }
    QCOMPARE(PlanNow().gCourse[DemoPlan::kHDR].type, kHDR);
    QCOMPARE(PlanNow().gCourse[DemoPlan::kHDR].isotope, 192);
    QCOMPARE(PlanNow().gCourse[DemoPlan::kHDR].RBE, 1.0);
    const Biology bio = OpenPlan::Get().DoseBiology();
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    SolveESC(esc, TotalsNow().acuteBED, true, bio, PlanNow().gCourse, OpenPlan::Get().Calendar().Holidays());
    QVERIFY2(esc.RxFrac > 150 && esc.RxFrac < 250, qPrintable(QString::number(esc.RxFrac)));
    EditPlan([](PlanState &p) { p.gCourse[DemoPlan::kHDR].include = false; });
    PlanTotals delivered;
    QVERIFY(RecomputeOpenPlan(&delivered));
    const MakeupChoice choice = DefaultMakeup(PlanNow().gCourse, PlanBio().gAcuteEffects);
    QCOMPARE(choice.intendedCourseNum, DemoPlan::kIntended);
    QVERIFY(!PlanNow().gCourse[choice.makeupCourseNum].include);
    QVERIFY(OwedBED(PlanNow().gCourse[choice.intendedCourseNum], true, delivered.acuteBED, delivered.lateBED) > 1);
    ResetProgramState();
  }

  // The comparison itself: a number printed otherwise than the computation
  // gives it, at the page's precision, fails.
  void aWrongPrintedNumberFails() {
    GuideExample wrong{QStringLiteral("wrong"),
                       QStringLiteral("course"),
                       {{QStringLiteral("RxFrac"), QStringLiteral("200 cGy"), false},
                        {QStringLiteral("numFractions"), QStringLiteral("30"), false}},
                       {{QStringLiteral("AcuteBED"), QStringLiteral("72.01 Gy"), false}}};
    Example ex(wrong);
    Computations().at(QStringLiteral("course"))(ex);
    QCOMPARE(ex.Errors().size(), 1);
    wrong.outputs[0].text = QStringLiteral("72.0 Gy");
    Example right(wrong);
    Computations().at(QStringLiteral("course"))(right);
    QVERIFY2(right.Errors().isEmpty(), qPrintable(right.Errors().join(QStringLiteral("; "))));
  }
};

QTEST_MAIN(TestGuideExamples)
#include "test_guide_examples.moc"
