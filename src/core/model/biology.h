#pragma once

#include <QList>
#include <QString>

// The dose model's calculation model. A plan file may hold any other code,
// kept as read, under which nothing is computed.
enum BioModel : qint32 {
  kModelLQ = 0,  // linear-quadratic: BED
  kModelTDF = 1, // time-dose-fractionation factors
};

// The dose-response of an effect under the LQ model, for the courses that
// allow LQ-L (AllowsLQL); a plan file may hold any other code, kept as read.
enum LQMode : qint32 {
  kLQModeLQ = 0,
  kLQModeLQL = 1, // linear-quadratic-linear above the transition dose
};

// by LQ mode code
inline const QList<QString> gLQModeName = {QStringLiteral("LQ"), QStringLiteral("LQ-L"), QStringLiteral("?")};

// The settings the dose model computes with: the model, and for each effect
// (acute, late) its α/β, LQ mode, transition dose and LQ-L tail, plus the two
// repopulation switches. A plan keeps one; a plot, the tolerance or the
// equivalent-course window may compute with a changed copy without touching
// the plan's. The defaults are those of a new plan.
struct Biology {
  BioModel model = kModelLQ;
  double abAcute = 10;              // Gy
  double abLate = 3;                // Gy
  ::LQMode lqModeAcute = kLQModeLQ; // qualified: LQMode below names the accessor
  ::LQMode lqModeLate = kLQModeLQ;
  double dtAcute = 20;     // Gy, used while use2AB is off
  double dtLate = 6;       // Gy
  bool use2ABAcute = true; // the transition dose follows 2·α/β
  bool use2ABLate = true;
  double dtkAcute = 1;
  double dtkLate = 1;
  double gaRatioAcute = 5; // γ/α while the tangent is off
  double gaRatioLate = 5;
  bool useTangentAcute = true;
  bool useTangentLate = true;
  bool inclProlif = false;   // repopulation and late repair corrections on
  bool genericProlif = true; // repopulation at the course's rate k, not from α and Tpot

  // true = acute
  double AB(bool acute) const { return acute ? abAcute : abLate; }
  ::LQMode LQMode(bool acute) const { return acute ? lqModeAcute : lqModeLate; }
  // The stored transition dose, whatever the 2·α/β switch says.
  double DT(bool acute) const { return acute ? dtAcute : dtLate; }
  bool Use2AB(bool acute) const { return acute ? use2ABAcute : use2ABLate; }
  double DTk(bool acute) const { return acute ? dtkAcute : dtkLate; }
  double GARatio(bool acute) const { return acute ? gaRatioAcute : gaRatioLate; }
  bool UseTangent(bool acute) const { return acute ? useTangentAcute : useTangentLate; }

  friend bool operator==(const Biology &, const Biology &) = default;
};
