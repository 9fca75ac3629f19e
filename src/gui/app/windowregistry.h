#pragma once

class QelApp;

// Connects the windows that exist to the application: their menu bars, the
// actions that open them, their place in the window positions, and the
// event hub's wiring. Called by the application object when it is made,
// before any of them is created.
void RegisterWindows();

// Hands the version check to the application (its start-up runs it quietly
// when the preferences ask for it; Help > "Check For Updates..." runs it
// verbosely) and registers the openers of the about, maker's information
// and read-me windows and of the two user guides.
void RegisterAboutAndHelp(QelApp &app);
// The same for the application object in force (App()); call it once that
// object exists.
void RegisterAboutAndHelp();
