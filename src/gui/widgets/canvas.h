#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class Graphics;
class QTimer;

// A plain drawing surface: its backdrop picture (when it has one) at the top
// left, then whatever its paint handler draws through a Graphics context of
// the canvas's own size. Takes no focus.
class Canvas : public QWidget {
  Q_OBJECT
public:
  explicit Canvas(QWidget *parent = nullptr);

  void SetBackdrop(const QImage &picture);
  const QImage &Backdrop() const { return mBackdrop; }
  // Called on every paint, after the backdrop.
  std::function<void(Graphics &g)> paintHandler;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QImage mBackdrop;
};

// The small spinning wheel that says "busy": turns while it is visible.
class ProgressWheel : public QWidget {
  Q_OBJECT
public:
  explicit ProgressWheel(QWidget *parent = nullptr);
  int Step() const { return mStep; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  QTimer *mTimer;
  int mStep = 0;
};
