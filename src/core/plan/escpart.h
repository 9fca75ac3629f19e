#pragma once

// The plan's equivalent single course and the name of the preset it was last
// given ("none" when it follows none). The ESC window and the calendar show
// it; the plan file keeps it. Solving it needs the plan's courses and
// biology, so the commands that solve stay with the open plan, which stores
// the result here.

#include "model/regimen.h"

#include <QObject>
#include <QString>

struct ESCState {
  RegimenClass gAlt;                            // the equivalent single course
  QString gPresetName = QStringLiteral("none"); // "none" when no preset is chosen

  friend bool operator==(const ESCState &, const ESCState &) = default;
};

class ESCPart : public QObject {
  Q_OBJECT
public:
  // The start-up course: the preferences' treatment week, as a fresh program
  // has it.
  ESCPart();

  const ESCState &Value() const { return mState; }
  const RegimenClass &Course() const { return mState.gAlt; }
  // The whole group (a plan read from a file, New).
  void Assign(const ESCState &value);
  void SetCourse(const RegimenClass &course);
  void SetPresetName(const QString &name);
  // The chosen preset as the loaded preset list reads it: a name no loaded
  // preset carries becomes "none" (with nothing loaded the name stays).
  void MatchPresetToList();
  // The start-up values again, without a signal; the course takes the
  // treatment week of the preferences as they stand.
  void Reset();

  // The course as a fresh program starts with it.
  static RegimenClass StartCourse();

signals:
  void changed();

private:
  ESCState mState;
};
