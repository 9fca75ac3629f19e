#pragma once

// Normal tissue tolerance: the tolerance doses of a tolerance table row as
// BED, the Poisson complication model fitted to a chosen tolerance dose with
// the complication probability of a course at twenty dose levels, and the
// tolerance course that delivers a chosen tolerance dose.
//
// Everything here computes with the values handed in (a row, a course, a
// Biology) and works on copies: no computation changes the course or the
// settings it is given. The open plan's command installs a tolerance course.
//
// The dose columns of the tolerance list choose a dose: 5, 6 and 7 are the
// TD5/5 doses (5 % complications in five years) and 8, 9 and 10 the TD50/5
// doses, each for one third, two thirds and the whole organ.

#include "model/biology.h"
#include "model/regimen.h"
#include "refdata/tolerance.h"

#include <QString>

#include <array>

// ---- The dose columns ----
inline constexpr int kFirstToleranceColumn = 5;
inline constexpr int kLastToleranceColumn = 10;

// The column brought into 5..10.
int ClampToleranceColumn(int column);
bool IsToleranceColumn(int column);
// 0 one third, 1 two thirds, 2 the whole organ; columns outside 5..10 count
// as the whole organ.
int ToleranceVolume(int column);
// A TD50/5 column (8..10), else a TD5/5 one.
bool IsTD50Column(int column);
// The complication probability a column stands for: 0.05 or 0.5.
double ToleranceProbability(int column);
// The row's tolerance dose of the column, cGy.
double ToleranceDose(const ToleranceClass &row, int column);
// The row's label of the column's volume ("1/3", "10 cm2", ...).
QString ToleranceVolumeLabel(const ToleranceClass &row, int column);

// ---- Texts naming a chosen dose ----
// "5%/5yr tolerance to 1/3 of Lung = 4500 cGy"; the whole organ takes a blank
// where the partial volumes take " of ".
QString ToleranceSelectionSentence(const ToleranceClass &row, int column);
// "5%/5yr tolerance for 1/3 Lung".
QString ToleranceName(const ToleranceClass &row, int column);
// The title of the tolerance course: "TD 5%/5yr to 1/3 of Lung".
QString ToleranceCourseTitle(const ToleranceClass &row, int column);

// ---- A tolerance dose at the assumed dose per fraction ----
// The whole fractions of dosePerFraction that the tolerance dose holds, and
// at least one: a tolerance dose below one fraction (or of 0) is one
// fraction of itself, and a dose per fraction of 0 or less divides nothing.
int ToleranceFractions(double toleranceDose, double dosePerFraction);
// The BED (the TDF value under the TDF model) of a new EBRT course that
// delivers the tolerance dose in ToleranceFractions fractions of equal size,
// for α/β ab. No repopulation, repair or transition dose enters.
double ToleranceDoseBED(double toleranceDose, double ab, double dosePerFraction, const Biology &bio);

// ---- The Poisson complication model ----
// The plan's biology with the row's α/β, transition dose and DT factor as
// the late effect's: the organ is a late-responding tissue.
Biology OrganBiology(const Biology &plan, const ToleranceClass &row);
// The BED of the course alone for the organ, by its modality: EBRT by the LQ
// formula, SRS, HDR and SBRT by the late LQ mode of organ (LQ-L above its
// transition dose), LDR as its implants, a permanent implant by its dose
// rate. organ is OrganBiology of the plan.
double OrganBED(const RegimenClass &course, const ToleranceClass &row, const Biology &organ);

// The fit: the reference course, which delivers the tolerance dose as
// external beam at RBE 1 and 100 % in whole fractions of the assumed size,
// has the column's probability, whatever the active course's modality.
struct NTCPFit {
  double toleranceDose = 0;   // cGy
  int fractions = 1;          // of the reference course
  double dosePerFraction = 0; // cGy, prescribed, of the reference course
  double bed = 0;             // Gy, of the reference course
  double probability = 0.05;
  double alpha = 0; // per Gy, the organ's for the column's volume
  double N0 = 0;    // −ln P · e^(α·BED); may be infinite for a steep organ

  // The complication probability, 0..1, of a course of that BED:
  // exp(−N0 · e^(−α·BED)), computed so that no step overflows.
  double At(double bed) const;
};
// The active course is copied, never changed; the row's column gives the
// dose, plan the settings the organ's biology is made from.
NTCPFit FitNTCP(const RegimenClass &active, const ToleranceClass &row, int column, double dosePerFraction,
                const Biology &plan);

// One dose level of the table: the active course with its dose per fraction
// scaled, the number of fractions kept; a permanent implant, which has no
// fractions, with its initial dose rate scaled.
struct NTCPLevel {
  double percent = 100; // of the course's dose per fraction, or rate
  double totalDose = 0; // cGy
  int fractions = 0;
  double dosePerFraction = 0; // cGy at the calculation point
  double doseRate = 0;        // cGy/h, the initial rate of a permanent implant
  double bed = 0;             // Gy for the organ
  double ntcp = 0;            // 0..1
};

inline constexpr int kNTCPLevels = 20;

struct NTCPTable {
  NTCPFit fit;
  std::array<NTCPLevel, kNTCPLevels> levels; // 100 %, 95 %, ... 5 %
  QString volumeLabel;                       // what the course keeps as its NTCP comment
  QString sentence;                          // the fit and the course as planned, in words
  // False for a permanent implant: its levels' fractions and doses per
  // fraction mean nothing.
  bool fractionated = true;
  // N0 as a course may keep it: a number, however large.
  double StoredN0() const;
};
// The table of the active course for the row and column. Level 0 is the
// course as planned: its total dose is the course's own, not recomputed.
NTCPTable ComputeNTCPTable(const RegimenClass &active, const ToleranceClass &row, int column, double dosePerFraction,
                           const Biology &plan);
// The course delivering totalDose (cGy), as the NTCP plot's dose axis takes
// it: a permanent implant at the initial rate whose decay gives that dose,
// any other course in `fractions` equal fractions of the prescription.
RegimenClass CourseDelivering(const RegimenClass &course, double totalDose, int fractions);

// ---- The tolerance course ----
enum class ToleranceCourseOutcome {
  Made,
  NoChoice,         // no row, or a column outside 5..10: nothing changes
  TooManyFractions, // the dose holds more fractions than a course can: nothing changes
};
// Turns course into the tolerance course of the row and column: an EBRT
// course of RBE 1, percentages 100, Monday to Friday once a day, that
// delivers the tolerance dose in ToleranceFractions fractions with the total
// dose locked, titled after the dose, with the organ's volume alpha and late
// repair. bio takes the row's α/β, DT and DT factor as the late effect's.
// The doses go through the course edit rules. On any outcome but Made,
// course and bio are left as they were.
ToleranceCourseOutcome MakeToleranceCourse(RegimenClass &course, Biology &bio, const ToleranceClass &row, int column,
                                           double dosePerFraction);
