// The calendar window's two modes, its life from the first request to its
// closing, what it shows of the plan (patient line, course strip, course
// list) and when other windows bring it up to date.

#include "calendarfixture.h"
#include "demoplan.h"
#include "planbiologysetup.h"
#include "testdatabase.h"
#include "testsupport.h"

#include "model/plausible.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "plan/planbiology.h"
#include "services/appactions.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "state/appdb.h"
#include "state/textcolor.h"
#include "widgets/graphics.h"

#include <QClipboard>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Act = std::function<void(CalendarWndw &)>;

const QString kIMRTitle = QStringLiteral("Integrated Multicourse Regimen (IMR) Calendar");
const QString kESCTitle = QStringLiteral("Equivalent Single Course (ESC) Calendar");

// The course strip as the design draws it: the colour over the whole strip,
// then the text in black 12-point system type, 4 pixels in, its baseline 2
// pixels below the font's ascent.
QImage ExpectedStrip(const QString &text, const QColor &colour, const QSize &size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  Graphics g(&painter, size.width(), size.height());
  g.SetForeColor(colour);
  g.FillRect(0, 0, size.width(), size.height());
  g.SetTextFont(QStringLiteral("System"));
  g.SetTextSize(12);
  g.SetForeColor(Qt::black);
  g.DrawString(text, 4, g.TextAscent() + 2);
  return image;
}

QImage Grabbed(QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The colour a list cell is filled with, taken from its top-left corner,
// where no text reaches.
QColor CellFill(ListBox *list, const QImage &viewport, int row, int column) {
  const QRect r = list->CellRect(row, column);
  return viewport.pixelColor(r.left() + 1, r.top() + 1);
}

// The darkest grey level in a cell: black text reaches 0 or nearly, grey
// text no darker than its grey.
int DarkestInCell(ListBox *list, const QImage &viewport, int row, int column) {
  const QRect r = list->CellRect(row, column).adjusted(1, 1, -1, -1);
  int darkest = 255;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      darkest = std::min(darkest, qGray(viewport.pixel(x, y)));
  return darkest;
}

// Every row of the course list and every field of the course group as the
// plan has them.
void CompareWithThePlan(CalendarWndw &c) {
  ListBox *list = c.CourseListBox();
  QCOMPARE(list->RowCount(), kNumCourses);
  for (int r = 0; r < kNumCourses; ++r) {
    const RegimenClass &k = PlanNow().gCourse[r];
    const QStringList expected = {QString::number(r + 1),
                                  k.include ? k.name : QStringLiteral("not included"),
                                  QString(),
                                  gCourseName[k.type],
                                  FormatFinite(k.totalDose, "#####.0"),
                                  FormatFinite(GetNumFractions(k), "###"),
                                  FormatFinite(GetDosePerFraction(k), "####.0"),
                                  k.startDate.AbbreviatedText(),
                                  k.endDate.AbbreviatedText(),
                                  FormatFinite(k.numDays, "###"),
                                  FormatFinite(k.TxDaysPerWk, "###"),
                                  FormatFinite(k.gap, "###")};
    for (int col = 0; col < CalendarWndw::kCourseListColumns; ++col)
      QVERIFY2(list->Cell(r, col) == expected[col], qPrintable(QStringLiteral("row %1 column %2: %3, the plan %4")
                                                                   .arg(r)
                                                                   .arg(col)
                                                                   .arg(list->Cell(r, col), expected[col])));
    QCOMPARE(list->CellCheck(r, 2), k.include);
  }
  const RegimenClass &a = PlanNow().gCourse[PlanNow().gCourseNum];
  QCOMPARE(c.pCourse, &a);
  const auto buttons = CourseButtons(c);
  for (int i = 0; i < kNumCourses; ++i)
    QCOMPARE(buttons[i]->isChecked(), i == PlanNow().gCourseNum);
  QCOMPARE(c.CourseNumF()->text(), FormatNumber(GetNumFractions(a), QStringLiteral("###")));
  QCOMPARE(c.CourseBIDCheckBox()->isChecked(), a.BID);
  QCOMPARE(c.CourseIncludeCheckBox()->isChecked(), a.include);
  QCOMPARE(c.CourseSimCheckBox()->isChecked(), a.simulation);
  QCOMPARE(c.CourseTxDaysPerWkMenu()->currentIndex(), a.TxDaysPerWk - 1);
  const auto boxes = DayBoxes(c);
  for (int d = 0; d < 7; ++d)
    QCOMPARE(boxes[d]->isChecked(), a.dayEnabled[d]);
  QCOMPARE(c.CourseSequence()->text(), GetCourseSequence(a.sequence));
  QCOMPARE(c.PatientNameText()->text(), QStringLiteral("Patient name: ") + PlanNow().gPatient.name +
                                            QStringLiteral(" , ID: ") + PlanNow().gPatient.ID +
                                            QStringLiteral(" , Site: ") + PlanNow().gPatient.site +
                                            QStringLiteral(", Doctor: ") + PlanNow().gDoctorName);
  QCOMPARE(c.HolidaysMenu()->currentText(), CalendarNow().gHolidaysFileName);
}

} // namespace

