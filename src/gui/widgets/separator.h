#pragma once

#include <QFrame>

// A thin etched line: vertical when the control is taller than wide,
// horizontal otherwise.
class Separator : public QFrame {
  Q_OBJECT
public:
  explicit Separator(QWidget *parent = nullptr);

protected:
  void resizeEvent(QResizeEvent *event) override;
};
