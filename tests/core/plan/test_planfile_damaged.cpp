// Plan files that are cut short, corrupted, hostile or too old: each is
// refused with a message and leaves the open plan exactly as it was.

#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "model/plausible.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/planfile.h"
#include "plan/recompute.h"
#include "platform/binarystream.h"
#include "refdata/tolerance.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <limits>
#include <map>

namespace {

// Writes four big-endian bytes at offset at and leaves the length as it is. It checks no bounds,
// so at + 4 must not pass the end. b.data() detaches the array first, so a test that copied mOther
// into b leaves mOther itself as it was.
void PutInt32(QByteArray &b, qint64 at, qint32 v) { qToBigEndian<qint32>(v, b.data() + at); }

// A plan that differs from the start-up one, so "unchanged" means something.
void MakeDistinctPlan() {
  EditPlan([](PlanState &p) {
    p.gPatient.name = QStringLiteral("Original");
    p.gCourse[2].name = QStringLiteral("Original course");
    p.gCourse[2].include = true;
  });
  // TailOf counts on exactly these three points. Adding or removing one moves every offset it
  // works out.
  EditPlots([&](PlotState &ps) {
    ps.gXData = {1, 2, 3};
    ps.gYData = {0.9, 0.5, 0.1};
    ps.gIsoEffectPlotData[3].BED = 33;
  });
  // The holiday gets numbers only. Its texts stay empty, and TailOf takes the record at that
  // length.
  MyDateClass d;
  d.schedule = 8;
  d.year = 2026;
  d.month = 7;
  d.day = 4;
  ChangeCalendar([&](CalendarState &settings) { settings.gUserHolidays.dateList.append(d); });
}

// Where the counts of the trailing sections stand in an image of the plan
// MakeDistinctPlan leaves (three points, one user holiday, sixteen curves).
struct Tail {
  // Byte offsets from the start of the image, not the counts themselves. Each points at the first
  // byte of a big-endian qint32.
  qint64 curveCount, pointCount, holidayCount;
};
// Works backwards from the end, because the texts at the head vary in length while the tail of
// this plan is fixed. With the sizes used here pointCount lies 52 bytes before curveCount, and
// holidayCount another 26 before that. Nothing may follow the curves, or all three offsets shift.
Tail TailOf(const QByteArray &b) {
  Tail t;
  t.curveCount = b.size() - 16 * IsoEffectClass::kBlockBytes - 4;
  // Three points of 16 bytes, an X and a Y of eight bytes each, make 48; the count before them
  // takes four more.
  t.pointCount = t.curveCount - 3 * 16 - 4;
  // The one holiday takes 22 bytes: five numbers of four bytes, then two empty texts that are a
  // length byte and no characters.
  t.holidayCount = t.pointCount - (4 * 5 + 1 + 0 + 1 + 0) - 4;
  return t;
}

} // namespace

// Most tests here follow one pattern: put a bad value into the live plan, let the program's own
// writer make an image of it, load the image taken before the edit, and hand the bad image to
// CheckRefused. That way one value is wrong and the rest of the file is sound. The other tests
// patch, cut or extend the bytes directly.
class TestPlanFileDamaged : public QObject {
  Q_OBJECT
  TestEnv mEnv;
  QByteArray mOther; // a valid image of a different plan

