#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The two small files that feed the dose-response and isoeffect plots: the
// data points file (measured survival points, read only) and the picture
// settings file (the background picture's source and destination
// rectangles). No widgets here: the commands that run the dialogs are in the
// printing folder of the user interface.

// At most this many pairs are taken from a data points file.
constexpr int kMaxDataPoints = 200;

// The pairs of a data points file. Lines are cut at tabs; a line whose first
// two characters are "//" is a comment; a line whose first two fields are
// both numbers is a pair (later fields ignored); every other line is passed
// over. Reading stops after the 200th pair.
struct DataPoints {
  QList<double> x; // dose, cGy
  QList<double> y; // surviving fraction
};

// True when the field is a finite decimal number (blanks around it allowed).
bool IsDataNumber(const QString &field, double *value = nullptr);

// Reads the file as a data points file. The file is read only as far as the
// 200th pair. False (with a reason) when it cannot be opened or read, and
// when it is damaged: a line longer than any data line (*damaged then set);
// `points` is then left as it was.
bool ReadDataPointsFile(const QString &path, DataPoints *points, QString *error = nullptr, bool *damaged = nullptr);

// The picture settings: source rectangle in the picture's pixels, destination
// rectangle as fractions of the plot.
struct PictureSettings {
  qint32 srcLeft = 0;
  qint32 srcTop = 0;
  qint32 srcWidth = 500;
  qint32 srcHeight = 500;
  double destWidth = 1;
  double destHeight = 1;
  double destLeft = 0;
  double destTop = 0;
};

// The values each setting can take, both ends included: the source within
// what a picture the program can open spans (and as far again to either
// side), the destination within ten plots of the plot. The dialog's fields
// keep to them and a file holding a value outside them is damaged.
struct PictureRange {
  double low;
  double high;
};
namespace PictureRanges {
inline constexpr PictureRange kSrcOffset{-32767, 32767};
inline constexpr PictureRange kSrcSize{0, 32767};
inline constexpr PictureRange kDestOffset{-10, 10};
inline constexpr PictureRange kDestSize{0, 10};
} // namespace PictureRanges
// Whether every value lies within its range.
bool PictureSettingsInRange(const PictureSettings &settings);

extern const char kPictureSettingsKind[];   // "QelPictureSettings"
extern const char kPictureSettingsSuffix[]; // "_QelPictureSettings.txt"

// The ten lines of the file: the kind, the picture's file name ("Unknown"
// when none is known), the four source values, then the destination's
// width, height, left and top.
QStringList PictureSettingsLines(const PictureSettings &settings, const QString &pictureName);
// Reads the values back from the lines of a file. Lines 1 and 2 are not
// checked; a missing line, or one that does not begin with a number, gives 0.
// A number no program writes there (beyond the range of a double, or a whole
// number no Int32 holds) clears *ok and reads as 0; so does a value outside
// its range (PictureSettingsInRange).
PictureSettings ParsePictureSettings(const QStringList &lines, bool *ok = nullptr);

// Writes the file through QSaveFile (CR line ends). False with a reason.
bool WritePictureSettingsFile(const QString &path, const PictureSettings &settings, const QString &pictureName,
                              QString *error = nullptr);
// Reads the file. False with a reason when it cannot be read, and when it is
// damaged (*damaged then set): a line longer than any of its lines, or a value
// ParsePictureSettings refuses; `settings` is then left as it was.
bool ReadPictureSettingsFile(const QString &path, PictureSettings *settings, QString *error = nullptr,
                             bool *damaged = nullptr);

// The messages the plot file commands show for a damaged file.
inline constexpr const char *kDataPointsDamagedMessage = "The data points file appears to be damaged.";
inline constexpr const char *kPictureSettingsDamagedMessage = "The picture settings file appears to be damaged.";
