#include "services/filetypes.h"

#include <QStringList>

namespace {

struct FileTypeTables {
  QList<FileType> files;
  QList<FileType> images;
};

FileTypeTables &Tables() {
  static FileTypeTables tables;
  return tables;
}

} // namespace

QStringList FileType::ExtensionList() const {
  QStringList list;
  for (const QString &part : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString ext = part.trimmed();
    if (!ext.isEmpty())
      list << ext;
  }
  return list;
}

void FileTypes::Initialize() {
  QList<FileType> &files = Tables().files;
  if (!files.isEmpty())
    return; // built once; the objects never change while the program runs
  files = {
      {QStringLiteral("text"), QString(), QStringLiteral("TEXT"), QStringLiteral("R*ch"), QStringLiteral("Text file")},
      {QStringLiteral("qel"), QStringLiteral("qel"), QStringLiteral("QelB"), QStringLiteral("QelC"),
       QStringLiteral("Qel plan")},
      {QStringLiteral("pref"), QString(), QStringLiteral("pref"), QStringLiteral("QelC"),
       QStringLiteral("Qel preferences")},
  };
}

const FileType &FileTypes::pText() {
  Initialize();
  return Tables().files.at(0);
}

const FileType &FileTypes::pqel() {
  Initialize();
  return Tables().files.at(1);
}

const FileType &FileTypes::ppref() {
  Initialize();
  return Tables().files.at(2);
}

const FileType *FileTypes::Find(const QString &name) {
  Initialize();
  for (const FileType &t : Tables().files)
    if (t.name == name)
      return &t;
  return nullptr;
}

void ImageTypes::Initialize() {
  QList<FileType> &images = Tables().images;
  if (!images.isEmpty())
    return;
  const QString creator = QStringLiteral("8BIM");
  images = {
      {QStringLiteral("jpeg"), QStringLiteral("jpg; jpeg"), QStringLiteral("JPG "), creator,
       QStringLiteral("JPEG picture")},
      {QStringLiteral("tiff"), QStringLiteral("tif;tiff"), QStringLiteral("TIFF"), creator,
       QStringLiteral("TIFF picture")},
      {QStringLiteral("pict"), QStringLiteral("pct;pict"), QStringLiteral("PICT"), creator,
       QStringLiteral("PICT picture")},
      {QStringLiteral("png"), QStringLiteral("png"), QStringLiteral("PNG "), creator, QStringLiteral("PNG picture")},
      {QStringLiteral("bmp"), QStringLiteral("bmp"), QStringLiteral("BMP "), creator, QStringLiteral("BMP picture")},
      {QStringLiteral("ps"), QStringLiteral("psd;ps"), QStringLiteral("8BPS"), creator,
       QStringLiteral("Photoshop picture")},
      {QStringLiteral("gif"), QStringLiteral("gif"), QStringLiteral("GIFf"), creator, QStringLiteral("GIF picture")},
  };
}

const QList<FileType> &ImageTypes::List() {
  Initialize();
  return Tables().images;
}

const FileType &ImageTypes::pjpeg() { return List().at(0); }
const FileType &ImageTypes::ptiff() { return List().at(1); }
const FileType &ImageTypes::ppict() { return List().at(2); }
const FileType &ImageTypes::ppng() { return List().at(3); }
const FileType &ImageTypes::pbmp() { return List().at(4); }
const FileType &ImageTypes::pps() { return List().at(5); }
const FileType &ImageTypes::pgif() { return List().at(6); }

QString ImageTypes::All() {
  QString filter;
  for (const FileType &t : List())
    filter += t.name + QLatin1Char(';');
  return filter;
}

const FileType *ImageTypes::Find(const QString &name) {
  for (const FileType &t : List())
    if (t.name == name)
      return &t;
  return nullptr;
}

namespace {

QString Patterns(const FileType &type) {
  const QStringList exts = type.ExtensionList();
  if (exts.isEmpty())
    return QStringLiteral("*"); // a type known by its Mac code alone: any file
  QStringList patterns;
  for (const QString &ext : exts)
    patterns << QStringLiteral("*.") + ext;
  return patterns.join(QLatin1Char(' '));
}

} // namespace

QString QtFileDialogFilter(const QString &filter) {
  QList<const FileType *> types;
  for (const QString &part : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString name = part.trimmed();
    const FileType *t = FileTypes::Find(name);
    if (t == nullptr)
      t = ImageTypes::Find(name);
    if (t != nullptr && !types.contains(t))
      types << t;
  }
  if (types.isEmpty())
    return QStringLiteral("All files (*)");

  QStringList entries;
  if (types.size() > 1) {
    QStringList all;
    for (const FileType *t : types)
      all << Patterns(*t);
    entries << QStringLiteral("All supported files (") + all.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  for (const FileType *t : types)
    entries << t->description + QStringLiteral(" (") + Patterns(*t) + QLatin1Char(')');
  return entries.join(QStringLiteral(";;"));
}
