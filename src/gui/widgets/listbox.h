#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QStringList>

#include <functional>

class Graphics;

// A list of rows and fixed-width columns whose cells the owner may paint
// itself. Every visible cell is drawn in two steps, each first offered to a
// handler that returns true when it drew the step: the background (default:
// white, or the selection colour on the selected row) and the text (default:
// the cell's text, or a check box in a check-box column). The handlers get a
// graphics context clipped to the cell with (0, 0) at its top-left corner.
// An optional heading row stays at the top. One row at most is selected;
// none needs to be. A row can carry an integer tag, which moves with it when
// the rows are sorted, so that an owner finds its items by tag, never by row
// number.
class ListBox : public QAbstractScrollArea {
  Q_OBJECT
public:
  enum class CellType { Text, CheckBox };
  // How a text column places its texts: from the left, or with the decimal
  // points (or the ends of numbers without one) on one vertical line, which
  // stands the column's decimal offset from its right edge (negative: to the
  // left of it). A text that would run past the edge moves left as a whole.
  enum class Align { Left, Decimal };

  explicit ListBox(QWidget *parent = nullptr);

  // Columns: their widths in pixels set how many there are.
  void SetColumnWidths(const QList<int> &widths);
  const QList<int> &ColumnWidths() const { return mWidths; }
  int ColumnCount() const { return int(mWidths.size()); }
  void SetColumnType(int column, CellType type);
  CellType ColumnType(int column) const;
  void SetColumnAlign(int column, Align align, int decimalOffset = 0);
  Align ColumnAlign(int column) const;
  // A thick solid rule along the given edges (left, right) of every cell of
  // the column, drawn over the cells.
  void SetColumnRules(int column, Qt::Edges edges);
  Qt::Edges ColumnRules(int column) const;
  // Thin dotted lines between the columns of the rows.
  void SetVerticalGrid(bool on);
  bool VerticalGrid() const { return mVerticalGrid; }
  // A heading click on a sortable column sorts the rows by that column.
  void SetColumnSortable(int column, bool on);
  bool ColumnSortable(int column) const;

  void SetHasHeading(bool on);
  bool HasHeading() const { return mHasHeading; }
  void SetHeading(int column, const QString &text);
  QString Heading(int column) const;
  void SetHeadingHeight(int pixels);
  int HeadingHeight() const { return mHasHeading ? mHeadingHeight : 0; }

  void SetRowHeight(int pixels);
  int RowHeight() const { return mRowHeight; }

  // Rows. Missing cells read as empty and unchecked.
  void AddRow(const QStringList &cells);
  void DeleteAllRows();
  int RowCount() const { return int(mRows.size()); }
  QString Cell(int row, int column) const;
  void SetCell(int row, int column, const QString &text);
  bool CellCheck(int row, int column) const;
  void SetCellCheck(int row, int column, bool on);
  // A cell, a check or a heading written with the text it already has
  // repaints nothing; one that changes repaints its own cell. An owner whose
  // cell handlers paint a row differently (colour, weight) asks for the row.
  void UpdateRow(int row);
  void SetRowTag(int row, int tag);
  int RowTag(int row) const; // 0 when never set
  // The first row whose tag is tag, -1 for none.
  int RowWithTag(int tag) const;
  // Orders the rows by the texts of a column, ascending (letters compared
  // without regard to case first), keeping the order of equal rows; tags,
  // checks and the selection go with their rows, and no Change is raised.
  void SortRows(int column);
  // Scrolls the least that shows the whole row.
  void ShowRow(int row);

  // The selected row, -1 for none. Setting it raises Change when it moves.
  int ListIndex() const { return mSelected; }
  void SetListIndex(int row);

  // Geometry in the list's viewport: a cell's rectangle (row -1: the heading)
  // and what lies under a point (-1 when nothing).
  QRect CellRect(int row, int column) const;
  int RowAt(int y) const;
  int ColumnAt(int x) const;

  // Paint handlers; see the class comment. (x, y) of the text handler is
  // where the default text would start: its left edge and baseline.
  std::function<bool(Graphics &g, int row, int column)> cellBackgroundPaint;
  std::function<bool(Graphics &g, int row, int column, int x, int y)> cellTextPaint;
  // A press in the list at (x, y) of the viewport; true stops it there.
  std::function<bool(int x, int y)> mouseDown;
  // A press on a cell, (x, y) within the cell; true stops it there (the row
  // is then neither selected nor its check box turned).
  std::function<bool(int row, int column, int x, int y)> cellClick;
  // A press on the heading of a column; true stops it there (a sortable
  // column is then not sorted).
  std::function<bool(int column)> headingClick;

signals:
  // The selected row changed.
  void Change();
  // The user turned the check box of a cell.
  void CellAction(int row, int column);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  // Up and Down move the selection one row (Down from none: the first row)
  // and show it; each move raises Change.
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  struct Row {
    QStringList texts;
    QList<bool> checks;
    int tag = 0;
  };
  struct Column {
    CellType type = CellType::Text;
    Align align = Align::Left;
    int decimalOffset = 0;
    Qt::Edges rules;
    bool sortable = false;
  };
  // What every cell of one paint shares: the font's measures and the
  // colours, looked up once a paint rather than once a cell.
  struct PaintContext;
  void UpdateScrollRange();
  int VisibleRows() const; // whole rows below the heading
  int FirstVisibleRow() const;
  void PaintCell(QPainter &painter, const PaintContext &context, int row, int column, const QRect &r);
  void PaintCellText(QPainter &painter, const PaintContext &context, int row, int column, const QRect &r);
  void PaintHeading(QPainter &painter, int column, const QRect &r);
  void PaintRulesAndGrid(QPainter &painter, int column, const QRect &r);
  const Column *ColumnSettings(int column) const;

  QList<int> mWidths;
  QList<Column> mColumns;
  QStringList mHeadings;
  QList<Row> mRows;
  bool mHasHeading = true;
  int mHeadingHeight = 18;
  int mRowHeight = 16;
  int mSelected = -1;
  bool mVerticalGrid = false;
};
