// The planning window's two paged documents: the plan document and the
// course comparison document, four included courses a page.

#include "plan/openplan.h"
#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "services/appactions.h"
#include "services/pageframe.h"
#include "services/printing.h"
#include "state/globals.h"
#include "state/textcolor.h"
#include "widgets/graphics.h"

#include <algorithm>
#include <functional>

namespace {

// The open plan's biology, as the window shows it.
const BiologyState &PlanBio(const OpenPlan &plan) { return plan.PlanBiology().Value(); }

} // namespace

namespace {

constexpr QColor kWarningRed{192, 64, 64};

// Modality sets of the rows, one bit per course type.
constexpr unsigned Bit(Modality type) { return 1u << type; }
constexpr unsigned SetOf(bool (*member)(Modality)) {
  unsigned set = 0;
  for (Modality m : {kEBRT, kSRS, kHDR, kLDR, kPerm, kSBRT})
    if (member(m))
      set |= Bit(m);
  return set;
}
constexpr unsigned kEvery = 0x3Fu;
constexpr unsigned kBrachy = SetOf(IsBrachytherapy);
constexpr unsigned kLowRate = SetOf(IsImplant);
// Rows of a count of fractions or implants: every modality but Perm.
constexpr unsigned kFractionated = kEvery & ~Bit(kPerm);
constexpr unsigned kBIDTypes = SetOf(IsFractionated);

bool InSet(unsigned set, Modality type) { return IsModality(type) && (set & Bit(type)) != 0; }

QString BEDText(const BiologyState &bio, double bed, double ab, bool acute, Modality type) {
  return FormatNumber(bed, QStringLiteral("####.0")) + QStringLiteral(" Gy<sub>") + FormatForSubscript(ab) +
         QStringLiteral("</sub>  ") + GetLQModeName(bio, acute, type);
}

void SetFont(Graphics *g, int size, bool bold = false) {
  g->SetTextFont(QStringLiteral("System"));
  g->SetTextSize(size);
  g->SetBold(bold);
  g->SetItalic(false);
}

// The shared table of both documents: columns, the page's courses and the
// row procedure.
struct Table {
  const OpenPlan &plan;
  Graphics *g = nullptr;
  int list[4] = {-1, -1, -1, -1};
  int X[5] = {0, 0, 0, 0, 0};
  int V = 0, L = 0, A = 0, W = 0;
  int y = 0;
  bool planDocument = true; // simulation grey, the advance after a row
  double DT = 0;

  enum Draw { kText, kCondensed, kSubscripted };

  // The value of a cell, or a null text for an empty cell.
  using Value = std::function<QString(const RegimenClass &)>;
  // The colour of a filled cell given its normal colour.
  using Colour = std::function<QColor(const RegimenClass &, const QColor &)>;

  const RegimenClass *Column(int i) const {
    if (list[i] < 0 || list[i] >= kNumCourses)
      return nullptr;
    const RegimenClass &c = plan.Course(list[i]);
    if (planDocument && !c.include)
      return nullptr;
    return c.totalDose > 0 ? &c : nullptr;
  }

  void Row(const QString &label, bool labelWrap, unsigned types = 0, const Value &value = {}, Draw draw = kText,
           const Colour &colour = {}) {
    if (!planDocument)
      y += L;
    g->SetForeColor(gBlackC);
    g->DrawString(label, X[0], y, labelWrap ? V : 0);
    // A label that wraps on a narrow page takes the lines it needs.
    const int extra = labelWrap ? std::max(0, g->StringHeight(label, V) - g->StringHeight(label, 0)) : 0;
    if (value) {
      for (int i = 0; i < 4; ++i) {
        const RegimenClass *c = Column(i);
        if (!c || !InSet(types, c->type))
          continue;
        const QString text = value(*c);
        if (text.isNull())
          continue;
        QColor normal = planDocument && c->simulation ? gMediumGrayC : gBlackC;
        g->SetForeColor(colour ? colour(*c, normal) : normal);
        if (draw == kSubscripted)
          g->DrawSubscriptedString(text, X[i + 1], y);
        else if (draw == kCondensed)
          g->DrawString(g->Condensed(text, V), X[i + 1], y, V);
        else
          g->DrawString(text, X[i + 1], y, V);
      }
    }
    g->SetForeColor(gBlackC);
    if (planDocument)
      y += L;
    y += extra;
  }

