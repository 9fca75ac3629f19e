#pragma once

#include "services/printing.h"
#include "widgets/singlewindow.h"

#include <QMainWindow>

class OpenPlan;
class QPlainTextEdit;
class QPushButton;

// The read-me window: the read-me text read at start, two buttons that open
// the user guide, and printing of the text over as many pages as it needs.
class HelpWndw : public QMainWindow, public PrintableWindow, public PrintableDocument, public SingleWindow<HelpWndw> {
  Q_OBJECT
public:
  // The one instance, created hidden on first use.
  static HelpWndw &instance();
  ~HelpWndw() override;

  QPlainTextEdit *HelpField = nullptr;
  QPushButton *HelpBtn = nullptr;
  QPushButton *OnlineBtn = nullptr;

  void HelpBtn_Action();
  void OnlineBtn_Action();
  void HandleResize();

  // The whole text is one document "page" that runs on over as many printed
  // sheets as it needs.
  int CountPages() override { return 1; }
  void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) override;

  PrintableDocument *PrintedDocument() override { return this; }
  int PrintedDocumentNumber() const override { return -1; }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  // The plan whose planner the printed pages' footer names.
  explicit HelpWndw(const OpenPlan &plan);
  const OpenPlan &mPlan;
  void Event_Open();

  QWidget *mContent = nullptr; // below the menu bar
};

// Opens the local user guide ("Index.htm" in the folder "QelUserGuide"
// beside the application) in the web browser, or says that it is missing and
// shows the read-me window instead.
void DoHelp();
// Opens the user guide on the maker's web server.
void DoOnlineHelp();
