#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The program's pictures by base name ("alphaBeta", "ICal logo_16x16"), read
// from the resource file the first time they are asked for and kept for the
// rest of the run. With whiteTransparent, pure white pixels are drawn
// transparent. A missing picture gives a null image and no message.
QImage QelPicture(const QString &baseName, bool whiteTransparent = false);

// The pictures are drawn as PNG (resources/*.png), but decoding a PNG costs
// start-up several milliseconds, so the build keeps each one as the pixels
// QImage holds once it is decoded: a header of five little-endian 32-bit
// words (magic, width, height, QImage::Format, bytes per line), then the
// lines, top first, of 32-bit little-endian pixels, Format_RGB32 for an
// opaque picture and Format_ARGB32 for one with transparency.
// tools/rawpictures.cpp writes them.
inline constexpr quint32 kRawPictureMagic = 0x58495051u; // "QPIX"
inline constexpr int kRawPictureHeaderBytes = 5 * 4;

// The resource that holds a picture: ":/pictures/<base name>.pix".
QString QelPictureResource(const QString &baseName);

// The image that a picture's raw bytes describe; a null image when the
// header or the length is wrong. The pixels are copied, so the bytes need
// no alignment and may go away afterwards.
QImage QelPictureFromBytes(const QByteArray &bytes);
