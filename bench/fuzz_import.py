#!/usr/bin/env python3
"""Feeds mutated spreadsheets to the setup tool's import and counts what happened.

    bench/fuzz_import.py BUILD_DIR [--seed N] [--count N] [--jobs N] [--keep DIR]

Makes a few workbooks and text files of employees (openpyxl; the .xls is fuzz-seed.xls),
then COUNT mutated copies of them, chosen by SEED so that a run can be repeated: bytes
flipped, inserted, deleted, repeated or cut off, in the file itself and, for .xlsx, inside
the XML parts of the archive (which the archive's checksums would otherwise catch), for .xls
mostly in place inside the compound document (its records' lengths, rows, columns and counts),
and cell references, counts and lengths pushed to their extremes. Every file is checked with
`tessaline-db import FILE --dry-run --create-departments` on an empty embedded database.

Each run goes through /usr/bin/time for its peak memory. A run ends with 0 crashes when every
file was either imported (exit 0) or refused with a message (exit 1 and a line that says
why); anything else (a signal, another exit status, a refusal without words, a run past the
time limit) is a crash, and the file is kept. Files that ended the reader program abnormally
(reported by the import, so no crash of it) are kept too, in KEEP/reader.
Prints the counts per format, the refusals by their first words, the time per file, and the
peak memory (maximum resident set) of the importing process.
"""
import argparse
import collections
import concurrent.futures
import datetime
import io
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

import openpyxl

HEADER = ["工号", "姓名", "性别", "出生日期", "所在部门", "状态", "基本工资", "备注"]


def seed_rows(n):
    rows = []
    for i in range(n):
        rows.append(["S%04d" % i, "员工%d" % i, "男" if i % 2 else "女",
                     datetime.date(1980 + i % 20, 1 + i % 12, 1 + i % 28),
                     "总部/销售部" if i % 3 else "Sales", "在职人员", 3000 + i, "备注 %d" % i])
    return rows


def fixed_zip(path):
    # The same bytes on every run: entries dated alike, the document's dates fixed.
    with zipfile.ZipFile(path) as z:
        items = [(i.filename, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in items:
            if name == "docProps/core.xml":
                data = re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"2026-01-01T00:00:00Z", data)
            z.writestr(zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0)), data,
                       zipfile.ZIP_DEFLATED)


def make_seeds(folder):
    seeds = []
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(HEADER)
    for r in seed_rows(30):
        ws.append(r)
    ws.merge_cells("H5:H8")
    ws["G3"] = "=G2*2"
    xlsx = os.path.join(folder, "seed.xlsx")
    wb.save(xlsx)
    fixed_zip(xlsx)
    seeds.append(xlsx)
    # The .xls seed is that workbook as gnumeric's ssconvert saved it once: its output orders
    # the cell formats differently from run to run, and a run must be repeatable.
    xls = os.path.join(folder, "seed.xls")
    shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fuzz-seed.xls"), xls)
    seeds.append(xls)
    lines = [",".join(HEADER)] + [",".join(str(c) for c in r) for r in seed_rows(30)]
    text = "\r\n".join(lines) + "\r\n"
    for name, data in (("seed.csv", text.encode("utf-8")),
                       ("seed-bom.csv", b"\xef\xbb\xbf" + text.encode("utf-8")),
                       ("seed-utf16.txt", b"\xff\xfe" + text.replace(",", "\t").encode("utf-16-le")),
                       ("seed-gb.csv", text.encode("gb18030"))):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        seeds.append(path)
    return seeds


EXTREMES = [b"XFD1048576", b"A1048576", b"4294967295", b"65535", b"-1", b"99999999999",
            b"1e308", b"\x00", b"\xff\xff\xff\xff", b"\xed\xa0\x80", b"&#xD800;", b"&#0;",
            b'"', b",,,,,,,,,,,,,,,,", b"\n" * 64]


def mutate_bytes(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 4)):
        op = rng.randrange(7)
        if not data:
            data += bytes(rng.randrange(256) for _ in range(16))
        at = rng.randrange(len(data))
        if op == 0:  # flip bits
            for _ in range(rng.randint(1, 16)):
                i = rng.randrange(len(data))
                data[i] ^= 1 << rng.randrange(8)
        elif op == 1:  # random bytes in
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
        elif op == 2:  # a piece out
            del data[at:at + rng.randint(1, 256)]
        elif op == 3:  # a piece repeated
            piece = data[at:at + rng.randint(1, 512)]
            data[at:at] = piece * rng.randint(2, 200)
        elif op == 4:  # cut off
            del data[at:]
        elif op == 5:  # an extreme value over a piece
            e = rng.choice(EXTREMES)
            data[at:at + len(e)] = e
        else:  # a number made extreme
            m = list(re.finditer(rb"\d+", bytes(data)))
            if m:
                x = rng.choice(m)
                data[x.start():x.end()] = rng.choice([b"1048576", b"16384", b"20000", b"65535",
                                                      b"0", b"2147483647", b"4294967296"])
    return bytes(data)


def mutate_xlsx(rng, data):
    # Inside the archive: one XML part mutated, or the archive's own bytes.
    if rng.random() < 0.3:
        return mutate_bytes(rng, data)
    try:
        zin = zipfile.ZipFile(io.BytesIO(data))
        items = [(i, zin.read(i.filename)) for i in zin.infolist()]
    except Exception:
        return mutate_bytes(rng, data)
    k = rng.randrange(len(items))
    parts = [n for n, (i, _) in enumerate(items) if i.filename.startswith("xl/")]
    if parts:
        k = rng.choice(parts)
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for n, (item, body) in enumerate(items):
            if n == k:
                body = mutate_bytes(rng, body)
            zout.writestr(item.filename, body)
    return out.getvalue()


