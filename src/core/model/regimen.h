#pragma once

#include "platform/qeldate.h"

#include <QColor>
#include <QString>

#include <array>

class BinaryReader;
class BinaryWriter;

// The courses of a plan.
constexpr int kNumCourses = 8;

// The codes a course keeps as numbers in the plan file. Each type has the
// file's Int32 as its underlying type, so a code no release defines is kept as
// read and written back unchanged; the predicates are false for such a code.

// A course's modality, its `type`. Files may hold codes 6 to 15, which name no
// modality (shown as "?", no BED).
enum Modality : qint32 {
  kNoModality = -1, // an argument naming no course in particular; never stored
  kEBRT = 0,
  kSRS = 1,
  kHDR = 2,
  kLDR = 3,
  kPerm = 4,
  kSBRT = 5,
};

// A code that names a modality, not one of the codes 6 to 15 a file may hold.
constexpr bool IsModality(Modality m) { return m >= kEBRT && m <= kSBRT; }
// Given in fractions of a prescribed dose each: EBRT, SRS, HDR and SBRT.
constexpr bool IsFractionated(Modality m) { return m == kEBRT || m == kSRS || m == kHDR || m == kSBRT; }
// Implants prescribed by a dose rate and a source: LDR and Perm.
constexpr bool IsImplant(Modality m) { return m == kLDR || m == kPerm; }
// Delivered by a radionuclide, whose RBE the course takes: HDR, LDR and Perm.
constexpr bool IsBrachytherapy(Modality m) { return m == kHDR || IsImplant(m); }
// Few large fractions, where the LQ mode may choose LQ-L: SRS, HDR and SBRT.
constexpr bool AllowsLQL(Modality m) { return m == kSRS || m == kHDR || m == kSBRT; }
// External beam: EBRT, SRS and SBRT.
constexpr bool IsExternalBeam(Modality m) { return m == kEBRT || m == kSRS || m == kSBRT; }
// Stereotactic external beam, given in a few fractions: SRS and SBRT.
constexpr bool IsStereotactic(Modality m) { return m == kSRS || m == kSBRT; }

// Which of total dose, fractions and dose per fraction a fractionated course
// holds while another is edited.
enum EBRTLock : qint32 {
  kEBRTLockTotalDose = 0,
  kEBRTLockFractions = 1,
  kEBRTLockDosePerFraction = 2,
};

// Which of dose per implant, dose rate and implant time an LDR course holds
// while another is edited. The codes follow the fractionated ones.
enum LDRLock : qint32 {
  kLDRLockDosePerImplant = 2,
  kLDRLockDoseRate = 3,
  kLDRLockTime = 4,
};

// How a course lies against the plan's other included courses, as the
// recompute finds it.
enum Sequence : qint32 {
  kSequential = 0,
  kOverlapping = 1, // overlaps another course
  kConcomitant = 2, // lies within another course
};

// The bound of a course's length and of the gap before it, in days (some
// 27,000 years): a value read from a file or computed from one is kept
// within it, so that sums of days never overflow.
inline constexpr int kMaxCourseDays = 10000000;

// The treatment weekdays a new course takes, the site's preference: treatment
// days (not fractions) per week and the weekdays, Sunday first. The defaults
// are the shipped preference, Monday to Friday.
struct TreatmentWeek {
  int TxDaysPerWk = 5;
  std::array<bool, 7> dayEnabled{false, true, true, true, true, true, false};

  friend bool operator==(const TreatmentWeek &, const TreatmentWeek &) = default;
};

// One treatment course of a plan: prescription, schedule, biology, bookkeeping
// flags and the results of the last recompute. Doses in cGy, dose rates in
// cGy/h, implant and repair times in hours, biological times in days.
//
// A constructed course holds the defaults of course 0 with the shipped
// preference weekdays and a white colour; Init(index) gives it its index, its
// colour and the current preferences. The stored form (the course block) lives
// with the plan file code.
class RegimenClass {
public:
  // The modality codes, also as RegimenClass::kEBRT ...
  using Modality = ::Modality;
  using enum ::Modality;

  static constexpr int kFractionDates = 201; // fractionDate indices 0..200
  static constexpr int kWeekdaySlots = 8;    // dayEnabled indices 0..7, 7 unused

