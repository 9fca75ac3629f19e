#include "windows/planning/qelwndw.h"

#include "model/patient.h"
#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "plan/planfilename.h"
#include "plan/restore.h"
#include "platform/uiseam.h"
#include "platform/version.h"
#include "services/appactions.h"
#include "services/filetypes.h"
#include "services/menus.h"
#include "services/printing.h"
#include "services/quitting.h"
#include "services/refresh.h"
#include "services/savecommands.h"
#include "state/globals.h"
#include "widgets/pictures.h"
#include "widgets/settingsrows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace {

// No plan file comes near this; anything larger is not one, and reading it
// whole would only cost memory.
constexpr qint64 kMaxPlanFileBytes = 16 * 1024 * 1024;

void ReportIO(const QString &fileName) { MsgBox(fileName + QStringLiteral(" an IO exception occurred in OpenFile")); }

// The buttons that trigger an action, and the action each triggers.
struct ActionButton {
  const char *button;
  const char *action;
};
constexpr ActionButton kActionButtons[] = {
    {"CalendarBtn", "CalendarWndw"},  {"PatientDatabaseBtn", "PatientDatabaseWndw"},
    {"PreviewBtn", "PreviewWndw"},    {"ESCBtn", "ESCWndw"},
    {"GraphBtn", "PlotWndw"},         {"ToleranceBtn", "ToleranceWndw"},
    {"MakeupBtn", "MakeupWndw"},      {"HelpBtn", "DoHelp"},
    {"StdBiologyBtn", "BiologyWndw"}, {"ResetBtn", "DoNew"},
};

bool Trigger(const char *action) { return AppActions::Trigger(QString::fromLatin1(action)); }

} // namespace

QelWndw &QelWndw::instance() {
  return Single([] { return new QelWndw(OpenPlan::Get()); },
                [](QelWndw &w) {
                  RegisterDocuments();
                  w.Event_Open();
                });
}

QelWndw::QelWndw(OpenPlan &plan) : QMainWindow(nullptr), mPlan(plan) {
  Layout();
  CreateControls();
  BindButtons();
  BindControls();
  InstallResultHandlers();
  MakeDocuments();
  InstallHeader(); // New as an application action
  FollowActions();
  FollowPlan();
}

void QelWndw::FollowPlan() {
  OpenPlan &plan = mPlan;
  connect(&plan, &OpenPlan::recomputed, this, &QelWndw::ShowRecompute);
  connect(&plan, &OpenPlan::courseEdited, this, &QelWndw::ShowCourseEdit);
  connect(&plan, &OpenPlan::courseListChanged, this, &QelWndw::BuildCourseList);
  connect(&plan, &OpenPlan::activeCourseChanged, this, &QelWndw::ShowPlan);
  connect(&plan, &OpenPlan::biologyChanged, this, [this] {
    UpdateAllTreatment();
    UpdateBtns();
    update();
  });
  connect(&plan, &OpenPlan::patientChanged, this, &QelWndw::UpdateHeader);
  connect(&plan, &OpenPlan::patientDetailsChanged, this, &QelWndw::UpdateHeader);
  connect(&plan, &OpenPlan::newPlan, this, [this] {
    setWindowTitle(QStringLiteral("Qel"));
    ShowPlan();
  });
  connect(&plan, &OpenPlan::opened, this, [this] {
    setWindowTitle(QStringLiteral("Qel: ") + mPlan.Courses().Value().gFileName);
    ShowPlan();
  });
  connect(&plan, &OpenPlan::restored, this, &QelWndw::ShowPlan);
  // A file save names the window after the file.
  connect(&plan, &OpenPlan::planSaved, this,
          [this] { setWindowTitle(QStringLiteral("Qel: ") + mPlan.Courses().Value().gFileName); });
}

void QelWndw::ShowPlan() {
  // A field typed in shows another course or plan now: a refusal must not
  // put back what the entry's first key found there.
  for (SettingsRows *rows : mValues)
    rows->DropEntries();
  UpdateABMenu();
  UpdateBtns();
  UpdateAllTreatment();
  UpdateHeader();
  update();
}

QelWndw::~QelWndw() = default;

void QelWndw::Layout() {
  setObjectName(QStringLiteral("QelWndw"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("Qel"));
  auto *content = new QWidget(this);
  content->setObjectName(QStringLiteral("QelWndwContent"));
  setCentralWidget(content);
  InstallMenus();
  // The content area has the window's size before the window is first shown
  // too, so that the controls measure against it from the start.
  content->resize(kWidth, kHeight);
  // Centred on the main screen until start-up moves it to its default place.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.left() + (avail.width() - kWidth) / 2, avail.top() + (avail.height() - kHeight) / 2);
  }
}

