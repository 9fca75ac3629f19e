#include "widgets/bevelbutton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

BevelButton::BevelButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoDefault(false);
  setDefault(false);
}

void BevelButton::SetIconPicture(const QPixmap &icon) {
  mIcon = icon;
  update();
}

void BevelButton::paintEvent(QPaintEvent *) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  p.drawControl(QStyle::CE_PushButtonBevel, option);

  QRect textRect = rect();
  if (!mIcon.isNull()) {
    const int y = (height() - kIconSize) / 2;
    const QRect iconRect(kIconInset, y, kIconSize, kIconSize);
    if (isEnabled()) {
      p.drawPixmap(iconRect, mIcon);
    } else {
      p.setOpacity(0.4);
      p.drawPixmap(iconRect, mIcon);
      p.setOpacity(1.0);
    }
    textRect.setLeft(iconRect.right() + 1);
  }
  // Pressed (down or checked) buttons draw their caption a pixel lower, as
  // the style shifts a pressed push button's contents.
  if (isDown() || isChecked())
    textRect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  p.setFont(font());
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
}