  void EmptyRow() { y += L; }

  void CourseNumberRow() {
    if (!planDocument)
      y += L;
    g->SetForeColor(gBlackC);
    g->DrawString(QStringLiteral("IMR Plan:"), X[0], y);
    for (int i = 0; i < 4; ++i) {
      const RegimenClass *c = Column(i);
      if (!c)
        continue;
      g->SetForeColor(c->bColor);
      g->FillRect(X[i + 1], y - A, V, L);
      g->SetForeColor(gBlackC);
      g->DrawString(QStringLiteral("Course ") + QString::number(c->courseNum + 1), X[i + 1], y);
    }
    if (planDocument)
      y += L;
  }

  QColor RxColour(const RegimenClass &c, const QColor &normal) const {
    if (c.type != RegimenClass::kLDR && c.RxFrac >= 100.0 * DT)
      return kWarningRed;
    return normal;
  }

  // From "IMR Plan:" through the brachytherapy group; the groups' leading
  // empty lines differ between the documents and are drawn by the caller.
  void UpperRows(const std::function<void(const QString &)> &heading) {
    CourseNumberRow();
    Row(
        QStringLiteral("Title"), false, kEvery,
        [](const RegimenClass &c) { return c.name.isNull() ? QStringLiteral("") : c.name; }, kCondensed);
    Row(QStringLiteral("Modality"), false, kEvery,
        [](const RegimenClass &c) { return gCourseName.value(c.type, QStringLiteral("?")); });
    if (!planDocument)
      EmptyRow();
    if (PlanBio(plan).gInclProlif) {
      heading(QStringLiteral("Repopulation:"));
      const auto days = [](double v) -> QString {
        return FormatNumber(v, QStringLiteral("###.00")) + QStringLiteral(" days");
      };
      if (PlanBio(plan).gGenericProlif) {
        Row(QStringLiteral("Tk"), false, kEvery, [days](const RegimenClass &c) { return days(c.Tk); });
        Row(QStringLiteral("k"), false, kEvery,
            [](const RegimenClass &c) { return FormatNumber(c.k, QStringLiteral("##.000")); });
      } else {
        Row(QStringLiteral("Alpha"), false, kEvery,
            [](const RegimenClass &c) { return FormatNumber(c.Alpha, QStringLiteral("##.000")); });
        Row(QStringLiteral("Tpot"), false, kEvery, [days](const RegimenClass &c) { return days(c.Tpot); });
      }
      Row(QStringLiteral("Correction"), true, kEvery, [this](const RegimenClass &c) {
        return FormatNumber(-c.GetPC(PlanBio(plan).gAcuteEffects), QStringLiteral("-#####.00"));
      });
      if (!planDocument)
        EmptyRow();
    }
    heading(QStringLiteral("Brachytherapy:"));
    Row(QStringLiteral("Radionuclide"), true, kBrachy, [](const RegimenClass &c) { return GetIsotopeName(c.isotope); });
    Row(QStringLiteral("Thalf"), true, kBrachy, [](const RegimenClass &c) { return HalfLifeText(c.isotope); });
    Row(QStringLiteral("Initial dose rate"), true, kLowRate, [](const RegimenClass &c) -> QString {
      return FormatNumber(c.doseRate, QStringLiteral("###.00")) + QStringLiteral(" cGy/hr");
    });
    Row(QStringLiteral("LDR duration"), true, Bit(RegimenClass::kLDR), [](const RegimenClass &c) -> QString {
      return FormatNumber(c.time, QStringLiteral("####")) + QStringLiteral(" hr");
    });
    Row(QStringLiteral("Repair Thalf (hr)"), true, kLowRate,
        [](const RegimenClass &c) { return FormatNumber(c.Thalf, QStringLiteral("##.00")); });
    EmptyRow();
  }

