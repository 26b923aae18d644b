#!/usr/bin/env python3
"""Writes the workbooks the import tests read: importfixtures.py KIND OUT

KIND names one fixture; OUT is the file to write. Workbooks are made with openpyxl, and
where a fixture needs the cached values of formulas, recalculated and saved by gnumeric's
ssconvert (a .xlsx or .xls named by OUT's extension).
"""
import datetime
import os
import subprocess
import sys
import tempfile

import openpyxl

HEADER = ["工号", "姓名", "性别", "出生日期", "到岗日期", "所在部门", "状态", "基本工资", "备注"]


def forms(out):
    # Dates as date cells, numbers and texts in several forms; blanks around texts; badges
    # a spreadsheet turned into numbers; a character outside the Basic Multilingual Plane.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(HEADER)
    ws.append(["A1", "张三", "男", datetime.date(2006, 3, 7), "2006-3-7", "Sales", "在职人员", 3500, ""])
    ws.append(["A2", "李四", "女", "2006/03/07", 20060307, "Sales", "兼职人员", "3,500", ""])
    ws.append(["A3", "王五", "男", "20060307", 38783, "Sales", "试用人员", None, ""])
    ws.append(["  A4 ", " 赵六  ", "女", None, None, " Sales ", "离职人员", "  ", "𠀀𠀁"])
    ws.append([1.0, "钱七", "男", None, None, "Sales", "返聘人员", 0, ""])
    ws.append([7, "孙八", "女", None, None, "Sales", "退休人员", None, ""])
    ws["D3"].number_format = "@"
    ws["E5"].number_format = "yyyy-mm-dd"
    ws["E4"].number_format = "yyyy-mm-dd"
    ws["E4"].value = 38783
    ws["E3"].value = 20060307
    wb.save(out)


def recalculated(wb, out):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.xlsx")
        wb.save(src)
        subprocess.run(["ssconvert", src, out], check=True, capture_output=True)


def formulas(out):
    # Cached results of formulas, and a department cell merged over three rows.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["工号", "姓名", "所在部门", "基本工资"])
    ws.append(["B1", "周一", "Sales", 1000])
    ws.append(["B2", '=CONCATENATE("吴", "二")', None, "=D2*2"])
    ws.append(['=CONCATENATE("B", "3")', "郑三", None, "=SUM(D2:D3)"])
    ws.merge_cells("C2:C4")
    recalculated(wb, out)


def rows(out, count, bad_last):
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet()
    ws.append(["工号", "姓名", "所在部门", "出生日期"])
    for i in range(count):
        ws.append(["N%06d" % i, "员工%d" % i, "Sales", "1980-01-01"])
    if bad_last:
        ws.append(["N%06d" % (count - 1), "重复", "Sales", "1980-02-30"])
    wb.save(out)


def main():
    kind, out = sys.argv[1], sys.argv[2]
    if kind == "forms":
        forms(out)
    elif kind == "formulas":
        formulas(out)
    elif kind == "rows70000":
        rows(out, 70000, True)
    elif kind == "empty":
        openpyxl.Workbook().save(out)
    else:
        sys.exit("unknown fixture " + kind)


if __name__ == "__main__":
    main()
