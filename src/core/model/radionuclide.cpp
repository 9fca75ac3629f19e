/*
 * Turns a mass number into the source's label; a code added here also needs a half-life case in
 * the header, or it gets I-125's.
 */
#include "model/radionuclide.h"

QString GetIsotopeName(int code) {
  switch (code) {
  case 60: return QStringLiteral("Co-60");
  case 103: return QStringLiteral("Pd-103");
  case 125: return QStringLiteral("I-125");
  case 137: return QStringLiteral("Cs-137");
  case 192: return QStringLiteral("Ir-192");
  case 198: return QStringLiteral("Au-198");
  case 222: return QStringLiteral("Rn-222");
  case 226: return QStringLiteral("Ra-226");
  default: return QStringLiteral("?");
  }
}
