#pragma once

#include <QWidget>

class QTimer;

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
