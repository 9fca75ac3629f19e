// The tolerance window driven as a user drives it: clicks in the lists and on
// their headings, keys typed into the fields, clicks on the arrows, the check
// boxes and the buttons.

#include "app/planwiring.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/tolerance/tolerancewndw.h"

#include "model/plausible.h"
#include "model/regimen.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "refdata/refdatastate.h"
#include "services/appactions.h"
#include "services/planevents.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include <QClipboard>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The window's 31 controls: name, class, place in the window's content area
// (for the controls of the group box too), text (null: written on opening)
// and font size in pixels (0: the platform's size).
const QList<ExpectedControl> &Expected() {
  static const QList<ExpectedControl> expected = {
      {u"GroupBox1"_s, u"QGroupBox"_s, QRect(500, 434, 430, 115), u""_s, 0},
      {u"TDDpF"_s, u"QLineEdit"_s, QRect(748, 446, 55, 20), QString(), 12},
      {u"CourseNumFLabel"_s, u"QLabel"_s, QRect(508, 446, 235, 20), u"Assume NTT data conventional fractionation ="_s,
       10},
      {u"StaticText1"_s, u"QLabel"_s, QRect(827, 448, 96, 16), u"(e.g. 180-200cGy)"_s, 10},
      {u"TDNumFArrows"_s, u"UpDownArrows"_s, QRect(808, 445, 13, 23), QString(), 0},
      {u"AlphaBetaArrows"_s, u"UpDownArrows"_s, QRect(603, 477, 13, 23), QString(), 0},
      {u"abRatio"_s, u"QLineEdit"_s, QRect(543, 478, 55, 20), QString(), 12},
      {u"DTArrows"_s, u"UpDownArrows"_s, QRect(603, 509, 13, 23), QString(), 0},
      {u"DT"_s, u"QLineEdit"_s, QRect(543, 510, 55, 20), QString(), 12},
      {u"AlphaBetaCanvas"_s, u"Canvas"_s, QRect(508, 478, 30, 20), QString(), 0},
      {u"DTCanvas"_s, u"Canvas"_s, QRect(508, 510, 30, 20), QString(), 0},
      {u"lateRepairArrows"_s, u"UpDownArrows"_s, QRect(754, 509, 13, 23), QString(), 0},
      {u"lateRepair"_s, u"QLineEdit"_s, QRect(694, 510, 55, 20), QString(), 12},
      {u"CourseNumFLabel11"_s, u"QLabel"_s, QRect(638, 510, 50, 20), u"Repair:"_s, 12},
      {u"AlphaArrows"_s, u"UpDownArrows"_s, QRect(754, 477, 13, 23), QString(), 0},
      {u"alpha"_s, u"QLineEdit"_s, QRect(694, 478, 55, 20), QString(), 12},
      {u"CourseNumFLabel1"_s, u"QLabel"_s, QRect(638, 478, 50, 20), u"Alpha:"_s, 12},
      {u"GraphBtn"_s, u"BevelButton"_s, QRect(793, 508, 130, 22), u"Graphs"_s, 12},
      {u"XBEDCheckBox"_s, u"QCheckBox"_s, QRect(793, 478, 130, 20), u"Plot NTCP vs BED"_s, 12},
      {u"OKButton"_s, u"QPushButton"_s, QRect(850, 564, 80, 20), u"OK"_s, 12},
      {u"CancelButton"_s, u"QPushButton"_s, QRect(758, 564, 80, 20), u"Cancel"_s, 12},
      {u"ToleranceList"_s, u"ListBox"_s, QRect(20, 26, 910, 378), QString(), 10},
      {u"Label5_5"_s, u"QLabel"_s, QRect(337, 1, 160, 20), u"5%/5yr  (cGy)"_s, 12},
      {u"Label50_5"_s, u"QLabel"_s, QRect(500, 1, 160, 20), u"50%/5yr  (cGy)"_s, 12},
      {u"StaticText5"_s, u"QLabel"_s, QRect(20, 1, 169, 20), u"Normal Tissue Tolerance:"_s, 12},
      {u"NTCP"_s, u"QLabel"_s, QRect(20, 559, 630, 30), QString(), 10},
      {u"NTCPList"_s, u"ListBox"_s, QRect(20, 434, 460, 115), QString(), 10},
      {u"StaticText6"_s, u"QLabel"_s, QRect(20, 409, 270, 20), u"Normal Tissue Complication Probability:"_s, 12},
      {u"BEDCheckBox"_s, u"QCheckBox"_s, QRect(201, 1, 132, 20), u"Show NTT as BED"_s, 12},
      {u"Selection"_s, u"QLabel"_s, QRect(500, 409, 428, 20), QString(), 12},
      {u"SaveButton"_s, u"QPushButton"_s, QRect(666, 564, 80, 20), u"Save as..."_s, 12},
  };
  return expected;
}

ToleranceClass Row(const char *organ, double ab, double dt, std::array<double, 4> alpha, std::array<double, 4> td5,
                   std::array<double, 4> td50, const char *endpoint) {
  ToleranceClass t;
  t.organ = QString::fromUtf8(organ);
  t.abRatio = ab;
  t.DT = dt;
  t.DTk = 1;
  t.alpha = alpha;
  t.TD5_5 = td5;
  t.TD50_5 = td50;
  t.endpoint = QString::fromUtf8(endpoint);
  t.TD5_comment = {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"), QString()};
  t.TD50_comment = t.TD5_comment;
  return t;
}

// Four organs in an order other than the organ order, one with its own
// volume labels; sorted, the rows show items 2, 3, 1, 0.
ToleranceList Table() {
  ToleranceClass cord = Row("Spinal cord", 2, 4, {0.05, 0.05, 0.052, 0}, {5000, 5000, 4700, 0}, {7000, 7000, 6650, 0},
                            "Myelitis, necrosis");
  cord.TD5_comment = {QStringLiteral("5 cm"), QStringLiteral("10 cm"), QStringLiteral("20 cm"), QString()};
  cord.TD50_comment = cord.TD5_comment;
  return {
      cord, Row("Lung", 3, 6, {0.1, 0.0999, 0.1631, 0}, {4500, 3000, 1750, 0}, {6500, 4000, 2450, 0}, "Pneumonitis"),
      Row("brain", 2, 4, {0.0539, 0.0621, 0.0673, 0}, {6000, 5000, 4500, 0}, {7500, 6500, 6000, 0}, "Necrosis"),
      Row("Heart", 3, 6, {0.1028, 0.1308, 0.1439, 0}, {6000, 4500, 4000, 0}, {7000, 5500, 5000, 0}, "Pericarditis")};
}

constexpr int kCord = 0, kLung = 1, kBrain = 2, kHeart = 3;

void Type(QLineEdit *f, const QString &text) {
  f->setFocus();
  f->selectAll();
  QTest::keyClicks(f, text);
}

// Typed, and the entry ended with Tab.
void Enter(QLineEdit *f, const QString &text) {
  Type(f, text);
  QTest::keyClick(f, Qt::Key_Tab);
}

void ClickCell(ListBox *list, int row, int column) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(row, column).center());
}

void ClickHeading(ListBox *list, int column) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->CellRect(-1, column).center());
}

