#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button with an optional 16 x 16 icon 4 pixels in from its left edge
// and its caption centred in the space to the right of the icon (or in the
// whole button when it has none). It never takes the keyboard focus. It can
// be made checkable to show a pressed state.
class BevelButton : public QPushButton {
  Q_OBJECT
public:
  explicit BevelButton(const QString &caption = QString(), QWidget *parent = nullptr);

  void SetIconPicture(const QPixmap &icon);
  const QPixmap &IconPicture() const { return mIcon; }

  static constexpr int kIconSize = 16;
  static constexpr int kIconInset = 4;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QPixmap mIcon;
};
