/*
 * Keeps the failed logins in a row of each account in one database row, and works out from it
 * whether the next try must wait or is locked out. recordFailure() raises the count and writes the
 * log entry together; state() reads the row, and admit() decides from that State alone, without
 * the database. No row means no failures, so forgetting them is a delete, which unlock(),
 * renamed() and removed() do through clear(). A lock that runs out leaves the count as it was.
 */
#include "LoginFailures.h"

#include "ChangeLog.h"
#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "Schema.h"
#include "SqlRunner.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tess {
namespace LoginFailures {

namespace {

// Times are stored as text in this form, written by timeText() and read back by timeOf(). Changing
// it would leave the times already stored unreadable.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

QString table()
{
    return QLatin1String(Schema::kLoginFailureTable);
}

QString timeText(const QDateTime &t)
{
    return t.toUTC().toString(kTimeFormat);
}

QDateTime timeOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    QDateTime t = QDateTime::fromString(v.toString(), kTimeFormat);
    // Declares the parsed clock reading to be UTC, as timeText() wrote it, without shifting it.
    t.setTimeSpec(Qt::UTC);
    return t;
}

// The account's row, locked until the commit on a server (the embedded file is locked by the
// transaction's begin).
bool readRow(DbConn &conn, const QString &userName, State *out, QString *stored, bool lock)
{
    QSqlQuery q = conn.run(QStringLiteral("SELECT UserName, Failures, LastFailure, LockedUntil "
                                          "FROM %1 WHERE UserName = ?%2")
                               .arg(table(), lock ? conn.dialect().lockRowsClause() : QString()),
        { userName });
    // next() is false both for a missing row and for a failed query; only the error tells them
    // apart. A failure taken for a missing row would let the account in with a count of 0.
    if (!q.next()) {
        if (q.lastError().isValid())
            throw conn.dialect().failure(q.lastError());
        *out = {};
        return false;
    }
    if (stored)
        *stored = q.value(0).toString();
    out->failures = q.value(1).toInt();
    out->lastFailure = timeOf(q.value(2));
    out->lockedUntil = timeOf(q.value(3));
    return true;
}

State countFailure(DbConn &conn, const Attempt &a, const QDateTime &now)
{
    State s;
    // A name without an account gets no row. The count stays 0, and entryText() then leaves it
    // out.
    if (a.account.isEmpty())
        return s;
    // Read with the lock, so that two desks failing on one account count one after the other and
    // neither overwrites the other's failure.
    const bool present = readRow(conn, a.account, &s, nullptr, true);
    // The count stops at 30000 instead of growing without end.
    s.failures = qMin(s.failures + 1, 30000);
    s.lastFailure = now;
    // At kLockAfter and above, each failure sets a new end: the 10th locks for 15 minutes, and an
    // 11th after that locks for 15 more.
    if (s.failures >= kLockAfter)
        s.lockedUntil = now.addSecs(kLockMinutes * 60);
    // Without a lock a null of string type is bound, which timeOf() reads back as an invalid time.
    const QVariant until = s.lockedUntil.isValid() ? QVariant(timeText(s.lockedUntil))
                                                   : QVariant(QMetaType(QMetaType::QString));
    if (present)
        conn.exec(QStringLiteral("UPDATE %1 SET Failures = ?, LastFailure = ?, LockedUntil = ? "
                                 "WHERE UserName = ?")
                      .arg(table()),
            { s.failures, timeText(now), until, a.account });
    else
        conn.exec(QStringLiteral("INSERT INTO %1 (UserName, Failures, LastFailure, LockedUntil) "
                                 "VALUES (?, ?, ?, ?)")
                      .arg(table()),
            { a.account, s.failures, timeText(now), until });
    return s;
}

QString entryText(const Attempt &a, const State &s)
{
    QString text = a.reason;
    if (s.failures > 0)
        text += QStringLiteral("（连续第 %1 次）").arg(s.failures);
    text += QStringLiteral("；计算机：%1；操作系统用户：%2")
                .arg(a.computer.isEmpty() ? QStringLiteral("（未知）") : a.computer,
                    a.systemUser.isEmpty() ? QStringLiteral("（未知）") : a.systemUser);
    if (s.failures >= kLockAfter)
        text += QStringLiteral("；账户锁定 %1 分钟").arg(kLockMinutes);
    return text;
}

} // namespace

