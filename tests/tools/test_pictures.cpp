// The picture generator draws every picture the resource file lists, at the
// size of the picture the program ships under that name.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kResources = QStringLiteral(QEL_SOURCE_DIR "/resources");

// The files the resource file lists, in its order.
QStringList ListedFiles() {
  QFile qrc(kResources + QStringLiteral("/qel.qrc"));
  if (!qrc.open(QIODevice::ReadOnly))
    return {};
  QStringList files;
  QXmlStreamReader xml(&qrc);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("file"))
      files << xml.readElementText().trimmed();
  }
  return xml.hasError() ? QStringList() : files;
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
  void everyListedPictureIsDrawnAtTheShippedSize() {
    const QStringList listed = ListedFiles();
    QVERIFY(listed.size() >= 20);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QCOMPARE(Generate({out.path()}), 0);

    for (const QString &file : listed) {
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
    // Nothing drawn that the program does not list, and no shipped picture
    // that the generator does not draw.
    QStringList drawnFiles = QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    QStringList shippedFiles = QDir(kResources).entryList({QStringLiteral("*.png")}, QDir::Files);
    QStringList sorted = listed;
    sorted.sort();
    drawnFiles.sort();
    shippedFiles.sort();
    QCOMPARE(drawnFiles, sorted);
    QCOMPARE(shippedFiles, sorted);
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
