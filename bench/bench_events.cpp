// The personnel event lists: one month of evaluations (with and without the department
// filter), one month of rewards and punishments, and the whole transfer list, each next to
// its bare statement in the same run (the same SELECT, every value read, no row set). The
// tables hold `size` evaluations and `size` rewards spread over 20 years and 5,000 employees
// in 50 departments, and 100,000 transfers. Besides an ordinary month, a probe month holds
// exactly 1,000 evaluations and 1,000 rewards whatever the size, so its time shows whether a
// month costs the month's rows or the table's. The plans of the month statements are printed.
// Runs on SQLite, and on PostgreSQL when TESS_TEST_PG_SERVER names a server ("host,port").
// Usage: bench_events [sizes...]   (default: 100000 1000000)

#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/RowSet.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tess;

namespace {

constexpr int kEmployees = 5000;
constexpr int kDepartments = 50;
constexpr int kTransfers = 100000;
constexpr int kProbeRows = 1000;
const QDate kProbeMonth(2025, 6, 1); // after the 20 generated years

// The rows are made by the server itself (a series of numbers), so that a million of them
// take seconds; every value is derived from the row number, the same on both backends.
struct Generator
{
    DbConn &conn;
    bool pg;

    QString series(int n) const
    {
        return pg ? QStringLiteral("generate_series(0::bigint, %1) AS s(i)").arg(n - 1)
                  : QStringLiteral("(WITH RECURSIVE r(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM "
                                   "r WHERE i < %1) SELECT i FROM r) s")
                        .arg(n - 1);
    }
    // A 20-digit key: `prefix` (4 digits) and the number, zero-padded.
    QString key(const QString &prefix, const QString &number) const
    {
        return pg ? QStringLiteral("'%1' || lpad((%2)::text, 16, '0')").arg(prefix, number)
                  : QStringLiteral("'%1' || printf('%016d', %2)").arg(prefix, number);
    }
    // The date `days` after 1 January 2000, as a date (text on SQLite) or as "yyyy-mm-dd".
    QString date(const QString &days, bool asText) const
    {
        if (pg) {
            const QString d = QStringLiteral("(DATE '2000-01-01' + (%1)::int)").arg(days);
            return asText ? QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(d) : d;
        }
        return QStringLiteral("date('2000-01-01', '+' || (%1) || ' days')").arg(days);
    }
    QString probeDate(const QString &dayIndex) const
    {
        return pg ? QStringLiteral("(DATE '2025-06-01' + (%1)::int)").arg(dayIndex)
                  : QStringLiteral("date('2025-06-01', '+' || (%1) || ' days')").arg(dayIndex);
    }

    void run(const QString &sql) const { conn.exec(sql); }

    void people() const
    {
        run(QStringLiteral(
            "INSERT INTO Departments (DepId, DepName, UpperId, Describes) SELECT %1, "
            "'部门' || i, '0', '' FROM %2")
                .arg(key(QStringLiteral("2000"), QStringLiteral("i")), series(kDepartments)));
        run(QStringLiteral("INSERT INTO Employees (EmpId, DepId, BadgeID, EmpName, State, Title, "
                           "UpperId) SELECT %1, %2, 'B' || i, '员工' || i, 1, '', '' FROM %3")
                .arg(key(QStringLiteral("1000"), QStringLiteral("i")),
                    key(QStringLiteral("2000"), QStringLiteral("i % %1").arg(kDepartments)),
                    series(kEmployees)));
    }

