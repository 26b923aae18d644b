/*
 * Exercises a database connection against a real test database: what happens when the server
 * process behind it ends, which text it refuses or stores, how a server address is read, and what
 * the user is told when a file or server cannot be opened. Before each test a fresh TestDatabase
 * is set up on the shared `conn`, and afterwards it is dropped. Failures are provoked from
 * outside, by a second connection or by damaging the file on disk, and then judged by the error
 * text and by what a later query finds. Tests that suit one backend skip themselves on the other.
 */
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/TableRecord.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

#include <memory>

using namespace tess;
using tess::test::TestDatabase;

namespace {

// The opening words of the error for a lost connection. Tests match it with startsWith, because
// more text follows it.
const QString kLost = QStringLiteral("与数据库服务器的连接已断开");

// A plain read. Outside a transaction it may be run again after a lost connection, so the tests
// use it both to count rows and to see whether the connection has recovered.
int userCount(DbConn &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Users")).toInt();
}

// The counterpart of userCount for writes. Both values are bound as parameters, so control
// characters in them need no quoting in the SQL.
void addUser(DbConn &c, const QVariant &name, const QVariant &pwd = QString())
{
    c.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd) VALUES (?, ?)"), { name, pwd });
}

// Runs one statement on the test server's maintenance database, as a second desk (or an
// administrator) would.
void pgAdmin(const QString &sql, const QVariantList &params = {})
{
    DbConn admin(QStringLiteral("admin"));
    // The maintenance database has none of the program's tables, and the default open mode would
    // refuse it for that; hence AllowEmpty.
    admin.open(Backend::PostgreSql, test::pgServerSettings(QStringLiteral("postgres")), QString(),
        DbConn::OpenMode::AllowEmpty);
    admin.exec(sql, params);
}

// Ends the server process behind `c` from another connection: the connection is lost the
// way it is when the server restarts.
void terminateBackend(DbConn &c)
{
    // The process id has to be asked for through `c` itself, since pg_backend_pid() names the
    // process that serves the asking connection.
    const QVariant pid = c.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    pgAdmin(QStringLiteral("SELECT pg_terminate_backend(?)"), { pid });
}

// Runs `f` and returns the text of the DbError it throws. Success gives a marker that matches no
// expected text, so a statement that should have failed fails the caller's check. An exception of
// an unrelated type passes through to the test.
QString failureOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.text();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// QSKIP returns from the function it stands in, so this has to be used directly in a test method,
// not in a helper or a lambda. It goes before the first statement that needs a server.
#define REQUIRE_PG()                                                                               \
    do {                                                                                           \
        if (db->backend() != Backend::PostgreSql)                                                  \
            QSKIP("a lost server connection is a shared-server matter");                           \
    } while (0)

