#!/usr/bin/env python3
"""Fails when the windows or the plots reach the plan's module state instead of the open plan.

The courses and the header of the plan still live in a module group of
src/core/state/globals.h (`PlanState gPlanState` and its aliases `gCourse`,
`gPatient`, ...), which only the core's plan code may touch: the user
interface (src/gui) and the plots (src/core/plot) read the plan through the
open plan's readers and parts. The names are read from globals.h itself, so a
new alias is covered as soon as it is declared.

Usage: check_plan_state.py SRC_DIR        checks the tree
       check_plan_state.py --self-test    plants a reference in a small tree and expects it named
Prints one line per reference ("file:line: name") and exits with 1 when there
is any, 0 otherwise.
"""

import os
import re
import sys
import tempfile

GROUP = "gPlanState"
CHECKED = [os.path.join("gui"), os.path.join("core", "plot")]
SOURCE_SUFFIXES = (".h", ".cpp")


def plan_names(globals_text):
    """The group's instance and every alias of one of its members."""
    names = {GROUP}
    for m in re.finditer(r"^inline auto &(\w+) = " + GROUP + r"\.", globals_text, re.M):
        names.add(m.group(1))
    return names


def check(src):
    with open(os.path.join(src, "core", "state", "globals.h"), encoding="utf-8") as f:
        names = plan_names(f.read())
    # A name on its own: not a member (x.gCourse, p->gCourse), not qualified, not a longer name.
    pattern = re.compile(r"(?<![\w.>:&])(" + "|".join(sorted(names)) + r")\b")
    faults = []
    for top in CHECKED:
        for folder, dirs, files in os.walk(os.path.join(src, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        for m in pattern.finditer(line):
                            faults.append("%s:%d: %s" % (os.path.relpath(path, os.path.dirname(src)), number,
                                                         m.group(1)))
    return faults


def self_test():
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        files = {
            "core/state/globals.h": "struct PlanState { int gCourseNum; };\ninline PlanState gPlanState;\n"
                                    "inline auto &gCourseNum = gPlanState.gCourseNum;\n",
            "core/plan/openplan.cpp": "int Active() { return gCourseNum; }\n",
            "core/plot/plotkinds.cpp": "int a = in.gCourseNum; int b = p->gCourseNum; int gCourseNumber = 0;\n",
            "gui/windows/planning/qelwndw.cpp": "// reads plan.ActiveCourseIndex()\n",
        }
        for path, text in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        if check(src):
            print("self-test: a clean tree was refused: %s" % check(src))
            return 1
        with open(os.path.join(src, "gui/windows/planning/qelwndw.cpp"), "a", encoding="utf-8") as f:
            f.write("int Shown() { return gCourseNum + 1; }\n")
        faults = check(src)
        if faults != ["src/gui/windows/planning/qelwndw.cpp:2: gCourseNum"]:
            print("self-test: the planted reference was not named alone: %s" % faults)
            return 1
    return 0


def main(argv):
    if argv == ["--self-test"]:
        return self_test()
    if len(argv) != 1 or not os.path.isdir(argv[0]):
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(os.path.abspath(argv[0]))
    for fault in faults:
        print(fault)
    if faults:
        print("check_plan_state: %d reference(s) to the plan's module state outside the core's plan code"
              % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
