// The pictures the program loads are the pixels of the PNG files they are
// made from, held uncompressed in the resources; a damaged raw picture gives
// a null image.
#include "widgets/pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kResources = QStringLiteral(QEL_SOURCE_DIR "/resources");

// The base names of the PNG files in resources/, sorted.
QStringList PngBaseNames() {
  QStringList names;
  for (const QString &file : QDir(kResources).entryList({u"*.png"_s}, QDir::Files, QDir::Name))
    names << file.chopped(4);
  return names;
}

// The picture as the PNG decodes, in the 32-bit format the program keeps it
// in; with whiteTransparent, every white pixel made transparent white.
QImage Decoded(const QString &baseName, bool whiteTransparent) {
  const QImage png(kResources + QLatin1Char('/') + baseName + u".png"_s);
  if (png.isNull())
    return {};
  QImage image =
      png.convertToFormat(png.hasAlphaChannel() || whiteTransparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (whiteTransparent) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu)
          image.setPixel(x, y, qRgba(255, 255, 255, 0));
  }
  return image;
}

// Where two images differ, as the words QImage holds; empty when they agree
// in format, size and every pixel.
QString Difference(const QImage &actual, const QImage &expected) {
  if (actual.format() != expected.format())
    return u"format %1, expected %2"_s.arg(int(actual.format())).arg(int(expected.format()));
  if (actual.size() != expected.size())
    return u"%1x%2, expected %3x%4"_s.arg(actual.width())
        .arg(actual.height())
        .arg(expected.width())
        .arg(expected.height());
  for (int y = 0; y < actual.height(); ++y) {
    const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
    const auto *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
    for (int x = 0; x < actual.width(); ++x)
      if (a[x] != e[x])
        return u"pixel (%1, %2) is %3, expected %4"_s.arg(x)
            .arg(y)
            .arg(a[x], 8, 16, QLatin1Char('0'))
            .arg(e[x], 8, 16, QLatin1Char('0'));
  }
  return {};
}

int TransparentPixels(const QImage &image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      count += qAlpha(image.pixel(x, y)) == 0 ? 1 : 0;
  return count;
}

// A deep copy of a picture's raw bytes, as the resources hold them.
QByteArray RawBytes(const QString &baseName) {
  const QByteArray bytes = QResource(QelPictureResource(baseName)).uncompressedData();
  return QByteArray(bytes.constData(), bytes.size());
}

QByteArray WithWord(QByteArray bytes, int index, quint32 value) {
  qToLittleEndian<quint32>(value, bytes.data() + 4 * index);
  return bytes;
}

} // namespace

