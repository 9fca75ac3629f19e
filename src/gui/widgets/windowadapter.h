#pragma once

#include "state/windowsstate.h"

#include <QRect>
#include <functional>

// The window positions record (WindowsStateClass) keeps the arithmetic of
// where windows go; this is where it meets real windows and the real screen.

// Adapts a top-level QWidget (or anything with its geometry calls) to the
// record. The accessor is asked on every use, so a window keeps one adapter
// of its own and answers with its address rather than making a new one each
// time.
template <class W>
class WidgetWindowAdapter : public PositionedWindow {
public:
  explicit WidgetWindowAdapter(W *widget) : mW(widget) {}
  int Top() const override { return mW->geometry().top(); }
  int Left() const override { return mW->geometry().left(); }
  int Width() const override { return mW->geometry().width(); }
  int Height() const override { return mW->geometry().height(); }
  int MinWidth() const override { return mW->minimumWidth(); }
  int MinHeight() const override { return mW->minimumHeight(); }
  void SetTop(int top) override {
    QRect g = mW->geometry();
    g.moveTop(top);
    mW->setGeometry(g);
  }
  void SetLeft(int left) override {
    QRect g = mW->geometry();
    g.moveLeft(left);
    mW->setGeometry(g);
  }
  void SetWidth(int width) override { mW->resize(width, mW->height()); }
  void SetHeight(int height) override { mW->resize(mW->width(), height); }
  QRect Bounds() const override { return mW->frameGeometry(); }
  void SetBounds(const QRect &bounds) override {
    // The frame is what the title bar and borders add to the content area.
    const QRect frame = mW->frameGeometry();
    const QRect content = mW->geometry();
    mW->move(bounds.topLeft());
    mW->resize(bounds.width() - (frame.width() - content.width()),
               bounds.height() - (frame.height() - content.height()));
  }

private:
  W *mW;
};

// The primary screen of the running application: its full and available
// geometry (all zero without a screen or a GUI application).
ScreenGeometry PrimaryScreenGeometry();

// Lets the record reach a window through its accessor, and read the primary
// screen: every window the record places lives on it.
// A window that is built on first use names how to tell whether it exists:
// while unbuilt windows are held back, the record sees it only once it does.
void RegisterPositionedWindow(QelWindowId which, WindowsStateClass::WindowAccessor accessor,
                              std::function<bool()> exists = {});

// Start-up holds back the windows that need not stand before the planning
// window's first paint: until it lets them go, placing the windows builds
// none of them.
void HoldBackUnbuiltWindows(bool hold);
bool UnbuiltWindowsHeldBack();
