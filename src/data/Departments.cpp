/*
 * Runs the bound SQL and row writes behind the department windows, turning unique-index clashes
 * and vanished rows into result values while other database errors go on to the caller. add() and
 * remove() each open a Transaction, first hold the row the change depends on (the parent, or the
 * department itself), and reach commit() only on the success path. change() opens no transaction
 * here and works on a row the caller read earlier.
 */
#include "Departments.h"

#include "DbConn.h"
#include "Error.h"
#include "TableRecord.h"
#include "TextValue.h"

#include <QSqlQuery>

namespace tess {
namespace Departments {

namespace {

const QString departmentsTable = QStringLiteral("Departments");

// The statement must have exactly one placeholder; a result that does not convert to a number
// counts as 0.
int countOf(DbConn &conn, const QString &sql, const QString &value)
{
    return conn.scalar(sql, { value }).toInt();
}

} // namespace

QString describes(DbConn &conn, const QString &depId)
{
    return textOf(conn.scalar(
        QStringLiteral("SELECT Describes FROM Departments WHERE DepId = ?"), { depId }));
}

// Holds nothing, so a sibling may still take the name before the save; add() and change()
// therefore handle the index's refusal too. No row is excluded: a department's own current name
// under its own parent gives true.
bool nameTaken(DbConn &conn, const QString &name, const QString &upperId)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) AS s_count FROM Departments "
                                      "WHERE DepName = ? AND UpperId = ?"),
                   { name, upperId })
               .toInt()
        > 0;
}

TableRecord row(DbConn &conn, const QString &depId)
{
    return TableRecord::byKey(conn, departmentsTable, QStringLiteral("DepId"), depId);
}

Saved add(DbConn &conn, const ColumnValues &fields, const QString &upperId, QString *depId)
{
    Transaction tx(conn);
    // "0" has no parent row to hold, so a top-level department goes straight to the insert.
    if (upperId != QLatin1String("0")
        && !TableRecord::forKey(conn, departmentsTable, upperId).hold())
        return Saved::Missing;
    TableRecord row = TableRecord::newRow(conn, departmentsTable);
    row.setValues(fields);
    row.setValue(QStringLiteral("UpperId"), upperId);
    try {
        row.save();
    } catch (const DbError &e) {
        // The record identifier has been drawn again already when it clashed; what is left
        // is the index on the names of one parent's children.
        if (e.isUniqueViolation())
            return Saved::NameTaken;
        throw;
    }
    tx.commit();
    // Filled only after the commit, so the caller's string is untouched on Missing or NameTaken; a
    // null pointer is allowed.
    if (depId)
        *depId = row.key().toString();
    return Saved::Written;
}

Saved change(TableRecord &row, const ColumnValues &fields)
{
    row.setValues(fields);
    try {
        return row.save() ? Saved::Written : Saved::Missing;
    } catch (const DbError &e) {
        if (e.isUniqueViolation())
            return Saved::NameTaken;
        throw;
    }
}

int childCount(DbConn &conn, const QString &depId)
{
    return countOf(conn,
        QStringLiteral("SELECT COUNT(*) AS s_count FROM Departments WHERE UpperId = ?"), depId);
}

int employeeCount(DbConn &conn, const QString &depId)
{
    return countOf(
        conn, QStringLiteral("SELECT COUNT(*) AS s_count FROM Employees WHERE DepId = ?"), depId);
}

Removal remove(DbConn &conn, const QString &depId, const QString &shownName)
{
    Transaction tx(conn);
    TableRecord dep = TableRecord::forKey(conn, departmentsTable, depId);
    // An empty but non-null name is still expected; only a null one skips this.
    if (!shownName.isNull())
        dep.expect(QStringLiteral("DepName"), shownName);
    if (!dep.take({ QStringLiteral("DepName") }))
        return Removal::Gone;
    // Both counts in one statement; the department is held, so a desk adding a
    // sub-department (which takes its parent) waits for this transaction.
    QSqlQuery q = conn.run(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Departments WHERE UpperId = ?) AS s_children, "
                       "(SELECT COUNT(*) FROM Employees WHERE DepId = ?) AS s_employees"),
        { depId, depId });
    // A SELECT of two subqueries without FROM gives exactly one row, even when both counts are 0.
    q.next();
    // Sub-departments are reported first: 2 children and 5 employees give HasChildren.
    if (q.value(0).toInt() > 0)
        return Removal::HasChildren;
    if (q.value(1).toInt() > 0)
        return Removal::HasEmployees;
    if (!dep.remove())
        return Removal::Gone;
    tx.commit();
    return Removal::Deleted;
}

} // namespace Departments
} // namespace tess
