#pragma once

// A plan and the only way to change it. It owns every part of the plan (its
// courses and header, the plan's biology, the equivalent single course, the
// tolerance selection, the plot settings, the calendar settings and the
// totals).
//
// What a window changes itself, and what only the plan changes:
// - The plot settings (Plot()), the tolerance selection (Tolerance()) and
//   the calendar settings (Calendar()) change no dose: a window changes them
//   through the part's own setters, and the part tells each change by its
//   changed().
// - The courses and header (Courses()), the plan's biology (PlanBiology())
//   and the equivalent single course (ESC()) hold what the BED and the ESC
//   solve read. Their setters are private to the plan, so a window changes
//   them only through the commands below, which apply the plan's rules (the
//   course edit rules, the recompute with the ESC solve, the make-up, the
//   automatic sequencing, the tolerance course, New, Open, the restore
//   file) and then tell what happened by the plan's own signals
//   (courseEdited, biologyChanged, escChanged, recomputed, ...). These parts
//   have no signal of their own: one signal tells each fact.
//
// Windows show the plan they are handed by reading it and refresh on those
// signals; none emits a fact of the plan nor asks another window to act. A
// plan of one's own (a test, a bench) starts as a fresh program's (the
// courses take the preferences' treatment week as they stand) and shares
// nothing with the open plan but the program's settings (preferences,
// reference data).

#include "model/biology.h"
#include "model/coursebiology.h"
#include "model/patient.h"
#include "model/regimen.h"
#include "plan/calendarpart.h"
#include "plan/courseedit.h"
#include "plan/coursespart.h"
#include "plan/escpart.h"
#include "plan/escsolve.h"
#include "plan/makeup.h"
#include "plan/normaltissue.h"
#include "plan/planbiologypart.h"
#include "plan/planchanges.h"
#include "plan/planfile.h"
#include "plan/plotpart.h"
#include "plan/recompute.h"
#include "plan/tolerancepart.h"
#include "refdata/tolerance.h"
#include "state/globals.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <variant>

// The header fields of the plan that a window edits as text, the staff
// named in it included.
enum class PatientField { Name, ID, Site, Misc, Revision, Stage, Protocol, EmailCC, Doctor, Resident, Planner };
// The patient's switches: the gender (male or female) and the permission
// to send e-mail.
enum class PatientFlag { Male, EmailOK };
// The course clipboard's commands on a course.
enum class CourseClip { Copy, Cut, Paste, Clear };
// A course's switches; each recomputes.
enum class CourseFlag { Included, Simulation, PlanComplete, BID };
// The plan biology's values of one effect, each above 0.
enum class PlanBiologyValue { ABRatio, DTDose, GARatio };
// The plan biology's switches of one effect.
enum class PlanBiologySwitch { Use2AB, UseTangent };
// The ESC course's switches.
enum class ESCFlag { BID, MatchTR, AutoStart };
// A change of a course's treatment week: the days per week (value), one
// weekday (value, 0 Sunday .. 6 Saturday) on or off, or the preferences'
// week.
struct WeekChange {
  enum Kind { DaysPerWeek, Weekday, Standard } kind;
  int value = 0;
  bool on = true;
};
// What the calendar sets of the ESC course: its twice-daily flag (value 0
// or 1) or its fraction count.
enum class CalendarESCField { BID, Fractions };
// The plan biology's switches of the whole plan: which effects (acute or
// late) the windows show and the ESC course aims at, the proliferation, and
// the generic proliferation.
enum class PlanOption { AcuteEffects, Proliferation, GenericProliferation };

// The plan's biology as the plot settings show and edit it: the active
// course's alpha and RBE, alpha/beta, DT and k of the effects shown.
struct PlotBiology {
  double alpha = 0.3;
  double abRatio = 10;
  double DT = 20;
  double DTk = 1;
  double RBE = 1;
  friend bool operator==(const PlotBiology &, const PlotBiology &) = default;
};
// What the ESC window chooses from its menus for the ESC course: its
// modality (a Modality), its radionuclide (the row 0..7 of the list) or its
// treatment days per week (1..7).
enum class ESCChoice { Type, Isotope, DaysPerWeek };
// What the planning window chooses from its menus for a course: its
// modality (a Modality) or its radionuclide (the row of the list).
enum class CourseChoice { Type, Isotope };

// Where the plan was saved.
enum class SavedTo { File, Database };
// What a library tissue chosen for the plan brings: all its values, or its
// name alone.
enum class TissueTake { All, NameOnly };

