#pragma once

#include <QRect>
#include <functional>

class BinaryReader;
class BinaryWriter;

// The main screen as the positions record reads it: the full screen and the
// part of it left to windows, in desktop coordinates.
struct ScreenGeometry {
  QRect full;
  QRect available;
};

// A window as the positions record sees it (the widgets' side adapts real
// windows to it). Top, left, width and height are
// those of the content area below the title bar; the bounds are the whole
// window, title bar included, and setting them moves and sizes it at once.
class PositionedWindow {
public:
  virtual ~PositionedWindow() = default;
  virtual int Top() const = 0;
  virtual int Left() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int MinWidth() const = 0;
  virtual int MinHeight() const = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual QRect Bounds() const = 0;
  virtual void SetBounds(const QRect &bounds) = 0;
};

// The largest window position (either sign) and size the record takes from
// its file: what window systems address.
inline constexpr qint32 kMaxWindowCoordinate = 32767;

// The six main windows whose positions the record keeps.
enum class QelWindowId { Planning, ESC, Calendar, PatientDatabase, Preview, Graphs };

// Where the main windows stand while the program runs, and the main screen's
// geometry. Init computes the default arrangement at start and moves the
// windows there; the windows store their own positions as they close.
class WindowsStateClass {
public:
  qint32 CalendarWndwLeft = 0;
  qint32 CalendarWndwTop = 0;
  qint32 DatabaseWndwLeft = 0;
  qint32 DatabaseWndwTop = 0;
  qint32 ESCWndwLeft = 0;
  qint32 ESCWndwTop = 0;
  qint32 PreviewWndwLeft = 0; // 0: none recorded
  qint32 PreviewWndwTop = 0;  // 0: none recorded
  qint32 QelWndwLeft = 0;
  qint32 QelWndwTop = 0;
  qint32 PlotWndwTop = 0;
  qint32 PlotWndwLeft = 0;
  qint32 PlotWndwWidth = 0;
  qint32 PlotWndwHeight = 0;
  qint32 mainScreenHeight = 0;
  qint32 mainScreenWidth = 0;
  qint32 mainScreenAvailHeight = 0;
  qint32 mainScreenAvailWidth = 0;
  qint32 mainScreenAvailTop = 0;
  qint32 mainScreenAvailLeft = 0;
  qint32 mainScreenRight = 0;
  qint32 mainScreenBottom = 0;

  void Init();
  void Install();
  // A file of another kind, or one holding a place or size beyond
  // kMaxWindowCoordinate, is damaged: a beep and a message, and nothing
  // changes.
  void Read(BinaryReader &in);
  void Write(BinaryWriter &out) const;
  void ValidateTopLeft(PositionedWindow &window, qint32 &top, qint32 &left) const;
  void ValidateAll();
  void UpdateAll();
  // Where a window stood (its content area, as geometry() gives it) when it
  // closed; the Graphs window keeps its size too.
  void Remember(QelWindowId id, const QRect &geometry);

  // Laid-out sizes used while a window is not there to ask.
  static constexpr int kQelWndwWidth = 1000;
  static constexpr int kQelWndwHeight = 680;
  static constexpr int kESCWndwWidth = 466;
  static constexpr int kPlotWndwWidth = 490;
  static constexpr int kPlotWndwHeight = 560;

  // How the record reaches each window: the window's own accessor (which
  // creates it on first use). A window with no accessor yet is left alone.
  // The returned object stays owned by whoever made it.
  using WindowAccessor = std::function<PositionedWindow *()>;
  static void SetWindowAccessor(QelWindowId which, WindowAccessor accessor);
  // Where the main screen is read; all zero until the windows' side hands
  // in a source.
  using ScreenSource = std::function<ScreenGeometry()>;
  static void SetScreenSource(ScreenSource source);

private:
  void ReadScreen();
  static PositionedWindow *WindowOf(QelWindowId which);

  friend bool operator==(const WindowsStateClass &, const WindowsStateClass &) = default;
};
