// Start-up and login figures, on the embedded SQLite and (when TESS_TEST_PG_SERVER names
// one) on a PostgreSQL server:
//  - the time from starting the real program to its login window being shown, measured
//    from outside (the program, told by TESSALINE_QUIT_AT_LOGIN, reports the shown window
//    and ends);
//  - the cost of one login check: the user look-up and the Argon2id password check, on a
//    Users table of 10,000 accounts;
//  - on SQLite, the first start of the day (the daily safety copy still to be made) against
//    any other start (today's copy there), paired run by run, on a register of
//    TESS_BENCH_LARGE_MB megabytes (1024 unless set; 0 skips it), its photos making the bulk.
#include "core/ConfigFile.h"
#include "core/LoginLookup.h"
#include "core/Passwords.h"
#include "core/Settings.h"
#include "data/Backup.h"
#include "data/DailyCopy.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tess;

namespace {

struct Figures
{
    QVector<double> ms;

    void add(double v) { ms << v; }
    QString summary()
    {
        std::sort(ms.begin(), ms.end());
        if (ms.isEmpty())
            return QStringLiteral("no runs");
        return QStringLiteral("median %1 ms, min %2 ms, max %3 ms (%4 runs)")
            .arg(ms.at(ms.size() / 2), 0, 'f', 1)
            .arg(ms.first(), 0, 'f', 1)
            .arg(ms.last(), 0, 'f', 1)
            .arg(ms.size());
    }
};

void print(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The program copied into the database's program folder, as an office installs it.
QString installProgram(const test::TestDatabase &db)
{
    const QString exe = db.programDir() + QStringLiteral("/tessaline");
    QFile::remove(exe);
    if (!QFile::copy(QStringLiteral(TESSALINE_PROGRAM), exe))
        throw Error(QStringLiteral("cannot copy the program to %1").arg(exe));
    ConfigFile::SaveConnSettings(db.programDir(), db.settings());
    Settings(db.programDir()).setValue(Settings::DatabaseBackend, backendName(db.backend()));
    return exe;
}

Figures startUpToLogin(
    const QString &exe, int runs, const std::function<void()> &before = {}, Figures *ended = nullptr)
{
    Figures f;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALINE_QUIT_AT_LOGIN"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(exe, {});
        QByteArray out;
        while (!out.contains("login window shown") && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        const double ms = t.nsecsElapsed() / 1e6;
        p.waitForFinished(30000);
        if (ended)
            ended->add(t.nsecsElapsed() / 1e6);
        if (!out.contains("login window shown")) {
            print(QStringLiteral("  run %1: no login window (%2)")
                      .arg(i)
                      .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
            continue;
        }
        f.add(ms);
    }
    return f;
}

void fillUsers(DbConn &conn, int count)
{
    const QString hash = HashPassword(QStringLiteral("123456"));
    Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd) VALUES (?, ?)"),
        { QStringLiteral("Admin"), hash });
    for (int i = 1; i < count; ++i)
        conn.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd) VALUES (?, ?)"),
            { QStringLiteral("user%1").arg(i, 5, 10, QLatin1Char('0')), hash });
    tx.commit();
}

void loginCost(DbConn &conn, int runs)
{
    Figures lookup, check, both;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        LoginUser user;
        if (!lookUpLoginUser(conn, QStringLiteral("admin"), &user))
            throw Error(QStringLiteral("Admin not found"));
        const qint64 looked = t.nsecsElapsed();
        if (!CheckPassword(user.userPwd, QStringLiteral("123456")).match)
            throw Error(QStringLiteral("password did not match"));
        const qint64 done = t.nsecsElapsed();
        lookup.add(looked / 1e6);
        check.add((done - looked) / 1e6);
        both.add(done / 1e6);
    }
    print(QStringLiteral("  look-up:        %1").arg(lookup.summary()));
    print(QStringLiteral("  password check: %1").arg(check.summary()));
    print(QStringLiteral("  one login:      %1").arg(both.summary()));
}

// A register of about `mb` megabytes: employees with a photo of one megabyte each.
void fillLarge(DbConn &conn, int mb)
{
    Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                             "VALUES ('20260101000000000001', '总部', '0', '')"));
    QByteArray photo(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < mb; ++i) {
        for (int b = 0; b < photo.size(); b += 4)
            *reinterpret_cast<quint32 *>(photo.data() + b) = quint32(i * 2654435761u + b);
        conn.exec(QStringLiteral("INSERT INTO Employees (EmpId, BadgeID, EmpName, DepId, State, "
                                 "Photo) VALUES (?, ?, ?, '20260101000000000001', 1, ?)"),
            { QStringLiteral("2026010200%1").arg(i, 10, 10, QLatin1Char('0')),
                QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
                photo });
    }
    tx.commit();
}