void ClickArrow(UpDownArrows *arrows, bool up, bool control) {
  QTest::mouseClick(arrows, Qt::LeftButton, control ? Qt::ControlModifier : Qt::NoModifier,
                    QPoint(6, up ? 3 : arrows->height() - 3));
}

QStringList RowTexts(const ListBox *list, int row) {
  QStringList cells;
  for (int c = 0; c < list->ColumnCount(); ++c)
    cells << list->Cell(row, c);
  return cells;
}

QStringList Column(const ListBox *list, int column) {
  QStringList cells;
  for (int r = 0; r < list->RowCount(); ++r)
    cells << list->Cell(r, column);
  return cells;
}

// The colour a cell is filled with, away from its text and rules.
QColor CellColour(ListBox *list, int row, int column) {
  const QImage shot = list->viewport()->grab().toImage();
  const QRect r = list->CellRect(row, column);
  return shot.pixelColor(r.left() + 4, r.top() + 1);
}

} // namespace

class TestToleranceWndw : public QObject {
  Q_OBJECT
  TestEnv *mEnv = nullptr;

  // A fresh plan with the table above, the given choice, and the window
  // opened on it and shown.
  ToleranceWndw *Open(int item = -1, int column = 5) {
    if (ToleranceWndw::current())
      delete ToleranceWndw::current();
    ResetProgramState();
    mEnv->ui.Clear();
    gTolerance = Table();
    OpenPlan::Get().Tolerance().SetOrgan(item);
    OpenPlan::Get().Tolerance().SetColumn(column);
    return Show();
  }
  // The window opened on the module state as it stands.
  ToleranceWndw *Show() {
    if (ToleranceWndw::current())
      delete ToleranceWndw::current();
    ToleranceWndw *w = ToleranceWndw::instance(nullptr);
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
      return nullptr;
    return w;
  }

  // The selection and the table as the open window edits them (the plan's
  // when none is open).
  static const ToleranceSelectionState &Chosen() {
    return ToleranceWndw::current() ? ToleranceWndw::current()->Chosen() : OpenPlan::Get().Tolerance().Value();
  }
  static const QList<ToleranceClass> &Tbl() {
    return ToleranceWndw::current() ? ToleranceWndw::current()->Table() : gTolerance;
  }

  // A value as the open window edits it.
  static double Value(const QString &field) {
    if (field == "TDDpF"_L1)
      return Chosen().gTDDosePerFraction;
    ToleranceList table = Tbl();
    return OrganValue(table, Chosen(), field);
  }

  // A value of the plan, before the window opens.
  static void SetValue(const QString &field, double value) {
    if (field == "TDDpF"_L1)
      OpenPlan::Get().Tolerance().SetDosePerFraction(value);
    else
      OrganValue(gTolerance, OpenPlan::Get().Tolerance().Value(), field) = value;
  }

  // A value of the chosen organ's row.
  static double &OrganValue(ToleranceList &table, const ToleranceSelectionState &chosen, const QString &field) {
    ToleranceClass &t = table[chosen.gTDindex];
    if (field == "abRatio"_L1)
      return t.abRatio;
    if (field == "DT"_L1)
      return t.DT;
    if (field == "lateRepair"_L1)
      return t.LateRepair;
    return t.alpha[size_t(ToleranceVolume(chosen.gTDColumn))];
  }

  static UpDownArrows *ArrowsOf(ToleranceWndw *w, const QString &field) {
    if (field == "TDDpF"_L1)
      return w->TDNumFArrows();
    if (field == "abRatio"_L1)
      return w->AlphaBetaArrows();
    if (field == "DT"_L1)
      return w->DTArrows();
    if (field == "lateRepair"_L1)
      return w->lateRepairArrows();
    return w->AlphaArrows();
  }

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() {
    if (ToleranceWndw::current())
      delete ToleranceWndw::current();
    delete mEnv;
  }

  // ---- Layout ----

