#pragma once

class Graphics;

// The frame every printed or previewed page shares: margins from the page's
// resolution, the header (billing code, patient, doctor and resident) and the
// footer (logo, version, clinic, date, time, page number, planner).

// Sets gPageLeft ... gBottomMargin for the page at (x, y) of size w x h.
void SetPageMargins(int x, int y, int w, int h);
// Draws the header with its top-left at (x, y), wrapped to width w; returns
// the y where the page's content begins. Leaves g black, "System" 12 bold.
int DrawPageHeader(Graphics *g, int x, int y, int w);
// Draws the footer of page `page` of `pages` (pages <= 0 leaves the count
// out) at the bottom of the page frame; returns the lowest y the content may
// use. Leaves g black, "System" 10 plain.
int DrawPageFooter(Graphics *g, int page, int pages);
