#include "plan/openplan.h"
#include "services/pageframe.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "widgets/graphics.h"
#include "widgets/pictures.h"

#include "guipdf.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A document drawn by the page protocol, with a line of its own content on
// each page; it records what it was asked to draw.
class TestDocument : public PrintableDocument {
public:
  explicit TestDocument(QString name, int pages) : mName(std::move(name)), mPages(pages) {}
  int CountPages() override { return mPages; }
  void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) override {
    if (!g)
      return;
    drawn << QStringLiteral("%1/%2").arg(page).arg(pages);
    size = frame.page.size();
    g->ClearRect(frame.page.x(), frame.page.y(), frame.page.width(), frame.page.height());
    footerY = DrawPageFooter(OpenPlan::Get(), g, frame, page, pages);
    headerY = DrawPageHeader(OpenPlan::Get(), g, frame.leftMargin, frame.topMargin, frame.ContentWidth());
    g->SetTextSize(12);
    g->DrawString(QStringLiteral("%1 content of page %2").arg(mName).arg(page), frame.leftMargin, headerY + 20);
  }
  QStringList drawn;
  QSize size;
  int headerY = 0;
  int footerY = 0;

private:
  QString mName;
  int mPages;
};

// A window that prints a document of its own.
class TestWindow : public QWidget, public PrintableWindow {
public:
  TestWindow(PrintableDocument *doc, int number) : mDoc(doc), mNumber(number) {}
  PrintableDocument *PrintedDocument() override { return mDoc; }
  int PrintedDocumentNumber() const override { return mNumber; }

private:
  PrintableDocument *mDoc;
  int mNumber;
};

// Plays a user who picks landscape in the page setup dialog before
// answering it.
class LandscapeUi : public FakeUi {
public:
  bool PageSetupDialog(QPrinter &printer) override {
    const bool ok = FakeUi::PageSetupDialog(printer);
    if (ok)
      printer.setPageOrientation(QPageLayout::Landscape);
    return ok;
  }
};

struct FakePreview : PreviewView {
  bool shown = false;
  QStringList calls;
  bool IsShown() const override { return shown; }
  int ShownDocument() const override { return OpenPlan::Get().Plot().Value().gWhichPreview; }
  void AdjustToPrinter() override { calls << QStringLiteral("AdjustToPrinter"); }
  void Validate() override { calls << QStringLiteral("Validate"); }
  void UpdateWindow() override { calls << QStringLiteral("UpdateWindow"); }
};

struct FakeCalendar : CalendarView {
  bool shown = false;
  QStringList calls;
  bool IsShown() const override { return shown; }
  void BuildCalendarCourseList() override { calls << QStringLiteral("Build"); }
  void UpdateFields() override { calls << QStringLiteral("Fields"); }
  void UpdateButtons() override { calls << QStringLiteral("Buttons"); }
  void UpdateMenus() override { calls << QStringLiteral("Menus"); }
  void Redraw() override { calls << QStringLiteral("Redraw"); }
};

struct FakePlots : PlotView {
  bool shown = false;
  QStringList calls;
  bool IsShown() const override { return shown; }
  void UpdateMenu() override { calls << QStringLiteral("UpdateMenu"); }
  void UpdatePlots() override { calls << QStringLiteral("UpdatePlots"); }
};

QString Simplified(const QString &s) { return s.simplified(); }

} // namespace