class OpenPlan : public QObject {
  Q_OBJECT
public:
  // The program's open plan; it lives as long as the program.
  static OpenPlan &Get();
  // Every part the plan owns back to its start-up values, as a fresh program
  // has them; nothing is emitted. Start-up calls it once, after the module
  // state is initialised.
  void ResetParts();

  // ---- The parts ----
  // Each accessor returns the part it names: Courses() the CoursesPart,
  // PlanBiology() the PlanBiologyPart, ESC() the ESCPart, and so on.
  // A window reads a part's value; it changes the plot, tolerance and
  // calendar settings through their parts, and the rest through the
  // commands below (see the head of this file).
  // The courses and header: courses, active course, clipboard, patient,
  // staff, file name (read them from its Value()).
  CoursesPart &Courses() { return mCourses; }
  const CoursesPart &Courses() const { return mCourses; }
  PlotPart &Plot() { return mPlot; }
  const PlotPart &Plot() const { return mPlot; }
  PlanBiologyPart &PlanBiology() { return mBiology; }
  const PlanBiologyPart &PlanBiology() const { return mBiology; }
  TolerancePart &Tolerance() { return mTolerance; }
  const TolerancePart &Tolerance() const { return mTolerance; }
  ESCPart &ESC() { return mESC; }
  const ESCPart &ESC() const { return mESC; }
  // The calendar settings: holiday lists, the calendar's font, the outlook.
  CalendarPart &Calendar() { return mCalendar; }
  const CalendarPart &Calendar() const { return mCalendar; }
  // What a plan image holds of the parts: handed to the plan file's writer,
  // and filled by its reader.
  PlanFileParts FileParts() const;
  // The parts a plan image brought, taken on as they stand (each part with a
  // changed() emits it when it differs; the courses, the biology and the ESC
  // course are told by the command that called this; the file's total TDF
  // stands until the next recompute); nothing is recomputed.
  void AssignFileParts(const PlanFileParts &parts);

  // The equivalent single course where a command takes a course: the
  // calendar, the biology sheet and the course clipboard name it so.
  static constexpr int kESCCourse = CourseBiologies::kESC;

  // ---- Reading ----
  const RegimenClass &Course(int course) const; // 0..7; an index outside gives the active course
  ConstPlanCourses CourseList() const;
  int ActiveCourseIndex() const;
  const RegimenClass &ActiveCourse() const { return Course(ActiveCourseIndex()); }
  // The Biology the dose model computes with under the plan's biology.
  Biology DoseBiology() const;
  // The last recompute's totals: the one copy every reader shows (at start,
  // before any recompute, PlanTotals::AtStart()).
  const PlanTotals &Totals() const { return mTotals; }

  // ---- The recompute ----
  // Lays out and computes every course, stores the totals (the user told
  // once when they are refused), solves the ESC course for them, then emits
  // recomputed().
  void Recompute();
  // The recompute's own step, without the ESC solve and without a signal:
  // lays out and computes every course and stores the totals. False when it
  // refused (PlanTotals::refused): the totals are then the finite zeros it
  // gave, and the user is told (kRecomputeRefusedMessage) once, until a
  // recompute succeeds again. The calendar is laid out anew (gCalendarChanged
  // cleared).
  bool RecomputeTotals();
  // The ESC course solved again for the totals as they stand (no recompute of
  // the courses); emits escChanged().
  void SolveESC();

  // ---- Courses ----
  // The active course; another index than the active one recomputes and
  // emits activeCourseChanged() after recomputed().
  void SetActiveCourse(int course);
  // A dose quantity set by the course edit rules: a refused value changes
  // nothing and emits nothing; otherwise courseEdited(course, what changed,
  // the field set included), then the recompute where the rule asks for one.
  CourseEditResult EditCourse(int course, CourseField field, double value);
  // The same through the arrows' step rule.
  CourseEditResult StepCourse(int course, CourseField field, bool up, bool largerStep);
  // The modality or the radionuclide (CourseChoice) by the course edit
  // rules; a value outside its list changes nothing.
  void SetCourseChoice(int course, CourseChoice what, int value);
  // The quantity an external beam (EBRTLock) or a low dose rate (LDRLock)
  // course holds while another is edited; courseEdited() with no fields.
  void SetCourseLock(int course, std::variant<EBRTLock, LDRLock> lock);
  // A new title; an included course's entry in the course lists changes
  // (courseListChanged), nothing is recomputed.
  void SetCourseTitle(int course, const QString &title);
  // The course's switches and its treatment week (days per week or a
  // weekday; the preferences' week is the calendar's command): each
  // recomputes.
  void SetCourseFlag(int course, CourseFlag flag, bool on);
  void SetCourseWeek(int course, const WeekChange &change);
  // Course clipboard: copy, cut (copy, then the course back to its defaults),
  // paste (refused while the clipboard holds nothing), clear. A copy that
  // changes what the clipboard holds emits clipboardChanged(). The ESC
  // course (kESCCourse) is only copied; a course pasted from it keeps its
  // fractions when a dose is edited.
  // False for no such course, for a paste of nothing and for any other
  // command on the ESC course.
  bool ClipCourse(int course, CourseClip what);
  // The course whose acute (or late) BED the make-up aims at: at most one
  // course is so marked for each; setting one clears the others. Nothing is
  // recomputed; each course whose marks change emits courseEdited().
  void SetCourseIntended(int course, bool acute, bool on);
  // The courses laid out one after another from the first start, around the
  // plan's holidays; recomputes.
  void AutoSequence();

