/*
 * Draws and drives a scrolling table of text and check-box cells. Setters store widths, column
 * settings, headings and rows and ask the viewport to repaint; paintEvent then walks the rows in
 * view and hands each dirty cell to PaintCell, which offers background and text to the owner's
 * handlers before drawing its own. The vertical scroll bar is hidden but still holds the scroll
 * position, counted in whole rows, and painting and hit testing read it through FirstVisibleRow.
 * Code that changes the row count or a height must call UpdateScrollRange to keep that position in
 * range. Arrow keys and presses on cells move the selection through SetListIndex, which raises
 * Change.
 */
#include "widgets/listbox.h"

#include "widgets/graphics.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>

#include <algorithm>
#include <numeric>

ListBox::ListBox(QWidget *parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(true);
  QPalette p = viewport()->palette();
  p.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(p);
  viewport()->setBackgroundRole(QPalette::Base);
  // A scroll shifts every row at once, so the whole viewport repaints, not single cells.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void ListBox::SetColumnWidths(const QList<int> &widths) {
  mWidths = widths;
  // Settings and headings only grow. Going from five widths to three leaves entries 3 and 4 in
  // place, and they apply again if the columns come back. Any column below ColumnCount therefore
  // has an entry in both lists, which the setters rely on when they index without a further check.
  while (mColumns.size() < mWidths.size())
    mColumns << Column();
  while (mHeadings.size() < mWidths.size())
    mHeadings << QString();
  viewport()->update();
}

void ListBox::SetColumnType(int column, CellType type) {
  if (column < 0 || column >= ColumnCount())
    return;
  mColumns[column].type = type;
  viewport()->update();
}

// Null for a column without settings, which the getters turn into their defaults. The pointer
// leads into mColumns, so it must not be kept across a change of the columns.
const ListBox::Column *ListBox::ColumnSettings(int column) const {
  return column >= 0 && column < mColumns.size() ? &mColumns[column] : nullptr;
}

ListBox::CellType ListBox::ColumnType(int column) const {
  const Column *c = ColumnSettings(column);
  return c ? c->type : CellType::Text;
}

void ListBox::SetColumnAlign(int column, Align align, int decimalOffset) {
  if (column < 0 || column >= ColumnCount())
    return;
  mColumns[column].align = align;
  mColumns[column].decimalOffset = decimalOffset;
  viewport()->update();
}

ListBox::Align ListBox::ColumnAlign(int column) const {
  const Column *c = ColumnSettings(column);
  return c ? c->align : Align::Left;
}

void ListBox::SetColumnRules(int column, Qt::Edges edges) {
  if (column < 0 || column >= ColumnCount())
    return;
  mColumns[column].rules = edges;
  viewport()->update();
}

Qt::Edges ListBox::ColumnRules(int column) const {
  const Column *c = ColumnSettings(column);
  return c ? c->rules : Qt::Edges();
}

void ListBox::SetVerticalGrid(bool on) {
  mVerticalGrid = on;
  viewport()->update();
}

void ListBox::SetColumnSortable(int column, bool on) {
  if (column < 0 || column >= ColumnCount())
    return;
  mColumns[column].sortable = on;
}

bool ListBox::ColumnSortable(int column) const {
  const Column *c = ColumnSettings(column);
  return c && c->sortable;
}

void ListBox::SetHasHeading(bool on) {
  mHasHeading = on;
  // The heading takes its height from the rows, so showing or hiding it changes how many fit.
  UpdateScrollRange();
  viewport()->update();
}

void ListBox::SetHeading(int column, const QString &text) {
  if (column < 0 || column >= ColumnCount())
    return;
  if (mHeadings[column] == text)
    return;
  mHeadings[column] = text;
  // With the heading hidden, CellRect gives an empty rectangle and nothing repaints; the text is
  // kept for when the heading is shown.
  viewport()->update(CellRect(-1, column));
}

QString ListBox::Heading(int column) const {
  return column >= 0 && column < mHeadings.size() ? mHeadings[column] : QString();
}

void ListBox::SetHeadingHeight(int pixels) {
  mHeadingHeight = std::max(1, pixels);
  UpdateScrollRange();
  viewport()->update();
}

