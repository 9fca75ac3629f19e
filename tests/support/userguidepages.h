#pragma once

// The pages of the shipped user guide, read as the tests need them: the
// links and pictures each page names, the windows it describes, and its
// worked examples with their inputs and the results as printed. The pages are
// written as well-formed HTML, so that a plain XML reader takes them; a page
// that is not reads as an error.

#include <QList>
#include <QString>
#include <QStringList>

// One value of a worked example: its name and its text as the page prints it.
struct GuideValue {
  QString name;
  QString text;
  bool isDate = false; // an ISO date ("2026-04-03") rather than a number
};

struct GuideExample {
  QString id;
  QString calc; // which computation the example shows
  QList<GuideValue> inputs;
  QList<GuideValue> outputs;
};

struct GuidePage {
  QString file;         // name in the guide folder, "Index.htm"
  QString error;        // empty when the page read as well-formed
  QStringList links;    // href of every link and style sheet
  QStringList pictures; // src of every picture
  QStringList windows;  // the window classes the page describes (data-windows)
  QStringList ids;      // every id, to check links to a part of a page
  QList<GuideExample> examples;
};

// The guide as shipped with the program.
QString ShippedGuideFolder();
GuidePage ReadGuidePage(const QString &folder, const QString &file);
// Every page (.htm) of the folder, by name.
QStringList GuidePageFiles(const QString &folder);

// The number a printed text starts with ("72.00 Gy" gives 72.00) and how many
// decimals it is printed with; false when the text starts with no number.
bool PrintedNumber(const QString &text, double *value, int *decimals);
