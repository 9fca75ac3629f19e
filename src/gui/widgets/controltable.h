#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <Qt>
#include <span>

class QWidget;

// The kinds of control a window table can declare. A new kind needs an entry
// here and a case in BuildControls.
enum class ControlKind {
  Label,
  PushButton,
  LineEdit,
  CheckBox,
  RadioButton,
  GroupBox,
  PopupMenu,
  Canvas,        // widgets/canvas.h; painted by its owner
  ScrollBarV,    // vertical QScrollBar with Qt's default range and steps
  ScrollBarH,    // horizontal QScrollBar
  BevelButton,   // a push button that never becomes the default button
  TextArea,      // multi-line plain text, word-wrapped, read-write
  ProgressWheel, // widgets/progresswheel.h; hidden until shown
};

// One control of a window, as data. Geometry is in the window's coordinates
// (the content area), also for controls inside a group box; the routine
// moves them into the box. Point sizes are applied as pixel sizes.
struct ControlSpec {
  const char *name;
  ControlKind kind;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  const char *text = "";   // caption, label text or initial field text (UTF-8)
  int fontSize = 0;        // 0: the platform's default size
  int tabIndex = -1;       // within the parent; -1: not in the tab chain
  const char *helpTag = ""; // tool tip
  const char *parent = ""; // the group box it sits in; empty: the window
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool bold = false;

  QRect Geometry() const { return QRect(left, top, width, height); }
};

// Builds the controls of table inside container (a window's content widget),
// parents before children, each with objectName = its name, then chains the
// tab order: a group box's controls follow the box in the order of their tab
// indexes. Returns the controls by name.
QHash<QString, QWidget *> BuildControls(QWidget *container, std::span<const ControlSpec> table);

// The font of a control: the application's family at size points, applied
// as pixels.
void ApplyFontSize(QWidget *control, int points, bool bold = false);
