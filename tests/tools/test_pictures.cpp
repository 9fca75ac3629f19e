// The picture generator draws every picture the program ships (the PNG files
// in resources/, from which the build makes its resources), at the size of
// the shipped picture of that name.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kResources = QStringLiteral(QEL_SOURCE_DIR "/resources");

// The pictures the program ships, by file name, sorted.
QStringList ShippedFiles() {
  QStringList files = QDir(kResources).entryList({QStringLiteral("*.png")}, QDir::Files);
  files.sort();
  return files;
}

// Runs the generator; its exit status, or -1 when it did not finish in time.
int Generate(const QStringList &arguments) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QStringLiteral(QEL_PICTURE_GENERATOR), arguments);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
    return -1;
  }
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestPictures : public QObject {
  Q_OBJECT

private slots:
  void everyShippedPictureIsDrawnAtItsSize() {
    const QStringList shippedFiles = ShippedFiles();
    QVERIFY(shippedFiles.size() >= 20);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QCOMPARE(Generate({out.path()}), 0);

    for (const QString &file : shippedFiles) {
      const QImage shipped(kResources + QLatin1Char('/') + file);
      const QImage drawn(out.filePath(file));
      QVERIFY2(!shipped.isNull(), qPrintable(file + QStringLiteral(": not shipped")));
      QVERIFY2(!drawn.isNull(), qPrintable(file + QStringLiteral(": not drawn")));
      QVERIFY2(drawn.size() == shipped.size(), qPrintable(QStringLiteral("%1: drawn %2x%3, shipped %4x%5")
                                                              .arg(file)
                                                              .arg(drawn.width())
                                                              .arg(drawn.height())
                                                              .arg(shipped.width())
                                                              .arg(shipped.height())));
      QVERIFY2(drawn.hasAlphaChannel() == shipped.hasAlphaChannel(),
               qPrintable(file + QStringLiteral(": transparency differs from the shipped picture")));
    }
    // Nothing drawn that the program does not ship, and no shipped picture
    // that the generator does not draw.
    QStringList drawnFiles = QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    drawnFiles.sort();
    QCOMPARE(drawnFiles, shippedFiles);
  }

  void wrongCallsAreRefused() {
    QCOMPARE(Generate({}), 2);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QCOMPARE(Generate({out.filePath(QStringLiteral("missing"))}), 2);
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("missing"))));
  }

  void anUnwritablePictureFailsTheRun() {
    QTemporaryDir out;
    QVERIFY(out.isValid());
    // A folder in a picture's place: that one cannot be written, the others are.
    QVERIFY(QDir(out.path()).mkdir(QStringLiteral("clock4.png")));
    QCOMPARE(Generate({out.path()}), 1);
    QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("alphaBeta.png"))));
  }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
