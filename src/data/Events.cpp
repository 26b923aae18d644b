#include "Events.h"

#include "ChangeLog.h"
#include "ConflictError.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "RowSet.h"
#include "SqlDate.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tess {

namespace {

const QString kTransfers = QStringLiteral("DepTrans");
const QString kEvaluations = QStringLiteral("Evaluation");
const QString kRewards = QStringLiteral("Prize");
const QString kEmployees = QStringLiteral("Employees");

const char *const kRecordGone
    = QT_TRANSLATE_NOOP("Events", "要修改的记录已不存在（可能已被其他用户删除），没有保存");
const char *const kEmployeeGone
    = QT_TRANSLATE_NOOP("Events", "所选员工已不存在（可能已被其他用户删除），请重新选择员工");
const char *const kEmployeeMoved = QT_TRANSLATE_NOOP(
    "Events", "所选员工已被其他用户调到其他部门，本次调转没有保存；请重新选择员工");
const char *const kEvaluatorGone
    = QT_TRANSLATE_NOOP("Events", "所选考评人已不存在（可能已被其他用户删除），请重新选择考评人");
const char *const kTargetGone
    = QT_TRANSLATE_NOOP("Events", "调往部门已不存在（可能已被其他用户删除），请重新选择调往部门");
const char *const kOriginGone = QT_TRANSLATE_NOOP(
    "Events", "这次调转的原部门已不存在（可能已被其他用户删除），不能把员工调回原部门，没有删除");

// Inside a transaction: holds the employee an event rests on (see TableRecord::hold), so
// that a desk deleting the employee meanwhile either waits for the event and deletes it too,
// or has deleted the employee already and the event is refused.
bool holdEmployee(DbConn &conn, const QString &empId)
{
    return TableRecord::forKey(conn, kEmployees, empId).hold();
}

bool holdDepartment(DbConn &conn, const QString &depId)
{
    return TableRecord::forKey(conn, QStringLiteral("Departments"), depId).hold();
}

// Puts the employee into `depId` with `title`; false when the employee is gone.
bool moveEmployee(DbConn &conn, const QString &empId, const QString &depId, const QString &title)
{
    TableRecord employee = TableRecord::byKey(conn, kEmployees, QStringLiteral("EmpId"), empId);
    if (!employee.exists())
        return false;
    employee.setValue(QStringLiteral("DepId"), depId);
    employee.setValue(QStringLiteral("Title"), title);
    return employee.save();
}

QVariantList bounds(DbConn &conn, const MonthRange &month)
{
    const Dialect &d = conn.dialect();
    return { d.dateValue(month.from), d.dateValue(month.to) };
}

// Deletes the keyed row of `table` in its own transaction.
bool removeRow(DbConn &conn, const QString &table, const QString &id, const ColumnValues &shown)
{
    Transaction tx(conn);
    TableRecord row = TableRecord::forKey(conn, table, id);
    for (const ColumnValue &v : shown)
        row.expect(v.column, v.value);
    const bool deleted = row.remove();
    tx.commit();
    return deleted;
}

} // namespace

MonthRange monthRange(int year, int month)
{
    const QDate from(year, month, 1);
    return { from, from.addMonths(1) };
}

QString eventDateText(const QString &year, const QString &month, const QString &day)
{
    return year + QLatin1Char('-') + month + QLatin1Char('-') + day;
}

EmployeeDepartment presentDepartment(DbConn &conn, const QString &empId)
{
    QSqlQuery q = conn.run(QStringLiteral("SELECT Departments.DepId, Departments.DepName "
                                          "FROM Departments, Employees "
                                          "WHERE Departments.DepId = Employees.DepId "
                                          "AND Employees.EmpId = ?"),
        { empId });
    EmployeeDepartment d;
    if (q.next()) {
        d.found = true;
        d.depId = textOf(q.value(0));
        d.depName = textOf(q.value(1));
    }
    return d;
}

