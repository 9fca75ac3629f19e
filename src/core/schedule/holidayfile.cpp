/*
 * Turns a holiday list name into a text file of the QelHolidays folder and moves a HolidayClass
 * between that file and memory. Loading checks the name, completes it to a file name, reads the
 * lines and has HolidayClass::ReadLines parse them, unless they equal the lines of the last
 * successful read, whose parsed list is kept for the whole run. Saving works on a full path
 * instead, normally one the user picked in a dialog. Failures come back as return values, some of
 * them after a message box.
 */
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

// Accepts a name with or without its ending: "Spring" gives "Spring.txt", while "Spring.TXT" stays
// as it is.
QString FileNameOf(const QString &listName) {
  if (listName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
    return listName;
  return listName + QLatin1String(".txt");
}

QString HolidaysFolder() { return AppFolders::DataFolder(QStringLiteral("QelHolidays")); }

// The list last read and the text it was read from: start-up reads the
// plan's list for the preferences and again for the plan it restores, and
// the same text need not be parsed again.
struct ReadList {
  QStringList lines;
  HolidayClass list;
};

ReadList &LastRead() {
  static ReadList last;
  return last;
}

} // namespace

bool IsValidHolidayListName(const QString &listName) {
  return IsNone(listName) || AppFolders::IsPlainFileName(FileNameOf(listName));
}

bool HolidayListFileExists(const QString &listName) {
  if (IsNone(listName) || !IsValidHolidayListName(listName))
    return false;
  const QString folder = HolidaysFolder();
  return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(FileNameOf(listName))).isFile();
}

// Init comes first, so each early false leaves an empty list with the default month names.
bool LoadHolidays(HolidayClass &list, const QString &listName) {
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
  // The trial open closes again at once, as the QFile is a temporary. It makes an unreadable file
  // fail silently here, whereas an error during the read below is reported.
  if (!QFileInfo(path).isFile() || !QFile(path).open(QIODevice::ReadOnly))
    return false;

  QStringList lines;
  switch (ReadTextLines(path, kMaxTextLineBytes, &lines)) {
  case TextLinesStatus::Ok: break;
  case TextLinesStatus::LineTooLong:
    // No holidays file holds such a line: the rest is not read.
    Beep();
    MsgBox(QStringLiteral("The Qel holidays file appears to be damaged."));
    return false;
  case TextLinesStatus::Failed:
    MsgBox(fileName + QStringLiteral(" an IO exception occurred in LoadHolidays"));
    return false;
  }
  ReadList &last = LastRead();
  // The text is compared, not the name or file time, so an edited file is parsed anew. Empty text
  // is kept out because it would equal the initial, empty ReadList and pass as a successful load
  // without a header check.
  if (!lines.isEmpty() && lines == last.lines) {
    list = last.list;
    return true;
  }
  last = ReadList();
  if (!list.ReadLines(lines))
    return false;
  // Stored only once ReadLines has accepted the text, so a refused file is parsed and reported
  // again on every load.
  last = {lines, list};
  return true;
}

bool SaveHolidays(const HolidayClass &list, const QString &path) {
  if (path.isEmpty())
    return false;
  QString error;
  if (!WriteTextFileCR(path, list.Write(), &error)) {
    MsgBox(QFileInfo(path).fileName() + QStringLiteral(" an IO exception occurred in SaveHolidays"));
    return false;
  }
  return true;
}

QStringList HolidayListNames() {
  QStringList names{QStringLiteral("none")};
  const QString folder = HolidaysFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return names;
  const QFileInfoList items =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo &item : items) {
    QString name = item.fileName();
    // QDir::System can also list entries such as sockets or broken links, which isFile() drops.
    if (name.startsWith(QLatin1Char('.')) || !item.isFile())
      continue;
    // Only a lower-case ending is cut. "B.TXT" keeps its own, since FileNameOf would turn a bare
    // "B" into "B.txt", a different file where case counts.
    if (name.endsWith(QLatin1String(".txt")) && name.size() > 4)
      name.chop(4);
    // A name that could not be chosen (a control character) is no choice.
    if (IsValidHolidayListName(name))
      names << name;
  }
  return names;
}

HolidaySaveOutcome SaveHolidaysFileAs(const HolidayClass &list, const QString &suggestedName, const QString &filter) {
  const QString appFolder = AppFolders::ApplicationFolder();
  const QString folder = HolidaysFolder();
  if (appFolder.isEmpty() || folder.isEmpty() || !QFileInfo(appFolder).isDir()) {
    MsgBox(QStringLiteral("The holidays could not be saved: the folder that holds Qel was not found."));
    return HolidaySaveOutcome::Failed;
  }
  // Done before the dialog, so that it can open in an existing folder; the folder therefore stays
  // even when the user cancels.
  if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
    MsgBox(QStringLiteral("The holidays could not be saved: the folder QelHolidays could not be created."));
    return HolidaySaveOutcome::Failed;
  }
  const QString path =
      UiSeam::Get().GetSaveFileName(QStringLiteral("Save a Qel holidays file"), QDir(folder).filePath(suggestedName),
                                    filter, QStringLiteral("Save as..."));
  // Caught here because SaveHolidays also answers false to an empty path, which would turn a
  // cancel into Failed.
  if (path.isEmpty())
    return HolidaySaveOutcome::Canceled;
  return SaveHolidays(list, path) ? HolidaySaveOutcome::Saved : HolidaySaveOutcome::Failed;
}
