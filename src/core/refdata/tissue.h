#pragma once

#include <QList>
#include <QString>

// One named tissue of the biology library (QelBiology.txt): its alpha/beta
// with the range within which a library choice stays selected, and the
// repopulation, repair, TDF and LQ-L parameters that a choice copies into the
// plan. Doses in Gy, Tpot and Tk in days, Thalf in hours.
class QelClass {
public:
  double abRatio = 0.0;
  double alpha = 0.0;
  double Tpot = 0.0;
  QString name;
  double Thalf = 0.0;
  double k = 0.0;
  double abRatioMin = 0.0;
  double abRatioMax = 0.0;
  double Tk = 0.0;
  bool useK = false;
  double TDFdPower = 0.0;
  double TDFTNPower = 0.0;
  double DT = 0.0;
  double gaRatio = 0.0;
  double LateRepair = 0.0;
  bool useLateRepair = false;
  bool useTminus1 = false;

  friend bool operator==(const QelClass &, const QelClass &) = default;
};

// gAcute and gLate are lists of this kind.
using QelList = QList<QelClass>;

// Fills acute and late from the keyword lines of a biology file (the lines
// after its kind line), searching buffer lines first..last. Lists are replaced
// whole. False, with both lists left as they were, for a damaged file: a
// count above kMaxTissues, or a number no program writes (KeyWordDouble).
constexpr int kMaxTissues = 1000;
bool ReadBiologyLines(const QStringList &lines, int first, int last, QelList *acute, QelList *late);

struct RefDataState;

// Reads QelBiology.txt into data.gAcute/gLate, then the tolerance table named
// by the preference toleranceFile, both from the QelData folder beside the
// application. True when the biology file was read; the caller warns
// otherwise.
bool LoadBiology(RefDataState &data, const QString &toleranceFile);
