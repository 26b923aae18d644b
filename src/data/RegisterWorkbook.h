#pragma once

#include "ExcelExport.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

class DbConn;
struct ColumnDef;
struct TableDef;

// The whole register as one Excel 2007 workbook that the import reads back: a sheet of
// departments (each by its path, with its description), a sheet of employees (every column
// of Employees under its caption, the department as its path, the superior by badge, the
// photo as the name of its file), and one sheet each of family members, transfers,
// evaluations and rewards and punishments (the employee by badge, departments by path, codes
// by name). No record identifier is written: the database that reads the workbook makes its
// own, and every row is found again by what a clerk reads. The photos are files of their own,
// byte for byte as stored, in a folder beside the workbook (photoFolder()).
namespace RegisterWorkbook {

// The sheets, in the workbook's order.
extern const char *const kDepartmentSheet; // "部门"
extern const char *const kEmployeeSheet; // "员工"

// One sheet of rows that belong to an employee.
struct DependentSheet
{
    const char *sheet;
    const char *table;
};
const QVector<DependentSheet> &dependentSheets();

// The headings of the departments sheet.
extern const char *const kPathHeading; // "部门"
extern const char *const kDescribesHeading; // "描述"

// A column's heading in its sheet: its caption; a reference to an employee is written as
// the badge, under the caption followed by "工号" ("考评人工号").
QString heading(const ColumnDef &column);

// Whether a sheet of the given names is a register workbook (its first sheet the employees,
// the departments sheet among the others).
bool isRegister(const QStringList &sheetNames);

// The folder beside `workbook` that holds its photos: "NAME_照片" for "NAME.xlsx".
QString photoFolder(const QString &workbook);

struct Written
{
    int departments = 0;
    int employees = 0;
    int family = 0;
    int transfers = 0;
    int evaluations = 0;
    int prizes = 0;
    int photos = 0;
    // Employees whose department is gone: written without one, so the import refuses them.
    int unplaced = 0;
};

// Writes the register to `file` (an Excel 2007 workbook, whatever its name) and its photos
// into photoFolder(file), each through a temporary file so a failure leaves no half-written
// file. `progress` as for ExportToExcel, over the photos and then the rows of every sheet.
// Throws Error when something cannot be written; `stopped` (when given) is set when
// `progress` stopped it (then no workbook is written, and photos written already stay).
Written write(DbConn &conn, const QString &file, const ExportProgress &progress = {},
    bool *stopped = nullptr);

// "已导出 40 名员工、21 个部门、…" for a window or the setup tool.
QString summary(const Written &written, const QString &file);

} // namespace RegisterWorkbook
} // namespace tess
