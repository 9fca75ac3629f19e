#include "testsupport.h"

#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/plotpart.h"
#include "state/globals.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One change of the plot part through one of its setters.
void Apply(PlotPart &part, const QString &setter) {
  if (setter == u"ChoosePlot")
    part.ChoosePlot(7);
  else if (setter == u"SetAutoAxes")
    part.SetAutoAxes(true, false);
  else if (setter == u"SetFont")
    part.SetFont(u"Courier"_s);
  else if (setter == u"SetFontSizeIndex")
    QVERIFY(part.SetFontSizeIndex(4));
  else if (setter == u"SetNTCPasBED")
    part.SetNTCPasBED(false);
  else
    QFAIL(qPrintable(u"no setter "_s + setter));
}

} // namespace

class TestPlotPart : public QObject {
  Q_OBJECT
  TestEnv mEnv;

private slots:
  void init() { ResetProgramState(); }

  // Each setter tells of a change once, and of the same value again never.
  void settersEmitOncePerChange_data() {
    QTest::addColumn<QString>("setter");
    for (const char *s : {"ChoosePlot", "SetAutoAxes", "SetFont", "SetFontSizeIndex", "SetNTCPasBED"})
      QTest::newRow(s) << QString::fromLatin1(s);
  }
  void settersEmitOncePerChange() {
    QFETCH(QString, setter);
    PlotPart part;
    const PlotState before = part.Value();
    QSignalSpy changed(&part, &PlotPart::changed);
    Apply(part, setter);
    QCOMPARE(changed.size(), 1);
    QVERIFY(!(part.Value() == before));
    const PlotState after = part.Value();
    Apply(part, setter);
    QCOMPARE(changed.size(), 1);
    QVERIFY(part.Value() == after);
  }

  void setterValues() {
    PlotPart part;
    part.ChoosePlot(42); // a plan file may name a kind no plot has: kept
    QCOMPARE(part.Value().gWhichPlot, 42);
    part.SetAutoAxes(true, false);
    QVERIFY(part.Value().gPlotAutoX);
    QVERIFY(!part.Value().gPlotAutoY);
    part.SetFont(u"Courier"_s);
    QCOMPARE(part.Value().gFontName, u"Courier"_s);
    part.SetFont(QString());
    QCOMPARE(part.Value().gFontName, u"System"_s);
  }

  // A size step that the size table does not hold changes nothing.
  void fontSizeIndexOutsideTheTableIsRefused_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("below") << -1;
    QTest::newRow("past the end") << int(gFontSizes.size());
  }
  void fontSizeIndexOutsideTheTableIsRefused() {
    QFETCH(int, index);
    PlotPart part;
    QVERIFY(part.SetFontSizeIndex(3));
    QSignalSpy changed(&part, &PlotPart::changed);
    QVERIFY(!part.SetFontSizeIndex(index));
    QCOMPARE(part.Value().gFontSizeIndex, 3);
    QCOMPARE(changed.size(), 0);
  }

  // The size is recorded while the plot paints: it never says changed(),
  // which repaints the plots, only sizeRecorded(), and that once.
  void recordedSizeNeverEmitsChanged() {
    PlotPart part;
    QSignalSpy changed(&part, &PlotPart::changed);
    QSignalSpy recorded(&part, &PlotPart::sizeRecorded);
    part.RecordSize(640, 480);
    QCOMPARE(part.Value().gPlotWidth, 640);
    QCOMPARE(part.Value().gPlotHeight, 480);
    part.RecordSize(640, 480);
    QCOMPARE(recorded.size(), 1);
    part.RecordSize(640, 481);
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(changed.size(), 0);
  }

  // The previewed document is told alone: no plot repaints for it, and a
  // plan that brings another document (with or without other plot settings)
  // tells the preview.
  void previewDocumentIsToldAlone() {
    PlotPart part;
    QSignalSpy changed(&part, &PlotPart::changed);
    QSignalSpy preview(&part, &PlotPart::previewDocumentChanged);
    part.SetPreviewDocument(2);
    part.SetPreviewDocument(2);
    QCOMPARE(part.Value().gWhichPreview, 2);
    QCOMPARE(preview.size(), 1);
    QCOMPARE(changed.size(), 0);

    PlotState other = part.Value();
    other.gWhichPreview = 4;
    part.Assign(other);
    QCOMPARE(preview.size(), 2);
    QCOMPARE(changed.size(), 0);

    other.gWhichPreview = 1;
    other.gWhichPlot = 3;
    part.Assign(other);
    QCOMPARE(part.Value().gWhichPreview, 1);
    QCOMPARE(preview.size(), 3);
    QCOMPARE(changed.size(), 1);

    other.gWhichPlot = 2;
    part.Assign(other);
    QCOMPARE(preview.size(), 3);
    QCOMPARE(changed.size(), 2);
  }

  void assignEmitsOnlyWhenTheValueDiffers() {
    PlotPart part;
    QSignalSpy changed(&part, &PlotPart::changed);
    part.Assign(part.Value());
    QCOMPARE(changed.size(), 0);
    PlotState edited = part.Value();
    edited.gIsoEffectPlotData[9].BED = 77; // deep inside the group
    edited.gBEDDashed[16] = true;
    part.Assign(edited);
    QCOMPARE(changed.size(), 1);
    QVERIFY(part.Value() == edited);
    part.Assign(edited);
    QCOMPARE(changed.size(), 1);
  }

  // Reset gives the start-up values again, stored curves included, and
  // tells no one.
  void resetGivesTheStartUpValuesSilently() {
    PlotPart part;
    const PlotState startUp = part.Value();
    QCOMPARE(startUp.gIsoEffectPlotData.size(), kNumIsoEffectCurves);
    for (int i = 0; i < kNumIsoEffectCurves; ++i)
      QCOMPARE(startUp.gIsoEffectPlotData[i].enable, i == 0);
    QVERIFY(startUp == StartupPlotState());

    PlotState edited = startUp;
    edited.gPlotLastX = 90;
    edited.gXData.append(5);
    edited.gIsoEffectPlotData.removeLast();
    part.Assign(edited);
    QSignalSpy changed(&part, &PlotPart::changed);
    part.Reset();
    QVERIFY(part.Value() == startUp);
    QCOMPARE(changed.size(), 0);
  }

  // A plan read from an image hands its plot settings to the part, which
  // tells of them; a refused image leaves the part as it was.
  void openHandsThePlotSettingsToThePart() {
    OpenPlan &plan = OpenPlan::Get();
    EditPlots([](PlotState &ps) {
      ps.gPlotLastX = 77;
      ps.gFontName = u"Courier"_s;
      ps.gXData = {1, 2};
      ps.gYData = {0.5, 0.25};
    });
    const PlotState saved = Plots();
    const QByteArray image = PlanImage();
    ResetProgramState();

    QSignalSpy changed(&plan.Plot(), &PlotPart::changed);
    QVERIFY(plan.Open(image));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(Plots().gPlotLastX, 77);
    QCOMPARE(Plots().gFontName, u"Courier"_s);
    QCOMPARE(Plots().gXData, (QList<double>{1, 2}));

    QVERIFY(!plan.Open(image.left(400)));
    QCOMPARE(changed.size(), 1);
    QVERIFY(Plots() == saved);
  }
};

QTEST_GUILESS_MAIN(TestPlotPart)
#include "test_plotpart.moc"
