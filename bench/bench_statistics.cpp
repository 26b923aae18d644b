// The statistics window's figures on generated data: 100,000 employees in 2,000 departments
// (three levels), 1,000,000 events (400,000 evaluations, 300,000 rewards and punishments,
// 300,000 transfers over 20 years). Each figure, read as the window reads it (its statement,
// the rows into a row set, the table made from them), next to its bare GROUP BY run the same
// way: the same rows of the same scope grouped by the same column, without the department
// check, the bands or the median:
//
//   head counts     SELECT <column>, COUNT(*) FROM Employees e [scope] GROUP BY <column>
//   age / service   ... GROUP BY substr(<date>, 1, 4)        (by year)
//   salaries        SELECT DepId, COUNT(*), AVG, MIN, MAX FROM Employees e [scope] GROUP BY DepId
//   events          the three tables' year, GROUP BY month, in one UNION ALL; in a narrowed
//                   scope each table joined to Employees e [scope]
//   scores          the year's evaluations joined to their employees [scope], GROUP BY DepId
//
// Three scopes: the whole register (no scope term); the whole register in one state
// (WHERE e.State = ?); one top department with the departments below it (the branch as a
// plain recursive walk down the department tree, WHERE e.DepId IN (the branch)). Each pair
// runs in turn, seven runs each after one unwarmed run apiece; min / median / max in ms, and
// the ratio of the medians. The narrowed events are also shown against the statement over
// the whole register. Before timing, each figure's counts are checked against its bare
// statement's; when any differ the benchmark says so and ends with exit code 2.
//
// Runs on SQLite, and on PostgreSQL when TESS_TEST_PG_SERVER names a server ("host,port").
//     bench_statistics [employees] [events]

#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/RowSet.h"
#include "data/Statistics.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

using namespace tess;

