// The planning window's central recompute and the displays it refreshes
// after the plan's own recompute: the plan totals, the BED box, the formula
// line, the course list and its totals row.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/regimen.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/recompute.h"
#include "platform/numberformat.h"
#include "platform/qeldate.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include <cmath>
#include <limits>

namespace {

// The open plan's biology, as the window shows it.
const BiologyState &PlanBio(const OpenPlan &plan) { return plan.PlanBiology().Value(); }

} // namespace

namespace {

// A course counts when it is included and is not a simulation. BuildCourseTotals uses this to
// decide whether the totals row may show dates, so a plan whose only included course is a
// simulation leaves both date cells blank.
bool Counts(const RegimenClass &c) { return c.include && !c.simulation; }

// The two fills alternate by row in both lists: even rows, counted from 0, are white and odd rows
// grey. In the course list they show only where a cell does not take its course's colour.
const QColor kWhiteFill(255, 255, 255);
const QColor kGreyFill(240, 240, 240);
const QColor kDarkRedText(192, 0, 0);
const QColor kGreyText(128, 128, 128);

} // namespace

using PlanningView::BEDBoxTexts;
using PlanningView::kCourseListColumns;

// Connects the result widgets to their painters and mouse handlers, so the widgets must exist
// before this runs. The first BuildCourseList comes last, when the handlers are in place, and
// fills the list without waiting for a recompute.
void QelWndw::InstallResultHandlers() {
  mBEDCanvas->paint = [this](Graphics &g, const QRect &) {
    // Keeps the texts as they were really drawn, for UpdateBED to compare with fresh ones. They
    // are stored at paint time, so a change still waiting to be painted goes on counting as a
    // change.
    mShownBEDTexts = PlanningView::DrawBEDBox(mPlan, &g, mPlan.Totals());
  };
  mStdFormula->paint = [this](Graphics &g, const QRect &) { mShownFormula = PlanningView::DrawFormula(mPlan, &g); };
  mCourseListBox->cellBackgroundPaint = [this](Graphics &g, int row, int column) {
    return PlanningView::PaintCourseCellBackground(mPlan, g, row, column);
  };
  mCourseListBox->cellTextPaint = [this](Graphics &g, int row, int column, int x, int y) {
    return CourseListBox_CellTextPaint(g, row, column, x, y);
  };
  mCourseListBox->mouseDown = [this](int x, int y) { return CourseListBox_MouseDown(x, y); };
  mCourseListBox->cellClick = [this](int row, int column, int x, int y) {
    return CourseListBox_CellClick(row, column, x, y);
  };
  connect(mCourseListBox, &ListBox::CellAction, this,
          [this](int row, int column) { CourseListBox_CellAction(row, column); });
  connect(mCourseListBox, &ListBox::Change, this, [this] { CourseListBox_Change(); });
  mTotalsListBox->cellBackgroundPaint = [](Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kWhiteFill : kGreyFill);
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
  };
  mTotalsListBox->cellTextPaint = [this](Graphics &g, int row, int column, int x, int y) {
    return TotalsListBox_CellTextPaint(g, row, column, x, y);
  };
  // The totals row only displays figures, so it takes no mouse or keyboard input.
  mTotalsListBox->setEnabled(false);
  // This flag tells a user's press from the selection changes the window makes itself.
  // BuildCourseList resets the selection on each refresh, and without the flag
  // CourseListBox_Change would take that for a choice of course.
  RegisterEditFlag(mCourseListBox, &courseListDirty);
  BuildCourseList();
}

// ---- The recompute ----

void QelWndw::ShowRecompute() {
  // These steps only read the plan, so its totals must already be up to date. UpdateBED also
  // covers the formula line, the course list and the totals row.
  UpdateDpF2();
  UpdateBtns();
  UpdateGARatio(); // biology group
  UpdateBED();
}

void QelWndw::UpdateBED() {
  // An edit of one field changes a few texts; repainting the whole window
  // for it costs more than the recompute by far.
  if (mShownBEDTexts != PlanningView::GetBEDBoxTexts(mPlan, mPlan.Totals()))
    mBEDCanvas->update();
  UpdateFormula();
  BuildCourseList();
  const PlanTotals &totals = mPlan.Totals();
  // The plural depends on the number of days: 6000 over 40 days reads "6000 cGy in 40 days", while
  // a total of 1 keeps the singular "day".
  SetTextIfChanged(mAbsDoseInNumDays, FormatFinite(totals.totalDose, "#####") + QStringLiteral(" cGy in ") +
                                          FormatFinite(totals.totalDays, "###") + QStringLiteral(" day") +
                                          (totals.totalDays > 1 ? QStringLiteral("s") : QString()));
}

