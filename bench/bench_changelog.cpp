// The change log's cost. First, 10,000 employee edits saved one at a time, each in its own
// transaction as an editor's OK does: through TableRecord (the edit and its change-log
// entries), and as the same read and UPDATE without any entry, alternating in rounds of
// 100 so both see the same machine. Second, a log of 1,000,000 entries (1,000 employees)
// listed as the change-log window lists it: filtered to one employee (by key, badge or name),
// to a month, to a table, all three at once, and unfiltered (the newest 10,001 entries).
// Runs on SQLite, and on PostgreSQL when TESS_TEST_PG_SERVER names a server ("host,port").
// Usage: bench_changelog [edits] [entries]   (default: 10000 1000000)

#include "core/Const.h"
#include "data/ChangeLog.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/RowSet.h"
#include "data/TableRecord.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

using namespace tess;

namespace {

constexpr int kEmployees = 1000;

QString empId(int i)
{
    return QStringLiteral("2026010100%1").arg(i, 10, 10, QLatin1Char('0'));
}

void addEmployees(DbConn &conn)
{
    Transaction tx(conn);
    conn.exec(QStringLiteral(
        "INSERT INTO Departments (DepId, DepName, UpperId, Describes) VALUES ('1', 'D', '0', '')"));
    for (int i = 0; i < kEmployees; ++i) {
        conn.exec(QStringLiteral("INSERT INTO Employees (EmpId, DepId, BadgeID, EmpName, State, "
                                 "Salary, Memo1) VALUES (?, '1', ?, ?, 1, 3000, '')"),
            { empId(i), QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')),
                QStringLiteral("员工%1").arg(i) });
    }
    tx.commit();
}

// One edit as an editor makes it: read the row, write two columns.
void editLogged(DbConn &conn, int n)
{
    TableRecord r = TableRecord::byKey(
        conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), empId(n % kEmployees));
    // Values of their own, so that every edit changes both columns.
    r.setValue(QStringLiteral("Salary"), 500000 + n);
    r.setValue(QStringLiteral("Memo1"), QStringLiteral("第 %1 次修改（记录）").arg(n));
    r.save();
}

void editUnlogged(DbConn &conn, int n)
{
    conn.read(QStringLiteral("SELECT * FROM Employees WHERE EmpId = ?"), { empId(n % kEmployees) },
        [](QSqlQuery &q) { q.next(); });
    conn.exec(QStringLiteral("UPDATE Employees SET Salary = ?, Memo1 = ? WHERE EmpId = ?"),
        { 3000 + n, QStringLiteral("第 %1 次修改").arg(n), empId(n % kEmployees) });
}

void benchEdits(DbConn &conn, int edits)
{
    const int round = std::min(100, edits);
    qint64 logged = 0;
    qint64 unlogged = 0;
    QElapsedTimer t;
    for (int done = 0; done < edits; done += round) {
        t.start();
        for (int i = 0; i < round; ++i)
            editUnlogged(conn, done + i);
        unlogged += t.nsecsElapsed();
        t.start();
        for (int i = 0; i < round; ++i)
            editLogged(conn, done + i);
        logged += t.nsecsElapsed();
    }
    const int entries = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog")).toInt();
    std::printf("  %d edits without the log: %8.1f ms (%.3f ms each)\n", edits, unlogged / 1e6,
        unlogged / 1e6 / edits);
    std::printf("  %d edits with the log:    %8.1f ms (%.3f ms each), %d entries\n", edits,
        logged / 1e6, logged / 1e6 / edits, entries);
    std::printf("  with / without: %.2f\n", double(logged) / double(unlogged));
}

