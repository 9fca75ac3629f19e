#include "schedule/holidayfile.h"

#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "schedule/holiday.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool IsNone(const QString &listName) { return listName.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0; }

QString FileNameOf(const QString &listName)
{
  if (listName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
    return listName;
  return listName + QLatin1String(".txt");
}

} // namespace

bool IsValidHolidayListName(const QString &listName)
{
  return IsNone(listName) || AppFolders::IsPlainFileName(FileNameOf(listName));
}

bool LoadHolidays(HolidayClass &list, const QString &listName)
{
  list.Init();
  if (IsNone(listName))
    return true;

  // The name comes from plan files and menus: it may only ever name a file
  // inside the holidays folder.
  if (!IsValidHolidayListName(listName))
    return false;
  const QString fileName = FileNameOf(listName);

  const QFileInfo appFolder(AppFolders::ApplicationFolder());
  if (!appFolder.isDir())
    return false;
  const QFileInfo folder(AppFolders::DataFolder(QStringLiteral("QelHolidays")));
  if (!folder.isDir())
    return false;
  QFile file(QDir(folder.filePath()).filePath(fileName));
  if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
    return false;

  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    MsgBox(fileName + QStringLiteral(" an IO exception occurred in LoadHolidays"));
    return false;
  }
  file.close();
  return list.Read(QString::fromUtf8(bytes));
}

bool SaveHolidays(const HolidayClass &list, const QString &path)
{
  if (path.isEmpty())
    return false;
  QString error;
  if (!WriteTextFileCR(path, list.Write(), &error)) {
    MsgBox(QFileInfo(path).fileName() + QStringLiteral(" an IO exception occurred in SaveHolidays"));
    return false;
  }
  return true;
}
