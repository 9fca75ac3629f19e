/*
 * Checks the two printed documents, the plan and the course comparison, and the exported BED table
 * against numbers worked out in the tests. A typical test takes a fresh planning window, edits the
 * shared open plan and its biology, and calls Recompute before it prints, because the edits alone
 * are not relied on to refresh the results. Printing goes to a PDF whose page texts are read back
 * and searched for labels and values in reading order; two tests draw a page into an image and
 * count pixels instead. Dialogs are answered in advance through the test environment, so answers
 * must be set before the command that asks.
 */
#include "guipdf.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/canvas.h"
#include "widgets/graphics.h"
#include "widgets/menubar.h"
#include "windows/preview/previewwndw.h"

#include <QPainter>

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The first of the texts that is missing from `text` in this order, or "".
QString FirstOutOfOrder(const QString &text, const QStringList &texts) {
  // The search resumes behind the previous match, so a text listed twice must occur twice. In the
  // plan's list the second "100.0 %" has to come after "Calc BED to % of Rx"; the one printed for
  // the isodose line cannot satisfy it.
  qsizetype at = 0;
  for (const QString &t : texts) {
    const qsizetype found = text.indexOf(t, at);
    if (found < 0)
      return t;
    at = found + t.size();
  }
  return {};
}

// An included EBRT course of n fractions of d cGy.
void Course(int i, int n, double d) {
  // Sets only these fields and leaves the rest of the course as it was, so a test that wants
  // another type or a simulation must change it after this call. Doses are in cGy: 30 fractions of
  // 200 give a total of 6000. Nothing is recomputed here; the caller does that once all courses
  // are in.
  EditPlan([&](PlanState &p) {
    RegimenClass &c = p.gCourse[i];
    c.include = true;
    c.type = RegimenClass::kEBRT;
    c.numFractions = n;
    c.RxFrac = d;
    c.totalDose = n * d;
  });
}

// Uncorrected LQ BED of n fractions of d cGy, in Gy.
double LQ(int n, double dCGy, double ab) {
  // The ratio ab is in Gy, so the dose is converted first. 30 fractions of 200 cGy with a ratio of
  // 10 give 30 * 2 * (1 + 2 / 10) = 72 Gy.
  const double d = dCGy / 100.0;
  return n * d * (1.0 + d / ab);
}

} // namespace

// Holds one planning window fixture for the whole run; the tests share it and the program's global
// plan, so each sets up its own state at the start and must not count on what an earlier test
// left.
class TestQelWndwDocuments : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;
  // Points into mFixture, which owns it: valid from initTestCase until the fixture is reset in
  // cleanupTestCase.
  TestEnv *mEnv = nullptr;
  QTemporaryDir mDir;

  QelWndw &Fresh() { return mFixture->Fresh(); }

  // Prints what printing `w` prints and returns the pages' texts.
  QStringList Print(QWidget &w) {
    // The printer must be directed to the test's PDF before DoPrint runs, and the answers must be
    // waiting by then. When DoPrint returns false the list is empty; callers that take value(0)
    // then get an empty text, and their order check fails on its first entry instead of indexing
    // past the end.
    mPrintout.Direct(Printer());
    mEnv->ui.printAnswers = {true, true};
    if (!DoPrint(OpenPlan::Get(), &w))
      return {};
    return mPrintout.Pages();
  }
  PdfPrintout mPrintout;

