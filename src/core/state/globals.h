#pragma once

// The program's module-level state: one instance of each, shared by every
// window and computation on the user-interface thread.
//
// Each value is declared once, with its start-up value, in the group of its
// owner: a struct whose members carry the names code uses, one instance of it,
// and under each member a program-wide name that refers to it. InitGlobals()
// resets a group by assigning a fresh instance, so no value can be forgotten by
// a reset, and then creates what needs more than a default (courses, lists,
// today's dates). Values that never change are constants and need no reset.

#include <QColor>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "model/biology.h"     // BioModel, LQMode, gLQModeName
#include "model/coursecolor.h" // gCourseColor
#include "model/isoeffect.h"
#include "model/patient.h"
#include "model/regimen.h" // kNumCourses
#include "platform/qeldate.h"
#include "refdata/preset.h"
#include "refdata/refdatastate.h"
#include "refdata/tissue.h"
#include "refdata/tolerance.h"
#include "schedule/holiday.h" // gMonthName
#include "state/help.h"
#include "state/persons.h"
#include "state/prefs.h"
#include "state/rvprefs.h"
#include "state/windowsstate.h"

// Gives every group below its start-up values and (re)creates the shared
// objects; a second call gives the same state as the first.
void InitGlobals();

constexpr int kNumIsoEffectCurves = 16;

// ---- Angles and time ----
inline constexpr double gPi = 3.14159; // not full precision: the rotated text and the clock expect it
inline constexpr double gD2R = gPi / 180;
inline constexpr double gSecondsPerDay = 86400.0;

// ---- Palette: named colours ----
inline constexpr QColor gBlackC{0, 0, 0};
inline constexpr QColor gWhiteC{255, 255, 255};
inline constexpr QColor gDarkGrayC{64, 64, 64};
inline constexpr QColor gMediumGrayC{128, 128, 128};
inline constexpr QColor gLightGrayC{192, 192, 192};
inline constexpr QColor gBrightGrayC{224, 224, 224};
inline constexpr QColor gPaleGrayC{244, 244, 244};
inline constexpr QColor gDarkRedC{128, 0, 0};
inline constexpr QColor gRedC{255, 0, 0};
inline constexpr QColor gBrightRedC{255, 64, 64};
inline constexpr QColor gLightRedC{255, 128, 128};
inline constexpr QColor gDarkGreenC{0, 128, 0};
inline constexpr QColor gDarkBlueC{0, 0, 128};
inline constexpr QColor gBrightBlueC{64, 64, 255};
inline constexpr QColor gLightBlueC{156, 226, 209};
inline constexpr QColor gGoldC{255, 175, 32};
inline constexpr QColor gClockBlueC{79, 129, 203};
inline constexpr QColor gClockHandBlueC{157, 178, 226};
inline constexpr QColor gOrangeC{255, 127, 0};
inline constexpr QColor gYellowC{255, 255, 0};
inline constexpr QColor gGreenC{128, 255, 128};
inline constexpr QColor gCyanC{0, 255, 255};
inline constexpr QColor gBlueC{96, 150, 255};
inline constexpr QColor gTanC{229, 191, 146};

// ---- Palette: outlook day colours (the course colours, gCourseColor, live with the course record) ----
// outlook days 0..6, 7 black
inline constexpr QColor gDayColor[8] = {gLightRedC, gOrangeC, gYellowC, gGreenC, gCyanC, gBlueC, gTanC, gBlackC};
// grey level of the second outlook week's day lists
inline constexpr qint32 gGray = 240;

// ---- Lookup tables ----
// (gLQModeName lives with the biology settings, gMonthName with the holiday
// lists, and kNumCourses with the course record: lower layers read them.)
// by course type code
inline const QList<QString> gCourseName = {
    QStringLiteral("EBRT"), QStringLiteral("SRS"),  QStringLiteral("HDR"), QStringLiteral("LDR"),
    QStringLiteral("Perm"), QStringLiteral("SBRT"), QStringLiteral("?"),   QStringLiteral("?"),
    QStringLiteral("?"),    QStringLiteral("?"),    QStringLiteral("?"),   QStringLiteral("?"),
    QStringLiteral("?"),    QStringLiteral("?"),    QStringLiteral("?"),   QStringLiteral("?")};
