#include "state/plotfiles.h"

#include "platform/textfile.h"
#include "platform/textparse.h"
#include "state/globals.h"

#include <QLocale>

#include <cmath>
#include <limits>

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

// Takes one line of a data points file; true when the 200th pair is in. Only
// the first two fields are looked at, however many the line holds.
bool TakeDataLine(const QString &line, DataPoints &out) {
  if (line.startsWith(QLatin1String("//")))
    return false;
  const QStringView view(line);
  const qsizetype tab = view.indexOf(QLatin1Char('\t'));
  if (tab < 0)
    return false;
  const qsizetype next = view.indexOf(QLatin1Char('\t'), tab + 1);
  const QStringView first = view.left(tab);
  const QStringView second = next < 0 ? view.mid(tab + 1) : view.mid(tab + 1, next - tab - 1);
  double x = 0, y = 0;
  if (IsDataNumber(first.toString(), &x) && IsDataNumber(second.toString(), &y)) {
    out.x << x;
    out.y << y;
  }
  return out.x.size() >= kMaxDataPoints;
}

} // namespace

bool ReadDataPointsFile(const QString &path, DataPoints *points, QString *error, bool *damaged) {
  if (damaged)
    *damaged = false;
  // Line by line: only the first 200 pairs matter, however long the file is,
  // and a line longer than any data line ends the reading at once.
  TextLineReader reader(path, kMaxTextLineBytes);
  DataPoints staged;
  QString line;
  while (reader.Next(&line)) {
    if (TakeDataLine(line, staged))
      break;
  }
  switch (reader.GetStatus()) {
  case TextLineReader::Status::LineTooLong:
    if (damaged)
      *damaged = true;
    if (error)
      *error = QStringLiteral("a line is longer than any line of a data points file");
    return false;
  case TextLineReader::Status::Failed:
    if (error)
      *error = reader.ErrorString();
    return false;
  case TextLineReader::Status::Reading:
  case TextLineReader::Status::AtEnd: break;
  }
  *points = staged;
  return true;
}

namespace {

// The shortest text that reads back as the same double.
QString RealText(double v) { return QString::number(std::isfinite(v) ? v : 0.0, 'g', QLocale::FloatingPointShortest); }

// A value no program writes (a number beyond the range of a double, a whole
// number no Int32 holds) clears ok; it then reads as 0.
double RealOf(const QStringList &lines, int index, bool &ok) {
  if (index >= lines.size())
    return 0;
  const double v = PrefixDouble(lines[index]);
  if (std::isfinite(v))
    return v;
  ok = false;
  return 0;
}

qint32 IntOf(const QStringList &lines, int index, bool &ok) {
  if (index >= lines.size())
    return 0;
  const double v = std::trunc(PrefixDouble(lines[index]));
  if (v >= double(std::numeric_limits<qint32>::min()) && v <= double(std::numeric_limits<qint32>::max()))
    return qint32(v);
  ok = false;
  return 0;
}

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

bool PictureSettingsInRange(const PictureSettings &s) {
  const auto in = [](double v, PictureRange r) { return v >= r.low && v <= r.high; };
  using namespace PictureRanges;
  return in(s.srcLeft, kSrcOffset) && in(s.srcTop, kSrcOffset) && in(s.srcWidth, kSrcSize) &&
         in(s.srcHeight, kSrcSize) && in(s.destLeft, kDestOffset) && in(s.destTop, kDestOffset) &&
         in(s.destWidth, kDestSize) && in(s.destHeight, kDestSize);
}

PictureSettings ParsePictureSettings(const QStringList &lines, bool *ok) {
  bool fine = true;
  PictureSettings s;
  s.srcLeft = IntOf(lines, 2, fine);
  s.srcTop = IntOf(lines, 3, fine);
  s.srcWidth = IntOf(lines, 4, fine);
  s.srcHeight = IntOf(lines, 5, fine);
  s.destWidth = RealOf(lines, 6, fine);
  s.destHeight = RealOf(lines, 7, fine);
  s.destLeft = RealOf(lines, 8, fine);
  s.destTop = RealOf(lines, 9, fine);
  if (!PictureSettingsInRange(s))
    fine = false;
  if (ok)
    *ok = fine;
  return s;
}

bool WritePictureSettingsFile(const QString &path, const PictureSettings &settings, const QString &pictureName,
                              QString *error) {
  return WriteTextFileCR(path, PictureSettingsLines(settings, pictureName), error);
}

bool ReadPictureSettingsFile(const QString &path, PictureSettings *settings, QString *error, bool *damaged) {
  if (damaged)
    *damaged = false;
  // Ten short lines: only they are read, and a longer line than any of them
  // can be ends the reading.
  TextLineReader reader(path, kMaxTextLineBytes);
  QStringList lines;
  QString line;
  while (lines.size() < 10 && reader.Next(&line))
    lines.append(line);
  bool fine = true;
  PictureSettings read;
  switch (reader.GetStatus()) {
  case TextLineReader::Status::Failed:
    if (error)
      *error = reader.ErrorString();
    return false;
  case TextLineReader::Status::LineTooLong: fine = false; break;
  case TextLineReader::Status::Reading:
  case TextLineReader::Status::AtEnd: read = ParsePictureSettings(lines, &fine); break;
  }
  if (!fine) {
    if (damaged)
      *damaged = true;
    if (error)
      *error = QStringLiteral("the file holds values no picture settings file holds");
    return false;
  }
  *settings = read;
  return true;
}
