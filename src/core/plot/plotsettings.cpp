#include "plot/plotsettings.h"

#include "model/dose.h"
#include "plan/plotpart.h"
#include "plot/plotkinds.h"
#include "plot/responseplots.h"
#include "state/globals.h"

#include <algorithm>
#include <cmath>

StepRule HiYStepRule(double hiY, bool up) {
  StepRule rule{1, 5, 0.01, 10000};
  double scale = 1;
  if (hiY < 10)
    scale *= 0.1;
  if (!up && hiY < 1)
    scale *= 0.1;
  rule.step *= scale;
  rule.largerStep *= scale;
  return rule;
}

void ResetPlotDefaults(PlotState &plot) {
  plot.gPlotAcute = true;
  plot.gPlotLate = true;
  plot.gPlotLowY = 0;
  plot.gPlotHiY = 200;
  plot.gPlotFirstX = 0;
  plot.gPlotLastX = 50;
  plot.gPlotLateFactor = 1;
  plot.gPlotDivisions = 10;
  plot.gPlotAutoY = true;
  plot.gPlotAutoX = false;
}

bool XRangeAcceptable(qint32 first, qint32 last) { return first != last; }

bool YRangeAcceptable(double low, double high) { return low != high; }

QString XRangeCaption(int whichPlot, bool ntcpAsBED, const QString &current) {
  switch (whichPlot) {
  case kPlotESC:
  case kPlotBEDFamily:
  case kPlotConstDosePerFrac:
  case kPlotConstTotalDose:
  case kPlotConstEffects:
  case kPlotESCLQL: return QStringLiteral("Fractions:");
  case kPlotSurvivingFraction: return QStringLiteral("Dose (Gy):");
  case kPlotIsoEffect:
  case kPlotRecipIsoEffect: return QStringLiteral("Dose/Fraction (Gy):");
  case kPlotNTCP: return ntcpAsBED ? QStringLiteral("BED Gy(a/b):") : QStringLiteral("Dose (Gy):");
  default: return current;
  }
}

IsoEffectClass StoredCurveFromLive(const PlotInput &in) {
  // The dose-response plot's own curve 0 is the live curve; one formula for
  // both.
  IsoEffectClass c = SurvivalCurves(in).at(0);
  double n = 0;
  c.beta = c.abRatio != 0 ? c.alpha / c.abRatio : 0;
  c.gamma = CalcGamma(c.alpha, c.abRatio, c.DT, c.DTk, in.acuteEffects, in.bio);
  c.gaRatio = CalcGammaOverAlpha(c.abRatio, c.DT, c.DTk, in.acuteEffects, in.bio);
  c.D0 = CalcD0(c.alpha, c.abRatio, c.DT, c.DTk, in.acuteEffects, n, in.bio);
  c.n = n;
  c.RE1 = c.abRatio != 0 ? c.RBE + c.DT / c.abRatio : c.RBE;
  c.enable = true;
  return c;
}

bool CurveRecoverable(const IsoEffectClass &c) {
  const auto above0 = [](double v) { return std::isfinite(v) && v > 0; };
  return above0(c.abRatio) && above0(c.DT) && above0(c.DTk) && above0(c.RBE) && std::isfinite(c.alpha) && c.alpha >= 0;
}

void RecoverCurveStyles(const IsoEffectClass &c, PlotState &plot) {
  plot.gLateColor = c.lateColor;
  plot.gAcuteColor = c.acuteColor;
  plot.gLate2Color = c.late2Color;
  plot.gAcute2Color = c.acute2Color;
  plot.gPlotLQ = c.plotLQ;
  plot.gPlotLQL = c.plotLQL;
  plot.gPlotLQLX = c.plotLQLX;
  plot.gPlotAlpha = c.plotAlpha;
  plot.gPlotBeta = c.plotBeta;
  plot.gAcuteHeavy = c.acuteHeavy;
  plot.gLateHeavy = c.lateHeavy;
  plot.gAcute2Heavy = c.acute2Heavy;
  plot.gLate2Heavy = c.late2Heavy;
  plot.gAcuteDashed = c.acuteDashed;
  plot.gLateDashed = c.lateDashed;
  plot.gAcute2Dashed = c.acute2Dashed;
  plot.gLate2Dashed = c.late2Dashed;
  plot.gBEDHeavy[4] = c.alphaHeavy;
  plot.gBEDDashed[4] = c.alphaDashed;
  plot.gBEDColor[4] = c.alphaColor;
  plot.gBEDHeavy[5] = c.betaHeavy;
  plot.gBEDDashed[5] = c.betaDashed;
  plot.gBEDColor[5] = c.betaColor;
}

int ClampedCurveIndex(PlotState &plot) {
  plot.gPlotDataIndex = std::clamp(plot.gPlotDataIndex, 0, kNumIsoEffectCurves - 1);
  while (plot.gIsoEffectPlotData.size() < kNumIsoEffectCurves)
    plot.gIsoEffectPlotData.append(IsoEffectClass());
  return plot.gPlotDataIndex;
}

void FitBackgroundPicture(PlotState &plot) {
  plot.gSrcLeft = 0;
  plot.gSrcTop = 0;
  const bool picture = !plot.gBkgPicture.isNull();
  plot.gSrcWidth = picture ? plot.gBkgPicture.width() : 500;
  plot.gSrcHeight = picture ? plot.gBkgPicture.height() : 500;
  plot.gDestLeft = 0;
  plot.gDestTop = 0;
  plot.gDestWidth = 1;
  plot.gDestHeight = 1;
}

PictureSettings PictureSettingsOf(const PlotState &plot) {
  PictureSettings s;
  s.srcLeft = plot.gSrcLeft;
  s.srcTop = plot.gSrcTop;
  s.srcWidth = plot.gSrcWidth;
  s.srcHeight = plot.gSrcHeight;
  s.destWidth = plot.gDestWidth;
  s.destHeight = plot.gDestHeight;
  s.destLeft = plot.gDestLeft;
  s.destTop = plot.gDestTop;
  return s;
}

void ApplyPictureSettings(const PictureSettings &s, PlotState &plot) {
  plot.gSrcLeft = s.srcLeft;
  plot.gSrcTop = s.srcTop;
  plot.gSrcWidth = s.srcWidth;
  plot.gSrcHeight = s.srcHeight;
  plot.gDestWidth = s.destWidth;
  plot.gDestHeight = s.destHeight;
  plot.gDestLeft = s.destLeft;
  plot.gDestTop = s.destTop;
}
