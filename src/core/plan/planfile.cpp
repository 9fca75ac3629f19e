#include "plan/planfile.h"

#include <cmath>

#include "model/courseblock.h"
#include "model/plausible.h"
#include "plan/planbiologypart.h"
#include "plan/plotpart.h"
#include "platform/binarystream.h"
#include "platform/colortext.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "platform/version.h"
#include "refdata/tolerance.h"
#include "schedule/holidayfile.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/textcolor.h"

#include <algorithm>
#include <array>
#include <variant>
#include <vector>

namespace {

// One field of the head (sections 1 to 4), in file order. A field is in the
// file when its version is at least minV.
struct PlanField {
  // Code: an Int32 held as one of the code enumerations, reached through
  // toInt32 and fromInt32; every other kind names its target's type.
  enum Kind {
    Int,
    Code,
    Dbl,
    Bool,
    Text,
    Color,
    GridColor,
    ReservedInt,
    ReservedDbl,
    ReservedBool,
    ReservedText,
    Count
  };
  Kind kind;
  void *target;
  int minV;
  const char *reserved = nullptr; // what a reserved text is written as
  qint32 (*toInt32)(const void *) = nullptr;
  void (*fromInt32)(void *, qint32) = nullptr;
};

// A code is read as any Int32 and kept as read, as the plain integers were:
// the code enumerations take every Int32.
template <typename E>
qint32 CodeToInt32(const void *p) {
  return qint32(*static_cast<const E *>(p));
}
template <typename E>
void CodeFromInt32(void *p, qint32 v) {
  *static_cast<E *>(p) = E(v);
}

// Version gates of the plan file.
constexpr int kFirstReadable = 102; // older files hold nothing but V
constexpr int kOldTDFPowers = 103;  // up to this, TDF powers get fixed values
constexpr int kUserHolidays = 105;
constexpr int kSixteenBlocks = 107;
constexpr int kStoredCount = 108;
constexpr int kGridColorsTaken = 128;
constexpr int kSurvivalPoints = 126;
constexpr int kLQModes = 138;
constexpr int kIsoEffectCurves = 137;

// The most course blocks a file may claim: a file of version 107 holds
// sixteen; the reader folds every block beyond the eighth into course 8.
constexpr qint64 kMaxCourseBlocks = 16;
constexpr qint64 kMaxSurvivalPoints = 100000;

// The parts' fields point into `parts`.
std::vector<PlanField> HeadFields(qint32 *courseCount, PlanFileParts &parts) {
  BiologyState &bio = parts.biology;
  CalendarState &calendar = parts.calendar;
  PlanState &plan = parts.plan;
  PatientClass &patient = plan.gPatient;
  using F = PlanField;
  PlotState &plot = parts.plot;
  ToleranceSelectionState &tolerance = parts.tolerance;
  std::vector<F> t;
  auto add = [&](F::Kind k, void *p, int v, const char *r = nullptr) { t.push_back({k, p, v, r}); };
  auto code = [&]<typename E>(E *p, int v) {
    t.push_back({F::Code, p, v, nullptr, &CodeToInt32<E>, &CodeFromInt32<E>});
  };
  auto ints = [&](std::initializer_list<qint32 *> ps, int v) {
    for (qint32 *p : ps)
      add(p ? F::Int : F::ReservedInt, p, v);
  };
  auto dbls = [&](std::initializer_list<double *> ps, int v) {
    for (double *p : ps)
      add(p ? F::Dbl : F::ReservedDbl, p, v);
  };
  auto bools = [&](std::initializer_list<bool *> ps, int v) {
    for (bool *p : ps)
      add(p ? F::Bool : F::ReservedBool, p, v);
  };
  auto texts = [&](std::initializer_list<QString *> ps, int v) {
    for (QString *p : ps)
      add(F::Text, p, v);
  };

  // Section 1: Int32.
  add(F::Int, &plan.gCourseNum, 102);
  code(&bio.gModel, 102);
  add(F::Int, &plot.gWhichPreview, 102);
  add(F::Count, courseCount, 102);
  ints({&plot.gPlotLastX, &plot.gWhichPlot, &plot.gFontSizeIndex}, 102);
  ints({&plot.gPlotWidth, &plot.gPlotHeight, &plot.gPlotFirstX, &plot.gPlotDivisions, &calendar.gCalendarFontSizeIndex,
        &plot.gNumYLogs, &tolerance.gTDColumn, &tolerance.gTDindex},
       114);
  ints({&plot.gSrcLeft, &plot.gSrcTop, &plot.gSrcWidth, &plot.gSrcHeight, &plot.gPlotXmajorIncr, &plot.gPlotYmajorIncr,
        &plot.gNumXLogs, nullptr},
       130);
  code(&bio.gLQModeAcute, kLQModes);
  code(&bio.gLQModeLate, kLQModes);
  ints({nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, kLQModes);

  // Section 2: Double.
  dbls({&parts.TDF, &tolerance.gTDDosePerFraction, &bio.gABAcute, &bio.gABLate, nullptr, &plot.gPlotLowY,
        &plot.gPlotHiY, &plot.gPlotLateFactor, &calendar.g2WeekOutlookStartDate, &plot.gDestWidth, &plot.gDestHeight,
        &plot.gDestLeft, &plot.gDestTop, &bio.gDTAcute, &bio.gDTLate, nullptr},
       102);
  dbls({&plot.gIsoEffectTDmax, &plot.gIsoEffectDpFmax, &bio.gDTkAcute, &bio.gDTkLate, &bio.gGARatioAcute,
        &bio.gGARatioLate, nullptr, nullptr},
       136);

  // Section 3: Boolean, groups in file order.
  bools({&plot.gPlotAutoY, &bio.gAcuteEffects, &bio.gInclProlif, &bio.gGenericProlif, &calendar.gAuto2WeekOutlook,
         &plot.gPlotAcute, &plot.gPlotLate, &patient.emailOK},
        102);
  bools({&plot.gPlotAlpha, &plot.gPlotBeta, &plot.gPlotLQ, &plot.gPlotLQL, &plot.gPlotLegend, &plot.gPlotDataPoints,
         &plot.gPlotLQLX, &plot.gPlotN},
        125);
  bools({&plot.gAcute2Heavy, &plot.gLate2Heavy, &plot.gAcuteHeavy, &plot.gLateHeavy, &plot.gAcute2Dashed,
         &plot.gLate2Dashed, &plot.gAcuteDashed, &plot.gLateDashed},
        129);
  bools({&gSaveLandscape, &plot.gPlotDRF, &plot.gPlotXmajor, &plot.gPlotXminor, &plot.gPlotYmajor, &plot.gPlotYminor,
         &bio.gUse2ABAcute, &plot.gPlotDpF},
        132);
  bools({&bio.gUseTangentAcute, &bio.gUseTangentLate, &bio.gUse2ABLate, &plot.gPlotAutoX, &plot.gPlotNTCPasBED,
         &tolerance.gListNTTasBED, nullptr, nullptr},
        139);
  for (int i = 0; i < 16; ++i)
    add(F::Bool, &plot.gBEDHeavy[i], 131);
  for (int i = 0; i < 16; ++i)
    add(F::Bool, &plot.gBEDDashed[i], 132);

  // Section 4: PString.
  texts({&bio.gAcuteName, &bio.gLateName, &patient.revision, &plan.gResidentName, &patient.name, &plan.gPlannerName,
         &parts.esc.gPresetName, &plan.gDoctorName},
        102);
  texts({&patient.ID, &calendar.gHolidaysFileName, &patient.site, &patient.stage, &patient.protocol, &patient.misc,
         &patient.gender, &patient.emailcc},
        106);
  for (QColor *c : {&plot.gAcuteColor, &plot.gLateColor, &plot.gLate2Color, &plot.gAcute2Color})
    add(F::Color, c, 113);
  add(F::GridColor, &plot.gMajorGridColor, 113);
  add(F::GridColor, &plot.gMinorGridColor, 113);
  add(F::ReservedText, nullptr, 113, "000000");
  add(F::ReservedText, nullptr, 113, "000000");
  for (int i = 0; i < 16; ++i)
    add(F::Color, &plot.gBEDColor[i], 127);
  texts({&plot.gFontName, &calendar.gCalendarFontName}, 113);
  for (int i = 0; i < 6; ++i)
    add(F::ReservedText, nullptr, 113, "none");
  return t;
}

// Everything LoadFile may change, so that a file that fails half-way leaves
// the plan exactly as it was.
using FieldValue = std::variant<std::monostate, qint32, double, bool, QString, QColor>;

struct PlanSnapshot {
  std::vector<FieldValue> head;
  QList<double> xData, yData;
  QList<IsoEffectClass> curves;
};

PlanSnapshot TakeSnapshot(const std::vector<PlanField> &fields, const PlotState &plot) {
  PlanSnapshot s;
  for (const PlanField &f : fields) {
    switch (f.kind) {
    case PlanField::Int: s.head.emplace_back(*static_cast<qint32 *>(f.target)); break;
    case PlanField::Code: s.head.emplace_back(f.toInt32(f.target)); break;
    case PlanField::Dbl: s.head.emplace_back(*static_cast<double *>(f.target)); break;
    case PlanField::Bool: s.head.emplace_back(*static_cast<bool *>(f.target)); break;
    case PlanField::Text: s.head.emplace_back(*static_cast<QString *>(f.target)); break;
    case PlanField::Color:
    case PlanField::GridColor: s.head.emplace_back(*static_cast<QColor *>(f.target)); break;
    default: s.head.emplace_back(std::monostate{}); break;
    }
  }
  s.xData = plot.gXData;
  s.yData = plot.gYData;
  s.curves = plot.gIsoEffectPlotData;
  return s;
}

void RestoreSnapshot(const std::vector<PlanField> &fields, const PlanSnapshot &s, PlotState &plot) {
  for (size_t i = 0; i < fields.size(); ++i) {
    const PlanField &f = fields[i];
    const FieldValue &v = s.head[i];
    if (f.kind == PlanField::Code) {
      f.fromInt32(f.target, std::get<qint32>(v));
      continue;
    }
    std::visit(
        [&f](const auto &value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (!std::is_same_v<T, std::monostate>)
            *static_cast<T *>(f.target) = value;
        },
        v);
  }
  plot.gXData = s.xData;
  plot.gYData = s.yData;
  plot.gIsoEffectPlotData = s.curves;
}

void WriteHead(BinaryWriter &out, const std::vector<PlanField> &fields) {
  for (const PlanField &f : fields) {
    switch (f.kind) {
    case PlanField::Int: out.WriteInt32(*static_cast<qint32 *>(f.target)); break;
    case PlanField::Code: out.WriteInt32(f.toInt32(f.target)); break;
    case PlanField::Count: out.WriteInt32(kNumCourses); break;
    case PlanField::Dbl: out.WriteDouble(*static_cast<double *>(f.target)); break;
    case PlanField::Bool: out.WriteBoolean(*static_cast<bool *>(f.target)); break;
    case PlanField::Text: out.WritePString(*static_cast<QString *>(f.target)); break;
    case PlanField::Color:
    case PlanField::GridColor: out.WritePString(ColorToText(*static_cast<QColor *>(f.target))); break;
    case PlanField::ReservedInt: out.WriteInt32(0); break;
    case PlanField::ReservedDbl: out.WriteDouble(0.0); break;
    case PlanField::ReservedBool: out.WriteBoolean(false); break;
    case PlanField::ReservedText: out.WritePString(QString::fromLatin1(f.reserved)); break;
    }
  }
}

void ReadHead(BinaryReader &in, const std::vector<PlanField> &fields, int v) {
  for (const PlanField &f : fields) {
    if (v < f.minV)
      continue;
    switch (f.kind) {
    case PlanField::Int:
    case PlanField::Count: *static_cast<qint32 *>(f.target) = in.ReadInt32(); break;
    case PlanField::Code: f.fromInt32(f.target, in.ReadInt32()); break;
    case PlanField::Dbl: *static_cast<double *>(f.target) = in.ReadDouble(); break;
    case PlanField::Bool: *static_cast<bool *>(f.target) = in.ReadBoolean(); break;
    case PlanField::Text: *static_cast<QString *>(f.target) = in.ReadPString(); break;
    case PlanField::Color: *static_cast<QColor *>(f.target) = HexToColor(in.ReadPString()); break;
    case PlanField::GridColor: {
      // Releases before 1.2.8 wrote grid colours they never used.
      const QString text = in.ReadPString();
      if (v >= kGridColorsTaken)
        *static_cast<QColor *>(f.target) = HexToColor(text);
      break;
    }
    case PlanField::ReservedInt: in.ReadInt32(); break;
    case PlanField::ReservedDbl: in.ReadDouble(); break;
    case PlanField::ReservedBool: in.ReadBoolean(); break;
    case PlanField::ReservedText: in.ReadPString(); break;
    }
  }
}

// The tables indexed by a course's type (names, menu entries) have sixteen
// entries: codes 6 to 15 name no modality (shown as "?", no BED) but can be
// held; any other code would index outside them.
constexpr int kCourseTypeCodes = 16;

bool HoldableType(const RegimenClass &c) { return c.type >= 0 && c.type < kCourseTypeCodes; }

constexpr double kDateLimit = 1e11; // seconds, about 3000 years either side of 1904

bool PlausibleDate(double seconds) { return std::isfinite(seconds) && std::abs(seconds) <= kDateLimit; }

static_assert(RangeOf(Quantity::Fractions).high == kMaxFractions, "the schedule lays out every plausible count");
static_assert(RangeOf(Quantity::Days).high <= kMaxCourseDays);

// Codes 6 and up name no modality (0 EBRT ... 5 SBRT).
constexpr int kFirstCodeWithoutModality = 6;

bool HeldWithoutModality(const RegimenClass &c) { return c.type >= kFirstCodeWithoutModality; }

// No program writes a course whose entries are not numbers, lie outside what
// a clinic could ever enter, or whose dates lie thousands of years away;
// taking them would carry NaN, absurd doses or lengths into the calendar and
// every BED. The results (BED, TDF, NTCP ...) are not checked: the recompute
// after reading replaces them. So is the length of a course of a modality;
// one of the codes that name none keeps the length it was read with, which
// must then be one a course can have.
bool PlausibleCourse(const RegimenClass &c) {
  if (!HoldableType(c))
    return false;
  if (!IsPlausible(Quantity::Fractions, c.numFractions))
    return false;
  if (HeldWithoutModality(c) && !IsPlausible(Quantity::Days, c.numDays))
    return false;
  for (double s : {c.startDate.TotalSeconds(), c.endDate.TotalSeconds()})
    if (!PlausibleDate(s))
      return false;
  const std::pair<Quantity, double> entries[] = {{Quantity::DosePerFraction, c.RxFrac},
                                                 {Quantity::TotalDose, c.totalDose},
                                                 {Quantity::DoseRate, c.doseRate},
                                                 {Quantity::Time, c.time},
                                                 {Quantity::RBE, c.RBE},
                                                 {Quantity::Percent, c.doseRxPct},
                                                 {Quantity::Percent, c.doseTxPct},
                                                 {Quantity::TargetBED, c.targetBED}};
  for (const auto &[quantity, value] : entries)
    if (!IsPlausible(quantity, value))
      return false;
  for (double x :
       {c.Tk, c.TDFdPower, c.TDFTNPower, c.Tgap, c.Thalf, c.k, c.Tpot, c.Alpha, c.Beta, c.LateRepair, c.NTCP_N0})
    if (!std::isfinite(x))
      return false;
  return true;
}

// The head after its corrections: every number a number, the outlook's start
// a date, and the tolerance choice one the tolerance tables can hold. The
// plan's total TDF is a result, replaced by the recompute after reading.
bool PlausibleHead(const std::vector<PlanField> &fields, const PlanFileParts &parts) {
  const BiologyState &bio = parts.biology;
  const ToleranceSelectionState &tolerance = parts.tolerance;
  for (const PlanField &f : fields)
    if (f.kind == PlanField::Dbl && f.target != &parts.TDF && !std::isfinite(*static_cast<const double *>(f.target)))
      return false;
  if (!PlausibleDate(parts.calendar.g2WeekOutlookStartDate))
    return false;
  for (double ab : {bio.gABAcute, bio.gABLate})
    if (!IsPlausible(Quantity::AlphaBeta, ab))
      return false;
  for (double dt : {bio.gDTAcute, bio.gDTLate})
    if (!IsPlausible(Quantity::DT, dt))
      return false;

  if (tolerance.gTDColumn < 5 || tolerance.gTDColumn > 10)
    return false;
  return tolerance.gTDindex >= -1 && tolerance.gTDindex < kMaxTolerances;
}

bool PlausibleCurve(const IsoEffectClass &c) {
  if (c.courseNum < 0 || c.courseNum >= kNumCourses)
    return false;
  for (double x : {c.abRatio, c.BED, c.DT, c.gaRatio, c.RBE, c.RE1, c.DTk, c.alpha, c.beta, c.gamma, c.n, c.D0})
    if (!std::isfinite(x))
      return false;
  return true;
}

void SetOldTDFPowers(RegimenClass &c) {
  c.TDFdPower = 1.538;
  c.TDFTNPower = -0.169;
}

enum class ReadOutcome { Ok, Damaged, TooOld };

// Reads straight into the plan; the caller rolls back unless Ok.
ReadOutcome ReadPlan(BinaryReader &in, const std::vector<PlanField> &fields, qint32 &courseCount,
                     PlanFileParts &parts) {
  CalendarState &calendar = parts.calendar;
  PlotState &plot = parts.plot;
  BiologyState &bio = parts.biology;
  const qint32 v = in.ReadInt32();
  if (!in.Ok())
    return ReadOutcome::Damaged;
  if (v < kFirstReadable)
    return ReadOutcome::TooOld;

  ReadHead(in, fields, v);
  if (!in.Ok())
    return ReadOutcome::Damaged;
  if (v > 113 && plot.gNumYLogs < 1)
    plot.gNumYLogs = 12;
  // The calendar's and the plots' text sizes are entries of the size
  // tables; a file can name any number, which is held to the nearest entry.
  const qint32 lowSize = qint32(RangeOf(Quantity::FontSizeIndex).low);
  const qint32 highSize = qint32(RangeOf(Quantity::FontSizeIndex).high);
  calendar.gCalendarFontSizeIndex = std::clamp<qint32>(calendar.gCalendarFontSizeIndex, lowSize, highSize);
  plot.gFontSizeIndex = std::clamp<qint32>(plot.gFontSizeIndex, lowSize, highSize);
  // So is the plots' X range, to what Plot Settings offers: a file's range
  // of thousands would only make every redraw slow.
  plot.gPlotLastX = std::clamp<qint32>(plot.gPlotLastX, qint32(RangeOf(Quantity::PlotLastX).low),
                                       qint32(RangeOf(Quantity::PlotLastX).high));
  plot.gPlotFirstX = std::clamp<qint32>(plot.gPlotFirstX, qint32(RangeOf(Quantity::PlotFirstX).low),
                                        std::min(qint32(RangeOf(Quantity::PlotFirstX).high), plot.gPlotLastX - 1));
  // The manual Y range's divisions too: none or fewer would leave Plot
  // Settings showing a count it refuses, thousands a plot no one can read.
  plot.gPlotDivisions = std::clamp<qint32>(plot.gPlotDivisions, qint32(RangeOf(Quantity::PlotDivisions).low),
                                           qint32(RangeOf(Quantity::PlotDivisions).high));
  if (v < kLQModes) {
    bio.gLQModeAcute = kLQModeLQ;
    bio.gLQModeLate = kLQModeLQ;
  }
  if (!(parts.tolerance.gTDDosePerFraction > 0))
    parts.tolerance.gTDDosePerFraction = 180;
  if (!(bio.gDTkAcute > 0))
    bio.gDTkAcute = 1;
  if (!(bio.gDTkLate > 0))
    bio.gDTkLate = 1;
  if (v < kGridColorsTaken && v >= 113) {
    plot.gMajorGridColor = gBrightGrayC;
    plot.gMinorGridColor = gPaleGrayC;
  }
  PlanState &plan = parts.plan;
  plan.gPatient.gender = plan.gPatient.gender.startsWith(QLatin1Char('M'), Qt::CaseInsensitive) ? QStringLiteral("M")
                                                                                                : QStringLiteral("F");
  // The name becomes a path under QelHolidays.
  if (!IsValidHolidayListName(calendar.gHolidaysFileName))
    calendar.gHolidaysFileName = QStringLiteral("none");
  if (plan.gCourseNum < 0 || plan.gCourseNum >= kNumCourses || !PlausibleHead(fields, parts))
    return ReadOutcome::Damaged;

  RegimenClass &esc = parts.esc.gAlt;
  esc.Read(in);
  if (!PlausibleCourse(esc))
    return ReadOutcome::Damaged;
  esc.courseNum = 0;
  if (v <= kOldTDFPowers)
    SetOldTDFPowers(esc);

  qint64 blocks = courseCount;
  if (v == kSixteenBlocks)
    blocks = 16;
  else if (v < kSixteenBlocks)
    blocks = 4;
  if (v >= kStoredCount && !in.CheckCount(blocks, kMaxCourseBlocks, CourseBlock::kMinBytes))
    return ReadOutcome::Damaged;
  for (qint64 i = 0; i < blocks && in.Ok(); ++i) {
    const int index = int(std::min<qint64>(i, kNumCourses - 1));
    RegimenClass &c = plan.gCourse[index];
    c.Read(in);
    if (!PlausibleCourse(c))
      return ReadOutcome::Damaged;
    c.courseNum = index;
    if (v <= kOldTDFPowers)
      SetOldTDFPowers(c);
    if (c.startDate.TotalSeconds() == 0)
      c.startDate = QelDate::Today();
  }
  if (!in.Ok())
    return ReadOutcome::Damaged;

  if (v >= kUserHolidays) {
    calendar.gUserHolidays.Init();
    if (!calendar.gUserHolidays.ReadBinary(in, v))
      return ReadOutcome::Damaged;
  }

  if (v >= kSurvivalPoints) {
    const qint32 n = in.ReadInt32();
    if (n > 0) {
      if (!in.CheckCount(n, kMaxSurvivalPoints, 16))
        return ReadOutcome::Damaged;
      plot.gXData.resize(n);
      plot.gYData.resize(n);
      for (qint32 i = 0; i < n; ++i) {
        plot.gXData[i] = in.ReadDouble();
        plot.gYData[i] = in.ReadDouble();
        if (!std::isfinite(plot.gXData[i]) || !std::isfinite(plot.gYData[i]))
          return ReadOutcome::Damaged;
      }
    }
  }

  if (v >= kIsoEffectCurves) {
    const qint32 n = in.ReadInt32();
    if (n > 0) {
      if (!in.CheckCount(n, std::min<qint64>(kNumIsoEffectCurves, plot.gIsoEffectPlotData.size()),
                         IsoEffectClass::kBlockBytes))
        return ReadOutcome::Damaged;
      for (qint32 i = 0; i < n; ++i) {
        plot.gIsoEffectPlotData[i].Read(in);
        if (in.Ok() && !PlausibleCurve(plot.gIsoEffectPlotData[i]))
          return ReadOutcome::Damaged;
      }
    }
  }
  return in.Ok() ? ReadOutcome::Ok : ReadOutcome::Damaged;
}

// Walks the head as ReadHead does, keeping only the scan's fields; `plan` is
// the one the fields point into.
void ScanHead(BinaryReader &in, const std::vector<PlanField> &fields, const PlanState &plan, int v, PlanScan &scan) {
  for (const PlanField &f : fields) {
    if (v < f.minV)
      continue;
    switch (f.kind) {
    case PlanField::Count: *static_cast<qint32 *>(f.target) = in.ReadInt32(); break;
    case PlanField::Int:
    case PlanField::Code:
    case PlanField::ReservedInt: in.ReadInt32(); break;
    case PlanField::Dbl:
    case PlanField::ReservedDbl: in.ReadDouble(); break;
    case PlanField::Bool:
    case PlanField::ReservedBool: in.ReadBoolean(); break;
    case PlanField::Text: {
      const QString text = in.ReadPString();
      if (f.target == &plan.gPatient.name)
        scan.patientName = text;
      else if (f.target == &plan.gDoctorName)
        scan.doctorName = text;
      else if (f.target == &plan.gPatient.ID)
        scan.patientID = text;
      break;
    }
    case PlanField::Color:
    case PlanField::GridColor:
    case PlanField::ReservedText: in.ReadPString(); break;
    }
  }
}

} // namespace

PlanScan::PlanScan() {
  for (int i = 0; i < kNumCourses; ++i)
    courses[i].Init(i, gPrefs.Week());
  holidays.Init();
}

bool ScanPlanFile(BinaryReader *in, PlanScan &scan) {
  if (!in)
    return false;
  in->Rewind();
  const qint32 v = in->ReadInt32();
  if (!in->Ok())
    return false;
  if (v < kFirstReadable)
    return true;

  qint32 courseCount = 0;
  PlanFileParts unusedParts; // the scan keeps nothing of the parts
  ScanHead(*in, HeadFields(&courseCount, unusedParts), unusedParts.plan, v, scan);
  if (!in->Ok())
    return false;

  // The equivalent course lands where the first block will overwrite it.
  scan.courses[0].Read(*in);
  qint64 blocks = courseCount;
  if (v == kSixteenBlocks)
    blocks = 16;
  else if (v < kSixteenBlocks)
    blocks = 4;
  if (v >= kStoredCount && !in->CheckCount(blocks, kMaxCourseBlocks, CourseBlock::kMinBytes))
    return false;
  for (qint64 i = 0; i < blocks && in->Ok(); ++i) {
    RegimenClass &c = scan.courses[std::min<qint64>(i, kNumCourses - 1)];
    c.Read(*in);
    c.courseNum = int(i);
  }
  if (!in->Ok())
    return false;

  if (v >= kUserHolidays) {
    // The block appends; the scan's list is this file's alone.
    scan.holidays.Init();
    if (!scan.holidays.ReadBinary(*in, v))
      return false;
  }
  return true;
}

bool SaveFile(BinaryWriter *out, const PlanFileParts &parts) {
  if (!out)
    return false;
  qint32 unusedCount = 0;
  // The head's table points at what it reads into; writing reads a copy.
  PlanFileParts written = parts;
  BinaryWriter w;
  w.WriteInt32(QelVersion::kV);
  WriteHead(w, HeadFields(&unusedCount, written));
  written.esc.gAlt.Write(w);
  const PlotState &plot = written.plot;
  for (const RegimenClass &c : written.plan.gCourse)
    c.Write(w);
  written.calendar.gUserHolidays.WriteBinary(w);
  const qsizetype n = plot.gXData.size();
  w.WriteInt32(qint32(n));
  for (qsizetype i = 0; i < n; ++i) {
    w.WriteDouble(plot.gXData[i]);
    w.WriteDouble(i < plot.gYData.size() ? plot.gYData[i] : 0.0);
  }
  w.WriteInt32(qint32(plot.gIsoEffectPlotData.size()));
  for (const IsoEffectClass &curve : plot.gIsoEffectPlotData)
    curve.Write(w);
  *out = w;
  return true;
}

QString NamedPlanMessage(const char *message, const QString &fileName) {
  QString text = QString::fromLatin1(message);
  static const QString head = QStringLiteral("The Qel plan file");
  if (!fileName.isEmpty() && text.startsWith(head))
    text.insert(head.size(), QStringLiteral(" \"") + fileName + QLatin1Char('"'));
  return text;
}

qint32 PlanImageVersion(const QByteArray &head) {
  BinaryReader r(head.left(4));
  const qint32 v = r.ReadInt32();
  return r.Ok() ? v : 0;
}

bool IsNewerPlanVersion(qint32 version) { return version > QelVersion::kV; }

bool LoadFile(BinaryReader *in, PlanFileParts &parts, const QString &fileName) {
  if (!in)
    return false;
  qint32 courseCount = 0;
  const std::vector<PlanField> fields = HeadFields(&courseCount, parts);
  const PlanSnapshot before = TakeSnapshot(fields, parts.plot);
  const PlanFileParts partsBefore = parts;
  const ReadOutcome outcome = ReadPlan(*in, fields, courseCount, parts);
  if (outcome == ReadOutcome::Ok) {
    // A name that holds a control character could never be saved to the
    // database or listed on one line: the plan is refused whole, as the
    // planning window refuses such a name typed in.
    QString refused;
    const auto check = [&refused](const QString &what, const QString &value) {
      if (const QString control = NameControlCharacter(value); !control.isEmpty() && refused.isEmpty())
        refused = what + QStringLiteral(" holds a control character (") + control + QLatin1Char(')');
    };
    const PlanState &plan = parts.plan;
    check(QStringLiteral("the patient name"), plan.gPatient.name);
    check(QStringLiteral("the patient ID"), plan.gPatient.ID);
    check(QStringLiteral("the site"), plan.gPatient.site);
    check(QStringLiteral("the revision"), plan.gPatient.revision);
    check(QStringLiteral("the doctor"), plan.gDoctorName);
    check(QStringLiteral("the resident"), plan.gResidentName);
    check(QStringLiteral("the planner"), plan.gPlannerName);
    for (const RegimenClass &c : plan.gCourse)
      check(QStringLiteral("a course name"), c.name);
    if (refused.isEmpty())
      return true;
    RestoreSnapshot(fields, before, parts.plot);
    parts = partsBefore;
    Beep();
    MsgBox(NamedPlanMessage("The Qel plan file was not opened: ", fileName) + refused +
           QStringLiteral(", which no name may hold."));
    return false;
  }
  RestoreSnapshot(fields, before, parts.plot);
  parts = partsBefore;
  Beep();
  MsgBox(NamedPlanMessage(outcome == ReadOutcome::TooOld ? kPlanTooOldMessage : kPlanDamagedMessage, fileName));
  return false;
}

QByteArray PlanFileImage(const PlanFileParts &parts) {
  BinaryWriter w;
  SaveFile(&w, parts);
  return w.Data();
}

bool LoadPlanImage(const QByteArray &bytes, PlanFileParts &parts, const QString &fileName) {
  BinaryReader r(bytes);
  return LoadFile(&r, parts, fileName);
}

bool WritePlanFile(const QString &path, const PlanFileParts &parts, QString *error) {
  return WriteFileAtomically(path, PlanFileImage(parts), error);
}
