#include "widgets/sheet.h"

Sheet::Sheet(QWidget *parent, const QString &name, const QString &title, QSize size) : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(title);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(size);
  setSizeGripEnabled(false);
}

void Sheet::reject() { CancelSheet(); }
