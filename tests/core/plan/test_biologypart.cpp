// The plan's biology as a part of the open plan: nothing but the plan's
// commands can set it, and each command tells its change once, by the
// plan's biologyChanged(), with the part already holding the new value and
// the totals recomputed for it.

#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/coursebiology.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/planbiologypart.h"
#include "plan/recompute.h"
#include "refdata/tissue.h"
#include "state/globals.h"

#include <QtTest>

#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// Whether code outside the plan reaches any setter of the part: the seal
// is the compiler's, so it is checked when this file is compiled.
template <typename P>
constexpr bool kSettable = requires(P &p) {
  p.SetModel(kModelTDF);
}
|| requires(P &p) { p.SetAcuteEffects(false); }
|| requires(P &p) { p.SetProliferation(true); }
|| requires(P &p) { p.SetGenericProliferation(true); }
|| requires(P &p) { p.SetABRatio(false, 2.5); }
|| requires(P &p) { p.SetDTDose(false, 7.0); }
|| requires(P &p) { p.SetDTkFactor(false, 1.5); }
|| requires(P &p) { p.SetGARatio(false, 3.0); }
|| requires(P &p) { p.SetLQMode(false, kLQModeLQL); }
|| requires(P &p) { p.SetUse2AB(false, false); }
|| requires(P &p) { p.SetUseTangent(false, false); }
|| requires(P &p) { p.SetTissueName(false, QString()); }
|| requires(P &p) { p.SetBiology(Biology{}); };
static_assert(!kSettable<PlanBiologyPart>);
// No signal of its own: the plan's biologyChanged() is the one that tells.
static_assert(!std::is_base_of_v<QObject, PlanBiologyPart>);

using Command = std::function<void(OpenPlan &)>;

// Two included courses, the second an HDR boost (which reads the LQ-L
// settings), repopulation on.
void TwoCourses() {
  ResetProgramState();
  EditPlan([](PlanState &p) {
    p.gCourse[0].include = true;
    SetCourseFractions(p.gCourse[0], 25);
    RegimenClass &hdr = p.gCourse[1];
    hdr.include = true;
    hdr.type = RegimenClass::kHDR;
    hdr.numFractions = 3;
    hdr.RxFrac = 1800;
    hdr.totalDose = 5400;
    hdr.startDate = p.gCourse[0].startDate.AddDays(40);
  });
  EditPlanBio([](BiologyState &b) { b.gInclProlif = true; });
  gLate = {[] {
    QelClass t;
    t.name = u"Rectum"_s;
    t.abRatio = 3.9;
    t.abRatioMin = 3;
    t.abRatioMax = 5;
    t.DT = 7.8;
    t.gaRatio = 4;
    return t;
  }()};
  gFileDataValid = true;
}

// What a fresh recompute of the plan as it stands gives.
PlanTotals Recomputed() {
  PlanState copy = PlanNow();
  return RecomputePlan(copy.gCourse, OpenPlan::Get().DoseBiology(), OpenPlan::Get().Calendar().Holidays());
}

} // namespace