void ListBox::SetRowHeight(int pixels) {
  // At least 1, because VisibleRows and RowAt divide by the row height.
  mRowHeight = std::max(1, pixels);
  UpdateScrollRange();
  viewport()->update();
}

void ListBox::AddRow(const QStringList &cells) {
  mRows.append(Row{cells, {}});
  UpdateScrollRange();
  viewport()->update();
}

void ListBox::DeleteAllRows() {
  mRows.clear();
  // Noted before the selection is cleared, so that Change is raised only if a row was selected,
  // and raised last, when its receivers already find the list empty.
  const bool moved = mSelected != -1;
  mSelected = -1;
  UpdateScrollRange();
  viewport()->update();
  if (moved)
    emit Change();
}

QString ListBox::Cell(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0)
    return QString();
  const QStringList &texts = mRows[row].texts;
  return column < texts.size() ? texts[column] : QString();
}

void ListBox::SetCell(int row, int column, const QString &text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
    return;
  QStringList &texts = mRows[row].texts;
  if (column < texts.size() && texts[column] == text)
    return;
  // Rows hold only as many texts as they were given. Writing column 4 of a row with two texts
  // first fills columns 2 and 3 with empty ones.
  while (texts.size() <= column)
    texts << QString();
  texts[column] = text;
  // A refresh that rewrites every cell repaints only the cells it changed.
  viewport()->update(CellRect(row, column));
}

bool ListBox::CellCheck(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0)
    return false;
  const QList<bool> &checks = mRows[row].checks;
  return column < checks.size() && checks[column];
}

void ListBox::SetCellCheck(int row, int column, bool on) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
    return;
  QList<bool> &checks = mRows[row].checks;
  if (column < checks.size() && checks[column] == on)
    return;
  while (checks.size() <= column)
    checks << false;
  checks[column] = on;
  viewport()->update(CellRect(row, column));
}

void ListBox::SetRowTag(int row, int tag) {
  // Asks for no repaint: an owner whose handlers paint by the tag must call UpdateRow itself.
  if (row >= 0 && row < RowCount())
    mRows[row].tag = tag;
}

int ListBox::RowTag(int row) const { return row >= 0 && row < RowCount() ? mRows[row].tag : 0; }

int ListBox::RowWithTag(int tag) const {
  // A linear search. Rows that were never tagged carry 0, so looking for tag 0 finds the first of
  // those too.
  for (int row = 0; row < RowCount(); ++row)
    if (mRows[row].tag == tag)
      return row;
  return -1;
}

