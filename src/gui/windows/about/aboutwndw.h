#pragma once

#include "widgets/singlewindow.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <QTime>

#include <array>
#include <functional>

class Canvas;
class Graphics;
class ProgressWheel;
class QLabel;
class QPushButton;
class QTimer;

// Where the clock's parts stand at one time of day on a W x H face.
struct ClockHands {
  int cx = 0, cy = 0;
  int hourDegrees = 0, minuteDegrees = 0, secondDegrees = 0;
  std::array<QPoint, 4> hour;   // the four corners of the hour hand
  std::array<QPoint, 4> minute; // and of the minute hand
  QPoint beta;                  // top-left corner of the Beta picture
  QPoint alpha;                 // top-left corner of the alpha picture
  QPoint secondFrom, secondTo;  // the second hand
};
ClockHands ComputeClockHands(int width, int height, const QTime &time);

// The about window: title artwork, a live analogue clock, the description,
// the running version, the credits, the maker's web-site button and a check
// for a newer release. Closing it destroys it; the next instance() builds a
// fresh one.
class QelAboutWndw : public QMainWindow, public SingleWindow<QelAboutWndw> {
  Q_OBJECT
public:
  // The one instance, created hidden on first use.
  static QelAboutWndw &instance();
  ~QelAboutWndw() override;

  static constexpr int kWidth = 550;
  static constexpr int kHeight = 350;

  Canvas *ClockCanvas = nullptr;
  QLabel *Version = nullptr;
  QLabel *StaticText2 = nullptr;
  QLabel *StaticText1 = nullptr;
  ProgressWheel *ProgressWheel1 = nullptr;
  QPushButton *URLBtn3 = nullptr;
  QPushButton *URLBtn = nullptr;
  QTimer *Timer1 = nullptr;

  void ClockCanvas_Paint(Graphics &g);
  void URLBtn_Action();
  void URLBtn3_Action();
  void Timer1_Action();
  // Draws the clock for the current time into g.
  void DrawClock(Graphics &g);
  // Draws the clock as it stands at `time`.
  static void DrawClock(Graphics &g, const QTime &time);
  void CheckVersion();

  // Where the clock takes the time of day; tests fix it. An empty function
  // restores the system clock.
  static void SetClockSource(std::function<QTime()> source);

signals:
  // After CheckVersion has hidden the wheel again.
  void VersionChecked();

protected:
  bool event(QEvent *e) override;
  void showEvent(QShowEvent *e) override;
  void closeEvent(QCloseEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

private:
  QelAboutWndw();
  void Layout();
  void CreateControls();
  void Init();
  void Event_Open();
  void Event_Activate();
  void Event_Close();

  QPixmap mBackdrop;
  QWidget *mContent = nullptr; // below the menu bar: the controls and the backdrop
};