    void events(int n) const
    {
        const QString emp
            = key(QStringLiteral("1000"), QStringLiteral("(i * 7919) % %1").arg(kEmployees));
        const QString evaEmp
            = key(QStringLiteral("1000"), QStringLiteral("(i * 104723) % %1").arg(kEmployees));
        const QString day = date(QStringLiteral("(i * 104729) % 7305"), false);
        run(QStringLiteral(
            "INSERT INTO Evaluation (ID, EmpId, EvaDate, Subject, Result, Score, "
            "EvaEmpId) SELECT %1, %2, %3, '考评' || i, '良好', 1 + i % 100, %4 FROM %5")
                .arg(
                    key(QStringLiteral("3000"), QStringLiteral("i")), emp, day, evaEmp, series(n)));
        run(QStringLiteral("INSERT INTO Prize (ID, EmpId, PDate, TypeId, PReason, PDetail) SELECT "
                           "%1, %2, %3, i % 2, '原因' || i, '' FROM %4")
                .arg(key(QStringLiteral("4000"), QStringLiteral("i")), emp, day, series(n)));
        // The probe month: the same number of rows at every size.
        run(QStringLiteral("INSERT INTO Evaluation (ID, EmpId, EvaDate, Subject, Result, Score, "
                           "EvaEmpId) SELECT %1, %2, %3, '探测' || i, '', 50, %4 FROM %5")
                .arg(key(QStringLiteral("3900"), QStringLiteral("i")), emp,
                    probeDate(QStringLiteral("i % 30")), evaEmp, series(kProbeRows)));
        run(QStringLiteral("INSERT INTO Prize (ID, EmpId, PDate, TypeId, PReason, PDetail) SELECT "
                           "%1, %2, %3, 0, '探测' || i, '' FROM %4")
                .arg(key(QStringLiteral("4900"), QStringLiteral("i")), emp,
                    probeDate(QStringLiteral("i % 30")), series(kProbeRows)));
    }

    void transfers() const
    {
        run(QStringLiteral("INSERT INTO DepTrans (ID, EmpId, OrgDepId, NewDepId, Title, Reason, "
                           "TransDate) SELECT %1, %2, %3, %4, '职务', '原因', %5 FROM %6")
                .arg(key(QStringLiteral("5000"), QStringLiteral("i")),
                    key(QStringLiteral("1000"), QStringLiteral("(i * 7919) % %1").arg(kEmployees)),
                    key(QStringLiteral("2000"), QStringLiteral("i % %1").arg(kDepartments)),
                    key(QStringLiteral("2000"), QStringLiteral("(i + 1) % %1").arg(kDepartments)),
                    date(QStringLiteral("(i * 104729) % 7305"), true), series(kTransfers)));
    }
};

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

struct Timing
{
    double ms;
    int rows;
};

// Runs `f` once to warm up, then 7 times; the median.
Timing timed(const std::function<int()> &f)
{
    f();
    QVector<double> runs;
    int rows = 0;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        rows = f();
        runs.append(t.nsecsElapsed() / 1e6);
    }
    return { median(runs), rows };
}

// The bare statement: the same SELECT with the same parameters, every value of every row
// read, nothing kept.
int bare(DbConn &conn, const QString &sql, const QVariantList &params)
{
    QSqlQuery q = conn.run(sql, params);
    const int columns = q.record().count();
    int rows = 0;
    qsizetype size = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            size += q.value(c).toString().size();
        ++rows;
    }
    Q_UNUSED(size)
    return rows;
}

const QString kEvaSql = QStringLiteral(
    "SELECT c.*, e.BadgeID, e.EmpName, e1.EmpName AS EvaEmpName "
    "FROM Employees e, Evaluation c, Employees e1 "
    "WHERE c.EmpId = e.EmpId AND c.EvaEmpId = e1.EmpId AND c.EvaDate >= ? AND c.EvaDate < ?");
const QString kPrizeSql = QStringLiteral(
    "SELECT p.*, e.BadgeID, e.EmpName, "
    "CASE WHEN p.TypeId = 0 THEN '奖励' ELSE '惩罚' END AS PTypeName "
    "FROM Prize p, Employees e WHERE p.EmpId = e.EmpId AND p.PDate >= ? AND p.PDate < ? "
    "ORDER BY p.PDate DESC");
const QString kTransSql = QStringLiteral(
    "SELECT t.*, e.BadgeID, e.EmpName, d.DepName AS OrgDepName, d1.DepName AS NewDepName "
    "FROM DepTrans t, Employees e, Departments d, Departments d1 "
    "WHERE t.EmpId = e.EmpId AND t.OrgDepId = d.DepId AND t.NewDepId = d1.DepId "
    "ORDER BY t.TransDate DESC");

