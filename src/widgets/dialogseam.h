#pragma once

#include "platform/uiseam.h"

// The real dialogs: QMessageBox, QApplication::beep and QFileDialog.
class DialogSeam : public UiSeam {
public:
  void MsgBox(const QString &text) override;
  Button ShowDialog(const Dialog &dialog) override;
  void Beep() override;
  QString GetOpenFileName(const QString &title, const QString &folder, const QString &filter) override;
  QString GetSaveFileName(const QString &title, const QString &suggestedPath, const QString &filter) override;
};
