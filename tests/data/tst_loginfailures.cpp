#include "data/ChangeLog.h"
#include "data/LogChain.h"
#include "data/DbConn.h"
#include "data/LoginFailures.h"
#include "data/RowSet.h"
#include "data/SqlRunner.h"
#include "data/Users.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

const QDateTime kStart(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

LoginFailures::Attempt wrongPassword(const QString &typed = QStringLiteral("zhang"))
{
    return { typed, QStringLiteral("zhang"), QStringLiteral("密码错误"), QStringLiteral("desk-7"),
        QStringLiteral("li") };
}

} // namespace

// The accounts' failed logins on both backends: the growing wait, the lock after ten in a
// row, the entries of the change log, and what becomes of the count when the account is
// renamed, deleted or logs in.
class TestLoginFailures : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;

    // The change log's entries of logins, oldest first: "user|key|action|text".
    QStringList entries()
    {
        QStringList out;
        QSqlQuery q = conn.run(QStringLiteral(
            "SELECT UserName, RecordKey, Action, NewValue FROM ChangeLog "
            "WHERE Action IN ('登录失败', '解除锁定') ORDER BY ID"));
        while (q.next())
            out << QStringList { q.value(0).toString(), q.value(1).toString(),
                       q.value(2).toString(), q.value(3).toString() }
                       .join(QLatin1Char('|'));
        return out;
    }

    int rowsOf(const QString &name)
    {
        return conn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM LoginFailures WHERE UserName = ?"), { name })
            .toInt();
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn);
        Seed seed(conn);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.employee(Seed::id(1), QStringLiteral("001"), QStringLiteral("张三"), {}, Seed::id(11));
        seed.user(QStringLiteral("zhang"), QStringLiteral("pw"));
        seed.user(QStringLiteral("Admin"), QStringLiteral("pw"));
    }
    void cleanup() { db.reset(); }

    void delayDoublesUpToItsCap()
    {
        const QList<int> expected { 0, 1, 2, 4, 8, 16, 30, 30, 30, 30, 30 };
        for (int n = 0; n < expected.size(); ++n)
            QCOMPARE(LoginFailures::delayAfter(n), expected.at(n));
        QCOMPARE(LoginFailures::delayAfter(30000), 30);
    }

    // Each failure makes the next check wait its delay from the failure; a try in the wait
    // is told how long is left, and one after it is let through.
    void eachFailureMakesTheNextWait()
    {
        QDateTime t = kStart;
        for (int n = 1; n <= 6; ++n) {
            const LoginFailures::State s = LoginFailures::recordFailure(conn, wrongPassword(), t);
            QCOMPARE(s.failures, n);
            const int delay = LoginFailures::delayAfter(n);
            const LoginFailures::State read = LoginFailures::state(conn, QStringLiteral("zhang"));
            QCOMPARE(read.failures, n);
            QCOMPARE(read.lastFailure, t);
            QVERIFY(!read.lockedUntil.isValid());
            const auto early = LoginFailures::admit(read, t.addMSecs(delay * 1000 - 500));
            QCOMPARE(early.kind, LoginFailures::Admission::Wait);
            QCOMPARE(early.seconds, 1);
            QCOMPARE(LoginFailures::admit(read, t).seconds, delay);
            QCOMPARE(LoginFailures::admit(read, t.addSecs(delay)).kind,
                LoginFailures::Admission::Allowed);
            t = t.addSecs(delay);
        }
        // A time a desk with a fast clock wrote waits no longer than the delay.
        LoginFailures::State ahead;
        ahead.failures = 2;
        ahead.lastFailure = kStart.addSecs(3600);
        QCOMPARE(LoginFailures::admit(ahead, kStart).seconds, 2);
    }

    void tenFailuresInARowLockTheAccount()
    {
        QDateTime t = kStart;
        LoginFailures::State s;
        for (int n = 1; n <= 10; ++n) {
            s = LoginFailures::recordFailure(conn, wrongPassword(), t);
            t = t.addSecs(60);
        }
        const QDateTime tenth = t.addSecs(-60);
        QCOMPARE(s.failures, 10);
        QCOMPARE(s.lockedUntil, tenth.addSecs(15 * 60));
        const LoginFailures::State read = LoginFailures::state(conn, QStringLiteral("zhang"));
        QCOMPARE(read.lockedUntil, tenth.addSecs(15 * 60));
        auto a = LoginFailures::admit(read, tenth.addSecs(14 * 60));
        QCOMPARE(a.kind, LoginFailures::Admission::Locked);
        QCOMPARE(a.until, tenth.addSecs(15 * 60));
        QVERIFY(LoginFailures::isLocked(read, tenth.addSecs(15 * 60 - 1)));
        // Over after a quarter of an hour; a further failure locks it again.
        QCOMPARE(LoginFailures::admit(read, tenth.addSecs(15 * 60)).kind,
            LoginFailures::Admission::Allowed);
        const QDateTime later = tenth.addSecs(20 * 60);
        s = LoginFailures::recordFailure(conn, wrongPassword(), later);
        QCOMPARE(s.failures, 11);
        QCOMPARE(LoginFailures::admit(s, later.addSecs(60)).kind, LoginFailures::Admission::Locked);
        QVERIFY(entries().last().endsWith(
            QStringLiteral("密码错误（连续第 11 次）；计算机：desk-7；操作系统用户：li；账户锁定 15 分钟")));
    }

    // Who tried which account, when and from where; a name that is no account is logged too
    // and counts nowhere.
    void everyFailureIsAnEntryOfTheLog()
    {
        LoginFailures::recordFailure(conn, wrongPassword(QStringLiteral("ZHANG")), kStart);
        LoginFailures::recordFailure(conn,
            { QStringLiteral("nobody"), QString(), QStringLiteral("用户名不存在"),
                QStringLiteral("desk-7"), QStringLiteral("li") },
            kStart.addSecs(5));
        QCOMPARE(entries(),
            (QStringList {
                QStringLiteral("ZHANG|zhang|登录失败|密码错误（连续第 1 次）；计算机：desk-7；"
                               "操作系统用户：li"),
                QStringLiteral("nobody|nobody|登录失败|用户名不存在；计算机：desk-7；"
                               "操作系统用户：li") }));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT MIN(ChangeTime) FROM ChangeLog "
                                            "WHERE Action = '登录失败'"))
                     .toString(),
            QStringLiteral("2026-12-01 09:00:00.000"));
        QCOMPARE(rowsOf(QStringLiteral("nobody")), 0);
        // They are links of the log's chain like every other entry.
        const LogChain::Verdict chain = LogChain::verify(conn);
        QVERIFY2(chain.whole, qPrintable(chain.text));
        // The log window lists them under the accounts' table.
        RowSet rows;
        ChangeLog::Filter f;
        f.table = QStringLiteral("Users");
        f.user = QStringLiteral("nobody");
        ChangeLog::list(conn, f, rows, 10);
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.value(0, QStringLiteral("操作")).toString(), QStringLiteral("登录失败"));
    }

    // Lifting the lock forgets the failures and is logged with who lifted it; an account
    // without failures has nothing to lift and nothing is written.
    void unlockForgetsTheFailures()
    {
        for (int n = 0; n < 10; ++n)
            LoginFailures::recordFailure(conn, wrongPassword(), kStart.addSecs(n));
        conn.setActingUser(QStringLiteral("Admin"));
        const LoginFailures::State before
            = LoginFailures::unlock(conn, QStringLiteral("zhang"), kStart.addSecs(60));
        QCOMPARE(before.failures, 10);
        QVERIFY(LoginFailures::isLocked(before, kStart.addSecs(60)));
        QCOMPARE(rowsOf(QStringLiteral("zhang")), 0);
        QCOMPARE(LoginFailures::admit(LoginFailures::state(conn, QStringLiteral("zhang")),
                     kStart.addSecs(60))
                     .kind,
            LoginFailures::Admission::Allowed);
        QCOMPARE(entries().last(), QStringLiteral("Admin|zhang|解除锁定|清除连续 10 次登录失败，解除锁定"));
        const int count = entries().size();
        QCOMPARE(LoginFailures::unlock(conn, QStringLiteral("zhang"), kStart).failures, 0);
        QCOMPARE(entries().size(), count);
    }

    // The count belongs to the account: it follows a rename and goes with a deletion, so a new
    // account of an old name starts afresh.
    void countFollowsTheAccount()
    {
        LoginFailures::recordFailure(conn, wrongPassword(), kStart);
        {
            Transaction tx(conn);
            TableRecord a = Users::account(conn, QStringLiteral("zhang"));
            a.setValue(QStringLiteral("UserName"), QStringLiteral("zhang3"));
            QCOMPARE(Users::change(conn, a), Users::Saved::Written);
            tx.commit();
        }
        QCOMPARE(rowsOf(QStringLiteral("zhang")), 0);
        QCOMPARE(LoginFailures::state(conn, QStringLiteral("zhang3")).failures, 1);
        QVERIFY(Users::remove(conn, QStringLiteral("zhang3")));
        QCOMPARE(rowsOf(QStringLiteral("zhang3")), 0);

        // A row left under a name (written before this program kept them in step) gives way
        // to a new account of that name.
        conn.exec(QStringLiteral("INSERT INTO LoginFailures (UserName, Failures, LastFailure) "
                                 "VALUES ('wang', 4, '2026-12-01 09:00:00.000')"));
        QCOMPARE(Users::add(conn, QStringLiteral("wang"), QStringLiteral("x"), Seed::id(11)),
            Users::Saved::Written);
        QCOMPARE(rowsOf(QStringLiteral("wang")), 0);
    }

    // Two desks failing on the same account at once both count.
    void failuresOfTwoDesksBothCount()
    {
        DbConn other(QStringLiteral("other"));
        other.open(db->backend(), db->settings(), db->programDir());
        LoginFailures::recordFailure(conn, wrongPassword(), kStart);
        LoginFailures::recordFailure(other, wrongPassword(), kStart.addSecs(1));
        LoginFailures::recordFailure(conn, wrongPassword(), kStart.addSecs(2));
        QCOMPARE(LoginFailures::state(other, QStringLiteral("zhang")).failures, 3);
        LoginFailures::clear(other, QStringLiteral("zhang"));
        QCOMPARE(LoginFailures::state(conn, QStringLiteral("zhang")).failures, 0);
    }
};

QTEST_MAIN(TestLoginFailures)
#include "tst_loginfailures.moc"
