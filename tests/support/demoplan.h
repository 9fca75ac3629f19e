#pragma once

#include <QString>

// The demonstration plan that the gallery opens and the user guide's tutorial
// walks through: a woman with carcinoma of the cervix, treated with pelvic
// IMRT of 45 Gy in 25 fractions and a high-dose-rate boost of 4 × 7 Gy from
// Ir-192. She missed the fourth week of the external beam, so the delivered
// course stands in two parts, the course as prescribed is kept out of the
// totals as the make-up's intended course, and the low-dose-rate boost a
// clinic would weigh against the HDR boost is a simulation. Written through
// the program's own plan writer into `folder`, after which the module state
// is reset, so that the plan reaches the windows only by being opened.
// Returns the file's path, empty when it could not be written.
QString WriteDemonstrationPlan(const QString &folder);

// The file name of the plan, as shipped in QelPatients.
inline constexpr const char *kDemonstrationPlanFile = "Demonstration.qel";

// Course indices of the plan.
namespace DemoPlan {
inline constexpr int kEBRT = 0;           // pelvis, fractions 1-15
inline constexpr int kEBRTAfterBreak = 1; // pelvis, fractions 16-25 after the missed week
inline constexpr int kHDR = 2;            // the brachytherapy boost
inline constexpr int kLDR = 3;            // the LDR boost weighed against it, a simulation
inline constexpr int kIntended = 7;       // the external beam as prescribed
} // namespace DemoPlan
