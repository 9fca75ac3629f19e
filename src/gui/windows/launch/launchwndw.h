#pragma once

#include "widgets/singlewindow.h"

#include <QImage>
#include <QWidget>

class QLabel;

// The small window that covers start-up: a backdrop and one line naming the
// step in progress. Start-up runs before the event loop, so every caller
// writes the text and then calls UpdateWindow, which paints at once.
class LaunchWndw : public QWidget, public SingleWindow<LaunchWndw> {
  Q_OBJECT
public:
  // The one instance, created hidden on first use.
  static LaunchWndw &instance();
  ~LaunchWndw() override;

  static constexpr int kWidth = 500;
  static constexpr int kHeight = 225;
  // The backdrop's picture, which start-up may decode before the window is
  // made.
  static constexpr const char *kBackdrop = "QelNewLaunchBkg500x225";

  QLabel *Message() const { return mMessage; }
  // Writes text into Message and repaints it, with the backdrop behind it, at
  // once.
  void ShowMessage(const QString &text);
  // Repaints the whole window now, not at the event loop's leisure.
  void UpdateWindow();
  void CentreOnScreen();

signals:
  // After every UpdateWindow and ShowMessage, with the text Message shows then.
  void Updated(const QString &message);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  LaunchWndw();
  void Layout();
  void CreateControls();
  void Repaint(QWidget *part);

  QLabel *mMessage = nullptr;
  QImage mBackdrop;
};