def mutate_xls(rng, data):
    # Mostly in place behind the compound document's header, so that the container stays
    # whole and the workbook stream's records (lengths, rows, columns, counts) are what changes.
    if rng.random() < 0.3:
        return mutate_bytes(rng, data)
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        at = rng.randrange(512, len(data) - 4)
        op = rng.randrange(3)
        if op == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif op == 1:
            data[at:at + 2] = rng.choice([b"\xff\xff", b"\x00\x00", b"\x20\x4e", b"\x00\x40",
                                          b"\x00\xd8", b"\xff\x7f"])
        else:
            data[at:at + 4] = bytes(rng.randrange(256) for _ in range(4))
    return bytes(data)


def mutate(rng, path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".xlsx"):
        return mutate_xlsx(rng, data)
    if path.endswith(".xls"):
        return mutate_xls(rng, data)
    return mutate_bytes(rng, data)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--seed", type=int, default=23)
    ap.add_argument("--count", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--keep", default=None, help="folder for the files that crashed")
    ap.add_argument("--limit", type=int, default=600, help="seconds per file")
    a = ap.parse_args()
    tool = os.path.join(a.build, "bin", "tessaline-db")
    work = tempfile.mkdtemp(prefix="tess-fuzz-")
    keep = a.keep or os.path.join(work, "crashes")
    os.makedirs(keep, exist_ok=True)
    seeds = make_seeds(work)
    files = []
    for n in range(a.count):
        # Each file's mutation from its own generator: file n is the same in every run.
        rng = random.Random(a.seed * 1000003 + n)
        seed = seeds[n % len(seeds)]
        ext = os.path.splitext(seed)[1]
        path = os.path.join(work, "m%05d%s" % (n, ext))
        with open(path, "wb") as f:
            f.write(mutate(rng, seed))
        files.append((path, "GB18030" if seed.endswith("-gb.csv") else ""))
    dbdirs = []
    for j in range(a.jobs):
        d = os.path.join(work, "db%d" % j)
        os.makedirs(d)
        subprocess.run([tool, "--dir", d, "--database", os.path.join(d, "fuzz.db"), "init"],
                       check=True, capture_output=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=d))
        dbdirs.append(d)

    free = list(dbdirs)

    # One process at a time per database folder; the peak memory is read per process below.
    peaks = []

    def measured(item):
        d = free.pop()
        try:
            args = [tool, "--dir", d, "--database", os.path.join(d, "fuzz.db"), "import",
                    item[0], "--dry-run", "--create-departments"]
            if item[1]:
                args += ["--encoding", item[1]]
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8",
                       XDG_RUNTIME_DIR=d)
            rss = os.path.join(d, "rss")
            args = ["/usr/bin/time", "-q", "-o", rss, "-f", "%M"] + args
            start = time.monotonic()
            p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
            timed_out = False
            out = err = b""
            try:
                out, err = p.communicate(timeout=a.limit)
            except subprocess.TimeoutExpired:
                p.kill()
                out, err = p.communicate()
                timed_out = True
            secs = time.monotonic() - start
            try:
                with open(rss) as f:
                    peaks.append(int(f.read().split()[-1]))
            except (OSError, ValueError, IndexError):
                pass
            # /usr/bin/time reports a child's signal as status 128 + the signal.
            return item, (p.returncode, out.decode("utf-8", "replace"),
                          err.decode("utf-8", "replace"), secs, timed_out)
        finally:
            free.append(d)

    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        results = list(pool.map(measured, files))
    wall = time.monotonic() - started

    counts = collections.Counter()
    reasons = collections.Counter()
    crashes = []
    times = []
    for (path, enc), (rc, out, err, secs, timed_out) in results:
        fmt = os.path.splitext(path)[1]
        times.append(secs)
        text = (err + out).strip()
        if timed_out:
            kind = "crash (time)"
        elif rc == 0:
            kind = "imported"
        elif rc == 1 and ("导入失败" in text or "拒绝" in text):
            kind = "refused"
            first = [l for l in text.splitlines() if l.strip()]
            line = next((l for l in first if l.startswith("导入失败")), first[-1])
            line = line.replace(path, "FILE")
            reasons[re.sub(r"\d+", "N", line)[:60]] += 1
        else:
            kind = "crash (status %s)" % rc
        counts[(fmt, kind)] += 1
        if kind.startswith("crash"):
            crashes.append(path)
            shutil.copy(path, keep)
        if "读取程序异常退出" in text:
            os.makedirs(os.path.join(keep, "reader"), exist_ok=True)
            shutil.copy(path, os.path.join(keep, "reader"))
    print("seed %d, %d files, %d at a time, %.0f s" % (a.seed, len(files), a.jobs, wall))
    for (fmt, kind), n in sorted(counts.items()):
        print("  %-6s %-22s %5d" % (fmt, kind, n))
    print("crashes: %d%s" % (len(crashes), (" (kept in %s)" % keep) if crashes else ""))
    print("reader program ended abnormally (reported, contained): %d" %
          sum(1 for _, r in results if "读取程序异常退出" in r[2]))
    times.sort()
    print("time per file: median %.2f s, slowest %.2f s" % (times[len(times) // 2], times[-1]))
    peaks.sort()
    print("peak memory (maximum resident set of the importing process, or of its reader "
          "program where larger): median %.0f MB, largest %.0f MB" %
          (peaks[len(peaks) // 2] / 1024, peaks[-1] / 1024))
    print("most frequent refusals:")
    for line, n in reasons.most_common(15):
        print("  %5d  %s" % (n, line))
    if not a.keep and not crashes and not os.path.isdir(os.path.join(keep, "reader")):
        shutil.rmtree(work)
    return 1 if crashes else 0


if __name__ == "__main__":
    sys.exit(main())
