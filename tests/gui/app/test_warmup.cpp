#include "app/warmup.h"

#include <QElapsedTimer>
#include <QFontDatabase>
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
};

QTEST_MAIN(TestWarmUp)
#include "test_warmup.moc"
