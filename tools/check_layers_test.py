#!/usr/bin/env python3
"""Plants includes against the layers in a small tree and expects check_layers.py to name each one.

Run by CTest. Each case builds a fresh tree in a temporary folder: a clean
tree must pass, and every planted include must fail the check with a line
that names the offending file, its line and the header it includes.
"""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# The clean tree: each layer uses the one before it, as the program does.
CLEAN = {
    "core/platform/stream.h": [],
    "core/model/dose.h": ["platform/stream.h"],
    "core/model/dose.cpp": ["model/dose.h", "platform/stream.h"],
    "core/state/globals.h": ["model/dose.h", "refdata/tissue.h"],
    "core/refdata/tissue.h": ["schedule/holiday.h"],
    "core/schedule/holiday.h": ["platform/stream.h"],
    "core/plan/recompute.h": ["state/globals.h", "model/dose.h"],
    "gui/widgets/canvas.h": ["platform/stream.h"],
    "gui/widgets/canvas.cpp": ["canvas.h"],
    "gui/services/printing.h": ["widgets/canvas.h", "state/globals.h"],
    "gui/windows/planning/qelwndw.h": ["services/printing.h", "widgets/canvas.h", "plan/recompute.h"],
    "gui/windows/planning/qelwndw.cpp": ["windows/planning/qelwndw.h", "dialog.h"],
    "gui/windows/planning/dialog.h": [],
    "gui/windows/biology/biologywndw.h": ["services/printing.h"],
    "gui/app/app.cpp": ["windows/planning/qelwndw.h", "windows/biology/biologywndw.h", "services/printing.h"],
}

# (file, include, words the complaint must carry): one planted fault each, in both parts.
PLANTED = [
    ("gui/windows/planning/qelwndw.cpp", "windows/biology/biologywndw.h", "window planning"),
    ("gui/windows/biology/biologywndw.h", "app/app.h", "windows may not include app"),
    ("gui/services/printing.h", "windows/planning/qelwndw.h", "services may not include windows"),
    ("gui/widgets/canvas.cpp", "services/printing.h", "widgets may not include services"),
    ("core/model/dose.h", "state/globals.h", "model may not include state"),
    ("core/platform/stream.h", "model/dose.h", "platform may not include model"),
    ("core/state/globals.h", "plan/recompute.h", "state may not include plan"),
    ("core/model/dose.cpp", "widgets/canvas.h", "core never includes"),
]


def write_tree(root, files):
    for path, includes in files.items():
        full = os.path.join(root, "src", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write("#pragma once\n")
            f.write("#include <QString>\n")
            for include in includes:
                f.write('#include "%s"\n' % include)


def run(root, *options):
    return subprocess.run([sys.executable, CHECK, *options, os.path.join(root, "src")],
                          capture_output=True, text=True, timeout=60)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, CLEAN)
        result = run(root)
        if result.returncode != 0:
            failures.append("the clean tree failed:\n" + result.stdout + result.stderr)

    for path, include, words in PLANTED:
        with tempfile.TemporaryDirectory() as root:
            files = {name: list(includes) for name, includes in CLEAN.items()}
            files[path].append(include)
            write_tree(root, files)
            result = run(root)
            line = len(files[path]) + 2  # after "#pragma once" and the angle-bracket include
            expected = 'src/%s:%d: includes "%s"' % (path, line, include)
            if result.returncode != 1:
                failures.append("%s including %s: exit %d, expected 1" % (path, include, result.returncode))
            lines = [l for l in result.stdout.splitlines() if l.startswith("src/")]
            if len(lines) != 1 or not lines[0].startswith(expected) or words not in lines[0]:
                failures.append("%s including %s: expected one line starting %r and saying %r, got:\n%s" %
                                (path, include, expected, words, result.stdout))
            # The check of one part leaves the other part's faults alone.
            other = "gui" if path.startswith("core/") else "core"
            result = run(root, "--part", other)
            if result.returncode != 0:
                failures.append("%s including %s: --part %s failed:\n%s" % (path, include, other, result.stdout))

    for failure in failures:
        print("FAIL: " + failure)
    print("%d planted case(s), %d failure(s)" % (len(PLANTED) + 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
