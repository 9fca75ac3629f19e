// The plan file's byte layout, its course blocks and every older layout the
// reader still takes. Older files are built here field by field from the
// documented layouts, since no file of an old release is kept.

#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/courseblock.h"
#include "model/plausible.h"
#include "plan/planfile.h"
#include "platform/binarystream.h"
#include "platform/version.h"
#include "state/globals.h"

#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Plan files hold numbers big-endian, so these two read raw bytes at a fixed offset without going
// through BinaryReader. Neither checks bounds: the caller must keep at + 4 (or at + 8 in DoubleAt)
// within the array.
qint32 Int32At(const QByteArray &b, qint64 at) { return qFromBigEndian<qint32>(b.constData() + at); }
// The bits are byte-swapped as an integer first and then copied into the double. A swapped pattern
// held in a double could be a signalling NaN, and a pointer cast would break the aliasing rules.
double DoubleAt(const QByteArray &b, qint64 at) {
  const quint64 bits = qFromBigEndian<quint64>(b.constData() + at);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// ---- Course block fixtures -------------------------------------------------

struct BlockFields {
  int v = QelVersion::kV; // below 100: the oldest layout, no version Int32
  qint32 type = 0;
  // Bit d stands for weekday d with Sunday as bit 0, so 62 = 2 + 4 + 8 + 16 + 32 is Monday to
  // Friday.
  qint32 mask = 62;
  double doseTxPct = 90;
  double doseRxPct = 95;
  bool useLateRepair = true;
  double startSeconds = 3'700'000'000.0 + 43200;
  double totalDose = 5000;
  QString name = QStringLiteral("Fixture");
  QString comment = QStringLiteral("note");
  std::array<QString, 6> reserved{QStringLiteral("string2"), QStringLiteral("string3"), QStringLiteral("string4"),
                                  QStringLiteral("string5"), QStringLiteral("string6"), QStringLiteral("string7")};
};

// Writes a block the way release s.v did, independently of RegimenClass::Write, so that a mistake
// shared by the program's writer and reader still shows. The field order is the layout itself;
// moving a line shifts everything behind it.
void WriteBlock(BinaryWriter &w, const BlockFields &s) {
  // Without the version the block starts with its type. The reader has to tell the two apart by
  // size: a first Int32 below 100 is a type, anything from 100 up is a version.
  if (s.v >= 100)
    w.WriteInt32(s.v);
  w.WriteInt32(s.type);
  // With version and type in front, these twelve are Int32 number 2 to 13 of the block. That puts
  // the 250, the saved dose per fraction, at byte 4 * 11 and the mask that follows at byte 4 * 14.
  for (qint32 i : {1, 99, 99, 33, 25, 3, 192, 7, 5, 250, 4, 1})
    w.WriteInt32(i);
  w.WriteInt32(s.mask);
  w.WriteInt32(5000);
  w.WriteInt32(20);
  for (double d : {1.1, 0.2, 60.0, 12.0, 70.0, 1.2, 250.0, 21.0, 1.5, -0.2, 10.0, 0.5, 0.3, 3.0, 0.35, 0.035})
    w.WriteDouble(d);
  // Release 123 inserted this group in the middle of the doubles, not at the end. It holds
  // LateRepair, NTCP_N0, five values the tests do not look at, and doseTxPct. A reader that missed
  // it would take 0.25 for doseRxPct.
  if (s.v >= 123) {
    w.WriteDouble(0.25);
    w.WriteDouble(7);
    // An odd value such as 9.9 shows up at once if one of these five is read into a neighbouring
    // field.
    for (int i = 0; i < 5; ++i)
      w.WriteDouble(9.9);
    w.WriteDouble(s.doseTxPct);
  }
  w.WriteDouble(s.doseRxPct);
  for (double d : {80.0, 90.0, 5.0, 0.1, s.totalDose, s.startSeconds, s.startSeconds + 86400 * 30})
    w.WriteDouble(d);
  // The sixth flag is useLateRepair. It is written in all layouts, although the reader takes it
  // from release 141 on and not before.
  for (bool b : {true, true, true, false, false, s.useLateRepair, true, false})
    w.WriteBoolean(b);
  // The first three are AcuteIntended, LateIntended and useTminus1. useTminus1 is stored false so
  // that it differs from the true that CourseWithMarkers sets.
  if (s.v >= 155) {
    for (bool b : {true, true, false, true, true, true, true, true})
      w.WriteBoolean(b);
  }
  w.WritePString(s.name);
  // The six strings between name and comment have varying lengths, so the comment arrives intact
  // just when each of them was skipped by its own length.
  for (const QString &r : s.reserved)
    w.WritePString(r);
  w.WritePString(s.comment);
}

// The fields every layout holds, as WriteBlock wrote them.
void CheckCommonFields(const RegimenClass &c, const BlockFields &s) {
  QCOMPARE(c.type, s.type);
  QCOMPARE(c.EBRTLockedField, 1);
  // The expected numbers are the literals in WriteBlock: 33, 25, 3, 192 and 7 are entries four to
  // eight of its twelve integers. Change both places together.
  QCOMPARE(c.numDays, 33);
  QCOMPARE(c.numFractions, 25);
  QCOMPARE(c.LDRLockedField, 3);
  QCOMPARE(c.isotope, 192);
  QCOMPARE(c.gap, 7);
  QCOMPARE(c.savedosePerFrac, 250.0);
  QCOMPARE(c.TxDaysPerWk, 4);
  QCOMPARE(c.sequence, 1);
  QCOMPARE(c.savetotalDose, 5000.0);
  QCOMPARE(c.savenumFractions, 20);
  QCOMPARE(c.TDF, 1.1);
  QCOMPARE(c.RxFrac, 250.0);
  QCOMPARE(c.Beta, 0.035);
  QCOMPARE(c.AcuteBED, 80.0);
  QCOMPARE(c.LateRC, 0.1);
  QCOMPARE(c.totalDose, s.totalDose);
  QCOMPARE(c.startDate.TotalSeconds(), s.startSeconds);
  QCOMPARE(c.endDate.TotalSeconds(), s.startSeconds + 86400 * 30);
  QVERIFY(c.BID && c.include && c.planComplete && !c.useK && !c.matchTR && c.simulation && !c.autoStart);
  QCOMPARE(c.name, s.name);
  QCOMPARE(c.NTCP_comment, s.comment);
}

// Values that differ from what WriteBlock stores. After a Read, a marker still in place means the
// field was left alone, and a changed one means it was read or reset: LateRepair is 0.25 if read
// and 0.75 if kept.
RegimenClass CourseWithMarkers() {
  RegimenClass c;
  c.LateRepair = 0.75;
  c.NTCP_N0 = 42;
  c.doseTxPct = 77;
  c.AcuteIntended = true;
  c.LateIntended = true;
  c.useTminus1 = true;
  return c;
}

// ---- Plan fixtures ---------------------------------------------------------

struct PlanFields {
  int v = QelVersion::kV;
  qint32 courseCount = 8; // the stored count of section 1
  // Set apart from courseCount so that a file can claim more blocks than it holds, as scanRefusals
  // needs.
  int blocksWritten = -1; // -1: as many as the layout of v holds
  qint32 courseNum = 3;
  qint32 numYLogs = 9;
  qint32 calendarSize = 3; // the calendar's text size index
  qint32 plotSize = 2;     // the plots' text size index
  qint32 firstX = 5;       // the plots' X range
  qint32 lastX = 60;
  qint32 divisions = 8; // of the plots' manual Y range
  double tdDose = 200;
  double dtkLate = 2;
  QString gender = QStringLiteral("m");
  QString holidays = QStringLiteral("Canada");
  qint32 points = 3;
  qint32 curves = 16;
  // Start of the first course. Each later block starts one day, 86400 seconds, after the one
  // before.
  double firstStart = 3'700'000'000.0 + 43200;
};

// Number of course blocks in the file, not counting the alternative course in front of them. An
// explicit blocksWritten wins; then release 107 has 16 and older ones 4 whatever courseCount says.
// With the default count of 8, release 106 gives 4 and release 108 gives 8.
int BlocksOf(const PlanFields &s) {
  if (s.blocksWritten >= 0)
    return s.blocksWritten;
  if (s.v == 107)
    return 16;
  if (s.v < 107)
    return 4;
  return s.courseCount;
}

// Each colour has components found in no other, so a colour read into the wrong field cannot pass
// by chance.
const QColor kFileAcute(1, 2, 3), kFileLate(4, 5, 6), kFileLate2(7, 8, 9), kFileAcute2(10, 11, 12);
const QColor kFileMajor(13, 14, 15), kFileMinor(16, 17, 18);

// QColor::name() gives "#rrggbb". The '#' is replaced by "&h" and the digits are put in upper
// case: QColor(1, 2, 3) becomes "&h010203".
QString Hex(const QColor &c) { return QStringLiteral("&h") + c.name().mid(1).toUpper(); }

// Builds a plan file as release s.v wrote it. Each condition on v marks the release that added a
// group. Groups stand in file order, which is not the order of their release: the flags added
// after 138 come before the sixteen added after 130. Both the order and the exact limits matter,
// since a misplaced group shifts all that follows.
QByteArray PlanFixture(const PlanFields &s) {
  const int v = s.v;
  BinaryWriter w;
  // The version is the one part common to all releases. Up to 101 the fixture ends here, which the
  // scan tests use as a file that holds nothing else.
  w.WriteInt32(v);
  if (v <= 101)
    return w.Data();
  // Section 1.
  for (qint32 i : {s.courseNum, 1, 2, s.courseCount, s.lastX, 4, s.plotSize})
    w.WriteInt32(i);
  // With the version and the seven integers before it taking 32 bytes, this group starts at byte
  // 32. The last value, 1, is gTDindex and lands at byte 60, as headFieldOffsets expects.
  if (v > 113)
    for (qint32 i : {600, 400, s.firstX, s.divisions, s.calendarSize, s.numYLogs, 6, 1})
      w.WriteInt32(i);
  if (v > 129)
    for (qint32 i : {11, 12, 13, 14, 15, 16, 3, 0})
      w.WriteInt32(i);
  // The first two are the LQ modes for acute and late effects. Note the >= here, while the flag
  // group in section 3 needs a release above 138: a 138 file has the modes but not those flags.
  if (v >= 138)
    for (qint32 i : {1, 1, 0, 0, 0, 0, 0, 0})
      w.WriteInt32(i);
  // Section 2.
  for (double d : {2.5, s.tdDose, 8.0, 2.0, 0.0, 10.0, 150.0, 0.9, 3'600'000'000.0, 0.5, 0.6, 0.1, 0.2, 18.0, 5.0, 0.0})
    w.WriteDouble(d);
  if (v > 135)
    for (double d : {120.0, 15.0, 3.0, s.dtkLate, 4.0, 6.0, 0.0, 0.0})
      w.WriteDouble(d);
  // Section 3: every stored flag the opposite of the start-up value.
  for (bool b : {false, false, true, false, false, false, false, false})
    w.WriteBoolean(b);
  if (v > 124)
    for (int i = 0; i < 8; ++i)
      w.WriteBoolean(false);
  if (v > 128)
    for (int i = 0; i < 8; ++i)
      w.WriteBoolean(true);
  // The last flag of this group is gPlotDpF, at byte 351 when all earlier groups are present.
  if (v > 131)
    for (bool b : {true, true, false, false, false, false, false, true})
      w.WriteBoolean(b);
  // The fourth flag is gPlotAutoX and the sixth gListNTTasBED. Both are stored true against
  // markers of false.
  if (v > 138)
    for (bool b : {false, false, false, true, false, true, false, false})
      w.WriteBoolean(b);
  // The two patterns differ so that the heavy and dashed lists cannot be swapped unseen. Index 3
  // is heavy (3 % 3 == 0) but not dashed, and index 5 is dashed (5 % 4 == 1) but not heavy.
  if (v > 130)
    for (int i = 0; i < 16; ++i)
      w.WriteBoolean(i % 3 == 0);
  if (v > 131)
    for (int i = 0; i < 16; ++i)
      w.WriteBoolean(i % 4 == 1);
  // Section 4.
  for (const char *t : {"AcuteT", "LateT", "rev2", "Res", "Doe", "Plan", "PresetP", "Doc"})
    w.WritePString(QString::fromLatin1(t));
  if (v > 105) {
    w.WritePString(QStringLiteral("ID42"));
    w.WritePString(s.holidays);
    for (const char *t : {"Lung", "T2", "RTOG", "misc"})
      w.WritePString(QString::fromLatin1(t));
    w.WritePString(s.gender);
    w.WritePString(QStringLiteral("cc@example.org"));
  }
  // Colours joined the file after 112. Files of 113 to 127 carry the two grid colours as well, but
  // the reader puts its own greys in their place, which olderLayouts checks.
  if (v > 112) {
    for (const QColor &c : {kFileAcute, kFileLate, kFileLate2, kFileAcute2, kFileMajor, kFileMinor})
      w.WritePString(Hex(c));
    w.WritePString(QStringLiteral("000000"));
    w.WritePString(QStringLiteral("000000"));
  }
  // The curve number is the red component, so curve 4 must come back as QColor(4, 100, 200) and a
  // list shifted by one is noticed.
  if (v > 126)
    for (int i = 0; i < 16; ++i)
      w.WritePString(Hex(QColor(i, 100, 200)));
  if (v > 112) {
    w.WritePString(QStringLiteral("Helvetica"));
    w.WritePString(QStringLiteral("Times"));
    for (int i = 0; i < 6; ++i)
      w.WritePString(QStringLiteral("none"));
  }
  // Sections 5 and 6: blocks in the layout of the file's own release.
  BlockFields alt;
  alt.v = v;
  alt.name = QStringLiteral("Alt");
  WriteBlock(w, alt);
  for (int i = 0; i < BlocksOf(s); ++i) {
    BlockFields b;
    b.v = v;
    // Name, dose and start date all carry the block's number, so the tests can tell which block
    // ended up in which course. Block 16 has a total dose of 1015.
    b.name = QStringLiteral("Block %1").arg(i + 1);
    b.totalDose = 1000 + i;
    b.startSeconds = i == 0 ? s.firstStart : s.firstStart + 86400 * i;
    WriteBlock(w, b);
  }
  // Section 7: one dated user holiday.
  if (v > 104) {
    w.WriteInt32(1);
    // The year was put in front of the other numbers in release 109. For 105 to 108 the reader
    // finds none, and the holiday's year comes back as 0.
    if (v >= 109)
      w.WriteInt32(2015);
    for (qint32 i : {7, 3, 8, 1})
      w.WriteInt32(i);
    w.WritePString(QStringLiteral("Skip"));
    w.WritePString(QStringLiteral("user"));
  }
  // Section 8.
  if (v > 125) {
    w.WriteInt32(s.points);
    // A zero or negative count is stored as it is, with no points after it. Otherwise the values
    // are 1/2, 1/3, 1/4 and so on; the third, 0.25, is exact and easy to compare.
    for (int i = 0; i < s.points; ++i) {
      w.WriteDouble(100.0 * (i + 1));
      w.WriteDouble(1.0 / (i + 2));
    }
  }
  // Section 9.
  if (v > 136) {
    w.WriteInt32(s.curves);
    for (int i = 0; i < s.curves; ++i) {
      // Each curve writes itself here, so unlike the course blocks this section depends on
      // IsoEffectClass::Write. BED is 50 + i: curve 5 reads back as 55.
      IsoEffectClass c;
      c.enable = true;
      c.BED = 50 + i;
      c.courseNum = i % 8;
      c.Write(w);
    }
  }
  return w.Data();
}

// Module state set to values no fixture holds, so that "kept" can be told
// from "read".
void SetPreviousMarkers() {
  // The plot part is changed on this copy and assigned in one go at the end. An edit made straight
  // to the open plan's plots in between would be overwritten by that Assign.
  PlotState plot = Plots(); // handed to the plot part at the end
  plot.gPlotWidth = 321;
  OpenPlan::Get().Tolerance().SetOrgan(9);
  plot.gSrcLeft = 77;
  plot.gNumXLogs = 5;
  plot.gIsoEffectTDmax = 55;
  EditPlanBio([&](BiologyState &b) { b.gDTkLate = 1.5; });
  plot.gPlotAlpha = true;
  plot.gAcute2Heavy = false;
  gSaveLandscape = false;
  plot.gPlotAutoX = false;
  OpenPlan::Get().Tolerance().SetListAsBED(false);
  for (int i = 0; i < 16; ++i) {
    plot.gBEDHeavy[i] = false;
    plot.gBEDDashed[i] = false;
    plot.gBEDColor[i] = QColor(250, 250, 250);
  }
  EditPlan([](PlanState &p) { p.gPatient.ID = QStringLiteral("prevID"); });
  ChangeCalendar([&](CalendarState &c) { c.gHolidaysFileName = QStringLiteral("USA"); });
  plot.gAcuteColor = QColor(201, 202, 203);
  plot.gMajorGridColor = QColor(1, 1, 1);
  plot.gFontName = QStringLiteral("PrevFont");
  // These two do not survive an older file. Below release 138 the reader sets both modes to 0, so
  // the marker of 1 shows that they were reset and not kept.
  EditPlanBio([&](BiologyState &b) {
    b.gLQModeAcute = kLQModeLQL;
    b.gLQModeLate = kLQModeLQL;
  });
  EditPlan([](PlanState &p) {
    for (int i = 0; i < kNumCourses; ++i)
      p.gCourse[i].name = QStringLiteral("Previous %1").arg(i + 1);
  });
  // The year 2000 identifies this holiday. A file with section 7 replaces the list and this entry
  // goes; an older file leaves it in place.
  MyDateClass d;
  d.schedule = 8;
  d.month = 1;
  d.day = 2;
  d.year = 2000;
  ChangeCalendar([&](CalendarState &c) { c.gUserHolidays.dateList.append(d); });
  plot.gXData = {1, 2};
  plot.gYData = {0.5, 0.25};
  // Curve 5 is the one olderLayouts looks at: -1 if the file has no curves, 55 if it does.
  plot.gIsoEffectPlotData[5].BED = -1;
  OpenPlan::Get().Plot().Assign(plot);
}

// Non-default values in every field of the head and in every course, so a
// field that is written but not read (or read into the wrong place) shows.
void MutatePlan() {
  // The courses and header, the plot settings, the biology, the tolerance
  // selection and the ESC course are changed on copies, which then become
  // the plan's.
  PlanState state = PlanNow();
  PlotState plot = Plots();
  BiologyState bio = PlanBio();
  ToleranceSelectionState tolerance = OpenPlan::Get().Tolerance().Value();
  ESCState esc = OpenPlan::Get().ESC().Value();
  CalendarState cal = CalendarNow();
  double tdf = 0;
  qint32 n = 1;
  bio.gModel = BioModel(100 + n++);
  // The counter runs on through the list, giving 102 to 120. Several of these lie outside what the
  // reader accepts and are set again below.
  for (qint32 *p : {&plot.gWhichPreview, &plot.gPlotLastX, &plot.gWhichPlot, &plot.gFontSizeIndex, &plot.gPlotWidth,
                    &plot.gPlotHeight, &plot.gPlotFirstX, &plot.gPlotDivisions, &cal.gCalendarFontSizeIndex,
                    &plot.gNumYLogs, &tolerance.gTDColumn, &tolerance.gTDindex, &plot.gSrcLeft, &plot.gSrcTop,
                    &plot.gSrcWidth, &plot.gSrcHeight, &plot.gPlotXmajorIncr, &plot.gPlotYmajorIncr, &plot.gNumXLogs})
    *p = 100 + n++;
  bio.gLQModeAcute = LQMode(100 + n++);
  bio.gLQModeLate = LQMode(100 + n++);
  // From here to gPlotDivisions the counter's values are replaced. Left at 100 or more, a text
  // size index would be cut to 11 on reading and gPlotDivisions could exceed 100.
  tolerance.gTDColumn = 9;        // a tolerance column the tables hold
  cal.gCalendarFontSizeIndex = 7; // an entry of the Size menu
  plot.gFontSizeIndex = 11;       // likewise
  plot.gPlotFirstX = 17;          // an X range Plot Settings offers
  plot.gPlotLastX = 123;
  plot.gPlotDivisions = 37; // and divisions it offers
  state.gCourseNum = 6;
  double d = 0.5;
  // Starts at 1.75 and rises by 1.25. All values are positive, which matters for
  // gTDDosePerFraction, gDTkAcute and gDTkLate: the reader replaces zero or less in them by a
  // default.
  for (double *p : {&tdf,
                    &tolerance.gTDDosePerFraction,
                    &bio.gABAcute,
                    &bio.gABLate,
                    &plot.gPlotLowY,
                    &plot.gPlotHiY,
                    &plot.gPlotLateFactor,
                    &cal.g2WeekOutlookStartDate,
                    &plot.gDestWidth,
                    &plot.gDestHeight,
                    &plot.gDestLeft,
                    &plot.gDestTop,
                    &bio.gDTAcute,
                    &bio.gDTLate,
                    &plot.gIsoEffectTDmax,
                    &plot.gIsoEffectDpFmax,
                    &bio.gDTkAcute,
                    &bio.gDTkLate,
                    &bio.gGARatioAcute,
                    &bio.gGARatioLate})
    *p = (d += 1.25);
  // Flipping makes each flag differ from its value before the call. The test resets the program
  // before loading, so a flag that is not read falls back to its start-up value and shows.
  for (bool *p : {&plot.gPlotAutoY,       &bio.gAcuteEffects,      &bio.gInclProlif,   &bio.gGenericProlif,
                  &cal.gAuto2WeekOutlook, &plot.gPlotAcute,        &plot.gPlotLate,    &state.gPatient.emailOK,
                  &plot.gPlotAlpha,       &plot.gPlotBeta,         &plot.gPlotLQ,      &plot.gPlotLQL,
                  &plot.gPlotLegend,      &plot.gPlotDataPoints,   &plot.gPlotLQLX,    &plot.gPlotN,
                  &plot.gAcute2Heavy,     &plot.gLate2Heavy,       &plot.gAcuteHeavy,  &plot.gLateHeavy,
                  &plot.gAcute2Dashed,    &plot.gLate2Dashed,      &plot.gAcuteDashed, &plot.gLateDashed,
                  &gSaveLandscape,        &plot.gPlotDRF,          &plot.gPlotXmajor,  &plot.gPlotXminor,
                  &plot.gPlotYmajor,      &plot.gPlotYminor,       &bio.gUse2ABAcute,  &plot.gPlotDpF,
                  &bio.gUseTangentAcute,  &bio.gUseTangentLate,    &bio.gUse2ABLate,   &plot.gPlotAutoX,
                  &plot.gPlotNTCPasBED,   &tolerance.gListNTTasBED})
    *p = !*p;
  for (int i = 0; i < 16; ++i) {
    plot.gBEDHeavy[i] = i % 2;
    plot.gBEDDashed[i] = i % 3 == 0;
    plot.gBEDColor[i] = QColor(i * 10, 255 - i, 7);
  }
  int t = 0;
  // The text ends in a letter that takes two bytes in UTF-8, so a length counted in characters
  // instead of bytes would break the strings that follow. The patient's name is fifth in the list
  // and becomes "text4 é".
  for (QString *p : {&bio.gAcuteName, &bio.gLateName, &state.gPatient.revision, &state.gResidentName,
                     &state.gPatient.name, &state.gPlannerName, &esc.gPresetName, &state.gDoctorName,
                     &state.gPatient.ID, &state.gPatient.site, &state.gPatient.stage, &state.gPatient.protocol,
                     &state.gPatient.misc, &state.gPatient.emailcc, &plot.gFontName, &cal.gCalendarFontName})
    *p = QStringLiteral("text%1 é").arg(t++);
  // Gender and holiday list are normalised by the reader, so they get values that pass through
  // unchanged: "F" and "none".
  state.gPatient.gender = QStringLiteral("F");
  cal.gHolidaysFileName = QStringLiteral("none");
  int c = 0;
  for (QColor *p : {&plot.gAcuteColor, &plot.gLateColor, &plot.gLate2Color, &plot.gAcute2Color, &plot.gMajorGridColor,
                    &plot.gMinorGridColor}) {
    *p = QColor(c, 2 * c, 255 - c);
    c += 20;
  }
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &r = state.gCourse[i];
    r.name = QStringLiteral("Course %1").arg(i);
    r.totalDose = 4000 + i;
    r.include = i < 3;
    r.type = Modality(i % 6);
    r.LateRepair = 0.1 * i;
    r.useLateRepair = true;
    r.AcuteIntended = i % 2;
    r.startDate = QelDate::FromYMD(2026, 3, 2 + i);
    // Sunday, Tuesday, Thursday and Saturday: a pattern other than the usual Monday to Friday, so
    // a mask of 0 or the default days cannot stand in for it.
    r.dayEnabled = {true, false, true, false, true, false, true, false};
  }
  esc.gAlt.name = QStringLiteral("Alt course");
  esc.gAlt.RxFrac = 333;
  EditPlan([&](PlanState &p) { p = state; });
  OpenPlan::Get().Tolerance().Assign(tolerance);
  OpenPlan::Get().ESC().Assign(esc);
  MyDateClass h;
  h.schedule = 8;
  h.year = 2026;
  h.month = 12;
  h.day = 24;
  h.enabled = 1;
  h.name = QStringLiteral("Eve");
  cal.gUserHolidays.dateList.append(h);
  // Four points instead of the nine of a new plan, so the length of the list has to come from the
  // file as well.
  plot.gXData = {10, 20, 30, 40};
  plot.gYData = {0.9, 0.8, 0.7, 0.6};
  for (int i = 0; i < kNumIsoEffectCurves; ++i) {
    plot.gIsoEffectPlotData[i].BED = 10 * i;
    plot.gIsoEffectPlotData[i].enable = i % 2;
  }
  // Hands over all parts that make up a file together. The plot, biology and calendar copies
  // changed above take effect here and not before, so any new change to them belongs above this
  // call.
  OpenPlan::Get().AssignFileParts({.plan = PlanNow(),
                                   .plot = plot,
                                   .biology = bio,
                                   .tolerance = tolerance,
                                   .esc = esc,
                                   .calendar = cal,
                                   .TDF = tdf});
}

} // namespace

// Tests the plan reader and writer from three sides. Hand-built files go through LoadPlan or
// ScanPlanFile and the resulting state is compared with the fixture's numbers; PlanImage is
// checked byte by byte; and images are loaded and written again. Open-plan state is global, so
// each test relies on init() for a known start. Where a layout lacks a field, tests set markers
// first to tell a kept value from a read one.
class TestPlanFileFormat : public QObject {
  Q_OBJECT
  TestEnv mEnv;

private slots:
  // Qt Test calls this before each test function and before each row of a data-driven one. Without
  // the reset, a plan loaded by one row would supply the values the next one finds "kept".
  // Clearing the messages lets a test check that loading showed none.
  void init() {
    ResetProgramState();
    mEnv.ui.Clear();
  }

  // ---- course block ----
  void courseBlockRoundTrip() {
    RegimenClass a;
    a.Init(4, gPrefs.Week());
    // The block stores both saved doses as Int32, so the fractions are cut toward zero: 187.5
    // becomes 187 and -12.9 becomes -12, not -13.
    a.savedosePerFrac = 187.5;
    a.savetotalDose = -12.9;
    a.name = QStringLiteral("Boost");
    a.NTCP_comment = QStringLiteral("QUANTEC");
    a.LateRepair = 0.3;
    a.useLateRepair = true;
    a.AcuteIntended = true;
    a.useTminus1 = false;
    a.dayEnabled = {true, false, false, true, false, false, true, false};
    BinaryWriter w;
    a.Write(w);
    // The fixed part already covers the length bytes of the strings; just the characters of
    // "Boost" (5) and "QUANTEC" (7) come on top.
    QCOMPARE(w.Size(), CourseBlock::kFixedBytes + 5 + 7);
    QCOMPARE(Int32At(w.Data(), 0), QelVersion::kV);
    // Days 0, 3 and 6 are enabled, giving bits 1, 8 and 64.
    QCOMPARE(Int32At(w.Data(), 4 * 14), 1 + 8 + 64); // weekday mask

    RegimenClass b;
    BinaryReader r(w.Data());
    b.Read(r);
    QVERIFY(r.Ok());
    QVERIFY(r.AtEnd());
    QCOMPARE(b.savedosePerFrac, 187.0);
    QCOMPARE(b.savetotalDose, -12.0);
    QCOMPARE(b.courseNum, 4); // the plan reader sets it afterwards
    QCOMPARE(b.numEnabledDays, 3);
    // Everything else comes back as it was written.
    b.savedosePerFrac = a.savedosePerFrac;
    b.savetotalDose = a.savetotalDose;
    // Comparing a second image with the first covers the fields that are not compared one by one.
    BinaryWriter w2;
    b.Write(w2);
    QCOMPARE(w2.Data(), w.Data());
    QCOMPARE(b.bColor, QColor(255, 255, 255)); // colour is not stored
  }

  // A NaN is stored as 0 and a dose beyond the Int32 range as the nearest limit. A plain cast from
  // double would be undefined for both.
  void courseBlockDosesThatNoInt32Holds() {
    RegimenClass a;
    a.savedosePerFrac = std::numeric_limits<double>::quiet_NaN();
    a.savetotalDose = 1e12;
    BinaryWriter w;
    a.Write(w);
    QCOMPARE(Int32At(w.Data(), 4 * 11), 0);
    QCOMPARE(Int32At(w.Data(), 4 * 15), std::numeric_limits<qint32>::max());
  }

  void courseBlockLayouts_data() {
    QTest::addColumn<int>("v");
    QTest::addColumn<bool>("hasLateGroup");
    QTest::addColumn<bool>("lateRepairKept");
    QTest::addColumn<bool>("hasIntended");
    // The version doubles as the type in this row. The block starts with 3, which is below 100 and
    // so must be read as the type.
    QTest::newRow("oldest, LDR type 3") << 3 << false << false << false;
    QTest::newRow("100") << 100 << false << false << false;
    // Rows stand on both sides of each change: 122 and 123 for the late group, 140 and 141 for the
    // late repair flag, 154 and 155 for the intended flags.
    QTest::newRow("122") << 122 << false << false << false;
    QTest::newRow("123") << 123 << true << false << false;
    QTest::newRow("140") << 140 << true << false << false;
    QTest::newRow("141") << 141 << true << true << false;
    QTest::newRow("154") << 154 << true << true << false;
    QTest::newRow("155") << 155 << true << true << true;
    QTest::newRow("174") << 174 << true << true << true;
  }

  void courseBlockLayouts() {
    QFETCH(int, v);
    QFETCH(bool, hasLateGroup);
    QFETCH(bool, lateRepairKept);
    QFETCH(bool, hasIntended);
    BlockFields s;
    s.v = v;
    s.type = v < 100 ? v : 3;
    s.reserved = {QStringLiteral("x"), QStringLiteral(""),  QStringLiteral("longer reserved text"),
                  QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("w")};
    BinaryWriter w;
    WriteBlock(w, s);
    // If the reader took one field too many for this release, Position() would run into this
    // number and no longer be Size() - 4.
    w.WriteInt32(0x5A5A5A5A); // whatever follows stays unread

    RegimenClass c = CourseWithMarkers();
    BinaryReader r(w.Data());
    c.Read(r);
    QVERIFY(r.Ok());
    QCOMPARE(r.Position(), w.Size() - 4);
    CheckCommonFields(c, s);
    QCOMPARE(c.doseRxPct, 95.0);
    if (hasLateGroup) {
      QCOMPARE(c.LateRepair, 0.25);
      QCOMPARE(c.NTCP_N0, 7.0);
      QCOMPARE(c.doseTxPct, 90.0);
    } else {
      // Numbers absent from the old layout keep what the object held before. The flags further
      // down behave differently: they are set to false, not kept.
      QCOMPARE(c.LateRepair, 0.75);
      QCOMPARE(c.NTCP_N0, 42.0);
      QCOMPARE(c.doseTxPct, 77.0);
    }
    // The block stores true in all rows. Before release 141 the reader drops that value and gives
    // false.
    QCOMPARE(c.useLateRepair, lateRepairKept);
    QCOMPARE(c.AcuteIntended, hasIntended);
    QCOMPARE(c.LateIntended, hasIntended);
    QCOMPARE(c.useTminus1, false); // stored false in the new layout, absent in the old
  }

  void courseBlockPercentCorrections_data() {
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("read");
    // A percentage that is zero, negative or not a number is read as 100. The NaN row matters
    // because a NaN fails both d <= 0 and d > 0, so the way the test is phrased decides what
    // happens to it.
    QTest::newRow("zero") << 0.0 << 100.0;
    QTest::newRow("negative") << -5.0 << 100.0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 100.0;
    QTest::newRow("kept") << 80.0 << 80.0;
  }

  void courseBlockPercentCorrections() {
    QFETCH(double, stored);
    QFETCH(double, read);
    for (int v : {120, 174}) {
      BlockFields s;
      s.v = v;
      s.doseRxPct = stored;
      s.doseTxPct = stored;
      BinaryWriter w;
      WriteBlock(w, s);
      RegimenClass c = CourseWithMarkers();
      BinaryReader r(w.Data());
      c.Read(r);
      QCOMPARE(c.doseRxPct, read);
      // The block of release 120 has no doseTxPct. The marker 77 stays, and since it is positive
      // there is nothing to correct.
      QCOMPARE(c.doseTxPct, v > 122 ? read : 77.0);
    }
  }

  void courseBlockWeekdayMask_data() {
    QTest::addColumn<qint32>("mask");
    QTest::addColumn<QList<int>>("days");
    // A mask of 0 does not mean "no weekday" but the usual five days. A course on no weekday needs
    // a mask that is not 0 yet has none of the bits 0 to 6 set, such as 128.
    QTest::newRow("0 is Monday to Friday") << 0 << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("65 Sunday and Saturday") << 65 << QList<int>{0, 6};
    QTest::newRow("128 no weekday") << 128 << QList<int>{};
    // The mask has bits 31 and 2 set and is negative as an Int32. Just bits 0 to 6 name weekdays,
    // so day 2 is what remains.
    QTest::newRow("high bits ignored") << qint32(0x80000004) << QList<int>{2};
    QTest::newRow("127 every day") << 127 << QList<int>{0, 1, 2, 3, 4, 5, 6};
  }

  void courseBlockWeekdayMask() {
    QFETCH(qint32, mask);
    QFETCH(QList<int>, days);
    BlockFields s;
    s.mask = mask;
    BinaryWriter w;
    WriteBlock(w, s);
    RegimenClass c;
    // All days start enabled, so the reader has to clear the others as well as set those in the
    // mask.
    c.dayEnabled.fill(true);
    BinaryReader r(w.Data());
    c.Read(r);
    for (int d = 0; d < 7; ++d)
      QCOMPARE(c.dayEnabled[d], days.contains(d));
    QCOMPARE(c.numEnabledDays, int(days.size()));

    // Written back, the block means the same weekdays: a course treated on
    // no weekday does not come back as Monday to Friday.
    BinaryWriter again;
    c.Write(again);
    // Holds for the empty selection too: stored as 0 it would be read back as Monday to Friday.
    QVERIFY(Int32At(again.Data(), 4 * 14) != 0);
    RegimenClass back;
    BinaryReader r2(again.Data());
    back.Read(r2);
    for (int d = 0; d < 7; ++d)
      QCOMPARE(back.dayEnabled[d], c.dayEnabled[d]);
    QCOMPARE(back.numEnabledDays, c.numEnabledDays);
  }

  void planWithACourseOnNoWeekdaySurvivesSaving() {
    EditPlan([](PlanState &p) {
      p.gCourse[3].dayEnabled.fill(false);
      p.gCourse[3].numEnabledDays = 0;
      p.gCourse[3].name = QStringLiteral("No weekday");
    });
    const QByteArray first = PlanImage();
    ResetProgramState();
    QVERIFY(LoadPlan(first));
    QCOMPARE(PlanNow().gCourse[3].name, QStringLiteral("No weekday"));
    QCOMPARE(PlanNow().gCourse[3].numEnabledDays, 0);
    for (int d = 0; d < 7; ++d)
      QVERIFY(!PlanNow().gCourse[3].dayEnabled[d]);
    // A neighbouring course still has its five days, so the empty selection stays with the one
    // course it was made for.
    QCOMPARE(PlanNow().gCourse[2].numEnabledDays, 5);
    QCOMPARE(PlanImage(), first);
  }

  // ---- the current plan layout ----
  void currentLayoutAfterStart() {
    // Pins the absolute offsets of the layout. The numbers are literals on purpose: a field added
    // or moved in the writer has to fail here, since files already saved keep the old positions.
    const QByteArray b = PlanImage();
    QCOMPARE(Int32At(b, 0), 174);
    QCOMPARE(Int32At(b, 16), 8); // course count
    // The version and 31 Int32 take 128 bytes. Then come 24 doubles up to byte 320 and 72 Booleans
    // of one byte each up to byte 392, where the strings begin.
    QCOMPARE(DoubleAt(b, 128), TotalsNow().TDF());
    QCOMPARE(DoubleAt(b, 136), 180.0);
    QCOMPARE(quint8(b.at(320)), quint8(1)); // Plots().gPlotAutoY
    // Section 4 starts with PlanBio().gAcuteName.
    QCOMPARE(quint8(b.at(392)), quint8(4));
    QCOMPARE(b.mid(393, 4), QByteArray("none"));

    BinaryReader r(b);
    r.ReadBytes(392);
    // Section 4 has 48 strings: three groups of 8, then 16 curve colours, then 8 with the fonts.
    // After them the reader stands at the first course block.
    for (int i = 0; i < 48; ++i)
      r.ReadPString();
    // The order is that of the file: the alternative course, then the plan's eight.
    for (const RegimenClass *c : std::initializer_list<const RegimenClass *>{
             &OpenPlan::Get().ESC().Course(), &PlanNow().gCourse[0], &PlanNow().gCourse[1], &PlanNow().gCourse[2],
             &PlanNow().gCourse[3], &PlanNow().gCourse[4], &PlanNow().gCourse[5], &PlanNow().gCourse[6],
             &PlanNow().gCourse[7]}) {
      const qint64 at = r.Position();
      QCOMPARE(Int32At(b, at), 174);
      RegimenClass scratch;
      scratch.Read(r);
      // The size adds up just when the six strings between name and comment are written empty.
      // Names are counted in UTF-8 bytes, not characters.
      QCOMPARE(r.Position() - at, CourseBlock::kFixedBytes + c->name.toUtf8().size() + c->NTCP_comment.toUtf8().size());
      QCOMPARE(scratch.name, c->name);
    }
    QCOMPARE(r.ReadInt32(), 0); // no user holidays
    QCOMPARE(r.ReadInt32(), 9); // the nine default survival points
    for (int i = 0; i < 9; ++i) {
      QCOMPARE(r.ReadDouble(), Plots().gXData[i]);
      QCOMPARE(r.ReadDouble(), Plots().gYData[i]);
    }
    QCOMPARE(r.ReadInt32(), 16);
    // Exactly sixteen curve blocks are left, so nothing follows section 9.
    QCOMPARE(r.BytesLeft(), 16 * IsoEffectClass::kBlockBytes);
  }

  void headFieldOffsets_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("kind"); // 0 Int32, 1 Double, 2 Boolean
    QTest::addColumn<double>("expected");
    QTest::newRow("PlanNow().gCourseNum") << 4 << 0 << 5.0;
    QTest::newRow("gPlotWidth") << 32 << 0 << 777.0;
    // This row, gDTLate at 240 and the two "reserved" rows are not set by the test; they expect
    // what the program holds after a reset.
    QTest::newRow("OpenPlan::Get().Tolerance().Value().gTDindex") << 60 << 0 << -1.0;
    QTest::newRow("gNumXLogs") << 88 << 0 << 4.0;
    QTest::newRow("PlanBio().gLQModeLate") << 100 << 0 << 1.0;
    QTest::newRow("reserved int") << 124 << 0 << 0.0;
    QTest::newRow("outlook start") << 192 << 1 << 123456.0;
    QTest::newRow("PlanBio().gDTLate") << 240 << 1 << 6.0;
    QTest::newRow("PlanBio().gDTkLate") << 280 << 1 << 2.5;
    QTest::newRow("reserved double") << 312 << 1 << 0.0;
    // Bytes 327, 335, 343 and 351 are each the last of a group of eight, so a flag missing from
    // any of the groups before them moves them.
    QTest::newRow("emailOK") << 327 << 2 << 0.0;
    QTest::newRow("gPlotN") << 335 << 2 << 1.0;
    QTest::newRow("gLateDashed") << 343 << 2 << 1.0;
    QTest::newRow("gPlotDpF") << 351 << 2 << 1.0;
    QTest::newRow("OpenPlan::Get().Tolerance().Value().gListNTTasBED") << 357 << 2 << 1.0;
    QTest::newRow("gBEDHeavy[0]") << 360 << 2 << 1.0;
    QTest::newRow("gBEDDashed[15]") << 391 << 2 << 1.0;
  }

  void headFieldOffsets() {
    QFETCH(int, offset);
    QFETCH(int, kind);
    QFETCH(double, expected);
    // All rows run with the same settings, and each looks at one offset. A new row for a field at
    // its default needs a line here first, or a neighbour with the same default could pass for it.
    EditPlan([](PlanState &p) { p.gCourseNum = 5; });
    EditPlots([&](PlotState &ps) {
      ps.gPlotWidth = 777;
      ps.gNumXLogs = 4;
    });
    EditPlanBio([&](BiologyState &b) { b.gLQModeLate = kLQModeLQL; });
    ChangeCalendar([&](CalendarState &c) { c.g2WeekOutlookStartDate = 123456; });
    EditPlanBio([&](BiologyState &b) { b.gDTkLate = 2.5; });
    EditPlan([](PlanState &p) { p.gPatient.emailOK = false; });
    EditPlots([&](PlotState &ps) {
      ps.gPlotN = true;
      ps.gLateDashed = true;
      ps.gPlotDpF = true;
    });
    OpenPlan::Get().Tolerance().SetListAsBED(true);
    EditPlots([&](PlotState &ps) {
      ps.gBEDHeavy[0] = true;
      ps.gBEDDashed[15] = true;
    });
    const QByteArray b = PlanImage();
    const double got = kind == 0 ? Int32At(b, offset) : kind == 1 ? DoubleAt(b, offset) : double(quint8(b.at(offset)));
    QCOMPARE(got, expected);
  }

  void colourText() {
    EditPlots([&](PlotState &ps) { ps.gAcuteColor = QColor(255, 64, 64); });
    const QByteArray b = PlanImage();
    // The leading 8 is the length byte of "&hFF4040", which makes nine bytes in all. Including it
    // in the search shows that no '#' or alpha part is written.
    QVERIFY(b.contains(QByteArray("\x08&hFF4040", 9)));
    // Moves the colour away from the stored one, so the comparison after loading shows that it
    // came from the file.
    EditPlots([&](PlotState &ps) { ps.gAcuteColor = Qt::black; });
    QVERIFY(LoadPlan(b));
    QCOMPARE(Plots().gAcuteColor, QColor(255, 64, 64));
  }

  void writeReadWriteGivesSameBytes() {
    MutatePlan();
    const QByteArray first = PlanImage();
    // Clears the state between the two images. Without it, a field that is written but not read
    // would still hold its value and the images would agree.
    ResetProgramState();
    QVERIFY(LoadPlan(first));
    QCOMPARE(PlanImage(), first);
    // The plan reader numbers the courses by their place, and the alternative course gets 0.
    QCOMPARE(OpenPlan::Get().ESC().Course().courseNum, 0);
    for (int i = 0; i < kNumCourses; ++i) {
      QCOMPARE(PlanNow().gCourse[i].courseNum, i);
      QCOMPARE(PlanNow().gCourse[i].name, QStringLiteral("Course %1").arg(i));
    }
    QCOMPARE(PlanNow().gCourseNum, 6);
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("text4 é"));
    QCOMPARE(CalendarNow().gUserHolidays.dateList.size(), 1);
    QCOMPARE(Plots().gXData.size(), 4);
    QCOMPARE(Plots().gIsoEffectPlotData[15].BED, 150.0);
    QVERIFY(mEnv.ui.messages.isEmpty());
  }

  // ---- older layouts ----
  void olderLayouts_data() {
    QTest::addColumn<int>("v");
    // The releases lie on both sides of the limits used in PlanFixture. 190 is newer than the
    // program's own 174 and is still read, in the current layout.
    for (int v : {102, 103, 104, 105, 106, 107, 108, 112, 113, 114, 120, 124, 125, 126, 127,
                  128, 129, 130, 131, 132, 135, 136, 137, 138, 139, 154, 155, 174, 190})
      QTest::newRow(qPrintable(QString::number(v))) << v;
  }

  void olderLayouts() {
    QFETCH(int, v);
    SetPreviousMarkers();
    PlanFields plan;
    plan.v = v;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QVERIFY(mEnv.ui.messages.isEmpty());

    // Section 1.
    QCOMPARE(PlanNow().gCourseNum, 3);
    QCOMPARE(Plots().gWhichPlot, 4);
    QCOMPARE(Plots().gPlotWidth, v > 113 ? 600 : 321);
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDindex, v > 113 ? 1 : 9);
    QCOMPARE(Plots().gSrcLeft, v > 129 ? 11 : 77);
    QCOMPARE(Plots().gNumXLogs, v > 129 ? 3 : 5);
    // Not a kept value: the markers set both modes to 1, and files without the fields bring them
    // back to 0.
    QCOMPARE(PlanBio().gLQModeAcute, v >= 138 ? 1 : 0);
    QCOMPARE(PlanBio().gLQModeLate, v >= 138 ? 1 : 0);
    // Section 2.
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDDosePerFraction, 200.0);
    QCOMPARE(PlanBio().gDTLate, 5.0);
    QCOMPARE(Plots().gIsoEffectTDmax, v > 135 ? 120.0 : 55.0);
    QCOMPARE(PlanBio().gDTkLate, v > 135 ? 2.0 : 1.5);
    // Section 3.
    QCOMPARE(PlanBio().gInclProlif, true);
    QCOMPARE(PlanNow().gPatient.emailOK, false);
    QCOMPARE(Plots().gPlotAlpha, v > 124 ? false : true);
    QCOMPARE(Plots().gAcute2Heavy, v > 128);
    QCOMPARE(gSaveLandscape, v > 131);
    QCOMPARE(Plots().gPlotAutoX, v > 138);
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gListNTTasBED, v > 138);
    QCOMPARE(Plots().gBEDHeavy[3], v > 130);
    QCOMPARE(Plots().gBEDDashed[5], v > 131);
    // Section 4.
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("Doe"));
    QCOMPARE(PlanNow().gDoctorName, QStringLiteral("Doc"));
    QCOMPARE(PlanNow().gPatient.ID, v > 105 ? QStringLiteral("ID42") : QStringLiteral("prevID"));
    QCOMPARE(CalendarNow().gHolidaysFileName, v > 105 ? QStringLiteral("Canada") : QStringLiteral("USA"));
    QCOMPARE(PlanNow().gPatient.gender, QStringLiteral("M")); // from the file, or the start-up "M" normalised
    QCOMPARE(Plots().gAcuteColor, v > 112 ? kFileAcute : QColor(201, 202, 203));
    if (v > 112)
      QCOMPARE(Plots().gLate2Color, kFileLate2);
    // Three cases: from 128 the file's colour, from 113 to 127 the program's grey although the
    // file holds a colour, and before that the value already in memory.
    const QColor major = v >= 128 ? kFileMajor : v >= 113 ? gBrightGrayC : QColor(1, 1, 1);
    QCOMPARE(Plots().gMajorGridColor, major);
    if (v >= 113 && v < 128)
      QCOMPARE(Plots().gMinorGridColor, gPaleGrayC);
    QCOMPARE(Plots().gBEDColor[4], v > 126 ? QColor(4, 100, 200) : QColor(250, 250, 250));
    QCOMPARE(Plots().gFontName, v > 112 ? QStringLiteral("Helvetica") : QStringLiteral("PrevFont"));
    // Sections 5 and 6.
    QCOMPARE(OpenPlan::Get().ESC().Course().name, QStringLiteral("Alt"));
    QCOMPARE(OpenPlan::Get().ESC().Course().courseNum, 0);
    // Up to release 103 the two TDF powers in the blocks are not used. The stored 1.5 and -0.2
    // give way to 1.538 and -0.169, in the alternative course as in the plan's own.
    const bool oldPowers = v <= 103;
    QCOMPARE(OpenPlan::Get().ESC().Course().TDFdPower, oldPowers ? 1.538 : 1.5);
    QCOMPARE(PlanNow().gCourse[2].TDFTNPower, oldPowers ? -0.169 : -0.2);
    const int blocks = BlocksOf(plan);
    for (int i = 0; i < kNumCourses; ++i) {
      QCOMPARE(PlanNow().gCourse[i].courseNum, i);
      // Blocks beyond the eighth are read into the last course one after the other, so it shows
      // the last block: 16 for release 107 and 8 for a count of 8. With 4 blocks, courses 5 to 8
      // keep their previous names.
      const int lastBlock = i == 7 ? blocks : i + 1;
      const QString expected =
          i < blocks ? QStringLiteral("Block %1").arg(lastBlock) : QStringLiteral("Previous %1").arg(i + 1);
      QCOMPARE(PlanNow().gCourse[i].name, expected);
    }
    // Section 7.
    if (v > 104) {
      QCOMPARE(CalendarNow().gUserHolidays.dateList.size(), 1);
      QCOMPARE(CalendarNow().gUserHolidays.dateList[0].year, v >= 109 ? 2015 : 0);
      QCOMPARE(CalendarNow().gUserHolidays.dateList[0].name, QStringLiteral("Skip"));
    } else {
      QCOMPARE(CalendarNow().gUserHolidays.dateList.last().year, 2000);
    }
    // Section 8.
    QCOMPARE(Plots().gXData.size(), v > 125 ? 3 : 2);
    QCOMPARE(Plots().gYData.size(), Plots().gXData.size());
    if (v > 125)
      QCOMPARE(Plots().gYData[2], 0.25);
    // Section 9.
    QCOMPARE(Plots().gIsoEffectPlotData[5].BED, v > 136 ? 55.0 : -1.0);
  }

  void version107FoldsSixteenBlocksIntoEightCourses() {
    PlanFields plan;
    plan.v = 107;
    plan.courseCount = 2; // ignored for this release
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(PlanNow().gCourse[7].name, QStringLiteral("Block 16"));
    // 1000 + 15, the dose of the sixteenth block, so the whole block was taken over and not just
    // its name.
    QCOMPARE(PlanNow().gCourse[7].totalDose, 1015.0);
    QCOMPARE(PlanNow().gCourse[7].courseNum, 7);
    QCOMPARE(PlanNow().gCourse[6].name, QStringLiteral("Block 7"));
  }

  void storedCourseCountIsUsedFrom108() {
    SetPreviousMarkers();
    PlanFields plan;
    plan.v = 140;
    plan.courseCount = 2;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(PlanNow().gCourse[1].name, QStringLiteral("Block 2"));
    QCOMPARE(PlanNow().gCourse[2].name, QStringLiteral("Previous 3"));

    // This load starts from the result of the one before. Ten blocks fill courses 1 to 8, and
    // blocks 9 and 10 then replace the last, so course 8 is "Block 10".
    plan.courseCount = 10; // a foreign writer: extra blocks fold into course 8
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(PlanNow().gCourse[7].name, QStringLiteral("Block 10"));
  }

  void headCorrections_data() {
    QTest::addColumn<double>("tdDose");
    QTest::addColumn<qint32>("numYLogs");
    QTest::addColumn<double>("dtkLate");
    QTest::addColumn<double>("expTdDose");
    QTest::addColumn<qint32>("expYLogs");
    QTest::addColumn<double>("expDtk");
    // A dose per fraction, a count of Y decades or a late Tk of zero or less becomes 180, 12 or 1.
    // The smallest valid values, such as a count of 1 in the next row but one, stay.
    QTest::newRow("zeros") << 0.0 << 0 << 0.0 << 180.0 << 12 << 1.0;
    QTest::newRow("negatives") << -3.0 << -2 << -1.0 << 180.0 << 12 << 1.0;
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 1 << std::numeric_limits<double>::quiet_NaN()
                         << 180.0 << 1 << 1.0;
    QTest::newRow("kept") << 250.0 << 4 << 0.5 << 250.0 << 4 << 0.5;
  }

  void headCorrections() {
    QFETCH(double, tdDose);
    QFETCH(qint32, numYLogs);
    QFETCH(double, dtkLate);
    QFETCH(double, expTdDose);
    QFETCH(qint32, expYLogs);
    QFETCH(double, expDtk);
    PlanFields plan;
    plan.tdDose = tdDose;
    plan.numYLogs = numYLogs;
    plan.dtkLate = dtkLate;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDDosePerFraction, expTdDose);
    QCOMPARE(Plots().gNumYLogs, expYLogs);
    QCOMPARE(PlanBio().gDTkLate, expDtk);
  }

  // Only a file can bring a calendar text size that names no entry of the
  // Size menu; it is held to the nearest one as the plan is read.
  void calendarSizeIndexHeldToTheMenu_data() {
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<qint32>("read");
    QTest::newRow("standard") << 0 << 0;
    QTest::newRow("largest entry") << 11 << 11;
    // The index is held to 0 to 11, so 12 gives 11 and -1 gives 0. The file is still accepted and
    // no message appears.
    QTest::newRow("one past the last") << 12 << 11;
    QTest::newRow("negative") << -1 << 0;
    QTest::newRow("huge") << std::numeric_limits<qint32>::max() << 11;
    QTest::newRow("most negative") << std::numeric_limits<qint32>::min() << 0;
  }
  void calendarSizeIndexHeldToTheMenu() {
    QFETCH(qint32, stored);
    QFETCH(qint32, read);
    PlanFields plan;
    plan.calendarSize = stored;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(CalendarNow().gCalendarFontSizeIndex, read);
    QVERIFY(mEnv.ui.messages.isEmpty());
  }

  // The plots' text size likewise: the size tables have no entry past the
  // Size menu's last position.
  void plotSizeIndexHeldToTheMenu_data() { calendarSizeIndexHeldToTheMenu_data(); }
  void plotSizeIndexHeldToTheMenu() {
    QFETCH(qint32, stored);
    QFETCH(qint32, read);
    PlanFields plan;
    plan.plotSize = stored;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(Plots().gFontSizeIndex, read);
    QVERIFY(mEnv.ui.messages.isEmpty());
  }

  // The plots' X range likewise, to what Plot Settings offers: a range of
  // thousands would make every redraw slow. The start stays below the end.
  void plotXRangeHeldToPlotSettings_data() {
    QTest::addColumn<qint32>("storedFirst");
    QTest::addColumn<qint32>("storedLast");
    QTest::addColumn<qint32>("first");
    QTest::addColumn<qint32>("last");
    QTest::newRow("within") << 5 << 60 << 5 << 60;
    QTest::newRow("the largest") << 199 << 200 << 199 << 200;
    // The results follow from holding the last X to 1 to 200 first and then the first X to 0 to
    // last - 1. For 150 and 100 the last stays 100 and the first becomes 99; for -20 and -5 the
    // last becomes 1 and the first 0.
    QTest::newRow("a last of 1000") << 0 << 1000 << 0 << 200;
    QTest::newRow("both past") << 700 << 1000 << 199 << 200;
    QTest::newRow("start past the end") << 150 << 100 << 99 << 100;
    QTest::newRow("negative") << -20 << -5 << 0 << 1;
    QTest::newRow("most negative and huge")
        << std::numeric_limits<qint32>::min() << std::numeric_limits<qint32>::max() << 0 << 200;
  }
  void plotXRangeHeldToPlotSettings() {
    QFETCH(qint32, storedFirst);
    QFETCH(qint32, storedLast);
    QFETCH(qint32, first);
    QFETCH(qint32, last);
    PlanFields plan;
    plan.firstX = storedFirst;
    plan.lastX = storedLast;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(Plots().gPlotFirstX, first);
    QCOMPARE(Plots().gPlotLastX, last);
    // Ties the reader's limits to those in the plausibility table, so a change of one without the
    // other fails here.
    QVERIFY(IsPlausible(Quantity::PlotFirstX, first) && IsPlausible(Quantity::PlotLastX, last));
    QVERIFY(mEnv.ui.messages.isEmpty());
  }

  // The manual Y range's divisions likewise: a file's -1 or 0 would leave
  // the dialog showing a count it refuses.
  void plotDivisionsHeldToPlotSettings_data() {
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<qint32>("read");
    QTest::newRow("within") << 8 << 8;
    QTest::newRow("the least") << 1 << 1;
    QTest::newRow("the most") << 100 << 100;
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("-1") << -1 << 1;
    QTest::newRow("one past the most") << 101 << 100;
    QTest::newRow("most negative") << std::numeric_limits<qint32>::min() << 1;
    QTest::newRow("huge") << std::numeric_limits<qint32>::max() << 100;
  }
  void plotDivisionsHeldToPlotSettings() {
    QFETCH(qint32, stored);
    QFETCH(qint32, read);
    PlanFields plan;
    plan.divisions = stored;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(Plots().gPlotDivisions, read);
    QVERIFY(mEnv.ui.messages.isEmpty());
  }

  void dtkCorrectedWithoutTheField() {
    // The correction also runs when the file lacks the field: release 130 leaves the 0 in memory,
    // and the reader then makes it 1.
    EditPlanBio([&](BiologyState &b) { b.gDTkAcute = 0; }); // no file of release 1.3.5 or earlier holds it
    PlanFields plan;
    plan.v = 130;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(PlanBio().gDTkAcute, 1.0);
  }

  void genderNormalised_data() {
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    // The first letter decides, in either case: m gives "M" and anything else "F", including an
    // empty text and a leading blank.
    QTest::newRow("M") << 174 << "Male"
                       << "M";
    QTest::newRow("m") << 174 << "m"
                       << "M";
    QTest::newRow("F") << 174 << "female"
                       << "F";
    QTest::newRow("empty") << 174 << ""
                           << "F";
    QTest::newRow("blank first") << 174 << " M"
                                 << "F";
    QTest::newRow("absent in 105") << 105 << ""
                                   << "F";
  }

  void genderNormalised() {
    QFETCH(int, v);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    // Files without the field normalise what memory holds.
    EditPlan([&](PlanState &p) { p.gPatient.gender = v > 105 ? QStringLiteral("M") : stored; });
    PlanFields plan;
    plan.v = v;
    plan.gender = stored;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(PlanNow().gPatient.gender, read);
  }

  void holidayListNameOutsideItsFolderBecomesNone() {
    // One name leads out of the folder and one begins with a dot. Either is replaced by "none" and
    // the rest of the plan loads as usual.
    for (const QString &name : {QStringLiteral("../../etc/passwd"), QStringLiteral(".hidden")}) {
      PlanFields plan;
      plan.holidays = name;
      QVERIFY(LoadPlan(PlanFixture(plan)));
      QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("none"));
    }
  }

  void zeroStartDateBecomesToday() {
    PlanFields plan;
    plan.firstStart = 0;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(PlanNow().gCourse[0].startDate, QelDate::Today());
    // Dates made by Today() stand at noon, not midnight.
    QCOMPARE(PlanNow().gCourse[0].startDate.Hour(), 12);
    // The second block starts at 0 + 86400 seconds. That is an early date but not zero, so it is
    // kept as stored.
    QCOMPARE(PlanNow().gCourse[1].startDate.TotalSeconds(), 86400.0);
  }

  void survivalPointCounts_data() {
    QTest::addColumn<qint32>("count");
    QTest::addColumn<int>("expected");
    // Nine is the number of points a new plan has. A count of zero or less leaves them alone
    // instead of emptying the lists, and X and Y stay equally long.
    QTest::newRow("0 keeps") << 0 << 9;
    QTest::newRow("negative keeps") << -4 << 9;
    QTest::newRow("3") << 3 << 3;
  }

  void survivalPointCounts() {
    QFETCH(qint32, count);
    QFETCH(int, expected);
    PlanFields plan;
    plan.points = count;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(Plots().gXData.size(), expected);
    QCOMPARE(Plots().gYData.size(), expected);
  }

  void fewerCurvesKeepTheRest() {
    // Curve 12 lies past the four in the file, so its marker has to survive, while curve 3 must
    // become 50 + 3.
    EditPlots([&](PlotState &ps) { ps.gIsoEffectPlotData[12].BED = -7; });
    PlanFields plan;
    plan.curves = 4;
    QVERIFY(LoadPlan(PlanFixture(plan)));
    QCOMPARE(Plots().gIsoEffectPlotData[3].BED, 53.0);
    QCOMPARE(Plots().gIsoEffectPlotData[12].BED, -7.0);
  }

  // The scan picks the patient, doctor, course blocks and user holidays of
  // every layout, from the image's start, and leaves the open plan alone.
  void scanAcrossLayouts_data() { olderLayouts_data(); }
  void scanAcrossLayouts() {
    QFETCH(int, v);
    SetPreviousMarkers();
    PlanScan scan;
    // The scan's own fields get markers, just as the open plan does. What a release does not store
    // must keep the caller's value and must not be filled from the open plan.
    scan.patientID = QStringLiteral("keptID");
    MyDateClass stale;
    stale.name = QStringLiteral("stale");
    scan.holidays.dateList.append(stale);
    for (int i = 0; i < kNumCourses; ++i)
      scan.courses[i].name = QStringLiteral("Temp %1").arg(i + 1);
    const QByteArray openPlan = PlanImage();
    PlanFields plan;
    plan.v = v;
    BinaryReader in(PlanFixture(plan));
    in.ReadInt32(); // a reader that has already moved on
    QVERIFY(ScanPlanFile(&in, scan));

    QCOMPARE(PlanImage(), openPlan);
    QVERIFY(mEnv.ui.messages.isEmpty());
    QCOMPARE(scan.patientName, QStringLiteral("Doe"));
    QCOMPARE(scan.doctorName, QStringLiteral("Doc"));
    QCOMPARE(scan.patientID, v > 105 ? QStringLiteral("ID42") : QStringLiteral("keptID"));
    const int blocks = BlocksOf(plan);
    for (int i = 0; i < kNumCourses; ++i) {
      const int lastBlock = i == 7 ? blocks : i + 1;
      if (i < blocks) {
        QCOMPARE(scan.courses[i].name, QStringLiteral("Block %1").arg(lastBlock));
        // The scan numbers courses by their block in the file, while LoadPlan numbers them by
        // their place in the plan. The last course of a 107 file is therefore 15 here and 7 after
        // loading.
        QCOMPARE(scan.courses[i].courseNum, lastBlock - 1);
      } else {
        QCOMPARE(scan.courses[i].name, QStringLiteral("Temp %1").arg(i + 1));
      }
    }
    if (v > 104) {
      // The stale entry is gone, so a stored holiday list replaces the caller's and is not added
      // to it.
      QCOMPARE(scan.holidays.dateList.size(), 1);
      QCOMPARE(scan.holidays.dateList[0].name, QStringLiteral("Skip"));
    } else {
      QCOMPARE(scan.holidays.dateList.size(), 1);
      QCOMPARE(scan.holidays.dateList[0].name, QStringLiteral("stale"));
    }
  }

  // Blocks beyond the eighth all land in the last element, which keeps the
  // last block's number.
  void scanOfVersion107() {
    PlanScan scan;
    PlanFields plan;
    plan.v = 107;
    BinaryReader in(PlanFixture(plan));
    QVERIFY(ScanPlanFile(&in, scan));
    QCOMPARE(scan.courses[7].name, QStringLiteral("Block 16"));
    QCOMPARE(scan.courses[7].courseNum, 15);
    QCOMPARE(scan.courses[6].courseNum, 6);
  }

  // Too old to hold anything: accepted, nothing taken. No reader, a short
  // image or an impossible count: refused, nothing of the plan touched.
  void scanRefusals() {
    PlanScan scan;
    scan.patientName = QStringLiteral("kept");
    scan.courses[0].name = QStringLiteral("kept course");
    PlanFields old;
    old.v = 101;
    BinaryReader oldIn(PlanFixture(old));
    QVERIFY(ScanPlanFile(&oldIn, scan));
    QCOMPARE(scan.patientName, QStringLiteral("kept"));
    QCOMPARE(scan.courses[0].name, QStringLiteral("kept course"));

    // Without a reader the scan returns false before it looks at anything.
    QVERIFY(!ScanPlanFile(nullptr, scan));

    const QByteArray openPlan = PlanImage();
    PlanFields plan;
    const QByteArray whole = PlanFixture(plan);
    BinaryReader shortIn(whole.left(whole.size() / 2));
    QVERIFY(!ScanPlanFile(&shortIn, scan));
    // The scan writes into its target as it goes and does not undo that on failure. A caller must
    // not use the value after a false return as if it were complete.
    QCOMPARE(scan.patientName, QStringLiteral("Doe")); // what was read before the end

    // The file claims over two billion courses but holds two blocks. The scan has to stop when the
    // data run out; going on through the whole count would take far longer than the second allowed
    // below.
    plan.courseCount = std::numeric_limits<qint32>::max();
    plan.blocksWritten = 2;
    BinaryReader hostile(PlanFixture(plan));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!ScanPlanFile(&hostile, scan));
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(PlanImage(), openPlan);
    QVERIFY(mEnv.ui.messages.isEmpty());
  }

  // What a scan into a fresh value gives where the image holds nothing:
  // blank names, the courses of a new plan and an empty holiday list.
  void freshScanHoldsANewPlansCourses() {
    // The target is left as constructed, and release 101 stores nothing beyond the version, so
    // what is compared below are the start values of PlanScan itself.
    PlanScan scan;
    PlanFields old;
    old.v = 101;
    BinaryReader in(PlanFixture(old));
    QVERIFY(ScanPlanFile(&in, scan));
    QVERIFY(scan.patientName.isEmpty() && scan.patientID.isEmpty() && scan.doctorName.isEmpty());
    for (int i = 0; i < kNumCourses; ++i) {
      QCOMPARE(scan.courses[i].courseNum, i);
      QCOMPARE(scan.courses[i].name, QStringLiteral("Course #%1").arg(i + 1));
      QCOMPARE(scan.courses[i].bColor, gCourseColor[i]);
      QCOMPARE(scan.courses[i].startDate, QelDate::Today());
      QCOMPARE(scan.courses[i].dayEnabled, PlanNow().gCourse[i].dayEnabled);
    }
    QVERIFY(scan.holidays.dateList.isEmpty());
    // The array has thirteen entries, 0 to 12, hence the <= in the loop.
    for (int m = 0; m <= 12; ++m)
      QCOMPARE(scan.holidays.monthName[m], gMonthName[m]);
  }

  void noStreamIsRefused() {
    // A missing stream makes both calls return false without a message to the user; reporting it
    // is left to the caller.
    QVERIFY(!SaveFile(nullptr, OpenPlan::Get().FileParts()));
    PlanFileParts unused;
    QVERIFY(!LoadFile(nullptr, unused));
    QVERIFY(mEnv.ui.messages.isEmpty());
  }
};

// Runs the tests with a plain core application, so no display is needed. QColor works without one.
// The .moc include below is required because the class with Q_OBJECT is defined in this source and
// not in a header.
QTEST_GUILESS_MAIN(TestPlanFileFormat)
#include "test_planfile_format.moc"
