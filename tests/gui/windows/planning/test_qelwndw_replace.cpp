// A plan with changes that are not saved is never replaced unasked: New,
// Reset and Open ask first, and go on only when the user lets the plan go
// (Don't Save) or its save went through. A plan without changes, and a
// quit, ask nothing.

#include "app/app.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/restore.h"
#include "widgets/menubar.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Typed at the end of what a field shows, as a user who clicks after it.
void Append(QLineEdit *field, const QString &text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClicks(field, text);
}

// Chooses an item of the window's menus as a user does: the menu opened,
// the item made current, Return.
void ChooseFromMenu(QelWndw &w, const QString &item) {
  QAction *action = FindMenuItem(w.findChild<QMenuBar *>(), item);
  QVERIFY(action);
  auto *menu = qobject_cast<QMenu *>(action->parent());
  QVERIFY(menu);
  menu->popup(w.mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  QVERIFY(action->isEnabled());
  menu->setActiveAction(action);
  QTest::keyClick(menu, Qt::Key_Return);
}

// The patient named in a plan file; empty when it cannot be read.
QString PatientIn(const QString &path) {
  if (!QFileInfo(path).isFile())
    return {};
  PlanFileParts parts = OpenPlan::Get().FileParts();
  parts.plan.gPatient.name.clear();
  if (!LoadPlanImage(ReadBytes(path), parts))
    return {};
  return parts.plan.gPatient.name;
}

} // namespace

class TestQelWndwReplace : public QObject {
  Q_OBJECT
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;
  QelApp *mApp = nullptr;

  QString Patients(const QString &name) const { return mFixture->Patients(name); }

  // The window over plan "Roe", opened from its file with File > Open, and
  // another plan "Next" beside it.
  QelWndw &WindowOverRoe() {
    QelWndw &w = mFixture->Fresh();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
      qWarning("the planning window was not shown");
    for (const QString &name : {u"Roe"_s, u"Next"_s}) {
      ResetProgramState();
      EditPlan([&name](PlanState &p) {
        p.gPatient.name = name;
        p.gCourse[0].include = true;
      });
      if (!WritePlan(Patients(name + u".qel"_s)))
        qWarning("the plan was not written");
    }
    ResetProgramState();
    mEnv->ui.openFileAnswers = {Patients(u"Roe.qel"_s)};
    ChooseFromMenu(w, u"FileOpen"_s);
    mEnv->ui.Clear();
    return w;
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    mApp = new QelApp;
  }
  void cleanupTestCase() {
    ClosePlanningWindows();
    delete mApp;
    mFixture.reset();
  }

