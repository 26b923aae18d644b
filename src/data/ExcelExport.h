#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

class DbConn;
class RowSet;

// The most records one export holds under its header row: an Excel 97-2003 worksheet has
// 65,536 rows, an Excel 2007 worksheet 1,048,576.
constexpr int kMaxXlsRecords = 65535;
constexpr int kMaxXlsxRecords = 1048575;

// Told how far an export has come (`done` of `total` steps, now and then); returns false to
// stop it.
using ExportProgress = std::function<bool(int done, int total)>;

// The most records a workbook file of that name holds (by its extension, as ExportToExcel
// chooses the format).
int maxExportRecords(const QString &fileName);

// Why the row set does not fit a workbook file of that name (empty when it does): the limit
// of the format, and the other format where that one holds it.
QString exportLimitProblem(const RowSet &rows, const QString &fileName);
// The same for a result of `records` records of `columns` columns.
QString exportLimitProblem(qint64 records, int columns, const QString &fileName);

// Writes the row set to a new workbook file: worksheet "sheet1" with the column names as a
// header row (黑体, bold, centred both ways) above one row per record in row-set order;
// numbers as numbers, dates as dates, texts as texts and NULL as an empty cell; every cell
// of the table ruled with a thin line on all four sides. A name ending in ".xlsx" (in any
// letter case) gives an Excel 2007 workbook, any other name an Excel 97-2003 (.xls) one.
//
// The row set is read from its first row to its last and left as it was. The file is
// written under a temporary name and takes the given name only when it is complete, so a
// failure leaves no half-written file and an existing file untouched. Throws Error, with a
// message for the user, when the result is too large for the format or the file cannot be
// written. The size is checked before anything is written; a result too large for an .xls
// file that an .xlsx one holds is told so.
//
// Returns true when the file was written; false when `progress` stopped the export, which
// then leaves no file (and an earlier file of that name untouched).
//
// `headings`, when given, is the header row in place of the column names (one per column:
// the captions in another language, say; see employeeQueryHeadings).
bool ExportToExcel(const RowSet &rows, const QString &fileName, const ExportProgress &progress = {},
    const QStringList &headings = {});

// Writes the result of `sql` (with `params` bound) to a new Excel 97-2003 workbook file (.xls,
// whatever the name), the same file ExportToExcel writes for a row set opened on that
// statement, with the same careful writing and limits. The cells are made while the rows are
// read (from the server, as it sends them), and the file is written once they are all read.
// `headings` as for ExportToExcel. Returns the number of records. Throws Error (DbError for
// the statement).
qint64 ExportQueryToXls(DbConn &conn, const QString &sql, const QVariantList &params,
    const QString &fileName, const QStringList &headings = {});

// One worksheet of a workbook: its name and its rows (header row of the column names, as
// ExportToExcel writes them).
struct ExportSheet
{
    QString name;
    const RowSet *rows;
};

// Writes an Excel 2007 workbook (.xlsx, whatever the name) of several worksheets, in their
// order, each as ExportToExcel writes "sheet1"; the same careful writing, limits and
// progress (over the rows of all sheets). Returns false when `progress` stopped it.
bool ExportWorkbook(
    const QVector<ExportSheet> &sheets, const QString &fileName, const ExportProgress &progress = {});

} // namespace tess