  // ---- Header ----
  void SetPatientField(PatientField field, const QString &text);
  // The gender emits patientChanged(false) also when it stays as it was.
  void SetPatientFlag(PatientFlag flag, bool on);

  // ---- Make-up and tolerance ----
  // The make-up course: a copy of the intended course, given after the last
  // course delivered, whose dose over the chosen fractions is solved so that
  // the plan delivers the intended BED of the chosen effect (SolveMakeupCourse),
  // installed into the make-up course, which becomes the active course. The
  // ESC course and the effects shown stay as they are. Every edit is checked
  // first on copies: when one would be refused nothing changes and `why`
  // says why.
  bool ApplyMakeup(const MakeupChoice &choice, QString *why = nullptr);
  // The tolerance course (MakeToleranceCourse) of the organ, column and
  // dose per fraction the tolerance selection chooses, made of the active
  // course; the plan's late biology becomes the organ's, with no library
  // tissue named. Tells courseEdited() and biologyChanged(), then
  // recomputes. Without a chosen organ, or for a dose that holds more
  // fractions than a course can, nothing changes.
  ToleranceCourseOutcome InstallToleranceCourse();

  // ---- Whole plans ----
  // New: the plan back to an empty one; recomputes, then newPlan().
  void New();
  // Reads a plan image (a plan file's bytes). Read: the plan is replaced,
  // recomputed, and opened() follows. Damaged: nothing changes, the refusal
  // is reported and openRefused() is all that is emitted.
  // With a fileName (a plan file's name), once read, the plan is named after
  // it (a patient database image after its patient) before opened(); with
  // none it keeps the name it had and messages name no file.
  bool Open(const QByteArray &planImage, const QString &fileName = {});
  // The restore file at start (or the plan as it stands when there is
  // none); recomputes, then restored().
  void Restore();

  // ---- Saved ----
  // The plan was written to a file named fileName (planSaved()) or to the
  // database (savedToDatabase(); the names are not used). savedAsName: the
  // name the save commands offered, when the user typed another (see
  // PlanState::gSavedAsName). savedImage: the plan image that was saved,
  // when the save began earlier than now (a database row confirmed later);
  // none: the plan as it stands.
  void NoteSaved(SavedTo where, const QString &fileName = {}, const QString &savedAsName = {},
                 const QByteArray &savedImage = {});

  // ---- Changes not saved ----
  // True once a command changed what the plan's file would hold since the
  // plan was made new, opened or saved; choosing the active course or the
  // effect shown, and the tolerance window's stored NTCP, change nothing
  // here (PlanChanges). A plan restored at start is changed unless the
  // restore file holds the plan file its patient names.
  bool HasUnsavedChanges() const { return mChanges.Changed(); }
  // Which plan this is: New, Open and the restore each give a new identity.
  quint64 Identity() const { return mChanges.Identity(); }
  // Opened from the patient database and not saved to a file since.
  bool OpenedFromDatabase() const { return mChanges.FromDatabase(); }

