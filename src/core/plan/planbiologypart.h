#pragma once

// The plan's biology: the model, the acute and late parameters, which
// effects the windows show, proliferation, and the library tissue each
// effect was given. The open plan owns it. Every setting here is read by the
// BED or by the ESC solve (the effects shown are the solve's target), so
// only the plan's commands change it, recomputing as they go, and the
// plan's biologyChanged() tells each change: the part has no signal of its
// own.

#include "model/biology.h"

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

// Every setting a Biology value carries into the group; the tissue names and
// the effects shown stay as they are.
void TakeBiology(BiologyState &state, const Biology &bio);

class PlanBiologyPart {
public:
  PlanBiologyPart() = default;

  const BiologyState &Value() const { return mState; }
  // The whole group (a plan read from a file, New). Whoever assigns it tells
  // what it did.
  void Assign(const BiologyState &state) { mState = state; }
  // The start-up values again.
  void Reset() { mState = BiologyState(); }

private:
  // The open plan's commands set the values and tell the change.
  friend class OpenPlan;

  // Each returns true when the stored value differs; otherwise nothing
  // changes. acute: the acute effects' parameter, else the late ones'.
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
  // Every setting a Biology value carries (TakeBiology).
  bool SetBiology(const Biology &bio);

  template <typename T>
  bool Set(T BiologyState::*member, const T &value);
  BiologyState mState;
};
