#pragma once

// Connects the windows and the views to the event hub (PlanEvents), in the
// order their refreshes must run. Made once per application object; making
// it again first drops the connections it made before, and leaves alone
// those others made.
void WirePlanEvents();
