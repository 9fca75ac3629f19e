#pragma once

#include "plot/plotpreview.h"
#include "services/plotframe.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "widgets/canvas.h"
#include "widgets/singlewindow.h"
#include "widgets/windowadapter.h"
#include "widgets/windowkit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRect>
#include <QVariant>

#include <memory>

class Graphics;
class OpenPlan;
class QMenuBar;

// The window's controls in the order the layout creates them. X(kind, name)
// for each; the name is the control's objectName and the name of its
// accessor.
#define PLOT_WNDW_CONTROLS(X) \
  X(QGroupBox, GroupBoxTop) \
  X(QLabel, StaticText1) \
  X(QComboBox, DocumentMenu) \
  X(QPushButton, SettingsBtn) \
  X(Canvas, Canvas1) \
  X(QLabel, CanvasSize)

// The Graphs window: one of the ten plots of the open plan on a resizable
// canvas, the kind chosen in its popup, the plots' font and text sizes in its
// own Font and Size menus. It holds no plan data: every paint computes the
// chosen plot from the plan and the plot settings as they stand (core
// plot/plotkinds.h) and has the one plot frame draw it; the printed Graphs
// page draws the same plot fitted to the page. One instance at a time, built
// hidden on first request; closing it destroys it.
class PlotWndw : public QMainWindow, public PlotView, public PrintableWindow, public SingleWindow<PlotWndw> {
  Q_OBJECT
public:
  // The window, built hidden (its Open event runs then) when there is none.
  static PlotWndw &instance();
  // A window on the plan it is handed: instance() makes the program's on
  // the open plan; one on a plan of one's own (a test's) is nobody's
  // instance.
  explicit PlotWndw(OpenPlan &plan);
  ~PlotWndw() override;

  // The content area when the window is made, and the least it can be.
  static constexpr int kWidth = 490;
  static constexpr int kHeight = 560;

  // ---- Controls ----
#define PLOT_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  PLOT_WNDW_CONTROLS(PLOT_WNDW_ACCESSOR)
#undef PLOT_WNDW_ACCESSOR

  // ---- Lifecycle ----
  void Event_Open();
  void Event_Moved() {}
  void Event_Close();
  void Init();

  // ---- Opening ----
  // What the opener does: with a plot kind (AppActions::ShowPlot), that plot
  // is chosen, the NTCP plot with automatic X and Y ranges; without one (a
  // menu item or button) the shown kind stays. Then the window comes to the
  // front with its popup and plot brought up to date. A number that names no
  // plot changes nothing.
  void Present(const QVariant &kind);

  // ---- Refreshes (PlotView) ----
  bool IsShown() const override { return isVisible(); }
  // The popup shows the plot kind chosen; never changes it.
  void UpdateMenu() override;
  // Repaints the canvas, then has a preview of the Graphs page follow.
  void UpdatePlots() override;
  // Repaints the whole window at once.
  void UpdateWindow();
  void UpdateSizeDisplay();
  void UpdateWindowStates();
  void HandleResize();

  // ---- Handlers ----
  void DocumentMenu_Change(int row);
  void SettingsBtn_Action();
  // Computes the chosen plot and draws it over the whole canvas; records
  // the canvas size for the printed page.
  void Canvas1_Paint(Graphics &g);

  // ---- Menus ----
  // Each reports the command handled.
  bool _FontFontName_Action(int index);
  bool _SizeFontSize_Action(int index);
  QMenuBar *MenuBar() const;

  // ---- The plots ----
  // Draws plot `kind` of the plan, frame included, into the rectangle
  // (x, y, width, height) of g, from the preview when there is one; a number
  // that names no plot draws nothing.
  static void DrawPlotKind(const OpenPlan &plan, Graphics &g, int kind, int x, int y, int width, int height,
                           const PlotPreview *preview = nullptr, QList<PlotText> *painted = nullptr);
  // The texts of the canvas's last paint, as the frame painted them.
  const QList<PlotText> &PaintedTexts() const { return mPainted; }
  // The Plot Settings dialog's copies the plots are drawn from while it is
  // open (services/plotsettings.h); none otherwise.
  const std::optional<PlotPreview> &Preview() const { return mPreview; }

  // ---- The printed Graphs page ----
  // The chosen plot on one page between the page header and footer, at the
  // size of the last canvas paint, centred, or as large as the page allows.
  static void DrawPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame);
  // Where a plot of plotWidth x plotHeight goes in the area: along each axis
  // by itself, centred at its own size when smaller, filling the area
  // otherwise.
  static QRect FitToPage(int plotWidth, int plotHeight, int areaLeft, int areaTop, int areaWidth, int areaHeight);
  // The Graphs page of a plan, whether or not a window exists; the window
  // prints its own, on the plan it shows.
  static std::unique_ptr<PrintableDocument> NewDocument(const OpenPlan &plan);
  PrintableDocument *PrintedDocument() override { return mDocument.get(); }
  int PrintedDocumentNumber() const override { return kDocGraphs; }

  // What the window's position record sees of it.
  PositionedWindow *Positioned() { return &mPositioned; }

  // ---- User-edit flag of the plot popup ----
  EditFlag plotWndwDirty;

protected:
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  OpenPlan &mPlan;
  std::unique_ptr<PrintableDocument> mDocument; // on mPlan
  void Layout();
  void CreateControls(); // plotwndw_layout.cpp
  void BindControls();   // plotwndw_bindings.cpp
  void InstallMenus();
  // The canvas, the size label and the group box to the content's size.
  void PlaceControls();

  QWidget *mContent = nullptr;
  std::optional<PlotPreview> mPreview;
  QList<PlotText> mPainted;
  WidgetWindowAdapter<PlotWndw> mPositioned{this};

#define PLOT_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  PLOT_WNDW_CONTROLS(PLOT_WNDW_MEMBER)
#undef PLOT_WNDW_MEMBER
};
