#include "widgets/sheet.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

int gOpened = 0;
int gCancelled = 0;

// A sheet with a field and a Cancel button, as the program's sheets have,
// counting how often it was opened and cancelled.
class ProbeSheet : public Sheet {
public:
  static ProbeSheet *instance(QWidget *parent);
  static ProbeSheet *current();
  ~ProbeSheet() override;

  void Event_Open() { ++gOpened; }

  QLineEdit *field = new QLineEdit(this);
  QPushButton *cancel = new QPushButton(u"Cancel"_s, this);

protected:
  void CancelSheet() override {
    ++gCancelled;
    done(QDialog::Rejected);
  }

private:
  explicit ProbeSheet(QWidget *parent) : Sheet(parent, u"ProbeSheet"_s, u"Probe"_s, QSize(300, 120)) {
    field->setGeometry(10, 10, 100, 20);
    cancel->setGeometry(10, 60, 80, 20);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { CancelSheet(); });
  }
};

OpenSheet<ProbeSheet> gProbe;

ProbeSheet *ProbeSheet::instance(QWidget *parent) {
  return gProbe.Get([parent] { return new ProbeSheet(parent); });
}
ProbeSheet *ProbeSheet::current() { return gProbe.Current(); }
ProbeSheet::~ProbeSheet() { gProbe.Forget(this); }

} // namespace

class TestSheet : public QObject {
  Q_OBJECT
  std::unique_ptr<QMainWindow> mOpener;

  ProbeSheet *OpenShown() {
    ProbeSheet *s = ProbeSheet::instance(mOpener.get());
    s->open();
    if (!QTest::qWaitForWindowExposed(s))
      return nullptr;
    return s;
  }

private slots:
  void init() {
    gOpened = gCancelled = 0;
    mOpener = std::make_unique<QMainWindow>();
    mOpener->resize(600, 400);
    mOpener->show();
    QVERIFY(QTest::qWaitForWindowExposed(mOpener.get()));
  }
  void cleanup() {
    delete ProbeSheet::current();
    mOpener.reset();
  }

  // Fixed size, window-modal over its opener, with a title bar and none of
  // the frame's buttons.
  void frame() {
    ProbeSheet *s = OpenShown();
    QVERIFY(s);
    QCOMPARE(s->objectName(), u"ProbeSheet"_s);
    QCOMPARE(s->windowTitle(), u"Probe"_s);
    QCOMPARE(s->parentWidget(), static_cast<QWidget *>(mOpener.get()));
    QCOMPARE(s->size(), QSize(300, 120));
    QCOMPARE(s->minimumSize(), s->maximumSize());
    QVERIFY(!s->isSizeGripEnabled());
    QCOMPARE(s->windowModality(), Qt::WindowModal);
    const Qt::WindowFlags flags = s->windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(s->testAttribute(Qt::WA_DeleteOnClose));
  }

  // One sheet at a time: asking again gives the open one, without opening it
  // again; once it is gone, the next request makes and opens a new one.
  void oneOpenSheet() {
    ProbeSheet *s = OpenShown();
    QVERIFY(s);
    QCOMPARE(ProbeSheet::instance(mOpener.get()), s);
    QCOMPARE(gOpened, 1);
    QPointer<ProbeSheet> gone(s);
    QTest::mouseClick(s->cancel, Qt::LeftButton);
    QTRY_VERIFY(gone.isNull());
    QCOMPARE(ProbeSheet::current(), nullptr);
    QVERIFY(OpenShown());
    QCOMPARE(gOpened, 2);
  }

  // Every way to dismiss the sheet is its Cancel, run once, and the sheet is
  // gone afterwards.
  void dismissalsCancel_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Cancel button") << 0;
    QTest::newRow("Escape in a field") << 1;
    QTest::newRow("window system closes it") << 2;
  }
  void dismissalsCancel() {
    QFETCH(int, way);
    ProbeSheet *s = OpenShown();
    QVERIFY(s);
    QPointer<ProbeSheet> sheet(s);
    if (way == 0) {
      QTest::mouseClick(s->cancel, Qt::LeftButton);
    } else if (way == 1) {
      s->field->setFocus();
      QTest::keyClicks(s->field, u"12"_s);
      QTest::keyClick(s->field, Qt::Key_Escape);
    } else {
      QCloseEvent close;
      QApplication::sendEvent(s, &close);
    }
    QTRY_VERIFY(sheet.isNull());
    QCOMPARE(gCancelled, 1);
    QCOMPARE(ProbeSheet::current(), nullptr);
  }
};

QTEST_MAIN(TestSheet)
#include "test_sheet.moc"
