#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class BinaryReader;
class BinaryWriter;

// 1..12; 0 stands for no month
inline const QList<QString> gMonthName = {
    QStringLiteral("?"),       QStringLiteral("January"),   QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"),   QStringLiteral("May"),       QStringLiteral("June"),     QStringLiteral("July"),
    QStringLiteral("August"),  QStringLiteral("September"), QStringLiteral("October"),  QStringLiteral("November"),
    QStringLiteral("December")};

// One holiday rule. `schedule` picks the kind of rule: 0 a fixed date
// (month/day), 1..7 the n-th weekday of the month where the code is the
// weekday (1 = Sunday .. 7 = Saturday) and `day` is n (5 or more = the last
// one), 8 one dated day (year/month/day). `enabled` is the CLOSED code:
// 0 disabled, 1 the department is closed, 2 it is open. `year` 0 means
// every year.
class MyDateClass {
public:
  qint32 month = 0;
  qint32 day = 0;
  qint32 schedule = 0;
  QString comment;
  QString name;
  qint32 enabled = 0;
  qint32 year = 0;

  // Clears the date and closes the day; the rule kind and texts stay.
  void Init();

  friend bool operator==(const MyDateClass &, const MyDateClass &) = default;
};

// An ordered list of holiday rules (the first match wins in every lookup)
// and the month names the calendar shows, which a holidays file may localise.
class HolidayClass {
public:
  static constexpr int kMonthNames = 14; // 0 "?", 1..12 the months, 13 unused
  // The most entries a user holiday block may claim; far above anything a
  // user can mark by hand, low enough that a hostile count cannot exhaust
  // memory.
  static constexpr qint64 kMaxBinaryEntries = 100000;
  // The widest year and CLOSED code a rule read from a file may carry. The
  // codes that mean something are 0..2 and years are four-digit, but a file
  // may hold others and write them back; beyond these bounds a number can
  // only come from a damaged file, and the entry is dropped like one with a
  // month out of range.
  static constexpr qint32 kMaxRuleYear = 1000000;
  static constexpr qint32 kMaxClosedCode = 1000;

  // True when the entry's numbers are in range for its list: month 1..12,
  // day 1..31, schedule 0..8 (only 8 when `datedOnly`), and year and CLOSED
  // code within the bounds above.
  static bool IsValidEntry(const MyDateClass &entry, bool datedOnly);

  qint32 numDays = 0;
  QList<MyDateClass> dateList;
  std::array<QString, kMonthNames> monthName{};

  // Empties the list and restores the month names 0..12 from gMonthName.
  void Init();

  // Holidays text file. Read replaces the entries with those of the text
  // (lines ended by CR, LF or CR LF) and updates the month names; false, after
  // a beep and a message, when the first line is not a holidays header.
  bool Read(const QString &text);
  // The same for the file's lines, without their line ends.
  bool ReadLines(const QStringList &lines);
  // The whole file, one element per line, without line ends.
  QStringList Write() const;

  // User holiday block of the plan file: only dated entries (schedule 8).
  void WriteBinary(BinaryWriter &writer) const;
  // Appends the block's valid dated entries. The list changes only when the
  // whole block was read; false (reader turned bad, list untouched) when the
  // stream is short or its count cannot be right.
  bool ReadBinary(BinaryReader &reader, int version);

  friend bool operator==(const HolidayClass &, const HolidayClass &) = default;
};
