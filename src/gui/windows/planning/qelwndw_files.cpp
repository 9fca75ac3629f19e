#include "windows/planning/qelwndw.h"

#include "model/savecommands.h"
#include "plan/planfile.h"
#include "platform/qeldate.h"
#include "printing/refresh.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planholidays.h"
#include "state/textcolor.h"

#include <QDir>
#include <QFileInfo>

void QelWndw::DoNew() {
  gInclProlif = false;
  gGenericProlif = true;
  gFileName.clear();
  gPatient.Init();
  gDoctorName.clear();
  gResidentName.clear();
  gPlannerName.clear();
  gPresetName = QStringLiteral("none");
  setWindowTitle(QStringLiteral("Qel"));
  gHolidaysFileName = gPrefs.holidays;
  ClearUserHolidays(gUserHolidays);
  gCalendarChanged = true;
  gPlotAcute = true;
  gPlotLate = true;
  gPlotLowY = 0;
  gPlotHiY = 200;
  gPlotFirstX = 0;
  gPlotLastX = 50;
  gPlotLateFactor = 1.0;
  gPlotDivisions = 10;
  gPlotAutoY = true;
  gPlotAutoX = true;
  gPlotNTCPasBED = true;
  gModel = 0;
  gLQModeAcute = 0;
  gLQModeLate = 0;
  gDTkAcute = 1.0;
  gDTkLate = 1.0;
  gGARatioAcute = 5.0;
  gGARatioLate = 5.0;
  gUse2ABAcute = true;
  gUse2ABLate = true;
  gUseTangentAcute = true;
  gUseTangentLate = true;
  InitBEDPlotColors();
  gFontName = QStringLiteral("System");
  gFontSizeIndex = 0;
  gAuto2WeekOutlook = true;
  g2WeekOutlookStartDate = QelDate::Today().TotalSeconds();
  SetDefaultAB();
  for (int i = 0; i < kNumCourses; ++i)
    gCourse[i].Init(i, gPrefs.Week());
  gCourse[0].include = true;
  gAlt.Init(0, gPrefs.Week());
  gAlt.BID = false;
  gAlt.totalDose = gCourse[0].totalDose;
  gAlt.numFractions = gCourse[0].numFractions;
  gAlt.RxFrac = gCourse[0].RxFrac;
  gAlt.numDays = CalcNumDays(gAlt, PlanHolidays());
  gAlt.doseRate = 0;
  gAlt.time = 0;
  gAlt.matchTR = true;
  gAlt.autoStart = true;
  gAlt.targetBED = 0;
  gAlt.name = QStringLiteral("Equivalent regimen");
  gAlt.type = 0;

  // The window's own controls and the recompute first; then the other
  // windows' steps (ESC presets and solve, the database's week lists); the
  // calendar, the preview and the plots last, so that they show what those
  // steps leave.
  UpdateABMenu();
  UpdateBtns();
  UpdateAllTreatment();
  HandleTRChanged();
  for (std::size_t i = 1; i < afterPlanOpened.size(); ++i)
    afterPlanOpened[i]();
  UpdateCalendarWndw();
  UpdateDocuments(this);
  UpdatePlots();
}

void QelWndw::RefreshAfterPlanChange() {
  namedDataDirty = false;
  UpdateBtns();
  UpdateAllTreatment();
  UpdateHeader();
  HandleTRChanged();
}

bool QelWndw::DoOpenPatient(const QString &name) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return false;
  // A name from a menu or the database never leaves the patient folder.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
      name == QLatin1String("."))
    return false;
  const QFileInfo item(QDir(folder).filePath(name));
  if (!item.isFile())
    return false;
  return OpenFile(item.absoluteFilePath());
}

bool QelWndw::LoadFileScan(BinaryReader *in) { return ScanPlanFile(in); }
