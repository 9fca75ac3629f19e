#include "plan/biologypart.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A setter of the part with a value other than the start-up one.
struct Change {
  const char *name;
  std::function<bool(BiologyPart &)> set;
};

const QList<Change> &Changes() {
  static const QList<Change> changes = {
      {"model", [](BiologyPart &p) { return p.SetModel(kModelTDF); }},
      {"effects shown", [](BiologyPart &p) { return p.SetAcuteEffects(false); }},
      {"proliferation", [](BiologyPart &p) { return p.SetProliferation(true); }},
      {"generic proliferation", [](BiologyPart &p) { return p.SetGenericProliferation(false); }},
      {"alpha/beta late", [](BiologyPart &p) { return p.SetABRatio(false, 2.5); }},
      {"DT tie acute", [](BiologyPart &p) { return p.SetUse2AB(true, false); }},
      {"k late", [](BiologyPart &p) { return p.SetDTkFactor(false, 1.5); }},
      {"gamma/alpha acute", [](BiologyPart &p) { return p.SetGARatio(true, 3); }},
      {"LQ mode late", [](BiologyPart &p) { return p.SetLQMode(false, kLQModeLQL); }},
      {"tangent acute", [](BiologyPart &p) { return p.SetUseTangent(true, false); }},
      {"tissue late", [](BiologyPart &p) { return p.SetTissueName(false, u"Lung"_s); }},
      {"biology", [](BiologyPart &p) { return p.SetBiology(Biology{.abAcute = 12}); }},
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
    BiologyPart part;
    QSignalSpy changed(&part, &BiologyPart::changed);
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
    BiologyPart part;
    QSignalSpy changed(&part, &BiologyPart::changed);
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
    BiologyPart part;
    QSignalSpy changed(&part, &BiologyPart::changed);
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
    BiologyPart part;
    part.SetAcuteEffects(false);
    part.SetTissueName(true, u"Skin"_s);
    QSignalSpy changed(&part, &BiologyPart::changed);
    part.Reset();
    QCOMPARE(changed.count(), 0);
    QVERIFY(part.Value() == BiologyState{});
  }
};

QTEST_GUILESS_MAIN(TestBiologyPart)
#include "test_biologypart.moc"
