#pragma once

#include <QTimer>
#include <QWidget>

// A pair of small stacked buttons that step a value: the upper half emits Up,
// the lower half Down. Holding a half down repeats the step. Each signal
// says whether the Control key was held, which the fields use for their
// larger step. The arrows never take the keyboard focus.
class UpDownArrows : public QWidget {
  Q_OBJECT
public:
  explicit UpDownArrows(QWidget *parent = nullptr);

  QSize sizeHint() const override { return QSize(13, 23); }

  // How long a held arrow waits before it repeats, and then between steps.
  // Tests shorten them.
  void SetRepeatDelays(int firstMs, int repeatMs);

signals:
  void Up(bool largerStep);
  void Down(bool largerStep);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  enum class Half { None, Upper, Lower };
  void Step();
  void Stop();

  Half mPressed = Half::None;
  QTimer mRepeat;
  int mFirstRepeatMs = 400;
  int mRepeatMs = 60;
};
