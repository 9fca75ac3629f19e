// The calendar's course settings, fraction arrows, course buttons and course
// list: each user change lands in the right course and reaches the right
// recompute, and what the window writes into its own controls changes no
// course.

#include "calendarfixture.h"
#include "planbiologysetup.h"
#include "testsupport.h"

#include "plan/courseedit.h"
#include "services/planevents.h"

#include <QSignalSpy>

#include <functional>

namespace {

using Act = std::function<void(CalendarWndw &)>;

} // namespace

Q_DECLARE_METATYPE(Act)

class TestCalendarWndwCourse : public QObject {
  Q_OBJECT
  std::unique_ptr<CalendarFixture> mFixture;

  // New, then repopulation switched on in the planning window, so that the
  // course's length counts in its BED; the calendar opened on course 1.
  CalendarWndw &FreshCalendar() {
    QelWndw &w = mFixture->Fresh();
    mFixture->env().ui.dialogAnswers = {UiSeam::Button::Action};
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    QTest::mouseClick(w.ProlifCheckBox(), Qt::LeftButton);
    if (!PlanBio().gInclProlif)
      qFatal("repopulation is not on");
    return CalendarFixture::Open(w);
  }

  // Shows the plan's courses as they now stand: the active course's button
  // clicked, which recomputes and refreshes.
  static void Reshow(CalendarWndw &c) { QTest::mouseClick(CourseButtons(c)[PlanNow().gCourseNum], Qt::LeftButton); }

private slots:
  void initTestCase() { mFixture = std::make_unique<CalendarFixture>(); }
  void cleanupTestCase() { mFixture.reset(); }

