/*
 * Stores one isoeffect curve as a plain run of values with no tags, so position alone tells what a
 * value means. Write and Read go through the same groups in the same order: flags, integers,
 * doubles, colour texts, each group closed by filler slots. A change to one must be mirrored in
 * the other, or the fields after it are read from the wrong place.
 */
#include "model/isoeffect.h"

#include "platform/binarystream.h"
#include "platform/colortext.h"

void IsoEffectClass::Write(BinaryWriter &out) const {
  out.WriteBoolean(enable);
  out.WriteBoolean(plotLQ);
  out.WriteBoolean(plotLQL);
  out.WriteBoolean(acuteHeavy);
  out.WriteBoolean(lateHeavy);
  out.WriteBoolean(acuteDashed);
  out.WriteBoolean(lateDashed);
  out.WriteBoolean(plotLQLX);
  out.WriteBoolean(plotAlpha);
  out.WriteBoolean(plotBeta);
  out.WriteBoolean(alphaHeavy);
  out.WriteBoolean(alphaDashed);
  out.WriteBoolean(betaHeavy);
  out.WriteBoolean(betaDashed);
  // Filler that Read skips; it keeps the integers at their place in the block.
  for (int i = 0; i < 2; ++i)
    out.WriteBoolean(false);
  out.WriteInt32(courseNum);
  for (int i = 0; i < 7; ++i)
    out.WriteInt32(0);
  for (double v : {abRatio, BED, DT, gaRatio, RBE, RE1, DTk, alpha, beta, gamma, n, D0})
    out.WriteDouble(v);
  for (int i = 0; i < 4; ++i)
    out.WriteDouble(0.0);
  for (const QColor &c : {acuteColor, lateColor, acute2Color, late2Color, alphaColor, betaColor})
    out.WritePString(ColorToText(c));
  for (int i = 0; i < 2; ++i)
    out.WritePString(QStringLiteral("000000"));
}

// Members outside the block, such as acute2Heavy, keep whatever value the object already had.
void IsoEffectClass::Read(BinaryReader &in) {
  enable = in.ReadBoolean();
  plotLQ = in.ReadBoolean();
  plotLQL = in.ReadBoolean();
  acuteHeavy = in.ReadBoolean();
  lateHeavy = in.ReadBoolean();
  acuteDashed = in.ReadBoolean();
  lateDashed = in.ReadBoolean();
  plotLQLX = in.ReadBoolean();
  plotAlpha = in.ReadBoolean();
  plotBeta = in.ReadBoolean();
  alphaHeavy = in.ReadBoolean();
  alphaDashed = in.ReadBoolean();
  betaHeavy = in.ReadBoolean();
  betaDashed = in.ReadBoolean();
  for (int i = 0; i < 2; ++i)
    in.ReadBoolean();
  courseNum = in.ReadInt32();
  for (int i = 0; i < 7; ++i)
    in.ReadInt32();
  // Same order as the list in Write, which is not the order of declaration.
  for (double *v : {&abRatio, &BED, &DT, &gaRatio, &RBE, &RE1, &DTk, &alpha, &beta, &gamma, &n, &D0})
    *v = in.ReadDouble();
  for (int i = 0; i < 4; ++i)
    in.ReadDouble();
  for (QColor *c : {&acuteColor, &lateColor, &acute2Color, &late2Color, &alphaColor, &betaColor})
    *c = HexToColor(in.ReadPString());
  for (int i = 0; i < 2; ++i)
    in.ReadPString();
}