// Five failures give 1 << 4 = 16 s; six would give 32 s and get the 30 s limit. Counts above 5
// skip the shift, which would overflow for large ones.
int delayAfter(int failures)
{
    if (failures <= 0)
        return 0;
    // 1, 2, 4, … doubling, at most kLongestDelay.
    return failures > 5 ? kLongestDelay : qMin(1 << (failures - 1), kLongestDelay);
}

State state(DbConn &conn, const QString &userName)
{
    State s;
    readRow(conn, userName, &s, nullptr, false);
    return s;
}

bool isLocked(const State &s, const QDateTime &now)
{
    return s.lockedUntil.isValid() && s.lockedUntil > now;
}

Admission admit(const State &s, const QDateTime &now)
{
    Admission a;
    if (isLocked(s, now)) {
        a.kind = Admission::Locked;
        a.until = qMin(s.lockedUntil, now.addSecs(kLockMinutes * 60));
        return a;
    }
    const int delay = delayAfter(s.failures);
    if (delay == 0 || !s.lastFailure.isValid())
        return a;
    const qint64 waitedMs = s.lastFailure.msecsTo(now);
    // After 4 failures the delay is 8 s; with 2.5 s waited, 5500 ms are left. If the stored time
    // lies ahead of `now`, waitedMs is negative and qMin holds the wait at the full 8 s.
    const qint64 leftMs = qMin(qint64(delay) * 1000, qint64(delay) * 1000 - waitedMs);
    if (leftMs <= 0)
        return a;
    a.kind = Admission::Wait;
    // Rounded up, so 5500 ms become 6 s and a remainder under a second does not show as 0.
    a.seconds = int((leftMs + 999) / 1000);
    return a;
}

State recordFailure(DbConn &conn, const Attempt &a, const QDateTime &now)
{
    // Two desks failing on one new account at once: the second insert meets the first's
    // row and the whole failure is written again on top of it.
    for (int attempt = 0;; ++attempt) {
        try {
            Transaction tx(conn);
            const State s = countFailure(conn, a, now);
            ChangeLog::recordEvent(conn,
                { now, a.typedName, QStringLiteral("Users"),
                    a.account.isEmpty() ? a.typedName : a.account, QStringLiteral("登录失败"),
                    entryText(a, s) });
            tx.commit();
            return s;
        } catch (const DbError &e) {
            // Tried again once, and only for a row that another desk inserted first: the second
            // round finds that row and updates it. Other errors, or a second collision, go to the
            // caller.
            if (!e.isUniqueViolation() || attempt > 0)
                throw;
        }
    }
}

void clear(DbConn &conn, const QString &userName)
{
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE UserName = ?").arg(table()), { userName });
}

State unlock(DbConn &conn, const QString &userName, const QDateTime &now)
{
    Transaction tx(conn);
    State before;
    QString stored;
    // Leaves before the commit: without a row there is nothing to lift and no entry to write.
    if (!readRow(conn, userName, &before, &stored, true))
        return before;
    // Deletes and logs under the name as the row holds it, not as the caller spelled it.
    clear(conn, stored);
    ChangeLog::recordEvent(conn,
        { now, conn.actingUser(), QStringLiteral("Users"), stored, QStringLiteral("解除锁定"),
            QStringLiteral("清除连续 %1 次登录失败%2")
                .arg(before.failures)
                .arg(isLocked(before, now) ? QStringLiteral("，解除锁定") : QString()) });
    tx.commit();
    return before;
}

void renamed(DbConn &conn, const QString &oldName, const QString &newName)
{
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    // A row the new name had (of an account deleted before) gives way to the account's own.
    clear(conn, newName);
    // An account without failures has no row, and the update then changes nothing.
    conn.exec(QStringLiteral("UPDATE %1 SET UserName = ? WHERE UserName = ?").arg(table()),
        { newName, oldName });
}

void removed(DbConn &conn, const QString &userName)
{
    clear(conn, userName);
}

} // namespace LoginFailures
} // namespace tess
