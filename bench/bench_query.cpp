// The employee query and its export on generated data: 100,000 employees in 2,000
// departments, photos on 10% of them.
//
// - The query from "查询" to the grid, count and average shown, with no criteria and with
//   three (name, state, hire-date range), next to the same statements run through the
//   backend's own C client library (sqlite3 / libpq) in the same process, every value of
//   every row read as text: the limit of the engine. Also the process's memory before and
//   after the result is on screen.
// - The dossier of an employee with 1,000 family members, transfers, evaluations and rewards:
//   the time of each tab.
// - `tessaline-db query` of every employee as a whole process writing a file, next to the
//   engine's command-line client (sqlite3 / psql) writing the same columns to a file: time
//   and peak memory (GNU time's count).
// - `tessaline-db export` as a whole process on a database of 32,766 employees, next to
//   python3-xlwt writing the same table from the same database (xlwt_export.py).
//
// Each comparison runs both sides in turn, seven runs each (or as many as asked) after one
// unwarmed run apiece, and prints min / median / max of both; ratios are of the medians.
//
// Runs on SQLite, and on PostgreSQL when TESS_TEST_PG_SERVER names a server ("host,port").
//
//     bench_query [employees] [departments] [runs]     (0 employees: the export process alone)

#include "core/Allocator.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/EmployeeQuery.h"
#include "data/Error.h"
#include "data/Fields.h"
#include "data/RowSet.h"
#include "query/FrmEmpQuery.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tess;

namespace {

double rssMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toDouble() * 4096 / 1048576.0;
}

// Runs of each side in a paired measurement (the third argument; seven unless given).
int kRuns = 7;

