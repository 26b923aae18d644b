// Importing the employee register from a workbook: 10,000 rows (or the number given) written
// to an .xlsx by the export, then read, checked and written by the import into an empty
// register, next to inserting the same rows with one bare prepared statement in one
// transaction, and next to that insert with the change-log entries the import writes, each
// hashed onto the one before, through a second prepared statement. Runs on SQLite, and on PostgreSQL when TESS_TEST_PG_SERVER names a server
// ("host,port"). Also what reading the file in the reader program costs next to parsing it in
// this process (the best of five of each). Then the whole process: `tessaline-db import` of the
// file into a fresh register, next to a Python script reading the sheet with openpyxl and
// inserting with the engine's own client in one transaction (openpyxl_import.py, run with
// Debian's python3), alternating, each on a fresh database, one unwarmed run of each and then
// `pairs` of each (min / median / max). Usage: bench_import [rows] [pairs]

#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/EmployeeQuery.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/Fields.h"
#include "data/Import.h"
#include "data/LogChain.h"
#include "data/RowSet.h"
#include "data/SheetParse.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tess;

namespace {

QStringList exportedColumns();

void fillRows(RowSet &rows, int n)
{
    rows.setColumns(employeeQueryColumns());
    const QStringList c = employeeQueryColumns();
    for (int i = 0; i < n; ++i) {
        const int r = rows.addRow();
        const QVariant values[] = { QString(), QStringLiteral("B%1").arg(i, 6, 10, QChar(u'0')),
            QStringLiteral("员工%1").arg(i), i % 2 ? QStringLiteral("女") : QStringLiteral("男"),
            QStringLiteral("1980-%1-%2")
                .arg(1 + i % 12, 2, 10, QChar(u'0'))
                .arg(1 + i % 28, 2, 10, QChar(u'0')),
            QStringLiteral("群众"), QStringLiteral("汉族"), QStringLiteral("本科"),
            QStringLiteral("2010-03-01"), QStringLiteral("职员"), QStringLiteral("工程师"),
            3000.0 + i, QStringLiteral("备注%1").arg(i), QStringLiteral("Sales"),
            QStringLiteral("在职人员") };
        for (int k = 0; k < c.size(); ++k)
            rows.setValue(r, c.at(k), values[k]);
    }
}

// The same rows with one prepared statement, prepared once, in one transaction.
double bare(DbConn &conn, const RowSet &rows, const QString &depId)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase db = conn.database();
    db.transaction();
    QSqlQuery q(db);
    // The export's stored columns between the record identifier and the department (工号 …
    // 备注), as the file holds them.
    QStringList exported;
    for (const ColumnDef *c : Fields::exportColumns()) {
        if (!c->key && c->meaning != ColumnDef::Reference && c->meaning != ColumnDef::Codes)
            exported << QLatin1String(c->name);
        else if (c->meaning == ColumnDef::Codes && c->codes->stored == CodeList::Names)
            exported << QLatin1String(c->name);
    }
    q.prepare(Fields::insertStatement(QStringLiteral("Employees"),
        QStringList { QStringLiteral("EmpId"), QStringLiteral("DepId") } + exported
            + QStringList { QStringLiteral("State"), QStringLiteral("UpperId"),
                QStringLiteral("Fillin_Person"), QStringLiteral("Fillin_Time") }));
    for (int r = 0; r < rows.count(); ++r) {
        q.addBindValue(QStringLiteral("2026010100%1").arg(r, 10, 10, QChar(u'0')));
        q.addBindValue(depId);
        for (int c = 1; c <= exported.size(); ++c)
            q.addBindValue(rows.value(r, c));
        q.addBindValue(1);
        q.addBindValue(QString());
        q.addBindValue(QStringLiteral("bench"));
        q.addBindValue(QStringLiteral("2026-01-01 00:00"));
        if (!q.exec())
            throw Error(q.lastError().text());
    }
    db.commit();
    return t.elapsed();
}

