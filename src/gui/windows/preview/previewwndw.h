#pragma once

#include "services/printing.h"
#include "widgets/singlewindow.h"
#include "widgets/windowadapter.h"

#include <QMainWindow>

#include <functional>

class OpenPlan;
class Canvas;
class QComboBox;
class QLabel;
class QMenuBar;
class QPainter;
class QPushButton;
class QScrollBar;

// The document preview: one page at a time of the previewed document
// (gWhichPreview), drawn by the document's own page-drawing operation at
// printer size, one page unit to one canvas pixel, exactly as it prints. The
// window keeps no image of the page; every paint draws it anew from the plan.
//
// It is deliberately not a PrintableWindow: printing it prints the document
// gWhichPreview names.
class PreviewWndw : public QMainWindow, public PreviewView, public SingleWindow<PreviewWndw> {
  Q_OBJECT
public:
  // The one instance, created hidden on first use (its Open event runs
  // then). Closing the window deletes it; the next use makes a fresh one.
  static PreviewWndw &instance();
  ~PreviewWndw() override;

  // The menu bar the window installs when it is built, before its other
  // properties; the factory is handed the window the bar is for. The window
  // owns what the factory returns, so the factory makes a new bar each time.
  // Unset: no menu bar.
  static void SetMenuBarFactory(std::function<QMenuBar *(QWidget *window)> factory);

  // The content size the window is created with, before it fits the page.
  static constexpr int kInitialWidth = 640;
  static constexpr int kInitialHeight = 480;
  static constexpr int kMinWidth = 590;
  static constexpr int kMinHeight = 200;
  // The control strip above the canvas, and the scroll bars' thickness.
  static constexpr int kStripHeight = 40;
  static constexpr int kBarSize = 15;

  // ---- Properties ----
  int pageNum = 1;  // page shown, from 1
  int numPages = 1; // page count of the shown document
  bool pageNumDirty = false;
  bool previewWndwDirty = false;
  bool ScrollbarHDirty = false;
  bool ScrollbarVDirty = false;

  // ---- Operations ----
  void AdjustToPrinter() override;
  void HandleResize();
  void UpdateWindow() override;
  void UpdateControls();
  void Init();
  void UpdatePageMenu();
  void Validate() override;
  void UpdateDocumentMenu();
  bool IsShown() const override { return isVisible(); }

  // Renames the print item of the File menu after the shown document.
  void Event_EnableMenuItems();

  // What the window's position record sees of it.
  PositionedWindow *Positioned() { return &mPositioned; }

  // ---- Controls ----
  Canvas *Canvas1 = nullptr;
  QComboBox *PageMenu = nullptr;
  QLabel *StaticText1 = nullptr;
  QLabel *NumPagesText = nullptr;
  QComboBox *DocumentMenu = nullptr;
  QLabel *StaticText2 = nullptr;
  QScrollBar *ScrollBarV = nullptr;
  QScrollBar *ScrollBarH = nullptr;
  QPushButton *PrintBtn = nullptr;
  QPushButton *PageSetupBtn = nullptr;

  // ---- Handlers ----
  void Canvas1_Paint(QPainter &painter);
  void PageMenu_Change(int index);
  void DocumentMenu_Change(int index);
  void ScrollBar_ValueChanged(QScrollBar *bar);
  void PrintBtn_Action();
  void PageSetupBtn_Action();

protected:
  void changeEvent(QEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The preview follows the plan it is handed; its creator hands it.
  explicit PreviewWndw(OpenPlan &plan);
  OpenPlan &mPlan;
  void Layout();
  void CreateControls();
  void Event_Open();
  // The height the menu bar takes from the window, when it sits in it.
  int MenuBarHeight() const;
  // Sets the size of the content area (below the menu bar) at once.
  void SetContentSize(int width, int height);

  QWidget *mContent = nullptr;
  WidgetWindowAdapter<PreviewWndw> mPositioned{this};
};

// Makes the preview the one printing, page setup and the refresh talk to,
// and the one the window-position record places; its window is created
// hidden on first use.
void RegisterPreviewWindow();
