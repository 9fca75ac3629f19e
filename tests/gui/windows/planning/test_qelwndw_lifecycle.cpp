#include "app/app.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"

#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/restore.h"
#include "services/planevents.h"
#include "state/globals.h"

#include <QtTest>

class TestQelWndwLifecycle : public QObject {
  Q_OBJECT
private slots:
  void frameAndOpen() {
    TestEnv env;
    ResetProgramState();
    gVersion.clear();
    QelWndw &w = QelWndw::instance();
    QCOMPARE(w.objectName(), QStringLiteral("QelWndw"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Qel"));
    // The controls' area keeps its size; a menu bar inside the window adds
    // its own height above it.
    QCOMPARE(w.centralWidget()->size(), QSize(1000, 680));
    QCOMPARE(w.width(), 1000);
    QCOMPARE(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags f = w.windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(f & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    // The Open event ran once, on creation.
    QCOMPARE(gVersion, QStringLiteral("Version 1.7.4"));
    QVERIFY(QFileInfo::exists(RestoreFilePath()));
    QCOMPARE(&QelWndw::instance(), &w);
    // What the positions record sees is the content area.
    w.move(40, 50);
    QCOMPARE(w.Positioned()->Width(), 1000);
    QCOMPARE(w.Positioned()->Left(), w.geometry().left());
    delete &w;
    QVERIFY(!QelWndw::exists());
  }

  // The window opens on the restored plan's model, with the biology group
  // set for it.
  void opensOnTheRestoredModel() {
    TestEnv env;
    ResetProgramState();
    EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
    QVERIFY(WritePlan(RestoreFilePath()));
    ResetProgramState();
    QelWndw &w = QelWndw::instance();
    QCOMPARE(PlanBio().gModel, 1);
    QCOMPARE(w.BioModelMenu()->currentText(), QStringLiteral("TDF"));
    QVERIFY(!w.AcuteBtn()->isEnabled());
    QVERIFY(!w.LateBtn()->isEnabled());
    delete &w;
  }

  // A save elsewhere names the window after the file, through the open plan;
  // once the window is gone, a save names nothing.
  void titleFollowsSavesThroughTheHub() {
    TestEnv env;
    QelApp app;
    ResetProgramState();
    QelWndw &w = QelWndw::instance();
    OpenPlan::Get().NoteSaved(SavedTo::File, QStringLiteral("Smith.qel"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Qel: Smith.qel"));
    delete &w;
    OpenPlan::Get().NoteSaved(SavedTo::File, QStringLiteral("Smith.qel"));
    QVERIFY(!QelWndw::exists());
  }
};

QTEST_MAIN(TestQelWndwLifecycle)
#include "test_qelwndw_lifecycle.moc"
