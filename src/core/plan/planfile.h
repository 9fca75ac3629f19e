#pragma once

#include <QByteArray>
#include <QString>

class BinaryReader;
class BinaryWriter;
struct BiologyState;

// The plan file: the whole open plan as one big-endian binary image. The same
// bytes are the plan files the user saves, the restore file and the plan
// image of a patient row.

// Replaces whatever out held with the current layout of the open plan, with
// the plan's biology handed in. False only when given no writer.
bool SaveFile(BinaryWriter *out, const BiologyState &biology);

// Reads a plan image of any layout since version 102 from the reader's
// position (a fresh reader stands at the start) into the open plan. Nothing
// is reset first: what an older layout lacks keeps its value. The plan
// changes only when the whole image was read; a short, damaged or hostile
// image, and one too old to read, are reported in a message box (after a
// beep) and leave the plan as it was. False then, and when given no reader.
// The plan's biology is read into *biology, which starts from what it holds
// and changes only when the plan does.
bool LoadFile(BinaryReader *in, BiologyState *biology);

// Picks the patient's name and ID, the doctor, the course blocks and the
// user holidays of a plan image into gTempPatientName, gTempPatientID,
// gTempDoctorName, gTempCourse and gTempHolidays, reading from the image's
// start and leaving the open plan alone. A field the image's version lacks
// keeps its old value; an image of version 101 or less gives nothing. False
// when given no reader, or when the image ran short or held an impossible
// count: the fields then hold what was read before that point.
bool ScanPlanFile(BinaryReader *in);

// The messages LoadFile shows.
inline constexpr const char *kPlanDamagedMessage = "The Qel plan file appears to be damaged.";
inline constexpr const char *kPlanTooOldMessage =
    "The Qel plan file was written by a version of Qel too old to be read.";

// Shorthands for callers that hold bytes or a path.
QByteArray PlanFileImage(const BiologyState &biology);
bool LoadPlanImage(const QByteArray &bytes, BiologyState *biology);
// Writes the plan to path through QSaveFile: the old file stays whole when
// the write fails. False with a reason then; nothing is shown.
bool WritePlanFile(const QString &path, const BiologyState &biology, QString *error = nullptr);
