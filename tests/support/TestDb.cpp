/*
 * Makes a database for one test and takes it away again, on the backend named by the environment.
 * On SQLite it is a file in the test's temporary folder; on PostgreSQL it is a database with a
 * random name, made and dropped over a short-lived connection to the maintenance database. The
 * constructor opens the caller's connection on it and the destructor closes that connection before
 * dropping, so the connection must outlive the TestDatabase. Logins that belong to the database
 * carry its name or its random part, which is how the destructor finds them. The last function
 * edits the change log past the triggers that refuse changes.
 */
#include "TestDb.h"

#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

namespace tess {
namespace test {

// Only an unset variable gives sqlite. An unknown name ends the run, so that a typing error cannot
// pass as a green run on another backend.
Backend backendUnderTest()
{
    Backend b = Backend::Sqlite;
    const QString name = qEnvironmentVariable("TESS_TEST_BACKEND", QStringLiteral("sqlite"));
    if (!backendFromName(name, &b))
        qFatal("TESS_TEST_BACKEND names no backend the program knows: %s", qPrintable(name));
    return b;
}

QStringList testedBackendNames()
{
    return QStringLiteral(TESS_TEST_BACKENDS).split(QLatin1Char(','));
}

// Looks at the variable alone and connects to nothing: a server that is named but down shows up
// later, when a connection is opened. `why` is written only when the answer is false.
bool backendAvailable(QString *why)
{
    if (backendUnderTest() == Backend::Sqlite)
        return true;
    if (qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER")) {
        *why = QStringLiteral("TESS_TEST_PG_SERVER names no PostgreSQL server");
        return false;
    }
    return true;
}

ConnSettings pgServerSettings(const QString &database)
{
    return { qEnvironmentVariable("TESS_TEST_PG_SERVER"), database,
        qEnvironmentVariable("TESS_TEST_PG_USER", QStringLiteral("postgres")),
        qEnvironmentVariable("TESS_TEST_PG_PASSWORD") };
}

namespace {

// Runs statements on the server's maintenance database (or `database`), outside any
// transaction.
void pgAdmin(const QStringList &sql, const QString &database = QStringLiteral("postgres"))
{
    // The statements run one by one with no transaction around them, because PostgreSQL refuses
    // CREATE DATABASE and DROP DATABASE inside one. An exception leaves the later statements
    // unrun.
    const QString name = QStringLiteral("tess_test_admin");
    {
        DbConn admin(name);
        admin.open(Backend::PostgreSql, pgServerSettings(database), QString(),
            DbConn::OpenMode::AllowEmpty);
        for (const QString &s : sql)
            admin.exec(s);
    }
}

void pgAdmin(const QString &sql)
{
    pgAdmin(QStringList { sql });
}

// Doubles each single quote and wraps the result: it's becomes 'it''s'.
QString quotedLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''"))
        + QLatin1Char('\'');
}

} // namespace

TestDatabase::TestDatabase(DbConn &conn, bool withSchema)
    : m_conn(conn)
    , m_backend(backendUnderTest())
{
    if (m_backend == Backend::Sqlite) {
        m_settings = { QStringLiteral("local"), QStringLiteral("test.db"), QStringLiteral("sa"),
            QString() };
        m_conn.open(m_backend, m_settings, programDir(), DbConn::OpenMode::Create);
    } else {
        // At most 20 characters, so that the name fits the connection dialog's boxes.
        m_pgName
            = QStringLiteral("tess_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(13));
        // template0 lets the encoding be chosen whatever template1 uses. The name needs no quotes:
        // "tess_t_" (7 characters) and 13 hexadecimal digits in lower case make 20.
        pgAdmin(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(m_pgName));
        m_settings = pgServerSettings(m_pgName);
        m_conn.open(m_backend, m_settings, programDir(), DbConn::OpenMode::AllowEmpty);
    }
    if (withSchema)
        Schema::create(m_conn, false);
}

TestDatabase::~TestDatabase()
{
    // Closed first, since the database is about to go. FORCE below ends sessions that others, such
    // as a tool started by the test, still hold. On SQLite m_pgName is empty and the file goes
    // with the temporary folder.
    m_conn.close();
    if (!m_pgName.isEmpty()) {
        // An exception must not leave a destructor, so a failure is only warned of. The database
        // goes before the roles: PostgreSQL refuses to drop a role that still has rights on
        // objects.
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
            // The desks' role init made for it.
            pgAdmin(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                   "'%1_desk') THEN DROP ROLE %1_desk; END IF; END $$")
                        .arg(m_pgName));
            if (!m_pwLogin.isEmpty())
                pgAdmin(QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_pwLogin));
        } catch (const Error &e) {
            qWarning("could not drop test database %s: %s", qPrintable(m_pgName), e.what());
        }
    }
}

