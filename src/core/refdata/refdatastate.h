#pragma once

#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "refdata/tolerance.h"

#include <QList>

// ---- Reference data (filled by the reference data loaders) ----
// The module's instance is gRefDataState; a loader fills the instance it is
// given.
struct RefDataState {
  QList<QelClass> gAcute;
  QList<QelClass> gLate;
  bool gFileDataValid = false;
  QList<ToleranceClass> gTolerance;
  bool gToleranceDataValid = false;
  QList<PresetClass> gPresets;
  qint32 gBufferOffset = 0;
  qint32 gBufferNumLines = 0;

  friend bool operator==(const RefDataState &, const RefDataState &) = default;
};
