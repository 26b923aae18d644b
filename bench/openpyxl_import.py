#!/usr/bin/python3
"""Imports employees from an .xlsx the way a short script would: the sheet read with openpyxl,
every row inserted with the engine's own client in one transaction.

    openpyxl_import.py --sqlite FILE BOOK.xlsx COLUMNS DEPID FILLIN
    openpyxl_import.py --postgresql DSN BOOK.xlsx COLUMNS DEPID FILLIN

COLUMNS names, comma-separated, the Employees column of each sheet column after the first
(the sheet's first column is the record identifier's place and is left empty by the export);
every row goes into department DEPID with state 1, no superior, FILLIN as the person who filled
it in and the time of the run. Prints the number of rows written.
"""

import datetime
import sys

import openpyxl


def rows_of(book_path, ncols):
    book = openpyxl.load_workbook(book_path, read_only=True, data_only=True)
    sheet = book.worksheets[0]
    first = True
    for row in sheet.iter_rows(values_only=True):
        if first:
            first = False
            continue
        if all(v is None for v in row):
            continue
        cells = list(row[1:1 + ncols])
        cells += [None] * (ncols - len(cells))
        yield cells


def main():
    kind, where, book, columns, dep_id, fillin = sys.argv[1:7]
    names = columns.split(",")
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    all_columns = ["EmpId", "DepId"] + names + ["State", "UpperId", "Fillin_Person", "Fillin_Time"]
    if kind == "--sqlite":
        import sqlite3
        conn = sqlite3.connect(where)
        mark = "?"
    else:
        import psycopg2
        conn = psycopg2.connect(where)
        mark = "%s"
    sql = "INSERT INTO Employees (%s) VALUES (%s)" % (
        ", ".join(all_columns), ", ".join([mark] * len(all_columns)))
    cur = conn.cursor()
    n = 0
    for cells in rows_of(book, len(names)):
        values = []
        for v in cells:
            if isinstance(v, datetime.datetime):
                v = v.date()
            if isinstance(v, datetime.date) and kind == "--sqlite":
                v = v.isoformat()
            values.append(v)
        n += 1
        cur.execute(sql, ["2026010100%010d" % n, dep_id] + values + [1, "", fillin, stamp])
    conn.commit()
    conn.close()
    print(n)


if __name__ == "__main__":
    main()
