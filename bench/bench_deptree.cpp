// Loading the department tree: the time to fill a tree widget with every department, next
// to the time of the bare SELECT of the whole table in the same run, and the number of
// statements each takes; the last two columns are the statement-per-department walk. Runs on
// SQLite, and on PostgreSQL when TESS_TEST_PG_SERVER names a server ("host,port"). Usage:
// bench_deptree [sizes...]   (default: 1000 10000)

#include "data/DbConn.h"
#include "data/Error.h"
#include "support/TestDb.h"
#include "widgets/DepTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tess;

namespace {

// `n` departments: `top` of them at the top level, the rest below a random department that
// is less than `maxDepth` levels deep, so the tree has several levels.
void generate(DbConn &conn, int n, int top, int maxDepth)
{
    QRandomGenerator rng(4711 + n);
    QVector<int> depth;
    const QStringList words = { "销售", "财务", "技术", "研发", "Sales", "support", "行政", "Plant",
        "质检", "运输", "quality", "采购" };
    Transaction tx(conn);
    for (int i = 0; i < n; ++i) {
        const QString id = QStringLiteral("2026010100%1").arg(i, 10, 10, QLatin1Char('0'));
        QString upper = QStringLiteral("0");
        int d = 1;
        if (i >= top) {
            int parent;
            do
                parent = int(rng.bounded(i));
            while (depth.at(parent) >= maxDepth);
            upper = QStringLiteral("2026010100%1").arg(parent, 10, 10, QLatin1Char('0'));
            d = depth.at(parent) + 1;
        }
        depth.append(d);
        conn.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                                 "VALUES (?, ?, ?, '')"),
            { id, words.at(int(rng.bounded(words.size()))) + QString::number(rng.bounded(100000)),
                upper });
    }
    tx.commit();
    std::printf("  generated %d departments, %d at the top level, up to %d levels deep\n", n, top,
        *std::max_element(depth.begin(), depth.end()));
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

struct Run
{
    double ms;
    quint64 statements;
    int nodes;
};

Run bareSelect(DbConn &conn)
{
    const quint64 before = conn.statementCount();
    QElapsedTimer t;
    t.start();
    QSqlQuery q = conn.run(
        QStringLiteral("SELECT DepId, DepName, UpperId FROM Departments ORDER BY DepName"));
    int rows = 0;
    qsizetype chars = 0;
    while (q.next()) {
        chars += q.value(0).toString().size() + q.value(1).toString().size()
            + q.value(2).toString().size();
        ++rows;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    Q_UNUSED(chars)
    return { ms, conn.statementCount() - before, rows };
}

int countNodes(QTreeWidget &tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++n;
    return n;
}

Run treeLoad(DbConn &conn)
{
    QTreeWidget tree;
    const quint64 before = conn.statementCount();
    QElapsedTimer t;
    t.start();
    DepTree::start(&tree, conn);
    const double ms = t.nsecsElapsed() / 1e6;
    return { ms, conn.statementCount() - before, countNodes(tree) - 1 };
}

// The walk with one list statement per department with children and one count per
// department (reading rows only, no widget), for comparison.
Run perDepartmentWalk(DbConn &conn)
{
    const quint64 before = conn.statementCount();
    QElapsedTimer t;
    t.start();
    int nodes = 0;
    std::function<void(const QString &)> walk = [&](const QString &parent) {
        QVector<QString> kids;
        QSqlQuery q = conn.run(QStringLiteral("SELECT DepId, DepName FROM Departments WHERE "
                                              "UpperId = ? ORDER BY DepName"),
            { parent });
        while (q.next())
            kids.append(q.value(0).toString());
        for (const QString &id : kids) {
            ++nodes;
            if (conn.scalar(QStringLiteral("SELECT COUNT(*) AS s_count FROM Departments WHERE "
                                           "UpperId = ?"),
                        { id })
                    .toInt()
                > 0)
                walk(id);
        }
    };
    walk(QStringLiteral("0"));
    return { t.nsecsElapsed() / 1e6, conn.statementCount() - before, nodes };
}

void benchBackend(const char *backendName, const QVector<int> &sizes)
{
    qputenv("TESS_TEST_BACKEND", backendName);
    std::printf("\n== %s ==\n", backendName);
    std::printf("%8s %11s %9s %7s %11s %7s %11s %11s\n", "depts", "SELECT ms", "tree ms", "ratio",
        "tree stmts", "nodes", "walk ms", "walk stmts");
    for (int n : sizes) {
        DbConn conn(QStringLiteral("bench"));
        test::TestDatabase db(conn);
        generate(conn, n, n >= 10000 ? 400 : 200, 6);
        // Warm up caches and the server's plan, then take medians.
        bareSelect(conn);
        treeLoad(conn);
        QVector<double> selects, loads;
        Run load {};
        for (int i = 0; i < 9; ++i) {
            selects.append(bareSelect(conn).ms);
            load = treeLoad(conn);
            loads.append(load.ms);
        }
        const Run walk = perDepartmentWalk(conn);
        const double s = median(selects), l = median(loads);
        std::printf("%8d %11.2f %9.2f %7.2f %11llu %7d %11.1f %11llu\n", n, s, l, l / s,
            (unsigned long long)load.statements, load.nodes, walk.ms,
            (unsigned long long)walk.statements);
        if (walk.nodes != load.nodes)
            std::printf("  the per-department walk placed %d nodes\n", walk.nodes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QVector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = { 1000, 10000 };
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
