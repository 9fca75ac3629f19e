/*
 * Converts the normal-tissue tolerance table between its tab-separated text file and
 * ToleranceClass rows, and gives guarded access to the alpha of each partial volume. Loading goes
 * from LoadToleranceTable through ReadToleranceLines to ReadRow, which picks field positions by
 * the version in the file. Saving goes from SaveToleranceFile through ToleranceFileLines to Write
 * and WriteComments, which use the newest layout only. A change to the field order therefore has
 * to be made in both Write and the current branch of ReadRow.
 */
#include "refdata/tolerance.h"

#include "platform/appfolders.h"
#include "platform/binarystream.h"
#include "platform/numberformat.h"
#include "platform/textfile.h"
#include "platform/textparse.h"
#include "platform/uiseam.h"
#include "platform/version.h"
#include "refdata/refdatastate.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

// Writer versions at which the item row grew: 141 added late repair, 142 DT,
// DTk and the reserved values, 143 one alpha per partial volume.
constexpr int kV141 = 141;
constexpr int kV142 = 142;
constexpr int kV143 = 143;

// Indexed like the dose arrays: 0 is one third, 1 two thirds and 2 the whole organ.
const QString kDefaultLabels[3] = {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole")};

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Reads row i from two lines: "item" plus i holds the values and "*item" plus i the captions. The
// caption line may be absent.
ToleranceClass ReadRow(const QStringList &lines, int i, int version, int first, int last, bool &ok) {
  const QString key = QStringLiteral("item") + QString::number(i);
  auto text = [&](int n) { return GetKeyWordValue(lines, key, n, first, last); };
  auto num = [&](int n) { return KeyWordDouble(lines, key, n, first, last, &ok); };
  auto flag = [&](int n) { return KeyWordFlag(lines, key, n, first, last, &ok); };

  ToleranceClass t;
  t.organ = text(2);
  t.abRatio = num(3);
  t.alpha[0] = num(4);
  const bool current = version >= kV143;
  if (current) {
    t.alpha[1] = num(5);
    t.alpha[2] = num(6);
  } else {
    // Older rows carry a single alpha, which is used for all three volumes.
    t.alpha[1] = t.alpha[0];
    t.alpha[2] = t.alpha[0];
  }
  // With the current layout TD5/5 sits in fields 7 to 9 and TD50/5 in 10 to 12; with one alpha
  // they move to 5 to 7 and 8 to 10.
  const int td5 = current ? 7 : 5; // first of the three TD5/5 fields; TD50/5 follow
  for (int v = 0; v < 3; ++v) {
    // The file holds Gy and the record cGy, so 45 in the file becomes 4500.
    t.TD5_5[v] = num(td5 + v) * 100.0;
    t.TD50_5[v] = num(td5 + 3 + v) * 100.0;
  }

  if (current || version == kV142) {
    // Version 142 has the same tail two fields earlier, as it lacks two of the alphas: the end
    // point is field 21 in the current layout and field 19 in 142.
    const int f = current ? 13 : 11;
    t.LateRepair = num(f);
    t.useLateRepair = flag(f + 1);
    t.DT = num(f + 2);
    t.DTk = num(f + 3);
    t.unused1 = num(f + 4);
    t.unused2 = num(f + 5);
    t.unused3 = num(f + 6);
    t.unused4 = num(f + 7);
    t.endpoint = text(f + 8);
  } else {
    if (version == kV141) {
      t.LateRepair = num(11);
      t.useLateRepair = flag(12);
      t.endpoint = text(13);
    } else {
      t.endpoint = text(11);
    }
    // These rows have no DT or DTk, so DT is derived from alpha/beta: a ratio of 3 Gy gives 6 Gy.
    t.DT = 2.0 * t.abRatio;
    t.DTk = 1.0;
    t.unused1 = 1.0;
  }

  const QString commentKey = QStringLiteral("*item") + QString::number(i);
  // Captions stand in the same field numbers as the doses they describe.
  const int label = current ? 7 : 5;
  for (int v = 0; v < 3; ++v) {
    const QString td5Label = GetKeyWordValue(lines, commentKey, label + v, first, last);
    const QString td50Label = GetKeyWordValue(lines, commentKey, label + 3 + v, first, last);
    // GetKeyWordValue answers "0" for a missing line or field, so that text selects the default
    // caption.
    t.TD5_comment[v] = td5Label == QLatin1String("0") ? kDefaultLabels[v] : td5Label;
    t.TD50_comment[v] = td50Label == QLatin1String("0") ? kDefaultLabels[v] : td50Label;
  }
  return t;
}

} // namespace