namespace Transfers {

void openList(DbConn &conn, RowSet &rows)
{
    rows.open(conn,
        QStringLiteral("SELECT t.*, e.BadgeID, e.EmpName, d.DepName AS OrgDepName, "
                       "d1.DepName AS NewDepName "
                       "FROM DepTrans t, Employees e, Departments d, Departments d1 "
                       "WHERE t.EmpId = e.EmpId AND t.OrgDepId = d.DepId "
                       "AND t.NewDepId = d1.DepId "
                       "ORDER BY t.TransDate DESC"));
}

TableRecord newRecord(DbConn &conn)
{
    return TableRecord::newRow(conn, kTransfers);
}

TableRecord record(DbConn &conn, const QString &id)
{
    return TableRecord::byKey(conn, kTransfers, QStringLiteral("ID"), id);
}

void save(DbConn &conn, TableRecord &row, const Values &values)
{
    Transaction tx(conn);
    // The employee's row, which other desks may be saving at the same time, is written last,
    // right before the commit, so that this transaction holds it as briefly as it can; the
    // entries before it wait as pending ones, so that nothing holds the change log while the
    // employee's row is waited for.
    ChangeLog::PendingEntries pending(conn);
    // An employee moved into a department that is gone would vanish from every tree. The
    // department is held, so a desk deleting it waits for this transfer and then finds the
    // employee there.
    if (!holdDepartment(conn, values.newDepId))
        throw Error(QCoreApplication::translate("Events", kTargetGone));
    // The transfer row is written on a copy, so that a transfer refused afterwards (the
    // employee moved or gone) leaves the editor's row as it was, new or not; a refusal of
    // the row itself leaves it holding what was typed, for the editor's conflict question.
    TableRecord written = row;
    written.setValue(QStringLiteral("EmpId"), values.empId);
    written.setValue(QStringLiteral("OrgDepId"), values.orgDepId);
    written.setValue(QStringLiteral("NewDepId"), values.newDepId);
    written.setValue(QStringLiteral("Title"), values.title);
    written.setValue(QStringLiteral("Reason"), values.reason);
    // The date only, "yyyy-mm-dd": the date box's time of day is never stored.
    written.setValue(QStringLiteral("TransDate"), values.transDate);
    bool saved = false;
    try {
        saved = written.save();
    } catch (...) {
        row = written;
        throw;
    }
    if (!saved) {
        row = written;
        throw Error(QCoreApplication::translate("Events", kRecordGone));
    }
    // The employee is read right before it is written, so that as little time as can be
    // lies between what the check compares and the write.
    TableRecord employee
        = TableRecord::byKey(conn, kEmployees, QStringLiteral("EmpId"), values.empId);
    if (!employee.exists())
        throw Error(QCoreApplication::translate("Events", kEmployeeGone));
    // A new transfer leaves the department the editor showed: an employee another desk moved
    // meanwhile is refused, and nothing of the transfer is written.
    if (!row.exists() && !values.orgDepId.isNull())
        employee.expect(QStringLiteral("DepId"), values.orgDepId);
    employee.setValue(QStringLiteral("DepId"), values.newDepId);
    employee.setValue(QStringLiteral("Title"), values.title);
    try {
        if (!employee.save())
            throw Error(QCoreApplication::translate("Events", kEmployeeGone));
    } catch (const ConflictError &) {
        throw Error(QCoreApplication::translate("Events", kEmployeeMoved));
    }
    tx.commit();
    row = written;
}

Removal remove(DbConn &conn, const QString &id, const QString &empId, const QString &orgDepId)
{
    Transaction tx(conn);
    if (!holdDepartment(conn, orgDepId))
        throw Error(QCoreApplication::translate("Events", kOriginGone));
    // The employee may be gone; the transfer goes all the same.
    moveEmployee(conn, empId, orgDepId, QString());
    TableRecord row = TableRecord::forKey(conn, kTransfers, id);
    if (!row.remove())
        return Removal::Gone; // rolled back: the employee stays where another desk left it
    tx.commit();
    return Removal::Deleted;
}

} // namespace Transfers

namespace Evaluations {

void openMonth(DbConn &conn, RowSet &rows, const MonthRange &month, const QString &depId)
{
    QString sql = QStringLiteral("SELECT c.*, e.BadgeID, e.EmpName, e1.EmpName AS EvaEmpName "
                                 "FROM Employees e, Evaluation c, Employees e1 "
                                 "WHERE c.EmpId = e.EmpId AND c.EvaEmpId = e1.EmpId "
                                 "AND c.EvaDate >= ? AND c.EvaDate < ?");
    QVariantList params = bounds(conn, month);
    if (!depId.isEmpty()) {
        sql += QStringLiteral(" AND e.DepId = ?");
        params << depId;
    }
    sql += QStringLiteral(" ORDER BY c.EvaDate DESC");
    rows.open(conn, sql, params);
}

TableRecord newRecord(DbConn &conn)
{
    return TableRecord::newRow(conn, kEvaluations);
}

TableRecord record(DbConn &conn, const QString &id)
{
    return TableRecord::byKey(conn, kEvaluations, QStringLiteral("ID"), id);
}

void save(DbConn &conn, TableRecord &row, const Values &values)
{
    const QDate date = parseSqlDate(values.evaDate);
    Transaction tx(conn);
    if (!holdEmployee(conn, values.empId))
        throw Error(QCoreApplication::translate("Events", kEmployeeGone));
    if (!holdEmployee(conn, values.evaEmpId))
        throw Error(QCoreApplication::translate("Events", kEvaluatorGone));
    row.setValue(QStringLiteral("EmpId"), values.empId);
    row.setValue(QStringLiteral("EvaDate"), date);
    row.setValue(QStringLiteral("Subject"), values.subject);
    row.setValue(QStringLiteral("Result"), values.result);
    row.setValue(QStringLiteral("Score"), values.score);
    row.setValue(QStringLiteral("EvaEmpId"), values.evaEmpId);
    if (!row.save())
        throw Error(QCoreApplication::translate("Events", kRecordGone));
    tx.commit();
}

bool remove(DbConn &conn, const QString &id, const ColumnValues &shown)
{
    return removeRow(conn, kEvaluations, id, shown);
}

} // namespace Evaluations