  // Every control, and nothing else, in its place with its class, text and
  // size; the window's own properties; the lists' columns.
  void controlsMatchTheLayout() {
    ToleranceWndw *w = Open();
    QVERIFY(w);
    QCOMPARE(Expected().size(), 31);
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(w, Expected()));
    QCOMPARE(w->objectName(), QStringLiteral("ToleranceWndw"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Tolerance Doses"));
    QCOMPARE(w->size(), QSize(950, 604));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->windowModality(), Qt::WindowModal);
    QVERIFY(!(w->windowFlags() &
              (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    for (QLabel *bold : {w->Label5_5(), w->Label50_5(), w->StaticText5(), w->StaticText6(), w->Selection()})
      QVERIFY2(bold->font().bold(), qPrintable(bold->objectName()));
    QVERIFY(!w->CourseNumFLabel()->font().bold());
    QCOMPARE(w->CourseNumFLabel()->alignment() & Qt::AlignRight, Qt::AlignRight);
    QCOMPARE(w->Selection()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    for (QLabel *label : w->findChildren<QLabel *>())
      QCOMPARE(label->wordWrap(), label == w->NTCP());
    QVERIFY(!w->AlphaBetaCanvas()->Backdrop().isNull());
    QVERIFY(!w->DTCanvas()->Backdrop().isNull());
    QVERIFY(!w->GraphBtn()->IconPicture().isNull());
    QVERIFY(w->OKButton()->isDefault());

    const QStringList tolerance = {u"Organ"_s,     u"a/b"_s,       u"DT"_s,        u"Alpha"_s,
                                   u"Repair"_s,    u"1/3 Vol. "_s, u"2/3 Vol. "_s, u"Whole    "_s,
                                   u"1/3 Vol. "_s, u"2/3 Vol. "_s, u"Whole    "_s, u"End Point"_s};
    QCOMPARE(w->ToleranceList()->ColumnCount(), 12);
    for (int c = 0; c < 12; ++c)
      QCOMPARE(w->ToleranceList()->Heading(c), tolerance[c]);
    const QStringList ntcp = {u"% Isodose"_s, u"Total Dose"_s, u"# Frac."_s, u"Dose/Frac."_s,
                              u"a/b"_s,       u"BED"_s,        u"NTCP (%)"_s};
    QCOMPARE(w->NTCPList()->ColumnCount(), 7);
    for (int c = 0; c < 7; ++c)
      QCOMPARE(w->NTCPList()->Heading(c), ntcp[c]);
    // The widths keep the given shares: the organ three times a/b, the end
    // point twice the organ.
    const QList<int> widths = w->ToleranceList()->ColumnWidths();
    QVERIFY(std::abs(widths[0] - 3 * widths[1]) <= 2);
    QVERIFY(std::abs(widths[11] - 2 * widths[0]) <= 2);
    // Each group of three dose columns is framed.
    QCOMPARE(w->ToleranceList()->ColumnRules(5), Qt::Edges(Qt::LeftEdge));
    QCOMPARE(w->ToleranceList()->ColumnRules(7), Qt::Edges(Qt::RightEdge));
    QCOMPARE(w->ToleranceList()->ColumnRules(8), Qt::Edges(Qt::LeftEdge));
    QCOMPARE(w->ToleranceList()->ColumnRules(10), Qt::Edges(Qt::RightEdge));
  }

  // Tab goes through the group box's fields in their order, then the
  // window's controls; labels, canvases, arrows and the Graphs button never
  // take the focus.
  void tabOrder() {
    const QStringList expected = {u"TDDpF"_s,         u"abRatio"_s,      u"DT"_s,          u"lateRepair"_s,
                                  u"alpha"_s,         u"XBEDCheckBox"_s, u"OKButton"_s,    u"CancelButton"_s,
                                  u"ToleranceList"_s, u"NTCPList"_s,     u"BEDCheckBox"_s, u"SaveButton"_s};
    ToleranceWndw *w = Open();
    QVERIFY(w);
    QCOMPARE(TabCycle(w->TDDpF(), w, expected.size()), expected);
    for (QWidget *none :
         std::initializer_list<QWidget *>{w->GraphBtn(), w->AlphaBetaCanvas(), w->TDNumFArrows(), w->AlphaArrows()})
      QCOMPARE(none->focusPolicy(), Qt::NoFocus);
  }

  void helpTags() {
    const QHash<QString, QString> tags = {
        {u"TDDpF"_s,
         u"The conventional fraction size for which the selected NTT data was determined (e.g. 180 to 200 "_s
         u"cGy/fraction)."_s},
        {u"abRatio"_s, u"NTT entry a/b ratio."_s},
        {u"DT"_s, u"NTT entry DT"_s},
        {u"lateRepair"_s, u"NTT entry late repair."_s},
        {u"alpha"_s, u"NTT entry alpha."_s},
        {u"GraphBtn"_s, u"Opens the BED Graphs window."_s},
        {u"OKButton"_s, u"Create a tolerance course and exit."_s},
        {u"CancelButton"_s, u"Exit without creating a tolerance course."_s},
        {u"ToleranceList"_s, u"A list of tolerance dose data."_s},
    };
    const QStringList ownTags = {u"XBEDCheckBox"_s, u"BEDCheckBox"_s, u"SaveButton"_s};
    ToleranceWndw *w = Open();
    QVERIFY(w);
    QEL_VERIFY_NO_FAULTS(CompareHelpTags(w, Expected(), tags, ownTags));
  }

  // Return is OK, Escape is Cancel; "Save as..." answers neither, even with
  // the focus on it.
  void returnAndEscape_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("focusOnSave");
    QTest::newRow("return") << int(Qt::Key_Return) << false;
    QTest::newRow("return on Save as") << int(Qt::Key_Return) << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << false;
  }
  void returnAndEscape() {
    QFETCH(int, key);
    QFETCH(bool, focusOnSave);
    ToleranceWndw *w = Open();
    QVERIFY(w);
    QPointer<ToleranceWndw> window(w);
    QSignalSpy finished(w, &QDialog::finished);
    QWidget *target = focusOnSave ? static_cast<QWidget *>(w->SaveButton()) : w->TDDpF();
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QTRY_VERIFY(window.isNull());
    QCOMPARE(finished.value(0).value(0).toInt(),
             key == Qt::Key_Escape ? int(QDialog::Rejected) : int(QDialog::Accepted));
    QVERIFY(mEnv->ui.fileDialogTitles.isEmpty());
  }

  // ---- Opening ----

  // The rows in organ order (letters regardless of case), each carrying its
  // item; the chosen item's row selected at its sorted place, and the
  // fields and the sentence naming it.
  void openingShowsTheChoice() {
    ToleranceWndw *w = Open(kCord, 6);
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    QCOMPARE(Column(list, 0), (QStringList{u"brain"_s, u"Heart"_s, u"Lung"_s, u"Spinal cord"_s}));
    QCOMPARE((QList<int>{list->RowTag(0), list->RowTag(1), list->RowTag(2), list->RowTag(3)}),
             (QList<int>{kBrain, kHeart, kLung, kCord}));
    QCOMPARE(RowTexts(list, 2), (QStringList{u"Lung"_s, u"3.00"_s, u"6.00"_s, u"0.0999"_s, u"0.00"_s, u"4500"_s,
                                             u"3000"_s, u"1750"_s, u"6500"_s, u"4000"_s, u"2450"_s, u"Pneumonitis"_s}));
    QCOMPARE(list->ListIndex(), 3);
    QCOMPARE(Chosen().gTDindex, kCord);
    QCOMPARE(w->Selection()->text(), QStringLiteral("5%/5yr tolerance to 10 cm of Spinal cord = 5000 cGy"));
    QCOMPARE(w->abRatio()->text(), QStringLiteral("2.00"));
    QCOMPARE(w->DT()->text(), QStringLiteral("4.00"));
    QCOMPARE(w->lateRepair()->text(), QStringLiteral("0.00"));
    QCOMPARE(w->alpha()->text(), QStringLiteral("0.0500"));
    QCOMPARE(w->TDDpF()->text(), QStringLiteral("180.0"));
    QVERIFY(w->XBEDCheckBox()->isChecked());
    QVERIFY(!w->BEDCheckBox()->isChecked());
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // The shipped table: its 28 organs, and the chosen one brought into view
  // at the bottom of the sorted list.
  void openingShowsTheChosenRow() {
    if (ToleranceWndw::current())
      delete ToleranceWndw::current();
    ResetProgramState();
    RefDataState shipped;
    QCOMPARE(LoadToleranceTable(QStringLiteral(QEL_DATA_DIR "/QelData"), QString(), shipped), KeywordFileStatus::Read);
    gTolerance = shipped.gTolerance;
    QCOMPARE(int(gTolerance.size()), 28);
    OpenPlan::Get().Tolerance().SetOrgan(27);
    ToleranceWndw *w = Show();
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    const int row = list->ListIndex();
    QCOMPARE(list->RowTag(row), 27);
    QCOMPARE(list->Cell(row, 0), Tbl()[27].organ);
    QCOMPARE(row, 27); // the last organ by name
    const QRect cell = list->CellRect(row, 0);
    QVERIFY(cell.top() >= list->HeadingHeight() && cell.bottom() < list->viewport()->height());
    QVERIFY(list->verticalScrollBar()->isVisible());
  }

  // No chosen item (none, or one beyond the table, which opening leaves as
  // it is): the organ fields show 0 and the sentence asks for a choice; a
  // column outside 5..10 is brought into it before anything is shown.
  void openingWithoutAChoice_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("shownColumn");
    QTest::newRow("none") << -1 << 3 << 5;
    QTest::newRow("beyond the table") << 7 << 12 << 10;
    QTest::newRow("empty table") << 0 << 7 << 7;
  }
  void openingWithoutAChoice() {
    QFETCH(int, item);
    QFETCH(int, column);
    QFETCH(int, shownColumn);
    if (ToleranceWndw::current())
      delete ToleranceWndw::current();
    ResetProgramState();
    gTolerance = QTest::currentDataTag() == QByteArray("empty table") ? ToleranceList() : Table();
    OpenPlan::Get().Tolerance().SetOrgan(item);
    OpenPlan::Get().Tolerance().SetColumn(column);
    ToleranceWndw *w = Show();
    QVERIFY(w);
    QCOMPARE(Chosen().gTDColumn, shownColumn);
    QCOMPARE(Chosen().gTDindex, item);
    QCOMPARE(w->ToleranceList()->ListIndex(), -1);
    QCOMPARE(w->ToleranceList()->RowCount(), int(gTolerance.size()));
    QCOMPARE(w->Selection()->text(), QStringLiteral("please select a tolerance dose"));
    for (QLineEdit *f : {w->abRatio(), w->DT(), w->lateRepair(), w->alpha()})
      QCOMPARE(f->text(), QStringLiteral("0"));
    QCOMPARE(w->NTCP()->text(), QString());
    QCOMPARE(w->NTCPList()->Cell(0, 0), QStringLiteral("100.0"));
    QCOMPARE(w->NTCPList()->Cell(0, 6), QString());
  }

  // With "Show NTT as BED" on, the labels say so and the box is ticked; the
  // tick written on opening does not toggle the setting.
  void openingInBED() {
    ResetProgramState();
    OpenPlan::Get().Tolerance().SetListAsBED(true);
    EditPlots([&](PlotState &ps) { ps.gPlotNTCPasBED = false; });
    gTolerance = Table();
    ToleranceWndw *w = Show();
    QVERIFY(w);
    QVERIFY(Chosen().gListNTTasBED);
    QVERIFY(!Plots().gPlotNTCPasBED);
    QVERIFY(w->BEDCheckBox()->isChecked());
    QVERIFY(!w->XBEDCheckBox()->isChecked());
    QCOMPARE(w->Label5_5()->text(), QStringLiteral("5%/5yr  BED Gy(a/b)"));
    QCOMPARE(w->Label50_5()->text(), QStringLiteral("50%/5yr  BED Gy(a/b)"));
    QCOMPARE(w->ToleranceList()->Cell(2, 5), QStringLiteral("72.00"));
  }

  // ---- Choosing ----

  // A click in a row chooses the item its row shows (not the item at the
  // row's number) and the clicked column: the organ's columns choose the
  // first dose column, the end point the last.
  void clickChoosesItemAndColumn_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("chosenColumn");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("organ name") << 0 << 0 << kBrain << 5 << "5%/5yr tolerance to 1/3 of brain = 6000 cGy";
    QTest::newRow("repair") << 1 << 4 << kHeart << 5 << "5%/5yr tolerance to 1/3 of Heart = 6000 cGy";
    QTest::newRow("whole TD5") << 2 << 7 << kLung << 7 << "5%/5yr tolerance to Whole Lung = 1750 cGy";
    QTest::newRow("2/3 TD50") << 3 << 9 << kCord << 9 << "50%/5yr tolerance to 10 cm of Spinal cord = 7000 cGy";
    QTest::newRow("end point") << 2 << 11 << kLung << 10 << "50%/5yr tolerance to Whole Lung = 2450 cGy";
  }
  void clickChoosesItemAndColumn() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, item);
    QFETCH(int, chosenColumn);
    QFETCH(QString, sentence);
    ToleranceWndw *w = Open(kCord, 8);
    QVERIFY(w);
    ClickCell(w->ToleranceList(), row, column);
    QCOMPARE(Chosen().gTDindex, item);
    QCOMPARE(Chosen().gTDColumn, chosenColumn);
    QCOMPARE(w->ToleranceList()->ListIndex(), row);
    QCOMPARE(w->Selection()->text(), sentence);
    QCOMPARE(w->abRatio()->text(), FormatNumber(Tbl()[item].abRatio, QStringLiteral("###.00")));
    QCOMPARE(w->alpha()->text(), FormatNumber(GetAlpha(&Tbl()[item], chosenColumn), QStringLiteral("##.0000")));
    QVERIFY(w->NTCP()->text().contains(ToleranceName(Tbl()[item], chosenColumn)));
  }

