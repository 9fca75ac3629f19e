#include "app/app.h"
#include "coursefields.h"
#include "demoplan.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "model/plausible.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "textbookdose.h"
#include "windows/esc/escwndw.h"
#include "windows/makeup/makeupwndw.h"
#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "platform/numberformat.h"
#include "state/globals.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The sheet's 22 controls as laid out: name, class, rectangle, text (null:
// filled from the plan) and font size in pixels.
const QList<ExpectedControl> &Expected() {
  static const QList<ExpectedControl> expected = {
      {u"TextArea1"_s, u"QTextEdit"_s, QRect(20, 15, 270, 283), QString(), 10},
      {u"StaticText11"_s, u"QLabel"_s, QRect(308, 27, 214, 20), u"1. Calulate a makeup course for:"_s, 12},
      {u"AcuteBtn"_s, u"QRadioButton"_s, QRect(544, 14, 65, 20), u"Acute"_s, 12},
      {u"LateBtn"_s, u"QRadioButton"_s, QRect(544, 40, 65, 20), u"Late"_s, 12},
      {u"StaticText10"_s, u"QLabel"_s, QRect(621, 27, 68, 20), u"reactions."_s, 12},
      {u"IntendedLabel"_s, u"QLabel"_s, QRect(308, 78, 225, 15), u"2. The intended regimen is course:"_s, 12},
      {u"IntendedCourseMenu"_s, u"QComboBox"_s, QRect(544, 77, 50, 20), QString(), 12},
      {u"IntendedCourseInfo"_s, u"QLabel"_s, QRect(601, 76, 88, 20), QString(), 10},
      {u"IntendedBEDLabel"_s, u"QLabel"_s, QRect(324, 108, 198, 18), QString(), 10},
      {u"IntendedBEDText"_s, u"QLabel"_s, QRect(543, 108, 51, 18), QString(), 10},
      {u"DeliveredBEDLabel"_s, u"QLabel"_s, QRect(324, 138, 198, 18), QString(), 10},
      {u"DeliveredBEDText"_s, u"QLabel"_s, QRect(543, 138, 51, 18), QString(), 10},
      {u"MakeupBEDLabel"_s, u"QLabel"_s, QRect(324, 168, 198, 18), QString(), 10},
      {u"MakeupBEDText"_s, u"QLabel"_s, QRect(543, 168, 51, 18), QString(), 10},
      {u"StaticText1"_s, u"QLabel"_s, QRect(308, 198, 215, 18), u"3. Put the makeup in IMR course:"_s, 12},
      {u"MakeupCourseMenu"_s, u"QComboBox"_s, QRect(544, 198, 50, 20), QString(), 12},
      {u"NumFLabel"_s, u"QLabel"_s, QRect(308, 228, 215, 20), u"4. # Fractions in makeup course:"_s, 12},
      {u"NumFractions"_s, u"QLineEdit"_s, QRect(544, 228, 50, 22), QString(), 12},
      {u"NumFracArrows"_s, u"UpDownArrows"_s, QRect(601, 228, 13, 23), QString(), 0},
      {u"DefaultBtn"_s, u"QPushButton"_s, QRect(20, 310, 80, 20), u"Default"_s, 12},
      {u"CancelBtn"_s, u"QPushButton"_s, QRect(393, 310, 80, 20), u"Cancel"_s, 12},
      {u"OKBtn"_s, u"QPushButton"_s, QRect(489, 310, 191, 20), u"Calculate Makeup Course"_s, 12},
  };
  return expected;
}

// An EBRT course of n fractions of d cGy.
void SetCourse(int i, int n, double d, bool include) {
  EditPlan([&](PlanState &p) {
    RegimenClass &c = p.gCourse[i];
    c.type = RegimenClass::kEBRT;
    c.numFractions = n;
    c.RxFrac = d;
    c.totalDose = n * d;
    c.include = include;
  });
}

QString Iso(const QelDate &d) { return d.ToQDate().toString(Qt::ISODate); }

