#include "windows/preview/previewwndw.h"

#include "plan/openplan.h"
#include "state/globals.h"
#include "widgets/canvas.h"
#include "widgets/controltable.h"
#include "widgets/graphics.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <array>

namespace {

std::function<QMenuBar *(QWidget *)> &MenuBarFactory() {
  static std::function<QMenuBar *(QWidget *)> factory;
  return factory;
}

constexpr int W = PreviewWndw::kInitialWidth;
constexpr int H = PreviewWndw::kInitialHeight;
constexpr int kBar = PreviewWndw::kBarSize;
constexpr int kStrip = PreviewWndw::kStripHeight;

// In creation order. The canvas and the bars are placed again by
// HandleResize once the window has fitted the page.
// clang-format off
const std::array<ControlSpec, 10> kControls = {{
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = 0, .top = kStrip, .width = W - kBar,
     .height = H - kStrip - kBar},
    {.name = "PageMenu", .kind = ControlKind::PopupMenu, .left = 485, .top = 10, .width = 55, .height = 20,
     .text = "1\n2\n3\n4", .tabIndex = 3,
     .helpTag = "Selects the page to display for documents with more than one page."},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 439, .top = 10, .width = 40, .height = 20,
     .text = "Page:", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "NumPagesText", .kind = ControlKind::Label, .left = 548, .top = 10, .width = 49, .height = 20,
     .text = "of ##", .alignment = Qt::AlignLeft | Qt::AlignVCenter},
    {.name = "DocumentMenu", .kind = ControlKind::PopupMenu, .left = 286, .top = 10, .width = 144, .height = 20,
     .text = "Qel\nESC Calculator\nCourse Calendar\nPatient Database\nGraphs\nCompare Courses", .tabIndex = 2,
     .helpTag = "Selects the document to preview."},
    {.name = "StaticText2", .kind = ControlKind::Label, .left = 209, .top = 10, .width = 71, .height = 20,
     .text = "Document:", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "ScrollBarV", .kind = ControlKind::ScrollBarV, .left = W - kBar, .top = kStrip, .width = kBar,
     .height = H - kStrip - kBar},
    {.name = "ScrollBarH", .kind = ControlKind::ScrollBarH, .left = 0, .top = H - kBar, .width = W - kBar,
     .height = kBar},
    {.name = "PrintBtn", .kind = ControlKind::PushButton, .left = 117, .top = 10, .width = 80, .height = 20,
     .text = "Print", .tabIndex = 1, .helpTag = "Prints the current document."},
    {.name = "PageSetupBtn", .kind = ControlKind::PushButton, .left = 15, .top = 10, .width = 90, .height = 20,
     .text = "Page Setup", .tabIndex = 0, .helpTag = "Opens the host operating system's page setup dialog."},
}};
// clang-format on

// The screen area left to windows; a generous stand-in without a screen.
QRect AvailableArea() {
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    return screen->availableGeometry();
  return QRect(0, 0, 32000, 32000);
}

} // namespace

PreviewWndw &PreviewWndw::instance() {
  return Single([] { return new PreviewWndw(OpenPlan::Get()); }, [](PreviewWndw &w) { w.Event_Open(); });
}

void PreviewWndw::SetMenuBarFactory(std::function<QMenuBar *(QWidget *window)> factory) {
  MenuBarFactory() = std::move(factory);
}

PreviewWndw::PreviewWndw(OpenPlan &plan) : QMainWindow(nullptr), mPlan(plan) {
  Layout();
  CreateControls();
}

PreviewWndw::~PreviewWndw() = default;

