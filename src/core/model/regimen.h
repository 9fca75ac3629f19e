#pragma once

#include "platform/qeldate.h"

#include <QColor>
#include <QString>

#include <array>

class BinaryReader;
class BinaryWriter;

// The courses of a plan.
constexpr int kNumCourses = 8;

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
  // Modality codes of `type`.
  enum Modality { kEBRT = 0, kSRS = 1, kHDR = 2, kLDR = 3, kPerm = 4, kSBRT = 5 };

  static constexpr int kFractionDates = 201; // fractionDate indices 0..200
  static constexpr int kWeekdaySlots = 8;    // dayEnabled indices 0..7, 7 unused

  // Properties in declared order with the defaults of a new course.
  int EBRTLockedField = 0;  // 0 total dose, 1 fractions, 2 dose per fraction
  double RxFrac = 200;  // cGy, prescribed to the doseRxPct line
  double totalDose = 6000;  // cGy
  int numFractions = 30;  // LDR: number of implants
  double doseRate = 50;  // cGy/h; Perm: initial rate
  double time = 0;  // h, one LDR implant
  bool BID = false;
  int numDays = 40;  // first to last treatment day, inclusive
  double ppPC = 0;  // unused; never set, copied or stored
  bool include = false;
  int type = 0;  // Modality
  int LDRLockedField = 2;  // 2 dose per implant, 3 dose rate, 4 time
  double Thalf = 1.5;  // h, repair half-time
  int isotope = 125;  // radionuclide mass number
  double RBE = 1;
  double k = 0.1;  // Gy/day, generic repopulation rate
  double Tgap = 14;  // days between LDR implants
  double Tpot = 5;  // days
  double Alpha = 0.3;  // 1/Gy
  double Beta = 3;
  int gap = 0;  // days before the course
  int courseNum = 0;  // index in gCourse, 0 for gAlt
  double TDFdPower = 1.538;
  double TDFTNPower = -0.169;
  QString name = QStringLiteral("Course #1");
  double Tk = 28;  // days, repopulation kick-off
  bool useK = true;
  int TxDaysPerWk = 5;  // treatment days (not fractions) per week
  bool matchTR = true;
  double targetBED = 0;  // Gy
  int sequence = 0;  // 0 sequential, 1 overlapping, 2 concomitant
  QelDate startDate = QelDate::Today();
  QColor bColor = QColor(255, 255, 255);
  std::array<double, kFractionDates> fractionDate{};  // total seconds, from index 1
  QelDate endDate = QelDate::Today();
  bool simulation = false;
  int savenumFractions = 30;
  double savetotalDose = 6000;
  double savedosePerFrac = 200;
  bool planComplete = false;
  double doseRxPct = 100;  // % isodose line of RxFrac
  double AcuteBED = 0;  // Gy (a TDF value under the TDF model)
  double LateBED = 0;
  double AcutePC = 0;  // Gy
  double LateRC = 0;  // 0..1
  bool autoStart = true;
  std::array<bool, kWeekdaySlots> dayEnabled{false, true, true, true, true, true, false, false};  // 0 Sunday .. 6 Saturday
  int numEnabledDays = 5;  // true entries among dayEnabled[0..6]
  double LateRepair = 0;  // per year
  bool useLateRepair = false;
  double TDF = 0;
  double NTCP_N0 = 0;
  double NTCP = 0;
  QString NTCP_comment;
  double doseTxPct = 100;  // % on the doseRxPct scale, where BED is calculated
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
