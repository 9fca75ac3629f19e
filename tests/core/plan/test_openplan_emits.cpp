// Every command of the open plan that changes the plan tells it: the
// windows and views learn of changes only through the plan's signals. A
// command given again with the value the plan already holds tells nothing,
// except where a window relies on it to be told (a typed course value, a
// course's flags, locks and week, which recompute as asked).

#include "testsupport.h"

#include "model/coursebiology.h"
#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiologypart.h"
#include "state/globals.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Command = std::function<void(OpenPlan &)>;

// Spies on every signal of the plan (by name) and of the parts that have
// signals of their own (named "PlotPart::changed" and so on).
class AllSignals {
public:
  explicit AllSignals(OpenPlan &plan) {
    Spy(plan, QString());
    for (QObject *part : std::initializer_list<QObject *>{&plan.Plot(), &plan.Tolerance(), &plan.Calendar()})
      Spy(*part, QString::fromLatin1(part->metaObject()->className()) + u"::"_s);
  }
  // The signals emitted since the last call, by name.
  QStringList Take() {
    QStringList names;
    for (size_t i = 0; i < mSpies.size(); ++i) {
      if (!mSpies[i]->isEmpty())
        names << mNames[qsizetype(i)];
      mSpies[i]->clear();
    }
    return names;
  }

private:
  void Spy(QObject &object, const QString &prefix) {
    const QMetaObject *meta = object.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
      if (const QMetaMethod method = meta->method(i); method.methodType() == QMetaMethod::Signal) {
        mNames << prefix + QString::fromLatin1(method.name());
        mSpies.push_back(std::make_unique<QSignalSpy>(&object, method));
        QVERIFY(mSpies.back()->isValid());
      }
  }

  QStringList mNames;
  std::vector<std::unique_ptr<QSignalSpy>> mSpies;
};

// Two included EBRT courses, the first of them active.
void TwoCourses() {
  ResetProgramState();
  EditPlan([](PlanState &p) {
    p.gCourse[0].include = true;
    SetCourseFractions(p.gCourse[0], 25);
    p.gCourse[1].include = true;
    p.gCourse[1].numFractions = 8;
    p.gCourse[1].RxFrac = 250;
    p.gCourse[1].totalDose = 2000;
  });
  OpenPlan::Get().Plot().SetPreviewDocument(0);
}

// A course biology unlike a new course's.
const CourseBiology kOtherBiology = [] {
  CourseBiology b;
  b.Alpha = 0.35;
  b.Tpot = 3;
  b.useTminus1 = false;
  return b;
}();

} // namespace

class TestOpenPlanEmits : public QObject {
  Q_OBJECT

private slots:
  void init() { TwoCourses(); }

