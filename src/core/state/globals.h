#pragma once

// The program's module-level state: one instance of each, shared by every
// window and computation on the user-interface thread. InitGlobals() gives
// all of it its start-up values and may be called again to start afresh.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>

#include "model/isoeffect.h"
#include "model/patient.h"
#include "model/regimen.h"
#include "platform/qeldate.h"
#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "refdata/tolerance.h"
#include "schedule/holiday.h"
#include "state/help.h"
#include "state/persons.h"
#include "state/prefs.h"
#include "state/rvprefs.h"
#include "state/windowsstate.h"

// Sets every variable below to its start-up value and (re)creates the shared
// objects; containers are emptied first, so a second call gives the same state.
void InitGlobals();

// ---- Plan, courses and patient (plan file, planning and ESC windows) ----
constexpr int kNumCourses = 8;
extern RegimenClass gCourse[kNumCourses];     // the plan's eight courses
extern qint32 gCourseNum;                     // active course 0..7
extern RegimenClass gAlt;                     // the equivalent single course
extern RegimenClass *gActiveCourse;           // course the biology sheet edits; nullptr = none
extern RegimenClass gRegimenClipboard;
extern bool gRegimenClipboardValid;
extern PatientClass gPatient;
extern QString gDoctorName;
extern QString gResidentName;
extern QString gPlannerName;
extern QString gFileName;
extern QString gPresetName;                   // "none" when no preset is chosen
extern RegimenClass gTempCourse[kNumCourses]; // scratch courses of the plan-file scan
extern QString gTempPatientName;
extern QString gTempPatientID;
extern QString gTempDoctorName;
extern HolidayClass gTempHolidays;

// ---- Biological model (acute/late pairs; dose model and entry windows) ----
extern qint32 gModel;        // 0 LQ (BED), 1 TDF
extern bool gAcuteEffects;   // windows show acute (true) or late (false)
extern double gABAcute;      // Gy
extern double gABLate;       // Gy
extern qint32 gLQModeAcute;  // 0 LQ, 1 LQ-L
extern qint32 gLQModeLate;
extern double gDTAcute;      // Gy
extern double gDTLate;       // Gy
extern bool gUse2ABAcute;
extern bool gUse2ABLate;
extern double gDTkAcute;
extern double gDTkLate;
extern double gGARatioAcute;
extern double gGARatioLate;
extern bool gUseTangentAcute;
extern bool gUseTangentLate;
extern bool gInclProlif;
extern bool gGenericProlif;
extern QString gAcuteName;   // "none" when no library tissue is chosen
extern QString gLateName;

// ---- Plan totals (written by the central recompute) ----
extern double gAcuteBED;
extern double gLateBED;
extern double gTDF;
extern double gAcutePC;
extern double gLateRC;
extern double gTotalDose;    // cGy
extern qint32 gTotalDays;
extern double gTotalAcutePC;
extern double gTotalLatePC;
extern qint32 gTotalNumFractions;

// ---- Plan dates and holidays (calendar) ----
extern QelDate gMinStartDate;
extern QelDate gMaxEndDate;
extern double gSecondsPerDay;
extern HolidayClass gHolidays;      // national list
extern QString gHolidaysFileName;   // without ".txt"; "none" = no national list
extern HolidayClass gUserHolidays;  // the plan's own
extern bool gCalendarChanged;

// ---- Normal-tissue tolerance selection (tolerance window) ----
extern qint32 gTDindex;             // -1 = no organ chosen
extern qint32 gTDColumn;            // 5..10
extern double gTDDosePerFraction;   // cGy
extern bool gListNTTasBED;

// ---- Status flags ----
extern bool gBiologyDirty;
extern bool gUserCanceled;

// ---- Database connection (application shell, preferences window) ----
extern bool gLocalDBConnected;
extern bool gServerDBConnected;
extern QString gConnectionID;
extern QString gConnectionAddress;
extern QString gConnectionUsername;

// ---- Version text of the page footer (planning window sets it) ----
extern QString gVersion;

// ---- Lookup tables (filled at start, never changed) ----
extern QList<QString> gCourseName;       // [0..15] by type code
extern QList<qint32> gCourseMenuToType;  // [0..15]
extern QList<qint32> gCourseTypeToMenu;  // [0..15]
extern QList<QString> gLQModeName;       // [0..2]
extern QList<qint32> gIsotope;           // [0..13] mass numbers of the isotope menu
extern QList<qint32> gMonthLen;          // [0..12], 1-based
extern QList<QString> gMonthName;        // [0..12], 1-based, 0 "?"
extern QList<QString> gWeekDays;         // [0..6] one letter from Sunday
extern QList<QString> gLongWeekDays;     // [0..6]

// ---- Reference data (filled by the reference data loaders) ----
extern QList<QelClass> gAcute;
extern QList<QelClass> gLate;
extern qint32 gNumAcute;
extern qint32 gNumLate;
extern bool gFileDataValid;
extern QList<ToleranceClass> gTolerance;
extern qint32 gNumTolerances;
extern bool gToleranceDataValid;
extern QList<PresetClass> gPresets;
extern qint32 gNumPresets;
extern qint32 gBufferOffset;
extern qint32 gBufferNumLines;

// ---- Settings objects, staff lists, window positions, read-me ----
extern PrefsClass gPrefs;
extern bool gPrefsLoaded;
extern RVPrefsClass gRVPrefs;
extern bool gRVPrefsLoaded;
extern PersonsListClass gDoctors;
extern PersonsListClass gResidents;
extern PersonsListClass gPlanners;
extern WindowsStateClass gWindowsStates;
extern HelpClass gQelHelp;

