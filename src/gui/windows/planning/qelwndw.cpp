#include "windows/planning/qelwndw.h"

#include "app/app.h"
#include "model/patient.h"
#include "model/planfile.h"
#include "model/restore.h"
#include "model/savecommands.h"
#include "platform/uiseam.h"
#include "platform/version.h"
#include "state/globals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace {

QPointer<QelWndw> &Instance() {
  static QPointer<QelWndw> window;
  return window;
}

// No plan file comes near this; anything larger is not one, and reading it
// whole would only cost memory.
constexpr qint64 kMaxPlanFileBytes = 16 * 1024 * 1024;

const char *const kTempImageName = "QelTempFileImage.qel";

void ReportIO(const QString &fileName) {
  MsgBox(fileName + QStringLiteral(" an IO exception occurred in OpenFile"));
}

} // namespace

QelWndw &QelWndw::instance() {
  if (Instance().isNull()) {
    Instance() = new QelWndw;
    Instance()->Event_Open();
  }
  return *Instance();
}

bool QelWndw::exists() { return !Instance().isNull(); }

QelWndw::QelWndw() : QMainWindow(nullptr) {
  Layout();
  PlanHooks().setTitle = [this](const QString &title) { setWindowTitle(title); };
}

QelWndw::~QelWndw() {
  PlanHooks().setTitle = nullptr;
}

void QelWndw::Layout() {
  setObjectName(QStringLiteral("QelWndw"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("Qel"));
  auto *content = new QWidget(this);
  content->setObjectName(QStringLiteral("QelWndwContent"));
  setCentralWidget(content);
  setFixedSize(kWidth, kHeight);
}

void QelWndw::Init() {
  gVersion = QStringLiteral("Version %1.%2.%3").arg(QelVersion::kMajor).arg(QelVersion::kMinor).arg(QelVersion::kFix);
}

void QelWndw::Event_Open() {
  if (App().quitting)
    return;
  Init();
  LoadRestore(); // reports its own failures; the window shows whatever plan is there
  for (const auto &step : afterRestore)
    step();
}

bool QelWndw::Event_CancelClose(bool appQuitting) {
  if (!appQuitting) {
    UiSeam::Dialog d;
    d.icon = UiSeam::Icon::Question;
    d.message = QStringLiteral("Do you want to quit Qel?");
    d.explanation = QStringLiteral("If you close this window the application will quit.");
    d.actionCaption = QStringLiteral("Quit");
    d.cancelCaption = QStringLiteral("Don't quit");
    d.cancelVisible = true;
    d.alternateVisible = false;
    if (UiSeam::Get().ShowDialog(d) != UiSeam::Button::Action) {
      App().quitting = false;
      return true;
    }
  }
  CloseOtherWindows();
  App().quitting = true;
  return false;
}

void QelWndw::CloseOtherWindows() {
  // Front to back as the window system lists them; none of them asks
  // anything or touches the plan as it closes.
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget *w : windows)
    if (w != this && w->isVisible() && w->isWindow())
      w->close();
}

void QelWndw::Event_Close() {
  gWindowsStates.QelWndwTop = geometry().top();
  gWindowsStates.QelWndwLeft = geometry().left();
  SaveRestore(); // a restore file that cannot be written does not stop the quit
  if (App().quitting)
    App().Quit();
}

void QelWndw::closeEvent(QCloseEvent *event) {
  if (Event_CancelClose(App().SystemQuitRequested())) {
    event->ignore();
    return;
  }
  event->accept();
  Event_Close();
}

bool QelWndw::OpenFile(const QString &path) {
  if (path.isEmpty())
    return false;
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile())
    return false;

  QFile file(info.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly)) {
    ReportIO(info.fileName());
    return false;
  }
  bool loaded = false;
  if (file.size() > kMaxPlanFileBytes) {
    Beep();
    MsgBox(QString::fromLatin1(kPlanDamagedMessage));
  } else {
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      ReportIO(info.fileName());
      return false;
    }
    loaded = LoadPlanImage(bytes);
  }
  file.close();

  if (loaded) {
    if (info.fileName() == QLatin1String(kTempImageName))
      gFileName = BuildFileName(GetPatientName(), GetPatientID(), GetPatientSite(), gPatient.revision);
    else
      gFileName = info.fileName();
    setWindowTitle(QStringLiteral("Qel: ") + gFileName);
  }
  for (const auto &step : afterPlanOpened)
    step();
  return loaded;
}
