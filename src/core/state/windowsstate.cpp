/*
 * Keeps the places of six windows, and the size of the graph window, as plain numbers that do not
 * depend on the windows being open. Windows are reached through registered accessors and the
 * screen through a registered source, both shared by all instances. Init computes a default layout
 * and moves the windows to it, Read and Write carry the numbers through a stream, ValidateAll
 * pulls them onto the current screen and Install applies them. In the other direction, UpdateAll
 * and Remember copy live geometry back into the numbers.
 */
#include "state/windowsstate.h"

#include "platform/binarystream.h"
#include "platform/uiseam.h"
#include "platform/version.h"

#include <array>

namespace {

const QString kHeader = QStringLiteral("Qel Window States");

// Built on first use, so registering an accessor works whatever the order of static
// initialisation. The QelWindowId value is the slot number, so a seventh id needs a larger array.
std::array<WindowsStateClass::WindowAccessor, 6> &Accessors() {
  static std::array<WindowsStateClass::WindowAccessor, 6> accessors;
  return accessors;
}

WindowsStateClass::ScreenSource &Screen() {
  static WindowsStateClass::ScreenSource source;
  return source;
}

// Moves a window's bounds to left/top and keeps their size.
void MoveBounds(PositionedWindow *w, int left, int top) {
  if (w == nullptr)
    return;
  const QRect b = w->Bounds();
  w->SetBounds(QRect(left, top, b.width(), b.height()));
}

// Works through Top and Left, which can lie a title bar away from the Bounds that MoveBounds sets;
// note that the coordinates also come in the opposite order.
void PlaceAt(PositionedWindow *w, int top, int left) {
  if (w == nullptr)
    return;
  w->SetTop(top);
  w->SetLeft(left);
}

// An absent window leaves top and left alone, so its last known place is kept.
void Collect(PositionedWindow *w, qint32 &top, qint32 &left) {
  if (w == nullptr)
    return;
  top = w->Top();
  left = w->Left();
}

} // namespace

void WindowsStateClass::SetWindowAccessor(QelWindowId which, WindowAccessor accessor) {
  Accessors().at(static_cast<size_t>(which)) = std::move(accessor);
}

void WindowsStateClass::SetScreenSource(ScreenSource source) { Screen() = std::move(source); }

PositionedWindow *WindowsStateClass::WindowOf(QelWindowId which) {
  // at() throws for an id outside the slots; a slot with no accessor gives null, which callers
  // take as no window.
  const WindowAccessor &accessor = Accessors().at(static_cast<size_t>(which));
  return accessor ? accessor() : nullptr;
}

void WindowsStateClass::ReadScreen() {
  const ScreenGeometry g = Screen() ? Screen()() : ScreenGeometry();
  mainScreenHeight = g.full.height();
  mainScreenWidth = g.full.width();
  mainScreenAvailHeight = g.available.height();
  mainScreenAvailWidth = g.available.width();
  mainScreenAvailTop = g.available.top();
  mainScreenAvailLeft = g.available.left();
  // One past the last pixel: left 0 and width 1920 give 1920, where QRect::right() would give
  // 1919.
  mainScreenRight = mainScreenAvailLeft + mainScreenAvailWidth;
  mainScreenBottom = mainScreenAvailTop + mainScreenAvailHeight;
}

