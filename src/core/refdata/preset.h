#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One ready-made single-course prescription of the ESC window's preset menu
// (QelPresets.txt). Numbers of 0 or less mean "not given". Doses in cGy,
// doseRate in cGy per hour, time in hours.
class PresetClass {
public:
  QString name; // title given to the ESC course
  int numFractions = 0;
  QString menuName; // the menu entry, and the key the window finds it by
  QString modality; // by its menu text: "EBRT", "LDR", "Perm" ...
  int isotope = 0;  // radionuclide by mass number
  int totalDose = 0;
  bool BID = false;
  int TxDaysPerWk = 0;
  int dosePerFrac = 0;
  double RBE = 0.0;
  double doseRate = 0.0;
  double time = 0.0;
  double doseTxPct = 0.0;
  double doseRxPct = 0.0;

  friend bool operator==(const PresetClass &, const PresetClass &) = default;
};

using PresetList = QList<PresetClass>;

constexpr int kMaxPresets = 1000;

// Presets from the keyword lines of a presets file (those after the kind
// line), searching buffer lines first..last. A damaged file (a count above
// kMaxPresets, a preset of more fractions than a course holds, a number no
// program writes) clears *ok and gives no presets.
PresetList ReadPresetLines(const QStringList &lines, int first, int last, bool *ok = nullptr);

struct RefDataState;

// Reads QelPresets.txt from the QelData folder into data.gPresets.
// False when it is missing or could not be read; the caller warns.
bool LoadAltPresets(RefDataState &data);
