/*
 * Checks that window positions agree between the adapter, the positions record and a real QWidget.
 * One test moves a widget through its adapter and reads the geometry back; the other registers an
 * adapter, runs Init and compares the record with the screen and the widget's frame.
 */
#include "testsupport.h"

#include "widgets/windowadapter.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

// Where the window positions record meets real windows and the screen.
class TestWindowAdapter : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs this after each test function, even a failed one; the accessor registered below
  // refers to an adapter local to its test.
  void cleanup() {
    WindowsStateClass::SetWindowAccessor(QelWindowId::Graphs, nullptr);
    WindowsStateClass::SetScreenSource(nullptr);
  }

  void widgetAdapterMovesContentAndBounds() {
    QWidget widget;
    widget.setMinimumSize(490, 560);
    widget.setGeometry(100, 100, 600, 600);
    WidgetWindowAdapter<QWidget> w(&widget);
    w.SetTop(150);
    w.SetLeft(60);
    QCOMPARE(widget.geometry(), QRect(60, 150, 600, 600));
    QCOMPARE(w.MinWidth(), 490);
    // Measured, not assumed, since frame sizes vary by platform: with a 30-pixel title bar, bounds
    // starting at 30 put the content's top at 60.
    const int titleBar = w.Top() - w.Bounds().top();
    const int frameExtra = w.Bounds().height() - w.Height();
    w.SetBounds(QRect(20, 30, w.Bounds().width(), 700));
    QCOMPARE(w.Bounds().topLeft(), QPoint(20, 30));
    QCOMPARE(w.Top(), 30 + titleBar);
    QCOMPARE(w.Height(), 700 - frameExtra);
  }

  // A registered window is placed on the primary screen: the record reads
  // its geometry, and reaches the window through the accessor.
  void registeredWindowIsPlacedOnThePrimaryScreen() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(PrimaryScreenGeometry().full, screen->geometry());
    QCOMPARE(PrimaryScreenGeometry().available, screen->availableGeometry());

    QWidget widget;
    widget.setGeometry(5, 5, 300, 200);
    WidgetWindowAdapter<QWidget> adapter(&widget);
    RegisterPositionedWindow(QelWindowId::Graphs, [&adapter] { return &adapter; });
    WindowsStateClass s;
    s.Init();
    const QRect available = screen->availableGeometry();
    // The edge is exclusive: left 0 and width 1920 give 1920, where QRect::right() would give
    // 1919.
    QCOMPARE(s.mainScreenRight, available.left() + available.width());
    QCOMPARE(s.mainScreenBottom, available.top() + available.height());
    QCOMPARE(widget.frameGeometry().topLeft(), QPoint(s.PlotWndwLeft, s.PlotWndwTop));
  }
};

QTEST_MAIN(TestWindowAdapter)
#include "test_windowadapter.moc"
