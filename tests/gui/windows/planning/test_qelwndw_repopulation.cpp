// Repopulation counted by the calendar, as the planning window shows it:
// plans made for each case, changed with the user's clicks and keys (the
// course buttons, "RTP complete", Cut and Paste Course, the model and effect
// controls), and read off the course list, its totals row and the BED box.

#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "model/regimen.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/qeldate.h"
#include "state/globals.h"
#include "widgets/bevelbutton.h"
#include "widgets/listbox.h"

#include <QtTest>

#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

QelDate Day(int month, int day) { return QelDate::FromYMD(2026, month, day); }

// LQ: n d (1 + d / (α/β)), d in Gy.
double LQ(int n, double dCGy, double ab) {
  const double d = dCGy / 100.0;
  return n * d * (1.0 + d / ab);
}

// Course i as a new plan's course, fractions Monday to Friday, repopulating
// at 0.6 Gy a day from day 28.
RegimenClass &Course(PlanState &p, int i, const QString &title, int fractions, const QelDate &start,
                     Modality type = kEBRT, double perFraction = 200) {
  RegimenClass &c = p.gCourse[i];
  c.Init(i, TreatmentWeek{});
  c.name = title;
  c.type = type;
  c.RBE = 1;
  c.numFractions = fractions;
  c.RxFrac = perFraction;
  c.totalDose = perFraction * fractions;
  c.EBRTLockedField = kEBRTLockFractions;
  c.startDate = start;
  c.include = true;
  c.k = 0.6;
  return c;
}

// A plan of the courses `make` sets up, the others left out, with
// repopulation on; shown by the window as after a click on course 1.
template <class F>
void MakePlan(F &&make) {
  EditPlanBio([](BiologyState &b) {
    b.gInclProlif = true;
    b.gGenericProlif = true;
  });
  EditPlan([&](PlanState &p) {
    for (int i = 0; i < kNumCourses; ++i) {
      p.gCourse[i].Init(i, TreatmentWeek{});
      p.gCourse[i].include = false;
      p.gCourse[i].startDate = Day(9, 7);
    }
    make(p);
    p.gCourseNum = 0;
  });
  ShowPlanInWindow();
}

QString Pc(double acutePC) { return FormatNumber(-acutePC, u"-###.00"_s); }

// The row of the course list that shows the course of that title.
int RowOf(QelWndw &w, const QString &title) {
  for (int r = 0; r < w.CourseListBox()->RowCount(); ++r)
    if (w.CourseListBox()->Cell(r, 1).endsWith(title))
      return r;
  return -1;
}

// What the list shows of a course, wherever its row: dates, days, BEDs,
// correction and gap.
QStringList RowTexts(QelWndw &w, const QString &title) {
  const int r = RowOf(w, title);
  QStringList out;
  if (r < 0)
    return out;
  for (int c : {7, 8, 9, 10, 11, 12, 13})
    out << w.CourseListBox()->Cell(r, c);
  return out;
}

// The totals row and the BED box.
QStringList TotalsTexts(QelWndw &w) {
  QStringList out;
  for (int c = 0; c < w.TotalsListBox()->ColumnCount(); ++c)
    out << w.TotalsListBox()->Cell(0, c);
  const auto box = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow());
  out << box.main << box.second << w.AbsDoseInNumDays()->text();
  return out;
}

BevelButton *CourseButton(QelWndw &w, int i) {
  BevelButton *buttons[] = {w.BevelButton0(), w.BevelButton1(), w.BevelButton2(), w.BevelButton3(),
                            w.BevelButton4(), w.BevelButton5(), w.BevelButton6(), w.BevelButton7()};
  return buttons[i];
}