// A check box clicked on its box.
void ClickBox(QCheckBox *box) {
  QStyleOptionButton option;
  option.initFrom(box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                    box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// A make-up of one modality, on a plan made for it: the intended course 1
// with a biology of its own, left out and tagged for the effect; the course
// given, a copy with fewer fractions (implants; a permanent implant of a
// lower rate), included; the ESC window holding another modality and
// radionuclide; the acute/late switch on the other effect.
struct MakeupCase {
  Modality type = kEBRT;
  int isotope;
  double RBE;
  int fractions;      // intended
  double perFraction; // Rx cGy per fraction or implant
  double rate;        // cGy/h: an LDR implant's, a permanent implant's initial rate
  double time;        // h, an LDR implant's
  int given;          // fractions (implants) given
  double givenRate;   // a permanent implant's, cGy/h
  int given2;         // fractions of a second course given after a break (0: none)
  int makeup;         // fractions (implants) typed on the sheet
  bool acute;         // the effect made up
  bool prolif;        // repopulation counted
  QString givenStart; // the given course's start (the intended course's too)
  QString given2Start;
  QString makeupStart;
  QString escModality, escIsotope;
  double expectRx; // the make-up's Rx per fraction (per implant) the textbook gives; 0: none to check
};

// The members the make-up may take otherwise than the intended course: its
// title, inclusion, slot (index, colour), marks, dates, fractions, dose and
// what follows from them, and the fractions held in later edits.
const QStringList kMakeupMayDiffer = {
    u"name"_s,       u"include"_s,      u"courseNum"_s,      u"bColor"_s,  u"AcuteIntended"_s, u"LateIntended"_s,
    u"simulation"_s, u"planComplete"_s, u"startDate"_s,      u"endDate"_s, u"fractionDate"_s,  u"numDays"_s,
    u"gap"_s,        u"sequence"_s,     u"numFractions"_s,   u"RxFrac"_s,  u"totalDose"_s,     u"doseRate"_s,
    u"AcuteBED"_s,   u"LateBED"_s,      u"AcutePC"_s,        u"LateRC"_s,  u"TDF"_s,           u"NTCP"_s,
    u"NTCP_N0"_s,    u"NTCP_comment"_s, u"EBRTLockedField"_s};

// Permanent implant BED, (R/λ)(RBE + R/((λ + μ)·α/β)), R in Gy/h, with
// λ = 0.693/half-life and μ = 0.693/repair half-time (hours).
double PermBED(double R, double halfLifeHours, double repairHours, double rbe, double ab) {
  const double lambda = 0.693 / halfLifeHours, mu = 0.693 / repairHours;
  return (R / lambda) * (rbe + R / ((lambda + mu) * ab));
}

} // namespace

Q_DECLARE_METATYPE(MakeupCase)

class TestMakeupWndw : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;
  QelApp *mApp = nullptr;

  // The intended course 1 (30 x 200 cGy, left out of the totals, tagged),
  // the delivered course 2 (10 x 200 cGy) unless setup says otherwise; the
  // plan recomputed by a click on course 2's button; then the sheet opened
  // with the planning window's Makeup button.
  MakeupWndw *Open(const std::function<void()> &setup = {}) {
    if (MakeupWndw::current())
      delete MakeupWndw::current();
    QelWndw &planning = mFixture->Fresh();
    planning.show();
    SetCourse(0, 30, 200, false);
    EditPlan([](PlanState &p) {
      p.gCourse[0].AcuteIntended = true;
      p.gCourse[0].LateIntended = true;
    });
    SetCourse(1, 10, 200, true);
    if (setup)
      setup();
    QTest::mouseClick(planning.BevelButton1(), Qt::LeftButton);
    mEnv->ui.Clear();
    QTest::mouseClick(planning.MakeupBtn(), Qt::LeftButton);
    MakeupWndw *sheet = MakeupWndw::current();
    if (sheet)
      (void)QTest::qWaitForWindowExposed(sheet);
    return sheet;
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    mApp = new QelApp;
  }
  void cleanupTestCase() {
    if (MakeupWndw::current())
      delete MakeupWndw::current();
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    ClosePlanningWindows();
    delete mApp;
    mFixture.reset();
  }

  // ---- The sheet ----

  void controlsMatchTheLayout() {
    MakeupWndw *s = Open();
    QVERIFY(s);
    QCOMPARE(Expected().size(), 22);
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(s, Expected()));
    QCOMPARE(s->windowTitle(), QStringLiteral("Makeup"));
    QCOMPARE(s->size(), QSize(700, 350));
    QCOMPARE(s->minimumSize(), s->maximumSize());
    QCOMPARE(s->parentWidget(), static_cast<QWidget *>(&QelWndw::instance()));
    QCOMPARE(s->windowModality(), Qt::WindowModal);
    QVERIFY(s->MakeupBEDLabel()->font().bold());
    QVERIFY(s->MakeupBEDText()->font().bold());
    QVERIFY(!s->IntendedBEDText()->font().bold());
    QVERIFY(s->OKBtn()->isDefault());
    QCOMPARE(s->NumFracArrows()->focusPolicy(), Qt::NoFocus);
    for (QComboBox *menu : {s->IntendedCourseMenu(), s->MakeupCourseMenu()}) {
      QStringList items;
      for (int i = 0; i < menu->count(); ++i)
        items << menu->itemText(i);
      QCOMPARE(items, QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s}));
    }
  }

  // Four paragraphs, one empty line between them; the first and third end
  // with a blank. The first says what the make-up will be: a copy of the
  // intended course, which it names, with its dose solved.
  void helpText() {
    MakeupWndw *s = Open();
    const QStringList paragraphs = s->TextArea1()->toPlainText().split(QStringLiteral("\n\n"));
    QCOMPARE(paragraphs.size(), 4);
    QVERIFY(paragraphs[0].startsWith(QLatin1StringView("This tool calculates a makeup course")));
    QVERIFY2(paragraphs[0].contains(QLatin1StringView("a copy of course #1")), qPrintable(paragraphs[0]));
    QVERIFY(paragraphs[0].contains(QLatin1StringView("Only its dose is solved")));
    QVERIFY(paragraphs[0].endsWith(QLatin1StringView("the intended BED. ")));
    ChooseRow(s->IntendedCourseMenu(), 4);
    QVERIFY(s->TextArea1()->toPlainText().contains(QLatin1StringView("a copy of course #5")));
    QVERIFY(s->IntendedCourseInfo()->toolTip().contains(QLatin1StringView("a copy of course #5")));
    QVERIFY(paragraphs[1].contains(QLatin1StringView("do NOT \"include\" this course")));
    QVERIFY(paragraphs[2].contains(QLatin1StringView("delivered  as subsequent")));
    QVERIFY(paragraphs[2].endsWith(QLatin1StringView("calculating the makeup course. ")));
    QCOMPARE(paragraphs[3], QStringLiteral("For more complex makeup calculations use the ESC Calculator directly."));
    QVERIFY(s->TextArea1()->isReadOnly());
  }

  void tabOrderAndHelpTags() {
    MakeupWndw *s = Open();
    const QStringList chain = {u"NumFractions"_s, u"MakeupCourseMenu"_s, u"LateBtn"_s,    u"AcuteBtn"_s,
                               u"OKBtn"_s,        u"CancelBtn"_s,        u"DefaultBtn"_s, u"IntendedCourseMenu"_s,
                               u"TextArea1"_s};
    QCOMPARE(FocusOrder(s->NumFractions(), chain, 100), chain);
    const QHash<QString, QString> tags = {
        {u"AcuteBtn"_s, u"Calculate the makeup course to match the intended BED for acute reactions."_s},
        {u"LateBtn"_s, u"Calculate the makeup course to match the intended BED for late reactions."_s},
        {u"IntendedCourseMenu"_s, u"Select which course to use for the intended regimen."_s},
        {u"MakeupCourseMenu"_s, u"Select which course to use for the makeup."_s},
        {u"NumFractions"_s, u"The number of fractions to be used in the makeup course."_s},
        {u"DefaultBtn"_s, u"Resets the calculator to the initial defaults determined from the IMR table."_s},
        {u"CancelBtn"_s, u"Exits without calculating."_s},
        {u"OKBtn"_s, u"Calculates the makeup, installs it in the selected course, and then exits."_s},
        {u"IntendedCourseInfo"_s, u"The makeup will be a copy of course #1 with its dose solved."_s},
    };
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(s, Expected(), tags));
  }

  // ---- The figures and the calculation ----

  // What is intended, delivered and owed, and the course that receives it.
  void figures_data() {
    QTest::addColumn<bool>("acuteShown");
    QTest::addColumn<bool>("acuteOnly");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("intended");
    QTest::addColumn<QString>("delivered");
    QTest::addColumn<QString>("owed");
    QTest::newRow("acute") << true << false << u"Acute"_s << u"72.00"_s << u"24.00"_s << u"48.00"_s;
    QTest::newRow("late") << false << false << u"Late"_s << u"100.00"_s << u"33.33"_s << u"66.67"_s;
    QTest::newRow("only acute tags, late shown")
        << false << true << u"Acute"_s << u"72.00"_s << u"24.00"_s << u"48.00"_s;
  }
  void figures() {
    QFETCH(bool, acuteShown);
    QFETCH(bool, acuteOnly);
    QFETCH(QString, label);
    QFETCH(QString, intended);
    QFETCH(QString, delivered);
    QFETCH(QString, owed);
    MakeupWndw *s = Open([&] {
      EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = acuteShown; });
      EditPlan([&](PlanState &p) { p.gCourse[0].LateIntended = !acuteOnly; });
    });
    QVERIFY(s);
    QCOMPARE(s->AcuteBtn()->isChecked(), label == QLatin1StringView("Acute"));
    QCOMPARE(s->LateBtn()->isChecked(), label == QLatin1StringView("Late"));
    QCOMPARE(s->IntendedCourseMenu()->currentText(), QStringLiteral("1"));
    QCOMPARE(s->IntendedCourseInfo()->text(), QStringLiteral("30 x 200.0 cGy"));
    QCOMPARE(s->IntendedBEDLabel()->text(), label + QStringLiteral(" intended BED:"));
    QCOMPARE(s->DeliveredBEDLabel()->text(), label + QStringLiteral(" BED already delivered:"));
    QCOMPARE(s->MakeupBEDLabel()->text(), label + QStringLiteral(" BED to makeup:"));
    QCOMPARE(s->IntendedBEDText()->text(), intended);
    QCOMPARE(s->DeliveredBEDText()->text(), delivered);
    QCOMPARE(s->MakeupBEDText()->text(), owed);
    QCOMPARE(s->MakeupCourseMenu()->currentText(), QStringLiteral("3"));
    QCOMPARE(s->NumFractions()->text(), QStringLiteral("20"));
    QVERIFY(s->OKBtn()->isEnabled());
  }

  // Calculate installs the course that delivers what is owed: 20 fractions
  // of 200 cGy complete 30 of them, for either effect; the planning window
  // shows the course and the plan's total is the intended BED.
  void calculateInstallsWhatIsOwed_data() {
    QTest::addColumn<bool>("acute");
    QTest::addColumn<int>("fractions");
    QTest::newRow("acute, 20 fractions") << true << 20;
    QTest::newRow("late, 20 fractions") << false << 20;
    QTest::newRow("acute, 12 fractions") << true << 12;
    QTest::newRow("late, 25 fractions") << false << 25;
  }
  void calculateInstallsWhatIsOwed() {
    QFETCH(bool, acute);
    QFETCH(int, fractions);
    MakeupWndw *s = Open([&] { EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = !acute; }); });
    QVERIFY(s);
    QTest::mouseClick(acute ? s->AcuteBtn() : s->LateBtn(), Qt::LeftButton);
    TypeOver(s->NumFractions(), QString::number(fractions));
    const double ab = acute ? 10.0 : 3.0;
    const double intended = 30 * 2.0 * (1 + 2.0 / ab);
    const double owed = intended - 10 * 2.0 * (1 + 2.0 / ab);
    const QString escName = OpenPlan::Get().ESC().Course().name;
    QTest::mouseClick(s->OKBtn(), Qt::LeftButton);
    QTRY_VERIFY(!MakeupWndw::current());

    const RegimenClass &c = PlanNow().gCourse[2];
    QVERIFY(c.include);
    QCOMPARE(c.name, QStringLiteral("Makeup for Course #1"));
    QCOMPARE(c.numFractions, fractions);
    QCOMPARE_NEAR(c.RxFrac, 100.0 * LQDose(owed, fractions, ab), 1e-9);
    QCOMPARE(c.EBRTLockedField, 1);
    QCOMPARE_NEAR(c.GetBED(acute), owed, 1e-9);
    QCOMPARE_NEAR(acute ? TotalsNow().acuteBED : TotalsNow().lateBED, intended, 1e-9);
    QCOMPARE(PlanNow().gCourseNum, 2);
    QelWndw &planning = QelWndw::instance();
    QCOMPARE(planning.CourseTitle()->text(), c.name);
    QVERIFY(planning.BevelButton2()->isChecked());
    // The ESC course and the effect the windows show stay as they were.
    QCOMPARE(PlanBio().gAcuteEffects, !acute);
    QCOMPARE(OpenPlan::Get().ESC().Course().name, escName);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // Calculate is offered only where the make-up can be installed.
  void calculateEnabled_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("owed");
    QTest::newRow("the defaults") << u""_s << true << u"48.00"_s;
    QTest::newRow("into the intended course") << u"intended"_s << false << u"48.00"_s;
    QTest::newRow("into a delivered course") << u"delivered"_s << false << u"48.00"_s;
    QTest::newRow("no fractions") << u"zero"_s << false << u"48.00"_s;
    QTest::newRow("nothing owed") << u"nothing owed"_s << false << u"0.00"_s;
    QTest::newRow("exactly delivered") << u"all delivered"_s << false << u"0.00"_s;
  }
  void calculateEnabled() {
    QFETCH(QString, change);
    QFETCH(bool, enabled);
    QFETCH(QString, owed);
    MakeupWndw *s = Open([&] {
      if (change == QLatin1StringView("nothing owed"))
        SetCourse(1, 40, 200, true);
      if (change == QLatin1StringView("all delivered"))
        SetCourse(1, 30, 200, true);
    });
    QVERIFY(s);
    if (change == QLatin1StringView("intended"))
      ChooseRow(s->MakeupCourseMenu(), 0);
    else if (change == QLatin1StringView("delivered"))
      ChooseRow(s->MakeupCourseMenu(), 1);
    else if (change == QLatin1StringView("zero"))
      TypeOver(s->NumFractions(), QStringLiteral("0"));
    QCOMPARE(s->OKBtn()->isEnabled(), enabled);
    QCOMPARE(s->MakeupBEDText()->text(), owed);
    // Return presses Calculate only while it is enabled.
    const RegimenClass before = PlanNow().gCourse[2];
    QTest::keyClick(s->NumFractions(), Qt::Key_Return);
    if (enabled) {
      QTRY_VERIFY(!MakeupWndw::current());
      QVERIFY(PlanNow().gCourse[2].include);
    } else {
      QVERIFY(MakeupWndw::current() && MakeupWndw::current()->isVisible());
      QCOMPARE(PlanNow().gCourse[2], before);
    }
  }

  // A grey Calculate beside a BED owed says in its help tag why it is grey;
  // an enabled one keeps its own.
  void disabledCalculateSaysWhy_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("tag");
    QTest::newRow("the defaults") << u""_s
                                  << u"Calculates the makeup, installs it in the selected course, and then exits."_s;
    QTest::newRow("into the intended course")
        << u"intended"_s << u"The makeup course is the intended course: choose another course for the makeup."_s;
    QTest::newRow("into a delivered course")
        << u"delivered"_s << u"The makeup course is an included course: choose a course that is not included."_s;
    QTest::newRow("no fractions") << u"zero"_s << u"The makeup course has no fractions: enter at least one."_s;
  }
  void disabledCalculateSaysWhy() {
    QFETCH(QString, change);
    QFETCH(QString, tag);
    MakeupWndw *s = Open();
    QVERIFY(s);
    if (change == QLatin1StringView("intended"))
      ChooseRow(s->MakeupCourseMenu(), 0);
    else if (change == QLatin1StringView("delivered"))
      ChooseRow(s->MakeupCourseMenu(), 1);
    else if (change == QLatin1StringView("zero"))
      TypeOver(s->NumFractions(), QStringLiteral("0"));
    QCOMPARE(s->OKBtn()->isEnabled(), change.isEmpty());
    QCOMPARE(s->OKBtn()->toolTip(), tag);
    // Back to a course that can take the make-up: the usual tag again.
    if (!change.isEmpty()) {
      QTest::mouseClick(s->DefaultBtn(), Qt::LeftButton);
      QVERIFY(s->OKBtn()->isEnabled());
      QCOMPARE(s->OKBtn()->toolTip(), u"Calculates the makeup, installs it in the selected course, and then exits."_s);
    }
  }

  // More fractions than a course can hold are refused as they are typed,
  // with the range named, and the sheet's count is the one the entry began
  // with, not one taken on the way; the plan is untouched (the open plan's
  // make-up command refuses such a count on its own as well, without the
  // sheet).
  void tooManyFractionsChangeNothing() {
    MakeupWndw *s = Open();
    QVERIFY(s);
    const RegimenClass course = PlanNow().gCourse[2];
    const RegimenClass alt = OpenPlan::Get().ESC().Course();
    const double acuteBED = TotalsNow().acuteBED;
    const int beeps = mEnv->ui.beeps;
    TypeOver(s->NumFractions(), QStringLiteral("10001"));
    QCOMPARE(mEnv->ui.messages, QStringList{PlausibleRangeMessage(Quantity::Fractions)});
    QCOMPARE(mEnv->ui.beeps, beeps + 1);
    QCOMPARE(s->makeupFractions, 20);
    QCOMPARE(s->NumFractions()->text(), u"20"_s);
    QVERIFY(MakeupWndw::current() == s && s->isVisible());
    QCOMPARE(PlanNow().gCourse[2], course);
    QCOMPARE(OpenPlan::Get().ESC().Course(), alt);
    QCOMPARE(TotalsNow().acuteBED, acuteBED);
    // Fewer fractions then make it.
    TypeOver(s->NumFractions(), QStringLiteral("20"));
    QTest::mouseClick(s->OKBtn(), Qt::LeftButton);
    QTRY_VERIFY(!MakeupWndw::current());
    QCOMPARE(PlanNow().gCourse[2].numFractions, 20);
    QCOMPARE_NEAR(TotalsNow().acuteBED, 72.0, 1e-9);
  }

  // Whatever the ESC window holds, the make-up of every modality is a copy
  // of the intended course with its dose alone solved: every member of the
  // installed course but those a make-up sets is the intended course's; the
  // plan then delivers the intended BED; the ESC course and the acute/late
  // switch are left as they were. Where the effect made up does not depend
  // on time, the make-up's dose is the intended dose per fraction (per
  // implant); a permanent implant's rate solves the textbook BED.
  void makeupOfEveryModality_data() {
    QTest::addColumn<MakeupCase>("c");
    // Issue's trial: 1 of 2 Cs-137 implants of 2000 cGy over 40 h given.
    QTest::newRow("LDR") << MakeupCase{.type = kLDR,
                                       .isotope = 137,
                                       .RBE = 1.0,
                                       .fractions = 2,
                                       .perFraction = 2000,
                                       .rate = 50,
                                       .time = 40,
                                       .given = 1,
                                       .givenRate = 0,
                                       .given2 = 0,
                                       .makeup = 1,
                                       .acute = false,
                                       .prolif = true,
                                       .givenStart = u"2026-04-13"_s,
                                       .given2Start = {},
                                       .makeupStart = u"2026-04-15"_s,
                                       .escModality = u"Perm"_s,
                                       .escIsotope = u"I-125"_s,
                                       .expectRx = 2000};
    // Two insertions a week, twice a day, to 95 % of the Rx.
    QTest::newRow("HDR") << MakeupCase{.type = kHDR,
                                       .isotope = 192,
                                       .RBE = 1.0,
                                       .fractions = 4,
                                       .perFraction = 700,
                                       .rate = 0,
                                       .time = 0,
                                       .given = 2,
                                       .givenRate = 0,
                                       .given2 = 0,
                                       .makeup = 2,
                                       .acute = false,
                                       .prolif = true,
                                       .givenStart = u"2026-04-13"_s,
                                       .given2Start = {},
                                       .makeupStart = u"2026-04-14"_s,
                                       .escModality = u"LDR"_s,
                                       .escIsotope = u"I-125"_s,
                                       .expectRx = 700};
    // I-125, 10 cGy/h intended, 7 cGy/h given: a second implant.
    QTest::newRow("Perm") << MakeupCase{.type = kPerm,
                                        .isotope = 125,
                                        .RBE = 1.4,
                                        .fractions = 1,
                                        .perFraction = 0,
                                        .rate = 10,
                                        .time = 0,
                                        .given = 1,
                                        .givenRate = 7,
                                        .given2 = 0,
                                        .makeup = 1,
                                        .acute = false,
                                        .prolif = false,
                                        .givenStart = u"2026-04-13"_s,
                                        .given2Start = {},
                                        .makeupStart = u"2026-07-08"_s,
                                        .escModality = u"HDR"_s,
                                        .escIsotope = u"Co-60"_s,
                                        .expectRx = 0};
    // A week missed: 15 and then 10 of 25 fractions, repopulation counted.
    QTest::newRow("EBRT") << MakeupCase{.type = kEBRT,
                                        .isotope = 125,
                                        .RBE = 1.0,
                                        .fractions = 25,
                                        .perFraction = 180,
                                        .rate = 0,
                                        .time = 0,
                                        .given = 15,
                                        .givenRate = 0,
                                        .given2 = 10,
                                        .makeup = 2,
                                        .acute = true,
                                        .prolif = true,
                                        .givenStart = u"2026-03-02"_s,
                                        .given2Start = u"2026-03-30"_s,
                                        .makeupStart = u"2026-04-13"_s,
                                        .escModality = u"LDR"_s,
                                        .escIsotope = u"Pd-103"_s,
                                        .expectRx = 0};
    // LQ-L for the acute effect.
    QTest::newRow("SBRT") << MakeupCase{.type = kSBRT,
                                        .isotope = 125,
                                        .RBE = 1.0,
                                        .fractions = 5,
                                        .perFraction = 800,
                                        .rate = 0,
                                        .time = 0,
                                        .given = 3,
                                        .givenRate = 0,
                                        .given2 = 0,
                                        .makeup = 2,
                                        .acute = true,
                                        .prolif = false,
                                        .givenStart = u"2026-04-13"_s,
                                        .given2Start = {},
                                        .makeupStart = u"2026-04-16"_s,
                                        .escModality = u"LDR"_s,
                                        .escIsotope = u"Cs-137"_s,
                                        .expectRx = 800};
  }
  void makeupOfEveryModality() {
    QFETCH(MakeupCase, c);
    if (MakeupWndw::current())
      delete MakeupWndw::current();
    QelWndw &w = mFixture->Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QelDate givenStart = QelDate::FromQDate(QDate::fromString(c.givenStart, Qt::ISODate));
    const int slot = c.given2 > 0 ? 3 : 2;
    EditPlanBio([&](BiologyState &b) {
      b.gInclProlif = c.prolif;
      b.gGenericProlif = true;
      b.gLQModeAcute = c.type == kSBRT ? kLQModeLQL : kLQModeLQ;
    });
    EditPlan([&](PlanState &p) {
      RegimenClass &in = p.gCourse[0];
      in.name = u"As prescribed"_s;
      in.type = c.type;
      in.isotope = c.isotope;
      in.RBE = c.RBE;
      in.numFractions = c.fractions;
      in.RxFrac = c.perFraction;
      in.doseRate = c.rate;
      in.time = c.time;
      in.EBRTLockedField = kEBRTLockTotalDose;
      in.LDRLockedField = kLDRLockDoseRate;
      in.BID = c.type == kHDR;
      in.TxDaysPerWk = c.type == kHDR ? 2 : 5;
      in.doseTxPct = c.type == kHDR ? 95 : 100;
      // A biology of its own, none of it the defaults.
      in.Thalf = 1.2;
      in.k = 0.6;
      in.Tk = 21;
      in.Alpha = 0.35;
      in.Tpot = 4;
      in.Tgap = 3;
      in.TDFdPower = 1.5;
      in.TDFTNPower = -0.2;
      in.LateRepair = 0.25;
      in.useTminus1 = false;
      CalcCourseTotalDose(in);
      in.startDate = givenStart;
      in.include = false;
      in.AcuteIntended = c.acute;
      in.LateIntended = !c.acute;
      in.planComplete = true;
      in.NTCP = 0.12;
      in.NTCP_N0 = 1e7;
      in.NTCP_comment = u"2/3"_s;
      const auto Given = [&](int i, int n, const QString &start) {
        RegimenClass &g = p.gCourse[i];
        in.Copy(g, true);
        g.name = u"Given"_s;
        g.include = true;
        g.planComplete = false;
        g.numFractions = n;
        if (c.type == kPerm)
          g.doseRate = c.givenRate;
        CalcCourseTotalDose(g);
        g.startDate = QelDate::FromQDate(QDate::fromString(start, Qt::ISODate));
      };
      Given(1, c.given, c.givenStart);
      if (c.given2 > 0)
        Given(2, c.given2, c.given2Start);
      // The slot the make-up goes into holds a simulation of its own.
      RegimenClass &spare = p.gCourse[slot];
      spare.name = u"Spare"_s;
      spare.simulation = true;
      spare.NTCP = 0.5;
      spare.NTCP_comment = u"whole"_s;
    });
    // Recomputed, as a plan read from a file is.
    ShowPlanInWindow();
    const QColor slotColour = PlanNow().gCourse[slot].bColor;
    // The effect the windows show: the other one.
    QTest::mouseClick(c.acute ? w.LateBtn() : w.AcuteBtn(), Qt::LeftButton);
    QCOMPARE(PlanBio().gAcuteEffects, !c.acute);

    // The ESC window: another modality and radionuclide, a target of its own.
    QTest::mouseClick(w.ESCBtn(), Qt::LeftButton);
    ESCWndw &esc = ESCWndw::instance();
    QTRY_VERIFY(esc.isVisible());
    ChooseRow(esc.AltCourseTypemenu(), esc.AltCourseTypemenu()->findText(c.escModality));
    ChooseRow(esc.AltIsotopeMenu(), esc.AltIsotopeMenu()->findText(c.escIsotope));
    if (esc.AltMatchTRCheckBox()->isChecked())
      ClickBox(esc.AltMatchTRCheckBox());
    TypeOver(esc.AltTargetBED(), u"80"_s);
    const RegimenClass escBefore = OpenPlan::Get().ESC().Course();
    QCOMPARE(esc.AltCourseTypemenu()->currentText(), c.escModality);
    QCOMPARE(GetIsotopeName(escBefore.isotope), c.escIsotope);
    QVERIFY(!escBefore.matchTR);
    esc.hide();

    w.activateWindow();
    mEnv->ui.Clear();
    QTest::mouseClick(w.MakeupBtn(), Qt::LeftButton);
    MakeupWndw *s = MakeupWndw::current();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QCOMPARE(s->AcuteBtn()->isChecked(), c.acute);
    QCOMPARE(s->IntendedCourseMenu()->currentIndex(), 0);
    QCOMPARE(s->MakeupCourseMenu()->currentIndex(), slot);
    const RegimenClass &intended = PlanNow().gCourse[0];
    QCOMPARE(s->IntendedCourseInfo()->text(),
             c.type == kPerm ? u"10.00 cGy/h"_s
                             : u"%1 x %2 cGy"_s.arg(c.fractions).arg(GetDosePerFraction(intended), 0, 'f', 1));
    QVERIFY2(s->IntendedCourseInfo()->toolTip().contains(u"copy of course #1"_s),
             qPrintable(s->IntendedCourseInfo()->toolTip()));
    // A permanent implant is made up by one more implant; the others by the
    // fractions not given.
    const int owedFractions = std::max(0, c.fractions - c.given - c.given2);
    QCOMPARE(s->NumFractions()->text(), QString::number(c.type == kPerm ? 1 : owedFractions));
    TypeOver(s->NumFractions(), QString::number(c.makeup));
    const double owed = s->makeupBED;
    QVERIFY2(owed > 0.5, qPrintable(QString::number(owed)));
    QVERIFY(s->OKBtn()->isEnabled());
    QTest::mouseClick(s->OKBtn(), Qt::LeftButton);
    QTRY_VERIFY(!MakeupWndw::current());
    QVERIFY2(mEnv->ui.messages.isEmpty(), qPrintable(mEnv->ui.messages.join(u'\n')));

    const RegimenClass &made = PlanNow().gCourse[slot];
    QEL_VERIFY_NO_FAULTS(CourseDifferences(made, intended, kMakeupMayDiffer));
    QCOMPARE(made.name, u"Makeup for As prescribed"_s);
    QVERIFY(made.include);
    QCOMPARE(made.courseNum, slot);
    QCOMPARE(made.bColor, slotColour);
    QVERIFY(!made.AcuteIntended && !made.LateIntended && !made.simulation && !made.planComplete);
    QCOMPARE(made.NTCP, 0.0);
    QCOMPARE(made.NTCP_N0, 0.0);
    QVERIFY(made.NTCP_comment.isEmpty());
    QCOMPARE(made.numFractions, c.makeup);
    QCOMPARE(made.EBRTLockedField, kEBRTLockFractions);
    QCOMPARE(Iso(made.startDate), c.makeupStart);
    QCOMPARE(PlanNow().gCourseNum, slot);
    // The plan delivers the intended BED.
    const double goal = intended.GetBED(c.acute);
    QVERIFY2(std::fabs(TotalsNow().BED(c.acute) - goal) < 0.01,
             qPrintable(u"plan %1 Gy, intended %2 Gy"_s.arg(TotalsNow().BED(c.acute)).arg(goal)));
    if (c.expectRx > 0)
      QCOMPARE_NEAR(made.RxFrac, c.expectRx, 1e-6);
    if (c.type == kLDR)
      QCOMPARE_NEAR(made.doseRate, c.expectRx / c.time, 1e-6);
    if (c.type == kPerm) {
      // (R/λ)(RBE + R/((λ + μ)·α/β)) = what 10 cGy/h give less what 7 gave.
      const double halfLife = 59.4 * 24, ab = 3;
      const double B = PermBED(0.10, halfLife, 1.2, 1.4, ab) - PermBED(0.07, halfLife, 1.2, 1.4, ab);
      const double lambda = 0.693 / halfLife, mu = 0.693 / 1.2;
      const double a = 1 / (lambda * (lambda + mu) * ab), b = 1.4 / lambda;
      const double R = (-b + std::sqrt(b * b + 4 * a * B)) / (2 * a);
      QCOMPARE_NEAR(made.doseRate, 100 * R, 1e-6);
    }
    // The ESC course and the effect shown: as they were.
    QCOMPARE(OpenPlan::Get().ESC().Course(), escBefore);
    QCOMPARE(PlanBio().gAcuteEffects, !c.acute);
  }

  // ---- The choices ----

  void arrows_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("shown");
    QTest::newRow("999 up") << u"999"_s << true << false << u"999"_s;
    QTest::newRow("997 up, Control") << u"997"_s << true << true << u"999"_s;
    QTest::newRow("1 down") << u"1"_s << false << false << u"1"_s;
    QTest::newRow("3 down, Control") << u"3"_s << false << true << u"1"_s;
    QTest::newRow("1500 down") << u"1500"_s << false << false << u"1499"_s;
    QTest::newRow("0 up") << u"0"_s << true << false << u"1"_s;
    QTest::newRow("20 up") << u"20"_s << true << false << u"21"_s;
  }
  void arrows() {
    QFETCH(QString, typed);
    QFETCH(bool, up);
    QFETCH(bool, control);
    QFETCH(QString, shown);
    MakeupWndw *s = Open();
    QVERIFY(s);
    TypeOver(s->NumFractions(), typed);
    QCOMPARE(s->makeupFractions, typed.toInt());
    ClickArrowHalf(s->NumFracArrows(), up, control);
    QCOMPARE(s->NumFractions()->text(), shown);
    QCOMPARE(s->makeupFractions, shown.toInt());
    // Only the fractions change.
    QCOMPARE(s->MakeupBEDText()->text(), QStringLiteral("48.00"));
    QCOMPARE(s->MakeupCourseMenu()->currentText(), QStringLiteral("3"));
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // Typed counts are taken as typed; a comma is dropped as a point is;
  // pasted text that is no whole number of 0 or more beeps and shows the
  // stored count, one with a comma naming the range.
  void typedFractions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("message");
    QTest::newRow("0") << u"0"_s << false << 0 << u"0"_s << 0 << QString();
    QTest::newRow("1500") << u"1500"_s << false << 1500 << u"1500"_s << 0 << QString();
    QTest::newRow("letters dropped") << u"ab"_s << false << 20 << u"20"_s << 0 << QString();
    QTest::newRow("comma dropped") << u"1,5"_s << false << 15 << u"15"_s << 0 << QString();
    QTest::newRow("pasted 12.0") << u"12.0"_s << true << 12 << u"12.0"_s << 0 << QString();
    QTest::newRow("pasted 12.5") << u"12.5"_s << true << 20 << u"20"_s << 1 << QString();
    QTest::newRow("pasted 12,5") << u"12,5"_s << true << 20 << u"20"_s << 1
                                 << PlausibleRangeMessage(Quantity::Fractions);
    QTest::newRow("pasted -3") << u"-3"_s << true << 20 << u"20"_s << 1 << QString();
    QTest::newRow("pasted 100 kB number") << QString(100000, u'7') << true << 20 << u"20"_s << 1 << QString();
    QTest::newRow("pasted right-to-left mark") << u"\u200f12"_s << true << 20 << u"20"_s << 1 << QString();
  }
  void typedFractions() {
    QFETCH(QString, text);
    QFETCH(bool, paste);
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    QFETCH(QString, message);
    MakeupWndw *s = Open();
    QVERIFY(s);
    if (paste) {
      QApplication::clipboard()->setText(text);
      s->NumFractions()->setFocus();
      QTest::keyClick(s->NumFractions(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(s->NumFractions(), Qt::Key_V, Qt::ControlModifier);
    } else {
      TypeOver(s->NumFractions(), text);
    }
    QCOMPARE(s->makeupFractions, stored);
    QCOMPARE(s->NumFractions()->text(), shown);
    QCOMPARE(mEnv->ui.beeps, beeps);
    QCOMPARE(mEnv->ui.messages, message.isEmpty() ? QStringList() : QStringList{message});
  }

  // A change of the intended course resets the make-up course and the
  // fractions; a change of the make-up course keeps the fractions; Acute
  // and Late choose the intended course of their effect.
  void choicesAndDefaults() {
    MakeupWndw *s = Open([] {
      EditPlan([](PlanState &p) { p.gCourse[0].LateIntended = false; });
      SetCourse(4, 40, 200, false);
      EditPlan([](PlanState &p) { p.gCourse[4].LateIntended = true; });
    });
    QVERIFY(s);
    TypeOver(s->NumFractions(), QStringLiteral("7"));
    ChooseRow(s->MakeupCourseMenu(), 5);
    QCOMPARE(s->makeupCourseNum, 5);
    QCOMPARE(s->NumFractions()->text(), QStringLiteral("7"));
    ChooseRow(s->IntendedCourseMenu(), 3);
    QCOMPARE(s->MakeupCourseMenu()->currentText(), QStringLiteral("3"));
    QCOMPARE(s->NumFractions()->text(),
             QString::number(PlanNow().gCourse[3].numFractions - 10 > 0 ? PlanNow().gCourse[3].numFractions - 10 : 0));
    QTest::mouseClick(s->LateBtn(), Qt::LeftButton);
    QCOMPARE(s->IntendedCourseMenu()->currentText(), QStringLiteral("5"));
    QCOMPARE(s->NumFractions()->text(), QStringLiteral("30"));
    QCOMPARE(s->IntendedBEDLabel()->text(), QStringLiteral("Late intended BED:"));
    // Default: back to what the plan gives.
    QTest::mouseClick(s->DefaultBtn(), Qt::LeftButton);
    QVERIFY(s->AcuteBtn()->isChecked());
    QCOMPARE(s->IntendedCourseMenu()->currentText(), QStringLiteral("1"));
    QCOMPARE(s->NumFractions()->text(), QStringLiteral("20"));
  }

  // Cancel (and Escape) close the sheet and change nothing; the next showing
  // starts from the defaults again.
  void cancelAndEscape() {
    MakeupWndw *s = Open();
    QVERIFY(s);
    const RegimenClass before = PlanNow().gCourse[2];
    const RegimenClass alt = OpenPlan::Get().ESC().Course();
    TypeOver(s->NumFractions(), QStringLiteral("9"));
    QTest::mouseClick(s->CancelBtn(), Qt::LeftButton);
    QTRY_VERIFY(!MakeupWndw::current());
    QCOMPARE(PlanNow().gCourse[2], before);
    QCOMPARE(OpenPlan::Get().ESC().Course().numFractions, alt.numFractions);
    QTest::mouseClick(QelWndw::instance().MakeupBtn(), Qt::LeftButton);
    s = MakeupWndw::current();
    QVERIFY(s);
    QCOMPARE(s->NumFractions()->text(), QStringLiteral("20"));
    QTest::keyClick(s, Qt::Key_Escape);
    QTRY_VERIFY(!MakeupWndw::current());
    QCOMPARE(PlanNow().gCourse[2], before);
  }
  // The tutorial's make-up on the demonstration plan: the HDR boost left out,
  // the acute BED the external beam still owes made up in course 5 by two
  // fractions. No course given moves; the make-up starts on the first
  // treatment day after the last course given; the plan's acute BED rises by
  // exactly what the sheet owes, the make-up's own repopulation counted.
  void demonstrationPlan() {
    if (MakeupWndw::current())
      delete MakeupWndw::current();
    QelWndw &w = mFixture->Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(mFixture->OpenDemonstrationPlan(w));
    QCOMPARE(PlanNow().gPatient.ID, QStringLiteral("DEMO-20260302"));
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, DemoPlan::kHDR);
    QVERIFY(w.CourseIncludeCheckBox()->isChecked());
    ClickBox(w.CourseIncludeCheckBox());
    QVERIFY(!PlanNow().gCourse[DemoPlan::kHDR].include);
    const PlanState given = PlanNow();
    const double before = TotalsNow().acuteBED;
    mEnv->ui.Clear();

    QTest::mouseClick(w.MakeupBtn(), Qt::LeftButton);
    MakeupWndw *s = MakeupWndw::current();
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QTest::mouseClick(s->AcuteBtn(), Qt::LeftButton);
    ChooseRow(s->IntendedCourseMenu(), DemoPlan::kIntended);
    ChooseRow(s->MakeupCourseMenu(), 4);
    TypeOver(s->NumFractions(), QStringLiteral("2"));
    QCOMPARE(s->IntendedCourseInfo()->text(), QStringLiteral("25 x 180.0 cGy"));
    QCOMPARE(s->IntendedBEDText()->text(), QStringLiteral("50.70"));
    QCOMPARE(s->DeliveredBEDText()->text(), QStringLiteral("46.50"));
    QCOMPARE(s->MakeupBEDText()->text(), QStringLiteral("4.20"));
    const double owed = given.gCourse[DemoPlan::kIntended].AcuteBED - before;
    QCOMPARE_NEAR(s->makeupBED, owed, 1e-12);
    QVERIFY(s->OKBtn()->isEnabled());
    QTest::mouseClick(s->OKBtn(), Qt::LeftButton);
    QTRY_VERIFY(!MakeupWndw::current());
    QVERIFY2(mEnv->ui.messages.isEmpty(), qPrintable(mEnv->ui.messages.join(u'\n')));

    // What was given stays as it was given.
    const PlanState &plan = PlanNow();
    const RegimenClass &afterBreak = plan.gCourse[DemoPlan::kEBRTAfterBreak];
    QCOMPARE(afterBreak.startDate, QelDate::FromYMD(2026, 3, 30));
    QCOMPARE(afterBreak.endDate, QelDate::FromYMD(2026, 4, 10));
    for (int i : {DemoPlan::kEBRT, DemoPlan::kEBRTAfterBreak, DemoPlan::kHDR, DemoPlan::kLDR, DemoPlan::kIntended}) {
      QCOMPARE(plan.gCourse[i].startDate, given.gCourse[i].startDate);
      QCOMPARE(plan.gCourse[i].numDays, given.gCourse[i].numDays);
      QCOMPARE(plan.gCourse[i].RxFrac, given.gCourse[i].RxFrac);
      QCOMPARE(plan.gCourse[i].include, given.gCourse[i].include);
    }
    // The make-up: two fractions from Monday 13 April, the first treatment
    // day after Friday 10 April, the active course.
    const RegimenClass &makeup = plan.gCourse[4];
    QVERIFY(makeup.include);
    QCOMPARE(makeup.name, QStringLiteral("Makeup for Pelvis IMRT 45 Gy/25 as prescribed"));
    QCOMPARE(makeup.numFractions, 2);
    QCOMPARE(makeup.startDate, QelDate::FromYMD(2026, 4, 13));
    QCOMPARE(makeup.endDate, QelDate::FromYMD(2026, 4, 14));
    QVERIFY(makeup.AcutePC > 0); // its days repopulate too
    QCOMPARE(plan.gCourseNum, 4);
    QVERIFY(w.BevelButton4()->isChecked());
    QCOMPARE(w.CourseTitle()->text(), makeup.name);
    // The plan's acute BED: what it was and what was owed.
    QVERIFY2(std::fabs(TotalsNow().acuteBED - (before + owed)) < 1e-6,
             qPrintable(QStringLiteral("%1 + %2 gives %3").arg(before).arg(owed).arg(TotalsNow().acuteBED)));
    QCOMPARE(FormatNumber(TotalsNow().acuteBED, QStringLiteral("-####.00")), QStringLiteral("50.70"));
  }
};

QTEST_MAIN(TestMakeupWndw)
#include "test_makeupwndw.moc"