  // A heading chooses its column and keeps the chosen row; the organ heading
  // sorts again, which leaves the sorted rows as they are and the selection
  // with its item.
  void headingChoosesColumn() {
    ToleranceWndw *w = Open(kLung, 8);
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    ClickHeading(list, 11);
    QCOMPARE(Chosen().gTDColumn, 10);
    QCOMPARE(Chosen().gTDindex, kLung);
    QCOMPARE(w->Selection()->text(), QStringLiteral("50%/5yr tolerance to Whole Lung = 2450 cGy"));
    ClickHeading(list, 0);
    QCOMPARE(Chosen().gTDColumn, 5);
    QCOMPARE(Column(list, 0), (QStringList{u"brain"_s, u"Heart"_s, u"Lung"_s, u"Spinal cord"_s}));
    QCOMPARE(list->ListIndex(), 2);
    QCOMPARE(Chosen().gTDindex, kLung);
  }

  // The alpha cell of the chosen row follows a click in a cell, not a click
  // on a heading, while the alpha field follows both.
  void alphaCellFollowsCellsNotHeadings() {
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    QCOMPARE(list->Cell(2, 3), QStringLiteral("0.1000"));
    ClickHeading(list, 7);
    QCOMPARE(w->alpha()->text(), QStringLiteral("0.1631"));
    QCOMPARE(list->Cell(2, 3), QStringLiteral("0.1000"));
    ClickCell(list, 2, 6);
    QCOMPARE(w->alpha()->text(), QStringLiteral("0.0999"));
    QCOMPARE(list->Cell(2, 3), QStringLiteral("0.0999"));
    // The other rows keep the volume they were written for.
    QCOMPARE(list->Cell(1, 3), QStringLiteral("0.1028"));
  }

