#include "testsupport.h"

#include "plan/openplan.h"
#include "plan/planfile.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// Plans of a test's own: each owns all of its parts, so commands on one
// never reach another or the program's open plan.
class TestOpenPlanLocal : public QObject {
  Q_OBJECT

  TestEnv mEnv;

private slots:
  void init() {
    ResetProgramState();
    mEnv.ui.Clear();
  }

  void startsAsAFreshProgram() {
    OpenPlan plan;
    const OpenPlan &open = OpenPlan::Get();
    QVERIFY(plan.Courses().Value() == open.Courses().Value());
    QVERIFY(plan.PlanBiology().Value() == open.PlanBiology().Value());
    QVERIFY(plan.Plot().Value() == open.Plot().Value());
    QVERIFY(plan.Tolerance().Value() == open.Tolerance().Value());
    QVERIFY(plan.ESC().Value() == open.ESC().Value());
    QVERIFY(plan.Calendar().Value() == open.Calendar().Value());
    QVERIFY(plan.Totals() == PlanTotals::AtStart());
  }

  // Every kind of part changed through a local plan's commands: the other
  // local plan and the open plan keep their start, and hear nothing.
  void commandsReachOnlyTheirOwnPlan() {
    OpenPlan mine, other;
    const PlanState openBefore = OpenPlan::Get().Courses().Value();
    const BiologyState bioBefore = OpenPlan::Get().PlanBiology().Value();
    QSignalSpy openRecomputes(&OpenPlan::Get(), &OpenPlan::recomputed);
    QSignalSpy otherEdits(&other, &OpenPlan::courseEdited);
    QSignalSpy myEdits(&mine, &OpenPlan::courseEdited);

    mine.SetCourseFlag(1, CourseFlag::Included, true);
    QCOMPARE(mine.EditCourse(1, CourseField::Fractions, 10).refused, false);
    mine.SetPatientField(PatientField::Name, u"Local"_s);
    mine.SetPatientField(PatientField::Doctor, u"Dr Own"_s);
    mine.SetActiveCourse(1);
    mine.SetPlanValue(true, PlanBiologyValue::ABRatio, 8);
    mine.Calendar().SetCalendarFont(u"Serif"_s);
    mine.Tolerance().ChooseColumn(7);

    QVERIFY(myEdits.count() >= 2);
    QCOMPARE(mine.Course(1).numFractions, 10);
    QCOMPARE(mine.ActiveCourseIndex(), 1);
    QCOMPARE(mine.Courses().Value().gPatient.name, u"Local"_s);
    QCOMPARE(StaffName(mine.Courses().Value(), StaffRole::Doctor), u"Dr Own"_s);
    QCOMPARE(mine.PlanBiology().Value().gABAcute, 8.0);

    for (const OpenPlan *untouched : {&other, &OpenPlan::Get()}) {
      QVERIFY(!untouched->Course(1).include);
      QCOMPARE(untouched->ActiveCourseIndex(), 0);
      QCOMPARE(untouched->Courses().Value().gPatient.name, QString());
      QCOMPARE(StaffName(untouched->Courses().Value(), StaffRole::Doctor), QString());
      QCOMPARE(untouched->Calendar().Value().gCalendarFontName, u"System"_s);
      QCOMPARE(untouched->Tolerance().Value().gTDColumn, ToleranceSelectionState().gTDColumn);
    }
    QVERIFY(OpenPlan::Get().Courses().Value() == openBefore);
    QVERIFY(OpenPlan::Get().PlanBiology().Value() == bioBefore);
    QCOMPARE(openRecomputes.count(), 0);
    QCOMPARE(otherEdits.count(), 0);
  }

  // The totals are each plan's own: a local recompute leaves the open plan's
  // start-up totals, and the same plan gives the same totals in either.
  void recomputesItsOwnTotals() {
    OpenPlan mine;
    mine.SetCourseFlag(0, CourseFlag::Included, true);
    QCOMPARE(mine.EditCourse(0, CourseField::Fractions, 25).refused, false);
    QVERIFY(mine.Totals().totalNumFractions > 0);
    QVERIFY(OpenPlan::Get().Totals() == PlanTotals::AtStart());

    OpenPlan::Get().SetCourseFlag(0, CourseFlag::Included, true);
    OpenPlan::Get().EditCourse(0, CourseField::Fractions, 25);
    QVERIFY(OpenPlan::Get().Totals() == mine.Totals());
  }

  // A plan written from one plan and opened in another carries every course,
  // the header and the parts; a damaged image leaves the reader as it was.
  void opensAnotherPlansImage() {
    OpenPlan writer, reader;
    writer.SetCourseFlag(2, CourseFlag::Included, true);
    writer.EditCourse(2, CourseField::Fractions, 12);
    writer.SetCourseTitle(2, u"Boost"_s);
    writer.SetPatientField(PatientField::ID, u"ID-7"_s);
    writer.SetPatientField(PatientField::Planner, u"Planner P"_s);
    writer.Plot().SetFont(u"Serif"_s);
    const QByteArray image = PlanFileImage(writer.FileParts());

    QSignalSpy opened(&reader, &OpenPlan::opened);
    QVERIFY(reader.Open(image, u"/plans/boost.qel"_s));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(reader.Course(2).name, u"Boost"_s);
    QCOMPARE(reader.Course(2).numFractions, 12);
    QCOMPARE(reader.Courses().Value().gPatient.ID, u"ID-7"_s);
    QCOMPARE(StaffName(reader.Courses().Value(), StaffRole::Planner), u"Planner P"_s);
    QCOMPARE(reader.Plot().Value().gFontName, u"Serif"_s);
    QCOMPARE(reader.Courses().Value().gFileName, u"/plans/boost.qel"_s);
    QVERIFY(reader.Totals() == writer.Totals());
    QCOMPARE(OpenPlan::Get().Courses().Value().gPatient.ID, QString());

    const PlanState before = reader.Courses().Value();
    QSignalSpy refused(&reader, &OpenPlan::openRefused);
    QVERIFY(!reader.Open(image.left(image.size() / 2)));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(mEnv.ui.messages, QStringList{QString::fromLatin1(kPlanDamagedMessage)});
    QVERIFY(reader.Courses().Value() == before);
  }
};

QTEST_GUILESS_MAIN(TestOpenPlanLocal)
#include "test_openplan_local.moc"