void PreviewWndw::Layout() {
  setObjectName(QStringLiteral("PreviewWndw"));
  if (MenuBarFactory())
    if (QMenuBar *bar = MenuBarFactory()(this)) {
      setMenuBar(bar);
      // Captions are brought up to date before any menu of the bar shows.
      for (QMenu *menu : bar->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &PreviewWndw::Event_EnableMenuItems);
    }
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("Qel Document Preview"));
  // Closing removes the window; its next use builds a fresh one.
  setAttribute(Qt::WA_DeleteOnClose);
  mContent = new QWidget(this);
  mContent->setObjectName(QStringLiteral("PreviewWndwContent"));
  mContent->setMinimumSize(kMinWidth, kMinHeight);
  mContent->setMaximumSize(32000, 32000);
  setCentralWidget(mContent);
  SetContentSize(kInitialWidth, kInitialHeight);
}

void PreviewWndw::CreateControls() {
  const auto c = BuildControls(mContent, kControls);
  Canvas1 = qobject_cast<Canvas *>(c.value(QStringLiteral("Canvas1")));
  PageMenu = qobject_cast<QComboBox *>(c.value(QStringLiteral("PageMenu")));
  StaticText1 = qobject_cast<QLabel *>(c.value(QStringLiteral("StaticText1")));
  NumPagesText = qobject_cast<QLabel *>(c.value(QStringLiteral("NumPagesText")));
  DocumentMenu = qobject_cast<QComboBox *>(c.value(QStringLiteral("DocumentMenu")));
  StaticText2 = qobject_cast<QLabel *>(c.value(QStringLiteral("StaticText2")));
  ScrollBarV = qobject_cast<QScrollBar *>(c.value(QStringLiteral("ScrollBarV")));
  ScrollBarH = qobject_cast<QScrollBar *>(c.value(QStringLiteral("ScrollBarH")));
  PrintBtn = qobject_cast<QPushButton *>(c.value(QStringLiteral("PrintBtn")));
  PageSetupBtn = qobject_cast<QPushButton *>(c.value(QStringLiteral("PageSetupBtn")));

  // The window's colour stands around and beside the page.
  Canvas1->setAutoFillBackground(true);
  Canvas1->setBackgroundRole(QPalette::Window);
  Canvas1->paint = [this](Graphics &g, const QRect &) { Canvas1_Paint(*g.Painter()); };

  for (QScrollBar *bar : {ScrollBarV, ScrollBarH}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setSingleStep(1);
    bar->setPageStep(5);
    bar->setTracking(true); // the page follows the thumb
    bar->installEventFilter(this);
    // Emitted for the user's own actions only (mouse, keys, wheel), before
    // the value moves.
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, bar](int) { (bar == ScrollBarH ? ScrollbarHDirty : ScrollbarVDirty) = true; });
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int) { ScrollBar_ValueChanged(bar); });
  }

  PageMenu->installEventFilter(this);
  DocumentMenu->installEventFilter(this);
  // activated is the user's choice only; what UpdatePageMenu and
  // UpdateDocumentMenu select never comes back here.
  connect(PageMenu, &QComboBox::activated, this, &PreviewWndw::PageMenu_Change);
  connect(DocumentMenu, &QComboBox::activated, this, &PreviewWndw::DocumentMenu_Change);
  // Another document chosen, here or by a window that opens the preview on
  // its own: its pages are counted and it is drawn.
  connect(&mPlan.Plot(), &PlotPart::previewDocumentChanged, this, [this] {
    Validate();
    UpdateWindow();
  });
  connect(PrintBtn, &QPushButton::clicked, this, &PreviewWndw::PrintBtn_Action);
  connect(PageSetupBtn, &QPushButton::clicked, this, &PreviewWndw::PageSetupBtn_Action);

  // Resizing the window resizes the content area, which places the canvas
  // and bars again.
  mContent->installEventFilter(this);
}

void PreviewWndw::Event_Open() {
  Init();
  if (gWindowsStates.PreviewWndwTop != 0)
    mPositioned.SetTop(gWindowsStates.PreviewWndwTop);
  if (gWindowsStates.PreviewWndwLeft != 0)
    mPositioned.SetLeft(gWindowsStates.PreviewWndwLeft);
  AdjustToPrinter();
  UpdateControls();
}

