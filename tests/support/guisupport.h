#pragma once

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

#include <utility>

class QComboBox;
class QLineEdit;
class UpDownArrows;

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

// Both of the above: the controls against the table, then their places.
QStringList CheckLayoutTable(QWidget *window, const QList<ExpectedControl> &expected);

// The help tags of the table's controls: a control listed in tags has that
// tag word for word, one listed in ownTags has some tag (the window writes
// it), every other has none; and every control tags names is in the table.
// One line per fault.
QStringList CompareHelpTags(QWidget *window, const QList<ExpectedControl> &expected,
                            const QHash<QString, QString> &tags, const QStringList &ownTags = {});

// The controls Tab visits, in order, going round the focus chain from first
// until it comes back to it (or more than most are found): the named
// widgets inside within that take Tab focus, without the parts Qt builds
// inside its own widgets; with enabledOnly, enabled ones only.
QStringList TabCycle(QWidget *first, QWidget *within, qsizetype most, bool enabledOnly = false);

// The order in which the focus chain from first reaches the controls that
// count, each named once, until count of them are found or steps widgets
// have been passed.
QStringList FocusOrder(QWidget *first, qsizetype count, const std::function<bool(const QWidget *)> &counts,
                       int steps = 200);
// The same for the named controls: the order Tab reaches them in.
QStringList FocusOrder(QWidget *first, const QStringList &names, int steps = 200);

// Fails the test, one line per fault, when the list of faults is not empty.
#define QEL_VERIFY_NO_FAULTS(faultList) \
  do { \
    const QStringList qelFaults_ = (faultList); \
    QVERIFY2(qelFaults_.isEmpty(), qPrintable(qelFaults_.join(QLatin1Char('\n')))); \
  } while (false)

// Renders the window offscreen into <build>/gallery/<objectName>.png (or
// <name>.png when a name is given) and returns the file's path (empty when
// it could not be written).
// Driving controls as a user does. Types into a field over its whole text:
// the text selected with Ctrl+A, then the keys.
void TypeOver(QLineEdit *field, const QString &text);
// Chooses a row of a popup with the keyboard: the popup opened with Alt+Down,
// the row reached with the arrow keys, Return.
void ChooseRow(QComboBox *box, int row);
// A click on one half of an arrow pair, with Control for the larger step.
void ClickArrowHalf(UpDownArrows *arrows, bool up, bool control = false);

QString RenderToGallery(QWidget *window, const QString &name = QString());
