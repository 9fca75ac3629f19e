#pragma once

// The reference data loaders on the module's own reference data
// (gRefDataState) and preferences.

#include "refdata/keyword.h"
#include "refdata/tolerance.h"

#include <QString>
#include <QStringList>

// LoadBiology and LoadAltPresets into gRefDataState, the tolerance file named
// by gPrefs.toleranceFile.
bool LoadBiology();
bool LoadAltPresets();
KeywordFileStatus LoadToleranceTable(const QString &folder);

// GetKeyWordValue over the window gBufferOffset..gBufferNumLines.
QString GetKeyWordValue(const QStringList &lines, const QString &key, int n);
