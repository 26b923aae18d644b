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
import zipfile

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


def far(out):
    # A value at the last cell a sheet has and a merged block to it, in a file of a few KB.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["工号", "姓名", "所在部门"])
    ws.append(["F1", "周一", "Sales"])
    ws.cell(row=1048576, column=16384, value="远处")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.xlsx")
        wb.save(src)
        with zipfile.ZipFile(src) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
            for item in zin.infolist():
                data = zin.read(item.filename)
                if item.filename == "xl/worksheets/sheet1.xml":
                    data = data.replace(b"</sheetData>", b'</sheetData><mergeCells count="1">'
                                        b'<mergeCell ref="C2:XFD1048576"/></mergeCells>')
                zout.writestr(item, data)


def long_text(out):
    # A cell of 9 million characters: a few KB packed, 9 MB in the sheet's part.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["工号", "姓名", "所在部门"])
    ws.append(["L1", "长", "Sales"])
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.xlsx")
        wb.save(src)
        with zipfile.ZipFile(src) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
            for item in zin.infolist():
                data = zin.read(item.filename)
                if item.filename == "xl/worksheets/sheet1.xml":
                    data = data.replace(b"<t>L1</t>", b"<t>" + b"x" * 9000000 + b"</t>")
                zout.writestr(item, data)


def patched_xls(out, old, new):
    # An .xls written by gnumeric with the bytes `old` (once in the file) replaced by `new`.
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["工号", "姓名", "所在部门"])
    ws.append(["P1", "张三", "Sales"])
    ws.append(["P2", "李四", "Sales"])
    ws.append(["P3", "王五", None])
    ws.merge_cells("C3:C4")
    with tempfile.TemporaryDirectory() as tmp:
        xls = os.path.join(tmp, "in.xls")
        recalculated(wb, xls)
        data = open(xls, "rb").read()
    if data.count(old) != 1:
        sys.exit("patched_xls: %r found %d times" % (old, data.count(old)))
    open(out, "wb").write(data.replace(old, new))


def main():
    kind, out = sys.argv[1], sys.argv[2]
    if kind == "forms":
        forms(out)
    elif kind == "formulas":
        formulas(out)
    elif kind == "rows70000":
        rows(out, 70000, True)
    elif kind == "far":
        far(out)
    elif kind == "longtext":
        long_text(out)
    elif kind == "xls-nul":
        # 张三 → 张, NUL
        patched_xls(out, "张三".encode("utf-16-le"), "张".encode("utf-16-le") + b"\0\0")
    elif kind == "xls-surrogate":
        patched_xls(out, "张三".encode("utf-16-le"), "张".encode("utf-16-le") + b"\x00\xd8")
    elif kind == "xls-widemerge":
        # The merged block C3:C4 (rows 2-3, column 2) made to end at column 20000.
        patched_xls(out, b"\xe5\x00\x0a\x00\x01\x00\x02\x00\x03\x00\x02\x00\x02\x00",
                    b"\xe5\x00\x0a\x00\x01\x00\x02\x00\x03\x00\x02\x00\x20\x4e")
    elif kind == "empty":
        openpyxl.Workbook().save(out)
    else:
        sys.exit("unknown fixture " + kind)


if __name__ == "__main__":
    main()
