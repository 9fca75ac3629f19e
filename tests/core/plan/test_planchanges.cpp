// What counts as a change that is not saved: every command that changes what
// the plan's file would hold, and nothing else; and how saves, New, Open and
// the restore at start settle it.

#include "testsupport.h"

#include "plan/openplan.h"
#include "plan/patientrows.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "plan/restore.h"
#include "platform/appfolders.h"

#include <QDir>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

using Command = std::function<void(OpenPlan &)>;
Q_DECLARE_METATYPE(Command)

namespace {

// A plan of two included courses, as the program holds it after an open:
// recomputed, and taken as unchanged.
void TwoCourses(OpenPlan &plan) {
  PlanFileParts parts = plan.FileParts();
  parts.plan.gCourse[0].include = true;
  parts.plan.gCourse[1].include = true;
  parts.plan.gCourse[1].type = RegimenClass::kHDR;
  parts.plan.gCourse[1].numFractions = 4;
  parts.plan.gCourse[1].RxFrac = 700;
  parts.plan.gCourse[1].totalDose = 2800;
  parts.plan.gPatient.name = u"Roe"_s;
  QVERIFY(plan.Open(PlanFileImage(parts), u"Roe.qel"_s));
}

} // namespace

class TestPlanChanges : public QObject {
  Q_OBJECT

  TestEnv mEnv;

private slots:
  void init() {
    ResetProgramState();
    mEnv.ui.Clear();
    QDir patients(GetPatientFolder());
    for (const QString &name : patients.entryList(QDir::Files))
      patients.remove(name);
  }

