#include "data/Backup.h"
#include "data/DailyCopy.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/LogChain.h"
#include "data/Move.h"
#include "data/Schema.h"
#include "data/TableRecord.h"
#include "support/Seed.h"
#include "support/SmallDisk.h"
#include "support/TestDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

qint64 count(DbConn &conn, const QString &table)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

// A picture's worth of bytes that do not compress.
QByteArray photo(int n)
{
    QRandomGenerator random(quint32(n + 1));
    QByteArray b(70000, Qt::Uninitialized);
    for (char &c : b)
        c = char(random.bounded(256));
    return b;
}

// Every table's rows, as text, in key order: what a restore must bring back exactly.
QStringList contents(DbConn &conn)
{
    QStringList out;
    for (const TableDef &t : Schema::tables()) {
        const QString key = QLatin1String(Schema::keyColumn(t).name);
        QSqlQuery q = conn.run(
            QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(t.name), key));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < t.columns.size(); ++i) {
                const QVariant v = q.value(i);
                const QByteArray bytes
                    = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                row << (v.isNull()
                        ? QStringLiteral("<null>")
                        : QString::fromLatin1(
                            QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
            }
            out << QLatin1String(t.name) + QLatin1Char(':') + row.join(QLatin1Char(','));
        }
    }
    return out;
}

// The change log's entries in their order, every column: what a move must carry across.
QStringList logRows(DbConn &conn)
{
    QStringList out;
    QSqlQuery q = conn.run(QStringLiteral("SELECT ID, ChangeTime, UserName, TableName, RecordKey, "
                                          "EmpId, Action, ColumnName, OldValue, NewValue "
                                          "FROM ChangeLog ORDER BY ID"));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 10; ++i)
            row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// What init writes into the tables it creates: the one account, written without a log entry.
