#include "guipdf.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "model/regimen.h"
#include "platform/uiseam.h"
#include "windows/preview/previewwndw.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/canvas.h"
#include "widgets/graphics.h"

#include <QPainter>

#include <QComboBox>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The first of the texts that is missing from `text` in this order, or "".
QString FirstOutOfOrder(const QString &text, const QStringList &texts) {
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
  RegimenClass &c = gCourse[i];
  c.include = true;
  c.type = RegimenClass::kEBRT;
  c.numFractions = n;
  c.RxFrac = d;
  c.totalDose = n * d;
}

// Uncorrected LQ BED of n fractions of d cGy, in Gy.
double LQ(int n, double dCGy, double ab) {
  const double d = dCGy / 100.0;
  return n * d * (1.0 + d / ab);
}

} // namespace

class TestQelWndwDocuments : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;
  QTemporaryDir mDir;

  QelWndw &Fresh() { return mFixture->Fresh(); }

  // Prints the planning window's document (gWhichPreview) and returns its pages.
  QStringList Print(QelWndw &w) {
    mPrintout.Direct(Printer());
    mEnv->ui.printAnswers = {true, true};
    if (!DoPrint(&w))
      return {};
    return mPrintout.Pages();
  }
  PdfPrintout mPrintout;

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    QString missing;
    QVERIFY2(PdfPrintout::ToolsInstalled(&missing), qPrintable(missing));
  }
  void cleanupTestCase() {
    if (PreviewWndw::exists())
      delete &PreviewWndw::instance();
    mFixture.reset();
  }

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
    InitGlobals();
    for (int i = 0; i < kNumCourses; ++i)
      gCourse[i].include = included.contains(i);
    QCOMPARE(QelWndw::CountPages(), pages);
    int got[5] = {9, 9, 9, 9, 42};
    QelWndw::GetCourseList(page, got);
    QCOMPARE((QList<int>{got[0], got[1], got[2], got[3]}), list);
    QCOMPARE(got[4], 42); // entries beyond the fourth are left alone
  }

  void planDocumentTextsInOrder() {
    QelWndw &w = Fresh();
    gWhichPreview = kDocPlan;
    Course(0, 30, 200);
    w.HandleTRChanged();
    const QStringList pages = Print(w);
    QCOMPARE(pages.size(), 1);
    const QString text = pages[0];
    const QStringList order = {
        "Biological model = LQ for acute reactions:", "Alpha/Beta = 10.00 Gy", "Gamma/Alpha = ",
        "IMR Plan:", "Course 1", "Title", "Modality", "EBRT", "Brachytherapy:", "Radionuclide", "Thalf",
        "Initial dose rate", "LDR duration", "Repair Thalf (hr)", "# fractions", "30", "Rx fraction", "200.0 cGy",
        "Rx to % isodose line", "100.0 %", "Calc BED to % of Rx", "100.0 %", "Dose/fraction", "200.0 cGy",
        "Total dose", "6000 cGy", "RBE", "1.00", "BID", "Sequence", "Course days", "Gap days", "Acute BED",
        "Late BED", "Biologically e", "Total acute BED = ", "Total late BED = ", "Absolute dose:",
        "Total dose = 60.00 Gy", "delivered over ", " page 1 of 1"};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + "\n" + text));
    QVERIFY2(!text.contains(QStringLiteral("Repopulation:")) || gInclProlif, qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Rx dose/fraction")));
  }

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
    gWhichPreview = kDocPlan;
    for (int i = 0; i < courses; ++i)
      Course(i, 10 + i, 200);
    w.HandleTRChanged();
    const QStringList printed = Print(w);
    QCOMPARE(printed.size(), pages);
    for (int p = 0; p < pages; ++p) {
      // Every page repeats the frame, the labels and the totals.
      QVERIFY(printed[p].contains(QStringLiteral(" page %1 of %2").arg(p + 1).arg(pages)));
      QVERIFY(printed[p].contains(QStringLiteral("Biological model = LQ")));
      QVERIFY(printed[p].contains(QStringLiteral("Total acute BED = ")));
      QVERIFY(printed[p].contains(QStringLiteral("Repair Thalf (hr)")));
    }
    for (int i = 0; i < courses; ++i)
      QVERIFY2(printed[i / 4].contains(QStringLiteral("Course %1").arg(i + 1)), qPrintable(printed[i / 4]));
    if (pages == 2)
      QVERIFY(!printed[1].contains(QStringLiteral("Course 1 ")));
  }

  void comparisonDocumentShowsEveryCourse() {
    QelWndw &w = Fresh();
    gWhichPreview = kDocCompareCourses;
    for (int i = 0; i < 3; ++i)
      Course(i, 5 + i, 300);
    gCourse[1].simulation = true;
    gCourse[2].type = RegimenClass::kPerm;
    gCourse[2].totalDose = 14500;
    w.HandleTRChanged();
    const QStringList pages = Print(w);
    QCOMPARE(pages.size(), 1);
    const QString text = pages[0];
    for (int i = 1; i <= 3; ++i)
      QVERIFY2(text.contains(QStringLiteral("Course %1").arg(i)), qPrintable(text));
    const QStringList order = {"Biological model = LQ for acute reactions:", "Alpha/Beta = 10.00", "IMR Plan:",
                               "Title", "Modality", "Brachytherapy:", "Repair Thalf (hr)", "# fractions",
                               "Rx dose/fraction", "Dose/fraction", "Total dose", "RBE", "BID", "Course days",
                               "Gap days", "Acute BED", "Late BED"};
    QVERIFY2(FirstOutOfOrder(text, order).isEmpty(), qPrintable(FirstOutOfOrder(text, order) + "\n" + text));
    QVERIFY(text.contains(QStringLiteral("Perm")));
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
    gCourse[1].type = RegimenClass::kSBRT;
    gCourse[1].simulation = true;
    w.HandleTRChanged();
    for (int doc : {int(kDocPlan), int(kDocCompareCourses)}) {
      gWhichPreview = doc;
      const QString pdf = QDir(QCoreApplication::applicationDirPath())
                              .filePath(QStringLiteral("gallery/Document%1.pdf").arg(doc));
      QDir().mkpath(QFileInfo(pdf).path());
      Printer().setOutputFormat(QPrinter::PdfFormat);
      Printer().setOutputFileName(pdf);
      mEnv->ui.printAnswers = {true, true};
      QVERIFY(DoPrint(&w));
      QVERIFY(QFile::exists(pdf));
    }
  }

  void previewListsAndShowsBoth() {
    QelWndw &w = Fresh();
    for (int i = 0; i < 5; ++i)
      Course(i, 10, 200);
    w.HandleTRChanged();
    PreviewWndw &p = PreviewWndw::instance();
    QList<int> listed;
    for (int i = 0; i < p.DocumentMenu->count(); ++i)
      listed << p.DocumentMenu->itemData(i).toInt();
    QVERIFY(listed.contains(int(kDocPlan)));
    QVERIFY(listed.contains(int(kDocCompareCourses)));
    for (int doc : {int(kDocPlan), int(kDocCompareCourses)}) {
      gWhichPreview = doc;
      p.pageNum = 1;
      p.Validate();
      QCOMPARE(p.numPages, 2);
      // The page drawn: something dark on the white page.
      QImage image(PageWidth(), PageHeight(), QImage::Format_RGB32);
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
    gAcuteEffects = acute;
    gCourse[0].doseRxPct = 80; // the table computes with 100 % whatever the course says
    w.HandleTRChanged();
    const double before = gAcuteBED, totalBefore = gCourse[0].totalDose;
    const QString path = mDir.filePath(QStringLiteral("bed-%1.txt").arg(acute));
    mEnv->ui.saveFileAnswers = {path};
    QLocale::setDefault(QLocale(QLocale::German)); // "." whatever the locale
    QVERIFY(w.FileExport());
    QLocale::setDefault(QLocale::c());
    QVERIFY(mEnv->ui.messages.isEmpty());
    QVERIFY(mEnv->ui.suggestedPaths.value(0).endsWith(QStringLiteral("QelBED.txt")));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains('\n'));
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\r'));
    QCOMPARE(lines.last(), QString());
    lines.removeLast();
    QCOMPARE(lines.size(), 51);
    QStringList header = lines[0].split(QLatin1Char('\t'));
    QCOMPARE(header.size(), 51);
    QCOMPARE(header[0], QStringLiteral("NumF|DpF"));
    QCOMPARE(header[1], QStringLiteral("20.00"));
    QCOMPARE(header[50], QStringLiteral("1000.00"));
    const double ab = acute ? gABAcute : gABLate;
    for (int n = 1; n <= 50; ++n) {
      const QStringList cells = lines[n].split(QLatin1Char('\t'));
      QCOMPARE(cells.size(), 51);
      QCOMPARE(cells[0], QString::number(n));
      for (int j = 1; j <= 50; j += 7) {
        const QString expected = QString::number(LQ(n, 20.0 * j, ab), 'f', 2);
        QCOMPARE(cells[j], expected);
      }
    }
    // The plan is as it was.
    QCOMPARE(gAcuteBED, before);
    QCOMPARE(gCourse[0].totalDose, totalBefore);
    QCOMPARE(gCourse[0].doseRxPct, 80.0);
  }

  void exportCancelledWritesNothing() {
    QelWndw &w = Fresh();
    mEnv->ui.saveFileAnswers = {QString()};
    QVERIFY(w.FileExport());
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  void exportFailureIsReported() {
    QelWndw &w = Fresh();
    mEnv->ui.saveFileAnswers = {mDir.filePath(QStringLiteral("no/such/folder/QelBED.txt"))};
    QVERIFY(w.FileExport());
    QCOMPARE(mEnv->ui.messages.size(), 1);
    QVERIFY(mEnv->ui.messages[0].contains(QStringLiteral("BED table could not be saved")));
  }

  void permanentImplantTableIsFlat() {
    Fresh();
    gCourse[0].type = RegimenClass::kPerm;
    gCourse[0].isotope = 125;
    const QStringList lines = QelWndw::BEDTableLines();
    const QString first = lines[1].split(QLatin1Char('\t'))[1];
    QVERIFY(!first.isEmpty());
    for (int n = 1; n <= 50; n += 13) {
      const QStringList cells = lines[n].split(QLatin1Char('\t'));
      for (int j = 1; j <= 50; ++j)
        QCOMPARE(cells[j], first);
    }
  }
};

QTEST_MAIN(TestQelWndwDocuments)
#include "test_qelwndw_documents.moc"
