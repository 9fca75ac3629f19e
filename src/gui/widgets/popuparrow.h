#pragma once

#include <QWidget>

class QAction;
class QMenu;

// A small arrow button that pops up a menu at itself. Every press first
// raises MouseDown, then has the menu rebuilt from nothing through
// ConstructContextualMenu; a menu that stays empty is not shown. The chosen
// item comes back through ContextualMenuAction.
class PopupArrow : public QWidget {
  Q_OBJECT
public:
  explicit PopupArrow(QWidget *parent = nullptr);

  // The menu as last built (shown or not).
  QMenu *Menu() const { return mMenu; }
  // Which way the arrow points; down by default.
  void SetPointsRight(bool right) {
    mRight = right;
    update();
  }

  QSize sizeHint() const override { return QSize(10, 10); }

signals:
  void MouseDown(int x, int y);
  void ConstructContextualMenu(QMenu *menu, int x, int y);
  void ContextualMenuAction(QAction *item);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  QMenu *mMenu;
  bool mRight = false;
};
