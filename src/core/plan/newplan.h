#pragma once

// New: the open plan back to an empty one. New is not the program's start:
// it gives only the values listed in newplan.cpp their defaults and leaves the
// rest of the module state as it was: the active course, the effect shown,
// the transition doses, the tissue and alpha/beta of the effect not shown,
// the survival data and the stored isoeffect curves among them.

class RegimenClass;
struct BiologyState;
struct PlanFileParts;

// The patient, the staff, the plan-wide, plot and LQ-L settings, the user
// holidays (the dated ones), the shown effect's tissue, all eight courses (only
// the first included) and the equivalent course with its preset (laid out
// around the calendar settings' lists), and the outlook. Refreshes
// nothing and does not recompute: the windows do both afterwards. The parts'
// settings are those handed in (the caller's staging copy); the tolerance
// selection is left as it stands.
void ResetOpenPlanForNew(PlanFileParts &parts);

// The course's default biology and a default dose by modality and effect
// shown, and the shown effect's tissue choice back to none with its default
// alpha/beta. New runs it before it renews the courses, so of it only the
// tissue remains there.
void SetDefaultAB(RegimenClass &course, BiologyState &biology);
