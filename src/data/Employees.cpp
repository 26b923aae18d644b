#include "Employees.h"

#include "DbConn.h"
#include "EmployeeQuery.h"
#include "Error.h"
#include "RowSet.h"
#include "Schema.h"
#include "TextValue.h"

#include <QCoreApplication>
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

// Holds the superior that `fields` give the employee, when it is one and not `before` (a
// superior kept as it was may have been deleted since: that is left as it is).
void holdSuperior(DbConn &conn, const ColumnValues &fields, const QString &before)
{
    for (const ColumnValue &v : fields) {
        if (v.column.compare(QLatin1String("UpperId"), Qt::CaseInsensitive) != 0)
            continue;
        const QString upperId = textOf(v.value);
        if (upperId.isEmpty() || upperId == before)
            return;
        if (!TableRecord::forKey(conn, kEmployees, upperId).hold())
            throw Error(QCoreApplication::translate("Employees",
                "所选上级员工已不存在（可能已被其他用户删除），没有保存；请重新选择上级员工"));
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

void openDetailWithoutPhoto(RowSet &rows, DbConn &conn, const QString &empId)
{
    rows.open(conn,
        QStringLiteral("SELECT %1, (SELECT UpperEmp.EmpName FROM Employees UpperEmp "
                       "WHERE UpperEmp.EmpId = Employees.UpperId) AS UpperEmpName "
                       "FROM Employees WHERE EmpId = ?")
            .arg(employeeColumnsWithoutPhoto(QStringLiteral("Employees"))),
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
    Transaction tx(conn);
    // An employee of a department another desk deleted meanwhile would be in no tree and
    // keep its badge for good; the department is held, so that delete waits for this add
    // and then finds the employee.
    if (!TableRecord::forKey(conn, QStringLiteral("Departments"), depId).hold())
        throw Error(departmentGoneText());
    holdSuperior(conn, fields, QString());
    TableRecord row = TableRecord::newRow(conn, kEmployees);
    row.setValue(QStringLiteral("DepId"), depId);
    row.setValues(fields);
    const Saved outcome = saved(row);
    if (outcome != Saved::Written)
        return outcome;
    tx.commit();
    if (empId)
        *empId = row.key().toString();
    return outcome;
}

Saved change(TableRecord &row, const ColumnValues &fields)
{
    DbConn &conn = row.connection();
    Transaction tx(conn);
    holdSuperior(conn, fields, textOf(row.loadedValue(QStringLiteral("UpperId"))));
    // A department given anew is held; one kept as it was is checked by the save itself (a
    // transfer since is a conflict).
    for (const ColumnValue &v : fields) {
        if (v.column.compare(QLatin1String("DepId"), Qt::CaseInsensitive) == 0
            && textOf(v.value) != textOf(row.loadedValue(QStringLiteral("DepId")))
            && !TableRecord::forKey(conn, QStringLiteral("Departments"), v.value).hold())
            throw Error(departmentGoneText());
    }
    row.setValues(fields);
    const Saved outcome = saved(row);
    if (outcome == Saved::Written)
        tx.commit();
    return outcome;
}

bool remove(DbConn &conn, const QString &empId, const ColumnValues &shown)
{
    Transaction tx(conn);
    // The employee first: a desk writing a row that rests on it (an event, a family member,
    // an account) holds it, so this delete waits for that write and then removes its row too,
    // or that write waits for this delete and is refused.
    TableRecord employee = TableRecord::forKey(conn, kEmployees, empId);
    QStringList checked;
    for (const ColumnValue &v : shown) {
        employee.expect(v.column, v.value);
        checked << v.column;
    }
    if (!employee.take(checked))
        return false;
    for (const char *table : kDependents)
        TableRecord::removeWhere(conn, QLatin1String(table), QStringLiteral("EmpId = ?"), { empId });
    const bool existed = employee.remove();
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

QString departmentGoneText()
{
    return QCoreApplication::translate(
        "Employees", "所属部门已不存在（可能已被其他用户删除），员工没有保存");
}

QString goneText()
{
    return QCoreApplication::translate(
        "Employees", "该员工的记录已不存在（可能已被其他用户删除），没有保存任何修改");
}

QByteArray photo(DbConn &conn, const QString &empId)
{
    return conn.bytes(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { empId });
}

bool photoInPieces(DbConn &conn, const QString &empId, ArrivingBytes &into, DbConn *helper)
{
    // A piece is small enough that the decoding starts early and large enough that each
    // costs little: a camera's photo comes in a dozen or so.
    constexpr qsizetype kPiece = 512 * 1024;
    return conn.bytesInPieces(QStringLiteral("Employees"), QStringLiteral("Photo"),
        QStringLiteral("EmpId"), empId, into, kPiece, helper);
}

} // namespace Employees
} // namespace tess
