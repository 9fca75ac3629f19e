// Plan files handed over by a second Qel of the same user: taken from the
// folder at once, opened only once nothing the user has open would go on
// with a plan that is gone, asked about once, and never trusted. And the
// lock a crash on another computer left behind.

#include "app/app.h"
#include "app/singleinstance.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/biology/biologywndw.h"
#include "windows/esc/escwndw.h"
#include "windows/launch/launchwndw.h"
#include "windows/planning/patientinfodialog.h"
#include "windows/planning/qelwndw.h"

#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/restore.h"
#include "platform/appfolders.h"
#include "state/appdb.h"
#include "widgets/dialogseam.h"

#include <QDir>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Typed at the end of what a field shows, as a user who clicks after it.
void Append(QLineEdit *field, const QString &text) {
  field->setFocus();
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClicks(field, text);
}

// The first Qel of the user, started as main starts it: the lock taken, then
// start-up.
struct FirstProgram {
  std::unique_ptr<QelApp> app;
  std::unique_ptr<SingleInstance> guard;

  void Start() {
    app = std::make_unique<QelApp>();
    guard = std::make_unique<SingleInstance>(AppFolders::PreferencesFolder());
    QVERIFY(guard->First());
    QVERIFY(!SettleOtherInstance(*guard, *app, {}));
    app->Event_Open();
  }
  ~FirstProgram() {
    if (BiologyWndw::current())
      delete BiologyWndw::current();
    if (PatientWndw::exists())
      delete &PatientWndw::instance();
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    if (QelWndw::exists())
      delete &QelWndw::instance();
    delete &LaunchWndw::instance();
    if (app)
      app->Event_Close();
    AppDB().Init();
    guard.reset();
    app.reset();
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
  }
};

// A later Qel of the same user handing its files over; true when the first
// took them.
bool HandOver(const QStringList &files) {
  SingleInstance second(AppFolders::PreferencesFolder());
  return !second.First() && second.HandOver(files, 5000);
}

QString RequestFolderPath() { return SingleInstance::RequestFolderPath(AppFolders::PreferencesFolder()); }

// Answers the real message boxes as they come up, each by the script's
// entry for it (in order), or by its cancel button when the script has run
// out, and keeps their texts.
class BoxAnswerer : public QObject {
public:
  using Answer = std::function<void(QMessageBox *)>;
  explicit BoxAnswerer(QList<Answer> script) : mScript(std::move(script)) {
    connect(&mTimer, &QTimer::timeout, this, &BoxAnswerer::Look);
    mTimer.start(20);
  }
  QStringList seen;

  static void Click(QMessageBox *box, const QString &caption) {
    for (QAbstractButton *b : box->buttons())
      if (b->text() == caption) {
        QTest::mouseClick(b, Qt::LeftButton);
        return;
      }
    QFAIL(qPrintable(u"no button "_s + caption));
  }

private:
  void Look() {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || box == mAnswering || !box->isVisible())
      return;
    mAnswering = box;
    seen << box->text();
    if (!mScript.isEmpty())
      mScript.takeFirst()(box);
    else if (box->escapeButton())
      QTest::mouseClick(box->escapeButton(), Qt::LeftButton);
    else
      box->done(0);
  }
  QList<Answer> mScript;
  QTimer mTimer;
  QPointer<QMessageBox> mAnswering;
};

} // namespace

class TestHandOver : public QObject {
  Q_OBJECT
  std::unique_ptr<TestEnv> env;
  std::unique_ptr<FirstProgram> first;