// ---- BED box ----

BEDBoxTexts PlanningView::GetBEDBoxTexts(const OpenPlan &plan, const PlanTotals &totals) {
  // Both the painter and the change test in UpdateBED get their texts here. Anything new shown in
  // the box must go into BEDBoxTexts and its comparison, or a change in it would cause no repaint.
  // For a model other than LQ or TDF the texts stay empty and only the colour is set.
  const auto F = [](double x) { return FormatFinite(x, "-####.00"); };
  const auto S = [](double x) -> QString {
    return QStringLiteral("(") + FormatFinite(x, "##.0") + QStringLiteral(")");
  };
  // A finite value below zero gets a question mark after it, as in "Acute BED = -3.50 Gy?". NaN
  // and the infinities get none.
  const auto Query = [](double x) { return std::isfinite(x) && x < 0 ? QStringLiteral("?") : QString(); };
  BEDBoxTexts t;
  if (PlanBio(plan).gModel == kModelLQ) {
    t.title = QStringLiteral("Biologically Effective Dose");
    const QString acute =
        QStringLiteral("Acute BED = ") + F(totals.acuteBED) + QStringLiteral(" Gy") + Query(totals.acuteBED);
    const QString late =
        QStringLiteral("Late BED = ") + F(totals.lateBED) + QStringLiteral(" Gy") + Query(totals.lateBED);
    // The chosen effect takes the large line and the other the small one. The suffixes below
    // switch on the same flag, so that each bracketed value stays beside its own BED.
    t.main = PlanBio(plan).gAcuteEffects ? acute : late;
    t.second = PlanBio(plan).gAcuteEffects ? late : acute;
    t.mainSuffix = S(PlanBio(plan).gAcuteEffects ? PlanBio(plan).gABAcute : PlanBio(plan).gABLate);
    t.secondSuffix = S(PlanBio(plan).gAcuteEffects ? PlanBio(plan).gABLate : PlanBio(plan).gABAcute);
  } else if (PlanBio(plan).gModel == kModelTDF) {
    t.title = QStringLiteral("Time Dose Factor");
    t.main = QStringLiteral("TDF = ") + F(totals.TDF()) + Query(totals.TDF());
  }
  // With proliferation included, the main line turns bright red when PC exceeds BED: 12 against 10
  // does, and so does 0 against -5. Without it, only a negative BED changes the colour, to dark
  // red. A NaN fails either comparison and leaves the text black.
  const double B = totals.BED(PlanBio(plan).gAcuteEffects);
  const double C = totals.PC(PlanBio(plan).gAcuteEffects);
  t.mainColor = QColor(0, 0, 0);
  if (PlanBio(plan).gInclProlif) {
    if (C > B)
      t.mainColor = QColor(255, 64, 64);
  } else if (B < 0) {
    t.mainColor = QColor(128, 32, 32);
  }
  return t;
}