void ListBox::SortRows(int column) {
  if (column < 0 || column >= ColumnCount())
    return;
  // Row numbers are sorted instead of the rows themselves, so that the old number of each row is
  // still known when the selection is carried over.
  QList<int> order(RowCount());
  std::iota(order.begin(), order.end(), 0);
  const auto text = [this, column](int row) { return Cell(row, column); };
  std::stable_sort(order.begin(), order.end(), [&text](int a, int b) {
    const QString ta = text(a);
    const QString tb = text(b);
    // Case decides only between texts that are otherwise equal: "b", "a", "A" become "A", "a",
    // "b". Numbers are compared as text, so "10" comes before "9".
    const int folded = ta.compare(tb, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : ta.compare(tb, Qt::CaseSensitive) < 0;
  });
  QList<Row> sorted;
  sorted.reserve(order.size());
  int selected = -1;
  // order[i] is the old number of the row that lands at i. With row 2 selected and an order of 2,
  // 0, 1, the selection becomes 0. With none selected nothing matches and it stays -1.
  for (int i = 0; i < order.size(); ++i) {
    sorted << mRows[order[i]];
    if (order[i] == mSelected)
      selected = i;
  }
  mRows = sorted;
  mSelected = selected;
  viewport()->update();
}

void ListBox::ShowRow(int row) {
  if (row < 0 || row >= RowCount())
    return;
  // The scroll bar clamps values to its range, so the range must be current before a row is
  // scrolled to.
  UpdateScrollRange();
  // Counts as one row even when the list is too low for a whole one; the wanted row then goes to
  // the top.
  const int visible = std::max(1, VisibleRows());
  QScrollBar *bar = verticalScrollBar();
  // A row above the view becomes the first one, a row below it the last whole one. With four rows
  // fitting and the view at 0, showing row 6 scrolls to 3, so rows 3 to 6 are seen.
  if (row < bar->value())
    bar->setValue(row);
  else if (row >= bar->value() + visible)
    bar->setValue(row - visible + 1);
}

void ListBox::SetListIndex(int row) {
  // A row out of range clears the selection instead of leaving the old one.
  if (row < -1 || row >= RowCount())
    row = -1;
  if (row == mSelected)
    return;
  mSelected = row;
  viewport()->update();
  emit Change();
}

void ListBox::UpdateRow(int row) {
  if (row < 0 || row >= RowCount() || ColumnCount() == 0)
    return;
  // The first and last cell of the row united span all cells between them.
  viewport()->update(CellRect(row, 0).united(CellRect(row, ColumnCount() - 1)));
}

int ListBox::FirstVisibleRow() const { return verticalScrollBar()->value(); }

int ListBox::VisibleRows() const {
  // From the list's own size inside its frame, which stands before the list
  // is first shown and its viewport laid out.
  return std::max(0, (contentsRect().height() - HeadingHeight()) / mRowHeight);
}

void ListBox::UpdateScrollRange() {
  // The highest position leaves the last page full: with ten rows of which five fit, the range is
  // 0 to 5. Narrowing the range also pulls back a position that now lies beyond it.
  const int visible = VisibleRows();
  verticalScrollBar()->setRange(0, std::max(0, RowCount() - visible));
  verticalScrollBar()->setPageStep(std::max(1, visible));
}

void ListBox::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

// Row is not checked against RowCount, and a row scrolled off the top gets a rectangle above the
// first visible one. With widths 40 and 60, a heading of 18, rows of 16 and row 3 on top, row 5 of
// column 1 is at x 40, y 18 + 2 * 16 = 50.
QRect ListBox::CellRect(int row, int column) const {
  if (column < 0 || column >= ColumnCount())
    return QRect();
  int x = 0;
  for (int c = 0; c < column; ++c)
    x += mWidths[c];
  if (row < 0)
    return mHasHeading ? QRect(x, 0, mWidths[column], mHeadingHeight) : QRect();
  const int y = HeadingHeight() + (row - FirstVisibleRow()) * mRowHeight;
  return QRect(x, y, mWidths[column], mRowHeight);
}

int ListBox::RowAt(int y) const {
  // Tested before the division, which rounds towards zero and would turn a point just above the
  // rows into the first visible row.
  if (y < HeadingHeight())
    return -1;
  const int row = FirstVisibleRow() + (y - HeadingHeight()) / mRowHeight;
  return row < RowCount() ? row : -1;
}

int ListBox::ColumnAt(int x) const {
  if (x < 0)
    return -1;
  int right = 0;
  for (int c = 0; c < ColumnCount(); ++c) {
    right += mWidths[c];
    // A column owns its left edge but not its right one. With widths 40 and 60, x 39 is column 0,
    // x 40 is column 1 and x 100 is past the last. A column of width 0 is never hit.
    if (x < right)
      return c;
  }
  return -1;
}

void ListBox::PaintHeading(QPainter &painter, int column, const QRect &r) {
  QStyleOptionHeader option;
  option.initFrom(this);
  option.rect = r;
  option.section = column;
  option.text = Heading(column);
  option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.position = QStyleOptionHeader::Middle;
  painter.save();
  // This element draws the section without its label, so the text is drawn separately below,
  // starting 3 pixels in like the text of the cells.
  style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
  painter.setPen(palette().color(QPalette::ButtonText));
  painter.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, option.text);
  painter.restore();
}

struct ListBox::PaintContext {
  // A font sized in points reports a pixel size of -1; its point size is then used instead.
  explicit PaintContext(const ListBox &list)
      : metrics(list.font()), exact(list.font()),
        textSize(list.font().pixelSize() > 0 ? list.font().pixelSize() : list.font().pointSizeF()),
        family(list.font().family()),
        highlight(list.palette().color(list.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight)),
        highlightedText(list.palette().color(QPalette::HighlightedText)),
        text(list.palette().color(list.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text)) {}
  QFontMetrics metrics;
  // Fractional measures, for the fit test and the baseline of plain text; the whole-pixel ones
  // above place the decimal line.
  QFontMetricsF exact;
  double textSize;
  QString family;
  QColor highlight, highlightedText, text;
};