  // Properties in declared order with the defaults of a new course.
  EBRTLock EBRTLockedField = kEBRTLockTotalDose;
  double RxFrac = 200;     // cGy, prescribed to the doseRxPct line
  double totalDose = 6000; // cGy
  int numFractions = 30;   // LDR: number of implants
  double doseRate = 50;    // cGy/h; Perm: initial rate
  double time = 0;         // h, one LDR implant
  bool BID = false;
  int numDays = 40; // first to last treatment day, inclusive
  double ppPC = 0;  // unused; never set, copied or stored
  bool include = false;
  Modality type = kEBRT;
  LDRLock LDRLockedField = kLDRLockDosePerImplant;
  double Thalf = 1.5; // h, repair half-time
  int isotope = 125;  // radionuclide mass number
  double RBE = 1;
  double k = 0.1;     // Gy/day, generic repopulation rate
  double Tgap = 14;   // days between LDR implants
  double Tpot = 5;    // days
  double Alpha = 0.3; // 1/Gy
  double Beta = 3;
  int gap = 0;       // days before the course
  int courseNum = 0; // index among the plan's courses, 0 for the equivalent single course
  double TDFdPower = 1.538;
  double TDFTNPower = -0.169;
  QString name = QStringLiteral("Course #1");
  double Tk = 28; // days, repopulation kick-off
  bool useK = true;
  int TxDaysPerWk = 5; // treatment days (not fractions) per week
  bool matchTR = true;
  double targetBED = 0; // Gy
  Sequence sequence = kSequential;
  QelDate startDate = QelDate::Today();
  QColor bColor = QColor(255, 255, 255);
  std::array<double, kFractionDates> fractionDate{}; // total seconds, from index 1
  QelDate endDate = QelDate::Today();
  bool simulation = false;
  int savenumFractions = 30;
  double savetotalDose = 6000;
  double savedosePerFrac = 200;
  bool planComplete = false;
  double doseRxPct = 100; // % isodose line of RxFrac
  double AcuteBED = 0;    // Gy (a TDF value under the TDF model)
  double LateBED = 0;
  double AcutePC = 0; // Gy
  double LateRC = 0;  // 0..1
  bool autoStart = true;
  std::array<bool, kWeekdaySlots> dayEnabled{false, true, true,  true,
                                             true,  true, false, false}; // 0 Sunday .. 6 Saturday
  int numEnabledDays = 5;                                                // true entries among dayEnabled[0..6]
  double LateRepair = 0;                                                 // per year
  bool useLateRepair = false;
  double TDF = 0;
  double NTCP_N0 = 0;
  double NTCP = 0;
  QString NTCP_comment;
  double doseTxPct = 100; // % on the doseRxPct scale, where BED is calculated
  bool AcuteIntended = false;
  bool LateIntended = false;
  bool useTminus1 = true;

  // Defaults of a new course with the given index (0..7): its colour from
  // gCourseColor and the given treatment weekdays.
  void Init(int courseIndex, const TreatmentWeek &week);
  // Copies this course into dest, which keeps its index, colour and ppPC. The
  // intended flags are cleared; without keepName the name gets "copy of ".
  void Copy(RegimenClass &dest, bool keepName) const;

  int CalcEnabledDays() const {
    int n = 0;
    for (int d = 0; d < 7; ++d)
      if (dayEnabled[d])
        ++n;
    return n;
  }
  // Clearing the last weekday falls back to the preference weekdays given,
  // so a course always has a treatment weekday while the preferences name one.
  void SetDayEnabled(int weekday, bool enabled, const TreatmentWeek &preference);
  // -1 when all seven are enabled.
  int FirstDisabledDay() const {
    for (int d = 0; d < 7; ++d)
      if (!dayEnabled[d])
        return d;
    return -1;
  }
  // -1 when none is.
  int FirstEnabledDay() const {
    for (int d = 0; d < 7; ++d)
      if (dayEnabled[d])
        return d;
    return -1;
  }
  // -1 when none is.
  int LastEnabledDay() const {
    for (int d = 6; d >= 0; --d)
      if (dayEnabled[d])
        return d;
    return -1;
  }
  void InitTxDays(const TreatmentWeek &week);

  double GetPC(bool acute) const { return acute ? AcutePC : LateRC; }
  double GetBED(bool acute) const { return acute ? AcuteBED : LateBED; }
  void SetBED(double value, bool acute) { (acute ? AcuteBED : LateBED) = value; }
  void SetPC(double value, bool acute) { (acute ? AcutePC : LateRC) = value; }

  // The course block of the plan file (model/courseblock.cpp).
  void Write(BinaryWriter &out) const;
  void Read(BinaryReader &in);

  friend bool operator==(const RegimenClass &, const RegimenClass &) = default;
};
