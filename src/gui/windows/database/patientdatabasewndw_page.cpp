// The printed patient list: a ruled table of the list's rows above the page
// footer, continued on as many pages as it takes, each page starting with
// the heading row.

#include "windows/database/patientdatabasewndw.h"

#include "services/pageframe.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kTextSize = 9;

// The table's geometry on a page whose margins are set.
struct Table {
  int columns = kPatientListColumns;
  int w = 0;  // one column's width
  int x0 = 0; // its left edge
  int right = 0;
  int ascent = 0;
};

Table TableOnPage(Graphics *g, const PageFrame &frame) {
  Table t;
  t.w = frame.ContentWidth() / t.columns;
  t.x0 = frame.leftMargin;
  t.right = t.x0 + t.columns * t.w;
  g->SetTextFont(QStringLiteral("System"));
  g->SetTextSize(kTextSize);
  g->SetBold(false);
  g->SetItalic(false);
  t.ascent = g->TextAscent();
  return t;
}

QString CellText(const QList<PatientListRow> &rows, int r, int c) {
  return r < 0 ? PatientListHeadings().at(c) : PatientListCellText(rows.at(r), c);
}

// The height of a row: its tallest cell, wrapped to the column.
int RowHeight(Graphics *g, const Table &t, const QList<PatientListRow> &rows, int r) {
  int h = 0;
  for (int c = 0; c < t.columns; ++c)
    h = std::max(h, g->StringHeight(CellText(rows, r, c), t.w));
  return h;
}

QColor CellColour(const QList<PatientListRow> &rows, int r, int c, const QelDate &today) {
  QColor colour = r >= 0 && r % 2 == 0 ? gDarkBlueC : gBlackC;
  if (r < 0 || c < 3)
    return colour;
  const double tag = PatientListCellTag(rows.at(r), c);
  // A course whose plan is done has a negative tag: never a day colour.
  if (tag <= 0)
    return colour;
  const qint64 d = today.DaysTo(QelDate::FromSeconds(tag).AtNoon());
  if (d >= 0 && d <= 6)
    colour = gDayColor[d];
  return colour;
}

// Draws row r with its first baseline at yb; returns the next row's baseline.
int DrawRow(Graphics *g, const Table &t, const QList<PatientListRow> &rows, int r, int yb, const QelDate &today) {
  const int h = RowHeight(g, t, rows, r);
  int cx = t.x0;
  for (int c = 0; c < t.columns; ++c) {
    const QString text = CellText(rows, r, c);
    const int th = g->StringHeight(text, t.w);
    g->SetForeColor(gWhiteC);
    g->FillRect(cx + 1, yb - t.ascent, t.w, th);
    g->SetForeColor(CellColour(rows, r, c, today));
    g->DrawString(text, cx + 1, yb, t.w);
    cx += t.w;
  }
  g->SetForeColor(gBlackC);
  const int yl = yb - t.ascent + h + 1;
  g->DrawLine(t.x0, yl, t.right, yl);
  for (int k = 0; k <= t.columns; ++k)
    g->DrawLine(t.x0 + k * t.w, yb - t.ascent, t.x0 + k * t.w, yl);
  return yb + h + 2;
}

} // namespace

QList<int> PatientListPageStarts(const OpenPlan &plan, const QList<PatientListRow> &rows, int w, int h) {
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&scratch);
  Graphics g(&painter, w, h);
  const PageFrame frame = PageFrameAt(0, 0, w, h);
  const int bottom = DrawPageFooter(plan, &g, frame, 1, 1);
  const Table t = TableOnPage(&g, frame);
  const int first = frame.topMargin + t.ascent + RowHeight(&g, t, rows, -1) + 2; // below the heading row
  QList<int> starts{0};
  int yb = first;
  for (int r = 0; r < rows.size(); ++r) {
    const int rowHeight = RowHeight(&g, t, rows, r);
    // A row that would reach into the footer starts the next page, unless
    // it is the page's first (a row taller than a page is cut off there).
    if (yb - t.ascent + rowHeight + 1 > bottom && yb != first) {
      starts << r;
      yb = first;
    }
    yb += rowHeight + 2;
  }
  return starts;
}

int PatientDatabaseWndw::Page::CountPages() {
  return int(
      PatientListPageStarts(mWindow->mPlan, mWindow->mLists.Patients().Rows(), PageWidth(), PageHeight()).size());
}

void PatientDatabaseWndw::Page::DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) {
  if (g == nullptr)
    return;
  const QList<PatientListRow> &rows = mWindow->mLists.Patients().Rows();
  const QList<int> starts = PatientListPageStarts(mWindow->mPlan, rows, frame.page.width(), frame.page.height());
  g->SetForeColor(gWhiteC);
  g->FillRect(frame.page.x(), frame.page.y(), frame.page.width(), frame.page.height());
  DrawPageFooter(mWindow->mPlan, g, frame, page, pages);
  const Table t = TableOnPage(g, frame);
  g->SetForeColor(gBlackC);
  g->DrawLine(frame.leftMargin, frame.topMargin - 1, t.right, frame.topMargin - 1);
  const QelDate today = QelDate::Today();
  int yb = DrawRow(g, t, rows, -1, frame.topMargin + t.ascent, today);
  if (page < 1 || page > starts.size())
    return;
  const int from = starts.at(page - 1);
  const int to = page < starts.size() ? starts.at(page) : int(rows.size());
  for (int r = from; r < to; ++r)
    yb = DrawRow(g, t, rows, r, yb, today);
}