  // Compares whole plan images from before and after the load, so a change to anything the file
  // holds shows up, not just a changed name. The caller must have the expected plan in place
  // already, since before is taken here. A failing check returns from this helper only; the
  // calling test then runs on.
  void CheckRefused(const QByteArray &bytes, const char *message) {
    const QByteArray before = PlanImage();
    mEnv.ui.Clear();
    QVERIFY(!LoadPlan(bytes));
    // Comparing the whole list demands exactly one message: a second one, or a different wording,
    // fails as well.
    QCOMPARE(mEnv.ui.messages, QStringList{QString::fromLatin1(message)});
    QCOMPARE(mEnv.ui.beeps, 1);
    QCOMPARE(PlanImage(), before);
  }

private slots:
  // Runs once, ahead of the first init. The image outlives the later resets because it is held as
  // bytes, and the tests only copy it.
  void initTestCase() {
    ResetProgramState();
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Other");
      for (RegimenClass &c : p.gCourse)
        c.totalDose = 1234;
    });
    mOther = PlanImage();
  }

  // Runs before every test function and every data row, so no row sees what an earlier one loaded.
  // The messages are cleared last, so that none raised by the setup are counted.
  void init() {
    ResetProgramState();
    MakeDistinctPlan();
    mEnv.ui.Clear();
  }

  // Zero and a negative number must get the message about age, not the one about damage.
  void tooOldVersionsAreNotSupported_data() {
    QTest::addColumn<qint32>("v");
    QTest::newRow("101") << 101;
    QTest::newRow("0") << 0;
    QTest::newRow("negative") << -174;
  }

  void tooOldVersionsAreNotSupported() {
    QFETCH(qint32, v);
    QByteArray b = mOther;
    // The version is the first number of the file. Everything behind it stays valid, so only the
    // version can be the cause of the refusal.
    PutInt32(b, 0, v);
    CheckRefused(b, kPlanTooOldMessage);
  }

  // The rows pair values one step outside the permitted range with huge ones. The first kind finds
  // a limit that is off by one, the second a size computed or reserved before the count is
  // checked.
  void hostileCounts_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint32>("value");
    QTest::newRow("active course 8") << "active" << 8;
    QTest::newRow("active course -1") << "active" << -1;
    QTest::newRow("course count huge") << "courses" << 1'000'000'000;
    QTest::newRow("course count 17") << "courses" << 17;
    QTest::newRow("course count negative") << "courses" << -2;
    QTest::newRow("holiday count huge") << "holidays" << 0x7fffffff;
    // At 16 bytes a point this count needs 268435456 * 16 = 4294967296 bytes, which is 2 to the
    // power 32 and would wrap to 0 in 32-bit arithmetic.
    QTest::newRow("point count huge") << "points" << 0x10000000;
    // No extreme number: 300 points ask for 4800 bytes, so the count has to be held against the
    // bytes that are left.
    QTest::newRow("point count beyond bytes") << "points" << 300;
    QTest::newRow("curve count 17") << "curves" << 17;
    QTest::newRow("curve count huge") << "curves" << 0x7fffffff;
    // 16 is the first code past the tables; 15 still opens, as typesWithoutModalityOpen shows.
    QTest::newRow("type beyond the type tables") << "altType" << 16;
    QTest::newRow("type INT_MAX") << "altType" << 0x7fffffff;
    QTest::newRow("negative type") << "altType" << -1;
  }

  // Patches the image of the distinct plan rather than mOther, since TailOf fits only a plan with
  // three points and one holiday.
  void hostileCounts() {
    QFETCH(QString, field);
    QFETCH(qint32, value);
    QByteArray b = PlanImage();
    const Tail t = TailOf(b);
    // The ESC course's block follows the 48 texts of the head.
    BinaryReader head(b);
    // The head has a fixed part of 392 bytes and then texts with their own lengths, so the place
    // of the ESC block can be found only by reading up to it. Its type stands four bytes into the
    // block.
    head.ReadBytes(392);
    for (int i = 0; i < 48; ++i)
      head.ReadPString();
    // The active course and the course count stand at fixed places before the texts. A field name
    // that matches none of the others falls through to the curve count.
    const qint64 offset = field == u"altType"    ? head.Position() + 4
                          : field == u"active"   ? 4
                          : field == u"courses"  ? 16
                          : field == u"holidays" ? t.holidayCount
                          : field == u"points"   ? t.pointCount
                                                 : t.curveCount;
    // The offsets are right for the unchanged image.
    QCOMPARE(qFromBigEndian<qint32>(b.constData() + t.pointCount), 3);
    // Without these checks a changed layout could let the test patch some other bytes and still
    // see a refusal. They cover the offsets counted from the end; those at the head rest on the
    // numbers above.
    QCOMPARE(qFromBigEndian<qint32>(b.constData() + t.holidayCount), 1);
    QCOMPARE(qFromBigEndian<qint32>(b.constData() + t.curveCount), 16);
    PutInt32(b, offset, value);
    CheckRefused(b, kPlanDamagedMessage);
  }

  void coursesThatAreNoNumbers_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("start date NaN") << "start";
    QTest::newRow("end date infinite") << "end";
    // 1e300 is finite, so a test for NaN and infinity alone would let it through; the date needs a
    // range as well.
    QTest::newRow("start date far away") << "far";
    QTest::newRow("dose per fraction NaN") << "dose";
    QTest::newRow("repair half-time infinite") << "thalf";
  }

  // The value is set in the live plan, past the reader's checks, and the writer puts it into the
  // image as it stands.
  void coursesThatAreNoNumbers() {
    QFETCH(QString, what);
    const QByteArray before = PlanImage();
    EditPlan([&](PlanState &p) {
      RegimenClass &c = p.gCourse[4];
      if (what == u"start")
        c.startDate = QelDate::FromSeconds(qQNaN());
      else if (what == u"end")
        c.endDate = QelDate::FromSeconds(qInf());
      else if (what == u"far")
        c.startDate = QelDate::FromSeconds(1e300);
      else if (what == u"dose")
        c.RxFrac = qQNaN();
      else
        c.Thalf = qInf();
    });
    const QByteArray hostile = PlanImage();
    QVERIFY(LoadPlan(before)); // back to the plan the test expects unchanged
    mEnv.ui.Clear();
    CheckRefused(hostile, kPlanDamagedMessage);
  }

  // A name that holds a control character is refused with the file, the
  // plan as it was; the message names the field and the character.
  void controlCharacterInNameRefused_data() {
    // The full message is compared, so its wording is part of what the test fixes. The double
    // backslashes stand for a visible backslash in the text, not for the character itself.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("NUL in the patient name")
        << "name"
        << "The Qel plan file was not opened: the patient name holds a control character (\\x00), which "
           "no name may hold.";
    QTest::newRow("line break in the doctor")
        << "doctor"
        << "The Qel plan file was not opened: the doctor holds a control character (\\n), which no "
           "name may hold.";
    // The message says that a course name is at fault but not which course; the test puts the
    // character into the one at index 6.
    QTest::newRow("escape in a course name")
        << "course"
        << "The Qel plan file was not opened: a course name holds a control character (\\x1B), which "
           "no name may hold.";
  }

  void controlCharacterInNameRefused() {
    QFETCH(QString, what);
    QFETCH(QString, message);
    const QByteArray before = PlanImage();
    EditPlan([&](PlanState &p) {
      if (what == u"name")
        p.gPatient.name = QStringLiteral("Ann") + QChar(0) + QStringLiteral("Lee");
      else if (what == u"doctor")
        p.gDoctorName = QStringLiteral("Dr.\nA");
      else
        p.gCourse[6].name = QStringLiteral("Boost\x1b");
    });
    const QByteArray hostile = PlanImage();
    QVERIFY(LoadPlan(before));
    mEnv.ui.Clear();
    // qPrintable gives local 8-bit text and CheckRefused reads it as Latin-1. The two agree
    // because the messages are plain ASCII.
    CheckRefused(hostile, qPrintable(message));
  }

  // Tries every length below 600 and within the last 300 bytes, and every seventh in between: 599,
  // 600, 607, 614 and so on. Seven shares no factor with 4 or 8, so the cuts fall at changing
  // places within the numbers. The full length is left out, as that file is valid.
  void everyTruncationIsRefused() {
    const QByteArray b = mOther;
    const QByteArray before = PlanImage();
    // Cut within the last curve and at every earlier length.
    for (qint64 len = 0; len < b.size(); len += (len < 600 || len > b.size() - 300) ? 1 : 7) {
      // A plain if in place of QVERIFY, so that a failure can name the length that was accepted.
      if (LoadPlan(b.left(len)))
        QFAIL(qPrintable(QStringLiteral("a file cut to %1 of %2 bytes was accepted").arg(len).arg(b.size())));
    }
    QCOMPARE(PlanImage(), before);
    // The messages pile up over the whole loop, since nothing clears them there. The count shows
    // that many cuts really were tried.
    QVERIFY(mEnv.ui.messages.size() > 100);
    // Every message has to be the one about damage. This includes cuts to 0 to 3 bytes, too short
    // for a version number, which must not be reported as a version that is too old.
    QVERIFY(mEnv.ui.messages.filter(QString::fromLatin1(kPlanDamagedMessage)).size() == mEnv.ui.messages.size());
  }

  // The counts tell the reader where the last curve ends, so 50 more bytes do not make the file
  // damaged. The name shows that the plan was really replaced.
  void trailingBytesAreIgnored() {
    QVERIFY(LoadPlan(mOther + QByteArray(50, '\xff')));
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("Other"));
  }

  // Random byte changes of a valid file: whatever the reader and the scan
  // make of them, they must not crash, and a refused file must change
  // nothing. The same files every run, however busy the machine.
  void randomCorruptionNeverCrashes() {
    constexpr int kRuns = 500;
    // The fixed seed gives the same sequence each run. Adding, removing or reordering a draw below
    // changes all the files that follow it.
    QRandomGenerator rng(20261216);
    // At the end this must lie above 50 and below 450 of the 500 runs; otherwise one of the two
    // branches was hardly exercised.
    int refused = 0;
    for (int run = 0; run < kRuns; ++run) {
      QByteArray b = mOther;
      // One to six changes. Those with an even i fall in the first 2000 bytes and those with an
      // odd i anywhere: with five changes, three go to the front and two over the whole file.
      const int flips = 1 + rng.bounded(6);
      for (int i = 0; i < flips; ++i) {
        // Most changes land in the counts and texts of the head and blocks.
        const qint64 at = rng.bounded(qint64(i % 2 ? b.size() : qMin<qint64>(b.size(), 2000)));
        b[at] = char(rng.bounded(256));
      }
      // About one file in four is also cut, to a length from 0 up to one byte less than it had.
      if (rng.bounded(4) == 0)
        b.truncate(rng.bounded(qint64(b.size())));
      const QByteArray before = PlanImage();
      // The scan of the same bytes never crashes and never touches the plan.
      BinaryReader scan(b);
      PlanScan scanned;
      ScanPlanFile(&scan, scanned);
      QCOMPARE(PlanImage(), before);
      // A refused file leaves the distinct plan in place for the next run. A file that opens
      // replaces it, so that branch has to build the plan anew.
      if (!LoadPlan(b)) {
        ++refused;
        QCOMPARE(PlanImage(), before);
      } else {
        // What opens computes to finite totals, or the recompute refuses.
        const PlanTotals t = RecomputeCourses();
        for (double x : {t.acuteBED, t.lateBED, t.acutePC, t.lateRC, t.totalDose})
          QVERIFY(std::isfinite(x));
        // The courses are checked one by one as well, so that a bad result in a course is found
        // even if it does not reach the totals.
        for (const RegimenClass &c : PlanNow().gCourse)
          for (double x : {c.AcuteBED, c.LateBED, c.AcutePC, c.LateRC})
            QVERIFY(std::isfinite(x));
        ResetProgramState();
        MakeDistinctPlan();
      }
      mEnv.ui.Clear();
    }
    // Both ways out were taken, each many times.
    QVERIFY2(refused > kRuns / 10 && refused < kRuns - kRuns / 10, qPrintable(QString::number(refused)));
  }

  // Course values no program writes, as a file can carry them. Numbers that
  // are no numbers, entries outside their plausible range and fraction
  // counts the schedule cannot lay out make the file damaged; day counts are
  // held within their bound; everything else is taken, and laying the
  // courses out and computing their time factors afterwards overflows
  // nowhere.
  void hostileCourseValues_data() {
    // One column of doubles serves whole and real numbers alike, as a double holds every qint32
    // exactly.
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("refused");
    constexpr double kMax = std::numeric_limits<qint32>::max();
    constexpr double kMin = std::numeric_limits<qint32>::min();
    // A day count out of bounds does not make the file damaged: it opens, and the count is brought
    // to the nearest bound. Fraction counts out of range are refused instead.
    QTest::newRow("numDays INT_MAX") << "numDays" << kMax << false;
    QTest::newRow("numDays INT_MIN") << "numDays" << kMin << false;
    QTest::newRow("gap INT_MAX") << "gap" << kMax << false;
    QTest::newRow("gap INT_MIN") << "gap" << kMin << false;
    QTest::newRow("fractions INT_MAX") << "fractions" << kMax << true;
    QTest::newRow("fractions INT_MIN") << "fractions" << kMin << true;
    QTest::newRow("fractions -1") << "fractions" << -1.0 << true;
    QTest::newRow("fractions beyond the schedule") << "fractions" << double(kMaxFractions + 1) << true;
    QTest::newRow("fractions the schedule can hold") << "fractions" << double(kMaxFractions) << false;
    QTest::newRow("days per week INT_MIN") << "perWeek" << kMin << false;
    QTest::newRow("days per week INT_MAX") << "perWeek" << kMax << false;
    QTest::newRow("LDR time huge") << "ldrTime" << 1e300 << true;
    // Divided by 24 this is exactly -2147483648, the lowest qint32. It would still convert, so
    // only a range check can refuse it.
    QTest::newRow("LDR time rounding to INT_MIN") << "ldrTime" << kMin * 24.0 << true;
    QTest::newRow("LDR time far below INT_MIN") << "ldrTime" << -1e300 << true;
    // A huge but finite gap opens while an infinite one is refused, so for this field being finite
    // is what counts.
    QTest::newRow("LDR gap huge") << "ldrGap" << 1e308 << false;
    QTest::newRow("dose per fraction huge") << "savedDose" << 1e300 << false;
    QTest::newRow("LDR time NaN") << "ldrTime" << qQNaN() << true;
    QTest::newRow("LDR gap infinite") << "ldrGap" << -qInf() << true;
    QTest::newRow("start beyond any calendar") << "start" << 1e15 << true;
  }

  void hostileCourseValues() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(bool, refused);
    const QByteArray before = PlanImage();
    EditPlan([&](PlanState &p) {
      RegimenClass &c = p.gCourse[5];
      // A lambda, so that the conversion happens only for whole-number fields. Converting 1e300 or
      // NaN to qint32 is undefined in C++, and those values occur in other rows.
      const auto asInt = [&] { return qint32(value); };
      if (field == u"numDays")
        c.numDays = asInt();
      else if (field == u"gap")
        c.gap = asInt();
      else if (field == u"fractions")
        c.numFractions = asInt();
      else if (field == u"perWeek")
        c.TxDaysPerWk = asInt();
      else if (field == u"savedDose")
        c.savedosePerFrac = value;
      else if (field == u"start")
        c.startDate = QelDate::FromSeconds(value);
      else {
        // The time and the gap are tested on a course of type LDR, so the type is set along with
        // the value. The gap rows use three fractions, the time rows one.
        c.type = RegimenClass::kLDR;
        (field == u"ldrTime" ? c.time : c.Tgap) = value;
        c.numFractions = field == u"ldrTime" ? 1 : 3;
      }
    });
    const QByteArray hostile = PlanImage();
    QVERIFY(LoadPlan(before));
    mEnv.ui.Clear();
    if (refused) {
      CheckRefused(hostile, kPlanDamagedMessage);
      return;
    }
    QVERIFY(LoadPlan(hostile));
    QVERIFY(mEnv.ui.messages.isEmpty());
    // The sign of the value chooses the bound: INT_MIN days must come back as -kMaxCourseDays, not
    // as 0 or as the upper bound.
    const int bound = value > 0 ? kMaxCourseDays : -kMaxCourseDays;
    if (field == u"numDays")
      QCOMPARE(PlanNow().gCourse[5].numDays, bound);
    if (field == u"gap")
      QCOMPARE(PlanNow().gCourse[5].gap, bound);
    for (int i = 0; i < kNumCourses; ++i) {
      // A reference, not a copy: the checks further down rely on it to show what EditPlan has
      // changed in the meantime.
      const RegimenClass &course = PlanNow().gCourse[i];
      QVERIFY(course.numDays >= -kMaxCourseDays && course.numDays <= kMaxCourseDays);
      QVERIFY(course.gap >= -kMaxCourseDays && course.gap <= kMaxCourseDays);
      // Including the course and laying it out works out numDays afresh, so the bound is checked
      // again afterwards, now for a computed number.
      EditPlan([&](PlanState &p) {
        p.gCourse[i].include = true;
        CalcCourseDays(p.gCourse[i], OpenPlan::Get().Calendar().Holidays());
      });
      QVERIFY(course.numDays >= -kMaxCourseDays && course.numDays <= kMaxCourseDays);
      // Proliferation and useTminus1 are switched on so that the time factors are computed with
      // both in play, and the extreme counts go through that arithmetic.
      EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
      EditPlan([&](PlanState &p) { p.gCourse[i].useTminus1 = true; });
      QVERIFY(CalcRepopDays(course, OpenPlan::Get().DoseBiology()) >= 0);
      // A reference before the start: the whole course and its gap count.
      CalcAcutePC(course, course.startDate.TotalSeconds() - 1e6, OpenPlan::Get().DoseBiology());
    }
    if (field == u"ldrTime")
      QCOMPARE(PlanNow().gCourse[5].numDays, bound);
  }

  // The head's numbers that are no numbers, a start of the outlook that is no
  // date, a tolerance choice no table holds, points and curves that are no
  // numbers: each makes the file damaged. Written by the program's own writer
  // from a plan holding the value, so the rest of the file is sound.
  void hostileHeadAndTail_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    const double nan = qQNaN();
    const double inf = qInf();
    QTest::newRow("acute alpha/beta NaN") << "abAcute" << nan;
    QTest::newRow("late alpha/beta infinite") << "abLate" << inf;
    QTest::newRow("acute DT NaN") << "dtAcute" << nan;
    QTest::newRow("late DT -infinite") << "dtLate" << -inf;
    QTest::newRow("acute gamma/alpha NaN") << "gaAcute" << nan;
    QTest::newRow("late gamma/alpha infinite") << "gaLate" << inf;
    QTest::newRow("late DT factor infinite") << "dtkLate" << inf;
    QTest::newRow("outlook start NaN") << "outlook" << nan;
    QTest::newRow("outlook start beyond any calendar") << "outlook" << 1e15;
    QTest::newRow("plot frame NaN") << "lowY" << nan;
    QTest::newRow("picture frame infinite") << "destWidth" << inf;
    QTest::newRow("isoeffect dose limit NaN") << "isoTDmax" << nan;
    QTest::newRow("tolerance dose infinite") << "tdDose" << inf;
    // 4 and 11 are refused while 10 opens in headAtItsLimitsOpens, so a check against an upper
    // limit alone would not do.
    QTest::newRow("tolerance column 4") << "tdColumn" << 4.0;
    QTest::newRow("tolerance column 11") << "tdColumn" << 11.0;
    QTest::newRow("tolerance index -2") << "tdIndex" << -2.0;
    // The first index past the tables. The one before it, kMaxTolerances - 1, opens in
    // headAtItsLimitsOpens.
    QTest::newRow("tolerance index beyond any table") << "tdIndex" << double(kMaxTolerances);
    QTest::newRow("tolerance index INT_MAX") << "tdIndex" << 2147483647.0;
    QTest::newRow("survival dose NaN") << "pointX" << nan;
    QTest::newRow("surviving fraction infinite") << "pointY" << inf;
    QTest::newRow("curve alpha/beta NaN") << "curveAB" << nan;
    QTest::newRow("curve BED infinite") << "curveBED" << inf;
    // courseNum counts from zero, so 8 names a ninth course; 7 is accepted in
    // headAtItsLimitsOpens.
    QTest::newRow("curve of course 9") << "curveCourse" << 8.0;
    QTest::newRow("curve of course -1") << "curveCourse" << -1.0;
  }

  void hostileHeadAndTail() {
    QFETCH(QString, field);
    QFETCH(double, value);
    const QByteArray before = PlanImage();
    PlotState plot = Plots(); // handed to the plot part below
    ToleranceSelectionState tolerance = OpenPlan::Get().Tolerance().Value();
    BiologyState bio = PlanBio();
    CalendarState cal = CalendarNow();
    // The pointers lead into the four local copies above, not into the plan, so nothing changes
    // until the copies are assigned. The entries for pointX and pointY need the three points
    // MakeDistinctPlan sets, and the vectors must not be resized while the map is in use.
    const std::map<QString, double *> doubles{{QStringLiteral("abAcute"), &bio.gABAcute},
                                              {QStringLiteral("abLate"), &bio.gABLate},
                                              {QStringLiteral("dtAcute"), &bio.gDTAcute},
                                              {QStringLiteral("dtLate"), &bio.gDTLate},
                                              {QStringLiteral("gaAcute"), &bio.gGARatioAcute},
                                              {QStringLiteral("gaLate"), &bio.gGARatioLate},
                                              {QStringLiteral("dtkLate"), &bio.gDTkLate},
                                              {QStringLiteral("outlook"), &cal.g2WeekOutlookStartDate},
                                              {QStringLiteral("lowY"), &plot.gPlotLowY},
                                              {QStringLiteral("destWidth"), &plot.gDestWidth},
                                              {QStringLiteral("isoTDmax"), &plot.gIsoEffectTDmax},
                                              {QStringLiteral("tdDose"), &tolerance.gTDDosePerFraction},
                                              {QStringLiteral("pointX"), &plot.gXData[1]},
                                              {QStringLiteral("pointY"), &plot.gYData[2]},
                                              {QStringLiteral("curveAB"), &plot.gIsoEffectPlotData[4].abRatio},
                                              {QStringLiteral("curveBED"), &plot.gIsoEffectPlotData[15].BED}};
    if (const auto it = doubles.find(field); it != doubles.end())
      *it->second = value;
    else if (field == u"outlook")
      ChangeCalendar([&](CalendarState &settings) { settings.g2WeekOutlookStartDate = value; });
    else if (field == u"tdColumn")
      tolerance.gTDColumn = qint32(value);
    else if (field == u"tdIndex")
      tolerance.gTDindex = qint32(value);
    else
      plot.gIsoEffectPlotData[9].courseNum = qint32(value);
    // All four copies go back whichever one was changed; the other three carry the values they
    // were taken with.
    OpenPlan::Get().Plot().Assign(plot);
    OpenPlan::Get().Tolerance().Assign(tolerance);
    OpenPlan::Get().PlanBiology().Assign(bio);
    OpenPlan::Get().Calendar().Assign(cal);
    const QByteArray hostile = PlanImage();
    QVERIFY(LoadPlan(before));
    mEnv.ui.Clear();
    CheckRefused(hostile, kPlanDamagedMessage);
  }

  // The limits themselves are a plan's own values.
  void headAtItsLimitsOpens() {
    // Counterpart of the refusals in hostileHeadAndTail: values at the edge must open without a
    // message, so that a check made too strict is noticed too.
    OpenPlan::Get().Tolerance().SetColumn(10);
    OpenPlan::Get().Tolerance().SetOrgan(kMaxTolerances - 1);
    ChangeCalendar([&](CalendarState &c) { c.g2WeekOutlookStartDate = -1e11; });
    EditPlots([&](PlotState &ps) { ps.gIsoEffectPlotData[2].courseNum = 7; });
    EditPlanBio([&](BiologyState &b) {
      b.gABAcute = RangeOf(Quantity::AlphaBeta).low;
      b.gABLate = RangeOf(Quantity::AlphaBeta).high;
      b.gDTLate = RangeOf(Quantity::DT).high;
    });
    ChangeCalendar([&](CalendarState &c) { c.gCalendarFontSizeIndex = 11; });
    // a result: the recompute after reading replaces it
    TakeFileTDF(qQNaN());
    const QByteArray image = PlanImage();
    // Clears the plan first, so that the values compared below can only have come from the image.
    ResetProgramState();
    QVERIFY(LoadPlan(image));
    QVERIFY(mEnv.ui.messages.isEmpty());
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDindex, kMaxTolerances - 1);
    QCOMPARE(Plots().gIsoEffectPlotData[2].courseNum, 7);
  }

  // Finite values no clinic could use, and lengths no course can have, as
  // hand-edited or fuzzed files carry them: the file is damaged and the plan
  // stays as it was. The table's own limits open.
  void implausibleValuesAreDamage_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("refused");
    // Limits are read from the same table the program offers through RangeOf, so these rows follow
    // when the table changes.
    const PlausibleRange dose = RangeOf(Quantity::DosePerFraction);
    QTest::newRow("dose per fraction -1e6") << "RxFrac" << -1e6 << true;
    QTest::newRow("dose per fraction 1e308") << "RxFrac" << 1e308 << true;
    // nextafter gives the smallest double above the limit. Together with the next row it fixes the
    // limit as inclusive, to the last bit.
    QTest::newRow("dose per fraction just above") << "RxFrac" << std::nextafter(dose.high, 1e9) << true;
    QTest::newRow("dose per fraction at its limit") << "RxFrac" << dose.high << false;
    // Types 6 and 15 keep the day count they are given, as typesWithoutModalityOpen shows, so a
    // bad count would stay in the plan. Here it is refused, not brought to a bound.
    QTest::newRow("held type 6, -256 days") << "type6Days" << -256.0 << true;
    QTest::newRow("held type 15, a million days") << "type15Days" << 1e6 << true;
    QTest::newRow("held type 15 at the longest course") << "type15Days" << RangeOf(Quantity::Days).high << false;
    QTest::newRow("total dose negative") << "totalDose" << -1.0 << true;
    QTest::newRow("total dose 1e300") << "totalDose" << 1e300 << true;
    QTest::newRow("total dose at its limit") << "totalDose" << RangeOf(Quantity::TotalDose).high << false;
    QTest::newRow("dose rate 1e9") << "doseRate" << 1e9 << true;
    QTest::newRow("RBE negative") << "RBE" << -0.5 << true;
    QTest::newRow("Rx percentage 0.01") << "doseRxPct" << 0.01 << true;
    QTest::newRow("Tx percentage 1e6") << "doseTxPct" << 1e6 << true;
    QTest::newRow("ESC target BED 1e200") << "targetBED" << 1e200 << true;
    QTest::newRow("ESC time -1") << "altTime" << -1.0 << true;
    // Positive, so a test for zero alone would pass it, yet dividing a dose of 2 by it gives
    // 2e300.
    QTest::newRow("acute alpha/beta 1e-300") << "abAcute" << 1e-300 << true;
    QTest::newRow("late alpha/beta 0") << "abLate" << 0.0 << true;
    QTest::newRow("late DT 1e6") << "dtLate" << 1e6 << true;
  }

  void implausibleValuesAreDamage() {
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(bool, refused);
    const QByteArray before = PlanImage();
    // Takes any callable and applies it to the course at index 3, the one the later checks look
    // at.
    const auto editCourse = [](const auto &edit) { EditPlan([&](PlanState &p) { edit(p.gCourse[3]); }); };
    if (field == u"RxFrac")
      editCourse([&](RegimenClass &c) { c.RxFrac = value; });
    else if (field == u"type6Days" || field == u"type15Days") {
      editCourse([&](RegimenClass &c) {
        c.type = Modality(field == u"type6Days" ? 6 : 15);
        c.numDays = qint32(value);
      });
    } else if (field == u"totalDose")
      editCourse([&](RegimenClass &c) { c.totalDose = value; });
    else if (field == u"doseRate")
      editCourse([&](RegimenClass &c) { c.doseRate = value; });
    else if (field == u"RBE")
      editCourse([&](RegimenClass &c) { c.RBE = value; });
    else if (field == u"doseRxPct")
      editCourse([&](RegimenClass &c) { c.doseRxPct = value; });
    else if (field == u"doseTxPct")
      editCourse([&](RegimenClass &c) { c.doseTxPct = value; });
    else if (field == u"targetBED" || field == u"altTime") {
      // The ESC course is edited as a copy and then stored whole, as it lives apart from the
      // plan's list of courses.
      RegimenClass esc = OpenPlan::Get().ESC().Course();
      (field == u"targetBED" ? esc.targetBED : esc.time) = value;
      EditESCState([&](ESCState &state) { state.gAlt = esc; });
    } else if (field == u"abAcute")
      EditPlanBio([&](BiologyState &b) { b.gABAcute = value; });
    else if (field == u"abLate")
      EditPlanBio([&](BiologyState &b) { b.gABLate = value; });
    else if (field == u"dtLate")
      EditPlanBio([&](BiologyState &b) { b.gDTLate = value; });
    else
      QFAIL("unknown field");
    const QByteArray image = PlanImage();
    QVERIFY(LoadPlan(before));
    mEnv.ui.Clear();
    if (refused) {
      CheckRefused(image, kPlanDamagedMessage);
      return;
    }
    QVERIFY(LoadPlan(image));
    QVERIFY(mEnv.ui.messages.isEmpty());
    // The same bytes come out as went in, so an accepted value was neither rounded nor held to a
    // bound on the way.
    QCOMPARE(PlanImage(), image);
    // The limits compute to finite totals, without a refusal.
    EditPlan([](PlanState &p) { p.gCourse[3].include = true; });
    const PlanTotals t = RecomputeCourses();
    QVERIFY(!t.refused);
    QVERIFY(std::isfinite(t.acuteBED) && std::isfinite(t.lateBED) && std::isfinite(t.totalDose));
    // Only the two rows about held types end in "Days". Their count must also survive the
    // recompute, which has no modality to derive a new one from.
    if (field.endsWith(u"Days"))
      QCOMPARE(PlanNow().gCourse[3].numDays, int(value));
  }

  // Type codes 6 to 15 name no modality but fit the tables indexed by type:
  // such a course opens, shows as "?" and has no BED.
  void typesWithoutModalityOpen_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("6") << 6;
    QTest::newRow("15") << 15;
  }

  // Sets the odd type in a plan course and in the ESC course, as the file carries both and each is
  // read back.
  void typesWithoutModalityOpen() {
    QFETCH(int, type);
    EditPlan([&](PlanState &p) {
      p.gCourse[1].type = Modality(type);
      p.gCourse[1].numDays = 33;
    });
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.type = Modality(type);
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    const QByteArray image = PlanImage();
    ResetProgramState();
    QVERIFY(LoadPlan(image));
    QVERIFY(mEnv.ui.messages.isEmpty());
    QCOMPARE(PlanNow().gCourse[1].type, type);
    QCOMPARE(OpenPlan::Get().ESC().Course().type, type);
    QCOMPARE(gCourseName.value(PlanNow().gCourse[1].type), QStringLiteral("?"));
    // 12 and 34 are stale results planted on purpose: the computation has to set both to zero, not
    // just leave them alone.
    EditPlan([](PlanState &p) {
      p.gCourse[1].AcuteBED = 12;
      p.gCourse[1].LateBED = 34;
      CalcCourseBED(p.gCourse[1], OpenPlan::Get().DoseBiology());
    });
    QCOMPARE(PlanNow().gCourse[1].AcuteBED, 0.0);
    QCOMPARE(PlanNow().gCourse[1].LateBED, 0.0);
    // The layout must leave 33 days standing for a type without a modality.
    EditPlan([](PlanState &p) { CalcCourseDays(p.gCourse[1], OpenPlan::Get().Calendar().Holidays()); });
    QCOMPARE(PlanNow().gCourse[1].numDays, 33);
    // With the BEDs back at zero and the days untouched, the plan writes the very bytes it was
    // read from.
    QCOMPARE(PlanImage(), image);
  }
};

// Runs with a core application and no GUI, so the tests here must not need windows or fonts.
QTEST_GUILESS_MAIN(TestPlanFileDamaged)
#include "test_planfile_damaged.moc"
