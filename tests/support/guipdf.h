#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QPrinter;

// A printout caught in a PDF file and read back with poppler's tools, as the
// printing tests check what the program printed: the printer is pointed at a
// new file in a temporary folder; the file's pages come back as text
// (pdftotext -layout) or as pictures (pdftoppm).
class PdfPrintout {
public:
  // Whether pdftotext and pdftoppm can be run; the missing ones' names in
  // *missing.
  static bool ToolsInstalled(QString *missing = nullptr);

  // Points printer at a new PDF file, named after the running test function
  // and numbered, and returns the file's path.
  QString Direct(QPrinter &printer);
  // The file the last Direct gave.
  QString Path() const { return mPath; }

  // The text of the file, one entry per page; empty when it cannot be read.
  QStringList Pages() const { return PagesOf(mPath); }
  static QStringList PagesOf(const QString &pdf);
  // Page `page` (the first is 1) at dpi pixels per inch; null when it cannot
  // be read. At 72 one pixel is one page unit.
  QImage PageImage(int page, int dpi = 72) const;

private:
  QTemporaryDir mDir;
  QString mPath;
  int mCount = 0;
};
