#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <utility>

class QWidget;

// One control as a window's table gives it: its name, the Qt class it must
// be (or derive from), its rectangle in the window's content coordinates,
// its text (label text, caption or field text; a null string skips the
// check) and its font size in pixels (0 skips the check).
struct ExpectedControl {
  // A text of the table: a UTF-8 literal, or a QString (QString() for none).
  struct Text {
    Text(const char *utf8) : value(QString::fromUtf8(utf8)) {}
    Text(QString s) : value(std::move(s)) {}
    QString value;
  };

  ExpectedControl(Text controlName, Text qtClass, QRect rect, Text controlText, int pixels = 0)
      : name(std::move(controlName.value)), className(std::move(qtClass.value)), geometry(rect),
        text(std::move(controlText.value)), pixelSize(pixels) {}

  QString name;
  QString className;
  QRect geometry;
  QString text;
  int pixelSize = 0;
};

// The content area that a window's control geometry is measured from: the
// central widget of a main window, otherwise the window itself.
QWidget *ContentOf(QWidget *window);

// Compares the built controls with the table; one line per difference, empty
// when all match. Controls the window has but the table lacks are reported
// too.
QStringList CompareControls(QWidget *window, const QList<ExpectedControl> &expected);

// Every named control lies inside its parent, and no two controls with the
// same parent overlap. One line per fault.
QStringList CheckControlLayout(QWidget *window);

// Renders the window offscreen into <build>/gallery/<objectName>.png (or
// <name>.png when a name is given) and returns the file's path (empty when
// it could not be written).
QString RenderToGallery(QWidget *window, const QString &name = QString());
