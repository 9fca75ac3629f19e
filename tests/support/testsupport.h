#pragma once

#include "plan/openplan.h" // ResetProgramState
#include "plan/planfile.h"
#include "plan/restore.h"
#include "platform/uiseam.h"
#include "state/persons.h"

#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <deque>
#include <memory>

// The open plan's calendar settings and totals as they stand.
inline const CalendarState &CalendarNow() { return OpenPlan::Get().Calendar().Value(); }
inline const PlanTotals &TotalsNow() { return OpenPlan::Get().Totals(); }
// The open plan's calendar settings changed as a plan value: `change` edits a
// copy, which the settings are then assigned.
template <typename F>
void ChangeCalendar(F change) {
  CalendarState calendar = CalendarNow();
  change(calendar);
  OpenPlan::Get().Calendar().Assign(calendar);
}
// The open plan's courses and header (courses, active course, clipboard,
// patient, staff, file name) as a value; a test sets them up by editing a
// copy, which the plan then takes, as it takes a plan read from a file.
inline const PlanState &PlanNow() { return OpenPlan::Get().Courses().Value(); }
template <typename F>
void EditPlan(F edit) {
  PlanState plan = PlanNow();
  edit(plan);
  OpenPlan::Get().Courses().Assign(plan);
}
// The open plan's equivalent single course and its preset name set up the
// same way: `edit` changes a copy, which the plan then takes.
template <typename F>
void EditESCState(F edit) {
  ESCState esc = OpenPlan::Get().ESC().Value();
  edit(esc);
  OpenPlan::Get().ESC().Assign(esc);
}
// A fresh program's plan with course 1 of 30 x 200 cGy (EBRT), recomputed:
// the ESC course is solved for it.
inline void NewPlanOfOneCourse() {
  ResetProgramState();
  EditPlan([](PlanState &plan) {
    RegimenClass &c = plan.gCourse[0];
    c.type = RegimenClass::kEBRT;
    c.include = true;
    c.numFractions = 30;
    c.RxFrac = 200;
    c.totalDose = 6000;
  });
  OpenPlan::Get().Recompute();
}
// The plan's total TDF as a plan file brings it: it stands until the next
// recompute.
inline void TakeFileTDF(double tdf) {
  PlanFileParts parts = OpenPlan::Get().FileParts();
  parts.TDF = tdf;
  OpenPlan::Get().AssignFileParts(parts);
}

// Recording stand-in for the user: keeps every message, counts beeps and
// answers dialogs from queues the test fills (defaults: the action button,
// a cancelled file or folder dialog, colour picker or printer dialog).
class FakeUi : public UiSeam {
public:
  FakeUi();
  ~FakeUi() override;

  void MsgBox(const QString &text) override;
  Button ShowDialog(const Dialog &dialog) override;
  void Beep() override;
  QString GetOpenFileName(const QString &title, const QString &folder, const QString &filter) override;
  QString GetSaveFileName(const QString &title, const QString &suggestedPath, const QString &filter,
                          const QString &prompt) override;
  bool SelectColor(QColor &colour, const QString &prompt) override;
  bool PrintDialog(QPrinter &printer) override;
  bool PageSetupDialog(QPrinter &printer) override;
  QString GetExistingFolder(const QString &title) override;

  void Clear();

  QStringList messages;  // every MsgBox text, in order
  QList<Dialog> dialogs; // every dialog shown
  int beeps = 0;
  QStringList fileDialogTitles;        // titles of the file dialogs asked for
  QStringList fileDialogFilters;       // and their filters
  QStringList suggestedPaths;          // what GetSaveFileName was offered
  QStringList savePrompts;             // and the prompts it was given
  std::deque<Button> dialogAnswers;    // next answers of ShowDialog
  std::deque<QString> openFileAnswers; // next answers of GetOpenFileName
  std::deque<QString> saveFileAnswers; // next answers of GetSaveFileName
  std::deque<QString> folderAnswers;   // next answers of GetExistingFolder
  QStringList colorPrompts;            // prompts of the colour pickers shown
  std::deque<QColor> colorAnswers;     // next picks; an invalid colour or none cancels
  int printDialogs = 0;                // print dialogs shown
  int pageSetupDialogs = 0;            // page setup dialogs shown
  std::deque<bool> printAnswers;       // next answers of both printer dialogs (default: cancel)
};