class TestBiologyPart : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() { delete mEnv; }

  // Every command that changes a number the BED or the ESC solve reads:
  // told once, after the part holds it, and the totals are those of the
  // plan as it now stands. A tissue's name alone changes no number and
  // recomputes nothing.
  void eachCommandIsToldOnce_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("recomputes");
    using C = Command;
    QTest::newRow("model") << C([](OpenPlan &p) { p.SetPlanModel(kModelTDF); }) << true;
    QTest::newRow("effects shown (the ESC target)")
        << C([](OpenPlan &p) { p.SetPlanOption(PlanOption::AcuteEffects, false); }) << true;
    QTest::newRow("proliferation") << C([](OpenPlan &p) { p.SetPlanOption(PlanOption::Proliferation, false); }) << true;
    QTest::newRow("generic proliferation")
        << C([](OpenPlan &p) { p.SetPlanOption(PlanOption::GenericProliferation, false); }) << true;
    QTest::newRow("late alpha/beta") << C([](OpenPlan &p) { p.SetPlanValue(false, PlanBiologyValue::ABRatio, 2.5); })
                                     << true;
    QTest::newRow("DT tie") << C([](OpenPlan &p) { p.SetPlanSwitch(true, PlanBiologySwitch::Use2AB, false); }) << true;
    QTest::newRow("late gamma/alpha") << C([](OpenPlan &p) { p.SetPlanValue(false, PlanBiologyValue::GARatio, 3); })
                                      << true;
    QTest::newRow("acute LQ-L") << C([](OpenPlan &p) { p.SetPlanLQMode(true, kLQModeLQL); }) << true;
    QTest::newRow("late tangent") << C([](OpenPlan &p) {
      p.SetPlanSwitch(false, PlanBiologySwitch::UseTangent, false);
    }) << true;
    QTest::newRow("library tissue") << C([](OpenPlan &p) { p.SetPlanTissue(false, u"Rectum"_s); }) << true;
    QTest::newRow("library tissue's name alone")
        << C([](OpenPlan &p) { p.SetPlanTissue(false, u"Rectum"_s, TissueTake::NameOnly); }) << false;
    QTest::newRow("plot settings' alpha/beta") << C([](OpenPlan &p) {
      const PlotBiology opening = p.ShownPlotBiology();
      PlotBiology edited = opening;
      edited.abRatio = 7;
      p.ApplyPlotBiologyEdits(opening, edited);
    }) << true;
    QTest::newRow("biology sheet's k") << C([](OpenPlan &p) {
      CourseBiologies b = SheetBiology(p);
      b.dtkLate = 1.4;
      p.ApplySheetBiology(0, b);
    }) << true;
  }
  void eachCommandIsToldOnce() {
    QFETCH(Command, command);
    QFETCH(bool, recomputes);
    TwoCourses();
    OpenPlan &plan = OpenPlan::Get();
    plan.Recompute();
    const BiologyState before = PlanBio();
    int told = 0, recomputed = 0;
    bool heldWhenTold = false;
    QObject context;
    connect(&plan, &OpenPlan::biologyChanged, &context, [&] {
      ++told;
      heldWhenTold = !(PlanBio() == before);
    });
    connect(&plan, &OpenPlan::recomputed, &context, [&] { ++recomputed; });
    command(plan);
    QVERIFY(!(PlanBio() == before));
    QCOMPARE(told, 1);
    QVERIFY(heldWhenTold);
    QCOMPARE(recomputed, recomputes ? 1 : 0);
    QVERIFY(TotalsNow() == Recomputed());
  }

  // Assign takes a whole group as a plan image brings it, and Reset the
  // start-up values; neither tells anything, as the command that calls it
  // does.
  void assignAndReset() {
    PlanBiologyPart part;
    BiologyState s;
    s.gABAcute = 8;
    s.gAcuteName = u"Skin"_s;
    s.gInclProlif = true;
    part.Assign(s);
    QVERIFY(part.Value() == s);
    part.Reset();
    QVERIFY(part.Value() == BiologyState{});
  }

  // A Biology carries every setting but the names and the effects shown.
  void takeBiology() {
    BiologyState s;
    s.gAcuteName = u"Skin"_s;
    s.gAcuteEffects = false;
    TakeBiology(s, Biology{.model = kModelTDF, .abLate = 2});
    QCOMPARE(s.gModel, kModelTDF);
    QCOMPARE(s.gABLate, 2.0);
    QCOMPARE(s.gABAcute, 10.0);
    QCOMPARE(s.gAcuteName, u"Skin"_s);
    QVERIFY(!s.gAcuteEffects);
    QVERIFY(BiologyOf(s) == (Biology{.model = kModelTDF, .abLate = 2}));
  }
};

QTEST_GUILESS_MAIN(TestBiologyPart)
#include "test_biologypart.moc"
