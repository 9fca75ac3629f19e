#include "windows/maker/halvexwndw.h"

#include "services/menus.h"

#include "services/makersite.h"
#include "widgets/canvas.h"
#include "widgets/controltable.h"
#include "widgets/graphics.h"
#include "widgets/pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <array>

namespace {

// clang-format off
const std::array<ControlSpec, 4> kControls = {{
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = 20, .top = 14, .width = 200, .height = 200},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 260, .top = 14, .width = 200, .height = 82,
     .fontSize = 12, .alignment = Qt::AlignHCenter | Qt::AlignTop},
    {.name = "URLBtn", .kind = ControlKind::BevelButton, .left = 260, .top = 208, .width = 200, .height = 24,
     .fontSize = 12, .tabIndex = 0, .helpTag = "Click this button to connect to the Halvex web site."},
    {.name = "StaticText2", .kind = ControlKind::Label, .left = 260, .top = 108, .width = 200, .height = 82,
     .fontSize = 12, .alignment = Qt::AlignHCenter | Qt::AlignTop},
}};
// clang-format on

} // namespace

HalvexWndw &HalvexWndw::instance() {
  return Single([] { return new HalvexWndw; });
}

HalvexWndw::~HalvexWndw() = default;

const QImage &HalvexWndw::Logo() {
  static const QImage logo = QelPicture(QStringLiteral("HalvexLogo200x200"), true);
  return logo;
}

HalvexWndw::HalvexWndw() : QMainWindow(nullptr) {
  setObjectName(QStringLiteral("HalvexWndw"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Halvex"));
  QWidget *content = InstallMenuBarAboveContent(this, MenuBarId::App, QSize(kWidth, kHeight), true);

  const auto controls = BuildControls(content, kControls);
  Canvas1 = qobject_cast<Canvas *>(controls.value(QStringLiteral("Canvas1")));
  StaticText1 = qobject_cast<QLabel *>(controls.value(QStringLiteral("StaticText1")));
  URLBtn = qobject_cast<QPushButton *>(controls.value(QStringLiteral("URLBtn")));
  StaticText2 = qobject_cast<QLabel *>(controls.value(QStringLiteral("StaticText2")));

  StaticText1->setText(QStringLiteral("Qel is distributed by\n\n") + Maker::Name() + QLatin1Char('\n') +
                       Maker::TownStateCountry() + QStringLiteral("\nemail: ") + Maker::ContactAddress());
  StaticText2->setText(Maker::Services().join(QLatin1Char('\n')));
  URLBtn->setText(Maker::WebAddress());

  Canvas1->paint = [this](Graphics &g, const QRect &) { Canvas1_Paint(g); };
  connect(URLBtn, &QPushButton::clicked, this, &HalvexWndw::URLBtn_Action);
}

void HalvexWndw::Canvas1_Paint(Graphics &g) { g.DrawPicture(Logo(), 0, 0); }

void HalvexWndw::URLBtn_Action() { OpenWebAddress(QUrl(Maker::WebAddress())); }