void WindowsStateClass::Init() {
  ReadScreen();
  const qint32 minLeft = mainScreenAvailLeft + 8;
  const qint32 rightLimit = mainScreenRight - 8;

  PositionedWindow *qel = WindowOf(QelWindowId::Planning);
  PositionedWindow *esc = WindowOf(QelWindowId::ESC);
  const int qelWidth = qel ? qel->Width() : kQelWndwWidth;
  const int qelHeight = qel ? qel->Height() : kQelWndwHeight;
  const int escWidth = esc ? esc->Width() : kESCWndwWidth;

  // The planning and ESC windows side by side, centred as a pair; an odd
  // pixel of the halves is dropped.
  QelWndwTop = static_cast<qint32>(mainScreenAvailTop + (mainScreenAvailHeight - qelHeight) / 2.0);
  // With 1920 available from 0, a planning width of 1000 and an ESC width of 300, this is (1920 -
  // 1308) / 2 = 306. A pair wider than the screen would start off its left edge, hence the minimum
  // below.
  QelWndwLeft = static_cast<qint32>(mainScreenAvailLeft + (mainScreenAvailWidth - qelWidth - escWidth - 8) / 2.0);
  if (QelWndwLeft < minLeft)
    QelWndwLeft = minLeft;

  CalendarWndwTop = QelWndwTop + 40;
  CalendarWndwLeft = QelWndwLeft + 40;
  MoveBounds(WindowOf(QelWindowId::Calendar), CalendarWndwLeft, CalendarWndwTop);

  DatabaseWndwTop = QelWndwTop + 60;
  DatabaseWndwLeft = QelWndwLeft + 60;
  MoveBounds(WindowOf(QelWindowId::PatientDatabase), DatabaseWndwLeft, DatabaseWndwTop);

  // Stored before the preview is first reached: it places itself there as it
  // opens. Then it is kept from running off the bottom of the screen.
  PreviewWndwTop = mainScreenAvailTop + 60;
  PreviewWndwLeft = QelWndwLeft + 20;
  if (PositionedWindow *preview = WindowOf(QelWindowId::Preview)) {
    const QRect b = preview->Bounds();
    const int titleBar = preview->Top() - b.top();
    int height = b.height();
    // For example, top 60, title bar 28 and height 1000 on a screen ending at 1080 give an excess
    // of 8, so the height becomes 992.
    const int excess = PreviewWndwTop + titleBar + height - mainScreenBottom;
    if (excess > 0)
      height -= excess;
    preview->SetBounds(QRect(PreviewWndwLeft, PreviewWndwTop, b.width(), height));
  }

  PlotWndwWidth = kPlotWndwWidth;
  PlotWndwHeight = kPlotWndwHeight;
  PlotWndwTop = QelWndwTop + 80;
  PlotWndwLeft = QelWndwLeft + 80;
  MoveBounds(WindowOf(QelWindowId::Graphs), PlotWndwLeft, PlotWndwTop);

  // No lower bound: on a narrow screen the ESC window overlaps the planning
  // window rather than leaving the screen.
  ESCWndwTop = QelWndwTop;
  ESCWndwLeft = QelWndwLeft + qelWidth + 8;
  // On a screen 1200 wide, with planning at 8 and 1000 wide, an ESC window of 300 would end at
  // 1316; the limit of 1192 moves it back to 892.
  if (ESCWndwLeft + escWidth > rightLimit)
    ESCWndwLeft = rightLimit - escWidth;
  MoveBounds(esc, ESCWndwLeft, ESCWndwTop);

  MoveBounds(qel, QelWndwLeft, QelWndwTop);
}

// Applies the stored numbers unchecked, so ValidateAll must come first when they may not fit the
// current screen.
void WindowsStateClass::Install() {
  PlaceAt(WindowOf(QelWindowId::Planning), QelWndwTop, QelWndwLeft);
  PlaceAt(WindowOf(QelWindowId::ESC), ESCWndwTop, ESCWndwLeft);
  PlaceAt(WindowOf(QelWindowId::Calendar), CalendarWndwTop, CalendarWndwLeft);
  PlaceAt(WindowOf(QelWindowId::PatientDatabase), DatabaseWndwTop, DatabaseWndwLeft);
  PlaceAt(WindowOf(QelWindowId::Preview), PreviewWndwTop, PreviewWndwLeft);
  if (PositionedWindow *plot = WindowOf(QelWindowId::Graphs)) {
    PlaceAt(plot, PlotWndwTop, PlotWndwLeft);
    plot->SetWidth(PlotWndwWidth);
    plot->SetHeight(PlotWndwHeight);
  }
}

// All or nothing: values are staged in v and assigned only after every check. A short stream
// returns without a message, so the caller must look at in.Ok(); a wrong header or range is
// reported here.
void WindowsStateClass::Read(BinaryReader &in) {
  const auto damaged = [] {
    Beep();
    MsgBox(QStringLiteral("The Qel Window States file appears to be damaged."));
  };
  const QString header = in.ReadPString();
  if (!in.Ok())
    return;
  if (header.compare(kHeader, Qt::CaseInsensitive) != 0) {
    damaged();
    return;
  }
  in.ReadInt32(); // version of the writer: one layout for all
  for (int i = 0; i < 7; ++i)
    in.ReadInt32();
  // Same order as the list in Write; the two must change together, as must the filler counts
  // around them, or later values shift.
  qint32 v[14];
  for (qint32 &x : v)
    x = in.ReadInt32();
  for (int i = 0; i < 2; ++i)
    in.ReadInt32();
  for (int i = 0; i < 8; ++i)
    in.ReadBoolean();
  if (!in.Ok())
    return; // cut short: nothing changes
  // No screen has places or sizes beyond what window systems address (16
  // bits); the geometry arithmetic of a window placed there would overflow.
  for (int i = 0; i < 14; ++i) {
    // The first twelve are places and may be negative, as on a screen left of the main one; the
    // last two are sizes, so -1 is refused there.
    if (v[i] < (i < 12 ? -kMaxWindowCoordinate : 0) || v[i] > kMaxWindowCoordinate) {
      damaged();
      return;
    }
  }
  QelWndwTop = v[0];
  QelWndwLeft = v[1];
  ESCWndwTop = v[2];
  ESCWndwLeft = v[3];
  CalendarWndwTop = v[4];
  CalendarWndwLeft = v[5];
  DatabaseWndwTop = v[6];
  DatabaseWndwLeft = v[7];
  PreviewWndwTop = v[8];
  PreviewWndwLeft = v[9];
  PlotWndwTop = v[10];
  PlotWndwLeft = v[11];
  PlotWndwWidth = v[12];
  PlotWndwHeight = v[13];
}

