#include "services/plotfilecommands.h"

#include "services/filetypes.h"

#include "plan/planfilename.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/plotfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

void ReportIOFailure(const QString &path, const char *where) {
  MsgBox(QFileInfo(path).fileName() + QStringLiteral(" an IO exception occurred in ") + QLatin1String(where));
}

} // namespace

QString PlainTextFilter() { return QtFileDialogFilter(FileTypes::Text().name); }

QString AllPicturesFilter() { return QtFileDialogFilter(ImageTypes::All()); }

void LoadDataPoints() { LoadDataPoints(gPlotState); }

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

void LoadPicture() { LoadPicture(gPlotState); }

void LoadPicture(PlotState &plot) {
  const QString path = UiSeam::Get().GetOpenFileName(QString(), QString(), AllPicturesFilter());
  plot.gBkgPictureFolderItem = path;
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return;
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QImage picture = reader.read();
  if (picture.isNull() && reader.error() == QImageReader::DeviceError) {
    ReportIOFailure(path, "LoadPicture");
    return;
  }
  // A file that is no picture leaves none.
  plot.gBkgPicture = picture;
}

void SavePictureSettings() { SavePictureSettings(gPlotState); }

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

void LoadPictureSettings() { LoadPictureSettings(gPlotState); }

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
