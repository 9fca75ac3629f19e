#pragma once

#include "widgets/singlewindow.h"

#include <QImage>
#include <QMainWindow>

class Canvas;
class Graphics;
class QLabel;
class QPushButton;

// The maker's information window: the maker's logo, who distributes the
// program and how to reach them, the maker's services, and a button that
// opens the maker's web site. Holds no state.
class HalvexWndw : public QMainWindow, public SingleWindow<HalvexWndw> {
  Q_OBJECT
public:
  // The one instance, created hidden on first use.
  static HalvexWndw &instance();
  ~HalvexWndw() override;

  static constexpr int kWidth = 480;
  static constexpr int kHeight = 252;

  Canvas *Canvas1 = nullptr;
  QLabel *StaticText1 = nullptr;
  QPushButton *URLBtn = nullptr;
  QLabel *StaticText2 = nullptr;

  void Canvas1_Paint(Graphics &g);
  void URLBtn_Action();

  // The logo as it is drawn: white made transparent.
  static const QImage &Logo();

private:
  HalvexWndw();
};
