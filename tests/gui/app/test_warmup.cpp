#include "app/warmup.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QSqlDatabase>
#include <QtTest>

// The main thread waits for the warm-up's reading of the font configuration
// before its first font, and never longer than the warm-up runs.
class TestWarmUp : public QObject {
  Q_OBJECT
private slots:
  void waitsOnlyWhileAWarmUpRuns() {
    QElapsedTimer t;
    t.start();
    WaitForFontConfiguration(); // none runs: at once
    QVERIFY(t.elapsed() < 100);

    {
      const StartUpWarmUp warmUp;
      t.restart();
      WaitForFontConfiguration();
      QVERIFY2(t.elapsed() < 2000, "the wait ran into its limit");
      // Fonts are usable at once after it.
      QVERIFY(!QFontDatabase::families().isEmpty());
    }
    t.restart();
    WaitForFontConfiguration(); // the warm-up has ended: at once again
    QVERIFY(t.elapsed() < 100);
  }

  // The application's part runs beside the main thread and is over when it
  // is gone: what it warmed up is there, and the main thread, using fonts
  // and image plug-ins all the while, never waits on it for long.
  void applicationPartEndsWithItsObject() {
    QElapsedTimer t;
    t.start();
    {
      const StartUpWarmUp warmUp;
      const ApplicationWarmUp applicationWarmUp;
      QImage picture(64, 16, QImage::Format_RGB32);
      picture.fill(Qt::white);
      QPainter painter(&picture);
      painter.drawText(picture.rect(), QStringLiteral("Qel 0.5"));
      QVERIFY(!QImageReader::supportedImageFormats().isEmpty());
    }
    QVERIFY2(t.elapsed() < 5000, "the warm-up outlived its time");
    QVERIFY(!QFontDatabase::families().isEmpty());
    QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")));
  }
};

QTEST_MAIN(TestWarmUp)
#include "test_warmup.moc"
