#pragma once

#include <QPoint>
#include <QRect>

class Graphics;
class OpenPlan;
class QPageLayout;

// The frame every printed or previewed page shares: margins from the page's
// resolution, the header (billing code, patient, doctor and resident) and the
// footer (logo, version, clinic, date, time, page number, planner).

// Where a page lies and where its content goes, in page units. A drawing
// computes it once where it starts and hands it to whatever draws the page,
// so that no two pieces of one page can disagree about its edges.
struct PageFrame {
  QRect page; // the whole page; x and y may be negative (a scrolled preview)
  // The frame inside the page's edges: 0.39 inch in on the left, 0.2 inch
  // on the right, 0.1 inch at the top and the bottom.
  int pageLeft = 0;
  int pageRight = 0;
  int pageTop = 0;
  int pageBottom = 0;
  // Where text and tables start and end: 4 units inside the frame.
  int leftMargin = 0;
  int rightMargin = 0;
  int topMargin = 0;
  int bottomMargin = 0;

  int ContentWidth() const { return rightMargin - leftMargin; }
  friend bool operator==(const PageFrame &, const PageFrame &) = default;
};

// The frame of the page at (x, y) of size w x h.
PageFrame PageFrameAt(int x, int y, int w, int h);
// The frame of a page of `layout` (its printable area, in page units) with
// its corner at `origin`; an invalid layout gives an empty page.
PageFrame PageFrameOf(const QPageLayout &layout, QPoint origin = QPoint());

// Draws the header of a page of `plan` (its patient and staff) with its
// top-left at (x, y), wrapped to width w; returns the y where the page's
// content begins. Leaves g black, "System" 12 bold.
int DrawPageHeader(const OpenPlan &plan, Graphics *g, int x, int y, int w);
// Draws the footer of page `page` of `pages` of `plan` (pages <= 0 leaves the
// count out) at the bottom of `frame`; returns the lowest y the content may
// use. Leaves g black, "System" 10 plain.
int DrawPageFooter(const OpenPlan &plan, Graphics *g, const PageFrame &frame, int page, int pages);
