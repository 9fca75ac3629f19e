#pragma once

// Connects the windows that exist to the application: their menu bars, the
// commands that open them, their place in the window positions and the
// refresh of documents. Called by the application object when it is made,
// before any of them is created.
void RegisterWindows();
