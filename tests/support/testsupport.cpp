#include "testsupport.h"

#include "platform/appfolders.h"
#include "state/globals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

FakeUi::FakeUi() { UiSeam::Set(this); }

FakeUi::~FakeUi() {
  if (&UiSeam::Get() == this)
    UiSeam::Set(nullptr);
}

void FakeUi::MsgBox(const QString &text) { messages << text; }

UiSeam::Button FakeUi::ShowDialog(const Dialog &dialog) {
  dialogs << dialog;
  if (dialogAnswers.empty())
    return Button::Action;
  Button b = dialogAnswers.front();
  dialogAnswers.pop_front();
  return b;
}

void FakeUi::Beep() { ++beeps; }

QString FakeUi::GetOpenFileName(const QString &title, const QString &, const QString &filter) {
  fileDialogTitles << title;
  fileDialogFilters << filter;
  if (openFileAnswers.empty())
    return {};
  QString s = openFileAnswers.front();
  openFileAnswers.pop_front();
  return s;
}

QString FakeUi::GetSaveFileName(const QString &title, const QString &suggestedPath, const QString &filter,
                                const QString &prompt) {
  fileDialogTitles << title;
  fileDialogFilters << filter;
  suggestedPaths << suggestedPath;
  savePrompts << prompt;
  if (saveFileAnswers.empty())
    return {};
  QString s = saveFileAnswers.front();
  saveFileAnswers.pop_front();
  return s;
}

QString FakeUi::GetExistingFolder(const QString &title) {
  fileDialogTitles << title;
  if (folderAnswers.empty())
    return {};
  QString s = folderAnswers.front();
  folderAnswers.pop_front();
  return s;
}

bool FakeUi::SelectColor(QColor &colour, const QString &prompt) {
  colorPrompts << prompt;
  if (colorAnswers.empty())
    return false;
  const QColor c = colorAnswers.front();
  colorAnswers.pop_front();
  if (!c.isValid())
    return false;
  colour = c;
  return true;
}

bool FakeUi::PrintDialog(QPrinter &) {
  ++printDialogs;
  if (printAnswers.empty())
    return false;
  const bool ok = printAnswers.front();
  printAnswers.pop_front();
  return ok;
}

bool FakeUi::PageSetupDialog(QPrinter &) {
  ++pageSetupDialogs;
  if (printAnswers.empty())
    return false;
  const bool ok = printAnswers.front();
  printAnswers.pop_front();
  return ok;
}

void FakeUi::Clear() {
  messages.clear();
  dialogs.clear();
  beeps = 0;
  fileDialogTitles.clear();
  fileDialogFilters.clear();
  suggestedPaths.clear();
  savePrompts.clear();
  dialogAnswers.clear();
  openFileAnswers.clear();
  saveFileAnswers.clear();
  folderAnswers.clear();
  colorPrompts.clear();
  colorAnswers.clear();
  printDialogs = 0;
  pageSetupDialogs = 0;
  printAnswers.clear();
}

TestEnv::TestEnv() {
  QStandardPaths::setTestModeEnabled(true);
  QDir(mDir.path()).mkpath(QStringLiteral("app"));
  QDir(mDir.path()).mkpath(QStringLiteral("prefs"));
  AppFolders::SetApplicationFolderOverride(AppFolder());
  AppFolders::SetPreferencesFolderOverride(PrefsFolder());
}

TestEnv::~TestEnv() {
  AppFolders::SetApplicationFolderOverride(QString());
  AppFolders::SetPreferencesFolderOverride(QString());
}

QString TestEnv::AppFolder() const { return mDir.path() + QStringLiteral("/app"); }
QString TestEnv::PrefsFolder() const { return mDir.path() + QStringLiteral("/prefs"); }
QString TestEnv::AppPath(const QString &relative) const { return AppFolder() + QLatin1Char('/') + relative; }

void TestEnv::InstallShippedData(const QString &folderName) {
  const QString from = QStringLiteral(QEL_DATA_DIR "/") + folderName;
  const QString to = AppPath(folderName);
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString rel = QDir(from).relativeFilePath(f);
    QDir().mkpath(QFileInfo(to + QLatin1Char('/') + rel).path());
    QFile::remove(to + QLatin1Char('/') + rel);
    QFile::copy(f, to + QLatin1Char('/') + rel);
  }
}

QByteArray ReadBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  f.write(bytes);
}

bool ServersExpected() { return qEnvironmentVariableIsSet("QEL_TEST_SERVERS"); }

std::shared_ptr<PersonClass> MakePerson(const QString &name, bool email, const QString &days, const QString &address,
                                        double mailSent) {
  auto p = std::make_shared<PersonClass>();
  p->Init();
  p->name = name;
  p->email = email;
  p->mailDays = days;
  p->address = address;
  p->mailSent = mailSent;
  return p;
}

QString RandomText(quint32 seed, int bytes) {
  // One-, two- and three-byte letters: Latin, Greek and Cyrillic, CJK.
  static const char32_t kFirst[] = {U'a', U'\u03b1', U'\u0430', U'\u4e00'};
  static const int kCount[] = {26, 25, 32, 2000};
  QRandomGenerator rng(seed);
  QString text;
  int used = 0;
  while (used < bytes) {
    const int script = int(rng.bounded(4));
    const char32_t code = kFirst[script] + char32_t(rng.bounded(kCount[script]));
    QString letter = QString::fromUcs4(&code, 1);
    const int size = int(letter.toUtf8().size());
    if (used + size > bytes)
      letter = QString(QLatin1Char(char('a' + rng.bounded(26))));
    text += letter;
    used += int(letter.toUtf8().size());
  }
  return text;
}

void FillHeaderWithLongestText(quint32 seed) {
  EditPlan([&seed](PlanState &plan) {
    PatientClass &p = plan.gPatient;
    for (QString *field :
         {&p.name, &p.ID, &p.site, &p.revision, &plan.gDoctorName, &plan.gResidentName, &plan.gPlannerName})
      *field = RandomText(seed++, 255);
  });
}
