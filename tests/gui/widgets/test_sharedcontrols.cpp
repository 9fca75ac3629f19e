#include "guisupport.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/controltable.h"
#include "widgets/graphics.h"
#include "widgets/listbox.h"
#include "widgets/pictures.h"
#include "widgets/popuparrow.h"
#include "widgets/separator.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>
#include <array>

using namespace Qt::StringLiterals;

class TestSharedControls : public QObject {
  Q_OBJECT
private slots:
  // Upper half steps up, lower half down; Control asks for the larger step.
  void arrowsEmitByHalfAndModifier_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("up");
    QTest::newRow("upper plain") << 3 << false << true;
    QTest::newRow("upper control") << 3 << true << true;
    QTest::newRow("lower plain") << 20 << false << false;
    QTest::newRow("lower control") << 20 << true << false;
    QTest::newRow("just below the middle") << 12 << false << false;
  }
  void arrowsEmitByHalfAndModifier() {
    QFETCH(int, y);
    QFETCH(bool, control);
    QFETCH(bool, up);
    UpDownArrows arrows;
    arrows.resize(13, 23);
    QCOMPARE(arrows.focusPolicy(), Qt::NoFocus);
    QSignalSpy ups(&arrows, &UpDownArrows::Up);
    QSignalSpy downs(&arrows, &UpDownArrows::Down);
    const Qt::KeyboardModifiers mods = control ? Qt::ControlModifier : Qt::NoModifier;
    QTest::mousePress(&arrows, Qt::LeftButton, mods, QPoint(6, y));
    QTest::mouseRelease(&arrows, Qt::LeftButton, mods, QPoint(6, y));
    QSignalSpy &hit = up ? ups : downs;
    QCOMPARE(hit.count(), 1);
    QCOMPARE((up ? downs : ups).count(), 0);
    QCOMPARE(hit.at(0).at(0).toBool(), control);
  }

  // Holding an arrow repeats the step until it is released; disabling the
  // arrows stops the repeat.
  void arrowsRepeatWhileHeld() {
    constexpr int kFirstMs = 40, kRepeatMs = 10;
    UpDownArrows arrows;
    arrows.SetRepeatDelays(kFirstMs, kRepeatMs);
    arrows.resize(13, 23);
    arrows.show();
    QSignalSpy ups(&arrows, &UpDownArrows::Up);
    QTest::mousePress(&arrows, Qt::LeftButton, Qt::NoModifier, QPoint(6, 3));
    QTRY_VERIFY_WITH_TIMEOUT(ups.count() >= 3, 2000);
    QTest::mouseRelease(&arrows, Qt::LeftButton, Qt::NoModifier, QPoint(6, 3));
    const int afterRelease = ups.count();
    // Nothing to wait for but the steps that must not come: several repeats.
    QTest::qWait(4 * kRepeatMs);
    QCOMPARE(ups.count(), afterRelease);

    QTest::mousePress(&arrows, Qt::LeftButton, Qt::NoModifier, QPoint(6, 3));
    arrows.setEnabled(false);
    const int afterDisable = ups.count();
    QTest::qWait(kFirstMs + 4 * kRepeatMs);
    QCOMPARE(ups.count(), afterDisable);
  }

  // The menu is rebuilt from nothing on every press, shown at the arrow,
  // and the chosen item comes back; an empty menu is not shown.
  void popupArrowBuildsAndShowsItsMenu() {
    QWidget window;
    window.resize(100, 100);
    auto *arrow = new PopupArrow(&window);
    arrow->setGeometry(20, 20, 10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    int builds = 0;
    QStringList items = {u"Smith"_s, u"Jones"_s};
    QSignalSpy downs(arrow, &PopupArrow::MouseDown);
    QSignalSpy chosen(arrow, &PopupArrow::ContextualMenuAction);
    connect(arrow, &PopupArrow::ConstructContextualMenu, this, [&](QMenu *menu, int, int) {
      ++builds;
      for (const QString &item : items)
        menu->addAction(item);
    });
    QTest::mouseClick(arrow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(downs.count(), 1);
    QCOMPARE(builds, 1);
    QTRY_VERIFY(arrow->Menu()->isVisible());
    QCOMPARE(arrow->Menu()->actions().size(), 2);
    arrow->Menu()->actions().at(1)->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).value<QAction *>()->text(), QStringLiteral("Jones"));
    arrow->Menu()->hide();

    // Rebuilt, not appended to.
    QTest::mouseClick(arrow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(arrow->Menu()->isVisible());
    QCOMPARE(arrow->Menu()->actions().size(), 2);
    arrow->Menu()->hide();

    items.clear();
    QTest::mouseClick(arrow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(builds, 3);
    QTest::qWait(50);
    QVERIFY(!arrow->Menu()->isVisible());
  }

  // Clicks reach the cell handler with the cell and the point inside it; a
  // handler that returns true keeps the row from being selected.
  void listBoxCellClick() {
    ListBox list;
    list.SetColumnWidths({30, 100, 30});
    list.SetRowHeight(15);
    list.SetHeadingHeight(20);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(160, 80);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.AddRow({u"1"_s, u"Primary"_s});
    list.AddRow({u"2"_s, u"Boost"_s});
    QList<QList<int>> clicks;
    bool stop = false;
    list.cellClick = [&](int row, int column, int x, int y) {
      clicks << QList<int>{row, column, x, y};
      return stop;
    };
    QSignalSpy changes(&list, &ListBox::Change);
    // Row 1, column 1: x 30..130, y 35..50.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 40));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0], (QList<int>{1, 1, 15, 5}));
    QCOMPARE(list.ListIndex(), 1);
    QCOMPARE(changes.count(), 1);

    stop = true;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 22));
    QCOMPARE(clicks.size(), 2);
    QCOMPARE(clicks[1], (QList<int>{0, 0, 5, 2}));
    QCOMPARE(list.ListIndex(), 1); // the handler kept the selection

    // The heading and the empty space below the rows are no cells.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 5));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 70));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(165, 40));
    QCOMPARE(clicks.size(), 2);

    // A disabled list takes no clicks.
    list.setEnabled(false);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 22));
    QCOMPARE(clicks.size(), 2);
  }

  // A check-box column turns its box on a click and reports it.
  void listBoxCheckColumn() {
    ListBox list;
    list.SetColumnWidths({30, 30});
    list.SetColumnType(1, ListBox::CellType::CheckBox);
    list.SetHasHeading(false);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(60, 40);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.AddRow({u"1"_s});
    QSignalSpy actions(&list, &ListBox::CellAction);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(45, 5));
    QVERIFY(list.CellCheck(0, 1));
    QCOMPARE(actions.count(), 1);
    QCOMPARE(actions.at(0).at(1).toInt(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(actions.count(), 1); // a text cell turns nothing
    QVERIFY(list.CellCheck(0, 1));
  }

  // Every visible cell goes through both handlers, each with a context
  // whose origin is the cell; what a handler draws lands in its cell only,
  // and a handler that returns false leaves the default drawing.
  void listBoxPaintsThroughTheHandlers() {
    ListBox list;
    list.SetColumnWidths({40, 60});
    list.SetRowHeight(15);
    list.SetHasHeading(false);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(100, 60);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.AddRow({u"a"_s, u"b"_s});
    list.AddRow({u"c"_s, u"d"_s});
    QSet<QPair<int, int>> background;
    QSet<QPair<int, int>> text;
    list.cellBackgroundPaint = [&](Graphics &g, int row, int column) {
      background.insert({row, column});
      if (row == 1 && column == 1) {
        g.SetForeColor(QColor(255, 0, 0));
        g.FillRect(0, 0, g.Width() + 50, g.Height() + 50); // clipped to the cell
        return true;
      }
      return false;
    };
    list.cellTextPaint = [&](Graphics &, int row, int column, int x, int y) {
      text.insert({row, column});
      return x < 0 || y < 0; // never true: the default text is drawn
    };
    const QImage shot = list.viewport()->grab().toImage();
    QCOMPARE(background.size(), 4);
    QCOMPARE(text.size(), 4);
    const QColor red(255, 0, 0);
    QCOMPARE(shot.pixelColor(70, 22), red); // row 1, column 1
    QCOMPARE(shot.pixelColor(99, 29), red);
    QVERIFY(shot.pixelColor(30, 22) != red); // row 1, column 0
    QVERIFY(shot.pixelColor(70, 32) != red); // below the rows
    QVERIFY(shot.pixelColor(70, 7) != red);  // row 0
  }

  // Sorting orders the rows by a column's text, letters regardless of case
  // first; tags, check boxes and the selection go with their rows and no
  // Change is raised, since the selected row is still the same row.
  void listBoxSortKeepsRowsWhole() {
    ListBox list;
    list.SetColumnWidths({60, 20});
    list.SetColumnType(1, ListBox::CellType::CheckBox);
    list.resize(100, 120);
    const QStringList fruit = {QStringLiteral("pear"), QStringLiteral("apple"), QStringLiteral("Apple"),
                               QStringLiteral("banana")};
    for (int i = 0; i < fruit.size(); ++i) {
      list.AddRow({fruit[i]});
      list.SetRowTag(i, 10 + i);
    }
    list.SetCellCheck(0, 1, true);
    list.SetListIndex(3);
    QSignalSpy changes(&list, &ListBox::Change);
    list.SortRows(0);
    QStringList order;
    QList<int> tags;
    for (int r = 0; r < list.RowCount(); ++r) {
      order << list.Cell(r, 0);
      tags << list.RowTag(r);
    }
    QCOMPARE(order, (QStringList{QStringLiteral("Apple"), QStringLiteral("apple"), QStringLiteral("banana"),
                                 QStringLiteral("pear")}));
    QCOMPARE(tags, (QList<int>{12, 11, 13, 10}));
    QVERIFY(list.CellCheck(3, 1));
    QVERIFY(!list.CellCheck(0, 1));
    QCOMPARE(list.ListIndex(), 2);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(list.RowWithTag(10), 3);
    QCOMPARE(list.RowWithTag(99), -1);
  }

  // A heading click goes to the handler with its column; a sortable column
  // then sorts, unless the handler stopped the click. It selects nothing and
  // is no cell click.
  void listBoxHeadingClicks() {
    ListBox list;
    list.SetColumnWidths({50, 50});
    list.SetHeadingHeight(20);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(100, 80);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.AddRow({QStringLiteral("b"), QStringLiteral("1")});
    list.AddRow({QStringLiteral("a"), QStringLiteral("2")});
    list.SetColumnSortable(0, true);
    QList<int> headings;
    bool stop = false;
    list.headingClick = [&](int column) {
      headings << column;
      return stop;
    };
    int cells = 0;
    list.cellClick = [&](int, int, int, int) { return ++cells, false; };
    QSignalSpy changes(&list, &ListBox::Change);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(75, 10));
    QCOMPARE(list.Cell(0, 0), QStringLiteral("b")); // column 1 does not sort
    stop = true;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 10));
    QCOMPARE(list.Cell(0, 0), QStringLiteral("b")); // the handler stopped it
    stop = false;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 10));
    QCOMPARE(list.Cell(0, 0), QStringLiteral("a"));
    QCOMPARE(list.Cell(0, 1), QStringLiteral("2"));
    QCOMPARE(headings, (QList<int>{1, 0, 0}));
    QCOMPARE(cells, 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(list.ListIndex(), -1);
  }

  // A decimal column lines its texts up on the decimal point (a number
  // without one ends there), the given offset from the column's right edge;
  // a text too long for that moves left as a whole and stays in its cell.
  void listBoxDecimalColumn() {
    ListBox list;
    list.SetColumnWidths({20, 100});
    list.SetRowHeight(16);
    list.SetHasHeading(false);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(120, 6 * 16);
    list.SetColumnAlign(1, ListBox::Align::Decimal, -30);
    QCOMPARE(list.ColumnAlign(1), ListBox::Align::Decimal);
    QCOMPARE(list.ColumnAlign(0), ListBox::Align::Left);
    for (const char *text : {"7", "7.25", "7%", "17.5", "123456789012.25"})
      list.AddRow({QString(), QString::fromLatin1(text)});
    const QImage shot = list.viewport()->grab().toImage();
    // The first and last columns of ink in a row of the decimal column.
    auto ink = [&](int row) {
      int first = -1, last = -1;
      for (int x = 20; x < 120; ++x)
        for (int y = row * 16; y < row * 16 + 16; ++y)
          if (qGray(shot.pixel(x, y)) < 128) {
            if (first < 0)
              first = x;
            last = x;
            break;
          }
      return std::pair{first, last};
    };
    const int seven = ink(0).first;
    QVERIFY(seven > 20 + 40); // well right of the column's left edge
    QCOMPARE(ink(1).first, seven);
    QCOMPARE(ink(2).first, seven);
    QVERIFY(ink(3).first < seven - 2); // one digit more before the point
    QVERIFY(ink(4).first >= 20);
    QVERIFY(ink(4).second <= 118);
  }

  // Thick rules on the chosen edges of a column's cells; thin dotted lines
  // between the columns only while the grid is on.
  void listBoxRulesAndGrid() {
    ListBox list;
    list.SetColumnWidths({30, 30, 30});
    list.SetRowHeight(16);
    list.SetHasHeading(false);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(90, 40);
    list.AddRow({});
    list.AddRow({});
    list.SetColumnRules(1, Qt::LeftEdge | Qt::RightEdge);
    QImage shot = list.viewport()->grab().toImage();
    for (int y : {2, 20})
      for (int x : {30, 31, 58, 59})
        QCOMPARE(shot.pixelColor(x, y), QColor(Qt::black));
    auto greyOnLine = [&](const QImage &image, int x) {
      for (int y = 0; y < 32; ++y)
        if (image.pixelColor(x, y) != QColor(Qt::white))
          return true;
      return false;
    };
    QVERIFY(!greyOnLine(shot, 29) && !greyOnLine(shot, 89));
    list.SetVerticalGrid(true);
    shot = list.viewport()->grab().toImage();
    QVERIFY(greyOnLine(shot, 29));
    QVERIFY(!greyOnLine(shot, 89)); // none after the last column
  }

  // ShowRow scrolls the least that brings the row into view.
  void listBoxShowRow() {
    ListBox list;
    list.SetColumnWidths({50});
    list.SetRowHeight(10);
    list.SetHasHeading(false);
    list.setFrameShape(QFrame::NoFrame);
    list.resize(50, 30);
    for (int i = 0; i < 10; ++i)
      list.AddRow({QString::number(i)});
    list.ShowRow(8);
    QCOMPARE(list.RowAt(list.CellRect(8, 0).center().y()), 8);
    QCOMPARE(list.RowAt(25), 8); // at the bottom, not the top
    list.ShowRow(1);
    QCOMPARE(list.RowAt(5), 1);
  }

  // The canvas draws its backdrop, then the handler, through a context of
  // the canvas's own size.
  void canvasPaintsBackdropThenHandler() {
    Canvas canvas;
    canvas.resize(30, 20);
    QCOMPARE(canvas.focusPolicy(), Qt::NoFocus);
    QImage backdrop(30, 20, QImage::Format_ARGB32);
    backdrop.fill(QColor(0, 0, 255));
    canvas.SetBackdrop(backdrop);
    QSizeF seen;
    canvas.paint = [&](Graphics &g, const QRect &) {
      seen = QSizeF(g.Width(), g.Height());
      g.SetForeColor(QColor(0, 255, 0));
      g.FillRect(0, 0, 10, 10);
    };
    const QImage shot = canvas.grab().toImage();
    QCOMPARE(seen, QSizeF(30, 20));
    QCOMPARE(shot.pixelColor(5, 5), QColor(0, 255, 0));
    QCOMPARE(shot.pixelColor(20, 15), QColor(0, 0, 255));
  }

  // The icon sits 4 pixels in from the left; the button takes no focus.
  void bevelButtonIcon() {
    BevelButton button(QStringLiteral("Graphs"));
    button.resize(100, 24);
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    QPixmap icon(16, 16);
    icon.fill(QColor(255, 0, 255));
    button.SetIconPicture(icon);
    const QImage shot = button.grab().toImage();
    QCOMPARE(shot.pixelColor(4, 4), QColor(255, 0, 255));
    QCOMPARE(shot.pixelColor(19, 19), QColor(255, 0, 255));
    QVERIFY(shot.pixelColor(3, 12) != QColor(255, 0, 255));
    QVERIFY(shot.pixelColor(20, 12) != QColor(255, 0, 255));
  }

  // Pictures load once by base name; white turns transparent on request;
  // a missing one is a null image.
  void picturesByBaseName() {
    const QImage plain = QelPicture(QStringLiteral("alphaBeta"));
    QVERIFY(!plain.isNull());
    QCOMPARE(plain.size(), QSize(30, 20));
    QCOMPARE(plain.pixelColor(0, 0), QColor(Qt::white));
    const QImage clear = QelPicture(QStringLiteral("alphaBeta"), true);
    QCOMPARE(clear.pixelColor(0, 0).alpha(), 0);
    QVERIFY(QelPicture(QStringLiteral("NoSuchPicture")).isNull());
    for (const char *name : {"BeveledBlue426x84", "alphaBetaGray", "DT", "DTGray", "twoAlphaBeta", "twoAlphaBetaGray",
                             "gammaAlpha", "gammaAlphaGray", "CalculatorIcon_16x16", "PlotIcon_16x16", "PageIcon_16x16",
                             "DatabaseIcon_16x16", "ICal logo_16x16"})
      QVERIFY2(!QelPicture(QString::fromUtf8(name)).isNull(), name);
  }

  // The table builds the shared kinds, with pictures, focus and enabled
  // state as declared.
  void controlTableBuildsTheSharedKinds() {
    // clang-format off
    static const std::array<ControlSpec, 7> table = {{
        {.name = "Arrows", .kind = ControlKind::UpDownArrows, .left = 0, .top = 0, .width = 13, .height = 23,
         .tabIndex = 0},
        {.name = "Arrow", .kind = ControlKind::PopupArrow, .left = 20, .top = 0, .width = 10, .height = 10,
         .tabIndex = 1},
        {.name = "Bevel", .kind = ControlKind::BevelButton, .left = 40, .top = 0, .width = 100, .height = 24,
         .text = "Graphs", .tabIndex = 2, .picture = "PlotIcon_16x16"},
        {.name = "List", .kind = ControlKind::ListBox, .left = 0, .top = 30, .width = 140, .height = 40,
         .tabIndex = 3, .enabled = false},
        {.name = "Picture", .kind = ControlKind::Canvas, .left = 0, .top = 80, .width = 30, .height = 20,
         .tabIndex = 4, .picture = "DT"},
        {.name = "Line", .kind = ControlKind::Separator, .left = 40, .top = 80, .width = 5, .height = 40,
         .tabIndex = 5},
        {.name = "Note", .kind = ControlKind::TextArea, .left = 50, .top = 80, .width = 90, .height = 40,
         .text = "included", .tabIndex = 6},
    }};
    // clang-format on
    QWidget window;
    const auto built = BuildControls(&window, table);
    QVERIFY(qobject_cast<UpDownArrows *>(built.value(u"Arrows"_s)));
    QVERIFY(qobject_cast<PopupArrow *>(built.value(u"Arrow"_s)));
    auto *bevel = qobject_cast<BevelButton *>(built.value(u"Bevel"_s));
    QVERIFY(bevel && !bevel->IconPicture().isNull());
    QVERIFY(!qobject_cast<ListBox *>(built.value(u"List"_s))->isEnabled());
    auto *canvas = qobject_cast<Canvas *>(built.value(u"Picture"_s));
    QVERIFY(canvas && !canvas->Backdrop().isNull());
    QCOMPARE(canvas->Backdrop().pixelColor(0, 0).alpha(), 0); // white drawn transparent
    QCOMPARE(qobject_cast<Separator *>(built.value(u"Line"_s))->frameShape(), QFrame::VLine);
    auto *note = qobject_cast<QTextEdit *>(built.value(u"Note"_s));
    QVERIFY(note && note->isReadOnly());
    QCOMPARE(note->toPlainText(), QStringLiteral("included"));
    for (const char *name : {"Arrows", "Arrow", "Bevel", "Picture", "Line", "Note"})
      QVERIFY2(built.value(QString::fromLatin1(name))->focusPolicy() == Qt::NoFocus, name);
  }
};

QTEST_MAIN(TestSharedControls)
#include "test_sharedcontrols.moc"
