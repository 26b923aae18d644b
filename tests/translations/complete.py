#!/usr/bin/env python3
"""Fails when a text of the program has no finished translation.

Each translations/tessaline_<language>.ts is copied to the work folder and brought up to date
with lupdate over src and tools, as a developer would before committing: a text that a tr(),
translate() or QT_TRANSLATE_NOOP call or a .ui file holds and the file does not translate
comes out unfinished. A translation that drops or adds one of the %1 places of its text is
reported too (the message would lose a value or show a placeholder).
"""

import argparse
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

PLACES = re.compile(r"%(L?\d+|n)")


def places(text):
    return sorted(set(PLACES.findall(text or "")))


def check(ts_file):
    problems = []
    root = ET.parse(ts_file).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else None
            if kind in ("vanished", "obsolete"):
                continue
            forms = [f.text or "" for f in translation.iter("numerusform")] \
                if message.get("numerus") == "yes" else [translation.text or ""]
            if kind == "unfinished" or not all(f.strip() for f in forms):
                problems.append(f"{name}: no finished translation of “{source}”")
                continue
            for form in forms:
                if places(form) != places(source) and message.get("numerus") != "yes":
                    problems.append(f"{name}: “{source}” has {places(source)}, "
                                    f"its translation “{form}” has {places(form)}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    a = parser.parse_args()
    files = sorted((a.source / "translations").glob("tessaline_*.ts"))
    if not files:
        print("no translations/tessaline_*.ts found")
        return 1
    a.work.mkdir(parents=True, exist_ok=True)
    failed = False
    for ts in files:
        copy = a.work / ts.name
        shutil.copyfile(ts, copy)
        subprocess.run([a.lupdate, "-silent", "-locations", "none", "-no-obsolete",
                        "src", "tools", "-ts", str(copy)], cwd=a.source, check=True)
        problems = check(copy)
        count = sum(1 for _ in ET.parse(copy).getroot().iter("message"))
        print(f"{ts.name}: {count} texts, {len(problems)} problems")
        for p in problems:
            print("  " + p)
        failed = failed or bool(problems) or count == 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