// Produces 21 fields in the order that ReadRow expects from version 143 on, with the end point
// last. Doses are multiplied by 0.01 to return to Gy, so 4500 cGy is written as 45 Gy.
void ToleranceClass::Write(QStringList &out, int row) const {
  QStringList f;
  f << QStringLiteral("item") + QString::number(row) << organ << FormatNumber(abRatio, QStringLiteral("###.00"));
  for (int v = 0; v < 3; ++v)
    f << FormatNumber(alpha[v], QStringLiteral("##.0000"));
  for (int v = 0; v < 3; ++v)
    f << FormatNumber(TD5_5[v] * 0.01, QStringLiteral("###.000"));
  for (int v = 0; v < 3; ++v)
    f << FormatNumber(TD50_5[v] * 0.01, QStringLiteral("###.000"));
  f << FormatNumber(LateRepair, QStringLiteral("##.00")) << Flag(useLateRepair)
    << FormatNumber(DT, QStringLiteral("###.00")) << FormatNumber(DTk, QStringLiteral("##.0000"));
  for (double u : {unused1, unused2, unused3, unused4})
    f << FormatNumber(u, QStringLiteral("#.0"));
  f << endpoint;
  out << f.join(QLatin1Char('\t'));
}

void ToleranceClass::Read(BinaryReader &) {}

// ReadRow takes only the captions, fields 7 to 12, from this line; the other fields keep the
// columns in step with the item row.
void ToleranceClass::WriteComments(QStringList &out, int row) const {
  QStringList f;
  f << QStringLiteral("*item") + QString::number(row) << organ;
  // Fillers for alpha/beta and the three alphas, fields 3 to 6, so that the first caption lands in
  // field 7.
  for (int n = 3; n <= 6; ++n)
    f << QStringLiteral("na");
  for (int v = 0; v < 3; ++v)
    f << TD5_comment[v];
  for (int v = 0; v < 3; ++v)
    f << TD50_comment[v];
  f << FormatNumber(LateRepair, QStringLiteral("##.00")) << Flag(useLateRepair)
    << FormatNumber(DT, QStringLiteral("###.00")) << FormatNumber(DTk, QStringLiteral("##.000"));
  for (double u : {unused1, unused2, unused3, unused4})
    f << FormatNumber(u, QStringLiteral("#.0"));
  f << endpoint;
  out << f.join(QLatin1Char('\t'));
}

namespace {

// One third and two thirds share an alpha with the TD50/5 column of the same
// volume; everything else falls back to the whole organ.
int AlphaElement(int column) {
  switch (column) {
  case 5:
  case 8: return 0;
  case 6:
  case 9: return 1;
  default: return 2;
  }
}

} // namespace

double GetAlpha(const ToleranceClass *t, int column) { return t ? t->alpha[AlphaElement(column)] : 0.0; }

// Columns of the same volume share one alpha: setting column 8 also changes what GetAlpha returns
// for column 5. A value of 150 is stored as 100 and -1 as 0.
void SetAlpha(ToleranceClass *t, double value, int column) {
  if (!t)
    return;
  // A NaN passes std::clamp untouched and would poison every NTCP fit.
  t->alpha[AlphaElement(column)] = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 100.0);
}

ToleranceList ReadToleranceLines(const QStringList &lines, int first, int last, bool *ok) {
  bool fine = true;
  // A file without a version line reads as version 0, and its rows are then taken in the oldest
  // layout.
  const int version = KeyWordInt(lines, QStringLiteral("version"), 2, first, last, &fine);
  const int count = KeyWordInt(lines, QStringLiteral("numItems"), 2, first, last, &fine);
  if (count > kMaxTolerances)
    fine = false;
  ToleranceList rows;
  for (int i = 1; i <= count && fine; ++i)
    rows.append(ReadRow(lines, i, version, first, last, fine));
  if (ok)
    *ok = fine;
  return fine ? rows : ToleranceList();
}

