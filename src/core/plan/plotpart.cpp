#include "plan/plotpart.h"

#include <algorithm>

PlotState::PlotState() = default;

PlotState StartupPlotState() {
  PlotState plot;
  for (int i = 0; i < kNumIsoEffectCurves; ++i)
    plot.gIsoEffectPlotData.append(IsoEffectClass());
  plot.gPlotDataIndex = 0;
  plot.gIsoEffectPlotData[plot.gPlotDataIndex].enable = true;
  return plot;
}

// The defaults live with the plot state; these restore the curve styles alone
// and leave entry 16 of each array as it is.
void InitBEDPlotColors(PlotState &plot) {
  const PlotState defaults;
  plot.gAcuteColor = defaults.gAcuteColor;
  plot.gAcute2Color = defaults.gAcute2Color;
  plot.gLateColor = defaults.gLateColor;
  plot.gLate2Color = defaults.gLate2Color;
  plot.gMajorGridColor = defaults.gMajorGridColor;
  plot.gMinorGridColor = defaults.gMinorGridColor;
  std::copy_n(defaults.gBEDColor, 16, plot.gBEDColor);
}

void InitBEDPlotHeavy(PlotState &plot) {
  const PlotState defaults;
  std::copy_n(defaults.gBEDHeavy, 16, plot.gBEDHeavy);
}

void InitBEDPlotDashed(PlotState &plot) {
  const PlotState defaults;
  std::copy_n(defaults.gBEDDashed, 16, plot.gBEDDashed);
}

PlotPart::PlotPart() : mValue(StartupPlotState()) {}

void PlotPart::Reset() { mValue = StartupPlotState(); }

void PlotPart::Assign(const PlotState &value) { Take(value); }

void PlotPart::Take(const PlotState &next) {
  const bool otherPreview = next.gWhichPreview != mValue.gWhichPreview;
  PlotState sameDocument = next;
  sameDocument.gWhichPreview = mValue.gWhichPreview;
  const bool otherPlot = !(sameDocument == mValue);
  mValue = next;
  if (otherPlot)
    emit changed();
  if (otherPreview)
    emit previewDocumentChanged();
}

void PlotPart::ChoosePlot(int kind) {
  if (mValue.gWhichPlot == kind)
    return;
  mValue.gWhichPlot = kind;
  emit changed();
}

void PlotPart::SetAutoAxes(bool autoX, bool autoY) {
  if (mValue.gPlotAutoX == autoX && mValue.gPlotAutoY == autoY)
    return;
  mValue.gPlotAutoX = autoX;
  mValue.gPlotAutoY = autoY;
  emit changed();
}

void PlotPart::SetFont(const QString &name) {
  const QString font = name.isEmpty() ? QStringLiteral("System") : name;
  if (mValue.gFontName == font)
    return;
  mValue.gFontName = font;
  emit changed();
}

bool PlotPart::SetFontSizeIndex(int index) {
  if (index < 0 || index >= gFontSizes.size())
    return false;
  if (mValue.gFontSizeIndex != index) {
    mValue.gFontSizeIndex = index;
    emit changed();
  }
  return true;
}

void PlotPart::SetNTCPasBED(bool on) {
  if (mValue.gPlotNTCPasBED == on)
    return;
  mValue.gPlotNTCPasBED = on;
  emit changed();
}

void PlotPart::SetPreviewDocument(int document) {
  if (mValue.gWhichPreview == document)
    return;
  mValue.gWhichPreview = document;
  emit previewDocumentChanged();
}

void PlotPart::RecordSize(int width, int height) {
  if (mValue.gPlotWidth == width && mValue.gPlotHeight == height)
    return;
  mValue.gPlotWidth = width;
  mValue.gPlotHeight = height;
  emit sizeRecorded();
}
