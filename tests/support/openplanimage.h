#pragma once

// The plan file's functions on the program's open plan, as a test sets a plan
// up or looks at what it writes: the open plan's parts are handed in, and an
// image read is taken on by the open plan as the reader leaves it, with no
// recompute (as the plan file's own reader, not the program's Open).

#include <QByteArray>
#include <QString>

class BinaryReader;
class BinaryWriter;

QByteArray OpenPlanImage();
bool LoadOpenPlanImage(const QByteArray &bytes);
bool LoadOpenPlanFile(BinaryReader *in);
bool SaveOpenPlanFile(BinaryWriter *out);
// The restore file read into the open plan (LoadRestore).
bool LoadOpenPlanRestore();