  QString Patients(const QString &name) const { return env->AppPath(u"QelPatients/"_s + name); }
  // A plan of that patient, its first course of that alpha, in the patients
  // folder; the program's plan is left alone.
  QString WritePatient(const QString &name, double alpha = 0.3, const QString &stage = {}) {
    const OpenPlan plan;
    PlanFileParts parts = plan.FileParts();
    parts.plan.gPatient.name = name;
    parts.plan.gPatient.stage = stage;
    parts.plan.gCourse[0].include = true;
    parts.plan.gCourse[0].Alpha = alpha;
    const QString path = Patients(name + u".qel"_s);
    QDir().mkpath(QFileInfo(path).path());
    if (!WritePlanFile(path, parts))
      qWarning("the plan was not written");
    return path;
  }
  // The first program, started over plan X (alpha 0.3, stage "X"), which it
  // was handed on its command line.
  QelWndw &StartOverX() {
    const QString x = WritePatient(u"X"_s, 0.3, u"X"_s);
    first = std::make_unique<FirstProgram>();
    first->Start();
    first->app->Event_OpenDocument(x);
    QelWndw &w = QelWndw::instance();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
      qWarning("the planning window was not shown");
    if (PlanNow().gPatient.name != u"X"_s)
      qWarning("X was not opened");
    env->ui.Clear();
    return w;
  }

private slots:
  void init() {
    env = std::make_unique<TestEnv>();
    AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), env->AppFolder());
  }
  void cleanup() {
    first.reset();
    SetRestoreFileWritable(true);
    SingleInstance::HostName() = [] { return QSysInfo::machineHostName(); };
    UiSeam::Set(&env->ui);
    env.reset();
  }

  // The biology sheet's OK belongs to the plan it was opened on: a plan
  // handed over meanwhile waits, and gets none of X's values.
  void waitsForTheBiologySheet() {
    QelWndw &w = StartOverX();
    const QString y = WritePatient(u"Y"_s, 0.2);
    QTest::mouseClick(w.StdBiologyBtn(), Qt::LeftButton);
    BiologyWndw *sheet = BiologyWndw::current();
    QVERIFY(sheet);
    sheet->LQAlphaField()->setFocus();
    sheet->LQAlphaField()->selectAll();
    QTest::keyClicks(sheet->LQAlphaField(), u"0.45"_s);
    QTest::keyClick(sheet->LQAlphaField(), Qt::Key_Tab);

    QVERIFY(HandOver({y}));
    QTest::qWait(300);
    QCOMPARE(PlanNow().gPatient.name, u"X"_s);

    env->ui.dialogAnswers = {UiSeam::Button::Alternate}; // Don't Save
    QTest::mouseClick(sheet->PushButton1(), Qt::LeftButton);
    QTRY_COMPARE(PlanNow().gPatient.name, u"Y"_s);
    QCOMPARE(PlanNow().gCourse[0].Alpha, 0.2);
    // The sheet's OK changed X, so the question came, once, about X.
    QCOMPARE(env->ui.dialogs.size(), 1);
    QCOMPARE(env->ui.dialogs.first().message, u"The plan of X has changes that are not saved. Save them first?"_s);
  }

  // Patient Information edits a copy: under it the plan stays, its Cancel
  // writes nothing, and the plan handed over keeps its own fields.
  void waitsForPatientInformation() {
    QelWndw &w = StartOverX();
    const QString y = WritePatient(u"Y"_s, 0.2, u"T1 Y"_s);
    QTest::mouseClick(w.PatientInfoBtn(), Qt::LeftButton);
    PatientWndw &d = PatientWndw::instance();
    QTRY_VERIFY(d.isVisible());
    QTest::keyClicks(d.Stage(), u" more"_s);
    QTest::mouseClick(d.emailOK(), Qt::LeftButton);
    QCOMPARE(PlanNow().gPatient.stage, u"X"_s); // a copy until OK
    QVERIFY(PlanNow().gPatient.emailOK);

    QVERIFY(HandOver({y}));
    QTest::qWait(300);
    QCOMPARE(PlanNow().gPatient.name, u"X"_s);
    QTest::mouseClick(d.CancelBtn(), Qt::LeftButton);
    QTRY_COMPARE(PlanNow().gPatient.name, u"Y"_s);
    QCOMPARE(PlanNow().gPatient.stage, u"T1 Y"_s);
    QVERIFY(PlanNow().gPatient.emailOK);
    QVERIFY(env->ui.dialogs.isEmpty()); // Cancel changed nothing: nothing to ask
  }

  // Under a message box (Reset's question, with the program's real boxes),
  // the files wait until it is answered.
  void waitsForAMessageBox() {
    QelWndw &w = StartOverX();
    const QString y = WritePatient(u"Y"_s);
    DialogSeam real;
    UiSeam::Set(&real);
    bool handed = false;
    QString under;
    BoxAnswerer answers({[&](QMessageBox *box) {
      handed = HandOver({y});
      QTest::qWait(300);
      under = PlanNow().gPatient.name;
      BoxAnswerer::Click(box, u"No"_s);
    }});
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    QVERIFY(handed);
    QCOMPARE(under, u"X"_s);
    QTRY_COMPARE(PlanNow().gPatient.name, u"Y"_s);
    QCOMPARE(answers.seen, QStringList{u"You are about to reset the calculators to default conditions. Proceed?"_s});
  }

  // Files handed over while the question about X is up join what it asks
  // about: one question, then every file in order.
  void handedOverDuringTheQuestion() {
    QelWndw &w = StartOverX();
    const QString y = WritePatient(u"Y"_s);
    const QString z = WritePatient(u"Z"_s);
    Append(w.PatientName(), u"2"_s);
    DialogSeam real;
    UiSeam::Set(&real);
    QSignalSpy opened(&OpenPlan::Get(), &OpenPlan::opened);
    bool handedDuring = false;
    BoxAnswerer answers({[&](QMessageBox *box) {
      handedDuring = HandOver({z});
      BoxAnswerer::Click(box, u"Don't Save"_s);
    }});
    QVERIFY(HandOver({y}));
    QTRY_COMPARE(PlanNow().gPatient.name, u"Z"_s);
    QVERIFY(handedDuring);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(answers.seen, QStringList{u"The plan of X2 has changes that are not saved. Save them first?"_s});
    QVERIFY(!OpenPlan::Get().HasUnsavedChanges());
  }

  // Cancel keeps the plan, and drops what was handed over with it.
  void cancelKeepsThePlan() {
    QelWndw &w = StartOverX();
    const QString y = WritePatient(u"Y"_s);
    Append(w.PatientName(), u"2"_s);
    env->ui.dialogAnswers = {UiSeam::Button::Cancel};
    QVERIFY(HandOver({y}));
    QTRY_COMPARE(env->ui.dialogs.size(), 1);
    QTest::qWait(300);
    QCOMPARE(PlanNow().gPatient.name, u"X2"_s);
    QVERIFY(OpenPlan::Get().HasUnsavedChanges());
  }

  // Many files in one request: one question before the first, the missing
  // ones told in one message, the others opened in order.
  void manyFilesOneQuestionOneMessage() {
    QelWndw &w = StartOverX();
    const QString y = WritePatient(u"Y"_s);
    const QString z = WritePatient(u"Z"_s);
    Append(w.PatientName(), u"2"_s);
    QStringList files{y};
    for (int i = 0; i < 300; ++i)
      files << Patients(u"gone%1.qel"_s.arg(i));
    files << z;
    QSignalSpy opened(&OpenPlan::Get(), &OpenPlan::opened);
    env->ui.dialogAnswers = {UiSeam::Button::Alternate};
    QVERIFY(HandOver(files));
    QTRY_COMPARE(PlanNow().gPatient.name, u"Z"_s);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(env->ui.dialogs.size(), 1);
    QCOMPARE(env->ui.messages.size(), 1);
    const QString told = env->ui.messages.first();
    QVERIFY2(told.startsWith(u"300 plan files were not opened:\n"_s), qPrintable(told.left(200)));
    QVERIFY(told.contains(QDir::toNativeSeparators(Patients(u"gone0.qel"_s))));
    QVERIFY(told.endsWith(u"\nand 280 more."_s));
  }

  // What no request may be: each is refused whole, told once, never read
  // beyond its bound, and taken out of the folder; a good request after it
  // still opens.
  void hostileRequests_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("link to a file of paths") << "link";
    QTest::newRow("50 MB line") << "long line";
    QTest::newRow("line of 4,097 bytes") << "line";
    QTest::newRow("1,001 files") << "many";
    QTest::newRow("a pipe") << "pipe";
  }
  void hostileRequests() {
    QFETCH(QString, what);
    StartOverX();
    const QString y = WritePatient(u"Y"_s);
    const QString z = WritePatient(u"Z"_s);
    const QString entry = QDir(RequestFolderPath()).filePath(u"hostile.request"_s);
    QTemporaryDir outside;
    if (what == u"zero"_s) {
      QVERIFY(QFile::link(u"/dev/zero"_s, entry));
    } else if (what == u"link"_s) {
      const QString paths = outside.filePath(u"paths.txt"_s);
      WriteBytes(paths, y.toUtf8());
      QVERIFY(QFile::link(paths, entry));
    } else if (what == u"long line"_s) {
      QFile f(outside.filePath(u"line.request"_s));
      QVERIFY(f.open(QIODevice::WriteOnly));
      const QByteArray chunk(1 << 20, 'a');
      for (int i = 0; i < 50; ++i)
        QCOMPARE(f.write(chunk), qint64(chunk.size()));
      f.close();
      QVERIFY(QFile::rename(f.fileName(), entry));
    } else if (what == u"line"_s) {
      WriteBytes(outside.filePath(u"x"_s), y.toUtf8() + '\n' + QByteArray(4097, '/'));
      QVERIFY(QFile::rename(outside.filePath(u"x"_s), entry));
    } else if (what == u"many"_s) {
      QStringList files;
      for (int i = 0; i < 1001; ++i)
        files << u"/a.qel"_s;
      WriteBytes(outside.filePath(u"x"_s), files.join(u'\n').toUtf8());
      QVERIFY(QFile::rename(outside.filePath(u"x"_s), entry));
    } else {
      QCOMPARE(::mkfifo(QFile::encodeName(entry).constData(), 0600), 0);
    }
    QSignalSpy opened(&OpenPlan::Get(), &OpenPlan::opened);
    QVERIFY(HandOver({z}));
    QTRY_COMPARE(PlanNow().gPatient.name, u"Z"_s);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(env->ui.messages, QStringList{QString::fromLatin1(kRequestRefusedMessage)});
    QVERIFY(!QFileInfo(entry).exists() && !QFileInfo(entry).isSymLink());
    QVERIFY(QFileInfo::exists(u"/dev/zero"_s));
    if (what == u"link"_s)
      QVERIFY(QFileInfo::exists(outside.filePath(u"paths.txt"_s)));
  }

  // A request folder that is a link: nothing behind it is touched, the user
  // is told once, and no later Qel hands anything to this one. A folder of
  // the user's own that others could read is narrowed, and only what is a
  // request leaves it.
  void requestFolder_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("link") << "link";
    QTest::newRow("another user's") << "owner";
    QTest::newRow("open to others") << "open";
  }
  void requestFolder() {
    QFETCH(QString, what);
    QTemporaryDir elsewhere;
    const QString folder = RequestFolderPath();
    QVERIFY(QDir().mkpath(AppFolders::PreferencesFolder()));
    const QString target = what == u"link"_s ? elsewhere.path() : folder;
    QVERIFY(QDir().mkpath(target));
    WriteBytes(QDir(target).filePath(u"keep.txt"_s), "precious");
    WriteBytes(QDir(target).filePath(u"left.request"_s), "/nowhere.qel");
    QVERIFY(QFile::link(u"/dev/zero"_s, QDir(target).filePath(u"zero.request"_s)));
    if (what == u"link"_s)
      QVERIFY(QFile::link(target, folder));
    else if (what == u"owner"_s)
      QCOMPARE(::chown(QFile::encodeName(folder).constData(), 4242, 4242), 0);
    else
      QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    first = std::make_unique<FirstProgram>();
    first->Start();
    const bool used = what == u"open"_s;
    const QStringList told = env->ui.messages.filter(u"cannot be handed to it"_s);
    QCOMPARE(told.size(), used ? 0 : 1);
    if (!used)
      QVERIFY2(told.first().contains(what == u"link"_s ? u"is a link"_s : u"belongs to another user"_s),
               qPrintable(told.first()));
    QVERIFY(QFileInfo::exists(QDir(target).filePath(u"keep.txt"_s)));
    QCOMPARE(QFileInfo::exists(QDir(target).filePath(u"left.request"_s)), !used);
    QCOMPARE(QFileInfo(QDir(target).filePath(u"zero.request"_s)).isSymLink(), !used);
    QVERIFY(QFileInfo::exists(u"/dev/zero"_s));
    if (used)
      QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther), 0);

    const QString y = WritePatient(u"Y"_s);
    QCOMPARE(HandOver({y}), used);
    if (used)
      QTRY_COMPARE(PlanNow().gPatient.name, u"Y"_s);
  }

  // A lock held in another computer's name cannot be told stale from here:
  // the user is asked, and may take it over; otherwise this Qel runs on its
  // own without writing the restore file, and waits for no one.
  void lockOfAnotherComputer_data() {
    QTest::addColumn<bool>("takeOver");
    QTest::newRow("taken over") << true;
    QTest::newRow("left") << false;
  }
  void lockOfAnotherComputer() {
    QFETCH(bool, takeOver);
    QVERIFY(QDir().mkpath(AppFolders::PreferencesFolder()));
    // Held by a Qel that the lock names on this computer's real name; this
    // program goes by another.
    QLockFile elsewhere(QDir(AppFolders::PreferencesFolder()).filePath(u"QelRunning.lock"_s));
    QVERIFY(elsewhere.tryLock(0));
    SingleInstance::HostName() = [] { return u"this-workstation"_s; };

    QelApp app;
    SingleInstance guard(AppFolders::PreferencesFolder());
    QVERIFY(!guard.First());
    QCOMPARE(guard.LockHolderHost(), QSysInfo::machineHostName());
    env->ui.dialogAnswers = {takeOver ? UiSeam::Button::Action : UiSeam::Button::Cancel};
    QVERIFY(!SettleOtherInstance(guard, app, {}, 60000));
    QCOMPARE(env->ui.dialogs.size(), 1);
    const UiSeam::Dialog &d = env->ui.dialogs.first();
    QCOMPARE(d.message, QString::fromLatin1(kLockElsewhereMessage).arg(QSysInfo::machineHostName()));
    QCOMPARE(d.actionCaption, u"Take Over"_s);
    QVERIFY(env->ui.messages.isEmpty());
    QCOMPARE(guard.First(), takeOver);
    QCOMPARE(RestoreFileWritable(), takeOver);
    if (takeOver) {
      // It is the first now: a later Qel of this computer hands it its files.
      SingleInstance::HostName() = [] { return QSysInfo::machineHostName(); };
      SingleInstance later(AppFolders::PreferencesFolder());
      QVERIFY(!later.First());
      QVERIFY(later.LockHolderHost().isEmpty());
    }
  }
};

QTEST_MAIN(TestHandOver)
#include "test_handover.moc"
