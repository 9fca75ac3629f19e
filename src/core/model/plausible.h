#pragma once

// The values a clinic could ever give each quantity of a course and of the
// ESC and calendar entries: generous, but finite, so that nothing inside
// them can make a BED, a date or a drawing overflow. One table serves every
// road a value arrives by:
//
//  - the plan file reader (plan, restore file, database image) calls a file
//    whose course holds a value outside it damaged;
//  - the entry fields (planning, ESC, make-up and calendar windows) refuse a
//    typed value outside it: parse the text as before, then
//
//        if (!IsPlausible(Quantity::DosePerFraction, v)) {
//          Beep();
//          MsgBox(PlausibleRangeMessage(Quantity::DosePerFraction));
//          ... show the stored value again, change nothing ...
//        }
//
//    An edit that derives another quantity (a total from fractions and dose
//    per fraction, a dose rate from dose and time) should check the derived
//    value as well, so that the program never writes a plan its own reader
//    refuses; the bounds of derived quantities are wide enough that only an
//    absurd combination is caught.
//
// The bounds come from the fields' own lengths and arrow limits, widened
// where an edit rule derives the quantity from others within theirs.

#include <QString>

enum class Quantity {
  DosePerFraction, // cGy, prescribed per fraction or per implant (RxFrac)
  TotalDose,       // cGy, of one course
  DoseRate,        // cGy/h, LDR implant or initial rate of a permanent implant
  Time,            // h, one LDR implant (also the ESC course's time)
  RBE,
  Percent,       // % isodose of the prescription and of the calculation point
  AlphaBeta,     // Gy
  DT,            // Gy, LQ-L transition dose
  TargetBED,     // Gy, the ESC target
  Fractions,     // whole fractions (LDR: implants) of one course
  Days,          // whole days of one course's length
  FontSizeIndex, // entry of the Size menus (0 standard, 1..11)
  ColorIndex,    // entry of the sixteen course colours and curve styles
  CalendarYear,  // the calendar's year field
  PlotFirstX,    // the plots' X range, in whole units of their X axes
  PlotLastX,
  PlotDivisions, // the divisions of the plots' manual Y range
};

struct PlausibleRange {
  double low;
  double high;
  bool whole; // only whole numbers
};

// The table. Constant, so that the bounds the schedule and the menus rely on
// can be checked against it where those live.
constexpr PlausibleRange RangeOf(Quantity q) {
  switch (q) {
  // The dose per fraction field shows 9999.9 and its arrows stop there; with
  // the fractions held at 1, a total dose typed up to the total dose field's
  // largest value (99999.9) becomes the dose of that one fraction.
  case Quantity::DosePerFraction: return {0, 99999.9, false};
  // The total dose field shows up to 99999.9, but the fractions rule derives
  // the total from up to 10000 fractions: 10000 of 1000 cGy is the most a
  // course can hold.
  case Quantity::TotalDose: return {0, 1e7, false};
  // The arrows stop at 9999 cGy/h; a rate derived from dose and time within
  // their fields reaches ten times that.
  case Quantity::DoseRate: return {0, 99999, false};
  // The ESC time arrows stop at 9999 h; a time derived from dose and rate
  // reaches ten times that (about eleven years).
  case Quantity::Time: return {0, 99999, false};
  case Quantity::RBE:
    return {0, 9999, false}; // the ESC arrows' limit
  // The fields show one decimal ("###.0"): 0.1 is the least they show, 999.9
  // the most. The arrows keep to 1..200.
  case Quantity::Percent: return {0.1, 999.9, false};
  // Two decimals in the fields: 0.01 Gy is the least they show. The arrows
  // keep to 0.1..30.
  case Quantity::AlphaBeta: return {0.01, 999.99, false};
  // DT tied to twice the alpha/beta ratio reaches twice its range.
  case Quantity::DT: return {0.01, 1999.98, false};
  case Quantity::TargetBED:
    return {0, 99999, false}; // ten times the ESC arrows' limit
  // The most fractions the schedule lays out (kMaxFractions).
  case Quantity::Fractions: return {0, 10000, true};
  // Longer than 10000 fractions a week apart (70000 days).
  case Quantity::Days: return {0, 100000, true};
  case Quantity::FontSizeIndex: return {0, 11, true};
  case Quantity::ColorIndex: return {0, 15, true};
  case Quantity::CalendarYear: return {1904, 2040, true};
  // The Plot Settings fields: up to 201 positions a curve, which every plot
  // draws well within a frame's time.
  case Quantity::PlotFirstX: return {0, 199, true};
  case Quantity::PlotLastX: return {1, 200, true};
  // As many as the Divisions field takes: beyond a hundred the labels of a
  // plot's height run into each other.
  case Quantity::PlotDivisions: return {1, 100, true};
  }
  return {0, 0, true};
}

// Whether value is a number within the quantity's range (whole where the
// quantity counts); NaN and infinities never are.
bool IsPlausible(Quantity q, double value);

// The sentence an entry field shows when it refuses a value, naming the
// quantity and its range, e.g. "The dose per fraction must lie between 0 and
// 99999.9 cGy."
QString PlausibleRangeMessage(Quantity q);

// The longest name (patient, doctor, resident, planner, course) the program
// keeps, in characters. Every database the patient rows go to stores and
// indexes it (a PostgreSQL index entry holds at most 2704 bytes: 255
// characters of up to four UTF-8 bytes each fit), and a plan file's text
// field holds 255 bytes anyway.
inline constexpr int kMaxNameLength = 255;

// The first control character (U+0000 to U+001F: NUL, tab, line breaks and
// the rest) of a name, written as "\n", "\r", "\t" or "\xNN" so that a
// message can show it; empty when there is none. A name never holds one: a
// file line or a server statement would end or break at it.
QString NameControlCharacter(const QString &name);
