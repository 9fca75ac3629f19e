#include "guiplanning.h"
#include "demoplan.h"
#include "planbiologysetup.h"

#include "widgets/menubar.h"
#include "windows/biology/biologywndw.h"
#include "windows/planning/patientinfodialog.h"
#include "windows/planning/qelwndw.h"

#include "model/regimen.h"
#include "plan/openplan.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "testsupport.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {

constexpr Modality kBusyModality[kNumCourses] = {RegimenClass::kHDR,  RegimenClass::kEBRT, RegimenClass::kSRS,
                                                 RegimenClass::kHDR,  RegimenClass::kLDR,  RegimenClass::kPerm,
                                                 RegimenClass::kSBRT, RegimenClass::kEBRT};

} // namespace

PlanningWindowFixture::PlanningWindowFixture() = default;

PlanningWindowFixture::~PlanningWindowFixture() { ClosePlanningWindows(); }

bool PlanningWindowFixture::OpenDemonstrationPlan(QelWndw &w) {
  const QString file = WriteDemonstrationPlan(PatientsFolder());
  auto *bar = qobject_cast<QMenuBar *>(w.menuWidget());
  QAction *open = bar ? FindMenuItem(bar, QStringLiteral("FileOpen")) : nullptr;
  auto *menu = open ? qobject_cast<QMenu *>(open->parent()) : nullptr;
  if (file.isEmpty() || !menu)
    return false;
  env.ui.openFileAnswers = {file};
  GiveUpSetUpChanges(env.ui);
  menu->popup(w.mapToGlobal(QPoint(10, 10)));
  if (!QTest::qWaitForWindowExposed(menu) || !open->isEnabled())
    return false;
  menu->setActiveAction(open);
  QTest::keyClick(menu, Qt::Key_Return);
  return true;
}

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
  EditPlan([](PlanState &p) {
    p.gPatient.name = QStringLiteral("Doe, Jane");
    p.gPatient.ID = QStringLiteral("12345");
    p.gPatient.site = QStringLiteral("Lung");
    p.gPatient.misc = QStringLiteral("misc");
    p.gPatient.revision = QStringLiteral("2");
    p.gPatient.gender = QStringLiteral("F");
    p.gPatient.stage = QStringLiteral("T3");
    p.gPatient.protocol = QStringLiteral("P-9");
    p.gPatient.emailcc = QStringLiteral("a@x.org");
    p.gPatient.emailOK = false;
    p.gDoctorName = QStringLiteral("Dr A");
    p.gResidentName = QStringLiteral("Dr B");
    p.gPlannerName = QStringLiteral("C");
  });
  EditPlanBio([&](BiologyState &b) {
    b.gInclProlif = true;
    b.gGenericProlif = false;
  });
  EditESCState([](ESCState &state) { state.gPresetName = QStringLiteral("preset"); });
  EditPlots([&](PlotState &ps) {
    ps.gPlotAutoX = false;
    ps.gPlotHiY = 90;
  });
  EditPlanBio([&](BiologyState &b) {
    b.gModel = kModelTDF;
    b.gLQModeLate = kLQModeLQL;
    b.gGARatioAcute = 2;
    b.gUse2ABLate = false;
  });
  EditPlots([&](PlotState &ps) {
    ps.gFontName = QStringLiteral("Other");
    ps.gFontSizeIndex = 3;
  });
  ChangeCalendar([&](CalendarState &c) { c.gAuto2WeekOutlook = false; });
  EditPlan([](PlanState &p) {
    for (int i = 0; i < kNumCourses; ++i) {
      RegimenClass &c = p.gCourse[i];
      c.type = kBusyModality[i];
      c.name = BusyCourseName(i);
      c.numFractions = BusyCourseFractions(i);
      c.totalDose = 2000 + 50 * i;
      c.RxFrac = c.totalDose / c.numFractions;
      c.include = BusyCourseIncluded(i);
    }
  });
  RegimenClass esc = OpenPlan::Get().ESC().Course();
  esc.name = QStringLiteral("alt");
  esc.targetBED = 50;
  EditESCState([&](ESCState &state) { state.gAlt = esc; });
}

QString BusyCourseName(int i) { return QStringLiteral("Course %1 of Jane").arg(i); }

int BusyCourseFractions(int i) { return 10 + i; }

bool BusyCourseIncluded(int i) { return i != 0; }
