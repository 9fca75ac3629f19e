#pragma once

// Connects the views (documents, plots) and the windows that are made on
// demand to the open plan's events, in the order their refreshes must run;
// the windows follow the open plan themselves. Made once per application
// object; making it again first drops the connections it made before, and
// leaves alone those others made.
void WirePlanEvents();
