#include "Departments.h"

#include "DbConn.h"
#include "Error.h"
#include "TableRecord.h"
#include "TextValue.h"

namespace tess {
namespace Departments {

namespace {

const QString departmentsTable = QStringLiteral("Departments");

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

bool nameTaken(DbConn &conn, const QString &name, const QString &upperId)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) AS s_count FROM Departments "
                                      "WHERE DepName = ? AND UpperId = ?"),
                   { name, upperId })
               .toInt()
        > 0;
}

Saved add(DbConn &conn, const ColumnValues &fields, const QString &upperId, QString *depId)
{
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
    if (depId)
        *depId = row.key().toString();
    return Saved::Written;
}

Saved change(DbConn &conn, const QString &depId, const ColumnValues &fields)
{
    TableRecord row = TableRecord::forKey(conn, departmentsTable, depId);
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

Removal remove(DbConn &conn, const QString &depId)
{
    const int deleted = TableRecord::removeWhere(conn, departmentsTable,
        QStringLiteral("DepId = ? "
                       "AND NOT EXISTS (SELECT 1 FROM Departments c WHERE c.UpperId = ?) "
                       "AND NOT EXISTS (SELECT 1 FROM Employees e WHERE e.DepId = ?)"),
        { depId, depId, depId });
    if (deleted > 0)
        return Removal::Deleted;
    if (childCount(conn, depId) > 0)
        return Removal::HasChildren;
    if (employeeCount(conn, depId) > 0)
        return Removal::HasEmployees;
    return Removal::Gone;
}

} // namespace Departments
} // namespace tess
