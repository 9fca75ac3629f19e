// The two drawings of the solved ESC course: the BED box at the top of the
// window and the one-page ESC document that printing and the preview draw.
// Both only read the course and the plan's settings.

#include "plan/openplan.h"
#include "windows/esc/escwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "services/pageframe.h"
#include "state/globals.h"
#include "state/textcolor.h"
#include "widgets/graphics.h"

#include <cmath>

namespace {

// The open plan's biology, as the window shows it.
const BiologyState &PlanBio(const OpenPlan &plan) { return plan.PlanBiology().Value(); }

} // namespace

namespace {

const QString kBEDPattern = QStringLiteral("-####.00");

// External beams of fewer than 5 fractions are flagged.
bool FewFractions(const RegimenClass &c) { return IsExternalBeam(c.type) && c.numFractions < 5; }

QString WithQuestionMark(double value, const QString &text) { return value < 0 ? text + QStringLiteral("?") : text; }

void SetFont(Graphics *g, double size, bool bold) {
  g->SetTextFont(QStringLiteral("System"));
  g->SetTextSize(size);
  g->SetBold(bold);
  g->SetItalic(false);
}

// The document draws the plan it is handed.
class ESCDocument : public PrintableDocument {
public:
  explicit ESCDocument(const OpenPlan &plan) : mPlan(plan) {}
  void DrawPage(Graphics *g, const PageFrame &frame, int, int) override { ESCWndw::DrawPage(mPlan, g, frame); }

private:
  const OpenPlan &mPlan;
};

} // namespace

std::unique_ptr<PrintableDocument> ESCWndw::NewDocument(const OpenPlan &plan) {
  return std::make_unique<ESCDocument>(plan);
}

ESCWndw::BEDBoxTexts ESCWndw::GetBEDBoxTexts(const OpenPlan &plan) {
  const RegimenClass &c = plan.ESC().Course();
  const bool acute = PlanBio(plan).gAcuteEffects;
  BEDBoxTexts t;
  t.colour = FewFractions(c) ? kWarningRed : gBlackC;
  switch (PlanBio(plan).gModel) {
  case kModelLQ: {
    t.title = QStringLiteral("Biologically Effective Dose");
    const double bed = c.GetBED(acute);
    t.value = GetLQModeName(PlanBio(plan), acute, c.type) +
              (acute ? QStringLiteral(" Acute BED = ") : QStringLiteral(" Late BED = ")) +
              WithQuestionMark(bed, FormatNumber(bed, kBEDPattern) + QStringLiteral(" Gy"));
    t.subscript = QStringLiteral("(") + FormatNumber(GetABRatio(PlanBio(plan), acute), QStringLiteral("##.0")) +
                  QStringLiteral(")");
    break;
  }
  case kModelTDF:
    t.title = QStringLiteral("Time Dose Factor");
    t.value = QStringLiteral("TDF = ") + WithQuestionMark(c.TDF, FormatNumber(c.TDF, kBEDPattern));
    break;
  default: return t;
  }
  if (ESCUnreachable(c, plan.Totals().BED(acute))) {
    t.value = QStringLiteral("Target cannot be reached");
    t.subscript.clear();
    t.colour = kWarningRed;
  }
  return t;
}

void ESCWndw::UpdateAlt2(Graphics *g) const {
  if (!g)
    return;
  const BEDBoxTexts t = GetBEDBoxTexts(mPlan);
  const double W = g->Width();
  const int M = int(g->Height()) / 2;

  SetFont(g, 12, true);
  g->SetForeColor(gBlackC);
  const int titleWidth = int(std::lround(g->StringWidth(t.title)));
  g->DrawString(t.title, int((W - titleWidth) / 2), g->TextAscent() + 8);

  SetFont(g, 20, true);
  const int q = int(std::lround(g->StringWidth(t.value)));
  const int valueAscent = g->TextAscent();
  SetFont(g, 18, true);
  const int r = t.subscript.isEmpty() ? 0 : int(std::lround(g->StringWidth(t.subscript)));
  const int subscriptAscent = g->TextAscent();
  // Value and subscript are centred as one; the subscript's top lies on
  // the middle line.
  const int x0 = int((W - q - r) / 2);
  g->SetForeColor(t.colour);
  SetFont(g, 20, true);
  g->DrawString(t.value, x0, M + valueAscent / 2);
  if (!t.subscript.isEmpty()) {
    SetFont(g, 18, true);
    g->DrawString(t.subscript, x0 + q, M + subscriptAscent);
  }
}

