#include "app/app.h"
#include "guipdf.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "textbookdose.h"
#include "windows/biology/biologywndw.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/esc/escwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/preview/previewwndw.h"

#include "model/plausible.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include "plan/openplan.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QStyleOptionButton>

#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The popup rows of the modalities.
enum Row { kRowEBRT = 0, kRowSBRT = 1, kRowSRS = 2, kRowHDR = 3, kRowLDR = 4, kRowPerm = 5 };

// ---- Driving the controls ----

// A click on a check box's or radio button's indicator.
void ClickIndicator(QAbstractButton *button) {
  QStyleOptionButton option;
  option.initFrom(button);
  const QStyle::SubElement indicator =
      qobject_cast<QRadioButton *>(button) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                    button->style()->subElementRect(indicator, &option, button).center());
}

// Chooses a menu item of a window's bar: its menu opened, the item made
// current, Return.
void ChooseMenuItem(QMainWindow *window, const QString &name) {
  auto *bar = qobject_cast<QMenuBar *>(window->menuWidget());
  QVERIFY(bar);
  QAction *item = FindMenuItem(bar, name);
  QVERIFY(item);
  auto *menu = qobject_cast<QMenu *>(item->parent());
  QVERIFY(menu);
  menu->popup(window->mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  QVERIFY2(item->isEnabled(), qPrintable(name));
  menu->setActiveAction(item);
  QTest::keyClick(menu, Qt::Key_Return);
  QTRY_VERIFY(!menu->isVisible());
}

QString Rx(const ESCWndw &w) { return w.AltDosePerFraction()->toPlainText(); }

QString RxText(double cGy) {
  return QStringLiteral("Rx = ") + FormatNumber(cGy, QStringLiteral("-####.0")) + QStringLiteral(" cGy");
}

// A few presets, as a presets file gives them.
QList<PresetClass> TestPresets() {
  PresetClass a;
  a.menuName = QStringLiteral("Breast 40 Gy in 15 fractions");
  a.name = QStringLiteral("Breast 40 / 15");
  a.modality = QStringLiteral("EBRT");
  a.numFractions = 15;
  PresetClass b;
  b.menuName = QStringLiteral("Lung SBRT 54 Gy in 3 fractions");
  b.name = QStringLiteral("Lung SBRT");
  b.modality = QStringLiteral("SBRT");
  b.numFractions = 3;
  PresetClass c;
  c.menuName = QStringLiteral("Cervix LDR");
  c.name = QStringLiteral("Cervix LDR 2 x");
  c.modality = QStringLiteral("LDR");
  c.isotope = 137;
  c.numFractions = 2;
  c.doseRate = 50;
  return {a, b, c};
}

// The typed quantities of the ESC course: each number field, the plausible
// range it keeps to, how it shows the value in use, and that value.
struct NumberField {
  const char *name;
  Quantity quantity;
  const char *pattern;
  double (*inUse)();
};

const NumberField kNumberFields[] = {
    {"AltTargetBED", Quantity::TargetBED, "-####.00", [] { return OpenPlan::Get().ESC().Course().targetBED; }},
    {"AltNumFractions", Quantity::Fractions, "-###",
     [] { return double(OpenPlan::Get().ESC().Course().numFractions); }},
    {"AltTime", Quantity::Time, "###.00", [] { return OpenPlan::Get().ESC().Course().time; }},
    {"AltRBE", Quantity::RBE, "##.00", [] { return OpenPlan::Get().ESC().Course().RBE; }},
    {"AltDoseRxPct", Quantity::Percent, "###.0", [] { return OpenPlan::Get().ESC().Course().doseRxPct; }},
    {"AltDoseTxPct", Quantity::Percent, "###.0", [] { return OpenPlan::Get().ESC().Course().doseTxPct; }},
};

const NumberField &FieldNamed(const QString &name) {
  for (const NumberField &f : kNumberFields)
    if (name == QLatin1StringView(f.name))
      return f;
  return kNumberFields[0];
}

QString InUseText(const NumberField &f) { return FormatNumber(f.inUse(), f.pattern); }

} // namespace

