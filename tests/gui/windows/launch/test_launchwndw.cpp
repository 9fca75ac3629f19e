#include "guisupport.h"
#include "windows/launch/launchwndw.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

struct PaintCounter : QObject {
  explicit PaintCounter(QWidget *w) : widget(w) { widget->installEventFilter(this); }
  ~PaintCounter() override { widget->removeEventFilter(this); }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == widget && event->type() == QEvent::Paint)
      ++count;
    return false;
  }
  QWidget *widget;
  int count = 0;
};

} // namespace

class TestLaunchWndw : public QObject {
  Q_OBJECT
private slots:
  void controlsMatchTheTable() {
    LaunchWndw &w = LaunchWndw::instance();
    const QList<ExpectedControl> expected = {
        {"Message", "QLabel", QRect(20, 186, 460, 20), "", 12},
    };
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&w, expected));
    QCOMPARE(w.Message()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(w.Message()->palette().color(QPalette::WindowText), QColor(Qt::black));
  }

  void frame() {
    LaunchWndw &w = LaunchWndw::instance();
    QCOMPARE(w.objectName(), QStringLiteral("LaunchWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Qel"));
    QCOMPARE(w.size(), QSize(500, 225));
    QCOMPARE(w.minimumSize(), w.maximumSize()); // cannot be resized
    QVERIFY(!w.isVisible());                    // hidden until start-up shows it
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(!(f & Qt::WindowCloseButtonHint));
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QCOMPARE(&LaunchWndw::instance(), &w);
  }

  // Start-up keeps the event loop busy: the line must be painted before
  // ShowMessage returns.
  void messagesRepaintAtOnceAndAreReported() {
    LaunchWndw &w = LaunchWndw::instance();
    QSignalSpy spy(&w, &LaunchWndw::Updated);
    w.show();
    w.UpdateWindow();
    PaintCounter label(w.Message());
    w.ShowMessage(QStringLiteral("Loading biology data"));
    QVERIFY(label.count >= 1);
    QCOMPARE(w.Message()->text(), QStringLiteral("Loading biology data"));
    QCOMPARE(spy.count(), 2);
    spy.removeFirst();
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Loading biology data"));
    w.hide();
  }

  void galleryShowsTheBackdropAndTheLine() {
    LaunchWndw &w = LaunchWndw::instance();
    w.Message()->setText(QStringLiteral("Loading holidays"));
    const QString path = RenderToGallery(&w);
    QVERIFY(!path.isEmpty());
    const QImage img(path);
    QCOMPARE(img.size(), QSize(500, 225));
    // The backdrop is drawn (a dark top, not a blank window) and the line
    // of text shows in black on its light band.
    QVERIFY(qGray(img.pixel(10, 10)) < 128);
    bool dark = false;
    for (int x = 20; x < 140 && !dark; ++x)
      for (int y = 188; y < 204 && !dark; ++y)
        dark = qGray(img.pixel(x, y)) < 80;
    QVERIFY2(dark, "no text in the message line");
  }
};

QTEST_MAIN(TestLaunchWndw)
#include "test_launchwndw.moc"
