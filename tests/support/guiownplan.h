#pragma once

#include "plan/openplan.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class PrintableDocument;
class QWidget;

// A window built on an OpenPlan of the test's own, beside the program's open
// plan, which the fixture watches from the moment it is made: whatever the
// window shows, prints or is told, the program's plan keeps its value and
// emits nothing. The test's plan starts as a fresh program's.
class OwnPlanFixture {
public:
  OwnPlanFixture();
  ~OwnPlanFixture();
  OwnPlanFixture(const OwnPlanFixture &) = delete;
  OwnPlanFixture &operator=(const OwnPlanFixture &) = delete;

  // The test's own plan.
  OpenPlan plan;

  // Window W made on the test's own plan, as its instance() makes the
  // program's on the open plan.
  template <typename W>
  std::unique_ptr<W> Window() {
    return std::make_unique<W>(plan);
  }

  // What became of the program's open plan since the fixture was made: ""
  // while it holds what it held and has emitted nothing (neither the plan
  // nor any of its parts), else what changed.
  QString ProgramPlanChanges() const;

  // The text of a document's pages as printed, read back from a PDF; empty
  // when the PDF tools are missing.
  QString PrintedText(PrintableDocument &document);
  // The text a widget paints, read back from a PDF in the same way.
  QString PaintedText(QWidget &widget);

private:
  QByteArray mProgramImage;
  std::vector<std::unique_ptr<QSignalSpy>> mSpies;
  QTemporaryDir mDir;
  int mFiles = 0;
};
