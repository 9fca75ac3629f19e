// The application's actions by name: what is registered runs, buttons follow
// whether anything is, and a registration can be put back.

#include "services/appactions.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestAppActions : public QObject {
  Q_OBJECT
private slots:
  void oneActionPerName() {
    QAction *a = AppActions::Get(QStringLiteral("SomeWndw"));
    QVERIFY(a);
    QCOMPARE(AppActions::Get(QStringLiteral("SomeWndw")), a);
    QVERIFY(AppActions::Get(QStringLiteral("OtherWndw")) != a);
    QCOMPARE(a->objectName(), QStringLiteral("SomeWndw"));
  }

  // Nothing registered: disabled, and triggering does nothing. Registered:
  // enabled, and each trigger runs it once. Registering again hands back
  // what was there, which can be put back.
  void registerAndTrigger() {
    const QString name = QStringLiteral("CountWndw");
    QVERIFY(!AppActions::IsAvailable(name));
    QVERIFY(!AppActions::Trigger(name));
    int first = 0, second = 0;
    QVERIFY(!AppActions::Register(name, [&first] { ++first; }));
    QVERIFY(AppActions::IsAvailable(name));
    QVERIFY(AppActions::Trigger(name));
    AppActions::Get(name)->trigger();
    QCOMPARE(first, 2);

    const AppActions::Run before = AppActions::Register(name, [&second] { ++second; });
    QVERIFY(AppActions::Trigger(name));
    QCOMPARE(second, 1);
    QCOMPARE(first, 2);
    AppActions::Register(name, before);
    QVERIFY(AppActions::Trigger(name));
    QCOMPARE(first, 3);

    AppActions::Register(name, nullptr);
    QVERIFY(!AppActions::IsAvailable(name));
    QVERIFY(!AppActions::Trigger(name));
    QCOMPARE(first, 3);
  }

  // What runs may replace itself: the run in progress finishes, the next
  // trigger runs the new one.
  void replacedWhileRunning() {
    const QString name = QStringLiteral("SelfWndw");
    QStringList runs;
    AppActions::Register(name, [&runs, name] {
      runs << QStringLiteral("old");
      AppActions::Register(name, [&runs] { runs << QStringLiteral("new"); });
      runs << QStringLiteral("old done");
    });
    QVERIFY(AppActions::Trigger(name));
    QVERIFY(AppActions::Trigger(name));
    QCOMPARE(runs, (QStringList{u"old"_s, u"old done"_s, u"new"_s}));
    AppActions::Register(name, nullptr);
  }

  // A button follows the action, registered before or after it was made,
  // and stops following once it is gone.
  void buttonsFollow() {
    const QString name = QStringLiteral("ButtonWndw");
    auto *early = new QPushButton;
    AppActions::FollowEnabled(early, name);
    QVERIFY(!early->isEnabled());
    int opened = 0;
    AppActions::Register(name, [&opened] { ++opened; });
    QVERIFY(early->isEnabled());
    QPushButton late;
    AppActions::FollowEnabled(&late, name);
    QVERIFY(late.isEnabled());
    delete early;
    AppActions::Register(name, nullptr);
    QVERIFY(!late.isEnabled());
    QCOMPARE(opened, 0);
  }
};

QTEST_MAIN(TestAppActions)
#include "test_appactions.moc"
