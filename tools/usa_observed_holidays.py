#!/usr/bin/env python3
"""Rewrites the observed days at the end of data/QelHolidays/USA.txt.

The holiday list's lines name a fixed date or the nth weekday of a month; they
have no form for "the Friday before when it falls on a Saturday, the Monday
after when on a Sunday", so the federal government's observed days of the
fixed-date holidays are listed one by one. The list runs as far as the
calendar builds its months (2099).

    tools/usa_observed_holidays.py [data/QelHolidays/USA.txt]
"""

import datetime
import sys

FIRST_YEAR = 2026
LAST_YEAR = 2099

# (month, day, closed code, name) of the fixed-date holidays of the list.
FIXED = [
    (1, 1, 1, "New Year's Day"),
    (6, 19, 2, "Juneteenth"),
    (7, 4, 1, "Independence Day"),
    (11, 11, 2, "Veterans Day"),
    (12, 25, 1, "Christmas Day"),
]

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]

MARKER = "// observed days, written by tools/usa_observed_holidays.py:"


def observed_lines():
    lines = []
    # A New Year's Day on a Saturday is observed on the last day of the year
    # before, so the holidays of LAST_YEAR + 1 may have a day in LAST_YEAR.
    for year in range(FIRST_YEAR, LAST_YEAR + 2):
        for month, day, closed, name in FIXED:
            date = datetime.date(year, month, day)
            weekday = date.isoweekday()  # 6 Saturday, 7 Sunday
            if weekday == 6:
                kept = date - datetime.timedelta(days=1)
            elif weekday == 7:
                kept = date + datetime.timedelta(days=1)
            else:
                continue
            if not FIRST_YEAR <= kept.year <= LAST_YEAR:
                continue
            what = f"{MONTHS[month - 1]} {day}"
            if kept.year != year:
                what += f", {year}"
            what += " is a Saturday" if weekday == 6 else " is a Sunday"
            lines.append((kept, f"{kept.year}\t{kept.month}\t{kept.day}\t0\t{closed}\t{name} (observed)\t{what}"))
    lines.sort(key=lambda item: item[0])
    return [text for _, text in lines]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "data/QelHolidays/USA.txt"
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    kept = []
    for line in text.split("\r"):
        if line == MARKER:
            break
        # Lines of a year are observed days from before the marker existed.
        if line[:1].isdigit() and not line.startswith("0\t"):
            continue
        kept.append(line)
    while kept and kept[-1] == "":
        kept.pop()
    out = kept + [MARKER] + observed_lines()
    with open(path, "wb") as f:
        f.write(("\r".join(out) + "\r").encode("utf-8"))


if __name__ == "__main__":
    main()
