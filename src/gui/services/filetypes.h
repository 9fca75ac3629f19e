#pragma once

#include <QList>
#include <QString>

// A kind of file the open and save dialogs offer. The four-character codes
// are the classic Mac type and creator; a shorter code ends in blanks, which
// belong to it. `description` is what a Qt file dialog shows for the type.
struct FileType {
  QString name;
  QString extensions; // none, one, or several separated by ";"
  QString macType;
  QString macCreator;
  QString description;

  // The extensions one by one, without blanks.
  QStringList ExtensionList() const;
};

// The program's own file types. Built once at launch; the accessors build
// them on first use as well, so the objects are the same on every call.
class FileTypes {
public:
  static void Initialize();
  static const FileType &pText();
  static const FileType &pqel();
  static const FileType &ppref();
  // The plain-text type, whose filter the picture-settings dialogs use.
  static const FileType &Text() { return pText(); }
  // The type of that name, nullptr when there is none.
  static const FileType *Find(const QString &name);
};

// The seven picture formats a plot accepts as background picture.
class ImageTypes {
public:
  static void Initialize();
  static const FileType &pjpeg();
  static const FileType &ptiff();
  static const FileType &ppict();
  static const FileType &ppng();
  static const FileType &pbmp();
  static const FileType &pps();
  static const FileType &pgif();
  // "jpeg;tiff;pict;png;bmp;ps;gif;": every picture type, as a filter.
  static QString All();
  static const FileType *Find(const QString &name);
  static const QList<FileType> &List();
};

// A filter names one file type, or several each followed by ";". The Qt file
// dialog wants "Qel plan (*.qel)" entries separated by ";;"; several types
// get a first entry that offers all of them together. Unknown names are left
// out; a filter that names nothing known offers every file.
QString QtFileDialogFilter(const QString &filter);
