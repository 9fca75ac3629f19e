#include "userguidepages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

QString ShippedGuideFolder() { return QStringLiteral(QEL_DATA_DIR) + QStringLiteral("/QelUserGuide"); }

QStringList GuidePageFiles(const QString &folder) {
  return QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

namespace {

QString Attr(const QXmlStreamReader &xml, const char *name) {
  return xml.attributes().value(QLatin1String(name)).toString();
}

} // namespace

GuidePage ReadGuidePage(const QString &folder, const QString &file) {
  GuidePage page;
  page.file = file;
  QFile f(QDir(folder).filePath(file));
  if (!f.open(QIODevice::ReadOnly)) {
    page.error = QStringLiteral("cannot be read");
    return page;
  }
  QXmlStreamReader xml(&f);
  GuideExample *example = nullptr;
  int exampleDepth = 0;
  int depth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      if (example && depth == exampleDepth)
        example = nullptr;
      --depth;
      continue;
    }
    if (!xml.isStartElement())
      continue;
    ++depth;
    const QString tag = xml.name().toString();
    if (const QString id = Attr(xml, "id"); !id.isEmpty())
      page.ids << id;
    if ((tag == QLatin1String("a") || tag == QLatin1String("link")) &&
        xml.attributes().hasAttribute(QStringLiteral("href")))
      page.links << Attr(xml, "href");
    if (tag == QLatin1String("img"))
      page.pictures << Attr(xml, "src");
    if (tag == QLatin1String("body"))
      page.windows = Attr(xml, "data-windows").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tag == QLatin1String("table") &&
        Attr(xml, "class").split(QLatin1Char(' ')).contains(QStringLiteral("example"))) {
      page.examples.append({Attr(xml, "id"), Attr(xml, "data-calc"), {}, {}});
      example = &page.examples.last();
      exampleDepth = depth;
      continue;
    }
    if (!example)
      continue;
    const QString in = Attr(xml, "data-in");
    const QString out = Attr(xml, "data-out");
    const QString outDate = Attr(xml, "data-out-date");
    if (in.isEmpty() && out.isEmpty() && outDate.isEmpty())
      continue;
    // The element's own text; reading it consumes its end.
    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    --depth;
    if (!in.isEmpty())
      example->inputs.append({in, text, false});
    else if (!out.isEmpty())
      example->outputs.append({out, text, false});
    else
      example->outputs.append({outDate, text, true});
  }
  if (xml.hasError())
    page.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
  return page;
}

bool PrintedNumber(const QString &text, double *value, int *decimals) {
  static const QRegularExpression number(QStringLiteral("^[-−]?[0-9]+(?:\\.([0-9]+))?"));
  const QRegularExpressionMatch m = number.match(text.trimmed());
  if (!m.hasMatch())
    return false;
  QString digits = m.captured(0);
  digits.replace(QChar(0x2212), QLatin1Char('-'));
  bool ok = false;
  *value = digits.toDouble(&ok);
  *decimals = static_cast<int>(m.captured(1).size());
  return ok;
}
