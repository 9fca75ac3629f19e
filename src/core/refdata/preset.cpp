/*
 * Turns the tab-separated lines of the presets file into PresetClass records and stores them in
 * the RefDataState it is given. LoadAltPresets locates the folder, has the file read into a line
 * buffer and hands that to ReadPresetLines, which looks up each numbered preset by its key. The
 * stored list is replaced only after the whole file has parsed, so a failed load keeps the earlier
 * presets.
 */
#include "refdata/preset.h"

#include "platform/textparse.h"
#include "platform/uiseam.h"
#include "refdata/keyword.h"
#include "refdata/refdatastate.h"
#include "schedule/scheduler.h"

#include <QDir>

PresetList ReadPresetLines(const QStringList &lines, int first, int last, bool *ok) {
  bool fine = true;
  // Without a numPresets line the count reads as 0, which gives an empty list and still counts as
  // success.
  const int count = KeyWordInt(lines, QStringLiteral("numPresets"), 2, first, last, &fine);
  if (count > kMaxPresets)
    fine = false;
  PresetList list;
  for (int i = 1; i <= count && fine; ++i) {
    const QString key = QStringLiteral("preset") + QString::number(i);
    auto text = [&](int n) { return GetKeyWordValue(lines, key, n, first, last); };
    // Every numeric read shares fine, and nothing sets it back to true, so one bad number ends the
    // loop after the current preset.
    auto num = [&](int n) { return KeyWordDouble(lines, key, n, first, last, &fine); };
    auto integer = [&](int n) { return KeyWordInt(lines, key, n, first, last, &fine); };
    PresetClass p;
    p.menuName = text(2);
    p.name = text(3);
    p.modality = text(4);
    p.isotope = integer(5);
    p.totalDose = integer(6);
    p.numFractions = integer(7);
    // Unlike the flags of the other files, only a positive number means BID.
    p.BID = num(8) > 0.0;
    p.TxDaysPerWk = integer(9);
    p.dosePerFrac = integer(10);
    p.doseRate = num(11);
    p.time = num(12);
    p.RBE = num(13);
    p.doseRxPct = num(14);
    p.doseTxPct = num(15);
    // A preset becomes a course: it holds no more fractions than a course.
    if (p.numFractions < 0 || p.numFractions > kMaxFractions)
      fine = false;
    list.append(p);
  }
  if (ok)
    *ok = fine;
  // One bad preset discards the good ones parsed before it as well.
  return fine ? list : PresetList();
}

bool LoadAltPresets(RefDataState &data) {
  QStringList buffer;
  const QString folder = ReferenceDataFolder();
  if (folder.isEmpty())
    return false;
  switch (
      ReadKeywordFile(QDir(folder).filePath(QStringLiteral("QelPresets.txt")), QStringLiteral("QelPresets"), &buffer)) {
  case KeywordFileStatus::Read: break;
  case KeywordFileStatus::NotFound: return false;
  case KeywordFileStatus::WrongKind:
    Beep();
    MsgBox(QStringLiteral("The QelPresets file appears to be damaged."));
    return false;
  case KeywordFileStatus::IOError:
    MsgBox(QStringLiteral("QelPresets.txt an IO exception occurred in LoadAltPresets"));
    return false;
  }
  // This is the index of the last line to search, not a count: a buffer of 5 lines gives 4.
  data.gBufferNumLines = static_cast<qint32>(buffer.size() - 1);
  data.gBufferOffset = 0;
  bool ok = true;
  PresetList presets = ReadPresetLines(buffer, data.gBufferOffset, data.gBufferNumLines, &ok);
  if (!ok) {
    Beep();
    MsgBox(QStringLiteral("The QelPresets file appears to be damaged."));
    return false;
  }
  data.gPresets = presets;
  return true;
}
