#include "state/globals.h"

#include <QMarginsF>
#include <QPageSize>

#include "state/textcolor.h"

namespace {

// Values the start-up sequence leaves at their program-start zero, false,
// empty or none. Restored here too so that a later call starts from scratch.
void ResetProgramStartValues() {
  gCourseNum = 0;
  gActiveCourse = nullptr;
  gResidentName.clear();
  gTempPatientName.clear();
  gTempPatientID.clear();
  gTempDoctorName.clear();
  gTotalDose = 0;
  gTotalDays = 0;
  gPlotYmajorIncr = 0;
  gVersion.clear();
  gQelHelp = HelpClass();
  gAcute.clear();
  gLate.clear();
  gTolerance.clear();
  gNumTolerances = 0;
  gToleranceDataValid = false;
  gListNTTasBED = false;
  gPlotPic = false;
  gCourseColor[9] = QColor(0, 0, 0);
  gDayColor[7] = QColor(0, 0, 0);
  gBEDColor[16] = QColor(0, 0, 0);
  gBEDHeavy[16] = false;
  gBEDDashed[16] = false;
}

} // namespace

void InitGlobals() {
  ResetProgramStartValues();

  // 1. Preferences first: the courses below take their weekdays from them.
  gPrefs = PrefsClass();
  gPrefs.Init();
  gPrefsLoaded = false;
  gPrefsListIndex = 0;

  // 2. Logarithmic axes and the background picture.
  gNumYLogs = 12;
  gNumXLogs = 2;
  gIsoEffectTDmax = 100;
  gIsoEffectDpFmax = 100;
  gBkgPictureFolderItem.clear();
  gBkgPicture = QImage();
  gSrcLeft = 0;
  gSrcTop = 0;
  gSrcWidth = 500;
  gSrcHeight = 500;
  gDestLeft = 0;
  gDestTop = 0;
  gDestWidth = 1;
  gDestHeight = 1;

  // 3.-4. Record-and-verify settings; window positions come from the screen later.
  gRVPrefs = RVPrefsClass();
  gRVPrefs.Init();
  gRVPrefsLoaded = false;
  gWindowsStates = WindowsStateClass();

  // 5. Database connection.
  gConnectionID.clear();
  gConnectionAddress.clear();
  gConnectionUsername.clear();
  gServerDBConnected = false;
  gLocalDBConnected = false;
  gMailSent = false;

  // 6.
  gFileName.clear();
  gPi = 3.14159;
  gD2R = gPi / 180;
  gSecondsPerDay = 86400.0;

  // 7.
  gGray = 240;
  gTotalNumFractions = 0;
  gTDDosePerFraction = 180;
  gTDindex = -1;
  gTDColumn = 5;
  gTotalAcutePC = 0;
  gTotalLatePC = 0;
  gHolidaysFileName = QStringLiteral("USA");

  // 8.
  gSaveLandscape = false;
  gCalendarChanged = false;
  gCalendarDirty = false;
  gCalendarListDirty = false;
  gBiologyDirty = false;
  gFileDataValid = false;

  // 9. Model.
  gModel = 0;
  gLQModeAcute = 0;
  gLQModeLate = 0;
  gAcuteBED = 0;
  gLateBED = 0;
  gAcutePC = 0;
  gLateRC = 0;
  gTDF = 0;
  gABAcute = 10;
  gABLate = 3;
  gDTAcute = 20;
  gDTLate = 6;
  gDTkAcute = 1;
  gDTkLate = 1;
  gGARatioAcute = 5;
  gGARatioLate = 5;
  gUse2ABAcute = true;
  gUse2ABLate = true;
  gUseTangentAcute = true;
  gUseTangentLate = true;
  gAcuteEffects = true;
  gInclProlif = false;
  gGenericProlif = true;
  gAcuteName = QStringLiteral("none");
  gLateName = QStringLiteral("none");
  gPresetName = QStringLiteral("none");

  // 10. Plot settings, preview document and the page box.
  gWhichPlot = 0;
  gPlotWidth = 500;
  gPlotHeight = 500;
  gPlotFirstX = 0;
  gPlotLastX = 50;
  gPlotXmajorIncr = 5;
  gPlotXmajor = true;
  gPlotXminor = true;
  gPlotAutoX = false;
  gPlotAutoY = true;
  gPlotLowY = 0.0;
  gPlotHiY = 200.0;
  gPlotDivisions = 10;
  gPlotYmajor = true;
  gPlotYminor = true;
  gPlotLegend = true;
  gPlotAcute = true;
  gPlotLate = true;
  gPlotDpF = false;
  gPlotDRF = false;
  gPlotLateFactor = 1.0;
  gPlotLQ = true;
  gPlotLQL = true;
  gPlotLQLX = true;
  gPlotAlpha = true;
  gPlotBeta = true;
  gPlotN = false;
  gPlotDataPoints = false;
  gAcuteHeavy = false;
  gLateHeavy = false;
  gAcute2Heavy = false;
  gLate2Heavy = false;
  gAcuteDashed = false;
  gLateDashed = false;
  gAcute2Dashed = false;
  gLate2Dashed = false;
  gPlotNTCPasBED = true;
  gListNTTasBED = false;
  gWhichPreview = 0;
  gAuto2WeekOutlook = true;
  gPageLeft = gPageRight = gPageTop = gPageBottom = 0;
  gLeftMargin = gRightMargin = gTopMargin = gBottomMargin = 0;

  // 11.
  gNumAcute = 0;
  gNumLate = 0;

  // 12.
  gPatient = PatientClass();
  gPatient.Init();
  gDoctorName.clear();
  gPlannerName.clear();

  // 13.-14. Plan dates and the manual outlook start at noon of today.
  gMinStartDate = QelDate::Today();
  gMaxEndDate = QelDate::Today();
  g2WeekOutlookStartDate = gMinStartDate.TotalSeconds();

  // 15.
  gFontName = QStringLiteral("System");
  gCalendarFontName = QStringLiteral("System");
  gFontSizeIndex = 0;
  gCalendarFontSizeIndex = 0;

  // 16. Tables.
  gXData = {0, 94.2, 184.3, 325.6, 506.8, 665.8, 829, 991.3, 1144.8};
  gYData = {1, 0.8, 0.6, 0.28, 0.088, 0.019, 0.0059, 0.0018, 0.0005};
  gTitleSizes = {0, 11, 12, 13, 14, 15, 16, 18, 20, 24, 28, 36};
  gFontSizes = {0, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 30};
  gSubscriptSizes = {0, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24};
  gCourseMenuToType = {0, 5, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  gCourseTypeToMenu = {0, 2, 3, 4, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  gCourseName = {QStringLiteral("EBRT"), QStringLiteral("SRS"), QStringLiteral("HDR"),
                 QStringLiteral("LDR"), QStringLiteral("Perm"), QStringLiteral("SBRT")};
  while (gCourseName.size() < 16)
    gCourseName.append(QStringLiteral("?"));
  gMonthLen = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  gLQModeName = {QStringLiteral("LQ"), QStringLiteral("LQ-L"), QStringLiteral("?")};
  gWeekDays = {"S", "M", "T", "W", "T", "F", "S"};
  gLongWeekDays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  gMonthName = {"?",    "January", "February",  "March",   "April",    "May",     "June",
                "July", "August",  "September", "October", "November", "December"};
  gIsotope = {60, 103, 125, 137, 192, 198, 222, 226, 0, 0, 0, 0, 0, 0};

  // 17. Holiday lists copy gMonthName when initialised.
  gHolidays = HolidayClass();
  gHolidays.Init();
  gUserHolidays = HolidayClass();
  gUserHolidays.Init();
  gTempHolidays = HolidayClass();
  gTempHolidays.Init();

  // 18.
  gDoctors = PersonsListClass();
  gDoctors.Init();
  gResidents = PersonsListClass();
  gResidents.Init();
  gPlanners = PersonsListClass();
  gPlanners.Init();

  // 19.
  gUserCanceled = false;

  // 20. The palette.
  gBlackC = QColor(0, 0, 0);
  gDarkGrayC = QColor(64, 64, 64);
  gDarkRedC = QColor(128, 0, 0);
  gDarkGreenC = QColor(0, 128, 0);
  gDarkBlueC = QColor(0, 0, 128);
  gMediumGrayC = QColor(128, 128, 128);
  gLightGrayC = QColor(192, 192, 192);
  gBrightGrayC = QColor(224, 224, 224);
  gPaleGrayC = QColor(244, 244, 244);
  gWhiteC = QColor(255, 255, 255);
  gBrightRedC = QColor(255, 64, 64);
  gLightRedC = QColor(255, 128, 128);
  gLightBlueC = QColor(156, 226, 209);
  gBrightBlueC = QColor(64, 64, 255);
  gGoldC = QColor(255, 175, 32);
  gClockBlueC = QColor(79, 129, 203);
  gClockHandBlueC = QColor(157, 178, 226);
  gRedC = QColor(255, 0, 0);
  gOrangeC = QColor(255, 127, 0);
  gYellowC = QColor(255, 255, 0);
  gGreenC = QColor(128, 255, 128);
  gCyanC = QColor(0, 255, 255);
  gBlueC = QColor(96, 150, 255);
  gTanC = QColor(229, 191, 146);

  // 21. Curve colours copy the palette, so they come after it.
  InitBEDPlotColors();
  InitBEDPlotHeavy();
  InitBEDPlotDashed();

  // 22.
  gDayColor[0] = gLightRedC;
  gDayColor[1] = gOrangeC;
  gDayColor[2] = gYellowC;
  gDayColor[3] = gGreenC;
  gDayColor[4] = gCyanC;
  gDayColor[5] = gBlueC;
  gDayColor[6] = gTanC;

  // 23.
  gCourse0Color = QColor(255, 255, 224);
  gCourse1Color = QColor(216, 255, 216);
  gCourse2Color = QColor(192, 224, 255);
  gCourse3Color = QColor(255, 224, 224);
  gCourse4Color = QColor(229, 191, 146);
  gCourse5Color = QColor(200, 224, 192);
  gCourse6Color = QColor(212, 255, 255);
  gCourse7Color = QColor(240, 200, 240);
  gCourseColor[0] = gCourse0Color;
  gCourseColor[1] = gCourse1Color;
  gCourseColor[2] = gCourse2Color;
  gCourseColor[3] = gCourse3Color;
  gCourseColor[4] = gCourse4Color;
  gCourseColor[5] = gCourse5Color;
  gCourseColor[6] = gCourse6Color;
  gCourseColor[7] = gCourse7Color;
  gCourseColor[8] = gWhiteC;

  // 24. Courses take their colour and the preference weekdays.
  for (int i = 0; i < kNumCourses; ++i) {
    gCourse[i] = RegimenClass();
    gCourse[i].Init(i);
    gTempCourse[i] = RegimenClass();
    gTempCourse[i].Init(i);
  }

  // 25. Sixteen stored curves, the first one enabled.
  gIsoEffectPlotData.clear();
  for (int i = 0; i < kNumIsoEffectCurves; ++i)
    gIsoEffectPlotData.append(IsoEffectClass());
  gPlotDataIndex = 0;
  gIsoEffectPlotData[gPlotDataIndex].enable = true;

  // 26.
  gRegimenClipboard = RegimenClass();
  gRegimenClipboard.Init(0);
  gRegimenClipboardValid = false;

  // 27.
  gAlt = RegimenClass();
  gAlt.Init(0);
  gAlt.name = QStringLiteral("Equivalent regimen");
  gAlt.bColor = gWhiteC;

  // 28.
  gNumPresets = 0;
  gPresets.clear();

  // 29.
  gPrintSettings.clear();
  gBufferNumLines = 0;
  gBufferOffset = 0;

  // 30. US Letter portrait, the layout every document is drawn for until the
  // page setup dialog changes it.
  gPS = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
