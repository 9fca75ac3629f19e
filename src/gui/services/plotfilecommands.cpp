#include "services/plotfilecommands.h"

#include "services/filetypes.h"

#include "plan/planfilename.h"
#include "plan/plotpart.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "plot/plotsettings.h"
#include "state/globals.h"
#include "state/plotfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

// 4096 by 4096 pixels, 64 MiB decoded.
constexpr qint64 kMaxBackgroundPixels = qint64(4096) * 4096;

void ReportIOFailure(const QString &path, const char *where) {
  MsgBox(QFileInfo(path).fileName() + QStringLiteral(" an IO exception occurred in ") + QLatin1String(where));
}

} // namespace

QString PlainTextFilter() { return QtFileDialogFilter(FileTypes::Text().name); }

QString AllPicturesFilter() { return QtFileDialogFilter(ImageTypes::All()); }

void LoadDataPoints(PlotState &plot) {
  const QString dataFolder = AppFolders::DataFolder(QStringLiteral("QelData"));
  const QString start = (!dataFolder.isEmpty() && QFileInfo(dataFolder).isDir()) ? dataFolder : QString();
  const QString path =
      UiSeam::Get().GetOpenFileName(QStringLiteral("Select a data points file"), start, PlainTextFilter());
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return;

  DataPoints points;
  bool damaged = false;
  if (!ReadDataPointsFile(path, &points, nullptr, &damaged)) {
    if (damaged) {
      Beep();
      MsgBox(QString::fromLatin1(kDataPointsDamagedMessage));
    } else {
      ReportIOFailure(path, "LoadDataPoints");
    }
    return;
  }
  if (points.x.isEmpty()) {
    MsgBox(QStringLiteral("this data file is empty or badly formated"));
    return;
  }
  plot.gXData = points.x;
  plot.gYData = points.y;
  MsgBox(QString::number(points.x.size()) + QStringLiteral(" (x,y) data pairs were loaded"));
}

void LoadPicture(PlotState &plot) {
  const QString path = UiSeam::Get().GetOpenFileName(QString(), QString(), AllPicturesFilter());
  if (path.isEmpty()) {
    plot.gBkgPictureFolderItem.clear();
    return;
  }
  if (!QFileInfo(path).isFile())
    return;
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // Judged by its header first: a picture larger than a plot's background
  // can use (decoding one takes longer than the program may hold the
  // window up) is never decoded.
  const QSize size = reader.size();
  QString why;
  QImage picture;
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxBackgroundPixels) {
    why = QStringLiteral("it is too large");
  } else {
    picture = reader.read();
    if (picture.isNull())
      why = reader.errorString();
  }
  if (picture.isNull()) {
    // The picture in use stays.
    Beep();
    MsgBox(QStringLiteral("The picture \"%1\" could not be opened: %2.").arg(QFileInfo(path).fileName(), why));
    return;
  }
  plot.gBkgPictureFolderItem = path;
  plot.gBkgPicture = picture;
}

void SavePictureSettings(const PlotState &plot) {
  QString name;
  QString folder;
  if (!plot.gBkgPictureFolderItem.isEmpty()) {
    const QFileInfo picture(plot.gBkgPictureFolderItem);
    name = picture.fileName();
    folder = picture.absolutePath();
  } else {
    name = QStringLiteral("Unknown");
    folder = GetPatientFolder();
  }
  if (folder.isEmpty())
    return;
  const QString suggested = QDir(folder).filePath(name + QLatin1String(kPictureSettingsSuffix));
  const QString path =
      UiSeam::Get().GetSaveFileName(QStringLiteral("Save Picture Settings File"), suggested, PlainTextFilter(),
                                    QStringLiteral("Save plot background picture settings as..."));
  if (path.isEmpty())
    return;
  QString error;
  if (!WritePictureSettingsFile(path, PictureSettingsOf(plot), name, &error))
    MsgBox(
        QStringLiteral("The picture settings could not be saved as \"%1\": %2").arg(QFileInfo(path).fileName(), error));
}

void LoadPictureSettings(PlotState &plot) {
  const QString path = UiSeam::Get().GetOpenFileName(QString(), QString(), PlainTextFilter());
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return;
  PictureSettings settings;
  bool damaged = false;
  if (!ReadPictureSettingsFile(path, &settings, nullptr, &damaged)) {
    if (damaged) {
      Beep();
      MsgBox(QString::fromLatin1(kPictureSettingsDamagedMessage));
    } else {
      ReportIOFailure(path, "LoadPictureSettings");
    }
    return;
  }
  ApplyPictureSettings(settings, plot);
}
