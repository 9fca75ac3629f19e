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
  const QString path = QDir(folder.filePath()).filePath(fileName);
  if (!QFileInfo(path).isFile() || !QFile(path).open(QIODevice::ReadOnly))
    return false;

  QStringList lines;
  switch (ReadTextLines(path, kMaxTextLineBytes, &lines)) {
  case TextLinesStatus::Ok:
    break;
  case TextLinesStatus::LineTooLong:
    // No holidays file holds such a line: the rest is not read.
    Beep();
    MsgBox(QStringLiteral("The Qel holidays file appears to be damaged."));
    return false;
  case TextLinesStatus::Failed:
    MsgBox(fileName + QStringLiteral(" an IO exception occurred in LoadHolidays"));
    return false;
  }
  return list.ReadLines(lines);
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
