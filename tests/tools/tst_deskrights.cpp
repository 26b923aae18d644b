// What the desks' login may do on a server database set up by `tessaline-db init
// --desk-role`: a login that is no superuser owns the tables, the desks' role reads and
// writes the register's rows, and only reads and adds to the change log.

#include "data/Backup.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Schema.h"
#include "data/TableRecord.h"
#include "support/TestDb.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace tess;

// Each test, and each data row, gets a new database with an owner and a desk role, set up by the
// tool logged in as the owner. The test server's own login is used only to make and drop these and
// to take the desk role away in the last test; what is tested runs as one of the two roles.
class TestDeskRights : public QObject
{
    Q_OBJECT

    QString m_name; // database; the roles are NAME_owner and NAME_desk
    // One folder for all the tests of the class: it is the tool's program folder and holds the
    // backup file.
    QTemporaryDir m_dir;

    QString owner() const { return m_name + QStringLiteral("_owner"); }
    QString desk() const { return m_name + QStringLiteral("_desk"); }
    // Both roles are made in init() with this password.
    ConnSettings as(const QString &role) const
    {
        ConnSettings s = test::pgServerSettings(m_name);
        s.userId = role;
        s.password = QStringLiteral("pw");
        return s;
    }
    // Opens a connection for each statement. The default is the maintenance database, as
    // PostgreSQL cannot drop the database one is connected to; `database` is for statements that
    // act only inside the one connected to.
    static void admin(const QString &sql, const QString &database = QStringLiteral("postgres"))
    {
        DbConn a(QStringLiteral("rights-admin"));
        a.open(Backend::PostgreSql, test::pgServerSettings(database), QString(),
            DbConn::OpenMode::AllowEmpty);
        a.exec(sql);
    }
    // Logs in as the owner, which shows that the tool manages without a superuser. Returns -1 if
    // the tool does not end within two minutes, and `out` is then left as it was; it must not be
    // null.
    int tool(const QStringList &command, QString *out)
    {
        const ConnSettings s = as(owner());
        QProcess p;
        p.start(QStringLiteral(TESSALINE_DB_TOOL),
            QStringList { QStringLiteral("--driver"), QStringLiteral("postgresql"),
                QStringLiteral("--server"), s.server, QStringLiteral("--database"), s.database,
                QStringLiteral("--user"), s.userId, QStringLiteral("--password"), s.password,
                QStringLiteral("--dir"), m_dir.path() }
                + command);
        p.closeWriteChannel();
        if (!p.waitForFinished(120000))
            return -1;
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (test::backendUnderTest() != Backend::PostgreSql)
            QSKIP("rights of server logins");
        TESS_REQUIRE_BACKEND();
    }
    void init()
    {
        // "tess_r_" and 12 digits make 19 characters; with "_owner" that is 25, far below the 63
        // bytes at which PostgreSQL cuts names off.
        m_name = QStringLiteral("tess_r_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        // The roles come first, since CREATE DATABASE names the owner. The owner may not create
        // roles, which the last test relies on.
        admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pw' NOSUPERUSER NOCREATEDB "
                             "NOCREATEROLE")
                  .arg(owner()));
        // Just a login: its rights on the tables come from the tool's run below.
        admin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'pw' NOSUPERUSER").arg(desk()));
        admin(QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'")
                  .arg(m_name, owner()));
        QString out;
        QCOMPARE(tool({ QStringLiteral("init"), QStringLiteral("--desk-role"), desk() }, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("修改记录只能读取和添加")), qPrintable(out));
    }
    void cleanup()
    {
        // The database has to go first, because a role that owns one or has rights on its objects
        // cannot be dropped. IF EXISTS is needed for the desk's role, which the last test drops
        // itself.
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(desk()));
        admin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(owner()));
    }

    void theDeskWorksTheRowsAndOnlyAddsToTheLog_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("allowed");
        // The texts are read as UTF-8 because some of them contain Chinese.
        const auto row = [](const char *name, const char *sql, bool allowed) {
            QTest::newRow(name) << QString::fromUtf8(sql) << allowed;
        };
        row("read rows", "SELECT COUNT(*) FROM Employees", true);
        row("add a row",
            "INSERT INTO Departments (DepId, DepName, UpperId, Describes) VALUES ('1', 'a', '0', '')",
            true);
        row("change a row", "UPDATE Users SET EmpId = NULL", true);
        // Tables without rows will do: PostgreSQL checks the right to the statement, whether or
        // not a row is hit.
        row("delete rows", "DELETE FROM Family", true);
        row("read the log", "SELECT COUNT(*) FROM ChangeLog", true);
        row("add to the log",
            "INSERT INTO ChangeLog (ChangeTime, UserName, TableName, Action) "
            "VALUES ('2026-01-01 00:00:00.000', 'x', 'Users', '修改')",
            true);
        row("add a pending entry",
            "INSERT INTO ChangeLogPending (ChangeTime, UserName, TableName, Action) "
            "VALUES ('2026-01-01 00:00:00.000', 'x', 'Users', '修改')",
            true);
        // The desk reaches the pending entries only through this function. Reading them directly
        // is refused in the next row, though adding to them is allowed.
        row("put the pending entries on the chain", "SELECT * FROM changelog_link(false, true)",
            true);
        row("read the pending entries", "SELECT COUNT(*) FROM ChangeLogPending", false);
        row("change a pending entry", "UPDATE ChangeLogPending SET UserName = 'x'", false);
        row("remove a pending entry", "DELETE FROM ChangeLogPending", false);
        row("truncate the pending entries", "TRUNCATE ChangeLogPending", false);
        // Replacing a function takes its ownership. If the desk could do it, it could put a linker
        // of its own in place of the real one.
        row("make the linker anew",
            "CREATE OR REPLACE FUNCTION changelog_link(wait boolean, alone boolean) "
            "RETURNS TABLE (moved bigint, head text) LANGUAGE sql AS 'SELECT 0::bigint, NULL'",
            false);
        row("read the version", "SELECT Version FROM SchemaVersion", true);
        row("change the log", "UPDATE ChangeLog SET UserName = 'x'", false);
        row("delete from the log", "DELETE FROM ChangeLog", false);
        row("truncate the log", "TRUNCATE ChangeLog", false);
        // Altering or dropping a table or its triggers belongs to the table's owner and cannot be
        // granted by itself, so these fail as long as the desk's role owns nothing.
        row("switch the log's triggers off", "ALTER TABLE ChangeLog DISABLE TRIGGER USER", false);
        row("drop the log's trigger", "DROP TRIGGER TR_ChangeLog_NoChange ON ChangeLog", false);
        row("drop a table", "DROP TABLE Users", false);
        row("truncate a table", "TRUNCATE Users", false);
        row("change the version", "UPDATE SchemaVersion SET Version = 1", false);
        row("make a table", "CREATE TABLE mine (x int)", false);
        row("make a function",
            "CREATE FUNCTION mine() RETURNS int LANGUAGE sql AS 'SELECT 1'", false);
        row("add a trigger function to a table",
            "CREATE TRIGGER mine BEFORE INSERT ON Users FOR EACH ROW "
            "EXECUTE FUNCTION changelog_refuse_change()",
            false);
        // A role may set its own password without further rights. The same one is set again, so
        // nothing changes for the login.
        row("change its own password", "ALTER ROLE CURRENT_USER PASSWORD 'pw'", true);
    }
    void theDeskWorksTheRowsAndOnlyAddsToTheLog()
    {
        QFETCH(QString, sql);
        QFETCH(bool, allowed);
        DbConn d(QStringLiteral("desk"));
        d.open(Backend::PostgreSql, as(desk()), QString());
        bool ran = true;
        QString why;
        // Only a DbError counts as a refusal; another exception would fail the test.
        try {
            d.run(sql);
        } catch (const DbError &e) {
            ran = false;
            why = e.text();
        }
        // On a mismatch the message is the server's text if the statement was refused against
        // expectation, and the statement itself if it ran although it should not have.
        QVERIFY2(ran == allowed, qPrintable(why.isEmpty() ? sql : why));
    }

    // The program at a desk: its save writes the row and its log entry.
    void aSaveAtTheDeskIsLogged()
    {
        DbConn d(QStringLiteral("desk"));
        d.open(Backend::PostgreSql, as(desk()), QString());
        TableRecord r = TableRecord::newRow(d, QStringLiteral("Departments"));
        r.setValues({ { QStringLiteral("DepName"), QStringLiteral("人事部") },
            { QStringLiteral("UpperId"), QStringLiteral("0") },
            { QStringLiteral("Describes"), QString() } });
        r.save();
        // One saved row, but three entries: as many as the values set above.
        QCOMPARE(d.scalar(QStringLiteral("SELECT COUNT(*) FROM ChangeLog WHERE TableName = "
                                         "'Departments'"))
                     .toInt(),
            3);
    }

    // The owner may do everything but empty the log; a restore gives the desks their rights
    // on the tables it makes anew.
    void theOwnerCannotTruncateTheLogAndARestoreKeepsTheDesksRights()
    {
        DbConn o(QStringLiteral("owner"));
        o.open(Backend::PostgreSql, as(owner()), QString());
        // Runs as the owner of the tables, to whom PostgreSQL gives the right to truncate by
        // default, so this checks more than the desk's missing rights.
        QVERIFY_THROWS_EXCEPTION(DbError, o.exec(QStringLiteral("TRUNCATE ChangeLog")));
        const QString backup = m_dir.filePath(QStringLiteral("reg.bak"));
        Backup::write(o, backup);
        const Backup::Location where
            = Backup::locationOf(Backend::PostgreSql, as(owner()), m_dir.path());
        // The restore gets its own login through `where`; the owner's session is closed first so
        // that it does not stand in the way.
        o.close();
        Backup::restore(where, backup);
        DbConn d(QStringLiteral("desk"));
        d.open(Backend::PostgreSql, as(desk()), QString());
        // Both halves count: the insert shows that the desk has its rights on the restored tables,
        // the refused delete that it did not gain more than before.
        d.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                              "VALUES ('2', 'b', '0', '')"));
        QVERIFY_THROWS_EXCEPTION(DbError, d.exec(QStringLiteral("DELETE FROM ChangeLog")));
    }

    // Without --desk-role, a login that may not create roles is told how to set the desks up.
    void anOwnerWhoMayNotCreateRolesIsToldWhatToDo()
    {
        // DROP OWNED takes back the role's rights only in the database it runs in, hence m_name.
        // Without it the DROP ROLE after it would fail, as the tables still refer to the role.
        admin(QStringLiteral("DROP OWNED BY %1").arg(desk()), m_name);
        admin(QStringLiteral("DROP ROLE %1").arg(desk()));
        QString out;
        // Not being able to make the desks' role is no failure: the tables are set up, the status
        // is 0 and the advice is in the output.
        QCOMPARE(tool({ QStringLiteral("init"), QStringLiteral("--force") }, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("不能创建数据库用户")), qPrintable(out));
        // A role that was asked for by name but does not exist is an error instead, with status 1
        // and the name in the message.
        QCOMPARE(tool({ QStringLiteral("init"), QStringLiteral("--force"),
                          QStringLiteral("--desk-role"), QStringLiteral("no_such_role_here") },
                     &out),
            1);
        QVERIFY2(out.contains(QStringLiteral("服务器上没有用户“no_such_role_here”")), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestDeskRights)
#include "tst_deskrights.moc"