namespace Rewards {

void openMonth(DbConn &conn, RowSet &rows, const MonthRange &month)
{
    rows.open(conn,
        QStringLiteral("SELECT p.*, e.BadgeID, e.EmpName, "
                       "CASE WHEN p.TypeId = 0 THEN '奖励' ELSE '惩罚' END AS PTypeName "
                       "FROM Prize p, Employees e "
                       "WHERE p.EmpId = e.EmpId AND p.PDate >= ? AND p.PDate < ? "
                       "ORDER BY p.PDate DESC"),
        bounds(conn, month));
}

TableRecord newRecord(DbConn &conn)
{
    return TableRecord::newRow(conn, kRewards);
}

TableRecord record(DbConn &conn, const QString &id)
{
    return TableRecord::byKey(conn, kRewards, QStringLiteral("ID"), id);
}

QString save(DbConn &conn, TableRecord &row, const Values &values)
{
    const QDate date = parseSqlDate(values.pDate);
    Transaction tx(conn);
    if (!holdEmployee(conn, values.empId))
        throw Error(QCoreApplication::translate("Events", kEmployeeGone));
    row.setValue(QStringLiteral("EmpId"), values.empId);
    row.setValue(QStringLiteral("PDate"), date);
    row.setValue(QStringLiteral("TypeId"), values.typeId);
    row.setValue(QStringLiteral("PReason"), values.reason);
    row.setValue(QStringLiteral("PDetail"), values.detail);
    if (!row.save())
        return QString();
    tx.commit();
    return row.key().toString();
}

bool remove(DbConn &conn, const QString &id, const ColumnValues &shown)
{
    return removeRow(conn, kRewards, id, shown);
}

} // namespace Rewards

// The descriptions of the kinds of event.

QStringList EventKind::columns() const
{
    return QStringList { QStringLiteral("ID") } + fields + lookedUp;
}

namespace {

QString shownText(const ColumnValues &shown, const QString &column)
{
    for (const ColumnValue &v : shown) {
        if (v.column.compare(column, Qt::CaseInsensitive) == 0)
            return textOf(v.value);
    }
    return QString();
}

} // namespace

namespace Transfers {

const EventKind &kind()
{
    static const EventKind k {
        kTransfers,
        QStringLiteral("TransDate"),
        { QStringLiteral("EmpId"), QStringLiteral("OrgDepId"), QStringLiteral("NewDepId"),
            QStringLiteral("Title"), QStringLiteral("Reason"), QStringLiteral("TransDate") },
        { QStringLiteral("BadgeID"), QStringLiteral("EmpName"), QStringLiteral("OrgDepName"),
            QStringLiteral("NewDepName") },
        false,
        false,
        [](DbConn &conn, RowSet &rows, const EventFilter &) { openList(conn, rows); },
        [](DbConn &conn, const QString &id, const ColumnValues &shown) {
            // A transfer another desk deleted already leaves the list as well; its employee
            // stays where that desk left it.
            return remove(conn, id, shownText(shown, QStringLiteral("EmpId")),
                       shownText(shown, QStringLiteral("OrgDepId")))
                == Removal::Deleted;
        },
    };
    return k;
}

} // namespace Transfers

namespace Evaluations {

const EventKind &kind()
{
    static const EventKind k {
        kEvaluations,
        QStringLiteral("EvaDate"),
        { QStringLiteral("EmpId"), QStringLiteral("EvaDate"), QStringLiteral("Subject"),
            QStringLiteral("Result"), QStringLiteral("Score"), QStringLiteral("EvaEmpId") },
        { QStringLiteral("BadgeID"), QStringLiteral("EmpName"), QStringLiteral("EvaEmpName") },
        true,
        true,
        [](DbConn &conn, RowSet &rows, const EventFilter &filter) {
            openMonth(conn, rows, filter.month, filter.depId);
        },
        [](DbConn &conn, const QString &id, const ColumnValues &shown) {
            return remove(conn, id, shown);
        },
    };
    return k;
}

} // namespace Evaluations

namespace Rewards {

const EventKind &kind()
{
    static const EventKind k {
        kRewards,
        QStringLiteral("PDate"),
        { QStringLiteral("EmpId"), QStringLiteral("PDate"), QStringLiteral("TypeId"),
            QStringLiteral("PReason"), QStringLiteral("PDetail") },
        { QStringLiteral("BadgeID"), QStringLiteral("EmpName"), QStringLiteral("PTypeName") },
        true,
        false,
        [](DbConn &conn, RowSet &rows, const EventFilter &filter) {
            openMonth(conn, rows, filter.month);
        },
        [](DbConn &conn, const QString &id, const ColumnValues &shown) {
            return remove(conn, id, shown);
        },
    };
    return k;
}

} // namespace Rewards

} // namespace tess