// Milliseconds of each run, in the order they ran.
struct Samples
{
    QVector<double> ms;
    double median() const
    {
        QVector<double> v = ms;
        std::sort(v.begin(), v.end());
        const int n = int(v.size());
        return n == 0 ? 0 : (n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2);
    }
    double min() const { return ms.isEmpty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    QByteArray text() const
    {
        return QByteArray::number(min(), 'f', 1) + " / " + QByteArray::number(median(), 'f', 1)
            + " / " + QByteArray::number(max(), 'f', 1);
    }
};

double msOf(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// The median of `repeats` runs (what one tab of the dossier costs).
double medianOf(int repeats, const std::function<void()> &run)
{
    Samples s;
    for (int i = 0; i < repeats; ++i)
        s.ms << msOf(run);
    return s.median();
}

// `runs` runs of each side, alternating (ours, theirs, ours, ...), so that a slow spell of
// the machine falls on both sides alike; an unwarmed first run of each side is not counted.
std::pair<Samples, Samples> paired(
    int runs, const std::function<void()> &ours, const std::function<void()> &theirs)
{
    ours();
    theirs();
    Samples a, b;
    for (int i = 0; i < runs; ++i) {
        a.ms << msOf(ours);
        b.ms << msOf(theirs);
    }
    return { a, b };
}

QString depId(int i)
{
    return QStringLiteral("2026010100%1").arg(i, 10, 10, QLatin1Char('0'));
}
QString empId(int i)
{
    return QStringLiteral("2026010200%1").arg(i, 10, 10, QLatin1Char('0'));
}

void generate(DbConn &conn, int employees, int departments)
{
    QRandomGenerator rng(20061 + employees);
    const QStringList surnames = QStringLiteral("王 李 张 刘 陈 杨 赵 黄 周 吴 欧阳").split(' ');
    const QStringList given = QStringLiteral("伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰").split(' ');
    const QStringList culture = { QStringLiteral("大学本科"), QStringLiteral("大专"),
        QStringLiteral("硕士研究生"), QStringLiteral("高中") };
    const QStringList post = { QStringLiteral("会计"), QStringLiteral("出纳"),
        QStringLiteral("销售代表"), QStringLiteral("工程师") };
    QByteArray photo(4096, '\0');
    for (char &c : photo)
        c = char(rng.bounded(256));
    Transaction tx(conn);
    for (int i = 0; i < departments; ++i)
        conn.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                                 "VALUES (?, ?, ?, '')"),
            { depId(i), QStringLiteral("部门%1").arg(i),
                i < 20 ? QStringLiteral("0") : depId(i % 20) });
    // The columns a query reads, varied; the others as the editor leaves them.
    const ColumnValues row = Fields::rowOf(QStringLiteral("Employees"),
        { { QStringLiteral("EmpId"), QVariant() },
            { QStringLiteral("Nationality"), QStringLiteral("汉族") },
            { QStringLiteral("Political_Party"), QStringLiteral("群众") },
            { QStringLiteral("Title"), QStringLiteral("科员") },
            { QStringLiteral("Fillin_Person"), QStringLiteral("Admin") },
            { QStringLiteral("Fillin_Time"), QStringLiteral("2026-01-01 09:00") } });
    const QStringList columns = Fields::columnsOf(row);
    const QString insert = Fields::insertStatement(QStringLiteral("Employees"), columns);
    for (int i = 0; i < employees; ++i) {
        const QDate birth = QDate(1950, 1, 1).addDays(rng.bounded(20000));
        const QDate hire = QDate(1975, 1, 1).addDays(rng.bounded(15000));
        QVariantList params;
        for (const ColumnValue &v : row)
            params << v.value;
        auto set = [&](const char *column, const QVariant &value) {
            params[columns.indexOf(QLatin1String(column))] = value;
        };
        set("EmpId", empId(i));
        set("DepId", depId(int(rng.bounded(departments))));
        set("BadgeID", QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        set("EmpName",
            surnames.at(int(rng.bounded(surnames.size())))
                + given.at(int(rng.bounded(given.size())))
                + (rng.bounded(2) ? given.at(int(rng.bounded(given.size()))) : QString()));
        set("Sex", rng.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"));
        set("State", int(rng.bounded(6)) + 1);
        set("Birth", birth.toString(Qt::ISODate));
        set("Culture_Level", culture.at(int(rng.bounded(culture.size()))));
        set("HireDate", hire.toString(Qt::ISODate));
        set("Position1", post.at(int(rng.bounded(post.size()))));
        set("Salary",
            rng.bounded(10) ? QVariant(1500 + int(rng.bounded(900000)) / 100.0)
                            : QVariant(QMetaType::fromType<double>()));
        set("Memo1", rng.bounded(3) ? QStringLiteral("年度考核优秀") : QString());
        set("Photo",
            i % 10 == 0 ? QVariant(photo) : QVariant(QMetaType::fromType<QByteArray>()));
        conn.exec(insert, params);
    }
    tx.commit();
}

// The statements of one query, run through the engine's own client: every value of every row
// read as text.
struct Limit
{
    int rows = 0;
};

QByteArray sqliteFile(const DbConn &conn)
{
    return QFile::encodeName(conn.database().databaseName());
}

Limit sqliteLimit(const QByteArray &file, const QVector<Statement> &statements)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    Limit out;
    for (const Statement &s : statements) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = s.sql.toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        QVector<QByteArray> texts;
        for (int i = 0; i < s.params.size(); ++i) {
            texts << s.params.at(i).toString().toUtf8();
            if (s.params.at(i).typeId() == QMetaType::Int)
                sqlite3_bind_int(stmt, i + 1, s.params.at(i).toInt());
            else
                sqlite3_bind_text(stmt, i + 1, texts.last().constData(), int(texts.last().size()),
                    SQLITE_TRANSIENT);
        }
        const int n = sqlite3_column_count(stmt);
        qint64 bytes = 0;
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < n; ++c) {
                sqlite3_column_text(stmt, c);
                bytes += sqlite3_column_bytes(stmt, c);
            }
        }
        sqlite3_finalize(stmt);
        out.rows = std::max(out.rows, rows);
        Q_UNUSED(bytes)
    }
    sqlite3_close(db);
    return out;
}

QByteArray pgConnInfo(const ConnSettings &s)
{
    const ServerAddress a = parseServerAddress(s.server);
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
        .arg(a.host)
        .arg(a.port > 0 ? a.port : 5432)
        .arg(s.database, s.userId, s.password.isEmpty() ? QStringLiteral("''") : s.password)
        .toUtf8();
}

