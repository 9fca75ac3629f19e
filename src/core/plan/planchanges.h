#pragma once

// Whether the open plan holds changes that its file (or database row) does
// not: what the question before a plan is replaced rests on.
//
// It follows every command through the plan's own signals, so that no
// command has to remember to mark the plan: a signal that tells of a change
// (a course, the header, the biology, the ESC course, the plot, tolerance
// and calendar settings) compares the plan file's image with the image the
// plan had when it was last opened, made new or saved, and a difference
// marks the plan as changed until the next of those. A command that changes
// no setting of the user's own (choosing the active course or the effect
// shown, the tolerance window storing the NTCP of the course it shows) runs
// quiet: what it moves in the image becomes part of what counts as
// unchanged. So does a value a window writes while it refreshes, which
// either leaves the image as it was or runs inside such a command.

#include <QByteArray>
#include <QObject>
#include <QString>

class OpenPlan;
struct PlanFileParts;

class PlanChanges : public QObject {
  Q_OBJECT
public:
  // Follows plan from now on; the plan as it stands counts as unchanged.
  explicit PlanChanges(OpenPlan &plan);

  bool Changed() const { return mChanged; }
  // A number the plan is given anew each time it is replaced (New, Open,
  // the restore), so that a dialog that copied from it can tell whether it
  // is still the open plan.
  quint64 Identity() const { return mIdentity; }
  // True for a plan opened from the patient database that has not been
  // saved to a file since: its own save is the database row.
  bool FromDatabase() const { return mFromDatabase; }

  // The plan was replaced: it is a new one, changed or not (a plan
  // restored at start may hold what no file does).
  void Replaced(bool changed, bool fromDatabase);
  // The plan was saved: written to a file (toFile) or stored in the
  // database. image: what was saved, taken when the save began; the plan
  // counts as unchanged only while it still holds exactly that, so that a
  // save confirmed after the user went on editing, or after another plan
  // was opened, leaves the plan as changed as it is.
  void Saved(bool toFile, const QByteArray &image);

  // A command that changes nothing the user set, run within one of these:
  // the signals it emits mark nothing, and when it ends on an unchanged
  // plan, what it moved counts as unchanged.
  class Quiet {
  public:
    explicit Quiet(PlanChanges &changes) : mChanges(changes) { ++mChanges.mQuiet; }
    ~Quiet();
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

  private:
    PlanChanges &mChanges;
  };

private:
  // The plan file's image of the plan as it stands.
  QByteArray Image() const;
  // A signal told of a change: compared, once, while the plan is unchanged.
  void Follow();
  // A view's own record changed: taken into the baseline while unchanged.
  void Absorb();

  OpenPlan &mPlan;
  QByteArray mBaseline;
  bool mChanged = false;
  bool mFromDatabase = false;
  int mQuiet = 0;
  quint64 mIdentity = 1;
};

// True when a plan restored at start is the plan the program starts with
// (nothing entered into it), also when it was made on another day: both are
// laid out and computed from the same first day before they are compared.
bool SameAsStartPlan(const PlanFileParts &restored, const PlanFileParts &start);

// True when the restore file holds, byte for byte, the plan file of that
// name in the patients folder: a plan restored at start then holds nothing
// that file does not. False when either is missing or unreadable. (The
// restore file keeps no file name: the plan's file is the one its patient
// fields name, as Save offers it.)
bool RestoreHoldsPlanFile(const QString &fileName);
