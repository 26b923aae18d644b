#!/usr/bin/python3
"""Writes the benchmark's table with xlwt, in the form the export gives it.

    xlwt_export.py TABLE.json OUT.xls
        TABLE holds {"columns": [...], "rows": [[...]]} with cells as null, numbers, texts or
        {"d": "yyyy-mm-dd"}; prints the seconds spent writing (after the table was read).

    xlwt_export.py --sqlite FILE SQL OUT.xls
    xlwt_export.py --postgresql DSN SQL OUT.xls
        runs SQL (no parameters) on the database and writes its result, header included; the
        whole run, start-up and query included, is what a caller times from outside.
"""

import datetime
import json
import sys
import time

import xlwt


def write(columns, rows, out):
    ruled = "borders: left thin, right thin, top thin, bottom thin;"
    header = xlwt.easyxf("font: name 黑体, bold on, height 220; align: horiz center, vert center; "
                         + ruled)
    body = xlwt.easyxf("font: name 宋体, height 220; " + ruled)
    date = xlwt.easyxf("font: name 宋体, height 220; " + ruled, num_format_str="yyyy-mm-dd")
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("sheet1")
    for c, name in enumerate(columns):
        sheet.write(0, c, name, header)
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if value is None or value == "":
                sheet.write(r, c, None, body)
            elif isinstance(value, datetime.date):
                sheet.write(r, c, value, date)
            else:
                sheet.write(r, c, value, body)
    book.save(out)


def from_database(kind, where, sql, out):
    if kind == "--sqlite":
        import sqlite3
        conn = sqlite3.connect(where)
    else:
        import psycopg2
        conn = psycopg2.connect(where)
    cur = conn.cursor()
    cur.execute(sql)
    columns = [d[0] for d in cur.description]
    rows = cur.fetchall()
    conn.close()
    write(columns, rows, out)
    print(len(rows))


def main():
    if sys.argv[1] in ("--sqlite", "--postgresql"):
        from_database(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4])
        return
    with open(sys.argv[1], encoding="utf-8") as f:
        table = json.load(f)
    rows = [[datetime.date.fromisoformat(v["d"]) if isinstance(v, dict) else v for v in row]
            for row in table["rows"]]
    start = time.perf_counter()
    write(table["columns"], rows, sys.argv[2])
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