// The same rows and, for each, one change-log entry per value written (what the import logs
// for a new employee: its column and new value, with the employee's badge and name), each
// chained onto the one before with LogChain::hash, all with two prepared statements in one
// transaction.
double bareLogged(DbConn &conn, const RowSet &rows, const QString &depId)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase db = conn.database();
    db.transaction();
    const QStringList exported = exportedColumns();
    const QStringList columns = QStringList { QStringLiteral("EmpId"), QStringLiteral("DepId") }
        + exported
        + QStringList { QStringLiteral("State"), QStringLiteral("UpperId"),
            QStringLiteral("Fillin_Person"), QStringLiteral("Fillin_Time") };
    QSqlQuery q(db);
    q.prepare(Fields::insertStatement(QStringLiteral("Employees"), columns));
    QSqlQuery log(db);
    log.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(QLatin1String(LogChain::kLogTable),
                        LogChain::contentColumns().join(QStringLiteral(", ")),
                        QLatin1String(LogChain::kHashColumn)));
    QString previous = LogChain::head(conn);
    const QString time = QDateTime::currentDateTimeUtc().toString(
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QVariant none(QMetaType(QMetaType::QString));
    const int badgeAt = int(columns.indexOf(QStringLiteral("BadgeID")));
    const int nameAt = int(columns.indexOf(QStringLiteral("EmpName")));
    for (int r = 0; r < rows.count(); ++r) {
        QVariantList values { QStringLiteral("2026010100%1").arg(r, 10, 10, QChar(u'0')), depId };
        for (int c = 1; c <= exported.size(); ++c)
            values << rows.value(r, c);
        values << 1 << QString() << QStringLiteral("bench") << QStringLiteral("2026-01-01 00:00");
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw Error(q.lastError().text());
        for (int c = 0; c < values.size(); ++c) {
            const QString text = values.at(c).toString();
            if (text.isEmpty())
                continue;
            const QVariantList content { time, QStringLiteral("bench"), QStringLiteral("Employees"),
                values.at(0), values.at(0), QStringLiteral("新增"), columns.at(c), none, text,
                values.at(badgeAt), values.at(nameAt) };
            previous = LogChain::hash(previous, content);
            for (const QVariant &v : content)
                log.addBindValue(v);
            log.addBindValue(previous);
            if (!log.exec())
                throw Error(log.lastError().text());
        }
    }
    db.commit();
    return t.elapsed();
}

void benchBackend(const char *backend, const QString &file, const RowSet &rows)
{
    qputenv("TESS_TEST_BACKEND", backend);
    DbConn conn(QStringLiteral("bench"));
    double importMs = 0;
    double readMs = 0;
    double checkMs = 0;
    {
        test::TestDatabase db(conn);
        test::Seed(conn).department(QStringLiteral("Sales"));
        QElapsedTimer t;
        t.start();
        const Import::SheetFile sheet = Import::readFile(file);
        readMs = t.elapsed();
        Import::Options o;
        o.fillinPerson = QStringLiteral("bench");
        o.dryRun = true;
        QElapsedTimer c;
        c.start();
        Import::run(conn, sheet, o);
        checkMs = c.elapsed();
        o.dryRun = false;
        t.restart();
        const Import::Result r = Import::run(conn, sheet, o);
        importMs = t.elapsed() + readMs;
        if (!r.written)
            throw Error(QStringLiteral("import refused: ") + Import::reportLines(r).join(u'\n'));
    }
    double bareMs = 0;
    {
        test::TestDatabase db(conn);
        const QString depId = test::Seed(conn).department(QStringLiteral("Sales"));
        bareMs = bare(conn, rows, depId);
    }
    // On a server each entry is a round trip of its own: beyond 20,000 rows that takes minutes.
    double loggedMs = 0;
    if (qstrcmp(backend, "postgresql") != 0 || rows.count() <= 20000) {
        test::TestDatabase db(conn);
        const QString depId = test::Seed(conn).department(QStringLiteral("Sales"));
        loggedMs = bareLogged(conn, rows, depId);
        if (!LogChain::verify(conn).whole)
            throw Error(QStringLiteral("the bare insert's log does not verify"));
    }
    std::printf("%-10s import %6.0f ms (reading the file %4.0f ms, checking %4.0f ms)   bare "
                "prepared insert %6.0f ms   ratio %.2f (%.2f without reading)\n",
        backend, importMs, readMs, checkMs, bareMs, importMs / bareMs,
        (importMs - readMs) / bareMs);
    if (loggedMs > 0)
        std::printf("%-10s bare prepared insert with its change-log entries %6.0f ms   import / "
                    "that %.2f (%.2f without reading)\n",
            backend, loggedMs, importMs / loggedMs, (importMs - readMs) / loggedMs);
    else
        std::printf("%-10s bare prepared insert with its change-log entries: skipped beyond "
                    "20,000 rows\n",
            backend);
}

// The file read through the reader program, and parsed here with the same collecting.
void benchReader(const QString &file)
{
    double child = 1e18;
    double here = 1e18;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const ReadSheet a = readSpreadsheet(file);
        child = std::min(child, double(t.nsecsElapsed()) / 1e6);
        t.restart();
        SheetBuilder builder;
        parseSpreadsheet(file, {}, builder);
        const ReadSheet b = builder.finish();
        here = std::min(here, double(t.nsecsElapsed()) / 1e6);
        if (a.rows.size() != b.rows.size())
            throw Error(QStringLiteral("the two readings differ"));
    }
    std::printf("reading: through the reader program %.1f ms, parsed in this process %.1f ms: "
                "the reader program costs %.1f ms (%.0f %%)\n",
        child, here, child - here, 100 * (child - here) / here);
}

