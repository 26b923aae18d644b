#!/usr/bin/python3
"""Reads an exported workbook with independent readers and prints a JSON summary.

    sheetcheck.py WORKBOOK [EXPECTED.json]

.xls files are read with xlrd (formatting_info=True) and their compound-document container
with olefile; .xlsx files with openpyxl. EXPECTED holds {"columns": [...], "rows": [[...]]}
with cells as null (empty), numbers, texts, {"d": "yyyy-mm-dd"} or
{"dt": "yyyy-mm-ddThh:mm:ss"}; the summary then counts the cells that differ.
"""

import datetime
import io
import json
import re
import sys

# Excel 2007 workbooks write characters that XML cannot hold as _xHHHH_ (and an underscore
# that would start one as _x005F_); Excel reads them back as the characters. openpyxl leaves
# them as they are, so they are decoded here the way Excel decodes them.
OOXML_ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def ooxml_text(value):
    return OOXML_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), value)


def same(expected, got):
    """got: (kind, value) with kind in blank, number, text, date."""
    kind, value = got
    if expected is None:
        return kind == "blank"
    if isinstance(expected, bool):
        return False
    if isinstance(expected, (int, float)):
        return kind == "number" and abs(value - expected) <= 1e-9 * max(1.0, abs(expected))
    if isinstance(expected, str):
        return kind == "text" and value == expected
    if "d" in expected:
        return kind == "date" and value.date().isoformat() == expected["d"]
    if "dt" in expected:
        if kind != "date":
            return False
        nearest = (value + datetime.timedelta(microseconds=500000)).replace(microsecond=0)
        return nearest.isoformat() == expected["dt"]
    return False


class Summary:
    def __init__(self, fmt):
        self.s = {
            "format": fmt,
            "warnings": [],
            "headerFonts": [],
            "headerAlign": [],
            "bodyFonts": [],
            "bodyAlign": [],
            "unruled": 0,
            "types": {"blank": 0, "number": 0, "text": 0, "date": 0, "missing": 0},
            "mismatches": 0,
            "firstMismatch": "",
        }

    def add_unique(self, key, value):
        if value not in self.s[key]:
            self.s[key].append(value)

    def cell(self, r, c, got, font, align, ruled, expected):
        self.s["types"][got[0]] += 1
        if not ruled:
            self.s["unruled"] += 1
        if r == 0:
            self.add_unique("headerFonts", font)
            self.add_unique("headerAlign", align)
        else:
            self.add_unique("bodyFonts", font)
            self.add_unique("bodyAlign", align)
        if expected is None:
            return
        want = expected["columns"][c] if r == 0 else expected["rows"][r - 1][c]
        if not same(want, got):
            self.s["mismatches"] += 1
            if not self.s["firstMismatch"]:
                self.s["firstMismatch"] = "row %d col %d: expected %r, got %r" % (
                    r + 1, c + 1, want, (got[0], str(got[1])))


def check_xls(path, expected):
    import olefile
    import xlrd

    out = Summary("xls")
    # The container: a strict reader of the compound document, and its sector tables.
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    out.s["streams"] = ["/".join(e) for e in ole.listdir()]
    out.s["streamSize"] = ole.get_size("Workbook")
    out.s["sectorSize"] = ole.sector_size
    out.s["fatSectors"] = ole.num_fat_sectors
    out.s["difatSectors"] = ole.num_difat_sectors
    out.s["inShortStream"] = out.s["streamSize"] < ole.minisectorcutoff
    ole.close()

    log = io.StringIO()
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log)
    out.s["warnings"] = [line for line in log.getvalue().splitlines() if line.strip()]
    out.s["sheets"] = book.sheet_names()
    sheet = book.sheet_by_index(0)
    out.s["nrows"], out.s["ncols"] = sheet.nrows, sheet.ncols
    out.s["header"] = [sheet.cell_value(0, c) for c in range(sheet.ncols)] if sheet.nrows else []
    names = {0: "general", 2: "center"}
    vnames = {1: "center", 2: "bottom"}
    kinds = {xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_NUMBER: "number",
             xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_EMPTY: "missing"}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            ctype = sheet.cell_type(r, c)
            value = sheet.cell_value(r, c)
            if ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate.xldate_as_datetime(value, book.datemode)
            xf = book.xf_list[sheet.cell_xf_index(r, c)]
            font = book.font_list[xf.font_index]
            b = xf.border
            ruled = all(style == 1 and colour != 0 for style, colour in (
                (b.left_line_style, b.left_colour_index),
                (b.right_line_style, b.right_colour_index),
                (b.top_line_style, b.top_colour_index),
                (b.bottom_line_style, b.bottom_colour_index)))
            align = [names.get(xf.alignment.hor_align, str(xf.alignment.hor_align)),
                     vnames.get(xf.alignment.vert_align, str(xf.alignment.vert_align))]
            out.cell(r, c, (kinds.get(ctype, "missing"), value),
                     [font.name, bool(font.bold), font.weight], align, ruled, expected)
    return out.s


def check_xlsx(path, expected):
    import openpyxl

    out = Summary("xlsx")
    book = openpyxl.load_workbook(path, read_only=True)
    out.s["sheets"] = book.sheetnames
    sheet = book.worksheets[0]
    rows = list(sheet.iter_rows())
    out.s["nrows"] = len(rows)
    out.s["ncols"] = max((len(r) for r in rows), default=0)
    out.s["header"] = [ooxml_text(cell.value) if isinstance(cell.value, str) else cell.value
                       for cell in rows[0]] if rows else []
    for r, row in enumerate(rows):
        if len(row) != out.s["ncols"]:
            out.s["types"]["missing"] += out.s["ncols"] - len(row)
        for c, cell in enumerate(row):
            value = cell.value
            if value is None:
                kind = "blank" if cell.has_style else "missing"
            elif isinstance(value, datetime.datetime):
                kind = "date"
            elif isinstance(value, (int, float)):
                kind = "number"
            else:
                kind = "text"
                value = ooxml_text(value)
            b = cell.border
            ruled = all(side is not None and side.style == "thin"
                        for side in (b.left, b.right, b.top, b.bottom))
            align = [cell.alignment.horizontal or "general", cell.alignment.vertical or "bottom"]
            font = [cell.font.name, bool(cell.font.b), 700 if cell.font.b else 400]
            out.cell(r, c, (kind, value), font, align, ruled, expected)
    book.close()
    return out.s


def main():
    path = sys.argv[1]
    expected = None
    if len(sys.argv) > 2:
        with open(sys.argv[2], encoding="utf-8") as f:
            expected = json.load(f)
    check = check_xlsx if path.lower().endswith(".xlsx") else check_xls
    summary = check(path, expected)
    if expected is not None:
        summary["expectedRows"] = len(expected["rows"]) + 1
    json.dump(summary, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