class TestESCWndw : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;
  QelApp *mApp = nullptr;
  PdfPrintout mPrintout;

  // A new planning window on a new plan (its New Patient button: course 1,
  // 30 x 200 cGy, is the plan), then the plan set up as the test needs, then
  // a new ESC window brought up with the planning window's button.
  ESCWndw &Fresh(const std::function<void()> &setup = {}) {
    if (BiologyWndw::current())
      delete BiologyWndw::current();
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    QelWndw &planning = mFixture->Fresh();
    planning.show();
    mEnv->ui.dialogAnswers = {UiSeam::Button::Action};
    QTest::mouseClick(planning.ResetBtn(), Qt::LeftButton);
    if (setup)
      setup();
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    QTest::mouseClick(planning.ESCBtn(), Qt::LeftButton);
    ESCWndw &w = ESCWndw::instance();
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
    mEnv->ui.Clear();
    return w;
  }

  // The course's own target typed in, with its fractions.
  static void TargetAndFractions(ESCWndw &w, const QString &target, const QString &fractions) {
    if (OpenPlan::Get().ESC().Course().matchTR)
      QTest::mouseClick(w.AltMatchTRCheckBox(), Qt::LeftButton);
    QVERIFY(!OpenPlan::Get().ESC().Course().matchTR);
    TypeOver(w.AltTargetBED(), target);
    if (!fractions.isEmpty())
      TypeOver(w.AltNumFractions(), fractions);
  }

  // The window with the field typed into: the target its own (not the
  // plan's), the time that of an LDR course, which alone shows it.
  ESCWndw &FreshWithField(const NumberField &field) {
    ESCWndw &w = Fresh();
    if (field.quantity == Quantity::TargetBED && OpenPlan::Get().ESC().Course().matchTR)
      QTest::mouseClick(w.AltMatchTRCheckBox(), Qt::LeftButton);
    if (field.quantity == Quantity::Time)
      ChooseRow(w.AltCourseTypemenu(), kRowLDR);
    mEnv->ui.Clear();
    return w;
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    mApp = new QelApp;
  }
  void cleanupTestCase() {
    if (BiologyWndw::current())
      delete BiologyWndw::current();
    if (CalendarWndw::exists())
      delete &CalendarWndw::instance();
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    if (PreviewWndw::exists())
      delete &PreviewWndw::instance();
    ClosePlanningWindows();
    delete mApp;
    mFixture.reset();
  }

  // The textbook course: 30 fractions to an acute BED of 72 Gy with α/β 10
  // are 30 x 200 cGy, 6000 cGy in all.
  void textbookCourse() {
    ESCWndw &w = Fresh();
    QVERIFY(w.isVisible());
    TargetAndFractions(w, QStringLiteral("72"), QStringLiteral("30"));
    QCOMPARE(Rx(w), QStringLiteral("Rx = 200.0 cGy"));
    QCOMPARE(w.AltDpF2Label()->toPlainText(), QStringLiteral("(Dose/frac = 200.0 cGy)"));
    QCOMPARE(w.AltTotalDose()->text(), QStringLiteral("6000 cGy"));
    QCOMPARE(w.AltTargetBED()->text(), QStringLiteral("72.00"));
    QCOMPARE(w.AltNumFractions()->text(), QStringLiteral("30"));
    const ESCWndw::BEDBoxTexts box = ESCWndw::GetBEDBoxTexts(OpenPlan::Get());
    QCOMPARE(box.title, QStringLiteral("Biologically Effective Dose"));
    QCOMPARE(box.value, QStringLiteral("LQ Acute BED = 72.00 Gy"));
    QCOMPARE(box.subscript, QStringLiteral("(10.0)"));
    QCOMPARE(box.colour, QColor(Qt::black));
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // Every modality under each model, for either effect: the prescription
  // the formulas give, as the window shows it.
  void modalities_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<int>("lqMode");
    QTest::addColumn<QString>("fractions");
    QTest::addColumn<QString>("time");
    QTest::addColumn<double>("target");
    QTest::newRow("EBRT LQ late") << int(kRowEBRT) << 0 << false << 0 << u"25"_s << u""_s << 95.0;
    QTest::newRow("SBRT LQ-L") << int(kRowSBRT) << 0 << true << 1 << u"3"_s << u""_s << 240.0;
    QTest::newRow("SBRT LQ") << int(kRowSBRT) << 0 << true << 0 << u"5"_s << u""_s << 100.0;
    QTest::newRow("SRS LQ-L late") << int(kRowSRS) << 0 << false << 1 << u"1"_s << u""_s << 120.0;
    QTest::newRow("HDR LQ") << int(kRowHDR) << 0 << true << 0 << u"4"_s << u""_s << 39.2;
    QTest::newRow("LDR LQ") << int(kRowLDR) << 0 << true << 0 << u"2"_s << u"48"_s << 90.0;
    QTest::newRow("Perm LQ late") << int(kRowPerm) << 0 << false << 0 << u""_s << u""_s << 200.0;
    QTest::newRow("EBRT TDF") << int(kRowEBRT) << 1 << true << 0 << u"30"_s << u""_s << 98.0;
    QTest::newRow("HDR TDF late") << int(kRowHDR) << 1 << false << 0 << u"4"_s << u""_s << 60.0;
    QTest::newRow("SRS TDF") << int(kRowSRS) << 1 << true << 1 << u"1"_s << u""_s << 40.0;
    QTest::newRow("HDR LQ-L late") << int(kRowHDR) << 0 << false << 1 << u"2"_s << u""_s << 150.0;
    QTest::newRow("LDR TDF") << int(kRowLDR) << 1 << true << 0 << u"1"_s << u"48"_s << 100.0;
    QTest::newRow("Perm TDF") << int(kRowPerm) << 1 << true << 0 << u""_s << u""_s << 150.0;
  }
  void modalities() {
    QFETCH(int, row);
    QFETCH(int, model);
    QFETCH(bool, acute);
    QFETCH(int, lqMode);
    QFETCH(QString, fractions);
    QFETCH(QString, time);
    QFETCH(double, target);
    ESCWndw &w = Fresh([&] {
      EditPlanBio([&](BiologyState &b) {
        b.gModel = BioModel(model);
        b.gAcuteEffects = acute;
        b.gLQModeAcute = b.gLQModeLate = LQMode(lqMode);
      });
    });
    ChooseRow(w.AltCourseTypemenu(), row);
    if (!time.isEmpty())
      TypeOver(w.AltTime(), time);
    TargetAndFractions(w, QString::number(target), fractions);
    QCOMPARE(mEnv->ui.beeps, 0);

    const double ab = acute ? 10.0 : 3.0;
    const double rbe = OpenPlan::Get().ESC().Course().RBE;
    const int n = OpenPlan::Get().ESC().Course().numFractions;
    if (row == kRowPerm) {
      QCOMPARE(rbe, GetIsotopeRBE(OpenPlan::Get().ESC().Course().isotope));
      const double rate = model == 1 ? TDFRate(target, rbe, Lambda(OpenPlan::Get().ESC().Course().isotope), 0)
                                     : 100.0 * PermRate(target, rbe, ab, Lambda(OpenPlan::Get().ESC().Course().isotope),
                                                        0.693 / OpenPlan::Get().ESC().Course().Thalf);
      QCOMPARE(w.AltDoseRate()->text(), FormatNumber(rate, QStringLiteral("###.00")));
      QVERIFY(!w.AltDosePerFraction()->isVisibleTo(&w));
      QVERIFY(!w.AltNumFractions()->isVisibleTo(&w));
      return;
    }
    double expected = 0;
    if (model == 1 && row == kRowLDR) {
      expected = 48 * TDFRate(target, rbe, Lambda(OpenPlan::Get().ESC().Course().isotope), 48);
      QCOMPARE(w.AltDoseRate()->text(), FormatNumber(expected / 48, u"###.00"_s));
    } else if (model == 1) {
      expected = TDFDose(target, n, OpenPlan::Get().ESC().Course().numDays, rbe);
    } else if (row == kRowLDR) {
      QCOMPARE(rbe, 1.4); // I-125, the course's radionuclide
      expected = 100.0 * LDRDose(target, n, rbe, ab, RepairFactor(48, OpenPlan::Get().ESC().Course().Thalf));
      QCOMPARE(w.AltDoseRate()->text(), FormatNumber(expected / 48, QStringLiteral("###.00")));
    } else {
      double d = LQDose(target, n, rbe, ab);
      if (row != kRowEBRT && lqMode == 1 && d >= 2 * ab)
        d = LQLDose(target, n, rbe, ab, 2 * ab);
      expected = 100.0 * d;
    }
    QCOMPARE(Rx(w), RxText(expected));
    QCOMPARE(w.AltTotalDose()->text(), FormatNumber(n * expected, QStringLiteral("-#####")) + QStringLiteral(" cGy"));
    const ESCWndw::BEDBoxTexts box = ESCWndw::GetBEDBoxTexts(OpenPlan::Get());
    const QString value = FormatNumber(target, QStringLiteral("-####.00"));
    QVERIFY2(box.value.endsWith(model == 0 ? value + QStringLiteral(" Gy") : value), qPrintable(box.value));
    QCOMPARE(w.TargetLabel()->text(), model == 0 ? QStringLiteral("Target BED:") : QStringLiteral("Target TDF:"));
    QCOMPARE(w.AltMatchTRCheckBox()->text(),
             model == 0 ? QStringLiteral("Match IMR BED") : QStringLiteral("Match IMR TDF"));
  }

  // With "Match IMR BED" the target is the plan's total, shown and not
  // typed; the course follows every recompute of the plan.
  void matchingThePlan() {
    ESCWndw &w = Fresh();
    QVERIFY(OpenPlan::Get().ESC().Course().matchTR);
    QVERIFY(!w.AltTargetBED()->isEnabled());
    QVERIFY(!w.AltTargetBEDArrows()->isEnabled());
    // The new plan's course 1: 30 x 200 cGy, 72 Gy of acute BED.
    QCOMPARE(w.AltTargetBED()->text(), QStringLiteral("72.00"));
    QCOMPARE(Rx(w), QStringLiteral("Rx = 200.0 cGy"));
    // Course 1 made 40 fractions of 200 cGy in the planning window: the ESC
    // follows.
    QelWndw &planning = QelWndw::instance();
    QTest::mouseClick(planning.CourseRxFLock(), Qt::LeftButton);
    TypeOver(planning.CourseNumF(), QStringLiteral("40"));
    QCOMPARE(TotalsNow().acuteBED, 96.0);
    QCOMPARE(w.AltTargetBED()->text(), QStringLiteral("96.00"));
    QCOMPARE(w.AltNumFractions()->text(), QStringLiteral("30"));
    QCOMPARE(Rx(w), RxText(100.0 * LQDose(96, 30, 1, 10)));
  }

  // Presets: the popup offers them; a choice installs one; a change of what
  // it installed deselects it, a change of the target does not.
  void presets() {
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    QComboBox *menu = w.AltPresetMenu();
    QCOMPARE(menu->count(), 4);
    QCOMPARE(menu->currentText(), QStringLiteral("none"));
    ChooseRow(menu, 2);
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, QStringLiteral("Lung SBRT 54 Gy in 3 fractions"));
    QCOMPARE(w.AltTitle()->text(), QStringLiteral("Lung SBRT"));
    QCOMPARE(w.AltCourseTypemenu()->currentText(), QStringLiteral("SBRT")); // the SBRT preset is SBRT
    QCOMPARE(w.AltNumFractions()->text(), QStringLiteral("3"));
    QCOMPARE(Rx(w), RxText(100.0 * LQDose(72, 3, 1, 10)));
    TargetAndFractions(w, QStringLiteral("80"), QString());
    QCOMPARE(menu->currentText(), QStringLiteral("Lung SBRT 54 Gy in 3 fractions"));
    TypeOver(w.AltDoseTxPct(), QStringLiteral("95"));
    QCOMPARE(menu->currentText(), QStringLiteral("Lung SBRT 54 Gy in 3 fractions"));
    TypeOver(w.AltRBE(), QStringLiteral("1.1"));
    QCOMPARE(menu->currentText(), QStringLiteral("none"));
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, QStringLiteral("none"));

    // An LDR preset with a rate: the time searched, the course solved to it.
    ChooseRow(menu, 3);
    QCOMPARE(w.AltCourseTypemenu()->currentText(), QStringLiteral("LDR"));
    QCOMPARE(w.AltIsotopeMenu()->currentText(), QStringLiteral("Cs-137"));
    QVERIFY(OpenPlan::Get().ESC().Course().time > 1);
    QVERIFY2(std::fabs(OpenPlan::Get().ESC().Course().doseRate - 50) < 0.5, qPrintable(w.AltDoseRate()->text()));
    QCOMPARE(w.AltTime()->text(), FormatNumber(OpenPlan::Get().ESC().Course().time, QStringLiteral("###.00")));

    // Choosing "none" installs nothing; the course is solved as it stands.
    const QString title = OpenPlan::Get().ESC().Course().name;
    ChooseRow(menu, 0);
    QCOMPARE(OpenPlan::Get().ESC().Course().name, title);
  }

  // What each edit does to the chosen preset.
  void presetDeselection_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("preset");
    QTest::addColumn<bool>("kept");
    QTest::newRow("target") << u"target"_s << 1 << true;
    QTest::newRow("Rx %") << u"rx"_s << 1 << true;
    QTest::newRow("match IMR BED") << u"match"_s << 1 << true;
    QTest::newRow("start day") << u"start"_s << 1 << true;
    QTest::newRow("fractions") << u"fractions"_s << 1 << false;
    QTest::newRow("BID") << u"bid"_s << 1 << false;
    QTest::newRow("modality") << u"modality"_s << 1 << false;
    QTest::newRow("radionuclide") << u"isotope"_s << 3 << false;
    QTest::newRow("days per week") << u"days"_s << 1 << false;
    QTest::newRow("time") << u"time"_s << 3 << false;
    QTest::newRow("title") << u"title"_s << 1 << false;
    QTest::newRow("fraction arrow") << u"arrow"_s << 1 << false;
  }
  void presetDeselection() {
    QFETCH(QString, edit);
    QFETCH(int, preset);
    QFETCH(bool, kept);
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    ChooseRow(w.AltPresetMenu(), preset);
    const QString name = TestPresets()[preset - 1].menuName;
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, name);
    if (edit == u"target"_s)
      TargetAndFractions(w, QStringLiteral("50"), QString());
    else if (edit == u"rx"_s)
      TypeOver(w.AltDoseRxPct(), QStringLiteral("90"));
    else if (edit == u"match"_s)
      QTest::mouseClick(w.AltMatchTRCheckBox(), Qt::LeftButton);
    else if (edit == u"start"_s)
      QTest::mouseClick(w.AltStartDayCheckBox(), Qt::LeftButton);
    else if (edit == u"fractions"_s)
      TypeOver(w.AltNumFractions(), QStringLiteral("12"));
    else if (edit == u"bid"_s)
      QTest::mouseClick(w.AltBIDCheckBox(), Qt::LeftButton);
    else if (edit == u"modality"_s)
      ChooseRow(w.AltCourseTypemenu(), kRowHDR);
    else if (edit == u"isotope"_s)
      ChooseRow(w.AltIsotopeMenu(), 1);
    else if (edit == u"days"_s)
      ChooseRow(w.AltTxDaysPerWkMenu(), 3);
    else if (edit == u"time"_s)
      TypeOver(w.AltTime(), QStringLiteral("30"));
    else if (edit == u"title"_s)
      QTest::keyClicks(w.AltTitle(), QStringLiteral("x"));
    else if (edit == u"arrow"_s)
      ClickArrowHalf(w.AltNumFracArrows(), true);
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName == name, kept);
    QCOMPARE(w.AltPresetMenu()->currentIndex() == preset, kept);
  }

  // A target the course cannot reach: no dose, the reason, never a NaN or
  // an infinity.
  void unreachableTarget() {
    ESCWndw &w = Fresh();
    ChooseRow(w.AltCourseTypemenu(), kRowLDR);
    TypeOver(w.AltTime(), QStringLiteral("0"));
    QCOMPARE(OpenPlan::Get().ESC().Course().time, 0.0);
    QCOMPARE(Rx(w), QString());
    QCOMPARE(w.AltDpF2Label()->toPlainText(), QString::fromLatin1(ESCWndw::kUnreachableText));
    QCOMPARE(w.AltTotalDose()->text(), QString());
    QCOMPARE(w.AltDoseRate()->text(), QString());
    QCOMPARE(ESCWndw::GetBEDBoxTexts(OpenPlan::Get()).value, QStringLiteral("Target cannot be reached"));
    for (QLabel *label : w.findChildren<QLabel *>()) {
      QVERIFY2(!label->text().contains(QLatin1StringView("nan"), Qt::CaseInsensitive), qPrintable(label->text()));
      QVERIFY2(!label->text().contains(QLatin1StringView("inf"), Qt::CaseInsensitive), qPrintable(label->text()));
      QVERIFY2(!label->text().startsWith(QLatin1Char('-')), qPrintable(label->text()));
    }
    // A time again: the dose returns.
    TypeOver(w.AltTime(), QStringLiteral("24"));
    QVERIFY(Rx(w).startsWith(QLatin1StringView("Rx = ")));
    QVERIFY(ESCWndw::GetBEDBoxTexts(OpenPlan::Get()).value.startsWith(QLatin1StringView("LQ Acute BED = ")));
  }

  // Refused entries: what beeps, what the field then shows, what the course
  // keeps.
  void refusedEntries_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("messages");
    // A percentage of 0 is on its way to one (0.5): held while the user
    // types on, neither taken nor refused.
    QTest::newRow("Rx % zero") << u"AltDoseRxPct"_s << u"0"_s << u"0"_s << 0 << 0;
    QTest::newRow("Tx % zero") << u"AltDoseTxPct"_s << u"0.0"_s << u"0.0"_s << 0 << 0;
    QTest::newRow("Rx % letters") << u"AltDoseRxPct"_s << u"abc"_s << u"100.0"_s << 0 << 0;
    // The course has at least one fraction, and no more than a schedule
    // holds; the counts taken on the way to a refused one go back.
    QTest::newRow("no fractions") << u"AltNumFractions"_s << u"0"_s << u"30"_s << 1 << 0;
    QTest::newRow("too many fractions") << u"AltNumFractions"_s << u"20000"_s << u"30"_s << 1 << 1;
    QTest::newRow("fraction point") << u"AltNumFractions"_s << u"."_s << u"30"_s << 0 << 0;
    QTest::newRow("letters dropped, flag left") << u"AltRBE"_s << u"x"_s << u"1.00"_s << 0 << 0;
  }
  void refusedEntries() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    QFETCH(int, messages);
    ESCWndw &w = Fresh();
    auto *f = w.findChild<QLineEdit *>(field);
    QVERIFY(f);
    const RegimenClass before = OpenPlan::Get().ESC().Course();
    TypeOver(f, typed);
    QCOMPARE(f->text(), shown);
    QCOMPARE(mEnv->ui.beeps, beeps);
    QCOMPARE(int(mEnv->ui.messages.size()), messages);
    QCOMPARE(OpenPlan::Get().ESC().Course(), before);
  }

  // An entry refused puts the course back as the entry's first key found
  // it, with its preset: the counts taken on the way ("2000" on the way to
  // "20000") had dropped the preset, and one command brings both back.
  void refusedEntryPutsBackCourseAndPreset() {
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    ChooseRow(w.AltPresetMenu(), 2);
    const ESCState before = OpenPlan::Get().ESC().Value();
    QCOMPARE(before.gPresetName, u"Lung SBRT 54 Gy in 3 fractions"_s);
    mEnv->ui.Clear();
    TypeOver(w.AltNumFractions(), u"20000"_s);
    QCOMPARE(mEnv->ui.messages, QStringList{PlausibleRangeMessage(Quantity::Fractions)});
    QVERIFY(OpenPlan::Get().ESC().Value() == before);
    QCOMPARE(w.AltNumFractions()->text(), u"3"_s);
    QCOMPARE(w.AltPresetMenu()->currentIndex(), 2);
    QCOMPARE(Rx(w), RxText(100.0 * LQDose(72, 3, 1, 10)));
  }

  // A comma is the decimal point: typed, it shows as "." where the text has
  // none; a whole-number field drops it as it drops a point; pasted, it is
  // refused with the field's range named.
  void commas_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::addColumn<double>("taken");
    QTest::newRow("RBE 1,5") << u"AltRBE"_s << u"1,5"_s << false << u"1.5"_s << 1.5;
    QTest::newRow("target 70,5") << u"AltTargetBED"_s << u"70,5"_s << false << u"70.5"_s << 70.5;
    QTest::newRow("Tx % 95,5") << u"AltDoseTxPct"_s << u"95,5"_s << false << u"95.5"_s << 95.5;
    QTest::newRow("fractions 2,0") << u"AltNumFractions"_s << u"2,0"_s << false << u"20"_s << 20.0;
    QTest::newRow("RBE 1.5, refused") << u"AltRBE"_s << u"1.5,"_s << false << QString() << 0.0;
    QTest::newRow("RBE pasted 1,5") << u"AltRBE"_s << u"1,5"_s << true << QString() << 0.0;
    QTest::newRow("fractions pasted 2,0") << u"AltNumFractions"_s << u"2,0"_s << true << QString() << 0.0;
  }
  void commas() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    QFETCH(double, taken);
    const NumberField &nf = FieldNamed(field);
    ESCWndw &w = FreshWithField(nf);
    auto *f = w.findChild<QLineEdit *>(field);
    QVERIFY(f);
    const RegimenClass before = OpenPlan::Get().ESC().Course();
    if (pasted) {
      f->setFocus();
      f->selectAll();
      QApplication::clipboard()->setText(text);
      QTest::keySequence(f, QKeySequence::Paste);
    } else {
      TypeOver(f, text);
    }
    if (shown.isEmpty()) {
      QCOMPARE(OpenPlan::Get().ESC().Course(), before);
      QCOMPARE(f->text(), InUseText(nf));
      QCOMPARE(mEnv->ui.beeps, 1);
      QCOMPARE(mEnv->ui.messages, pasted ? QStringList{PlausibleRangeMessage(nf.quantity)} : QStringList());
      return;
    }
    QCOMPARE(f->text(), shown);
    QCOMPARE(nf.inUse(), taken);
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // A value beyond what the quantity can ever be is refused as it is typed:
  // a beep, the message naming the range, and the course as it was before
  // the entry, not as its first keys left it.
  void implausibleValues_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("target BED") << u"AltTargetBED"_s << u"100000"_s;
    QTest::newRow("fractions") << u"AltNumFractions"_s << u"10001"_s;
    QTest::newRow("time") << u"AltTime"_s << u"100000"_s;
    QTest::newRow("RBE") << u"AltRBE"_s << u"10000"_s;
    QTest::newRow("Dose Rx %") << u"AltDoseRxPct"_s << u"1000"_s;
    QTest::newRow("Dose Tx %") << u"AltDoseTxPct"_s << u"1000"_s;
  }
  void implausibleValues() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    const NumberField &nf = FieldNamed(field);
    ESCWndw &w = FreshWithField(nf);
    auto *f = w.findChild<QLineEdit *>(field);
    QVERIFY(f);
    const RegimenClass before = OpenPlan::Get().ESC().Course();
    TypeOver(f, typed);
    QCOMPARE(mEnv->ui.messages, QStringList{PlausibleRangeMessage(nf.quantity)});
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(OpenPlan::Get().ESC().Course(), before);
    QCOMPARE(f->text(), InUseText(nf));
  }

  // A paste that is no number (too long to be finite, or with a
  // right-to-left mark before the digits) is refused: a beep, the value in
  // use shown again, nothing solved.
  void refusedPastes_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    for (const NumberField &f : kNumberFields) {
      QTest::addRow("%s, 100 kB number", f.name) << QString::fromLatin1(f.name) << QString(100000, u'7');
      QTest::addRow("%s, right-to-left mark", f.name) << QString::fromLatin1(f.name) << u"\u200f42"_s;
    }
  }
  void refusedPastes() {
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    const NumberField &nf = FieldNamed(field);
    ESCWndw &w = FreshWithField(nf);
    auto *f = w.findChild<QLineEdit *>(field);
    QVERIFY(f);
    const RegimenClass before = OpenPlan::Get().ESC().Course();
    const QString shown = f->text();
    const int solves = w.solveCount;
    f->setFocus();
    f->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(f, QKeySequence::Paste);
    QCOMPARE(f->text(), shown);
    QCOMPARE(OpenPlan::Get().ESC().Course(), before);
    QCOMPARE(w.solveCount, solves);
    QCOMPARE(mEnv->ui.beeps, 1);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // No field is left blank or at a refused value beside the value in use:
  // when the entry ends (Tab), the field shows the value in use again.
  void valueInUseAtEntryEnd_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // empty: the field emptied
    QTest::addColumn<QString>("whileTyping");
    // An emptied field is where a new value begins: it stays blank while
    // the user types on.
    for (const NumberField &f : kNumberFields)
      QTest::addRow("%s emptied", f.name) << QString::fromLatin1(f.name) << QString() << QString();
    QTest::newRow("Dose Rx % left at 0") << u"AltDoseRxPct"_s << u"0"_s << u"0"_s;
    QTest::newRow("Dose Tx % left at 0") << u"AltDoseTxPct"_s << u"0"_s << u"0"_s;
    QTest::newRow("Dose Rx % held at 0.05") << u"AltDoseRxPct"_s << u"0.05"_s << u"0.05"_s;
    QTest::newRow("Dose Tx % left at 0.0") << u"AltDoseTxPct"_s << u"0.0"_s << u"0.0"_s;
  }
  void valueInUseAtEntryEnd() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, whileTyping); // "*": the value in use at once
    const NumberField &nf = FieldNamed(field);
    ESCWndw &w = FreshWithField(nf);
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *f = w.findChild<QLineEdit *>(field);
    QVERIFY(f);
    const double inUse = nf.inUse();
    const QString shown = InUseText(nf);
    if (typed.isEmpty()) {
      f->setFocus();
      f->selectAll();
      QTest::keyClick(f, Qt::Key_Backspace);
    } else {
      TypeOver(f, typed);
    }
    QCOMPARE(f->text(), whileTyping == u"*"_s ? shown : whileTyping);
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(!f->hasFocus());
    QCOMPARE(f->text(), shown);
    QCOMPARE(nf.inUse(), inUse);
  }

  // The arrows: steps, the larger step with Control, each direction's own
  // limit.
  void arrows_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fractions up") << u"AltNumFractions"_s << u"30"_s << true << false << u"31"_s;
    QTest::newRow("fractions 1500 up") << u"AltNumFractions"_s << u"1500"_s << true << false << u"999"_s;
    QTest::newRow("fractions 1500 down") << u"AltNumFractions"_s << u"1500"_s << false << false << u"1499"_s;
    QTest::newRow("fractions 997 up, Control") << u"AltNumFractions"_s << u"997"_s << true << true << u"999"_s;
    QTest::newRow("fractions 1 down") << u"AltNumFractions"_s << u"1"_s << false << false << u"1"_s;
    QTest::newRow("fractions 3 down, Control") << u"AltNumFractions"_s << u"3"_s << false << true << u"1"_s;
    QTest::newRow("RBE 0.05 down") << u"AltRBE"_s << u"0.05"_s << false << false << u"0.00"_s;
    QTest::newRow("RBE 0.4 down, Control") << u"AltRBE"_s << u"0.4"_s << false << true << u"0.00"_s;
    QTest::newRow("RBE up") << u"AltRBE"_s << u"1"_s << true << false << u"1.10"_s;
    QTest::newRow("Rx % 198 up, Control") << u"AltDoseRxPct"_s << u"198"_s << true << true << u"200.0"_s;
    QTest::newRow("Rx % 1.5 down") << u"AltDoseRxPct"_s << u"1.5"_s << false << false << u"1.0"_s;
    QTest::newRow("Tx % 300 down") << u"AltDoseTxPct"_s << u"300"_s << false << false << u"299.0"_s;
    QTest::newRow("Tx % 300 up") << u"AltDoseTxPct"_s << u"300"_s << true << false << u"200.0"_s;
    QTest::newRow("target up, Control") << u"AltTargetBED"_s << u"70"_s << true << true << u"75.00"_s;
    QTest::newRow("target 0.5 down") << u"AltTargetBED"_s << u"0.5"_s << false << false << u"0.00"_s;
  }
  void arrows() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, up);
    QFETCH(bool, control);
    QFETCH(QString, shown);
    ESCWndw &w = Fresh();
    if (field == QLatin1StringView("AltTargetBED"))
      QTest::mouseClick(w.AltMatchTRCheckBox(), Qt::LeftButton);
    auto *f = w.findChild<QLineEdit *>(field);
    auto *arrows =
        w.findChild<UpDownArrows *>(field == QLatin1StringView("AltNumFractions") ? QStringLiteral("AltNumFracArrows")
                                                                                  : field + QStringLiteral("Arrows"));
    QVERIFY(f && arrows);
    TypeOver(f, typed);
    const int solves = w.solveCount;
    ClickArrowHalf(arrows, up, control);
    QCOMPARE(f->text(), shown);
    QCOMPARE(w.solveCount, solves + 1);
    // The value stored is the one shown.
    double stored = 0;
    if (field == QLatin1StringView("AltNumFractions"))
      stored = OpenPlan::Get().ESC().Course().numFractions;
    else if (field == QLatin1StringView("AltRBE"))
      stored = OpenPlan::Get().ESC().Course().RBE;
    else if (field == QLatin1StringView("AltDoseRxPct"))
      stored = OpenPlan::Get().ESC().Course().doseRxPct;
    else if (field == QLatin1StringView("AltDoseTxPct"))
      stored = OpenPlan::Get().ESC().Course().doseTxPct;
    else
      stored = OpenPlan::Get().ESC().Course().targetBED;
    QCOMPARE(stored, shown.toDouble());
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // Display by modality: what shows, hides and warns.
  void controlsOfTheModality_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("isotope");
    QTest::addColumn<bool>("fractions");
    QTest::addColumn<bool>("bid");
    QTest::addColumn<bool>("rx");
    QTest::addColumn<bool>("rate");
    QTest::addColumn<bool>("time");
    QTest::addColumn<bool>("days");
    QTest::newRow("EBRT") << int(kRowEBRT) << false << true << true << true << false << false << true;
    QTest::newRow("SBRT") << int(kRowSBRT) << false << true << true << true << false << false << true;
    QTest::newRow("SRS") << int(kRowSRS) << false << true << true << true << false << false << true;
    QTest::newRow("HDR") << int(kRowHDR) << true << true << true << true << false << false << true;
    QTest::newRow("LDR") << int(kRowLDR) << true << true << false << true << true << true << false;
    QTest::newRow("Perm") << int(kRowPerm) << true << false << false << false << true << false << false;
  }
  void controlsOfTheModality() {
    QFETCH(int, row);
    QFETCH(bool, isotope);
    QFETCH(bool, fractions);
    QFETCH(bool, bid);
    QFETCH(bool, rx);
    QFETCH(bool, rate);
    QFETCH(bool, time);
    QFETCH(bool, days);
    ESCWndw &w = Fresh();
    ChooseRow(w.AltCourseTypemenu(), kRowPerm == row ? kRowEBRT : kRowPerm);
    ChooseRow(w.AltCourseTypemenu(), row);
    const auto shows = [&w](QWidget *c) { return c->isVisibleTo(&w); };
    QCOMPARE(shows(w.AltIsotopeMenu()), isotope);
    QCOMPARE(shows(w.AltThalfText()), isotope);
    QCOMPARE(shows(w.AltNumFLabel()), fractions);
    QCOMPARE(shows(w.AltNumFractions()), fractions);
    QCOMPARE(shows(w.AltNumFracArrows()), fractions);
    QCOMPARE(shows(w.AltBIDCheckBox()), bid);
    QCOMPARE(shows(w.AltDpfLabel()), rx);
    QCOMPARE(shows(w.AltDosePerFraction()), rx);
    QCOMPARE(shows(w.AltDpF2Label()), rx);
    QCOMPARE(shows(w.AltDRLabel()), rate);
    QCOMPARE(shows(w.AltDoseRate()), rate);
    QCOMPARE(shows(w.AltTimeLabel()), time);
    QCOMPARE(shows(w.AltTime()), time);
    QCOMPARE(shows(w.AltTimeArrows()), time);
    QCOMPARE(shows(w.AltTxDaysLabel()), days);
    QCOMPARE(shows(w.AltTxDaysPerWkMenu()), days);
    for (QWidget *always :
         std::initializer_list<QWidget *>{w.AltTitle(), w.AltCourseTypemenu(), w.AltTotalDose(), w.AltDaysText(),
                                          w.AltDoseRxPct(), w.AltDoseTxPct(), w.AltRBE(), w.AltTargetBED(), w.AltPC()})
      QVERIFY2(shows(always), qPrintable(always->objectName()));
    // The radionuclide's RBE comes with the modality.
    QCOMPARE(w.AltRBE()->text(),
             isotope ? FormatNumber(GetIsotopeRBE(OpenPlan::Get().ESC().Course().isotope), QStringLiteral("##.00"))
                     : QStringLiteral("1.00"));
  }

  // A seed's radionuclide is no HDR source: switched to HDR, the course
  // takes Ir-192 and its RBE, and the popup and the RBE field show them.
  void hdrTakesAnHDRSource() {
    ESCWndw &w = Fresh();
    ChooseRow(w.AltCourseTypemenu(), kRowLDR);
    ChooseRow(w.AltIsotopeMenu(), ESCIsotopeRow(125));
    QCOMPARE(w.AltIsotopeMenu()->currentText(), QStringLiteral("I-125"));
    ChooseRow(w.AltCourseTypemenu(), kRowHDR);
    QCOMPARE(OpenPlan::Get().ESC().Course().isotope, 192);
    QCOMPARE(w.AltIsotopeMenu()->currentText(), QStringLiteral("Ir-192"));
    QCOMPARE(w.AltRBE()->text(), FormatNumber(GetIsotopeRBE(192), QStringLiteral("##.00")));
  }

  // The warnings of few and many fractions and of doses beyond the LQ-L
  // transition.
  void warnings_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fractions");
    QTest::addColumn<bool>("totalRed");
    QTest::addColumn<bool>("fieldRed");
    QTest::addColumn<bool>("boxRed");
    QTest::newRow("EBRT 4") << int(kRowEBRT) << u"4"_s << true << false << true;
    QTest::newRow("EBRT 5") << int(kRowEBRT) << u"5"_s << false << false << false;
    QTest::newRow("SBRT 4") << int(kRowSBRT) << u"4"_s << true << false << true;
    QTest::newRow("SBRT 6") << int(kRowSBRT) << u"6"_s << false << true << false;
    QTest::newRow("SRS 6") << int(kRowSRS) << u"6"_s << false << true << false;
    QTest::newRow("SRS 5") << int(kRowSRS) << u"5"_s << false << false << false;
    QTest::newRow("SRS 4") << int(kRowSRS) << u"4"_s << false << false << true;
    QTest::newRow("HDR 1") << int(kRowHDR) << u"1"_s << false << false << false;
  }
  void warnings() {
    QFETCH(int, row);
    QFETCH(QString, fractions);
    QFETCH(bool, totalRed);
    QFETCH(bool, fieldRed);
    QFETCH(bool, boxRed);
    ESCWndw &w = Fresh();
    ChooseRow(w.AltCourseTypemenu(), row);
    TypeOver(w.AltNumFractions(), fractions);
    const QColor red = ESCWndw::kWarningRed;
    QCOMPARE(w.AltTotalDose()->palette().color(QPalette::WindowText), totalRed ? red : QColor(Qt::black));
    QCOMPARE(w.AltNumFractions()->palette().color(QPalette::Active, QPalette::Base),
             fieldRed ? QColor(255, 128, 128) : QColor(Qt::white));
    QCOMPARE(w.AltNumFractions()->palette().color(QPalette::Active, QPalette::Text),
             fieldRed ? QColor(Qt::white) : QColor(Qt::black));
    QCOMPARE(ESCWndw::GetBEDBoxTexts(OpenPlan::Get()).colour, boxRed ? red : QColor(Qt::black));
  }

  // The Rx dose per fraction in warning red from the transition dose of
  // LQ-L on (fractionated courses only).
  void transitionDoseWarning() {
    ESCWndw &w = Fresh();
    TargetAndFractions(w, QStringLiteral("12"), QStringLiteral("1"));
    // One fraction to 12 Gy of BED at α/β 10: under DT = 20 Gy.
    QCOMPARE(w.AltDosePerFraction()->palette().color(QPalette::Text), QColor(Qt::black));
    TypeOver(w.AltTargetBED(), QStringLiteral("60")); // 20 Gy exactly
    QCOMPARE(Rx(w), QStringLiteral("Rx = 2000.0 cGy"));
    QCOMPARE(w.AltDosePerFraction()->palette().color(QPalette::Text), ESCWndw::kWarningRed);
    ChooseRow(w.AltCourseTypemenu(), kRowLDR);
    QCOMPARE(w.AltDosePerFraction()->palette().color(QPalette::Text), QColor(Qt::black));
  }

  void texts() {
    ESCWndw &w = Fresh();
    QCOMPARE(w.AltPC()->text(), QStringLiteral("disabled"));
    QVERIFY(!w.AltPC()->isEnabled());
    ChooseRow(w.AltCourseTypemenu(), kRowHDR);
    ChooseRow(w.AltIsotopeMenu(), 4);
    QCOMPARE(w.AltThalfText()->text(), QStringLiteral("73.8 days"));
    QCOMPARE(OpenPlan::Get().ESC().Course().isotope, 192);
    ChooseRow(w.AltIsotopeMenu(), 0);
    QCOMPARE(w.AltThalfText()->text(), QStringLiteral("5.26 years"));
    TypeOver(w.AltNumFractions(), QStringLiteral("1"));
    QCOMPARE(w.AltDaysText()->text(), QStringLiteral("in 1 day"));
    ChooseRow(w.AltCourseTypemenu(), kRowPerm);
    QVERIFY(w.AltDaysText()->text().endsWith(QLatin1StringView(" avg. days")));
  }

  // Copy ESC, then Paste Course in the planning window with course 3 active:
  // course 3 is a copy of the ESC course with its fractions held.
  void copyIntoThePlan() {
    ESCWndw &w = Fresh();
    TargetAndFractions(w, QStringLiteral("60"), QStringLiteral("12"));
    QVERIFY(!PlanNow().gRegimenClipboardValid);
    ChooseMenuItem(&w, QStringLiteral("EditCopyCourse"));
    QVERIFY(PlanNow().gRegimenClipboardValid);
    QCOMPARE(PlanNow().gRegimenClipboard.EBRTLockedField, 1);
    // The ESC course and the plan stay as they were.
    QCOMPARE(OpenPlan::Get().ESC().Course().EBRTLockedField, 0);
    QelWndw &planning = QelWndw::instance();
    planning.activateWindow();
    QTest::mouseClick(planning.BevelButton2(), Qt::LeftButton);
    EditPlan([](PlanState &p) { p.gCourse[2].AcuteIntended = true; });
    ChooseMenuItem(&planning, QStringLiteral("EditPasteCourse"));
    const RegimenClass &c = PlanNow().gCourse[2];
    QCOMPARE(c.name, QStringLiteral("copy of Equivalent regimen"));
    QCOMPARE(c.numFractions, 12);
    QCOMPARE(c.RxFrac, OpenPlan::Get().ESC().Course().RxFrac);
    QCOMPARE(c.EBRTLockedField, 1);
    QCOMPARE(c.courseNum, 2);
    QCOMPARE(c.bColor, gCourseColor[2]);
    QVERIFY(!c.AcuteIntended);
    QCOMPARE(planning.CourseTitle()->text(), QStringLiteral("copy of Equivalent regimen"));
    // A second copy after a change holds the second state only.
    w.activateWindow();
    TypeOver(w.AltNumFractions(), QStringLiteral("8"));
    ChooseMenuItem(&w, QStringLiteral("EditCopyCourse"));
    QCOMPARE(PlanNow().gRegimenClipboard.numFractions, 8);
  }

  // The printed ESC page, read back from a PDF.
  void printedPage_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LQ") << 0
                        << QStringList{u"Biological model = LQ for acute reactions:"_s,
                                       u"Alpha/Beta = 10.00 Gy"_s,
                                       u"Equivalent Single Course (ESC) Plan:"_s,
                                       u"Title = Equivalent regimen"_s,
                                       u"Modality = EBRT"_s,
                                       u"RBE = 1.00"_s,
                                       u"Target BED = 72.00 Gy"_s,
                                       u"Total dose = 6000 cGy"_s,
                                       u"Delivered dose/fraction = 200 cGy"_s,
                                       u"Rx to the 100 % isodose line"_s,
                                       u"Calc BED to 100 % of the Rx"_s,
                                       u"Rx fraction = 200 cGy"_s,
                                       u"# Fractions = 30"_s,
                                       u"(time = "_s};
    QTest::newRow("TDF") << 1
                         << QStringList{u"Biological model = TDF"_s, u"Equivalent Single Course (ESC) Plan:"_s,
                                        u"Modality = EBRT"_s, u"Target BED = 72.00 Gy"_s, u"# Fractions = 30"_s};
  }
  void printedPage() {
    QFETCH(int, model);
    QFETCH(QStringList, lines);
    QString missing;
    QVERIFY2(PdfPrintout::ToolsInstalled(&missing), qPrintable(missing));
    ESCWndw &w = Fresh([model] { EditPlanBio([&](BiologyState &b) { b.gModel = BioModel(model); }); });
    TargetAndFractions(w, QStringLiteral("72"), QStringLiteral("30"));
    mPrintout.Direct(Printer());
    mEnv->ui.printAnswers = {true};
    QTest::mouseClick(w.PrintBtn(), Qt::LeftButton);
    QCOMPARE(mEnv->ui.printDialogs, 1);
    const QStringList pages = mPrintout.Pages();
    QCOMPARE(pages.size(), 1);
    QString text = pages.first();
    qsizetype at = 0;
    for (const QString &line : lines) {
      const qsizetype found = text.indexOf(line, at);
      QVERIFY2(found >= 0, qPrintable(line + QStringLiteral(" not after ") + text.mid(at, 200)));
      at = found + line.size();
    }
    QVERIFY(!text.contains(QLatin1StringView("Radionuclide")));
    QVERIFY(!text.contains(QLatin1StringView("Dose rate")));
  }

  // Hide keeps the window; Window > ESC Calculator shows it as it was. The
  // close box discards it and records its place; the next use makes a new
  // one, showing the same course and preset.
  void hideAndClose() {
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    ChooseRow(w.AltPresetMenu(), 1);
    QTest::mouseClick(w.OKButton(), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QVERIFY(ESCWndw::exists());
    QelWndw &planning = QelWndw::instance();
    ChooseMenuItem(&planning, QStringLiteral("WindowESCCalculator"));
    QCOMPARE(&ESCWndw::instance(), &w);
    QVERIFY(w.isVisible());
    QCOMPARE(w.AltPresetMenu()->currentIndex(), 1);

    w.move(w.pos() + QPoint(17, 9));
    const QRect at = w.geometry();
    QVERIFY(w.close());
    QTRY_VERIFY(!ESCWndw::exists());
    QCOMPARE(gWindowsStates.ESCWndwTop, at.top());
    QCOMPARE(gWindowsStates.ESCWndwLeft, at.left());
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, TestPresets()[0].menuName);

    QTest::mouseClick(planning.ESCBtn(), Qt::LeftButton);
    ESCWndw &again = ESCWndw::instance();
    // Its Qel button brings the planning window back.
    planning.hide();
    QTest::mouseClick(again.QelWndwBtn(), Qt::LeftButton);
    QVERIFY(planning.isVisible());
    QVERIFY(again.isVisible());
    QCOMPARE(again.AltPresetMenu()->currentText(), TestPresets()[0].menuName);
    QCOMPARE(again.AltNumFractions()->text(), QStringLiteral("15"));
    QCOMPARE(again.AltTitle()->text(), TestPresets()[0].name);
    QVERIFY(!EditFlagUp(again.AltNumFractions()) && !again.altTitleDirty && !again.altPresetMenuDirty);
  }

  // A change of the plan while the window is closed makes a new one,
  // hidden, and solves the course again.
  void recomputeWhileClosed() {
    ESCWndw &w = Fresh();
    QVERIFY(w.close());
    QTRY_VERIFY(!ESCWndw::exists());
    QelWndw &planning = QelWndw::instance();
    QTest::mouseClick(planning.CourseRxFLock(), Qt::LeftButton);
    TypeOver(planning.CourseNumF(), QStringLiteral("35"));
    QVERIFY(ESCWndw::exists());
    QVERIFY(!ESCWndw::instance().isVisible());
    QCOMPARE(ESCWndw::instance().AltTargetBED()->text(), QStringLiteral("84.00"));
  }

  // The title from the suggestions: pressed, chosen with the keys; it
  // replaces the title and deselects the preset; nothing is solved.
  void titleSuggestions() {
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    ChooseRow(w.AltPresetMenu(), 1);
    const int solves = w.solveCount;
    QTest::mouseClick(w.AltTitlePopupArrow(), Qt::LeftButton);
    QMenu *menu = w.AltTitlePopupArrow()->Menu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 5);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction()->text(), QStringLiteral("Boosts"));
    QTest::keyClick(menu, Qt::Key_Right);
    auto *sub = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(sub && sub != menu);
    QTest::keyClick(sub, Qt::Key_Down);
    QCOMPARE(sub->activeAction()->text(), QStringLiteral("Boost 2"));
    QTest::keyClick(sub, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(w.AltTitle()->text(), QStringLiteral("Boost 2"));
    QCOMPARE(OpenPlan::Get().ESC().Course().name, QStringLiteral("Boost 2"));
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, QStringLiteral("none"));
    QCOMPARE(w.solveCount, solves);
    QVERIFY(!w.altTitleDirty);
  }

  // The biology sheet edits the ESC course; OK solves the course again and
  // leaves the plan alone; Cancel changes nothing.
  void biologySheet() {
    ESCWndw &w = Fresh();
    ChooseRow(w.AltCourseTypemenu(), kRowLDR);
    TypeOver(w.AltTime(), QStringLiteral("24"));
    QSignalSpy planRecomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    const QString rx = Rx(w);
    int solves = w.solveCount;

    QTest::mouseClick(w.AltBiologyBtn(), Qt::LeftButton);
    QTRY_VERIFY(BiologyWndw::current() && BiologyWndw::current()->isVisible());
    BiologyWndw *sheet = BiologyWndw::current();
    QCOMPARE(sheet->parentWidget(), static_cast<QWidget *>(&w));
    QCOMPARE(sheet->courseName()->text(), OpenPlan::Get().ESC().Course().name);
    TypeOver(sheet->LQThalfField(), QStringLiteral("3"));
    QTest::mouseClick(sheet->PushButton2(), Qt::LeftButton); // Cancel
    QTRY_VERIFY(!BiologyWndw::current());
    QCOMPARE(OpenPlan::Get().ESC().Course().Thalf, 1.5);
    QCOMPARE(w.solveCount, solves);
    QCOMPARE(Rx(w), rx);

    QTest::mouseClick(w.AltBiologyBtn(), Qt::LeftButton);
    QTRY_VERIFY(BiologyWndw::current() && BiologyWndw::current()->isVisible());
    sheet = BiologyWndw::current();
    TypeOver(sheet->LQThalfField(), QStringLiteral("3"));
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton); // OK
    QTRY_VERIFY(!BiologyWndw::current());
    QCOMPARE(OpenPlan::Get().ESC().Course().Thalf, 3.0);
    QCOMPARE(w.solveCount, solves + 1);
    QCOMPARE(planRecomputes.count(), 0);
    QCOMPARE(Rx(w), RxText(100.0 * LDRDose(72, 30, 1.4, 10, RepairFactor(24, 3))));
  }

  // "Doc. Preview" shows the preview on the ESC document; a second press
  // only shows it.
  void previewButton() {
    ESCWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    QTest::mouseClick(w.PreviewBtn(), Qt::LeftButton);
    QVERIFY(PreviewWndw::exists() && PreviewWndw::instance().isVisible());
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, int(kDocESC));
    QCOMPARE(PreviewWndw::instance().DocumentMenu->currentData().toInt(), int(kDocESC));
    QTest::mouseClick(w.PreviewBtn(), Qt::LeftButton);
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, int(kDocESC));
    PreviewWndw::instance().close();
  }

  // New resets the ESC course and the preset, shown or not; Open while the
  // window is hidden shows the opened course when the window shows again.
  void newAndOpen() {
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    ChooseRow(w.AltPresetMenu(), 2);
    QCOMPARE(w.AltTitle()->text(), QStringLiteral("Lung SBRT"));
    QelWndw &planning = QelWndw::instance();
    // A saved plan with this ESC course.
    const QString path = mFixture->Patients(QStringLiteral("esc.qel"));
    mEnv->ui.saveFileAnswers = {path};
    ChooseMenuItem(&planning, QStringLiteral("FileSaveAs"));
    QVERIFY(QFileInfo::exists(path));

    // New while the window is hidden: it shows the new course all the same.
    QTest::mouseClick(w.OKButton(), Qt::LeftButton);
    mEnv->ui.dialogAnswers = {UiSeam::Button::Action};
    QTest::mouseClick(planning.ResetBtn(), Qt::LeftButton);
    QCOMPARE(OpenPlan::Get().ESC().Course().name, QStringLiteral("Equivalent regimen"));
    QCOMPARE(w.AltTitle()->text(), QStringLiteral("Equivalent regimen"));
    QCOMPARE(w.AltCourseTypemenu()->currentText(), QStringLiteral("EBRT"));
    QCOMPARE(w.AltPresetMenu()->currentText(), QStringLiteral("none"));
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, QStringLiteral("none"));

    // Open while it is hidden: shown again, it shows the opened course.
    mEnv->ui.openFileAnswers = {path};
    ChooseMenuItem(&planning, QStringLiteral("FileOpen"));
    QCOMPARE(OpenPlan::Get().ESC().Course().name, QStringLiteral("Lung SBRT"));
    QVERIFY(!w.isVisible());
    QTest::mouseClick(planning.ESCBtn(), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.AltTitle()->text(), QStringLiteral("Lung SBRT"));
    QCOMPARE(w.AltCourseTypemenu()->currentText(), QStringLiteral("SBRT"));
    QCOMPARE(w.AltPresetMenu()->currentText(), QStringLiteral("Lung SBRT 54 Gy in 3 fractions"));
  }

  // The calendar in ESC mode and the ESC window edit one course: each shows
  // what the other changed.
  void calendarInESCMode() {
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    ChooseRow(w.AltPresetMenu(), 1);
    QelWndw &planning = QelWndw::instance();
    QTest::mouseClick(planning.CalendarBtn(), Qt::LeftButton);
    CalendarWndw &c = CalendarWndw::instance();
    QVERIFY(c.isVisible());
    ClickIndicator(c.ERButton());
    QCOMPARE(c.pCourse, &OpenPlan::Get().ESC().Course());
    // A change of the treatment week is solved and shown, the preset kept.
    const int weekSolves = w.solveCount;
    ChooseRow(c.CourseTxDaysPerWkMenu(), 3);
    QCOMPARE(OpenPlan::Get().ESC().Course().TxDaysPerWk, 4);
    QVERIFY(w.solveCount > weekSolves);
    QCOMPARE(w.AltPresetMenu()->currentText(), TestPresets()[0].menuName);
    const int solves = w.solveCount;
    ClickIndicator(c.CourseBIDCheckBox());
    QVERIFY(OpenPlan::Get().ESC().Course().BID);
    QVERIFY(w.solveCount > solves);
    QVERIFY(w.AltBIDCheckBox()->isChecked());
    QCOMPARE(w.AltPresetMenu()->currentText(), u"none"_s);
    QCOMPARE(Rx(w), RxText(100.0 * LQDose(72, 15, 1, 10)));
    // An edit in the ESC window reaches the calendar while it shows the ESC
    // course.
    w.activateWindow();
    TypeOver(w.AltNumFractions(), u"12"_s);
    QCOMPARE(c.CourseNumF()->text(), u"12"_s);
    ClickIndicator(c.TRButton());
    c.close();
  }

  // Another window changed the ESC course's schedule (the calendar): the
  // preset goes, the course is solved and shown.
  void editedElsewhere() {
    ESCWndw &w = Fresh([] { gPresets = TestPresets(); });
    ChooseRow(w.AltPresetMenu(), 1);
    const int solves = w.solveCount;
    OpenPlan::Get().SetCalendarESC(CalendarESCField::Fractions, 20);
    QCOMPARE(w.solveCount, solves + 1);
    QCOMPARE(w.AltNumFractions()->text(), QStringLiteral("20"));
    QCOMPARE(w.AltPresetMenu()->currentText(), QStringLiteral("none"));
    QCOMPARE(Rx(w), RxText(100.0 * LQDose(72, 20, 1, 10)));
  }
};

QTEST_MAIN(TestESCWndw)
#include "test_escwndw.moc"
