#pragma once

// The plan's plot settings: which plot the Graphs window shows, its frame,
// fonts and size, the curves and their styles, the stored isoeffect curves,
// the measured survival points and the background picture. The open plan
// owns one PlotPart; windows read it and change it through its setters, and
// views that show a plot follow its changed() signal.

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include "model/isoeffect.h"
#include "state/globals.h" // the palette and kNumIsoEffectCurves

// ---- Plots: selection, frame, curves and styles, stored curves, background picture ----
struct PlotState {
  // Defined once, out of line: inlined into every caller, the copies of the
  // measured points' initializer lists draw a false -Wuninitialized from GCC
  // at -O3.
  PlotState();

  qint32 gWhichPlot = 0;
  // The document the preview shows (kept with the plan, as the plot shown
  // is); a number that names no document shows the plan document.
  qint32 gWhichPreview = 0;
  qint32 gPlotWidth = 500;
  qint32 gPlotHeight = 500;
  qint32 gPlotFirstX = 0;
  qint32 gPlotLastX = 50;
  qint32 gPlotXmajorIncr = 5;
  bool gPlotXmajor = true;
  bool gPlotXminor = true;
  bool gPlotAutoX = false;
  bool gPlotAutoY = true;
  double gPlotLowY = 0.0;
  double gPlotHiY = 200.0;
  qint32 gPlotDivisions = 10;
  bool gPlotYmajor = true;
  bool gPlotYminor = true;
  qint32 gPlotYmajorIncr = 0;
  qint32 gNumYLogs = 12;
  qint32 gNumXLogs = 2;
  double gIsoEffectTDmax = 100;  // Gy
  double gIsoEffectDpFmax = 100; // Gy
  bool gPlotLegend = true;
  QString gFontName = QStringLiteral("System");
  qint32 gFontSizeIndex = 0;

  bool gPlotAcute = true;
  bool gPlotLate = true;
  bool gPlotDpF = false;
  bool gPlotDRF = false;
  double gPlotLateFactor = 1.0;
  bool gPlotNTCPasBED = true;
  bool gPlotLQ = true;
  bool gPlotLQL = true;
  bool gPlotLQLX = true;
  bool gPlotAlpha = true;
  bool gPlotBeta = true;
  bool gPlotN = false;
  bool gPlotDataPoints = false;
  // The curve colours and gBEDColor 0..15 are what InitBEDPlotColors restores.
  QColor gAcuteColor = gBrightRedC;
  QColor gAcute2Color = gLightRedC;
  QColor gLateColor = gBrightBlueC;
  QColor gLate2Color = gLightBlueC;
  QColor gMajorGridColor{224, 224, 224};
  QColor gMinorGridColor{244, 244, 244};
  bool gAcuteHeavy = false;
  bool gLateHeavy = false;
  bool gAcute2Heavy = false;
  bool gLate2Heavy = false;
  bool gAcuteDashed = false;
  bool gLateDashed = false;
  bool gAcute2Dashed = false;
  bool gLate2Dashed = false;
  QColor gBEDColor[17] = {{255, 64, 64}, {128, 16, 16},  {255, 127, 0},   {128, 64, 0},  {64, 255, 64},  {32, 128, 32},
                          {0, 255, 255}, {96, 150, 255}, {255, 128, 255}, {64, 16, 128}, {255, 175, 32}, gBlackC,
                          gBlackC,       gBlackC,        gBlackC,         gBlackC,       gBlackC}; // 16 never set
  bool gBEDHeavy[17] = {};
  bool gBEDDashed[17] = {};

  // Stored isoeffect curves (at start-up sixteen, the first enabled) and measured survival points
  QList<IsoEffectClass> gIsoEffectPlotData;
  qint32 gPlotDataIndex = 0;
  QList<double> gXData = {0, 94.2, 184.3, 325.6, 506.8, 665.8, 829, 991.3, 1144.8}; // cGy
  QList<double> gYData = {1, 0.8, 0.6, 0.28, 0.088, 0.019, 0.0059, 0.0018, 0.0005}; // surviving fraction

  // Background picture of the dose-response and isoeffect plots
  bool gPlotPic = false;
  QImage gBkgPicture;            // null = none
  QString gBkgPictureFolderItem; // path of its file; empty = none
  qint32 gSrcLeft = 0;
  qint32 gSrcTop = 0;
  qint32 gSrcWidth = 500;
  qint32 gSrcHeight = 500;
  double gDestLeft = 0;
  double gDestTop = 0;
  double gDestWidth = 1;
  double gDestHeight = 1;

  friend bool operator==(const PlotState &, const PlotState &) = default;
};

// The plot settings a fresh program starts with: the defaults above, and
// sixteen stored isoeffect curves of which the first is enabled.
PlotState StartupPlotState();

// Default curve colours and line styles of the plots (entries 0..15; 16
// untouched), the rest of the settings as they stand.
void InitBEDPlotColors(PlotState &plot);
void InitBEDPlotHeavy(PlotState &plot);
void InitBEDPlotDashed(PlotState &plot);

class PlotPart : public QObject {
  Q_OBJECT
public:
  PlotPart();

  const PlotState &Value() const { return mValue; }
  // The whole group (a plan read from a file, New, the Plot Settings' OK).
  void Assign(const PlotState &value);
  // The start-up values again; nothing is emitted.
  void Reset();

  // The plot kind shown (any number is kept, as a plan file may bring one
  // that names no plot, which draws nothing).
  void ChoosePlot(int kind);
  // Automatic X and Y ranges on or off.
  void SetAutoAxes(bool autoX, bool autoY);
  // The plots' font ("System" for the platform's, also for an empty name)
  // and its size-table entry (0 for the standard sizes; one that names no
  // entry is refused: false, nothing changed).
  void SetFont(const QString &name);
  bool SetFontSizeIndex(int index);
  // The NTCP plot against BED (true) or total dose.
  void SetNTCPasBED(bool on);
  // The document the preview shows; another one emits
  // previewDocumentChanged() alone, since no plot shows it.
  void SetPreviewDocument(int document);
  // The size of the last on-screen plot, which the printed page takes up.
  // It is recorded while the plot is painted, so it never emits changed(),
  // which repaints the plots: a changed size emits sizeRecorded() alone.
  void RecordSize(int width, int height);

signals:
  // Any setting but the recorded size and the previewed document changed.
  void changed();
  void sizeRecorded();
  void previewDocumentChanged();

private:
  // Emits changed() when `next` differs from the value held in a plot
  // setting, previewDocumentChanged() when in the previewed document.
  void Take(const PlotState &next);
  PlotState mValue;
};
