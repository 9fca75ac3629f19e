#pragma once

#include <QString>

struct PlotState;

// The Plot Settings dialog's file commands: measured survival points, the
// background picture and its settings. Each runs its own file dialog; the
// dialog's button handler redraws the plots afterwards where needed.

// Filters of the file dialogs. They stand for the shared file types of the
// application (plain text, and all seven picture types).
QString PlainTextFilter();
QString AllPicturesFilter();

// Each works on the plot settings handed in (the Plot Settings dialog's
// copy).
//
// Reads a tab-separated data points file into plot.gXData and plot.gYData (at most 200
// pairs) and says how many pairs were loaded; a file without any pair, or
// one that cannot be read, leaves the points as they were.
void LoadDataPoints(PlotState &plot);
// Opens a picture file as the plots' background picture and remembers its
// path in plot.gBkgPictureFolderItem; cancelling forgets the file while the
// picture stays. A file that gives no picture (damaged, empty, no picture,
// or larger than the reader takes) is reported with the reader's reason and
// leaves the picture and its path as they were.
void LoadPicture(PlotState &plot);
// Writes the picture settings file (source and destination rectangles).
void SavePictureSettings(const PlotState &plot);
// Reads the rectangles back from a picture settings file.
void LoadPictureSettings(PlotState &plot);
