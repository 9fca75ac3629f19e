#include "state/globals.h"


// ---- Plan, courses and patient ----
RegimenClass gCourse[kNumCourses];
qint32 gCourseNum = 0;
RegimenClass gAlt;
RegimenClass *gActiveCourse = nullptr;
RegimenClass gRegimenClipboard;
bool gRegimenClipboardValid = false;
PatientClass gPatient;
QString gDoctorName;
QString gResidentName;
QString gPlannerName;
QString gFileName;
QString gPresetName;
RegimenClass gTempCourse[kNumCourses];
QString gTempPatientName;
QString gTempPatientID;
QString gTempDoctorName;
HolidayClass gTempHolidays;

// ---- Biological model ----
qint32 gModel = 0;
bool gAcuteEffects = false;
double gABAcute = 0;
double gABLate = 0;
qint32 gLQModeAcute = 0;
qint32 gLQModeLate = 0;
double gDTAcute = 0;
double gDTLate = 0;
bool gUse2ABAcute = false;
bool gUse2ABLate = false;
double gDTkAcute = 0;
double gDTkLate = 0;
double gGARatioAcute = 0;
double gGARatioLate = 0;
bool gUseTangentAcute = false;
bool gUseTangentLate = false;
bool gInclProlif = false;
bool gGenericProlif = false;
QString gAcuteName;
QString gLateName;

// ---- Plan totals ----
double gAcuteBED = 0;
double gLateBED = 0;
double gTDF = 0;
double gAcutePC = 0;
double gLateRC = 0;
double gTotalDose = 0;
qint32 gTotalDays = 0;
double gTotalAcutePC = 0;
double gTotalLatePC = 0;
qint32 gTotalNumFractions = 0;

// ---- Plan dates and holidays ----
QelDate gMinStartDate;
QelDate gMaxEndDate;
double gSecondsPerDay = 0;
HolidayClass gHolidays;
QString gHolidaysFileName;
HolidayClass gUserHolidays;
bool gCalendarChanged = false;

// ---- Tolerance selection ----
qint32 gTDindex = 0;
qint32 gTDColumn = 0;
double gTDDosePerFraction = 0;
bool gListNTTasBED = false;

// ---- Status flags ----
bool gBiologyDirty = false;
bool gUserCanceled = false;

// ---- Database connection ----
bool gLocalDBConnected = false;
bool gServerDBConnected = false;
QString gConnectionID;
QString gConnectionAddress;
QString gConnectionUsername;

QString gVersion;

// ---- Lookup tables ----
QList<QString> gCourseName;
QList<qint32> gCourseMenuToType;
QList<qint32> gCourseTypeToMenu;
QList<QString> gLQModeName;
QList<qint32> gIsotope;
QList<qint32> gMonthLen;
QList<QString> gMonthName;
QList<QString> gWeekDays;
QList<QString> gLongWeekDays;

// ---- Reference data ----
QList<QelClass> gAcute;
QList<QelClass> gLate;
qint32 gNumAcute = 0;
qint32 gNumLate = 0;
bool gFileDataValid = false;
QList<ToleranceClass> gTolerance;
qint32 gNumTolerances = 0;
bool gToleranceDataValid = false;
QList<PresetClass> gPresets;
qint32 gNumPresets = 0;
qint32 gBufferOffset = 0;
qint32 gBufferNumLines = 0;

// ---- Settings objects and lists ----
PrefsClass gPrefs;
bool gPrefsLoaded = false;
RVPrefsClass gRVPrefs;
bool gRVPrefsLoaded = false;
PersonsListClass gDoctors;
PersonsListClass gResidents;
PersonsListClass gPlanners;
WindowsStateClass gWindowsStates;
HelpClass gQelHelp;

// ---- Named colours ----
QColor gBlackC(0, 0, 0);
QColor gWhiteC(0, 0, 0);
QColor gDarkGrayC(0, 0, 0);
QColor gMediumGrayC(0, 0, 0);
QColor gLightGrayC(0, 0, 0);
QColor gBrightGrayC(0, 0, 0);
QColor gPaleGrayC(0, 0, 0);
QColor gDarkRedC(0, 0, 0);
QColor gRedC(0, 0, 0);
QColor gBrightRedC(0, 0, 0);
QColor gLightRedC(0, 0, 0);
QColor gDarkGreenC(0, 0, 0);
QColor gDarkBlueC(0, 0, 0);
QColor gBrightBlueC(0, 0, 0);
QColor gLightBlueC(0, 0, 0);
QColor gGoldC(0, 0, 0);
QColor gClockBlueC(0, 0, 0);
QColor gClockHandBlueC(0, 0, 0);
QColor gOrangeC(0, 0, 0);
QColor gYellowC(0, 0, 0);
QColor gGreenC(0, 0, 0);
QColor gCyanC(0, 0, 0);
QColor gBlueC(0, 0, 0);
QColor gTanC(0, 0, 0);

