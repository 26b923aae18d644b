#!/usr/bin/python3
"""Writes the benchmark's table with xlwt, in the form the export gives it, and prints the
seconds spent writing (after the table was read).

    xlwt_export.py TABLE.json OUT.xls

TABLE holds {"columns": [...], "rows": [[...]]} with cells as null, numbers, texts or
{"d": "yyyy-mm-dd"}.
"""

import datetime
import json
import sys
import time

import xlwt


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        table = json.load(f)
    rows = [[datetime.date.fromisoformat(v["d"]) if isinstance(v, dict) else v for v in row]
            for row in table["rows"]]

    start = time.perf_counter()
    ruled = "borders: left thin, right thin, top thin, bottom thin;"
    header = xlwt.easyxf("font: name 黑体, bold on, height 220; align: horiz center, vert center; "
                         + ruled)
    body = xlwt.easyxf("font: name 宋体, height 220; " + ruled)
    date = xlwt.easyxf("font: name 宋体, height 220; " + ruled, num_format_str="yyyy-mm-dd")
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("sheet1")
    for c, name in enumerate(table["columns"]):
        sheet.write(0, c, name, header)
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if value is None:
                sheet.write(r, c, None, body)
            elif isinstance(value, datetime.date):
                sheet.write(r, c, value, date)
            else:
                sheet.write(r, c, value, body)
    book.save(sys.argv[2])
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
