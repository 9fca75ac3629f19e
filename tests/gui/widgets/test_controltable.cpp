/*
 * Builds small windows from control tables and checks the resulting widgets: their geometry,
 * parents, fonts, tab order and popup lists. One table serves several tests, each of which builds
 * its own window from it. The remaining tests turn to the checking helpers themselves, giving them
 * deliberate faults and counting what they report, since other layout tests are only as good as
 * those helpers.
 */
#include "guisupport.h"
#include "widgets/controltable.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// A small window: a group box holding a label, a field and a check box, and
// a button outside it. Tab indexes deliberately differ from table order.
// clang-format off
const std::array<ControlSpec, 5> kTable = {{
    {.name = "Group", .kind = ControlKind::GroupBox, .left = 10, .top = 10, .width = 200, .height = 100,
     .tabIndex = 0},
    {.name = "NameLabel", .kind = ControlKind::Label, .left = 20, .top = 20, .width = 60, .height = 20,
     .text = "Name:", .fontSize = 12, .parent = "Group", .alignment = Qt::AlignRight | Qt::AlignVCenter},
    {.name = "NameField", .kind = ControlKind::LineEdit, .left = 90, .top = 20, .width = 100, .height = 20,
     .fontSize = 12, .tabIndex = 1, .helpTag = "The patient's name", .parent = "Group"},
    {.name = "MaleBox", .kind = ControlKind::CheckBox, .left = 20, .top = 50, .width = 80, .height = 20,
     .text = "Male", .fontSize = 12, .tabIndex = 0, .parent = "Group"},
    {.name = "OKBtn", .kind = ControlKind::PushButton, .left = 130, .top = 120, .width = 80, .height = 20,
     .text = "OK", .tabIndex = 1},
}};
// clang-format on

} // namespace