// ---- Named colours (constants after start-up) ----
extern QColor gBlackC;
extern QColor gWhiteC;
extern QColor gDarkGrayC;
extern QColor gMediumGrayC;
extern QColor gLightGrayC;
extern QColor gBrightGrayC;
extern QColor gPaleGrayC;
extern QColor gDarkRedC;
extern QColor gRedC;
extern QColor gBrightRedC;
extern QColor gLightRedC;
extern QColor gDarkGreenC;
extern QColor gDarkBlueC;
extern QColor gBrightBlueC;
extern QColor gLightBlueC;
extern QColor gGoldC;
extern QColor gClockBlueC;
extern QColor gClockHandBlueC;
extern QColor gOrangeC;
extern QColor gYellowC;
extern QColor gGreenC;
extern QColor gCyanC;
extern QColor gBlueC;
extern QColor gTanC;

// ---- Course and day colours ----
extern QColor gCourse0Color;
extern QColor gCourse1Color;
extern QColor gCourse2Color;
extern QColor gCourse3Color;
extern QColor gCourse4Color;
extern QColor gCourse5Color;
extern QColor gCourse6Color;
extern QColor gCourse7Color;
extern QColor gCourseColor[10];  // 0..7 courses, 8 white, 9 black
extern QColor gDayColor[8];      // outlook days 0..6, 7 black
extern qint32 gGray;

// ---- Fonts and sizes (plots and calendar) ----
extern QString gFontName;
extern qint32 gFontSizeIndex;
extern QList<qint32> gFontSizes;       // [0..11]
extern QList<qint32> gSubscriptSizes;  // [0..11]
extern QList<qint32> gTitleSizes;      // [0..11]
extern QString gCalendarFontName;
extern qint32 gCalendarFontSizeIndex;

// ---- Calendar rebuild flags ----
extern bool gCalendarDirty;
extern bool gCalendarListDirty;

// ---- Plot selection and frame (Graphs window) ----
extern qint32 gWhichPlot;
extern qint32 gPlotWidth;
extern qint32 gPlotHeight;
extern qint32 gPlotFirstX;
extern qint32 gPlotLastX;
extern qint32 gPlotXmajorIncr;
extern bool gPlotXmajor;
extern bool gPlotXminor;
extern bool gPlotAutoX;
extern bool gPlotAutoY;
extern double gPlotLowY;
extern double gPlotHiY;
extern qint32 gPlotDivisions;
extern bool gPlotYmajor;
extern bool gPlotYminor;
extern qint32 gPlotYmajorIncr;
extern qint32 gNumYLogs;
extern qint32 gNumXLogs;
extern double gIsoEffectTDmax;   // Gy
extern double gIsoEffectDpFmax;  // Gy
extern bool gPlotLegend;

// ---- Curves and their styles (plot settings) ----
extern bool gPlotAcute;
extern bool gPlotLate;
extern bool gPlotDpF;
extern bool gPlotDRF;
extern double gPlotLateFactor;
extern bool gPlotNTCPasBED;
extern bool gPlotLQ;
extern bool gPlotLQL;
extern bool gPlotLQLX;
extern bool gPlotAlpha;
extern bool gPlotBeta;
extern bool gPlotN;
extern bool gPlotDataPoints;
extern QColor gAcuteColor;
extern QColor gAcute2Color;
extern QColor gLateColor;
extern QColor gLate2Color;
extern QColor gMajorGridColor;
extern QColor gMinorGridColor;
extern bool gAcuteHeavy;
extern bool gLateHeavy;
extern bool gAcute2Heavy;
extern bool gLate2Heavy;
extern bool gAcuteDashed;
extern bool gLateDashed;
extern bool gAcute2Dashed;
extern bool gLate2Dashed;
extern QColor gBEDColor[17];  // index 16 never set
extern bool gBEDHeavy[17];
extern bool gBEDDashed[17];

// ---- Stored isoeffect curves and measured survival points ----
constexpr int kNumIsoEffectCurves = 16;
extern QList<IsoEffectClass> gIsoEffectPlotData;  // [0..15]
extern qint32 gPlotDataIndex;
extern QList<double> gXData;  // cGy
extern QList<double> gYData;  // surviving fraction

// ---- Background picture of the dose-response and isoeffect plots ----
extern bool gPlotPic;
extern QImage gBkgPicture;              // null = none
extern QString gBkgPictureFolderItem;   // path of its file; empty = none
extern qint32 gSrcLeft;
extern qint32 gSrcTop;
extern qint32 gSrcWidth;
extern qint32 gSrcHeight;
extern double gDestLeft;
extern double gDestTop;
extern double gDestWidth;
extern double gDestHeight;

// ---- Angles ----
extern double gPi;   // 3.14159, as the rotated text and the clock expect
extern double gD2R;  // gPi / 180

// ---- Printing and preview ----
extern QPageLayout gPS;  // the shared page setup
extern QString gPrintSettings;
extern bool gSaveLandscape;
extern qint32 gWhichPreview;
extern qint32 gPageLeft;
extern qint32 gPageRight;
extern qint32 gPageTop;
extern qint32 gPageBottom;
extern qint32 gLeftMargin;
extern qint32 gRightMargin;
extern qint32 gTopMargin;
extern qint32 gBottomMargin;

// ---- Patient database outlook and mail ----
extern bool gAuto2WeekOutlook;
extern double g2WeekOutlookStartDate;  // date seconds
extern bool gMailSent;

// ---- Preferences window ----
extern qint32 gPrefsListIndex;
