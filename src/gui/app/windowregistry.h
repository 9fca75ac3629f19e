#pragma once

// Connects the windows that exist to the application: their menu bars, the
// commands that open them, their place in the window positions and the
// refresh of documents. Called once by the application's Init, before any of
// them is created.
void RegisterWindows();