void QelWndw::InstallMenus() {
  QMenuBar *bar = InstallMenuBar(this, MenuBarId::Qel);
  const std::pair<const char *, std::function<bool()>> handlers[] = {
      {"FileNew", [this] { return FileNew(); }},
      {"FileOpen", [this] { return FileOpen(); }},
      {"FileSave", [this] { return FileSave(); }},
      {"FileSaveAs", [this] { return FileSaveAs(); }},
      {"FileExport", [this] { return FileExport(); }},
      {"EditCutCourse", [this] { return EditCutCourse(); }},
      {"EditCopyCourse", [this] { return EditCopyCourse(); }},
      {"EditPasteCourse", [this] { return EditPasteCourse(); }},
      {"EditClearCourse", [this] { return EditClearCourse(); }},
  };
  for (const auto &[name, handler] : handlers)
    MenuRouter::Register(this, QString::fromLatin1(name), [handler](int) { return handler(); });
  MenuRouter::SetEnableHook(this, [this](QMenuBar *shown) { QelMenuBarEnable(mPlan, shown); });
  // A bar inside the window (every platform but macOS) takes its height
  // from above the controls, so the window grows by it.
  const int barHeight = bar->isNativeMenuBar() ? 0 : bar->sizeHint().height();
  setFixedSize(kWidth, kHeight + barHeight);
}

void QelWndw::Event_Open() {
  if (Quitting::Confirmed())
    return;
  gVersion = QStringLiteral("Version %1.%2.%3").arg(QelVersion::kMajor).arg(QelVersion::kMinor).arg(QelVersion::kFix);
  ClearEditFlags(this);
  InitCourseList();
  // The restore file reports its own failures; the window shows whatever
  // plan is there.
  mPlan.Restore();
}

void QelWndw::InitCourseList() {
  for (int c = 0; c < PlanningView::kCourseListColumns; ++c)
    mCourseListBox->SetColumnType(c, c == 2 ? ListBox::CellType::CheckBox : ListBox::CellType::Text);
}

bool QelWndw::Event_CancelClose(bool appQuitting) {
  if (!appQuitting) {
    UiSeam::Dialog d;
    d.icon = UiSeam::Icon::Question;
    d.message = QStringLiteral("Do you want to quit Qel?");
    d.explanation = QStringLiteral("If you close this window the application will quit.");
    // A save still waiting for the database is named first: quitting gives
    // the database only what is left of its time-out to answer.
    if (const PatientQueries *queries = PatientQueries::Existing(); queries && !queries->UnconfirmedSaves().isEmpty())
      d.explanation = QStringLiteral("The database has not yet confirmed that it stored ") +
                      queries->UnconfirmedSaves().join(QStringLiteral(", ")) +
                      QStringLiteral(": if it does not answer before Qel ends, the plan is not stored.\n\n") +
                      d.explanation;
    d.actionCaption = QStringLiteral("Quit");
    d.cancelCaption = QStringLiteral("Don't quit");
    d.cancelVisible = true;
    d.alternateVisible = false;
    if (UiSeam::Get().ShowDialog(d) != UiSeam::Button::Action) {
      Quitting::Confirmed() = false;
      return true;
    }
  }
  CloseOtherWindows();
  Quitting::Confirmed() = true;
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
  gWindowsStates.Remember(QelWindowId::Planning, geometry());
  SaveRestore(mPlan.FileParts()); // a restore file that cannot be written does not stop the quit
  if (Quitting::Confirmed())
    Quitting::Request();
}

void QelWndw::closeEvent(QCloseEvent *event) {
  if (Event_CancelClose(Quitting::BySystem())) {
    event->ignore();
    return;
  }
  event->accept();
  Event_Close();
}

bool QelWndw::ReadPlanFile(const QString &path) {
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
  QByteArray bytes;
  // A file this large is no plan file: it is not read, and refused as a
  // damaged one.
  if (file.size() <= kMaxPlanFileBytes) {
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      ReportIO(info.fileName());
      return false;
    }
  }
  file.close();
  // Read, the plan is replaced and the windows show it (opened); damaged,
  // nothing changes and the window keeps showing the plan as it is.
  return mPlan.Open(bytes, info.fileName());
}

// ---- Menu commands ----