  // ---- Biology (the planning window's biology group) ----
  // The planning window's biology group. Each changes the plan's biology
  // (acute: the acute effects' parameter, else the late ones'), emits
  // biologyChanged() and recomputes. A value not above 0, a model or mode
  // that does not exist, or a setting as it already stands changes nothing.
  void SetPlanModel(BioModel model);
  // One of the plan's options (PlanOption) on or off.
  void SetPlanOption(PlanOption option, bool on);
  // Outside the alpha/beta range of the named tissue, the tissue is named no
  // more ("none"); a DT tied to alpha/beta follows it.
  void SetPlanValue(bool acute, PlanBiologyValue what, double value);
  void SetPlanLQMode(bool acute, LQMode mode);
  void SetPlanSwitch(bool acute, PlanBiologySwitch what, bool on);
  // A tissue of the library by name ("none": none). TissueTake::All: its
  // alpha/beta, DT, gamma/alpha and alpha/beta range replace the effects'
  // own, and its course parameters go into every course and the ESC course.
  // TissueTake::NameOnly: the tissue's name alone (a name the library no
  // longer lists reads "none"); emits biologyChanged(), nothing is
  // recomputed.
  void SetPlanTissue(bool acute, const QString &name, TissueTake take = TissueTake::All);

  // ---- Calendar ----
  // The course calendar shows and edits one course at a time: a plan course
  // (0..7) or the equivalent single course, named kESCCourse.
  // The calendar's changes of a course's treatment week (WeekChange; turning
  // off the last weekday gives the preferences' week). The start then moves
  // on to the first day the course treats, and its length follows. A plan
  // course is recomputed (courseEdited, recomputed); the ESC course is
  // solved (escChanged) and keeps its preset, since its week is not part of
  // a preset.
  void SetCalendarWeek(int course, const WeekChange &change);
  // The ESC course's twice-daily flag or fraction count as the calendar
  // sets them (CalendarESCField): the preset the course came from no longer
  // describes it and is dropped; the course keeps at least one fraction and
  // is solved; escChanged().
  void SetCalendarESC(CalendarESCField field, int value);
  // A day clicked as the course's start: it moves on to the first day the
  // course treats, the length follows, and the plan is recomputed (the ESC
  // course included).
  void SetCalendarStartDate(int course, const QelDate &day);
  // A skip day of the plan set or taken away, or all of them taken away;
  // recomputes.
  void SetSkipDay(const QelDate &day, bool skip);
  void ClearSkipDays();
  // The plan's national holiday list by its name ("none" for none), read
  // from its file (the list in force is read again); recomputes.
  void SetHolidayList(const QString &name);
  // The same without a recompute (start-up's first read); false when the
  // list is not in force.
  bool LoadHolidayList();

  // ---- ESC course ----
  // The equivalent single course's own settings. Each stores the value,
  // solves the course for its target (SolveESC) and emits escChanged(); a
  // refused value changes nothing and emits nothing. An edit of what a preset
  // installs (fractions, time, RBE, twice daily, modality, radionuclide,
  // treatment days, title) drops the chosen preset; the target, the
  // percentages and the match and start boxes keep it.
  //
  // The typed quantities: the target (dropped while the course matches the
  // plan, which is then solved as it stands), fractions (1 up to what a
  // schedule lays out), time, RBE and the two percentages (by the course
  // edit rules).
  CourseEditResult EditESC(ESCField field, double value);
  // The modality, radionuclide or treatment week (ESCChoice); a value
  // outside its list changes nothing.
  void SetESCChoice(ESCChoice what, int value);
  void SetESCFlag(ESCFlag flag, bool on);
  // A new title changes no dose: nothing is solved; escChanged().
  void SetESCTitle(const QString &title);
  // The preset of that menu name (first in file order) installed into the
  // course and solved; a name no preset carries ("none") chooses no preset
  // and solves the course as it stands.
  void ChooseESCPreset(const QString &menuName);
  // How many times the ESC course has been solved (by a command or a
  // recompute) since the program started.
  int ESCSolveCount() const { return mESCSolves; }

  // ---- Tolerance ----
  // The complication probability of the active course as last computed
  // for the selection: stored in the course; courseEdited() with no fields.
  void StoreActiveCourseNTCP(double ntcp, double n0, const QString &volumeLabel);

  // ---- The biology sheet ----
  // On plan course 0..7 or the ESC course (kESCCourse).
  // What the sheet edits is SheetBiology(plan) below.
  // The sheet's OK: every course whose biology the sheet changed takes it,
  // and the slope modifiers theirs; then the plan is recomputed
  // (biologyChanged, then recomputed) or, for the ESC course's sheet, the
  // ESC course alone is solved again (the plan courses a copy reached carry
  // their values into the next recompute, each told by courseEdited() with
  // no fields). A slope modifier not above 0 is kept as it was.
  void ApplySheetBiology(int course, const CourseBiologies &edited);

