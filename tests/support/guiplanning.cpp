#include "guiplanning.h"

#include "windows/biology/biologywndw.h"
#include "windows/planning/patientinfodialog.h"
#include "windows/planning/qelwndw.h"

#include "model/regimen.h"
#include "plan/openplan.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QDir>

namespace {

constexpr Modality kBusyModality[kNumCourses] = {RegimenClass::kHDR,  RegimenClass::kEBRT, RegimenClass::kSRS,
                                                 RegimenClass::kHDR,  RegimenClass::kLDR,  RegimenClass::kPerm,
                                                 RegimenClass::kSBRT, RegimenClass::kEBRT};

} // namespace

PlanningWindowFixture::PlanningWindowFixture() = default;

PlanningWindowFixture::~PlanningWindowFixture() { ClosePlanningWindows(); }

QelWndw &PlanningWindowFixture::Fresh() {
  ClosePlanningWindows();
  ResetProgramState();
  env.ui.Clear();
  QDir(mPatients.path()).removeRecursively();
  QDir().mkpath(mPatients.path());
  gPrefs.patientsFolder = mPatients.path();
  return QelWndw::instance();
}

QString PlanningWindowFixture::Patients(const QString &name) const { return QDir(mPatients.path()).filePath(name); }

void ShowPlanInWindow() { OpenPlan::Get().SetActiveCourse(OpenPlan::Get().ActiveCourseIndex()); }

void ClosePlanningWindows() {
  if (BiologyWndw::current())
    delete BiologyWndw::current();
  if (PatientWndw::exists())
    delete &PatientWndw::instance();
  if (QelWndw::exists())
    delete &QelWndw::instance();
}

void MakeBusyPlan() {
  gPatient.name = QStringLiteral("Doe, Jane");
  gPatient.ID = QStringLiteral("12345");
  gPatient.site = QStringLiteral("Lung");
  gPatient.misc = QStringLiteral("misc");
  gPatient.revision = QStringLiteral("2");
  gPatient.gender = QStringLiteral("F");
  gPatient.stage = QStringLiteral("T3");
  gPatient.protocol = QStringLiteral("P-9");
  gPatient.emailcc = QStringLiteral("a@x.org");
  gPatient.emailOK = false;
  gDoctorName = QStringLiteral("Dr A");
  gResidentName = QStringLiteral("Dr B");
  gPlannerName = QStringLiteral("C");
  gInclProlif = true;
  gGenericProlif = false;
  gPresetName = QStringLiteral("preset");
  gPlotAutoX = false;
  gPlotHiY = 90;
  gModel = kModelTDF;
  gLQModeLate = kLQModeLQL;
  gGARatioAcute = 2;
  gUse2ABLate = false;
  gFontName = QStringLiteral("Other");
  gFontSizeIndex = 3;
  ChangeCalendar([&](CalendarState &settings) { settings.gAuto2WeekOutlook = false; });
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = gCourse[i];
    c.type = kBusyModality[i];
    c.name = BusyCourseName(i);
    c.numFractions = BusyCourseFractions(i);
    c.totalDose = 2000 + 50 * i;
    c.RxFrac = c.totalDose / c.numFractions;
    c.include = BusyCourseIncluded(i);
  }
  gAlt.name = QStringLiteral("alt");
  gAlt.targetBED = 50;
}

QString BusyCourseName(int i) { return QStringLiteral("Course %1 of Jane").arg(i); }

int BusyCourseFractions(int i) { return 10 + i; }

bool BusyCourseIncluded(int i) { return i != 0; }
