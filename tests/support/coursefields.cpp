/*
 * Compares two course records through one table that pairs a member's name with two functions, one
 * rendering the member as text and one copying it between records. CourseDifferences checks the
 * caller's exceptions against the table's names, then compares the texts entry by entry. Last, it
 * copies every tabled member across and compares the whole records, which exposes a difference the
 * table cannot name. An empty result therefore means that the records agree apart from the
 * exceptions.
 */
#include "coursefields.h"

#include <QString>

#include <functional>
#include <type_traits>
#include <vector>

namespace {

QString Text(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString Text(int v) { return QString::number(v); }
// Seventeen significant digits tell any two unequal finite doubles apart: 0.1 becomes
// 0.10000000000000001. With fewer, a difference in the last bits would vanish from the text
// comparison.
QString Text(double v) { return QString::number(v, 'g', 17); }
QString Text(const QString &v) { return QLatin1Char('"') + v + QLatin1Char('"'); }
// HexArgb keeps the alpha channel, so colours that differ only in opacity give different texts.
QString Text(const QColor &v) { return v.name(QColor::HexArgb); }
QString Text(const QelDate &v) { return Text(v.TotalSeconds()); }
template <typename E>
requires std::is_enum_v<E> QString Text(E v) { return QString::number(static_cast<qint64>(v)); }
// Elements go through the Text overloads in turn, so an array of true and false reads
// [true,false].
template <typename T, size_t N>
QString Text(const std::array<T, N> &v) {
  QStringList parts;
  for (const T &x : v)
    parts << Text(x);
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

struct Field {
  QString name;
  std::function<QString(const RegimenClass &)> text;
  std::function<void(RegimenClass &, const RegimenClass &)> take; // one member of the second into the first
};

// The member pointer is a template argument, so the lambdas capture nothing, and the member's type
// selects the Text overload at compile time.
template <auto Member>
Field Of(const char *name) {
  return {QString::fromLatin1(name), [](const RegimenClass &c) { return Text(c.*Member); },
          [](RegimenClass &to, const RegimenClass &from) { to.*Member = from.*Member; }};
}

// Name and pointer come from the same token: renaming a member of the record breaks the build here
// instead of leaving a stale name.
#define QEL_COURSE_FIELD(member) Of<&RegimenClass::member>(#member)

const std::vector<Field> &Fields() {
  static const std::vector<Field> fields = {
      QEL_COURSE_FIELD(EBRTLockedField),
      QEL_COURSE_FIELD(RxFrac),
      QEL_COURSE_FIELD(totalDose),
      QEL_COURSE_FIELD(numFractions),
      QEL_COURSE_FIELD(doseRate),
      QEL_COURSE_FIELD(time),
      QEL_COURSE_FIELD(BID),
      QEL_COURSE_FIELD(numDays),
      QEL_COURSE_FIELD(ppPC),
      QEL_COURSE_FIELD(include),
      QEL_COURSE_FIELD(type),
      QEL_COURSE_FIELD(LDRLockedField),
      QEL_COURSE_FIELD(Thalf),
      QEL_COURSE_FIELD(isotope),
      QEL_COURSE_FIELD(RBE),
      QEL_COURSE_FIELD(k),
      QEL_COURSE_FIELD(Tgap),
      QEL_COURSE_FIELD(Tpot),
      QEL_COURSE_FIELD(Alpha),
      QEL_COURSE_FIELD(Beta),
      QEL_COURSE_FIELD(gap),
      QEL_COURSE_FIELD(courseNum),
      QEL_COURSE_FIELD(TDFdPower),
      QEL_COURSE_FIELD(TDFTNPower),
      QEL_COURSE_FIELD(name),
      QEL_COURSE_FIELD(Tk),
      QEL_COURSE_FIELD(useK),
      QEL_COURSE_FIELD(TxDaysPerWk),
      QEL_COURSE_FIELD(matchTR),
      QEL_COURSE_FIELD(targetBED),
      QEL_COURSE_FIELD(sequence),
      QEL_COURSE_FIELD(startDate),
      QEL_COURSE_FIELD(bColor),
      QEL_COURSE_FIELD(fractionDate),
      QEL_COURSE_FIELD(endDate),
      QEL_COURSE_FIELD(simulation),
      QEL_COURSE_FIELD(savenumFractions),
      QEL_COURSE_FIELD(savetotalDose),
      QEL_COURSE_FIELD(savedosePerFrac),
      QEL_COURSE_FIELD(planComplete),
      QEL_COURSE_FIELD(doseRxPct),
      QEL_COURSE_FIELD(AcuteBED),
      QEL_COURSE_FIELD(LateBED),
      QEL_COURSE_FIELD(AcutePC),
      QEL_COURSE_FIELD(LateRC),
      QEL_COURSE_FIELD(autoStart),
      QEL_COURSE_FIELD(dayEnabled),
      QEL_COURSE_FIELD(numEnabledDays),
      QEL_COURSE_FIELD(LateRepair),
      QEL_COURSE_FIELD(useLateRepair),
      QEL_COURSE_FIELD(TDF),
      QEL_COURSE_FIELD(NTCP_N0),
      QEL_COURSE_FIELD(NTCP),
      QEL_COURSE_FIELD(NTCP_comment),
      QEL_COURSE_FIELD(doseTxPct),
      QEL_COURSE_FIELD(AcuteIntended),
      QEL_COURSE_FIELD(LateIntended),
      QEL_COURSE_FIELD(useTminus1),
  };
  return fields;
}

#undef QEL_COURSE_FIELD

} // namespace

QStringList CourseFieldNames() {
  QStringList names;
  for (const Field &f : Fields())
    names << f.name;
  return names;
}

QStringList CourseDifferences(const RegimenClass &got, const RegimenClass &want, const QStringList &mayDiffer) {
  QStringList found;
  const QStringList names = CourseFieldNames();
  for (const QString &name : mayDiffer)
    if (!names.contains(name))
      found << name + QStringLiteral(": no such member of the course record");
  for (const Field &f : Fields()) {
    if (mayDiffer.contains(f.name))
      continue;
    // The texts decide equality as well as the message: numFractions of 15 against 25 gives
    // "numFractions: got 15, want 25".
    const QString g = f.text(got), w = f.text(want);
    if (g != w)
      found << f.name + QStringLiteral(": got ") + g + QStringLiteral(", want ") + w;
  }
  // Every member this list knows taken over: what still differs is a member
  // it does not know.
  RegimenClass all = got;
  // Members named in mayDiffer are copied too; otherwise a permitted difference would be reported
  // below as an unlisted member.
  for (const Field &f : Fields())
    f.take(all, want);
  if (!(all == want))
    found << QStringLiteral("a member of the course record that CourseDifferences does not list differs");
  return found;
}