private slots:
  // The PDF tools are checked once up front: a failure in initTestCase keeps Qt Test from running
  // the test functions, so a missing tool is reported by name and not as a row of wrong page
  // texts.
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    QString missing;
    QVERIFY2(PdfPrintout::ToolsInstalled(&missing), qPrintable(missing));
  }
  void cleanupTestCase() {
    // The preview window goes before the fixture is torn down, so that it does not outlive the
    // environment the tests ran it in. Asking exists() first avoids calling instance() for a
    // window that no test opened.
    if (PreviewWndw::exists())
      delete &PreviewWndw::instance();
    mFixture.reset();
  }

  // A page lists up to four included courses in ascending order, and -1 fills the unused places.
  // Six courses give 0 to 3 on page 1 and 4, 5, -1, -1 on page 2. Page 0 is treated as page 1 and
  // page 3 as page 2, but page 2 of a one-page plan is empty: the page number is not cut back to
  // the page count.
  void courseLists_data() {
    QTest::addColumn<QList<int>>("included");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("list");
    QTest::newRow("none") << QList<int>{} << 1 << 1 << QList<int>{-1, -1, -1, -1};
    QTest::newRow("1 3 6") << QList<int>{1, 3, 6} << 1 << 1 << QList<int>{1, 3, 6, -1};
    QTest::newRow("0-5 page 1") << QList<int>{0, 1, 2, 3, 4, 5} << 2 << 1 << QList<int>{0, 1, 2, 3};
    QTest::newRow("0-5 page 2") << QList<int>{0, 1, 2, 3, 4, 5} << 2 << 2 << QList<int>{4, 5, -1, -1};
    QTest::newRow("0-5 page 3") << QList<int>{0, 1, 2, 3, 4, 5} << 2 << 3 << QList<int>{4, 5, -1, -1};
    QTest::newRow("0-5 page 0") << QList<int>{0, 1, 2, 3, 4, 5} << 2 << 0 << QList<int>{0, 1, 2, 3};
    QTest::newRow("all page 2") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << 2 << 2 << QList<int>{4, 5, 6, 7};
    QTest::newRow("0-3 page 2") << QList<int>{0, 1, 2, 3} << 1 << 2 << QList<int>{-1, -1, -1, -1};
  }
  void courseLists() {
    QFETCH(QList<int>, included);
    QFETCH(int, pages);
    QFETCH(int, page);
    QFETCH(QList<int>, list);
    ResetProgramState();
    // Sets the flag of every course, off as well as on, so that no course included by the reset
    // state slips into the expected list.
    EditPlan([&](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i)
        p.gCourse[i].include = included.contains(i);
    });
    QCOMPARE(PlanningView::CountPages(OpenPlan::Get()), pages);
    // The 9s are neither -1 nor a course in any expected list, so an entry the call fails to write
    // shows up in the comparison. The fifth element is a guard behind the four that may be
    // written.
    int got[5] = {9, 9, 9, 9, 42};
    PlanningView::GetCourseList(OpenPlan::Get(), page, got);
    QCOMPARE((QList<int>{got[0], got[1], got[2], got[3]}), list);
    QCOMPARE(got[4], 42); // entries beyond the fourth are left alone
  }

  void planDocumentTextsInOrder() {
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    Course(0, 30, 200);
    OpenPlan::Get().Recompute();
    const QStringList pages = Print(w);
    QCOMPARE(pages.size(), 1);
    const QString text = pages[0];
    // Follows the page from top to bottom, each label with its value behind it. The same course
    // appears in both units: 30 fractions of 200.0 cGy are 6000 cGy in the course's row and 60.00
    // Gy in the totals.
    const QStringList order = {u"Biological model = LQ for acute reactions:"_s,
                               u"Alpha/Beta = 10.00 Gy"_s,
                               u"Gamma/Alpha = "_s,
                               u"IMR Plan:"_s,
                               u"Course 1"_s,
                               u"Title"_s,
                               u"Modality"_s,
                               u"EBRT"_s,
                               u"Brachytherapy:"_s,
                               u"Radionuclide"_s,
                               u"Thalf"_s,
                               u"Initial dose rate"_s,
                               u"LDR duration"_s,
                               u"Repair Thalf (hr)"_s,
                               u"# fractions"_s,
                               u"30"_s,
                               u"Rx fraction"_s,
                               u"200.0 cGy"_s,
                               u"Rx to % isodose line"_s,
                               u"100.0 %"_s,
                               u"Calc BED to % of Rx"_s,
                               u"100.0 %"_s,
                               u"Dose/fraction"_s,
                               u"200.0 cGy"_s,
                               u"Total dose"_s,
                               u"6000 cGy"_s,
                               u"RBE"_s,
                               u"1.00"_s,
                               u"BID"_s,
                               u"Sequence"_s,
                               u"Course days"_s,
                               u"Gap days"_s,
                               u"Acute BED"_s,
                               u"Late BED"_s,
                               u"Biologically e"_s,
                               u"Total acute BED = "_s,
                               u"Total late BED = "_s,
                               u"Absolute dose:"_s,
                               u"Total dose = 60.00 Gy"_s,
                               u"delivered over "_s,
                               u" page 1 of 1"_s};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + u"\n"_s + text));
    // The repopulation rows may appear only when the biology includes repopulation; the test
    // accepts either default.
    QVERIFY2(!text.contains(QStringLiteral("Repopulation:")) || PlanBio().gInclProlif, qPrintable(text));
    // "Rx dose/fraction" is the comparison's label; the plan document says "Rx fraction". Finding
    // it here would mean the wrong document was printed.
    QVERIFY(!text.contains(QStringLiteral("Rx dose/fraction")));
  }

  // The printed numbers are the model's: per course and in the totals,
  // worked out here from the LQ formula for two sequential courses without
  // repopulation.
  void planDocumentPrintsTheBED() {
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    // LQ() has no repopulation term, so the model's correction must be off for the two to agree.
    EditPlanBio([&](BiologyState &b) { b.gInclProlif = false; });
    Course(0, 30, 200);
    Course(1, 5, 300);
    OpenPlan::Get().Recompute();
    const double abA = GetABRatio(PlanBio(), true), abL = GetABRatio(PlanBio(), false);
    // With a ratio of 10 the acute values are 72 Gy and 5 * 3 * (1 + 3 / 10) = 19.5 Gy, together
    // 91.5 Gy.
    const double acute[2] = {LQ(30, 200, abA), LQ(5, 300, abA)};
    const double late[2] = {LQ(30, 200, abL), LQ(5, 300, abL)};
    // The model's own results are compared first, so that a failure further down points at the
    // printing and not at the calculation.
    for (int i = 0; i < 2; ++i) {
      QVERIFY(std::abs(PlanNow().gCourse[i].AcuteBED - acute[i]) < 1e-6);
      QVERIFY(std::abs(PlanNow().gCourse[i].LateBED - late[i]) < 1e-6);
    }
    const QString text = Print(w).value(0);
    // The texts are built with the number formats the page uses: one decimal in the course rows,
    // two in the totals. Total dose is 60 + 15 = 75 Gy.
    const QStringList order = {u"Acute BEDn"_s,
                               FormatNumber(acute[0], u"####.0"_s) + u" Gy"_s,
                               FormatNumber(acute[1], u"####.0"_s) + u" Gy"_s,
                               u"Late BEDn"_s,
                               FormatNumber(late[0], u"####.0"_s) + u" Gy"_s,
                               FormatNumber(late[1], u"####.0"_s) + u" Gy"_s,
                               u"Total acute BED = "_s + FormatNumber(acute[0] + acute[1], u"-####.00"_s) + u" Gy"_s,
                               u"Total late BED = "_s + FormatNumber(late[0] + late[1], u"-####.00"_s) + u" Gy"_s,
                               u"Total dose = 75.00 Gy"_s};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + u"\n"_s + text));
    // Pins one value to a literal. The other expectations follow whatever acute ratio the biology
    // holds; this one fails if that ratio is no longer 10 or the format changes.
    QCOMPARE(FormatNumber(acute[0], u"####.0"_s), QStringLiteral("72.0"));
  }

  // A TDF plan prints each course's TDF and the plan's, and no BED rows.
  void tdfPlanDocument() {
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
    Course(0, 30, 200);
    Course(1, 10, 250);
    OpenPlan::Get().Recompute();
    // Under the TDF model a course's AcuteBED field carries its TDF. Both must be above zero, or
    // the sum check that follows could pass with nothing calculated.
    QVERIFY(PlanNow().gCourse[0].AcuteBED > 0 && PlanNow().gCourse[1].AcuteBED > 0);
    QVERIFY(std::abs(TotalsNow().TDF() - (PlanNow().gCourse[0].AcuteBED + PlanNow().gCourse[1].AcuteBED)) < 1e-6);
    const QString text = Print(w).value(0);
    const QStringList order = {u"Biological model = TDF"_s,
                               u"TDFn"_s,
                               FormatNumber(PlanNow().gCourse[0].AcuteBED, u"####.0"_s),
                               FormatNumber(PlanNow().gCourse[1].AcuteBED, u"####.0"_s),
                               u"Biologically e"_s,
                               u"TDF = "_s + FormatNumber(TotalsNow().TDF(), u"-####.00"_s)};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + u"\n"_s + text));
    // The BED labels and the alpha/beta line belong to the LQ model and must be gone, not merely
    // joined by the TDF rows.
    QVERIFY(!text.contains(QStringLiteral("Acute BEDn")));
    QVERIFY(!text.contains(QStringLiteral("Total acute BED")));
    QVERIFY(!text.contains(QStringLiteral("Alpha/Beta")));
  }

  // With repopulation the rows of the chosen kind, and the correction the
  // model made to each course.
  void repopulationRows_data() {
    QTest::addColumn<bool>("generic");
    QTest::newRow("generic") << true;
    QTest::newRow("from Tpot") << false;
  }
  void repopulationRows() {
    QFETCH(bool, generic);
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    EditPlanBio([&](BiologyState &b) {
      b.gInclProlif = true;
      b.gGenericProlif = generic;
    });
    Course(0, 35, 200); // seven weeks: past the kick-off
    // Sets the parameters of both kinds in both runs, so the printed rows depend on the chosen
    // kind alone: Tk and k for the generic one, Alpha and Tpot for the other.
    EditPlan([&](PlanState &p) {
      p.gCourse[0].Tk = 21;
      p.gCourse[0].k = 0.9;
      p.gCourse[0].Alpha = 0.35;
      p.gCourse[0].Tpot = 3;
    });
    OpenPlan::Get().Recompute();
    // Without a correction the checks below would hold for a model that ignores repopulation.
    QVERIFY(PlanNow().gCourse[0].GetPC(PlanBio().gAcuteEffects) != 0);
    const QString text = Print(w).value(0);
    // GetPC gives the amount taken off, so the page shows it negated. "Brachytherapy:" closes the
    // list to make sure the repopulation rows stand above that section.
    const QStringList order =
        generic ? QStringList{u"Repopulation:"_s,
                              u"Tk"_s,
                              u"21.00 days"_s,
                              u"k"_s,
                              u"0.900"_s,
                              u"Correction"_s,
                              FormatNumber(-PlanNow().gCourse[0].GetPC(PlanBio().gAcuteEffects), u"-#####.00"_s),
                              u"Brachytherapy:"_s}
                : QStringList{u"Repopulation:"_s,
                              u"Alpha"_s,
                              u"0.350"_s,
                              u"Tpot"_s,
                              u"3.00 days"_s,
                              u"Correction"_s,
                              FormatNumber(-PlanNow().gCourse[0].GetPC(PlanBio().gAcuteEffects), u"-#####.00"_s),
                              u"Brachytherapy:"_s};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + u"\n"_s + text));
    // The course's BED is the LQ value less the correction.
    const double bed = LQ(35, 200, GetABRatio(PlanBio(), true)) - PlanNow().gCourse[0].GetPC(true);
    // Before the correction the acute value is 35 * 2 * (1 + 2 / 10) = 84 Gy with a ratio of 10;
    // the model must take off exactly what GetPC reports.
    QVERIFY(std::abs(PlanNow().gCourse[0].AcuteBED - bed) < 1e-6);
    QVERIFY2(text.contains(FormatNumber(bed, u"####.0"_s) + u" Gy"_s), qPrintable(text));
  }

  // A dose per fraction at or above the transition dose prints in the
  // warning red; below it, black.
  void rxFractionWarningRed_data() {
    // The 0.0 is a marker, not a dose: the transition dose depends on the biology, so the test
    // puts in the calculated value for that row.
    QTest::addColumn<double>("perFraction");
    QTest::addColumn<bool>("red");
    QTest::newRow("below") << 200.0 << false;
    QTest::newRow("at the transition dose") << 0.0 << true;
    QTest::newRow("above") << 2400.0 << true;
  }
  void rxFractionWarningRed() {
    QFETCH(double, perFraction);
    QFETCH(bool, red);
    Fresh();
    // Converted from Gy to cGy, the unit of RxFrac. It has to be above 200, or the "below" row
    // would not lie below it.
    const double dt = GetDTDose(PlanBio(), PlanBio().gAcuteEffects) * 100.0;
    QVERIFY(dt > 200);
    const double d = perFraction > 0 ? perFraction : dt;
    Course(0, 3, d);
    // Must follow Course(), which sets the type to EBRT.
    EditPlan([&](PlanState &p) { p.gCourse[0].type = RegimenClass::kSBRT; });
    OpenPlan::Get().Recompute();
    // Only pixels of exactly the warning colour are counted. At twice the size the strokes of the
    // digits are thicker, which leaves more pixels in the full colour and not blended with the
    // background at the edges.
    QImage page(PageWidth() * 2, PageHeight() * 2, QImage::Format_RGB32);
    {
      // The inner block ends the painter before the image is read.
      QPainter painter(&page);
      painter.scale(2, 2);
      Graphics g(&painter, PageWidth(), PageHeight());
      PlanningView::DrawPage(OpenPlan::Get(), &g, PageFrameOf(gPS), 1, 1);
    }
    int warning = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x)
        warning += QColor(page.pixel(x, y)) == QColor(192, 64, 64);
    QCOMPARE(warning > 0, red);
  }

  // A permanent implant has no sequence: "NA"; its total dose and BED print.
  void permanentImplantPrintsNA() {
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    Course(0, 25, 180);
    EditPlan([&](PlanState &p) {
      RegimenClass &perm = p.gCourse[1];
      perm.include = true;
      perm.type = RegimenClass::kPerm;
      perm.isotope = 125;
      perm.doseRate = 7;
      CalcCoursePermTotalDose(perm); // as entering the rate does
    });
    OpenPlan::Get().Recompute();
    const RegimenClass &perm = PlanNow().gCourse[1];
    // Shows that the total was derived from the rate. For I-125, with a half-life of about 59.4
    // days, 7 cGy/hr decaying completely gives 7 * 24 * 59.4 / 0.693, about 14400 cGy.
    QVERIFY(perm.totalDose > 14000);
    const QString text = Print(w).value(0);
    // 4500 cGy is the first course's 25 * 180; the implant's total must follow it in the same row,
    // in the second course's place.
    const QStringList order = {u"Radionuclide"_s,
                               u"I-125"_s,
                               u"Initial dose rate"_s,
                               u"7.00 cGy/hr"_s,
                               u"Total dose"_s,
                               u"4500 cGy"_s,
                               FormatNumber(perm.totalDose, u"#####"_s) + u" cGy"_s,
                               u"Sequence"_s,
                               u"NA"_s,
                               u"Acute BEDn"_s,
                               FormatNumber(perm.AcuteBED, u"####.0"_s) + u" Gy"_s};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + u"\n"_s + text));
  }

  // Four courses fill a page, so the fifth is the first to need a second one.
  void planDocumentPages_data() {
    QTest::addColumn<int>("courses");
    QTest::addColumn<int>("pages");
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("four") << 4 << 1;
    QTest::newRow("five") << 5 << 2;
  }
  void planDocumentPages() {
    QFETCH(int, courses);
    QFETCH(int, pages);
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    for (int i = 0; i < courses; ++i)
      Course(i, 10 + i, 200);
    OpenPlan::Get().Recompute();
    const QStringList printed = Print(w);
    QCOMPARE(printed.size(), pages);
    for (int p = 0; p < pages; ++p) {
      // Every page repeats the frame, the labels and the totals.
      QVERIFY(printed[p].contains(QStringLiteral(" page %1 of %2").arg(p + 1).arg(pages)));
      QVERIFY(printed[p].contains(QStringLiteral("Biological model = LQ")));
      QVERIFY(printed[p].contains(QStringLiteral("Total acute BED = ")));
      QVERIFY(printed[p].contains(QStringLiteral("Repair Thalf (hr)")));
    }
    // Course index i belongs on page i / 4, counted from 0: indexes 0 to 3 on the first page,
    // index 4, labelled "Course 5", on the second.
    for (int i = 0; i < courses; ++i)
      QVERIFY2(printed[i / 4].contains(QStringLiteral("Course %1").arg(i + 1)), qPrintable(printed[i / 4]));
    if (pages == 2)
      QVERIFY(!printed[1].contains(QStringLiteral("Course 1 ")));
  }

  // The window's Print button prints the plan whatever the preview last
  // showed, a number read from a plan file that names no document included.
  void printButtonPrintsThePlan_data() {
    // The numbers go into the plot settings as they are, 17 too, which stands for a value no
    // document has.
    QTest::addColumn<int>("shown");
    QTest::newRow("plan") << int(kDocPlan);
    QTest::newRow("comparison") << int(kDocCompareCourses);
    QTest::newRow("calendar, not registered") << int(kDocCalendar);
    QTest::newRow("out of range") << 17;
  }
  void printButtonPrintsThePlan() {
    QFETCH(int, shown);
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(shown);
    Course(0, 25, 180);
    OpenPlan::Get().Recompute();
    // The click is sent to the real button, so the window has to be on screen first.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mPrintout.Direct(Printer());
    mEnv->ui.printAnswers = {true};
    QTest::mouseClick(w.PrintBtn(), Qt::LeftButton);
    const QStringList pages = mPrintout.Pages();
    QCOMPARE(pages.size(), 1);
    // These texts identify the plan document: the comparison is checked elsewhere not to print
    // "Biologically e". 25 fractions of 180 cGy make the 45.00 Gy.
    QVERIFY2(pages[0].contains(QStringLiteral("Biologically e")), qPrintable(pages[0]));
    QVERIFY2(pages[0].contains(QStringLiteral("Total dose = 45.00 Gy")), qPrintable(pages[0]));
    QVERIFY2(pages[0].contains(QStringLiteral("Rx to % isodose line")), qPrintable(pages[0]));
    // Printing the plan must not change which document the preview is set to, not even when the
    // number is out of range.
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, shown);
    w.hide();
  }

  // The comparison of three courses, an external beam course, a simulation
  // and a permanent implant, in the layout of the comparison page.
  void comparisonDocumentShowsEveryCourse() {
    Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocCompareCourses);
    // The courses get 5, 6 and 7 fractions, so each cell in the fractions row can be told from its
    // neighbours.
    for (int i = 0; i < 3; ++i)
      Course(i, 5 + i, 300);
    EditPlan([&](PlanState &p) {
      p.gCourse[1].simulation = true;
      p.gCourse[2].type = RegimenClass::kPerm;
      p.gCourse[2].totalDose = 14500;
    });
    OpenPlan::Get().Recompute();
    // The comparison prints from the preview, which shows it.
    const QStringList pages = Print(PreviewWndw::instance());
    QCOMPARE(pages.size(), 1);
    const QString text = pages[0];
    for (int i = 1; i <= 3; ++i)
      QVERIFY2(text.contains(QStringLiteral("Course %1").arg(i)), qPrintable(text));
    const QStringList order = {u"Biological model = LQ for acute reactions:"_s,
                               u"Alpha/Beta = 10.00"_s,
                               u"IMR Plan:"_s,
                               u"Title"_s,
                               u"Modality"_s,
                               u"Brachytherapy:"_s,
                               u"Repair Thalf (hr)"_s,
                               u"# fractions"_s,
                               u"Rx dose/fraction"_s,
                               u"Dose/fraction"_s,
                               u"Total dose"_s,
                               u"RBE"_s,
                               u"BID"_s,
                               u"Course days"_s,
                               u"Gap days"_s,
                               u"Acute BED"_s,
                               u"Late BED"_s};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + u"\n"_s + text));
    QVERIFY(text.contains(QStringLiteral("Perm")));
    // The permanent implant (course 3) is given in no fractions: its cells
    // stay empty whatever its fields hold from external beam.
    QCOMPARE(PlanNow().gCourse[2].numFractions, 7);
    // Gives the first line that starts with the label, with runs of spaces reduced to one, so a
    // whole row can be compared whatever the column gaps. Matching at the start keeps
    // "Dose/fraction" apart from "Rx dose/fraction". An absent label gives an empty string, which
    // fails the comparison.
    const auto line = [&text](const QString &label) {
      for (const QString &l : text.split(u'\n'))
        if (l.trimmed().startsWith(label))
          return l.simplified();
      return QString();
    };
    // Only the first two courses have cells here; a 7 at the end would be the implant's leftover
    // fraction count.
    QCOMPARE(line(u"# fractions"_s), u"# fractions 5 6"_s);
    QCOMPARE(line(u"Rx dose/fraction"_s), u"Rx dose/fraction 300.0 cGy 300.0 cGy"_s);
    QCOMPARE(line(u"Dose/fraction"_s), u"Dose/fraction 300.0 cGy 300.0 cGy"_s);
    // What the plan document has and the comparison leaves out, down to the unit behind the
    // alpha/beta ratio.
    QVERIFY(!text.contains(QStringLiteral("Gamma/Alpha")));
    QVERIFY(!text.contains(QStringLiteral("Sequence")));
    QVERIFY(!text.contains(QStringLiteral("simulation only")));
    QVERIFY(!text.contains(QStringLiteral("Biologically e")));
    QVERIFY(!text.contains(QStringLiteral("Alpha/Beta = 10.00 Gy")));
  }

  // Saves one page of each document as a picture for people to look at.
  void renderedPages() {
    QelWndw &w = Fresh();
    Course(1, 3, 800);
    EditPlan([&](PlanState &p) {
      p.gCourse[1].type = RegimenClass::kSBRT;
      p.gCourse[1].simulation = true;
    });
    OpenPlan::Get().Recompute();
    for (int doc : {int(kDocPlan), int(kDocCompareCourses)}) {
      OpenPlan::Get().Plot().SetPreviewDocument(doc);
      const QString pdf =
          QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("gallery/Document%1.pdf").arg(doc));
      // The folder is made first because the printer does not create it.
      QDir().mkpath(QFileInfo(pdf).path());
      Printer().setOutputFormat(QPrinter::PdfFormat);
      Printer().setOutputFileName(pdf);
      mEnv->ui.printAnswers = {true, true};
      // The two windows are of different classes, so one branch is cast to QWidget to give the
      // conditional a common type.
      QVERIFY(DoPrint(OpenPlan::Get(), doc == kDocPlan ? static_cast<QWidget *>(&w) : &PreviewWndw::instance()));
      QVERIFY(QFile::exists(pdf));
    }
  }

  void previewListsAndShowsBoth() {
    Fresh();
    // Five courses, one more than fits a page, so both documents must report two pages.
    for (int i = 0; i < 5; ++i)
      Course(i, 10, 200);
    OpenPlan::Get().Recompute();
    PreviewWndw &p = PreviewWndw::instance();
    QList<int> listed;
    for (int i = 0; i < p.DocumentMenu->count(); ++i)
      listed << p.DocumentMenu->itemData(i).toInt();
    QVERIFY(listed.contains(int(kDocPlan)));
    QVERIFY(listed.contains(int(kDocCompareCourses)));
    for (int doc : {int(kDocPlan), int(kDocCompareCourses)}) {
      OpenPlan::Get().Plot().SetPreviewDocument(doc);
      // The page count is read after Validate, which brings the preview up to date with the
      // document just chosen.
      p.pageNum = 1;
      p.Validate();
      QCOMPARE(p.numPages, 2);
      // The page drawn: something dark on the white page.
      QImage image(PageWidth(), PageHeight(), QImage::Format_RGB32);
      // Red marks what the drawing does not cover: any red pixel left at the end means part of the
      // page was not painted.
      image.fill(Qt::red);
      {
        QPainter painter(&image);
        Graphics g(&painter, image.width(), image.height());
        DrawDocumentPage(&g, doc, 0, 0, 2, 2);
      }
      int dark = 0, red = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          dark += c.lightness() < 100;
          red += c == QColor(Qt::red);
        }
      // Several hundred dark pixels show that text and lines were drawn and not just a blank white
      // page.
      QVERIFY(dark > 500);
      QCOMPARE(red, 0);
    }
  }

  void exportTableOfDefaultCourse_data() {
    QTest::addColumn<bool>("acute");
    QTest::newRow("acute") << true;
    QTest::newRow("late") << false;
  }
  void exportTableOfDefaultCourse() {
    QFETCH(bool, acute);
    QelWndw &w = Fresh();
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = acute; });
    // the table computes with 100 % whatever the course says
    EditPlan([&](PlanState &p) { p.gCourse[0].doseRxPct = 80; });
    OpenPlan::Get().Recompute();
    // Kept to show at the end that the export, which has to work through 50 by 50 schedules,
    // leaves the plan's results alone.
    const double before = TotalsNow().acuteBED, totalBefore = PlanNow().gCourse[0].totalDose;
    const QString path = mDir.filePath(QStringLiteral("bed-%1.txt").arg(acute));
    mEnv->ui.saveFileAnswers = {path};
    // German writes a decimal comma, so a table that followed the default locale would hold
    // "20,00" and fail the header check.
    QLocale::setDefault(QLocale(QLocale::German)); // "." whatever the locale
    QVERIFY(MenuRouter::Dispatch(QStringLiteral("FileExport"), 0, &w));
    QLocale::setDefault(QLocale::c());
    QVERIFY(mEnv->ui.messages.isEmpty());
    QVERIFY(mEnv->ui.suggestedPaths.value(0).endsWith(QStringLiteral("QelBED.txt")));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Lines end in a carriage return alone. The file is opened without text translation so that
    // the bytes are seen as written.
    QVERIFY(!bytes.contains('\n'));
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\r'));
    // The last line is terminated too, so the split leaves one empty piece at the end, which is
    // dropped before counting.
    QCOMPARE(lines.last(), QString());
    lines.removeLast();
    // One header line and 50 rows, for 1 to 50 fractions; each line has a label cell and 50 doses
    // per fraction, from 20 to 1000 cGy in steps of 20.
    QCOMPARE(lines.size(), 51);
    QStringList header = lines[0].split(QLatin1Char('\t'));
    QCOMPARE(header.size(), 51);
    QCOMPARE(header[0], QStringLiteral("NumF|DpF"));
    QCOMPARE(header[1], QStringLiteral("20.00"));
    QCOMPARE(header[50], QStringLiteral("1000.00"));
    const double ab = acute ? PlanBio().gABAcute : PlanBio().gABLate;
    for (int n = 1; n <= 50; ++n) {
      const QStringList cells = lines[n].split(QLatin1Char('\t'));
      QCOMPARE(cells.size(), 51);
      QCOMPARE(cells[0], QString::number(n));
      // Every seventh column is enough and takes in both ends, 1 and 50. Row 10, column 8 is 10
      // fractions of 160 cGy: with a ratio of 10 that is 10 * 1.6 * 1.16 = 18.56.
      for (int j = 1; j <= 50; j += 7) {
        const QString expected = QString::number(LQ(n, 20.0 * j, ab), 'f', 2);
        QCOMPARE(cells[j], expected);
      }
    }
    // The plan is as it was.
    QCOMPARE(TotalsNow().acuteBED, before);
    QCOMPARE(PlanNow().gCourse[0].totalDose, totalBefore);
    // The table is computed with 100 %, so the course's own 80 % must still be there afterwards.
    QCOMPARE(PlanNow().gCourse[0].doseRxPct, 80.0);
  }

  void exportCancelledWritesNothing() {
    QelWndw &w = Fresh();
    // An empty path is the answer of a cancelled file dialog. Dispatch still returns true: it
    // tells that the command was handled, not that a file was written.
    mEnv->ui.saveFileAnswers = {QString()};
    QVERIFY(MenuRouter::Dispatch(QStringLiteral("FileExport"), 0, &w));
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  void exportFailureIsReported() {
    QelWndw &w = Fresh();
    // The folder does not exist, so the file cannot be opened for writing. The command counts as
    // handled here as well, and the failure reaches the user as exactly one message.
    mEnv->ui.saveFileAnswers = {mDir.filePath(QStringLiteral("no/such/folder/QelBED.txt"))};
    QVERIFY(MenuRouter::Dispatch(QStringLiteral("FileExport"), 0, &w));
    QCOMPARE(mEnv->ui.messages.size(), 1);
    QVERIFY(mEnv->ui.messages[0].contains(QStringLiteral("BED table could not be saved")));
  }

  void permanentImplantTableIsFlat() {
    Fresh();
    EditPlan([&](PlanState &p) {
      p.gCourse[0].type = RegimenClass::kPerm;
      p.gCourse[0].isotope = 125;
    });
    const QStringList lines = PlanningView::BEDTableLines(OpenPlan::Get());
    const QString first = lines[1].split(QLatin1Char('\t'))[1];
    // An empty cell would make the comparisons below pass with a table that holds no values.
    QVERIFY(!first.isEmpty());
    // A permanent implant has no fractions, so neither the row nor the column may change the
    // value. Rows 1, 14, 27 and 40 are sampled, with all 50 columns of each.
    for (int n = 1; n <= 50; n += 13) {
      const QStringList cells = lines[n].split(QLatin1Char('\t'));
      for (int j = 1; j <= 50; ++j)
        QCOMPARE(cells[j], first);
    }
  }
};

// Supplies main() with the application object the windows need. The moc output is included below
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestQelWndwDocuments)
#include "test_qelwndw_documents.moc"