void PreviewWndw::Init() {
  pageNum = 1;
  numPages = 1;
  pageNumDirty = false;
  previewWndwDirty = false;
  ScrollbarHDirty = false;
  ScrollbarVDirty = false;
  for (QScrollBar *bar : {ScrollBarV, ScrollBarH}) {
    bar->setMinimum(0);
    bar->setValue(0);
  }
}

int PreviewWndw::MenuBarHeight() const {
  const auto *bar = qobject_cast<const QMenuBar *>(menuWidget());
  if (bar == nullptr || bar->isNativeMenuBar())
    return 0;
  return bar->sizeHint().height();
}

void PreviewWndw::SetContentSize(int width, int height) {
  width = std::clamp(width, kMinWidth, 32000);
  height = std::clamp(height, kMinHeight, 32000);
  resize(width, height + MenuBarHeight());
  // A hidden window lays itself out only when it is shown; the canvas and
  // bars must fit the page before that.
  mContent->resize(width, height);
}

void PreviewWndw::AdjustToPrinter() {
  ValidatePrinter();
  if (PageWidth() > 0 && PageHeight() > 0) {
    const QRect avail = AvailableArea();
    SetContentSize(std::min(PageWidth() + kBar, avail.width() - 64),
                   std::min(PageHeight() + kStrip + kBar, avail.height() - 64));
  }
  HandleResize();
  UpdateWindow();
}

void PreviewWndw::HandleResize() {
  const int width = mContent->width();
  const int height = mContent->height();
  const int canvasW = width - kBar;
  const int canvasH = height - kStrip - kBar;
  ScrollBarV->setGeometry(canvasW, kStrip, kBar, canvasH);
  ScrollBarH->setGeometry(0, height - kBar, canvasW, kBar);
  Canvas1->setGeometry(0, kStrip, canvasW, canvasH);

  // The largest offsets show exactly the page's right and bottom edges.
  const auto fit = [](QScrollBar *bar, int excess) {
    if (excess > 0) {
      bar->setMaximum(excess);
      bar->setEnabled(true);
      bar->setVisible(true);
    } else {
      bar->setEnabled(false);
      bar->setVisible(false);
      bar->setValue(0);
    }
  };
  fit(ScrollBarH, PageWidth() - canvasW);
  fit(ScrollBarV, PageHeight() - canvasH);
}

void PreviewWndw::UpdateWindow() {
  if (isVisible())
    repaint();
}

void PreviewWndw::Validate() { UpdateControls(); }

int PreviewWndw::ShownDocument() const { return mPlan.Plot().Value().gWhichPreview; }

void PreviewWndw::UpdateControls() {
  UpdateDocumentMenu();
  UpdatePageMenu();
}

void PreviewWndw::UpdateDocumentMenu() {
  // Only the documents whose windows have registered are offered; each item
  // carries its document number.
  QList<int> numbers;
  for (int n = 0; n < kNumDocuments; ++n)
    if (DocumentFor(n) != nullptr)
      numbers << n;
  bool same = DocumentMenu->count() == numbers.size();
  for (int i = 0; same && i < numbers.size(); ++i)
    same = DocumentMenu->itemData(i).isValid() && DocumentMenu->itemData(i).toInt() == numbers[i];
  if (!same) {
    DocumentMenu->clear();
    for (int n : numbers)
      DocumentMenu->addItem(DocumentCaption(n), n);
  }
  // A stored number outside the six shows the plan document, and so does
  // the popup; the plan keeps whatever number it holds.
  DocumentMenu->setCurrentIndex(DocumentMenu->findData(NormalizedDocument(ShownDocument())));
}