Q_DECLARE_METATYPE(Act)

class TestCalendarWndw : public QObject {
  Q_OBJECT
  std::unique_ptr<CalendarFixture> mFixture;

  // A fresh plan, as New makes it, in the planning window, and the calendar
  // opened with its button.
  CalendarWndw &FreshCalendar() {
    QelWndw &w = mFixture->Fresh();
    NewPlan(w);
    return CalendarFixture::Open(w);
  }

  // New, through the planning window's Reset button and its question.
  void NewPlan(QelWndw &w) {
    mFixture->env().ui.dialogAnswers = {UiSeam::Button::Action};
    GiveUpSetUpChanges(mFixture->env().ui, false);
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
  }

  static void TypeInto(QLineEdit *field, const QString &text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }

private slots:
  void initTestCase() { mFixture = std::make_unique<CalendarFixture>(); }
  void cleanupTestCase() { mFixture.reset(); }

  // ---- Modes ----

  // The planning window's button and the Window menu's item, both offered
  // once the calendar is registered, show the window: built on the active
  // plan course in IMR mode, on the current month.
  void opensInIMRModeOnTheActiveCourse_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("calendar button") << false;
    QTest::newRow("Window menu") << true;
  }
  void opensInIMRModeOnTheActiveCourse() {
    QFETCH(bool, byMenu);
    QelWndw &w = mFixture->Fresh();
    NewPlan(w);
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, 2);
    QVERIFY(AppActions::IsAvailable(QStringLiteral("CalendarWndw")));
    QVERIFY(w.CalendarBtn()->isEnabled());
    if (byMenu)
      QVERIFY(ChooseMenuItem(&w, QStringLiteral("WindowCourseCalendar")));
    else
      QTest::mouseClick(w.CalendarBtn(), Qt::LeftButton);
    QVERIFY(CalendarWndw::exists());
    CalendarWndw &c = CalendarWndw::instance();
    QVERIFY(c.isVisible());
    QVERIFY(c.TRCalendar);
    QCOMPARE(c.pCourse, &PlanNow().gCourse[2]);
    QVERIFY(c.TRButton()->isChecked());
    QVERIFY(!c.ERButton()->isChecked());
    QCOMPARE(c.windowTitle(), kIMRTitle);
    const auto buttons = CourseButtons(c);
    for (int i = 0; i < kNumCourses; ++i)
      QCOMPARE(buttons[i]->isChecked(), i == 2);
    QCOMPARE(c.engine.month1, QDate::currentDate().month());
    QCOMPARE(c.engine.year1, QDate::currentDate().year());
    QCOMPARE(c.YearField()->text(), QString::number(QDate::currentDate().year()));
    QCOMPARE(c.CourseListBox()->RowCount(), kNumCourses);
    QCOMPARE(c.HolidaysMenu()->itemText(0), QStringLiteral("none"));
    // A course of five treatment days a week shows the fifth item.
    QCOMPARE(c.CourseTxDaysPerWkMenu()->currentText(), QStringLiteral("5"));
  }

  // Each mode's title and what it enables; the course buttons keep the
  // active plan course pressed. Switching changes no course.
  void modesAndTheirControls() {
    CalendarWndw &c = FreshCalendar();
    Click(c.CourseSimCheckBox());
    QVERIFY(PlanNow().gCourse[0].simulation);
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.type = RegimenClass::kPerm;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    const auto before = std::to_array(PlanNow().gCourse);
    // Every recompute solves the ESC course again; nothing else changes it.
    RegimenClass alt = OpenPlan::Get().ESC().Course();
    SolveESC(alt, TotalsNow().BED(PlanBio().gAcuteEffects), PlanBio().gAcuteEffects, OpenPlan::Get().DoseBiology(),
             PlanNow().gCourse, OpenPlan::Get().Calendar().Holidays());

    Click(c.ERButton());
    QVERIFY(!c.TRCalendar);
    QCOMPARE(c.pCourse, &OpenPlan::Get().ESC().Course());
    QCOMPARE(c.windowTitle(), kESCTitle);
    QVERIFY(c.ERButton()->isChecked() && !c.TRButton()->isChecked());
    for (BevelButton *b : CourseButtons(c))
      QVERIFY(!b->isEnabled());
    QVERIFY(c.BevelButton0()->isChecked());
    QVERIFY(!c.CourseListBox()->isEnabled());
    QVERIFY(!c.AutoCalcBtn()->isEnabled());
    QVERIFY(c.CourseIncludeCheckBox()->isChecked() && !c.CourseIncludeCheckBox()->isEnabled());
    QVERIFY(!c.CourseSimCheckBox()->isChecked() && !c.CourseSimCheckBox()->isEnabled());
    QCOMPARE(c.CourseSequence()->text(), QString());
    // The ESC course's count is open whatever its modality.
    QVERIFY(c.CourseNumF()->isEnabled() && c.CourseNumFArrows()->isEnabled());
    // The controls that act on the ESC course stay open.
    for (QWidget *w : std::initializer_list<QWidget *>{c.CourseBIDCheckBox(), c.CourseTxDaysPerWkMenu(), c.daybox3(),
                                                       c.ResetDaysBtn(), c.OKButton(), c.MonthBack()})
      QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));

    Click(c.TRButton());
    QVERIFY(c.TRCalendar);
    QCOMPARE(c.pCourse, &PlanNow().gCourse[0]);
    QCOMPARE(c.windowTitle(), kIMRTitle);
    QVERIFY(c.CourseSimCheckBox()->isChecked() && c.CourseSimCheckBox()->isEnabled());
    QVERIFY(c.CourseIncludeCheckBox()->isChecked() && c.CourseIncludeCheckBox()->isEnabled());
    QVERIFY(c.AutoCalcBtn()->isEnabled() && c.CourseListBox()->isEnabled());
    for (BevelButton *b : CourseButtons(c))
      QVERIFY(b->isEnabled());
    QCOMPARE(std::to_array(PlanNow().gCourse), before);
    QCOMPARE(OpenPlan::Get().ESC().Course(), alt);
  }

  // A click on the mode already shown selects nothing new: no recompute.
  void clickOnTheShownModeDoesNothing() {
    CalendarWndw &c = FreshCalendar();
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    Click(c.TRButton());
    QVERIFY(c.TRCalendar);
    QCOMPARE(recomputes.count(), 0);
    Click(c.ERButton());
    QCOMPARE(recomputes.count(), 1);
    Click(c.ERButton());
    QCOMPARE(recomputes.count(), 1);
  }

  // The sequence label names how the active course lies against the
  // course before it, in its colour, as the recompute found it.
  void sequenceLabel_data() {
    QTest::addColumn<int>("startDay"); // days after course 1's start
    QTest::addColumn<int>("fractions");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("after course 1") << 70 << 5 << "Sequential" << QColor(0, 0, 0);
    QTest::newRow("into course 1 and beyond") << 7 << 40 << "Overlapping" << QColor(128, 0, 0);
    QTest::newRow("within course 1") << 7 << 5 << "Concomitant" << QColor(255, 64, 64);
  }
  void sequenceLabel() {
    QFETCH(int, startDay);
    QFETCH(int, fractions);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    CalendarWndw &c = FreshCalendar();
    EditPlan([&](PlanState &p) {
      RegimenClass &second = p.gCourse[1];
      second.include = true;
      second.startDate = p.gCourse[0].startDate.AddDays(startDay);
      second.numFractions = fractions;
    });
    QTest::mouseClick(c.BevelButton1(), Qt::LeftButton);
    QCOMPARE(c.CourseSequence()->text(), text);
    QCOMPARE(c.CourseSequence()->palette().color(QPalette::WindowText), colour);
  }

  // The fraction count and its arrows are open exactly where the planning
  // window's are: for every modality but the permanent implant's.
  void fractionCountByModality_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("open");
    QTest::newRow("EBRT") << int(RegimenClass::kEBRT) << true;
    QTest::newRow("HDR") << int(RegimenClass::kHDR) << true;
    QTest::newRow("LDR") << int(RegimenClass::kLDR) << true;
    QTest::newRow("SBRT") << int(RegimenClass::kSBRT) << true;
    QTest::newRow("permanent implant") << int(RegimenClass::kPerm) << false;
  }
  void fractionCountByModality() {
    QFETCH(int, type);
    QFETCH(bool, open);
    CalendarWndw &c = FreshCalendar();
    EditPlan([&](PlanState &p) { p.gCourse[2].type = Modality(type); });
    QTest::mouseClick(c.BevelButton2(), Qt::LeftButton);
    QCOMPARE(c.CourseNumF()->isEnabled(), open);
    QCOMPARE(c.CourseNumFArrows()->isEnabled(), open);
    QCOMPARE(QelWndw::instance().CourseNumF()->isEnabled(), open);
  }

  // ---- Life ----

  // Hide keeps the window with its mode; closing destroys it, records its
  // place, and the next request builds it anew in IMR mode.
  void hideKeepsCloseDestroys() {
    CalendarWndw &c = FreshCalendar();
    Click(c.ERButton());
    QVERIFY(!CalendarNow().gCalendarChanged);
    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    QVERIFY(!c.isVisible());
    QVERIFY(CalendarNow().gCalendarChanged);
    QelWndw &w = QelWndw::instance();
    CalendarWndw &again = CalendarFixture::Open(w);
    QCOMPARE(&again, &c);
    QVERIFY(!CalendarNow().gCalendarChanged);
    QVERIFY(!again.TRCalendar);
    QCOMPARE(again.windowTitle(), kESCTitle);

    QPointer<CalendarWndw> closed(&again);
    const QRect place = again.geometry();
    again.close();
    QTRY_VERIFY(closed.isNull());
    QCOMPARE(gWindowsStates.CalendarWndwTop, place.top());
    QCOMPARE(gWindowsStates.CalendarWndwLeft, place.left());
    CalendarWndw &fresh = CalendarFixture::Open(w);
    QVERIFY(fresh.TRCalendar);
    QCOMPARE(fresh.windowTitle(), kIMRTitle);
  }

  // The Hide button acts on its own press only: a press on the IMR button
  // that ended elsewhere arms nothing for it, nor does its own press for the
  // IMR button.
  void hideHasItsOwnFlag() {
    CalendarWndw &c = FreshCalendar();
    Click(c.ERButton());
    // A press on Hide that the user drags away and releases outside.
    QTest::mousePress(c.OKButton(), Qt::LeftButton);
    QTest::mouseRelease(c.OKButton(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QVERIFY(c.isVisible());
    QVERIFY(!c.TRCalendar);
    // The same for IMR; then Hide hides and leaves the mode.
    QTest::mousePress(c.TRButton(), Qt::LeftButton);
    QTest::mouseRelease(c.TRButton(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QVERIFY(!c.TRCalendar);
    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    QVERIFY(!c.isVisible());
    QVERIFY(!c.TRCalendar);
  }

  // The calendar's document is the one the preview and printing reach, in
  // the window's mode; the Preview button opens the preview on it.
  void documentAndPreview() {
    CalendarWndw &c = FreshCalendar();
    QCOMPARE(DocumentFor(kDocCalendar), c.PrintedDocument());
    QCOMPARE(c.PrintedDocumentNumber(), int(kDocCalendar));
    QVariantList asked;
    const AppActions::Run opener = AppActions::Register(QStringLiteral("PreviewWndw"), [&](const QVariant &document) {
      asked << document;
      opener(document);
    });
    QTest::mouseClick(c.PreviewBtn(), Qt::LeftButton);
    AppActions::Register(QStringLiteral("PreviewWndw"), opener);
    QCOMPARE(asked, QVariantList{int(kDocCalendar)});
    QVERIFY(Preview() && Preview()->IsShown());
  }

  // Print prints the calendar through the print dialog; Save to Database
  // saves the plan's row.
  void printAndSave() {
    CalendarWndw &c = FreshCalendar();
    QTest::mouseClick(c.PrintTRBtn(), Qt::LeftButton);
    QCOMPARE(mFixture->env().ui.printDialogs, 1);
    QVERIFY(ConnectStore(u"sqlite"_s, std::nullopt));
    const auto disconnect = qScopeGuard([] {
      PatientQueries::Get().Release();
      CloseStoreDb();
      AppDB().Init();
      gLocalDBConnected = false;
    });
    QSignalSpy saved(&OpenPlan::Get(), &OpenPlan::savedToDatabase);
    QTest::mouseClick(c.SaveBtn(), Qt::LeftButton);
    // Written on the database worker: told once the database has answered.
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 20000);
    QCOMPARE(StoredNames().size(), 1);
  }

  // The month and holiday controls hand their work to the month grids and
  // then redraw: the plan is recomputed and the list built again.
  void navigationRecomputes_data() {
    QTest::addColumn<Act>("act");
    QTest::newRow("Month <") << Act([](CalendarWndw &c) { QTest::mouseClick(c.MonthBack(), Qt::LeftButton); });
    QTest::newRow("> Month") << Act([](CalendarWndw &c) { QTest::mouseClick(c.MonthFwd(), Qt::LeftButton); });
    QTest::newRow("Near Future") << Act(
        [](CalendarWndw &c) { QTest::mouseClick(c.CurrentMonthBtn(), Qt::LeftButton); });
    QTest::newRow("Fit to Patient") << Act([](CalendarWndw &c) { QTest::mouseClick(c.AutoFitBtn(), Qt::LeftButton); });
    QTest::newRow("Clear Skip Days") << Act(
        [](CalendarWndw &c) { QTest::mouseClick(c.ClearHolidaysBtn(), Qt::LeftButton); });
    QTest::newRow("year up") << Act([](CalendarWndw &c) { Step(c.YearArrows(), true); });
    QTest::newRow("year typed") << Act([](CalendarWndw &c) {
      c.YearField()->setFocus();
      c.YearField()->selectAll();
      QTest::keyClick(c.YearField(), Qt::Key_Backspace);
      QTest::keyClicks(c.YearField(), QStringLiteral("2"));
    });
    QTest::newRow("Auto Sequence Courses")
        << Act([](CalendarWndw &c) { QTest::mouseClick(c.AutoCalcBtn(), Qt::LeftButton); });
  }
  void navigationRecomputes() {
    QFETCH(Act, act);
    CalendarWndw &c = FreshCalendar();
    EditPlan([](PlanState &p) { p.gCourse[1].include = true; });
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    act(c);
    QCOMPARE(recomputes.count(), 1);
    QCOMPARE(c.CourseListBox()->Cell(1, 1), PlanNow().gCourse[1].name);
    QVERIFY(mFixture->env().ui.messages.isEmpty());
  }

  // A year being typed stays as typed while it is applied.
  void typedYearStaysAsTyped() {
    CalendarWndw &c = FreshCalendar();
    c.YearField()->setFocus();
    c.YearField()->selectAll();
    QTest::keyClicks(c.YearField(), QStringLiteral("20"));
    QCOMPARE(c.YearField()->text(), QStringLiteral("20"));
    QTest::keyClicks(c.YearField(), QStringLiteral("27"));
    QCOMPARE(c.YearField()->text(), QStringLiteral("2027"));
    // A key that is no digit is refused; a text that is no whole number beeps.
    QTest::keyClicks(c.YearField(), QStringLiteral("x"));
    QCOMPARE(c.YearField()->text(), QStringLiteral("2027"));
    const int beeps = mFixture->env().ui.beeps;
    QTest::keyClicks(c.YearField(), QStringLiteral(".5"));
    QCOMPARE(mFixture->env().ui.beeps, beeps + 1);
  }

  // The year field takes only the years the months reach. A year past the
  // last is refused with the message naming the range, a paste that is no
  // whole number with a beep; either shows the year in use again and moves
  // no month. A year short of the first is held as typed (with a beep unless
  // more digits can still make it a year), and an emptied field stays empty,
  // until the entry ends: then the year in use comes back.
  void yearOutsideItsRange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("tabOut");
    QTest::addColumn<int>("year"); // 0: the year in use before
    QTest::addColumn<int>("beeps");
    QTest::addColumn<bool>("message");
    // "21" and "210" can no longer become a year: held with a beep each.
    QTest::newRow("typed past the last year") << u"2100"_s << false << false << 0 << 3 << true;
    QTest::newRow("pasted past the last year") << u"5000"_s << true << false << 0 << 1 << true;
    QTest::newRow("pasted 100 kB of digits") << QString(100000, u'7') << true << false << 0 << 1 << false;
    QTest::newRow("pasted with a right-to-left mark") << u"\u200f2030"_s << true << false << 0 << 1 << false;
    QTest::newRow("pasted within the range") << u"2030"_s << true << false << 2030 << 0 << false;
    QTest::newRow("typed on the way to a year, held") << u"20"_s << false << true << 0 << 0 << false;
    QTest::newRow("typed short of the first year, held") << u"1900"_s << false << true << 0 << 1 << false;
    QTest::newRow("pasted short of the first year, held") << u"1800"_s << true << true << 0 << 1 << false;
    QTest::newRow("emptied") << QString() << false << true << 0 << 1 << false;
  }
  void yearOutsideItsRange() {
    QFETCH(QString, text);
    QFETCH(bool, paste);
    QFETCH(bool, tabOut);
    QFETCH(int, year);
    QFETCH(int, beeps);
    QFETCH(bool, message);
    CalendarWndw &c = FreshCalendar();
    QApplication::setActiveWindow(&c);
    QVERIFY(QTest::qWaitForWindowActive(&c));
    const int before = c.engine.year1;
    const int expected = year == 0 ? before : year;
    TestEnv &env = mFixture->env();
    env.ui.messages.clear();
    const int beepsBefore = env.ui.beeps;
    QLineEdit *field = c.YearField();
    field->setFocus();
    field->selectAll();
    if (paste) {
      QApplication::clipboard()->setText(text);
      QTest::keySequence(field, QKeySequence::Paste);
    } else if (text.isEmpty()) {
      QTest::keyClick(field, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(field, text);
    }
    QCOMPARE(env.ui.beeps - beepsBefore, beeps);
    QCOMPARE(env.ui.messages, message ? QStringList{PlausibleRangeMessage(Quantity::CalendarYear)} : QStringList());
    QCOMPARE(c.engine.year1, expected);
    if (tabOut) {
      QCOMPARE(field->text(), text); // held as typed while the entry lasts
      QTest::keyClick(field, Qt::Key_Tab);
      QVERIFY(!field->hasFocus());
      QCOMPARE(c.engine.year1, expected);
    }
    QCOMPARE(field->text(), QString::number(expected));
  }

  // Choosing a holiday list stores its name, loads it and recomputes.
  void holidayListChoice() {
    CalendarWndw &c = FreshCalendar();
    QVERIFY(c.HolidaysMenu()->count() >= 1);
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("USA"); });
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidays.Init(); });
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidays.dateList.append(MyDateClass()); });
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    Choose(c.HolidaysMenu(), 0);
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("none"));
    QVERIFY(CalendarNow().gHolidays.dateList.isEmpty());
    QCOMPARE(recomputes.count(), 1);
  }

  // "Qel" brings the planning window back.
  void qelButtonShowsThePlanningWindow() {
    CalendarWndw &c = FreshCalendar();
    QelWndw &w = QelWndw::instance();
    w.hide();
    QTest::mouseClick(c.QelWndwBtn(), Qt::LeftButton);
    QVERIFY(w.isVisible());
  }

  // Automatic sequencing is offered to the other windows while the calendar
  // is hidden too, and ends in the plan's recompute.
  void autoSequenceActionWhileHidden() {
    CalendarWndw &c = FreshCalendar();
    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    QVERIFY(AppActions::IsAvailable(QStringLiteral("DoAutoSequence")));
    QSignalSpy recomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QVERIFY(AppActions::Trigger(QStringLiteral("DoAutoSequence")));
    QCOMPARE(recomputes.count(), 1);
    QVERIFY(!c.isVisible());
  }

  // ---- The patient line ----

  // Name, ID, site and doctor reach the line while it is shown; resident,
  // planner and gender edits rewrite it while hidden too, from what the
  // header then holds.
  void patientLine() {
    CalendarWndw &c = FreshCalendar();
    QCOMPARE(c.PatientNameText()->text(), QStringLiteral("Patient name:  , ID:  , Site: , Doctor: "));
    QelWndw &w = QelWndw::instance();
    TypeInto(w.PatientName(), QStringLiteral("Roe, Ann"));
    TypeInto(w.PatientID(), QStringLiteral("A-7"));
    TypeInto(w.PatientSite(), QStringLiteral("Cervix"));
    TypeInto(w.DoctorName(), QStringLiteral("Dr Vale"));
    QCOMPARE(c.PatientNameText()->text(),
             QStringLiteral("Patient name: Roe, Ann , ID: A-7 , Site: Cervix, Doctor: Dr Vale"));

    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    TypeInto(w.PatientName(), QStringLiteral("Poe, Ed"));
    QCOMPARE(c.PatientNameText()->text(),
             QStringLiteral("Patient name: Roe, Ann , ID: A-7 , Site: Cervix, Doctor: Dr Vale"));
    // Showing the window shows the header as it stands.
    CalendarFixture::Open(w);
    QCOMPARE(c.PatientNameText()->text(),
             QStringLiteral("Patient name: Poe, Ed , ID: A-7 , Site: Cervix, Doctor: Dr Vale"));
    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    Click(w.PatientMaleBtn());
    QCOMPARE(c.PatientNameText()->text(),
             QStringLiteral("Patient name: Poe, Ed , ID: A-7 , Site: Cervix, Doctor: Dr Vale"));
    TypeInto(w.PatientSite(), QStringLiteral("Lung"));
    TypeInto(w.PlannerName(), QStringLiteral("Kim"));
    QCOMPARE(c.PatientNameText()->text(),
             QStringLiteral("Patient name: Poe, Ed , ID: A-7 , Site: Lung, Doctor: Dr Vale"));
  }

  // ---- The course strip ----

  void courseStrip_data() {
    QTest::addColumn<bool>("imr");
    QTest::addColumn<bool>("included");
    QTest::addColumn<QString>("text");
    QTest::newRow("included course 2") << true << true << "2. Boost";
    QTest::newRow("excluded course 2") << true << false << "2. not included";
    QTest::newRow("ESC course") << false << true << "Equivalent regimen";
  }
  void courseStrip() {
    QFETCH(bool, imr);
    QFETCH(bool, included);
    QFETCH(QString, text);
    CalendarWndw &c = FreshCalendar();
    EditPlan([&](PlanState &p) {
      p.gCourse[1].name = QStringLiteral("Boost");
      p.gCourse[1].include = included;
    });
    QTest::mouseClick(c.BevelButton1(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, 1);
    if (!imr)
      Click(c.ERButton());
    QCOMPARE(c.CourseNameText(), text);
    const QColor colour = imr ? gCourseColor[1] : OpenPlan::Get().ESC().Course().bColor;
    QCOMPARE(Grabbed(c.CourseNameCanvas()), ExpectedStrip(text, colour, c.CourseNameCanvas()->size()));
  }

  // ---- The course list ----

  // A new plan: course 1 with its values, the other seven "not included",
  // every modality EBRT; included rows in their course colour, excluded
  // rows striped but for the "#" cell; black and grey text.
  void courseListOnANewPlan() {
    CalendarWndw &c = FreshCalendar();
    ListBox *list = c.CourseListBox();
    QCOMPARE(list->RowCount(), kNumCourses);
    QCOMPARE(list->Cell(0, 1), QStringLiteral("Course #1"));
    QVERIFY(list->CellCheck(0, 2));
    QCOMPARE(list->Cell(0, 4), QStringLiteral("6000.0"));
    QCOMPARE(list->Cell(0, 5), QStringLiteral("30"));
    QCOMPARE(list->Cell(0, 6), QStringLiteral("200.0"));
    QCOMPARE(list->Cell(0, 10), QStringLiteral("5"));
    QCOMPARE(list->Cell(0, 11), QStringLiteral("0"));
    QCOMPARE(list->Cell(0, 9), QString::number(PlanNow().gCourse[0].numDays));
    const QDate start = PlanNow().gCourse[0].startDate.ToQDate();
    QCOMPARE(list->Cell(0, 7), QLocale::c().toString(start, QStringLiteral("MMM d, yyyy")));
    for (int r = 0; r < kNumCourses; ++r) {
      QCOMPARE(list->Cell(r, 0), QString::number(r + 1));
      QCOMPARE(list->Cell(r, 3), QStringLiteral("EBRT"));
      QVERIFY(!list->Cell(r, 5).isEmpty());
      if (r > 0) {
        QCOMPARE(list->Cell(r, 1), QStringLiteral("not included"));
        QVERIFY(!list->CellCheck(r, 2));
      }
    }
    QCOMPARE(list->ListIndex(), -1);

    const QImage view = Grabbed(list->viewport());
    const QColor white(255, 255, 255), grey(240, 240, 240);
    for (int col : {1, 4, 11})
      QCOMPARE(CellFill(list, view, 0, col), gCourseColor[0]);
    for (int r = 1; r < kNumCourses; ++r) {
      QCOMPARE(CellFill(list, view, r, 0), gCourseColor[r]);
      QCOMPARE(CellFill(list, view, r, 1), r % 2 == 0 ? white : grey);
      QCOMPARE(CellFill(list, view, r, 11), r % 2 == 0 ? white : grey);
    }
    QVERIFY(DarkestInCell(list, view, 0, 1) < 60);   // included: black
    QVERIFY(DarkestInCell(list, view, 3, 0) < 60);   // "#": black
    QVERIFY(DarkestInCell(list, view, 3, 1) >= 100); // excluded: grey
  }

  // In ESC mode the list shows the plan's courses in stripes and grey text.
  void courseListInESCMode() {
    CalendarWndw &c = FreshCalendar();
    Click(c.ERButton());
    ListBox *list = c.CourseListBox();
    QCOMPARE(list->Cell(0, 1), QStringLiteral("Course #1"));
    const QImage view = Grabbed(list->viewport());
    for (int r = 0; r < kNumCourses; ++r)
      for (int col : {0, 1, 6})
        QCOMPARE(CellFill(list, view, r, col), r % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240));
    QVERIFY(DarkestInCell(list, view, 0, 1) >= 100);
    QVERIFY(DarkestInCell(list, view, 0, 0) >= 100);
  }

  // ---- Refreshes from outside ----

  // A change in the planning window reaches the calendar while it is shown;
  // a hidden calendar skips it, and showing it again shows the plan as it
  // then stands.
  void recomputeRefreshesAShownCalendarAndShowingRefreshes() {
    CalendarWndw &c = FreshCalendar();
    QelWndw &w = QelWndw::instance();
    TypeInto(w.CourseNumF(), QStringLiteral("25"));
    QCOMPARE(c.CourseNumF()->text(), QStringLiteral("25"));
    QCOMPARE(c.CourseListBox()->Cell(0, 5), QStringLiteral("25"));

    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    TypeInto(w.CourseNumF(), QStringLiteral("20"));
    QCOMPARE(c.CourseNumF()->text(), QStringLiteral("25"));
    CalendarFixture::Open(w);
    QCOMPARE(c.CourseNumF()->text(), QStringLiteral("20"));
    QCOMPARE(c.CourseListBox()->Cell(0, 5), QStringLiteral("20"));
    TypeInto(w.CourseNumF(), QStringLiteral("22"));
    QCOMPARE(c.CourseNumF()->text(), QStringLiteral("22"));
    QCOMPARE(c.CourseListBox()->Cell(0, 5), QStringLiteral("22"));
  }

  // Another active course chosen in the planning window: its button is
  // pressed, the one before released, the strip names it.
  void activeCourseFollowsThePlanningWindow() {
    CalendarWndw &c = FreshCalendar();
    QTest::mouseClick(QelWndw::instance().BevelButton3(), Qt::LeftButton);
    const auto buttons = CourseButtons(c);
    for (int i = 0; i < kNumCourses; ++i)
      QCOMPARE(buttons[i]->isChecked(), i == 3);
    QCOMPARE(c.pCourse, &PlanNow().gCourse[3]);
    QCOMPARE(c.CourseNameText(), QStringLiteral("4. not included"));
  }

  // A renamed included course shows in the calendar while it shows the
  // plan's courses; in ESC mode the calendar is left alone.
  void renamedCourse_data() {
    QTest::addColumn<bool>("imr");
    QTest::newRow("IMR") << true;
    QTest::newRow("ESC") << false;
  }
  void renamedCourse() {
    QFETCH(bool, imr);
    CalendarWndw &c = FreshCalendar();
    if (!imr)
      Click(c.ERButton());
    TypeInto(QelWndw::instance().CourseTitle(), QStringLiteral("Pelvis"));
    QCOMPARE(PlanNow().gCourse[0].name, QStringLiteral("Pelvis"));
    QCOMPARE(c.CourseListBox()->Cell(0, 1), imr ? QStringLiteral("Pelvis") : QStringLiteral("Course #1"));
  }

  // The ESC window's change of its course reaches the calendar while it
  // shows that course, and only then.
  void escCourseChange_data() {
    QTest::addColumn<bool>("imr");
    QTest::newRow("ESC mode follows") << false;
    QTest::newRow("IMR mode does not") << true;
  }
  void escCourseChange() {
    QFETCH(bool, imr);
    CalendarWndw &c = FreshCalendar();
    if (!imr)
      Click(c.ERButton());
    const QString shown = c.CourseNumF()->text();
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.numFractions = 12;
    esc.BID = true;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    emit OpenPlan::Get().escChanged(); // as the plan does after the ESC course's solve
    QCOMPARE(c.CourseNumF()->text(), imr ? shown : QStringLiteral("12"));
    QCOMPARE(c.CourseBIDCheckBox()->isChecked(), !imr);
  }

  // An Open and a New while the calendar is hidden: shown again, it shows
  // the plan they left, patient line, list and months alike.
  void newAndOpenShowOnceShown() {
    QelWndw &w = mFixture->Fresh();
    const QString plan = WriteDemonstrationPlan(mFixture->planning->PatientsFolder());
    QVERIFY(!plan.isEmpty());
    NewPlan(w);
    CalendarWndw &c = CalendarFixture::Open(w);
    QTest::mouseClick(c.OKButton(), Qt::LeftButton);

    mFixture->env().ui.openFileAnswers = {plan};
    QVERIFY(ChooseMenuItem(&w, QStringLiteral("FileOpen")));
    QCOMPARE(PlanNow().gPatient.ID, QStringLiteral("DEMO-20260302"));
    QVERIFY(!c.isVisible());
    CalendarFixture::Open(w);
    QVERIFY2(c.PatientNameText()->text().contains(QLatin1String("DEMO-20260302")),
             qPrintable(c.PatientNameText()->text()));
    QCOMPARE(c.CourseListBox()->Cell(1, 1),
             PlanNow().gCourse[1].include ? PlanNow().gCourse[1].name : u"not included"_s);
    QCOMPARE(c.CourseNameText(), QString::number(PlanNow().gCourseNum + 1) + QStringLiteral(". ") +
                                     PlanNow().gCourse[PlanNow().gCourseNum].name);
    CompareWithThePlan(c);

    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    NewPlan(w);
    CalendarFixture::Open(w);
    QCOMPARE(c.PatientNameText()->text(), QStringLiteral("Patient name:  , ID:  , Site: , Doctor: "));
    QCOMPARE(c.CourseListBox()->Cell(1, 1), QStringLiteral("not included"));
    QCOMPARE(c.CourseListBox()->Cell(0, 1), QStringLiteral("Course #1"));
    CompareWithThePlan(c);
  }

  // Two courses set up in the planning window while the calendar is hidden:
  // the calendar button shows them, every row and field as the plan has it.
  void coursesSetUpWhileHiddenShowOnShow() {
    CalendarWndw &c = FreshCalendar();
    QTest::mouseClick(c.OKButton(), Qt::LeftButton);
    QelWndw &w = QelWndw::instance();
    TypeInto(w.CourseTitle(), QStringLiteral("Whole breast"));
    QTest::mouseClick(w.BevelButton1(), Qt::LeftButton);
    Click(w.CourseIncludeCheckBox());
    TypeInto(w.CourseTitle(), QStringLiteral("Boost"));
    TypeInto(w.CourseNumF(), QStringLiteral("8"));
    TypeInto(w.PatientName(), QStringLiteral("Roe, Ann"));
    QCOMPARE(PlanNow().gCourseNum, 1);
    QVERIFY(PlanNow().gCourse[1].include);
    QCOMPARE(PlanNow().gCourse[1].numFractions, 8);
    QVERIFY(!c.isVisible());

    CalendarFixture::Open(w);
    QCOMPARE(c.CourseNameText(), QStringLiteral("2. Boost"));
    QCOMPARE(c.CourseListBox()->Cell(0, 1), QStringLiteral("Whole breast"));
    QCOMPARE(c.CourseListBox()->Cell(1, 1), QStringLiteral("Boost"));
    QCOMPARE(c.CourseListBox()->Cell(1, 5), QStringLiteral("8"));
    QCOMPARE(c.CourseNumF()->text(), QStringLiteral("8"));
    CompareWithThePlan(c);
  }

  // A box that shows another value than the course holds (the course changed
  // without the window's knowing) sets what the user made of the box.
  void checkBoxSetsWhatTheUserGaveIt_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("BID") << "CourseBIDCheckBox";
    QTest::newRow("include") << "CourseIncludeCheckBox";
    QTest::newRow("simulation") << "CourseSimCheckBox";
    QTest::newRow("Wednesday") << "daybox3";
  }
  void checkBoxSetsWhatTheUserGaveIt() {
    QFETCH(QString, box);
    CalendarWndw &c = FreshCalendar();
    auto *check = c.findChild<QCheckBox *>(box);
    QVERIFY(check);
    const RegimenClass &course = PlanNow().gCourse[0];
    // The course turned behind the window's back: the box shows the old value.
    const bool shown = check->isChecked();
    const auto stored = [&course, &box]() -> bool {
      if (box == u"CourseBIDCheckBox"_s)
        return course.BID;
      if (box == u"CourseIncludeCheckBox"_s)
        return course.include;
      if (box == u"CourseSimCheckBox"_s)
        return course.simulation;
      return course.dayEnabled[3];
    };
    EditPlan([&](PlanState &p) {
      RegimenClass &edited = p.gCourse[0];
      if (box == u"CourseBIDCheckBox"_s)
        edited.BID = !shown;
      else if (box == u"CourseIncludeCheckBox"_s)
        edited.include = !shown;
      else if (box == u"CourseSimCheckBox"_s)
        edited.simulation = !shown;
      else
        edited.SetDayEnabled(3, !shown, gPrefs.Week());
    });
    QCOMPARE(check->isChecked(), shown);
    Click(check);
    QCOMPARE(check->isChecked(), !shown);
    QCOMPARE(stored(), !shown);
  }
};

QTEST_MAIN(TestCalendarWndw)
#include "test_calendarwndw.moc"