// The export's stored columns between the record identifier and the department, as the file
// holds them (what bare() and the Python script write).
QStringList exportedColumns()
{
    QStringList exported;
    for (const ColumnDef *c : Fields::exportColumns()) {
        if (!c->key && c->meaning != ColumnDef::Reference && c->meaning != ColumnDef::Codes)
            exported << QLatin1String(c->name);
        else if (c->meaning == ColumnDef::Codes && c->codes->stored == CodeList::Names)
            exported << QLatin1String(c->name);
    }
    return exported;
}

struct Spread
{
    QVector<double> ms;
    double at(double q) const
    {
        QVector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0 : v.at(int(q * (v.size() - 1) + 0.5));
    }
    QByteArray text() const
    {
        return QByteArray::number(at(0), 'f', 0) + " / " + QByteArray::number(at(0.5), 'f', 0)
            + " / " + QByteArray::number(at(1), 'f', 0);
    }
};

// One whole process on a fresh register holding the department "Sales": its milliseconds.
double timedProcess(const char *backend, const std::function<QStringList(
        const test::TestDatabase &, DbConn &, const QString &depId, QString *program)> &command)
{
    qputenv("TESS_TEST_BACKEND", backend);
    DbConn conn(QStringLiteral("bench_process"));
    test::TestDatabase db(conn);
    const QString depId = test::Seed(conn).department(QStringLiteral("Sales"));
    QString program;
    const QStringList args = command(db, conn, depId, &program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALINE_DB_PASSWORD"), db.settings().password);
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(3600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QStringLiteral("%1 failed: %2")
                        .arg(program, QString::fromLocal8Bit(p.readAllStandardError())));
    const double ms = t.nsecsElapsed() / 1e6;
    const int n = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt();
    if (n < 1)
        throw Error(QStringLiteral("%1 wrote no employee").arg(program));
    return ms;
}

void benchProcesses(const char *backend, const QString &file, int rows, int pairs)
{
    const bool pg = qstrcmp(backend, "postgresql") == 0;
    const auto ours = [&](const test::TestDatabase &db, DbConn &, const QString &, QString *program) {
        *program = QStringLiteral(TESSALINE_DB);
        const ConnSettings s = db.settings();
        return QStringList { QStringLiteral("--dir"), db.programDir(), QStringLiteral("--driver"),
            QLatin1String(backend), QStringLiteral("--server"), s.server,
            QStringLiteral("--database"), s.database, QStringLiteral("--user"), s.userId,
            QStringLiteral("import"), file };
    };
    const auto python = [&](const test::TestDatabase &db, DbConn &conn, const QString &depId,
                            QString *program) {
        *program = qEnvironmentVariable("TESS_PYTHON", QStringLiteral("/usr/bin/python3"));
        const ConnSettings s = db.settings();
        QString where = conn.database().databaseName();
        if (pg) {
            const ServerAddress a = parseServerAddress(s.server);
            where = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                        .arg(a.host)
                        .arg(a.port > 0 ? a.port : 5432)
                        .arg(s.database, s.userId);
            if (!s.password.isEmpty())
                where += QStringLiteral(" password=") + s.password;
        }
        return QStringList { QStringLiteral(TESS_OPENPYXL_SCRIPT),
            pg ? QStringLiteral("--postgresql") : QStringLiteral("--sqlite"), where, file,
            exportedColumns().join(u','), depId, QStringLiteral("bench") };
    };
    timedProcess(backend, ours);
    timedProcess(backend, python);
    Spread a, b;
    for (int i = 0; i < pairs; ++i) {
        a.ms << timedProcess(backend, ours);
        b.ms << timedProcess(backend, python);
    }
    std::printf("%-10s whole process, %d rows: tessaline-db import %s ms, openpyxl + %s %s ms "
                "(min / median / max of %d each, alternating) -> ours / script %.2f (medians)\n",
        backend, rows, a.text().constData(), pg ? "psycopg2" : "sqlite3", b.text().constData(),
        pairs, a.at(0.5) / b.at(0.5));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    try {
        QTemporaryDir dir;
        RowSet rows;
        fillRows(rows, n);
        const QString file = dir.filePath(QStringLiteral("register.xlsx"));
        ExportToExcel(rows, file);
        std::printf("%d employees from .xlsx (%lld bytes)\n", n, QFileInfo(file).size());
        benchReader(file);
        const int pairs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
        benchBackend("sqlite", file, rows);
        if (pairs > 0)
            benchProcesses("sqlite", file, n, pairs);
        if (!qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER")) {
            benchBackend("postgresql", file, rows);
            if (pairs > 0)
                benchProcesses("postgresql", file, n, pairs);
        } else {
            std::printf("PostgreSQL skipped: TESS_TEST_PG_SERVER names no server\n");
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
