#!/usr/bin/env python3
"""Fails when the plan's data is kept in module state instead of the open plan, or a window
reaches the program's open plan instead of the plan it is handed.

Every part of a plan (its courses and header, biology, tolerance selection,
ESC course, plot and calendar settings, totals) is a member of an OpenPlan, so
that two plans never share anything and every change goes through a command
that tells the windows. A variable of one of those types at namespace scope
(a global, an inline variable of a header, a static of a source file) would
be plan data beside the plan, which nothing tells of its changes. Variables
inside functions and members of types are indented, so the check looks at
declarations that start a line.

A window is handed the plan it shows when it is made, and hands it on: the
places in src/gui that name the program's open plan (`OpenPlan::Get()`) are
the application object in src/gui/app, which makes and wires the program's
windows, and the definition of each window's `instance()`, which makes it.
Everything else (the windows' member functions, the engines, page drawers,
bindings and shared services they call) reads the plan it was handed; there
is no forwarder that fills in the program's plan for a caller without one.

A field of the plan's groups (`gWhichPreview`, `gCourseNum`, ...) lives in
its part alone: a variable or a reference of that name at namespace scope
(`inline auto &gWhichPreview = ...`) would be a second way to the field that
bypasses the part's setters and signals.

Usage: check_plan_state.py SRC_DIR        checks the tree
       check_plan_state.py --self-test    plants declarations in a small tree and expects them named
Prints one line per declaration ("file:line: type name"), per field of a part
declared at namespace scope ("file:line: plan field name") and per use of the
program's open plan in a window ("file:line: OpenPlan::Get()"), and exits
with 1 when there is any, 0 otherwise.
"""

import os
import re
import sys
import tempfile

PLAN_TYPES = ["PlanState", "BiologyState", "CalendarState", "PlotState", "ESCState", "ToleranceSelectionState",
              "PlanTotals", "CoursesPart", "PlanBiologyPart", "CalendarPart", "PlotPart", "ESCPart", "TolerancePart",
              "OpenPlan"]
SOURCE_SUFFIXES = (".h", ".cpp")
GUI = "gui"
APP = os.path.join("gui", "app")
GET = "OpenPlan::Get()"
# The head of a definition of a window's instance(): `QelWndw &QelWndw::instance() {`.
INSTANCE_HEAD = re.compile(r"^\S.*\b\w+::instance\([^;]*\)\s*(const\s*)?\{")

# A declaration at the start of a line: optional storage words, one of the
# types, a name, then the end of the declaration or its initialiser. A
# function (name followed by "(") is not a variable, and a pointer or
# reference holds no plan of its own (the plots' pointer to the copy the Plot
# Settings dialog edits is the dialog's).
DECLARATION = re.compile(r"^(?:(?:inline|static|extern|thread_local|const|constinit)\s+)*("
                         + "|".join(PLAN_TYPES) + r")\s+(\w+)\s*(?:;|=|\{|\[)")


STATE_TYPES = ["PlanState", "BiologyState", "CalendarState", "PlotState", "ESCState", "ToleranceSelectionState"]
STATE_HEAD = re.compile(r"^struct (" + "|".join(STATE_TYPES) + r") \{")
FIELD = re.compile(r"^\s+[\w:<>, ]+?[\s&*]+(g\w+)\s*(?:\[[^\]]*\])?\s*(?:;|=|\{)")
NAMESPACE_VARIABLE = re.compile(r"^(?:(?:inline|static|extern|thread_local|const|constinit)\s+)*[\w:<>]+"
                                r"(?:\s*[&*]+\s*|\s+)(g\w+)\s*(?:;|=|\{|\[)")


def source_files(src):
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def plan_fields(src):
    """The names of the fields of the plan's groups, read from their structs."""
    fields = set()
    for path in source_files(src):
        with open(path, encoding="utf-8", errors="replace") as f:
            inside = False
            for line in f:
                if STATE_HEAD.match(line):
                    inside = True
                elif inside and line.startswith("}"):
                    inside = False
                elif inside and (m := FIELD.match(line)):
                    fields.add(m.group(1))
    return fields


def field_faults(src):
    """Each variable at namespace scope named after a field of the plan's groups."""
    fields = plan_fields(src)
    faults = []
    for path in source_files(src):
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = NAMESPACE_VARIABLE.match(line)
                if m and m.group(1) in fields:
                    faults.append("%s:%d: plan field %s" % (os.path.relpath(path, os.path.dirname(src)), number,
                                                            m.group(1)))
    return faults


def window_faults(src):
    """Each OpenPlan::Get() in src/gui outside src/gui/app and the windows' instance()."""
    faults = []
    for folder, dirs, files in os.walk(os.path.join(src, GUI)):
        dirs.sort()
        if os.path.relpath(folder, src) == APP:
            dirs[:] = []
            continue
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
                    if not in_instance:
                        faults.append("%s:%d: %s" % (os.path.relpath(path, os.path.dirname(src)), index + 1, GET))
                    column = line.find(GET, column + 1)
                if in_instance and line.startswith("}"):
                    in_instance = False
    return faults


def check(src):
    faults = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = DECLARATION.match(line)
                    if m:
                        faults.append("%s:%d: %s %s" % (os.path.relpath(path, os.path.dirname(src)), number,
                                                        m.group(1), m.group(2)))
    return faults + field_faults(src) + window_faults(src)


