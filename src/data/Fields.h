#pragma once

#include "Schema.h"
#include "ColumnValues.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace tess {

class DbConn;

// What the program reads from the field catalogue (the columns of Schema::tables() with their
// captions, limits, meanings, import and export places), for the places that show, check,
// import, export or log a column's value.
namespace Fields {

// The column's entry; throws Error naming the table and the column when there is none.
const ColumnDef &of(const QString &table, const QString &column);

// The caption a user knows a column by ("工号" for Employees.BadgeID); the column's own name
// when it has none or is unknown.
QString caption(const QString &table, const QString &column);

// The name of the row that `value` in `table`.`column` refers to (a department's name, an
// employee's name), read now; a null text when the column refers to no row or there is none.
QString referenceName(
    DbConn &conn, const QString &table, const QString &column, const QVariant &value);

// What a clerk reads for a stored value of a column, or for the text the change log kept of
// it: a code as its name ("试用人员", "惩罚"), a reference as what it names (with `conn`, the
// department's name or the employee's badge and name as "0007 王五", read now; without, or
// when the row is gone, the identifier), a date as yyyy-mm-dd, a number as plain number
// text, a photo's bytes as their size (the log's text of a photo as it is), a password
// never ("（已设置）", or the log's "（已更改）"). NULL reads as empty text.
QString readable(const QString &table, const QString &column, const QVariant &value,
    DbConn *conn = nullptr);

// The columns of the employee query's export, in their order.
QVector<const ColumnDef *> exportColumns();

// The Employees columns the import knows by a header (imported or ignored), in table order.
QVector<const ColumnDef *> importColumns();

// Every column of `table` but the key as the program writes it when it has nothing to store:
// empty text in text columns, NULL in the others (dates held as text are NULL too).
ColumnValues blankRow(const QString &table);

// blankRow() with `values` in their columns' places; a value of the key (or another column
// blankRow leaves out) goes first. Throws Error for a column the table does not have.
ColumnValues rowOf(const QString &table, const ColumnValues &values);
// The columns of a row, in its order.
QStringList columnsOf(const ColumnValues &row);

// The INSERT of `columns` into `table` with one placeholder per column, the columns checked
// against the schema (for seeds and generators that write many rows past TableRecord).
QString insertStatement(const QString &table, const QStringList &columns);
// Writes one row of `values`, each column once (unlogged: for demo and benchmark data only).
void insertRow(DbConn &conn, const QString &table, const ColumnValues &values);

} // namespace Fields
} // namespace tess