void ESCWndw::DrawPage(const OpenPlan &plan, Graphics *g, const PageFrame &frame) {
  if (!g)
    return;
  const RegimenClass &c = plan.ESC().Course();
  const bool acute = PlanBio(plan).gAcuteEffects;
  g->SetForeColor(gWhiteC);
  g->FillRect(frame.page.x(), frame.page.y(), frame.page.width(), frame.page.height());
  DrawPageFooter(plan, g, frame, 1, 1);
  const int W = frame.ContentWidth();
  int yy = DrawPageHeader(plan, g, frame.leftMargin, frame.topMargin, W);
  g->SetForeColor(gBlackC);

  int lastHeight = 0;
  const auto line = [&](const QString &text) {
    g->DrawString(text, frame.leftMargin, yy);
    lastHeight = g->StringHeight(text, W);
    yy += lastHeight;
  };
  // A line with a subscript moves down by the height of its plain text.
  const auto subscripted = [&](const QString &text) {
    g->DrawSubscriptedString(text, frame.leftMargin, yy);
    QString plain = text;
    plain.remove(QStringLiteral("<sub>")).remove(QStringLiteral("</sub>"));
    yy += g->StringHeight(plain, W);
  };

  // ---- The biological model ----
  SetFont(g, 12, false);
  yy += g->TextHeight();
  const double ab = GetABRatio(PlanBio(plan), acute);
  switch (PlanBio(plan).gModel) {
  case kModelLQ: {
    const LQMode mode = GetLQMode(PlanBio(plan), acute);
    const QString model = AllowsLQL(c.type) ? gLQModeName.value(mode) : gLQModeName.value(kLQModeLQ);
    line(QStringLiteral("Biological model = ") + model + QStringLiteral(" for ") +
         (acute ? QStringLiteral("acute reactions") : QStringLiteral("late reactions")) + QStringLiteral(":"));
    const QString tissue = acute ? PlanBio(plan).gAcuteName : PlanBio(plan).gLateName;
    QString abLine =
        QStringLiteral("Alpha/Beta = ") + FormatNumber(ab, QStringLiteral("##.00")) + QStringLiteral(" Gy");
    if (tissue != QLatin1StringView("none"))
      abLine += QStringLiteral("  (") + tissue + QStringLiteral(")");
    line(abLine);
    const int abHeight = lastHeight;
    if (AllowsLQL(c.type) && mode == kLQModeLQL) {
      g->DrawSubscriptedString(QStringLiteral("D<sub>T</sub> = ") +
                                   FormatNumber(GetDTDose(PlanBio(plan), acute), QStringLiteral("##.0")) +
                                   QStringLiteral(" Gy"),
                               frame.leftMargin, yy);
      yy += g->TextHeight();
    }
    lastHeight = abHeight;
    break;
  }
  case kModelTDF: line(QStringLiteral("Biological model = TDF")); break;
  default: break;
  }

  // ---- The course ----
  SetFont(g, 10, false);
  yy += lastHeight;
  line(QStringLiteral("Equivalent Single Course (ESC) Plan:"));
  line(QStringLiteral("Title = ") + c.name);
  line(QStringLiteral("Modality = ") + gCourseName.value(c.type, QStringLiteral("?")));
  if (c.type == RegimenClass::kHDR || c.type == RegimenClass::kLDR || c.type == RegimenClass::kPerm)
    line(QStringLiteral("Radionuclide = ") + GetIsotopeName(c.isotope));
  line(QStringLiteral("RBE = ") + FormatNumber(c.RBE, QStringLiteral("##.00")));
  const double target = ESCTarget(c, plan.Totals().BED(acute));
  subscripted(WithQuestionMark(target, QStringLiteral("Target BED = ") + FormatNumber(target, kBEDPattern) +
                                           QStringLiteral(" Gy<sub>") + FormatForSubscript(ab) +
                                           QStringLiteral("</sub>")));
  // A target this course cannot reach has no prescription to print.
  const bool unreachable = ESCUnreachable(c, plan.Totals().BED(acute));
  if (unreachable) {
    line(QStringLiteral("No dose of this course reaches the target."));
  } else {
    line(QStringLiteral("Total dose = ") + FormatNumber(c.totalDose, QStringLiteral("#####")) + QStringLiteral(" cGy"));
    line(QStringLiteral("Delivered dose/fraction = ") + FormatNumber(GetDosePerFraction(c), QStringLiteral("####")) +
         QStringLiteral(" cGy"));
  }
  line(QStringLiteral("Rx to the ") + FormatNumber(c.doseRxPct, QStringLiteral("####")) +
       QStringLiteral(" % isodose line"));
  line(QStringLiteral("Calc BED to ") + FormatNumber(c.doseTxPct, QStringLiteral("####")) +
       QStringLiteral(" % of the Rx"));
  yy += lastHeight; // a blank line

  g->SetBold(true);
  if (!unreachable)
    line(QStringLiteral("Rx fraction = ") + FormatNumber(c.RxFrac, QStringLiteral("####")) + QStringLiteral(" cGy"));
  line(QStringLiteral("# Fractions = ") + FormatNumber(c.numFractions, QStringLiteral("###")) +
       (c.BID ? QStringLiteral(" BID") : QString()) + QStringLiteral("  (time = ") +
       FormatNumber(c.numDays, QStringLiteral("###")) + QStringLiteral(" days)"));
  g->SetBold(false);
  if (c.type == RegimenClass::kLDR) {
    if (!unreachable)
      line(QStringLiteral("Dose rate = ") + FormatNumber(c.doseRate, QStringLiteral("####")) +
           QStringLiteral(" cGy/hr"));
    line(QStringLiteral("Duration = ") + FormatNumber(c.time, QStringLiteral("####")) + QStringLiteral(" hr"));
  }
}