BEDBoxTexts PlanningView::DrawBEDBox(const OpenPlan &plan, Graphics *g, const PlanTotals &totals) {
  const BEDBoxTexts t = GetBEDBoxTexts(plan, totals);
  // The texts are returned even when nothing is drawn, so a caller may pass a null Graphics just
  // to obtain them.
  if (!g || (PlanBio(plan).gModel != kModelLQ && PlanBio(plan).gModel != kModelTDF))
    return t;
  const QString &title = t.title, &main = t.main, &mainSuffix = t.mainSuffix, &second = t.second,
                &secondSuffix = t.secondSuffix;
  const QColor mainColor = t.mainColor;

  const int W = int(g->Width());
  const int H = int(g->Height());
  const int H2 = H / 2;
  g->SetTextFont(QStringLiteral("System"));
  g->SetItalic(false);

  g->SetForeColor(gBlackC);
  g->SetBold(true);
  g->SetTextSize(12);
  g->DrawString(title, (W - int(g->StringWidth(title))) / 2, 6 + 2 + g->TextAscent());

  g->SetForeColor(mainColor);
  g->SetTextSize(20);
  // Each part is measured at its own text size, then both are centred as one line. With W 400, wM
  // 200 and wS 60, the main text starts at 70 and the suffix at 270. Measuring the suffix leaves
  // the size at 18, so it must go back to 20 before the main text is drawn.
  const int wM = int(g->StringWidth(main));
  const int ascent20 = g->TextAscent();
  g->SetTextSize(18);
  const int wS = int(g->StringWidth(mainSuffix));
  const int ascent18 = g->TextAscent();
  const int xMain = (W - wM - wS) / 2;
  g->SetTextSize(20);
  // The main baseline lies half an ascent below the middle, the suffix's a whole ascent. With
  // ascents of 20 and 18 that is 10 and 18 pixels down, so the suffix hangs lower, like a
  // subscript.
  g->DrawString(main, xMain, int(H2 + ascent20 / 2.0));
  g->SetTextSize(18);
  g->DrawString(mainSuffix, xMain + wM, H2 + ascent18);

  g->SetForeColor(gBlackC);
  g->SetBold(false);
  g->SetTextSize(12);
  const int ascent12 = g->TextAscent();
  const int height12 = g->TextHeight();
  const int w2 = int(g->StringWidth(second));
  g->SetTextSize(10);
  const int ws2 = int(g->StringWidth(secondSuffix));
  const int x2 = (W - w2 - ws2) / 2;
  // Places the suffix so that its text height ends 8 pixels above the bottom edge. With H 120,
  // height 12 and ascent 9, the baseline is at 109.
  const int ys = H - 8 - g->TextHeight() + g->TextAscent();
  g->DrawString(secondSuffix, x2 + w2, ys);
  g->SetTextSize(12);
  // Raises the second text by the part of its height below the baseline. With ys 109, height 15
  // and ascent 12 it is drawn at 106, so its suffix again hangs lower.
  g->DrawString(second, x2, ys - height12 + ascent12);
  return t;
}

// ---- Formula line ----

void QelWndw::UpdateFormula() {
  if (mShownFormula != PlanningView::GetFormula(mPlan, mPlan.ActiveCourse()))
    mStdFormula->update();
}

// Appends to the text already built. GetFormula calls it in the LQ branch alone, so a TDF formula
// never carries a proliferation term.
void PlanningView::AppendProliferation(const OpenPlan &plan, QString &formula) {
  if (!PlanBio(plan).gInclProlif)
    return;
  formula += PlanBio(plan).gGenericProlif ? QStringLiteral("-k(T-Tk)") : QStringLiteral("-((0.693*T)/(a*Tpot))");
}

// The text depends on the model and on the type of the course passed in, so making another course
// active can change it. A type not listed gives an empty string under either model.
QString PlanningView::GetFormula(const OpenPlan &plan, const RegimenClass &course) {
  static const QString lq = QStringLiteral("LQ: BED=N*d*[RBE+(d/(a/b))]");
  QString f;
  if (PlanBio(plan).gModel == kModelLQ) {
    switch (course.type) {
    case RegimenClass::kEBRT: f = lq; break;
    case RegimenClass::kSRS:
    case RegimenClass::kHDR:
    case RegimenClass::kSBRT: {
      // For these three types the formula follows the mode of the chosen effect, so switching
      // between acute and late can change it. kEBRT does not ask for the mode and shows the plain
      // LQ text.
      const LQMode mode = GetLQMode(PlanBio(plan), PlanBio(plan).gAcuteEffects);
      if (mode == kLQModeLQ)
        f = lq;
      else if (mode == kLQModeLQL)
        f = QStringLiteral("LQ-L: BED=N*(DT*[RBE+(DT/(a/b))] + [(g/a)*(d-DT)]) for d > DT");
      break;
    }
    case RegimenClass::kLDR:
      f = QStringLiteral("LQ: BED=R*T*[RBE+((g*R*T)/(a/b))] | g=(2/uT)*(1-((1-exp(-uT))/uT)), u=0.693/Thalf repair");
      break;
    case RegimenClass::kPerm:
      f = QStringLiteral("LQ: BED=(R0/L)*[RBE+(R0/((u+L)*(a/b)))] | u=0.693/Thalf repair, L=0.693/Thalf decay");
      break;
    default: return {};
    }
    AppendProliferation(plan, f);
  } else if (PlanBio(plan).gModel == kModelTDF) {
    switch (course.type) {
    case RegimenClass::kEBRT:
    case RegimenClass::kSRS:
    case RegimenClass::kHDR:
    case RegimenClass::kSBRT:
      // The exponents come from the course itself, so two courses of the same type may show
      // different formulas. A TDFdPower of 1.5 reads "d^1.500".
      f = QStringLiteral("TDF=1e-3*N*d^") + FormatFinite(course.TDFdPower, "-#.000") + QStringLiteral("*(T/N)^") +
          FormatFinite(course.TDFTNPower, "-#.000") + QStringLiteral("*RBE");
      break;
    case RegimenClass::kLDR: f = QStringLiteral("TDF=4.76e-3*r^1.35*Teq*RBE where Teq=(1-e^-1.35LT)/(1.35*L)"); break;
    case RegimenClass::kPerm: f = QStringLiteral("TDF=4.76e-3*r^1.35*Teq*RBE where Teq=1/(1.35*L)"); break;
    default: break;
    }
  }
  return f;
}

