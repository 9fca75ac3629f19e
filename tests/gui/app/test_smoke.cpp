#include "testsupport.h"

#include "platform/version.h"

#include <QtTest>

class TestSmoke : public QObject {
  Q_OBJECT
private slots:
  void versionNumber() { QCOMPARE(QelVersion::kV, 174); }
  void fakeUiRecordsMessages() {
    TestEnv env;
    MsgBox(QStringLiteral("hello"));
    Beep();
    QCOMPARE(env.ui.messages, QStringList{QStringLiteral("hello")});
    QCOMPARE(env.ui.beeps, 1);
  }
};

QTEST_MAIN(TestSmoke)
#include "test_smoke.moc"