  // Each change of a plan course is recomputed at once: the planning
  // window's BED box shows what the plan now gives.
  void eachChangeReachesTheRecompute_data() {
    QTest::addColumn<Act>("act");
    QTest::addColumn<Act>("check");
    QTest::newRow("BID") << Act([](CalendarWndw &c) { Click(c.CourseBIDCheckBox()); }) << Act([](CalendarWndw &c) {
      QVERIFY(PlanNow().gCourse[0].BID && c.CourseBIDCheckBox()->isChecked());
      QCOMPARE(PlanNow().gCourse[0].numFractions, 30);
    });
    QTest::newRow("include off") << Act([](CalendarWndw &c) { Click(c.CourseIncludeCheckBox()); })
                                 << Act([](CalendarWndw &c) {
                                      QVERIFY(!PlanNow().gCourse[0].include && !c.CourseIncludeCheckBox()->isChecked());
                                      QCOMPARE(c.CourseListBox()->Cell(0, 1), QStringLiteral("not included"));
                                    });
    QTest::newRow("simulation") << Act([](CalendarWndw &c) { Click(c.CourseSimCheckBox()); })
                                << Act([](CalendarWndw &c) {
                                     QVERIFY(PlanNow().gCourse[0].simulation && c.CourseSimCheckBox()->isChecked());
                                     QVERIFY(QelWndw::instance().CourseSimCheckBox()->isChecked());
                                   });
    QTest::newRow("3 days a week") << Act([](CalendarWndw &c) { Choose(c.CourseTxDaysPerWkMenu(), 2); })
                                   << Act([](CalendarWndw &c) {
                                        QCOMPARE(PlanNow().gCourse[0].TxDaysPerWk, 3);
                                        QCOMPARE(c.CourseListBox()->Cell(0, 10), QStringLiteral("3"));
                                      });
    QTest::newRow("Monday off") << Act([](CalendarWndw &c) { Click(c.daybox1()); }) << Act([](CalendarWndw &c) {
      QVERIFY(!PlanNow().gCourse[0].dayEnabled[1] && !c.daybox1()->isChecked());
      QCOMPARE(PlanNow().gCourse[0].numEnabledDays, 4);
    });
    QTest::newRow("Wednesday and Thursday off") << Act([](CalendarWndw &c) {
      Click(c.daybox3());
      Click(c.daybox4());
    }) << Act([](CalendarWndw &c) {
      QVERIFY(!PlanNow().gCourse[0].dayEnabled[3] && !c.daybox3()->isChecked());
      QVERIFY(!PlanNow().gCourse[0].dayEnabled[4] && !c.daybox4()->isChecked());
      QCOMPARE(PlanNow().gCourse[0].numEnabledDays, 3);
    });
    QTest::newRow("one fraction more") << Act([](CalendarWndw &c) { Step(c.CourseNumFArrows(), true); })
                                       << Act([](CalendarWndw &c) {
                                            QCOMPARE(PlanNow().gCourse[0].numFractions, 31);
                                            QCOMPARE(c.CourseNumF()->text(), QStringLiteral("31"));
                                            QCOMPARE(QelWndw::instance().CourseNumF()->text(), QStringLiteral("31"));
                                          });
    QTest::newRow("five fractions fewer")
        << Act([](CalendarWndw &c) { Step(c.CourseNumFArrows(), false, true); }) << Act([](CalendarWndw &c) {
             QCOMPARE(PlanNow().gCourse[0].numFractions, 25);
             QCOMPARE(c.CourseNumF()->text(), QStringLiteral("25"));
           });
    QTest::newRow("list: course 2 included") << Act([](CalendarWndw &c) {
      ListBox *list = c.CourseListBox();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(1, 2).center());
    }) << Act([](CalendarWndw &c) {
      QVERIFY(PlanNow().gCourse[1].include);
      QCOMPARE(c.CourseListBox()->Cell(1, 1), PlanNow().gCourse[1].name);
    });
  }
  void eachChangeReachesTheRecompute() {
    QFETCH(Act, act);
    QFETCH(Act, check);
    CalendarWndw &c = FreshCalendar();
    const QString before = BEDBoxLine();
    QCOMPARE(before, FreshBEDBoxLine());
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    act(c);
    check(c);
    QVERIFY(recomputes.count() >= 1);
    QVERIFY2(BEDBoxLine() != before, qPrintable(before));
    QCOMPARE(BEDBoxLine(), FreshBEDBoxLine());
    // The planning window's box is repainted from the new totals.
    QCOMPARE(QelWndw::instance().CourseListBox()->Cell(0, 5), QString::number(PlanNow().gCourse[0].numFractions));
  }

  // BID keeps the fractions and puts two on each treatment day: 30 fractions
  // end after 15 treatment days.
  void twiceDailyHalvesTheTreatmentDays() {
    CalendarWndw &c = FreshCalendar();
    const int days = PlanNow().gCourse[0].numDays;
    Click(c.CourseBIDCheckBox());
    QCOMPARE(PlanNow().gCourse[0].numFractions, 30);
    QVERIFY(PlanNow().gCourse[0].numDays < days);
    // Fractions 29 and 30 share the last day, which ends the course.
    const auto &dates = PlanNow().gCourse[0].fractionDate;
    QCOMPARE(dates[30], dates[29]);
    QVERIFY(dates[28] < dates[29]);
    QCOMPARE(QelDate::FromSeconds(dates[30]).AtNoon(),
             QelDate::FromSeconds(dates[1]).AtNoon().AddDays(PlanNow().gCourse[0].numDays - 1));
    Click(c.CourseBIDCheckBox());
    QVERIFY(!PlanNow().gCourse[0].BID);
    QCOMPARE(PlanNow().gCourse[0].numDays, days);
  }

  // Turning off a course's only treatment weekday gives it the standard week.
  void lastWeekdayOffGivesTheStandardWeek() {
    CalendarWndw &c = FreshCalendar();
    const auto boxes = DayBoxes(c);
    for (int d : {2, 3, 4, 5})
      Click(boxes[d]);
    QCOMPARE(PlanNow().gCourse[0].numEnabledDays, 1);
    QVERIFY(PlanNow().gCourse[0].dayEnabled[1]);
    Click(boxes[1]);
    const auto week = gPrefs.Week();
    for (int d = 0; d < 7; ++d) {
      QCOMPARE(PlanNow().gCourse[0].dayEnabled[d], week.dayEnabled[d]);
      QCOMPARE(boxes[d]->isChecked(), week.dayEnabled[d]);
    }
    QCOMPARE(PlanNow().gCourse[0].numEnabledDays, 5);
  }

  // "Std. Week" puts back the preference week, shows it and selects its
  // popup item, with one recompute and none from the popup.
  void standardWeek() {
    CalendarWndw &c = FreshCalendar();
    Choose(c.CourseTxDaysPerWkMenu(), 2);
    Click(c.daybox3());
    Click(c.daybox0());
    QCOMPARE(PlanNow().gCourse[0].TxDaysPerWk, 3);
    const QString changed = BEDBoxLine();
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QTest::mouseClick(c.ResetDaysBtn(), Qt::LeftButton);
    QCOMPARE(recomputes.count(), 1);
    QCOMPARE(PlanNow().gCourse[0].TxDaysPerWk, gPrefs.TxDaysPerWk);
    QCOMPARE(c.CourseTxDaysPerWkMenu()->currentText(), QString::number(gPrefs.TxDaysPerWk));
    const auto boxes = DayBoxes(c);
    for (int d = 0; d < 7; ++d)
      QCOMPARE(boxes[d]->isChecked(), gPrefs.dayEnabled[d]);
    QVERIFY(BEDBoxLine() != changed);
    QCOMPARE(BEDBoxLine(), FreshBEDBoxLine());
  }

  // The arrows' steps and limits. A plan course takes the count under its
  // lock and is recomputed whatever the count, 0 included; a count its lock
  // holds cannot be stepped, the arrows are closed; the ESC course keeps at
  // least one fraction and goes to the ESC course's solve.
  void fractionArrows_data() {
    QTest::addColumn<bool>("imr");
    QTest::addColumn<int>("lock");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("shown");
    QTest::newRow("up") << true << 0 << 30 << true << false << 31 << "31";
    QTest::newRow("up by 5") << true << 0 << 30 << true << true << 35 << "35";
    QTest::newRow("down to 0") << true << 0 << 1 << false << false << 0 << "0";
    QTest::newRow("down at 0") << true << 0 << 0 << false << false << 0 << "0";
    QTest::newRow("3 down by 5") << true << 0 << 3 << false << true << 0 << "0";
    QTest::newRow("up at the bound") << true << 0 << kMaxFractions << true << false << kMaxFractions
                                     << QString::number(kMaxFractions);
    QTest::newRow("near the bound, up by 5")
        << true << 0 << kMaxFractions - 2 << true << true << kMaxFractions << QString::number(kMaxFractions);
    QTest::newRow("fractions locked") << true << 1 << 30 << true << false << 30 << "30";
    QTest::newRow("dose per fraction locked") << true << 2 << 30 << false << false << 29 << "29";
    QTest::newRow("ESC up") << false << 0 << 30 << true << false << 31 << "31";
    QTest::newRow("ESC down to 1") << false << 0 << 2 << false << false << 1 << "1";
    QTest::newRow("ESC down at 1") << false << 0 << 1 << false << false << 1 << "1";
    QTest::newRow("ESC 3 down by 5") << false << 0 << 3 << false << true << 1 << "1";
  }
  void fractionArrows() {
    QFETCH(bool, imr);
    QFETCH(int, lock);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(bool, larger);
    QFETCH(int, result);
    QFETCH(QString, shown);
    CalendarWndw &c = FreshCalendar();
    RegimenClass escCourse = OpenPlan::Get().ESC().Course();
    const auto setUp = [&](RegimenClass &course) {
      course.numFractions = start;
      course.EBRTLockedField = EBRTLock(lock);
      course.totalDose = start * 200.0;
    };
    if (imr)
      EditPlan([&](PlanState &p) { setUp(p.gCourse[0]); });
    else
      setUp(escCourse);
    EditESCState([&](ESCState &state) { state.gAlt = escCourse; });
    Reshow(c);
    if (!imr)
      Click(c.ERButton());
    const RegimenClass planCourse = PlanNow().gCourse[0];
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QSignalSpy escEdits(&OpenPlan::Get(), &OpenPlan::escChanged);
    const bool held = imr && lock == kEBRTLockFractions;
    QCOMPARE(c.CourseNumFArrows()->isEnabled(), !held);
    QCOMPARE(c.CourseNumF()->isEnabled(), !held);
    Step(c.CourseNumFArrows(), up, larger);
    QCOMPARE((imr ? PlanNow().gCourse[0] : OpenPlan::Get().ESC().Course()).numFractions, result);
    QCOMPARE(c.CourseNumF()->text(), shown);
    if (held) {
      QCOMPARE(recomputes.count(), 0);
      QCOMPARE(escEdits.count(), 0);
      QCOMPARE(PlanNow().gCourse[0], planCourse);
    } else if (imr) {
      QCOMPARE(recomputes.count(), 1);
      QCOMPARE(escEdits.count(), 0);
      QCOMPARE(QelWndw::instance().CourseNumF()->text(), shown);
      QCOMPARE(BEDBoxLine(), FreshBEDBoxLine());
      if (lock == 2)
        QCOMPARE(PlanNow().gCourse[0].totalDose, result * 200.0);
    } else {
      QCOMPARE(escEdits.count(), 1);
      QCOMPARE(recomputes.count(), 0);
      QCOMPARE(PlanNow().gCourse[0], planCourse);
    }
  }

  // "# Fractions" locked in the planning window, with a click on its lock
  // button: the calendar's count and arrows are closed, as the planning
  // window's are; the total dose locked opens them again. The calendar shows
  // the lock once shown, and follows a lock set while it is shown.
  void fractionsLockClosesTheArrows() {
    CalendarWndw &c = FreshCalendar();
    QelWndw &w = QelWndw::instance();
    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    Click(w.CourseNumFLock());
    QCOMPARE(PlanNow().gCourse[0].EBRTLockedField, kEBRTLockFractions);
    QVERIFY(!w.CourseNumFArrows()->isEnabled());
    CalendarFixture::Open(w);
    QVERIFY(!c.CourseNumFArrows()->isEnabled());
    QVERIFY(!c.CourseNumF()->isEnabled());
    const int beeps = mFixture->env().ui.beeps;
    Step(c.CourseNumFArrows(), true);
    QCOMPARE(PlanNow().gCourse[0].numFractions, 30);
    QCOMPARE(mFixture->env().ui.beeps, beeps);

    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    Click(w.CourseTDLock());
    CalendarFixture::Open(w);
    QVERIFY(c.CourseNumFArrows()->isEnabled());
    QCOMPARE(c.CourseNumFArrows()->isEnabled(), w.CourseNumFArrows()->isEnabled());
    OpenPlan::Get().SetCourseLock(0, kEBRTLockFractions);
    QVERIFY(!c.CourseNumFArrows()->isEnabled());
    Step(c.CourseNumFArrows(), true);
    QCOMPARE(PlanNow().gCourse[0].numFractions, 30);
  }

  // In ESC mode the settings change the ESC course, never a plan course,
  // and go to the ESC window's solve rather than the plan's recompute.
  void escModeEditsTheESCCourse_data() {
    QTest::addColumn<Act>("act");
    QTest::addColumn<Act>("check");
    QTest::newRow("BID") << Act([](CalendarWndw &c) { Click(c.CourseBIDCheckBox()); })
                         << Act([](CalendarWndw &) { QVERIFY(OpenPlan::Get().ESC().Course().BID); });
    QTest::newRow("4 days a week") << Act([](CalendarWndw &c) {
      Choose(c.CourseTxDaysPerWkMenu(), 3);
    }) << Act([](CalendarWndw &) { QCOMPARE(OpenPlan::Get().ESC().Course().TxDaysPerWk, 4); });
    QTest::newRow("Friday off") << Act([](CalendarWndw &c) { Click(c.daybox5()); })
                                << Act([](CalendarWndw &) { QVERIFY(!OpenPlan::Get().ESC().Course().dayEnabled[5]); });
    QTest::newRow("Std. Week") << Act([](CalendarWndw &c) {
      Click(c.daybox5());
      QTest::mouseClick(c.ResetDaysBtn(), Qt::LeftButton);
    }) << Act([](CalendarWndw &c) {
      QVERIFY(OpenPlan::Get().ESC().Course().dayEnabled[5]);
      QVERIFY(c.daybox5()->isChecked());
    });
  }
  void escModeEditsTheESCCourse() {
    QFETCH(Act, act);
    QFETCH(Act, check);
    CalendarWndw &c = FreshCalendar();
    Click(c.ERButton());
    const auto plan = std::to_array(PlanNow().gCourse);
    const QString bed = BEDBoxLine();
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QSignalSpy escEdits(&OpenPlan::Get(), &OpenPlan::escChanged);
    act(c);
    check(c);
    QVERIFY(escEdits.count() >= 1);
    QCOMPARE(recomputes.count(), 0);
    QCOMPARE(std::to_array(PlanNow().gCourse), plan);
    QCOMPARE(BEDBoxLine(), bed);
    // Include and Simulation cannot be clicked on the ESC course.
    Click(c.CourseIncludeCheckBox());
    Click(c.CourseSimCheckBox());
    QVERIFY(c.CourseIncludeCheckBox()->isChecked());
    QVERIFY(!c.CourseSimCheckBox()->isChecked());
    QCOMPARE(std::to_array(PlanNow().gCourse), plan);
  }

  // A course button makes its course the active one through the planning
  // window; the refresh then shows that course, and what it writes into the
  // boxes and the popup changes neither course.
  void courseButtonMakesItsCourseActive() {
    CalendarWndw &c = FreshCalendar();
    EditPlan([](PlanState &p) {
      RegimenClass &fifth = p.gCourse[4];
      fifth.BID = true;
      fifth.TxDaysPerWk = 4;
      fifth.dayEnabled = {true, false, true, false, true, false, true, false};
      fifth.include = true;
      fifth.name = QStringLiteral("Fifth");
    });
    const RegimenClass &fifth = PlanNow().gCourse[4];
    const RegimenClass first = PlanNow().gCourse[0];
    QTest::mouseClick(c.BevelButton4(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, 4);
    QCOMPARE(QelWndw::instance().CourseTitle()->text(), QStringLiteral("Fifth"));
    const auto buttons = CourseButtons(c);
    for (int i = 0; i < kNumCourses; ++i)
      QCOMPARE(buttons[i]->isChecked(), i == 4);
    QCOMPARE(c.CourseNameText(), QStringLiteral("5. Fifth"));
    QVERIFY(c.CourseBIDCheckBox()->isChecked());
    QCOMPARE(c.CourseTxDaysPerWkMenu()->currentText(), QStringLiteral("4"));
    const auto boxes = DayBoxes(c);
    for (int d = 0; d < 7; ++d)
      QCOMPARE(boxes[d]->isChecked(), d % 2 == 0);
    QVERIFY(fifth.BID);
    QCOMPARE(fifth.TxDaysPerWk, 4);
    QCOMPARE(PlanNow().gCourse[0].BID, first.BID);
    QCOMPARE(PlanNow().gCourse[0].TxDaysPerWk, first.TxDaysPerWk);
    QCOMPARE(PlanNow().gCourse[0].dayEnabled, first.dayEnabled);
    // Clicking the active course's own button keeps it pressed.
    QTest::mouseClick(c.BevelButton4(), Qt::LeftButton);
    QVERIFY(c.BevelButton4()->isChecked());
  }

  // A click on a row makes its course active and leaves no row selected;
  // a click on a row's box includes it without making it active.
  void courseListClicks() {
    CalendarWndw &c = FreshCalendar();
    ListBox *list = c.CourseListBox();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(5, 1).center());
    QCOMPARE(PlanNow().gCourseNum, 5);
    QCOMPARE(list->ListIndex(), -1);
    QVERIFY(c.BevelButton5()->isChecked());
    QCOMPARE(c.CourseNameText(), QStringLiteral("6. not included"));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(2, 2).center());
    QVERIFY(PlanNow().gCourse[2].include);
    QCOMPARE(PlanNow().gCourseNum, 5);
    QCOMPARE(list->ListIndex(), -1);
    QCOMPARE(list->Cell(2, 1), PlanNow().gCourse[2].name);
    QVERIFY(list->CellCheck(2, 2));
    // The same box again leaves the course out again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(2, 2).center());
    QVERIFY(!PlanNow().gCourse[2].include);
    QCOMPARE(list->Cell(2, 1), QStringLiteral("not included"));
    // A click on a heading reorders nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(-1, 1).center());
    for (int r = 0; r < kNumCourses; ++r)
      QCOMPARE(list->Cell(r, 0), QString::number(r + 1));
    QCOMPARE(PlanNow().gCourseNum, 5);
  }
};

QTEST_MAIN(TestCalendarWndwCourse)
#include "test_calendarwndw_course.moc"