void printPlan(
    DbConn &conn, bool pg, const char *title, const QString &sql, const QVariantList &params)
{
    std::printf("  plan of %s:\n", title);
    if (!pg) {
        QSqlQuery q = conn.run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        while (q.next())
            std::printf("    %s\n", qPrintable(q.value(3).toString()));
        return;
    }
    // The server does not prepare EXPLAIN: the benchmark's own constants go in as literals.
    QString text = sql;
    for (const QVariant &p : params) {
        const QString literal = p.typeId() == QMetaType::QDate
            ? QStringLiteral("DATE '%1'").arg(p.toDate().toString(Qt::ISODate))
            : QStringLiteral("'%1'").arg(p.toString());
        text.replace(text.indexOf(QLatin1Char('?')), 1, literal);
    }
    QSqlQuery q = conn.run(QStringLiteral("EXPLAIN ") + text);
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(0).toString()));
}

void line(const char *what, const Timing &bareRun, const Timing &listRun)
{
    std::printf("  %-34s %8d rows  bare %9.2f ms  list %9.2f ms  ratio %5.2f\n", what, listRun.rows,
        bareRun.ms, listRun.ms, listRun.ms / bareRun.ms);
}

void benchBackend(const char *backendName, const QVector<int> &sizes)
{
    qputenv("TESS_TEST_BACKEND", backendName);
    std::printf("\n== %s ==\n", backendName);
    for (int n : sizes) {
        DbConn conn(QStringLiteral("bench"));
        test::TestDatabase db(conn);
        const bool pg = db.backend() == Backend::PostgreSql;
        Generator g { conn, pg };
        QElapsedTimer gen;
        gen.start();
        {
            Transaction tx(conn);
            g.people();
            g.events(n);
            g.transfers();
            tx.commit();
        }
        conn.exec(QStringLiteral("ANALYZE"));
        std::printf("\n %d evaluations, %d rewards (+%d each in the probe month), %d transfers, "
                    "%d employees: generated in %.1f s\n",
            n, n, kProbeRows, kTransfers, kEmployees, gen.elapsed() / 1000.0);

        const Dialect &d = conn.dialect();
        const QString dep = QStringLiteral("20000000000000000007");
        for (const auto &[name, month] :
            { std::pair<const char *, MonthRange> { "June 2010", monthRange(2010, 6) },
                std::pair<const char *, MonthRange> { "probe month (June 2025)",
                    monthRange(kProbeMonth.year(), kProbeMonth.month()) } }) {
            const QVariantList bounds { d.dateValue(month.from), d.dateValue(month.to) };
            RowSet rows;
            std::printf(" %s:\n", name);
            line("evaluations", timed([&] {
                return bare(conn, kEvaSql + QStringLiteral(" ORDER BY c.EvaDate DESC"), bounds);
            }),
                timed([&] {
                    Evaluations::openMonth(conn, rows, month, QString());
                    return rows.count();
                }));
            line("evaluations of one department", timed([&] {
                return bare(conn,
                    kEvaSql + QStringLiteral(" AND e.DepId = ? ORDER BY c.EvaDate DESC"),
                    bounds + QVariantList { dep });
            }),
                timed([&] {
                    Evaluations::openMonth(conn, rows, month, dep);
                    return rows.count();
                }));
            line("rewards and punishments", timed([&] { return bare(conn, kPrizeSql, bounds); }),
                timed([&] {
                    Rewards::openMonth(conn, rows, month);
                    return rows.count();
                }));
        }
        RowSet rows;
        std::printf(" all transfers:\n");
        line("transfer list", timed([&] { return bare(conn, kTransSql, {}); }), timed([&] {
            Transfers::openList(conn, rows);
            return rows.count();
        }));

        const MonthRange probe = monthRange(kProbeMonth.year(), kProbeMonth.month());
        const QVariantList bounds { d.dateValue(probe.from), d.dateValue(probe.to) };
        printPlan(conn, pg, "the evaluation month",
            kEvaSql + QStringLiteral(" ORDER BY c.EvaDate DESC"), bounds);
        printPlan(conn, pg, "the evaluation month of one department",
            kEvaSql + QStringLiteral(" AND e.DepId = ? ORDER BY c.EvaDate DESC"),
            bounds + QVariantList { dep });
        printPlan(conn, pg, "the reward month", kPrizeSql, bounds);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QVector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = { 100000, 1000000 };
    try {
        benchBackend("sqlite", sizes);
        if (!qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER"))
            benchBackend("postgresql", sizes);
        else
            std::printf("\nPostgreSQL skipped: TESS_TEST_PG_SERVER names no server\n");
    } catch (const Error &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