class TestPrinting : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;
  PdfPrintout mPrintout;
  QString mPdf;
  TestDocument mPlan{QStringLiteral("Plan"), 3};
  TestDocument mGraphs{QStringLiteral("Graphs"), 1};

  // Text of the PDF, one entry per page.
  QStringList PdfPages() const { return mPrintout.Pages(); }

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    QString missing;
    QVERIFY2(PdfPrintout::ToolsInstalled(&missing), qPrintable(missing));
  }

  void init() {
    ResetProgramState();
    UiSeam::Set(&mEnv->ui); // a test's own fake may have replaced it
    mEnv->ui.Clear();
    mPdf = mPrintout.Direct(Printer());
    mPlan = TestDocument(QStringLiteral("Plan"), 3);
    mGraphs = TestDocument(QStringLiteral("Graphs"), 1);
    RegisterDocument(kDocPlan, [this] { return &mPlan; });
    RegisterDocument(kDocGraphs, [this] { return &mGraphs; });
  }

  void cleanup() {
    UnregisterDocument(kDocPlan);
    UnregisterDocument(kDocGraphs);
    SetPreviewView({});
  }

  void printsEveryPageWithHeaderAndFooter() {
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Doe, Jane");
      p.gPatient.ID = QStringLiteral("A-1234");
      p.gDoctorName = QStringLiteral("Dr. Who");
      p.gResidentName = QStringLiteral("R. Esident");
      p.gPlannerName = QStringLiteral("P. Lanner");
    });
    gPrefs.billingCode = QStringLiteral("77301");
    gPrefs.clinicName = QStringLiteral("North Clinic");
    gVersion = QStringLiteral("Version 1.7.4");
    mEnv->ui.printAnswers = {true};

    QVERIFY(DoPrint(OpenPlan::Get(), nullptr));
    QCOMPARE(mEnv->ui.printDialogs, 1);
    QCOMPARE(mPlan.drawn, (QStringList{u"1/3"_s, u"2/3"_s, u"3/3"_s}));
    QCOMPARE(mPlan.size, QSize(612, 792)); // US Letter at 72 units per inch

    const QStringList pages = PdfPages();
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QString text = Simplified(pages[i]);
      QVERIFY2(text.contains(QStringLiteral("Billing code: 77301")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("Patient name: Doe, Jane, ID: A-1234")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("Doctor: Dr. Who, Resident: R. Esident")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("calculation by: P. Lanner")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("Qel Version 1.7.4, North Clinic, ")), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral(" page %1 of 3").arg(i + 1)), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral("Plan content of page %1").arg(i + 1)), qPrintable(text));
    }
  }

  // Start-up takes the platform's page: the documents are laid out on its
  // printable area and the PDF's sheets have its paper size.
  void platformPageIsPrinted() {
    StartPrinterSetup();
    const QPageLayout platform = PlatformPageLayout();
    QVERIFY(gPS.pageSize().isEquivalentTo(platform.pageSize()));
    mEnv->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), nullptr));
    QCOMPARE(mPlan.size, platform.paintRectPoints().size());
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {mPdf});
    QVERIFY(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const QSizeF paper = platform.fullRectPoints().size();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    QVERIFY2(m.hasMatch(), qPrintable(out));
    QCOMPARE(qRound(m.captured(1).toDouble()), qRound(paper.width()));
    QCOMPARE(qRound(m.captured(2).toDouble()), qRound(paper.height()));
  }

  // A patient line too long for the page wraps before the billing code
  // instead of running under it.
  void longPatientNameWrapsBeforeTheBillingCode() {
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Demonstration-Longname, Alexandra Marguerite Josephine");
      p.gPatient.ID = QStringLiteral("DEMO-20260105-0001");
    });
    gPrefs.billingCode = QStringLiteral("77300");
    QImage image(612, 792, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Graphics g(&painter, 612, 792);
    const PageFrame frame = PageFrameAt(0, 0, 612, 792);
    const int width = frame.ContentWidth();
    g.SetTextSize(12);
    const int billingLeft =
        frame.leftMargin + width - static_cast<int>(g.StringWidth(QStringLiteral("Billing code: 77300"))) - 2;
    g.SetBold(true);
    const int lh = g.TextHeight();
    const int bottom = DrawPageHeader(OpenPlan::Get(), &g, frame.leftMargin, frame.topMargin, width);
    QVERIFY(bottom >= frame.topMargin + g.TextAscent() + 3 * lh); // two lines of patient, one of staff
    // Left of the billing code, on its line, the patient text leaves a gap.
    const int y0 = frame.topMargin, y1 = frame.topMargin + lh;
    bool inkInGap = false;
    for (int y = y0; y < y1; ++y)
      for (int x = billingLeft - 6; x < billingLeft - 1; ++x)
        inkInGap |= QColor(image.pixel(x, y)).lightness() < 128;
    QVERIFY(!inkInGap);
  }

  void emptyFieldsPrintBlanks() {
    gPrefs.billingCode.clear();
    gPrefs.clinicName.clear();
    EditPlan([](PlanState &p) { p.gResidentName = QStringLiteral("R. Esident"); });
    mPlan = TestDocument(QStringLiteral("Plan"), 1);
    mEnv->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), nullptr));
    const QStringList pages = PdfPages();
    QCOMPARE(pages.size(), 1);
    const QString text = Simplified(pages[0]);
    QVERIFY2(text.contains(QStringLiteral("Billing code: _______________")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Patient name: _______________________, ID: _______________")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Doctor: _______________, Resident: R. Esident")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("calculation by: ________________")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(", clinic: ________________, ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" page 1 of 1")), qPrintable(text));
  }

  void cancelPrintsNothing() {
    mEnv->ui.printAnswers = {false};
    QVERIFY(!DoPrint(OpenPlan::Get(), nullptr));
    QCOMPARE(mEnv->ui.printDialogs, 1);
    QVERIFY(mPlan.drawn.isEmpty());
    QVERIFY(!QFile::exists(mPdf));
  }

  // A printable window prints its own document; any other window, and none,
  // prints the previewed one, the plan standing in for unknown numbers.
  void whatEachWindowPrints_data() {
    QTest::addColumn<bool>("ownWindow");
    QTest::addColumn<int>("whichPreview");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<int>("pages");
    QTest::newRow("graphs window") << true << int(kDocPlan) << "Graphs" << 1;
    QTest::newRow("no window, plan previewed") << false << int(kDocPlan) << "Plan" << 3;
    QTest::newRow("no window, graphs previewed") << false << int(kDocGraphs) << "Graphs" << 1;
    QTest::newRow("no window, number 7") << false << 7 << "Plan" << 3;
    QTest::newRow("no window, number -1") << false << -1 << "Plan" << 3;
  }
  void whatEachWindowPrints() {
    QFETCH(bool, ownWindow);
    QFETCH(int, whichPreview);
    QFETCH(QString, printed);
    QFETCH(int, pages);
    OpenPlan::Get().Plot().SetPreviewDocument(whichPreview);
    TestWindow window(&mGraphs, kDocGraphs);
    QWidget other;
    QWidget *target = ownWindow ? static_cast<QWidget *>(&window) : &other;
    QCOMPARE(GetNumPages(OpenPlan::Get(), target), pages);
    mEnv->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), target));
    TestDocument &doc = printed == QLatin1String("Plan") ? mPlan : mGraphs;
    QCOMPARE(doc.drawn.size(), pages);
    QCOMPARE(PdfPages().size(), pages);
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, whichPreview); // printing never changes it
  }

  void unregisteredDocumentPrintsABlankPage() {
    UnregisterDocument(kDocPlan);
    QCOMPARE(GetNumPages(OpenPlan::Get(), nullptr), 1);
    mEnv->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), nullptr));
    QCOMPARE(PdfPages().size(), 1);
  }

  void pageSetup_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  void pageSetup() {
    QFETCH(bool, confirm);
    LandscapeUi ui;
    ui.printAnswers = {confirm};
    FakePreview preview;
    SetPreviewView([&preview] { return &preview; });
    gSaveLandscape = true; // refreshed from the setup, even on cancel
    const QPageLayout before = gPS;

    DoPageSetup();
    QCOMPARE(ui.pageSetupDialogs, 1);
    QCOMPARE(gSaveLandscape, confirm);
    QCOMPARE(gPS.orientation() == QPageLayout::Landscape, confirm);
    if (confirm) {
      QCOMPARE(PageWidth(), 792);
      QCOMPARE(PageHeight(), 612);
    } else {
      QVERIFY(gPS.isEquivalentTo(before));
    }
    // Hidden or not, the preview is refitted and redrawn.
    QCOMPARE(preview.calls, (QStringList{u"AdjustToPrinter"_s, u"Validate"_s, u"UpdateWindow"_s}));

    // A landscape setup lays out the printed page across.
    ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), nullptr));
    QCOMPARE(mPlan.size, confirm ? QSize(792, 612) : QSize(612, 792));
  }

  void validatePrinterOnlyWhenMissing() {
    ValidatePrinter();
    QCOMPARE(mEnv->ui.pageSetupDialogs, 0);
    gPS = QPageLayout();
    mEnv->ui.printAnswers = {false};
    ValidatePrinter();
    QCOMPARE(mEnv->ui.pageSetupDialogs, 1);
    QVERIFY(gPS.isValid());
    QVERIFY(PageWidth() > 0 && PageHeight() > 0);
  }

  void pageMargins_data() {
    QTest::addColumn<QRect>("page");
    QTest::addColumn<QList<int>>("frame"); // pageLeft, pageRight, pageTop, pageBottom
    QTest::newRow("letter at origin") << QRect(0, 0, 612, 792) << QList<int>{28, 597, 7, 784};
    QTest::newRow("scrolled preview") << QRect(-100, -50, 612, 792) << QList<int>{-71, 497, -42, 734};
    QTest::newRow("landscape") << QRect(0, 0, 792, 612) << QList<int>{28, 777, 7, 604};
  }
  void pageMargins() {
    QFETCH(QRect, page);
    QFETCH(QList<int>, frame);
    const PageFrame f = PageFrameAt(page.x(), page.y(), page.width(), page.height());
    QCOMPARE(f.page, page);
    QCOMPARE((QList<int>{f.pageLeft, f.pageRight, f.pageTop, f.pageBottom}), frame);
    QCOMPARE(f.leftMargin, f.pageLeft + 4);
    QCOMPARE(f.rightMargin, f.pageRight - 4);
    QCOMPARE(f.topMargin, f.pageTop + 4);
    QCOMPARE(f.bottomMargin, f.pageBottom - 4);
  }

  // A page setup's frame: its printable area, turned with the paper, at the
  // corner the drawing starts from.
  void pageFrameFromLayout_data() {
    QTest::addColumn<QPageLayout>("layout");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QRect>("page");
    QTest::addColumn<QList<int>>("frame"); // pageLeft, pageRight, pageTop, pageBottom
    const QPageSize letter(QPageSize::Letter), a4(QPageSize::A4);
    const QMarginsF none(0, 0, 0, 0), halfInch(36, 36, 36, 36);
    QTest::newRow("letter, no margins") << QPageLayout(letter, QPageLayout::Portrait, none) << QPoint()
                                        << QRect(0, 0, 612, 792) << QList<int>{28, 597, 7, 784};
    QTest::newRow("letter, half-inch margins") << QPageLayout(letter, QPageLayout::Portrait, halfInch) << QPoint()
                                               << QRect(0, 0, 540, 720) << QList<int>{28, 525, 7, 712};
    QTest::newRow("letter landscape") << QPageLayout(letter, QPageLayout::Landscape, none) << QPoint()
                                      << QRect(0, 0, 792, 612) << QList<int>{28, 777, 7, 604};
    QTest::newRow("letter landscape, half-inch margins")
        << QPageLayout(letter, QPageLayout::Landscape, halfInch) << QPoint() << QRect(0, 0, 720, 540)
        << QList<int>{28, 705, 7, 532};
    QTest::newRow("A4, no margins") << QPageLayout(a4, QPageLayout::Portrait, none) << QPoint() << QRect(0, 0, 595, 842)
                                    << QList<int>{28, 580, 7, 834};
    QTest::newRow("scrolled preview of letter") << QPageLayout(letter, QPageLayout::Portrait, none) << QPoint(-100, -50)
                                                << QRect(-100, -50, 612, 792) << QList<int>{-71, 497, -42, 734};
    QTest::newRow("no page setup") << QPageLayout() << QPoint() << QRect(0, 0, 0, 0) << QList<int>{28, -14, 7, -7};
  }
  void pageFrameFromLayout() {
    QFETCH(QPageLayout, layout);
    QFETCH(QPoint, origin);
    QFETCH(QRect, page);
    QFETCH(QList<int>, frame);
    const PageFrame f = PageFrameOf(layout, origin);
    QCOMPARE(f.page, page);
    QCOMPARE((QList<int>{f.pageLeft, f.pageRight, f.pageTop, f.pageBottom}), frame);
    QCOMPARE((QList<int>{f.leftMargin, f.rightMargin, f.topMargin, f.bottomMargin}),
             (QList<int>{frame[0] + 4, frame[1] - 4, frame[2] + 4, frame[3] - 4}));
    QCOMPARE(f.ContentWidth(), frame[1] - frame[0] - 8);
    // What the printed pages are drawn into is the frame of the page setup.
    gPS = layout;
    QCOMPARE(PageFrameOf(gPS, origin), f);
    QCOMPARE(f.page.size(), QSize(PageWidth(), PageHeight()));
  }

  // The y the header and footer hand back move with the lines they wrap.
  void headerAndFooterBounds() {
    QImage image(612, 792, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Graphics g(&painter, 612, 792);
    const PageFrame frame = PageFrameAt(0, 0, 612, 792);
    const int width = frame.ContentWidth();

    g.SetBold(true);
    g.SetTextSize(12);
    const int a12 = g.TextAscent();
    const int lh12 = g.TextHeight();
    const int headerShort = DrawPageHeader(OpenPlan::Get(), &g, frame.leftMargin, frame.topMargin, width);
    QCOMPARE(headerShort, frame.topMargin + a12 + 2 * lh12);
    QVERIFY(g.Bold());
    QCOMPARE(g.TextSize(), 12.0);
    QStringList words;
    for (int i = 0; i < 60; ++i)
      words << QStringLiteral("Dr");
    EditPlan([&](PlanState &p) { p.gDoctorName = words.join(QLatin1Char(' ')); });
    const int staffHeight = g.StringHeight(QStringLiteral("Doctor: ") + PlanNow().gDoctorName, width);
    QVERIFY(staffHeight >= 2 * lh12);
    const int headerLong = DrawPageHeader(OpenPlan::Get(), &g, frame.leftMargin, frame.topMargin, width);
    QCOMPARE(headerLong - headerShort, staffHeight - lh12);

    g.SetBold(false);
    g.SetTextSize(10);
    const int lh10 = g.TextHeight();
    const int footerShort = DrawPageFooter(OpenPlan::Get(), &g, frame, 1, 1);
    QCOMPARE(footerShort, frame.bottomMargin - 2 - lh10 + g.TextAscent() - lh10 - 2 * lh10);
    QVERIFY(!g.Bold());
    QCOMPARE(g.TextSize(), 10.0);
    words.clear();
    for (int i = 0; i < 60; ++i)
      words << QStringLiteral("Clinic");
    gPrefs.clinicName = words.join(QLatin1Char(' '));
    const int footerLong = DrawPageFooter(OpenPlan::Get(), &g, frame, 1, 1);
    QVERIFY(footerShort - footerLong >= lh10);
    QCOMPARE((footerShort - footerLong) % lh10, 0);
    QVERIFY(DrawPageHeader(OpenPlan::Get(), nullptr, 5, 6, 7) == 6);
  }

  void footerWithoutPageCount() {
    mPlan = TestDocument(QStringLiteral("Plan"), 1);
    struct NoCount : PrintableDocument {
      void DrawPage(Graphics *g, const PageFrame &frame, int, int) override {
        DrawPageFooter(OpenPlan::Get(), g, frame, 4, -1);
      }
    } doc;
    RegisterDocument(kDocPlan, [&doc] { return &doc; });
    mEnv->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), nullptr));
    const QString text = Simplified(PdfPages().value(0));
    QVERIFY2(text.contains(QStringLiteral(" page 4")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral(" of ")), qPrintable(text));
  }

  // The read-me prints as one page that runs on over further sheets of the
  // same job, a footer on each.
  void pageRunsOnOverSheets() {
    struct Sheets : PrintableDocument {
      void DrawPage(Graphics *g, const PageFrame &frame, int, int) override {
        for (int sheet = 1; sheet <= 3; ++sheet) {
          if (sheet > 1 && !g->NextPage())
            return;
          DrawPageFooter(OpenPlan::Get(), g, frame, sheet, -1);
        }
      }
    } doc;
    struct ReadMe : QWidget, PrintableWindow {
      PrintableDocument *doc = nullptr;
      PrintableDocument *PrintedDocument() override { return doc; }
      int PrintedDocumentNumber() const override { return -1; }
    } window;
    window.doc = &doc;
    QCOMPARE(GetNumPages(OpenPlan::Get(), &window), 1);
    mEnv->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), &window));
    const QStringList pages = PdfPages();
    QCOMPARE(pages.size(), 3);
    QVERIFY(Simplified(pages[2]).contains(QStringLiteral(" page 3")));
    QVERIFY(mPlan.drawn.isEmpty());
  }

  // The preview draws the same page shifted by its scroll offsets; what lies
  // beyond the page is left alone.
  void previewDrawsShiftedPages() {
    const QPoint offsets[2] = {{0, 0}, {-20, -700}};
    const QRgb logoBlue = qRgb(0x1f, 0x4e, 0x9a);
    for (int i = 0; i < 2; ++i) {
      QImage img(612, 792, QImage::Format_RGB32);
      img.fill(Qt::gray);
      QPainter painter(&img);
      Graphics g(&painter, 612, 792);
      DrawDocumentPage(&g, 9, offsets[i].x(), offsets[i].y(), 2, 3); // 9 stands for the plan
      painter.end();
      QCOMPARE(img.pixel(611, 791), i == 0 ? qRgb(255, 255, 255) : QColor(Qt::gray).rgb());
      // The logo's corner: (leftMargin, bottomMargin - 32) of the page.
      const QPoint logo = QPoint(32 + 16, 780 - 32 + 16) + offsets[i];
      QCOMPARE(img.pixel(logo), logoBlue);
    }
    QCOMPARE(mPlan.drawn, (QStringList{u"2/3"_s, u"2/3"_s}));
    QVERIFY(QFile::exists(QelPictureResource(QStringLiteral("Qel logo_32x32"))));
  }

  // Which changes refresh the preview, and only while it is shown.
  void updateDocuments_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("previewed");
    QTest::addColumn<int>("changed"); // document of the window that changed; -1 none
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("hidden") << false << int(kDocPlan) << int(kDocPlan) << false;
    QTest::newRow("plan, any window") << true << int(kDocPlan) << int(kDocGraphs) << true;
    QTest::newRow("ESC, from no window") << true << int(kDocESC) << -1 << true;
    QTest::newRow("calendar, from the plan") << true << int(kDocCalendar) << int(kDocPlan) << true;
    QTest::newRow("compare, from the database") << true << int(kDocCompareCourses) << int(kDocPatientDatabase) << true;
    QTest::newRow("number 9 counts as plan") << true << 9 << int(kDocESC) << true;
    QTest::newRow("database, from the plan") << true << int(kDocPatientDatabase) << int(kDocPlan) << false;
    QTest::newRow("database, from itself") << true << int(kDocPatientDatabase) << int(kDocPatientDatabase) << true;
    QTest::newRow("graphs, from ESC") << true << int(kDocGraphs) << int(kDocESC) << false;
    QTest::newRow("graphs, from itself") << true << int(kDocGraphs) << int(kDocGraphs) << true;
  }
  void updateDocuments() {
    QFETCH(bool, shown);
    QFETCH(int, previewed);
    QFETCH(int, changed);
    QFETCH(bool, refreshed);
    FakePreview preview;
    preview.shown = shown;
    SetPreviewView([&preview] { return &preview; });
    OpenPlan::Get().Plot().SetPreviewDocument(previewed);
    TestWindow window(&mPlan, changed);
    UpdateDocuments(changed < 0 ? nullptr : &window);
    QCOMPARE(preview.calls, refreshed ? (QStringList{u"Validate"_s, u"UpdateWindow"_s}) : QStringList{});
  }

  void calendarAndPlotsOnlyWhenShown() {
    FakeCalendar calendar;
    FakePlots plots;
    // Nobody listening yet: nothing happens.
    UpdateCalendarWndw();
    UpdatePlots();
    UpdateDocuments(nullptr);
    RefreshCalendarView(nullptr);
    RefreshPlotView(nullptr);
    // The views hear the requests through the hub, as their windows will.
    QObject context;
    QObject::connect(&PlanEvents::Get(), &PlanEvents::calendarNeedsRefresh, &context,
                     [&calendar] { RefreshCalendarView(&calendar); });
    QObject::connect(&PlanEvents::Get(), &PlanEvents::plotsNeedRefresh, &context,
                     [&plots] { RefreshPlotView(&plots); });
    UpdateCalendarWndw();
    UpdatePlots();
    QVERIFY(calendar.calls.isEmpty());
    QVERIFY(plots.calls.isEmpty());

    calendar.shown = plots.shown = true;
    UpdateCalendarWndw();
    UpdatePlots();
    QCOMPARE(calendar.calls, (QStringList{u"Build"_s, u"Fields"_s, u"Buttons"_s, u"Menus"_s, u"Redraw"_s}));
    QCOMPARE(plots.calls, (QStringList{u"UpdateMenu"_s, u"UpdatePlots"_s}));
  }

  void courseButtonsFollowTheActiveCourse() {
    QList<QPushButton *> buttons;
    QWidget host;
    for (int i = 0; i < 8; ++i) {
      auto *b = new QPushButton(&host);
      b->setCheckable(true);
      buttons << b;
    }
    buttons[0]->setChecked(true);
    buttons[3]->setChecked(false);
    QSignalSpy spy5(buttons[5], &QPushButton::toggled);
    EditPlan([](PlanState &p) { p.gCourseNum = 3; });
    for (int i = 0; i < 8; ++i)
      Update1CourseBtn(OpenPlan::Get(), buttons[i], i);
    for (int i = 0; i < 8; ++i)
      QCOMPARE(buttons[i]->isChecked(), i == 3);
    QCOMPARE(spy5.count(), 0); // already right: not written
    Update1CourseBtn(OpenPlan::Get(), nullptr, 0);
  }

  void frontmostWindowIsAPlainDocumentWindow() {
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    QWidget tool(nullptr, Qt::Tool);
    QVERIFY(GetFrontmostWindow() == nullptr);
    tool.show();
    QVERIFY(GetFrontmostWindow() == nullptr);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(GetFrontmostWindow(), &main);
    QWidget second;
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    second.activateWindow();
    QTRY_COMPARE(GetFrontmostWindow(), &second);
    second.hide();
    QCOMPARE(GetFrontmostWindow(), &main);
  }

  void documentCaptions() {
    QCOMPARE(DocumentCaption(kDocCompareCourses), QStringLiteral("Compare Courses"));
    QCOMPARE(DocumentCaption(42), QStringLiteral("Qel"));
    QCOMPARE(PrintItemCaption(kDocPatientDatabase), QStringLiteral("Print Database Query..."));
    QCOMPARE(PrintItemCaption(kDocGraphs), QStringLiteral("Print..."));
    QCOMPARE(PrintItemCaption(7), QStringLiteral("Print..."));
    QCOMPARE(PrintItemCaption(kDocPlan), QStringLiteral("Print Qel..."));
  }
};

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