// Courses a and b change places as a user moves them, through a course
// left free: Cut Course and Paste Course from the keyboard.
void SwapCourses(QelWndw &w, int a, int b, int free) {
  const auto move = [&w](int from, int to) {
    QTest::mouseClick(CourseButton(w, from), Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mouseClick(CourseButton(w, to), Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  };
  move(a, free);
  move(b, a);
  move(free, b);
}

} // namespace

class TestQelWndwRepopulation : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;

  QelWndw &Shown() {
    QelWndw &w = mFixture->Fresh();
    w.show();
    w.activateWindow();
    // Cut and Paste Course are typed as shortcuts, which reach the active
    // window.
    if (!QTest::qWaitForWindowActive(&w))
      qWarning("the planning window did not become active");
    return w;
  }

private slots:
  void initTestCase() { mFixture = std::make_unique<PlanningWindowFixture>(); }
  void cleanupTestCase() {
    ClosePlanningWindows();
    mFixture.reset();
  }

  // An HDR boost given within the external beam: the plan's 33 days, less
  // one, less 28, are charged once, to the external beam, which adds them;
  // the boost adds no day. Marking the first course "RTP complete" moves
  // neither the plan's first day nor any correction.
  void overlapChargedOnceAndRtpCompleteMovesNothing() {
    QelWndw &w = Shown();
    MakePlan([](PlanState &p) {
      Course(p, 0, u"Pelvis"_s, 25, Day(1, 5));
      Course(p, 1, u"Boost"_s, 4, Day(2, 2), kHDR, 700);
    });
    const double charged = 0.6 * (33 - 1 - 28);
    ListBox *list = w.CourseListBox();
    QCOMPARE(list->Heading(12), u"Repop."_s);
    QCOMPARE(list->Cell(0, 12), Pc(charged));
    QCOMPARE(list->Cell(1, 12), Pc(0));
    QCOMPARE(list->Cell(1, 13), u"0"_s);
    ListBox *totals = w.TotalsListBox();
    QCOMPARE(totals->Cell(0, 12), FormatNumber(-charged, u"-####.00"_s));
    QCOMPARE(totals->Cell(0, 10), FormatNumber(LQ(25, 200, 10) + LQ(4, 700, 10) - charged, u"####.00"_s));
    const QStringList before = TotalsTexts(w);

    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
    QTest::mouseClick(w.CoursePlanCheckBox(), Qt::LeftButton);
    QVERIFY(PlanNow().gCourse[0].planComplete);
    QCOMPARE(TotalsTexts(w), before);
    QCOMPARE(list->Cell(0, 12), Pc(charged));
  }

  // The same treatment numbered two ways: the pelvis in two parts around a
  // break, an HDR boost on Fridays interdigitated with the second part, and
  // a make-up after them. The parts and the boost change places with Cut and
  // Paste; every course keeps its dates, BEDs, correction and gap, and the
  // plan its totals: under LQ for the acute effect, for the late effect
  // with late repair, and under TDF.
  void renumberingChangesNoNumber_data() {
    QTest::addColumn<QString>("view");
    QTest::newRow("acute") << u"acute"_s;
    QTest::newRow("late, with late repair") << u"late"_s;
    QTest::newRow("TDF") << u"TDF"_s;
  }
  void renumberingChangesNoNumber() {
    QFETCH(QString, view);
    QelWndw &w = Shown();
    MakePlan([](PlanState &p) {
      Course(p, 0, u"Pelvis 1-15"_s, 15, Day(1, 5));
      RegimenClass &second = Course(p, 1, u"Pelvis 16-28"_s, 13, Day(2, 2));
      second.TxDaysPerWk = 4;
      second.dayEnabled = {false, true, true, true, true, false, false};
      RegimenClass &hdr = Course(p, 2, u"HDR Fridays"_s, 4, Day(2, 6), kHDR, 700);
      hdr.TxDaysPerWk = 1;
      hdr.dayEnabled = {false, false, false, false, false, true, false};
      hdr.k = 0.3;
      Course(p, 3, u"Make-up"_s, 2, Day(3, 9), kEBRT, 250);
      for (int i = 0; i < 4; ++i) {
        p.gCourse[i].useLateRepair = true;
        p.gCourse[i].LateRepair = 0.5;
      }
    });
    if (view == u"late")
      QTest::mouseClick(w.LateBtn(), Qt::LeftButton);
    else if (view == u"TDF")
      ChooseRow(w.BioModelMenu(), w.BioModelMenu()->findText(u"TDF"_s));
    QCOMPARE(w.CourseListBox()->Heading(12), view == u"acute" ? u"Repop."_s : view == u"late" ? u"Repair"_s : u"na"_s);

    const QStringList titles{u"Pelvis 1-15"_s, u"Pelvis 16-28"_s, u"HDR Fridays"_s, u"Make-up"_s};
    std::map<QString, QStringList> rows;
    for (const QString &t : titles)
      rows[t] = RowTexts(w, t);
    const QStringList totals = TotalsTexts(w);
    // Jan 5 .. 23, Feb 2 .. 23 (Monday to Thursday), the boost on the
    // Fridays Feb 6 .. 27 and the make-up on Mar 9 and 10, after 9 free days.
    // The second part adds the break and its own days, to day 50 of the
    // plan, charged from day 28 on, one day less; the boost adds the four
    // days to its last Friday (days 51 to 54), at its own rate.
    QCOMPARE(rows[u"Make-up"_s].at(6), u"9"_s);
    if (view == u"acute") {
      QCOMPARE(rows[u"Pelvis 1-15"_s].at(5), Pc(0));
      QCOMPARE(rows[u"Pelvis 16-28"_s].at(5), Pc(0.6 * (50 - 1 - 28)));
      QCOMPARE(rows[u"HDR Fridays"_s].at(5), Pc(0.3 * (54 - 50)));
      QCOMPARE(rows[u"Make-up"_s].at(5), Pc(0.6 * (65 - 54)));
      QCOMPARE(w.TotalsListBox()->Cell(0, 12), FormatNumber(-(0.6 * 21 + 0.3 * 4 + 0.6 * 11), u"-####.00"_s));
    }

    // First the boost before both parts, then the second part before the
    // first.
    SwapCourses(w, 0, 2, 6);
    QCOMPARE(PlanNow().gCourse[0].name, u"copy of HDR Fridays"_s);
    for (const QString &t : titles)
      QCOMPARE(RowTexts(w, t), rows[t]);
    QCOMPARE(TotalsTexts(w), totals);
    SwapCourses(w, 1, 2, 6);
    QCOMPARE(PlanNow().gCourse[1].name, u"copy of copy of copy of Pelvis 1-15"_s);
    for (const QString &t : titles)
      QCOMPARE(RowTexts(w, t), rows[t]);
    QCOMPARE(TotalsTexts(w), totals);
  }
};

QTEST_MAIN(TestQelWndwRepopulation)
#include "test_qelwndw_repopulation.moc"
