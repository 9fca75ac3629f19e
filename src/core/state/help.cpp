#include "state/help.h"

#include "platform/appfolders.h"
#include "platform/uiseam.h"

#include <QFile>
#include <QFileInfo>

void HelpClass::Init() {
  text.clear();
  valid = false;
  fileName.clear();
}

void HelpClass::Load(const QString &name) {
  fileName = name;
  const QString folder = AppFolders::ApplicationFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return;
  if (!AppFolders::IsPlainFileName(name))
    return;
  const QString path = folder + QLatin1Char('/') + name;
  const QFileInfo info(path);
  if (!info.exists()) {
    // ENOENT: the code of a failed look-up of a missing file.
    MsgBox(QStringLiteral("The file ") + name + QStringLiteral(" does not exist. Error: ") + QString::number(2));
    return;
  }
  const QString ioMessage = name + QStringLiteral(" an IO exception occurred in HelpClass.Load");
  QFile file(path);
  if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
    MsgBox(ioMessage);
    return;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    MsgBox(ioMessage);
    return;
  }
  // Line ends are kept as they stand in the file.
  text = QString::fromUtf8(bytes);
  valid = true;
}
