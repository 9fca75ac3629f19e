#pragma once

// Connects the views (documents, plots) and the windows that are made on
// demand to the open plan's events; the windows follow the open plan
// themselves, and the views refresh once at the end of the event-loop turn,
// after them, however many events the turn brought. Made once per application
// object; making it again first drops the connections it made before, and
// leaves alone those others made.
void WirePlanEvents();
