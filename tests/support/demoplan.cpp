#include "demoplan.h"
#include "plan/openplan.h"
#include "planbiologysetup.h"
#include "testsupport.h"

#include "model/dose.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/planfile.h"
#include "platform/qeldate.h"
#include "state/globals.h"

#include <QDir>

namespace {

// Cervix carcinoma repopulates at some 0.6 Gy of BED a day from four weeks
// after the start of treatment on.
constexpr double kRepopulationRate = 0.6;

RegimenClass &Course(PlanState &plan, int index, Modality type, const char *title, const QelDate &start) {
  RegimenClass &c = plan.gCourse[index];
  c.Init(index, gPrefs.Week());
  c.type = type;
  c.name = QString::fromUtf8(title);
  c.startDate = start;
  c.include = true;
  c.k = kRepopulationRate;
  return c;
}

void Fractionated(RegimenClass &c, int fractions, double perFraction) {
  c.EBRTLockedField = kEBRTLockFractions;
  c.numFractions = fractions;
  c.RxFrac = perFraction;
  CalcCourseEBRTTotalDose(c);
}

} // namespace

QString WriteDemonstrationPlan(const QString &folder) {
  ResetProgramState();
  EditPlan([](PlanState &plan) {
    plan.gPatient.name = QStringLiteral("Demonstration, Maria Elena");
    plan.gPatient.ID = QStringLiteral("DEMO-20260302");
    plan.gPatient.site = QStringLiteral("Cervix");
    plan.gPatient.stage = QStringLiteral("FIGO IIB");
    plan.gPatient.gender = QStringLiteral("F");
    plan.gDoctorName = QStringLiteral("Okafor, Chidinma");
    plan.gPlannerName = QStringLiteral("Lindqvist, Henrik");
  });
  EditPlanBio([&](BiologyState &b) {
    b.gInclProlif = true;
    b.gGenericProlif = true;
  });

  using D = QelDate;
  EditPlan([](PlanState &plan) {
    // Pelvic IMRT, 45 Gy in 25 fractions of 1.8 Gy from Monday 2 March; the
    // patient missed the week of 23 March and went on on the 30th.
    RegimenClass &first =
        Course(plan, DemoPlan::kEBRT, kEBRT, "Pelvis IMRT 45 Gy/25, fractions 1-15", D::FromYMD(2026, 3, 2));
    Fractionated(first, 15, 180);
    // The tutorial types its 15 fractions under the dose-per-fraction lock.
    first.EBRTLockedField = kEBRTLockDosePerFraction;
    Fractionated(Course(plan, DemoPlan::kEBRTAfterBreak, kEBRT, "Pelvis IMRT 45 Gy/25, fractions 16-25",
                        D::FromYMD(2026, 3, 30)),
                 10, 180);
    // The boost, two insertions a week after the external beam.
    RegimenClass &hdr =
        Course(plan, DemoPlan::kHDR, kHDR, "HDR boost, tandem and ring, 7 Gy x 4", D::FromYMD(2026, 4, 13));
    hdr.isotope = 192;
    hdr.RBE = 1;
    hdr.TxDaysPerWk = 2;
    Fractionated(hdr, 4, 700);

    // The low-dose-rate boost weighed against it: two Cs-137 insertions of
    // 20 Gy at 50 cGy/h, a fortnight apart; computed, never counted.
    RegimenClass &ldr =
        Course(plan, DemoPlan::kLDR, kLDR, "LDR boost alternative, Cs-137, 20 Gy x 2", D::FromYMD(2026, 4, 13));
    ldr.isotope = 137;
    ldr.RBE = 1;
    ldr.numFractions = 2;
    ldr.doseRate = 50;
    ldr.time = 40;
    ldr.RxFrac = ldr.doseRate * ldr.time;
    // Entered as the tutorial enters it: the dose per implant typed last,
    // under the dose-rate lock.
    ldr.LDRLockedField = kLDRLockDoseRate;
    CalcCourseLDRTotalDose(ldr);
    ldr.simulation = true;

    // The external beam as prescribed, without the missed week: left out of
    // the totals, it is what the make-up compares the delivered courses with.
    RegimenClass &intended =
        Course(plan, DemoPlan::kIntended, kEBRT, "Pelvis IMRT 45 Gy/25 as prescribed", D::FromYMD(2026, 3, 2));
    Fractionated(intended, 25, 180);
    intended.include = false;
    intended.AcuteIntended = true;

    // The courses left as a new plan has them start on a fixed day, not
    // today, so that no picture of the plan changes with the date; their
    // rate is the plan's, as "Copy to All Courses" leaves it.
    for (int unused : {4, 5, 6}) {
      plan.gCourse[unused].startDate = D::FromYMD(2026, 4, 13);
      plan.gCourse[unused].k = kRepopulationRate;
    }
  });

  // The equivalent single course: the plan's acute BED as external beam in
  // fractions of about 2 Gy, the course's EQD2.
  RegimenClass esc = OpenPlan::Get().ESC().Course();
  esc.type = kEBRT;
  esc.RBE = 1;
  esc.name = QStringLiteral("Equivalent external beam, 42 fractions");
  esc.numFractions = 42;
  esc.k = kRepopulationRate;
  esc.startDate = D::FromYMD(2026, 3, 2);
  // The equivalent course has no days in the calendar, so nothing computes
  // its end; a fixed one keeps the file the same whatever day it is written.
  esc.endDate = esc.startDate;
  EditESCState([&](ESCState &state) { state.gAlt = esc; });
  EditPlan([](PlanState &plan) { plan.gCourseNum = DemoPlan::kEBRT; });
  // The two-week outlook from the first day of treatment, not from today.
  ChangeCalendar([](CalendarState &c) { c.g2WeekOutlookStartDate = D::FromYMD(2026, 3, 2).AtNoon().TotalSeconds(); });
  // Saved as the program saves a plan: recomputed, so that no date in the
  // file is the day it was written.
  OpenPlan::Get().Recompute();

  const QString path = QDir(folder).filePath(QString::fromLatin1(kDemonstrationPlanFile));
  const bool written = WritePlanFile(path, OpenPlan::Get().FileParts());
  ResetProgramState();
  return written ? path : QString();
}
