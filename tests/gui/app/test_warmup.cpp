#include "app/warmup.h"
#include "workcount.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QSqlDatabase>
#include <QtTest>

// The main thread waits for the warm-up's reading of the font configuration
// before its first font, and never longer than the warm-up runs. Whether a
// wait blocked is counted, not timed: a busy machine makes no call slow
// enough to fail.
class TestWarmUp : public QObject {
  Q_OBJECT
private slots:
  void waitsOnlyWhileAWarmUpRuns() {
    WaitForFontConfiguration(); // its code paged in, so that only a wait can block
    qint64 waits = WaitsOfThisThread();
    WaitForFontConfiguration(); // none runs: at once
    QCOMPARE(WaitsOfThisThread() - waits, qint64(0));

    {
      const StartUpWarmUp warmUp;
      WaitForFontConfiguration();
      // It returned because the configuration had been read, not at its
      // limit: a second wait finds it read and does not block.
      waits = WaitsOfThisThread();
      WaitForFontConfiguration();
      QCOMPARE(WaitsOfThisThread() - waits, qint64(0));
      // Fonts are usable at once after it.
      QVERIFY(!QFontDatabase::families().isEmpty());
    }
    waits = WaitsOfThisThread();
    WaitForFontConfiguration(); // the warm-up has ended: at once again
    QCOMPARE(WaitsOfThisThread() - waits, qint64(0));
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
