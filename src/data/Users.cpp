#include "Users.h"

#include <QCoreApplication>

#include "DbConn.h"
#include "Error.h"
#include "LoginFailures.h"
#include "RowSet.h"
#include "TableRecord.h"
#include "TextValue.h"

#include <optional>

namespace tess {
namespace Users {

namespace {

const QString kUsersTable = QStringLiteral("Users");
const QString kUserName = QStringLiteral("UserName");

// Whether an account other than `ownName` is called `userName` (an account renamed to its
// own name in another letter case does not clash with itself).
bool nameTakenByOther(DbConn &conn, const QString &userName, const QString &ownName)
{
    if (ownName.isEmpty())
        return nameTaken(conn, userName);
    return conn.scalar(QStringLiteral("SELECT COUNT(*) AS s_count FROM Users "
                                      "WHERE UserName = ? AND UserName <> ?"),
                   { userName, ownName })
               .toInt()
        > 0;
}

// Runs `write` so that a refusal by the name key or the one-account-per-employee index is
// told apart: inside a transaction the write gets a savepoint of its own, so that the
// transaction is still usable (on PostgreSQL) for the look-up that says which rule refused.
template <class F>
Saved refusable(DbConn &conn, const QString &userName, const QString &ownName, F write)
{
    const bool inTx = conn.inTransaction();
    if (inTx)
        conn.exec(QStringLiteral("SAVEPOINT tess_user_row"));
    bool written = false;
    try {
        written = write();
    } catch (const DbError &e) {
        if (!e.isUniqueViolation())
            throw;
        if (inTx)
            conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT tess_user_row"));
        return nameTakenByOther(conn, userName, ownName) ? Saved::NameTaken : Saved::EmployeeTaken;
    }
    if (inTx)
        conn.exec(QStringLiteral("RELEASE SAVEPOINT tess_user_row"));
    return written ? Saved::Written : Saved::Missing;
}

// Holds the employee an account is given (none: nothing to hold), in the transaction of the
// write, which is opened for it when none is. Error, with nothing written, when another desk
// deleted the employee meanwhile.
template <class F> Saved forEmployee(DbConn &conn, const QVariant &empId, F write)
{
    std::optional<Transaction> tx;
    if (!conn.inTransaction())
        tx.emplace(conn);
    const QString id = textOf(empId);
    if (!id.isEmpty() && !TableRecord::forKey(conn, QStringLiteral("Employees"), id).hold())
        throw Error(employeeGoneText());
    const Saved outcome = write();
    if (tx && outcome == Saved::Written)
        tx->commit();
    return outcome;
}

} // namespace

QString employeeGoneText()
{
    return QCoreApplication::translate(
        "Users", "所选使用人已不存在（可能已被其他用户删除），没有保存；请重新选择员工");
}

bool isAdmin(const QString &userName)
{
    return userName.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0;
}

void openList(DbConn &conn, RowSet &rows)
{
    rows.open(conn,
        QStringLiteral("SELECT u.*, e.EmpName, d.DepName FROM Users u "
                       "LEFT JOIN Employees e ON u.EmpId = e.EmpId "
                       "LEFT JOIN Departments d ON e.DepId = d.DepId "
                       "ORDER BY u.UserName"));
}

bool nameTaken(DbConn &conn, const QString &userName)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) AS s_count FROM Users WHERE UserName = ?"),
                   { userName })
               .toInt()
        > 0;
}

bool employeeHasAccount(DbConn &conn, const QString &empId)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) AS s_count FROM Users WHERE EmpId = ?"),
                   { empId })
               .toInt()
        > 0;
}

QString departmentOf(DbConn &conn, const QString &empId)
{
    return textOf(conn.scalar(QStringLiteral("SELECT d.DepName FROM Departments d, Employees e "
                                             "WHERE d.DepId = e.DepId AND e.EmpId = ?"),
        { empId }));
}

Saved add(DbConn &conn, const QString &userName, const QString &storedPwd, const QString &empId)
{
    TableRecord row = TableRecord::newRow(conn, kUsersTable);
    row.setValue(kUserName, userName);
    row.setValue(QStringLiteral("UserPwd"), storedPwd);
    row.setValue(QStringLiteral("EmpId"), empId);
    return forEmployee(conn, empId, [&] {
        const Saved saved = refusable(conn, userName, QString(), [&] { return row.save(); });
        // A new account starts without failures, whatever an account of that name left.
        if (saved == Saved::Written)
            LoginFailures::removed(conn, userName);
        return saved;
    });
}

TableRecord account(DbConn &conn, const QString &userName)
{
    return TableRecord::byKey(conn, kUsersTable, kUserName, userName);
}

Saved change(DbConn &conn, TableRecord &account)
{
    if (!account.exists())
        return Saved::Missing;
    // An employee kept as it was may have been deleted since: that is left as it is.
    const QVariant empId = account.value(QStringLiteral("EmpId"));
    const bool newEmployee
        = textOf(empId) != textOf(account.loadedValue(QStringLiteral("EmpId")));
    const QString oldName = account.key().toString();
    const QString newName = account.value(kUserName).toString();
    return forEmployee(conn, newEmployee ? empId : QVariant(), [&] {
        const Saved saved
            = refusable(conn, newName, oldName, [&] { return account.save(); });
        // The failed logins follow the account to its new name.
        if (saved == Saved::Written)
            LoginFailures::renamed(conn, oldName, newName);
        return saved;
    });
}

bool remove(DbConn &conn, const QString &userName, const ColumnValues &shown)
{
    TableRecord row = account(conn, userName);
    if (!row.exists())
        return false;
    for (const ColumnValue &v : shown)
        row.expect(v.column, v.value);
    if (!row.remove())
        return false;
    LoginFailures::removed(conn, userName);
    return true;
}

} // namespace Users
} // namespace tess