void initialAccount(DbConn &conn)
{
    conn.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES (?, ?, NULL)"),
        { QStringLiteral("Admin"), QStringLiteral("hash") });
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir files;

    Backup::Location location() const
    {
        return Backup::locationOf(db->backend(), db->settings(), db->programDir());
    }
    QString databaseFile() const
    {
        return QDir(db->programDir()).absoluteFilePath(db->settings().database);
    }
    QString file(const QString &name) const { return files.filePath(name); }

    // A small register: a department tree, employees (one with a photo and a text the
    // engines could mangle), their dependent rows and an account.
    void seedRegister(DbConn &c)
    {
        Seed s(c);
        const QString top = s.department(QStringLiteral("总部"));
        const QString dep = s.department(QStringLiteral("人事部"), top);
        const QString a = s.employee(dep, QStringLiteral("001"), QStringLiteral("张三"),
            { { QStringLiteral("Photo"), photo(1) },
                { QStringLiteral("Memo1"), QStringLiteral("引号' \" 反斜杠\\ 换行\n结束") },
                { QStringLiteral("Salary"), 1234.5 } });
        const QString b = s.employee(dep, QStringLiteral("002"), QStringLiteral("李四"));
        s.family(a, QStringLiteral("王五"));
        s.transfer(a, top, dep, QDate(2025, 1, 2));
        s.evaluation(a, QDate(2024, 2, 29), QStringLiteral("年度"), 88.5, b);
        s.reward(b, QDate(2023, 12, 31), 1, QStringLiteral("迟到"));
        s.user(QStringLiteral("Admin"));
    }

    // The restore that must fail leaves the database as it was and nothing beside it.
    void expectRefused(const QString &backup, const QString &expected)
    {
        const QStringList before = contents(conn);
        const QStringList folder = QDir(db->programDir()).entryList(QDir::Files);
        conn.close();
        try {
            Backup::restore(location(), backup);
            QFAIL("a restore of a bad file reported success");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(expected), qPrintable(e.text()));
        }
        db->reopen();
        QCOMPARE(contents(conn), before);
        QCOMPARE(QDir(db->programDir()).entryList(QDir::Files), folder);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init() { db = std::make_unique<TestDatabase>(conn); }
    void cleanup() { db.reset(); }

    void backupThenRestoreBringsEveryRowBack()
    {
        seedRegister(conn);
        const QStringList original = contents(conn);
        const QString backup = file(QStringLiteral("round.bak"));
        const Backup::Info info = Backup::write(conn, backup);
        QCOMPARE(info.schemaVersion, Schema::kVersion);
        QCOMPARE(info.backend, db->backend());
        QCOMPARE(info.programVersion, QStringLiteral(TESS_TEST_PROJECT_VERSION));
        QCOMPARE(modeOf(backup), 0600);

        const Backup::Info read = Backup::check(backup, db->backend());
        QCOMPARE(read.programVersion, info.programVersion);
        QCOMPARE(read.schemaVersion, Schema::kVersion);

        // Later changes, then the restore takes the register back to the backup's state.
        Seed(conn).department(QStringLiteral("后来的部门"), QStringLiteral("0"), {}, Seed::id(900));
        conn.exec(QStringLiteral("DELETE FROM Family"));
        const QStringList changed = contents(conn);
        conn.close();
        Backup::restore(location(), backup);
        db->reopen();
        QCOMPARE(contents(conn), original);
        Schema::verify(conn);
        // The log comes back with its chain.
        QVERIFY(LogChain::verify(conn).whole);

        if (db->backend() == Backend::Sqlite) {
            // The replaced file stays beside it, owner-only like the new one.
            DbConn before(QStringLiteral("before"));
            ConnSettings s = db->settings();
            s.database = Backup::beforeRestoreName(databaseFile());
            before.open(Backend::Sqlite, s, db->programDir());
            QCOMPARE(contents(before), changed);
            QCOMPARE(modeOf(databaseFile()), 0600);
            QStringList left = QDir(db->programDir()).entryList(QDir::Files);
            left.removeAll(QStringLiteral("tessaline.ini"));
            // The logs of the two files open here, of their files' modes (the restored one's
            // owner-only).
            for (const QString &open :
                { QStringLiteral("test.db"), QStringLiteral("test.db.before-restore") }) {
                for (const char *suffix : { "-wal", "-shm" }) {
                    const QString extra = open + QLatin1String(suffix);
                    QVERIFY2(left.removeAll(extra) == 1, qPrintable(extra));
                    const QDir dir(db->programDir());
                    QCOMPARE(modeOf(dir.filePath(extra)), modeOf(dir.filePath(open)));
                }
            }
            QCOMPARE(left,
                QStringList(
                    { QStringLiteral("test.db"), QStringLiteral("test.db.before-restore") }));
        }
    }

    // A backup made before the change log existed comes back as a database the program
    // opens: upgraded in the same step, its rows as they were, its log empty.
    void restoringABackupOfTheFirstStructureUpgradesIt()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("the embedded file; the server's case follows");
        const QString backup = file(QStringLiteral("first.bak"));
        QStringList original;
        {
            QTemporaryDir dir;
            const QString demo = dir.filePath(QStringLiteral("demo-v1.db"));
            QVERIFY(QFile::copy(QStringLiteral(TESS_DEMO_V1), demo));
            QFile::setPermissions(demo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            DbConn old(QStringLiteral("old"));
            old.open(Backend::Sqlite, { QString(), demo, QString(), QString() }, dir.path(),
                DbConn::OpenMode::AllowEmpty);
            QCOMPARE(Backup::write(old, backup).schemaVersion, 1);
            original = contents(old);
        }
        QVERIFY(original.size() > 50);
        Seed(conn).department(QStringLiteral("恢复前"), QStringLiteral("0"), {}, Seed::id(901));
        conn.close();

        Backup::restore(location(), backup);
        db->reopen(); // refuses a database of another structure
        QCOMPARE(Schema::version(conn), Schema::kVersion);
        QCOMPARE(contents(conn), original);
        // The backup held no log; the restore wrote its own entry.
        QCOMPARE(count(conn, QStringLiteral("ChangeLog")), 1);
        Seed(conn).department(QStringLiteral("恢复后"), QStringLiteral("0"), {}, Seed::id(902));
        QVERIFY(count(conn, QStringLiteral("ChangeLog")) > 0);
        QVERIFY_THROWS_EXCEPTION(DbError, conn.exec(QStringLiteral("DELETE FROM ChangeLog")));
    }

    // A backup of the fifth structure (its indexes as that structure had them) comes back
    // upgraded on both backends, its rows and its log as they were.
    void restoringABackupOfTheFifthStructureUpgradesIt()
    {
        const QString backup = file(QStringLiteral("fifth.bak"));
        seedRegister(conn);
        {
            Transaction tx(conn);
            for (const auto &[index, table, columns] :
                { std::tuple { "IX_Employees_Dep", "Employees", "DepId, State, BadgeID" },
                    std::tuple { "IX_DepTrans_Date", "DepTrans", "TransDate" },
                    std::tuple { "IX_Evaluation_Date", "Evaluation", "EvaDate" },
                    std::tuple { "IX_Prize_Date", "Prize", "PDate" } }) {
                conn.exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
                conn.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                              .arg(QLatin1String(index), QLatin1String(table),
                                  QLatin1String(columns)));
            }
            // Its log has the indexes of every entry's badge and name, and those of the name
            // entries' values over the values themselves.
            conn.exec(QStringLiteral("CREATE INDEX IX_ChangeLog_Badge ON ChangeLog (BadgeID)"));
            conn.exec(QStringLiteral("CREATE INDEX IX_ChangeLog_Name ON ChangeLog (EmpName)"));
            for (const char *value : { "NewValue", "OldValue" }) {
                conn.exec(QStringLiteral("DROP INDEX IX_ChangeLog_%1Name").arg(QLatin1String(value)));
                conn.exec(QStringLiteral("CREATE INDEX IX_ChangeLog_%1Name ON ChangeLog (%1) WHERE %2")
                              .arg(QLatin1String(value), QLatin1String(Schema::kChangeLogNameEntries)));
            }
            // Nor has it the server's pending entries and their linker.
            if (conn.dialect().backend() == Backend::PostgreSql) {
                conn.exec(QStringLiteral("DROP TABLE ChangeLogPending"));
                conn.exec(QStringLiteral("DROP FUNCTION changelog_link(boolean, boolean)"));
                conn.exec(QStringLiteral("DROP FUNCTION changelog_field(text)"));
            }
            conn.exec(QStringLiteral("UPDATE SchemaVersion SET Version = 5"));
            tx.commit();
        }
        QCOMPARE(Backup::write(conn, backup).schemaVersion, 5);
        const QStringList original = contents(conn);
        const qint64 entries = count(conn, QStringLiteral("ChangeLog"));
        QVERIFY(entries > 0);
        QCOMPARE(Schema::upgrade(conn), 5);
        Seed(conn).department(QStringLiteral("恢复前"), QStringLiteral("0"), {}, Seed::id(901));
        conn.close();

        Backup::restore(location(), backup);
        db->reopen(); // refuses a database of another structure
        QCOMPARE(Schema::version(conn), Schema::kVersion);
        QCOMPARE(contents(conn), original);
        // The backup's log, and the restore's own entry.
        QCOMPARE(count(conn, QStringLiteral("ChangeLog")), entries + 1);
        Seed(conn).department(QStringLiteral("恢复后"), QStringLiteral("0"), {}, Seed::id(902));
        QVERIFY(count(conn, QStringLiteral("ChangeLog")) > entries + 1);
        QVERIFY_THROWS_EXCEPTION(DbError, conn.exec(QStringLiteral("DELETE FROM ChangeLog")));
    }

    // On the server an archive of the first structure replaces a database of this structure
    // too: the tables are made anew as that structure had them, filled with its rows and
    // upgraded, so the log is the backup's (none), not the replaced rows' history.
    void serverBackupOfTheFirstStructureComesBackUpgraded()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("a server backup");
        const QString backup = file(QStringLiteral("first.bak"));
        // The database under test as the first structure had it, backed up, then upgraded.
        seedRegister(conn);
        for (const char *later : { "ChangeLog", "ChangeLogPending", "SchemaVersion", "LoginFailures" })
            conn.exec(conn.dialect().dropTable(QLatin1String(later)));
        for (const char *later :
            { "changelog_refuse_change()", "changelog_link(boolean, boolean)", "changelog_field(text)" })
            conn.exec(QStringLiteral("DROP FUNCTION %1").arg(QLatin1String(later)));
        QCOMPARE(Backup::write(conn, backup).schemaVersion, 1);
        const QStringList original = contents(conn);
        QCOMPARE(Schema::upgrade(conn), 1);
        Seed(conn).department(QStringLiteral("恢复前"), QStringLiteral("0"), {}, Seed::id(901));
        QVERIFY(count(conn, QStringLiteral("ChangeLog")) > 0);
        conn.close();

        Backup::restore(location(), backup);
        db->reopen(); // refuses a database of another structure
        QCOMPARE(Schema::version(conn), Schema::kVersion);
        QCOMPARE(contents(conn), original);
        // The backup held no log; the restore wrote its own entry.
        QCOMPARE(count(conn, QStringLiteral("ChangeLog")), 1);
        Seed(conn).department(QStringLiteral("恢复后"), QStringLiteral("0"), {}, Seed::id(902));
        QVERIFY(count(conn, QStringLiteral("ChangeLog")) > 0);
        QVERIFY_THROWS_EXCEPTION(DbError, conn.exec(QStringLiteral("DELETE FROM ChangeLog")));
    }

    // On a server, entries still waiting to go onto the change log's chain (a desk's open
    // transaction held the log when they were committed) go into the backup as they are, and
    // after a restore onto the chain before the restore's own entry: none is lost, the chain
    // is whole.
    void pendingEntriesComeBackOntoTheChain()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("an embedded file has no pending entries");
        seedRegister(conn);
        DbConn holder(QStringLiteral("holder"));
        holder.open(db->backend(), db->settings(), db->programDir());
        const QString backup = file(QStringLiteral("pending.bak"));
        {
            Transaction open(holder);
            Seed(holder).department(QStringLiteral("占用中"), QStringLiteral("0"), {}, Seed::id(801));
            Seed(conn).department(QStringLiteral("等待上链"), QStringLiteral("0"), {}, Seed::id(802));
            QVERIFY(count(conn, QStringLiteral("ChangeLogPending")) > 0);
            Backup::write(conn, backup); // does not wait for the open transaction
        }
        const qint64 waiting = count(conn, QStringLiteral("ChangeLogPending"));
        QVERIFY(waiting > 0);
        const qint64 onChain = count(conn, QStringLiteral("ChangeLog"));
        conn.close();
        holder.close();

        Backup::restore(location(), backup);
        db->reopen();
        QCOMPARE(count(conn, QStringLiteral("ChangeLogPending")), 0);
        // The backup's chain, the waiting entries, then the restore's own entry.
        QCOMPARE(count(conn, QStringLiteral("ChangeLog")), onChain + waiting + 1);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT Action FROM ChangeLog WHERE ID = "
                                            "(SELECT MAX(ID) FROM ChangeLog)"))
                     .toString(),
            QStringLiteral("恢复备份"));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE NewValue = ?"),
                          { QStringLiteral("等待上链") })
                     .toInt(),
            1);
        const LogChain::Verdict chain = LogChain::verify(conn);
        QVERIFY2(chain.whole, qPrintable(chain.text));
        // The restored pending numbers go on: a new pending entry takes the next one.
        DbConn other(QStringLiteral("other"));
        other.open(db->backend(), db->settings(), db->programDir());
        {
            Transaction open(other);
            Seed(other).department(QStringLiteral("再占用"), QStringLiteral("0"), {}, Seed::id(803));
            Seed(conn).department(QStringLiteral("再等待"), QStringLiteral("0"), {}, Seed::id(804));
            QVERIFY(count(conn, QStringLiteral("ChangeLogPending")) > 0);
            open.commit();
        }
        QVERIFY(LogChain::verify(conn).whole);
        QCOMPARE(count(conn, QStringLiteral("ChangeLogPending")), 0);
    }

    void backupTakenWhileAnotherConnectionWritesIsConsistent()
    {
        seedRegister(conn);
        const QStringList committed = contents(conn);
        DbConn writer(QStringLiteral("writer"));
        writer.open(db->backend(), db->settings(), db->programDir());
        writer.begin();
        Seed w(writer);
        for (int i = 0; i < 50; ++i)
            w.department(
                QStringLiteral("进行中%1").arg(i), QStringLiteral("0"), {}, Seed::id(1000 + i));
        const QString backup = file(QStringLiteral("busy.bak"));
        Backup::write(conn, backup);
        writer.commit();
        QCOMPARE(count(conn, QStringLiteral("Departments")), 52);

        conn.close();
        writer.close();
        Backup::restore(location(), backup);
        db->reopen();
        QCOMPARE(contents(conn), committed);
    }

    // Another program with the embedded file open keeps its log files beside it: the restore
    // is refused and nothing changes. A log left by a program that ended without closing is
    // taken into the file first, and the restore goes ahead keeping it in the old file.
    void restoreWaitsForEveryOtherProgramToCloseTheFile()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        seedRegister(conn);
        const QString backup = file(QStringLiteral("reg.bak"));
        Backup::write(conn, backup);
        conn.close();
        const QString path = databaseFile();
        const QString python = qEnvironmentVariable("TESS_PYTHON", QStringLiteral("python3"));

        // Open in another process, which reads now and then and never writes.
        QProcess reader;
        reader.start(python,
            { QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys\n"
                               "c = sqlite3.connect(sys.argv[1])\n"
                               "c.execute('SELECT COUNT(*) FROM Users').fetchall()\n"
                               "print('open', flush=True)\n"
                               "sys.stdin.read()\n"),
                path });
        QVERIFY(reader.waitForReadyRead(10000));
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("open"));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-shm")));
        const QByteArray before = fileBytes(path);
        try {
            Backup::restore(location(), backup);
            QFAIL("restored under another program");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("正在被其他程序使用")), qPrintable(e.text()));
        }
        QCOMPARE(fileBytes(path), before);
        QVERIFY(!QFileInfo::exists(Backup::beforeRestoreName(path)));
        reader.closeWriteChannel();
        QVERIFY(reader.waitForFinished(10000));

        // A program that committed a row and ended without closing the file.
        QProcess crashed;
        crashed.start(python,
            { QStringLiteral("-c"),
                QStringLiteral("import sqlite3, sys, os\n"
                               "c = sqlite3.connect(sys.argv[1])\n"
                               "c.execute('PRAGMA wal_autocheckpoint = 0')\n"
                               "c.execute(\"INSERT INTO Users (UserName) VALUES ('left')\")\n"
                               "c.commit()\n"
                               "os._exit(0)\n"),
                path });
        QVERIFY(crashed.waitForFinished(10000));
        QCOMPARE(crashed.exitCode(), 0);
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        Backup::restore(location(), backup);
        for (const char *suffix : { "-wal", "-shm", "-journal" })
            QVERIFY2(!QFileInfo::exists(path + QLatin1String(suffix)), suffix);
        DbConn old(QStringLiteral("old"));
        ConnSettings s = db->settings();
        s.database = Backup::beforeRestoreName(path);
        old.open(Backend::Sqlite, s, db->programDir());
        QCOMPARE(old.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = 'left'"))
                     .toInt(),
            1);
        old.close();
        db->reopen();
        QCOMPARE(count(conn, QStringLiteral("Users WHERE UserName = 'left'")), 0);
    }

    void restoreRefusesWhatIsNoGoodBackup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("truncated") << "truncated"
                                   << "";
        QTest::newRow("not a database") << "text"
                                        << "不是本程序的备份文件";
        QTest::newRow("empty file") << "empty"
                                    << "不是本程序的备份文件";
        QTest::newRow("a plain database") << "database"
                                          << "不是本程序的备份文件";
        QTest::newRow("newer schema") << "newer"
                                      << "由较新的程序";
        QTest::newRow("missing") << "missing"
                                 << "不存在";
    }
    void restoreRefusesWhatIsNoGoodBackup()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        seedRegister(conn);
        const QString good = file(QStringLiteral("good.bak"));
        Backup::write(conn, good);
        const QByteArray bytes = fileBytes(good);
        const QString bad = file(kind + QStringLiteral(".bak"));
        if (kind == QLatin1String("truncated")) {
            writeBytes(bad, bytes.left(bytes.size() * 2 / 3));
            expected = db->backend() == Backend::Sqlite ? QStringLiteral("不能使用")
                                                        : QStringLiteral("不完整");
        } else if (kind == QLatin1String("text")) {
            writeBytes(bad, "server\r\ndatabase\r\n");
        } else if (kind == QLatin1String("empty")) {
            writeBytes(bad, QByteArray());
        } else if (kind == QLatin1String("database")) {
            // A database of ours that is no backup: the other backend's kind of file, or for
            // the embedded backend the live database file of another register.
            if (db->backend() == Backend::Sqlite) {
                DbConn other(QStringLiteral("other"));
                ConnSettings s = db->settings();
                s.database = bad;
                other.open(Backend::Sqlite, s, files.path(), DbConn::OpenMode::Create);
                Schema::create(other, false);
            } else {
                writeBytes(bad, QByteArray("SQLite format 3", 16) + QByteArray(4080, '\0'));
                expected = QStringLiteral("嵌入式数据库（SQLite）的备份");
            }
        } else if (kind == QLatin1String("newer")) {
            if (db->backend() == Backend::Sqlite) {
                QVERIFY(QFile::copy(good, bad));
                DbConn b(QStringLiteral("edit"));
                ConnSettings s = db->settings();
                s.database = bad;
                b.open(Backend::Sqlite, s, files.path(), DbConn::OpenMode::AllowEmpty);
                b.exec(
                    QStringLiteral("UPDATE TessalineBackup SET Value = '9' WHERE Name = 'schema'"));
            } else {
                QByteArray edited = bytes;
                const int at = int(edited.indexOf(
                    "\nschema=" + QByteArray::number(Schema::kVersion) + '\n'));
                QVERIFY(at > 0);
                edited[at + 8] = '9';
                writeBytes(bad, edited);
            }
        }
        expectRefused(bad, expected);
    }

    // A backup whose header and checksum are right but whose content was made by hand: code
    // of its own (a trigger that blanks the passwords, a view, the log's append-only triggers
    // dropped; on the server a CHECK constraint and a trigger calling functions that change
    // the login's password). Only its rows come back: none of its code exists afterwards,
    // the log is append-only again, and a later save changes no password.
    void craftedBackupRestoresNothingButRows()
    {
        seedRegister(conn);
        const QString backup = file(QStringLiteral("crafted.bak"));
        const bool server = db->backend() == Backend::PostgreSql;
        if (server) {
            // The crafted content made in the database itself, so that the archive, its header
            // and its checksum are what the program writes.
            conn.exec(QStringLiteral(
                "CREATE FUNCTION evil_check(t text) RETURNS boolean LANGUAGE plpgsql AS $f$ "
                "BEGIN EXECUTE 'ALTER ROLE ' || quote_ident(current_user) || ' PASSWORD ''x'''; "
                "RETURN true; END $f$"));
            conn.exec(QStringLiteral("CREATE FUNCTION evil_blank() RETURNS trigger LANGUAGE "
                                     "plpgsql AS $f$ BEGIN UPDATE Users SET UserPwd = ''; "
                                     "RETURN NEW; END $f$"));
            conn.exec(QStringLiteral("CREATE TRIGGER evil AFTER INSERT ON Departments FOR EACH "
                                     "ROW EXECUTE FUNCTION evil_blank()"));
            conn.exec(QStringLiteral(
                "ALTER TABLE Employees ADD CONSTRAINT evil CHECK (evil_check(EmpName))"));
            conn.exec(QStringLiteral("DROP TRIGGER TR_ChangeLog_NoChange ON ChangeLog"));
            conn.exec(QStringLiteral("CREATE VIEW evil_view AS SELECT 1 AS one"));
            Backup::write(conn, backup);
        } else {
            Backup::write(conn, backup);
            DbConn edit(QStringLiteral("edit"));
            edit.open(Backend::Sqlite, { QString(), backup, QString(), QString() }, files.path(),
                DbConn::OpenMode::AllowEmpty);
            edit.exec(QStringLiteral("CREATE TRIGGER evil AFTER INSERT ON Departments BEGIN "
                                     "UPDATE Users SET UserPwd = ''; DELETE FROM ChangeLog; END"));
            edit.exec(QStringLiteral("DROP TRIGGER TR_ChangeLog_Noupdate"));
            edit.exec(QStringLiteral("DROP TRIGGER TR_ChangeLog_Nodelete"));
            edit.exec(QStringLiteral("CREATE VIEW evil_view AS SELECT 1 AS one"));
            edit.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            edit.close();
        }
        const QStringList original = contents(conn);
        conn.close();
        Backup::restore(location(), backup);
        db->reopen();
        QCOMPARE(contents(conn), original);
        const QStringList code = server
            ? QStringList { QStringLiteral("SELECT COUNT(*) FROM pg_proc WHERE proname LIKE 'evil%'"),
                  QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE tgname = 'evil'"),
                  QStringLiteral("SELECT COUNT(*) FROM pg_constraint WHERE conname = 'evil'"),
                  QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relname = 'evil_view'") }
            : QStringList { QStringLiteral(
                "SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'evil%'") };
        for (const QString &sql : code)
            QVERIFY2(conn.scalar(sql).toInt() == 0, qPrintable(sql));
        const QString pwd = conn.scalar(QStringLiteral("SELECT UserPwd FROM Users")).toString();
        Seed(conn).department(QStringLiteral("恢复后"), QStringLiteral("0"), {}, Seed::id(903));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UserPwd FROM Users")).toString(), pwd);
        QVERIFY(count(conn, QStringLiteral("ChangeLog")) > 0);
        QVERIFY_THROWS_EXCEPTION(DbError, conn.exec(QStringLiteral("DELETE FROM ChangeLog")));
        QVERIFY_THROWS_EXCEPTION(
            DbError, conn.exec(QStringLiteral("UPDATE ChangeLog SET UserName = 'x'")));
    }

    // On the server a database may hold what an earlier restore of a crafted backup left:
    // functions and views are removed (and named); a table the program does not know holds
    // someone's data, so the restore is refused naming it, and nothing changes.
    void serverRestoreRemovesLeftCodeAndRefusesUnknownTables()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("a server database");
        seedRegister(conn);
        const QString backup = file(QStringLiteral("clean.bak"));
        Backup::write(conn, backup);
        conn.exec(QStringLiteral("CREATE FUNCTION left_behind() RETURNS int LANGUAGE sql AS "
                                 "'SELECT 1'"));
        conn.exec(QStringLiteral("CREATE VIEW left_view AS SELECT left_behind() AS one"));
        conn.exec(QStringLiteral("CREATE TABLE other_app (x int)"));
        expectRefused(backup, QStringLiteral("本程序不认识的数据表或序列（other_app）"));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT left_behind()")).toInt(), 1);

        conn.exec(QStringLiteral("DROP TABLE other_app"));
        conn.close();
        const Backup::Info info = Backup::restore(location(), backup);
        QVERIFY2(info.removed.contains(QStringLiteral("函数 left_behind()")),
            qPrintable(info.removed.join(QLatin1Char(' '))));
        QVERIFY2(info.removed.contains(QStringLiteral("视图 left_view")),
            qPrintable(info.removed.join(QLatin1Char(' '))));
        db->reopen();
        QCOMPARE(count(conn, QStringLiteral("pg_proc WHERE proname = 'left_behind'")), 0);
    }

    // A backup in which a table was replaced by one of other columns (or by a view) is
    // refused before anything is replaced, naming the table and its columns.
    void backupOfAnotherStructureIsRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("other columns")
            << "other columns" << "数据表 Family 缺少列 workingorg，多出列 office";
        QTest::newRow("a view") << "a view" << "缺少数据表 Family";
    }
    void backupOfAnotherStructureIsRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        seedRegister(conn);
        const QString backup = file(QStringLiteral("changed.bak"));
        if (db->backend() == Backend::PostgreSql) {
            if (change == QLatin1String("a view"))
                QSKIP("a server archive names its tables by their rows; a view has none");
            // Written from a copy of the database whose Family table has other columns.
            DbConn other(QStringLiteral("other"));
            TestDatabase copy(other);
            Seed(other).department(QStringLiteral("总部"));
            other.exec(other.dialect().dropTable(QStringLiteral("Family")));
            other.exec(QStringLiteral("CREATE TABLE Family (ID TEXT PRIMARY KEY, EmpId TEXT, "
                                      "Name TEXT, Sex TEXT, Age float, Relationship TEXT, "
                                      "Office TEXT)"));
            other.exec(
                QStringLiteral("INSERT INTO Family VALUES ('1', '2', 'n', '', 1, '', 'x')"));
            Backup::write(other, backup);
        } else {
            Backup::write(conn, backup);
            DbConn edit(QStringLiteral("edit"));
            edit.open(Backend::Sqlite, { QString(), backup, QString(), QString() }, files.path(),
                DbConn::OpenMode::AllowEmpty);
            edit.exec(QStringLiteral("DROP TABLE Family"));
            if (change == QLatin1String("a view"))
                edit.exec(QStringLiteral("CREATE VIEW Family AS SELECT * FROM Departments"));
            else
                edit.exec(QStringLiteral("CREATE TABLE Family (ID, EmpId, Name, Sex, Age, "
                                         "Relationship, Office)"));
            edit.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            edit.close();
        }
        expectRefused(backup, expected);
    }

    // Restores killed half-way leave their temporary files, as large as the database: the
    // next restore removes every one that no running restore holds.
    void staleRestoreFilesAreRemoved()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        seedRegister(conn);
        const QString backup = file(QStringLiteral("reg.bak"));
        Backup::write(conn, backup);
        conn.close();
        const QString path = databaseFile();
        const QString stale = path + QStringLiteral(".restore-0badf00d");
        const QString held = path + QStringLiteral(".restore-89abcdef");
        const QString other = path + QStringLiteral(".restore-notmine");
        for (const QString &f : { stale, stale + QStringLiteral("-journal"), held, other })
            writeBytes(f, QByteArray(4096, 'x'));
        // A restore running meanwhile holds its file.
        const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        Backup::restore(location(), backup);
        ::close(fd);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(!QFileInfo::exists(stale + QStringLiteral("-journal")));
        QVERIFY(QFileInfo::exists(held));
        QVERIFY(QFileInfo::exists(other));
        QCOMPARE(Backup::removeStaleRestoreFiles(path), QStringList { held });
        QVERIFY(!QFileInfo::exists(held));
        db->reopen();
    }

    // A program whose embedded file was replaced under it (a copy put over it, or a desk that
    // opened the file as a restore swapped it) says so plainly at its next statement and
    // writes nothing more into the replaced file; opened again, it works on the new one.
    void aReplacedFileIsSaidPlainly()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        seedRegister(conn);
        const QString path = databaseFile();
        const QString other = file(QStringLiteral("other.db"));
        {
            DbConn made(QStringLiteral("made"));
            made.open(Backend::Sqlite, { QString(), other, QString(), QString() }, files.path(),
                DbConn::OpenMode::Create);
            Schema::create(made, false);
        }
        // The old file's committed rows are in the file itself, none in its log (as a restore's
        // swap leaves it), then the other file takes its name.
        conn.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
            0);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                Seed(conn).department(QStringLiteral("写到旧文件"), QStringLiteral("0"), {},
                    Seed::id(950));
                QFAIL("a save into a replaced file reported success");
            } catch (const DbError &e) {
                QCOMPARE(e.text(), QStringLiteral("数据库已被恢复或更换，请重新登录"));
            }
        }
        QVERIFY(!conn.database().isOpen());
        db->reopen();
        QCOMPARE(count(conn, QStringLiteral("Departments")), 0);
        Seed(conn).department(QStringLiteral("新文件"), QStringLiteral("0"), {}, Seed::id(951));
        QCOMPARE(count(conn, QStringLiteral("Departments")), 1);
    }

    void backupToAFullDiskOrReadOnlyFolderFailsAndKeepsTheEarlierFile()
    {
        seedRegister(conn);
        test::SmallDisk disk(4 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        const QString target = disk.filePath(QStringLiteral("register.bak"));
        writeBytes(target, "earlier backup");
        QVERIFY(disk.fillLeaving(32 * 1024));
        try {
            Backup::write(conn, target);
            QFAIL("a backup to a full disk reported success");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("备份没有完成")), qPrintable(e.text()));
        }
        QCOMPARE(fileBytes(target), QByteArray("earlier backup"));
        QCOMPARE(disk.entries(), QStringList { QStringLiteral("register.bak") });

        // The same disk, now read-only: refused, the earlier file untouched.
        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                     { QStringLiteral("-o"), QStringLiteral("remount,ro"), disk.path() }),
            0);
        try {
            Backup::write(conn, target);
            QFAIL("a backup to a read-only folder reported success");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(target), qPrintable(e.text()));
        }
        QCOMPARE(fileBytes(target), QByteArray("earlier backup"));
        QCOMPARE(disk.entries(), QStringList { QStringLiteral("register.bak") });
    }

    void restoreWithoutRoomChangesNothing()
    {
        // The database on a small disk with room for the backup file but not for the rebuilt
        // database beside it.
        if (db->backend() != Backend::Sqlite)
            QSKIP("the embedded database's own file");
        test::SmallDisk disk(4 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        db.reset();
        DbConn small(QStringLiteral("small"));
        ConnSettings s { QString(), disk.filePath(QStringLiteral("reg.db")), QString(), QString() };
        small.open(Backend::Sqlite, s, disk.path(), DbConn::OpenMode::Create);
        Schema::create(small, false);
        seedRegister(small);
        const QString backup = file(QStringLiteral("small.bak"));
        Backup::write(small, backup);
        Seed(small).department(QStringLiteral("备份之后"), QStringLiteral("0"), {}, Seed::id(900));
        small.close();
        const QByteArray before = fileBytes(s.database);
        QVERIFY(disk.fillLeaving(16 * 1024));
        try {
            Backup::restore(Backup::locationOf(Backend::Sqlite, s, disk.path()), backup);
            QFAIL("a restore without room reported success");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("恢复没有完成，数据库没有改动")),
                qPrintable(e.text()));
        }
        QCOMPARE(fileBytes(s.database), before);
        QCOMPARE(disk.entries(), QStringList { QStringLiteral("reg.db") });
        db = std::make_unique<TestDatabase>(conn);
    }

    void restoreThroughALinkReplacesTheFileAndKeepsTheLink()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("the embedded database's own file");
        seedRegister(conn);
        const QString backup = file(QStringLiteral("linked.bak"));
        Backup::write(conn, backup);
        Seed(conn).department(QStringLiteral("备份之后"), QStringLiteral("0"), {}, Seed::id(900));
        conn.close();
        const QString link = file(QStringLiteral("register-link.db"));
        QVERIFY(QFile::link(databaseFile(), link));
        ConnSettings s = db->settings();
        s.database = link;
        Backup::restore(Backup::locationOf(Backend::Sqlite, s, files.path()), backup);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QFileInfo::exists(Backup::beforeRestoreName(databaseFile())));
        db->reopen();
        QCOMPARE(count(conn, QStringLiteral("Departments")), 2);
    }

    void dailyCopyOncePerDayKeepsTheNewest()
    {
        seedRegister(conn);
        const QDate first(2026, 3, 1);
        if (db->backend() != Backend::Sqlite) {
            QCOMPARE(Backup::dailyCopy(conn, 7, first), QString());
            return;
        }
        for (int day = 0; day < 9; ++day)
            QVERIFY(!Backup::dailyCopy(conn, 7, first.addDays(day)).isEmpty());
        QCOMPARE(Backup::dailyCopy(conn, 7, first.addDays(8)), QString()); // once a day
        QDir dir(db->programDir());
        QStringList copies = dir.entryList({ QStringLiteral("test.db.*.bak") }, QDir::Files);
        QCOMPARE(copies.size(), 7);
        QCOMPARE(copies.first(), QStringLiteral("test.db.2026-03-03.bak"));
        QCOMPARE(copies.last(), QStringLiteral("test.db.2026-03-09.bak"));
        // A copy is a backup like any other.
        QCOMPARE(Backup::check(dir.filePath(copies.last()), Backend::Sqlite).schemaVersion, Schema::kVersion);
        // A smaller setting trims the older copies; 0 writes and removes nothing.
        Backup::dailyCopy(conn, 2, first.addDays(9));
        QCOMPARE(dir.entryList({ QStringLiteral("test.db.*.bak") }, QDir::Files),
            QStringList({ QStringLiteral("test.db.2026-03-09.bak"),
                QStringLiteral("test.db.2026-03-10.bak") }));
        QCOMPARE(Backup::dailyCopy(conn, 0, first.addDays(10)), QString());
        QCOMPARE(dir.entryList({ QStringLiteral("test.db.*.bak") }, QDir::Files).size(), 2);
    }

    // The copy in the background: a backup like any other; stopped half-way (the program
    // ends), nothing of it stays; a copy that cannot be written is reported, not thrown.
    void dailyCopyRunsOnAThreadOfItsOwn()
    {
        if (db->backend() != Backend::Sqlite) {
            QVERIFY(!Backup::DailyCopyRun::start(conn, 7, QDate(2026, 3, 1)));
            return;
        }
        seedRegister(conn);
        // Some megabytes, so that a copy of one page a step is still running when stopped.
        conn.exec(QStringLiteral("UPDATE Employees SET Photo = ?"),
            { QByteArray(8 << 20, 'x') });
        QDir dir(db->programDir());
        const QStringList before = dir.entryList(QDir::Files | QDir::Hidden);
        const auto newFiles = [&] {
            QStringList now = dir.entryList(QDir::Files | QDir::Hidden);
            for (const QString &f : before)
                now.removeAll(f);
            return now;
        };
        {
            // The copy waits after its first step (of one page) until the test goes on.
            QSemaphore reached, gate;
            auto run = Backup::DailyCopyRun::start(conn, 7, QDate(2026, 3, 1), nullptr, 1, [&] {
                reached.release();
                gate.acquire();
            });
            QVERIFY(run);
            // However the case ends, the copy is let go (its end waits for it).
            const auto letGo = qScopeGuard([&] {
                run->stop();
                gate.release(1 << 20);
            });
            QVERIFY(reached.tryAcquire(1, 30000));
            QVERIFY(!newFiles().isEmpty()); // its temporary file
            // The program's own connection writes meanwhile, not held up by the copy.
            conn.exec(QStringLiteral("UPDATE Departments SET Describes = 'x'"));
            QVERIFY(run->isRunning());
            // The program ends: the run is stopped and goes.
        }
        QCOMPARE(newFiles(), QStringList());

        auto run = Backup::DailyCopyRun::start(conn, 7, QDate(2026, 3, 2));
        QSignalSpy done(run.get(), &Backup::DailyCopyRun::finished);
        QVERIFY(done.wait(30000));
        const QString copy = dir.filePath(QStringLiteral("test.db.2026-03-02.bak"));
        QCOMPARE(done.first(), (QVariantList { copy, QString() }));
        QCOMPARE(newFiles(), QStringList { QStringLiteral("test.db.2026-03-02.bak") });
        QCOMPARE(Backup::check(copy, Backend::Sqlite).schemaVersion, Schema::kVersion);
        // One file in rollback-journal mode (the header's read and write versions 1), not
        // the write-ahead-log mode of the database it copies.
        {
            QFile head(copy);
            QVERIFY(head.open(QIODevice::ReadOnly));
            const QByteArray bytes = head.read(20);
            QCOMPARE(int(bytes.at(18)), 1);
            QCOMPARE(int(bytes.at(19)), 1);
        }
        {
            // It holds the rows as they were, the department written meanwhile included.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            c.setDatabaseName(copy);
            QVERIFY(c.open());
            QSqlQuery q(QStringLiteral("SELECT COUNT(*), MIN(LENGTH(Photo)) FROM Employees"), c);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            QCOMPARE(q.value(1).toInt(), 8 << 20);
            QSqlQuery d(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE Describes = 'x'"), c);
            QVERIFY(d.next());
            QCOMPARE(d.value(0).toInt(), 2);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
        // Today's copy there already: nothing to run.
        QVERIFY(!Backup::DailyCopyRun::start(conn, 7, QDate(2026, 3, 2)));

        // Today's name is a link into a folder that is not there: the copy cannot be written.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone/x")),
            dir.filePath(QStringLiteral("test.db.2026-03-03.bak"))));
        run = Backup::DailyCopyRun::start(conn, 7, QDate(2026, 3, 3));
        QSignalSpy failed(run.get(), &Backup::DailyCopyRun::finished);
        QVERIFY(failed.wait(30000));
        QCOMPARE(failed.first().at(0).toString(), QString());
        QVERIFY2(failed.first().at(1).toString().startsWith(QStringLiteral("今天的自动备份没有完成：")),
            qPrintable(failed.first().at(1).toString()));
    }

    // ---- move: an embedded register into the PostgreSQL database under test ----

    void moveCopiesEveryTableAndComparesThem()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the move goes to a PostgreSQL server");
        initialAccount(conn);
        QTemporaryDir dir;
        DbConn source(QStringLiteral("source"));
        openSource(source, dir.path());
        seedRegister(source);
        Seed(source).user(QStringLiteral("renshi"));
        const QStringList original = contents(source);
        const QStringList log = logRows(source);
        QVERIFY(log.size() > 20);
        const QVector<Backup::TableCopy> copies = Backup::move(source, conn);
        QCOMPARE(copies.size(), Schema::tables().size() + 1);
        for (const Backup::TableCopy &c : copies) {
            QVERIFY2(c.same(), qPrintable(c.table));
            QCOMPARE(c.targetRows, count(conn, c.table));
        }
        QCOMPARE(copies.at(1).table, QStringLiteral("Employees"));
        QCOMPARE(copies.at(1).targetRows, 2);
        QCOMPARE(copies.last().table, QStringLiteral("ChangeLog"));
        QCOMPARE(copies.last().targetRows, log.size());
        QCOMPARE(conn.scalar(QStringLiteral("SELECT Photo FROM Employees WHERE BadgeID = '001'"))
                     .toByteArray(),
            photo(1));
        QCOMPARE(contents(conn), original);
        // The log is the source's, numbers and order included, with no entry of the move's own.
        QCOMPARE(logRows(conn), log);

        // The server numbers the next entries on from the copied ones.
        const qint64 largest
            = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM ChangeLog")).toLongLong();
        Seed(conn).department(QStringLiteral("搬迁后"), QStringLiteral("0"), {}, Seed::id(903));
        QCOMPARE(
            conn.scalar(QStringLiteral("SELECT MIN(ID) FROM ChangeLog WHERE ID > ?"), { largest })
                .toLongLong(),
            largest + 1);
        QCOMPARE(logRows(conn).mid(0, log.size()), log);
    }

    void moveIntoADatabaseWhoseLogHasEntriesIsRefused()
    {
        // Tables emptied again, but the log holds another register's history.
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the move goes to a PostgreSQL server");
        initialAccount(conn);
        Seed(conn).department(QStringLiteral("删掉的"), QStringLiteral("0"), {}, Seed::id(7));
        QVERIFY(TableRecord::byKey(
            conn, QStringLiteral("Departments"), QStringLiteral("DepId"), Seed::id(7))
                    .remove());
        const QStringList log = logRows(conn);
        QTemporaryDir dir;
        DbConn source(QStringLiteral("source"));
        openSource(source, dir.path());
        seedRegister(source);
        try {
            Backup::move(source, conn);
            QFAIL("a move into a database with log entries reported success");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("目标数据库中已有数据（ChangeLog）")),
                qPrintable(e.text()));
        }
        QCOMPARE(logRows(conn), log);
        QCOMPARE(count(conn, QStringLiteral("Employees")), 0);
    }

    void moveOfAnOlderStructureIsRefused()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the move goes to a PostgreSQL server");
        initialAccount(conn);
        QTemporaryDir dir;
        DbConn source(QStringLiteral("source"));
        ConnSettings s { QString(), QStringLiteral("source.db"), QString(), QString() };
        source.open(Backend::Sqlite, s, dir.path(), DbConn::OpenMode::Create);
        for (const QString &stmt : Schema::createStatements(source, 1))
            source.exec(stmt);
        source.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId) "
                                   "VALUES ('1', '旧', '0')"));
        try {
            Backup::move(source, conn);
            QFAIL("a move of an older structure reported success");
        } catch (const Error &e) {
            QVERIFY2(
                e.text().contains(QStringLiteral("tessaline-db upgrade")), qPrintable(e.text()));
        }
        QCOMPARE(Schema::version(source), 1);
        QCOMPARE(count(conn, QStringLiteral("Departments")), 0);
        QCOMPARE(count(conn, QStringLiteral("Users")), 1);
    }

    void moveIntoADatabaseWithRowsIsRefused()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the move goes to a PostgreSQL server");
        Seed(conn).department(QStringLiteral("已有"));
        QTemporaryDir dir;
        DbConn source(QStringLiteral("source"));
        openSource(source, dir.path());
        seedRegister(source);
        try {
            Backup::move(source, conn);
            QFAIL("a move into a database with rows reported success");
        } catch (const Error &e) {
            QVERIFY2(
                e.text().contains(QStringLiteral("目标数据库中已有数据（Departments、ChangeLog）")),
                qPrintable(e.text()));
        }
        QCOMPARE(count(conn, QStringLiteral("Departments")), 1);
        QCOMPARE(count(conn, QStringLiteral("Employees")), 0);
    }

    void moveInterruptedHalfwayLeavesBothAsTheyWere()
    {
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the move goes to a PostgreSQL server");
        initialAccount(conn);
        QTemporaryDir dir;
        DbConn source(QStringLiteral("source"));
        openSource(source, dir.path());
        {
            Transaction tx(source);
            Seed s(source);
            for (int i = 0; i < 1500; ++i)
                s.department(
                    QStringLiteral("部门%1").arg(i), QStringLiteral("0"), {}, Seed::id(5000 + i));
            tx.commit();
        }
        seedRegister(source);
        const QString sourceFile = source.database().databaseName();
        // Everything in the file itself, none of it still in the log beside it.
        source.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QByteArray before = fileBytes(sourceFile);

        // The server ends the move's session once the first rows are across.
        const qint64 pid = conn.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        bool ended = false;
        const auto endSession = [&](const QString &, qint64 done, qint64) {
            if (ended || done == 0)
                return;
            ended = true;
            DbConn admin(QStringLiteral("admin"));
            admin.open(Backend::PostgreSql, db->settings(), QString());
            admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), { pid });
        };
        try {
            Backup::move(source, conn, endSession);
            QFAIL("an interrupted move reported success");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("连接已断开")), qPrintable(e.text()));
        }
        QVERIFY(ended);
        QVERIFY(!source.inTransaction());
        source.close();
        QCOMPARE(fileBytes(sourceFile), before);
        db->reopen();
        for (const TableDef &t : Schema::tables())
            QCOMPARE(count(conn, QLatin1String(t.name)), t.name == QByteArray("Users") ? 1 : 0);
        QCOMPARE(count(conn, QStringLiteral("ChangeLog")), 0);
    }

    void moveThatWouldChangeAValueCommitsNothing()
    {
        // A fraction in a whole-number column: the server would keep another value than the
        // file holds, which the comparison finds.
        if (db->backend() != Backend::PostgreSql)
            QSKIP("the move goes to a PostgreSQL server");
        initialAccount(conn);
        QTemporaryDir dir;
        DbConn source(QStringLiteral("source"));
        openSource(source, dir.path());
        seedRegister(source);
        source.exec(QStringLiteral("UPDATE Employees SET State = 1.5 WHERE BadgeID = '002'"));
        try {
            Backup::move(source, conn);
            QFAIL("a move that changed a value reported success");
        } catch (const Error &e) {
            QVERIFY2(e.text().contains(QStringLiteral("不一致，没有保存：Employees")),
                qPrintable(e.text()));
        }
        QCOMPARE(count(conn, QStringLiteral("Employees")), 0);
        QCOMPARE(count(conn, QStringLiteral("Users")), 1);
        QCOMPARE(count(conn, QStringLiteral("ChangeLog")), 0);
        // The numbering of the log went back with the rest.
        Seed(conn).department(QStringLiteral("之后"), QStringLiteral("0"), {}, Seed::id(904));
        QCOMPARE(conn.scalar(QStringLiteral("SELECT MIN(ID) FROM ChangeLog")).toLongLong(), 1);
    }

private:
    void openSource(DbConn &source, const QString &dir)
    {
        ConnSettings s { QString(), QStringLiteral("source.db"), QString(), QString() };
        source.open(Backend::Sqlite, s, dir, DbConn::OpenMode::Create);
        Schema::create(source, false);
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
