/*
 * Keeps the holiday list and the localized month names, and converts them to and from an editable
 * text form and a binary form. The text form carries month names and every entry; the binary form
 * carries only entries whose schedule is 8. Both readers pass each entry through IsValidEntry and
 * drop those that fail, then set numDays to the size of dateList. The text reader replaces the
 * list, whereas ReadBinary appends to it.
 */
#include "schedule/holiday.h"

#include "platform/binarystream.h"
#include "platform/textfile.h"
#include "platform/textparse.h"
#include "platform/uiseam.h"

namespace {

const QChar kTab = QLatin1Char('\t');

// Lines may end early: a field beyond the last tab reads as empty text instead of indexing past
// the list.
QString FieldAt(const QStringList &fields, int index) { return index < fields.size() ? fields.at(index) : QString(); }

} // namespace

void MyDateClass::Init() {
  year = 0;
  month = 0;
  day = 0;
  enabled = 1;
}

// With datedOnly just schedule 8 passes, as the binary form requires; otherwise 0 to 8 do. The
// remaining limits are the same for both forms.
bool HolidayClass::IsValidEntry(const MyDateClass &e, bool datedOnly) {
  const bool schedule = datedOnly ? e.schedule == 8 : (e.schedule >= 0 && e.schedule <= 8);
  return schedule && e.month >= 1 && e.month <= 12 && e.day >= 1 && e.day <= 31 && e.year >= -kMaxRuleYear &&
         e.year <= kMaxRuleYear && e.enabled >= -kMaxClosedCode && e.enabled <= kMaxClosedCode;
}

void HolidayClass::Init() {
  numDays = 0;
  dateList.clear();
  // Slots are month numbers, 1 to 12, with slot 0 copied too; names that gMonthName lacks become
  // empty.
  for (int i = 0; i <= 12; ++i)
    monthName[i] = i < gMonthName.size() ? gMonthName.at(i) : QString();
}

bool HolidayClass::Read(const QString &text) { return ReadLines(SplitLines(text)); }

// The old entries are dropped before the header is checked, so a rejected file leaves an empty
// list. Month names are not reset: those the file omits keep their present value.
bool HolidayClass::ReadLines(const QStringList &lines) {
  dateList.clear();
  const QString header = lines.isEmpty() ? QString() : lines.first();
  if (!header.contains(QLatin1String("Qel Holidays"), Qt::CaseInsensitive)) {
    Beep();
    MsgBox(QStringLiteral("The Qel holidays file appears to be damaged. '") + header + QStringLiteral("' 0"));
    numDays = 0;
    return false;
  }

  for (int i = 1; i < lines.size(); ++i) {
    const QString &line = lines.at(i);
    if (line.startsWith(QLatin1String("//")))
      continue;
    const QStringList fields = line.split(kTab);
    const QString first = fields.first();
    // Month lines are told from entries by their first letter, as entries begin with a year. For
    // "m11" the letter is removed and 11 is the slot to fill.
    if (first.startsWith(QLatin1Char('m'), Qt::CaseInsensitive)) {
      QString number = first;
      number.remove(QLatin1Char('m'), Qt::CaseInsensitive);
      const int n = PrefixInt(number);
      const QString name = FieldAt(fields, 1);
      if (n >= 1 && n <= 12 && !name.isEmpty())
        monthName[n] = name;
      continue;
    }
    MyDateClass entry;
    entry.year = PrefixInt(FieldAt(fields, 0));
    entry.month = PrefixInt(FieldAt(fields, 1));
    entry.day = PrefixInt(FieldAt(fields, 2));
    entry.schedule = PrefixInt(FieldAt(fields, 3));
    entry.enabled = PrefixInt(FieldAt(fields, 4));
    entry.name = FieldAt(fields, 5);
    entry.comment = FieldAt(fields, 6);
    // A bad entry is skipped without failing the file.
    if (!IsValidEntry(entry, false))
      continue;
    dateList.append(entry);
  }
  numDays = int(dateList.size());
  return true;
}