def self_test():
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        files = {
            "core/state/globals.h": "struct PrefsState { int gWeek; };\ninline PrefsState gPrefsState;\n",
            "core/plan/coursespart.h": "struct PlanState {\n  int gCourseNum = 0;\n};\n"
                                       "PlanState StartPlanState();\nclass CoursesPart {\n  PlanState mValue;\n};\n",
            "core/plan/openplan.cpp": "OpenPlan &OpenPlan::Get() {\n  static OpenPlan *plan = new OpenPlan;\n"
                                      "  return *plan;\n}\nvoid F() {\n  PlanState plan = StartPlanState();\n}\n",
            "gui/windows/planning/qelwndw.cpp": "namespace {\nconst PlanState &Shown(const OpenPlan &plan);\n}\n",
            # A window made on the program's open plan, which the functions
            # beside it are handed.
            "gui/windows/plot/plotwndw.cpp": "PlotWndw &PlotWndw::instance() {\n"
                                             "  if (Instance().isNull())\n"
                                             "    Instance() = new PlotWndw(OpenPlan::Get());\n"
                                             "  return *Instance();\n"
                                             "}\n",
            "gui/windows/biology/biologywndw.cpp": "BiologyWndw *BiologyWndw::instance(QWidget *parent, int course) {\n"
                                                   "  return gSheet.Get([parent, course] {\n"
                                                   "    return new BiologyWndw(OpenPlan::Get(), parent, course);\n"
                                                   "  });\n"
                                                   "}\n"
                                                   "void BiologyWndw::PushBio() { saved = mPlan.Biology(); }\n",
            "gui/windows/planning/planningviews.h": "int CountPages(const OpenPlan &plan);\n",
            "gui/windows/calendar/calendarengine.h": "  explicit CalendarEngine(OpenPlan &plan);\n",
            "gui/services/savecommands.cpp": "SaveOutcome DoSave(OpenPlan &plan) { return DoSaveAs(plan); }\n",
            "gui/app/app.cpp": "void Start() { QelWndw::instance(); OpenPlan::Get().Restore(); }\n",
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
        planted = {
            "core/state/globals.h": "inline PlanState gPlanState;\n",
            "gui/windows/planning/qelwndw.cpp": "namespace {\nstatic BiologyState sShownBiology{};\n"
                                                "const PlotState *gEdited = nullptr;\n}\nOpenPlan gSecondPlan;\n",
        }
        for path, text in planted.items():
            with open(os.path.join(src, path), "a", encoding="utf-8") as f:
                f.write(text)
        faults = check(src)
        expected = ["src/core/state/globals.h:3: PlanState gPlanState",
                    "src/gui/windows/planning/qelwndw.cpp:5: BiologyState sShownBiology",
                    "src/gui/windows/planning/qelwndw.cpp:8: OpenPlan gSecondPlan"]
        if faults != expected:
            print("self-test: the planted declarations were not named alone: %s" % faults)
            return 1
        # The program's open plan named in a window's member, in a header's
        # forwarder (one line and two), in a forwarder of a source file and
        # in a shared service.
        planted = {
            "gui/windows/biology/biologywndw.cpp": "void BiologyWndw::PopBio() { OpenPlan::Get().RestoreBiology(saved); }\n",
            "gui/windows/planning/planningviews.h": "inline int CountPages() { return CountPages(OpenPlan::Get()); }\n"
                                                    "inline int Both() {\n"
                                                    "  return Both(OpenPlan::Get(), OpenPlan::Get());\n"
                                                    "}\n",
            "gui/windows/plot/plotwndw.cpp": "int PlotWndw::Pages() { return Pages(OpenPlan::Get()); }\n",
            "gui/services/savecommands.cpp": "SaveOutcome DoSave() { return DoSave(OpenPlan::Get()); }\n",
        }
        for path, text in planted.items():
            with open(os.path.join(src, path), "a", encoding="utf-8") as f:
                f.write(text)
        faults = window_faults(src)
        expected = [
            "src/gui/services/savecommands.cpp:2: OpenPlan::Get()",
            "src/gui/windows/biology/biologywndw.cpp:7: OpenPlan::Get()",
            "src/gui/windows/planning/planningviews.h:2: OpenPlan::Get()",
            "src/gui/windows/planning/planningviews.h:4: OpenPlan::Get()",
            "src/gui/windows/planning/planningviews.h:4: OpenPlan::Get()",
            "src/gui/windows/plot/plotwndw.cpp:6: OpenPlan::Get()",
        ]
        if faults != expected:
            print("self-test: the planted uses of the open plan were not named alone: %s" % faults)
            return 1
        # A field of a part reached again through module state.
        with open(os.path.join(src, "core/state/globals.h"), "a", encoding="utf-8") as f:
            f.write("inline auto &gCourseNum = gPlanState.gCourseNum;\nqint32 gWeekShown = 0;\n")
        faults = field_faults(src)
        if faults != ["src/core/state/globals.h:4: plan field gCourseNum"]:
            print("self-test: the planted alias of a plan field was not named alone: %s" % faults)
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
        print("check_plan_state: %d declaration(s) of plan data outside an open plan, alias(es) of a plan "
              "field, or use(s) of the "
              "program's open plan in src/gui outside src/gui/app and the windows' instance()" % len(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
