#!/usr/bin/env python3
"""Fails when a static library needs a symbol that Qt Widgets defines.

The core library must build and run without widgets: a core file that so much
as calls a QWidget method links only into a program that also links Qt
Widgets, and the core tests would no longer run without it. The compiler
cannot see this (Qt's headers are all on one include path), so the build
compares the library's undefined symbols with what the Widgets library
exports.

usage: check_no_widgets.py --nm NM --library LIB.a --widgets libQt6Widgets.so
                           [--stamp FILE]

Exit status 0 and the stamp file written when the library needs nothing from
Widgets; 1 with every offending object file and symbol listed otherwise; 2
when a tool or file is missing.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys


def run(command):
    try:
        result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    except (OSError, subprocess.TimeoutExpired) as error:
        sys.exit(f"check_no_widgets: cannot run {command[0]}: {error}")
    if result.returncode != 0:
        sys.exit(f"check_no_widgets: {' '.join(command)} failed:\n{result.stderr}")
    return result.stdout


def widget_definitions(nm, widgets):
    """Names the Widgets library defines for others to link against."""
    names = set()
    for line in run([nm, "-P", "-D", "--defined-only", widgets]).splitlines():
        fields = line.split()
        # Strong code, data, read-only and uninitialised data. The version
        # nodes (type A) name no symbol, and a weak definition may as well
        # come from any other library.
        if len(fields) >= 2 and fields[1] in ("T", "D", "R", "B"):
            names.add(fields[0].split("@", 1)[0])
    return names


def undefined_references(nm, library):
    """(object file, symbol) for every symbol an object of the library needs."""
    references = []
    for line in run([nm, "-P", "-A", "-u", library]).splitlines():
        # "lib.a[member.o]: symbol U" (the address and size columns are empty)
        where, _, rest = line.partition(": ")
        fields = rest.split()
        if not fields:
            continue
        member = where[where.find("[") + 1 : -1] if where.endswith("]") else where
        references.append((member, fields[0]))
    return references


def demangled(symbols):
    tool = shutil.which("c++filt")
    if not tool or not symbols:
        return list(symbols)
    try:
        out = subprocess.run([tool], input="\n".join(symbols), capture_output=True, text=True, timeout=60)
        lines = out.stdout.splitlines()
        return lines if len(lines) == len(symbols) else list(symbols)
    except (OSError, subprocess.TimeoutExpired):
        return list(symbols)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--library", required=True)
    parser.add_argument("--widgets", required=True)
    parser.add_argument("--stamp")
    args = parser.parse_args()

    for path in (args.library, args.widgets):
        if not pathlib.Path(path).is_file():
            print(f"check_no_widgets: no such file: {path}", file=sys.stderr)
            return 2

    defined = widget_definitions(args.nm, args.widgets)
    if not defined:
        print(f"check_no_widgets: {args.widgets} defines no symbols; is it the Widgets library?", file=sys.stderr)
        return 2
    offences = sorted({(member, symbol) for member, symbol in undefined_references(args.nm, args.library)
                       if symbol in defined})
    if offences:
        names = demangled([symbol for _, symbol in offences])
        print(f"{args.library} needs Qt Widgets; the core library must not use widgets:", file=sys.stderr)
        for (member, _), name in zip(offences, names):
            print(f"  {member}: {name}", file=sys.stderr)
        return 1

    if args.stamp:
        pathlib.Path(args.stamp).write_text("no Qt Widgets symbols needed\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
