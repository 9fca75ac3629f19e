#include "windows/about/aboutwndw.h"

#include "services/menus.h"

#include "platform/uiseam.h"
#include "services/makersite.h"
#include "services/versioncheck.h"
#include "state/globals.h"
#include "widgets/canvas.h"
#include "widgets/controltable.h"
#include "widgets/graphics.h"
#include "widgets/pictures.h"
#include "widgets/progresswheel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

std::function<QTime()> &ClockSource() {
  static std::function<QTime()> source;
  return source;
}

// The three pictures of the clock (loaded once, by QelPicture).
QImage Picture(const char *name) { return QelPicture(QString::fromLatin1(name)); }

// clang-format off
const std::array<ControlSpec, 7> kControls = {{
    {.name = "ClockCanvas", .kind = ControlKind::Canvas, .left = 28, .top = 34, .width = 128, .height = 128},
    {.name = "Version", .kind = ControlKind::Label, .left = 179, .top = 146, .width = 329, .height = 20,
     .text = "Version 1.7.4", .fontSize = 12, .alignment = Qt::AlignCenter},
    {.name = "StaticText2", .kind = ControlKind::Label, .left = 20, .top = 173, .width = 510, .height = 40,
     .text = "The biologically effective dose (BED) is a quantity by which radiotherapy fractionation regimens may "
             "be intercompared. Qel implements linear-quadratic (LQ), hypothetical linear-quadratic-linear (LQ-L), "
             "and historic TDF (NSD) models for fitting radiation dose-response curves.",
     .fontSize = 10, .alignment = Qt::AlignCenter},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 57, .top = 216, .width = 436, .height = 82,
     .fontSize = 12, .alignment = Qt::AlignCenter},
    {.name = "ProgressWheel1", .kind = ControlKind::ProgressWheel, .left = 188, .top = 314, .width = 16,
     .height = 16},
    {.name = "URLBtn3", .kind = ControlKind::BevelButton, .left = 211, .top = 310, .width = 120, .height = 24,
     .text = "Check for updates", .fontSize = 10, .tabIndex = 0,
     .helpTag = "Click this button to connect to the Qel web site to see if your version of Qel is up to date."},
    {.name = "URLBtn", .kind = ControlKind::BevelButton, .left = 360, .top = 310, .width = 170, .height = 24,
     .fontSize = 10, .tabIndex = 1, .helpTag = "Click this button to connect to the Qel web site."},
}};
// clang-format on

// Rounds half away from zero, as the hands' corners are placed.
int RoundPx(double v) { return static_cast<int>(std::round(v)); }
int TruncPx(double v) { return static_cast<int>(std::trunc(v)); }

} // namespace

ClockHands ComputeClockHands(int width, int height, const QTime &time) {
  ClockHands c;
  c.cx = width / 2;
  c.cy = height / 2 - 1;
  int hour = time.hour();
  if (hour > 12)
    hour -= 12;
  const int minute = time.minute();
  const int second = time.second();
  c.hourDegrees = static_cast<int>((hour + minute / 60.0) * 30);
  c.minuteDegrees = minute * 6;
  c.secondDegrees = second * 6;
  const double th = c.hourDegrees * gD2R;
  const double tm = c.minuteDegrees * gD2R;
  const double ts = c.secondDegrees * gD2R;

  const double w = width;
  const double rh = w / 2 - 46, rm = w / 2 - 30, rs = w / 2 - 16, rb = w / 2 - 36, ra = w / 2 - 13;

  // A point a along the hand and c across it.
  auto at = [&c](double theta, double a, double across) {
    return QPoint(c.cx + RoundPx(a * std::sin(theta) + across * std::cos(theta)),
                  c.cy - RoundPx(a * std::cos(theta) - across * std::sin(theta)));
  };
  c.hour = {at(th, rh, 1), at(th, -0.3 * rh, 1), at(th, -0.3 * rh, -1), at(th, rh, -1)};
  c.minute = {at(tm, rm, 1), at(tm, -0.3 * rm, 1), at(tm, -0.3 * rm, -1), at(tm, rm, -1)};
  c.beta = QPoint(c.cx + TruncPx(rb * std::sin(th)) - 10, c.cy - TruncPx(rb * std::cos(th)) - 10);
  c.alpha = QPoint(c.cx + TruncPx(ra * std::sin(tm)) - 10, c.cy - TruncPx(ra * std::cos(tm)) - 10);
  c.secondFrom = QPoint(c.cx + TruncPx(-0.25 * rs * std::sin(ts)), c.cy - TruncPx(-0.25 * rs * std::cos(ts)));
  c.secondTo = QPoint(c.cx + TruncPx(rs * std::sin(ts)), c.cy - TruncPx(rs * std::cos(ts)));
  return c;
}