namespace {

// Whether text, of Latin letters, digits and punctuation only (laid out left
// to right, a glyph a character, nothing a layout treats apart), surely fits
// width: its characters' own advances, each with a pixel to spare for what
// kerning may add, without shaping the text.
bool PlainLatinFits(const QString &text, const QFontMetricsF &metrics, double width) {
  double advance = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (!((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x250)))
      return false;
    // Errs towards false: five characters of 7 pixels count as 40, so a width of 38 is refused
    // though the text may need only 35. A wrong refusal costs just the slower layout in
    // PaintCellText.
    advance += metrics.horizontalAdvance(c) + 1;
    if (advance > width)
      return false;
  }
  return true;
}

} // namespace

void ListBox::PaintCell(QPainter &painter, const PaintContext &context, int row, int column, const QRect &r) {
  // The clip, the shifted origin and whatever the handlers change on the painter end with this
  // cell at the restore below.
  painter.save();
  painter.setClipRect(r);
  painter.translate(r.topLeft());
  const bool selected = row == mSelected;
  bool background = false;
  if (cellBackgroundPaint) {
    Graphics g(&painter, r.width(), r.height());
    g.SetTextSize(context.textSize);
    g.SetTextFont(context.family);
    background = cellBackgroundPaint(g, row, column);
  }
  // Only the default background shows the selection. A handler that draws its own must mark the
  // selected row itself, though the default text still takes the highlighted colour there.
  if (!background)
    painter.fillRect(QRect(0, 0, r.width(), r.height()), selected ? context.highlight : QColor(Qt::white));
  const int textX = 3;
  // Centres ascent plus descent in the row: height 16, ascent 12 and descent 3 give (16 + 12 - 3)
  // / 2 = 12 pixels from the top.
  const int baseline = (r.height() + context.metrics.ascent() - context.metrics.descent()) / 2;
  bool text = false;
  if (cellTextPaint) {
    // A context of its own: what the background handler set stays there.
    Graphics g(&painter, r.width(), r.height());
    g.SetTextSize(context.textSize);
    g.SetTextFont(context.family);
    text = cellTextPaint(g, row, column, textX, baseline);
  }
  if (!text) {
    if (ColumnType(column) == CellType::CheckBox) {
      QStyleOptionButton option;
      option.initFrom(this);
      // Leaves a pixel above and below, and stops growing at 13: a row of 12 gets a box of 10, a
      // row of 16 one of 13.
      const int side = std::min(r.height() - 2, 13);
      option.rect = QRect((r.width() - side) / 2, (r.height() - side) / 2, side, side);
      option.state |= CellCheck(row, column) ? QStyle::State_On : QStyle::State_Off;
      style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    } else {
      PaintCellText(painter, context, row, column, r);
    }
  }
  // Drawn last, so that neither the default drawing nor a handler's covers the lines.
  PaintRulesAndGrid(painter, column, QRect(0, 0, r.width(), r.height()));
  painter.restore();
}