Limit pgLimit(PGconn *pg, const QVector<Statement> &statements)
{
    Limit out;
    for (const Statement &s : statements) {
        QString sql = s.sql;
        for (int i = 1, at = 0; (at = int(sql.indexOf(QLatin1Char('?'), at))) >= 0; ++i)
            sql.replace(at, 1, QStringLiteral("$%1").arg(i));
        QVector<QByteArray> texts;
        QVector<const char *> values;
        for (const QVariant &v : s.params)
            texts << v.toString().toUtf8();
        for (const QByteArray &t : texts)
            values << t.constData();
        PGresult *r = PQexecParams(pg, sql.toUtf8().constData(), int(values.size()), nullptr,
            values.constData(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "libpq: %s\n", PQresultErrorMessage(r));
        qint64 bytes = 0;
        const int rows = PQntuples(r), n = PQnfields(r);
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < n; ++c) {
                PQgetvalue(r, row, c);
                bytes += PQgetlength(r, row, c);
            }
        PQclear(r);
        out.rows = std::max(out.rows, rows);
        Q_UNUSED(bytes)
    }
    return out;
}

template <class T> T *control(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

void setThreeCriteria(FrmEmpQuery &w)
{
    control<QLineEdit>(&w, "txtEmpName")->setText(QStringLiteral("伟"));
    control<QComboBox>(&w, "ComboState")->setCurrentIndex(0);
    control<QCheckBox>(&w, "DtHireDate1Tick")->setChecked(true);
    control<QDateEdit>(&w, "DtHireDate1")->setDate(QDate(1980, 1, 1));
    control<QCheckBox>(&w, "DtHireDate2Tick")->setChecked(true);
    control<QDateEdit>(&w, "DtHireDate2")->setDate(QDate(2000, 12, 31));
}

EmployeeCriteria threeCriteria()
{
    EmployeeCriteria c;
    c.empName = QStringLiteral("伟");
    c.state = 1;
    c.hireFrom = QDate(1980, 1, 1);
    c.hireTo = QDate(2000, 12, 31);
    return c;
}

void benchQuery(DbConn &conn, const test::TestDatabase &db, int employees, int departments)
{
    QElapsedTimer gen;
    gen.start();
    generate(conn, employees, departments);
    std::printf("  generated %d employees in %d departments (photos on 10%%) in %.1f s\n",
        employees, departments, gen.elapsed() / 1000.0);

    PGconn *pg = nullptr;
    if (db.backend() == Backend::PostgreSql)
        pg = PQconnectdb(pgConnInfo(db.settings()).constData());

    const double before = rssMiB();
    FrmEmpQuery w(Session(DbConn::shared(), QStringLiteral("bench")), db.programDir());
    w.show();
    QApplication::processEvents();
    for (int withCriteria = 0; withCriteria < 2; ++withCriteria) {
        control<QPushButton>(&w, "Cmd_Clear")->click();
        if (withCriteria)
            setThreeCriteria(w);
        // Once, for the memory of one result on screen; then the timed runs.
        control<QPushButton>(&w, "Cmd_Query")->click();
        QApplication::processEvents();
        const double withResult = rssMiB();
        const EmployeeCriteria c = withCriteria ? threeCriteria() : EmployeeCriteria();
        const QVector<Statement> statements
            = { employeeAverageSalaryStatement(c), employeeQueryStatement(c) };
        Limit limit;
        const auto [ours, theirs] = paired(
            kRuns,
            [&] {
                control<QPushButton>(&w, "Cmd_Query")->click();
                w.grid()->viewport()->repaint();
                QApplication::processEvents();
            },
            [&] {
                limit = pg ? pgLimit(pg, statements) : sqliteLimit(sqliteFile(conn), statements);
            });
        std::printf("  query, %-16s ours %s ms (min / median / max of %d, %d rows, count %s, "
                    "average %s)\n",
            withCriteria ? "three criteria:" : "no criteria:", ours.text().constData(), kRuns,
            w.rsQuery().count(), qPrintable(control<QLabel>(&w, "Lab_EmpCount")->text()),
            qPrintable(control<QLabel>(&w, "Lab_AvgSalary")->text()));
        std::printf("                          C client %s ms (%d rows)  -> %.2fx (medians)\n",
            theirs.text().constData(), limit.rows, ours.median() / theirs.median());
        if (!withCriteria)
            std::printf("  memory: %.1f MiB before the window, %.1f MiB with the first result of "
                        "%d rows on screen (%.0f bytes a row)\n",
                before, withResult, w.rsQuery().count(),
                (withResult - before) * 1048576.0 / std::max(1, w.rsQuery().count()));
    }

    // The dossier of one employee with 1,000 rows of each kind.
    {
        const QString who = empId(7);
        Transaction tx(conn);
        for (int i = 0; i < 1000; ++i) {
            const QString id = QStringLiteral("2026010300%1").arg(i, 10, 10, QLatin1Char('0'));
            const QString day = QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate);
            conn.exec(QStringLiteral("INSERT INTO Family (ID, EmpId, Name, Sex, Age, "
                                     "Relationship, WorkingOrg) VALUES (?, ?, '家属', '男', 30, "
                                     "'子女', '某单位')"),
                { id, who });
            conn.exec(
                QStringLiteral("INSERT INTO DepTrans (ID, EmpId, OrgDepId, NewDepId, Title, "
                               "Reason, TransDate) VALUES (?, ?, ?, ?, '科员', '工作需要', ?)"),
                { id, who, depId(i % departments), depId((i + 1) % departments), day });
            conn.exec(
                QStringLiteral("INSERT INTO Evaluation (ID, EmpId, EvaDate, Subject, Result, "
                               "Score, EvaEmpId) VALUES (?, ?, ?, '年度考评', '良好', 85, ?)"),
                { id, who, conn.dialect().dateValue(QDate(2000, 1, 1).addDays(i)), empId(i) });
            conn.exec(QStringLiteral("INSERT INTO Prize (ID, EmpId, PDate, TypeId, PReason, "
                                     "PDetail) VALUES (?, ?, ?, ?, '原因', '说明')"),
                { id, who, conn.dialect().dateValue(QDate(2000, 1, 1).addDays(i)), i % 2 });
        }
        tx.commit();
        control<QPushButton>(&w, "Cmd_Clear")->click();
        control<QLineEdit>(&w, "txtBadgeID")->setText(QStringLiteral("000008"));
        control<QPushButton>(&w, "Cmd_Query")->click();
        auto *tabs = control<QTabWidget>(&w, "SSTab1");
        std::printf("  dossier of %s (1,000 rows of each kind):", qPrintable(who));
        for (int tab = 1; tab <= 5; ++tab) {
            const double ms = medianOf(5, [&] {
                tabs->setCurrentIndex(0);
                tabs->setCurrentIndex(tab);
                QApplication::processEvents();
            });
            std::printf(" tab %d %.1f ms;", tab, ms);
        }
        std::printf("\n");
    }
    if (pg)
        PQfinish(pg);
}