  // Each command once, on a plan just opened.
  void whatCounts_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("changed");
    const auto row = [](const char *name, Command c, bool changed) { QTest::newRow(name) << c << changed; };
    // Changes of what the file holds.
    row(
        "dose per fraction", [](OpenPlan &p) { p.EditCourse(0, CourseField::RxFrac, 250); }, true);
    row(
        "fractions of another course", [](OpenPlan &p) { p.EditCourse(1, CourseField::Fractions, 5); }, true);
    row(
        "modality", [](OpenPlan &p) { p.SetCourseChoice(0, CourseChoice::Type, RegimenClass::kSBRT); }, true);
    row(
        "lock", [](OpenPlan &p) { p.SetCourseLock(0, kEBRTLockFractions); }, true);
    row(
        "course title", [](OpenPlan &p) { p.SetCourseTitle(0, u"Pelvis"_s); }, true);
    row(
        "course left out", [](OpenPlan &p) { p.SetCourseFlag(1, CourseFlag::Included, false); }, true);
    row(
        "intended course", [](OpenPlan &p) { p.SetCourseIntended(1, true, true); }, true);
    row(
        "course cleared", [](OpenPlan &p) { p.ClipCourse(1, CourseClip::Clear); }, true);
    row(
        "patient name", [](OpenPlan &p) { p.SetPatientField(PatientField::Name, u"Doe"_s); }, true);
    row(
        "stage", [](OpenPlan &p) { p.SetPatientField(PatientField::Stage, u"T2"_s); }, true);
    row(
        "mail permission", [](OpenPlan &p) { p.SetPatientFlag(PatientFlag::EmailOK, false); }, true);
    row(
        "gender", [](OpenPlan &p) { p.SetPatientFlag(PatientFlag::Male, false); }, true);
    row(
        "alpha/beta", [](OpenPlan &p) { p.SetPlanValue(true, PlanBiologyValue::ABRatio, 8); }, true);
    row(
        "model", [](OpenPlan &p) { p.SetPlanModel(kModelTDF); }, true);
    row(
        "proliferation", [](OpenPlan &p) { p.SetPlanOption(PlanOption::Proliferation, true); }, true);
    row(
        "skip day", [](OpenPlan &p) { p.SetSkipDay(p.Course(0).startDate.AddDays(2), true); }, true);
    row(
        "ESC fractions", [](OpenPlan &p) { p.EditESC(ESCField::Fractions, 12); }, true);
    row(
        "plot kind", [](OpenPlan &p) { p.Plot().ChoosePlot(3); }, true);
    row(
        "tolerance column", [](OpenPlan &p) { p.Tolerance().ChooseColumn(7); }, true);
    row(
        "calendar font", [](OpenPlan &p) { p.Calendar().SetCalendarFont(u"Serif"_s); }, true);
    row(
        "manual outlook", [](OpenPlan &p) { p.Calendar().SetAutoOutlook(false); }, true);
    // Ways of looking at the plan, results, and values set as they stand.
    row(
        "active course", [](OpenPlan &p) { p.SetActiveCourse(1); }, false);
    row(
        "effect shown", [](OpenPlan &p) { p.SetPlanOption(PlanOption::AcuteEffects, false); }, false);
    row(
        "stored NTCP", [](OpenPlan &p) { p.StoreActiveCourseNTCP(0.25, 1e7, u"50%"_s); }, false);
    row(
        "course copied", [](OpenPlan &p) { p.ClipCourse(0, CourseClip::Copy); }, false);
    row(
        "recompute", [](OpenPlan &p) { p.Recompute(); }, false);
    row(
        "calendar shown", [](OpenPlan &p) { p.Calendar().ClearCalendarChanged(); }, false);
    row(
        "calendar hidden", [](OpenPlan &p) { p.Calendar().NoteCalendarHidden(); }, false);
    row(
        "plot size recorded", [](OpenPlan &p) { p.Plot().RecordSize(640, 480); }, false);
    row(
        "document previewed", [](OpenPlan &p) { p.Plot().SetPreviewDocument(3); }, false);
    row(
        "same name again", [](OpenPlan &p) { p.SetPatientField(PatientField::Name, u"Roe"_s); }, false);
    row(
        "same gender again", [](OpenPlan &p) { p.SetPatientFlag(PatientFlag::Male, true); }, false);
    // A view moved, then something that changes nothing: still unchanged.
    row(
        "views, then the calendar",
        [](OpenPlan &p) {
          p.SetActiveCourse(1);
          p.SetPlanOption(PlanOption::AcuteEffects, false);
          p.Plot().RecordSize(300, 200);
          p.Calendar().NoteCalendarHidden();
          p.Calendar().ClearCalendarChanged();
          p.SetPatientFlag(PatientFlag::Male, true);
        },
        false);
    // A view moved after a change leaves the plan changed.
    row(
        "change, then the active course",
        [](OpenPlan &p) {
          p.SetPatientField(PatientField::Misc, u"x"_s);
          p.SetActiveCourse(1);
        },
        true);
  }
  void whatCounts() {
    QFETCH(Command, command);
    QFETCH(bool, changed);
    OpenPlan plan;
    TwoCourses(plan);
    QVERIFY(!plan.HasUnsavedChanges());
    command(plan);
    QCOMPARE(plan.HasUnsavedChanges(), changed);
  }

  // A change stays a change until the plan is saved or replaced, each of
  // which gives an unchanged plan; a replaced plan is another plan.
  void savedAndReplaced() {
    OpenPlan plan;
    TwoCourses(plan);
    const quint64 opened = plan.Identity();
    plan.SetPatientField(PatientField::Misc, u"x"_s);
    plan.SetPatientField(PatientField::Misc, QString());
    QVERIFY(plan.HasUnsavedChanges());
    plan.NoteSaved(SavedTo::File, u"Roe.qel"_s);
    QVERIFY(!plan.HasUnsavedChanges());
    QCOMPARE(plan.Identity(), opened);

    plan.EditCourse(0, CourseField::Fractions, 20);
    plan.New();
    QVERIFY(!plan.HasUnsavedChanges());
    QVERIFY(plan.Identity() != opened);
    QVERIFY(!plan.OpenedFromDatabase());
  }

  // A database row is confirmed after the user may have gone on: the plan
  // counts as saved only while it still holds what the row holds.
  void databaseSaveConfirmedLater() {
    OpenPlan plan;
    QVERIFY(plan.Open(PlanFileImage(plan.FileParts()), QString::fromLatin1(kTempImageName)));
    QVERIFY(plan.OpenedFromDatabase());
    plan.SetPatientField(PatientField::Name, u"Row"_s);
    const QByteArray sent = PlanFileImage(plan.FileParts());
    plan.SetPatientField(PatientField::ID, u"7"_s); // typed while the database answers
    plan.NoteSaved(SavedTo::Database, {}, {}, sent);
    QVERIFY(plan.HasUnsavedChanges());
    QVERIFY(plan.OpenedFromDatabase());

    const QByteArray again = PlanFileImage(plan.FileParts());
    plan.NoteSaved(SavedTo::Database, {}, {}, again);
    QVERIFY(!plan.HasUnsavedChanges());
    // Saved to a file, it is a plan of that file from then on.
    plan.NoteSaved(SavedTo::File, u"Row_7.qel"_s);
    QVERIFY(!plan.OpenedFromDatabase());
  }

  // The restore at start: a plan holds nothing new when the restore file is
  // the plan file its patient names, when it is the plan the program starts
  // with (also one made days ago), or when there was no restore file.
  void restoredPlan_data() {
    QTest::addColumn<bool>("restoreFile");
    QTest::addColumn<bool>("entered");     // a patient and a course entered
    QTest::addColumn<QString>("planFile"); // "": none written
    QTest::addColumn<bool>("sameAsRestore");
    QTest::addColumn<int>("daysAgo"); // when the restored plan was made
    QTest::addColumn<bool>("changed");
    QTest::newRow("first start") << false << false << "" << false << 0 << false;
    QTest::newRow("nothing entered") << true << false << "" << true << 0 << false;
    QTest::newRow("nothing entered, days ago") << true << false << "" << true << 3 << false;
    QTest::newRow("saved, then quit") << true << true << "Roe_12_Lung.qel" << true << 0 << false;
    QTest::newRow("changed after the save") << true << true << "Roe_12_Lung.qel" << false << 0 << true;
    QTest::newRow("never saved") << true << true << "" << false << 0 << true;
    QTest::newRow("never saved, days ago") << true << true << "" << false << 3 << true;
    QTest::newRow("saved under another name") << true << true << "Roe.qel" << true << 0 << true;
  }
  void restoredPlan() {
    QFETCH(bool, restoreFile);
    QFETCH(bool, entered);
    QFETCH(QString, planFile);
    QFETCH(bool, sameAsRestore);
    QFETCH(int, daysAgo);
    QFETCH(bool, changed);
    if (entered)
      EditPlan([](PlanState &p) {
        p.gPatient.name = u"Roe"_s;
        p.gPatient.ID = u"12"_s;
        p.gPatient.site = u"Lung"_s;
        p.gCourse[0].include = true;
      });
    EditPlan([daysAgo](PlanState &p) {
      for (RegimenClass &c : p.gCourse)
        c.startDate = c.startDate.AddDays(-daysAgo);
    });
    ChangeCalendar([daysAgo](CalendarState &c) {
      c.g2WeekOutlookStartDate = QelDate::FromSeconds(c.g2WeekOutlookStartDate).AddDays(-daysAgo).TotalSeconds();
    });
    OpenPlan::Get().Recompute(); // as the plan stood when the program quit
    QVERIFY(QDir().mkpath(AppFolders::PreferencesFolder()));
    if (!planFile.isEmpty())
      QVERIFY(WritePlan(QDir(GetPatientFolder()).filePath(planFile)));
    if (!sameAsRestore)
      EditPlan([](PlanState &p) { p.gCourse[0].numFractions = 25; });
    if (restoreFile)
      QVERIFY(WritePlan(RestoreFilePath()));
    else
      QFile::remove(RestoreFilePath());
    ResetProgramState();

    OpenPlan &plan = OpenPlan::Get();
    const quint64 before = plan.Identity();
    plan.Restore();
    QCOMPARE(plan.Courses().Value().gPatient.name, restoreFile && entered ? u"Roe"_s : QString());
    QCOMPARE(plan.HasUnsavedChanges(), changed);
    QVERIFY(plan.Identity() != before);
  }
};

QTEST_MAIN(TestPlanChanges)
#include "test_planchanges.moc"
