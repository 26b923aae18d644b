// Start-up and login figures, on the embedded SQLite and (when TESS_TEST_PG_SERVER names
// one) on a PostgreSQL server:
//  - the time from starting the real program to its login window being shown, measured
//    from outside (the program, told by TESSALINE_QUIT_AT_LOGIN, reports the shown window
//    and ends);
//  - the cost of one login check: the user look-up and the Argon2id password check, on a
//    Users table of 10,000 accounts.
#include "core/ConfigFile.h"
#include "core/LoginLookup.h"
#include "core/Passwords.h"
#include "core/Settings.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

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

Figures startUpToLogin(const QString &exe, int runs)
{
    Figures f;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALINE_QUIT_AT_LOGIN"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int i = 0; i < runs; ++i) {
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

void benchBackend(Backend backend)
{
    qputenv("TESS_TEST_BACKEND", backendName(backend).toLatin1());
    print(QStringLiteral("== %1").arg(backendName(backend)));
    DbConn conn(QStringLiteral("bench"));
    test::TestDatabase db(conn);
    fillUsers(conn, 10000);
    const QString exe = installProgram(db);
    print(QStringLiteral("start to login window: %1").arg(startUpToLogin(exe, 15).summary()));
    print(QStringLiteral("login check, 10,000 accounts:"));
    loginCost(conn, 15);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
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