// The heading must come first and the field order must match ReadLines, which finds fields by
// position alone.
QStringList HolidayClass::Write() const {
  QStringList out;
  out << QStringLiteral("Qel Holidays")
      << QStringLiteral("// lines like this one beginning with double slashes are comments")
      << QStringLiteral("// localized month names: <keyword> <tab> MONTHNAME");
  for (int n = 1; n <= 12; ++n)
    out << QStringLiteral("m") + QString::number(n) + kTab + monthName[n];
  out << QStringLiteral("// the basic form of each tab delimited holiday entry line is:")
      << QStringLiteral("// YEAR <tab> MONTH <tab> DAY <tab> MODIFIER <tab> CLOSED <tab> NAME <tab> COMMENT <cr>")
      << QStringLiteral("//") << QStringLiteral("// if YEAR=0 then the holiday occurs on this date every year")
      << QStringLiteral("// if MODIFIER=0 then MONTH & DAY represent an absolute date")
      << QStringLiteral("// if MODIFIER<>0 then DAY encodes the nth WEEKDAY of MONTH and MODIFIER=WEEKDAY")
      << QStringLiteral("// where WEEKDAY = (Sunday=1,Monday=2,...,Saturday=7) and n =5 is the last weekday of a month")
      << QStringLiteral("// e.g. 0\t11\t4\t5\t1\trepresents the 4th thursday in Nov every year")
      << QStringLiteral("// if CLOSED=0 this holiday is disabled")
      << QStringLiteral("// if CLOSED=1 the RadOnc dept is closed for patient treatments")
      << QStringLiteral("// if CLOSED=2 the RadOnc dept is open for patient treatments") << QStringLiteral("//")
      << QStringLiteral("// data begins here:");
  for (const MyDateClass &e : dateList) {
    out << QString::number(e.year) + kTab + QString::number(e.month) + kTab + QString::number(e.day) + kTab +
               QString::number(e.schedule) + kTab + QString::number(e.enabled) + kTab + e.name + kTab + e.comment;
  }
  return out;
}

void HolidayClass::WriteBinary(BinaryWriter &writer) const {
  qint32 count = 0;
  for (const MyDateClass &e : dateList)
    if (e.schedule == 8)
      ++count;
  // The count goes ahead of the entries, so the loop above must use the same schedule test as the
  // one below; otherwise a reader would lose its place in the stream.
  writer.WriteInt32(count);
  for (const MyDateClass &e : dateList) {
    if (e.schedule != 8)
      continue;
    writer.WriteInt32(e.year);
    writer.WriteInt32(e.month);
    writer.WriteInt32(e.day);
    writer.WriteInt32(e.schedule);
    writer.WriteInt32(e.enabled);
    writer.WritePString(e.name);
    writer.WritePString(e.comment);
  }
}

// A count of 0 or less is a valid empty list and leaves the present entries alone.
bool HolidayClass::ReadBinary(BinaryReader &reader, int version) {
  const qint32 count = reader.ReadInt32();
  if (!reader.Ok())
    return false;
  if (count <= 0)
    return true;

  // Before version 109 entries had no year, so the smallest entry is 18 bytes instead of 22 and
  // year is set to 0.
  const bool hasYear = version >= 109;
  // Four or five Int32 fields and two length bytes at the least.
  const qint64 minBytes = (hasYear ? 5 : 4) * 4 + 2;
  if (!reader.CheckCount(count, kMaxBinaryEntries, minBytes))
    return false;

  // Entries are collected apart, so a stream that fails midway leaves dateList and numDays
  // unchanged.
  QList<MyDateClass> staged;
  for (qint32 i = 0; i < count && reader.Ok(); ++i) {
    MyDateClass e;
    e.year = hasYear ? reader.ReadInt32() : 0;
    e.month = reader.ReadInt32();
    e.day = reader.ReadInt32();
    e.schedule = reader.ReadInt32();
    e.enabled = reader.ReadInt32();
    e.name = reader.ReadPString();
    e.comment = reader.ReadPString();
    // All fields have been consumed by now, so dropping an invalid entry keeps the reader at the
    // start of the next one.
    if (IsValidEntry(e, true))
      staged.append(e);
  }
  if (!reader.Ok())
    return false;
  dateList.append(staged);
  numDays = int(dateList.size());
  return true;
}
