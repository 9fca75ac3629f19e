#include "plan/openplan.h"
#include "services/pageframe.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "widgets/canvas.h"
#include "widgets/graphics.h"
#include "windows/preview/previewwndw.h"

#include "guipdf.h"
#include "guisupport.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A document drawn by the page protocol with marks of its own that tell its
// pages apart: a black block whose place depends on the page, a grey band
// and a line of text.
class TestDocument : public PrintableDocument {
public:
  TestDocument(QString name, int pages) : mName(std::move(name)), mPages(pages) {}
  int CountPages() override { return mPages; }
  void SetPages(int pages) { mPages = pages; }
  void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) override {
    if (!g)
      return;
    drawn << QStringLiteral("%1/%2").arg(page).arg(pages);
    const int x = frame.page.x(), y = frame.page.y(), w = frame.page.width(), h = frame.page.height();
    g->ClearRect(x, y, w, h);
    const int bottom = DrawPageFooter(OpenPlan::Get(), g, frame, page, pages);
    const int top = DrawPageHeader(OpenPlan::Get(), g, frame.leftMargin, frame.topMargin, frame.ContentWidth());
    g->SetForeColor(Qt::black);
    g->SetTextSize(14);
    g->DrawString(QStringLiteral("%1 content of page %2").arg(mName).arg(page), frame.leftMargin, top + 24);
    g->FillRect(x + 60 + 120 * (page - 1), y + 150, 100, 80);
    g->SetForeColor(QColor(160, 160, 160));
    g->FillRect(x + 40, y + 420, w - 80, 30);
    g->SetForeColor(Qt::black);
    g->DrawRect(frame.leftMargin, top, frame.ContentWidth(), bottom - top);
  }
  QStringList drawn;

private:
  QString mName;
  int mPages;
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

QRect Avail() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The content size the window takes for a page of that size.
QSize FittedContent(int pageW, int pageH) {
  return QSize(std::min(pageW + 15, Avail().width() - 64), std::min(pageH + 55, Avail().height() - 64));
}

QStringList Items(const QComboBox *popup) {
  QStringList items;
  for (int i = 0; i < popup->count(); ++i)
    items << popup->itemText(i);
  return items;
}

// The mean grey level of each block x block square of the image part
// (x0, y0, w, h).
QList<double> BlockMeans(const QImage &image, int x0, int y0, int w, int h, int block) {
  QList<double> means;
  for (int by = 0; by + block <= h; by += block)
    for (int bx = 0; bx + block <= w; bx += block) {
      double sum = 0;
      for (int y = 0; y < block; ++y)
        for (int x = 0; x < block; ++x)
          sum += qGray(image.pixel(x0 + bx + x, y0 + by + y));
      means << sum / (block * block);
    }
  return means;
}

struct Difference {
  double mean = 0;
  double max = 0;
};

// How the canvas differs from the part of the printed page it shows when the
// page is scrolled by (sx, sy), compared in 8-pixel blocks so that the two
// renderers' anti-aliasing does not count.
Difference Compare(const QImage &canvas, const QImage &printed, int sx, int sy) {
  const int w = std::min(canvas.width(), printed.width() - sx);
  const int h = std::min(canvas.height(), printed.height() - sy);
  const QList<double> a = BlockMeans(canvas, 0, 0, w, h, 8);
  const QList<double> b = BlockMeans(printed, sx, sy, w, h, 8);
  Difference d;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const double diff = std::abs(a[i] - b[i]);
    d.mean += diff;
    d.max = std::max(d.max, diff);
  }
  if (!a.isEmpty())
    d.mean /= static_cast<double>(a.size());
  return d;
}

} // namespace

