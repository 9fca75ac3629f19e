#include "widgets/pictures.h"

#include "widgets/resources.h"

#include <QHash>
#include <QMutex>
#include <QResource>
#include <QtEndian>

namespace {

// Far beyond any picture the program ships; a damaged header never asks for
// gigabytes.
constexpr quint32 kMaxSide = 16384;

quint32 HeaderWord(const QByteArray &bytes, int index) {
  return qFromLittleEndian<quint32>(bytes.constData() + 4 * index);
}

QImage ReadPicture(const QString &baseName) {
  EnsureQelResources();
  const QResource resource(QelPictureResource(baseName));
  if (!resource.isValid())
    return {};
  // Stored uncompressed, so this is the resource's own memory, not a copy.
  return QelPictureFromBytes(resource.uncompressedData());
}

} // namespace

QString QelPictureResource(const QString &baseName) {
  return QStringLiteral(":/pictures/") + baseName + QStringLiteral(".pix");
}

QImage QelPictureFromBytes(const QByteArray &bytes) {
  if (bytes.size() < kRawPictureHeaderBytes || HeaderWord(bytes, 0) != kRawPictureMagic)
    return {};
  const quint32 width = HeaderWord(bytes, 1);
  const quint32 height = HeaderWord(bytes, 2);
  const quint32 format = HeaderWord(bytes, 3);
  const quint32 bytesPerLine = HeaderWord(bytes, 4);
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32)
    return {};
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide)
    return {};
  if (bytesPerLine < 4 * width)
    return {};
  if (qint64(kRawPictureHeaderBytes) + qint64(height) * bytesPerLine != bytes.size())
    return {};
  QImage image(static_cast<int>(width), static_cast<int>(height), static_cast<QImage::Format>(format));
  if (image.isNull())
    return {};
  const char *line = bytes.constData() + kRawPictureHeaderBytes;
  for (int y = 0; y < image.height(); ++y, line += bytesPerLine)
    qFromLittleEndian<quint32>(line, width, image.scanLine(y));
  return image;
}

QImage QelPicture(const QString &baseName, bool whiteTransparent) {
  // Start-up decodes its first picture beside the user-interface thread.
  static QMutex mutex;
  static QHash<QString, QImage> cache;
  const QString key = baseName + (whiteTransparent ? QStringLiteral("#t") : QStringLiteral("#o"));
  {
    const QMutexLocker lock(&mutex);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
      return *found;
  }
  QImage image = ReadPicture(baseName);
  if (!image.isNull() && whiteTransparent) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
          line[x] = qRgba(255, 255, 255, 0);
    }
  }
  const QMutexLocker lock(&mutex);
  // Of two threads that decoded it at once, the first keeps its picture.
  auto found = cache.constFind(key);
  if (found == cache.constEnd())
    found = cache.insert(key, image);
  return *found;
}