QString PlanningView::DrawFormula(const OpenPlan &plan, Graphics *g) {
  const QString formula = GetFormula(plan, plan.ActiveCourse());
  if (!g)
    return formula;
  g->SetForeColor(gBlackC);
  g->SetTextFont(QStringLiteral("System"));
  g->SetTextSize(9);
  g->SetBold(false);
  g->SetItalic(false);
  // Only the drawn text is condensed to the width. The full formula is returned, so the comparison
  // in UpdateFormula does not depend on how wide the widget is.
  const double limit = g->Width() - 1;
  g->DrawString(g->Condensed(formula, limit), 0, g->TextAscent());
  return formula;
}

// ---- Course list ----

void QelWndw::BuildCourseList() {
  // Columns 10 to 12 change meaning with the model, so their headings are set on each build. The
  // heading of column 12 follows gAcuteEffects, as the correction put in that column does.
  if (PlanBio(mPlan).gModel == kModelLQ) {
    mCourseListBox->SetHeading(10, QStringLiteral("A BEDn"));
    mCourseListBox->SetHeading(11, QStringLiteral("L BEDn"));
    mCourseListBox->SetHeading(12, PlanBio(mPlan).gAcuteEffects ? QStringLiteral("Repop.") : QStringLiteral("Repair"));
  } else if (PlanBio(mPlan).gModel == kModelTDF) {
    mCourseListBox->SetHeading(10, QStringLiteral("TDFn"));
    mCourseListBox->SetHeading(11, QStringLiteral("na"));
    mCourseListBox->SetHeading(12, QStringLiteral("na"));
  }
  // The eight rows are rewritten in place once they exist: the same cells as
  // deleting and adding them, without resizing the list each time.
  mCourseListBox->SetListIndex(-1);
  if (mCourseListBox->RowCount() != kNumCourses) {
    mCourseListBox->DeleteAllRows();
    for (int i = 0; i < kNumCourses; ++i)
      mCourseListBox->AddRow({});
  }
  const QString twoSpaces = QStringLiteral("  ");
  for (int i = 0; i < kNumCourses; ++i) {
    const RegimenClass &c = mPlan.Course(i);
    QString acuteName, lateName;
    if (PlanBio(mPlan).gModel == kModelLQ) {
      acuteName = GetLQModeName(PlanBio(mPlan), true, c.type);
      lateName = GetLQModeName(PlanBio(mPlan), false, c.type);
    }
    QString correction;
    // For acute effects the cell shows AcutePC with its sign turned, so 4.5 appears as -4.50. For
    // late effects it shows LateRC as it is, to three decimals.
    if (PlanBio(mPlan).gInclProlif && PlanBio(mPlan).gModel == kModelLQ)
      correction =
          PlanBio(mPlan).gAcuteEffects ? FormatFinite(-c.AcutePC, "-###.00") : FormatFinite(c.LateRC, "##.000");
    // The repopulation days are added in brackets only when fewer than the course's days: 40 days
    // with 12 of them reads "40(12)", while 40 with 40 reads "40".
    const int r = CalcRepopDays(c, mPlan.DoseBiology());
    QString days = FormatFinite(c.numDays, "###");
    if (r - c.numDays < 0)
      days += QStringLiteral("(") + FormatFinite(r, "-#") + QStringLiteral(")");
    // A type outside the name table shows "?" instead of indexing past its end.
    const QString type = c.type >= 0 && c.type < gCourseName.size() ? gCourseName[c.type] : QStringLiteral("?");
    // A permanent implant is given in no fractions: whatever its fields
    // still hold from another modality means nothing.
    const bool fractions = c.type != RegimenClass::kPerm;
    // The list is never sorted, so row i is course i.
    const QString cells[kCourseListColumns] = {QString::number(i + 1),
                                               c.name,
                                               QString(),
                                               type,
                                               FormatFinite(c.totalDose, "#####.0"),
                                               fractions ? FormatFinite(GetNumFractions(c), "###") : QString(),
                                               fractions ? FormatFinite(c.RxFrac, "####.0") : QString(),
                                               c.startDate.AbbreviatedText(),
                                               c.endDate.AbbreviatedText(),
                                               days,
                                               FormatFinite(c.AcuteBED, "-####.00") + twoSpaces + acuteName,
                                               FormatFinite(c.LateBED, "-####.00") + twoSpaces + lateName,
                                               correction,
                                               FormatFinite(c.gap, "###")};
    // The order of the array is the column order, and the handlers rely on its numbers: 0 is the
    // row number, 2 the check box, 10 and 11 the acute and late BED.
    for (int col = 0; col < kCourseListColumns; ++col)
      mCourseListBox->SetCell(i, col, cells[col]);
    mCourseListBox->SetCellCheck(i, 2, c.include);
    // The cell handlers colour and weigh a row by these; the list repaints
    // only cells whose text changed.
    const quint64 look = quint64(gCourseColor[i].rgba()) | quint64(c.include) << 32 | quint64(c.simulation) << 33 |
                         quint64(c.AcuteIntended) << 34 | quint64(c.LateIntended) << 35 |
                         quint64(i == mPlan.ActiveCourseIndex()) << 36;
    // The first build updates every row, as there is no earlier look to compare with. Later,
    // moving the active course from row 0 to row 2 changes bit 36 in those two rows alone.
    if (!mRowLooksShown || mShownRowLooks[i] != look)
      mCourseListBox->UpdateRow(i);
    mShownRowLooks[i] = look;
  }
  mRowLooksShown = true;
  mCourseListBox->SetListIndex(-1);
  BuildCourseTotals();
}

