#include "plan/planchanges.h"

#include "plan/courseedit.h"
#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "plan/restore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PlanChanges::PlanChanges(OpenPlan &plan) : QObject(nullptr), mPlan(plan) {
  // Every signal that tells of a change of what the plan's file holds; the
  // recompute, the active course and the clipboard tell of none.
  connect(&plan, &OpenPlan::courseEdited, this, &PlanChanges::Follow);
  connect(&plan, &OpenPlan::courseListChanged, this, &PlanChanges::Follow);
  connect(&plan, &OpenPlan::patientChanged, this, &PlanChanges::Follow);
  connect(&plan, &OpenPlan::patientDetailsChanged, this, &PlanChanges::Follow);
  connect(&plan, &OpenPlan::biologyChanged, this, &PlanChanges::Follow);
  connect(&plan, &OpenPlan::escChanged, this, &PlanChanges::Follow);
  connect(&plan.Plot(), &PlotPart::changed, this, &PlanChanges::Follow);
  connect(&plan.Tolerance(), &TolerancePart::changed, this, &PlanChanges::Follow);
  connect(&plan.Calendar(), &CalendarPart::changed, this, &PlanChanges::Follow);
  // What a view records as it is shown (the size of the plot on screen, the
  // document the preview shows) changes nothing the user set: it joins what
  // counts as unchanged.
  connect(&plan.Plot(), &PlotPart::sizeRecorded, this, &PlanChanges::Absorb);
  connect(&plan.Plot(), &PlotPart::previewDocumentChanged, this, &PlanChanges::Absorb);
  mBaseline = Image();
}

QByteArray PlanChanges::Image() const { return PlanFileImage(mPlan.FileParts()); }

void PlanChanges::Follow() {
  // Once changed, the plan stays so until it is saved or replaced: nothing
  // is left to compare.
  if (mChanged || mQuiet > 0)
    return;
  mChanged = Image() != mBaseline;
}

void PlanChanges::Absorb() {
  if (!mChanged && mQuiet == 0)
    mBaseline = Image();
}

void PlanChanges::Replaced(bool changed, bool fromDatabase) {
  ++mIdentity;
  mFromDatabase = fromDatabase;
  mChanged = changed;
  mBaseline = Image();
}

void PlanChanges::Saved(bool toFile, const QByteArray &image) {
  if (toFile)
    mFromDatabase = false;
  const QByteArray now = Image();
  if (now != image)
    return;
  mChanged = false;
  mBaseline = now;
}

PlanChanges::Quiet::~Quiet() {
  if (--mChanges.mQuiet == 0 && !mChanges.mChanged)
    mChanges.mBaseline = mChanges.Image();
}

namespace {

// The plan's image as it would read had its first course started on a fixed
// day: every date moved by as many days, then laid out and computed again on
// a plan of its own.
QByteArray ImageFromFixedDay(PlanFileParts parts) {
  const QelDate day = QelDate::FromYMD(2001, 1, 1);
  const qint64 shift = parts.plan.gCourse[0].startDate.DaysTo(day);
  const auto move = [shift](QelDate &d) { d = d.AddDays(int(shift)); };
  for (RegimenClass &c : parts.plan.gCourse) {
    move(c.startDate);
    move(c.endDate);
  }
  // An ESC course that starts with the plan keeps the start of its last
  // solve, whenever that was.
  RegimenClass &esc = parts.esc.gAlt;
  if (esc.autoStart) {
    esc.startDate = day;
    esc.endDate = day;
  } else {
    move(esc.startDate);
    move(esc.endDate);
  }
  parts.calendar.g2WeekOutlookStartDate =
      QelDate::FromSeconds(parts.calendar.g2WeekOutlookStartDate).AddDays(int(shift)).TotalSeconds();
  // As the restore leaves the active course.
  const int active = parts.plan.gCourseNum >= 0 && parts.plan.gCourseNum < kNumCourses ? parts.plan.gCourseNum : 0;
  CalcCourseTotalDose(parts.plan.gCourse[active]);
  OpenPlan plan;
  plan.AssignFileParts(parts);
  plan.Recompute();
  return PlanFileImage(plan.FileParts());
}

} // namespace

bool SameAsStartPlan(const PlanFileParts &restored, const PlanFileParts &start) {
  // The dates are a plan's as much as anything: only a move of all of them
  // together, as the days pass, is no change.
  return ImageFromFixedDay(restored) == ImageFromFixedDay(start);
}

bool RestoreHoldsPlanFile(const QString &fileName) {
  const QString restore = RestoreFilePath();
  if (fileName.isEmpty() || restore.isEmpty())
    return false;
  const QString folder = GetPatientFolder();
  if (folder.isEmpty())
    return false;
  const QFileInfo planFile(QDir(folder).filePath(fileName));
  const QFileInfo restoreFile(restore);
  if (!planFile.isFile() || !restoreFile.isFile() || planFile.size() != restoreFile.size())
    return false;
  QFile a(planFile.absoluteFilePath());
  QFile b(restoreFile.absoluteFilePath());
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
    return false;
  // Plan files are small; read in parts all the same, so that a file grown
  // since its size was taken is never read whole.
  constexpr qint64 kPart = 64 * 1024;
  for (;;) {
    const QByteArray x = a.read(kPart);
    const QByteArray y = b.read(kPart);
    if (x != y)
      return false;
    if (x.isEmpty())
      return a.error() == QFileDevice::NoError && b.error() == QFileDevice::NoError;
  }
}
