#pragma once

// How the program is on its way out. Closing the planning window ends the
// program, so that window and the application object share this state.
namespace Quitting {

// The user confirmed quitting, or the system quits the application.
bool &Confirmed();
// True while the application, rather than the user's click on the close
// box, is closing the windows.
bool &BySystem();
// Asks the event loop to end, once the current event has been handled.
void Request();
// Whether Request ran.
bool Requested();
// Nobody is quitting (a new application object).
void Reset();

} // namespace Quitting