bool PlanningView::PaintCourseCellBackground(const OpenPlan &plan, Graphics &g, int row, int column) {
  if (row < 0 || row >= kNumCourses)
    return false;
  const RegimenClass &c = plan.Course(row);
  const bool marked = (column == 10 && c.AcuteIntended) || (column == 11 && c.LateIntended);
  // An included course colours its whole row. An excluded one keeps its colour in column 0 and in
  // a marked BED cell.
  const bool courseColour = column == 0 || c.include || marked;
  g.SetForeColor(courseColour ? gCourseColor[row] : (row % 2 == 0 ? kWhiteFill : kGreyFill));
  g.FillRect(0, 0, g.Width(), g.Height());
  // The frame must follow the fill, which would otherwise cover it.
  if (marked) {
    g.SetForeColor(gBlackC);
    g.DrawRect(0, 0, g.Width(), g.Height());
  }
  return true;
}

// The list's own text drawing keeps to its palette, so the cell's colour
// and style are applied here and the text drawn with them.
bool QelWndw::CourseListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const {
  if (row < 0 || row >= kNumCourses || mCourseListBox->ColumnType(column) == ListBox::CellType::CheckBox)
    return false;
  const RegimenClass &c = mPlan.Course(row);
  const bool marked = (column == 10 && c.AcuteIntended) || (column == 11 && c.LateIntended);
  QColor colour(0, 0, 0);
  // Column 0 stays black in every row. The simulation test comes before the mark, so an included
  // simulation is grey even in a marked cell, whereas an excluded course still shows its mark in
  // dark red.
  if (column != 0) {
    if (!c.include)
      colour = marked ? kDarkRedText : kGreyText;
    else if (c.simulation)
      colour = kGreyText;
    else if (marked)
      colour = kDarkRedText;
  }
  g.SetForeColor(colour);
  const int active = mPlan.ActiveCourseIndex();
  g.SetBold(row == active);
  g.SetUnderline(row == active && column == 0);
  g.DrawString(mCourseListBox->Cell(row, column), x, y);
  return true;
}

