#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>

// A window built hidden is painted once before it is first shown, into a
// picture nobody sees, a few controls at a time: what a first paint works
// out once and keeps (the platform window, the controls' polish and text
// layouts, the glyphs of their fonts) is then in place, and the paint on
// screen that follows the showing costs no more than a later one. Each
// PaintSome paints for about budget; true once every control is painted
// (or the window is gone).
class PaintAhead {
public:
  explicit PaintAhead(QWidget *window);
  bool PaintSome(std::chrono::milliseconds budget);

private:
  QPointer<QWidget> mWindow;
  bool mStarted = false;
  QList<QPointer<QWidget>> mToPolish; // children before their parents
  QList<QPointer<QWidget>> mLeft;     // to paint: parents before their children
};
