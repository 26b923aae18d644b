/*
 * Runs the built setup tool as a separate process, as a user would, and checks its exit status and
 * the Chinese messages it prints. Before each test a fresh database gets its tables and one
 * department and is then closed, so that the tool works on it alone; afterwards it is dropped.
 * Tests that look at the data once the tool is done open it again with reopen(). The cases cover
 * backup, restore, moving to a server, the lock that tells of a running program, and the server's
 * own programs.
 */
#include "core/SingleInstance.h"
#include "data/DbConn.h"
#include "data/Schema.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

class TestBackupTool : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Declared after `conn` and so destroyed before it, which it must be: its destructor closes
    // that connection.
    std::unique_ptr<TestDatabase> db;

    // Runs `tool` (the setup tool, or a copy of it) on the test database; returns its exit
    // status, what it wrote in *out.
    int run(const QStringList &command, QString *out = nullptr,
        const QString &tool = QStringLiteral(TESSALINE_DB_TOOL), const QStringList &connection = {})
    {
        // Without `connection` the tool gets the test database's settings. A caller that passes
        // its own must give all the connection options, the driver included; --dir is added in
        // either case.
        const ConnSettings s = db->settings();
        const QStringList args = connection.isEmpty()
            ? QStringList { QStringLiteral("--driver"), backendName(db->backend()),
                  QStringLiteral("--server"), s.server, QStringLiteral("--database"), s.database,
                  QStringLiteral("--user"), s.userId, QStringLiteral("--password"), s.password }
            : connection;
        QProcess p;
        p.start(tool, args + QStringList { QStringLiteral("--dir"), db->programDir() } + command);
        // The tool finds its input at an end, so a question it might ask cannot hold the test up.
        p.closeWriteChannel();
        // -1 stands for a tool that did not start, did not end within two minutes or crashed, so
        // none of these can be taken for the 0 or 1 the tests expect.
        if (!p.waitForFinished(120000))
            return -1;
        // All of the standard output comes first, then all of the errors, whatever order they were
        // written in; the tests therefore only look for pieces of text.
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // The department is the row by which a later test can tell that the data is still there.
        // The connection is closed so that the test itself holds no session while the tool
        // restores.
        db = std::make_unique<TestDatabase>(conn);
        Seed(conn).department(QStringLiteral("总部"));
        conn.close();
    }
    void cleanup() { db.reset(); }

    void backupReplacesAFileOnlyWithForceAndNeverTheDatabase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("reg.bak"));
        QString out;
        // The same command twice: the first makes the file and gives 0, the second finds it there
        // and gives 1 with a hint at --force, and with --force it gives 0 again. The restore then
        // shows that the replaced file is a usable backup.
        QCOMPARE(run({ QStringLiteral("backup"), file }, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("已备份到 ") + file), qPrintable(out));
        QCOMPARE(run({ QStringLiteral("backup"), file }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("要替换它，请加 --force")), qPrintable(out));
        QCOMPARE(run({ QStringLiteral("backup"), file, QStringLiteral("--force") }, &out), 0);
        QCOMPARE(run({ QStringLiteral("restore"), file }, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("已从 ") + file + QStringLiteral(" 恢复")),
            qPrintable(out));
        // The program's own settings file is refused as a target even with --force.
        const QString config = QDir(db->programDir()).filePath(QStringLiteral("tessaline.ini"));
        QCOMPARE(run({ QStringLiteral("backup"), config, QStringLiteral("--force") }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("备份失败：")), qPrintable(out));
    }

    // A copy of the program that a user runs from the build while the tests run holds its
    // lock where every copy looks; the tests keep their locks in a folder of their own, so
    // the restore here is not refused for it.
    void theUsersRunningProgramIsNotTheTests()
    {
        const QString tests = qEnvironmentVariable(SingleInstance::kLockFolderVariable);
        QVERIFY2(!tests.isEmpty(), "the tests name no lock folder of their own");
        const QString program = QFileInfo(QStringLiteral(TESSALINE_DB_TOOL))
                                    .absoluteDir()
                                    .absoluteFilePath(QStringLiteral("tessaline"));
        // Taken away for one call only, to learn the path that a copy outside the tests would use.
        // It is put back at once, because the tool started below inherits this environment and has
        // to look in the tests' folder.
        qunsetenv(SingleInstance::kLockFolderVariable);
        const QString usersLock = SingleInstance::lockFilePathFor(program);
        qputenv(SingleInstance::kLockFolderVariable, QFile::encodeName(tests));
        QVERIFY(!usersLock.isEmpty());
        // If both paths were the same, the lock taken below would stop the restore and the test
        // would show nothing.
        QVERIFY(usersLock != SingleInstance::lockFilePathFor(program));
        // Held here, unless a copy the user runs holds it already.
        QLockFile running(usersLock);
        // The result is left unread on purpose: whether this call or a user's copy holds the lock,
        // it is held while the tool runs.
        running.tryLock(0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("reg.bak"));
        QString out;
        QCOMPARE(run({ QStringLiteral("backup"), file }, &out), 0);
        QCOMPARE(run({ QStringLiteral("restore"), file }, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("已从 ")), qPrintable(out));
    }

    void restoreAndMoveAreRefusedWhileTheProgramRuns()
    {
        // A copy of the tool in a folder of its own, so that "the program beside it" is one
        // that only this case pretends to run.
        QTemporaryDir bin;
        const QString tool = bin.filePath(QStringLiteral("tessaline-db"));
        QVERIFY(QFile::copy(QStringLiteral(TESSALINE_DB_TOOL), tool));
        const QString backup = bin.filePath(QStringLiteral("reg.bak"));
        // Made before the lock is taken, so that the restores below have a real file to work on.
        QCOMPARE(run({ QStringLiteral("backup"), backup }, nullptr, tool), 0);

        // The lock's path comes from the program's path, and no program needs to exist there:
        // nothing named tessaline is put in this folder.
        QLockFile running(
            SingleInstance::lockFilePathFor(bin.filePath(QStringLiteral("tessaline"))));
        QVERIFY(running.tryLock(0));
        QString out;
        QCOMPARE(run({ QStringLiteral("restore"), backup }, &out, tool), 1);
        QVERIFY2(
            out.contains(QStringLiteral("恢复失败：程序 Tessaline 正在本机运行并打开着数据库")),
            qPrintable(out));
        // The target is made up and need not exist, since the message expected is the refusal
        // because of the running program.
        QCOMPARE(run({ QStringLiteral("move"), QStringLiteral("--to-driver"),
                         QStringLiteral("postgresql"), QStringLiteral("--to-server"),
                         QStringLiteral("localhost"), QStringLiteral("--to-database"),
                         QStringLiteral("x"), QStringLiteral("--to-user"), QStringLiteral("u") },
                     &out, tool),
            1);
        QVERIFY2(
            out.contains(QStringLiteral("搬迁失败：程序 Tessaline 正在本机运行")), qPrintable(out));
        // With --force the restore goes ahead although the lock is still held.
        QCOMPARE(
            run({ QStringLiteral("restore"), backup, QStringLiteral("--force") }, &out, tool), 0);
        // The same command that gave 1 above now gives 0, so the lock alone was the reason.
        running.unlock();
        QCOMPARE(run({ QStringLiteral("restore"), backup }, &out, tool), 0);
    }

    void moveWithSwitchNamesTheServerAfterwards()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the move goes to a PostgreSQL server");
        // init() left the connection closed.
        db->reopen();
        // The target as init --force leaves it: new tables, the one account, an empty log.
        Schema::create(conn, true);
        conn.exec(
            QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES (?, ?, NULL)"),
            { QStringLiteral("Admin"), QStringLiteral("hash") });
        conn.close();
        {
            // A block of its own, so that the source connection is gone before the tool opens the
            // file. The file lies in the program folder, which the tool is given as --dir.
            DbConn source(QStringLiteral("source"));
            source.open(Backend::Sqlite,
                { QString(), QStringLiteral("register.db"), QString(), QString() },
                db->programDir(), DbConn::OpenMode::Create);
            Schema::create(source, false);
            Seed s(source);
            // This one employee is what the tool's count "Employees：1 行" and the name read at the
            // end refer to.
            s.employee(s.department(QStringLiteral("总部")), QStringLiteral("001"),
                QStringLiteral("张三"));
            s.user(QStringLiteral("Admin"));
        }
        const ConnSettings to = db->settings();
        QString out;
        // The SQLite source is named by options of its own instead of the test database's. The
        // command has no separate password for the target: the server's is passed as --password,
        // and config.txt is expected to hold it afterwards.
        const int rc = run(
            { QStringLiteral("move"), QStringLiteral("--to-driver"), QStringLiteral("postgresql"),
                QStringLiteral("--to-server"), to.server, QStringLiteral("--to-database"),
                to.database, QStringLiteral("--to-user"), to.userId, QStringLiteral("--switch") },
            &out, QStringLiteral(TESSALINE_DB_TOOL),
            { QStringLiteral("--driver"), QStringLiteral("sqlite"), QStringLiteral("--database"),
                QStringLiteral("register.db"), QStringLiteral("--password"), to.password });
        QVERIFY2(rc == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Employees：1 行，校验和")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("ChangeLog：")), qPrintable(out));
        QFile config(QDir(db->programDir()).filePath(QStringLiteral("config.txt")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        // Compared byte for byte: server, database, user and password, each on its own line and
        // each ended by CR LF, the last one too.
        QCOMPARE(config.readAll(),
            (to.server + QStringLiteral("\r\n") + to.database + QStringLiteral("\r\n") + to.userId
                + QStringLiteral("\r\n") + to.password + QStringLiteral("\r\n"))
                .toUtf8());
        // The four lines of config.txt do not say which backend they are for; that is kept in the
        // ini file.
        QSettings ini(
            QDir(db->programDir()).filePath(QStringLiteral("tessaline.ini")), QSettings::IniFormat);
        QCOMPARE(
            ini.value(QStringLiteral("database/backend")).toString(), QStringLiteral("postgresql"));
        db->reopen();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT EmpName FROM Employees")).toString(),
            QStringLiteral("张三"));
    }

    // A restore killed with kill -9 takes the server's program it runs with it: nothing goes
    // on loading unseen, and the database is as it was.
    void aKilledRestoreEndsItsServerProgram()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the server's own programs");
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("reg.bak"));
        QCOMPARE(run({ QStringLiteral("backup"), backup }), 0);
        // A pg_restore that lists the archive as the real one does, and loads for a minute.
        const QString pidFile = dir.filePath(QStringLiteral("pid"));
        const QString fake = dir.filePath(QStringLiteral("pg_restore"));
        {
            // The block closes the file before it is run; Linux refuses to execute a file that is
            // still open for writing. In the script, a call with --list goes on to the real
            // pg_restore found on the PATH. Any other call writes its process id and becomes sleep
            // by exec, so the id stays that of the process to watch.
            QFile f(fake);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("#!/bin/sh\n"
                                   "for a in \"$@\"; do [ \"$a\" = --list ] && exec pg_restore \"$@\"; done\n"
                                   "echo $$ > '%1'\n"
                                   "exec sleep 60\n")
                        .arg(pidFile)
                        .toUtf8());
        }
        QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const ConnSettings s = db->settings();
        QProcess tool;
        // Started here and not through run(), which would wait for the end; this test needs the
        // tool alive in the middle of its work.
        tool.start(QStringLiteral(TESSALINE_DB_TOOL),
            { QStringLiteral("--driver"), QStringLiteral("postgresql"), QStringLiteral("--server"),
                s.server, QStringLiteral("--database"), s.database, QStringLiteral("--user"),
                s.userId, QStringLiteral("--password"), s.password, QStringLiteral("--dir"),
                db->programDir(), QStringLiteral("restore"), backup, QStringLiteral("--pg-restore"),
                fake });
        // The shell creates the file empty before echo fills it, so the test waits for content and
        // not just for the file.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 20000);
        QFile p(pidFile);
        QVERIFY(p.open(QIODevice::ReadOnly));
        const pid_t child = pid_t(p.readAll().trimmed().toInt());
        QVERIFY(child > 0);
        QCOMPARE(::kill(child, 0), 0);
        ::kill(pid_t(tool.processId()), SIGKILL);
        QVERIFY(tool.waitForFinished(10000));
        // Gone, or only waiting for its new parent to collect it.
        const auto gone = [child] {
            if (::kill(child, 0) != 0)
                return true;
            // The state follows the program's name in brackets, as in "4711 (sleep) Z 1 ...",
            // where Z marks a process that has ended but is not yet collected.
            QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
            return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
        };
        // Ten seconds is well below the minute the script sleeps, so it cannot have ended by
        // itself.
        QTRY_VERIFY_WITH_TIMEOUT(gone(), 10000);
        db->reopen();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT DepName FROM Departments")).toString(),
            QStringLiteral("总部"));
    }

    void aMissingServerProgramIsNamed()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the server's own programs");
        QTemporaryDir dir;
        QString out;
        QCOMPARE(run({ QStringLiteral("backup"), dir.filePath(QStringLiteral("x.bak")),
                         QStringLiteral("--pg-dump"), QStringLiteral("/nonexistent/pg_dump") },
                     &out),
            1);
        QVERIFY2(out.contains(QStringLiteral("无法运行 /nonexistent/pg_dump")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("--pg-dump")) || out.contains(QStringLiteral("选项")),
            qPrintable(out));
        // Hidden files count too, so a half-written backup under a temporary name would also be
        // found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// Starts without a GUI, so the test needs no display. The moc file is included below because the
// Q_OBJECT class stands in this source file.
QTEST_GUILESS_MAIN(TestBackupTool)
#include "tst_backuptool.moc"
