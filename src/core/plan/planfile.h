#pragma once

#include "plan/calendarpart.h"

#include <QByteArray>
#include <QString>

class BinaryReader;
class BinaryWriter;

// The plan file: the whole open plan as one big-endian binary image. The same
// bytes are the plan files the user saves, the restore file and the plan
// image of a patient row.

// What the plan file holds of the open plan's parts. The total TDF is a
// result that the file carries: written as the plan holds it, read back
// until the next recompute replaces it.
struct PlanFileParts {
  CalendarState calendar;
  double TDF = 0;
};

// Replaces whatever out held with the current layout of the open plan, its
// parts as given. False only when given no writer.
bool SaveFile(BinaryWriter *out, const PlanFileParts &parts);

// Reads a plan image of any layout since version 102 from the reader's
// position (a fresh reader stands at the start) into the open plan. Nothing
// is reset first: what an older layout lacks keeps its value. The parts are
// read into `parts`, which the caller hands to the plan. The plan and the
// parts change only when the whole image was read; a short, damaged or hostile
// image, and one too old to read, are reported in a message box (after a
// beep) and leave the plan as it was. False then, and when given no reader.
bool LoadFile(BinaryReader *in, PlanFileParts &parts);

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

// Shorthands for callers that hold bytes or a path: the open plan with its
// parts as it stands, and read into it (its parts assigned when read).
QByteArray PlanFileImage();
bool LoadPlanImage(const QByteArray &bytes);
// Writes the plan to path through QSaveFile: the old file stays whole when
// the write fails. False with a reason then; nothing is shown.
bool WritePlanFile(const QString &path, QString *error = nullptr);
