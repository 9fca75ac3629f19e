#include "widgets/cellpictures.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A striped table of short and long texts (the long ones elided), one cell
// without a background of its own, shown in a window of its own.
struct Table {
  QStandardItemModel model{6, 3};
  QTableView view;
  QStyledItemDelegate plain;
  CellPictureDelegate pictures;

  Table() {
    for (int r = 0; r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) {
        auto *item = new QStandardItem(c == 2 ? u"A course name far too long for its column %1"_s.arg(r)
                                              : u"cell %1,%2"_s.arg(r).arg(c));
        if (r != 0 || c != 0)
          item->setBackground(r % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240));
        model.setItem(r, c, item);
      }
    view.setModel(&model);
    view.setColumnWidth(2, 90);
    view.verticalHeader()->setDefaultSectionSize(18);
    view.resize(360, 160);
    view.setItemDelegate(&pictures);
    view.show();
  }

  QImage With(QAbstractItemDelegate *delegate) {
    view.setItemDelegate(delegate);
    return view.grab().toImage();
  }
};

} // namespace

class TestCellPictures : public QObject {
  Q_OBJECT
private slots:
  // A cell copied from its kept picture is the very cell the plain delegate
  // paints; painted again unchanged, every cell with a colour of its own is
  // copied.
  void copiesArePixelForPixel() {
    Table t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    const QImage plain = t.With(&t.plain);
    const QImage first = t.With(&t.pictures);
    (void)t.pictures.TakeCounts();
    const QImage again = t.With(&t.pictures);
    const auto [copied, painted] = t.pictures.TakeCounts();
    QCOMPARE(first, plain);
    QCOMPARE(again, plain);
    QVERIFY(copied >= 17);
    QCOMPARE(painted, 1); // the cell without a background of its own
  }

  // Whatever changes a cell's look after its picture was kept is painted
  // anew, never copied from the stale picture.
  void changesArePaintedAnew_data() {
    QTest::addColumn<std::function<void(Table &)>>("change");
    QTest::newRow("text") << std::function<void(Table &)>(
        [](Table &t) { t.model.item(1, 1)->setText(u"another text"_s); });
    QTest::newRow("background") << std::function<void(Table &)>(
        [](Table &t) { t.model.item(2, 1)->setBackground(QColor(255, 210, 210)); });
    QTest::newRow("foreground") << std::function<void(Table &)>(
        [](Table &t) { t.model.item(3, 0)->setForeground(QColor(0, 100, 0)); });
    QTest::newRow("font") << std::function<void(Table &)>([](Table &t) {
      QFont bold = t.view.font();
      bold.setBold(true);
      t.model.item(1, 0)->setFont(bold);
    });
    QTest::newRow("alignment") << std::function<void(Table &)>(
        [](Table &t) { t.model.item(4, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter); });
    QTest::newRow("column narrowed") << std::function<void(Table &)>([](Table &t) { t.view.setColumnWidth(1, 40); });
    QTest::newRow("row selected by a click") << std::function<void(Table &)>([](Table &t) {
      t.view.setSelectionBehavior(QAbstractItemView::SelectRows);
      const QRect cell = t.view.visualRect(t.model.index(2, 1));
      QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, cell.center());
    });
    QTest::newRow("window inactive") << std::function<void(Table &)>([](Table &t) {
      const QRect cell = t.view.visualRect(t.model.index(3, 2));
      QTest::mouseClick(t.view.viewport(), Qt::LeftButton, {}, cell.center());
      auto *other = new QWidget;
      other->setAttribute(Qt::WA_DeleteOnClose);
      other->show();
      other->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(other));
      other->close();
    });
  }
  void changesArePaintedAnew() {
    QFETCH(std::function<void(Table &)>, change);
    Table t;
    t.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&t.view));
    (void)t.With(&t.pictures);
    change(t);
    QCoreApplication::processEvents();
    const QImage copied = t.With(&t.pictures);
    const QImage plain = t.With(&t.plain);
    QCOMPARE(copied, plain);
  }
};

QTEST_MAIN(TestCellPictures)
#include "test_cellpictures.moc"
