#include "plan/planbiologypart.h"

void TakeBiology(BiologyState &s, const Biology &bio) {
  s.gModel = bio.model;
  s.gABAcute = bio.abAcute;
  s.gABLate = bio.abLate;
  s.gLQModeAcute = bio.lqModeAcute;
  s.gLQModeLate = bio.lqModeLate;
  s.gDTAcute = bio.dtAcute;
  s.gDTLate = bio.dtLate;
  s.gUse2ABAcute = bio.use2ABAcute;
  s.gUse2ABLate = bio.use2ABLate;
  s.gDTkAcute = bio.dtkAcute;
  s.gDTkLate = bio.dtkLate;
  s.gGARatioAcute = bio.gaRatioAcute;
  s.gGARatioLate = bio.gaRatioLate;
  s.gUseTangentAcute = bio.useTangentAcute;
  s.gUseTangentLate = bio.useTangentLate;
  s.gInclProlif = bio.inclProlif;
  s.gGenericProlif = bio.genericProlif;
}

template <typename T>
bool PlanBiologyPart::Set(T BiologyState::*member, const T &value) {
  if (mState.*member == value)
    return false;
  mState.*member = value;
  return true;
}

bool PlanBiologyPart::SetModel(BioModel model) { return Set(&BiologyState::gModel, model); }

bool PlanBiologyPart::SetAcuteEffects(bool acute) { return Set(&BiologyState::gAcuteEffects, acute); }

bool PlanBiologyPart::SetProliferation(bool on) { return Set(&BiologyState::gInclProlif, on); }

bool PlanBiologyPart::SetGenericProliferation(bool on) { return Set(&BiologyState::gGenericProlif, on); }

bool PlanBiologyPart::SetABRatio(bool acute, double value) {
  return Set(acute ? &BiologyState::gABAcute : &BiologyState::gABLate, value);
}

bool PlanBiologyPart::SetDTDose(bool acute, double value) {
  const bool tied = acute ? mState.gUse2ABAcute : mState.gUse2ABLate;
  const double ab = acute ? mState.gABAcute : mState.gABLate;
  return Set(acute ? &BiologyState::gDTAcute : &BiologyState::gDTLate, tied ? 2.0 * ab : value);
}

bool PlanBiologyPart::SetDTkFactor(bool acute, double factor) {
  return Set(acute ? &BiologyState::gDTkAcute : &BiologyState::gDTkLate, factor);
}

bool PlanBiologyPart::SetGARatio(bool acute, double value) {
  return Set(acute ? &BiologyState::gGARatioAcute : &BiologyState::gGARatioLate, value);
}

bool PlanBiologyPart::SetLQMode(bool acute, LQMode mode) {
  return Set(acute ? &BiologyState::gLQModeAcute : &BiologyState::gLQModeLate, mode);
}

bool PlanBiologyPart::SetUse2AB(bool acute, bool on) {
  return Set(acute ? &BiologyState::gUse2ABAcute : &BiologyState::gUse2ABLate, on);
}

bool PlanBiologyPart::SetUseTangent(bool acute, bool on) {
  return Set(acute ? &BiologyState::gUseTangentAcute : &BiologyState::gUseTangentLate, on);
}

bool PlanBiologyPart::SetTissueName(bool acute, const QString &name) {
  return Set(acute ? &BiologyState::gAcuteName : &BiologyState::gLateName, name);
}

bool PlanBiologyPart::SetBiology(const Biology &bio) {
  BiologyState s = mState;
  TakeBiology(s, bio);
  const bool differs = !(mState == s);
  mState = s;
  return differs;
}