  void everyChangeIsTold_data() {
    QTest::addColumn<Command>("prepare");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("told");
    // False where the same value again may be told (and recomputed) as well.
    QTest::addColumn<bool>("quietOnRepeat");

    using C = Command;
    const C none = [](OpenPlan &) {};
    // Courses: a typed value, a course's flags, week and locks are told
    // again when given again, as the windows ask.
    QTest::newRow("active course") << none << C([](OpenPlan &p) { p.SetActiveCourse(1); }) << u"activeCourseChanged"_s
                                   << false;
    QTest::newRow("dose per fraction") << none << C([](OpenPlan &p) { p.EditCourse(0, CourseField::RxFrac, 250); })
                                       << u"courseEdited"_s << false;
    QTest::newRow("modality") << none
                              << C([](OpenPlan &p) { p.SetCourseChoice(1, CourseChoice::Type, RegimenClass::kHDR); })
                              << u"courseEdited"_s << false;
    QTest::newRow("title") << none << C([](OpenPlan &p) { p.SetCourseTitle(1, u"Cone down"_s); })
                           << u"courseListChanged"_s << true;
    QTest::newRow("included") << none << C([](OpenPlan &p) { p.SetCourseFlag(1, CourseFlag::Included, false); })
                              << u"recomputed"_s << false;
    QTest::newRow("simulation") << none << C([](OpenPlan &p) { p.SetCourseFlag(1, CourseFlag::Simulation, true); })
                                << u"recomputed"_s << false;
    QTest::newRow("plan complete") << none << C([](OpenPlan &p) { p.SetCourseFlag(1, CourseFlag::PlanComplete, true); })
                                   << u"recomputed"_s << false;
    QTest::newRow("twice daily") << none << C([](OpenPlan &p) { p.SetCourseFlag(1, CourseFlag::BID, true); })
                                 << u"recomputed"_s << false;
    QTest::newRow("days per week") << none << C([](OpenPlan &p) {
      p.SetCourseWeek(1, {WeekChange::DaysPerWeek, 4});
    }) << u"recomputed"_s << false;
    QTest::newRow("weekday") << none << C([](OpenPlan &p) {
      p.SetCourseWeek(1, {WeekChange::Weekday, 6, true});
    }) << u"recomputed"_s << false;
    QTest::newRow("lock") << C([](OpenPlan &p) { p.SetCourseLock(1, kEBRTLockFractions); })
                          << C([](OpenPlan &p) { p.SetCourseLock(1, kEBRTLockTotalDose); }) << u"courseEdited"_s
                          << false;
    QTest::newRow("auto sequence") << none << C([](OpenPlan &p) { p.AutoSequence(); }) << u"recomputed"_s << false;
    // The make-up's intended mark: one in the whole plan.
    QTest::newRow("intended mark") << none << C([](OpenPlan &p) { p.SetCourseIntended(1, true, true); })
                                   << u"courseEdited"_s << true;
    QTest::newRow("intended mark of the other kind")
        << C([](OpenPlan &p) { p.SetCourseIntended(1, true, true); })
        << C([](OpenPlan &p) { p.SetCourseIntended(1, false, true); }) << u"courseEdited"_s << true;
    QTest::newRow("intended mark moved") << C([](OpenPlan &p) { p.SetCourseIntended(1, true, true); })
                                         << C([](OpenPlan &p) { p.SetCourseIntended(0, true, true); })
                                         << u"courseEdited"_s << true;
    QTest::newRow("intended mark taken off")
        << C([](OpenPlan &p) { p.SetCourseIntended(1, false, true); })
        << C([](OpenPlan &p) { p.SetCourseIntended(1, false, false); }) << u"courseEdited"_s << true;

    // The clipboard
    QTest::newRow("course copied") << none << C([](OpenPlan &p) { p.ClipCourse(1, CourseClip::Copy); })
                                   << u"clipboardChanged"_s << true;
    QTest::newRow("another course copied")
        << C([](OpenPlan &p) { p.ClipCourse(1, CourseClip::Copy); })
        << C([](OpenPlan &p) { p.ClipCourse(0, CourseClip::Copy); }) << u"clipboardChanged"_s << true;
    QTest::newRow("ESC course copied") << none
                                       << C([](OpenPlan &p) { p.ClipCourse(OpenPlan::kESCCourse, CourseClip::Copy); })
                                       << u"clipboardChanged"_s << true;
    QTest::newRow("course cut") << none << C([](OpenPlan &p) { p.ClipCourse(1, CourseClip::Cut); })
                                << u"clipboardChanged"_s << false;
    QTest::newRow("course pasted") << C([](OpenPlan &p) { p.ClipCourse(1, CourseClip::Copy); })
                                   << C([](OpenPlan &p) { p.ClipCourse(2, CourseClip::Paste); }) << u"courseEdited"_s
                                   << false;

    // The header
    QTest::newRow("patient name") << none
                                  << C([](OpenPlan &p) { p.SetPatientField(PatientField::Name, u"Doe, Jane"_s); })
                                  << u"patientChanged"_s << true;
    QTest::newRow("protocol") << none << C([](OpenPlan &p) { p.SetPatientField(PatientField::Protocol, u"P-9"_s); })
                              << u"patientDetailsChanged"_s << true;
    QTest::newRow("e-mail permission") << C([](OpenPlan &p) { p.SetPatientFlag(PatientFlag::EmailOK, false); })
                                       << C([](OpenPlan &p) { p.SetPatientFlag(PatientFlag::EmailOK, true); })
                                       << u"patientDetailsChanged"_s << true;
    QTest::newRow("doctor") << none << C([](OpenPlan &p) { p.SetPatientField(PatientField::Doctor, u"Dr A"_s); })
                            << u"patientChanged"_s << true;

    // The preview's document
    QTest::newRow("preview document") << none << C([](OpenPlan &p) { p.Plot().SetPreviewDocument(2); })
                                      << u"PlotPart::previewDocumentChanged"_s << true;

    // What a refused entry put back, each as it stood before an edit
    const auto course = std::make_shared<RegimenClass>();
    QTest::newRow("course put back") << C([course](OpenPlan &p) {
      *course = p.Course(0);
      p.EditCourse(0, CourseField::RxFrac, 250);
    }) << C([course](OpenPlan &p) { p.PutBackCourse(0, *course); })
                                     << u"courseEdited"_s << true;
    const auto biology = std::make_shared<BiologyState>();
    QTest::newRow("plan biology put back") << C([biology](OpenPlan &p) {
      *biology = p.PlanBiology().Value();
      p.SetPlanValue(true, PlanBiologyValue::ABRatio, 5);
    }) << C([biology](OpenPlan &p) { p.PutBackPlanBiology(*biology); })
                                           << u"biologyChanged"_s << true;
    const auto esc = std::make_shared<ESCState>();
    QTest::newRow("ESC course put back") << C([esc](OpenPlan &p) {
      *esc = p.ESC().Value();
      p.EditESC(ESCField::Fractions, 12);
    }) << C([esc](OpenPlan &p) { p.PutBackESC(*esc); })
                                         << u"escChanged"_s << true;

    // The biology sheet's OK
    QTest::newRow("biology sheet OK") << none << C([](OpenPlan &p) {
      CourseBiologies b = SheetBiology(p);
      *b.Of(1) = kOtherBiology;
      p.ApplySheetBiology(1, b);
    }) << u"recomputed"_s << false;
    QTest::newRow("ESC course's sheet OK") << none << C([](OpenPlan &p) {
      CourseBiologies b = SheetBiology(p);
      *b.Of(OpenPlan::kESCCourse) = kOtherBiology;
      p.ApplySheetBiology(OpenPlan::kESCCourse, b);
    }) << u"escChanged"_s << false;
  }
  void everyChangeIsTold() {
    QFETCH(Command, prepare);
    QFETCH(Command, command);
    QFETCH(QString, told);
    QFETCH(bool, quietOnRepeat);
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    plan.Recompute();
    prepare(plan);
    AllSignals spies(plan);
    // The plan is its state and the parts it owns.
    const PlanState before = PlanNow();
    const ToleranceSelectionState toleranceBefore = plan.Tolerance().Value();
    const ESCState escBefore = plan.ESC().Value();
    const int previewBefore = OpenPlan::Get().Plot().Value().gWhichPreview;
    const auto planChanged = [&] {
      return !(PlanNow() == before) || !(plan.Tolerance().Value() == toleranceBefore) ||
             !(plan.ESC().Value() == escBefore);
    };
    command(plan);
    QVERIFY(planChanged() || OpenPlan::Get().Plot().Value().gWhichPreview != previewBefore); // the row changes the plan
    QVERIFY2(spies.Take().contains(told), qPrintable(told));
    command(plan);
    if (quietOnRepeat)
      QCOMPARE(spies.Take(), QStringList{});
  }

