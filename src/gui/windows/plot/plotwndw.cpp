// The Graphs window: its life, the choice of plot, the canvas paint, the Font
// and Size menus, the resizing that the canvas follows, and the printed page.

#include "windows/plot/plotwndw.h"

#include "plan/openplan.h"
#include "plot/plotkinds.h"
#include "plot/plotsettings.h"
#include "services/appactions.h"
#include "services/menus.h"
#include "services/pageframe.h"
#include "services/planevents.h"
#include "services/plotframe.h"
#include "state/globals.h"
#include "widgets/graphics.h"
#include "widgets/menubar.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>

namespace {

// The margins the canvas keeps to the content's edges.
constexpr int kCanvasLeft = 20;
constexpr int kCanvasTop = 90;
constexpr int kCanvasRightAndBottom = 20;

// The document draws the plan it is handed.
class GraphsDocument : public PrintableDocument {
public:
  explicit GraphsDocument(const OpenPlan &plan) : mPlan(plan) {}
  void DrawPage(Graphics *g, const PageFrame &frame, int, int) override { PlotWndw::DrawPage(mPlan, g, frame); }

private:
  const OpenPlan &mPlan;
};

} // namespace

PlotWndw &PlotWndw::instance() {
  return Single([] { return new PlotWndw(OpenPlan::Get()); }, [](PlotWndw &w) { w.Event_Open(); });
}

PlotWndw::PlotWndw(OpenPlan &plan) : QMainWindow(nullptr), mPlan(plan), mDocument(NewDocument(plan)) {
  Layout();
  CreateControls();
  BindControls();
  // The NTCP plot follows the tolerance window's choice of organ and dose.
  connect(&mPlan.Tolerance(), &TolerancePart::changed, this, [this] {
    if (isVisible() && mPlan.Plot().Value().gWhichPlot == kPlotNTCP)
      UpdatePlots();
  });
  // While the Plot Settings dialog is open, the plots show its copies.
  connect(&PlanEvents::Get(), &PlanEvents::plotPreviewChanged, this, [this](const std::optional<PlotPreview> &preview) {
    if (mPreview == preview)
      return;
    mPreview = preview;
    if (isVisible())
      UpdatePlots();
  });
  // The plot settings changed (kind, axes, font, a dialog's OK): the popup
  // and the plot follow. The size the paint records emits no change, so a
  // paint never asks for another.
  connect(&mPlan.Plot(), &PlotPart::changed, this, [this] {
    if (isVisible()) {
      UpdateMenu();
      UpdatePlots();
    }
  });
}

PlotWndw::~PlotWndw() = default;

void PlotWndw::Layout() {
  setObjectName(QStringLiteral("PlotWndw"));
  // Close and minimize, no zoom box; resizable.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("Graphs"));
  // Closing removes the window; the next request builds a fresh one.
  setAttribute(Qt::WA_DeleteOnClose);
  mContent = InstallMenuBarAboveContent(this, MenuBarId::Plot, QSize(kWidth, kHeight), false);
  const int bar = height() - kHeight;
  setMinimumSize(kWidth, kHeight + bar);
  setMaximumSize(32000, 32000);
  InstallMenus();
}

// Each window has its own bar, built from the shared table, so a window made
// again never finds its predecessor's Font and Size members.
void PlotWndw::InstallMenus() {
  MenuRouter::Register(this, QStringLiteral("FontFontName"), [this](int i) { return _FontFontName_Action(i); });
  MenuRouter::Register(this, QStringLiteral("SizeFontSize"), [this](int i) { return _SizeFontSize_Action(i); });
  MenuRouter::SetEnableHook(this, [this](QMenuBar *shown) { PlotMenuBarEnable(mPlan, shown); });
}

QMenuBar *PlotWndw::MenuBar() const { return qobject_cast<QMenuBar *>(menuWidget()); }

// ---- Lifecycle ----

void PlotWndw::Event_Open() { Init(); }

void PlotWndw::Init() {
  if (QMenuBar *bar = MenuBar())
    FillFontAndSizeMenus(bar);
  plotWndwDirty = false;
  UpdateMenu();
  // Placed by the window positions only after this: nothing is recorded yet.
  PlaceControls();
  UpdateSizeDisplay();
}

void PlotWndw::closeEvent(QCloseEvent *event) {
  Event_Close();
  QMainWindow::closeEvent(event);
}

void PlotWndw::Event_Close() { UpdateWindowStates(); }

bool PlotWndw::eventFilter(QObject *watched, QEvent *event) {
  if (watched == mContent && event->type() == QEvent::Resize)
    HandleResize();
  return QMainWindow::eventFilter(watched, event);
}

// ---- Opening ----

void PlotWndw::Present(const QVariant &kind) {
  if (kind.isValid()) {
    bool ok = false;
    const int k = kind.toInt(&ok);
    if (ok && PlotKindOf(k)) {
      // The NTCP plot opens on its own ranges.
      if (k == kPlotNTCP)
        mPlan.Plot().SetAutoAxes(true, true);
      mPlan.Plot().ChoosePlot(k);
    }
  }
  show();
  raise();
  activateWindow();
  UpdateMenu();
  UpdatePlots();
}

// ---- Refreshes ----

