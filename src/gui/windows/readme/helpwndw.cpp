#include "windows/readme/helpwndw.h"

#include "services/menus.h"

#include "plan/openplan.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "services/makersite.h"
#include "services/pageframe.h"
#include "state/globals.h"
#include "state/help.h"
#include "widgets/controltable.h"
#include "widgets/graphics.h"

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <array>

namespace {

constexpr int kTextSize = 10;

// clang-format off
const std::array<ControlSpec, 3> kControls = {{
    {.name = "HelpField", .kind = ControlKind::EditArea, .left = 20, .top = 20, .width = 600, .height = 400,
     .fontSize = kTextSize, .tabIndex = 0},
    {.name = "HelpBtn", .kind = ControlKind::PushButton, .left = 20, .top = 438, .width = 150, .height = 22,
     .text = "Local User Guide", .fontSize = 12, .tabIndex = 1,
     .helpTag = "Opens the user guide in your web browser."},
    {.name = "OnlineBtn", .kind = ControlKind::PushButton, .left = 190, .top = 438, .width = 150, .height = 22,
     .text = "Online User Guide", .fontSize = 12, .tabIndex = 2,
     .helpTag = "Opens the user guide in your web browser."},
}};
// clang-format on

} // namespace

HelpWndw &HelpWndw::instance() {
  return Single([] { return new HelpWndw(OpenPlan::Get()); });
}

HelpWndw::HelpWndw(const OpenPlan &plan) : QMainWindow(nullptr), mPlan(plan) {
  setObjectName(QStringLiteral("HelpWndw"));
  setWindowTitle(QStringLiteral("Qel Read Me"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  mContent = InstallMenuBarAboveContent(this, MenuBarId::App, QSize(640, 480), false);

  const auto controls = BuildControls(mContent, kControls);
  HelpField = qobject_cast<QPlainTextEdit *>(controls.value(QStringLiteral("HelpField")));
  HelpBtn = qobject_cast<QPushButton *>(controls.value(QStringLiteral("HelpBtn")));
  OnlineBtn = qobject_cast<QPushButton *>(controls.value(QStringLiteral("OnlineBtn")));

  HelpField->setReadOnly(true);
  HelpField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette p = HelpField->palette();
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  // The selection is hidden while the window is not the active one.
  p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
  p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
  HelpField->setPalette(p);

  connect(HelpBtn, &QPushButton::clicked, this, &HelpWndw::HelpBtn_Action);
  connect(OnlineBtn, &QPushButton::clicked, this, &HelpWndw::OnlineBtn_Action);
  Event_Open();
}

HelpWndw::~HelpWndw() = default;

void HelpWndw::Event_Open() {
  if (gQelHelp.valid)
    HelpField->setPlainText(gQelHelp.text);
  else
    HelpField->setPlainText(gQelHelp.fileName + QStringLiteral(" not found."));
}

void HelpWndw::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  HandleResize();
}

void HelpWndw::HandleResize() {
  if (!HelpField)
    return;
  // The content fills the window below the bar, whether or not the window's
  // layout has placed it yet.
  const auto *bar = qobject_cast<const QMenuBar *>(menuWidget());
  const int w = width(), h = height() - (bar && !bar->isNativeMenuBar() ? bar->sizeHint().height() : 0);
  // The text area is anchored to all four sides; the buttons keep to the bottom.
  HelpField->setGeometry(20, 20, std::max(0, w - 40), std::max(0, h - 80));
  HelpBtn->move(20, h - 42);
  OnlineBtn->move(190, h - 42);
}

void HelpWndw::HelpBtn_Action() { DoHelp(); }

void HelpWndw::OnlineBtn_Action() { DoOnlineHelp(); }

void HelpWndw::DrawPage(Graphics *g, const PageFrame &frame, int, int) {
  if (!g)
    return;
  const int bottom = DrawPageFooter(mPlan, g, frame, 1, -1);
  const int width = frame.ContentWidth();
  const int height = bottom - frame.topMargin;

  g->SetForeColor(gBlackC);
  g->SetTextFont(QStringLiteral("System"));
  g->SetTextSize(kTextSize);
  g->SetBold(false);
  g->SetItalic(false);
  const int lh = std::max(1, g->TextHeight());
  const int ascent = g->TextAscent();
  const QStringList lines = g->WrapLines(HelpField->toPlainText(), width);
  // At least one line a page, so even a page frame with no room left ends.
  const qsizetype perPage = std::max(1, height / lh);

  int page = 1;
  for (qsizetype first = 0; first < lines.size(); first += perPage) {
    if (first > 0) {
      // A context that is no printer (a preview) has only one sheet.
      if (!g->NextPage())
        return;
      ++page;
      DrawPageFooter(mPlan, g, frame, page, -1);
      g->SetForeColor(gBlackC);
      g->SetTextFont(QStringLiteral("System"));
      g->SetTextSize(kTextSize);
    }
    const qsizetype last = std::min(lines.size(), first + perPage);
    for (qsizetype i = first; i < last; ++i)
      g->DrawString(lines[i], frame.leftMargin, frame.topMargin + ascent + static_cast<int>(i - first) * lh);
  }
}

void DoHelp() {
  const QString appFolder = AppFolders::ApplicationFolder();
  if (!appFolder.isEmpty()) {
    const QFileInfo folder(QDir(appFolder).filePath(QStringLiteral("QelUserGuide")));
    if (folder.exists() && folder.isDir()) {
      const QFileInfo index(QDir(folder.filePath()).filePath(QStringLiteral("Index.htm")));
      if (index.exists() && index.isFile()) {
        // Where no browser can be started, the user is given the guide's
        // file to open by other means.
        if (!OpenWebAddress(QUrl::fromLocalFile(index.absoluteFilePath())))
          MsgBox(QStringLiteral("No web browser could be started to show the user guide. Open this file in a web "
                                "browser: ") +
                 QDir::toNativeSeparators(index.absoluteFilePath()));
        return;
      }
    }
  }
  MsgBox(QStringLiteral("The file 'Index.htm' must be in the 'QelUserGuide' folder in the Qel application folder. "
                        "You may need to reinstall Qel."));
  HelpWndw &readMe = HelpWndw::instance();
  if (!readMe.isVisible())
    readMe.show();
}

void DoOnlineHelp() { OpenWebAddress(Maker::ServerUrl(QString::fromLatin1(Maker::kOnlineGuidePath))); }
