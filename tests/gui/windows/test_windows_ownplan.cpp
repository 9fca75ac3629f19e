// The windows on a plan of the test's own, beside the program's open plan:
// the planning window's BED box and documents, the ESC window's box and page
// and the Graphs window's page show the plan the window was handed, and the
// program's plan neither changes nor tells anything.

#include "guiownplan.h"
#include "guipdf.h"
#include "testsupport.h"
#include "windows/esc/escwndw.h"
#include "windows/planning/planningviews.h"
#include "windows/planning/qelwndw.h"
#include "windows/plot/plotwndw.h"

#include "plan/openplan.h"
#include "plot/plotkinds.h"
#include "services/printing.h"
#include "widgets/canvas.h"
#include "widgets/graphics.h"

#include <QPainter>

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Course 1 of `plan` made an included EBRT course of 30 x 200 cGy, then the
// plan recomputed (the ESC course solved for it).
void OneCourse(OpenPlan &plan) {
  PlanState state = plan.Courses().Value();
  RegimenClass &c = state.gCourse[0];
  c.type = RegimenClass::kEBRT;
  c.include = true;
  c.numFractions = 30;
  c.RxFrac = 200;
  c.totalDose = c.numFractions * c.RxFrac;
  plan.Courses().Assign(state);
  plan.Recompute();
}

// Whether `first` stands in `text` before `second`.
bool Before(const QString &text, const QString &first, const QString &second) {
  const qsizetype a = text.indexOf(first), b = text.indexOf(second);
  return a >= 0 && b >= 0 && a < b;
}

} // namespace

class TestWindowsOwnPlan : public QObject {
  Q_OBJECT
  std::unique_ptr<TestEnv> mEnv;
  std::unique_ptr<OwnPlanFixture> mFixture;

  OpenPlan &Own() { return mFixture->plan; }

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    if (QString missing; !PdfPrintout::ToolsInstalled(&missing))
      QSKIP(qPrintable(missing + u" missing"_s));
  }

  // The program's plan: empty, named, showing the acute effects. The test's
  // plan: one course, named otherwise, showing the late effects; both
  // recomputed before the fixture starts watching the program's.
  void init() {
    ResetProgramState();
    OpenPlan::Get().SetPatientField(PatientField::Name, u"Program Patient"_s);
    OpenPlan::Get().Recompute();
    mFixture = std::make_unique<OwnPlanFixture>();
    Own().SetPatientField(PatientField::Name, u"Own Patient"_s);
    Own().SetPlanOption(PlanOption::AcuteEffects, false);
    OneCourse(Own());
  }

  void cleanup() {
    if (mFixture)
      QVERIFY2(mFixture->ProgramPlanChanges().isEmpty(), qPrintable(mFixture->ProgramPlanChanges()));
    mFixture.reset();
  }

  // The BED box draws the texts of the plan it is handed, from that plan's
  // biology as well as its totals; the planning window's box shows its own
  // plan's late BED first.
  void bedBox() {
    const PlanningView::BEDBoxTexts own = PlanningView::GetBEDBoxTexts(Own(), Own().Totals());
    QVERIFY(own.main.startsWith(u"Late BED = "_s));
    QCOMPARE(own.mainSuffix, u"(3.0)"_s);
    QImage image(426, 84, QImage::Format_RGB32);
    {
      QPainter painter(&image);
      Graphics g(&painter, image.width(), image.height());
      QCOMPARE(PlanningView::DrawBEDBox(Own(), &g, Own().Totals()), own);
    }
    const std::unique_ptr<QelWndw> w = mFixture->Window<QelWndw>();
    const QString shown = mFixture->PaintedText(*w->BEDCanvas());
    QVERIFY2(shown.contains(own.main), qPrintable(shown));
    QVERIFY2(Before(shown, u"Late BED"_s, u"Acute BED"_s), qPrintable(shown));
  }

  // The planning window prints its own plan: the plan and the course
  // comparison documents name its patient and its course's dose.
  void documents() {
    const std::unique_ptr<QelWndw> w = mFixture->Window<QelWndw>();
    PrintableDocument *document = w->PrintedDocument();
    QVERIFY(document);
    const QString printed = mFixture->PrintedText(*document);
    QVERIFY2(printed.contains(u"Own Patient"_s), qPrintable(printed));
    QVERIFY2(!printed.contains(u"Program Patient"_s), qPrintable(printed));
    QVERIFY2(printed.contains(u"6000"_s), qPrintable(printed));
  }

  // The ESC window shows and prints the equivalent course of its own plan,
  // in that plan's late effects.
  void escPage() {
    const std::unique_ptr<ESCWndw> w = mFixture->Window<ESCWndw>();
    const ESCWndw::BEDBoxTexts box = ESCWndw::GetBEDBoxTexts(Own());
    QVERIFY2(box.value.contains(u"Late BED = "_s), qPrintable(box.value));
    const QString shown = mFixture->PaintedText(*w->AltBEDCanvas());
    QVERIFY2(shown.contains(u"Late BED"_s), qPrintable(shown));
    QVERIFY2(!shown.contains(u"Acute BED"_s), qPrintable(shown));
    PrintableDocument *document = w->PrintedDocument();
    QVERIFY(document);
    const QString printed = mFixture->PrintedText(*document);
    QVERIFY2(printed.contains(u"Own Patient"_s), qPrintable(printed));
    QVERIFY2(!printed.contains(u"Program Patient"_s), qPrintable(printed));
  }

  // The Graphs window draws and prints its own plan's plot: the page names
  // its patient, and the canvas's paint records the size with that plan.
  void graphs() {
    Own().Plot().ChoosePlot(kPlotConstTotalDose);
    const std::unique_ptr<PlotWndw> w = mFixture->Window<PlotWndw>();
    w->Event_Open();
    (void)w->Canvas1()->grab();
    QCOMPARE(Own().Plot().Value().gPlotWidth, w->Canvas1()->width());
    PrintableDocument *document = w->PrintedDocument();
    QVERIFY(document);
    const QString printed = mFixture->PrintedText(*document);
    QVERIFY2(printed.contains(u"Own Patient"_s), qPrintable(printed));
    QVERIFY2(printed.contains(u"Number of Fractions"_s), qPrintable(printed));
    QVERIFY2(!printed.contains(u"Program Patient"_s), qPrintable(printed));
  }
};

QTEST_MAIN(TestWindowsOwnPlan)
#include "test_windows_ownplan.moc"
