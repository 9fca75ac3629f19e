/*
 * Loads the acute and late tissue lists from the biology file and then starts the load of the
 * tolerance table. LoadBiology reads the file into a buffer, ReadBiologyLines parses both lists
 * through ReadTissues and ReadTissue, and a single ok flag passed by reference collects any
 * failure on the way. The tissue lists in the state change only when both have parsed.
 */
#include "refdata/tissue.h"

#include "platform/textparse.h"
#include "platform/uiseam.h"
#include "refdata/keyword.h"
#include "refdata/refdatastate.h"
#include "refdata/tolerance.h"

#include <QDir>

namespace {

// The early files had no field 18; it is trusted from this writer version on.
constexpr int kFirstVersionWithTminus1 = 170;

// Field 1 is the key, so values start at field 2. A bad number does not stop the row: the tissue
// is still returned, and the cleared ok tells the callers to discard it.
QelClass ReadTissue(const QStringList &lines, const QString &key, int version, int first, int last, bool &ok) {
  auto num = [&](int n) { return KeyWordDouble(lines, key, n, first, last, &ok); };
  auto flag = [&](int n) { return KeyWordFlag(lines, key, n, first, last, &ok); };
  QelClass t;
  t.name = GetKeyWordValue(lines, key, 2, first, last);
  t.abRatio = num(3);
  t.abRatioMin = num(4);
  t.abRatioMax = num(5);
  t.alpha = num(6);
  t.Tpot = num(7);
  t.Thalf = num(8);
  t.k = num(9);
  t.Tk = num(10);
  t.useK = flag(11);
  t.TDFdPower = num(12);
  t.TDFTNPower = num(13);
  t.DT = num(14);
  t.gaRatio = num(15);
  t.LateRepair = num(16);
  t.useLateRepair = flag(17);
  // A file of version 169 gives false here even if its field 18 holds 1.
  t.useTminus1 = version >= kFirstVersionWithTminus1 ? flag(18) : false;
  return t;
}

// Keys are base plus a number from 1: base "acute" with a count of 2 reads acute1 and acute2.
QelList ReadTissues(const QStringList &lines, const QString &countKey, const QString &base, int version, int first,
                    int last, bool &ok) {
  QelList list;
  const int count = KeyWordInt(lines, countKey, 2, first, last, &ok);
  if (count > kMaxTissues)
    ok = false;
  for (int i = 1; i <= count && ok; ++i)
    list.append(ReadTissue(lines, base + QString::number(i), version, first, last, ok));
  return list;
}

} // namespace

bool ReadBiologyLines(const QStringList &lines, int first, int last, QelList *acute, QelList *late) {
  bool ok = true;
  const int version = KeyWordInt(lines, QStringLiteral("version"), 2, first, last, &ok);
  // Both lists are parsed into locals first, so a fault in the late list also leaves the caller's
  // acute list untouched.
  const QelList a = ReadTissues(lines, QStringLiteral("numAcute"), QStringLiteral("acute"), version, first, last, ok);
  const QelList l = ReadTissues(lines, QStringLiteral("numLate"), QStringLiteral("late"), version, first, last, ok);
  if (!ok)
    return false;
  *acute = a;
  *late = l;
  return true;
}

bool LoadBiology(RefDataState &data, const QString &toleranceFile) {
  static const QString kIOFailure = QStringLiteral("QelBiology.txt an IO exception occurred in LoadBiology");
  QStringList buffer;
  bool result = false;
  // Cleared before any early return, so the flag is true afterwards only if this call loaded a
  // tolerance table.
  data.gToleranceDataValid = false;

  const QString folder = ReferenceDataFolder();
  if (folder.isEmpty())
    return false;

  switch (
      ReadKeywordFile(QDir(folder).filePath(QStringLiteral("QelBiology.txt")), QStringLiteral("QelBiology"), &buffer)) {
  case KeywordFileStatus::Read: {
    data.gBufferNumLines = static_cast<qint32>(buffer.size() - 1);
    data.gBufferOffset = 0;
    QelList acute, late;
    if (!ReadBiologyLines(buffer, data.gBufferOffset, data.gBufferNumLines, &acute, &late)) {
      Beep();
      MsgBox(QStringLiteral("The QelData file appears to be damaged."));
      break;
    }
    data.gAcute = acute;
    data.gLate = late;
    data.gFileDataValid = true;
    result = true;
    break;
  }
  case KeywordFileStatus::NotFound: break;
  case KeywordFileStatus::WrongKind:
    Beep();
    MsgBox(QStringLiteral("The QelData file appears to be damaged."));
    break;
  // Unlike a missing or damaged file, an I/O failure ends the load here and the tolerance table is
  // not tried.
  case KeywordFileStatus::IOError: MsgBox(kIOFailure); return false;
  }

  // The tolerance table is independent of the tissue library: it is read even
  // when the biology file is missing or damaged.
  buffer.clear();
  if (LoadToleranceTable(folder, toleranceFile, data) == KeywordFileStatus::IOError) {
    MsgBox(kIOFailure);
    return false;
  }
  return result;
}