void WindowsStateClass::Write(BinaryWriter &out) const {
  out.WritePString(kHeader);
  out.WriteInt32(QelVersion::kV);
  for (int i = 0; i < 7; ++i)
    out.WriteInt32(0);
  for (qint32 x :
       {QelWndwTop, QelWndwLeft, ESCWndwTop, ESCWndwLeft, CalendarWndwTop, CalendarWndwLeft, DatabaseWndwTop,
        DatabaseWndwLeft, PreviewWndwTop, PreviewWndwLeft, PlotWndwTop, PlotWndwLeft, PlotWndwWidth, PlotWndwHeight})
    out.WriteInt32(x);
  for (int i = 0; i < 2; ++i)
    out.WriteInt32(0);
  for (bool b : {true, true, true, true, true, false, false, false})
    out.WriteBoolean(b);
}

// Needs the screen fields from ReadScreen. With a right edge of 1920 and a width of 1000, left
// 1500 becomes 919. The lower limits win for an oversized window: bottom 1080 and height 1060 give
// 19, raised to 44, so the window's top stays in view and its bottom runs off.
void WindowsStateClass::ValidateTopLeft(PositionedWindow &window, qint32 &top, qint32 &left) const {
  // 44 and 1 are absolute screen coordinates: below the menu bar, right of
  // the screen's edge.
  qint32 largestLeft = mainScreenRight - window.Width() - 1;
  if (largestLeft < 1)
    largestLeft = 1;
  qint32 largestTop = mainScreenBottom - window.Height() - 1;
  if (largestTop < 44)
    largestTop = 44;
  if (top < 44)
    top = 44;
  else if (top > largestTop)
    top = largestTop;
  if (left < 1)
    left = 1;
  else if (left > largestLeft)
    left = largestLeft;
}

void WindowsStateClass::ValidateAll() {
  // Read afresh, since the screen may have changed since the places were stored.
  ReadScreen();
  struct Pair {
    QelWindowId id;
    // References, so that clamping a pair changes the stored members themselves.
    qint32 &top;
    qint32 &left;
  };
  const Pair pairs[] = {{QelWindowId::Planning, QelWndwTop, QelWndwLeft},
                        {QelWindowId::ESC, ESCWndwTop, ESCWndwLeft},
                        {QelWindowId::Calendar, CalendarWndwTop, CalendarWndwLeft},
                        {QelWindowId::PatientDatabase, DatabaseWndwTop, DatabaseWndwLeft},
                        {QelWindowId::Preview, PreviewWndwTop, PreviewWndwLeft},
                        {QelWindowId::Graphs, PlotWndwTop, PlotWndwLeft}};
  for (const Pair &p : pairs) {
    // Clamping needs the window's real size, so the place of an absent window stays unclamped.
    if (PositionedWindow *w = WindowOf(p.id))
      ValidateTopLeft(*w, p.top, p.left);
  }
  // Unlike the places above, the minimum size is applied to the window itself, not to the stored
  // width and height.
  if (PositionedWindow *plot = WindowOf(QelWindowId::Graphs)) {
    if (plot->Width() < plot->MinWidth())
      plot->SetWidth(plot->MinWidth());
    if (plot->Height() < plot->MinHeight())
      plot->SetHeight(plot->MinHeight());
  }
}

// Takes places only; the graph window's stored size is updated by Remember.
void WindowsStateClass::UpdateAll() {
  Collect(WindowOf(QelWindowId::Planning), QelWndwTop, QelWndwLeft);
  Collect(WindowOf(QelWindowId::ESC), ESCWndwTop, ESCWndwLeft);
  Collect(WindowOf(QelWindowId::Calendar), CalendarWndwTop, CalendarWndwLeft);
  Collect(WindowOf(QelWindowId::PatientDatabase), DatabaseWndwTop, DatabaseWndwLeft);
  Collect(WindowOf(QelWindowId::Preview), PreviewWndwTop, PreviewWndwLeft);
  Collect(WindowOf(QelWindowId::Graphs), PlotWndwTop, PlotWndwLeft);
}

// Takes the geometry from the caller instead of an accessor, so it works even when the window can
// no longer be reached.
void WindowsStateClass::Remember(QelWindowId id, const QRect &geometry) {
  const auto Place = [&geometry](qint32 &top, qint32 &left) {
    top = geometry.top();
    left = geometry.left();
  };
  switch (id) {
  case QelWindowId::Planning: Place(QelWndwTop, QelWndwLeft); break;
  case QelWindowId::ESC: Place(ESCWndwTop, ESCWndwLeft); break;
  case QelWindowId::Calendar: Place(CalendarWndwTop, CalendarWndwLeft); break;
  case QelWindowId::PatientDatabase: Place(DatabaseWndwTop, DatabaseWndwLeft); break;
  case QelWindowId::Preview: Place(PreviewWndwTop, PreviewWndwLeft); break;
  case QelWindowId::Graphs:
    Place(PlotWndwTop, PlotWndwLeft);
    PlotWndwWidth = geometry.width();
    PlotWndwHeight = geometry.height();
    break;
  }
}