  // From "# fractions" through the model rows.
  void LowerRows() {
    const auto cgy = [](double v, const char *pattern) -> QString {
      return FormatNumber(v, pattern) + QStringLiteral(" cGy");
    };
    const auto pct = [](double v) -> QString {
      return FormatNumber(v, QStringLiteral("###.0")) + QStringLiteral(" %");
    };
    Row(QStringLiteral("# fractions"), true, kFractionated,
        [](const RegimenClass &c) { return FormatNumber(GetNumFractions(c), QStringLiteral("###")); });
    Row(
        planDocument ? QStringLiteral("Rx fraction") : QStringLiteral("Rx dose/fraction"), true, kFractionated,
        [cgy](const RegimenClass &c) { return cgy(c.RxFrac, "####.0"); }, kText,
        [this](const RegimenClass &c, const QColor &normal) { return RxColour(c, normal); });
    Row(QStringLiteral("Rx to % isodose line"), true, kEvery,
        [pct](const RegimenClass &c) { return pct(c.doseRxPct); });
    Row(QStringLiteral("Calc BED to % of Rx"), true, kEvery, [pct](const RegimenClass &c) { return pct(c.doseTxPct); });
    Row(QStringLiteral("Dose/fraction"), true, kFractionated,
        [cgy](const RegimenClass &c) { return cgy(GetDosePerFraction(c), "####.0"); });
    Row(QStringLiteral("Total dose"), true, kEvery, [cgy](const RegimenClass &c) { return cgy(c.totalDose, "#####"); });
    Row(QStringLiteral("RBE"), true, kEvery,
        [](const RegimenClass &c) { return FormatNumber(c.RBE, QStringLiteral("##.00")); });
    Row(QStringLiteral("BID"), true, kBIDTypes,
        [](const RegimenClass &c) { return c.BID ? QStringLiteral("BID") : QString(); });
    if (planDocument)
      Row(QStringLiteral("Sequence"), true, kEvery, [](const RegimenClass &c) {
        return c.type == RegimenClass::kPerm ? QStringLiteral("NA") : GetCourseSequence(c.sequence);
      });
    Row(QStringLiteral("Course days"), true, kFractionated,
        [](const RegimenClass &c) { return FormatNumber(c.numDays, QStringLiteral("###")); });
    Row(QStringLiteral("Gap days"), true, kEvery,
        [](const RegimenClass &c) { return c.gap >= 0 ? FormatNumber(c.gap, QStringLiteral("###")) : QString(); });
    if (PlanBio(plan).gModel == kModelTDF) {
      Row(QStringLiteral("TDFn"), true, kEvery,
          [](const RegimenClass &c) { return FormatNumber(c.AcuteBED, QStringLiteral("####.0")); });
    } else if (PlanBio(plan).gModel == kModelLQ) {
      Row(
          QStringLiteral("Acute BEDn"), true, kEvery,
          [this](const RegimenClass &c) {
            return BEDText(PlanBio(plan), c.AcuteBED, PlanBio(plan).gABAcute, true, c.type);
          },
          kSubscripted);
      Row(
          QStringLiteral("Late BEDn"), true, kEvery,
          [this](const RegimenClass &c) {
            return BEDText(PlanBio(plan), c.LateBED, PlanBio(plan).gABLate, false, c.type);
          },
          kSubscripted);
    }
  }
};

// The page frame and the biology block; returns the y below the block and
// leaves the table's font, geometry and course list in t.
void StartPage(Table &t, Graphics *g, const PageFrame &frame, int page, int pages) {
  t.g = g;
  g->SetForeColor(gWhiteC);
  g->FillRect(frame.page.x(), frame.page.y(), frame.page.width(), frame.page.height());
  DrawPageFooter(t.plan, g, frame, page, pages);
  t.W = frame.ContentWidth();
  int yy = DrawPageHeader(t.plan, g, frame.leftMargin, frame.topMargin, t.W);
  SetFont(g, 12);
  yy += g->TextHeight();

  const bool acute = PlanBio(t.plan).gAcuteEffects;
  const QString effect = acute ? QStringLiteral("acute reactions") : QStringLiteral("late reactions");
  const QString tissue = acute ? PlanBio(t.plan).gAcuteName : PlanBio(t.plan).gLateName;
  const double ab = GetABRatio(PlanBio(t.plan), acute);
  t.DT = GetDTDose(PlanBio(t.plan), acute);
  g->SetForeColor(gBlackC);
  const auto line = [&](const QString &text) {
    g->DrawString(text, frame.leftMargin, yy);
    yy += g->StringHeight(text, t.W);
  };
  if (PlanBio(t.plan).gModel == kModelLQ) {
    line(QStringLiteral("Biological model = LQ for ") + effect + QStringLiteral(":"));
    QString abLine = QStringLiteral("Alpha/Beta = ") + FormatNumber(ab, QStringLiteral("##.00"));
    if (t.planDocument)
      abLine += QStringLiteral(" Gy");
    if (tissue != u"none")
      abLine += QStringLiteral("  (") + tissue + QStringLiteral(")");
    line(abLine);
    const QString dt =
        QStringLiteral("D<sub>T</sub> = ") + FormatNumber(t.DT, QStringLiteral("##.00")) + QStringLiteral(" Gy");
    g->DrawSubscriptedString(dt, frame.leftMargin, yy);
    yy += 2 * g->StringHeight(dt, t.W);
    if (t.planDocument) {
      const double ga = CalcGammaOverAlpha(ab, t.DT, GetDTkFactor(PlanBio(t.plan), acute), acute, t.plan.DoseBiology());
      line(QStringLiteral("Gamma/Alpha = ") + FormatNumber(ga, QStringLiteral("##.00")));
    }
  } else if (PlanBio(t.plan).gModel == kModelTDF) {
    line(QStringLiteral("Biological model = TDF"));
  }

  SetFont(g, 10);
  t.L = g->TextHeight();
  t.A = g->TextAscent();
  const int C = t.W / 5;
  t.X[0] = frame.leftMargin;
  for (int k = 1; k < 5; ++k)
    t.X[k] = t.X[k - 1] + C;
  t.V = C - 8;
  t.y = yy;
}

void DrawTotals(Table &t, const PlanTotals &totals) {
  Graphics *g = t.g;
  const QString heading = QStringLiteral("Biologically effective dose:");
  g->SetForeColor(gBlackC);
  SetFont(g, 12);
  const int L12 = g->TextHeight();
  g->DrawString(heading, t.X[0], t.y);
  t.y += g->StringHeight(heading, t.W);
  const auto total = [](double v) {
    QString s = FormatNumber(v, QStringLiteral("-####.00"));
    return s;
  };
  if (PlanBio(t.plan).gModel == kModelTDF) {
    g->SetBold(true);
    g->SetForeColor(gBlackC);
    g->DrawString(QStringLiteral("TDF = ") + total(totals.TDF()) + (totals.TDF() < 0 ? QStringLiteral("?") : QString()),
                  t.X[0], t.y);
    t.y += g->StringHeight(heading, t.W);
    g->SetBold(false);
  } else if (PlanBio(t.plan).gModel == kModelLQ) {
    const auto bedLine = [&](const QString &name, double bed, double ab, bool bold) {
      g->SetBold(bold);
      g->SetForeColor(gBlackC);
      g->DrawSubscriptedString(name + total(bed) + QStringLiteral(" Gy") + (bed < 0 ? QStringLiteral("?") : QString()) +
                                   QStringLiteral("<sub>") + FormatForSubscript(ab) + QStringLiteral("</sub>"),
                               t.X[0], t.y);
      t.y += g->StringHeight(heading, t.W);
    };
    bedLine(QStringLiteral("Total acute BED = "), totals.acuteBED, PlanBio(t.plan).gABAcute,
            PlanBio(t.plan).gAcuteEffects);
    bedLine(QStringLiteral("Total late BED = "), totals.lateBED, PlanBio(t.plan).gABLate,
            !PlanBio(t.plan).gAcuteEffects);
    g->SetBold(false);
  }
  g->SetForeColor(gBlackC);
  t.y += L12;
  const auto line = [&](const QString &text) {
    g->DrawString(text, t.X[0], t.y);
    t.y += g->StringHeight(text, t.W);
  };
  line(QStringLiteral("Absolute dose:"));
  line(QStringLiteral("Total dose = ") + FormatNumber(totals.totalDose * 0.01, QStringLiteral("###.00")) +
       QStringLiteral(" Gy"));
  line(QStringLiteral("delivered over ") + FormatNumber(totals.totalDays, QStringLiteral("###")) +
       QStringLiteral(" days"));
}

// The documents draw the plan they are handed.
class PlanDocument : public PrintableDocument {
public:
  explicit PlanDocument(const OpenPlan &plan) : mPlan(plan) {}
  int CountPages() override { return PlanningView::CountPages(mPlan); }
  void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) override {
    PlanningView::DrawPage(mPlan, g, frame, page, pages);
  }

private:
  const OpenPlan &mPlan;
};