// ---- Course and day colours ----
QColor gCourse0Color(0, 0, 0);
QColor gCourse1Color(0, 0, 0);
QColor gCourse2Color(0, 0, 0);
QColor gCourse3Color(0, 0, 0);
QColor gCourse4Color(0, 0, 0);
QColor gCourse5Color(0, 0, 0);
QColor gCourse6Color(0, 0, 0);
QColor gCourse7Color(0, 0, 0);
QColor gCourseColor[10];
QColor gDayColor[8];
qint32 gGray = 0;

// ---- Fonts ----
QString gFontName;
qint32 gFontSizeIndex = 0;
QList<qint32> gFontSizes;
QList<qint32> gSubscriptSizes;
QList<qint32> gTitleSizes;
QString gCalendarFontName;
qint32 gCalendarFontSizeIndex = 0;

bool gCalendarDirty = false;
bool gCalendarListDirty = false;

// ---- Plot selection and frame ----
qint32 gWhichPlot = 0;
qint32 gPlotWidth = 0;
qint32 gPlotHeight = 0;
qint32 gPlotFirstX = 0;
qint32 gPlotLastX = 0;
qint32 gPlotXmajorIncr = 0;
bool gPlotXmajor = false;
bool gPlotXminor = false;
bool gPlotAutoX = false;
bool gPlotAutoY = false;
double gPlotLowY = 0;
double gPlotHiY = 0;
qint32 gPlotDivisions = 0;
bool gPlotYmajor = false;
bool gPlotYminor = false;
qint32 gPlotYmajorIncr = 0;
qint32 gNumYLogs = 0;
qint32 gNumXLogs = 0;
double gIsoEffectTDmax = 0;
double gIsoEffectDpFmax = 0;
bool gPlotLegend = false;

// ---- Curves and styles ----
bool gPlotAcute = false;
bool gPlotLate = false;
bool gPlotDpF = false;
bool gPlotDRF = false;
double gPlotLateFactor = 0;
bool gPlotNTCPasBED = false;
bool gPlotLQ = false;
bool gPlotLQL = false;
bool gPlotLQLX = false;
bool gPlotAlpha = false;
bool gPlotBeta = false;
bool gPlotN = false;
bool gPlotDataPoints = false;
QColor gAcuteColor(0, 0, 0);
QColor gAcute2Color(0, 0, 0);
QColor gLateColor(0, 0, 0);
QColor gLate2Color(0, 0, 0);
QColor gMajorGridColor(0, 0, 0);
QColor gMinorGridColor(0, 0, 0);
bool gAcuteHeavy = false;
bool gLateHeavy = false;
bool gAcute2Heavy = false;
bool gLate2Heavy = false;
bool gAcuteDashed = false;
bool gLateDashed = false;
bool gAcute2Dashed = false;
bool gLate2Dashed = false;
QColor gBEDColor[17];
bool gBEDHeavy[17] = {};
bool gBEDDashed[17] = {};

// ---- Stored curves and measured points ----
QList<IsoEffectClass> gIsoEffectPlotData;
qint32 gPlotDataIndex = 0;
QList<double> gXData;
QList<double> gYData;

// ---- Background picture ----
bool gPlotPic = false;
QImage gBkgPicture;
QString gBkgPictureFolderItem;
qint32 gSrcLeft = 0;
qint32 gSrcTop = 0;
qint32 gSrcWidth = 0;
qint32 gSrcHeight = 0;
double gDestLeft = 0;
double gDestTop = 0;
double gDestWidth = 0;
double gDestHeight = 0;

double gPi = 0;
double gD2R = 0;

// ---- Printing and preview ----
QPageLayout gPS;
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

// ---- Outlook and mail ----
bool gAuto2WeekOutlook = false;
double g2WeekOutlookStartDate = 0;
bool gMailSent = false;

qint32 gPrefsListIndex = 0;