// The painter's origin is already the cell's corner, so r serves only for its size.
void ListBox::PaintCellText(QPainter &painter, const PaintContext &context, int row, int column, const QRect &r) {
  const QString text = Cell(row, column);
  if (text.isEmpty())
    return;
  painter.setFont(font());
  painter.setPen(row == mSelected ? context.highlightedText : context.text);
  const QFontMetrics &fm = context.metrics;
  const int textX = 3;
  int left = textX;
  if (ColumnAlign(column) == Align::Decimal) {
    // The width of the text before its decimal point, or of its number
    // when it has none, ends on the column's decimal line.
    qsizetype point = text.indexOf(QLatin1Char('.'));
    // Without a point the leading digits and minus signs count as the number: "12 kg" ends its
    // "12" on the line. A text that starts with a letter begins on the line itself.
    if (point < 0) {
      point = 0;
      while (point < text.size() && (text[point].isDigit() || text[point] == QLatin1Char('-')))
        ++point;
    }
    // In a cell 60 wide with an offset of -20 the line is at 40; if "12" is 14 wide, "12.5" starts
    // at 26.
    const int line = r.width() + ColumnSettings(column)->decimalOffset;
    left = line - fm.horizontalAdvance(text.left(point));
    // The right limit comes first and the left one last, so a text too wide for the cell starts at
    // textX and loses its end, not its beginning.
    left = std::min(left, r.width() - 2 - fm.horizontalAdvance(text));
    left = std::max(left, textX);
  }
  const QRect box(left, 0, r.width() - left - 2, r.height());
  // Plain text that surely fits its box needs no layout: drawn on the
  // baseline a vertically centred layout puts it on, it comes out the same,
  // pixel for pixel, at a fraction of the cost. The rest is laid out, and
  // clipped to its box when it runs over.
  const QFontMetricsF &exact = context.exact;
  if (exact.height() <= box.height() && PlainLatinFits(text, exact, box.width())) {
    painter.drawText(QPointF(left, (box.height() - exact.height()) / 2 + exact.ascent()), text);
    return;
  }
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void ListBox::PaintRulesAndGrid(QPainter &painter, int column, const QRect &r) {
  // The last column has no neighbour to be parted from and gets no line.
  if (mVerticalGrid && column + 1 < ColumnCount()) {
    painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
  }
  const Qt::Edges rules = ColumnRules(column);
  if (rules & Qt::LeftEdge)
    painter.fillRect(QRect(r.left(), r.top(), 2, r.height()), Qt::black);
  // right() is the last pixel inside the cell, so the rule covers the cell's final two: 58 and 59
  // of a width of 60.
  if (rules & Qt::RightEdge)
    painter.fillRect(QRect(r.right() - 1, r.top(), 2, r.height()), Qt::black);
}

void ListBox::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRect dirty = event->rect();
  if (mHasHeading)
    for (int c = 0; c < ColumnCount(); ++c) {
      const QRect r = CellRect(-1, c);
      if (r.intersects(dirty))
        PaintHeading(painter, c, r);
    }
  const PaintContext context(*this);
  const int top = HeadingHeight();
  painter.setClipRect(QRect(0, top, viewport()->width(), viewport()->height() - top));
  // Runs until a row starts below the viewport, so a last row that is only partly in view is
  // painted too, although VisibleRows does not count it.
  for (int row = FirstVisibleRow(); row < RowCount(); ++row) {
    const QRect rowRect = CellRect(row, 0);
    if (rowRect.top() >= viewport()->height())
      break;
    for (int c = 0; c < ColumnCount(); ++c) {
      const QRect r = CellRect(row, c);
      if (r.intersects(dirty))
        PaintCell(painter, context, row, c, r);
    }
  }
}

void ListBox::keyPressEvent(QKeyEvent *event) {
  const bool up = event->key() == Qt::Key_Up;
  if ((!up && event->key() != Qt::Key_Down) || RowCount() == 0) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  // With nothing selected, Up starts at the last row and Down at the first. At either end the
  // clamp keeps the row, and SetListIndex then raises no Change.
  int row = mSelected < 0 ? (up ? RowCount() - 1 : 0) : mSelected + (up ? -1 : 1);
  row = std::clamp(row, 0, RowCount() - 1);
  // Scrolled first, so that a receiver of Change already finds the row in view.
  ShowRow(row);
  SetListIndex(row);
  event->accept();
}

void ListBox::mousePressEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  // mouseDown is asked about left presses only; other buttons go straight to the base class.
  if (event->button() != Qt::LeftButton || (mouseDown && mouseDown(at.x(), at.y()))) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const int row = RowAt(at.y());
  const int column = ColumnAt(at.x());
  // Column is tested too, so a press to the right of the last heading falls through and is
  // swallowed below.
  if (at.y() < HeadingHeight() && column >= 0) {
    if ((!headingClick || !headingClick(column)) && ColumnSortable(column))
      SortRows(column);
    event->accept();
    return;
  }
  // A press below the last row or beside the columns leaves the selection as it is.
  if (row < 0 || column < 0) {
    event->accept();
    return;
  }
  const QRect r = CellRect(row, column);
  if (cellClick && cellClick(row, column, at.x() - r.left(), at.y() - r.top())) {
    event->accept();
    return;
  }
  // CellAction goes out with the check already turned and before the row is selected, so it comes
  // ahead of any Change. Should its receiver remove rows, SetListIndex checks the row number
  // again.
  if (ColumnType(column) == CellType::CheckBox) {
    SetCellCheck(row, column, !CellCheck(row, column));
    emit CellAction(row, column);
  }
  SetListIndex(row);
  event->accept();
}