// The first call makes the login with that call's password and finds out whether the server checks
// it; later calls only fill in the settings.
ConnSettings TestDatabase::settingsWithPassword(const QString &password)
{
    ConnSettings s = m_settings;
    s.password = password;
    if (m_backend == Backend::Sqlite)
        return s;
    // mid(7) cuts off "tess_t_" and keeps the 13 random digits. The name is stored before the role
    // is made, so the destructor tries to drop it even if a step below throws.
    if (m_pwLogin.isEmpty()) {
        // 20 characters, like the database's name, so it fits the settings dialog's box.
        m_pwLogin = QStringLiteral("tess_p_") + m_pgName.mid(7);
        pgAdmin(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                    .arg(m_pwLogin, quotedLiteral(password)));
        DbConn probe(QStringLiteral("tess_test_pw_probe"));
        // Roles belong to the whole cluster, so the maintenance database can tell whether the
        // group exists.
        probe.open(Backend::PostgreSql, pgServerSettings(QStringLiteral("postgres")), QString(),
            DbConn::OpenMode::AllowEmpty);
        const bool group = probe
                               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_roles "
                                                      "WHERE rolname = 'tess_pw_checked'"))
                               .toInt()
            > 0;
        probe.close();
        if (group)
            pgAdmin(QStringLiteral("GRANT tess_pw_checked TO %1").arg(m_pwLogin));
        // These must run in the test's own database, as ALL TABLES means those of the database
        // connected to. Tables made later are not covered.
        pgAdmin(
            QStringList {
                QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA "
                               "public TO %1")
                    .arg(m_pwLogin),
                QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1")
                    .arg(m_pwLogin) },
            m_pgName);
        // Whether the server checks it: a wrong password is refused.
        ConnSettings wrong = s;
        wrong.userId = m_pwLogin;
        // Where the server trusts the login, this opens all the same and m_pwChecked stays false.
        wrong.password = password + QStringLiteral("-wrong");
        DbConn check(QStringLiteral("tess_test_pw_check"));
        try {
            check.open(Backend::PostgreSql, wrong, QString(), DbConn::OpenMode::AllowEmpty);
            check.close();
        } catch (const DbError &) {
            m_pwChecked = true;
        }
    }
    s.userId = m_pwLogin;
    return s;
}

void TestDatabase::reopen()
{
    m_conn.open(m_backend, m_settings, programDir(), DbConn::OpenMode::AllowEmpty);
}

// SQLite has no logins to refuse, so a file that does not exist stands in for one.
ConnSettings TestDatabase::refusedSettings() const
{
    ConnSettings s = m_settings;
    if (m_backend == Backend::Sqlite)
        s.database = QStringLiteral("no-such-file.db");
    else
        s.userId = QStringLiteral("no_such_login");
    return s;
}

void changeLogAsOwner(DbConn &conn, const QString &sql)
{
    if (conn.dialect().usesFile()) {
        sqlite3 *h = nullptr;
        const QByteArray path = QFile::encodeName(conn.database().databaseName());
        // Without SQLITE_OPEN_CREATE a wrong path is an error instead of a new empty file.
        int rc = sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        QString why;
        if (rc == SQLITE_OK) {
            char *message = nullptr;
            // No transaction is opened here, so each statement counts at once: the triggers stay
            // dropped afterwards, even if `sql` fails.
            const QByteArray script = "DROP TRIGGER IF EXISTS TR_ChangeLog_Noupdate;"
                                      "DROP TRIGGER IF EXISTS TR_ChangeLog_Nodelete;"
                + sql.toUtf8();
            rc = sqlite3_exec(h, script.constData(), nullptr, nullptr, &message);
            why = QString::fromUtf8(message ? message : "");
            sqlite3_free(message);
        } else {
            why = QString::fromUtf8(sqlite3_errstr(rc));
        }
        // SQLite may hand out a handle even when opening fails, so it is closed on both paths, and
        // before the throw.
        sqlite3_close(h);
        if (rc != SQLITE_OK)
            throw Error(why);
        return;
    }
    // One transaction, so that lifting the refusal and the change itself take effect together at
    // the commit.
    Transaction tx(conn);
    for (const QString &s : conn.dialect().appendOnlyLifted(QStringLiteral("ChangeLog")))
        conn.exec(s);
    conn.exec(sql);
    tx.commit();
}

} // namespace test
} // namespace tess
