#include "dialogseam.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>

#include <utility>

namespace {

int gShowing = 0;

// Counts a modal dialog for as long as it is up.
class Up {
public:
  Up() { ++gShowing; }
  ~Up() { --gShowing; }
  Up(const Up &) = delete;
  Up &operator=(const Up &) = delete;
};

} // namespace

int DialogSeam::Showing() { return gShowing; }

void DialogSeam::MsgBox(const QString &text) {
  const Up up;
  QMessageBox box(QApplication::activeWindow());
  // Messages carry file and patient names; never let them be read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void DialogSeam::Notice(const QString &text) {
  if (mHoldNotices)
    mHeldNotices.append(text);
  else
    ShowNotice(text);
}

void DialogSeam::HoldNotices(bool hold) {
  mHoldNotices = hold;
  if (!hold)
    for (const QString &text : std::exchange(mHeldNotices, {}))
      ShowNotice(text);
}

void DialogSeam::ShowNotice(const QString &text) {
  auto *box = new QMessageBox(QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setStandardButtons(QMessageBox::Ok);
  box->show();
}

UiSeam::Button DialogSeam::ShowDialog(const Dialog &d) {
  const Up up;
  QMessageBox box(QApplication::activeWindow());
  switch (d.icon) {
  case Icon::Note: box.setIcon(QMessageBox::Information); break;
  case Icon::Caution: box.setIcon(QMessageBox::Warning); break;
  case Icon::Stop: box.setIcon(QMessageBox::Critical); break;
  case Icon::Question: box.setIcon(QMessageBox::Question); break;
  }
  box.setText(d.message);
  box.setInformativeText(d.explanation);
  box.setTextFormat(Qt::PlainText);
  // QMessageBox's text format leaves the informative label alone, and the
  // explanation can hold names as well.
  for (QLabel *label : box.findChildren<QLabel *>())
    if (!d.explanation.isEmpty() && label->text() == d.explanation)
      label->setTextFormat(Qt::PlainText);
  QPushButton *action = box.addButton(d.actionCaption, QMessageBox::AcceptRole);
  QPushButton *cancel = d.cancelVisible ? box.addButton(d.cancelCaption, QMessageBox::RejectRole) : nullptr;
  QPushButton *alternate =
      d.alternateVisible ? box.addButton(d.alternateCaption, QMessageBox::DestructiveRole) : nullptr;
  box.setDefaultButton(action);
  if (cancel)
    box.setEscapeButton(cancel);
  box.exec();
  if (cancel && box.clickedButton() == cancel)
    return Button::Cancel;
  if (alternate && box.clickedButton() == alternate)
    return Button::Alternate;
  return Button::Action;
}

void DialogSeam::Beep() { QApplication::beep(); }

QString DialogSeam::GetOpenFileName(const QString &title, const QString &folder, const QString &filter) {
  const Up up;
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QString DialogSeam::GetSaveFileName(const QString &title, const QString &suggestedPath, const QString &filter,
                                    const QString &prompt) {
  const Up up;
  const QFileInfo suggested(suggestedPath);
  QFileDialog dialog(QApplication::activeWindow(), title, suggested.absolutePath(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.selectFile(suggested.fileName());
  if (!prompt.isEmpty())
    dialog.setLabelText(QFileDialog::FileName, prompt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {};
  return dialog.selectedFiles().constFirst();
}

bool DialogSeam::SelectColor(QColor &colour, const QString &prompt) {
  const Up up;
  const QColor chosen = QColorDialog::getColor(colour, QApplication::activeWindow(), prompt);
  if (!chosen.isValid())
    return false;
  colour = chosen;
  return true;
}

bool DialogSeam::PrintDialog(QPrinter &printer) {
  const Up up;
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool DialogSeam::PageSetupDialog(QPrinter &printer) {
  const Up up;
  QPageSetupDialog dialog(&printer, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

QString DialogSeam::GetExistingFolder(const QString &title) {
  const Up up;
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
}
