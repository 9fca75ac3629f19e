#include "guisupport.h"
#include "planbiologysetup.h"
#include "planscenarios.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/qeldate.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The window's format of a date.
QString Date(const QelDate &d) { return QLocale::c().toString(d.ToQDate(), QStringLiteral("MMM d, yyyy")); }

// Everything the recompute shows, for comparing one recompute with the next.
QStringList Snapshot(QelWndw &w) {
  QStringList out;
  for (ListBox *list : {w.CourseListBox(), w.TotalsListBox()})
    for (int r = 0; r < list->RowCount(); ++r)
      for (int c = 0; c < list->ColumnCount(); ++c)
        out << list->Cell(r, c) + (list->CellCheck(r, c) ? u"[x]"_s : u""_s);
  for (int c = 10; c <= 12; ++c)
    out << w.CourseListBox()->Heading(c);
  const auto box = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow());
  out << box.title << box.main << box.mainSuffix << box.second << box.secondSuffix << box.mainColor.name();
  out << w.AbsDoseInNumDays()->text()
      << PlanningView::GetFormula(OpenPlan::Get(), PlanNow().gCourse[PlanNow().gCourseNum]);
  for (const RegimenClass &c : PlanNow().gCourse)
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
               .arg(c.numDays)
               .arg(c.gap)
               .arg(c.sequence)
               .arg(c.startDate.TotalSeconds())
               .arg(c.endDate.TotalSeconds())
               .arg(c.AcuteBED, 0, 'g', 17)
               .arg(c.LateBED, 0, 'g', 17);
  out << QString::number(TotalsNow().totalDays) << QString::number(TotalsNow().maxEndDate.TotalSeconds())
      << QString::number(TotalsNow().minStartDate.TotalSeconds());
  return out;
}

} // namespace

class TestQelWndwResults : public QObject {
  Q_OBJECT
private:
  TestEnv *mEnv = nullptr;

  void ResetPlan() {
    ResetProgramState();
    EditPlan([&](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i) {
        p.gCourse[i].Init(i, gPrefs.Week());
        p.gCourse[i].include = false;
        p.gCourse[i].startDate = Day(6, 1);
      }
      p.gCourseNum = 0;
    });
  }