  // Each way of replacing the plan, each answer.
  void replacingAsksFirst_data() {
    QTest::addColumn<QString>("way");    // new, reset, open
    QTest::addColumn<QString>("answer"); // save, save cancelled, save failed, don't save, cancel
    QTest::addColumn<bool>("replaced");
    const QStringList ways{u"new"_s, u"reset"_s, u"open"_s};
    for (const QString &way : ways) {
      const auto row = [&way](const char *answer, bool replaced) {
        QTest::addRow("%s, %s", qPrintable(way), answer) << way << QString::fromLatin1(answer) << replaced;
      };
      row("save", true);
      row("save cancelled", false);
      row("save failed", false);
      row("don't save", true);
      row("cancel", false);
    }
  }
  void replacingAsksFirst() {
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(bool, replaced);
    QelWndw &w = WindowOverRoe();
    QCOMPARE(w.windowTitle(), u"Qel: Roe.qel"_s);
    Append(w.PatientName(), u" Jr"_s);
    QCOMPARE(PlanNow().gPatient.name, u"Roe Jr"_s);

    const QString savedAs = Patients(u"Roe Jr.qel"_s);
    if (way == u"reset"_s)
      mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Action); // "Proceed?" Yes
    if (answer.startsWith(u"save"_s))
      mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Action);
    else if (answer == u"don't save"_s)
      mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Alternate);
    else
      mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Cancel);
    if (answer == u"save"_s)
      mEnv->ui.saveFileAnswers = {savedAs};
    else if (answer == u"save failed"_s)
      mEnv->ui.saveFileAnswers = {Patients(u"no such folder/Roe Jr.qel"_s)};
    mEnv->ui.openFileAnswers = {Patients(u"Next.qel"_s)};

    if (way == u"new"_s)
      ChooseFromMenu(w, u"FileNew"_s);
    else if (way == u"reset"_s)
      QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    else
      ChooseFromMenu(w, u"FileOpen"_s);

    const qsizetype question = way == u"reset"_s ? 1 : 0;
    QCOMPARE(mEnv->ui.dialogs.size(), question + 1);
    const UiSeam::Dialog &d = mEnv->ui.dialogs.at(question);
    QCOMPARE(d.message, u"The plan of Roe Jr has changes that are not saved. Save them first?"_s);
    QCOMPARE(d.actionCaption, u"Save"_s);
    QVERIFY(d.alternateVisible);
    QCOMPARE(d.alternateCaption, u"Don't Save"_s);
    QVERIFY(d.cancelVisible);
    QCOMPARE(d.cancelCaption, u"Cancel"_s);

    // The save is File > Save's: its dialog, offering the patient's name.
    const bool saving = answer.startsWith(u"save"_s);
    QCOMPARE(mEnv->ui.suggestedPaths.size(), saving ? 1 : 0);
    if (saving)
      QVERIFY(QFileInfo(mEnv->ui.suggestedPaths.first()).fileName().startsWith(u"Roe Jr_"_s));
    QCOMPARE(PatientIn(savedAs), answer == u"save"_s ? u"Roe Jr"_s : QString());
    QVERIFY2(mEnv->ui.messages.size() == (answer == u"save failed"_s ? 1 : 0),
             qPrintable(mEnv->ui.messages.join(u"|"_s)));

    // Open asks before its file dialog, which comes only once the plan may go.
    const bool chose = way == u"open"_s && replaced;
    QCOMPARE(mEnv->ui.fileDialogTitles.contains(u"Select a Qel file"_s), chose);

    const QString expected = !replaced ? u"Roe Jr"_s : way == u"open"_s ? u"Next"_s : QString();
    QCOMPARE(PlanNow().gPatient.name, expected);
    QCOMPARE(OpenPlan::Get().HasUnsavedChanges(), !replaced);
    if (!replaced)
      QCOMPARE(w.PatientName()->text(), u"Roe Jr"_s);
  }

  // Looking at the plan changes nothing: another course made active, the
  // late effects shown. New then asks nothing; a second New neither.
  void lookingIsNoChange() {
    QelWndw &w = WindowOverRoe();
    QTest::mouseClick(w.BevelButton2(), Qt::LeftButton);
    QCOMPARE(OpenPlan::Get().ActiveCourseIndex(), 2);
    QTest::mouseClick(w.LateBtn(), Qt::LeftButton);
    QVERIFY(!OpenPlan::Get().PlanBiology().Value().gAcuteEffects);
    ChooseFromMenu(w, u"FileNew"_s);
    QVERIFY(mEnv->ui.dialogs.isEmpty());
    QCOMPARE(PlanNow().gPatient.name, QString());
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    QCOMPARE(mEnv->ui.dialogs.size(), 1); // Reset's own question alone
  }

  // Saved with File > Save, the plan may go without a question; edited
  // again, it asks again.
  void savedPlanGoesUnasked() {
    QelWndw &w = WindowOverRoe();
    Append(w.PatientName(), u"s"_s);
    mEnv->ui.saveFileAnswers = {Patients(u"Roes.qel"_s)};
    ChooseFromMenu(w, u"FileSave"_s);
    QCOMPARE(PatientIn(Patients(u"Roes.qel"_s)), u"Roes"_s);
    mEnv->ui.openFileAnswers = {Patients(u"Next.qel"_s)};
    ChooseFromMenu(w, u"FileOpen"_s);
    QVERIFY(mEnv->ui.dialogs.isEmpty());
    QCOMPARE(PlanNow().gPatient.name, u"Next"_s);

    Append(w.PatientName(), u"2"_s);
    mEnv->ui.dialogAnswers = {UiSeam::Button::Cancel};
    ChooseFromMenu(w, u"FileNew"_s);
    QCOMPARE(mEnv->ui.dialogs.size(), 1);
    QCOMPARE(PlanNow().gPatient.name, u"Next2"_s);
  }

  // Quitting asks only whether to quit: the changes go to the restore file.
  void quitAsksNothingMore() {
    QelWndw &w = WindowOverRoe();
    Append(w.PatientName(), u" Q"_s);
    mEnv->ui.dialogAnswers = {UiSeam::Button::Action};
    QVERIFY(w.close());
    QCOMPARE(mEnv->ui.dialogs.size(), 1);
    QCOMPARE(mEnv->ui.dialogs.first().message, u"Do you want to quit Qel?"_s);
    QCOMPARE(PatientIn(RestoreFilePath()), u"Roe Q"_s);
  }
};

QTEST_MAIN(TestQelWndwReplace)
#include "test_qelwndw_replace.moc"