class TestPreviewWndw : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;
  PdfPrintout mPrintout;
  QString mPdf;
  TestDocument mPlan{QStringLiteral("Plan"), 3};
  TestDocument mGraphs{QStringLiteral("Graphs"), 1};
  LandscapeUi mLandscapeUi;

  // A fresh window, as the next use of the accessor after a close makes it.
  PreviewWndw &Fresh() {
    if (PreviewWndw::exists())
      delete &PreviewWndw::instance();
    return PreviewWndw::instance();
  }

  QStringList PdfPages() const { return mPrintout.Pages(); }

  // Page `page` of the printed PDF at 72 pixels per inch: one pixel per page
  // unit, the scale of the preview.
  QImage PdfPageImage(int page) const { return mPrintout.PageImage(page, 72); }

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    QString missing;
    QVERIFY2(PdfPrintout::ToolsInstalled(&missing), qPrintable(missing));
  }

  void init() {
    ResetProgramState();
    UiSeam::Set(&mEnv->ui);
    mEnv->ui.Clear();
    mLandscapeUi.Clear();
    mPdf = mPrintout.Direct(Printer());
    mPlan = TestDocument(QStringLiteral("Plan"), 3);
    mGraphs = TestDocument(QStringLiteral("Graphs"), 1);
    RegisterDocument(kDocPlan, [this] { return &mPlan; });
    RegisterDocument(kDocGraphs, [this] { return &mGraphs; });
    PreviewWndw::SetMenuBarFactory({});
  }

  void cleanup() {
    if (PreviewWndw::exists())
      delete &PreviewWndw::instance();
    UnregisterDocument(kDocPlan);
    UnregisterDocument(kDocGraphs);
    SetPreviewView({});
    WindowsStateClass::SetWindowAccessor(QelWindowId::Preview, {});
    PreviewWndw::SetMenuBarFactory({});
  }

  void controlsMatchTheTable() {
    PreviewWndw &w = Fresh();
    const QSize c = FittedContent(612, 792);
    const int W = c.width();
    const int H = c.height();
    const QList<ExpectedControl> expected = {
        {"Canvas1", "Canvas", QRect(0, 40, W - 15, H - 55), QString()},
        {"PageMenu", "QComboBox", QRect(485, 10, 55, 20), "1"},
        {"StaticText1", "QLabel", QRect(439, 10, 40, 20), "Page:"},
        {"NumPagesText", "QLabel", QRect(548, 10, 49, 20), " of 3"},
        {"DocumentMenu", "QComboBox", QRect(286, 10, 144, 20), "Qel"},
        {"StaticText2", "QLabel", QRect(209, 10, 71, 20), "Document:"},
        {"ScrollBarV", "QScrollBar", QRect(W - 15, 40, 15, H - 55), QString()},
        {"ScrollBarH", "QScrollBar", QRect(0, H - 15, W - 15, 15), QString()},
        {"PrintBtn", "QPushButton", QRect(117, 10, 80, 20), "Print"},
        {"PageSetupBtn", "QPushButton", QRect(15, 10, 90, 20), "Page Setup"},
    };
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, expected));

    QCOMPARE(w.StaticText1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(w.StaticText2->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(w.NumPagesText->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(w.PageMenu->toolTip(),
             QStringLiteral("Selects the page to display for documents with more than one page."));
    QCOMPARE(w.DocumentMenu->toolTip(), QStringLiteral("Selects the document to preview."));
    QCOMPARE(w.PrintBtn->toolTip(), QStringLiteral("Prints the current document."));
    QCOMPARE(w.PageSetupBtn->toolTip(), QStringLiteral("Opens the host operating system's page setup dialog."));
    QCOMPARE(w.ScrollBarV->orientation(), Qt::Vertical);
    QCOMPARE(w.ScrollBarH->orientation(), Qt::Horizontal);
    QCOMPARE(w.ScrollBarV->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w.Canvas1->focusPolicy(), Qt::NoFocus);
    QVERIFY(w.Canvas1->autoFillBackground()); // erased before every paint
    for (QScrollBar *bar : {w.ScrollBarV, w.ScrollBarH}) {
      QCOMPARE(bar->minimum(), 0);
      QCOMPARE(bar->singleStep(), 1);
      QCOMPARE(bar->pageStep(), 5);
      QVERIFY(bar->hasTracking());
    }
  }

  void frame() {
    PreviewWndw &w = Fresh();
    QCOMPARE(w.objectName(), QStringLiteral("PreviewWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Qel Document Preview"));
    QVERIFY(!w.isVisible()); // hidden at creation
    QCOMPARE(w.centralWidget()->size(), FittedContent(612, 792));
    QCOMPARE(w.centralWidget()->minimumSize(), QSize(590, 200));
    QCOMPARE(w.centralWidget()->maximumSize(), QSize(32000, 32000));
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(f & Qt::WindowFullscreenButtonHint));
    QCOMPARE(&PreviewWndw::instance(), &w);
    QCOMPARE(w.pageNum, 1);
    QCOMPARE(w.numPages, 3);
  }

  void showsTheFirstPage() {
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Doe, Jane");
      p.gPatient.ID = QStringLiteral("A-1234");
      p.gDoctorName = QStringLiteral("Dr. Who");
    });
    gVersion = QStringLiteral("Version 1.7.4");
    PreviewWndw &w = Fresh();
    // The gallery's picture shows the real plan document (test_gallery);
    // this one shows the test's stand-in document.
    w.ensurePolished();
    const QImage img = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(img.size(), w.size());
    const QPoint canvas = w.Canvas1->mapTo(&w, QPoint(0, 0));
    // The white page starts at the canvas's corner and carries the page's
    // black block (page 1: at 60, 150).
    QCOMPARE(QColor(img.pixel(canvas + QPoint(5, 100))), QColor(Qt::white));
    QCOMPARE(QColor(img.pixel(canvas + QPoint(110, 190))), QColor(Qt::black));
  }

  void popupsListTheRegisteredDocumentsAndTheirPages() {
    PreviewWndw &w = Fresh();
    w.show();
    QCOMPARE(Items(w.DocumentMenu), (QStringList{u"Qel"_s, u"Graphs"_s}));
    QCOMPARE(w.DocumentMenu->currentText(), QStringLiteral("Qel"));
    QCOMPARE(Items(w.PageMenu), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(w.NumPagesText->text(), QStringLiteral(" of 3"));

    // The user picks page 3, then the Graphs document: the page number is
    // clamped to its single page, the scroll offsets stay.
    w.PageMenu->setFocus();
    QTest::keyClick(w.PageMenu, Qt::Key_Down);
    QTest::keyClick(w.PageMenu, Qt::Key_Down);
    QCOMPARE(w.pageNum, 3);
    w.ScrollBarV->setValue(40);
    QTest::keyClick(w.DocumentMenu, Qt::Key_Down);
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, int(kDocGraphs));
    QCOMPARE(w.DocumentMenu->currentText(), QStringLiteral("Graphs"));
    QCOMPARE(Items(w.PageMenu), QStringList{u"1"_s});
    QCOMPARE(w.NumPagesText->text(), QStringLiteral(" of 1"));
    QCOMPARE(w.pageNum, 1);
    QCOMPARE(w.ScrollBarV->value(), 40);
    QVERIFY(!w.previewWndwDirty);
  }

  void validateFollowsTheProgramWithoutFeedingBack_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("pages");
    QTest::newRow("plan") << 0 << "Qel" << 3;
    QTest::newRow("graphs") << 4 << "Graphs" << 1;
    QTest::newRow("stored 7 shows the plan") << 7 << "Qel" << 3;
    QTest::newRow("negative shows the plan") << -2 << "Qel" << 3;
  }

  void validateFollowsTheProgramWithoutFeedingBack() {
    QFETCH(int, which);
    QFETCH(QString, shown);
    QFETCH(int, pages);
    PreviewWndw &w = Fresh();
    w.pageNum = 2;
    OpenPlan::Get().Plot().SetPreviewDocument(which);
    w.Validate();
    QCOMPARE(w.DocumentMenu->currentText(), shown);
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, which); // the selection never writes it back
    QCOMPARE(w.PageMenu->count(), pages);
    QCOMPARE(w.numPages, pages);
    QCOMPARE(w.pageNum, std::min(2, pages));
    QCOMPARE(w.NumPagesText->text(), QStringLiteral(" of %1").arg(pages));
  }

  void shrinkingDocumentShowsItsLastPage() {
    PreviewWndw &w = Fresh();
    w.pageNum = 3;
    w.Validate();
    QCOMPARE(w.PageMenu->currentText(), QStringLiteral("3"));
    mPlan.SetPages(2);
    w.Validate();
    QCOMPARE(w.pageNum, 2);
    QCOMPARE(w.PageMenu->currentText(), QStringLiteral("2"));
    mPlan.SetPages(1);
    w.Validate();
    QCOMPARE(w.pageNum, 1);
    QCOMPARE(Items(w.PageMenu), QStringList{u"1"_s});
  }

  void turningToThePreviewRecountsThePages() {
    PreviewWndw &w = Fresh();
    w.pageNum = 3;
    w.Validate();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.PageMenu->count(), 3);
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    mPlan.SetPages(1); // courses excluded elsewhere while page 3 was shown
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.pageNum, 1);
    QCOMPARE(Items(w.PageMenu), QStringList{u"1"_s});
  }

  // The canvas shows the printed page pixel for pixel (allowing for the two
  // renderers' anti-aliasing), also scrolled, and the comparison does tell
  // pages apart.
  void previewShowsThePageAsPrinted_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("scrollY");
    QTest::newRow("page 2 at the top") << 2 << 0;
    QTest::newRow("page 3 scrolled down") << 3 << 100;
  }

  void previewShowsThePageAsPrinted() {
    QFETCH(int, page);
    QFETCH(int, scrollY);
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Doe, Jane"); });
    gVersion = QStringLiteral("Version 1.7.4");
    PreviewWndw &w = Fresh();
    w.pageNum = page;
    w.Validate();
    QVERIFY(w.ScrollBarV->isVisible() || w.ScrollBarV->isVisibleTo(&w));
    QVERIFY(scrollY <= w.ScrollBarV->maximum());
    w.ScrollBarV->setValue(scrollY);
    const QImage canvas = w.Canvas1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(canvas.size(), w.Canvas1->size());

    mEnv->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), &w));
    const QPoint origin = gPS.paintRectPoints().topLeft();
    const QImage printed = PdfPageImage(page);
    QVERIFY(!printed.isNull());
    QCOMPARE(printed.size(), gPS.fullRectPoints().size());

    const Difference same = Compare(canvas, printed, origin.x(), origin.y() + scrollY);
    QVERIFY2(same.mean < 3 && same.max < 60,
             qPrintable(QStringLiteral("mean %1, max %2").arg(same.mean).arg(same.max)));
    // The same comparison against the neighbouring page finds its block
    // elsewhere.
    const QImage other = PdfPageImage(page == 1 ? 2 : page - 1);
    const Difference differs = Compare(canvas, other, origin.x(), origin.y() + scrollY);
    QVERIFY2(differs.max > 200, qPrintable(QStringLiteral("max %1").arg(differs.max)));
    // And scrolled by another amount it does not match either.
    const Difference shifted = Compare(canvas, printed, origin.x(), origin.y() + scrollY + 16);
    QVERIFY2(shifted.max > 200, qPrintable(QStringLiteral("max %1").arg(shifted.max)));
  }

  void pageBeyondTheCountDrawsNothing() {
    PreviewWndw &w = Fresh();
    w.pageNum = 5; // above numPages, as before a rebuild
    const QImage canvas = w.Canvas1->grab().toImage();
    const QColor background = w.Canvas1->palette().color(QPalette::Window);
    QCOMPARE(QColor(canvas.pixel(110, 190)), background);
    QCOMPARE(QColor(canvas.pixel(5, 100)), background);
  }

  void pageSetupRefitsTheWindow_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("pageW");
    QTest::addColumn<int>("pageH");
    QTest::newRow("landscape") << true << 792 << 612;
    QTest::newRow("cancelled, still refitted") << false << 612 << 792;
  }

  void pageSetupRefitsTheWindow() {
    QFETCH(bool, confirm);
    QFETCH(int, pageW);
    QFETCH(int, pageH);
    RegisterPreviewWindow(); // page setup reaches the preview through printing's hook
    PreviewWndw &w = Fresh();
    w.show();
    w.resize(700, 300); // the user made it another size
    QTRY_COMPARE(w.centralWidget()->width(), 700);
    UiSeam::Set(&mLandscapeUi);
    mLandscapeUi.printAnswers = {confirm};
    QTest::mouseClick(w.PageSetupBtn, Qt::LeftButton);
    QCOMPARE(mLandscapeUi.pageSetupDialogs, 1);
    QCOMPARE(PageWidth(), pageW);
    QCOMPARE(PageHeight(), pageH);
    QCOMPARE(gSaveLandscape, confirm);

    const QSize content = FittedContent(pageW, pageH);
    QTRY_COMPARE(w.centralWidget()->size(), content);
    const int canvasW = content.width() - 15;
    const int canvasH = content.height() - 55;
    QCOMPARE(w.Canvas1->size(), QSize(canvasW, canvasH));
    const auto checkBar = [](QScrollBar *bar, int excess) {
      QCOMPARE(bar->isVisibleTo(bar->parentWidget()), excess > 0);
      QCOMPARE(bar->isEnabled(), excess > 0);
      if (excess > 0)
        QCOMPARE(bar->maximum(), excess);
      else
        QCOMPARE(bar->value(), 0);
    };
    checkBar(w.ScrollBarH, pageW - canvasW);
    checkBar(w.ScrollBarV, pageH - canvasH);
  }

  void scrollBarsFollowTheWindowSize() {
    PreviewWndw &w = Fresh();
    w.show();
    // Wider than the page: no horizontal bar, the page at the canvas's left
    // edge and the window's background to its right.
    w.ScrollBarH->setValue(0);
    w.resize(700, 300);
    QTRY_COMPARE(w.Canvas1->width(), 685);
    QVERIFY(!w.ScrollBarH->isVisible());
    QVERIFY(!w.ScrollBarH->isEnabled());
    QCOMPARE(w.ScrollBarH->value(), 0);
    QVERIFY(w.ScrollBarV->isVisible());
    QCOMPARE(w.ScrollBarV->maximum(), 792 - (300 - 55));
    const QImage canvas = w.Canvas1->grab().toImage();
    QCOMPARE(QColor(canvas.pixel(600, 100)), QColor(Qt::white));
    QCOMPARE(QColor(canvas.pixel(650, 100)), w.Canvas1->palette().color(QPalette::Window));

    // Narrower than the page: the bar is back, reaching the page's edge.
    w.resize(600, 300);
    QTRY_COMPARE(w.Canvas1->width(), 585);
    QVERIFY(w.ScrollBarH->isVisible());
    QVERIFY(w.ScrollBarH->isEnabled());
    QCOMPARE(w.ScrollBarH->maximum(), 612 - 585);
    QCOMPARE(w.ScrollBarH->geometry(), QRect(0, 285, 585, 15));
    QCOMPARE(w.ScrollBarV->geometry(), QRect(585, 40, 15, 245));
  }

  void userScrollingRepaintsAtOnce() {
    PreviewWndw &w = Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.ScrollBarV->isVisible());
    const int before = mPlan.drawn.size();
    // A key on the bar is the user's action: the canvas is drawn again
    // before the call returns.
    QTest::keyClick(w.ScrollBarV, Qt::Key_PageDown);
    QCOMPARE(w.ScrollBarV->value(), 5);
    QVERIFY(w.ScrollbarVDirty);
    QVERIFY(mPlan.drawn.size() > before);
    // Leaving the bar ends the user's work on it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.ScrollBarV, &leave);
    QVERIFY(!w.ScrollbarVDirty);
  }

  void printingPrintsThePreviewedDocument_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("contents");
    QTest::newRow("plan, every page") << 0
                                      << QStringList{u"Plan content of page 1"_s, u"Plan content of page 2"_s,
                                                     u"Plan content of page 3"_s};
    QTest::newRow("graphs") << 4 << QStringList{u"Graphs content of page 1"_s};
    QTest::newRow("stored 7 prints the plan")
        << 7 << QStringList{u"Plan content of page 1"_s, u"Plan content of page 2"_s, u"Plan content of page 3"_s};
  }

  void printingPrintsThePreviewedDocument() {
    QFETCH(int, which);
    QFETCH(QStringList, contents);
    OpenPlan::Get().Plot().SetPreviewDocument(which);
    PreviewWndw &w = Fresh();
    w.pageNum = 2; // neither the page shown nor the offsets matter
    w.ScrollBarV->setValue(30);
    mEnv->ui.printAnswers = {true};
    QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
    QCOMPARE(mEnv->ui.printDialogs, 1);
    const QStringList pages = PdfPages();
    QCOMPARE(pages.size(), contents.size());
    for (qsizetype i = 0; i < pages.size(); ++i) {
      const QString text = pages[i].simplified();
      QVERIFY2(text.contains(contents[i]), qPrintable(text));
      QVERIFY2(text.contains(QStringLiteral(" page %1 of %2").arg(i + 1).arg(contents.size())), qPrintable(text));
    }
  }

  void cancelledPrintPrintsNothing() {
    PreviewWndw &w = Fresh();
    mPlan.drawn.clear();
    mEnv->ui.printAnswers = {false};
    QTest::mouseClick(w.PrintBtn, Qt::LeftButton);
    QCOMPARE(mEnv->ui.printDialogs, 1);
    QVERIFY(mPlan.drawn.isEmpty());
    QVERIFY(!QFile::exists(mPdf));
  }

  void printItemCaptionFollowsTheDocument_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plan") << 0 << "Print Qel...";
    QTest::newRow("ESC") << 1 << "Print ESC Results...";
    QTest::newRow("calendar") << 2 << "Print Calendar...";
    QTest::newRow("database") << 3 << "Print Database Query...";
    QTest::newRow("graphs") << 4 << "Print...";
    QTest::newRow("compare") << 5 << "Print...";
    QTest::newRow("stored 7") << 7 << "Print...";
  }

  void printItemCaptionFollowsTheDocument() {
    QFETCH(int, which);
    QFETCH(QString, caption);
    PreviewWndw::SetMenuBarFactory([](QWidget *) {
      auto *bar = new QMenuBar;
      QMenu *file = bar->addMenu(QStringLiteral("File"));
      file->setObjectName(QStringLiteral("FileMenu"));
      file->addAction(QStringLiteral("Page Setup..."))->setObjectName(QStringLiteral("FilePageSetup"));
      file->addAction(QStringLiteral("Print..."))->setObjectName(QStringLiteral("FilePrint"));
      return bar;
    });
    PreviewWndw &w = Fresh();
    QVERIFY(w.menuBar() != nullptr);
    QMenu *file = w.menuBar()->findChild<QMenu *>(QStringLiteral("FileMenu"));
    QVERIFY(file != nullptr);
    OpenPlan::Get().Plot().SetPreviewDocument(which);
    emit file->aboutToShow(); // what the bar does before it opens the menu
    QCOMPARE(file->actions().at(1)->text(), caption);
    QCOMPARE(file->actions().at(0)->text(), QStringLiteral("Page Setup...")); // nothing else renamed
    // The menu bar takes nothing from the content area.
    QCOMPARE(w.centralWidget()->size(), FittedContent(612, 792));
  }

  void positionComesFromAndGoesToTheWindowStates() {
    gWindowsStates.PreviewWndwTop = 130;
    gWindowsStates.PreviewWndwLeft = 210;
    PreviewWndw &w = Fresh();
    QCOMPARE(w.geometry().topLeft(), QPoint(210, 130));
    w.show();
    w.move(90, 70);
    QTRY_COMPARE(gWindowsStates.PreviewWndwLeft, w.geometry().left());
    QCOMPARE(gWindowsStates.PreviewWndwTop, w.geometry().top());
    QVERIFY(gWindowsStates.PreviewWndwTop != 130);

    // Closing removes the window and writes nothing; the next use builds a
    // fresh one at the stored place, on page 1 with both offsets 0.
    w.pageNum = 2;
    w.ScrollBarV->setValue(50);
    const int top = gWindowsStates.PreviewWndwTop;
    const int left = gWindowsStates.PreviewWndwLeft;
    QPointer<PreviewWndw> old(&w);
    w.close();
    QTRY_VERIFY(old.isNull());
    QVERIFY(!PreviewWndw::exists());
    PreviewWndw &again = PreviewWndw::instance();
    QCOMPARE(again.pageNum, 1);
    QCOMPARE(again.ScrollBarV->value(), 0);
    QCOMPARE(again.geometry().topLeft(), QPoint(left, top));
  }

  void storedPositionZeroLeavesTheDefaultPlace() {
    PreviewWndw &placed = Fresh();
    const QPoint defaultPlace = placed.geometry().topLeft();
    gWindowsStates.PreviewWndwTop = 0;
    gWindowsStates.PreviewWndwLeft = 0;
    PreviewWndw &w = Fresh();
    QCOMPARE(w.geometry().topLeft(), defaultPlace);
  }

  void registeredWithPrintingAndTheRefresh() {
    RegisterPreviewWindow();
    PreviewView *view = Preview();
    QVERIFY(view != nullptr);
    QCOMPARE(view, static_cast<PreviewView *>(&PreviewWndw::instance()));
    PreviewWndw &w = PreviewWndw::instance();

    // Hidden: a change elsewhere leaves it alone.
    mPlan.SetPages(1);
    UpdateDocuments(nullptr);
    QCOMPARE(w.PageMenu->count(), 3);
    // Shown: the refresh recounts the pages.
    w.show();
    UpdateDocuments(nullptr);
    QCOMPARE(w.PageMenu->count(), 1);

    // Page setup refits the preview through the hook, hidden or not.
    w.hide();
    UiSeam::Set(&mLandscapeUi);
    mLandscapeUi.printAnswers = {true};
    DoPageSetup();
    QCOMPARE(w.centralWidget()->size(), FittedContent(792, 612));

    // The position record reaches the window through its accessor.
    gWindowsStates.Init();
    QCOMPARE(w.frameGeometry().topLeft(), QPoint(gWindowsStates.PreviewWndwLeft, gWindowsStates.PreviewWndwTop));
  }
};

QTEST_MAIN(TestPreviewWndw)
#include "test_previewwndw.moc"