private slots:
  void initTestCase() {
    mEnv = new TestEnv;
    ResetProgramState();
    QelWndw::instance();
  }
  void cleanupTestCase() {
    if (QelWndw::exists())
      delete &QelWndw::instance();
    delete mEnv;
  }

  // The plans of the recompute's test, each as the window shows it.
  void plan_data() {
    QTest::addColumn<int>("index");
    const auto all = Scenarios();
    for (int i = 0; i < all.size(); ++i)
      if (all[i].shown)
        QTest::newRow(all[i].name) << i;
  }
  void plan() {
    QFETCH(int, index);
    const Scenario sc = Scenarios()[index];
    const ScenarioShown &shown = *sc.shown;
    ResetPlan();
    sc.setup();
    QelWndw &w = QelWndw::instance();
    OpenPlan::Get().Recompute();
    const QStringList first = Snapshot(w);

    ListBox *list = w.CourseListBox();
    QCOMPARE(list->RowCount(), 8);
    QCOMPARE(list->ListIndex(), -1);
    for (const ScenarioCourse &e : sc.courses) {
      const int r = e.course;
      const QString tag = QStringLiteral("course %1").arg(r + 1);
      QVERIFY2(list->Cell(r, 0) == QString::number(r + 1), qPrintable(tag));
      QCOMPARE(list->CellCheck(r, 2), PlanNow().gCourse[r].include);
      if (e.daysShown)
        QCOMPARE(list->Cell(r, 9), e.shownDays.isEmpty() ? QString::number(e.days) : e.shownDays);
      QCOMPARE(list->Cell(r, 10).section(u"  "_s, 0, 0), FormatNumber(e.acute, u"-####.00"_s));
      if (PlanBio().gModel == 0) {
        QCOMPARE(list->Cell(r, 11).section(u"  "_s, 0, 0), FormatNumber(e.late, u"-####.00"_s));
        QVERIFY(list->Cell(r, 10).endsWith(u"  LQ"_s));
      } else {
        QVERIFY(list->Cell(r, 10).endsWith(u"  "_s));
      }
      QCOMPARE(list->Cell(r, 12), e.shownCorrection);
      QCOMPARE(list->Cell(r, 13), QString::number(e.gap));
      QCOMPARE(PlanNow().gCourse[r].sequence, e.sequence);
      QCOMPARE(list->Cell(r, 7), Date(e.start));
      if (e.daysShown)
        QCOMPARE(list->Cell(r, 8), Date(e.end));
    }

    ListBox *totals = w.TotalsListBox();
    QCOMPARE(totals->RowCount(), 1);
    QCOMPARE(totals->Cell(0, 1), QStringLiteral("Total"));
    if (!shown.totalDose.isEmpty())
      QCOMPARE(totals->Cell(0, 4), shown.totalDose);
    QCOMPARE(totals->Cell(0, 5), shown.fractions);
    QCOMPARE(totals->Cell(0, 7), shown.start);
    if (!shown.end.isEmpty() || shown.start.isEmpty())
      QCOMPARE(totals->Cell(0, 8), shown.end);
    if (!shown.days.isEmpty())
      QCOMPARE(totals->Cell(0, 9), shown.days);
    QCOMPARE(totals->Cell(0, 10), shown.acute.trimmed());
    QCOMPARE(totals->Cell(0, 11), shown.late.trimmed());
    QCOMPARE(totals->Cell(0, 12), shown.correction);
    for (int c : {0, 2, 3, 6, 13})
      QCOMPARE(totals->Cell(0, c), QString());
    if (!shown.label.isEmpty())
      QCOMPARE(w.AbsDoseInNumDays()->text(), shown.label);

    const auto box = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow());
    QCOMPARE(box.main, shown.boxMain);
    QCOMPARE(box.second, shown.boxSecond);
    QCOMPARE(box.mainColor, shown.boxColour);
    QCOMPARE(PlanningView::GetFormula(OpenPlan::Get(), PlanNow().gCourse[PlanNow().gCourseNum]), shown.formula);
    for (const QString &text : first)
      QVERIFY2(!text.contains(u"nan"_s, Qt::CaseInsensitive) && !text.contains(u"inf"_s, Qt::CaseInsensitive) &&
                   !text.contains(u"1904"_s),
               qPrintable(text));

    // One recompute leaves the final state.
    OpenPlan::Get().Recompute();
    QCOMPARE(Snapshot(w), first);
  }

  // The formula line for every model, modality, LQ mode and repopulation
  // setting; the texts are written out here as the user reads them.
  void formulaLine_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lqMode");
    QTest::addColumn<int>("prolif"); // 0 off, 1 generic, 2 from Tpot
    QTest::addColumn<QString>("formula");
    const QString lq = u"LQ: BED=N*d*[RBE+(d/(a/b))]"_s;
    const QString lql = u"LQ-L: BED=N*(DT*[RBE+(DT/(a/b))] + [(g/a)*(d-DT)]) for d > DT"_s;
    const QString ldr = u"LQ: BED=R*T*[RBE+((g*R*T)/(a/b))] | g=(2/uT)*(1-((1-exp(-uT))/uT)), u=0.693/Thalf repair"_s;
    const QString perm = u"LQ: BED=(R0/L)*[RBE+(R0/((u+L)*(a/b)))] | u=0.693/Thalf repair, L=0.693/Thalf decay"_s;
    const QString generic = u"-k(T-Tk)"_s, tpot = u"-((0.693*T)/(a*Tpot))"_s;
    QTest::newRow("LQ EBRT") << 0 << 0 << 0 << 0 << lq;
    QTest::newRow("LQ EBRT under LQ-L") << 0 << 0 << 1 << 1 << lq + generic;
    for (const auto &[type, name] : {std::pair{1, "SRS"}, std::pair{2, "HDR"}, std::pair{5, "SBRT"}}) {
      QTest::addRow("LQ %s", name) << 0 << type << 0 << 0 << lq;
      QTest::addRow("LQ-L %s", name) << 0 << type << 1 << 0 << lql;
      QTest::addRow("LQ-L %s, generic", name) << 0 << type << 1 << 1 << lql + generic;
      QTest::addRow("LQ %s, Tpot", name) << 0 << type << 0 << 2 << lq + tpot;
      QTest::addRow("unknown mode %s, generic", name) << 0 << type << 7 << 1 << generic;
    }
    QTest::newRow("LQ LDR") << 0 << 3 << 0 << 0 << ldr;
    QTest::newRow("LQ LDR, generic") << 0 << 3 << 1 << 1 << ldr + generic;
    QTest::newRow("LQ Perm, Tpot") << 0 << 4 << 0 << 2 << perm + tpot;
    QTest::newRow("LQ Perm") << 0 << 4 << 1 << 0 << perm;
    QTest::newRow("LQ unknown modality") << 0 << 9 << 0 << 1 << "";
    for (const auto &[type, name] :
         {std::pair{0, "EBRT"}, std::pair{1, "SRS"}, std::pair{2, "HDR"}, std::pair{5, "SBRT"}})
      QTest::addRow("TDF %s, generic", name) << 1 << type << 1 << 1 << "TDF=1e-3*N*d^1.538*(T/N)^-0.169*RBE";
    QTest::newRow("TDF LDR") << 1 << 3 << 0 << 1 << "TDF=4.76e-3*r^1.35*Teq*RBE where Teq=(1-e^-1.35LT)/(1.35*L)";
    QTest::newRow("TDF Perm") << 1 << 4 << 0 << 2 << "TDF=4.76e-3*r^1.35*Teq*RBE where Teq=1/(1.35*L)";
    QTest::newRow("TDF unknown modality") << 1 << 9 << 0 << 0 << "";
    QTest::newRow("unknown model") << 2 << 0 << 0 << 1 << "";
  }
  void formulaLine() {
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(int, lqMode);
    QFETCH(int, prolif);
    QFETCH(QString, formula);
    ResetPlan();
    EditPlanBio([&](BiologyState &b) {
      b.gModel = BioModel(model);
      b.gAcuteEffects = true;
      b.gLQModeAcute = LQMode(lqMode);
      b.gLQModeLate = lqMode == 0 ? kLQModeLQL : kLQModeLQ; // the other effect's mode is not read
      b.gInclProlif = prolif != 0;
      b.gGenericProlif = prolif == 1;
    });
    RegimenClass c = PlanNow().gCourse[0];
    c.type = Modality(type);
    QCOMPARE(PlanningView::GetFormula(OpenPlan::Get(), c), formula);
  }

  // The line follows the active course, chosen with its button, and is
  // drawn on one line however long.
  void formulaLineFollowsTheActiveCourse() {
    ResetPlan();
    Ebrt(0, 30, 200, Day(1, 5));
    EditPlan([&](PlanState &p) { p.gCourse[3].type = RegimenClass::kPerm; });
    EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
    QelWndw &w = QelWndw::instance();
    OpenPlan::Get().Recompute();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.BevelButton3(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, 3);
    const QString perm = PlanningView::GetFormula(OpenPlan::Get(), PlanNow().gCourse[3]);
    QVERIFY(perm.startsWith(u"LQ: BED=(R0/L)"_s) && perm.endsWith(u"decay-k(T-Tk)"_s));
    // Drawn condensed into the canvas's one line: ink only in the top line.
    QImage image(w.StdFormula()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      Graphics g(&p, image.width(), image.height());
      PlanningView::DrawFormula(OpenPlan::Get(), &g);
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        inked += image.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(inked > 100);
    QTest::mouseClick(w.BevelButton0(), Qt::LeftButton);
    QCOMPARE(PlanNow().gCourseNum, 0);
    QCOMPARE(PlanningView::GetFormula(OpenPlan::Get(), PlanNow().gCourse[0]),
             QStringLiteral("LQ: BED=N*d*[RBE+(d/(a/b))]-k(T-Tk)"));
    w.hide();
  }

  // The box's texts, their colours and their places in the layout's canvas:
  // the title along the top, the selected total in the middle, the other
  // total 8 pixels above the bottom, each band centred.
  void bedBoxPlaces_data() {
    QTest::addColumn<bool>("acute");
    QTest::addColumn<double>("acuteBED");
    QTest::addColumn<double>("lateBED");
    QTest::addColumn<bool>("prolif");
    QTest::addColumn<double>("correction");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("acute") << true << 72.0 << 100.0 << false << 0.0 << "Acute BED = 72.00 Gy"
                           << "Late BED = 100.00 Gy" << QColor(0, 0, 0);
    QTest::newRow("late") << false << 72.0 << 100.0 << false << 0.0 << "Late BED = 100.00 Gy"
                          << "Acute BED = 72.00 Gy" << QColor(0, 0, 0);
    QTest::newRow("negative, no corrections") << true << -3.5 << -1.0 << false << 0.0 << "Acute BED = -3.50 Gy?"
                                              << "Late BED = -1.00 Gy?" << QColor(128, 32, 32);
    QTest::newRow("correction above the total") << true << 20.0 << 40.0 << true << 25.0 << "Acute BED = 20.00 Gy"
                                                << "Late BED = 40.00 Gy" << QColor(255, 64, 64);
    QTest::newRow("zero") << true << 0.0 << 0.0 << true << 0.0 << "Acute BED = 0.00 Gy"
                          << "Late BED = 0.00 Gy" << QColor(0, 0, 0);
  }
  void bedBoxPlaces() {
    QFETCH(bool, acute);
    QFETCH(double, acuteBED);
    QFETCH(double, lateBED);
    QFETCH(bool, prolif);
    QFETCH(double, correction);
    QFETCH(QString, main);
    QFETCH(QString, second);
    QFETCH(QColor, colour);
    ResetPlan();
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = acute; });
    PlanTotals totals;
    totals.acuteBED = acuteBED;
    totals.lateBED = lateBED;
    EditPlanBio([&](BiologyState &b) { b.gInclProlif = prolif; });
    totals.acutePC = correction;
    totals.lateRC = correction;
    const auto box = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), totals);
    QCOMPARE(box.title, QStringLiteral("Biologically Effective Dose"));
    QCOMPARE(box.main, main);
    QCOMPARE(box.second, second);
    QCOMPARE(box.mainSuffix, acute ? QStringLiteral("(10.0)") : QStringLiteral("(3.0)"));
    QCOMPARE(box.secondSuffix, acute ? QStringLiteral("(3.0)") : QStringLiteral("(10.0)"));
    QCOMPARE(box.mainColor, colour);

    const int W = 426, H = 84;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      Graphics g(&p, W, H);
      PlanningView::DrawBEDBox(OpenPlan::Get(), &g, totals);
    }
    // Each row's ink: its left and right ends, and whether any is coloured.
    struct Row {
      int left = -1, right = -1;
      bool coloured = false;
    };
    QList<Row> rows(H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const QColor c(image.pixel(x, y));
        if (c.lightness() > 200)
          continue;
        Row &r = rows[y];
        r.left = r.left < 0 ? x : r.left;
        r.right = x;
        r.coloured |= c.red() - c.green() > 60;
      }
    const auto inked = [&rows](int y) { return rows[y].right >= 0; };
    const auto centred = [&rows, W](int from, int to) {
      int left = W, right = -1;
      for (int y = from; y <= to; ++y)
        if (rows[y].right >= 0) {
          left = std::min(left, rows[y].left);
          right = std::max(right, rows[y].right);
        }
      return right >= 0 && std::abs(left - (W - 1 - right)) <= 3;
    };
    // The title: from 8 pixels below the top edge, centred.
    int top = 0;
    while (top < H && !inked(top))
      ++top;
    int titleBottom = top;
    while (titleBottom + 1 < H && inked(titleBottom + 1))
      ++titleBottom;
    QVERIFY2(top >= 8 && top < 14, qPrintable(QString::number(top)));
    QVERIFY(titleBottom < H / 2 - 8);
    QVERIFY(centred(top, titleBottom));
    // The selected total across the middle, centred with its suffix.
    // (the rows of the line and the top of its lowered suffix).
    QVERIFY(inked(H / 2));
    QVERIFY(centred(H / 2 - 6, H / 2 + 8));
    // The other total ends 8 pixels above the bottom edge.
    int bottom = H - 1;
    while (bottom > 0 && !inked(bottom))
      --bottom;
    QVERIFY2(bottom <= H - 8 && bottom > H - 16, qPrintable(QString::number(bottom)));
    // Only the main line takes the colour.
    bool coloured = false;
    for (int y = 0; y < H; ++y) {
      coloured |= rows[y].coloured;
      if (rows[y].coloured)
        QVERIFY2(y > titleBottom && y < bottom - 6, qPrintable(QString::number(y)));
    }
    QCOMPARE(coloured, colour != QColor(0, 0, 0));
  }

  // The box's texts by model and effect, and its suffixes.
  void boxTexts() {
    ResetPlan();
    Ebrt(0, 30, 200, Day(1, 5));
    QelWndw &w = QelWndw::instance();
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = false; });
    OpenPlan::Get().Recompute();
    auto box = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow());
    QCOMPARE(box.title, QStringLiteral("Biologically Effective Dose"));
    QVERIFY(box.main.startsWith(u"Late BED = "_s));
    QCOMPARE(box.mainSuffix, QStringLiteral("(3.0)"));
    QCOMPARE(box.secondSuffix, QStringLiteral("(10.0)"));
    QCOMPARE(w.CourseListBox()->Heading(12), QStringLiteral("Repair"));
    EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
    OpenPlan::Get().Recompute();
    box = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow());
    QCOMPARE(box.title, QStringLiteral("Time Dose Factor"));
    QCOMPARE(box.mainSuffix, QString());
    QCOMPARE(box.secondSuffix, QString());
    QCOMPARE(w.CourseListBox()->Heading(10), QStringLiteral("TDFn"));
    QCOMPARE(w.CourseListBox()->Heading(11), QStringLiteral("na"));

    // The canvas draws: some pixels differ from the empty surface.
    EditPlanBio([&](BiologyState &b) { b.gModel = kModelLQ; });
    OpenPlan::Get().Recompute();
    QImage image(426, 84, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      Graphics g(&p, 426, 84);
      PlanningView::DrawBEDBox(OpenPlan::Get(), &g, TotalsNow());
    }
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        inked += image.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(inked > 200);
  }

  // Ticking "Incl." with the mouse recomputes with the course; a click on
  // that row afterwards makes the course active, and no click leaves the
  // list's edit flag behind.
  void includeFromList() {
    ResetPlan();
    Ebrt(0, 30, 200, Day(1, 5));
    Ebrt(1, 10, 200, Day(3, 2), false);
    QelWndw &w = QelWndw::instance();
    OpenPlan::Get().Recompute();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ListBox *list = w.CourseListBox();
    const auto click = [list](int row, int column) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(row, column).center());
      QCoreApplication::processEvents();
    };

    // A check box written by the program is no edit.
    list->SetCellCheck(1, 2, true);
    OpenPlan::Get().Recompute();
    QVERIFY(!PlanNow().gCourse[1].include);
    QCOMPARE(w.TotalsListBox()->Cell(0, 5), QStringLiteral("30"));

    click(1, 2);
    QVERIFY(PlanNow().gCourse[1].include);
    QCOMPARE(PlanNow().gCourseNum, 0);
    QCOMPARE(w.TotalsListBox()->Cell(0, 5), QStringLiteral("40"));
    QVERIFY(!EditFlagUp(w.CourseListBox()));

    click(1, 1);
    QCOMPARE(PlanNow().gCourseNum, 1);
    QVERIFY(w.BevelButton1()->isChecked());
    QVERIFY(!EditFlagUp(w.CourseListBox()));

    click(1, 2);
    QVERIFY(!PlanNow().gCourse[1].include);
    QCOMPARE(w.TotalsListBox()->Cell(0, 5), QStringLiteral("30"));
    click(0, 3);
    QCOMPARE(PlanNow().gCourseNum, 0);
    click(0, 3); // the active course's row again: nothing changes
    QCOMPARE(PlanNow().gCourseNum, 0);
    QVERIFY(!EditFlagUp(w.CourseListBox()));
    w.hide();
  }

  // Cell backgrounds: the course colour where the course counts in the
  // schedule or carries the column's mark, else the alternating fill; a
  // marked BED cell gets a black frame.
  void courseListBackground_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("include");
    QTest::addColumn<bool>("acuteMark");
    QTest::addColumn<bool>("courseColour");
    QTest::addColumn<bool>("frame");
    QTest::newRow("left out, number column") << 3 << 0 << false << false << true << false;
    QTest::newRow("left out, title, odd row") << 3 << 1 << false << false << false << false;
    QTest::newRow("left out, title, even row") << 2 << 1 << false << false << false << false;
    QTest::newRow("included, title") << 3 << 1 << true << false << true << false;
    QTest::newRow("left out, marked acute cell") << 3 << 10 << false << true << true << true;
    QTest::newRow("left out, mark on the other column") << 3 << 11 << false << true << false << false;
  }
  void courseListBackground() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, include);
    QFETCH(bool, acuteMark);
    QFETCH(bool, courseColour);
    QFETCH(bool, frame);
    ResetPlan();
    EditPlan([&](PlanState &p) {
      p.gCourse[row].include = include;
      p.gCourse[row].AcuteIntended = acuteMark;
    });
    QImage image(40, 15, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
      QPainter p(&image);
      Graphics g(&p, 40, 15);
      QVERIFY(PlanningView::PaintCourseCellBackground(OpenPlan::Get(), g, row, column));
    }
    const QColor fill =
        courseColour ? gCourseColor[row] : (row % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240));
    QCOMPARE(QColor(image.pixel(20, 7)), fill);
    QCOMPARE(QColor(image.pixel(0, 0)), frame ? QColor(0, 0, 0) : fill);
  }

  // A click on a BED cell moves the single intended mark (and, like any
  // click on a row, makes that course active); a second click removes it.
  void intendedMarks() {
    ResetPlan();
    EditPlan([&](PlanState &p) { p.gCourse[4].LateIntended = true; });
    QelWndw &w = QelWndw::instance();
    OpenPlan::Get().Recompute();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ListBox *list = w.CourseListBox();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(2, 10).center());
    QVERIFY(PlanNow().gCourse[2].AcuteIntended);
    QVERIFY(!PlanNow().gCourse[4].LateIntended);
    QCOMPARE(PlanNow().gCourseNum, 2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(2, 10).center());
    for (const RegimenClass &c : PlanNow().gCourse)
      QVERIFY(!c.AcuteIntended && !c.LateIntended);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(5, 11).center());
    QVERIFY(PlanNow().gCourse[5].LateIntended);
    QVERIFY(!PlanNow().gCourse[5].AcuteIntended);
    // Elsewhere in a row: no mark.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(3, 9).center());
    QVERIFY(!PlanNow().gCourse[3].AcuteIntended && !PlanNow().gCourse[3].LateIntended);
    QVERIFY(PlanNow().gCourse[5].LateIntended);
    w.hide();
  }
};

QTEST_MAIN(TestQelWndwResults)
#include "test_qelwndw_results.moc"
