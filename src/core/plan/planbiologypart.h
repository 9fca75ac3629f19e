#pragma once

// The plan's biology: the model, the acute and late parameters, which
// effects the windows show, proliferation, and the library tissue each
// effect was given. The open plan owns it; a window changes it through the
// plan's commands, which recompute the courses where the dose changes.

#include "model/biology.h"

#include <QObject>
#include <QString>

struct BiologyState {
  BioModel gModel = kModelLQ;
  bool gAcuteEffects = true; // windows show acute (true) or late (false)
  double gABAcute = 10;      // Gy
  double gABLate = 3;        // Gy
  LQMode gLQModeAcute = kLQModeLQ;
  LQMode gLQModeLate = kLQModeLQ;
  double gDTAcute = 20; // Gy
  double gDTLate = 6;   // Gy
  bool gUse2ABAcute = true;
  bool gUse2ABLate = true;
  double gDTkAcute = 1;
  double gDTkLate = 1;
  double gGARatioAcute = 5;
  double gGARatioLate = 5;
  bool gUseTangentAcute = true;
  bool gUseTangentLate = true;
  bool gInclProlif = false;
  bool gGenericProlif = true;
  QString gAcuteName = QStringLiteral("none"); // "none" when no library tissue is chosen
  QString gLateName = QStringLiteral("none");

  friend bool operator==(const BiologyState &, const BiologyState &) = default;
};

class PlanBiologyPart : public QObject {
  Q_OBJECT
public:
  explicit PlanBiologyPart(QObject *parent = nullptr);

  const BiologyState &Value() const { return mState; }
  // The whole group (a plan read from a file, New, Cancel of a dialog).
  void Assign(const BiologyState &state);
  // The start-up values again; nothing is emitted.
  void Reset();

  // Each emits changed() and returns true when the stored value differs;
  // otherwise nothing changes and nothing is emitted.
  // acute: the acute effects' parameter, else the late ones'.
  bool SetModel(BioModel model);
  bool SetAcuteEffects(bool acute);
  bool SetProliferation(bool on);
  bool SetGenericProliferation(bool on);
  bool SetABRatio(bool acute, double value);
  // While DT follows alpha/beta the value typed has no meaning: the stored DT
  // is kept at twice alpha/beta, so it is right when the tie is undone.
  bool SetDTDose(bool acute, double value);
  bool SetDTkFactor(bool acute, double factor);
  bool SetGARatio(bool acute, double value);
  bool SetLQMode(bool acute, LQMode mode);
  bool SetUse2AB(bool acute, bool on);
  bool SetUseTangent(bool acute, bool on);
  bool SetTissueName(bool acute, const QString &name);
  // Every setting a Biology value carries; the names and the effects shown
  // stay as they are.
  bool SetBiology(const Biology &bio);

signals:
  void changed();

private:
  template <typename T>
  bool Set(T BiologyState::*member, const T &value);
  BiologyState mState;
};