class TestConnection : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Declared after `conn` so that it is destroyed first: the test database works through a
    // reference to that connection.
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init() { db = std::make_unique<TestDatabase>(conn); }
    // The old database has to go here and not in init(): make_unique would build the new one on
    // `conn` before the assignment destroyed the old one.
    void cleanup() { db.reset(); }

    // Repeating a read outside a transaction does no harm, so the loss stays hidden from the
    // caller. The right count together with a changed process id proves that a new connection
    // answered, and the second insert shows that writes work on it too.
    void lostConnectionRereadsOnceAndCarriesOn()
    {
        REQUIRE_PG();
        addUser(conn, QStringLiteral("a"));
        const int before = conn.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        terminateBackend(conn);
        QCOMPARE(userCount(conn), 1);
        QVERIFY(conn.isOpen());
        QVERIFY(conn.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() != before);
        addUser(conn, QStringLiteral("b"));
        QCOMPARE(userCount(conn), 2);
    }

    // When the connection breaks during a write, the client cannot tell whether the server carried
    // it out, so running it again could store it twice. The loss is reported instead, and the
    // caller decides.
    void lostConnectionDuringAWriteIsReportedNotRepeated()
    {
        REQUIRE_PG();
        terminateBackend(conn);
        const QString text = failureOf([&] { addUser(conn, QStringLiteral("once")); });
        QVERIFY2(text.startsWith(kLost), qPrintable(text));
        // The driver's own words follow, without the empty "()" of a missing error code.
        QVERIFY2(text.section(QLatin1Char('\n'), 1).contains(QLatin1String("terminat")),
            qPrintable(text));
        QVERIFY2(!text.endsWith(QLatin1String("()")), qPrintable(text));
        // The connection is already open again although the write failed. The count of 0 shows
        // that the insert was not quietly repeated on it.
        QVERIFY(conn.isOpen());
        QCOMPARE(userCount(conn), 0);
        // The user tries again and it works.
        addUser(conn, QStringLiteral("once"));
        QCOMPARE(userCount(conn), 1);
    }

    // The server drops the uncommitted work of a session that ends. If later statements went on
    // over a new connection, the second half of the transaction could be stored without the first.
    void lostConnectionInsideATransactionLosesTheWholeTransaction()
    {
        REQUIRE_PG();
        {
            // The block sets where the Transaction is destroyed. Until then the connection refuses
            // everything; the checks after the block show that it is usable again.
            Transaction tx(conn);
            addUser(conn, QStringLiteral("first"));
            terminateBackend(conn);
            QVERIFY(failureOf([&] { addUser(conn, QStringLiteral("second")); }).startsWith(kLost));
            // Nothing more of this transaction runs, not even a read, on the new connection.
            QVERIFY(failureOf([&] { addUser(conn, QStringLiteral("third")); }).startsWith(kLost));
            QVERIFY(failureOf([&] { userCount(conn); }).startsWith(kLost));
            // The commit has to fail as well, or the caller would believe that "first" was stored.
            QVERIFY(failureOf([&] { tx.commit(); }).startsWith(kLost));
        }
        QVERIFY(!conn.inTransaction());
        QCOMPARE(userCount(conn), 0);
        {
            Transaction tx(conn);
            addUser(conn, QStringLiteral("again"));
            tx.commit();
        }
        QCOMPARE(userCount(conn), 1);
    }

    // Here the begin is the first thing to meet the dead connection. Nothing of the transaction
    // has been written yet, so it can start on a new connection without the caller noticing.
    void lostConnectionBeforeBeginIsNoFailure()
    {
        REQUIRE_PG();
        terminateBackend(conn);
        Transaction tx(conn);
        addUser(conn, QStringLiteral("x"));
        tx.commit();
        QCOMPARE(userCount(conn), 1);
    }

    void serverGoneThenBackIsRecoveredByTheNextCommand()
    {
        REQUIRE_PG();
        const QString name = db->settings().database;
        // The order matters: this refuses new connections but leaves existing ones alone. With it
        // in place before the process is ended, the attempt to reconnect fails too. The name is
        // put into the text because an identifier cannot be a bound parameter.
        pgAdmin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(name));
        terminateBackend(conn);
        const QString text = failureOf([&] { userCount(conn); });
        // Undone before the checks, because a failing QVERIFY returns at once and would leave the
        // database closed to everyone.
        pgAdmin(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(name));
        QVERIFY2(text.startsWith(kLost), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("重新连接")), qPrintable(text));
        // A failed reconnect leaves the connection closed, unlike the cases above. The next read
        // opens it without an explicit open().
        QVERIFY(!conn.isOpen());
        QCOMPARE(userCount(conn), 0);
        QVERIFY(conn.isOpen());
    }

    // The message still has to name the missing table, while the driver's error code is found in
    // code() and not in brackets at the end of the text.
    void driverTextLeavesItsCodeApart()
    {
        try {
            conn.exec(QStringLiteral("SELECT nonsense FROM nowhere"));
            QFAIL("a statement on a missing table ran");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(QLatin1String("nowhere")), e.what());
            QVERIFY(!e.code().isEmpty());
            QVERIFY2(!e.text().endsWith(QLatin1Char(')')), e.what());
        }
    }

    void textWithNulIsRefusedBeforeItIsSent_data()
    {
        // Chooses the route the text takes in the test: 0 binds it in exec(), 1 binds it in
        // scalar(), 2 saves it through a TableRecord. The refusal must read the same on each.
        QTest::addColumn<int>("how");
        QTest::newRow("insert") << 0;
        QTest::newRow("query parameter") << 1;
        QTest::newRow("table record") << 2;
    }

    void textWithNulIsRefusedBeforeItIsSent()
    {
        QFETCH(int, how);
        // Five characters with the NUL in the middle. Code that handled it as a C string would
        // stop there and keep just "ab".
        const QString withNul = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        const quint64 sent = conn.statementCount();
        const QString text = failureOf([&] {
            if (how == 0) {
                addUser(conn, QStringLiteral("u"), withNul);
            } else if (how == 1) {
                conn.scalar(
                    QStringLiteral("SELECT COUNT(*) FROM Users WHERE UserName = ?"), { withNul });
            } else {
                TableRecord r = TableRecord::newRow(conn, QStringLiteral("Users"));
                r.setValue(QStringLiteral("UserName"), withNul);
                r.save();
            }
        });
        QCOMPARE(text,
            QStringLiteral(
                "文本中含有空字符（U+0000），数据库不能保存或查找这样的文本；请删去它再试"));
        // An unchanged counter proves that the refusal came before anything was sent. It is
        // compared before userCount, which sends a statement of its own.
        QCOMPARE(conn.statementCount(), sent);
        QCOMPARE(userCount(conn), 0);
    }

    void otherControlCharactersAreStoredAsTheyAre()
    {
        // Starts at 1 because U+0000 is refused. The loop gives 31 characters; DEL, the line
        // separator and an emoji, which takes two UTF-16 units, bring the string to 35 units.
        QString all;
        for (char16_t c = 1; c < 0x20; ++c)
            all += QChar(c);
        all += QChar(0x7f) + QStringLiteral("\u2028\U0001F600");
        addUser(conn, QStringLiteral("ctl"), all);
        QCOMPARE(conn.scalar(QStringLiteral("SELECT UserPwd FROM Users WHERE UserName = ?"),
                         { QStringLiteral("ctl") })
                     .toString(),
            all);
    }

    void serverTextIsHostAndOptionalPort_data()
    {
        // An empty host marks a text that has to be refused; its port of 0 is then not looked at.
        // A port of -1 means that none was given, which is what QSqlDatabase reports when no port
        // is set.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "db.example.org"
                              << "db.example.org" << -1;
        QTest::newRow("host,port") << "10.0.0.5,6543"
                                   << "10.0.0.5" << 6543;
        QTest::newRow("blanks around both") << "  10.0.0.5 , 6543 "
                                            << "10.0.0.5" << 6543;
        QTest::newRow("tab and ideographic space")
            << QStringLiteral("\tdb\u3000") << QStringLiteral("db") << -1;
        // The port is split off at a comma, not a colon, so the colons of an IPv6 address stay in
        // the host.
        QTest::newRow("IPv6 address") << "::1"
                                      << "::1" << -1;
        QTest::newRow("empty host") << " ,5432" << QString() << 0;
        QTest::newRow("no host at all") << "" << QString() << 0;
        QTest::newRow("port not a number") << "db,54x" << QString() << 0;
        // One above 65535, the highest port number there is.
        QTest::newRow("port out of range") << "db,65536" << QString() << 0;
        QTest::newRow("empty port") << "db," << QString() << 0;
    }

    void serverTextIsHostAndOptionalPort()
    {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        const QString name = QStringLiteral("parse-only");
        {
            // The probe is configured but not opened, so this needs the driver and no server. The
            // block ends its handle before removeDatabase(), which warns when a connection is
            // still in use.
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            const ConnSettings s { server, QStringLiteral("db"), QStringLiteral("u"), {} };
            const Dialect &d = Dialect::forBackend(Backend::PostgreSql);
            if (host.isEmpty()) {
                QVERIFY_THROWS_EXCEPTION(DbError, d.configure(probe, s, QString(), false));
            } else {
                d.configure(probe, s, QString(), false);
                QCOMPARE(probe.hostName(), host);
                QCOMPARE(probe.port(), port);
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    void blanksAroundTheServerStillConnect()
    {
        REQUIRE_PG();
        ConnSettings s = db->settings();
        // Turns "db,5432" into "  db , 5432 ". Counting users then shows that the address leads to
        // a working connection and is not merely parsed.
        s.server = QStringLiteral("  ") + s.server.replace(QLatin1Char(','), QLatin1String(" , "))
            + QStringLiteral(" ");
        DbConn other(QStringLiteral("blanks"));
        other.open(Backend::PostgreSql, s, db->programDir());
        QCOMPARE(userCount(other), 0);
    }

    void badDatabaseFilesSayWhatIsWrong_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // The reasons are SQLite's own messages, which have to reach the user's text.
        QTest::newRow("not a database") << "junk"
                                        << "file is not a database";
        QTest::newRow("truncated") << "truncate"
                                   << "database disk image is malformed";
        QTest::newRow("locked by another connection") << "lock"
                                                      << "database is locked";
    }

    void badDatabaseFilesSayWhatIsWrong()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        // Enough rows that the file has many pages.
        {
            Transaction tx(conn);
            for (int i = 0; i < 300; ++i) {
                conn.exec(QStringLiteral("INSERT INTO Employees (EmpId, Memo1) VALUES (?, ?)"),
                    { QString::number(i), QString(100, QLatin1Char('m')) });
            }
            tx.commit();
        }
        // Closed before the file is touched. When the last connection to a file in write-ahead-log
        // mode closes, SQLite moves the log into the main file, so the damage below meets the
        // complete data.
        conn.close();
        const QString path = db->programDir() + QStringLiteral("/test.db");
        QFile file(path);
        const QString locker = QStringLiteral("locker");
        if (damage == QLatin1String("junk")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Overwrites the header at the start of the file, by which SQLite recognises a
            // database.
            file.write(QByteArray(8192, 'x'));
        } else if (damage == QLatin1String("truncate")) {
            // The first page survives, so the file still passes for a database, but pages it
            // refers to are gone.
            QVERIFY(file.resize(file.size() / 2));
        } else {
            // The local handle ends with this block, but the named connection stays open with its
            // transaction, and so keeps the lock until it is removed at the end of the test.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery q(other);
            // A writer alone does not keep readers out of a file in write-ahead-log mode; a
            // connection that holds the file for itself does.
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
            QVERIFY2(q.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(q.lastError().text()));
            QVERIFY2(q.exec(QStringLiteral("DELETE FROM Users")), qPrintable(q.lastError().text()));
        }
        // Writes out what QFile still buffers, so that the open below sees the damaged file.
        file.close();
        // The two modes differ in whether missing tables are accepted. Damage has to be reported
        // in both, and must not be mistaken for missing tables in the stricter one.
        for (const DbConn::OpenMode mode :
            { DbConn::OpenMode::RequireSchema, DbConn::OpenMode::AllowEmpty }) {
            const QString text = failureOf(
                [&] { conn.open(Backend::Sqlite, db->settings(), db->programDir(), mode); });
            QVERIFY2(text.contains(reason), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("缺少数据表")), qPrintable(text));
            QVERIFY(!conn.isOpen());
            if (damage == QLatin1String("lock"))
                break; // once is proof enough; each try waits out the busy timeout
        }
        // Holds in the lock case. The lock is released here, before cleanup() drops the database.
        if (QSqlDatabase::contains(locker)) {
            QSqlDatabase::database(locker).close();
            QSqlDatabase::removeDatabase(locker);
        }
    }

    // Every backend the program has is one the tests run on, and no other.
    void everyBackendIsTested()
    {
        QStringList known;
        for (Backend b : Dialect::backends())
            known << backendName(b);
        // Lists are compared position by position, so the order has to agree as well as the names.
        QCOMPARE(test::testedBackendNames(), known);
    }

    // The embedded file is kept in write-ahead-log mode: a reader reads the last committed
    // state while another desk's transaction writes, a file of the old journal mode is
    // switched when it is opened, and the log files beside it are the owner's only.
    void embeddedFileIsInWriteAheadLogMode()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        // SQLite cannot leave write-ahead-log mode while another connection has the file open.
        conn.close();
        const QString path = db->programDir() + QStringLiteral("/test.db");
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "old");
            old.setDatabaseName(path);
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode = DELETE")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        // SQLite gives the -wal and -shm files the permissions of the main file, so narrowing them
        // here decides what is expected of those files below.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

        db->reopen();
        QCOMPARE(
            conn.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(conn.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
        addUser(conn, QStringLiteral("before"));
        for (const char *suffix : { "-wal", "-shm" }) {
            const QString extra = path + QLatin1String(suffix);
            QVERIFY2(QFileInfo::exists(extra), suffix);
            // Qt reports the rights of the owner and those of the current user as separate flags.
            // Both are expected here because they are the same person; any right for group or
            // others would make the comparison fail.
            QCOMPARE(QFile::permissions(extra),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        }

        DbConn writer(QStringLiteral("writer"));
        writer.open(Backend::Sqlite, db->settings(), db->programDir());
        Transaction tx(writer);
        addUser(writer, QStringLiteral("uncommitted"));
        // Another desk opens and reads at once, without waiting out the writer.
        DbConn reader(QStringLiteral("reader"));
        // The clock covers the opening as well as the read, since opening also touches the file.
        // The writer commits after the check, so a reader that had to wait for it could not finish
        // early.
        QElapsedTimer waited;
        waited.start();
        reader.open(Backend::Sqlite, db->settings(), db->programDir());
        // Sees "before" but not "uncommitted". The reader has no transaction of its own, so its
        // next query starts from the newest committed state and finds 2.
        QCOMPARE(userCount(reader), 1);
        QVERIFY2(waited.elapsed() < 2000, "the reader waited for the writer");
        tx.commit();
        QCOMPARE(userCount(reader), 2);
    }

    // A connection that cannot be made says why, in the user's words, without the password.
    void connectionFailuresSayWhy()
    {
        if (db->backend() == Backend::Sqlite) {
            ConnSettings s = db->settings();
            // SQLite by itself creates a file that is not there; the default open mode has to
            // refuse instead.
            s.database = QStringLiteral("gone.db");
            try {
                DbConn c(QStringLiteral("gone"));
                c.open(Backend::Sqlite, s, db->programDir());
                QFAIL("a missing file connected");
            } catch (const ConnectionRefused &e) {
                QVERIFY2(e.reason().startsWith(QStringLiteral("数据库文件不存在：")),
                    qPrintable(e.reason()));
            }
            return;
        }
        // Roles belong to the whole server and do not go away with the test database. One left by
        // an interrupted run would make the CREATE fail.
        pgAdmin(QStringLiteral("DROP ROLE IF EXISTS tess_pw_check"));
        pgAdmin(QStringLiteral("CREATE ROLE tess_pw_check LOGIN PASSWORD 'right-one'"));
        const ServerAddress server = parseServerAddress(db->settings().server);
        struct Case
        {
            const char *name;
            ConnSettings settings;
            QString reason;
        };
        ConnSettings wrongPassword = db->settings();
        wrongPassword.userId = QStringLiteral("tess_pw_check");
        // Contains the word "secret", which the check in the loop looks for in the reason shown to
        // the user.
        wrongPassword.password = QStringLiteral("secret-typed-wrong");
        ConnSettings noServer = db->settings();
        // Port 1 on this machine, where no database server is expected to listen. The message
        // writes the same address with a colon.
        noServer.server = QStringLiteral("127.0.0.1,1");
        ConnSettings noDatabase = db->settings();
        noDatabase.database = QStringLiteral("tess_no_such_db");
        const QVector<Case> cases {
            { "wrong password", wrongPassword, QStringLiteral("用户“tess_pw_check”的密码不对") },
            { "no server", noServer,
                QStringLiteral(
                    "在 127.0.0.1:1 没有找到数据库服务器（服务器没有运行，或地址、端口不对）") },
            { "no such database", noDatabase,
                QStringLiteral("服务器上没有数据库“tess_no_such_db”") },
        };
        for (const Case &c : cases) {
            try {
                DbConn other(QStringLiteral("refused"));
                other.open(Backend::PostgreSql, c.settings, QString());
                // A server set to trust local connections does not ask for the password, so this
                // login succeeds. That says nothing about the program, hence a warning instead of
                // a failure.
                if (qstrcmp(c.name, "wrong password") == 0) {
                    qWarning("the server trusts tess_pw_check: no password case here");
                    continue;
                }
                QFAIL(c.name);
            } catch (const ConnectionRefused &e) {
                // Compared by hand so that a failure can name the case along with both texts.
                QVERIFY2(e.reason() == c.reason,
                    qPrintable(QString::fromLatin1(c.name) + ": " + e.reason() + " / " + e.text()));
                QVERIFY(!e.reason().contains(QStringLiteral("secret")));
            }
        }
        Q_UNUSED(server)
        pgAdmin(QStringLiteral("DROP ROLE IF EXISTS tess_pw_check"));
    }

    // The file lacks the program's tables and is damaged as well. "Tables missing" would be true,
    // but it would hide the damage, so the damage has to be the reason given.
    void damagedFileWithoutOurTablesIsCalledDamaged()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        const QString name = QStringLiteral("other.db");
        {
            DbConn other(QStringLiteral("other"));
            other.open(
                Backend::Sqlite, { {}, name, {}, {} }, db->programDir(), DbConn::OpenMode::Create);
            other.exec(QStringLiteral("CREATE TABLE Notes (Body TEXT)"));
            Transaction tx(other);
            // 200 rows of 200 characters make 40,000 bytes, close to ten pages of 4096, which
            // satisfies the size check before the overwrite.
            for (int i = 0; i < 200; ++i)
                other.exec(QStringLiteral("INSERT INTO Notes VALUES (?)"), { QString(200, 'n') });
            tx.commit();
        }
        // A page in the middle is overwritten; the schema on the first page stays readable.
        QFile file(db->programDir() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.size() > 8 * 4096);
        // Byte 20480, the start of the sixth page when pages are 4096 bytes.
        QVERIFY(file.seek(5 * 4096));
        file.write(QByteArray(4096, '\xff'));
        file.close();
        const QString text = failureOf([&] {
            conn.open(Backend::Sqlite, { {}, name, {}, {} }, db->programDir());
        });
        QVERIFY2(
            text.contains(QLatin1String("database disk image is malformed")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("缺少数据表")), qPrintable(text));
    }

    // The counterpart of the test above: this file is sound and merely empty, so here missing
    // tables are the right reason. Create mode accepts it without them, while the default mode
    // used afterwards does not.
    void emptyDatabaseFileStillSaysTablesAreMissing()
    {
        if (db->backend() != Backend::Sqlite)
            QSKIP("embedded database files only");
        {
            DbConn empty(QStringLiteral("empty"));
            empty.open(Backend::Sqlite, { {}, QStringLiteral("empty.db"), {}, {} },
                db->programDir(), DbConn::OpenMode::Create);
        }
        const QString text = failureOf([&] {
            conn.open(
                Backend::Sqlite, { {}, QStringLiteral("empty.db"), {}, {} }, db->programDir());
        });
        QVERIFY2(text.startsWith(QStringLiteral("数据库中缺少数据表")), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
