#include "widgets/paintahead.h"

#include <QElapsedTimer>
#include <QImage>

#include <algorithm>

PaintAhead::PaintAhead(QWidget *window) : mWindow(window) {}

bool PaintAhead::PaintSome(std::chrono::milliseconds budget) {
  if (!mWindow)
    return true;
  QElapsedTimer clock;
  clock.start();
  const auto timeLeft = [&] { return clock.elapsed() < budget.count(); };
  if (!mStarted) {
    // The platform window, in a part of its own.
    mStarted = true;
    mWindow->winId();
    QList<QWidget *> order{mWindow};
    for (qsizetype i = 0; i < order.size(); ++i)
      order += order.at(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : order)
      mLeft.append(w);
    mToPolish = mLeft;
    // Children before their parents: a control polished on its own is
    // passed over when its parent is polished.
    std::reverse(mToPolish.begin(), mToPolish.end());
    return false;
  }
  while (!mToPolish.isEmpty() && timeLeft())
    if (QWidget *w = mToPolish.takeFirst())
      w->ensurePolished();
  while (!mLeft.isEmpty() && timeLeft()) {
    QWidget *w = mLeft.takeFirst();
    if (!w || w->size().isEmpty() || (w->isHidden() && w != mWindow))
      continue;
    // Each control alone: its children are painted in turns of their own.
    QImage picture(w->size() * w->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(w->devicePixelRatio());
    picture.fill(Qt::transparent);
    w->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  }
  return (mToPolish.isEmpty() && mLeft.isEmpty()) || !mWindow;
}