// Runs a whole process; false (with its words on stderr) when it failed.
bool runProcess(const QString &program, const QStringList &args,
    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(
            stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    return true;
}

// One whole process: its wall time and its peak resident memory.
struct ProcessRun
{
    double ms = 0;
    double maxRssMiB = 0;
    bool ok = false;
};

// Runs `program` with its standard output going to `outFile`, and measures it from the
// spawn to its end. The peak memory is GNU time's count for the program: a child spawned
// straight from this process would carry this process's own peak in the kernel's count.
ProcessRun runMeasured(const QString &program, const QStringList &args, const QString &outFile,
    const QProcessEnvironment &env)
{
    const QString rssFile = outFile + QStringLiteral(".rss");
    QVector<QByteArray> argBytes { QByteArrayLiteral("/usr/bin/time"), QByteArrayLiteral("-f"),
        QByteArrayLiteral("%M"), QByteArrayLiteral("-o"), QFile::encodeName(rssFile),
        QFile::encodeName(program) };
    for (const QString &a : args)
        argBytes << a.toUtf8();
    QVector<char *> argv;
    for (QByteArray &a : argBytes)
        argv << a.data();
    argv << nullptr;
    QVector<QByteArray> envBytes;
    for (const QString &e : env.toStringList())
        envBytes << e.toUtf8();
    QVector<char *> envp;
    for (QByteArray &e : envBytes)
        envp << e.data();
    envp << nullptr;
    const QByteArray out = QFile::encodeName(outFile);
    const QByteArray errFile = QFile::encodeName(outFile + QStringLiteral(".err"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(
        &actions, 2, errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProcessRun run;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv.at(0), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "%s: cannot start\n", argv.at(5));
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.ms = t.nsecsElapsed() / 1e6;
    QFile rss(rssFile);
    rss.open(QIODevice::ReadOnly);
    run.maxRssMiB = rss.readAll().trimmed().split('\n').last().toDouble() / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok) {
        QFile err(outFile + QStringLiteral(".err"));
        err.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "%s failed: %s\n", argv.at(5), err.readAll().constData());
    }
    return run;
}

// `tessaline-db query` of every employee as a whole process writing to a file, next to the
// engine's command-line client (sqlite3 / psql) writing the same fourteen columns of the same
// statement to a file: time and peak memory, against the size of the rows written.
void benchQueryProcess(DbConn &conn, const test::TestDatabase &db)
{
    const Backend backend = db.backend();
    const ConnSettings s = db.settings();
    QTemporaryDir out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALINE_DB_PASSWORD"), s.password);
    const QString ourFile = out.filePath(QStringLiteral("ours.tsv"));
    const QString theirFile = out.filePath(QStringLiteral("client.tsv"));
    const QStringList ourArgs { QStringLiteral("--dir"), db.programDir(),
        QStringLiteral("--driver"), backendName(backend), QStringLiteral("--server"), s.server,
        QStringLiteral("--database"), s.database, QStringLiteral("--user"), s.userId,
        QStringLiteral("query") };
    // The grid's columns of the window's statement, in the grid's order.
    QStringList shown;
    for (const QString &c : employeeQueryShownColumns())
        shown << QStringLiteral("q.\"%1\"").arg(c);
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) q ORDER BY q.\"工号\"")
                            .arg(shown.join(QStringLiteral(", ")), employeeQueryStatement({}).sql);
    QString client;
    QStringList clientArgs;
    if (backend == Backend::Sqlite) {
        client = QStringLiteral("/usr/bin/sqlite3");
        clientArgs = { QStringLiteral("-batch"), QStringLiteral("-header"),
            QStringLiteral("-separator"), QStringLiteral("\t"), conn.database().databaseName(),
            sql };
    } else {
        client = QStringLiteral("/usr/bin/psql");
        clientArgs = { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
            QStringLiteral("-F"), QStringLiteral("\t"), QStringLiteral("-P"),
            QStringLiteral("footer=off"), QStringLiteral("-d"), QString::fromUtf8(pgConnInfo(s)),
            QStringLiteral("-c"), sql };
    }
    QVector<double> ourRss, theirRss;
    bool ok = true;
    const auto [ours, theirs] = paired(
        kRuns,
        [&] {
            const ProcessRun r = runMeasured(QStringLiteral(TESSALINE_DB), ourArgs, ourFile, env);
            ok = ok && r.ok;
            ourRss << r.maxRssMiB;
        },
        [&] {
            const ProcessRun r = runMeasured(client, clientArgs, theirFile, env);
            ok = ok && r.ok;
            theirRss << r.maxRssMiB;
        });
    if (!ok)
        return;
    const auto rssText = [](QVector<double> v) {
        v.removeFirst(); // the unwarmed run
        std::sort(v.begin(), v.end());
        return QByteArray::number(v.first(), 'f', 1) + " / "
            + QByteArray::number(v.at(v.size() / 2), 'f', 1) + " / "
            + QByteArray::number(v.last(), 'f', 1);
    };
    const double ourBytes = QFileInfo(ourFile).size() / 1048576.0;
    const double theirBytes = QFileInfo(theirFile).size() / 1048576.0;
    QFile f(ourFile);
    f.open(QIODevice::ReadOnly);
    const qint64 lines = f.readAll().count('\n');
    std::printf("  tessaline-db query, every employee to a file, whole process: %s ms "
                "(min / median / max of %d), peak memory %s MiB; %lld lines, %.1f MiB\n",
        ours.text().constData(), kRuns, rssText(ourRss).constData(), lines, ourBytes);
    std::printf("  %s, the same columns to a file:           %s ms, peak memory %s MiB; "
                "%.1f MiB  -> ours %.2fx (medians)\n",
        backend == Backend::Sqlite ? "sqlite3" : "psql   ", theirs.text().constData(),
        rssText(theirRss).constData(), theirBytes, ours.median() / theirs.median());
}

