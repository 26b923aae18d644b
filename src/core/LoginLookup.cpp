/*
 * Does the database work around a login: finds the account, turns an old plain password into a
 * hash and clears the failure count. Errors of the lookup reach the caller, while the two steps
 * that follow a successful login catch DbError, so a refused write does not undo the login.
 */
#include "LoginLookup.h"

#include "Passwords.h"
#include "data/ChangeLog.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/LoginFailures.h"
#include "data/TableRecord.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <QCoreApplication>
#include <pwd.h>
#include <unistd.h>

namespace tess {

bool lookUpLoginUser(DbConn &conn, const QString &typedName, LoginUser *out)
{
    // The LEFT JOIN keeps an account whose EmpId is NULL or matches no employee; an inner join
    // would drop its row, and the account would seem not to exist.
    QSqlQuery q = conn.run(QStringLiteral("SELECT u.UserName, u.UserPwd, u.EmpId, e.EmpName "
                                          "FROM Users u LEFT JOIN Employees e "
                                          "ON e.EmpId = u.EmpId WHERE u.UserName = ?"),
        { typedName });
    // next() is false both for no row and for a failed fetch; only lastError() tells them apart.
    if (!q.next()) {
        if (q.lastError().isValid())
            throw DbError::fromSql(q.lastError());
        return false;
    }
    out->userName = q.value(0).toString();
    out->userPwd = q.value(1).toString();
    out->empId = q.value(2).toString();
    out->empName = q.value(3).toString();
    return true;
}

bool upgradeLegacyPassword(
    DbConn &conn, const QString &storedName, const QString &typedPwd, QString *why)
{
    try {
        // The user is not logged in yet: the change is the user's own.
        ChangeLog::ScopedUser as(conn, storedName);
        // `as` lives until the end of the try block, so save() still runs under the user's name.
        TableRecord user = TableRecord::byKey(
            conn, QStringLiteral("Users"), QStringLiteral("UserName"), storedName);
        user.setValue(QStringLiteral("UserPwd"), HashPassword(typedPwd));
        if (user.save())
            return true;
        *why = QCoreApplication::translate("tess::LoginLookup", "数据库没有改写该用户的记录");
    } catch (const DbError &e) {
        *why = e.text();
    }
    return false;
}

void forgetLoginFailures(DbConn &conn, const QString &storedName)
{
    try {
        LoginFailures::clear(conn, storedName);
    } catch (const DbError &) {
        // The next failure then counts on from there; the user has logged in all the same.
    }
}

LoginPlace loginPlace()
{
    LoginPlace p;
    p.computer = QSysInfo::machineHostName();
    // getpwuid() gives null for a user id without a passwd entry; the bare number, such as 1000,
    // then stands in for the name.
    if (const passwd *pw = ::getpwuid(::getuid()))
        p.systemUser = QString::fromLocal8Bit(pw->pw_name);
    else
        p.systemUser = QString::number(::getuid());
    return p;
}

bool adminHasInitialPassword(DbConn &conn, const QString &initialPassword)
{
    try {
        LoginUser admin;
        if (!lookUpLoginUser(conn, QStringLiteral("Admin"), &admin))
            return false;
        // CheckPassword() takes hashed and plain stored values alike, so the answer holds before
        // and after an upgrade.
        return CheckPassword(admin.userPwd, initialPassword).match;
    } catch (const Error &) {
        // Only the hint depends on it: it is not shown.
        return false;
    }
}

} // namespace tess
