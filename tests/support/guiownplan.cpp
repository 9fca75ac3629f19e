#include "guiownplan.h"

#include "guipdf.h"

#include "plan/planfile.h"
#include "services/pageframe.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include <QMetaMethod>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QWidget>

namespace {

QByteArray ProgramPlanImage() { return PlanFileImage(OpenPlan::Get().FileParts()); }

} // namespace

OwnPlanFixture::OwnPlanFixture() : mProgramImage(ProgramPlanImage()) {
  OpenPlan &program = OpenPlan::Get();
  // The plan and the parts that have signals of their own.
  const QObject *watched[] = {&program, &program.Tolerance(), &program.Plot(), &program.Calendar()};
  for (const QObject *object : watched) {
    const QMetaObject *meta = object->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
      if (const QMetaMethod m = meta->method(i); m.methodType() == QMetaMethod::Signal)
        mSpies.push_back(std::make_unique<QSignalSpy>(object, m));
  }
}

OwnPlanFixture::~OwnPlanFixture() = default;

QString OwnPlanFixture::ProgramPlanChanges() const {
  QStringList changes;
  if (ProgramPlanImage() != mProgramImage)
    changes << QStringLiteral("its value");
  for (const auto &spy : mSpies)
    if (!spy->isEmpty())
      changes << QString::fromLatin1(spy->signal()) + QStringLiteral(" emitted");
  return changes.join(QStringLiteral(", "));
}

QString OwnPlanFixture::PrintedText(PrintableDocument &document) {
  if (!PdfPrintout::ToolsInstalled())
    return {};
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString path = mDir.filePath(QStringLiteral("printed-%1.pdf").arg(++mFiles));
  printer.setOutputFileName(path);
  const int pages = document.CountPages();
  if (!PrintPages(printer, pages, [&](Graphics *g, int page) { document.DrawPage(g, PageFrameOf(gPS), page, pages); }))
    return {};
  return PdfPrintout::PagesOf(path).join(QLatin1Char('\f'));
}

QString OwnPlanFixture::PaintedText(QWidget &widget) {
  if (!PdfPrintout::ToolsInstalled())
    return {};
  const QString path = mDir.filePath(QStringLiteral("painted-%1.pdf").arg(++mFiles));
  {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    // One widget pixel a point, as the page space has it.
    painter.scale(writer.resolution() / 72.0, writer.resolution() / 72.0);
    widget.render(&painter);
  }
  return PdfPrintout::PagesOf(path).join(QLatin1Char('\f'));
}