  // A put-back is one change: the plan stands as it stood before the
  // edits it undoes, recomputed once (the ESC course solved once).
  void putBackIsOneChange_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("course") << u"course"_s;
    QTest::newRow("plan biology") << u"biology"_s;
    QTest::newRow("ESC course") << u"esc"_s;
  }
  void putBackIsOneChange() {
    QFETCH(QString, what);
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    plan.Recompute();
    const PlanState courses = PlanNow();
    const BiologyState biology = plan.PlanBiology().Value();
    const ESCState esc = plan.ESC().Value();
    const PlanTotals totals = plan.Totals();
    // Edits as an entry's keys give them, one after another.
    if (what == u"course"_s)
      for (const double v : {1.0, 10.0, 100.0, 1000.0})
        plan.EditCourse(1, CourseField::RxFrac, v);
    else if (what == u"biology"_s)
      for (const double v : {1.0, 10.0, 100.0})
        plan.SetPlanValue(true, PlanBiologyValue::ABRatio, v);
    else
      for (const double v : {2.0, 20.0, 200.0})
        plan.EditESC(ESCField::Fractions, v);
    QSignalSpy recomputed(&plan, &OpenPlan::recomputed);
    QSignalSpy escChanged(&plan, &OpenPlan::escChanged);
    const int solves = plan.ESCSolveCount();
    if (what == u"course"_s)
      plan.PutBackCourse(1, courses.gCourse[1]);
    else if (what == u"biology"_s)
      plan.PutBackPlanBiology(biology);
    else
      plan.PutBackESC(esc);
    QVERIFY(PlanNow() == courses);
    QVERIFY(plan.PlanBiology().Value() == biology);
    QVERIFY(plan.ESC().Value() == esc);
    QCOMPARE(plan.Totals().acuteBED, totals.acuteBED);
    QCOMPARE(plan.Totals().lateBED, totals.lateBED);
    QCOMPARE(recomputed.count(), what == u"esc"_s ? 0 : 1);
    QCOMPARE(escChanged.count(), what == u"esc"_s ? 1 : 0);
    QCOMPARE(plan.ESCSolveCount(), solves + 1);
  }

  // The ESC course's sheet OK after Copy to All: each plan course it
  // changed is told, none carries another's late repair, the ESC course is
  // solved once and the plan is not recomputed.
  void escSheetCopyTellsEachChangedCourse() {
    TestEnv env;
    OpenPlan &plan = OpenPlan::Get();
    plan.Recompute();
    CourseBiologies b = SheetBiology(plan);
    CourseBiology other = kOtherBiology;
    other.LateRepair = 0.5;
    *b.Of(OpenPlan::kESCCourse) = other;
    b.CopyToAll(OpenPlan::kESCCourse);
    *b.Of(5) = SheetBiology(plan).courses[5]; // one course as it was
    QSignalSpy told(&plan, &OpenPlan::courseEdited);
    QSignalSpy recomputed(&plan, &OpenPlan::recomputed);
    QSignalSpy solved(&plan, &OpenPlan::escChanged);
    plan.ApplySheetBiology(OpenPlan::kESCCourse, b);
    QList<int> courses;
    for (const QList<QVariant> &args : told)
      courses << args[0].toInt();
    QCOMPARE(courses, (QList<int>{0, 1, 2, 3, 4, 6, 7}));
    QCOMPARE(PlanNow().gCourse[4].Tpot, other.Tpot);
    QCOMPARE(PlanNow().gCourse[4].LateRepair, CourseBiology().LateRepair);
    QCOMPARE(plan.ESC().Course().LateRepair, 0.5);
    QCOMPARE(recomputed.count(), 0);
    QCOMPARE(solved.count(), 1);
  }
};

QTEST_MAIN(TestOpenPlanEmits)
#include "test_openplan_emits.moc"