// The comparison ignores case, so "None" selects the default file too.
QString ToleranceFileName(const QString &preference) {
  if (preference.isEmpty() || preference.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 ||
      !AppFolders::IsPlainFileName(preference))
    return QString::fromLatin1(kDefaultToleranceFile);
  return preference;
}

// Neither a missing nor a damaged file clears gToleranceDataValid here; LoadBiology does that
// before it calls.
KeywordFileStatus LoadToleranceTable(const QString &folder, const QString &toleranceFile, RefDataState &data) {
  QStringList buffer;
  const QString path = QDir(folder).filePath(ToleranceFileName(toleranceFile));
  KeywordFileStatus status = ReadKeywordFile(path, QStringLiteral("QelTolerance"), &buffer);
  if (status == KeywordFileStatus::Read) {
    data.gBufferNumLines = static_cast<qint32>(buffer.size() - 1);
    data.gBufferOffset = 0;
    bool ok = true;
    ToleranceList rows = ReadToleranceLines(buffer, data.gBufferOffset, data.gBufferNumLines, &ok);
    if (ok) {
      data.gTolerance = rows;
      data.gToleranceDataValid = true;
    } else {
      // Bad contents take the status of a wrong kind, so both cases share the message below and
      // the caller sees one result.
      status = KeywordFileStatus::WrongKind;
    }
  }
  switch (status) {
  case KeywordFileStatus::Read: break;
  case KeywordFileStatus::WrongKind:
    Beep();
    MsgBox(QStringLiteral("The QelTolerance file appears to be damaged."));
    break;
  case KeywordFileStatus::NotFound:
  case KeywordFileStatus::IOError: break;
  }
  return status;
}

QStringList ToleranceFileLines(const ToleranceList &rows) {
  QStringList out;
  out << QStringLiteral("QelTolerance");
  // ReadRow chooses the layout from this number, so it must be 143 or more to match what Write
  // produces.
  out << QStringLiteral("version\t") + FormatNumber(QelVersion::kV, QStringLiteral("###"));
  out << QStringLiteral("//Emami B, Lyman J, Brown A, et al. Tolerance of normal tissue to therapeutic "
                        "irradiation. Int J Radiat Oncol Biol Phys 1991;21:109-122");
  out << QStringList{QStringLiteral("//key"),      QStringLiteral("Organ"),         QStringLiteral("a/b"),
                     QStringLiteral("a 1/3"),      QStringLiteral("a 2/3"),         QStringLiteral("a whole"),
                     QStringLiteral("TD5/5 1/3"),  QStringLiteral("TD5/5 2/3"),     QStringLiteral("TD5/5 whole"),
                     QStringLiteral("TD50/5 1/3"), QStringLiteral("TD50/5 2/3"),    QStringLiteral("TD50/5 whole"),
                     QStringLiteral("LateRepair"), QStringLiteral("useLateRepair"), QStringLiteral("DT"),
                     QStringLiteral("DTk"),        QStringLiteral("unused1"),       QStringLiteral("unused2"),
                     QStringLiteral("unused3"),    QStringLiteral("unused4"),       QStringLiteral("End Point")}
             .join(QLatin1Char('\t'));
  // The reader asks for item1 up to this count, so it must equal the number of item rows that
  // follow.
  out << QStringLiteral("numItems\t") + QString::number(rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // Row numbers start at 1 in the file, while the list index starts at 0.
    const int row = static_cast<int>(i + 1);
    rows.at(i).Write(out, row);
    if (rows.at(i).TD5_comment[0] != QLatin1String("1/3"))
      rows.at(i).WriteComments(out, row);
  }
  return out;
}

bool SaveToleranceFile(const QString &path, const ToleranceList &rows) {
  QString error;
  if (WriteTextFileCR(path, ToleranceFileLines(rows), &error))
    return true;
  MsgBox(QStringLiteral("The tolerance file ") + QDir::toNativeSeparators(path) +
         QStringLiteral(" could not be saved: ") + error);
  return false;
}
