#!/usr/bin/env python3
"""Fails when a C++ source of the project differs from what clang-format makes
of it with the project's .clang-format. Usage: check_format.py <source root>
[clang-format binary]."""

import concurrent.futures
import os
import pathlib
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "tools")
SUFFIXES = {".cpp", ".h"}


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

    def formatted(path):
        done = subprocess.run([tool, "--style=file", str(path)], cwd=root, capture_output=True, text=True, check=True)
        return done.stdout == path.read_text(encoding="utf-8")

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        verdicts = list(pool.map(formatted, files))
    badly = [path.relative_to(root) for path, ok in zip(files, verdicts) if not ok]
    for path in badly:
        print(f"check_format: {path} is not formatted (run: clang-format -i {path})")
    print(f"check_format: {len(files) - len(badly)} of {len(files)} files formatted")
    return 1 if badly else 0


if __name__ == "__main__":
    sys.exit(main())
