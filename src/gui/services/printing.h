#pragma once

#include "services/pageframe.h"

#include <QPageLayout>
#include <QString>

#include <functional>

class Graphics;
class OpenPlan;
class QPrinter;
class QWidget;

// Every printed or previewed document is drawn page by page by its own
// window, into whatever graphics context it is handed: a printer page, a PDF
// page or the preview's canvas. Pages are laid out in a logical space of 72
// units per inch whose size is the printable area of gPS.

// The documents the preview shows and the plan file names by number
// (the plot settings' gWhichPreview). Any other number stands for the plan document.
enum DocumentNumber : int {
  kDocPlan = 0,
  kDocESC = 1,
  kDocCalendar = 2,
  kDocPatientDatabase = 3,
  kDocGraphs = 4,
  kDocCompareCourses = 5,
};
constexpr int kNumDocuments = 6;

// The number that a stored document number stands for: itself when it names
// one of the six documents, otherwise the plan's.
int NormalizedDocument(int number);
// Caption of the document in the preview's Document popup ("Qel", ...).
QString DocumentCaption(int number);
// Caption of the print menu item while the preview shows that document.
QString PrintItemCaption(int number);

// The page-drawing protocol. An implementation, in this order: returns at
// once when g is null; fills frame.page with white; DrawPageFooter(plan, g,
// frame, page, pages) (single-page documents pass 1 and 1); DrawPageHeader(plan,
// g, frame.leftMargin, frame.topMargin, frame.ContentWidth()) unless the document
// has none; then its content between the y the header returned and the y the
// footer returned, every position relative to the page's corner. The corner
// may be negative (a scrolled preview); the page's size is always that of
// gPS. Pages are drawn independently and in any order.
class PrintableDocument {
public:
  virtual ~PrintableDocument() = default;
  // The number of pages, at least 1.
  virtual int CountPages() { return 1; }
  // Draws page `page` (from 1) of `pages`.
  virtual void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) = 0;
};

// A window that prints a document when it is the one being printed.
class PrintableWindow {
public:
  virtual ~PrintableWindow() = default;
  // What printing this window prints.
  virtual PrintableDocument *PrintedDocument() = 0;
  // The number of that document among the previewed ones, or -1 for one the
  // preview never shows (the read-me).
  virtual int PrintedDocumentNumber() const = 0;
};

// Documents register here as their windows land: `document` returns the
// document of that number, creating its window hidden when needed. A number
// nobody registered draws nothing and counts one page.
void RegisterDocument(int number, std::function<PrintableDocument *()> document);
void UnregisterDocument(int number);
// The registered document of that number (after NormalizedDocument), or null.
PrintableDocument *DocumentFor(int number);

// The preview window, as printing and page setup see it. The preview
// registers an accessor that returns it, creating it hidden when needed.
class PreviewView {
public:
  virtual ~PreviewView() = default;
  virtual bool IsShown() const = 0;
  virtual int ShownDocument() const = 0; // the document number the plan keeps for it
  virtual void AdjustToPrinter() = 0;    // fits the window to the page of gPS
  virtual void Validate() = 0;           // document and page popups, page count
  virtual void UpdateWindow() = 0;       // repaints everything, at once
};
void SetPreviewView(std::function<PreviewView *()> accessor);
// The preview (created hidden by its accessor), or null while none is registered.
PreviewView *Preview();

// ---- Printer setup ----

// The program's one printer. Every dialog and job first takes its page
// layout from gPS.
QPrinter &Printer();
// Units per inch of the logical page: the rh and rv of the page margins.
constexpr int kPageResolution = 72;
// Width and Height of gPS: the printable area in page units.
int PageWidth();
int PageHeight();

// The page the platform offers by default: the paper and margins of the
// default printer, or with no printer installed the locale's paper (US Letter
// where the locale measures in inches, A4 elsewhere) with the print engine's
// own margins.
QPageLayout PlatformPageLayout();
// Start-up takes the printer setup from the platform, so that documents are
// laid out for the paper the user will print on before any page setup.
void StartPrinterSetup();

// Makes sure gPS exists: when it does not, creates it, runs the page setup
// dialog and takes the landscape flag, as DoPageSetup does without refitting
// the preview.
void ValidatePrinter();
// The page setup command: the dialog edits gPS (nothing changes when it is
// cancelled), gSaveLandscape follows gPS either way, and the preview is
// refitted, revalidated and repainted, shown or not.
void DoPageSetup();

// ---- Printing ----

// Prints the document of `window` (null allowed): one print dialog, then one
// job holding every page. Cancelling the dialog prints nothing. True when a
// job was printed. A window with no document of its own prints the one
// `plan` previews.
bool DoPrint(const OpenPlan &plan, QWidget *window);
// The page count of what printing `window` prints: its own document's for a
// printable window, that of the document `plan` previews for any other and
// for none.
int GetNumPages(const OpenPlan &plan, QWidget *window);
// Draws page `page` of `pages` of the document of `window` into g, the page at
// (0, 0) and of the size of gPS.
void DoPrintWindow(const OpenPlan &plan, Graphics *g, QWidget *window, int page, int pages);
// Draws page `page` of `pages` of document `number` at (x, y), page-sized:
// what the preview's canvas paints.
void DrawDocumentPage(Graphics *g, int number, int x, int y, int page, int pages);
// The frontmost visible plain document window (no sheet, dialog, tool window
// or popup), or null.
QWidget *GetFrontmostWindow();

// Prints `pages` pages into the printer's job without any dialog: draw(g,
// page) is called for each, with g in page units and newPage() between pages.
// g->NextPage() lets a page run on onto further sheets. False when the job
// could not be opened.
bool PrintPages(QPrinter &printer, int pages, const std::function<void(Graphics *g, int page)> &draw);