namespace {

constexpr int kDepartments = 2000;
constexpr int kRuns = 7;
constexpr int kYear = 2010;

struct Samples
{
    QVector<double> ms;
    double median() const
    {
        QVector<double> v = ms;
        std::sort(v.begin(), v.end());
        const int n = int(v.size());
        return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
    }
    double min() const { return *std::min_element(ms.begin(), ms.end()); }
    double max() const { return *std::max_element(ms.begin(), ms.end()); }
};

double msOf(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// Rows made by the server itself from a series of numbers; every value derived from the row
// number, the same on both backends.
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
    QString key(const QString &prefix, const QString &number) const
    {
        return pg ? QStringLiteral("'%1' || lpad((%2)::text, 16, '0')").arg(prefix, number)
                  : QStringLiteral("'%1' || printf('%016d', %2)").arg(prefix, number);
    }
    // `days` after `from`, as a date column holds it, or as "yyyy-mm-dd" text.
    QString date(const char *from, const QString &days, bool asText) const
    {
        if (pg) {
            const QString d
                = QStringLiteral("(DATE '%1' + (%2)::int)").arg(QLatin1String(from), days);
            return asText ? QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(d) : d;
        }
        return QStringLiteral("date('%1', '+' || (%2) || ' days')").arg(QLatin1String(from), days);
    }
    void run(const QString &sql) const { conn.exec(sql); }

    void fill(int employees, int events) const
    {
        // 20 at the top, 380 below them, the rest below those.
        run(QStringLiteral(
            "INSERT INTO Departments (DepId, DepName, UpperId, Describes) SELECT %1, "
            "'部门' || i, CASE WHEN i < 20 THEN '0' WHEN i < 400 THEN %2 ELSE %3 END, "
            "'' FROM %4")
                .arg(key(QStringLiteral("2000"), QStringLiteral("i")),
                    key(QStringLiteral("2000"), QStringLiteral("i % 20")),
                    key(QStringLiteral("2000"), QStringLiteral("20 + i % 380")),
                    series(kDepartments)));
        run(QStringLiteral(
            "INSERT INTO Employees (EmpId, DepId, BadgeID, EmpName, Sex, State, Culture_Level, "
            "Birth, HireDate, Salary, Title, UpperId) SELECT %1, %2, 'B' || i, '员工' || i, "
            "CASE WHEN (i / 3) % 2 = 0 THEN '男' ELSE '女' END, 1 + (i / 7) % 6, "
            "CASE WHEN i % 17 = 0 THEN '' WHEN i % 4 = 0 THEN '本科' WHEN i % 4 = 1 THEN '大专' "
            "WHEN i % 4 = 2 THEN '硕士' ELSE '高中' END, "
            "CASE WHEN i % 50 = 0 THEN NULL ELSE %3 END, %4, "
            "CASE WHEN i % 10 = 0 THEN NULL ELSE 1500 + (i * 37) % 9000 END, '', '' FROM %5")
                .arg(key(QStringLiteral("1000"), QStringLiteral("i")),
                    key(QStringLiteral("2000"),
                        QStringLiteral("(i * 7919) % %1").arg(kDepartments)),
                    date("1950-01-01", QStringLiteral("(i * 104729) % 20000"), true),
                    date("1975-01-01", QStringLiteral("(i * 7907) % 18000"), true),
                    series(employees)));
        const QString emp
            = key(QStringLiteral("1000"), QStringLiteral("(i * 7919) % %1").arg(employees));
        const int evaluations = events * 4 / 10;
        const int prizes = events * 3 / 10;
        const int transfers = events - evaluations - prizes;
        const QString day = QStringLiteral("(i * 104729) % 7305");
        run(QStringLiteral(
            "INSERT INTO Evaluation (ID, EmpId, EvaDate, Subject, Result, Score, "
            "EvaEmpId) SELECT %1, %2, %3, '考评' || i, '良好', 1 + i % 100, %2 FROM %4")
                .arg(key(QStringLiteral("3000"), QStringLiteral("i")), emp,
                    date("2000-01-01", day, false), series(evaluations)));
        run(QStringLiteral("INSERT INTO Prize (ID, EmpId, PDate, TypeId, PReason, PDetail) SELECT "
                           "%1, %2, %3, i % 2, '原因' || i, '' FROM %4")
                .arg(key(QStringLiteral("4000"), QStringLiteral("i")), emp,
                    date("2000-01-01", day, false), series(prizes)));
        run(QStringLiteral("INSERT INTO DepTrans (ID, EmpId, OrgDepId, NewDepId, Title, Reason, "
                           "TransDate) SELECT %1, %2, %3, %3, '职务', '原因', %4 FROM %5")
                .arg(key(QStringLiteral("5000"), QStringLiteral("i")), emp,
                    key(QStringLiteral("2000"), QStringLiteral("i % %1").arg(kDepartments)),
                    date("2000-01-01", day, true), series(transfers)));
        // Both products plan from the tables' statistics. The server's tables are also
        // vacuumed, as its background vacuum does to a settled database: the visibility it
        // records lets an index answer without visiting the table.
        run(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    }
};

// The bare GROUP BY of each figure over the scope's employees, as a person would write it
// for that figure by hand: one state as `WHERE State = ?`, a branch as the departments of a
// plain recursive walk down the tree; the events of a narrowed scope joined to their
// employees. `narrowed` false: the statement over the whole register, whatever the scope.
Statement bare(Figure f, const Dialect &dialect, const StatsScope &scope, bool narrowed = true)
{
    const QVariant from = QStringLiteral("%1-01-01").arg(kYear);
    const QVariant to = QStringLiteral("%1-01-01").arg(kYear + 1);
    const QVariant dFrom = dialect.dateValue(QDate(kYear, 1, 1));
    const QVariant dTo = dialect.dateValue(QDate(kYear + 1, 1, 1));
    // The scope as a WITH (the branch), a WHERE term on the employee `e` and its values.
    QString with;
    QString term;
    QVariantList withParams;
    QVariantList termParams;
    if (narrowed && !scope.depId.isEmpty()) {
        with = QStringLiteral("WITH RECURSIVE b(DepId) AS (SELECT DepId FROM Departments WHERE "
                              "DepId = ? UNION ALL SELECT d.DepId FROM Departments d INNER JOIN b "
                              "ON d.UpperId = b.DepId) ");
        withParams << scope.depId;
        term = QStringLiteral("e.DepId IN (SELECT DepId FROM b)");
    } else if (narrowed && scope.state != 0) {
        term = QStringLiteral("e.State = ?");
        termParams << scope.state;
    }
    const QString where = term.isEmpty() ? QString() : QStringLiteral(" WHERE ") + term;
    auto by = [&](const char *column) {
        return Statement { with
                + QStringLiteral("SELECT %1, COUNT(*) FROM Employees e%2 GROUP BY %1")
                      .arg(QLatin1String(column), where),
            withParams + termParams };
    };
    switch (f) {
    case Figure::Departments:
        return by("e.DepId");
    case Figure::States:
        return by("e.State");
    case Figure::Sexes:
        return by("e.Sex");
    case Figure::Education:
        return by("e.Culture_Level");
    case Figure::Ages:
        return by("substr(e.Birth, 1, 4)");
    case Figure::Service:
        return by("substr(e.HireDate, 1, 4)");
    case Figure::Salaries:
        return { with
                + QStringLiteral("SELECT e.DepId, COUNT(*), AVG(e.Salary), MIN(e.Salary), "
                                 "MAX(e.Salary) FROM Employees e%1 GROUP BY e.DepId")
                      .arg(where),
            withParams + termParams };
    case Figure::EventsByMonth: {
        // Each kind's year, joined to the employees when the scope is narrowed.
        const QString join = term.isEmpty()
            ? QString()
            : QStringLiteral(" INNER JOIN Employees e ON e.EmpId = v.EmpId");
        const QString and_ = term.isEmpty() ? QString() : QStringLiteral(" AND ") + term;
        const auto kind
            = [&](int code, const char *table, const QString &month, const char *column) {
                  return QStringLiteral("SELECT %1, %2, COUNT(*) FROM %3 v%4 WHERE v.%5 >= ? AND "
                                        "v.%5 < ?%6 GROUP BY %2")
                      .arg(code)
                      .arg(month, QLatin1String(table), join, QLatin1String(column), and_);
              };
        return { with
                + kind(0, "DepTrans", QStringLiteral("CAST(substr(v.TransDate, 6, 2) AS INTEGER)"),
                    "TransDate")
                + QStringLiteral(" UNION ALL ")
                + kind(1, "Evaluation", dialect.monthOfDate(QStringLiteral("v.EvaDate")), "EvaDate")
                + QStringLiteral(" UNION ALL ")
                + kind(2, "Prize", dialect.monthOfDate(QStringLiteral("v.PDate")), "PDate"),
            withParams + QVariantList { from, to } + termParams + QVariantList { dFrom, dTo }
                + termParams + QVariantList { dFrom, dTo } + termParams };
    }
    case Figure::Scores:
        return { with
                + QStringLiteral("SELECT e.DepId, COUNT(*), AVG(v.Score) FROM Evaluation v "
                                 "INNER JOIN Employees e ON e.EmpId = v.EmpId "
                                 "WHERE v.EvaDate >= ? AND v.EvaDate < ?%1 GROUP BY e.DepId")
                      .arg(term.isEmpty() ? QString() : QStringLiteral(" AND ") + term),
            withParams + QVariantList { dFrom, dTo } + termParams };
    }
    return {};
}

// Whether the figure's table and its bare statement's rows give the same numbers: the same
// events per kind and month; for the bands (which the bare counts by year) the same number of
// employees in all; otherwise the same counts group by group (as a sorted list, since the
// groups are named differently). `why` says what differs.
bool sameCounts(Figure f, const RowSet &table, const RowSet &plain, QString *why)
{
    QVector<qint64> ours;
    QVector<qint64> theirs;
    if (f == Figure::EventsByMonth) {
        QMap<QPair<int, int>, qint64> want;
        for (int r = 0; r < plain.count(); ++r)
            want[qMakePair(plain.value(r, 0).toInt(), plain.value(r, 1).toInt())]
                += plain.value(r, 2).toLongLong();
        for (int m = 0; m < table.count(); ++m) {
            for (int k = 0; k < 3; ++k) {
                ours << table.value(m, k + 1).toLongLong();
                theirs << want.value(qMakePair(k, m + 1));
            }
        }
    } else {
        for (int r = 0; r < table.count(); ++r) {
            if (table.value(r, 1).toLongLong() != 0)
                ours << table.value(r, 1).toLongLong();
        }
        for (int r = 0; r < plain.count(); ++r)
            theirs << plain.value(r, 1).toLongLong();
        if (f == Figure::Ages || f == Figure::Service) {
            ours = { std::accumulate(ours.begin(), ours.end(), qint64(0)) };
            theirs = { std::accumulate(theirs.begin(), theirs.end(), qint64(0)) };
        }
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
    }
    if (ours == theirs)
        return true;
    auto text = [](const QVector<qint64> &v) {
        QStringList out;
        for (qint64 n : v)
            out << QString::number(n);
        return out.join(QLatin1Char(' '));
    };
    *why = QStringLiteral("figure %1, bare %2").arg(text(ours), text(theirs));
    return false;
}

// False when some figure and its bare statement count differently.
bool bench(DbConn &conn, int employees, int events)
{
    QElapsedTimer t;
    t.start();
    Generator { conn, conn.dialect().backend() == Backend::PostgreSql }.fill(employees, events);
    std::printf("generated %d employees, %d departments, %d events in %.1f s\n", employees,
        kDepartments, events, t.nsecsElapsed() / 1e9);

    struct ScopeCase
    {
        const char *name;
        StatsScope scope;
    };
    const QDate today(2026, 12, 25);
    const QString top = QStringLiteral("2000%1").arg(0, 16, 10, QLatin1Char('0'));
    const ScopeCase scopes[] = {
        { "whole register", { {}, 0, today, kYear } },
        { "state 1", { {}, 1, today, kYear } },
        { "one top department and below", { top, 0, today, kYear } },
    };
    std::printf("%-30s %-14s %6s %26s %26s %6s\n", "scope", "figure", "rows",
        "figure ms (min/med/max)", "bare ms (min/med/max)", "ratio");
    bool allSame = true;
    for (const ScopeCase &sc : scopes) {
        for (Figure f : Statistics::figures()) {
            RowSet table;
            RowSet plain;
            RowSet whole;
            const Statement b = bare(f, conn.dialect(), sc.scope);
            // The narrowed events also beside the statement over the whole register, which
            // earlier figures were measured against.
            const bool alsoWhole
                = f == Figure::EventsByMonth && (sc.scope.state != 0 || !sc.scope.depId.isEmpty());
            const Statement w = bare(f, conn.dialect(), sc.scope, false);
            auto ours = [&] { Statistics::read(conn, f, sc.scope, table); };
            auto theirs = [&] { plain.open(conn, b.sql, b.params); };
            auto unscoped = [&] { whole.open(conn, w.sql, w.params); };
            ours();
            theirs();
            if (alsoWhole)
                unscoped();
            QString why;
            if (!sameCounts(f, table, plain, &why)) {
                std::printf("%-30s %-14d differs from its bare statement: %s\n", sc.name, int(f),
                    qPrintable(why));
                allSame = false;
            }
            Samples a, z, u;
            for (int i = 0; i < kRuns; ++i) {
                a.ms << msOf(ours);
                z.ms << msOf(theirs);
                if (alsoWhole)
                    u.ms << msOf(unscoped);
            }
            std::printf("%-30s %-14s %6d %8.1f /%8.1f /%8.1f %8.1f /%8.1f /%8.1f %6.2f\n", sc.name,
                qPrintable(QString::number(int(f))), table.count(), a.min(), a.median(), a.max(),
                z.min(), z.median(), z.max(), a.median() / z.median());
            if (alsoWhole)
                std::printf("%-30s %-14s %6s %26s %8.1f /%8.1f /%8.1f %6.2f\n", "",
                    "  unscoped bare", "", "", u.min(), u.median(), u.max(),
                    a.median() / u.median());
        }
    }
    return allSame;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int employees = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int events = argc > 2 ? std::atoi(argv[2]) : 1000000;
    std::printf("figures: 0 departments, 1 states, 2 sexes, 3 education, 4 ages, 5 service, "
                "6 salaries, 7 events by month, 8 scores\n");
    bool same = true;
    for (const char *backend : { "sqlite", "postgresql" }) {
        qputenv("TESS_TEST_BACKEND", backend);
        QString why;
        if (!test::backendAvailable(&why)) {
            std::printf("\n== %s: skipped (%s) ==\n", backend, qPrintable(why));
            continue;
        }
        std::printf("\n== %s ==\n", backend);
        try {
            test::TestDatabase db(DbConn::shared());
            if (!bench(DbConn::shared(), employees, events))
                same = false;
        } catch (const Error &e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            return 1;
        }
    }
    if (!same)
        std::printf("\nsome figures differ from their bare statements\n");
    return same ? 0 : 2;
}