  // ---- Plot Settings ----
  PlotBiology ShownPlotBiology() const;
  // The plot settings' OK: each value the dialog changed from what it opened
  // with goes in; a value it left alone keeps what the plan holds now. All or
  // nothing (alpha finite and not below 0, the others finite and above 0):
  // false changes nothing. Alpha alone emits courseEdited(); any other value
  // emits biologyChanged() and recomputes once. An alpha/beta outside the
  // range of the library tissue named for those effects names it no more.
  bool ApplyPlotBiologyEdits(const PlotBiology &opening, const PlotBiology &edited);

  // ---- Entries put back ----
  // What a field's entry changed key by key, put back whole as the entry's
  // first key found it, when the entry ends refused: a course's record as it
  // stood (not recomputed from its quantities, so a total kept as entered
  // stays), the plan's biology, or the ESC course with its preset. Each
  // emits as the edits it undoes did and recomputes (the ESC course alone is
  // solved again); what stands as it was changes nothing and emits nothing.
  void PutBackCourse(int course, const RegimenClass &record);
  void PutBackPlanBiology(const BiologyState &biology);
  void PutBackESC(const ESCState &esc);

signals:
  // The recompute has run: schedules, dates, BED, totals and the ESC course
  // stand.
  void recomputed();
  // A course's stored values changed (fields: what to show again).
  void courseEdited(int course, CourseFields fields);
  // A course's entry in the course lists changed without a recompute.
  void courseListChanged();
  void activeCourseChanged();
  // A patient or staff field changed. onlyIfVisible: the calendar's patient
  // line follows only while the calendar is shown (name, ID, site, doctor).
  void patientChanged(bool onlyIfVisible);
  // A header field that the calendar's patient line does not show changed
  // (misc, revision, stage, protocol, the e-mail copy list and permission):
  // the header and the documents follow, the calendar does not.
  void patientDetailsChanged();
  void biologyChanged();
  // The ESC course changed or was solved again without a recompute.
  void escChanged();
  void opened();
  void openRefused();
  void restored();
  void newPlan();
  void planSaved();
  void savedToDatabase();
  // The course clipboard holds another course.
  void clipboardChanged();

private:
  CoursesPart mCourses;
  PlanState &Plan() { return mCourses.Writable(); }
  const PlanState &Plan() const { return mCourses.Value(); }
  // Open, the file named in messages as shownName (none: not named).
  bool OpenImage(const QByteArray &planImage, const QString &fileName, const QString &shownName);
  // SolveESC without telling anyone: the recompute's own step.
  void SolveESCOnly();
  PlotPart mPlot;
  RegimenClass *Writable(int course);
  void AfterClipboardCopy(const RegimenClass &before, bool wasValid);
  void AfterCourseChange(int course, CourseFields fields, bool recompute);
  // The calendar's course (a plan course or kESCCourse), or null; and the
  // tail of its week changes.
  // An edit of the calendar's course; false for no such course. The ESC
  // course is edited on a copy stored back through its part.
  bool EditCalendarCourse(int course, const std::function<void(RegimenClass &)> &edit);
  void AfterCalendarWeekChange(int course);
  // The same for the ESC course alone.
  void EditESCCourse(const std::function<void(RegimenClass &)> &edit);
  void DropESCPreset();
  int mESCSolves = 0;
  void AfterPlanBiologyChange();
  // Alpha/beta of the effects; outside the named tissue's range the tissue
  // is named no more, and a tied DT follows.
  void SetABRatioKeepingTissue(bool acute, double value);
  PlanBiologyPart mBiology;
  TolerancePart mTolerance;
  ESCPart mESC;

  PlanTotals mTotals = PlanTotals::AtStart();
  bool mRefused = false;
  bool mToldRefused = false; // a run of refusals is told once
  CalendarPart mCalendar;
  // A calendar command on a copy of the settings, assigned when done.
  template <typename F>
  void ChangeCalendar(F change) {
    CalendarState calendar = mCalendar.Value();
    change(calendar);
    mCalendar.Assign(calendar);
  }
  // The alpha/beta range of the tissue each effect was last given from the
  // library (index 1 acute, 0 late); none until one is chosen.
  struct ABRange {
    double min = 0, max = 0;
  };
  std::array<ABRange, 2> mABRange{};

  // Follows the plan's signals, so it comes after every part it listens to.
  PlanChanges mChanges{*this};
};

// What the biology sheet edits, as the plan holds it: every course's own
// biology and the slope modifiers.
CourseBiologies SheetBiology(const OpenPlan &plan);

// A fresh program's state: the module state as start-up initialises it
// (InitGlobals), then every part of the open plan at its start-up values.
void ResetProgramState();
