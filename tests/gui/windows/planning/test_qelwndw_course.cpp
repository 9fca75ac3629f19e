#include "guiplanning.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <QApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The quantities of a course that the tables name.
double &CourseValue(RegimenClass &c, const QString &name) {
  static double dummy = 0;
  if (name == u"totalDose"_s)
    return c.totalDose;
  if (name == u"RxFrac"_s)
    return c.RxFrac;
  if (name == u"doseRate"_s)
    return c.doseRate;
  if (name == u"time"_s)
    return c.time;
  if (name == u"RBE"_s)
    return c.RBE;
  if (name == u"doseRxPct"_s)
    return c.doseRxPct;
  if (name == u"doseTxPct"_s)
    return c.doseTxPct;
  return dummy;
}
double CourseValue(const RegimenClass &c, const QString &name) {
  RegimenClass copy = c;
  return CourseValue(copy, name);
}

} // namespace

class TestQelWndwCourse : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;

  // A fresh window on a fresh plan; course 1 active and shown.
  QelWndw &Fresh() { return mFixture->Fresh(); }

  // Writes the active course into the controls as the recompute does.
  static void Refresh(QelWndw &) { ShowPlanInWindow(); }

  // A course value the test stored shown in its field as the window shows
  // it, without the window deriving anything from it.
  static void ShowStored(QLineEdit *field, double value, const char *pattern) {
    SetTextIfChanged(field, FormatNumber(value, QString::fromLatin1(pattern)));
  }

  // The plan's recomputes so far.
  int mRecomputes = 0;

  template <typename T>
  static T *Find(QelWndw &w, const QString &name) {
    T *c = w.findChild<T *>(name);
    if (!c)
      qFatal("no control %s", qPrintable(name));
    return c;
  }

  // A click on the upper or lower half of a pair of arrows, with Control
  // for the larger step. The window is shown, as the user sees it.
  static void Click(UpDownArrows *arrows, bool up, bool larger) {
    QWidget *window = arrows->window();
    if (!window->isVisible()) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    QVERIFY(arrows->isVisible() && arrows->isEnabled());
    QTest::mouseClick(arrows, Qt::LeftButton, larger ? Qt::ControlModifier : Qt::NoModifier,
                      QPoint(arrows->width() / 2, up ? 3 : arrows->height() - 3));
  }

  // Types text over the whole contents of a field, key by key.
  static void Type(QelWndw &w, const QString &field, const QString &text) {
    auto *f = Find<QLineEdit>(w, field);
    f->selectAll();
    if (text.isEmpty())
      QTest::keyClick(f, Qt::Key_Backspace);
    else
      QTest::keyClicks(f, text);
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    connect(&OpenPlan::Get(), &OpenPlan::recomputed, this, [this] { ++mRecomputes; });
  }
  void cleanupTestCase() { mFixture.reset(); }

  // Total dose, fractions and dose per fraction under each lock, from a
  // course of 6000 cGy in 30 fractions of 200 cGy.
  void lockArithmetic_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lock");
    QTest::addColumn<double>("rxFrac");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("totalDose");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<double>("rxAfter");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("partnerText");
    QTest::newRow("fractions locked, total typed") << 0 << 1 << 200.0 << "CourseTD"
                                                   << "4500" << 4500.0 << 30 << 150.0 << "CourseRxF"
                                                   << "150.0";
    QTest::newRow("dose/fraction locked, total typed, whole part") << 0 << 2 << 200.0 << "CourseTD"
                                                                   << "5100" << 5100.0 << 25 << 200.0 << "CourseNumF"
                                                                   << "25";
    QTest::newRow("total locked, dose/fraction typed, whole part") << 0 << 0 << 200.0 << "CourseRxF"
                                                                   << "180" << 6000.0 << 33 << 180.0 << "CourseNumF"
                                                                   << "33";
    QTest::newRow("total locked, fractions typed") << 0 << 0 << 200.0 << "CourseNumF"
                                                   << "25" << 6000.0 << 25 << 240.0 << "CourseRxF"
                                                   << "240.0";
    QTest::newRow("total locked, no fractions") << 0 << 0 << 200.0 << "CourseNumF"
                                                << "0" << 6000.0 << 0 << 0.0 << "CourseRxF"
                                                << "0.0";
    QTest::newRow("fractions locked, dose/fraction typed") << 0 << 1 << 200.0 << "CourseRxF"
                                                           << "180" << 5400.0 << 30 << 180.0 << "CourseTD"
                                                           << "5400.0";
    QTest::newRow("dose/fraction locked, fractions typed") << 0 << 2 << 200.0 << "CourseNumF"
                                                           << "25" << 5000.0 << 25 << 200.0 << "CourseTD"
                                                           << "5000.0";
    QTest::newRow("SRS, fractions locked") << 1 << 1 << 200.0 << "CourseTD"
                                           << "2000" << 2000.0 << 30 << (2000.0 / 30) << "CourseRxF"
                                           << "66.7";
    QTest::newRow("HDR, total locked") << 2 << 0 << 200.0 << "CourseRxF"
                                       << "700" << 6000.0 << 8 << 700.0 << "CourseNumF"
                                       << "8";
    // A lock derives counts up to the most a course holds.
    QTest::newRow("dose/fraction locked, count at the bound")
        << 5 << 2 << 30.0 << "CourseTD"
        << "300000" << 300000.0 << kMaxFractions << 30.0 << "CourseNumF"
        << "10000";
    QTest::newRow("dose/fraction 0 gives no fractions") << 0 << 0 << 200.0 << "CourseRxF"
                                                        << "0" << 6000.0 << 0 << 0.0 << "CourseNumF"
                                                        << "0";
  }
  void lockArithmetic() {
    QFETCH(int, type);
    QFETCH(int, lock);
    QFETCH(double, rxFrac);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, totalDose);
    QFETCH(int, fractions);
    QFETCH(double, rxAfter);
    QFETCH(QString, partner);
    QFETCH(QString, partnerText);
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = Modality(type);
      p.gCourse[0].EBRTLockedField = EBRTLock(lock);
      p.gCourse[0].RxFrac = rxFrac;
      p.gCourse[0].totalDose = 6000;
    });
    Refresh(w);
    EditPlan([&](PlanState &p) { p.gCourse[0].totalDose = 6000; });
    ShowStored(w.CourseTD(), c.totalDose, "#####.0");
    const int before = mRecomputes;
    Type(w, field, typed);
    QCOMPARE(c.totalDose, totalDose);
    QCOMPARE(c.numFractions, fractions);
    QVERIFY(qAbs(c.RxFrac - rxAfter) < 1e-9);
    QCOMPARE(Find<QLineEdit>(w, partner)->text(), partnerText);
    QCOMPARE(Find<QLineEdit>(w, field)->text(), typed); // the edited field keeps what was typed
    QCOMPARE(mRecomputes - before, typed.size());       // one recompute per accepted keystroke
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // A course holds no more fractions than its schedule lays out: the most is
  // taken, a larger count typed is refused with a word to the user and the
  // field shows the count the course keeps, the one before the entry.
  void fractionsBeyondTheScheduleAreRefused() {
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    Refresh(w);
    Type(w, u"CourseNumF"_s, QString::number(kMaxFractions));
    QCOMPARE(c.numFractions, kMaxFractions);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QTest::keyClick(w.CourseNumF(), Qt::Key_Return);
    Type(w, u"CourseNumF"_s, u"20000"_s);
    QCOMPARE(mEnv->ui.messages, QStringList{QStringLiteral("A course can have at most 10000 fractions.")});
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(c.numFractions, kMaxFractions);
    QCOMPARE(Find<QLineEdit>(w, u"CourseNumF"_s)->text(), QString::number(kMaxFractions));
    // The course laid out with the most fractions stays whole.
    Type(w, u"CourseNumF"_s, QString::number(kMaxFractions));
    EditPlan([&](PlanState &p) { p.gCourse[0].include = true; });
    OpenPlan::Get().Recompute();
    QVERIFY(c.numDays >= kMaxFractions);
    QCOMPARE(TotalsNow().totalNumFractions, kMaxFractions);
  }

  // The calculation percentage enters the dose per fraction; the total dose
  // follows only where the lock derives it.
  void percentagesAndRBE() {
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].numFractions = 25;
      p.gCourse[0].RxFrac = 200;
    });
    Refresh(w);
    Type(w, u"CourseDoseTxPct"_s, u"105"_s);
    QCOMPARE(c.doseTxPct, 105.0);
    QCOMPARE(c.totalDose, 5250.0);
    QCOMPARE(w.CourseTD()->text(), QStringLiteral("5250.0"));
    QCOMPARE(w.CourseRxF2Label()->text(), QStringLiteral("Dose/frac = 210.0 cGy"));

    EditPlan([&](PlanState &p) {
      p.gCourse[0].doseTxPct = 100;
      p.gCourse[0].RxFrac = 160;
      p.gCourse[0].totalDose = 4000;
    });
    Refresh(w);
    EditPlan([&](PlanState &p) { p.gCourse[0].totalDose = 4000; });
    ShowStored(w.CourseTD(), c.totalDose, "#####.0");
    Type(w, u"CourseDoseRxPct"_s, u"80"_s);
    QCOMPARE(c.doseRxPct, 80.0);
    QCOMPARE(GetDosePerFraction(c), 200.0);
    QCOMPARE(c.totalDose, 4000.0);

    Type(w, u"CourseRBE"_s, u"0"_s);
    QCOMPARE(c.RBE, 0.0);
    Type(w, u"CourseDoseRxPct"_s, u"500"_s);
    QCOMPARE(c.doseRxPct, 500.0);
  }

  // A zero percentage, on its way to 0.5 while the entry runs, is refused
  // when the entry ends on it (Return): the stored value comes back and
  // nothing divides by it. Text that does not parse refuses the entry and
  // leaves the course as before it.
  void refusedEntries_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::newRow("Rx isodose 0") << "CourseDoseRxPct"
                                  << "0"
                                  << "doseRxPct" << 100.0 << "100.0" << 1;
    QTest::newRow("calculation % 0") << "CourseDoseTxPct"
                                     << "0"
                                     << "doseTxPct" << 100.0 << "100.0" << 1;
    QTest::newRow("percentage emptied") << "CourseDoseRxPct"
                                        << ""
                                        << "doseRxPct" << 100.0 << "100.0" << 1;
    QTest::newRow("RBE with two points") << "CourseRBE"
                                         << "1.."
                                         << "RBE" << 1.0 << "1.00" << 1;
    QTest::newRow("total dose emptied") << "CourseTD"
                                        << ""
                                        << "totalDose" << 6000.0 << "6000.0" << 1;
    QTest::newRow("dose/fraction two points") << "CourseRxF"
                                              << "2.."
                                              << "RxFrac" << 200.0 << "200.0" << 1;
  }
  void refusedEntries() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, quantity);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) { p.gCourse[0].EBRTLockedField = kEBRTLockFractions; });
    Refresh(w);
    Type(w, field, typed);
    QTest::keyClick(Find<QLineEdit>(w, field), Qt::Key_Return);
    QCOMPARE(CourseValue(c, quantity), stored);
    QCOMPARE(Find<QLineEdit>(w, field)->text(), shown);
    QCOMPARE(mEnv->ui.beeps, beeps);
    QCOMPARE(c.numFractions, 30);
    QVERIFY(std::isfinite(GetDosePerFraction(c)));
    // The value shown again is not taken as an edit: the flag that the
    // Return raised drops as the event loop turns.
    QCoreApplication::processEvents();
    for (QWidget *shownField : std::initializer_list<QWidget *>{w.CourseTD(), w.CourseRxF(), w.CourseRBE(),
                                                                w.CourseDoseRxPct(), w.CourseDoseTxPct()})
      QVERIFY(!EditFlagUp(shownField));
  }

  // LDR implants (2 of them) under each lock, and the permanent implant.
  void implantArithmetic_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lock");
    QTest::addColumn<double>("rx");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("hours");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("rxAfter");
    QTest::addColumn<double>("rateAfter");
    QTest::addColumn<double>("hoursAfter");
    QTest::addColumn<double>("total");
    QTest::newRow("rate locked, dose/implant") << 3 << 3 << 500.0 << 50.0 << 10.0 << "CourseRxF"
                                               << "600" << 600.0 << 50.0 << 12.0 << 1200.0;
    QTest::newRow("dose/implant locked, rate") << 3 << 2 << 600.0 << 50.0 << 12.0 << "CourseDoseRate"
                                               << "40" << 600.0 << 40.0 << 15.0 << 1200.0;
    QTest::newRow("time locked, rate") << 3 << 4 << 600.0 << 50.0 << 12.0 << "CourseDoseRate"
                                       << "40" << 480.0 << 40.0 << 12.0 << 960.0;
    QTest::newRow("time locked, dose/implant") << 3 << 4 << 500.0 << 40.0 << 12.0 << "CourseRxF"
                                               << "600" << 600.0 << 50.0 << 12.0 << 1200.0;
    QTest::newRow("dose/implant locked, time") << 3 << 2 << 600.0 << 50.0 << 12.0 << "CourseTime"
                                               << "10" << 600.0 << 60.0 << 10.0 << 1200.0;
    QTest::newRow("rate locked, time") << 3 << 3 << 600.0 << 50.0 << 12.0 << "CourseTime"
                                       << "10" << 500.0 << 50.0 << 10.0 << 1000.0;
    QTest::newRow("dose/implant locked, rate 0") << 3 << 2 << 600.0 << 50.0 << 12.0 << "CourseDoseRate"
                                                 << "0" << 600.0 << 0.0 << 0.0 << 1200.0;
    QTest::newRow("implants") << 3 << 3 << 600.0 << 50.0 << 12.0 << "CourseNumF"
                              << "3" << 600.0 << 50.0 << 12.0 << 1800.0;
    QTest::newRow("perm, Pd-103") << 4 << 2 << 200.0 << 5.0 << 0.0 << "CourseDoseRate"
                                  << "10" << 200.0 << 10.0 << 0.0 << 10 * 1.44 * 408.0;
  }
  void implantArithmetic() {
    QFETCH(int, type);
    QFETCH(int, lock);
    QFETCH(double, rx);
    QFETCH(double, rate);
    QFETCH(double, hours);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, rxAfter);
    QFETCH(double, rateAfter);
    QFETCH(double, hoursAfter);
    QFETCH(double, total);
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = Modality(type);
      p.gCourse[0].isotope = 103;
      p.gCourse[0].LDRLockedField = LDRLock(lock);
      p.gCourse[0].numFractions = 2;
      p.gCourse[0].RxFrac = rx;
      p.gCourse[0].doseRate = rate;
      p.gCourse[0].time = hours;
    });
    Refresh(w);
    const int before = mRecomputes;
    Type(w, field, typed);
    QVERIFY(qAbs(c.RxFrac - rxAfter) < 1e-9);
    QVERIFY(qAbs(c.doseRate - rateAfter) < 1e-9);
    QVERIFY(qAbs(c.time - hoursAfter) < 1e-9);
    QVERIFY2(qAbs(c.totalDose - total) < 1e-6, qPrintable(QString::number(c.totalDose)));
    QCOMPARE(w.CourseTD()->text(), QString::number(total, 'f', 1));
    QVERIFY(mRecomputes > before);
  }

  // Steps, the larger step with Control, and the one-sided limits.
  void arrows_data() {
    QTest::addColumn<QString>("arrows");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("total up with Control")
        << "CourseTDArrows" << 0 << "totalDose" << 10.0 << true << true << 110.0 << "CourseTD"
        << "110.0";
    QTest::newRow("total up to the limit")
        << "CourseTDArrows" << 0 << "totalDose" << 99990.0 << true << false << 99999.9 << "CourseTD"
        << "99999.9";
    QTest::newRow("total down to 0") << "CourseTDArrows" << 0 << "totalDose" << 15.0 << false << false << 0.0
                                     << "CourseTD"
                                     << "0.0";
    QTest::newRow("Rx % down to 1") << "CourseDoseRxPctArrows" << 0 << "doseRxPct" << 1.5 << false << false << 1.0
                                    << "CourseDoseRxPct"
                                    << "1.0";
    QTest::newRow("Rx % up with Control to 200")
        << "CourseDoseRxPctArrows" << 0 << "doseRxPct" << 198.0 << true << true << 200.0 << "CourseDoseRxPct"
        << "200.0";
    QTest::newRow("Rx % 500 down") << "CourseDoseRxPctArrows" << 0 << "doseRxPct" << 500.0 << false << false << 499.0
                                   << "CourseDoseRxPct"
                                   << "499.0";
    QTest::newRow("Tx % 0.5 up") << "CourseDoseTxPctArrows" << 0 << "doseTxPct" << 0.5 << true << false << 1.5
                                 << "CourseDoseTxPct"
                                 << "1.5";
    QTest::newRow("perm dose rate") << "CourseDRArrows" << 4 << "doseRate" << 10.0 << true << false << 10.1
                                    << "CourseDoseRate"
                                    << "10.10";
    QTest::newRow("perm dose rate, Control")
        << "CourseDRArrows" << 4 << "doseRate" << 10.0 << false << true << 9.5 << "CourseDoseRate"
        << "9.50";
    QTest::newRow("LDR dose rate") << "CourseDRArrows" << 3 << "doseRate" << 10.0 << true << false << 11.0
                                   << "CourseDoseRate"
                                   << "11.00";
    QTest::newRow("RBE down to 0") << "CourseRBEArrows" << 0 << "RBE" << 0.05 << false << false << 0.0 << "CourseRBE"
                                   << "0.00";
    QTest::newRow("RBE shown value stored")
        << "CourseRBEArrows" << 0 << "RBE" << 1.234 << true << false << 1.33 << "CourseRBE"
        << "1.33";
    QTest::newRow("time up with Control")
        << "CourseTimeArrows" << 3 << "time" << 998.0 << true << true << 999.0 << "CourseTime"
        << "999.00";
    QTest::newRow("Rx fraction down") << "CourseRxFArrows" << 0 << "RxFrac" << 3.0 << false << true << 0.0
                                      << "CourseRxF"
                                      << "0.0";
  }
  void arrows() {
    QFETCH(QString, arrows);
    QFETCH(int, type);
    QFETCH(QString, quantity);
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(bool, larger);
    QFETCH(double, expected);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = Modality(type);
      p.gCourse[0].EBRTLockedField = kEBRTLockFractions;
      p.gCourse[0].LDRLockedField = kLDRLockDosePerImplant;
      CourseValue(p.gCourse[0], quantity) = start;
    });
    Refresh(w);
    EditPlan([&](PlanState &p) { CourseValue(p.gCourse[0], quantity) = start; });
    const int before = mRecomputes;
    Click(Find<UpDownArrows>(w, arrows), up, larger);
    QVERIFY2(qAbs(CourseValue(c, quantity) - expected) < 1e-9, qPrintable(QString::number(CourseValue(c, quantity))));
    QCOMPARE(Find<QLineEdit>(w, field)->text(), shown);
    QCOMPARE(mRecomputes - before, 1);
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  void fractionArrows_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<int>("expected");
    QTest::newRow("3 down with Control") << 3 << false << true << 0;
    QTest::newRow("near the bound, up with Control") << kMaxLockedFractions - 2 << true << true << kMaxLockedFractions;
    QTest::newRow("at the bound, up") << kMaxLockedFractions << true << false << kMaxLockedFractions;
    QTest::newRow("30 up") << 30 << true << false << 31;
  }
  void fractionArrows() {
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(bool, larger);
    QFETCH(int, expected);
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].EBRTLockedField = kEBRTLockDosePerFraction; // dose per fraction held: the total follows
      p.gCourse[0].numFractions = start;
    });
    Refresh(w);
    Click(Find<UpDownArrows>(w, u"CourseNumFArrows"_s), up, larger);
    QCOMPARE(c.numFractions, expected);
    QCOMPARE(w.CourseNumF()->text(), QString::number(expected));
    QCOMPARE(c.totalDose, expected * 200.0);
  }

  // However a count arrives, past the bound it is refused: a beep, the
  // stored values shown again, and the course's total, count and dose per
  // fraction as they were.
  void countsPastTheBound() {
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    const QStringList told{QStringLiteral("A course can have at most 10000 fractions.")};
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // Typed: "10001" fractions under the held total is refused at once, and
    // the course is as before the entry, not as the count "1000" taken on
    // the way left it.
    EditPlan([&](PlanState &p) { p.gCourse[0].EBRTLockedField = kEBRTLockTotalDose; });
    Refresh(w);
    Type(w, u"CourseNumF"_s, u"10001"_s);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(mEnv->ui.messages, told);
    QCOMPARE(c.numFractions, 30);
    QCOMPARE(w.CourseNumF()->text(), QStringLiteral("30"));
    QCOMPARE(w.CourseRxF()->text(), QStringLiteral("200.0"));
    QCOMPARE(c.totalDose, 6000.0);

    // Derived by the lock from a typed dose per fraction: 60000 cGy in
    // fractions of 5 would be 12000. A first digit may be on its way to a good
    // value, so the refusal comes as the entry ends, here with Tab.
    mEnv->ui.Clear();
    EditPlan([&](PlanState &p) {
      p.gCourse[0].totalDose = 60000;
      p.gCourse[0].RxFrac = 2000;
      p.gCourse[0].numFractions = 30;
    });
    Refresh(w);
    w.CourseRxF()->setFocus();
    Type(w, u"CourseRxF"_s, u"5"_s);
    QCOMPARE(mEnv->ui.beeps, 0);
    QCOMPARE(c.RxFrac, 2000.0);
    QCOMPARE(c.numFractions, 30);
    QTest::keyClick(w.CourseRxF(), Qt::Key_Tab);
    QVERIFY(!w.CourseRxF()->hasFocus());
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(mEnv->ui.messages, told);
    QCOMPARE(w.CourseRxF()->text(), QStringLiteral("2000.0"));
    // On the way to a good value: "5", then "50" gives 1200; no beep.
    mEnv->ui.Clear();
    w.CourseRxF()->setFocus();
    Type(w, u"CourseRxF"_s, u"50"_s);
    QTest::keyClick(w.CourseRxF(), Qt::Key_Tab);
    QCOMPARE(mEnv->ui.beeps, 0);
    QCOMPARE(c.numFractions, 1200);
    QCOMPARE(w.CourseNumF()->text(), QStringLiteral("1200"));

    // Held dose per fraction, total typed: 100010 cGy of 10 would be 10001
    // fractions; the course goes back to what it was before the entry.
    mEnv->ui.Clear();
    EditPlan([&](PlanState &p) {
      p.gCourse[0].EBRTLockedField = kEBRTLockDosePerFraction;
      p.gCourse[0].RxFrac = 10;
    });
    Refresh(w);
    const RegimenClass held = c;
    Type(w, u"CourseTD"_s, u"100010"_s);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(mEnv->ui.messages, told);
    QVERIFY(c == held);
    QCOMPARE(w.CourseTD()->text(), FormatNumber(held.totalDose, u"#####.0"_s));
    QCOMPARE(w.CourseNumF()->text(), QString::number(held.numFractions));

    // The arrows: a dose per fraction one step lower would give 11111.
    mEnv->ui.Clear();
    EditPlan([&](PlanState &p) {
      p.gCourse[0].EBRTLockedField = kEBRTLockTotalDose;
      p.gCourse[0].totalDose = 100000;
      p.gCourse[0].RxFrac = 10;
      p.gCourse[0].numFractions = kMaxFractions;
    });
    Refresh(w);
    Click(w.CourseRxFArrows(), false, false);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(mEnv->ui.messages, told);
    QCOMPARE(c.RxFrac, 10.0);
    QCOMPARE(w.CourseRxF()->text(), QStringLiteral("10.0"));
    QCOMPARE(c.numFractions, kMaxFractions);
    QCOMPARE(c.totalDose, 100000.0);
    // The fraction arrows stop at the bound without a beep.
    Click(w.CourseNumFArrows(), true, true);
    QCOMPARE(c.numFractions, kMaxFractions);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCoreApplication::processEvents(); // the turn of the last key ends
    QVERIFY(!EditFlagUp(w.CourseTD()) && !EditFlagUp(w.CourseNumF()) && !EditFlagUp(w.CourseRxF()));
    w.hide();
  }

  // Every course field rounds through the shared formatter with its own
  // pattern, so a value reads the same in the field and in the label, and an
  // arrow step stores the value as shown.
  void numberFormats() {
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].EBRTLockedField = kEBRTLockFractions;
      p.gCourse[0].RxFrac = 0.35;
      p.gCourse[0].totalDose = 10.5;
      p.gCourse[0].RBE = 1.005;
      p.gCourse[0].doseRxPct = 99.95;
    });
    Refresh(w);
    EditPlan([&](PlanState &p) { p.gCourse[0].totalDose = 10.5; });
    ShowStored(w.CourseTD(), c.totalDose, "#####.0");
    const QString perFraction = FormatNumber(0.35, QStringLiteral("####.0"));
    QCOMPARE(w.CourseRxF()->text(), perFraction);
    QCOMPARE(w.CourseRxF2Label()->text(), QStringLiteral("Dose/frac = ") + perFraction + QStringLiteral(" cGy"));
    QCOMPARE(w.CourseTD()->text(), FormatNumber(10.5, QStringLiteral("#####.0")));
    QCOMPARE(w.CourseRBE()->text(), FormatNumber(1.005, QStringLiteral("##.00")));
    QCOMPARE(w.CourseDoseRxPct()->text(), FormatNumber(99.95, QStringLiteral("###.0")));
    QCOMPARE(w.CourseNumF()->text(), QStringLiteral("30"));

    // One step up from 0.35: the course holds what the field shows.
    Click(w.CourseRxFArrows(), true, false);
    QCOMPARE(w.CourseRxF()->text(), FormatNumber(1.35, QStringLiteral("####.0")));
    QCOMPARE(c.RxFrac, w.CourseRxF()->text().toDouble());
    QCOMPARE(w.CourseRxF2Label()->text(),
             QStringLiteral("Dose/frac = ") + w.CourseRxF()->text() + QStringLiteral(" cGy"));

    // Implant fields: two decimals for rate and time.
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = RegimenClass::kLDR;
      p.gCourse[0].doseRate = 12.345;
      p.gCourse[0].time = 0.125;
    });
    Refresh(w);
    QCOMPARE(w.CourseDoseRate()->text(), FormatNumber(12.345, QStringLiteral("###.00")));
    QCOMPARE(w.CourseTime()->text(), FormatNumber(0.125, QStringLiteral("###.00")));
    w.hide();
  }

  // Which fields a modality and lock show and let the user edit.
  // E visible and enabled, D visible and disabled, H hidden.
  void fieldsByModality_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lock");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("lockOn");
    // CourseTD, TDArrows, TDLock, NumF, NumFLock, BID, RxF, RxFLock, DoseRate, DRLock, Time, TimeLock, Isotope, TxDays
    QTest::newRow("EBRT total locked") << 0 << 0 << "DDEEEEEEHHHHHE"
                                       << "CourseTDLock";
    QTest::newRow("EBRT fractions locked") << 0 << 1 << "EEEDEEEEHHHHHE"
                                           << "CourseNumFLock";
    QTest::newRow("SRS dose/fraction locked") << 1 << 2 << "EEEEEEDEHHHHHE"
                                              << "CourseRxFLock";
    QTest::newRow("SBRT total locked") << 5 << 0 << "DDEEEEEEHHHHHE"
                                       << "CourseTDLock";
    QTest::newRow("HDR total locked") << 2 << 0 << "DDEEEEEEHHHHEE"
                                      << "CourseTDLock";
    QTest::newRow("LDR dose/implant locked") << 3 << 2 << "DHHEHHDEEEEEEH"
                                             << "CourseRxFLock";
    QTest::newRow("LDR rate locked") << 3 << 3 << "DHHEHHEEDEEEEH"
                                     << "CourseDRLock";
    QTest::newRow("LDR time locked") << 3 << 4 << "DHHEHHEEEEDEEH"
                                     << "CourseTimeLock";
    QTest::newRow("Perm") << 4 << 2 << "DHHHHHHHEHHHEH"
                          << "";
  }
  void fieldsByModality() {
    QFETCH(int, type);
    QFETCH(int, lock);
    QFETCH(QString, states);
    QFETCH(QString, lockOn);
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = Modality(type);
      p.gCourse[0].EBRTLockedField = EBRTLock(lock);
      p.gCourse[0].LDRLockedField = LDRLock(lock);
    });
    Refresh(w);
    const char *names[] = {"CourseTD",          "CourseTDArrows",       "CourseTDLock", "CourseNumF",
                           "CourseNumFLock",    "CourseBIDCheckBox",    "CourseRxF",    "CourseRxFLock",
                           "CourseDoseRate",    "CourseDRLock",         "CourseTime",   "CourseTimeLock",
                           "CourseIsotopeMenu", "CourseTxDaysPerWkMenu"};
    for (int i = 0; i < 14; ++i) {
      QWidget *ctl = Find<QWidget>(w, QString::fromLatin1(names[i]));
      const QChar want = states[i];
      const QChar got = !ctl->isVisibleTo(&w) ? u'H' : ctl->isEnabled() ? u'E' : u'D';
      QVERIFY2(got == want,
               qPrintable(QStringLiteral("%1: %2, expected %3").arg(QString::fromLatin1(names[i])).arg(got).arg(want)));
    }
    QCOMPARE(w.CourseTD()->isReadOnly(), type == 3 || type == 4);
    // A locked field looks locked: the platform's grey text, whatever colour
    // the course or a warning gives the text while it can be edited.
    for (QLineEdit *field : {w.CourseTD(), w.CourseNumF(), w.CourseRxF(), w.CourseDoseRate(), w.CourseTime()}) {
      if (!field->isVisibleTo(&w) || field->isEnabled())
        continue;
      const QColor grey = QApplication::palette(field).color(QPalette::Disabled, QPalette::Text);
      QCOMPARE(field->palette().color(QPalette::Disabled, QPalette::Text), grey);
      QCOMPARE(field->palette().color(QPalette::Disabled, QPalette::Text),
               w.CourseTD()->palette().color(QPalette::Disabled, QPalette::Text));
      // And so it is drawn.
      field->window()->show();
      QVERIFY(QTest::qWaitForWindowExposed(field->window()));
      const QImage image = field->grab().toImage();
      bool greyInk = false;
      for (int y = 0; y < image.height() && !greyInk; ++y)
        for (int x = 0; x < image.width() && !greyInk; ++x)
          greyInk = QColor(image.pixel(x, y)) == grey;
      QVERIFY2(greyInk || field->text().isEmpty(), qPrintable(field->objectName()));
    }
    w.hide();
    for (const char *name : {"CourseTDLock", "CourseNumFLock", "CourseRxFLock", "CourseDRLock", "CourseTimeLock"}) {
      auto *b = Find<QRadioButton>(w, QString::fromLatin1(name));
      if (b->isVisibleTo(&w))
        QCOMPARE(b->isChecked(), lockOn == QLatin1String(name));
    }
  }

  // SRS and SBRT warn of more than 5 fractions; other modalities never do.
  void fractionsColour_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<bool>("warned");
    QTest::newRow("SRS 5") << 1 << 5 << false;
    QTest::newRow("SRS 6") << 1 << 6 << true;
    QTest::newRow("SBRT 6") << 5 << 6 << true;
    QTest::newRow("EBRT 30") << 0 << 30 << false;
    QTest::newRow("HDR 6") << 2 << 6 << false;
  }
  void fractionsColour() {
    QFETCH(int, type);
    QFETCH(int, fractions);
    QFETCH(bool, warned);
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gCourseNum = 2;
      p.gCourse[2].type = Modality(type);
      p.gCourse[2].numFractions = fractions;
    });
    Refresh(w);
    const QPalette p = w.CourseNumF()->palette();
    QCOMPARE(p.color(QPalette::Base), warned ? gLightRedC : gCourseColor[2]);
    QCOMPARE(p.color(QPalette::Text), warned ? gWhiteC : gBlackC);
    QCOMPARE(w.CourseTD()->palette().color(QPalette::Base), gCourseColor[2]);
  }

  // A lock button writes its course's own lock field and changes no value.
  void lockButtons() {
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = kLDR;
      p.gCourse[0].LDRLockedField = kLDRLockDoseRate;
      p.gCourse[0].EBRTLockedField = kEBRTLockFractions;
    });
    Refresh(w);
    const RegimenClass before = c;
    const int recomputes = mRecomputes;
    w.CourseRxFLock()->click();
    QCOMPARE(c.LDRLockedField, 2);
    QCOMPARE(c.EBRTLockedField, 1);
    QCOMPARE(c.totalDose, before.totalDose);
    QCOMPARE(c.RxFrac, before.RxFrac);
    QCOMPARE(mRecomputes, recomputes);
    QVERIFY(!w.CourseRxF()->isEnabled());
    QVERIFY(!EditFlagUp(w.CourseRxFLock()));
  }

  // Course buttons choose the active course; the inclusion text names the
  // course by number.
  void courseButtons() {
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gCourse[2].name = QStringLiteral("Boost");
      p.gCourse[2].include = true;
      p.gCourse[2].simulation = true;
    });
    const int before = mRecomputes;
    w.BevelButton2()->click();
    QCOMPARE(PlanNow().gCourseNum, 2);
    QCOMPARE(mRecomputes - before, 1);
    QVERIFY(w.BevelButton2()->isChecked());
    QVERIFY(!w.BevelButton0()->isChecked());
    QVERIFY(w.InclText()->toPlainText().startsWith(QStringLiteral("Course 3 is included as a simulation")));
    QCOMPARE(w.CourseTitle()->text(), QStringLiteral("Boost"));
    QVERIFY(!EditFlagUp(w.BevelButton2()));

    EditPlan([&](PlanState &p) { p.gCourse[2].include = false; });
    ShowPlanInWindow();
    QVERIFY(w.InclText()->toPlainText().startsWith(QStringLiteral("Course 3 is currently NOT included")));
    EditPlan([&](PlanState &p) {
      p.gCourse[2].include = true;
      p.gCourse[2].simulation = false;
      p.gCourse[2].sequence = Sequence(7);
    });
    ShowPlanInWindow();
    // The refresh's recompute lays the sequence out again: shown as stored.
    EditPlan([&](PlanState &p) { p.gCourse[2].sequence = Sequence(7); });
    OpenPlan::Get().SetCourseLock(2, PlanNow().gCourse[2].EBRTLockedField);
    QVERIFY(w.InclText()->toPlainText().startsWith(QStringLiteral("BEDn from Course 3 will be summed")));
    QCOMPARE(w.CourseSequence()->text(), QStringLiteral("?"));

    // The check boxes turn the stored flag over and recompute.
    const int flagsBefore = mRecomputes;
    w.CourseSimCheckBox()->click();
    QVERIFY(PlanNow().gCourse[2].simulation);
    w.CoursePlanCheckBox()->click();
    QVERIFY(PlanNow().gCourse[2].planComplete);
    w.CourseIncludeCheckBox()->click();
    QVERIFY(!PlanNow().gCourse[2].include);
    QCOMPARE(mRecomputes - flagsBefore + 1, 4);
  }

  // The radionuclide menu sets nuclide and RBE; a permanent implant's total
  // follows the new half-life.
  void radionuclideMenu_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("rbe");
    QTest::addColumn<QString>("halfLife");
    QTest::newRow("Co-60") << 0 << 60 << 1.0 << "5.26 years";
    QTest::newRow("Pd-103") << 1 << 103 << 1.9 << "17.0 days";
    QTest::newRow("I-125") << 2 << 125 << 1.4 << "59.4 days";
    QTest::newRow("Cs-137") << 3 << 137 << 1.0 << "30 years";
    QTest::newRow("Rn-222") << 6 << 222 << 1.0 << "3.8 days";
    QTest::newRow("Ra-226") << 7 << 226 << 1.0 << "1600 years";
  }
  void radionuclideMenu() {
    QFETCH(int, row);
    QFETCH(int, code);
    QFETCH(double, rbe);
    QFETCH(QString, halfLife);
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = kPerm;
      p.gCourse[0].doseRate = 10;
    });
    Refresh(w);
    const int before = mRecomputes;
    emit w.CourseIsotopeMenu()->activated(row);
    QCOMPARE(c.isotope, code);
    QCOMPARE(c.RBE, rbe);
    QCOMPARE(c.totalDose, 10 * 1.44 * GetIsotopeThalf(code));
    QCOMPARE(mRecomputes - before, 1);
    QCOMPARE(w.CourseThalfText()->text(), halfLife);
    QCOMPARE(w.CourseIsotopeMenu()->currentIndex(), row);
    QCOMPARE(w.CourseRBE()->text(), QString::number(rbe, 'f', 2));
  }

  // The modality sets the RBE that belongs to it and keeps every dose.
  void modalityMenu() {
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = kHDR;
      p.gCourse[0].isotope = 125;
      p.gCourse[0].RBE = 1.4;
    });
    Refresh(w);
    emit w.CourseTypeMenu()->activated(0); // EBRT
    QCOMPARE(c.type, 0);
    QCOMPARE(w.CourseRBE()->text(), QStringLiteral("1.00"));
    emit w.CourseTypeMenu()->activated(3); // HDR: no afterloader holds I-125
    QCOMPARE(c.type, 2);
    QCOMPARE(c.isotope, 192);
    QCOMPARE(c.RBE, 1.0);
    emit w.CourseTypeMenu()->activated(1); // SBRT
    QCOMPARE(c.type, 5);
    QCOMPARE(c.totalDose, 6000.0);
    QCOMPARE(c.numFractions, 30);
    // Showing the course's modality in the menu is not a choice.
    ShowPlanInWindow();
    QCOMPARE(w.CourseTypeMenu()->currentIndex(), 1);
    QCOMPARE(c.type, 5);
    QVERIFY(!EditFlagUp(w.CourseTypeMenu()));
  }

  // A course entered as a user enters it, with the keyboard: switched to HDR
  // it takes an afterloader's source and its RBE; LDR and Perm take the
  // RBE of the radionuclide the course holds. Each step as the menus show
  // it and the results give it.
  void modalityAndRadionuclideByKeys() {
    QelWndw &w = Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const RegimenClass &c = PlanNow().gCourse[0];
    QCOMPARE(c.isotope, 125); // a new course's
    struct Step {
      QComboBox *menu;
      int row;
      int type;
      int isotope;
      QString rbe;
    };
    // clang-format off
    const Step steps[] = {
        {w.CourseTypeMenu(), 3, kHDR, 192, u"1.00"_s},    // I-125 is no HDR source
        {w.CourseTypeMenu(), 4, kLDR, 192, u"1.00"_s},
        {w.CourseIsotopeMenu(), 2, kLDR, 125, u"1.40"_s},
        {w.CourseTypeMenu(), 5, kPerm, 125, u"1.40"_s},   // an implant keeps its seed
        {w.CourseTypeMenu(), 0, kEBRT, 125, u"1.00"_s},
        {w.CourseTypeMenu(), 3, kHDR, 192, u"1.00"_s},
        {w.CourseIsotopeMenu(), 0, kHDR, 60, u"1.00"_s},
        {w.CourseTypeMenu(), 1, kSBRT, 60, u"1.00"_s},
        {w.CourseTypeMenu(), 3, kHDR, 60, u"1.00"_s},     // Co-60 is kept
        {w.CourseIsotopeMenu(), 1, kHDR, 103, u"1.90"_s}, // a chosen nuclide is the user's
    };
    // clang-format on
    const int rows[] = {60, 103, 125, 137, 192, 198, 222, 226};
    for (const Step &s : steps) {
      ChooseRow(s.menu, s.row);
      const QString at = QString::number(int(&s - steps));
      QVERIFY2(c.type == s.type, qPrintable(at));
      QVERIFY2(c.isotope == s.isotope, qPrintable(at));
      QCOMPARE(w.CourseRBE()->text(), s.rbe);
      QCOMPARE(c.RBE, s.rbe.toDouble());
      QCOMPARE(rows[w.CourseIsotopeMenu()->currentIndex()], s.isotope);
      QCOMPARE(w.CourseTypeMenu()->currentIndex(), gCourseTypeToMenu[c.type]);
    }
  }

  // A typed dose rate is shown in its format once the radionuclide has been
  // chosen, as after every refresh.
  void doseRateShownAfterRadionuclide() {
    QelWndw &w = Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ChooseRow(w.CourseTypeMenu(), 5); // Perm
    TypeOver(w.CourseDoseRate(), u"7"_s);
    QTest::keyClick(w.CourseDoseRate(), Qt::Key_Tab);
    QCOMPARE(PlanNow().gCourse[0].doseRate, 7.0);
    QCOMPARE(w.CourseDoseRate()->text(), u"7"_s); // as typed while it is entered
    ChooseRow(w.CourseIsotopeMenu(), 1);          // Pd-103
    QCOMPARE(w.CourseDoseRate()->text(), u"7.00"_s);
    QCOMPARE(w.CourseRBE()->text(), u"1.90"_s);
    QCOMPARE(PlanNow().gCourse[0].totalDose, 7 * 1.44 * GetIsotopeThalf(103));
    QCOMPARE(w.CourseTD()->text(), FormatNumber(PlanNow().gCourse[0].totalDose, "#####.0"));
  }

  // The weekly schedule recounts the course's length before the recompute.
  void weeklySchedule() {
    QelWndw &w = Fresh();
    const RegimenClass &c = PlanNow().gCourse[0];
    Refresh(w);
    const int before = mRecomputes;
    emit w.CourseTxDaysPerWkMenu()->activated(2);
    QCOMPARE(c.TxDaysPerWk, 3);
    RegimenClass copy = c;
    QCOMPARE(c.numDays, CalcNumDays(copy, OpenPlan::Get().Calendar().Holidays()));
    const int threeDays = c.numDays;
    w.CourseBIDCheckBox()->click();
    QVERIFY(c.BID);
    QVERIFY(c.numDays < threeDays);
    QCOMPARE(mRecomputes - before, 2);
    // Showing the schedule is not a choice (the course's lock set as it
    // stands, to have the window show the course without a recompute).
    EditPlan([&](PlanState &p) { p.gCourse[0].TxDaysPerWk = 5; });
    OpenPlan::Get().SetCourseLock(0, c.EBRTLockedField);
    QCOMPARE(w.CourseTxDaysPerWkMenu()->currentIndex(), 4);
    QCOMPARE(c.TxDaysPerWk, 5);
    QVERIFY(w.CourseBIDCheckBox()->isChecked());
    QCOMPARE(mRecomputes - before, 2);
  }

  // The title stores every keystroke; the preset menu stores its item.
  void title() {
    QelWndw &w = Fresh();
    Type(w, u"CourseTitle"_s, u"Boost"_s);
    QCOMPARE(PlanNow().gCourse[0].name, QStringLiteral("Boost"));
    // The course list shows the new title at once, without a recompute.
    QCOMPARE(w.CourseListBox()->Cell(0, 1), QStringLiteral("Boost"));
    QAction item(QStringLiteral("Concomitant Boost"));
    emit w.CourseTitlePopupArrow()->ContextualMenuAction(&item);
    QCOMPARE(PlanNow().gCourse[0].name, QStringLiteral("Concomitant Boost"));
    QCOMPARE(w.CourseTitle()->text(), QStringLiteral("Concomitant Boost"));
    // Another course shown: its title is written, not stored anywhere.
    EditPlan([&](PlanState &p) { p.gCourse[1].name = QStringLiteral("Primary"); });
    w.BevelButton1()->click();
    QCOMPARE(PlanNow().gCourse[0].name, QStringLiteral("Concomitant Boost"));
    QCOMPARE(PlanNow().gCourse[1].name, QStringLiteral("Primary"));
  }

  // A value the program writes never re-enters the course, even after a
  // click into the field that no edit followed; and the click leaves no
  // flag behind.
  void programWritesNeverReenter() {
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gCourse[0].EBRTLockedField = kEBRTLockFractions;
      p.gCourse[1].EBRTLockedField = kEBRTLockFractions;
      p.gCourse[1].totalDose = 4500;
      p.gCourse[1].numFractions = 25;
      p.gCourse[1].RxFrac = 180;
    });
    Refresh(w);
    QTest::mouseClick(w.CourseTD(), Qt::LeftButton);
    QTest::keyClick(w.CourseRxF(), Qt::Key_A); // a refused key
    QCoreApplication::processEvents();
    QVERIFY(!EditFlagUp(w.CourseTD()));
    QVERIFY(!EditFlagUp(w.CourseRxF()));
    QCOMPARE(w.CourseRxF()->text(), QStringLiteral("200.0"));
    const int before = mRecomputes;
    w.BevelButton1()->click();
    QCOMPARE(w.CourseTD()->text(), QStringLiteral("4500.0"));
    QCOMPARE(PlanNow().gCourse[1].numFractions, 25);
    QCOMPARE(PlanNow().gCourse[1].RxFrac, 180.0);
    QCOMPARE(PlanNow().gCourse[0].totalDose, 6000.0);
    QCOMPARE(mRecomputes - before, 1); // the course choice only
    // Lock buttons and check boxes written by the refresh stay quiet too.
    QCOMPARE(PlanNow().gCourse[1].EBRTLockedField, 1);
  }
};

QTEST_MAIN(TestQelWndwCourse)
#include "test_qelwndw_course.moc"
