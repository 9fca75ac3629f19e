/*
 * Drives the planning window's biology controls and the biology sheet with simulated keys, clicks
 * and emitted signals, then checks what reached the open plan and what the widgets show. A typical
 * test takes a window from Fresh(), sets its starting state with EditPlanBio, calls
 * ShowPlanInWindow so the controls match, acts on a control and compares the plan with the fields.
 * The open plan, the tissue library lists and the recompute counter are shared by the whole run,
 * so tests set the values they rely on and compare counts by difference. The later tests open the
 * sheet, where edits stay apart from the plan until OK and are dropped on Cancel.
 */
#include "app/app.h"
#include "guiplanning.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/biology/biologywndw.h"
#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/planfile.h"
#include "platform/binarystream.h"
#include "refdata/tissue.h"
#include "services/planevents.h"
#include "state/globals.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a library entry whose course parameters are fixed, so tests can check them as constants
// after a choice. DT is 2 * ab, the same value a tied DT would take: for ab = 10 both give 20. The
// range lo to hi decides how far alpha/beta may later move before the tissue name is dropped.
QelClass Tissue(const QString &name, double ab, double lo, double hi, bool useK) {
  QelClass t;
  t.name = name;
  t.abRatio = ab;
  t.abRatioMin = lo;
  t.abRatioMax = hi;
  t.DT = 2 * ab;
  t.gaRatio = 5;
  t.alpha = 0.35;
  t.Tpot = 3.5;
  t.Thalf = 0.75;
  t.k = 0.9;
  t.Tk = 21;
  t.useK = useK;
  t.TDFdPower = 1.4;
  t.TDFTNPower = -0.11;
  t.LateRepair = 0.25;
  t.useLateRepair = true;
  t.useTminus1 = false;
  return t;
}

// The whole open plan as the plan file stores it.
QByteArray PlanBytes() {
  // Two snapshots compared byte for byte reveal a change in any stored value, without the test
  // having to name the fields.
  BinaryWriter out;
  SaveFile(&out, OpenPlan::Get().FileParts());
  return out.Data();
}

// The library tissue the plan names for the effects.
QString TissueName(bool acute) { return acute ? PlanBio().gAcuteName : PlanBio().gLateName; }

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot with a _data partner runs once per row, and its QFETCH names and
// types must match the columns added there.
class TestQelWndwBiology : public QObject {
  Q_OBJECT
private:
  // Owns the test environment, so it must outlive mEnv, which only points into it.
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;
  // Offers the biology sheet and wires it to the planning window, as at
  // start-up.
  QelApp *mApp = nullptr;
  // The plan's recomputes so far.
  int mRecomputes = 0;

  // Gets a window from the fixture and shows the plan in it, so that the controls agree with the
  // plan before a test acts. Tests that edit the plan afterwards call ShowPlanInWindow again
  // before they use the fields.
  QelWndw &Fresh() {
    QelWndw &w = mFixture->Fresh();
    ShowPlanInWindow();
    return w;
  }

  // Looks a child up by object name and type. A missing control aborts the run through qFatal, so
  // callers can use the result without a null check.
  template <typename T>
  static T *Find(QWidget &w, const QString &name) {
    T *c = w.findChild<T *>(name);
    if (!c)
      qFatal("no control %s", qPrintable(name));
    return c;
  }

  // Selecting everything first makes the first key replace the old text. The keys arrive one at a
  // time, so the field's handlers see each stage: 12.5 passes through 1, 12 and "12." before it is
  // complete. To continue an entry, tests call keyClicks directly instead.
  static void Type(QLineEdit *f, const QString &text) {
    f->setFocus();
    f->selectAll();
    QTest::keyClicks(f, text);
  }

  // Setting the index from code does not emit activated, which Qt reserves for a user's choice, so
  // the signal is emitted by hand. It is sent even when the row is already current, which the test
  // of choosing the same tissue twice depends on.
  static void ChooseRow(QComboBox *menu, int row) {
    menu->setCurrentIndex(row);
    emit menu->activated(row);
  }

  // Opens the sheet through the window's own button and picks it up from BiologyWndw::current().
  // Since current() must be null again before the next opening can be told apart, tests wait for
  // the sheet to go before they reopen it.
  BiologyWndw *OpenSheet(QelWndw &w) {
    QTest::mouseClick(w.StdBiologyBtn(), Qt::LeftButton);
    BiologyWndw *s = BiologyWndw::current();
    if (!s)
      qFatal("sheet did not open");
    return s;
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    mApp = new QelApp;
    // The counter runs on through all tests and is never reset, so a test saves its value first
    // and checks the difference.
    connect(&OpenPlan::Get(), &OpenPlan::recomputed, this, [this] { ++mRecomputes; });
  }
  void cleanupTestCase() {
    // Teardown runs in the reverse order of the setup: the windows close first, then the app
    // object goes, and the fixture with its environment goes last.
    ClosePlanningWindows();
    delete mApp;
    mFixture.reset();
  }

