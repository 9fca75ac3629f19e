#pragma once

#include <QColor>
#include <QString>

class QPrinter;

// The one road by which the program talks to the user through modal things:
// message boxes, message dialogs, the beep, and the file dialogs. The core
// libraries report through it without knowing about widgets; the program
// installs the real dialogs (widgets/dialogseam.h), tests install a recording
// fake, so no modal dialog ever blocks a test and every text can be checked.
class UiSeam {
public:
  enum class Icon { Note, Caution, Stop, Question };
  enum class Button { Action, Cancel, Alternate };

  // A message dialog with up to three buttons.
  struct Dialog {
    Icon icon = Icon::Note;
    QString message;
    QString explanation;
    QString actionCaption = QStringLiteral("OK");
    QString cancelCaption = QStringLiteral("Cancel");
    QString alternateCaption;
    bool cancelVisible = false;
    bool alternateVisible = false;
  };

  virtual ~UiSeam() = default;

  virtual void MsgBox(const QString &text) = 0;
  // A message that does not wait for the user: the program goes on at once
  // and the message stays up until dismissed. By default a MsgBox, for seams
  // whose messages never wait anyway.
  virtual void Notice(const QString &text) { MsgBox(text); }
  // While held, notices wait to come up until the hold ends (start-up holds
  // them, so that they come up over the first window rather than behind it).
  // Does nothing by default.
  virtual void HoldNotices(bool /*hold*/) {}
  virtual Button ShowDialog(const Dialog &dialog) = 0;
  virtual void Beep() = 0;
  // Empty result: the user cancelled.
  virtual QString GetOpenFileName(const QString &title, const QString &folder, const QString &filter) = 0;
  // prompt labels the file name field ("Save as...").
  virtual QString GetSaveFileName(const QString &title, const QString &suggestedPath, const QString &filter,
                                  const QString &prompt) = 0;
  // The colour picker: starts at `colour`; true and the colour chosen there
  // when the user accepts, false (colour untouched) when cancelled.
  virtual bool SelectColor(QColor &colour, const QString &prompt);
  // The print and page setup dialogs edit the printer's settings; false when
  // the user cancelled.
  virtual bool PrintDialog(QPrinter &printer);
  virtual bool PageSetupDialog(QPrinter &printer);
  // The folder chooser; empty when the user cancelled. By default it is
  // cancelled at once.
  virtual QString GetExistingFolder(const QString &title);

  // The seam in force. Before any is installed, a quiet one that writes
  // messages to stderr and answers every dialog with its action button.
  static UiSeam &Get();
  // Installs seam (not owned); nullptr restores the quiet one.
  static void Set(UiSeam *seam);
};

// Shorthands for the common calls.
inline void MsgBox(const QString &text) { UiSeam::Get().MsgBox(text); }
inline void Notice(const QString &text) { UiSeam::Get().Notice(text); }
inline void Beep() { UiSeam::Get().Beep(); }
