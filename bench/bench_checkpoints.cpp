// What checkpoints of the change log cost. A log of 200,000 chained entries is walked as
// verify-log and the change log window walk it: the chain alone, and against 1,000
// checkpoints spread along it (more than years of nightly runs and backups give); and the
// checkpoint a backup takes (count, newest number and hash). Nothing here runs per save: a
// save writes its entries as before.
// Runs on SQLite, and on PostgreSQL when TESS_TEST_PG_SERVER names a server ("host,port").
// Usage: bench_checkpoints [entries] [checkpoints]   (default: 200000 1000)

#include "data/DbConn.h"
#include "data/Error.h"
#include "data/LogChain.h"
#include "data/LogCheckpoints.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tess;

namespace {

void fillLog(DbConn &conn, int entries)
{
    constexpr int kPerStatement = 100;
    QStringList marks;
    for (int i = 0; i < kPerStatement; ++i)
        marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");
    const QString sql = QStringLiteral("INSERT INTO ChangeLog (ChangeTime, UserName, TableName, "
                                       "RecordKey, EmpId, Action, ColumnName, NewValue) VALUES ")
        + marks.join(QStringLiteral(", "));
    int n = 0;
    while (n < entries) {
        Transaction tx(conn);
        for (int s = 0; s < 100 && n < entries; ++s) {
            QVariantList params;
            for (int i = 0; i < kPerStatement; ++i, ++n) {
                const QString emp
                    = QStringLiteral("2026010100%1").arg(n % 1000, 10, 10, QLatin1Char('0'));
                params << QStringLiteral("2026-%1-01 08:00:00.000")
                              .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                       << QStringLiteral("clerk%1").arg(n % 7) << QStringLiteral("Employees") << emp
                       << emp << QStringLiteral("修改") << QStringLiteral("Memo1")
                       << QString::number(n);
            }
            conn.exec(sql, params);
        }
        tx.commit();
    }
    Transaction tx(conn);
    LogChain::chainAll(conn);
    tx.commit();
}

struct Figures
{
    double min, median, max;
};

Figures timed(const std::function<void()> &f, int runs)
{
    QVector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        f();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return { ms.first(), ms.at(ms.size() / 2), ms.last() };
}

void print(const char *what, const Figures &f, int runs)
{
    std::printf("  %-44s min %8.1f  median %8.1f  max %8.1f ms (%d runs)\n", what, f.min, f.median,
        f.max, runs);
}

void runOn(Backend backend, int entries, int checkpoints)
{
    qputenv("TESS_TEST_BACKEND", backend == Backend::Sqlite ? "sqlite" : "postgresql");
    std::printf("%s, %d entries\n", backend == Backend::Sqlite ? "SQLite" : "PostgreSQL", entries);
    DbConn conn(QStringLiteral("bench"));
    test::TestDatabase db(conn);
    fillLog(conn, entries);

    // Checkpoints at evenly spaced entries, as the walk reads them back.
    QVector<LogCheckpoints::Checkpoint> known;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT ID, EntryHash FROM ChangeLog ORDER BY ID"));
        const int every = qMax(1, entries / qMax(1, checkpoints));
        qint64 position = 0;
        while (q.next()) {
            if (++position % every == 0)
                known.append({ QDateTime::currentDateTimeUtc(), QStringLiteral("bench"),
                    q.value(0).toLongLong(), position, q.value(1).toString() });
        }
    }
    constexpr int kRuns = 5;
    bool whole = true;
    print("walk of the chain alone", timed([&] { whole &= LogChain::verify(conn).whole; }, kRuns),
        kRuns);
    const QByteArray against = QByteArray::number(known.size()) + " checkpoints";
    print(QByteArray("walk against " + against).constData(),
        timed([&] { whole &= LogCheckpoints::verify(conn, known).matched == known.size(); }, kRuns),
        kRuns);
    print("checkpoint of a backup (count, number, hash)",
        timed([&] { LogCheckpoints::take(conn); }, 9), 9);
    if (!whole)
        std::printf("  the log did not verify\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    const int checkpoints = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;
    try {
        runOn(Backend::Sqlite, entries, checkpoints);
        if (!qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER"))
            runOn(Backend::PostgreSql, entries, checkpoints);
        else
            std::printf("PostgreSQL: skipped (TESS_TEST_PG_SERVER names no server)\n");
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_checkpoints: %s\n", e.what());
        return 1;
    }
    return 0;
}
