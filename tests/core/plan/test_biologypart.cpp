#include "plan/planbiologypart.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A setter of the part with a value other than the start-up one.
struct Change {
  const char *name;
  std::function<bool(PlanBiologyPart &)> set;
};

const QList<Change> &Changes() {
  static const QList<Change> changes = {
      {"model", [](PlanBiologyPart &p) { return p.SetModel(kModelTDF); }},
      {"effects shown", [](PlanBiologyPart &p) { return p.SetAcuteEffects(false); }},
      {"proliferation", [](PlanBiologyPart &p) { return p.SetProliferation(true); }},
      {"generic proliferation", [](PlanBiologyPart &p) { return p.SetGenericProliferation(false); }},
      {"alpha/beta late", [](PlanBiologyPart &p) { return p.SetABRatio(false, 2.5); }},
      {"DT tie acute", [](PlanBiologyPart &p) { return p.SetUse2AB(true, false); }},
      {"k late", [](PlanBiologyPart &p) { return p.SetDTkFactor(false, 1.5); }},
      {"gamma/alpha acute", [](PlanBiologyPart &p) { return p.SetGARatio(true, 3); }},
      {"LQ mode late", [](PlanBiologyPart &p) { return p.SetLQMode(false, kLQModeLQL); }},
      {"tangent acute", [](PlanBiologyPart &p) { return p.SetUseTangent(true, false); }},
      {"tissue late", [](PlanBiologyPart &p) { return p.SetTissueName(false, u"Lung"_s); }},
      {"biology", [](PlanBiologyPart &p) { return p.SetBiology(Biology{.abAcute = 12}); }},
  };
  return changes;
}

} // namespace

class TestBiologyPart : public QObject {
  Q_OBJECT

private slots:
  // Each setter emits once when it changes the value and never when it
  // sets the value that stands.
  void settersEmitOnlyOnAChange_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < Changes().size(); ++i)
      QTest::newRow(Changes()[i].name) << i;
  }
  void settersEmitOnlyOnAChange() {
    QFETCH(int, index);
    PlanBiologyPart part;
    QSignalSpy changed(&part, &PlanBiologyPart::changed);
    QVERIFY(Changes()[index].set(part));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!(part.Value() == BiologyState{}));
    const BiologyState once = part.Value();
    QVERIFY(!Changes()[index].set(part));
    QCOMPARE(changed.count(), 1);
    QVERIFY(part.Value() == once);
  }

  // A DT tied to alpha/beta is stored as twice alpha/beta, whatever is
  // typed; untied, the value typed is taken.
  void tiedDTFollowsAlphaBeta() {
    PlanBiologyPart part;
    QSignalSpy changed(&part, &PlanBiologyPart::changed);
    part.SetABRatio(false, 4);
    QVERIFY(part.SetDTDose(false, 7.5));
    QCOMPARE(part.Value().gDTLate, 8.0);
    QVERIFY(!part.SetDTDose(false, 3));
    QCOMPARE(changed.count(), 2);
    part.SetUse2AB(false, false);
    QVERIFY(part.SetDTDose(false, 3));
    QCOMPARE(part.Value().gDTLate, 3.0);
  }

  // The whole group at once: one signal for any change, none for the same
  // value; a Biology leaves the names and the effects shown alone.
  void assignAndSetBiology() {
    PlanBiologyPart part;
    QSignalSpy changed(&part, &PlanBiologyPart::changed);
    BiologyState s;
    s.gABAcute = 8;
    s.gAcuteName = u"Skin"_s;
    s.gInclProlif = true;
    part.Assign(s);
    QCOMPARE(changed.count(), 1);
    QVERIFY(part.Value() == s);
    part.Assign(s);
    QCOMPARE(changed.count(), 1);

    QVERIFY(part.SetBiology(Biology{.model = kModelTDF, .abLate = 2}));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(part.Value().gModel, kModelTDF);
    QCOMPARE(part.Value().gABLate, 2.0);
    QCOMPARE(part.Value().gABAcute, 10.0);
    QCOMPARE(part.Value().gAcuteName, u"Skin"_s);
    QVERIFY(part.Value().gAcuteEffects);
  }

  // Reset gives the start-up values back without telling anyone.
  void resetIsSilent() {
    PlanBiologyPart part;
    part.SetAcuteEffects(false);
    part.SetTissueName(true, u"Skin"_s);
    QSignalSpy changed(&part, &PlanBiologyPart::changed);
    part.Reset();
    QCOMPARE(changed.count(), 0);
    QVERIFY(part.Value() == BiologyState{});
  }
};

QTEST_GUILESS_MAIN(TestBiologyPart)
#include "test_biologypart.moc"