bool QelWndw::EditCopyCourse() { return mPlan.ClipCourse(mPlan.ActiveCourseIndex(), CourseClip::Copy); }
bool QelWndw::EditCutCourse() { return mPlan.ClipCourse(mPlan.ActiveCourseIndex(), CourseClip::Cut); }
bool QelWndw::EditPasteCourse() { return mPlan.ClipCourse(mPlan.ActiveCourseIndex(), CourseClip::Paste); }
bool QelWndw::EditClearCourse() { return mPlan.ClipCourse(mPlan.ActiveCourseIndex(), CourseClip::Clear); }

bool QelWndw::FileNew() { return Trigger("DoNew"); }

bool QelWndw::FileOpen() {
  DoOpenFile();
  return true;
}

bool QelWndw::FileSave() {
  DoSave(mPlan);
  return true;
}

bool QelWndw::FileSaveAs() {
  DoSaveAs(mPlan);
  return true;
}

bool QelWndw::FileExport() { return Trigger("DoExport"); }

void QelWndw::DoOpenFile() {
  // Asked before the file is chosen, so that a save comes first.
  SaveChangesFirst([this] {
    const QString chosen = UiSeam::Get().GetOpenFileName(QStringLiteral("Select a Qel file"), GetPatientFolder(),
                                                         QtFileDialogFilter(FileTypes::pqel().name));
    if (!chosen.isEmpty())
      ReadPlanFile(chosen);
  });
}

// ---- Buttons ----

void QelWndw::FollowActions() {
  QWidget *content = centralWidget();
  for (const ActionButton &b : kActionButtons)
    if (auto *button = content->findChild<QAbstractButton *>(QString::fromLatin1(b.button)))
      AppActions::FollowEnabled(button, QString::fromLatin1(b.action));
}

void QelWndw::BindButtons() {
  connect(mPrintBtn, &QPushButton::clicked, this, &QelWndw::PrintBtn_Action);
  connect(mHelpBtn, &QPushButton::clicked, this, &QelWndw::HelpBtn_Action);
  connect(mPreviewBtn, &QPushButton::clicked, this, &QelWndw::PreviewBtn_Action);
  connect(mCalendarBtn, &QPushButton::clicked, this, &QelWndw::CalendarBtn_Action);
  connect(mPatientDatabaseBtn, &QPushButton::clicked, this, &QelWndw::PatientDatabaseBtn_Action);
  connect(mSaveBtn, &QPushButton::clicked, this, &QelWndw::SaveBtn_Action);
  connect(mResetBtn, &QPushButton::clicked, this, &QelWndw::ResetBtn_Action);
  connect(mToleranceBtn, &QPushButton::clicked, this, &QelWndw::ToleranceBtn_Action);
  connect(mMakeupBtn, &QPushButton::clicked, this, &QelWndw::MakeupBtn_Action);
  connect(mESCBtn, &QPushButton::clicked, this, &QelWndw::ESCBtn_Action);
  connect(mGraphBtn, &QPushButton::clicked, this, &QelWndw::GraphBtn_Action);
}

void QelWndw::PrintBtn_Action() { DoPrint(mPlan, this); }
void QelWndw::HelpBtn_Action() { Trigger("DoHelp"); }
void QelWndw::CalendarBtn_Action() { Trigger("CalendarWndw"); }
void QelWndw::PatientDatabaseBtn_Action() { Trigger("PatientDatabaseWndw"); }
void QelWndw::ToleranceBtn_Action() { Trigger("ToleranceWndw"); }
void QelWndw::MakeupBtn_Action() { Trigger("MakeupWndw"); }
void QelWndw::ESCBtn_Action() { Trigger("ESCWndw"); }
void QelWndw::GraphBtn_Action() { Trigger("PlotWndw"); }

void QelWndw::PreviewBtn_Action() { AppActions::ShowPreview(kDocPlan); }

void QelWndw::SaveBtn_Action() { SavePatientToDatabase(mPlan); }

void QelWndw::ResetBtn_Action() {
  if (!AppActions::IsAvailable(QStringLiteral("DoNew")))
    return;
  UiSeam::Dialog d;
  d.icon = UiSeam::Icon::Caution;
  d.message = QStringLiteral("You are about to reset the calculators to default conditions. Proceed?");
  d.actionCaption = QStringLiteral("Yes");
  d.cancelCaption = QStringLiteral("No");
  d.cancelVisible = true;
  d.alternateVisible = false;
  if (UiSeam::Get().ShowDialog(d) == UiSeam::Button::Action)
    Trigger("DoNew");
}
