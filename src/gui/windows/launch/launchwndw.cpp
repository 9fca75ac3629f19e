#include "windows/launch/launchwndw.h"

#include "widgets/controltable.h"
#include "widgets/pictures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <array>

namespace {

// clang-format off
const std::array<ControlSpec, 1> kControls = {{
    {.name = "Message", .kind = ControlKind::Label, .left = 20, .top = 186, .width = 460, .height = 20,
     .fontSize = 12, .alignment = Qt::AlignLeft | Qt::AlignVCenter},
}};
// clang-format on

} // namespace

LaunchWndw &LaunchWndw::instance() {
  return Single([] { return new LaunchWndw; });
}

LaunchWndw::LaunchWndw() : QWidget(nullptr) {
  Layout();
  CreateControls();
}

LaunchWndw::~LaunchWndw() = default;

void LaunchWndw::Layout() {
  setObjectName(QStringLiteral("LaunchWndw"));
  mBackdrop = QelPicture(QLatin1String(kBackdrop));
  // A utility window with a title and no buttons. It does not stay on top:
  // the warnings of start-up must come up in front of it.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Qel"));
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent); // the backdrop covers every pixel
  CentreOnScreen();
}

void LaunchWndw::CreateControls() {
  const auto controls = BuildControls(this, kControls);
  mMessage = qobject_cast<QLabel *>(controls.value(QStringLiteral("Message")));
}

void LaunchWndw::CentreOnScreen() {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    move(avail.left() + (avail.width() - kWidth) / 2, avail.top() + (avail.height() - kHeight) / 2);
  }
}

void LaunchWndw::ShowMessage(const QString &text) {
  mMessage->setText(text);
  // Only the line changes: drawing the whole backdrop again for every step
  // would cost more than the step.
  Repaint(mMessage);
}

void LaunchWndw::UpdateWindow() { Repaint(this); }

void LaunchWndw::Repaint(QWidget *part) {
  // The events let through below may show a line of their own (the database
  // connection's, when it answers): this one is told as it was painted.
  const QString shown = mMessage->text();
  if (isVisible()) {
    part->repaint();
    // A window shown moments ago may not be mapped yet; let the window
    // system's expose and paint events through, but not the user's input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  emit Updated(shown);
}

void LaunchWndw::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (mBackdrop.isNull())
    p.fillRect(rect(), Qt::white);
  else
    p.drawImage(rect(), mBackdrop);
}
