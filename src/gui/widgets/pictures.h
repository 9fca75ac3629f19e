#pragma once

#include <QImage>
#include <QString>

// The program's pictures by base name ("alphaBeta", "ICal logo_16x16"), read
// from the resource file the first time they are asked for and kept for the
// rest of the run. With whiteTransparent, pure white pixels are drawn
// transparent. A missing picture gives a null image and no message.
QImage QelPicture(const QString &baseName, bool whiteTransparent = false);
