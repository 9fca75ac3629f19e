#pragma once

#include <QString>

// The demonstration plan that the gallery opens: a patient with six courses
// of every modality, titles longer than their fields, and a permanent
// implant whose total dose needs eight characters. Written through the
// program's own plan writer into `folder`, after which the module state is
// reset, so that the plan reaches the windows only by being opened.
// Returns the file's path, empty when it could not be written.
QString WriteDemonstrationPlan(const QString &folder);

// Course indices of the plan by modality.
namespace DemoPlan {
inline constexpr int kEBRT = 0;
inline constexpr int kHDR = 1;
inline constexpr int kLDR = 2;
inline constexpr int kPerm = 3;
inline constexpr int kSBRT = 4;
inline constexpr int kSRS = 5;
} // namespace DemoPlan
