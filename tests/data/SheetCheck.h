#pragma once

#include <QJsonObject>
#include <QString>

namespace tess {
class RowSet;

namespace test {

// Reads an exported workbook back with independent readers (sheetcheck.py: xlrd and olefile
// for .xls, openpyxl for .xlsx) and returns their summary. With `expected`, the readers
// also compare every cell with the row set's values and count the differences. On a failure
// of the checker itself the summary holds "error".
QJsonObject checkSheet(const QString &file, const RowSet *expected = nullptr);

// What is wrong with the workbook's content and form against the row set, one finding per
// line; empty when it is the table the export promises: one sheet "sheet1", the column names
// as a header in bold 黑体 centred both ways, the records below in order and unchanged in
// kind, every cell ruled on four sides, nothing else on the sheet, no reader warnings.
QString sheetProblems(const QJsonObject &summary, const RowSet &rows);

} // namespace test
} // namespace tess
