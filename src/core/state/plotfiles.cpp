#include "state/plotfiles.h"

#include "platform/textfile.h"
#include "platform/textparse.h"
#include "state/globals.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>

const char kPictureSettingsKind[] = "QelPictureSettings";
const char kPictureSettingsSuffix[] = "_QelPictureSettings.txt";

bool IsDataNumber(const QString &field, double *value) {
  bool ok = false;
  const double v = field.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return false;
  if (value)
    *value = v;
  return true;
}

namespace {

// Takes one line of a data points file; true when the 200th pair is in.
bool TakeDataLine(const QString &line, DataPoints &out) {
  if (line.startsWith(QLatin1String("//")))
    return false;
  const QStringList fields = line.split(QLatin1Char('\t'));
  double x = 0, y = 0;
  if (fields.size() >= 2 && IsDataNumber(fields[0], &x) && IsDataNumber(fields[1], &y)) {
    out.x << x;
    out.y << y;
  }
  return out.x.size() >= kMaxDataPoints;
}

} // namespace

bool ReadDataPointsFile(const QString &path, DataPoints *points, QString *error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = file.errorString();
    return false;
  }
  // Read piece by piece: only the first 200 pairs matter, however long the
  // file is.
  DataPoints staged;
  QStringDecoder decode(QStringDecoder::Utf8);
  QString pending;
  bool full = false;
  while (!full) {
    const QByteArray chunk = file.read(64 * 1024);
    if (chunk.isEmpty()) {
      if (file.error() != QFileDevice::NoError) {
        if (error)
          *error = file.errorString();
        return false;
      }
      break;
    }
    const QString text = decode(chunk);
    pending += text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending.size() && !full; ++i) {
      const QChar c = pending.at(i);
      if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        full = TakeDataLine(pending.mid(start, i - start), staged);
        start = i + 1;
      }
    }
    pending = pending.mid(start);
  }
  if (!full && !pending.isEmpty())
    TakeDataLine(pending, staged);
  *points = staged;
  return true;
}

PictureSettings CurrentPictureSettings() {
  PictureSettings s;
  s.srcLeft = gSrcLeft;
  s.srcTop = gSrcTop;
  s.srcWidth = gSrcWidth;
  s.srcHeight = gSrcHeight;
  s.destWidth = gDestWidth;
  s.destHeight = gDestHeight;
  s.destLeft = gDestLeft;
  s.destTop = gDestTop;
  return s;
}

void ApplyPictureSettings(const PictureSettings &s) {
  gSrcLeft = s.srcLeft;
  gSrcTop = s.srcTop;
  gSrcWidth = s.srcWidth;
  gSrcHeight = s.srcHeight;
  gDestWidth = s.destWidth;
  gDestHeight = s.destHeight;
  gDestLeft = s.destLeft;
  gDestTop = s.destTop;
}

namespace {

// The shortest text that reads back as the same double.
QString RealText(double v) { return QString::number(std::isfinite(v) ? v : 0.0, 'g', QLocale::FloatingPointShortest); }

double RealOf(const QStringList &lines, int index) {
  if (index >= lines.size())
    return 0;
  const double v = PrefixDouble(lines[index]);
  return std::isfinite(v) ? v : 0;
}

qint32 IntOf(const QStringList &lines, int index) { return index < lines.size() ? PrefixInt(lines[index]) : 0; }

} // namespace

QStringList PictureSettingsLines(const PictureSettings &s, const QString &pictureName) {
  return {QString::fromLatin1(kPictureSettingsKind),
          pictureName.isEmpty() ? QStringLiteral("Unknown") : pictureName,
          QString::number(s.srcLeft),
          QString::number(s.srcTop),
          QString::number(s.srcWidth),
          QString::number(s.srcHeight),
          RealText(s.destWidth),
          RealText(s.destHeight),
          RealText(s.destLeft),
          RealText(s.destTop)};
}

PictureSettings ParsePictureSettings(const QStringList &lines) {
  PictureSettings s;
  s.srcLeft = IntOf(lines, 2);
  s.srcTop = IntOf(lines, 3);
  s.srcWidth = IntOf(lines, 4);
  s.srcHeight = IntOf(lines, 5);
  s.destWidth = RealOf(lines, 6);
  s.destHeight = RealOf(lines, 7);
  s.destLeft = RealOf(lines, 8);
  s.destTop = RealOf(lines, 9);
  return s;
}

bool WritePictureSettingsFile(const QString &path, const PictureSettings &settings, const QString &pictureName,
                              QString *error) {
  return WriteTextFileCR(path, PictureSettingsLines(settings, pictureName), error);
}

bool ReadPictureSettingsFile(const QString &path, PictureSettings *settings, QString *error) {
  // Ten short lines; a file far larger than that is not one, and only its
  // first ten lines would count anyway.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = file.errorString();
    return false;
  }
  const QByteArray head = file.read(64 * 1024);
  if (file.error() != QFileDevice::NoError) {
    if (error)
      *error = file.errorString();
    return false;
  }
  const QStringList lines = SplitLines(QString::fromUtf8(head)).mid(0, 10);
  *settings = ParsePictureSettings(lines);
  return true;
}
