#pragma once

#include "model/regimen.h"
#include "plan/calendarpart.h"
#include "plan/coursespart.h"
#include "plan/escpart.h"
#include "plan/planbiologypart.h"
#include "plan/plotpart.h"
#include "plan/tolerancepart.h"
#include "schedule/holiday.h"

#include <QByteArray>
#include <QString>

#include <array>

class BinaryReader;
class BinaryWriter;

// The plan file: the whole open plan as one big-endian binary image. The same
// bytes are the plan files the user saves, the restore file and the plan
// image of a patient row.

// What the plan file holds of the open plan's parts. The writer is handed
// their values; the reader fills a copy, which the open plan takes on once
// the whole image was read. The total TDF is a result that the file
// carries: written as the plan holds it, read back until the next recompute
// replaces it.
struct PlanFileParts {
  // The courses and header; the file keeps neither the clipboard nor its
  // own name, which the reader leaves as they were handed in.
  PlanState plan;
  PlotState plot;
  BiologyState biology;
  ToleranceSelectionState tolerance;
  ESCState esc;
  CalendarState calendar;
  double TDF = 0;
};

// Replaces whatever out held with the current layout of the open plan, its
// parts those handed in. False only when given no writer.
bool SaveFile(BinaryWriter *out, const PlanFileParts &parts);

// Reads a plan image of any layout since version 102 from the reader's
// position (a fresh reader stands at the start) into the open plan, its
// parts into `parts` (the caller's staging copy, which it hands to the plan
// once the image was read). Nothing is reset first: what an older layout
// lacks keeps its value. The plan and `parts` change only when the whole
// image was read; a short, damaged or hostile image, and one too old to
// read, are reported in a message box (after a beep) and leave both as they
// were. False then, and when given no reader.
// fileName, when given, is named in the messages.
bool LoadFile(BinaryReader *in, PlanFileParts &parts, const QString &fileName = {});

// What a scan of a plan image picks: the patient's name and ID, the doctor,
// the course blocks and the user holidays. A fresh value holds blank names,
// the courses of a new plan (index, colour and the preferences' weekdays)
// and an empty holiday list.
struct PlanScan {
  PlanScan();

  QString patientName;
  QString patientID;
  QString doctorName;
  // Blocks beyond the last land in the last element.
  std::array<RegimenClass, kNumCourses> courses;
  HolidayClass holidays;
};

// Fills scan from a plan image, reading from the image's start and leaving
// the open plan alone. A field the image's version lacks keeps the value
// scan held (a fresh value's default); an image of version 101 or less gives
// nothing. False when given no reader, or when the image ran short or held
// an impossible count: scan then holds what was read before that point.
bool ScanPlanFile(BinaryReader *in, PlanScan &scan);

// The messages LoadFile shows.
inline constexpr const char *kPlanDamagedMessage = "The Qel plan file appears to be damaged.";
inline constexpr const char *kPlanTooOldMessage =
    "The Qel plan file was written by a version of Qel too old to be read.";
// Told when a plan file of a newer version than this program's was opened.
inline constexpr const char *kPlanNewerMessage =
    "The Qel plan file was written by a newer version of Qel: what that version added is not shown and is not kept "
    "when you save.";
// Asked before a save replaces a plan file of a newer version.
inline constexpr const char *kPlanReplaceNewerMessage = "The Qel plan file was written by a newer version of Qel.";
inline constexpr const char *kPlanReplaceNewerExplanation =
    "Saving replaces it with a plan file of this version: what the newer version added to it is lost.";
// One of the messages above with the file's name after "The Qel plan file";
// the message as it stands for no name.
QString NamedPlanMessage(const char *message, const QString &fileName);
// The version number at the head of a plan image; 0 when it holds none.
qint32 PlanImageVersion(const QByteArray &head);
// True for a version number of a newer program than this one.
bool IsNewerPlanVersion(qint32 version);

// Shorthands for callers that hold bytes or a path.
QByteArray PlanFileImage(const PlanFileParts &parts);
bool LoadPlanImage(const QByteArray &bytes, PlanFileParts &parts, const QString &fileName = {});
// Writes the plan to path through QSaveFile: the old file stays whole when
// the write fails. False with a reason then; nothing is shown.
bool WritePlanFile(const QString &path, const PlanFileParts &parts, QString *error = nullptr);
