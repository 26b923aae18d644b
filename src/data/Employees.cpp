#include "Employees.h"

#include "DbConn.h"
#include "Error.h"
#include "RowSet.h"
#include "Schema.h"
#include "TextValue.h"

#include <QSqlQuery>

namespace tess {
namespace Employees {

namespace {

const QString kEmployees = QStringLiteral("Employees");

// The tables whose rows belong to one employee, in the order they are deleted.
const char *const kDependents[] = { "Family", "DepTrans", "Prize", "Evaluation" };

Saved saved(TableRecord &row)
{
    try {
        return row.save() ? Saved::Written : Saved::Missing;
    } catch (const DbError &e) {
        // A clashing record identifier has been drawn again already; what is left is the
        // badge index.
        if (e.isUniqueViolation())
            return Saved::BadgeTaken;
        throw;
    }
}

} // namespace

QStringList stateNames()
{
    return Schema::employeeStates().names;
}

QVector<ListEntry> list(DbConn &conn, const QString &depId, int state)
{
    QSqlQuery q = conn.run(QStringLiteral("SELECT EmpId, BadgeID, EmpName FROM Employees "
                                          "WHERE DepId = ? AND State = ? ORDER BY BadgeID"),
        { depId, state });
    QVector<ListEntry> entries;
    while (q.next())
        entries.push_back({ textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)) });
    return entries;
}

void openDetail(RowSet &rows, DbConn &conn, const QString &empId)
{
    rows.open(conn,
        QStringLiteral("SELECT Employees.*, (SELECT UpperEmp.EmpName FROM Employees UpperEmp "
                       "WHERE UpperEmp.EmpId = Employees.UpperId) AS UpperEmpName "
                       "FROM Employees WHERE EmpId = ?"),
        { empId });
}

bool badgeTaken(DbConn &conn, const QString &badge)
{
    return conn.scalar(
                   QStringLiteral("SELECT COUNT(*) AS s_count FROM Employees WHERE BadgeID = ?"),
                   { badge })
               .toInt()
        > 0;
}

Saved add(DbConn &conn, const ColumnValues &fields, const QString &depId, QString *empId)
{
    TableRecord row = TableRecord::newRow(conn, kEmployees);
    row.setValue(QStringLiteral("DepId"), depId);
    row.setValues(fields);
    const Saved outcome = saved(row);
    if (outcome == Saved::Written && empId)
        *empId = row.key().toString();
    return outcome;
}

Saved change(TableRecord &row, const ColumnValues &fields)
{
    row.setValues(fields);
    return saved(row);
}

bool remove(DbConn &conn, const QString &empId)
{
    Transaction tx(conn);
    for (const char *table : kDependents) {
        const QString name = QLatin1String(table);
        QSqlQuery q = conn.run(
            QStringLiteral("SELECT ID FROM %1 WHERE EmpId = ?").arg(name), { empId }, false);
        QVariantList keys;
        while (q.next())
            keys << q.value(0);
        for (const QVariant &key : keys)
            TableRecord::byKey(conn, name, QStringLiteral("ID"), key).remove();
    }
    const bool existed
        = TableRecord::byKey(conn, kEmployees, QStringLiteral("EmpId"), empId).remove();
    tx.commit();
    return existed;
}

bool exists(DbConn &conn, const QString &empId)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) AS s_count FROM Employees WHERE EmpId = ?"),
                   { empId })
               .toInt()
        > 0;
}

QVector<ListEntry> all(DbConn &conn)
{
    QSqlQuery q = conn.run(QStringLiteral("SELECT EmpId, BadgeID, EmpName FROM Employees"));
    QVector<ListEntry> entries;
    while (q.next())
        entries.push_back({ textOf(q.value(0)), textOf(q.value(1)), textOf(q.value(2)) });
    return entries;
}

QString nameOf(DbConn &conn, const QString &empId)
{
    return textOf(
        conn.scalar(QStringLiteral("SELECT EmpName FROM Employees WHERE EmpId = ?"), { empId }));
}

QString goneText()
{
    return QStringLiteral("该员工的记录已不存在（可能已被其他用户删除），没有保存任何修改");
}

QByteArray photo(DbConn &conn, const QString &empId)
{
    return conn.scalar(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { empId })
        .toByteArray();
}

} // namespace Employees
} // namespace tess