void fillLog(DbConn &conn, int entries)
{
    QElapsedTimer t;
    t.start();
    constexpr int kPerStatement = 100;
    QStringList marks;
    for (int i = 0; i < kPerStatement; ++i)
        marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Each entry keeps its employee's badge and name, as the program writes them.
    const QString sql = QStringLiteral("INSERT INTO ChangeLog (ChangeTime, UserName, TableName, "
                                       "RecordKey, EmpId, Action, ColumnName, OldValue, "
                                       "NewValue, BadgeID, EmpName) VALUES ")
        + marks.join(QStringLiteral(", "));
    // A quarter of them write the employee's badge or name, as its insert, a rename or its
    // delete does.
    const QStringList columns = { QStringLiteral("Salary"), QStringLiteral("Memo1"),
        QStringLiteral("Mobile"), QStringLiteral("BadgeID"), QStringLiteral("Title"),
        QStringLiteral("Phone"), QStringLiteral("Address"), QStringLiteral("EmpName") };
    int n = 0;
    while (n < entries) {
        Transaction tx(conn);
        for (int s = 0; s < 100 && n < entries; ++s) {
            QVariantList params;
            for (int i = 0; i < kPerStatement; ++i, ++n) {
                const QString emp = empId(n % kEmployees);
                const QString badge = QStringLiteral("B%1").arg(n % kEmployees, 5, 10, QLatin1Char('0'));
                const QString name = QStringLiteral("员工%1").arg(n % kEmployees);
                const QString column = columns.at(n % columns.size());
                const QString value = column == QLatin1String("BadgeID") ? badge
                    : column == QLatin1String("EmpName")                 ? name
                                                                         : QString::number(n);
                params << QStringLiteral("2026-%1-01 08:00:00.000")
                              .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                       << QStringLiteral("clerk%1").arg(n % 7) << QStringLiteral("Employees") << emp
                       << emp << QStringLiteral("修改") << column << value << value << badge << name;
            }
            conn.exec(sql, params);
        }
        tx.commit();
    }
    std::printf("  filled %d entries in %.1f s\n", n, t.elapsed() / 1000.0);
}

double medianMs(const std::function<void()> &f, int runs)
{
    QVector<double> times;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        f();
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void benchList(DbConn &conn)
{
    RowSet rows;
    struct Case
    {
        const char *what;
        ChangeLog::Filter filter;
    };
    ChangeLog::Filter byKey;
    byKey.empId = empId(417);
    ChangeLog::Filter byBadge;
    byBadge.employee = QStringLiteral("B00417");
    ChangeLog::Filter byName;
    byName.employee = QStringLiteral("员工417");
    ChangeLog::Filter byNobody;
    byNobody.employee = QStringLiteral("无此人");
    ChangeLog::Filter byMonth;
    byMonth.from = QDate(2026, 3, 1);
    byMonth.to = QDate(2026, 3, 31);
    ChangeLog::Filter byTable;
    byTable.table = QStringLiteral("Employees");
    ChangeLog::Filter byAll = byBadge;
    byAll.from = byMonth.from;
    byAll.to = byMonth.to;
    byAll.table = byTable.table;
    const Case cases[] = {
        { "one employee by key", byKey },
        { "one employee by badge", byBadge },
        { "one employee by name", byName },
        { "a badge no entry kept", byNobody },
        { "one month", byMonth },
        { "one table", byTable },
        { "badge, month and table", byAll },
        { "no filter", ChangeLog::Filter() },
    };
    for (const Case &c : cases) {
        const double ms = medianMs([&] { ChangeLog::list(conn, c.filter, rows, 10001); }, 9);
        std::printf("  %-24s %6d entries in %7.1f ms (median of 9)\n", c.what, rows.count(), ms);
    }
}

void runOn(Backend backend, int edits, int entries)
{
    qputenv("TESS_TEST_BACKEND", backend == Backend::Sqlite ? "sqlite" : "postgresql");
    std::printf("%s\n", backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
    DbConn conn(QStringLiteral("bench"));
    test::TestDatabase db(conn);
    conn.setActingUser(QStringLiteral("clerk"));
    addEmployees(conn);
    benchEdits(conn, edits);
    fillLog(conn, entries);
    conn.exec(backend == Backend::Sqlite ? QStringLiteral("ANALYZE")
                                         : QStringLiteral("ANALYZE ChangeLog"));
    benchList(conn);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int edits = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int entries = argc > 2 ? QByteArray(argv[2]).toInt() : 1000000;
    try {
        runOn(Backend::Sqlite, edits, entries);
        if (!qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER"))
            runOn(Backend::PostgreSql, edits, entries);
        else
            std::printf("PostgreSQL: skipped (TESS_TEST_PG_SERVER names no server)\n");
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_changelog: %s\n", e.what());
        return 1;
    }
    return 0;
}
