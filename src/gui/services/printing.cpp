#include "services/printing.h"

#include "plan/openplan.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include "platform/uiseam.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

QMap<int, std::function<PrintableDocument *()>> &Documents() {
  static QMap<int, std::function<PrintableDocument *()>> documents;
  return documents;
}

std::function<PreviewView *()> &PreviewAccessor() {
  static std::function<PreviewView *()> accessor;
  return accessor;
}

// Qt does not say which top-level window lies in front of which, so the
// windows are ordered by when they were last activated: the last one
// activated is the frontmost.
class ActivationOrder : public QObject {
public:
  using QObject::QObject;
  QList<QPointer<QWidget>> order; // most recently activated first

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
      auto *w = static_cast<QWidget *>(watched);
      if (w->isWindow()) {
        order.removeIf([w](const QPointer<QWidget> &p) { return p.isNull() || p.data() == w; });
        order.prepend(w);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

ActivationOrder *Tracker() {
  static QPointer<ActivationOrder> tracker;
  if (!tracker && qApp) {
    tracker = new ActivationOrder(qApp);
    qApp->installEventFilter(tracker);
  }
  return tracker;
}

bool IsPlainDocumentWindow(const QWidget *w) {
  return w && w->isWindow() && w->isVisible() && w->windowType() == Qt::Window && !w->isModal();
}

PrintableWindow *AsPrintable(QWidget *window) { return dynamic_cast<PrintableWindow *>(window); }

// The document that printing `window` prints.
PrintableDocument *DocumentOfWindow(const OpenPlan &plan, QWidget *window) {
  if (PrintableWindow *pw = AsPrintable(window))
    return pw->PrintedDocument();
  return DocumentFor(plan.Plot().Value().gWhichPreview);
}

} // namespace

int NormalizedDocument(int number) { return (number >= 0 && number < kNumDocuments) ? number : kDocPlan; }

QString DocumentCaption(int number) {
  static const char *const captions[kNumDocuments] = {"Qel",    "ESC Calculator", "Course Calendar", "Patient Database",
                                                      "Graphs", "Compare Courses"};
  return QString::fromLatin1(captions[NormalizedDocument(number)]);
}

QString PrintItemCaption(int number) {
  switch (number) {
  case kDocPlan: return QStringLiteral("Print Qel...");
  case kDocESC: return QStringLiteral("Print ESC Results...");
  case kDocCalendar: return QStringLiteral("Print Calendar...");
  case kDocPatientDatabase: return QStringLiteral("Print Database Query...");
  default: return QStringLiteral("Print...");
  }
}

void RegisterDocument(int number, std::function<PrintableDocument *()> document) {
  Tracker();
  Documents().insert(number, std::move(document));
}

void UnregisterDocument(int number) { Documents().remove(number); }

PrintableDocument *DocumentFor(int number) {
  const auto it = Documents().constFind(NormalizedDocument(number));
  return (it != Documents().constEnd() && *it) ? (*it)() : nullptr;
}

void SetPreviewView(std::function<PreviewView *()> accessor) {
  Tracker();
  PreviewAccessor() = std::move(accessor);
}

PreviewView *Preview() { return PreviewAccessor() ? PreviewAccessor()() : nullptr; }

QPrinter &Printer() {
  static std::unique_ptr<QPrinter> printer;
  if (!printer) {
    Tracker();
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  }
  return *printer;
}

QPageLayout PlatformPageLayout() {
  QPageLayout layout = Printer().pageLayout();
  if (QPrinterInfo::defaultPrinter().isNull()) {
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    layout.setPageSize(QPageSize(inches ? QPageSize::Letter : QPageSize::A4));
  }
  if (!layout.isValid())
    layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10));
  return layout;
}

void StartPrinterSetup() { gPS = PlatformPageLayout(); }

int PageWidth() { return gPS.isValid() ? gPS.paintRectPoints().width() : 0; }
int PageHeight() { return gPS.isValid() ? gPS.paintRectPoints().height() : 0; }

namespace {

// Steps 1 to 3 of the page setup: gPS exists afterwards, edited by the
// dialog when the user confirmed it, and gSaveLandscape follows it.
void RunPageSetupDialog() {
  QPrinter &printer = Printer();
  if (!gPS.isValid())
    gPS = PlatformPageLayout();
  printer.setPageLayout(gPS);
  if (UiSeam::Get().PageSetupDialog(printer) && printer.pageLayout().isValid())
    gPS = printer.pageLayout();
  gSaveLandscape = gPS.orientation() == QPageLayout::Landscape;
}

} // namespace

void ValidatePrinter() {
  if (!gPS.isValid())
    RunPageSetupDialog();
}

void DoPageSetup() {
  RunPageSetupDialog();
  if (PreviewView *preview = Preview()) {
    preview->AdjustToPrinter();
    preview->Validate();
    preview->UpdateWindow();
  }
}

int GetNumPages(const OpenPlan &plan, QWidget *window) {
  PrintableDocument *doc = DocumentOfWindow(plan, window);
  return doc ? std::max(1, doc->CountPages()) : 1;
}

void DoPrintWindow(const OpenPlan &plan, Graphics *g, QWidget *window, int page, int pages) {
  if (!g)
    return;
  if (PrintableDocument *doc = DocumentOfWindow(plan, window))
    doc->DrawPage(g, PageFrameOf(gPS), page, pages);
}

void DrawDocumentPage(Graphics *g, int number, int x, int y, int page, int pages) {
  if (!g)
    return;
  if (PrintableDocument *doc = DocumentFor(number))
    doc->DrawPage(g, PageFrameOf(gPS, QPoint(x, y)), page, pages);
}

QWidget *GetFrontmostWindow() {
  if (!qApp)
    return nullptr;
  if (QWidget *active = QApplication::activeWindow(); IsPlainDocumentWindow(active))
    return active;
  if (ActivationOrder *tracker = Tracker())
    for (const QPointer<QWidget> &w : tracker->order)
      if (IsPlainDocumentWindow(w.data()))
        return w.data();
  const QWidgetList all = QApplication::topLevelWidgets();
  for (QWidget *w : all)
    if (IsPlainDocumentWindow(w))
      return w;
  return nullptr;
}

bool PrintPages(QPrinter &printer, int pages, const std::function<void(Graphics *g, int page)> &draw) {
  QPainter painter;
  if (!painter.begin(&printer))
    return false;
  // Page units to printer pixels; the origin is the printable area's corner.
  const double scale = static_cast<double>(printer.resolution()) / kPageResolution;
  bool ok = true;
  for (int page = 1; page <= pages && ok; ++page) {
    if (page > 1)
      ok = printer.newPage();
    if (!ok)
      break;
    painter.save();
    painter.scale(scale, scale);
    Graphics g(&painter, PageWidth(), PageHeight());
    g.SetNextPageHandler([&printer]() { return printer.newPage(); });
    draw(&g, page);
    painter.restore();
  }
  painter.end();
  return ok;
}

bool DoPrint(const OpenPlan &plan, QWidget *window) {
  ValidatePrinter();
  const int pages = GetNumPages(plan, window);
  QPrinter &printer = Printer();
  printer.setPageLayout(gPS);
  if (!UiSeam::Get().PrintDialog(printer))
    return false;
  // Whatever the print dialog recorded in the setup is the setup from now on.
  if (printer.pageLayout().isValid())
    gPS = printer.pageLayout();
  return PrintPages(printer, pages,
                    [&plan, window, pages](Graphics *g, int page) { DoPrintWindow(plan, g, window, page, pages); });
}
