// The BED table export: the active course's BED for 1 to 50 fractions of
// 20 to 1000 cGy, as a tab-separated text file.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/planfilename.h"
#include "platform/numberformat.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QDir>

#include <cmath>

namespace {

// The open plan's biology, as the window shows it.
const BiologyState &PlanBio(const OpenPlan &plan) { return plan.PlanBiology().Value(); }

} // namespace

namespace {

constexpr int kRows = 50;
constexpr int kColumns = 50;
constexpr double kDoseStep = 20.0; // cGy per fraction between columns

// A cell that is not a number stays empty rather than printing "nan" or "inf".
QString Cell(double value) { return FormatFinite(value, "####.00"); }

} // namespace

QStringList PlanningView::BEDTableLines(const OpenPlan &plan) {
  // A working copy, so that the plan and its totals stay as they are.
  RegimenClass copy;
  copy.Init(0, gPrefs.Week());
  plan.ActiveCourse().Copy(copy, true);
  // The table is the course on its own: no course before it, so no gap.
  copy.gap = 0;

  const Biology bio = plan.DoseBiology();
  const bool acute = PlanBio(plan).gAcuteEffects;
  const double ab = GetABRatio(PlanBio(plan), acute);
  const LQMode lqMode = GetLQMode(PlanBio(plan), acute);
  const double DT = GetDTDose(PlanBio(plan), acute);
  const double DTk = GetDTkFactor(PlanBio(plan), acute);

  QStringList lines;
  QString header = QStringLiteral("NumF|DpF");
  for (int j = 1; j <= kColumns; ++j)
    header += QLatin1Char('\t') + Cell(kDoseStep * j);
  lines << header;

  copy.doseRxPct = 100;
  copy.doseTxPct = 100;
  for (int n = 1; n <= kRows; ++n) {
    copy.numFractions = n;
    QString line = QString::number(n);
    for (int j = 1; j <= kColumns; ++j) {
      copy.RxFrac = kDoseStep * j;
      double value = 0;
      switch (copy.type) {
      case RegimenClass::kEBRT:
        copy.totalDose = n * GetDosePerFraction(copy);
        value = CalcBED(copy, ab, bio);
        break;
      case RegimenClass::kSRS:
      case RegimenClass::kHDR:
      case RegimenClass::kSBRT:
        copy.totalDose = n * GetDosePerFraction(copy);
        value = CalcBEDSBRT(copy, copy.Alpha, ab, lqMode, DT, DTk, acute, bio);
        break;
      case RegimenClass::kLDR:
        copy.totalDose = n * GetDosePerFraction(copy);
        value = n * CalcBEDLDR(copy, ab, bio);
        break;
      case RegimenClass::kPerm:
        copy.totalDose = 1.44 * copy.doseRate * GetIsotopeThalf(copy.isotope);
        value = CalcBEDPerm(copy, ab, bio);
        break;
      default: value = std::nan(""); break;
      }
      line += QLatin1Char('\t') + Cell(value);
    }
    lines << line;
  }
  return lines;
}

void QelWndw::DoExport() {
  const QStringList lines = PlanningView::BEDTableLines(mPlan);
  const QString folder = GetPatientFolder();
  const QString suggested =
      folder.isEmpty() ? QStringLiteral("QelBED.txt") : QDir(folder).filePath(QStringLiteral("QelBED.txt"));
  const QString chosen = UiSeam::Get().GetSaveFileName(QStringLiteral("Export BED table"), suggested, QString(),
                                                       QStringLiteral("Save as..."));
  if (chosen.isEmpty())
    return;
  QString error;
  if (!WriteTextFileCR(chosen, lines, &error))
    MsgBox(
        QStringLiteral("The BED table could not be saved as \"%1\": %2").arg(QDir::toNativeSeparators(chosen), error));
}
