#!/usr/bin/env python3
"""Fails when a C++ source of the project differs from what clang-format makes
of it with the project's .clang-format. Usage: check_format.py <source root>
[clang-format binary].

clang-format checks the files in batches (--dry-run --Werror names each file
it would change), so that a machine busy with other work starts a few dozen
processes, not one a file."""

import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "tools")
SUFFIXES = {".cpp", ".h"}
BATCH = 32
# "path:line:column: error: code should be clang-formatted [-Wclang-format-violations]"
VIOLATION = re.compile(r"^(.*?):\d+:\d+: (?:error|warning): code should be clang-formatted")


def sources(root: pathlib.Path):
    for folder in FOLDERS:
        base = root / folder
        if base.is_dir():
            yield from sorted(p for p in base.rglob("*") if p.suffix in SUFFIXES and p.is_file())


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    tool = sys.argv[2] if len(sys.argv) > 2 else "clang-format"
    files = list(sources(root))
    if not files:
        print("check_format: no sources under", root)
        return 1

    def badly_formatted(batch):
        done = subprocess.run([tool, "--style=file", "--dry-run", "--Werror", *map(str, batch)], cwd=root,
                              capture_output=True, text=True)
        named = {pathlib.Path(m.group(1)).resolve() for m in map(VIOLATION.match, done.stderr.splitlines()) if m}
        if done.returncode != 0 and not named:
            # Failed without naming a file: the tool itself could not run.
            raise RuntimeError(f"{tool} failed ({done.returncode}): {done.stderr.strip()}")
        return named

    batches = [files[i:i + BATCH] for i in range(0, len(files), BATCH)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        named = set().union(*pool.map(badly_formatted, batches))
    badly = [path.relative_to(root) for path in files if path.resolve() in named]
    for path in badly:
        print(f"check_format: {path} is not formatted (run: clang-format -i {path})")
    print(f"check_format: {len(files) - len(badly)} of {len(files)} files formatted")
    return 1 if badly else 0


if __name__ == "__main__":
    sys.exit(main())
