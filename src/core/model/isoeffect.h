#pragma once

#include <QColor>

class BinaryReader;
class BinaryWriter;

// One stored isoeffect curve: the biology, BED level and drawing style of a
// curve, kept so that it can be drawn again beside others. Sixteen of them
// travel with the plan, one 244-byte curve block each.
class IsoEffectClass {
public:
  double abRatio = 0; // Gy
  double DT = 0;      // Gy
  double gaRatio = 0;
  double RE1 = 0;
  double BED = 0;
  QColor lateColor = QColor(0, 0, 0);
  QColor acuteColor = QColor(0, 0, 0);
  double RBE = 0;
  bool enable = false;
  qint32 courseNum = 0;
  bool plotLQL = true;
  bool plotLQ = true;
  bool acuteHeavy = false;
  bool lateHeavy = false;
  bool acuteDashed = false;
  bool lateDashed = false;
  double DTk = 0;
  double alpha = 0; // 1/Gy
  QColor late2Color = QColor(0, 0, 0);
  QColor acute2Color = QColor(0, 0, 0);
  bool plotLQLX = false;
  bool plotAlpha = false;
  bool plotBeta = false;
  // The four second-curve styles are not part of the curve block.
  bool acute2Heavy = false;
  bool late2Heavy = false;
  bool acute2Dashed = false;
  bool late2Dashed = false;
  QColor alphaColor = QColor(0, 0, 0);
  QColor betaColor = QColor(0, 0, 0);
  bool alphaHeavy = false;
  bool alphaDashed = false;
  bool betaHeavy = false;
  bool betaDashed = false;
  double beta = 0; // 1/Gy²
  double gamma = 0;
  double n = 0;
  double D0 = 0;

  static constexpr int kBlockBytes = 244;

  // The curve block at the stream's position.
  void Write(BinaryWriter &out) const;
  // Reads one curve block; a stream error is left for the caller to see on
  // the reader (the plan reader stages and checks it).
  void Read(BinaryReader &in);

  friend bool operator==(const IsoEffectClass &, const IsoEffectClass &) = default;
};
