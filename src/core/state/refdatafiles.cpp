/*
 * Forwards each call to the overload of the same name that takes its state as arguments, filling
 * in the global reference data, tolerance file name or buffer window.
 */
#include "state/refdatafiles.h"

#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "state/globals.h"

bool LoadBiology() { return LoadBiology(gRefDataState, gPrefs.toleranceFile); }

bool LoadAltPresets() { return LoadAltPresets(gRefDataState); }

KeywordFileStatus LoadToleranceTable(const QString &folder) {
  return LoadToleranceTable(folder, gPrefs.toleranceFile, gRefDataState);
}

QString GetKeyWordValue(const QStringList &lines, const QString &key, int n) {
  return GetKeyWordValue(lines, key, n, gBufferOffset, gBufferNumLines);
}