void PlotWndw::UpdateMenu() {
  // A kind that names no plot (from a plan file) selects nothing.
  const int kind = mPlan.Plot().Value().gWhichPlot;
  SetCurrentIndexIfChanged(mDocumentMenu, PlotKindOf(kind) ? kind : -1);
}

void PlotWndw::UpdatePlots() {
  mCanvas1->update();
  UpdateDocuments(this);
}

void PlotWndw::UpdateWindow() { repaint(); }

void PlotWndw::UpdateSizeDisplay() {
  SetTextIfChanged(mCanvasSize,
                   QString::number(mCanvas1->width()) + QStringLiteral("x") + QString::number(mCanvas1->height()));
}

void PlotWndw::UpdateWindowStates() { gWindowsStates.Remember(QelWindowId::Graphs, geometry()); }

void PlotWndw::HandleResize() {
  PlaceControls();
  UpdateSizeDisplay();
  UpdateWindowStates();
}

void PlotWndw::PlaceControls() {
  const int w = mContent->width(), h = mContent->height();
  mCanvas1->setGeometry(kCanvasLeft, kCanvasTop, std::max(0, w - kCanvasLeft - kCanvasRightAndBottom),
                        std::max(0, h - kCanvasTop - kCanvasRightAndBottom));
  mCanvasSize->move(mCanvasSize->x(), h - 17);
  mGroupBoxTop->resize(w - 40, mGroupBoxTop->height());
}

// ---- Handlers ----

void PlotWndw::DocumentMenu_Change(int row) {
  if (!plotWndwDirty.Take())
    return;
  // The plot and the preview follow the part's change.
  mPlan.Plot().ChoosePlot(row);
  update();
}

void PlotWndw::SettingsBtn_Action() {
  // The dialog is modal within this window and redraws it after each edit;
  // whether it closed with OK or Cancel, the plot is drawn once more.
  AppActions::Trigger(QStringLiteral("PlotSettingsWndw"));
  UpdatePlots();
}

void PlotWndw::Canvas1_Paint(Graphics &g) {
  const int w = static_cast<int>(g.Width()), h = static_cast<int>(g.Height());
  mPainted.clear();
  DrawPlotKind(mPlan, g, mPlan.Plot().Value().gWhichPlot, 0, 0, w, h, mPreview ? &*mPreview : nullptr, &mPainted);
  mPlan.Plot().RecordSize(w, h);
  // The preview repaints itself; not from inside this paint.
  QMetaObject::invokeMethod(
      this, [this] { UpdateDocuments(this); }, Qt::QueuedConnection);
}

// ---- Menus ----

bool PlotWndw::_FontFontName_Action(int index) {
  // The plot follows the part's change.
  mPlan.Plot().SetFont(FontOfMenuIndex(index));
  return true;
}

bool PlotWndw::_SizeFontSize_Action(int index) {
  (void)mPlan.Plot().SetFontSizeIndex(index);
  return true;
}

// ---- The plots ----

void PlotWndw::DrawPlotKind(const OpenPlan &plan, Graphics &g, int kind, int x, int y, int width, int height,
                            const PlotPreview *preview, QList<PlotText> *painted) {
  if (!PlotKindOf(kind))
    return;
  std::optional<PlotData> data;
  if (preview) {
    const PreviewPlotInput in(plan, *preview);
    data = ComputePlot(kind, in.Input());
  } else {
    data = ComputePlot(kind, PlanPlotInput(plan));
  }
  if (data)
    DrawPlot(g, *data, x, y, width, height, painted);
}

// ---- The printed Graphs page ----

std::unique_ptr<PrintableDocument> PlotWndw::NewDocument(const OpenPlan &plan) {
  return std::make_unique<GraphsDocument>(plan);
}

QRect PlotWndw::FitToPage(int plotWidth, int plotHeight, int areaLeft, int areaTop, int areaWidth, int areaHeight) {
  const auto fit = [](int plot, int start, int area, int &outStart, int &outSize) {
    if (plot < area) {
      outStart = start + (area - plot) / 2;
      outSize = plot;
    } else {
      outStart = start;
      outSize = area;
    }
  };
  int left = 0, top = 0, width = 0, height = 0;
  fit(plotWidth, areaLeft, areaWidth, left, width);
  fit(plotHeight, areaTop, areaHeight, top, height);
  return QRect(left, top, width, height);
}

void PlotWndw::DrawPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame) {
  if (!g)
    return;
  g->SetForeColor(gWhiteC);
  g->FillRect(frame.page.x(), frame.page.y(), frame.page.width(), frame.page.height());
  const int W = frame.ContentWidth();
  const int headerBottom = DrawPageHeader(plan, g, frame.leftMargin, frame.topMargin, W);
  const int footerTop = DrawPageFooter(plan, g, frame, 1, 1);
  const PlotState &settings = plan.Plot().Value();
  const QRect plot =
      FitToPage(settings.gPlotWidth, settings.gPlotHeight, frame.leftMargin, headerBottom, W, footerTop - headerBottom);
  // The page shows what the window shows.
  const PlotPreview *preview = exists() && instance().Preview() ? &*instance().Preview() : nullptr;
  if (plot.width() > 0 && plot.height() > 0)
    DrawPlotKind(plan, *g, settings.gWhichPlot, plot.x(), plot.y(), plot.width(), plot.height(), preview);
}
