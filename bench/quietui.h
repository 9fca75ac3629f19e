#pragma once

// The user as the benchmarks need them: every message read and dismissed,
// every question answered yes, no file chosen, no beep heard, so a timed
// step never waits on a dialog.

#include "platform/uiseam.h"

#include <QString>

class QuietUi : public UiSeam {
public:
  void MsgBox(const QString &) override {}
  Button ShowDialog(const Dialog &) override { return Button::Action; }
  void Beep() override {}
  QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
  QString GetSaveFileName(const QString &, const QString &, const QString &, const QString &) override { return {}; }
};
