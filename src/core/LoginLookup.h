#pragma once

#include <QString>

namespace tess {

class DbConn;

// The account a login names: its Users row and the name of its employee.
struct LoginUser
{
    QString userName; // as stored
    QString userPwd; // NULL reads as empty text
    QString empId; // empty when the account has no employee
    QString empName; // empty when there is no such employee
};

// Looks the typed name up (the database's collation decides letter case); false when no
// account has it. The name is a bound value. Throws DbError when the query fails.
bool lookUpLoginUser(DbConn &conn, const QString &typedName, LoginUser *out);

// Replaces a legacy plain password with a hash of it (after a login that matched it).
// Returns false, with the reason in `why`, when the database did not take the new value (a
// read-only database, a rule of the database that refused or skipped the change): the
// password was right all the same, so the login stands.
bool upgradeLegacyPassword(
    DbConn &conn, const QString &storedName, const QString &typedPwd, QString *why);

// After a login that succeeded: the account's failed logins are forgotten. A database that
// does not take it (read-only) leaves the count as it was; the login stands.
void forgetLoginFailures(DbConn &conn, const QString &storedName);

// Where a login is tried: the computer's name and the operating-system user running the
// program (for the change log's entry of a failed login).
struct LoginPlace
{
    QString computer;
    QString systemUser;
};
LoginPlace loginPlace();

// Whether the account "Admin" still has `initialPassword` (the login's hint names it only
// then). False when there is no such account or it cannot be read.
bool adminHasInitialPassword(DbConn &conn, const QString &initialPassword);

} // namespace tess
