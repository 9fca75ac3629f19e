#pragma once

#include <QString>

// The fixed table of brachytherapy sources, keyed by mass number. A code
// outside the table reads as "?" with the I-125 half-life and RBE 1.
QString GetIsotopeName(int code);
double GetIsotopeThalf(int code);  // hours
double GetIsotopeLambda(int code); // per hour, 0.693 / half-life
double GetIsotopeRBE(int code);