QelAboutWndw &QelAboutWndw::instance() {
  return Single([] { return new QelAboutWndw; });
}

void QelAboutWndw::SetClockSource(std::function<QTime()> source) { ClockSource() = std::move(source); }

QelAboutWndw::QelAboutWndw() : QMainWindow(nullptr) {
  Layout();
  CreateControls();
  Event_Open();
}

QelAboutWndw::~QelAboutWndw() = default;

void QelAboutWndw::Layout() {
  setObjectName(QStringLiteral("QelAboutWndw"));
  setAttribute(Qt::WA_DeleteOnClose);
  mBackdrop = QPixmap::fromImage(QelPicture(QStringLiteral("QelAboutBkgNew550x350")));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("About Qel"));
  mContent = InstallMenuBarAboveContent(this, MenuBarId::App, QSize(kWidth, kHeight), true);
  setAttribute(Qt::WA_OpaquePaintEvent, !mBackdrop.isNull());
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.left() + (avail.width() - kWidth) / 2, avail.top() + (avail.height() - kHeight) / 2);
  }
}

void QelAboutWndw::CreateControls() {
  const auto controls = BuildControls(mContent, kControls);
  ClockCanvas = qobject_cast<Canvas *>(controls.value(QStringLiteral("ClockCanvas")));
  Version = qobject_cast<QLabel *>(controls.value(QStringLiteral("Version")));
  StaticText2 = qobject_cast<QLabel *>(controls.value(QStringLiteral("StaticText2")));
  StaticText1 = qobject_cast<QLabel *>(controls.value(QStringLiteral("StaticText1")));
  ProgressWheel1 = qobject_cast<ProgressWheel *>(controls.value(QStringLiteral("ProgressWheel1")));
  URLBtn3 = qobject_cast<QPushButton *>(controls.value(QStringLiteral("URLBtn3")));
  URLBtn = qobject_cast<QPushButton *>(controls.value(QStringLiteral("URLBtn")));

  StaticText2->setWordWrap(true);
  StaticText1->setWordWrap(true);
  StaticText1->setText(QStringLiteral("Qel was written by the Qel development team\n") + Maker::Name() +
                       QStringLiteral(", ") + Maker::TownStateCountry() + QStringLiteral("\nemail: ") +
                       Maker::ContactAddress() + QStringLiteral("\nCopyright \u00A9 ") + Maker::Name());
  URLBtn->setText(Maker::WebAddress());

  // Transparent: the window's backdrop shows around the round face.
  ClockCanvas->setAutoFillBackground(false);
  ClockCanvas->paint = [this](Graphics &g, const QRect &) {
    g.DrawPicture(Picture("clock4"), 0, 0); // the canvas's own backdrop
    ClockCanvas_Paint(g);
  };

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &QelAboutWndw::Timer1_Action);
  connect(URLBtn, &QPushButton::clicked, this, &QelAboutWndw::URLBtn_Action);
  connect(URLBtn3, &QPushButton::clicked, this, &QelAboutWndw::URLBtn3_Action);
}

void QelAboutWndw::Init() { Version->setText(LongVersionString()); }

void QelAboutWndw::Event_Open() {
  if (isVisible())
    Timer1->start();
  Init();
}

void QelAboutWndw::Event_Activate() {
  if (isVisible() && !Timer1->isActive())
    Timer1->start();
}

void QelAboutWndw::Event_Close() { Timer1->stop(); }