// menu order EBRT, SBRT, SRS, HDR, LDR, Perm; rows past the sixth, and codes
// that name no modality, fall back to EBRT's
inline const QList<Modality> gCourseMenuToType = {kEBRT, kSBRT, kSRS,  kHDR,  kLDR,  kPerm, kEBRT, kEBRT,
                                                  kEBRT, kEBRT, kEBRT, kEBRT, kEBRT, kEBRT, kEBRT, kEBRT};
inline const QList<qint32> gCourseTypeToMenu = {0, 2, 3, 4, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// mass numbers of the isotope menu
inline const QList<qint32> gIsotope = {60, 103, 125, 137, 192, 198, 222, 226, 0, 0, 0, 0, 0, 0};
inline const QList<qint32> gMonthLen = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}; // 1-based
// from Sunday
inline const QList<QString> gWeekDays = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"),
                                         QStringLiteral("W"), QStringLiteral("T"), QStringLiteral("F"),
                                         QStringLiteral("S")};
inline const QList<QString> gLongWeekDays = {
    QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
    QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")};
// text sizes of the plot size steps; index 0 stands for the standard sizes
inline const QList<qint32> gFontSizes = {0, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 30};
inline const QList<qint32> gSubscriptSizes = {0, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24};
inline const QList<qint32> gTitleSizes = {0, 11, 12, 13, 14, 15, 16, 18, 20, 24, 28, 36};

// ---- Plan, its courses and patient (plan file, planning and ESC windows) ----
struct PlanState {
  RegimenClass gCourse[kNumCourses]; // the plan's eight courses
  qint32 gCourseNum = 0;             // active course 0..7
  RegimenClass gAlt;                 // the equivalent single course
  RegimenClass gRegimenClipboard;
  bool gRegimenClipboardValid = false;
  PatientClass gPatient;
  QString gDoctorName;
  QString gResidentName;
  QString gPlannerName;
  QString gFileName;
  QString gPresetName = QStringLiteral("none"); // "none" when no preset is chosen
  RegimenClass gTempCourse[kNumCourses];        // scratch courses of the plan-file scan
  QString gTempPatientName;
  QString gTempPatientID;
  QString gTempDoctorName;
  HolidayClass gTempHolidays;

  // Normal-tissue tolerance selection (tolerance window)
  qint32 gTDindex = -1;            // -1 = no organ chosen
  qint32 gTDColumn = 5;            // 5..10
  double gTDDosePerFraction = 180; // cGy
  bool gListNTTasBED = false;

  friend bool operator==(const PlanState &, const PlanState &) = default;
};
inline PlanState gPlanState;
inline auto &gCourse = gPlanState.gCourse;
inline auto &gCourseNum = gPlanState.gCourseNum;
inline auto &gAlt = gPlanState.gAlt;
inline auto &gRegimenClipboard = gPlanState.gRegimenClipboard;
inline auto &gRegimenClipboardValid = gPlanState.gRegimenClipboardValid;
inline auto &gPatient = gPlanState.gPatient;
inline auto &gDoctorName = gPlanState.gDoctorName;
inline auto &gResidentName = gPlanState.gResidentName;
inline auto &gPlannerName = gPlanState.gPlannerName;
inline auto &gFileName = gPlanState.gFileName;
inline auto &gPresetName = gPlanState.gPresetName;
inline auto &gTempCourse = gPlanState.gTempCourse;
inline auto &gTempPatientName = gPlanState.gTempPatientName;
inline auto &gTempPatientID = gPlanState.gTempPatientID;
inline auto &gTempDoctorName = gPlanState.gTempDoctorName;
inline auto &gTempHolidays = gPlanState.gTempHolidays;
inline auto &gTDindex = gPlanState.gTDindex;
inline auto &gTDColumn = gPlanState.gTDColumn;
inline auto &gTDDosePerFraction = gPlanState.gTDDosePerFraction;
inline auto &gListNTTasBED = gPlanState.gListNTTasBED;

// ---- Biological model: acute/late pairs ----
struct BiologyState {
  BioModel gModel = kModelLQ;
  bool gAcuteEffects = true; // windows show acute (true) or late (false)
  double gABAcute = 10;      // Gy
  double gABLate = 3;        // Gy
  LQMode gLQModeAcute = kLQModeLQ;
  LQMode gLQModeLate = kLQModeLQ;
  double gDTAcute = 20; // Gy
  double gDTLate = 6;   // Gy
  bool gUse2ABAcute = true;
  bool gUse2ABLate = true;
  double gDTkAcute = 1;
  double gDTkLate = 1;
  double gGARatioAcute = 5;
  double gGARatioLate = 5;
  bool gUseTangentAcute = true;
  bool gUseTangentLate = true;
  bool gInclProlif = false;
  bool gGenericProlif = true;
  QString gAcuteName = QStringLiteral("none"); // "none" when no library tissue is chosen
  QString gLateName = QStringLiteral("none");

  friend bool operator==(const BiologyState &, const BiologyState &) = default;
};
inline BiologyState gBiologyState;
inline auto &gModel = gBiologyState.gModel;
inline auto &gAcuteEffects = gBiologyState.gAcuteEffects;
inline auto &gABAcute = gBiologyState.gABAcute;
inline auto &gABLate = gBiologyState.gABLate;
inline auto &gLQModeAcute = gBiologyState.gLQModeAcute;
inline auto &gLQModeLate = gBiologyState.gLQModeLate;
inline auto &gDTAcute = gBiologyState.gDTAcute;
inline auto &gDTLate = gBiologyState.gDTLate;
inline auto &gUse2ABAcute = gBiologyState.gUse2ABAcute;
inline auto &gUse2ABLate = gBiologyState.gUse2ABLate;
inline auto &gDTkAcute = gBiologyState.gDTkAcute;
inline auto &gDTkLate = gBiologyState.gDTkLate;
inline auto &gGARatioAcute = gBiologyState.gGARatioAcute;
inline auto &gGARatioLate = gBiologyState.gGARatioLate;
inline auto &gUseTangentAcute = gBiologyState.gUseTangentAcute;
inline auto &gUseTangentLate = gBiologyState.gUseTangentLate;
inline auto &gInclProlif = gBiologyState.gInclProlif;
inline auto &gGenericProlif = gBiologyState.gGenericProlif;
inline auto &gAcuteName = gBiologyState.gAcuteName;
inline auto &gLateName = gBiologyState.gLateName;

// ---- Reference data (filled by the reference data loaders; the group,
// RefDataState, is declared with them) ----
inline RefDataState gRefDataState;
inline auto &gAcute = gRefDataState.gAcute;
inline auto &gLate = gRefDataState.gLate;
inline auto &gFileDataValid = gRefDataState.gFileDataValid;
inline auto &gTolerance = gRefDataState.gTolerance;
inline auto &gToleranceDataValid = gRefDataState.gToleranceDataValid;
inline auto &gPresets = gRefDataState.gPresets;
inline auto &gBufferOffset = gRefDataState.gBufferOffset;
inline auto &gBufferNumLines = gRefDataState.gBufferNumLines;

// ---- Preferences, staff lists, window positions, read-me, database connection ----
struct PrefsState {
  PrefsClass gPrefs;
  bool gPrefsLoaded = false;
  qint32 gPrefsListIndex = 0; // page of the preferences window shown last
  RVPrefsClass gRVPrefs;
  bool gRVPrefsLoaded = false;
  PersonsListClass gDoctors;
  PersonsListClass gResidents;
  PersonsListClass gPlanners;
  WindowsStateClass gWindowsStates;
  HelpClass gQelHelp;

  bool gLocalDBConnected = false;
  bool gServerDBConnected = false;
  QString gConnectionID;
  QString gConnectionAddress;
  QString gConnectionUsername;
  bool gMailSent = false; // the scheduled mail went out in this hour

  friend bool operator==(const PrefsState &, const PrefsState &) = default;
};
inline PrefsState gPrefsState;
inline auto &gPrefs = gPrefsState.gPrefs;
inline auto &gPrefsLoaded = gPrefsState.gPrefsLoaded;
inline auto &gPrefsListIndex = gPrefsState.gPrefsListIndex;
inline auto &gRVPrefs = gPrefsState.gRVPrefs;
inline auto &gRVPrefsLoaded = gPrefsState.gRVPrefsLoaded;
inline auto &gDoctors = gPrefsState.gDoctors;
inline auto &gResidents = gPrefsState.gResidents;
inline auto &gPlanners = gPrefsState.gPlanners;
inline auto &gWindowsStates = gPrefsState.gWindowsStates;
inline auto &gQelHelp = gPrefsState.gQelHelp;
inline auto &gLocalDBConnected = gPrefsState.gLocalDBConnected;
inline auto &gServerDBConnected = gPrefsState.gServerDBConnected;
inline auto &gConnectionID = gPrefsState.gConnectionID;
inline auto &gConnectionAddress = gPrefsState.gConnectionAddress;
inline auto &gConnectionUsername = gPrefsState.gConnectionUsername;
inline auto &gMailSent = gPrefsState.gMailSent;

// ---- Plots: selection, frame, curves and styles, stored curves, background picture ----
struct PlotState {
  // Defined once, out of line: inlined into every caller, the copies of the
  // measured points' initializer lists draw a false -Wuninitialized from GCC
  // at -O3.
  PlotState();

  qint32 gWhichPlot = 0;
  qint32 gPlotWidth = 500;
  qint32 gPlotHeight = 500;
  qint32 gPlotFirstX = 0;
  qint32 gPlotLastX = 50;
  qint32 gPlotXmajorIncr = 5;
  bool gPlotXmajor = true;
  bool gPlotXminor = true;
  bool gPlotAutoX = false;
  bool gPlotAutoY = true;
  double gPlotLowY = 0.0;
  double gPlotHiY = 200.0;
  qint32 gPlotDivisions = 10;
  bool gPlotYmajor = true;
  bool gPlotYminor = true;
  qint32 gPlotYmajorIncr = 0;
  qint32 gNumYLogs = 12;
  qint32 gNumXLogs = 2;
  double gIsoEffectTDmax = 100;  // Gy
  double gIsoEffectDpFmax = 100; // Gy
  bool gPlotLegend = true;
  QString gFontName = QStringLiteral("System");
  qint32 gFontSizeIndex = 0;

  bool gPlotAcute = true;
  bool gPlotLate = true;
  bool gPlotDpF = false;
  bool gPlotDRF = false;
  double gPlotLateFactor = 1.0;
  bool gPlotNTCPasBED = true;
  bool gPlotLQ = true;
  bool gPlotLQL = true;
  bool gPlotLQLX = true;
  bool gPlotAlpha = true;
  bool gPlotBeta = true;
  bool gPlotN = false;
  bool gPlotDataPoints = false;
  // The curve colours and gBEDColor 0..15 are what InitBEDPlotColors restores.
  QColor gAcuteColor = gBrightRedC;
  QColor gAcute2Color = gLightRedC;
  QColor gLateColor = gBrightBlueC;
  QColor gLate2Color = gLightBlueC;
  QColor gMajorGridColor{224, 224, 224};
  QColor gMinorGridColor{244, 244, 244};
  bool gAcuteHeavy = false;
  bool gLateHeavy = false;
  bool gAcute2Heavy = false;
  bool gLate2Heavy = false;
  bool gAcuteDashed = false;
  bool gLateDashed = false;
  bool gAcute2Dashed = false;
  bool gLate2Dashed = false;
  QColor gBEDColor[17] = {{255, 64, 64}, {128, 16, 16},  {255, 127, 0},   {128, 64, 0},  {64, 255, 64},  {32, 128, 32},
                          {0, 255, 255}, {96, 150, 255}, {255, 128, 255}, {64, 16, 128}, {255, 175, 32}, gBlackC,
                          gBlackC,       gBlackC,        gBlackC,         gBlackC,       gBlackC}; // 16 never set
  bool gBEDHeavy[17] = {};
  bool gBEDDashed[17] = {};

  // Stored isoeffect curves (InitGlobals: sixteen, the first enabled) and measured survival points
  QList<IsoEffectClass> gIsoEffectPlotData;
  qint32 gPlotDataIndex = 0;
  QList<double> gXData = {0, 94.2, 184.3, 325.6, 506.8, 665.8, 829, 991.3, 1144.8}; // cGy
  QList<double> gYData = {1, 0.8, 0.6, 0.28, 0.088, 0.019, 0.0059, 0.0018, 0.0005}; // surviving fraction

  // Background picture of the dose-response and isoeffect plots
  bool gPlotPic = false;
  QImage gBkgPicture;            // null = none
  QString gBkgPictureFolderItem; // path of its file; empty = none
  qint32 gSrcLeft = 0;
  qint32 gSrcTop = 0;
  qint32 gSrcWidth = 500;
  qint32 gSrcHeight = 500;
  double gDestLeft = 0;
  double gDestTop = 0;
  double gDestWidth = 1;
  double gDestHeight = 1;

  friend bool operator==(const PlotState &, const PlotState &) = default;
};
inline PlotState gPlotState;
inline auto &gWhichPlot = gPlotState.gWhichPlot;
inline auto &gPlotWidth = gPlotState.gPlotWidth;
inline auto &gPlotHeight = gPlotState.gPlotHeight;
inline auto &gPlotFirstX = gPlotState.gPlotFirstX;
inline auto &gPlotLastX = gPlotState.gPlotLastX;
inline auto &gPlotXmajorIncr = gPlotState.gPlotXmajorIncr;
inline auto &gPlotXmajor = gPlotState.gPlotXmajor;
inline auto &gPlotXminor = gPlotState.gPlotXminor;
inline auto &gPlotAutoX = gPlotState.gPlotAutoX;
inline auto &gPlotAutoY = gPlotState.gPlotAutoY;
inline auto &gPlotLowY = gPlotState.gPlotLowY;
inline auto &gPlotHiY = gPlotState.gPlotHiY;
inline auto &gPlotDivisions = gPlotState.gPlotDivisions;
inline auto &gPlotYmajor = gPlotState.gPlotYmajor;
inline auto &gPlotYminor = gPlotState.gPlotYminor;
inline auto &gPlotYmajorIncr = gPlotState.gPlotYmajorIncr;
inline auto &gNumYLogs = gPlotState.gNumYLogs;
inline auto &gNumXLogs = gPlotState.gNumXLogs;
inline auto &gIsoEffectTDmax = gPlotState.gIsoEffectTDmax;
inline auto &gIsoEffectDpFmax = gPlotState.gIsoEffectDpFmax;
inline auto &gPlotLegend = gPlotState.gPlotLegend;
inline auto &gFontName = gPlotState.gFontName;
inline auto &gFontSizeIndex = gPlotState.gFontSizeIndex;
inline auto &gPlotAcute = gPlotState.gPlotAcute;
inline auto &gPlotLate = gPlotState.gPlotLate;
inline auto &gPlotDpF = gPlotState.gPlotDpF;
inline auto &gPlotDRF = gPlotState.gPlotDRF;
inline auto &gPlotLateFactor = gPlotState.gPlotLateFactor;
inline auto &gPlotNTCPasBED = gPlotState.gPlotNTCPasBED;
inline auto &gPlotLQ = gPlotState.gPlotLQ;
inline auto &gPlotLQL = gPlotState.gPlotLQL;
inline auto &gPlotLQLX = gPlotState.gPlotLQLX;
inline auto &gPlotAlpha = gPlotState.gPlotAlpha;
inline auto &gPlotBeta = gPlotState.gPlotBeta;
inline auto &gPlotN = gPlotState.gPlotN;
inline auto &gPlotDataPoints = gPlotState.gPlotDataPoints;
inline auto &gAcuteColor = gPlotState.gAcuteColor;
inline auto &gAcute2Color = gPlotState.gAcute2Color;
inline auto &gLateColor = gPlotState.gLateColor;
inline auto &gLate2Color = gPlotState.gLate2Color;
inline auto &gMajorGridColor = gPlotState.gMajorGridColor;
inline auto &gMinorGridColor = gPlotState.gMinorGridColor;
inline auto &gAcuteHeavy = gPlotState.gAcuteHeavy;
inline auto &gLateHeavy = gPlotState.gLateHeavy;
inline auto &gAcute2Heavy = gPlotState.gAcute2Heavy;
inline auto &gLate2Heavy = gPlotState.gLate2Heavy;
inline auto &gAcuteDashed = gPlotState.gAcuteDashed;
inline auto &gLateDashed = gPlotState.gLateDashed;
inline auto &gAcute2Dashed = gPlotState.gAcute2Dashed;
inline auto &gLate2Dashed = gPlotState.gLate2Dashed;
inline auto &gBEDColor = gPlotState.gBEDColor;
inline auto &gBEDHeavy = gPlotState.gBEDHeavy;
inline auto &gBEDDashed = gPlotState.gBEDDashed;
inline auto &gIsoEffectPlotData = gPlotState.gIsoEffectPlotData;
inline auto &gPlotDataIndex = gPlotState.gPlotDataIndex;
inline auto &gXData = gPlotState.gXData;
inline auto &gYData = gPlotState.gYData;
inline auto &gPlotPic = gPlotState.gPlotPic;
inline auto &gBkgPicture = gPlotState.gBkgPicture;
inline auto &gBkgPictureFolderItem = gPlotState.gBkgPictureFolderItem;
inline auto &gSrcLeft = gPlotState.gSrcLeft;
inline auto &gSrcTop = gPlotState.gSrcTop;
inline auto &gSrcWidth = gPlotState.gSrcWidth;
inline auto &gSrcHeight = gPlotState.gSrcHeight;
inline auto &gDestLeft = gPlotState.gDestLeft;
inline auto &gDestTop = gPlotState.gDestTop;
inline auto &gDestWidth = gPlotState.gDestWidth;
inline auto &gDestHeight = gPlotState.gDestHeight;

// ---- Printing and preview ----
struct PrintState {
  // US Letter portrait until start-up takes the platform's default page;
  // afterwards only the page setup and print dialogs change it.
  QPageLayout gPS{QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)};
  QString gPrintSettings;
  bool gSaveLandscape = false;
  qint32 gWhichPreview = 0;
  qint32 gPageLeft = 0;
  qint32 gPageRight = 0;
  qint32 gPageTop = 0;
  qint32 gPageBottom = 0;
  qint32 gLeftMargin = 0;
  qint32 gRightMargin = 0;
  qint32 gTopMargin = 0;
  qint32 gBottomMargin = 0;
  QString gVersion; // page footer text; the planning window sets it

  friend bool operator==(const PrintState &, const PrintState &) = default;
};
inline PrintState gPrintState;
inline auto &gPS = gPrintState.gPS;
inline auto &gPrintSettings = gPrintState.gPrintSettings;
inline auto &gSaveLandscape = gPrintState.gSaveLandscape;
inline auto &gWhichPreview = gPrintState.gWhichPreview;
inline auto &gPageLeft = gPrintState.gPageLeft;
inline auto &gPageRight = gPrintState.gPageRight;
inline auto &gPageTop = gPrintState.gPageTop;
inline auto &gPageBottom = gPrintState.gPageBottom;
inline auto &gLeftMargin = gPrintState.gLeftMargin;
inline auto &gRightMargin = gPrintState.gRightMargin;
inline auto &gTopMargin = gPrintState.gTopMargin;
inline auto &gBottomMargin = gPrintState.gBottomMargin;
inline auto &gVersion = gPrintState.gVersion;