void PreviewWndw::UpdatePageMenu() {
  numPages = GetNumPages(mPlan, this);
  PageMenu->clear();
  for (int i = 1; i <= numPages; ++i)
    PageMenu->addItem(QString::number(i));
  while (numPages < pageNum) {
    --pageNum;
    if (pageNum < 1) {
      pageNum = 1;
      break;
    }
  }
  PageMenu->setCurrentIndex(pageNum - 1 < PageMenu->count() ? pageNum - 1 : -1);
  NumPagesText->setText(QStringLiteral(" of ") + QString::number(numPages));
}

void PreviewWndw::Canvas1_Paint(QPainter &painter) {
  const int w = PageWidth();
  const int h = PageHeight();
  const int x = -ScrollBarH->value();
  const int y = -ScrollBarV->value();
  if (pageNum > numPages)
    return;
  Graphics g(&painter, w, h);
  DrawDocumentPage(&g, ShownDocument(), x, y, pageNum, numPages);
}

void PreviewWndw::PageMenu_Change(int index) {
  pageNumDirty = false;
  if (index < 0)
    return;
  pageNum = index + 1;
  UpdateWindow();
}

void PreviewWndw::DocumentMenu_Change(int index) {
  previewWndwDirty = false;
  if (index < 0)
    return;
  mPlan.Plot().SetPreviewDocument(DocumentMenu->itemData(index).toInt());
}

void PreviewWndw::ScrollBar_ValueChanged(QScrollBar *bar) {
  // Live scrolling: while the user works the bar the page follows the thumb
  // at once, not at the event loop's leisure. The bar repaints itself.
  if ((bar == ScrollBarH ? ScrollbarHDirty : ScrollbarVDirty) && isVisible())
    Canvas1->repaint();
}

void PreviewWndw::PrintBtn_Action() { DoPrint(mPlan, this); }

void PreviewWndw::PageSetupBtn_Action() { DoPageSetup(); }

void PreviewWndw::Event_EnableMenuItems() {
  QMenuBar *bar = qobject_cast<QMenuBar *>(menuWidget());
  if (bar == nullptr)
    return;
  QMenu *fileMenu = bar->findChild<QMenu *>(QStringLiteral("FileMenu"));
  if (fileMenu == nullptr)
    return;
  for (QAction *item : fileMenu->actions())
    if (item->objectName() == QLatin1String("FilePrint"))
      item->setText(PrintItemCaption(ShownDocument()));
}

void PreviewWndw::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  // Fresh page count whenever the user turns to the preview.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    UpdateControls();
}

void PreviewWndw::moveEvent(QMoveEvent *event) {
  QMainWindow::moveEvent(event);
  gWindowsStates.Remember(QelWindowId::Preview, QRect(mPositioned.Left(), mPositioned.Top(), width(), height()));
}

bool PreviewWndw::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::Resize:
    if (watched == mContent)
      HandleResize();
    break;
  case QEvent::MouseButtonPress:
    if (watched == PageMenu)
      pageNumDirty = true;
    else if (watched == DocumentMenu)
      previewWndwDirty = true;
    else if (watched == ScrollBarH)
      ScrollbarHDirty = true;
    else if (watched == ScrollBarV)
      ScrollbarVDirty = true;
    break;
  case QEvent::MouseMove:
    if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton) {
      if (watched == ScrollBarH)
        ScrollbarHDirty = true;
      else if (watched == ScrollBarV)
        ScrollbarVDirty = true;
    }
    break;
  case QEvent::Leave:
    if (watched == ScrollBarH)
      ScrollbarHDirty = false;
    else if (watched == ScrollBarV)
      ScrollbarVDirty = false;
    break;
  default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void RegisterPreviewWindow() {
  // Until start-up lets the unbuilt windows go, there is no preview to
  // refresh: the one built afterwards shows the plan as it then stands.
  SetPreviewView([]() -> PreviewView * {
    return UnbuiltWindowsHeldBack() && !PreviewWndw::exists() ? nullptr : &PreviewWndw::instance();
  });
  RegisterPositionedWindow(
      QelWindowId::Preview, [] { return PreviewWndw::instance().Positioned(); }, &PreviewWndw::exists);
}
