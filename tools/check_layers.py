#!/usr/bin/env python3
"""Fails when a source file includes a header against the direction of the layers.

The program is built in layers, each of which may use only those before it:

  src/core:  platform -> model -> schedule -> refdata -> state -> plan -> plot
  src/gui:   widgets -> services -> windows/<window> -> app

A window's folder may not include another window's folder, and nothing in
src/core may include anything of src/gui. Every `#include "..."` of the tree is
read; includes in angle brackets (Qt, the standard library) are not ours.

Usage: check_layers.py [--part gui|core|all] SRC_DIR
Prints one line per offending include ("file:line: includes "x": why") and
exits with 1 when there is any, 0 otherwise.
"""

import argparse
import os
import re
import sys

CORE_LAYERS = ["platform", "model", "schedule", "refdata", "state", "plan", "plot"]
GUI_LAYERS = ["widgets", "services", "windows", "app"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


class Place:
    """Where a file or a header lives: its part, its layer and, for a window, the window's folder."""

    def __init__(self, part, layer, window=None):
        self.part = part
        self.layer = layer
        self.window = window

    def rank(self):
        layers = CORE_LAYERS if self.part == "core" else GUI_LAYERS
        return layers.index(self.layer)

    def __str__(self):
        if self.window:
            return "%s/%s/%s" % (self.part, self.layer, self.window)
        return "%s/%s" % (self.part, self.layer)


def place_of_path(parts):
    """The place of a path given relative to src/ as a list of folder names (file name last), or None."""
    if len(parts) < 3 or parts[0] not in ("core", "gui"):
        return None
    part, layer = parts[0], parts[1]
    layers = CORE_LAYERS if part == "core" else GUI_LAYERS
    if layer not in layers:
        return None
    window = parts[2] if layer == "windows" and len(parts) > 3 else None
    return Place(part, layer, window)


def place_of_include(text, includer_dir, src):
    """The place of the header an include names, seen from the folder of the including file."""
    # A header beside the includer, named without a folder.
    beside = os.path.normpath(os.path.join(includer_dir, text))
    if "/" not in text and os.path.isfile(beside):
        return place_of_path(os.path.relpath(beside, src).split(os.sep))
    first = text.split("/")[0]
    if first in CORE_LAYERS:
        return place_of_path(["core"] + text.split("/"))
    if first in GUI_LAYERS:
        return place_of_path(["gui"] + text.split("/"))
    return None


def offence(includer, header):
    """Why the includer may not include the header, or None when it may."""
    if includer.part == "core" and header.part == "gui":
        return "the core never includes the user interface"
    if includer.part != header.part:
        return None  # the user interface builds on the whole core
    if header.rank() > includer.rank():
        return "%s may not include %s (the order is %s)" % (
            includer.layer, header.layer, " -> ".join(CORE_LAYERS if includer.part == "core" else GUI_LAYERS))
    if includer.layer == "windows" and header.layer == "windows" and header.window \
            and includer.window != header.window:
        if includer.window is None:
            return "what windows share may not include the window %s" % header.window
        return "the window %s may not include the window %s" % (includer.window, header.window)
    return None


def check(src, parts):
    """Every offending include under src, as printable lines."""
    faults = []
    for part in parts:
        top = os.path.join(src, part)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, src)
                includer = place_of_path(relative.split(os.sep))
                if includer is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        header = place_of_include(m.group(1), folder, src)
                        why = header and offence(includer, header)
                        if why:
                            faults.append('%s:%d: includes "%s": %s' % (
                                os.path.join("src", relative), number, m.group(1), why))
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the include direction of the layers under src/.")
    parser.add_argument("--part", choices=["gui", "core", "all"], default="all",
                        help="check only the files of src/gui or of src/core (default: both)")
    parser.add_argument("src", help="the src folder of the tree")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.src):
        print("check_layers: no folder %s" % args.src, file=sys.stderr)
        return 2
    parts = ["core", "gui"] if args.part == "all" else [args.part]
    faults = check(os.path.abspath(args.src), parts)
    for fault in faults:
        print(fault)
    if faults:
        print("check_layers: %d include(s) against the order of the layers" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
