#include "guipdf.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs a tool to its end, for at most half a minute; false when it failed.
bool Run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished(5000);
    return false;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return false;
  if (output)
    *output = p.readAllStandardOutput();
  return true;
}

} // namespace

bool PdfPrintout::ToolsInstalled(QString *missing) {
  QStringList absent;
  for (const QString &tool : {QStringLiteral("pdftotext"), QStringLiteral("pdftoppm")})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      absent << tool;
  if (missing)
    *missing = absent.join(QStringLiteral(", "));
  return absent.isEmpty();
}

QString PdfPrintout::Direct(QPrinter &printer) {
  mPath =
      mDir.filePath(QStringLiteral("%1-%2.pdf").arg(QString::fromLatin1(QTest::currentTestFunction())).arg(++mCount));
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(mPath);
  return mPath;
}

QStringList PdfPrintout::PagesOf(const QString &pdf) {
  QByteArray text;
  if (!Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &text))
    return {};
  QStringList pages = QString::fromUtf8(text).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
    pages.removeLast();
  return pages;
}

QImage PdfPrintout::PageImage(int page, int dpi) const {
  const QString prefix = mDir.filePath(QStringLiteral("page%1-%2dpi").arg(page).arg(dpi));
  const QString number = QString::number(page);
  if (!Run(QStringLiteral("pdftoppm"),
           {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
            QStringLiteral("-png"), QStringLiteral("-singlefile"), mPath, prefix}))
    return {};
  return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}
