#include "model/courseblock.h"

#include "model/regimen.h"
#include "platform/binarystream.h"
#include "platform/version.h"

#include <algorithm>

#include <cmath>
#include <limits>

namespace CourseBlock {
qint32 TruncToInt32(double value) {
  if (std::isnan(value))
    return 0;
  const double t = std::trunc(value);
  if (t >= double(std::numeric_limits<qint32>::max()))
    return std::numeric_limits<qint32>::max();
  if (t <= double(std::numeric_limits<qint32>::min()))
    return std::numeric_limits<qint32>::min();
  return qint32(t);
}
} // namespace CourseBlock

namespace {
// Blocks older than this have no version Int32; their first Int32 is the type.
constexpr qint32 kFirstVersioned = 100;
// Versions from which the block holds the late repair group, trusts the
// stored late repair switch, and holds the intended flags.
constexpr int kLateRepairGroup = 123;
constexpr int kLateRepairSwitch = 141;
constexpr int kIntendedFlags = 155;
constexpr qint32 kNoWeekdayMask = 1 << 7;

// Day counts from a file are kept within what day arithmetic can add up.
int BoundedDays(qint32 days) { return std::clamp<qint32>(days, -kMaxCourseDays, kMaxCourseDays); }

const char *const kReservedTexts[6] = {"string2", "string3", "string4", "string5", "string6", "string7"};

double PositiveOr100(double v) { return v > 0 ? v : 100.0; }
} // namespace

void RegimenClass::Write(BinaryWriter &out) const {
  qint32 mask = 0;
  for (int i = 0; i < 7; ++i)
    if (dayEnabled[i])
      mask += 1 << i;
  // A mask of 0 reads back as Monday to Friday. A course treated on no
  // weekday (only a file can make one) keeps that meaning through a save by
  // a bit above the weekdays, which reads back as no weekday at all.
  if (mask == 0)
    mask = kNoWeekdayMask;

  out.WriteInt32(QelVersion::kV);
  out.WriteInt32(type);
  out.WriteInt32(EBRTLockedField);
  out.WriteInt32(0);
  out.WriteInt32(0);
  out.WriteInt32(numDays);
  out.WriteInt32(numFractions);
  out.WriteInt32(LDRLockedField);
  out.WriteInt32(isotope);
  out.WriteInt32(gap);
  out.WriteInt32(courseNum);
  out.WriteInt32(CourseBlock::TruncToInt32(savedosePerFrac));
  out.WriteInt32(TxDaysPerWk);
  out.WriteInt32(sequence);
  out.WriteInt32(mask);
  out.WriteInt32(CourseBlock::TruncToInt32(savetotalDose));
  out.WriteInt32(savenumFractions);

  for (double d : {TDF,
                   NTCP,
                   doseRate,
                   time,
                   targetBED,
                   RBE,
                   RxFrac,
                   Tk,
                   TDFdPower,
                   TDFTNPower,
                   Tgap,
                   Thalf,
                   k,
                   Tpot,
                   Alpha,
                   Beta,
                   LateRepair,
                   NTCP_N0,
                   0.0,
                   0.0,
                   0.0,
                   0.0,
                   0.0,
                   doseTxPct,
                   doseRxPct,
                   AcuteBED,
                   LateBED,
                   AcutePC,
                   LateRC,
                   totalDose,
                   startDate.TotalSeconds(),
                   endDate.TotalSeconds()})
    out.WriteDouble(d);

  for (bool b : {BID, include, planComplete, useK, matchTR, useLateRepair, simulation, autoStart, AcuteIntended,
                 LateIntended, useTminus1, false, false, false, false, false})
    out.WriteBoolean(b);

  out.WritePString(name);
  for (const char *t : kReservedTexts)
    out.WritePString(QString::fromLatin1(t));
  out.WritePString(NTCP_comment);
}

void RegimenClass::Read(BinaryReader &in) {
  int version = 0;
  const qint32 first = in.ReadInt32();
  if (first < kFirstVersioned) {
    type = Modality(first);
  } else {
    version = first;
    type = Modality(in.ReadInt32());
  }

  EBRTLockedField = EBRTLock(in.ReadInt32());
  in.ReadInt32();
  in.ReadInt32();
  numDays = BoundedDays(in.ReadInt32());
  numFractions = in.ReadInt32();
  LDRLockedField = LDRLock(in.ReadInt32());
  isotope = in.ReadInt32();
  gap = BoundedDays(in.ReadInt32());
  courseNum = in.ReadInt32();
  savedosePerFrac = in.ReadInt32();
  TxDaysPerWk = in.ReadInt32();
  sequence = Sequence(in.ReadInt32());
  const qint32 mask = in.ReadInt32();
  savetotalDose = in.ReadInt32();
  savenumFractions = in.ReadInt32();

  for (double *d : {&TDF, &NTCP, &doseRate, &time, &targetBED, &RBE, &RxFrac, &Tk, &TDFdPower, &TDFTNPower, &Tgap,
                    &Thalf, &k, &Tpot, &Alpha, &Beta})
    *d = in.ReadDouble();

  // Older blocks lack the group; the course keeps what it held.
  if (version >= kLateRepairGroup) {
    LateRepair = in.ReadDouble();
    NTCP_N0 = in.ReadDouble();
    for (int i = 0; i < 5; ++i)
      in.ReadDouble();
    doseTxPct = PositiveOr100(in.ReadDouble());
  }
  doseRxPct = PositiveOr100(in.ReadDouble());

  for (double *d : {&AcuteBED, &LateBED, &AcutePC, &LateRC, &totalDose})
    *d = in.ReadDouble();
  startDate = QelDate::FromSeconds(in.ReadDouble());
  endDate = QelDate::FromSeconds(in.ReadDouble());

  for (bool *b : {&BID, &include, &planComplete, &useK, &matchTR, &useLateRepair, &simulation, &autoStart})
    *b = in.ReadBoolean();
  // Earlier releases wrote the switch without honouring it.
  if (version < kLateRepairSwitch)
    useLateRepair = false;

  if (version >= kIntendedFlags) {
    AcuteIntended = in.ReadBoolean();
    LateIntended = in.ReadBoolean();
    useTminus1 = in.ReadBoolean();
    for (int i = 0; i < 5; ++i)
      in.ReadBoolean();
  } else {
    AcuteIntended = false;
    LateIntended = false;
    useTminus1 = false;
  }

  name = in.ReadPString();
  for (int i = 0; i < 6; ++i)
    in.ReadPString();
  NTCP_comment = in.ReadPString();

  if (mask == 0) {
    for (int i = 0; i < 7; ++i)
      dayEnabled[i] = i >= 1 && i <= 5;
  } else {
    for (int i = 0; i < 7; ++i)
      dayEnabled[i] = (mask >> i) & 1;
  }
  numEnabledDays = CalcEnabledDays();
}
