#pragma once

// The plan's equivalent single course and the name of the preset it was last
// given ("none" when it follows none). The ESC window and the calendar show
// it; the plan file keeps it. Solving it needs the plan's courses and
// biology, so only the open plan's commands change the course, solve it and
// tell it by the plan's escChanged(): the part has no signal of its own.

#include "model/regimen.h"

#include <QString>

struct ESCState {
  RegimenClass gAlt;                            // the equivalent single course
  QString gPresetName = QStringLiteral("none"); // "none" when no preset is chosen

  friend bool operator==(const ESCState &, const ESCState &) = default;
};

class ESCPart {
public:
  // The start-up course: the preferences' treatment week, as a fresh program
  // has it.
  ESCPart();

  const ESCState &Value() const { return mState; }
  const RegimenClass &Course() const { return mState.gAlt; }
  // The whole group (a plan read from a file, New). Whoever assigns it tells
  // what it did.
  void Assign(const ESCState &value) { mState = value; }
  // The chosen preset as the loaded preset list reads it: a name no loaded
  // preset carries becomes "none" (with nothing loaded the name stays). The
  // name is a label the ESC window alone shows, and changes no dose.
  void MatchPresetToList();
  // The start-up values again; the course takes the treatment week of the
  // preferences as they stand.
  void Reset();

  // The course as a fresh program starts with it.
  static RegimenClass StartCourse();

private:
  // The open plan's commands set the course and the preset it came from.
  friend class OpenPlan;
  void SetCourse(const RegimenClass &course) { mState.gAlt = course; }
  void SetPresetName(const QString &name) { mState.gPresetName = name; }

  ESCState mState;
};