void benchExportProcess(Backend backend)
{
    DbConn conn(QStringLiteral("bench_export"));
    test::TestDatabase db(conn);
    generate(conn, 32766, 2000);
    // As a register in use is: its rows read before (the server marks freshly written rows
    // as seen on their first reading, and its background vacuum would do it during the
    // runs), its statistics made.
    if (backend == Backend::PostgreSql)
        conn.exec(QStringLiteral("VACUUM ANALYZE"));
    const ConnSettings s = db.settings();
    QTemporaryDir out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALINE_DB_PASSWORD"), s.password);
    const QString file = out.filePath(QStringLiteral("ours.xls"));
    const QStringList ourArgs { QStringLiteral("--dir"), db.programDir(),
        QStringLiteral("--driver"),
        backend == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql"),
        QStringLiteral("--server"), s.server, QStringLiteral("--database"), s.database,
        QStringLiteral("--user"), s.userId, QStringLiteral("export"), file,
        QStringLiteral("--force") };
    const QString sql = employeeQueryStatement({}).sql;
    const QString where = backend == Backend::Sqlite ? conn.database().databaseName()
                                                     : QString::fromUtf8(pgConnInfo(s));
    const QStringList xlwtArgs { QStringLiteral(TESS_XLWT_SCRIPT),
        backend == Backend::Sqlite ? QStringLiteral("--sqlite") : QStringLiteral("--postgresql"),
        where, sql, out.filePath(QStringLiteral("xlwt.xls")) };
    const QString python = qEnvironmentVariable("TESS_PYTHON", QStringLiteral("/usr/bin/python3"));
    bool ok = true;
    const auto [ours, xlwt] = paired(
        kRuns, [&] { ok = runProcess(QStringLiteral(TESSALINE_DB), ourArgs, env) && ok; },
        [&] { ok = runProcess(python, xlwtArgs) && ok; });
    if (!ok)
        return;
    std::printf("  tessaline-db export, 32,766 x 15 to .xls, whole process: %s ms "
                "(min / median / max of %d)\n",
        ours.text().constData(), kRuns);
    std::printf("  python3-xlwt, the same table from the same database:     %s ms  -> ours "
                "%.1fx faster (medians); our spread %+.0f%% / %+.0f%% of the median\n",
        xlwt.text().constData(), xlwt.median() / ours.median(),
        100 * (ours.min() / ours.median() - 1), 100 * (ours.max() / ours.median() - 1));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program sets it up.
    tuneAllocator();
    QApplication app(argc, argv);
    const int employees = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int departments = argc > 2 ? std::atoi(argv[2]) : 2000;
    if (argc > 3 && std::atoi(argv[3]) > 0)
        kRuns = std::atoi(argv[3]);
    for (const char *backend : { "sqlite", "postgresql" }) {
        qputenv("TESS_TEST_BACKEND", backend);
        QString why;
        if (!test::backendAvailable(&why)) {
            std::printf("\n== %s: skipped (%s) ==\n", backend, qPrintable(why));
            continue;
        }
        std::printf("\n== %s ==\n", backend);
        try {
            if (employees > 0) {
                test::TestDatabase db(DbConn::shared());
                benchQuery(DbConn::shared(), db, employees, departments);
                benchQueryProcess(DbConn::shared(), db);
            }
            benchExportProcess(test::backendUnderTest());
        } catch (const Error &e) {
            std::fprintf(stderr, "failed: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
