// The user guide's tutorial followed in the program as a new user follows
// it: keys and clicks in the planning window, the biology sheet, the
// calendar, the preview, the ESC window and the make-up sheet, in the order
// the tutorial gives them, each step checked against what the tutorial says
// it gives.

#include "app/app.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/regimen.h"
#include "plan/openplan.h"
#include "schedule/monthgrid.h"
#include "state/globals.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/listbox.h"
#include "widgets/menubar.h"
#include "windows/biology/biologywndw.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/esc/escwndw.h"
#include "windows/makeup/makeupwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/preview/previewwndw.h"

#include <QtTest>

namespace {

bool Menu(QelWndw &w, const char *item) { return MenuRouter::Dispatch(QString::fromLatin1(item), 0, &w); }

const RegimenClass &CourseNow(int i) { return PlanNow().gCourse[i]; }

QString Iso(const QelDate &d) { return d.ToQDate().toString(Qt::ISODate); }

} // namespace

class TestTutorial : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;
  QelApp *mApp = nullptr;

  // A click on a day of the calendar's four months, as the user clicks it.
  static void ClickDay(CalendarWndw &calendar, int day, int month, int year) {
    const int shown = (year * 12 + month) - (calendar.engine.year1 * 12 + calendar.engine.month1);
    QVERIFY2(shown >= 0 && shown < 4, "the day's month is not shown");
    Canvas *months[] = {calendar.Calendar1(), calendar.Calendar2(), calendar.Calendar3(), calendar.Calendar4()};
    const int place = FirstColumnOfMonth(month, year) + day - 1;
    // The months as the user sees them: painted before the click.
    QCoreApplication::processEvents();
    months[shown]->repaint();
    QTest::mouseClick(months[shown], Qt::LeftButton, {}, QPoint(32 * (place % 7) + 16, 32 + 32 * (place / 7) + 16));
  }

  // Types the number of fractions and then the dose per fraction of the
  // active course, the first under the total lock and the second under the
  // fractions lock, as section 3 teaches.
  static void EnterFractions(QelWndw &w, const QString &fractions, const QString &perFraction) {
    QTest::mouseClick(w.CourseTDLock(), Qt::LeftButton);
    TypeOver(w.CourseNumF(), fractions);
    QTest::mouseClick(w.CourseNumFLock(), Qt::LeftButton);
    TypeOver(w.CourseRxF(), perFraction);
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mApp = new QelApp;
  }
  void cleanupTestCase() {
    mFixture.reset();
    delete mApp;
  }

  void theTutorialAsWritten() {
    QelWndw &w = mFixture->Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TestEnv &env = mFixture->env;

    // 1. "New Patient", answered "Yes".
    env.ui.dialogAnswers.push_back(UiSeam::Button::Action);
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    QCOMPARE(env.ui.dialogs.size(), 1);
    QCOMPARE(env.ui.dialogs.first().actionCaption, QStringLiteral("Yes"));
    QCOMPARE(env.ui.dialogs.first().cancelCaption, QStringLiteral("No"));
    QVERIFY(CourseNow(0).include);
    QCOMPARE(Iso(CourseNow(0).startDate), Iso(QelDate::Today()));
    TypeOver(w.PatientName(), QStringLiteral("Demonstration, Maria Elena"));
    TypeOver(w.PatientID(), QStringLiteral("DEMO-20260302"));
    QTest::mouseClick(w.PatientFemaleBtn(), Qt::LeftButton);
    TypeOver(w.PatientSite(), QStringLiteral("Cervix"));

    // 2. Repopulation on, generic, k 0.6 copied to every course.
    if (!w.ProlifCheckBox()->isChecked())
      QTest::mouseClick(w.ProlifCheckBox(), Qt::LeftButton);
    QVERIFY(w.GenericBtn()->isChecked());
    QTest::mouseClick(w.StdBiologyBtn(), Qt::LeftButton);
    BiologyWndw *sheet = BiologyWndw::current();
    QVERIFY(sheet);
    TypeOver(sheet->LQkField(), QStringLiteral("0.6"));
    QTest::mouseClick(sheet->CopyToAllBtn(), Qt::LeftButton);
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
    QTRY_VERIFY(!BiologyWndw::current());
    for (int i = 0; i < kNumCourses; ++i)
      QCOMPARE(CourseNow(i).k, 0.6);
    QCOMPARE(OpenPlan::Get().ESC().Course().k, 0.6);

    // 3. Under the total lock 25 fractions, then 180 cGy, give 33 x 180.
    QVERIFY(w.CourseTDLock()->isChecked());
    TypeOver(w.CourseNumF(), QStringLiteral("25"));
    TypeOver(w.CourseRxF(), QStringLiteral("180"));
    QCOMPARE(CourseNow(0).numFractions, 33);
    QCOMPARE(CourseNow(0).totalDose, 6000.0);
    // Then the fractions lock: 25 x 180 cGy, 4500 cGy.
    EnterFractions(w, QStringLiteral("25"), QStringLiteral("180"));
    QCOMPARE(CourseNow(0).numFractions, 25);
    QCOMPARE(CourseNow(0).totalDose, 4500.0);
    // Kept in course 8, left out, titled.
    QVERIFY(Menu(w, "EditCopyCourse"));
    QTest::mouseClick(w.BevelButton7(), Qt::LeftButton);
    QVERIFY(Menu(w, "EditPasteCourse"));
    QCOMPARE(CourseNow(7).totalDose, 4500.0);
    if (w.CourseIncludeCheckBox()->isChecked())
      QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(!CourseNow(7).include);
    TypeOver(w.CourseTitle(), QStringLiteral("Pelvis IMRT 45 Gy/25 as prescribed"));
    // Course 1: 15 fractions under the dose-per-fraction lock.
    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
    TypeOver(w.CourseTitle(), QStringLiteral("Pelvis IMRT 45 Gy/25, fractions 1-15"));
    QTest::mouseClick(w.CourseRxFLock(), Qt::LeftButton);
    TypeOver(w.CourseNumF(), QStringLiteral("15"));
    QCOMPARE(CourseNow(0).totalDose, 2700.0);
    // The calendar: "Month <" back to March 2026, then Monday 2 March.
    QTest::mouseClick(w.CalendarBtn(), Qt::LeftButton);
    CalendarWndw &calendar = CalendarWndw::instance();
    QTRY_VERIFY(calendar.isVisible());
    QCOMPARE(calendar.engine.month1, QelDate::Today().Month());
    int clicks = 0;
    while ((calendar.engine.year1 * 12 + calendar.engine.month1) != 2026 * 12 + 3 && clicks < 400) {
      const bool back = (calendar.engine.year1 * 12 + calendar.engine.month1) > 2026 * 12 + 3;
      QTest::mouseClick(back ? calendar.MonthBack() : calendar.MonthFwd(), Qt::LeftButton);
      ++clicks;
    }
    qInfo("month steps to March 2026 from today's month: %d", clicks);
    ClickDay(calendar, 2, 3, 2026);
    QCOMPARE(Iso(CourseNow(0).startDate), QStringLiteral("2026-03-02"));
    // Course 2: 10 fractions of 180 cGy from Monday 30 March.
    QTest::mouseClick(w.BevelButton1(), Qt::LeftButton);
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(CourseNow(1).include);
    TypeOver(w.CourseTitle(), QStringLiteral("Pelvis IMRT 45 Gy/25, fractions 16-25"));
    EnterFractions(w, QStringLiteral("10"), QStringLiteral("180"));
    QCOMPARE(CourseNow(1).totalDose, 1800.0);
    ClickDay(calendar, 30, 3, 2026);
    QCOMPARE(Iso(CourseNow(1).startDate), QStringLiteral("2026-03-30"));
    // Course 8 given its start, and marked as intended for the acute effect.
    QTest::mouseClick(w.BevelButton7(), Qt::LeftButton);
    ClickDay(calendar, 2, 3, 2026);
    QCOMPARE(Iso(CourseNow(7).startDate), QStringLiteral("2026-03-02"));

    // 4. The HDR boost: course 3, HDR (Ir-192, RBE 1.0), 4 x 700 cGy, two
    // days a week, from Monday 13 April.
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    ChooseRow(w.CourseTypeMenu(), w.CourseTypeMenu()->findText(QStringLiteral("HDR")));
    QCOMPARE(CourseNow(2).type, kHDR);
    QCOMPARE(CourseNow(2).isotope, 192);
    QCOMPARE(CourseNow(2).RBE, 1.0);
    EnterFractions(w, QStringLiteral("4"), QStringLiteral("700"));
    ChooseRow(w.CourseTxDaysPerWkMenu(), w.CourseTxDaysPerWkMenu()->findText(QStringLiteral("2")));
    QCOMPARE(CourseNow(2).TxDaysPerWk, 2);
    ClickDay(calendar, 13, 4, 2026);
    QCOMPARE(Iso(CourseNow(2).startDate), QStringLiteral("2026-04-13"));

    // 5. The LDR alternative in course 4: LDR, Cs-137, 2 implants, the dose
    // rate under the dose-per-implant lock, the dose per implant under the
    // dose-rate lock; from 13 April, included as a simulation.
    QTest::mouseClick(w.BevelButton3(), Qt::LeftButton);
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    ChooseRow(w.CourseTypeMenu(), w.CourseTypeMenu()->findText(QStringLiteral("LDR")));
    ChooseRow(w.CourseIsotopeMenu(), w.CourseIsotopeMenu()->findText(QStringLiteral("Cs-137")));
    QCOMPARE(CourseNow(3).isotope, 137);
    TypeOver(w.CourseNumF(), QStringLiteral("2"));
    QTest::mouseClick(w.CourseRxFLock(), Qt::LeftButton);
    TypeOver(w.CourseDoseRate(), QStringLiteral("50"));
    QTest::mouseClick(w.CourseDRLock(), Qt::LeftButton);
    TypeOver(w.CourseRxF(), QStringLiteral("2000"));
    QCOMPARE(CourseNow(3).time, 40.0);
    QCOMPARE(CourseNow(3).RBE, 1.0);
    QCOMPARE(CourseNow(3).totalDose, 4000.0);
    QTest::mouseClick(w.CourseSimCheckBox(), Qt::LeftButton);
    QVERIFY(CourseNow(3).simulation);
    ClickDay(calendar, 13, 4, 2026);
    QCOMPARE(Iso(CourseNow(3).startDate), QStringLiteral("2026-04-13"));

    // 6. The plan as it stands.
    qInfo("6: c1 %s-%s %.2f/%.2f; c2 %s %.2f %.2f/%.2f; c3 %s %.2f %.2f/%.2f; c4 %.2f/%.2f; plan %.2f/%.2f, %.0f cGy, "
          "%d days",
          qPrintable(Iso(CourseNow(0).startDate)),
          qPrintable(Iso(CourseNow(0).startDate.AddDays(CourseNow(0).numDays - 1))), CourseNow(0).AcuteBED,
          CourseNow(0).LateBED, qPrintable(Iso(CourseNow(1).startDate)), CourseNow(1).AcutePC, CourseNow(1).AcuteBED,
          CourseNow(1).LateBED, qPrintable(Iso(CourseNow(2).startDate)), CourseNow(2).AcutePC, CourseNow(2).AcuteBED,
          CourseNow(2).LateBED, CourseNow(3).AcuteBED, CourseNow(3).LateBED, TotalsNow().acuteBED, TotalsNow().lateBED,
          TotalsNow().totalDose, TotalsNow().totalDays);
    QCOMPARE(QString::number(TotalsNow().acuteBED, 'f', 2), QStringLiteral("86.30"));
    QCOMPARE(QString::number(TotalsNow().lateBED, 'f', 2), QStringLiteral("165.33"));
    // The simulation is charged only the days it adds after the boost.
    QCOMPARE(QString::number(CourseNow(3).AcuteBED, 'f', 2), QStringLiteral("44.59"));
    QCOMPARE(QString::number(CourseNow(3).LateBED, 'f', 2), QStringLiteral("67.30"));
    QCOMPARE(TotalsNow().totalDose, 7300.0);
    QCOMPARE(TotalsNow().totalDays, 53);
    // The rectum at 60 % of point A during the HDR boost, and back to 100.
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    TypeOver(w.CourseDoseTxPct(), QStringLiteral("60"));
    QCOMPARE(QString::number(CourseNow(2).LateBED, 'f', 2), QStringLiteral("40.32"));
    TypeOver(w.CourseDoseTxPct(), QStringLiteral("100"));
    QCOMPARE(QString::number(CourseNow(2).LateBED, 'f', 2), QStringLiteral("93.33"));

    // 8. The LDR alternative in place of the boost: course 3 left out, then
    // included again; "Compare Courses" in the preview's "Document:" pop-up.
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(!CourseNow(2).include);
    qInfo("8: LDR alternative with the boost left out: %.2f/%.2f", CourseNow(3).AcuteBED, CourseNow(3).LateBED);
    QCOMPARE(QString::number(CourseNow(3).AcuteBED, 'f', 2), QStringLiteral("36.79"));
    QCOMPARE(QString::number(CourseNow(3).LateBED, 'f', 2), QStringLiteral("67.30"));
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(CourseNow(2).include);
    QCOMPARE(QString::number(TotalsNow().acuteBED, 'f', 2), QStringLiteral("86.30"));
    QTest::mouseClick(w.PreviewBtn(), Qt::LeftButton);
    PreviewWndw &preview = PreviewWndw::instance();
    QTRY_VERIFY(preview.isVisible());
    const int compare = preview.DocumentMenu->findText(QStringLiteral("Compare Courses"));
    QVERIFY(compare >= 0);
    ChooseRow(preview.DocumentMenu, compare);
    QCOMPARE(preview.DocumentMenu->currentText(), QStringLiteral("Compare Courses"));
    preview.close();

    // 9. The ESC: 42 fractions typed.
    QTest::mouseClick(w.ESCBtn(), Qt::LeftButton);
    ESCWndw &esc = ESCWndw::instance();
    QTRY_VERIFY(esc.isVisible());
    qInfo("9: the ESC window opens with %s fractions", qPrintable(esc.AltNumFractions()->text()));
    TypeOver(esc.AltNumFractions(), QStringLiteral("42"));
    qInfo("9: ESC %d x %.1f cGy = %.1f cGy, %d days, repopulation %.2f Gy", OpenPlan::Get().ESC().Course().numFractions,
          OpenPlan::Get().ESC().Course().RxFrac, OpenPlan::Get().ESC().Course().totalDose,
          OpenPlan::Get().ESC().Course().numDays, OpenPlan::Get().ESC().Course().AcutePC);
    QCOMPARE(QString::number(OpenPlan::Get().ESC().Course().RxFrac, 'f', 1), QStringLiteral("204.9"));
    esc.close();

    // 10. The make-up: course 8 marked intended for the acute effect with a
    // click on its "A BEDn" cell, the boost left out, the sheet opened.
    QTest::mouseClick(w.CourseListBox()->viewport(), Qt::LeftButton, {}, w.CourseListBox()->CellRect(7, 10).center());
    QVERIFY(CourseNow(7).AcuteIntended);
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(!CourseNow(2).include);
    QTest::mouseClick(w.MakeupBtn(), Qt::LeftButton);
    MakeupWndw *makeup = MakeupWndw::current();
    QVERIFY(makeup);
    TypeOver(makeup->NumFractions(), QStringLiteral("2"));
    qInfo("10: intended %s, delivered %s, owed %s, make-up course %s", qPrintable(makeup->IntendedBEDText()->text()),
          qPrintable(makeup->DeliveredBEDText()->text()), qPrintable(makeup->MakeupBEDText()->text()),
          qPrintable(makeup->MakeupCourseMenu()->currentText()));
    QCOMPARE(makeup->IntendedBEDText()->text(), QStringLiteral("50.70"));
    QCOMPARE(makeup->DeliveredBEDText()->text(), QStringLiteral("46.50"));
    QCOMPARE(makeup->MakeupBEDText()->text(), QStringLiteral("4.20"));
    const double before = TotalsNow().acuteBED;
    QTest::mouseClick(makeup->OKBtn(), Qt::LeftButton);
    QTRY_VERIFY(!MakeupWndw::current());
    const RegimenClass &made = CourseNow(4);
    qInfo("10: make-up course 5 %s: %d x %.1f cGy = %.1f cGy, %s to %s, repopulation %.2f Gy, acute BED %.2f Gy; "
          "plan acute BED %.2f -> %.2f Gy; course 2 %s to %s",
          qPrintable(made.name), made.numFractions, made.RxFrac, made.totalDose, qPrintable(Iso(made.startDate)),
          qPrintable(Iso(made.startDate.AddDays(made.numDays - 1))), made.AcutePC, made.AcuteBED, before,
          TotalsNow().acuteBED, qPrintable(Iso(CourseNow(1).startDate)),
          qPrintable(Iso(CourseNow(1).startDate.AddDays(CourseNow(1).numDays - 1))));
    // No course given moves; the plan rises by what was owed.
    QCOMPARE(Iso(CourseNow(1).startDate), QStringLiteral("2026-03-30"));
    QCOMPARE(QString::number(TotalsNow().acuteBED, 'f', 2), QString::number(before + 4.20, 'f', 2));
    QCOMPARE(QString::number(made.RxFrac, 'f', 1), QStringLiteral("261.6"));
    // A copy of course 8; the ESC window keeps its 42 fractions.
    QCOMPARE(made.k, CourseNow(7).k);
    QCOMPARE(OpenPlan::Get().ESC().Course().numFractions, 42);
    // "Late" shows what the make-up adds for the late-responding tissue.
    QTest::mouseClick(w.LateBtn(), Qt::LeftButton);
    qInfo("10: late BED intended %.2f, plan with the make-up %.2f", CourseNow(7).LateBED, TotalsNow().lateBED);
    QCOMPARE(QString::number(CourseNow(7).LateBED, 'f', 2), QStringLiteral("72.00"));
    QCOMPARE(QString::number(TotalsNow().lateBED, 'f', 2), QStringLiteral("81.79"));
    QTest::mouseClick(w.AcuteBtn(), Qt::LeftButton);
    // The boost included again. The make-up, on 13 and 14 April, lies within
    // it and adds no day to the plan: the plan is charged k (T - 1 - Tk) =
    // 0.6 (53 - 1 - 28) Gy, each day once.
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QTest::mouseClick(w.CourseIncludeCheckBox(), Qt::LeftButton);
    QVERIFY(CourseNow(2).include);
    qInfo("10: with the boost again: plan acute %.2f Gy, late %.2f Gy, repopulation %.2f Gy, %d days",
          TotalsNow().acuteBED, TotalsNow().lateBED, TotalsNow().acutePC, TotalsNow().totalDays);
    ListBox *totals = w.TotalsListBox();
    QCOMPARE(totals->Cell(0, 9), QStringLiteral("53"));
    QCOMPARE(totals->Cell(0, 12), QString::number(-0.6 * (53 - 1 - 28), 'f', 2));
    QCOMPARE(totals->Cell(0, 10), QStringLiteral("92.90"));
    QCOMPARE(CourseNow(4).AcutePC, 0.0);
    const QStringList counted{totals->Cell(0, 9), totals->Cell(0, 10), totals->Cell(0, 11), totals->Cell(0, 12)};
    // The same treatment numbered the other way, the make-up as course 2 and
    // the second part as course 5, moved with Cut and Paste through course 7.
    const auto move = [&w](BevelButton *from, BevelButton *to) {
      QTest::mouseClick(from, Qt::LeftButton);
      QVERIFY(Menu(w, "EditCutCourse"));
      QTest::mouseClick(to, Qt::LeftButton);
      QVERIFY(Menu(w, "EditPasteCourse"));
    };
    move(w.BevelButton1(), w.BevelButton6());
    move(w.BevelButton4(), w.BevelButton1());
    move(w.BevelButton6(), w.BevelButton4());
    QCOMPARE(Iso(CourseNow(1).startDate), QStringLiteral("2026-04-13"));
    QCOMPARE(Iso(CourseNow(4).startDate), QStringLiteral("2026-03-30"));
    QVERIFY(!CourseNow(6).include);
    QCOMPARE((QStringList{totals->Cell(0, 9), totals->Cell(0, 10), totals->Cell(0, 11), totals->Cell(0, 12)}), counted);
  }
};

QTEST_MAIN(TestTutorial)
#include "test_tutorial.moc"
