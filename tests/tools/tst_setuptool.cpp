/*
 * Runs the database tool as a child process and checks what it leaves behind in the database, in
 * files, in its output and in its exit status. Each test starts from an empty database without
 * tables, so most begin by running the tool's init command. The test's own connection and the tool
 * take turns: db->reopen() before the test reads or changes data, conn.close() before the tool
 * runs again. Across the tests, status 0 means done, 1 a command that failed or refused, and 2 a
 * usage error. One test calls resolvePassword() directly, without a process.
 */
#include "Password.h"
#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/LogChain.h"
#include "data/LogCheckpoints.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/SheetReader.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace tess;
using tess::test::changeLogAsOwner;
using tess::test::Seed;
using tess::test::TestDatabase;

// Tests share nothing but conn and db, and init() and cleanup() renew the database around each of
// them, so their order does not matter.
class TestSetupTool : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Declared after conn, on which it is built, so it would be destroyed first. cleanup() already
    // empties it after each test.
    std::unique_ptr<TestDatabase> db;

    // Runs the tool on the test database; returns its exit status, output in *out. The
    // password goes on the command line unless `password` says otherwise: "stdin" feeds it
    // to --password-stdin, "env" puts it in the environment.
    // `locale` replaces the locale variables of the run ("LC_ALL=C.UTF-8 LANG=zh_CN.UTF-8";
    // empty: the test's own, Chinese messages).
    int tool(const QStringList &command, QString *out = nullptr, const QString &password = {},
        const QString &locale = {})
    {
        // The options from here come before the command, so a test that repeats one in its command
        // gives it to the tool a second time.
        const ConnSettings s = db->settings();
        QStringList args = { QStringLiteral("--driver"), backendName(db->backend()),
            QStringLiteral("--server"), s.server, QStringLiteral("--database"), s.database,
            QStringLiteral("--user"), s.userId, QStringLiteral("--dir"), db->programDir() };
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Null and empty differ here: a null locale leaves the environment alone, while an empty
        // one that is not null removes the three variables and sets none.
        if (!locale.isNull()) {
            for (const char *v : { "LC_ALL", "LC_MESSAGES", "LANG" })
                env.remove(QLatin1String(v));
            // An assignment without a value sets its variable to empty text: "LANG=C LC_MESSAGES="
            // gives LANG the value C and LC_MESSAGES an empty one. Everything after the first
            // equals sign belongs to the value.
            for (const QString &assignment : locale.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                env.insert(assignment.section(QLatin1Char('='), 0, 0),
                    assignment.section(QLatin1Char('='), 1));
        }
        // Exactly one source of the password is used. Any text other than "stdin" and "env" means
        // the command line.
        if (password == QLatin1String("stdin")) {
            args << QStringLiteral("--password-stdin");
        } else if (password == QLatin1String("env")) {
            env.insert(QLatin1String(kPasswordVariable), s.password);
        } else {
            args << QStringLiteral("--password") << s.password;
        }
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TESSALINE_DB_TOOL), args + command);
        if (password == QLatin1String("stdin"))
            p.write(s.password.toUtf8() + "\n");
        // The channel closes once the password written above has gone out. Without this a tool
        // that reads its input to the end would wait forever.
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            return -1;
        // Standard output comes first and the errors after it, whatever the order in which they
        // were written. Tests that look at the start or the first line of the text rely on this.
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString databaseFile() const
    {
        // A relative database name is taken from the program folder; an absolute one comes back
        // unchanged.
        return QDir(db->programDir()).absoluteFilePath(db->settings().database);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // An empty database: the tool lays the tables itself. It works on its own connection,
        // so ours is closed while it runs.
        db = std::make_unique<TestDatabase>(conn, false);
        conn.close();
    }
    // Runs after a failed test too, so the next one does not meet its database.
    void cleanup() { db.reset(); }

    void initCreatesTablesAndAdminWithTheConfiguredPassword()
    {
        // The setting must be on disk before the tool starts, since another process reads it;
        // sync() writes it at once.
        QSettings ini(db->programDir() + QStringLiteral("/tessaline.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("login/initialPassword"), QStringLiteral("654321"));
        ini.sync();
        QString out;
        QCOMPARE(tool({ QStringLiteral("init") }, &out), 0);
        db->reopen();
        Schema::verify(conn);
        RowSet users;
        users.open(conn, QStringLiteral("SELECT UserName, UserPwd, EmpId FROM Users"));
        QCOMPARE(users.count(), 1);
        QCOMPARE(users.value(QStringLiteral("UserName")).toString(), QStringLiteral("Admin"));
        // The first user belongs to no employee, as a new database has none.
        QVERIFY(users.value(QStringLiteral("EmpId")).isNull());
        const QString stored = users.value(QStringLiteral("UserPwd")).toString();
        // The password is stored as a hash, so it is checked through CheckPassword and not
        // compared as text. A second, wrong password makes sure that the check does not simply
        // accept everything.
        QVERIFY(isPasswordHash(stored));
        QVERIFY(CheckPassword(stored, QStringLiteral("654321")).match);
        QVERIFY(!CheckPassword(stored, QStringLiteral("123456")).match);
    }

    // verify-log walks the change log: whole, it says so with the newest entry's hash; an
    // entry the tables' owner edited (the log's refusal lifted) is named, exit status 1.
    void verifyLogNamesAnEntryEditedOutsideTheProgram()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        db->reopen();
        {
            // Seeding an employee leaves entries in the change log, one of which is edited below.
            Seed seed(conn);
            const QString dep = seed.department(QStringLiteral("总部"));
            seed.employee(dep, QStringLiteral("001"), QStringLiteral("张三"));
        }
        conn.close();
        QString out;
        QCOMPARE(tool({ QStringLiteral("verify-log") }, &out), 0);
        QVERIFY2(out.startsWith(QStringLiteral("记录完整：共 ")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("最后一条的校验值 ")), qPrintable(out));
        db->reopen();
        // The number of the edited entry is kept, as verify-log must name this very one.
        const qint64 id
            = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM ChangeLog WHERE TableName = 'Employees'"))
                  .toLongLong();
        {
            // The log refuses updates, so the statements that lift the refusal run first, in one
            // transaction with the edit.
            Transaction tx(conn);
            for (const QString &s : conn.dialect().appendOnlyLifted(QStringLiteral("ChangeLog")))
                conn.exec(s);
            conn.exec(QStringLiteral("UPDATE ChangeLog SET NewValue = '9999' WHERE ID = ?"), { id });
            tx.commit();
        }
        conn.close();
        QCOMPARE(tool({ QStringLiteral("verify-log") }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("记录不完整：编号 %1（").arg(id)), qPrintable(out));
    }

    // A tail cut off the log by its owner leaves a chain that matches; verify-log finds it
    // against the checkpoint of an earlier verify-log run, of a backup the tool wrote (kept in
    // the user's checkpoint file), or of a backup named with --against, and names it.
    void verifyLogFindsATailCutAfterACheckpoint_data()
    {
        // The first column says where the checkpoint comes from, the second how the message must
        // name it. The %1 is filled in by the test, which alone knows the backup's path.
        QTest::addColumn<QString>("checkpoint");
        QTest::addColumn<QString>("named");
        QTest::newRow("verify-log") << "verify-log"
                                    << "verify-log，计算机 ";
        QTest::newRow("backup") << "backup"
                                << "备份文件 %1";
        QTest::newRow("--against") << "against"
                                   << "备份文件 %1";
    }
    void verifyLogFindsATailCutAfterACheckpoint()
    {
        QFETCH(QString, checkpoint);
        QFETCH(QString, named);
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        db->reopen();
        {
            Seed seed(conn);
            // The ids of the departments are given outright, 1 here and 2 below, because they come
            // from two separate Seed objects.
            seed.employee(
                seed.department(QStringLiteral("总部"), QStringLiteral("0"), {}, Seed::id(1)),
                QStringLiteral("001"), QStringLiteral("张三"));
        }
        // The newest entry when the checkpoint is made. The cut below is measured from it, and the
        // message must quote it.
        const qint64 last
            = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM ChangeLog")).toLongLong();
        conn.close();
        const QString backup = QDir(db->programDir()).absoluteFilePath(QStringLiteral("log.bak"));
        const QString checkpoints = LogCheckpoints::file(db->programDir());
        // Only texts with a place marker are filled in; arg() on the others would print a warning.
        if (named.contains(QLatin1String("%1")))
            named = named.arg(backup);
        QString out;
        if (checkpoint == QLatin1String("verify-log")) {
            QCOMPARE(tool({ QStringLiteral("verify-log") }, &out), 0);
            QVERIFY2(
                out.contains(QStringLiteral("已记下检查点：%1").arg(checkpoints)), qPrintable(out));
        } else {
            QCOMPARE(tool({ QStringLiteral("backup"), backup }, &out), 0);
        }
        QStringList against;
        // The backup left a checkpoint in the user's file as well. Removing that file leaves the
        // backup named with --against as the one source of a checkpoint.
        if (checkpoint == QLatin1String("against")) {
            QVERIFY(QFile::remove(checkpoints));
            against << QStringLiteral("--against") << backup;
        }
        db->reopen();
        // The log grows after the checkpoint, and verify-log must still find the two in agreement:
        // added entries are no sign of a cut.
        Seed(conn).department(QStringLiteral("分部"), QStringLiteral("0"), {}, Seed::id(2));
        conn.close();
        QCOMPARE(tool(QStringList { QStringLiteral("verify-log") } + against, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("个检查点相符")), qPrintable(out));
        if (checkpoint == QLatin1String("against"))
            QVERIFY(QFile::remove(checkpoints)); // that run's own checkpoint

        db->reopen();
        // The cut reaches back past the checkpoint. If the checkpoint's last entry were 10,
        // entries 9 and 10 and all later ones would go.
        changeLogAsOwner(
            conn, QStringLiteral("DELETE FROM ChangeLog WHERE ID >= %1").arg(last - 1));
        // What is left still forms an unbroken chain, so the log by itself does not show the cut;
        // it takes the checkpoint to find it.
        QVERIFY(LogChain::verify(conn).whole);
        conn.close();
        QCOMPARE(tool(QStringList { QStringLiteral("verify-log") } + against, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("记录不完整：检查点（")), qPrintable(out));
        QVERIFY2(out.contains(named), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("（最后一条编号 %1）；现在只有 ").arg(last)),
            qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("之后的记录被删除了")), qPrintable(out));
        // A log found cut is no checkpoint for later runs.
        const auto lines = [&checkpoints] {
            // Counts the lines of the checkpoint file. A missing file counts as 0, which is the
            // case with --against, where the file was removed above.
            QFile f(checkpoints);
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        };
        const qsizetype before = lines();
        // A run that fails must not add a line; otherwise the shortened log would become the
        // measure for later runs.
        QCOMPARE(tool(QStringList { QStringLiteral("verify-log") } + against, &out), 1);
        QCOMPARE(lines(), before);
    }

    // After the tool restores an older backup the log is shorter than the checkpoint of a
    // later run: verify-log says so, naming the restore, and the log counts as whole.
    void verifyLogNamesARestoreOfAnOlderBackup()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        db->reopen();
        Seed(conn).department(QStringLiteral("总部"), QStringLiteral("0"), {}, Seed::id(1));
        conn.close();
        const QString backup = QDir(db->programDir()).absoluteFilePath(QStringLiteral("old.bak"));
        QString out;
        // The backup is made before the second department exists, and the verify-log run further
        // down after it, so the later checkpoint covers entries that the backup lacks.
        QCOMPARE(tool({ QStringLiteral("backup"), backup }, &out), 0);
        db->reopen();
        Seed(conn).department(QStringLiteral("分部"), QStringLiteral("0"), {}, Seed::id(2));
        conn.close();
        QCOMPARE(tool({ QStringLiteral("verify-log") }, &out), 0);
        // The database already holds tables, so --force is given to replace them.
        QCOMPARE(tool({ QStringLiteral("restore"), backup, QStringLiteral("--force") }, &out), 0);
        QCOMPARE(tool({ QStringLiteral("verify-log") }, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("注意：检查点（")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("随恢复撤销")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("从备份文件“%1”恢复").arg(backup)), qPrintable(out));
        // Of the two checkpoints the backup's own still matches and is counted; the later run's is
        // the one reported as undone by the restore.
        QVERIFY2(
            out.contains(QStringLiteral("记录完整（与 1 个检查点相符）：共 ")), qPrintable(out));
    }

    void upgradeBringsAnEarlierDatabaseUpToDate()
    {
        QString out;
        // A database without tables cannot be upgraded: the tool fails and points to init.
        QCOMPARE(tool({ QStringLiteral("upgrade") }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("init")), qPrintable(out));
        db->reopen();
        {
            // Lays the tables as they were in version 1, with one row in them to show that the
            // upgrade keeps existing data.
            Transaction tx(conn);
            for (const QString &stmt : Schema::createStatements(conn, 1))
                conn.exec(stmt);
            conn.exec(QStringLiteral(
                "INSERT INTO Departments (DepId, DepName, UpperId) VALUES ('1', 'x', '0')"));
            tx.commit();
        }
        conn.close();
        QCOMPARE(tool({ QStringLiteral("upgrade") }, &out), 0);
        // Just the first line is compared, as more output may follow it. The 8 is the current
        // version of the schema written out, so this text and the one below change with the next
        // version.
        QCOMPARE(out.section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("数据库的结构已从版本 1 升级到版本 8，原有数据都已保留"));
        // A second upgrade finds nothing to do, which counts as success and not as a failure.
        QCOMPARE(tool({ QStringLiteral("upgrade") }, &out), 0);
        QCOMPARE(out.section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("数据库的结构已是版本 8，无需升级"));
        db->reopen();
        Schema::verify(conn);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT DepName FROM Departments")).toString(),
            QStringLiteral("x"));
    }

    void initRefusesAnExistingSchemaUnlessForced()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        db->reopen();
        // The row marks the existing tables: it must survive the refused init and be gone after
        // the forced one.
        conn.exec(QStringLiteral(
            "INSERT INTO Departments (DepId, DepName, UpperId) VALUES ('1', 'x', '0')"));
        conn.close();
        QString out;
        QCOMPARE(tool({ QStringLiteral("init") }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("--force")), qPrintable(out));
        db->reopen();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 1);
        conn.close();
        QCOMPARE(tool({ QStringLiteral("init"), QStringLiteral("--force") }), 0);
        db->reopen();
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(), 0);
    }

    void demoFillsAConsistentOrganisationOnce()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        QString out;
        QCOMPARE(tool({ QStringLiteral("demo") }, &out), 0);
        db->reopen();
        // Works on conn, so it may be called only while that connection is open.
        const auto count
            = [this](const char *sql) { return conn.scalar(QString::fromUtf8(sql)).toInt(); };
        // UpperId '0' marks a department at the top, so this counts those that lie below another.
        QVERIFY(count("SELECT COUNT(*) FROM Departments WHERE UpperId <> '0'") > 5);
        QVERIFY(count("SELECT COUNT(*) FROM Employees") >= 30);
        QVERIFY(count("SELECT COUNT(*) FROM Family") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM Evaluation") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM Prize WHERE TypeId = 1") > 0);
        QVERIFY(count("SELECT COUNT(*) FROM Employees WHERE Photo IS NULL") == 0);
        // Every employee sits in an existing department, and a transferred employee in the
        // target department of the latest transfer.
        QCOMPARE(count("SELECT COUNT(*) FROM Employees e WHERE NOT EXISTS "
                       "(SELECT 1 FROM Departments d WHERE d.DepId = e.DepId)"),
            0);
        // Counts employees whose department differs from the target of their latest transfer.
        // Someone with two transfers on that same latest day is left out, since the date does not
        // tell which came last.
        QCOMPARE(
            count("SELECT COUNT(*) FROM DepTrans t, Employees e WHERE t.EmpId = e.EmpId "
                  "AND t.TransDate = (SELECT MAX(t2.TransDate) FROM DepTrans t2 WHERE t2.EmpId = "
                  "e.EmpId) "
                  "AND e.DepId <> t.NewDepId AND NOT EXISTS (SELECT 1 FROM DepTrans t3 "
                  "WHERE t3.EmpId = e.EmpId AND t3.TransDate = t.TransDate AND t3.ID <> t.ID)"),
            0);
        conn.close();
        // A second demo would double the organisation: refused, nothing added.
        QCOMPARE(tool({ QStringLiteral("demo") }, &out), 1);
        db->reopen();
        QVERIFY(count("SELECT COUNT(*) FROM Employees") < 100);
    }

    void exportWritesTheRegisterOrFailsWithoutAFile()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        QCOMPARE(tool({ QStringLiteral("demo") }), 0);
        // The ending of the file name is the one difference between the two runs, so both formats
        // are covered.
        for (const char *name : { "register.xls", "register.xlsx" }) {
            const QString file = db->programDir() + QLatin1Char('/') + QLatin1String(name);
            QCOMPARE(tool({ QStringLiteral("export"), file }), 0);
            // A file that was merely created, or cut short near its start, would stay below this
            // size.
            QVERIFY(QFileInfo(file).size() > 4096);
        }
        // The folder does not exist, so writing fails. That is status 1, while an export without a
        // file name is a usage error with status 2.
        const QString bad = db->programDir() + QStringLiteral("/no/such/folder/x.xls");
        QString out;
        QCOMPARE(tool({ QStringLiteral("export"), bad }, &out), 1);
        QVERIFY(!QFile::exists(bad));
        QCOMPARE(tool({ QStringLiteral("export") }), 2);
    }

    // The query export keeps its Chinese headers, whatever the tool speaks, unless English
    // headers are asked for; a language the program does not have is a usage error.
    void exportHeadsItsColumnsInTheLanguageAsked()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        QCOMPARE(tool({ QStringLiteral("demo") }), 0);
        // Returns the first three cells of the top row. value(0) gives an empty row for a sheet
        // without any, so the comparison fails instead of the test crashing.
        const auto headers = [](const QString &file) {
            const ReadSheet sheet = readSpreadsheet(file);
            QStringList out;
            for (const ReadCell &c : sheet.rows.value(0))
                out << c.text;
            return out.mid(0, 3);
        };
        const QString plain = db->programDir() + QStringLiteral("/plain.xlsx");
        const QString english = db->programDir() + QStringLiteral("/english.xls");
        // LANG=C makes the tool speak English, yet the headers must stay Chinese, as no --headers
        // was given.
        QCOMPARE(
            tool({ QStringLiteral("export"), plain }, nullptr, {}, QStringLiteral("LANG=C")), 0);
        QCOMPARE(tool({ QStringLiteral("export"), QStringLiteral("--headers"), QStringLiteral("en"),
                     english }),
            0);
        // EmpId heads the first column in both languages; the columns after it are translated.
        QCOMPARE(headers(plain),
            QStringList(
                { QStringLiteral("EmpId"), QStringLiteral("工号"), QStringLiteral("姓名") }));
        QCOMPARE(headers(english),
            QStringList(
                { QStringLiteral("EmpId"), QStringLiteral("Staff No."), QStringLiteral("Name") }));
        QString out;
        QCOMPARE(tool({ QStringLiteral("export"), QStringLiteral("--headers"), QStringLiteral("xx"),
                          db->programDir() + QStringLiteral("/x.xlsx") },
                     &out),
            2);
        QVERIFY2(out.contains(QStringLiteral("未知的表头语言 xx")), qPrintable(out));
    }

    void badCommandsFailWithAMessage_data()
    {
        // Every usage error has the one status the help names; a failing command has 1.
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("status");
        const auto l = [](std::initializer_list<const char *> words) {
            QStringList out;
            for (const char *w : words)
                out << QString::fromUtf8(w);
            return out;
        };
        QTest::newRow("none") << QStringList() << 2;
        QTest::newRow("unknown command") << l({ "frobnicate" }) << 2;
        QTest::newRow("unknown option") << l({ "--frobnicate", "init" }) << 2;
        // --server stands last, with nothing after it to take as its value.
        QTest::newRow("option without its value") << l({ "init", "--server" }) << 2;
        QTest::newRow("extra argument") << l({ "init", "more" }) << 2;
        QTest::newRow("export without a file") << l({ "export" }) << 2;
        // tool() has already put a valid --driver in front, so the tool must refuse the bad one
        // although a good one was given too.
        QTest::newRow("unknown driver") << l({ "--driver", "oracle", "init" }) << 2;
        // tool() passes --password by default, so this command names two sources for the password.
        QTest::newRow("two passwords") << l({ "--password-stdin", "init" }) << 2;
        // The command itself is well formed and fails for want of tables, hence status 1.
        QTest::newRow("demo without tables") << l({ "demo" }) << 1;
    }

    void badCommandsFailWithAMessage()
    {
        QFETCH(QStringList, command);
        QFETCH(int, status);
        QString out;
        QCOMPARE(tool(command, &out), status);
        QVERIFY(out.contains(QStringLiteral("tessaline-db")));
    }

    // The tool speaks the shell's language: the first of LC_ALL, LC_MESSAGES and LANG that is
    // set decides, Chinese for a Chinese locale, English otherwise. Its help, its own
    // refusals and the core's messages all follow.
    void speaksTheShellsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("expected");
        // A marker for the test, not a text to look for: it asks that the output hold no Chinese
        // beyond a few fixed words.
        const QString english = QStringLiteral("English");
        const QStringList help { QStringLiteral("--help") };
        const QStringList bad { QStringLiteral("frobnicate") };
        const QStringList upgrade { QStringLiteral("upgrade") };
        const QStringList helpEnglish { QStringLiteral("--password-stdin"),
            QString::fromLatin1(kPasswordVariable), QStringLiteral("2 for a usage error"),
            QStringLiteral("Creates and fills Tessaline databases."), english };
        QTest::newRow("help, no locale") << QString() << help << 0 << helpEnglish;
        // LC_ALL wins over LANG, so the help is English although LANG names a Chinese locale.
        QTest::newRow("help, LC_ALL=C over LANG=zh_CN")
            << QStringLiteral("LC_ALL=C.UTF-8 LANG=zh_CN.UTF-8") << help << 0 << helpEnglish;
        QTest::newRow("help, LANG=en_GB")
            << QStringLiteral("LANG=en_GB.UTF-8") << help << 0 << helpEnglish;
        QTest::newRow("help, LANG=zh_CN")
            << QStringLiteral("LANG=zh_CN.UTF-8") << help << 0
            << QStringList { QStringLiteral("--password-stdin"),
                   QString::fromLatin1(kPasswordVariable), QStringLiteral("用法错误"),
                   QStringLiteral("创建和填充 Tessaline 数据库。") };
        QTest::newRow("usage error, LC_MESSAGES=zh_CN over LANG=en_US")
            << QStringLiteral("LC_MESSAGES=zh_CN.UTF-8 LANG=en_US.UTF-8") << bad << 2
            << QStringList { QStringLiteral("tessaline-db：未知的命令或参数不对：frobnicate；"
                                            "见 --help") };
        // Both variables are set, and LC_ALL decides over LC_MESSAGES.
        QTest::newRow("usage error, LC_ALL=en_US over LC_MESSAGES=zh_CN")
            << QStringLiteral("LC_ALL=en_US.UTF-8 LC_MESSAGES=zh_CN.UTF-8") << bad << 2
            << QStringList { QStringLiteral("tessaline-db: unknown command or wrong arguments: "
                                            "frobnicate; see --help"),
                   english };
        QTest::newRow("the core's refusal, English")
            << QStringLiteral("LANG=C") << upgrade << 1
            << QStringList { QStringLiteral("tessaline-db: The database holds no personnel "
                                            "tables, so there is nothing to upgrade; create a "
                                            "new database with init"),
                   english };
        // An empty LC_MESSAGES counts as not set, so LANG decides. The locale names another
        // character set, yet tool() reads the output as UTF-8 and must find the Chinese text in
        // it.
        QTest::newRow("the core's refusal, Chinese")
            << QStringLiteral("LANG=zh_CN.GB18030 LC_MESSAGES=") << upgrade << 1
            << QStringList { QStringLiteral("tessaline-db：数据库中没有人事数据表，无需升级；"
                                            "新数据库请用 init 创建") };
    }

    void speaksTheShellsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, command);
        QFETCH(int, status);
        QFETCH(QStringList, expected);
        QString out;
        // A null locale would leave the environment of the test run in place. Empty text that is
        // not null clears the variables instead, which is what "no locale" means here.
        QCOMPARE(tool(command, &out, {}, locale.isNull() ? QStringLiteral("") : locale), status);
        for (const QString &needle : expected) {
            // "English": nothing of what it said is Chinese but what is the same in every
            // language: the name of the register's photo folder and the sexes a user types.
            if (needle == QLatin1String("English")) {
                static const QRegularExpression han(QStringLiteral("\\p{Han}"));
                // The Chinese words allowed in English output. They are removed from a copy, so
                // the full text is still there for the failure message.
                static const QRegularExpression data(QStringLiteral("_照片|男 or 女"));
                QVERIFY2(!QString(out).remove(data).contains(han), qPrintable(out));
                continue;
            }
            QVERIFY2(
                out.contains(needle), qPrintable(QStringLiteral("%1\n---\n%2").arg(needle, out)));
        }
    }

    void passwordFromStdinOrTheEnvironmentWorks_data()
    {
        QTest::addColumn<QString>("password");
        // The words are those that tool() knows: one writes the password to the process, the other
        // puts it into its environment.
        QTest::newRow("stdin") << "stdin";
        QTest::newRow("environment") << "env";
    }
    void passwordFromStdinOrTheEnvironmentWorks()
    {
        QFETCH(QString, password);
        QString out;
        // With a server database a wrong or missing password would already fail here; the tables
        // are then checked over the test's own connection.
        QCOMPARE(tool({ QStringLiteral("init") }, &out, password), 0);
        db->reopen();
        Schema::verify(conn);
    }

    void passwordSourcesTakeTheFirstGiven_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("fromStdin");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<QString>("expected"); // empty: a usage error
        // Read together, the rows give the order: the option or standard input, then the
        // environment, then config.txt. The option and standard input exclude each other.
        QTest::newRow("option") << true << false << true << "opt";
        // Only the first line of the input counts. Its CR LF is removed while the blank inside is
        // kept, so "in put\r\nsecond line\n" gives "in put".
        QTest::newRow("stdin, line end removed") << false << true << true << "in put";
        QTest::newRow("environment") << false << false << true << "env";
        QTest::newRow("config.txt") << false << false << false << "cfg";
        QTest::newRow("option and stdin") << true << true << false << "";
    }
    void passwordSourcesTakeTheFirstGiven()
    {
        QFETCH(bool, option);
        QFETCH(bool, fromStdin);
        QFETCH(bool, variable);
        QFETCH(QString, expected);
        // The buffer takes the place of standard input, so no process is needed.
        QBuffer in;
        in.setData("in put\r\nsecond line\n");
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Each source has a text of its own in every row, and only the flags differ. A wrong
        // choice therefore shows up as the text of another source.
        PasswordSources s;
        s.optionSet = option;
        s.option = QStringLiteral("opt");
        s.fromStdin = fromStdin;
        s.stdinDevice = &in;
        s.variableSet = variable;
        s.variable = QStringLiteral("env");
        s.configFile = QStringLiteral("cfg");
        QString got, why;
        // The result says whether a password was settled; for a usage error the reason must name
        // the option involved.
        QCOMPARE(resolvePassword(s, &got, &why), !expected.isEmpty());
        if (expected.isEmpty())
            QVERIFY(why.contains(QStringLiteral("--password-stdin")));
        else
            QCOMPARE(got, expected);
    }

    // A login without the right to create the citext extension in its database is told so,
    // in words, under the server's own.
    void initWithoutTheCitextRightSaysSo()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("server databases only");
        // Opens a connection of its own to the server's postgres database for each statement,
        // since PostgreSQL cannot drop a database from within itself. AllowEmpty is needed as that
        // database does not hold the program's tables.
        const auto admin = [](const QString &sql) {
            DbConn a(QStringLiteral("admin"));
            a.open(Backend::PostgreSql, test::pgServerSettings(QStringLiteral("postgres")),
                QString(), DbConn::OpenMode::AllowEmpty);
            a.exec(sql);
        };
        // Clears what an interrupted run may have left. The database goes first, because
        // PostgreSQL does not drop a role while objects still depend on it.
        admin(QStringLiteral("DROP DATABASE IF EXISTS tess_no_citext"));
        admin(QStringLiteral("DROP ROLE IF EXISTS tess_no_citext"));
        admin(QStringLiteral("CREATE ROLE tess_no_citext LOGIN"));
        // The database belongs to the login that creates it. The new role may connect but has no
        // CREATE right there, which adding citext requires.
        admin(QStringLiteral("CREATE DATABASE tess_no_citext"));
        QProcess p;
        // Started directly, as tool() would use the test's own database and user.
        p.start(QStringLiteral(TESSALINE_DB_TOOL),
            { QStringLiteral("--driver"), QStringLiteral("postgresql"), QStringLiteral("--server"),
                db->settings().server, QStringLiteral("--database"),
                QStringLiteral("tess_no_citext"), QStringLiteral("--user"),
                QStringLiteral("tess_no_citext"), QStringLiteral("--password"), QString(),
                QStringLiteral("--dir"), db->programDir(), QStringLiteral("init") });
        QVERIFY(p.waitForFinished(120000));
        const QString said = QString::fromUtf8(p.readAllStandardError());
        // Removed before the status and the text are checked, so that a failure there leaves
        // neither behind on the server.
        admin(QStringLiteral("DROP DATABASE tess_no_citext"));
        admin(QStringLiteral("DROP ROLE tess_no_citext"));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(said.contains(QStringLiteral("数据库“tess_no_citext”不能使用 citext 扩展")),
            qPrintable(said));
    }

    void initCreatesTheDatabaseFileForItsOwnerOnly()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("only the embedded database is a file of the tool's making");
        const QString file = db->programDir() + QStringLiteral("/fresh.db");
        // With this mask a file created in the usual way gets mode 0644 (0666 without 022), so
        // 0600 can only come from the tool. The child inherits the mask when it is started, and
        // the test's own is put back right after.
        const mode_t old = ::umask(022);
        QProcess p;
        p.start(QStringLiteral(TESSALINE_DB_TOOL),
            { QStringLiteral("--driver"), QStringLiteral("sqlite"), QStringLiteral("--database"),
                file, QStringLiteral("--dir"), db->programDir(), QStringLiteral("init") });
        ::umask(old);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The mask 0777 drops the bits for the kind of file and leaves the permissions.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
    }

    void exportRefusesTheProgramsOwnFiles_data()
    {
        // Some targets are used directly as names in the program folder, the others tell the test
        // which link or special file to make.
        QTest::addColumn<QString>("target");
        QTest::newRow("the database") << "database";
        QTest::newRow("a link to the database") << "database link";
        QTest::newRow("config.txt") << "config.txt";
        QTest::newRow("a link to config.txt") << "config link";
        QTest::newRow("tessaline.ini") << "tessaline.ini";
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a device") << "/dev/null";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to nothing") << "dangling";
    }
    void exportRefusesTheProgramsOwnFiles()
    {
        QFETCH(QString, target);
        // There must be data to export, so that the refusal can come only from the target.
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        QCOMPARE(tool({ QStringLiteral("demo") }), 0);
        const QDir dir(db->programDir());
        const QString config = dir.filePath(QStringLiteral("config.txt"));
        QFile c(config);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write("a\r\nb\r\nc\r\nd\r\n");
        c.close();
        // filePath() leaves an absolute path such as /dev/null unchanged and puts the other names
        // into the program folder.
        QString file = dir.filePath(target);
        QString guarded; // a file whose bytes must stay as they were
        if (target == QLatin1String("database") || target == QLatin1String("database link")) {
            if (db->backend() != Backend::Sqlite)
                QSKIP("the server's database is no file of ours");
            // The database file must keep its bytes whether it is named directly or reached
            // through the link.
            guarded = databaseFile();
            if (target == QLatin1String("database"))
                file = guarded;
            else
                QVERIFY(QFile::link(guarded, file));
        } else if (target == QLatin1String("config.txt")) {
            guarded = config;
        } else if (target == QLatin1String("config link")) {
            guarded = config;
            QVERIFY(QFile::link(config, file));
        } else if (target == QLatin1String("tessaline.ini")) {
            guarded = file;
            QVERIFY(QFileInfo::exists(file));
        } else if (target == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (target == QLatin1String("/dev/null")) {
            file = target;
        } else if (target == QLatin1String("folder")) {
            QVERIFY(dir.mkdir(target));
        } else {
            // The link points to a file that does not exist. Writing through it would create that
            // file, which the last line of the test looks for.
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), file));
        }
        QByteArray before;
        // Only regular files are compared by content; opening the FIFO to read it would block
        // without a writer.
        if (!guarded.isEmpty()) {
            QFile g(guarded);
            QVERIFY(g.open(QIODevice::ReadOnly));
            before = g.readAll();
        }
        // --force lifts the refusal for ordinary existing files only, so the answer here must be
        // the same with and without it, and must name the target.
        for (const bool force : { false, true }) {
            QStringList command { QStringLiteral("export"), file };
            if (force)
                command << QStringLiteral("--force");
            QString out;
            QCOMPARE(tool(command, &out), 1);
            QVERIFY2(out.contains(file), qPrintable(out));
        }
        if (!guarded.isEmpty()) {
            QFile g(guarded);
            QVERIFY(g.open(QIODevice::ReadOnly));
            QCOMPARE(g.readAll(), before);
        }
        if (target == QLatin1String("fifo")) {
            struct stat st;
            // lstat() looks at the path itself. It must still be a FIFO, which shows that the
            // export did not put a regular file in its place.
            QVERIFY(::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
    }

    void exportReplacesAnExistingFileOnlyWithForce()
    {
        QCOMPARE(tool({ QStringLiteral("init") }), 0);
        QCOMPARE(tool({ QStringLiteral("demo") }), 0);
        const QString file = db->programDir() + QStringLiteral("/register.xlsx");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These 19 bytes must survive the refused export. After the forced one, a size above 4096
        // shows that a real document has taken their place.
        f.write("an earlier document");
        f.close();
        QString out;
        QCOMPARE(tool({ QStringLiteral("export"), file }, &out), 1);
        QVERIFY2(out.contains(QStringLiteral("--force")), qPrintable(out));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("an earlier document"));
        f.close();
        QCOMPARE(tool({ QStringLiteral("export"), file, QStringLiteral("--force") }, &out), 0);
        QVERIFY(QFileInfo(file).size() > 4096);
    }
};

// The tests open no windows, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestSetupTool)
#include "tst_setuptool.moc"
