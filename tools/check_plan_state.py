#!/usr/bin/env python3
"""Fails when the windows or the plots reach the plan's module state instead of the open plan,
or a window reaches the program's open plan instead of the plan it is handed.

The courses and the header of the plan still live in a module group of
src/core/state/globals.h (`PlanState gPlanState` and its aliases `gCourse`,
`gPatient`, ...), which only the core's plan code may touch: the user
interface (src/gui) and the plots (src/core/plot) read the plan through the
open plan's readers and parts. The names are read from globals.h itself, so a
new alias is covered as soon as it is declared.

A window is handed the plan it shows when it is made: the one place in
src/gui/windows that names the program's open plan (`OpenPlan::Get()`) is the
definition of the window's `instance()`, which makes it. Everything else in the
window's files (its member functions, the engines, page drawers and bindings
beside it) reads the plan it was handed. A header may keep a one-line
forwarder that hands the program's open plan to the function of the same
name which takes the plan (`int CountPages() { return CountPages(OpenPlan::Get()); }`),
for callers that hold no plan of their own.

Usage: check_plan_state.py SRC_DIR        checks the tree
       check_plan_state.py --self-test    plants a reference in a small tree and expects it named
Prints one line per reference ("file:line: name", or "file:line: OpenPlan::Get()") and exits with 1 when there
is any, 0 otherwise.
"""

import os
import re
import sys
import tempfile

GROUP = "gPlanState"
CHECKED = [os.path.join("gui"), os.path.join("core", "plot")]
SOURCE_SUFFIXES = (".h", ".cpp")
WINDOWS = os.path.join("gui", "windows")
GET = "OpenPlan::Get()"
# The head of a definition of a window's instance(): `QelWndw &QelWndw::instance() {`.
INSTANCE_HEAD = re.compile(r"^\S.*\b\w+::instance\([^;]*\)\s*(const\s*)?\{")
# A call that hands the program's open plan as its first argument.
HANDED = re.compile(r"\b(\w+)\(OpenPlan::Get\(\)")


def plan_names(globals_text):
    """The group's instance and every alias of one of its members."""
    names = {GROUP}
    for m in re.finditer(r"^inline auto &(\w+) = " + GROUP + r"\.", globals_text, re.M):
        names.add(m.group(1))
    return names


def forwarder(lines, index, column):
    """Whether the Get() at lines[index][column] is a header's forwarder: the first argument of
    a call to the name of the function whose definition head is on that line or ends the line before."""
    line = lines[index]
    m = HANDED.search(line, max(0, column - 200))
    while m and m.end() - len(GET) != column:
        m = HANDED.search(line, m.end())
    if not m:
        return False
    before = line[:m.start()]
    if "{" in before or ":" in before:
        head = before
    elif index > 0 and lines[index - 1].rstrip().endswith("{"):
        head = lines[index - 1]
    else:
        return False
    return re.search(r"\b" + re.escape(m.group(1)) + r"\s*\(", head) is not None


def window_faults(src):
    """Each OpenPlan::Get() in a window's files outside its instance() and the headers' forwarders."""
    faults = []
    for folder, dirs, files in os.walk(os.path.join(src, WINDOWS)):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
            in_instance = False
            for index, line in enumerate(lines):
                if INSTANCE_HEAD.match(line):
                    # A body on the head's own line ends there.
                    in_instance = not line.rstrip().endswith("}")
                    continue
                column = line.find(GET)
                while column >= 0:
                    if not in_instance and not (name.endswith(".h") and forwarder(lines, index, column)):
                        faults.append("%s:%d: %s" % (os.path.relpath(path, os.path.dirname(src)), index + 1, GET))
                    column = line.find(GET, column + 1)
                if in_instance and line.startswith("}"):
                    in_instance = False
    return faults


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
    return faults + window_faults(src)


def self_test():
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        files = {
            "core/state/globals.h": "struct PlanState { int gCourseNum; };\ninline PlanState gPlanState;\n"
                                    "inline auto &gCourseNum = gPlanState.gCourseNum;\n",
            "core/plan/openplan.cpp": "int Active() { return gCourseNum; }\n",
            "core/plot/plotkinds.cpp": "int a = in.gCourseNum; int b = p->gCourseNum; int gCourseNumber = 0;\n",
            "gui/windows/planning/qelwndw.cpp": "// reads plan.ActiveCourseIndex()\n"
                                                "QelWndw &QelWndw::instance() {\n"
                                                "  if (Instance().isNull())\n"
                                                "    Instance() = new QelWndw(OpenPlan::Get());\n"
                                                "  return *Instance();\n"
                                                "}\n",
            "gui/windows/biology/biologywndw.cpp": "BiologyWndw *BiologyWndw::instance(QWidget *parent, int course) {\n"
                                                   "  return gSheet.Get([parent, course] {\n"
                                                   "    return new BiologyWndw(OpenPlan::Get(), parent, course);\n"
                                                   "  });\n"
                                                   "}\n"
                                                   "void BiologyWndw::PushBio() { saved = mPlan.TakeBiologySnapshot(); }\n",
            "gui/windows/planning/planningviews.h": "int CountPages(const OpenPlan &plan);\n"
                                                    "inline int CountPages() { return CountPages(OpenPlan::Get()); }\n"
                                                    "inline void DrawPage(Graphics *g, int page) {\n"
                                                    "  DrawPage(OpenPlan::Get(), g, page);\n"
                                                    "}\n",
            "gui/windows/calendar/calendarengine.h": "  CalendarEngine() : CalendarEngine(OpenPlan::Get()) {}\n",
            "gui/app/windowregistry.cpp": "void Open() { BiologyWndw::instance(OpenPlan::Get().ActiveCourseIndex()); }\n",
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
        if faults != ["src/gui/windows/planning/qelwndw.cpp:7: gCourseNum"]:
            print("self-test: the planted reference was not named alone: %s" % faults)
            return 1
        # The program's open plan named in a window's member, in a header's
        # function that is no forwarder, beside a forwarder in a source file,
        # and in a lambda after the instance() it does not belong to.
        planted = {
            "gui/windows/biology/biologywndw.cpp": "void BiologyWndw::PopBio() { OpenPlan::Get().RestoreBiology(saved); }\n",
            "gui/windows/planning/planningviews.h": "inline int Pages() { return CountPages(OpenPlan::Get()); }\n"
                                                    "inline int Both() {\n"
                                                    "  return Both(OpenPlan::Get(), OpenPlan::Get());\n"
                                                    "}\n",
            "gui/windows/planning/qelwndw.cpp": "int QelWndw::Pages() { return Pages(OpenPlan::Get()); }\n",
        }
        for path, text in planted.items():
            with open(os.path.join(src, path), "a", encoding="utf-8") as f:
                f.write(text)
        expected = [
            "src/gui/windows/biology/biologywndw.cpp:7: OpenPlan::Get()",
            "src/gui/windows/planning/planningviews.h:6: OpenPlan::Get()",
            "src/gui/windows/planning/planningviews.h:8: OpenPlan::Get()",
            "src/gui/windows/planning/qelwndw.cpp:8: OpenPlan::Get()",
        ]
        faults = [f for f in check(src) if f.endswith(GET)]
        if faults != expected:
            print("self-test: the planted uses of the open plan were not named alone: %s" % faults)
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
        print("check_plan_state: %d reference(s) to the plan's module state outside the core's plan code, "
              "or to the program's open plan in a window outside its instance()" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
