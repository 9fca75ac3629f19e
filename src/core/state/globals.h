#pragma once

// The program's module-level state: its settings (preferences, staff lists,
// reference data, print state), one instance of each, shared by every window
// and computation on the user-interface thread. The plan is no part of it:
// every part of a plan is a member of its OpenPlan.
//
// Each value is declared once, with its start-up value, in the group of its
// owner: a struct whose members carry the names code uses, one instance of it,
// and under each member a program-wide name that refers to it. InitGlobals()
// resets a group by assigning a fresh instance, so no value can be forgotten by
// a reset, and then creates what needs more than a default (lists). Values
// that never change are constants and need no reset.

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

// ---- Printing and preview ----
struct PrintState {
  // US Letter portrait until start-up takes the platform's default page;
  // afterwards only the page setup and print dialogs change it.
  QPageLayout gPS{QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)};
  QString gPrintSettings;
  bool gSaveLandscape = false;
  QString gVersion; // page footer text; the planning window sets it

  friend bool operator==(const PrintState &, const PrintState &) = default;
};
inline PrintState gPrintState;
inline auto &gPS = gPrintState.gPS;
inline auto &gPrintSettings = gPrintState.gPrintSettings;
inline auto &gSaveLandscape = gPrintState.gSaveLandscape;
inline auto &gVersion = gPrintState.gVersion;