// The first start of the day against any other, run by run in pairs.
void firstStartOfTheDay(int mb)
{
    qputenv("TESS_TEST_BACKEND", "sqlite");
    DbConn conn(QStringLiteral("large"));
    test::TestDatabase db(conn);
    fillUsers(conn, 10);
    fillLarge(conn, mb);
    const QString file = QDir(db.programDir()).absoluteFilePath(db.settings().database);
    print(QStringLiteral("== sqlite, first start of the day: a register of %1 MB")
              .arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 0));
    conn.close();
    const QString exe = installProgram(db);
    const QString today = file + QLatin1Char('.') + QDate::currentDate().toString(Qt::ISODate)
        + QStringLiteral(".bak");
    // The copy of a run that ended before it was done is removed; one whole copy is made
    // once for the other starts.
    Figures first, firstEnded, other, otherEnded;
    for (int i = 0; i < 7; ++i) {
        first.ms += startUpToLogin(exe, 1, [&] { QFile::remove(today); }, &firstEnded).ms;
        if (!QFileInfo::exists(today)) {
            DbConn again(QStringLiteral("copy"));
            again.open(Backend::Sqlite, db.settings(), db.programDir());
            Backup::dailyCopy(again, 7, QDate::currentDate());
        }
        other.ms += startUpToLogin(exe, 1, {}, &otherEnded).ms;
    }
    print(QStringLiteral("  first start, to the login window: %1").arg(first.summary()));
    print(QStringLiteral("  other start, to the login window: %1").arg(other.summary()));
    print(QStringLiteral("  first start, quitting at once (whole process): %1").arg(firstEnded.summary()));
    print(QStringLiteral("  other start, quitting at once (whole process): %1").arg(otherEnded.summary()));
    // One whole copy in the background while a desk saves, one save after another: how long
    // the copy takes, and the desk's saves meanwhile against as many saves without a copy.
    {
        QFile::remove(today);
        DbConn desk(QStringLiteral("desk"));
        desk.open(Backend::Sqlite, db.settings(), db.programDir());
        const auto save = [&desk](int i) {
            QElapsedTimer s;
            s.start();
            desk.exec(QStringLiteral("UPDATE Departments SET Describes = ?"), { QString::number(i) });
            return s.nsecsElapsed() / 1e6;
        };
        Figures during, without;
        QElapsedTimer t;
        t.start();
        auto run = Backup::DailyCopyRun::start(desk, 7, QDate::currentDate());
        int i = 0;
        while (run && run->isRunning())
            during.add(save(i++));
        const double copyMs = t.nsecsElapsed() / 1e6;
        for (int j = 0; j < during.ms.size(); ++j)
            without.add(save(i++));
        print(QStringLiteral("  the whole copy in the background: %1 ms (%2)")
                  .arg(copyMs, 0, 'f', 0)
                  .arg(QFileInfo::exists(today) ? QStringLiteral("written") : QStringLiteral("NOT written")));
        print(QStringLiteral("  a desk's saves during the copy: %1").arg(during.summary()));
        print(QStringLiteral("  as many saves without a copy:   %1").arg(without.summary()));
    }
    QStringList left = QDir(db.programDir()).entryList({ QStringLiteral("*.tmp*"), QStringLiteral(".*") },
        QDir::Files | QDir::Hidden);
    print(QStringLiteral("  files left beside the register: %1").arg(left.isEmpty() ? QStringLiteral("none") : left.join(QStringLiteral(", "))));
}

void benchBackend(Backend backend)
{
    qputenv("TESS_TEST_BACKEND", backendName(backend).toLatin1());
    print(QStringLiteral("== %1").arg(backendName(backend)));
    DbConn conn(QStringLiteral("bench"));
    test::TestDatabase db(conn);
    fillUsers(conn, 10000);
    const QString exe = installProgram(db);
    print(QStringLiteral("start to login window: %1").arg(startUpToLogin(exe, 15).summary()));
    // In English the program's translations and Qt's English ones are loaded as well.
    Settings(db.programDir()).setValue(Settings::UiLanguage, QStringLiteral("en"));
    print(QStringLiteral("start to login window, English: %1")
              .arg(startUpToLogin(exe, 15).summary()));
    Settings(db.programDir()).setValue(Settings::UiLanguage, QStringLiteral("zh_CN"));
    print(QStringLiteral("login check, 10,000 accounts:"));
    loginCost(conn, 15);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        const int large = qEnvironmentVariableIsSet("TESS_BENCH_LARGE_MB")
            ? qEnvironmentVariableIntValue("TESS_BENCH_LARGE_MB")
            : 1024;
        if (large > 0)
            firstStartOfTheDay(large);
        benchBackend(Backend::Sqlite);
        if (qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER"))
            print(QStringLiteral("== postgresql: skipped (TESS_TEST_PG_SERVER names no server)"));
        else
            benchBackend(Backend::PostgreSql);
    } catch (const Error &e) {
        print(QStringLiteral("failed: %1").arg(e.text()));
        return 1;
    }
    return 0;
}