// The press's flag lasts for the press alone: a press that selects nothing
// new (a row already selected) leaves no flag behind for a later refresh.
bool QelWndw::CourseListBox_MouseDown(int, int) {
  courseListDirty.Raise();
  return false;
}

// A click on a BED cell moves the plan's one intended mark there, or takes
// it off again.
bool QelWndw::CourseListBox_CellClick(int row, int column, int, int) {
  // The flag is tested here but not cleared, so it remains available to CourseListBox_Change for
  // the same press.
  if (!courseListDirty || row < 0 || row >= kNumCourses || (column != 10 && column != 11))
    return false;
  const RegimenClass &c = mPlan.Course(row);
  const bool acute = column == 10;
  // Sends the opposite of the cell's present mark: a click on an unmarked cell sets it, a click on
  // a marked one removes it.
  mPlan.SetCourseIntended(row, acute, !(acute ? c.AcuteIntended : c.LateIntended));
  return false;
}

void QelWndw::CourseListBox_CellAction(int row, int column) {
  // The flag is taken before the column is checked. The selection change that follows a tick then
  // finds it down, and so ticking a course does not make it active.
  if (!courseListDirty.Take())
    return;
  if (row < 0 || row >= kNumCourses || column != 2)
    return;
  mPlan.SetCourseFlag(row, CourseFlag::Included, mCourseListBox->CellCheck(row, column));
}

void QelWndw::CourseListBox_Change() {
  if (!courseListDirty) {
    // The list selects the row of a ticked check box after the tick has
    // rebuilt it. The list shows no selection between choices, so that the
    // next click on that row is a change that makes its course active.
    if (mCourseListBox->ListIndex() >= 0)
      mCourseListBox->SetListIndex(-1);
    return;
  }
  // The flag is dropped and the index read before the plan is touched. A rebuild of the list
  // resets its selection, which must not count as another choice or lose this one.
  courseListDirty = false;
  const int index = mCourseListBox->ListIndex();
  if (index < 0 || index >= kNumCourses)
    return;
  mPlan.SetActiveCourse(index);
  repaint();
}

// ---- Totals row ----

void QelWndw::BuildCourseTotals() {
  // The column numbers here are those of the course list, so each total belongs under the column
  // it sums up.
  ListBox *list = mTotalsListBox;
  if (list->RowCount() != 1) {
    list->DeleteAllRows();
    list->AddRow({QString()});
  }
  bool anyCounts = false;
  for (const RegimenClass &c : mPlan.CourseList())
    anyCounts = anyCounts || Counts(c);
  list->SetCell(0, 1, QStringLiteral("Total"));
  const PlanTotals &totals = mPlan.Totals();
  list->SetCell(0, 4, FormatFinite(totals.totalDose, "#####.0"));
  list->SetCell(0, 5, FormatFinite(totals.totalNumFractions, "###"));
  // With no course counting the plan has no dates; the stand-in values
  // (today, the zero date) would only mislead.
  list->SetCell(0, 7, anyCounts ? totals.minStartDate.AbbreviatedText() : QString());
  list->SetCell(0, 8, anyCounts ? totals.maxEndDate.AbbreviatedText() : QString());
  list->SetCell(0, 9, FormatFinite(totals.totalDays, "###"));
  list->SetCell(0, 10, FormatFinite(totals.acuteBED, "####.00"));
  list->SetCell(0, 11, FormatFinite(totals.lateBED, "####.00"));
  QString correction;
  // Unlike the course rows, the total shows PC with its sign turned for either effect, not LateRC
  // for the late one. Outside LQ, or without proliferation, the cell is blank.
  if (PlanBio(mPlan).gModel == kModelLQ && PlanBio(mPlan).gInclProlif)
    correction = FormatFinite(-totals.PC(PlanBio(mPlan).gAcuteEffects), "-####.00");
  list->SetCell(0, 12, correction);
}

bool QelWndw::TotalsListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const {
  g.SetForeColor(QColor(0, 0, 0));
  g.DrawString(mTotalsListBox->Cell(row, column), x, y);
  return true;
}