  // The dose columns in two tints, odd rows 16 darker, the chosen column 64
  // darker in every row; the selected row keeps the list's highlight.
  void toleranceListColours_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("organ, even") << 0 << 0 << QColor(255, 255, 255);
    QTest::newRow("organ, odd") << 1 << 0 << QColor(239, 239, 239);
    QTest::newRow("end point, odd") << 1 << 11 << QColor(239, 239, 239);
    QTest::newRow("TD5, even") << 0 << 5 << QColor(255, 255, 240);
    QTest::newRow("TD5, odd") << 1 << 7 << QColor(239, 239, 224);
    QTest::newRow("TD50, even") << 0 << 8 << QColor(240, 255, 255);
    QTest::newRow("TD50, odd") << 1 << 10 << QColor(224, 239, 239);
    QTest::newRow("chosen TD5, even") << 0 << 6 << QColor(191, 191, 176);
    QTest::newRow("chosen TD5, odd") << 1 << 6 << QColor(175, 175, 160);
    QTest::newRow("chosen TD50, even") << 2 << 9 << QColor(176, 191, 191);
    QTest::newRow("chosen TD50, odd") << 3 << 9 << QColor(160, 175, 175);
  }
  void toleranceListColours() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QColor, colour);
    ToleranceWndw *w = Open(-1, column == 9 ? 9 : 6);
    QVERIFY(w);
    QCOMPARE(CellColour(w->ToleranceList(), row, column), colour);
  }
  void selectedRowHighlighted() {
    ToleranceWndw *w = Open(kHeart, 6);
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    QCOMPARE(CellColour(list, 1, 0), highlight);
    QCOMPARE(CellColour(list, 1, 6), highlight);
  }

  // "Show NTT as BED" switches the six dose cells of every row between cGy
  // and the BED at the assumed dose per fraction, and the group labels with
  // them; nothing else of the list, the chosen item, the sentence or the
  // NTCP table changes.
  void showAsBED() {
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    QList<QStringList> cgy;
    for (int r = 0; r < 4; ++r)
      cgy << RowTexts(list, r);
    const QStringList ntcp = Column(w->NTCPList(), 6);
    QTest::mouseClick(w->BEDCheckBox(), Qt::LeftButton);
    QVERIFY(Chosen().gListNTTasBED);
    QVERIFY(w->BEDCheckBox()->isChecked());
    QCOMPARE(w->Label5_5()->text(), QStringLiteral("5%/5yr  BED Gy(a/b)"));
    QCOMPARE(w->Label50_5()->text(), QStringLiteral("50%/5yr  BED Gy(a/b)"));
    for (int r = 0; r < 4; ++r) {
      const ToleranceClass &t = Tbl()[list->RowTag(r)];
      for (int c = 0; c < 12; ++c) {
        const bool dose = c >= 5 && c <= 10;
        const double td = c < 8 ? t.TD5_5[size_t(c - 5)] : c <= 10 ? t.TD50_5[size_t(c - 8)] : 0;
        const QString expected =
            dose ? FormatNumber(ToleranceDoseBED(td, t.abRatio, 180, Biology()), QStringLiteral("###.00")) : cgy[r][c];
        QCOMPARE(list->Cell(r, c), expected);
      }
    }
    QCOMPARE(list->Cell(2, 5), QStringLiteral("72.00"));
    QCOMPARE(Chosen().gTDindex, kLung);
    QCOMPARE(list->ListIndex(), 2);
    QCOMPARE(w->Selection()->text(), QStringLiteral("5%/5yr tolerance to 1/3 of Lung = 4500 cGy"));
    QCOMPARE(Column(w->NTCPList(), 6), ntcp);

    QTest::mouseClick(w->BEDCheckBox(), Qt::LeftButton);
    QVERIFY(!Chosen().gListNTTasBED);
    for (int r = 0; r < 4; ++r)
      QCOMPARE(RowTexts(list, r), cgy[r]);
    QCOMPARE(w->Label5_5()->text(), QStringLiteral("5%/5yr  (cGy)"));
  }

  // ---- Organ parameters ----

  // Each field and its arrows: a typed value is stored as typed when the
  // entry ends (the alpha within 0..100), and the field then shows the value
  // in use; an arrow stores the value it shows, each arrow holds at its own
  // bound, Control takes the larger step; a refused text beeps and leaves
  // the stored value exactly as it was, not rounded to the field. Nothing
  // reaches the plan before OK.
  void organFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::newRow("a/b typed beyond 100") << "abRatio" << 3.0 << "type 150" << 150.0 << "150.00" << 0;
    QTest::newRow("a/b up holds at 100") << "abRatio" << 150.0 << "up" << 100.0 << "100.00" << 0;
    QTest::newRow("a/b down from 150") << "abRatio" << 150.0 << "down" << 149.99 << "149.99" << 0;
    QTest::newRow("a/b control up to 100") << "abRatio" << 99.98 << "control up" << 100.0 << "100.00" << 0;
    QTest::newRow("a/b down holds at the least plausible") << "abRatio" << 0.013 << "down" << 0.01 << "0.01" << 0;
    QTest::newRow("a/b emptied") << "abRatio" << 3.456 << "clear" << 3.456 << "3.46" << 1;
    QTest::newRow("a/b letter refused") << "abRatio" << 3.0 << "type x" << 3.0 << "3.00" << 0;
    QTest::newRow("DT typed") << "DT" << 6.0 << "type 3.456" << 3.456 << "3.46" << 0;
    QTest::newRow("DT up stores what it shows") << "DT" << 3.456 << "up" << 3.47 << "3.47" << 0;
    QTest::newRow("repair control up") << "lateRepair" << 0.0 << "control up" << 0.05 << "0.05" << 0;
    QTest::newRow("repair emptied") << "lateRepair" << 0.125 << "clear" << 0.125 << "0.13" << 1;
    QTest::newRow("alpha typed beyond 100") << "alpha" << 0.1 << "type 150" << 100.0 << "100.0000" << 0;
    QTest::newRow("alpha control down") << "alpha" << 0.1 << "control down" << 0.0995 << "0.0995" << 0;
    QTest::newRow("alpha down holds at 0") << "alpha" << 0.00002 << "down" << 0.0 << "0.0000" << 0;
    QTest::newRow("dose per fraction typed") << "TDDpF" << 180.0 << "type 200" << 200.0 << "200.0" << 0;
    QTest::newRow("dose per fraction point refused") << "TDDpF" << 180.0 << "type 2.5" << 25.0 << "25.0" << 0;
    QTest::newRow("dose per fraction 0 refused") << "TDDpF" << 180.0 << "type 0" << 180.0 << "180.0" << 1;
    QTest::newRow("dose per fraction control down holds at 1") << "TDDpF" << 3.0 << "control down" << 1.0 << "1.0" << 0;
    QTest::newRow("dose per fraction up holds at 999") << "TDDpF" << 999.0 << "up" << 999.0 << "999.0" << 0;
  }
  void organFields() {
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(QString, action);
    QFETCH(double, expected);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    if (ToleranceWndw::current())
      delete ToleranceWndw::current();
    ResetProgramState();
    mEnv->ui.Clear();
    gTolerance = Table();
    OpenPlan::Get().Tolerance().SetOrgan(kLung);
    OpenPlan::Get().Tolerance().SetColumn(6);
    SetValue(field, stored);
    ToleranceWndw *w = Show();
    QVERIFY(w);
    const ToleranceList before = gTolerance;
    auto *f = w->findChild<QLineEdit *>(field);
    QVERIFY(f);
    if (action.startsWith("type "_L1)) {
      Enter(f, action.mid(5));
    } else if (action == "clear"_L1) {
      f->setFocus();
      f->selectAll();
      QTest::keyClick(f, Qt::Key_Backspace);
      QTest::keyClick(f, Qt::Key_Tab);
    } else {
      ClickArrow(ArrowsOf(w, field), action.endsWith("up"_L1), action.startsWith("control"_L1));
    }
    QCOMPARE_NEAR(Value(field), expected, 1e-12);
    QCOMPARE(f->text(), shown);
    QCOMPARE(mEnv->ui.beeps, beeps);
    // Nothing outside the window moved, nor anything else of its table.
    QVERIFY(gTolerance == before);
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDDosePerFraction, field == "TDDpF"_L1 ? stored : 180.0);
    if (field != "TDDpF"_L1) {
      ToleranceList table = w->Table();
      OrganValue(table, w->Chosen(), field) = stored;
      QVERIFY(table == before);
    }
  }

  // Each number field keeps to what it can hold: a typed value above the
  // plausible range of its quantity is refused at the key that takes it
  // there, with a beep and the message naming the range, and the value in
  // use (the text before that key) is shown again; a pasted 100 kB number
  // and a pasted text with a right-to-left mark change nothing; an entry
  // that ends (Tab) with the field left blank, or held at a value under a
  // positive least one, shows the value in use again.
  void plausibleEntries_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("quantity"); // -1: none
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("held");
    QTest::newRow("dose per fraction") << "TDDpF"
                                       << "###.0" << int(Quantity::DosePerFraction) << "100000" << QString();
    QTest::newRow("a/b") << "abRatio"
                         << "###.00" << int(Quantity::AlphaBeta) << "1000"
                         << "0.00";
    QTest::newRow("DT") << "DT"
                        << "###.00" << int(Quantity::DT) << "1999.99"
                        << "0.0";
    QTest::newRow("late repair") << "lateRepair"
                                 << "#.00" << -1 << QString() << QString();
    QTest::newRow("alpha") << "alpha"
                           << "##.0000" << -1 << QString() << QString();
  }
  void plausibleEntries() {
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    QFETCH(int, quantity);
    QFETCH(QString, above);
    QFETCH(QString, held);
    ToleranceWndw *w = Open(kLung, 6);
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *f = w->findChild<QLineEdit *>(field);
    QVERIFY(f);

    if (quantity >= 0) {
      const double was = Value(field);
      Enter(f, above);
      QCOMPARE(mEnv->ui.beeps, 1);
      QCOMPARE(mEnv->ui.messages, QStringList{PlausibleRangeMessage(Quantity(quantity))});
      QCOMPARE(Value(field), was);
      QCOMPARE(f->text(), FormatNumber(was, pattern));
    }

    const double inUse = Value(field);
    const double dosePerFraction = Chosen().gTDDosePerFraction;
    const QString shown = FormatNumber(inUse, pattern);
    const ToleranceList table = Tbl();
    const auto unchanged = [&] {
      return Value(field) == inUse && Tbl() == table && Chosen().gTDDosePerFraction == dosePerFraction &&
             f->text() == shown;
    };
    for (const QString &text : {QString(100000, u'7'), u"\u200f42"_s}) {
      f->setFocus();
      f->selectAll();
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(f, QKeySequence::Paste);
      QTest::keyClick(f, Qt::Key_Tab);
      QVERIFY2(unchanged(), qPrintable(f->text().left(20)));
    }

    f->setFocus();
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClick(f, Qt::Key_Tab);
    QVERIFY(!f->hasFocus());
    QVERIFY(unchanged());

    if (!held.isEmpty()) {
      Type(f, held);
      QCOMPARE(f->text(), held);
      QCOMPARE(Value(field), inUse);
      QTest::keyClick(f, Qt::Key_Tab);
      QVERIFY(!f->hasFocus());
      QVERIFY(unchanged());
    }
  }

  // A comma is the decimal point: typed where the text has none, it shows as
  // "."; where it has one, the text is refused as with a second point; the
  // assumed dose per fraction, a whole number, drops it as it drops a
  // point. Pasted text with a comma is refused with the field's range named
  // (the late repair has none to name). A refused entry leaves the window's
  // copy as it was.
  void commas_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<double>("taken"); // NaN: refused
    QTest::addColumn<QString>("message");
    const double refused = std::nan("");
    QTest::newRow("a/b 2,5") << "abRatio"
                             << "2,5" << false << 2.5 << QString();
    QTest::newRow("DT 3,25") << "DT"
                             << "3,25" << false << 3.25 << QString();
    QTest::newRow("a/b 2.5,") << "abRatio"
                              << "2.5," << false << refused << QString();
    QTest::newRow("dose per fraction 20,0") << "TDDpF"
                                            << "20,0" << false << 200.0 << QString();
    QTest::newRow("a/b pasted 2,5") << "abRatio"
                                    << "2,5" << true << refused << PlausibleRangeMessage(Quantity::AlphaBeta);
    QTest::newRow("dose per fraction pasted 180,5")
        << "TDDpF"
        << "180,5" << true << refused << PlausibleRangeMessage(Quantity::DosePerFraction);
    QTest::newRow("repair pasted 0,5") << "lateRepair"
                                       << "0,5" << true << refused << QString();
  }
  void commas() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(double, taken);
    QFETCH(QString, message);
    ToleranceWndw *w = Open(kLung, 6);
    QVERIFY(w);
    auto *f = w->findChild<QLineEdit *>(field);
    QVERIFY(f);
    const ToleranceSheetState before{w->Chosen(), w->Table(), w->PlotNTCPasBED()};
    const QString shown = f->text();
    const QString sentence = w->NTCP()->text();
    if (pasted) {
      f->setFocus();
      f->selectAll();
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(f, QKeySequence::Paste);
      QTest::keyClick(f, Qt::Key_Tab);
    } else {
      Enter(f, text);
    }
    if (std::isnan(taken)) {
      QVERIFY(ToleranceSheetState({w->Chosen(), w->Table(), w->PlotNTCPasBED()}) == before);
      QCOMPARE(f->text(), shown);
      QCOMPARE(w->NTCP()->text(), sentence);
      QCOMPARE(mEnv->ui.beeps, 1);
      QCOMPARE(mEnv->ui.messages, message.isEmpty() ? QStringList() : QStringList{message});
      return;
    }
    QCOMPARE(Value(field), taken);
    QCOMPARE(mEnv->ui.beeps, 0);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // An accepted organ value rewrites that organ's own row, wherever the
  // sort put it, and the NTCP table; no other row changes.
  void editRewritesTheItemsRow() {
    ToleranceWndw *w = Open(kCord, 5);
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    QList<QStringList> before;
    for (int r = 0; r < 4; ++r)
      before << RowTexts(list, r);
    const QString sentence = w->NTCP()->text();
    Enter(w->abRatio(), u"2.5"_s);
    QCOMPARE(Tbl()[kCord].abRatio, 2.5);
    QCOMPARE(gTolerance[kCord].abRatio, 2.0);
    QCOMPARE(list->Cell(3, 1), QStringLiteral("2.50"));
    for (int r = 0; r < 3; ++r)
      QCOMPARE(RowTexts(list, r), before[r]);
    QVERIFY(w->NTCP()->text().startsWith(QStringLiteral("For a/b=2.50,")));
    QVERIFY(w->NTCP()->text() != sentence);
  }

  // Without a chosen organ a typed value is kept nowhere and the arrows show
  // 0 again; the assumed dose per fraction is taken all the same.
  void noChosenOrgan() {
    ToleranceWndw *w = Open(-1, 5);
    QVERIFY(w);
    const ToleranceList before = gTolerance;
    Type(w->abRatio(), u"5"_s);
    QCOMPARE(w->abRatio()->text(), QStringLiteral("5"));
    ClickArrow(w->DTArrows(), true, false);
    QCOMPARE(w->DT()->text(), QStringLiteral("0"));
    ClickArrow(w->AlphaArrows(), true, true);
    QCOMPARE(w->alpha()->text(), QStringLiteral("0"));
    QVERIFY(gTolerance == before);
    ClickArrow(w->TDNumFArrows(), true, true);
    QCOMPARE(Chosen().gTDDosePerFraction, 185.0);
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // Without a chosen organ a value typed into an organ field stays until the
  // entry ends, when the field shows 0 again.
  void noChosenOrganEntryEnd() {
    ToleranceWndw *w = Open(-1, 5);
    QVERIFY(w);
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    const ToleranceList before = gTolerance;
    for (QLineEdit *f : {w->abRatio(), w->DT(), w->lateRepair(), w->alpha()}) {
      Type(f, u"5"_s);
      QCOMPARE(f->text(), u"5"_s);
      QTest::keyClick(f, Qt::Key_Tab);
      QCOMPARE(f->text(), u"0"_s);
    }
    QVERIFY(gTolerance == before);
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // The alpha field edits the alpha of the chosen column's volume.
  void alphaFollowsTheColumn() {
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    ClickCell(w->ToleranceList(), 2, 6);
    Enter(w->alpha(), u"0.2"_s);
    QCOMPARE(Tbl()[kLung].alpha[1], 0.2);
    QCOMPARE(Tbl()[kLung].alpha[0], 0.1);
    ClickHeading(w->ToleranceList(), 9);
    QCOMPARE(w->alpha()->text(), QStringLiteral("0.2000"));
    ClickHeading(w->ToleranceList(), 8);
    QCOMPARE(w->alpha()->text(), QStringLiteral("0.1000"));
  }

  // The assumed dose per fraction reaches the NTCP table at once, the BED
  // shown in the list only at its next build.
  void dosePerFractionRecomputesOnlyTheTable() {
    ResetProgramState();
    OpenPlan::Get().Tolerance().SetListAsBED(true);
    gTolerance = Table();
    OpenPlan::Get().Tolerance().SetOrgan(kLung);
    ToleranceWndw *w = Show();
    QVERIFY(w);
    const QStringList cells = RowTexts(w->ToleranceList(), 2);
    const QString sentence = w->NTCP()->text();
    Enter(w->TDDpF(), u"150"_s);
    QCOMPARE(Chosen().gTDDosePerFraction, 150.0);
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDDosePerFraction, 180.0);
    QCOMPARE(RowTexts(w->ToleranceList(), 2), cells);
    QVERIFY(w->NTCP()->text() != sentence);
    QVERIFY(w->NTCP()->text().contains(QStringLiteral("in 30 fractions of 150.0 cGy")));
  }

  // ---- The NTCP table ----

  // The worked case through the window: each level's cells as the table
  // prints them, the sentence; the course keeps the result only of what the
  // user did, never of the opening.
  void ntcpTable() {
    ResetProgramState();
    gTolerance = Table();
    OpenPlan::Get().Tolerance().SetOrgan(kLung);
    OpenPlan::Get().Tolerance().SetColumn(5);
    EditPlan([](PlanState &p) {
      RegimenClass &c = p.gCourse[0];
      c.type = RegimenClass::kEBRT;
      c.numFractions = 30;
      c.RxFrac = 200;
      c.totalDose = 6000;
    });
    const RegimenClass &c = PlanNow().gCourse[0];
    const RegimenClass before = c;
    ToleranceWndw *w = Show();
    QVERIFY(w);
    ListBox *list = w->NTCPList();
    QCOMPARE(list->RowCount(), 20);
    QCOMPARE(RowTexts(list, 0),
             (QStringList{u"100.0"_s, u"6000.0"_s, u"30"_s, u"200.0"_s, u"3.00"_s, u"100.00"_s, u"83.35%"_s}));
    QCOMPARE(RowTexts(list, 1),
             (QStringList{u"95.0"_s, u"5700.0"_s, u"30"_s, u"190.0"_s, u"3.00"_s, u"93.10"_s, u"69.54%"_s}));
    QCOMPARE(RowTexts(list, 2),
             (QStringList{u"90.0"_s, u"5400.0"_s, u"30"_s, u"180.0"_s, u"3.00"_s, u"86.40"_s, u"49.18%"_s}));
    QCOMPARE(RowTexts(list, 4),
             (QStringList{u"80.0"_s, u"4800.0"_s, u"30"_s, u"160.0"_s, u"3.00"_s, u"73.60"_s, u"7.79%"_s}));
    QCOMPARE(list->Cell(19, 0), QStringLiteral("5.0"));
    QCOMPARE(w->NTCP()->text(),
             QStringLiteral("For a/b=3.00, if 5%/5yr tolerance for 1/3 Lung=4500 cGy in 25 fractions of 180.0 cGy "
                            "and BED=72.00 Gy(3.00) then N0=4012.58. A course of 6000 cGy in 30 fractions of 200.0 "
                            "cGy has BED=100.00 Gy(3.00) so NTCP=83.35%"));
    QCOMPARE(c, before);

    ClickCell(w->ToleranceList(), 2, 5);
    // The course keeps the result only when OK hands it on.
    QCOMPARE(c, before);

    // A heading click leaves the levels in order.
    ClickHeading(list, 6);
    ClickHeading(list, 0);
    QCOMPARE(list->Cell(0, 0), QStringLiteral("100.0"));
    QCOMPARE(list->Cell(19, 0), QStringLiteral("5.0"));
    QCOMPARE(list->Cell(0, 6), QStringLiteral("83.35%"));

    QTest::mouseClick(w->OKButton(), Qt::LeftButton);
    const double n0 = -std::log(0.05) * std::exp(0.1 * 72.0);
    QCOMPARE_NEAR(c.NTCP, std::exp(-n0 * std::exp(-0.1 * 100.0)), 1e-12);
    QCOMPARE_NEAR(c.NTCP_N0, n0, 1e-9);
    QCOMPARE(c.NTCP_comment, QStringLiteral("1/3"));
  }

  void ntcpListColours() {
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    QCOMPARE(CellColour(w->NTCPList(), 0, 3), QColor(255, 255, 255));
    QCOMPARE(CellColour(w->NTCPList(), 1, 3), QColor(239, 239, 239));
    QCOMPARE(CellColour(w->NTCPList(), 2, 0), QColor(255, 255, 255));
  }

  // "Plot NTCP vs BED" turns the plot's axis and has the plots follow;
  // "Graphs" opens the Graphs window on the NTCP plot (kind 9), which sets
  // its own ranges; neither closes this window. The plots follow through
  // the application's wiring.
  void plotControls() {
    WirePlanEvents();
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    int opened = 0;
    QVariant kind;
    const auto previous = AppActions::Register(QStringLiteral("PlotWndw"), AppActions::Run([&](const QVariant &k) {
                                                 ++opened;
                                                 kind = k;
                                               }));
    QSignalSpy plots(&PlanEvents::Get(), &PlanEvents::plotsNeedRefresh);
    const bool axis = Plots().gPlotNTCPasBED;
    QTest::mouseClick(w->XBEDCheckBox(), Qt::LeftButton);
    QCOMPARE(w->PlotNTCPasBED(), !axis);
    QCOMPARE(w->XBEDCheckBox()->isChecked(), !axis);
    QCOMPARE(Plots().gPlotNTCPasBED, axis); // the plan waits for OK
    QCoreApplication::processEvents();      // the views follow when the turn ends
    QCOMPARE(plots.count(), 0);
    QCOMPARE(opened, 0);
    const PlotState settings = Plots();
    QTest::mouseClick(w->GraphBtn(), Qt::LeftButton);
    QCOMPARE(opened, 1);
    QCOMPARE(kind, QVariant(9));
    // What the Graphs window shows is its own to set.
    QVERIFY(Plots() == settings);
    // The window's own table follows its edits; the plots follow OK.
    Enter(w->abRatio(), u"4"_s);
    QCoreApplication::processEvents();
    QCOMPARE(plots.count(), 0);
    QVERIFY(w->isVisible());
    QTest::mouseClick(w->OKButton(), Qt::LeftButton);
    QCOMPARE(Plots().gPlotNTCPasBED, !axis);
    QCOMPARE(gTolerance[kLung].abRatio, 4.0);
    QCoreApplication::processEvents();
    QVERIFY(plots.count() >= 1);
    AppActions::Register(QStringLiteral("PlotWndw"), previous);
  }

  // Cancel cancels: every edit of the organs' parameters, the chosen organ
  // and column and the assumed dose per fraction are dropped, and the next
  // opening shows the table as it was; OK keeps them.
  void cancelDropsTheEditsOKKeepsThem() {
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    const ToleranceList table = Table();
    const double dosePerFraction = Chosen().gTDDosePerFraction;
    ListBox *list = w->ToleranceList();
    // Brain (row 0) and Heart (row 1), every editable column.
    const auto EditOrgans = [&] {
      for (int row : {0, 1}) {
        ClickCell(list, row, 6);
        Enter(w->abRatio(), u"4.5"_s);
        Enter(w->DT(), u"9"_s);
        Enter(w->lateRepair(), u"0.75"_s);
        Enter(w->alpha(), u"0.2"_s);
      }
      Enter(w->TDDpF(), u"200"_s);
    };
    EditOrgans();
    QCOMPARE(Chosen().gTDindex, kHeart);
    QCOMPARE(Chosen().gTDColumn, 6);
    QCOMPARE(Tbl()[kBrain].abRatio, 4.5);
    QCOMPARE(Tbl()[kHeart].alpha[1], 0.2);
    QCOMPARE(Chosen().gTDDosePerFraction, 200.0);
    // Nothing outside the window changed yet.
    QVERIFY(gTolerance == table);
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDindex, kLung);
    QTest::mouseClick(w->CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!ToleranceWndw::current());
    QVERIFY(gTolerance == table);
    QCOMPARE(Chosen().gTDindex, kLung);
    QCOMPARE(Chosen().gTDColumn, 5);
    QCOMPARE(Chosen().gTDDosePerFraction, dosePerFraction);

    w = Show();
    QVERIFY(w);
    QCOMPARE(RowTexts(w->ToleranceList(), 0)[1], u"2.00"_s);
    QCOMPARE(w->abRatio()->text(), u"3.00"_s);
    QCOMPARE(w->TDDpF()->text(), FormatNumber(dosePerFraction, "###.0"));
    list = w->ToleranceList();
    EditOrgans();
    QTest::mouseClick(w->OKButton(), Qt::LeftButton);
    QTRY_VERIFY(!ToleranceWndw::current());
    w = Show();
    QVERIFY(w);
    QCOMPARE(Chosen().gTDindex, kHeart);
    QCOMPARE(Chosen().gTDColumn, 6);
    QCOMPARE(Chosen().gTDDosePerFraction, 200.0);
    for (int item : {kBrain, kHeart}) {
      QCOMPARE(Tbl()[item].abRatio, 4.5);
      QCOMPARE(Tbl()[item].DT, 9.0);
      QCOMPARE(Tbl()[item].LateRepair, 0.75);
      QCOMPARE(Tbl()[item].alpha[1], 0.2);
    }
    QCOMPARE(Tbl()[kLung], table[kLung]);
    QCOMPARE(RowTexts(w->ToleranceList(), 0)[1], u"4.50"_s);
    QCOMPARE(w->abRatio()->text(), u"4.50"_s);
  }

  // The Up and Down keys move through the list, and the chosen organ follows.
  void upAndDownKeys() {
    ToleranceWndw *w = Open(-1, 5);
    QVERIFY(w);
    ListBox *list = w->ToleranceList();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->ListIndex(), 0);
    QCOMPARE(Chosen().gTDindex, kBrain);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->ListIndex(), 2);
    QCOMPARE(Chosen().gTDindex, kLung);
    QCOMPARE(w->DT()->text(), u"6.00"_s);
    QVERIFY(w->Selection()->text().contains(u"Lung"_s));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(Chosen().gTDindex, kHeart);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down); // the last row holds
    QCOMPARE(list->ListIndex(), 3);
    QCOMPARE(Chosen().gTDindex, kCord);
  }

  // ---- Saving ----

  // "Save as..." writes the table with its edits, in the table's own order,
  // where the dialog says; the loader reads the same organs back. The window
  // stays open.
  void saveRoundTrip() {
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    Type(w->abRatio(), u"3.25"_s);
    const QString path = mEnv->AppPath(QStringLiteral("QelData/Edited.txt"));
    QDir(mEnv->AppPath(QStringLiteral("QelData"))).removeRecursively();
    mEnv->ui.saveFileAnswers = {path};
    QTest::mouseClick(w->SaveButton(), Qt::LeftButton);
    QCOMPARE(mEnv->ui.fileDialogTitles, QStringList{u"Save a Qel tolerance file"_s});
    QCOMPARE(mEnv->ui.suggestedPaths, QStringList{mEnv->AppPath(QStringLiteral("QelData/MyQelTolerance.txt"))});
    QCOMPARE(mEnv->ui.savePrompts, QStringList{u"Save as..."_s});
    QVERIFY(mEnv->ui.messages.isEmpty());
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(w->isVisible());

    RefDataState read;
    QCOMPARE(LoadToleranceTable(mEnv->AppPath(QStringLiteral("QelData")), QStringLiteral("Edited.txt"), read),
             KeywordFileStatus::Read);
    QCOMPARE(int(read.gTolerance.size()), 4);
    for (int i = 0; i < 4; ++i) {
      const ToleranceClass &a = read.gTolerance[i];
      const ToleranceClass &b = Tbl()[i];
      QCOMPARE(a.organ, b.organ);
      QCOMPARE(a.abRatio, b.abRatio);
      QCOMPARE(a.TD5_5, b.TD5_5);
      QCOMPARE(a.TD50_5, b.TD50_5);
      QCOMPARE(a.alpha, b.alpha);
      QCOMPARE(a.TD5_comment, b.TD5_comment);
      QCOMPARE(a.endpoint, b.endpoint);
    }
    QCOMPARE(read.gTolerance[kLung].abRatio, 3.25);
  }

  // A file that cannot be written is reported and the save counts as not
  // done; a cancelled dialog writes nothing and says nothing.
  void saveFailures_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("reported");
    QTest::newRow("folder that is not there") << "NoSuchFolder/Mine.txt" << true;
    QTest::newRow("a folder's name") << "QelData" << true;
    QTest::newRow("dialog cancelled") << "" << false;
  }
  void saveFailures() {
    QFETCH(QString, answer);
    QFETCH(bool, reported);
    ToleranceWndw *w = Open(kLung, 5);
    QVERIFY(w);
    QDir().mkpath(mEnv->AppPath(QStringLiteral("QelData")));
    if (!answer.isEmpty())
      mEnv->ui.saveFileAnswers = {mEnv->AppPath(answer)};
    QVERIFY(!w->DoSaveToleranceFile(QStringLiteral("MyQelTolerance.txt")));
    QCOMPARE(mEnv->ui.fileDialogTitles.size(), 1);
    QCOMPARE(mEnv->ui.messages.size(), reported ? 1 : 0);
    if (reported)
      QVERIFY2(mEnv->ui.messages[0].contains(QStringLiteral("could not be saved")), qPrintable(mEnv->ui.messages[0]));
    QVERIFY(!QFileInfo::exists(mEnv->AppPath(QStringLiteral("NoSuchFolder"))));
    QVERIFY(w->isVisible());
  }
};

QTEST_MAIN(TestToleranceWndw)
#include "test_tolerancewndw.moc"