class CompareCoursesDocument : public PrintableDocument {
public:
  explicit CompareCoursesDocument(const OpenPlan &plan) : mPlan(plan) {}
  int CountPages() override { return PlanningView::CountPages(mPlan); }
  void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) override {
    PlanningView::DrawCCPage(mPlan, g, frame, page, pages);
  }

private:
  const OpenPlan &mPlan;
};

} // namespace

int PlanningView::CountPages(const OpenPlan &plan) {
  int n = 0;
  for (int i = 0; i < kNumCourses; ++i)
    if (plan.Course(i).include)
      ++n;
  return n <= 4 ? 1 : (n + 3) / 4;
}

void PlanningView::GetCourseList(const OpenPlan &plan, int page, int list[4]) {
  for (int e = 0; e < 4; ++e)
    list[e] = -1;
  int current = 1, entry = 0;
  for (int i = 0; i < kNumCourses; ++i) {
    if (!plan.Course(i).include)
      continue;
    list[entry++] = i;
    if (entry == 4) {
      if (current >= page)
        return;
      for (int e = 0; e < 4; ++e)
        list[e] = -1;
      ++current;
      entry = 0;
    }
  }
}

void PlanningView::DrawPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame, int page, int pages) {
  Table t{plan};
  t.planDocument = true;
  GetCourseList(plan, page, t.list);
  if (!g)
    return;
  StartPage(t, g, frame, page, pages);
  t.y += t.L;
  g->SetForeColor(gBlackC);

  // The note above the course numbers; the total dose is not looked at.
  for (int i = 0; i < 4; ++i) {
    if (t.list[i] < 0 || t.list[i] >= kNumCourses)
      continue;
    const RegimenClass &c = plan.Course(t.list[i]);
    if (c.include && c.simulation) {
      g->SetForeColor(gMediumGrayC);
      g->DrawString(QStringLiteral("simulation only"), t.X[i + 1], t.y);
    }
  }
  t.y += t.L;
  t.UpperRows([&t](const QString &heading) {
    t.EmptyRow();
    t.Row(heading, true);
  });
  t.LowerRows();
  t.EmptyRow();
  DrawTotals(t, plan.Totals());
}

void PlanningView::DrawCCPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame, int page, int pages) {
  Table t{plan};
  t.planDocument = false;
  GetCourseList(plan, page, t.list);
  if (!g)
    return;
  StartPage(t, g, frame, page, pages);
  t.UpperRows([&t](const QString &heading) { t.Row(heading, true); });
  t.LowerRows();
  g->SetForeColor(gBlackC);
  SetFont(g, 12);
}

void QelWndw::MakeDocuments() {
  mPlanDocument = std::make_unique<PlanDocument>(mPlan);
  mCompareCoursesDocument = std::make_unique<CompareCoursesDocument>(mPlan);
}

PrintableDocument *QelWndw::PrintedDocument() { return mPlanDocument.get(); }

void QelWndw::RegisterDocuments() {
  RegisterDocument(kDocPlan, [] { return QelWndw::exists() ? QelWndw::instance().mPlanDocument.get() : nullptr; });
  RegisterDocument(kDocCompareCourses,
                   [] { return QelWndw::exists() ? QelWndw::instance().mCompareCoursesDocument.get() : nullptr; });
  AppActions::Register(QStringLiteral("DoExport"), [] {
    if (QelWndw::exists())
      QelWndw::instance().DoExport();
  });
}
