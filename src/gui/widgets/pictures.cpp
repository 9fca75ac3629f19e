#include "widgets/pictures.h"

#include "widgets/resources.h"

#include <QHash>

QImage QelPicture(const QString &baseName, bool whiteTransparent) {
  static QHash<QString, QImage> cache;
  const QString key = baseName + (whiteTransparent ? QStringLiteral("#t") : QStringLiteral("#o"));
  const auto found = cache.constFind(key);
  if (found != cache.constEnd())
    return *found;
  EnsureQelResources();
  QImage image(QStringLiteral(":/") + baseName + QStringLiteral(".png"));
  if (!image.isNull() && whiteTransparent) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
          line[x] = qRgba(255, 255, 255, 0);
    }
  }
  cache.insert(key, image);
  return image;
}
