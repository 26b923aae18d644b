// Times backup, restore and the move to a server for a large register, next to the engines'
// own tools on the same data in the same run:
//   SQLite:     Backup::write / Backup::restore   vs  sqlite3 .backup / sqlite3 .restore
//   PostgreSQL: Backup::write / Backup::restore   vs  pg_dump -Fc / pg_restore --single-transaction
//   move:       Backup::move                      vs  pg_dump + pg_restore of the moved data
// Sizes: BENCH_EMPLOYEES (100000), BENCH_PHOTOS (10000), BENCH_PHOTO_KB (100). The server
// comes from TESS_TEST_PG_SERVER / TESS_TEST_PG_USER; without one the server figures are
// left out. Prints figures; asserts nothing.

#include "data/Backup.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/Move.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace tess;

namespace {

// Fills one SQLite register with generated rows and carries it through a chain of timed steps,
// each leaving what the next one reads. The register is backed up and restored onto itself, then
// moved to a throwaway PostgreSQL database, which is dumped, backed up and restored twice in turn.
// Our calls and the command line tools run through the same stopwatch, and each pair ends up as
// one printed line. A tool that fails throws Error like the data layer does, so main's single
// handler ends the run with status 1.
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

QString id(qint64 n)
{
    // Zero-padded to 20 digits, so keys sort as text in the order of their numbers: id(1000) is
    // 00000000000000001000.
    return QStringLiteral("%1").arg(n, 20, 10, QLatin1Char('0'));
}

void fill(DbConn &conn, int employees, int photos, int photoBytes)
{
    // One transaction around all rows; a commit per insert would make the filling far slower.
    Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                             "VALUES (?, ?, '0', '')"),
        { id(1), QStringLiteral("总部") });
    // A fixed seed gives the same picture bytes on every run, so figures of two runs compare.
    QRandomGenerator random(7);
    QByteArray photo(photoBytes, Qt::Uninitialized);
    for (int i = 0; i < employees; ++i) {
        // Stays an invalid QVariant, bound as NULL, for employees from number `photos` on.
        QVariant picture;
        if (i < photos) {
            // Pictures are compressed already: bytes that do not compress further.
            for (int k = 0; k < photo.size(); k += 4) {
                const quint32 r = random.generate();
                // The last step copies only what is left: with 10 bytes, k = 8 copies 2. Sizes
                // from main are whole KB, so there it is 4 each time.
                memcpy(photo.data() + k, &r, size_t(qMin(4, int(photo.size()) - k)));
            }
            picture = photo;
        }
        // For i = 12345 the key ends in 13345, the badge is B0012345, the card number ends in 2345
        // and the salary is 3345.
        conn.exec(QStringLiteral("INSERT INTO Employees (EmpId, DepId, BadgeID, EmpName, Sex, "
                                 "State, Birth, Id_Card, Salary, Memo1, Photo) "
                                 "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)"),
            { id(1000 + i), id(1), QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0')),
                QStringLiteral("员工%1").arg(i), QStringLiteral("男"), QStringLiteral("1980-01-01"),
                QStringLiteral("11010119800101%1").arg(i % 10000), 3000.0 + i % 1000,
                QStringLiteral("备注"), picture });
    }
    conn.exec(
        QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES ('Admin', '', NULL)"));
    tx.commit();
}

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Waits without a time limit and throws if the program can't be started, crashes or exits with a
// code other than 0. No shell is involved: each argument reaches the program as it stands, so
// quotes inside one are for the tool's own parser.
void runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QStringLiteral("%1 failed").arg(program));
}

void row(const char *what, double ours, double plain)
{
    // A ratio above 1 means ours took longer: 3 s against 2 s prints 1.50.
    std::printf("%-34s %8.2f s   plain %8.2f s   ratio %.2f\n", what, ours, plain, ours / plain);
}

// Carries no password; if the server asks for one, pg_dump and pg_restore need it from libpq's own
// sources, such as PGPASSWORD or a password file.
QString pgConnInfo(const ConnSettings &s)
{
    const ServerAddress a = parseServerAddress(s.server);
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(a.host)
        .arg(a.port)
        .arg(s.userId, s.database);
}