// Gives a test its own application and preferences folders in a temporary
// directory and switches QStandardPaths to test mode, so nothing touches the
// user's real files. Installs a FakeUi for its lifetime. Create one per test
// (or per test class in initTestCase).
class TestEnv {
public:
  TestEnv();
  ~TestEnv();

  QString AppFolder() const;   // the application folder
  QString PrefsFolder() const; // the preferences folder
  // Copies a shipped data folder ("QelData", ...) into the application folder.
  void InstallShippedData(const QString &folderName);
  // Path of a file inside the application folder.
  QString AppPath(const QString &relative) const;

  FakeUi ui;

private:
  QTemporaryDir mDir;
};

// A file's bytes; empty when it cannot be read.
QByteArray ReadBytes(const QString &path);
// Writes a file whole, making its folder first; fails the running test when
// the file cannot be opened.
void WriteBytes(const QString &path, const QByteArray &bytes);

// True when the test command started the loopback servers (QEL_TEST_SERVERS);
// tests that need a server fail, not skip, when they are missing then.
bool ServersExpected();

// The wall-clock budget of a speed test: ms on an ordinary build, five times
// that under the sanitizers, which slow everything down several-fold. The
// budgets are set far below what the slow code they guard against took.
constexpr int TimeBudgetMs(int ms) {
#if defined(__SANITIZE_ADDRESS__)
  return ms * 5;
#else
  return ms;
#endif
}

// A text of exactly `bytes` bytes of UTF-8, in letters of several alphabets
// drawn at random so that nothing can compress it.
QString RandomText(quint32 seed, int bytes);
// Gives every header field that a patient row keys or indexes (name, ID,
// site, version, the three staff names) the longest text the planning window
// takes: 255 bytes of such letters.
void FillHeaderWithLongestText(quint32 seed);

// A staff member as the lists and tables hold one.
std::shared_ptr<PersonClass> MakePerson(const QString &name, bool email, const QString &days, const QString &address,
                                        double mailSent = 0);

// Fails the test when actual is farther than tol from expected, printing
// both to full precision.
#define QCOMPARE_NEAR(actual, expected, tol) \
  QVERIFY2(std::fabs((actual) - (expected)) <= (tol), \
           qPrintable(QStringLiteral("%1 vs expected %2").arg((actual), 0, 'g', 17).arg((expected), 0, 'g', 17)))

// A plan a test set up through its parts counts as changed, as the same
// change made in a window does: the question the next New or Open asks
// about it is answered Don't Save (and nothing is queued when there is
// nothing to ask). first: the question comes before any other dialog.
inline void GiveUpSetUpChanges(FakeUi &ui, bool first = true) {
  if (!OpenPlan::Get().HasUnsavedChanges())
    return;
  if (first)
    ui.dialogAnswers.push_front(UiSeam::Button::Alternate);
  else
    ui.dialogAnswers.push_back(UiSeam::Button::Alternate);
}

// The open plan's plot settings as they stand, and a test's set-up of them
// through the plot part, as a window's command would change them.
inline const PlotState &Plots() { return OpenPlan::Get().Plot().Value(); }
template <class Edit>
void EditPlots(Edit edit) {
  PlotState plot = Plots();
  edit(plot);
  OpenPlan::Get().Plot().Assign(plot);
}
// The plan file's image of the open plan, its file, and an image read into
// the open plan (the parts the image brought handed to the plan once read),
// as the plan file's own callers do.
inline QByteArray PlanImage() { return PlanFileImage(OpenPlan::Get().FileParts()); }
inline bool WritePlan(const QString &path) { return WritePlanFile(path, OpenPlan::Get().FileParts()); }
inline bool LoadPlan(const QByteArray &bytes) {
  PlanFileParts parts = OpenPlan::Get().FileParts();
  if (!LoadPlanImage(bytes, parts))
    return false;
  OpenPlan::Get().AssignFileParts(parts);
  return true;
}
// The restore file read into the open plan, the parts through the plan, as
// the open plan's Restore does.
inline bool LoadRestorePlan() {
  PlanFileParts parts = OpenPlan::Get().FileParts();
  const bool read = LoadRestore(parts);
  OpenPlan::Get().AssignFileParts(parts);
  return read;
}
