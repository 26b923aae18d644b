#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

class DbConn;

// Failed logins per account, kept in the database so that every desk and every start of the
// program sees them: after each failure in a row the account waits before its password is
// checked again (1 s, 2 s, 4 s … at most kLongestDelay), and after kLockAfter failures in a
// row it is locked for kLockMinutes (each further failure locks it again). A login that
// succeeds, or "Admin" lifting the lock in the user manager, starts the count afresh. Every
// failed login, of a name that is not an account too, is an entry of the change log. Times
// are the caller's clock, in UTC.
namespace LoginFailures {

constexpr int kLongestDelay = 30; // seconds
constexpr int kLockAfter = 10;
constexpr int kLockMinutes = 15;

// The wait, in seconds, after `failures` failures in a row (0 for none).
int delayAfter(int failures);

struct State
{
    int failures = 0;
    QDateTime lastFailure; // invalid when there was none
    QDateTime lockedUntil; // invalid when the account was never locked
};

// The failures of account `userName`: the name as Users stores it (the login's look-up and
// the user manager's list give it), compared exactly.
State state(DbConn &conn, const QString &userName);

// Whether the password of an account in `state` may be checked at `now`.
struct Admission
{
    enum Kind { Allowed, Wait, Locked };
    Kind kind = Allowed;
    int seconds = 0; // Wait: how long still, rounded up
    QDateTime until; // Locked: until when
};
// A time stored by a desk whose clock runs ahead counts from `now`: no wait is longer than
// its delay and no lock longer than kLockMinutes.
Admission admit(const State &state, const QDateTime &now);

// Who tried which account, and where.
struct Attempt
{
    QString typedName; // as typed
    QString account; // the account's stored name; empty when no account has the name
    QString reason; // "用户名不存在", "密码错误"
    QString computer; // the desk's computer name
    QString systemUser; // the operating-system user running the program
};

// Records a failed login in one transaction: the account's count and time (and its lock
// after kLockAfter failures in a row) and the change log's entry. Returns the account's
// state after it (failures 0 when no account has the name). Throws DbError.
State recordFailure(DbConn &conn, const Attempt &attempt, const QDateTime &now);

// After a login that succeeded: the account's failures are forgotten (no entry).
void clear(DbConn &conn, const QString &userName);

// Lifts the lock of `userName` and forgets its failures, with an entry naming the
// connection's acting user. Returns the state before (failures 0: there was nothing to lift,
// and nothing is written).
State unlock(DbConn &conn, const QString &userName, const QDateTime &now);

// The account was renamed or deleted: its failures follow the new name, or go.
void renamed(DbConn &conn, const QString &oldName, const QString &newName);
void removed(DbConn &conn, const QString &userName);

// Whether `state` is locked at `now`.
bool isLocked(const State &state, const QDateTime &now);

} // namespace LoginFailures
} // namespace tess