class TestWidgetsPictures : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    // Registers the resources.
    QVERIFY(!QelPicture(u"DT"_s).isNull());
  }

  // One raw picture for every PNG, and none left over from a PNG since gone.
  void everyPngIsEmbeddedOnce() {
    const QStringList pngs = PngBaseNames();
    QVERIFY(pngs.size() >= 20);
    QStringList embedded;
    for (const QString &file : QDir(u":/pictures"_s).entryList(QDir::Files, QDir::Name)) {
      QVERIFY2(file.endsWith(u".pix"_s), qPrintable(file));
      embedded << file.chopped(4);
    }
    QCOMPARE(embedded, pngs);
  }

  void everyPictureHasThePixelsOfItsPng_data() {
    QTest::addColumn<QString>("baseName");
    for (const QString &name : PngBaseNames())
      QTest::newRow(qPrintable(name)) << name;
  }
  void everyPictureHasThePixelsOfItsPng() {
    QFETCH(QString, baseName);
    const QImage expected = Decoded(baseName, false);
    QVERIFY(!expected.isNull());
    const QImage loaded = QelPicture(baseName);
    QVERIFY2(!loaded.isNull(), "not embedded, or rejected by the loader");
    const QString difference = Difference(loaded, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Stored as it is, so that loading copies the pixels and inflates nothing.
    const QResource resource(QelPictureResource(baseName));
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
  }

  // Opaque and transparent pictures both, with white to make transparent;
  // the opaque picture stays opaque once its transparent twin is cached.
  void whiteTurnsTransparentOnlyWhenAsked_data() {
    QTest::addColumn<QString>("baseName");
    QTest::newRow("opaque logo") << u"HalvexLogo200x200"_s;
    QTest::newRow("opaque backdrop") << u"QelAboutBkgNew550x350"_s;
    QTest::newRow("symbol with transparency") << u"alphaBeta"_s;
    QTest::newRow("clock face") << u"clock4"_s;
  }
  void whiteTurnsTransparentOnlyWhenAsked() {
    QFETCH(QString, baseName);
    const QImage expected = Decoded(baseName, true);
    QVERIFY(!expected.isNull());
    const QImage opaque = Decoded(baseName, false);
    QVERIFY2(TransparentPixels(expected) > TransparentPixels(opaque), "no white to make transparent");

    const QImage loaded = QelPicture(baseName, true);
    QString difference = Difference(loaded, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(QelPicture(baseName, true), loaded); // from the cache
    difference = Difference(QelPicture(baseName), opaque);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
  }

  void aMissingPictureIsNull() {
    QVERIFY(QelPicture(u"noSuchPicture"_s).isNull());
    QVERIFY(QelPicture(u"noSuchPicture"_s, true).isNull());
    QVERIFY(QelPicture(QString()).isNull());
  }

  // Damaged raw bytes give a null image, never a crash or a read past their
  // end. DT is 30 x 20 and has transparency.
  void damagedBytesGiveANullImage_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = RawBytes(u"DT"_s);
    const int header = kRawPictureHeaderBytes;
    QCOMPARE(good.size(), header + 30 * 20 * 4);
    QFile png(kResources + u"/DT.png"_s);
    QVERIFY(png.open(QIODevice::ReadOnly));

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header cut short") << good.left(header - 1);
    QTest::newRow("header alone") << good.left(header);
    QTest::newRow("the PNG itself") << png.readAll();
    QTest::newRow("bad magic") << WithWord(good, 0, kRawPictureMagic ^ 0x20u);
    QTest::newRow("last byte missing") << good.chopped(1);
    QTest::newRow("last line missing") << good.chopped(30 * 4);
    QTest::newRow("a byte too many") << QByteArray(good + '\0');
    QTest::newRow("width larger than the pixels") << WithWord(good, 1, 31);
    QTest::newRow("height larger than the pixels") << WithWord(good, 2, 21);
    QTest::newRow("no width") << WithWord(WithWord(good.left(header), 1, 0), 4, 0);
    QTest::newRow("no height") << WithWord(good.left(header), 2, 0);
    QTest::newRow("negative width") << WithWord(good, 1, quint32(-30));
    QTest::newRow("negative height") << WithWord(good, 2, quint32(-20));
    // Sizes whose pixel count wraps a 32-bit count to what the bytes hold.
    QTest::newRow("huge sides") << WithWord(WithWord(WithWord(good.left(header), 1, 0x10000u), 2, 0x10000u), 4,
                                            0x40000u);
    QTest::newRow("line length times height wraps to nothing")
        << WithWord(WithWord(WithWord(good.left(header), 1, 1), 2, 16384), 4, 0x40000u);
    // Lines shorter than a row of pixels, and the bytes no more than that.
    QTest::newRow("lines shorter than the width") << WithWord(good.left(header + 20 * 29 * 4), 4, 29 * 4);
    QTest::newRow("premultiplied format") << WithWord(good, 3, QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("8-bit format") << WithWord(good, 3, QImage::Format_Indexed8);
    QTest::newRow("format out of range") << WithWord(good, 3, 0xFFFFu);
  }
  void damagedBytesGiveANullImage() {
    QFETCH(QByteArray, bytes);
    QVERIFY(QelPictureFromBytes(bytes).isNull());
  }

  // The resource data has no alignment; the image owns its pixels, and
  // longer lines than the width are read line by line.
  void bytesAnywhereDecodeToTheirOwnImage() {
    const QImage expected = QelPicture(u"DT"_s);
    const QByteArray good = RawBytes(u"DT"_s);
    for (int offset = 1; offset < 4; ++offset) {
      auto buffer = std::make_unique<QByteArray>(QByteArray(offset, 'x') + good);
      const QImage loaded = QelPictureFromBytes(QByteArray::fromRawData(buffer->constData() + offset, good.size()));
      buffer->fill('\xAB');
      buffer.reset();
      const QString difference = Difference(loaded, expected);
      QVERIFY2(difference.isEmpty(), qPrintable(u"at offset %1: "_s.arg(offset) + difference));
    }

    // The same pixels with four bytes of padding after every line.
    QByteArray padded = WithWord(good.left(kRawPictureHeaderBytes), 4, 31 * 4);
    for (int y = 0; y < 20; ++y)
      padded += good.mid(kRawPictureHeaderBytes + y * 30 * 4, 30 * 4) + QByteArray(4, '\x55');
    const QString difference = Difference(QelPictureFromBytes(padded), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
  }
};

QTEST_MAIN(TestWidgetsPictures)
#include "test_widgets_pictures.moc"