  // Typing alpha/beta drives a tied DT and the gamma/alpha shown.
  void abChain_data() {
    QTest::addColumn<int>("lqMode");
    QTest::addColumn<bool>("tied");
    QTest::addColumn<bool>("tangent");
    QTest::addColumn<double>("k");
    QTest::addColumn<QString>("dtShown");
    QTest::addColumn<QString>("gaShown");
    QTest::addColumn<bool>("dtEnabled");
    QTest::addColumn<bool>("gaEnabled");
    // With the tangent on, the expected gamma/alpha is k * (1 + 2 * DT / ab). For ab = 12.5, a
    // tied DT is 25, which gives 5.00 for k = 1 and 10.00 for k = 2; an untied DT of 20 gives
    // 4.20. With the tangent off, the stored 3 is shown unchanged.
    QTest::newRow("LQ-L tied tangent k=1") << 1 << true << true << 1.0 << "25.00"
                                           << "5.00" << false << false;
    QTest::newRow("LQ-L tied tangent k=2") << 1 << true << true << 2.0 << "25.00"
                                           << "10.00" << false << false;
    QTest::newRow("LQ-L untied tangent") << 1 << false << true << 1.0 << "20.00"
                                         << "4.20" << true << false;
    QTest::newRow("LQ-L untied free ga") << 1 << false << false << 1.0 << "20.00"
                                         << "3.00" << true << true;
    // In LQ mode both DT and gamma/alpha are disabled whatever the tie and tangent settings, but
    // they still show their values. In LQ-L mode DT is enabled when untied and gamma/alpha when
    // the tangent is off.
    QTest::newRow("LQ tied tangent") << 0 << true << true << 1.0 << "25.00"
                                     << "5.00" << false << false;
    QTest::newRow("LQ untied free ga") << 0 << false << false << 1.0 << "20.00"
                                       << "3.00" << false << false;
  }
  void abChain() {
    QFETCH(int, lqMode);
    QFETCH(bool, tied);
    QFETCH(bool, tangent);
    QFETCH(double, k);
    QFETCH(QString, dtShown);
    QFETCH(QString, gaShown);
    QFETCH(bool, dtEnabled);
    QFETCH(bool, gaEnabled);
    QelWndw &w = Fresh();
    // DT starts at 20 and gamma/alpha at 3, values that differ from the tied and tangent results,
    // so a field that failed to follow alpha/beta would be noticed.
    EditPlanBio([&](BiologyState &b) {
      b.gLQModeAcute = LQMode(lqMode);
      b.gUse2ABAcute = tied;
      b.gUseTangentAcute = tangent;
      b.gDTkAcute = k;
      b.gDTAcute = 20;
      b.gGARatioAcute = 3;
    });
    ShowPlanInWindow();
    Type(w.AlphaBetaField(), u"12.5"_s);
    QCOMPARE(PlanBio().gABAcute, 12.5);
    QCOMPARE(w.DTField()->text(), dtShown);
    // The plan's own DT must follow the tie as well, not just the text in the field: 2 * 12.5 = 25
    // when tied, the starting 20 otherwise.
    QCOMPARE(PlanBio().gDTAcute, tied ? 25.0 : 20.0);
    QCOMPARE(w.GARatioField()->text(), gaShown);
    QCOMPARE(w.DTField()->isEnabled(), dtEnabled);
    QCOMPARE(w.GARatioField()->isEnabled(), gaEnabled);
    QVERIFY(w.AlphaBetaField()->isEnabled());
    QCOMPARE(PlanBio().gABLate, 3.0); // the other reaction type is untouched
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // A zero alpha/beta is never stored: the text stays, the last good value
  // holds, and the next digit goes on from there.
  void zeroAlphaBetaHeld() {
    QelWndw &w = Fresh();
    EditPlanBio([&](BiologyState &b) { b.gLQModeAcute = kLQModeLQL; });
    ShowPlanInWindow();
    const int before = mRecomputes;
    Type(w.AlphaBetaField(), u"0"_s);
    QCOMPARE(PlanBio().gABAcute, 10.0);
    QCOMPARE(w.AlphaBetaField()->text(), QString(u"0"_s));
    // The refused zero must not cause a recompute either, since no plan value changed.
    QCOMPARE(mRecomputes, before);
    // The keys are appended to the 0 still in the field, so the text becomes 0.5. The tied DT
    // follows to 1.0, and gamma/alpha stays at 1 + 2 * 1.0 / 0.5 = 5.
    QTest::keyClicks(w.AlphaBetaField(), u".5"_s);
    QCOMPARE(PlanBio().gABAcute, 0.5);
    QCOMPARE(PlanBio().gDTAcute, 1.0);
    QCOMPARE(w.GARatioField()->text(), QString(u"5.00"_s));
    QCOMPARE(mEnv->ui.beeps, 0);
    // Two decimal points are refused with a beep, and the entry with them:
    // the alpha/beta and its tied DT are as before its first key.
    QTest::keyClicks(w.AlphaBetaField(), u"."_s);
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(w.AlphaBetaField()->text(), QString(u"10.00"_s));
    QCOMPARE(PlanBio().gABAcute, 10.0);
    QCOMPARE(PlanBio().gDTAcute, 20.0);
    // DT and gamma/alpha hold 0 the same way.
    EditPlanBio([&](BiologyState &b) {
      // DT and gamma/alpha accept typing only when they are neither tied nor derived from the
      // tangent, so both links are released first.
      b.gUse2ABAcute = false;
      b.gUseTangentAcute = false;
    });
    ShowPlanInWindow();
    Type(w.DTField(), u"0"_s);
    QCOMPARE(PlanBio().gDTAcute, 20.0);
    Type(w.GARatioField(), u"0"_s);
    QCOMPARE(PlanBio().gGARatioAcute, 5.0);
  }

  void arrows_data() {
    QTest::addColumn<QString>("arrows");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("larger");
    QTest::addColumn<double>("expected");
    // Alpha/beta moves by 0.1, or by 0.5 for the larger step, and stops at 0.1 going down: 0.4 -
    // 0.5 would be negative and becomes 0.1.
    QTest::newRow("ab down clamps") << "AlphaBetaArrows" << 0.15 << false << false << 0.1;
    QTest::newRow("ab ctrl down clamps") << "AlphaBetaArrows" << 0.4 << false << true << 0.1;
    QTest::newRow("ab 35 down") << "AlphaBetaArrows" << 35.0 << false << false << 34.9;
    // The upper limit of 30 applies only on the way up. A value already above it steps down
    // normally, 35 to 34.9, while an up step pulls it back to 30.
    QTest::newRow("ab 35 up") << "AlphaBetaArrows" << 35.0 << true << false << 30.0;
    QTest::newRow("ab ctrl up") << "AlphaBetaArrows" << 10.0 << true << true << 10.5;
    QTest::newRow("dt up") << "DTArrows" << 20.0 << true << false << 20.1;
    QTest::newRow("dt ctrl down clamps") << "DTArrows" << 0.3 << false << true << 0.1;
    // Gamma/alpha has its own limits, 10 at the top and 0.01 at the bottom, so both starting
    // values lie within one step of the end they test.
    QTest::newRow("ga ctrl up clamps") << "GARatioArrows" << 9.99 << true << true << 10.0;
    QTest::newRow("ga down clamps") << "GARatioArrows" << 0.015 << false << false << 0.01;
  }
  void arrows() {
    QFETCH(QString, arrows);
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(bool, larger);
    QFETCH(double, expected);
    QelWndw &w = Fresh();
    EditPlanBio([&](BiologyState &b) {
      // LQ-L mode with the tie and the tangent off leaves DT and gamma/alpha free, so the arrows
      // act on stored values and not on ones derived from alpha/beta.
      b.gLQModeAcute = kLQModeLQL;
      b.gUse2ABAcute = false;
      b.gUseTangentAcute = false;
    });
    if (arrows == u"AlphaBetaArrows"_s)
      EditPlanBio([&](BiologyState &b) { b.gABAcute = start; });
    else if (arrows == u"DTArrows"_s)
      EditPlanBio([&](BiologyState &b) { b.gDTAcute = start; });
    else
      EditPlanBio([&](BiologyState &b) { b.gGARatioAcute = start; });
    ShowPlanInWindow();
    auto *control = Find<UpDownArrows>(w, arrows);
    if (up)
      emit control->Up(larger);
    else
      emit control->Down(larger);
    const double got = arrows == u"AlphaBetaArrows"_s ? PlanBio().gABAcute
                       : arrows == u"DTArrows"_s      ? PlanBio().gDTAcute
                                                      : PlanBio().gGARatioAcute;
    // The steps are sums of decimal fractions that binary doubles cannot hold exactly, so the
    // result is compared within a tolerance, and a failure prints the value reached.
    QVERIFY2(qAbs(got - expected) < 1e-9, qPrintable(QString::number(got)));
  }

  void modelSwitch() {
    QelWndw &w = Fresh();
    EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
    ShowPlanInWindow();
    ChooseRow(w.BioModelMenu(), 1);
    QCOMPARE(PlanBio().gModel, 1);
    // The element type is spelled out because the controls are of different widget classes, from
    // which a braced list could not deduce one common pointer type.
    for (QWidget *c : std::initializer_list<QWidget *>{w.AcuteBtn(), w.LateBtn(), w.ProlifCheckBox(), w.GenericBtn(),
                                                       w.AlphaBetaField(), w.LQModeMenu(), w.ABMenu(), w.DTField()})
      QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    QVERIFY(w.StdBiologyBtn()->isEnabled());
    ChooseRow(w.BioModelMenu(), 0);
    QCOMPARE(PlanBio().gModel, 0);
    // DTField is left out here because its state also depends on the LQ mode and the tie, not on
    // the model alone.
    for (QWidget *c : std::initializer_list<QWidget *>{w.AcuteBtn(), w.LateBtn(), w.ProlifCheckBox(), w.GenericBtn(),
                                                       w.AlphaBetaField(), w.LQModeMenu(), w.ABMenu()})
      QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    // Repopulation was switched on before the model changed. Both the box and the plan must still
    // have it on, so disabling the controls must not clear the choice.
    QVERIFY(w.ProlifCheckBox()->isChecked());
    QVERIFY(PlanBio().gInclProlif);
  }

  void reactionSwitch() {
    QelWndw &w = Fresh();
    // The two reaction types get different modes and alpha/beta values, so each switch must
    // visibly change the fields. The DT of 5.00 expected for late effects is the tied 2 * 2.5.
    EditPlanBio([&](BiologyState &b) {
      b.gLQModeAcute = kLQModeLQL;
      b.gLQModeLate = kLQModeLQ;
      b.gABLate = 2.5;
    });
    ShowPlanInWindow();
    QTest::mouseClick(w.LateBtn(), Qt::LeftButton);
    QVERIFY(!PlanBio().gAcuteEffects);
    QCOMPARE(w.AlphaBetaField()->text(), QString(u"2.50"_s));
    QCOMPARE(w.DTField()->text(), QString(u"5.00"_s));
    QCOMPARE(w.LQModeMenu()->currentIndex(), 0);
    QCOMPARE(PlanBio().gABAcute, 10.0);
    QCOMPARE(PlanBio().gLQModeAcute, 1);
    QTest::mouseClick(w.AcuteBtn(), Qt::LeftButton);
    QVERIFY(PlanBio().gAcuteEffects);
    QCOMPARE(w.AlphaBetaField()->text(), QString(u"10.00"_s));
    QCOMPARE(w.LQModeMenu()->currentIndex(), 1);
    // A mode choice belongs to the reaction type shown.
    ChooseRow(w.LQModeMenu(), 0);
    // The late mode was already 0, so what matters is that the acute mode alone went from 1 to 0
    // while acute effects were shown.
    QCOMPARE(PlanBio().gLQModeAcute, 0);
    QCOMPARE(PlanBio().gLQModeLate, 0);
  }

  void repopulationBoxes() {
    QelWndw &w = Fresh();
    // The starting state is read from the plan, not assumed, so the checks hold whichever way the
    // new plan has the box set.
    const bool first = PlanBio().gInclProlif;
    const int before = mRecomputes;
    QTest::mouseClick(w.ProlifCheckBox(), Qt::LeftButton);
    QCOMPARE(PlanBio().gInclProlif, !first);
    QTest::mouseClick(w.ProlifCheckBox(), Qt::LeftButton);
    QCOMPARE(PlanBio().gInclProlif, first);
    // Each click costs exactly one recompute. This is checked before the explicit Recompute below,
    // which would add to the count.
    QCOMPARE(mRecomputes, before + 2);
    // Refreshes never toggle the global.
    ShowPlanInWindow();
    OpenPlan::Get().Recompute();
    QCOMPARE(PlanBio().gInclProlif, first);
    const bool generic = PlanBio().gGenericProlif;
    QTest::mouseClick(w.GenericBtn(), Qt::LeftButton);
    QCOMPARE(PlanBio().gGenericProlif, !generic);
    QCOMPARE(w.GenericBtn()->isChecked(), !generic);
  }

  // A library choice installs its values for the reaction shown and its
  // course parameters into every course and the ESC course.
  void tissueMenu_data() {
    QTest::addColumn<bool>("acute");
    QTest::newRow("acute") << true;
    QTest::newRow("late") << false;
  }
  void tissueMenu() {
    QFETCH(bool, acute);
    QelWndw &w = Fresh();
    gFileDataValid = true;
    // The library is filled before the window is refreshed so that the menu can list it. Row 0 is
    // "none" and library entries follow in order, which gives three rows for acute and two for
    // late, with row 1 the first tissue.
    gAcute = {Tissue(u"Skin"_s, 10, 8, 12, false), Tissue(u"Mucosa"_s, 9, 7, 11, true)};
    gLate = {Tissue(u"Cord"_s, 2, 1.5, 2.5, false)};
    EditPlanBio([&](BiologyState &b) {
      b.gGenericProlif = false;
      b.gAcuteEffects = acute;
      b.gLQModeAcute = b.gLQModeLate = kLQModeLQL;
    });
    ShowPlanInWindow();
    QCOMPARE(w.ABMenu()->count(), acute ? 3 : 2);
    QCOMPARE(w.ABMenu()->itemText(0), QString(u"none"_s));
    ChooseRow(w.ABMenu(), 1);
    const double ab = acute ? 10 : 2;
    QCOMPARE(GetABRatio(PlanBio(), acute), ab);
    QCOMPARE(GetDTDose(PlanBio(), acute), 2 * ab);
    QCOMPARE(acute ? PlanBio().gGARatioAcute : PlanBio().gGARatioLate, 5.0);
    QCOMPARE(TissueName(acute), acute ? QString(u"Skin"_s) : QString(u"Cord"_s));
    // The reaction type not shown keeps its alpha/beta from the new plan, 3 for late or 10 for
    // acute.
    QCOMPARE(GetABRatio(PlanBio(), !acute), acute ? 3.0 : 10.0);
    // A sample of courses stands for the whole set, together with the ESC course, which is held
    // apart from the plan's course array.
    for (const RegimenClass *c : std::initializer_list<const RegimenClass *>{
             &PlanNow().gCourse[0], &PlanNow().gCourse[5], &PlanNow().gCourse[7], &OpenPlan::Get().ESC().Course()}) {
      QCOMPARE(c->Alpha, 0.35);
      QCOMPARE(c->Tpot, 3.5);
      QCOMPARE(c->Thalf, 0.75);
      QCOMPARE(c->k, 0.9);
      QCOMPARE(c->Tk, 21.0);
      QCOMPARE(c->TDFdPower, 1.4);
      QCOMPARE(c->TDFTNPower, -0.11);
      QCOMPARE(c->LateRepair, 0.25);
      QVERIFY(c->useLateRepair);
      QVERIFY(!c->useTminus1);
    }
    QVERIFY(!PlanBio().gGenericProlif);
    QCOMPARE(w.AlphaBetaField()->text(), QString::number(ab, 'f', 2));
    QCOMPARE(w.ABMenu()->currentIndex(), 1);
    // Inside the range the choice stays, outside it drops to "none".
    // (bounds are inside; typing drops it at the first keystroke outside).
    auto *arrows = Find<UpDownArrows>(w, u"AlphaBetaArrows"_s);
    // Larger steps of 0.5 bring alpha/beta exactly to the upper bound: 10 + 4 * 0.5 = 12 for Skin
    // and 2 + 0.5 = 2.5 for Cord. The name must survive there, and the next small step, to 12.1 or
    // 2.6, drops it.
    for (int i = 0; i < (acute ? 4 : 1); ++i)
      emit arrows->Up(true);
    QCOMPARE(GetABRatio(PlanBio(), acute), acute ? 12.0 : 2.5);
    QCOMPARE(TissueName(acute), acute ? QString(u"Skin"_s) : QString(u"Cord"_s));
    emit arrows->Up(false);
    QCOMPARE(GetABRatio(PlanBio(), acute), acute ? 12.1 : 2.6);
    QCOMPARE(TissueName(acute), QString(u"none"_s));
    QCOMPARE(w.ABMenu()->currentIndex(), 0);
  }

  void tissueNoneAndGeneric() {
    QelWndw &w = Fresh();
    gFileDataValid = true;
    gAcute = {Tissue(u"Skin"_s, 10, 8, 12, false), Tissue(u"Mucosa"_s, 9, 7, 11, true)};
    EditPlanBio([&](BiologyState &b) { b.gGenericProlif = false; });
    // The recompute comes before the snapshot so that choosing "none" is the only thing that
    // happens between the two snapshots.
    OpenPlan::Get().Recompute();
    const QByteArray before = PlanBytes();
    ChooseRow(w.ABMenu(), 0);
    QCOMPARE(PlanBytes(), before);
    // Mucosa has useK set, and choosing it turns generic repopulation on. Skin, chosen next, has
    // it clear but does not turn the setting off again, so the flag works in one direction only.
    ChooseRow(w.ABMenu(), 2);
    QVERIFY(PlanBio().gGenericProlif);
    QVERIFY(w.GenericBtn()->isChecked());
    ChooseRow(w.ABMenu(), 1);
    QVERIFY(PlanBio().gGenericProlif);
    // Without the biology file the popup offers "none" alone, names kept.
    gFileDataValid = false;
    ShowPlanInWindow();
    QCOMPARE(w.ABMenu()->count(), 1);
    QCOMPARE(PlanBio().gAcuteName, QString(u"Skin"_s));
  }

  // Picking again the tissue already shown is no new choice: what was
  // edited since it was installed stays.
  void tissueRechosenKeepsEdits() {
    QelWndw &w = Fresh();
    gFileDataValid = true;
    gAcute = {Tissue(u"Skin"_s, 10, 8, 12, false), Tissue(u"Mucosa"_s, 9, 7, 11, false)};
    // The tie and the tangent are switched off so that DT and gamma/alpha can hold typed values
    // different from the library's 20 and 5.
    EditPlanBio([&](BiologyState &b) {
      b.gLQModeAcute = kLQModeLQL;
      b.gUse2ABAcute = false;
      b.gUseTangentAcute = false;
    });
    ShowPlanInWindow();
    ChooseRow(w.ABMenu(), 1);
    QCOMPARE(PlanBio().gDTAcute, 20.0);
    Type(w.DTField(), u"15"_s);
    QCOMPARE(PlanBio().gDTAcute, 15.0);
    Type(w.GARatioField(), u"4"_s);
    // Edits are also made outside the window's fields, in one course and in the ESC course,
    // because installing the tissue again would overwrite those too, with Tpot 3.5 and alpha 0.35.
    EditPlan([](PlanState &p) { p.gCourse[2].Tpot = 9; });
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.Alpha = 0.2;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    const int recomputes = mRecomputes;
    ChooseRow(w.ABMenu(), 1);
    QCOMPARE(PlanBio().gDTAcute, 15.0);
    QCOMPARE(PlanBio().gGARatioAcute, 4.0);
    QCOMPARE(PlanNow().gCourse[2].Tpot, 9.0);
    QCOMPARE(OpenPlan::Get().ESC().Course().Alpha, 0.2);
    // An unchanged recompute count shows that the repeated choice was ignored altogether, not
    // installed and then put back.
    QCOMPARE(mRecomputes, recomputes);
    QCOMPARE(TissueName(true), QString(u"Skin"_s));
    // Another tissue is a choice, and so is the same one once dropped.
    ChooseRow(w.ABMenu(), 2);
    QCOMPARE(PlanBio().gABAcute, 9.0);
    QCOMPARE(PlanNow().gCourse[2].Tpot, 3.5);
    // The first key, 2, already lies below Mucosa's range of 7 to 11, and 20 lies above it, so the
    // name becomes "none". Row 2 then counts as a new choice and installs 9 again.
    Type(w.AlphaBetaField(), u"20"_s);
    QCOMPARE(TissueName(true), QString(u"none"_s));
    ChooseRow(w.ABMenu(), 2);
    QCOMPARE(PlanBio().gABAcute, 9.0);
    QCOMPARE(w.AlphaBetaField()->text(), QString(u"9.00"_s));
  }

  // A tissue whose file entry leaves alpha/beta, DT or gamma/alpha at 0
  // installs the rest; the values the formulas divide by keep their last
  // good values.
  void tissueZeroValuesHold_data() {
    QTest::addColumn<bool>("tied");
    QTest::addColumn<double>("dt");
    // With a free DT the earlier 17 stays. With a tied DT the result is twice the alpha/beta that
    // was kept, 2 * 10 = 20, and not the stored 17.
    QTest::newRow("DT free") << false << 17.0;
    QTest::newRow("DT tied") << true << 20.0;
  }
  void tissueZeroValuesHold() {
    QFETCH(bool, tied);
    QFETCH(double, dt);
    QelWndw &w = Fresh();
    QelClass blank = Tissue(u"Blank"_s, 0, 0, 0, false);
    blank.DT = 0;
    blank.gaRatio = 0;
    // Tpot differs from the helper's usual 3.5, so finding 6 in the courses proves that the
    // entry's nonzero values were installed.
    blank.Tpot = 6;
    gFileDataValid = true;
    gLate = {blank};
    EditPlanBio([&](BiologyState &b) {
      b.gAcuteEffects = false;
      b.gLQModeLate = kLQModeLQL;
      b.gABLate = 10;
      b.gDTLate = 17;
      b.gGARatioLate = 3;
      b.gUse2ABLate = tied;
      b.gUseTangentLate = false;
    });
    ShowPlanInWindow();
    ChooseRow(w.ABMenu(), 1);
    // The tissue is still recorded as chosen, although the alpha/beta kept, 10, lies outside the
    // entry's range of 0 to 0.
    QCOMPARE(TissueName(false), QString(u"Blank"_s));
    QCOMPARE(PlanBio().gABLate, 10.0);
    QCOMPARE(GetDTDose(PlanBio(), false), dt);
    QCOMPARE(PlanBio().gGARatioLate, 3.0);
    QCOMPARE(PlanNow().gCourse[4].Tpot, 6.0);
    QCOMPARE(OpenPlan::Get().ESC().Course().Tpot, 6.0);
    QCOMPARE(w.AlphaBetaField()->text(), QString(u"10.00"_s));
    QCOMPARE(w.GARatioField()->text(), QString(u"3.00"_s));
  }

  // ---- The biology sheet from the planning window ----

  void sheetOkRecomputesOnce() {
    QelWndw &w = Fresh();
    const int before = mRecomputes;
    BiologyWndw *s = OpenSheet(w);
    QCOMPARE(s->pCourse, &PlanNow().gCourse[PlanNow().gCourseNum]);
    QCOMPARE(s->windowModality(), Qt::WindowModal);
    QSignalSpy changed(&OpenPlan::Get(), &OpenPlan::biologyChanged);
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    // OK reports one biology change and causes one recompute even when nothing in the sheet was
    // edited.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(mRecomputes, before + 1);
    // The check is retried while the event loop runs, since the sheet need not be gone the moment
    // the click returns.
    QTRY_VERIFY(!BiologyWndw::current());
  }

  // OK hands on every edit of the sheet, the courses a copy reached and the
  // slope modifier included, and the plan is recomputed once; before OK
  // nothing of the plan moved and no view was refreshed.
  void sheetOkAppliesEveryEditInOneRecompute() {
    QelWndw &w = Fresh();
    QCoreApplication::processEvents(); // the views' refresh of the new plan
    const QByteArray before = PlanBytes();
    // The spies are created only after the pending events have run, so refreshes belonging to the
    // new plan are not counted against the sheet.
    QSignalSpy recomputed(&OpenPlan::Get(), &OpenPlan::recomputed);
    QSignalSpy changed(&OpenPlan::Get(), &OpenPlan::biologyChanged);
    QSignalSpy plots(&PlanEvents::Get(), &PlanEvents::plotsNeedRefresh);
    BiologyWndw *s = OpenSheet(w);
    // The sheet is made active before typing so that its fields can take real keyboard focus.
    QApplication::setActiveWindow(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    Type(s->LQAlphaField(), u"0.45"_s);
    Type(s->LQTkField(), u"21"_s);
    Type(s->DTkField(), u"1.5"_s);
    QTest::mouseClick(s->LQUseKCheckBox(), Qt::LeftButton);
    QTest::mouseClick(s->CopyToAllBtn(), Qt::LeftButton);
    // Any refresh queued by the edits is delivered now, otherwise the zero count for plots could
    // pass merely because the event had not arrived yet.
    QCoreApplication::processEvents();
    QCOMPARE(PlanBytes(), before);
    QCOMPARE(recomputed.count(), 0);
    QCOMPARE(plots.count(), 0);
    // This reads the value from before the edit, because the plan does not change until OK. The
    // click on the check box must then leave the opposite value in every course examined.
    const bool useK = PlanNow().gCourse[0].useK;
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    QTRY_VERIFY(!BiologyWndw::current());
    QCOMPARE(recomputed.count(), 1);
    QCOMPARE(changed.count(), 1);
    for (const RegimenClass *c : {&PlanNow().gCourse[0], &PlanNow().gCourse[3], &OpenPlan::Get().ESC().Course()}) {
      QCOMPARE(c->Alpha, 0.45);
      QCOMPARE(c->Tk, 21.0);
      QCOMPARE(c->useK, !useK);
    }
    QCOMPARE(PlanBio().gDTkAcute, 1.5);
  }

  // The sheet never stores a DT k factor of 0; the gamma/alpha shown here
  // follows the factor the sheet was closed with.
  void sheetRefusesZeroK() {
    QelWndw &w = Fresh();
    EditPlanBio([&](BiologyState &b) {
      b.gLQModeAcute = kLQModeLQL;
      b.gUse2ABAcute = false;
      b.gUseTangentAcute = true;
      b.gABAcute = 10;
      b.gDTAcute = 20;
    });
    ShowPlanInWindow();
    QCOMPARE(w.GARatioField()->text(), QString(u"5.00"_s));
    BiologyWndw *s = OpenSheet(w);
    Type(s->DTkField(), u"0"_s);
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    // The typed 0 is discarded and the factor stays at 1, so gamma/alpha remains 1 + 2 * 20 / 10 =
    // 5. The second visit stores 2, which doubles it to 10.
    QCOMPARE(PlanBio().gDTkAcute, 1.0);
    QCOMPARE(w.GARatioField()->text(), QString(u"5.00"_s));
    QTRY_VERIFY(!BiologyWndw::current());
    s = OpenSheet(w);
    Type(s->DTkField(), u"2"_s);
    QTest::mouseClick(s->PushButton1(), Qt::LeftButton);
    QCOMPARE(PlanBio().gDTkAcute, 2.0);
    QCOMPARE(w.GARatioField()->text(), QString(u"10.00"_s));
    QTRY_VERIFY(!BiologyWndw::current());
  }

  // Cancel gives back every value the sheet can change, the courses a copy
  // wrote into included, and recomputes nothing.
  void sheetCancelRestoresExactly() {
    QelWndw &w = Fresh();
    EditPlan([](PlanState &p) {
      // These values have many decimals, so a Cancel that rebuilt them from rounded field text
      // would not restore them exactly and the comparison would fail.
      p.gCourse[0].Tk = 27.123456;
      p.gCourse[0].Alpha = 0.3333333;
    });
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    // The ESC course gets a Tpot of its own, so the 9 that the copy puts into the sheet's version
    // can be told from the plan's 7.77.
    esc.Tpot = 7.77;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    const QByteArray before = PlanBytes();
    const RegimenClass altBefore = OpenPlan::Get().ESC().Course();
    const int recomputes = mRecomputes;
    QSignalSpy changed(&OpenPlan::Get(), &OpenPlan::biologyChanged);
    BiologyWndw *s = OpenSheet(w);
    Type(s->LQAlphaField(), u"0.5"_s);
    Type(s->LQTpotField(), u"9"_s);
    Type(s->LQTkField(), u"30"_s);
    Type(s->LQLateRepairField(), u"0.4"_s);
    Type(s->DTkField(), u"1.5"_s);
    Type(s->TDFTNPower(), u"-0.2"_s);
    QTest::mouseClick(s->LQUseKCheckBox(), Qt::LeftButton);
    QTest::mouseClick(s->LQUseLateRepairCheckBox(), Qt::LeftButton);
    QTest::mouseClick(s->LQUseTminus1CheckBox(), Qt::LeftButton);
    QTest::mouseClick(s->CopyToAllBtn(), Qt::LeftButton);
    // The sheet holds the edits; the plan waits for OK.
    QCOMPARE(s->Edited().courses[0].Alpha, 0.5);
    QCOMPARE(s->Edited().courses[0].LateRepair, 0.4);
    QCOMPARE(s->Edited().dtkAcute, 1.5);
    QCOMPARE(s->Edited().courses[0].TDFTNPower, -0.2);
    QCOMPARE(s->Edited().courses[3].Alpha, 0.5);
    QCOMPARE(s->Edited().Of(OpenPlan::kESCCourse)->Tpot, 9.0);
    QCOMPARE(PlanBytes(), before);
    QCOMPARE(OpenPlan::Get().ESC().Course().Tpot, altBefore.Tpot);
    // Loading the defaults is one more change to the sheet that Cancel has to discard.
    QTest::mouseClick(s->DefaultBtn(), Qt::LeftButton);
    // Arm a field and leave it: the rewrite on Cancel is no entry.
    QTest::mouseClick(s->LQTkField(), Qt::LeftButton);
    QTest::mouseClick(s->PushButton2(), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(mRecomputes, recomputes);
    QCOMPARE(PlanBytes(), before);
    QCOMPARE(PlanNow().gCourse[0].Tk, 27.123456);
    QCOMPARE(OpenPlan::Get().ESC().Course().Tpot, altBefore.Tpot);
    QCOMPARE(OpenPlan::Get().ESC().Course().Alpha, altBefore.Alpha);
    QCOMPARE(OpenPlan::Get().ESC().Course().useK, altBefore.useK);
    QCOMPARE(PlanBio().gDTkAcute, 1.0);
  }
};

// Supplies main() and runs the slots of the class. The .moc include after it is needed because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestQelWndwBiology)
#include "test_qelwndw_biology.moc"