// The tests share nothing but the constant table, so they can run in any order.
class TestControlTable : public QObject {
  Q_OBJECT
private slots:
  void buildsTheTable() {
    QWidget window;
    window.setObjectName(QStringLiteral("TableWndw"));
    window.resize(240, 160);
    // The result maps each table name to its widget, which is how the tests reach controls without
    // searching the window.
    const auto built = BuildControls(&window, kTable);
    QCOMPARE(built.size(), 5);

    const QList<ExpectedControl> expected = {
        {"Group", "QGroupBox", QRect(10, 10, 200, 100), "", 0},
        {"NameLabel", "QLabel", QRect(20, 20, 60, 20), "Name:", 12},
        {"NameField", "QLineEdit", QRect(90, 20, 100, 20), "", 12},
        {"MaleBox", "QCheckBox", QRect(20, 50, 80, 20), "Male", 12},
        {"OKBtn", "QPushButton", QRect(130, 120, 80, 20), "OK", 0},
    };
    // Expected rectangles are in window coordinates even for controls inside the box, just as in
    // the table.
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&window, expected));

    // Children of the box sit in it, at window geometry minus the box origin.
    QCOMPARE(built.value(u"NameField"_s)->parentWidget(), built.value(u"Group"_s));
    // The table puts the field at (90, 20) in the window and the box at (10, 10), so within its
    // parent the field lies at (80, 10).
    QCOMPARE(built.value(u"NameField"_s)->geometry(), QRect(80, 10, 100, 20));
    QCOMPARE(built.value(u"NameField"_s)->toolTip(), QStringLiteral("The patient's name"));
    QCOMPARE(qobject_cast<QLabel *>(built.value(u"NameLabel"_s))->alignment(), Qt::AlignRight | Qt::AlignVCenter);
  }

  // The table lists NameField before MaleBox, but their indexes are 1 and 0, so MaleBox comes
  // first. OKBtn also has index 1, yet it follows both: its index counts among the window's own
  // controls, after Group with 0.
  void tabOrderFollowsTheIndexes() {
    QWidget window;
    const auto built = BuildControls(&window, kTable);
    // Inside the box by the children's indexes, then the window's next one.
    QCOMPARE(built.value(u"MaleBox"_s)->nextInFocusChain(), built.value(u"NameField"_s));
    QCOMPARE(built.value(u"NameField"_s)->nextInFocusChain(), built.value(u"OKBtn"_s));
  }

  // The box's popup is built only when first opened; it must still show the
  // items in the table's font, and the box must size itself by that font.
  void popupMenuTakesTheTableFont() {
    // clang-format off
    const std::array<ControlSpec, 2> table = {{
        {.name = "Small", .kind = ControlKind::PopupMenu, .left = 10, .top = 10, .width = 120, .height = 20,
         .text = "Linear Quadratic\nLQ-L", .fontSize = 9, .tabIndex = 0},
        {.name = "Large", .kind = ControlKind::PopupMenu, .left = 10, .top = 40, .width = 120, .height = 20,
         .text = "Linear Quadratic\nLQ-L", .fontSize = 18, .tabIndex = 1},
    }};
    // clang-format on
    QWidget window;
    window.resize(200, 80);
    const auto built = BuildControls(&window, table);
    auto *small = qobject_cast<QComboBox *>(built.value(u"Small"_s));
    auto *large = qobject_cast<QComboBox *>(built.value(u"Large"_s));
    QVERIFY(small != nullptr && large != nullptr);
    // Both boxes have the same texts and table width, so only the font, 9 against 18, can make
    // their size hints differ. This is checked before any popup has been opened.
    QVERIFY(small->sizeHint().width() < large->sizeHint().width());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QComboBox *box : {small, large}) {
      QTest::mouseClick(box, Qt::LeftButton);
      // The popup opens and closes through the event loop, hence the retrying checks. The first
      // must be hidden before the next box is clicked, or it could take that click.
      QTRY_VERIFY(box->view()->isVisible());
      // QFontInfo tells the size of the font really used, whereas the font object only holds what
      // was requested.
      QCOMPARE(QFontInfo(box->view()->font()).pixelSize(), box == small ? 9 : 18);
      QCOMPARE(box->view()->font(), box->font());
      QTest::keyClick(box->view(), Qt::Key_Escape);
      QTRY_VERIFY(!box->view()->isVisible());
    }
  }

  // Two faults are planted and exactly two must be found, so a false report fails the test as
  // surely as a missed one.
  void layoutCheckFindsFaults() {
    QWidget window;
    window.resize(200, 100);
    auto *box = new QGroupBox(&window);
    box->setObjectName("Box");
    box->setGeometry(0, 0, 100, 50);
    auto *sticksOut = new QLabel(box);
    sticksOut->setObjectName("SticksOut");
    // Starts at 80 and is 40 wide, so it ends at 120 in a box only 100 wide. In window coordinates
    // it also covers part of A, but the two have different parents and the expected count leaves
    // no room for that overlap.
    sticksOut->setGeometry(80, 10, 40, 20);
    auto *a = new QPushButton(&window);
    a->setObjectName("A");
    a->setGeometry(110, 10, 50, 20);
    auto *b = new QPushButton(&window);
    b->setObjectName("B");
    // A covers x 110 to 160 and y 10 to 30; B starts at (150, 20), so they share an area of 10 by
    // 10.
    b->setGeometry(150, 20, 40, 20);
    const QStringList faults = CheckControlLayout(&window);
    QCOMPARE(faults.size(), 2);
    QVERIFY(faults.at(0).startsWith(QStringLiteral("SticksOut")));
    QCOMPARE(faults.at(1), QStringLiteral("A overlaps B"));
  }

  // The list departs from the table on purpose, in both directions: a control that doesn't exist,
  // and existing ones left out.
  void compareReportsDifferences() {
    QWidget window;
    BuildControls(&window, kTable);
    const QList<ExpectedControl> expected = {
        {"Group", "QGroupBox", QRect(10, 10, 200, 100), "", 0},
        {"NameLabel", "QLabel", QRect(20, 21, 60, 20), "Name", 12},
        {"NameField", "QCheckBox", QRect(90, 20, 100, 20), QString(), 10},
        {"Missing", "QLabel", QRect(0, 0, 1, 1), QString(), 0},
    };
    const QStringList faults = CompareControls(&window, expected);
    // NameLabel gives two faults (top 21 for 20, text without the colon), NameField two (class,
    // and font 10 for 12), Missing one, and the unlisted MaleBox and OKBtn one each: seven. Group
    // matches and adds none.
    QCOMPARE(faults.size(), 7);
    QVERIFY(faults.contains(QStringLiteral("Missing: missing")));
    QVERIFY(faults.contains(QStringLiteral("MaleBox: not in the table")));
    QVERIFY(faults.contains(QStringLiteral("OKBtn: not in the table")));
  }
};

QTEST_MAIN(TestControlTable)
#include "test_controltable.moc"