// Connects to the `postgres` database, because the bench database doesn't exist yet when it is
// created and can't be dropped from a session connected to it.
void pgAdmin(const QString &sql)
{
    DbConn admin(QStringLiteral("bench-admin"));
    admin.open(Backend::PostgreSql,
        { qEnvironmentVariable("TESS_TEST_PG_SERVER"), QStringLiteral("postgres"),
            qEnvironmentVariable("TESS_TEST_PG_USER", QStringLiteral("postgres")),
            qEnvironmentVariable("TESS_TEST_PG_PASSWORD") },
        QString(), DbConn::OpenMode::AllowEmpty);
    admin.exec(sql);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int employees = envInt("BENCH_EMPLOYEES", 100000);
    const int photos = envInt("BENCH_PHOTOS", 10000);
    const int photoKb = envInt("BENCH_PHOTO_KB", 100);
    QTemporaryDir dir;
    try {
        const QString dbFile = dir.filePath(QStringLiteral("register.db"));
        DbConn conn(QStringLiteral("bench"));
        const ConnSettings sqlite { QString(), dbFile, QString(), QString() };
        conn.open(Backend::Sqlite, sqlite, dir.path(), DbConn::OpenMode::Create);
        Schema::create(conn, false);
        // The size goes in as bytes: 100 KB is 102400, so the default 10000 photos alone make
        // about 1024 MB.
        const double filling = secondsOf([&] { fill(conn, employees, photos, photoKb * 1024); });
        std::printf("register: %d employees, %d photos of %d KB, %.0f MB file (filled in %.1f s)\n",
            employees, photos, photoKb, QFileInfo(dbFile).size() / 1e6, filling);

        const QString ours = dir.filePath(QStringLiteral("ours.bak"));
        const QString plain = dir.filePath(QStringLiteral("plain.db"));
        const double backup = secondsOf([&] { Backup::write(conn, ours); });
        // The tool's figure includes starting its process.
        const double plainBackup = secondsOf([&] {
            runTool(
                QStringLiteral("sqlite3"), { dbFile, QStringLiteral(".backup '%1'").arg(plain) });
        });
        row("SQLite backup", backup, plainBackup);
        // The restore works on the file's location and replaces the register, so this connection
        // is closed first; it is opened again for the move.
        conn.close();
        const double restore = secondsOf([&] {
            Backup::restore(Backup::locationOf(Backend::Sqlite, sqlite, dir.path()), ours);
        });
        const QString plainTarget = dir.filePath(QStringLiteral("plain-restored.db"));
        const double plainRestore = secondsOf([&] {
            runTool(QStringLiteral("sqlite3"),
                { plainTarget, QStringLiteral(".restore '%1'").arg(plain) });
        });
        row("SQLite restore (check + swap)", restore, plainRestore);
        // Frees the disk before the server part, as each file is about as large as the register.
        // The register itself stays, since the move reads it.
        QFile::remove(Backup::beforeRestoreName(dbFile));
        QFile::remove(plain);
        QFile::remove(plainTarget);
        QFile::remove(ours);

        if (qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER")) {
            std::printf("no TESS_TEST_PG_SERVER: server figures left out\n");
            return 0;
        }
        // Twelve hex digits keep runs apart, and lower-case letters and digits need no quoting in
        // the SQL below.
        const QString name
            = QStringLiteral("bench_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        // template0 accepts an encoding other than the server's default; another template could
        // refuse UTF8.
        pgAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
        const ConnSettings pg { qEnvironmentVariable("TESS_TEST_PG_SERVER"), name,
            qEnvironmentVariable("TESS_TEST_PG_USER", QStringLiteral("postgres")),
            qEnvironmentVariable("TESS_TEST_PG_PASSWORD") };
        {
            DbConn target(QStringLiteral("bench-target"));
            target.open(Backend::PostgreSql, pg, QString(), DbConn::OpenMode::AllowEmpty);
            Schema::create(target, false);
            target.exec(
                QStringLiteral("INSERT INTO Users (UserName, UserPwd) VALUES ('Admin', '')"));
            conn.open(Backend::Sqlite, sqlite, dir.path());
            const double move = secondsOf([&] { Backup::move(conn, target); });
            conn.close();
            const QString dump = dir.filePath(QStringLiteral("plain.dump"));
            // Runs after the move, so it dumps the moved data. Its time counts twice: against our
            // backup and as half of the move's comparison.
            const double plainDump = secondsOf([&] {
                runTool(QStringLiteral("pg_dump"),
                    { QStringLiteral("-Fc"), QStringLiteral("-f"), dump,
                        QStringLiteral("--dbname=") + pgConnInfo(pg) });
            });
            const QString pgOurs = dir.filePath(QStringLiteral("pg.bak"));
            const double pgBackup = secondsOf([&] { Backup::write(target, pgOurs); });
            // Closed so that no session of ours sits on the tables while the restores replace
            // them.
            target.close();
            row("PostgreSQL backup", pgBackup, plainDump);
            const double pgRestore = secondsOf([&] {
                Backup::restore(Backup::locationOf(Backend::PostgreSql, pg, QString()), pgOurs);
            });
            // The database is still full from our restore, so --clean --if-exists drops the old
            // objects first; without them the load would collide with existing tables.
            const double plainPgRestore = secondsOf([&] {
                runTool(QStringLiteral("pg_restore"),
                    { QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                        QStringLiteral("--single-transaction"), QStringLiteral("--no-owner"),
                        QStringLiteral("--dbname=") + pgConnInfo(pg), dump });
            });
            row("PostgreSQL restore (check + load)", pgRestore, plainPgRestore);
            // No single tool does the move, so dump and load are added: 4 s and 6 s against a move
            // of 12 s gives 1.20.
            row("move SQLite -> PostgreSQL", move, plainDump + plainPgRestore);
        }
        // FORCE ends sessions still connected, which would otherwise make the drop fail.
        pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const Error &e) {
        std::fprintf(stderr, "bench_backup: %s\n", e.what());
        return 1;
    }
    return 0;
}