bool QelAboutWndw::event(QEvent *e) {
  if (e->type() == QEvent::WindowActivate)
    Event_Activate();
  return QMainWindow::event(e);
}

void QelAboutWndw::showEvent(QShowEvent *e) {
  QMainWindow::showEvent(e);
  // Some window systems never activate a window shown behind another; the
  // clock runs from its first showing all the same.
  Event_Activate();
}

void QelAboutWndw::closeEvent(QCloseEvent *e) {
  Event_Close();
  e->accept();
}

void QelAboutWndw::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (mBackdrop.isNull())
    p.fillRect(mContent->geometry(), Qt::white);
  else
    p.drawPixmap(mContent->geometry(), mBackdrop);
}

void QelAboutWndw::ClockCanvas_Paint(Graphics &g) {
  if (isVisible())
    DrawClock(g);
}

void QelAboutWndw::Timer1_Action() { ClockCanvas->update(); }

void QelAboutWndw::URLBtn_Action() { OpenWebAddress(QUrl(Maker::WebAddress())); }

void QelAboutWndw::URLBtn3_Action() { CheckVersion(); }

void QelAboutWndw::DrawClock(Graphics &g) { DrawClock(g, ClockSource() ? ClockSource()() : QTime::currentTime()); }

void QelAboutWndw::DrawClock(Graphics &g, const QTime &time) {
  const ClockHands c = ComputeClockHands(static_cast<int>(g.Width()), static_cast<int>(g.Height()), time);
  auto polygon = [](const std::array<QPoint, 4> &pts) {
    QList<QPointF> list;
    for (const QPoint &p : pts)
      list << QPointF(p);
    return list;
  };

  g.DrawPicture(Picture("clock4"), 0, 0);
  g.SetForeColor(gClockHandBlueC);
  g.FillPolygon(polygon(c.hour));
  g.DrawPolygon(polygon(c.hour));
  g.FillPolygon(polygon(c.minute));
  g.DrawPolygon(polygon(c.minute));
  g.DrawPicture(Picture("Beta"), c.beta.x(), c.beta.y());
  g.DrawPicture(Picture("alpha"), c.alpha.x(), c.alpha.y());
  g.SetForeColor(gGoldC);
  g.DrawLine(c.secondFrom.x(), c.secondFrom.y(), c.secondTo.x(), c.secondTo.y());
  g.SetForeColor(gClockBlueC);
  g.FillOval(c.cx - 2, c.cy - 2, 5, 5);
  g.SetForeColor(gLightBlueC);
  g.FillOval(c.cx - 1, c.cy - 1, 3, 3);
}

void QelAboutWndw::CheckVersion() {
  if (!ProgressWheel1->isHidden())
    return; // a check already waits for its reply
  ProgressWheel1->show();
  const QPointer<QelAboutWndw> self(this);
  const VersionCheck check = FetchVersionCheck(RunningVersionNumber());

  switch (check.outcome) {
  case VersionOutcome::NoNetwork:
  case VersionOutcome::CouldNotCheck: MsgBox(QString::fromLatin1(VersionMessages::kAboutNoConnection)); break;
  case VersionOutcome::Newer: {
    UiSeam::Dialog d;
    d.icon = UiSeam::Icon::Stop;
    d.actionCaption = QStringLiteral("OK");
    d.cancelVisible = false;
    d.alternateVisible = false;
    d.message = QStringLiteral("A newer version (") + check.release +
                QStringLiteral(") of this application is available for download");
    d.explanation = QStringLiteral("You can download it at ") + Maker::WebAddress() + QStringLiteral(".");
    UiSeam::Get().ShowDialog(d);
    break;
  }
  case VersionOutcome::UpToDate: MsgBox(QString::fromLatin1(VersionMessages::kUpToDate)); break;
  case VersionOutcome::Prerelease: MsgBox(QString::fromLatin1(VersionMessages::kPrerelease) + check.release); break;
  }
  // The window may have been closed while the reply was awaited.
  if (self) {
    ProgressWheel1->hide();
    emit VersionChecked();
  }
}
