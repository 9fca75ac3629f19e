#pragma once

#include "refdata/keyword.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class BinaryReader;

// One organ row of the normal-tissue tolerance table. Per-volume arrays hold
// one third (0), two thirds (1) and the whole organ (2); element 3 is spare.
// Doses are cGy here and Gy in the file.
class ToleranceClass {
public:
  QString organ;
  QString endpoint;
  QString volume;                      // never filled: no file carries it
  std::array<double, 4> TD5_5{};       // cGy
  std::array<double, 4> TD50_5{};      // cGy
  int index = 0;                       // never set: no file carries it
  double abRatio = 0.0;                // Gy
  std::array<double, 4> alpha{};       // Poisson model alpha, per Gy, 0..100
  std::array<QString, 4> TD5_comment;  // partial-volume captions of TD5/5
  std::array<QString, 4> TD50_comment; // and of TD50/5
  double LateRepair = 0.0;
  bool useLateRepair = false;
  double unused3 = 0.0;
  double unused1 = 0.0;
  double unused4 = 0.0;
  double unused2 = 0.0;
  double DT = 0.0; // Gy
  double DTk = 0.0;

  // Append one line (fields joined by tabs, no line end) to out: the item row
  // or the caption row of this record with the given row number.
  void Write(QStringList &out, int row) const;
  // The record has no binary form: consumes nothing.
  void Read(BinaryReader &in);
  void WriteComments(QStringList &out, int row) const;

  friend bool operator==(const ToleranceClass &, const ToleranceClass &) = default;
};

using ToleranceList = QList<ToleranceClass>;

// The alpha of the partial volume that a dose column of the tolerance list
// (5..10) selects; any other column means the whole organ. A null record reads
// 0 and is left alone. SetAlpha keeps the value within 0..100.
double GetAlpha(const ToleranceClass *t, int column);
void SetAlpha(ToleranceClass *t, double value, int column);

constexpr int kMaxTolerances = 1000;
constexpr const char *kDefaultToleranceFile = "QelTolerance.txt";

// Rows of a tolerance file read from its keyword lines (those after the kind
// line), searching buffer lines first..last. A damaged file (a count above
// kMaxTolerances, a number no program writes) clears *ok and gives no rows.
ToleranceList ReadToleranceLines(const QStringList &lines, int first, int last, bool *ok = nullptr);

// The file name the preference toleranceFile stands for: "none", empty, or a
// name that would leave the QelData folder all mean the default.
QString ToleranceFileName(const QString &preference);

struct RefDataState;

// The tolerance step of the start-up loading: reads the file named by the
// preference toleranceFile from folder (QelData) into data.gTolerance.
// Missing file: nothing happens. Wrong kind, or contents ReadToleranceLines
// takes for damaged (WrongKind is returned for both): beep and the
// damaged-file message, the table is left as it was. An I/O failure is left
// to the caller to report.
KeywordFileStatus LoadToleranceTable(const QString &folder, const QString &toleranceFile, RefDataState &data);

// The whole text of a tolerance file for rows, line by line, as the program
// writes it (current layout, this program's version).
QStringList ToleranceFileLines(const ToleranceList &rows);

// Writes rows to path (through QSaveFile, CR line ends). A failure is
// reported in a message box and gives false.
bool SaveToleranceFile(const QString &path, const ToleranceList &rows);
