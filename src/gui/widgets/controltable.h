#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <Qt>
#include <span>

class QWidget;

// The kinds of control a window table can declare. A new kind needs an entry
// here and a case in BuildControls.
// UpDownArrows, PopupArrow, BevelButton, ListBox, Canvas and Separator are
// the shared controls of widgets/ (arrows.h, popuparrow.h, bevelbutton.h,
// listbox.h, canvas.h, separator.h); TextArea is a read-only multi-line
// QTextEdit without border or scroll bars. Arrows, popup arrows, bevel
// buttons, canvases and separators never take the keyboard focus.
// ScrollBarV and ScrollBarH are plain QScrollBars with Qt's default range.
enum class ControlKind {
  Label,
  PushButton,
  LineEdit,
  CheckBox,
  RadioButton,
  GroupBox,
  PopupMenu,
  UpDownArrows,
  PopupArrow,
  BevelButton,
  ListBox,
  Canvas,
  Separator,
  TextArea,
  ScrollBarV,
  ScrollBarH,
  EditArea,      // multi-line plain text (QPlainTextEdit), word-wrapped, scrolls vertically
  ProgressWheel, // widgets/progresswheel.h; hidden until shown
  TableView,     // a QTableView over a model its window sets: single-row selection, no grid of its own
  ProgressBar,   // an indeterminate QProgressBar (no measure), hidden until shown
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
  const char *text = "";    // caption, label text or initial field text (UTF-8)
  int fontSize = 0;         // 0: the platform's default size
  int tabIndex = -1;        // within the parent; -1: not in the tab chain
  const char *helpTag = ""; // tool tip
  const char *parent = "";  // the group box it sits in; empty: the window
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool bold = false;
  // Base name of a picture of the resource file: a bevel button's icon, a
  // canvas's backdrop. Canvas backdrops draw white transparent unless
  // opaquePicture is set.
  const char *picture = "";
  bool opaquePicture = false;
  bool enabled = true;

  QRect Geometry() const { return QRect(left, top, width, height); }
};

// Builds the controls of table inside container (a window's content widget),
// parents before children, each with objectName = its name, then chains the
// tab order: a group box's controls follow the box in the order of their tab
// indexes. Returns the controls by name.
QHash<QString, QWidget *> BuildControls(QWidget *container, std::span<const ControlSpec> table);

// The same build a few controls at a time, for a window built hidden while
// the user works: BuildSome builds the next rows of the table, Finish builds
// what is left and chains the tab order, and returns what BuildControls
// returns. The table must outlive the builder.
class ControlTableBuilder {
public:
  ControlTableBuilder(QWidget *container, std::span<const ControlSpec> table);
  // Builds up to count more rows; true once every row is built.
  bool BuildSome(int count);
  QHash<QString, QWidget *> Finish();

private:
  QWidget *mContainer;
  std::span<const ControlSpec> mTable;
  std::size_t mNext = 0;
  QHash<QString, QWidget *> mBuilt;
  QHash<QString, const ControlSpec *> mByName;
};

// The font of a control: the application's family at size points, applied
// as pixels.
void ApplyFontSize(QWidget *control, int points, bool bold = false);
