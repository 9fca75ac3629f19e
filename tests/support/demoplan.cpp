#include "demoplan.h"

#include "model/dose.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/planfile.h"
#include "platform/qeldate.h"
#include "state/globals.h"

#include <QDir>

namespace {

RegimenClass &Course(int index, Modality type, const char *title, const QelDate &start) {
  RegimenClass &c = gCourse[index];
  c.Init(index, gPrefs.Week());
  c.type = type;
  c.name = QString::fromUtf8(title);
  c.startDate = start;
  c.include = true;
  return c;
}

void Fractionated(RegimenClass &c, int fractions, double perFraction) {
  c.numFractions = fractions;
  c.RxFrac = perFraction;
  c.totalDose = fractions * perFraction;
}

} // namespace

QString WriteDemonstrationPlan(const QString &folder) {
  InitGlobals();
  gPatient.name = QStringLiteral("Demonstration, Alexandra Marguerite");
  gPatient.ID = QStringLiteral("DEMO-20260105");
  gDoctorName = QStringLiteral("Okafor, Chidinma");
  gPlannerName = QStringLiteral("Lindqvist, Henrik");

  using D = QelDate;
  Fractionated(
      Course(DemoPlan::kEBRT, RegimenClass::kEBRT, "Whole pelvis and para-aortic nodes, IMRT", D::FromYMD(2026, 1, 5)),
      25, 180);
  RegimenClass &hdr = Course(DemoPlan::kHDR, RegimenClass::kHDR, "Vaginal cuff HDR boost, cylinder applicator",
                             D::FromYMD(2026, 2, 16));
  Fractionated(hdr, 3, 700);
  hdr.isotope = 192;
  hdr.RBE = 1;

  RegimenClass &ldr =
      Course(DemoPlan::kLDR, RegimenClass::kLDR, "Interstitial LDR implant, two sessions", D::FromYMD(2026, 3, 9));
  ldr.isotope = 192;
  ldr.numFractions = 2;
  ldr.RxFrac = 1000;
  ldr.doseRate = 50;
  ldr.time = 20;
  ldr.LDRLockedField = kLDRLockDosePerImplant;
  ldr.totalDose = 2000;

  // A palladium implant at a high initial rate: its total takes eight
  // characters in the total dose field.
  RegimenClass &perm = Course(DemoPlan::kPerm, RegimenClass::kPerm, "Permanent Pd-103 seed implant, prostate bed",
                              D::FromYMD(2026, 4, 6));
  perm.isotope = 103;
  perm.doseRate = 175;
  perm.RBE = 1.75;
  CalcCoursePermTotalDose(perm); // as entering the rate does

  Fractionated(
      Course(DemoPlan::kSBRT, RegimenClass::kSBRT, "SBRT oligometastasis, left adrenal gland", D::FromYMD(2026, 5, 4)),
      5, 800);
  RegimenClass &srs =
      Course(DemoPlan::kSRS, RegimenClass::kSRS, "SRS single fraction, right frontal lesion", D::FromYMD(2026, 6, 1));
  Fractionated(srs, 1, 2000);
  srs.include = false;
  // The two courses left as a new plan has them start on a fixed day, not
  // today, so that no picture of the plan changes with the date.
  for (int unused : {6, 7})
    gCourse[unused].startDate = D::FromYMD(2026, 12, 16);
  gCourseNum = DemoPlan::kEBRT;

  const QString path = QDir(folder).filePath(QStringLiteral("Demonstration.qel"));
  const bool written = WritePlanFile(path);
  InitGlobals();
  return written ? path : QString();
}
