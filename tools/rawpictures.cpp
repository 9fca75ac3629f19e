// Turns the program's PNG pictures into the raw pixels it loads at run time
// (the layout is described in src/gui/widgets/pictures.h), and writes the
// resource file that embeds them, uncompressed, under ":/pictures/".
//   qelrawpictures FOLDER PNG...   writes FOLDER/<base name>.pix for every
//                                  PNG and FOLDER/pictures.qrc listing them
// The exit status is 0 when everything was written, 1 when a picture could
// not be read or a file not written, and 2 for a wrong call.
#include "widgets/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QtEndian>
#include <cstdio>

namespace {

void AppendWord(QByteArray &out, quint32 value) {
  char word[4];
  qToLittleEndian<quint32>(value, word);
  out.append(word, 4);
}

// The pixels exactly as QImage holds them once the PNG is decoded, in the
// format the program expects for a picture with or without transparency.
QByteArray RawPicture(const QImage &decoded) {
  const QImage image =
      decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int lineBytes = 4 * image.width();
  QByteArray out;
  out.reserve(kRawPictureHeaderBytes + qsizetype(lineBytes) * image.height());
  AppendWord(out, kRawPictureMagic);
  AppendWord(out, quint32(image.width()));
  AppendWord(out, quint32(image.height()));
  AppendWord(out, quint32(image.format()));
  AppendWord(out, quint32(lineBytes));
  for (int y = 0; y < image.height(); ++y) {
    const qsizetype at = out.size();
    out.resize(at + lineBytes);
    qToLittleEndian<quint32>(image.constScanLine(y), image.width(), out.data() + at);
  }
  return out;
}

bool Write(const QString &path, const QByteArray &bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
    return true;
  std::fprintf(stderr, "qelrawpictures: cannot write %s\n", qPrintable(path));
  return false;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: qelrawpictures FOLDER PNG...\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "qelrawpictures: cannot make the folder %s\n", argv[1]);
    return 2;
  }
  bool ok = true;
  // Uncompressed, so that the program reads the pixels where the resource
  // lies instead of inflating a copy first.
  QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
  for (int i = 2; i < argc; ++i) {
    const QString png = QString::fromLocal8Bit(argv[i]);
    QImageReader reader(png);
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
      std::fprintf(stderr, "qelrawpictures: cannot read %s: %s\n", argv[i], qPrintable(reader.errorString()));
      ok = false;
      continue;
    }
    const QString file = QFileInfo(png).completeBaseName() + QStringLiteral(".pix");
    ok = Write(out.filePath(file), RawPicture(decoded)) && ok;
    qrc += "  <file compression-algorithm=\"none\">" + file.toHtmlEscaped().toUtf8() + "</file>\n";
  }
  qrc += "</qresource>\n</RCC>\n";
  ok = Write(out.filePath(QStringLiteral("pictures.qrc")), qrc) && ok;
  return ok ? 0 : 1;
}
