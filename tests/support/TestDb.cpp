#include "TestDb.h"

#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace tess {
namespace test {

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

// Runs one statement on the server's maintenance database, outside any transaction.
void pgAdmin(const QString &sql)
{
    const QString name = QStringLiteral("tess_test_admin");
    {
        DbConn admin(name);
        admin.open(Backend::PostgreSql, pgServerSettings(QStringLiteral("postgres")), QString(),
            DbConn::OpenMode::AllowEmpty);
        admin.exec(sql);
    }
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
    m_conn.close();
    if (!m_pgName.isEmpty()) {
        try {
            pgAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
            // The desks' role init made for it.
            pgAdmin(QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT FROM pg_roles WHERE rolname = "
                                   "'%1_desk') THEN DROP ROLE %1_desk; END IF; END $$")
                        .arg(m_pgName));
        } catch (const Error &e) {
            qWarning("could not drop test database %s: %s", qPrintable(m_pgName), e.what());
        }
    }
}

void TestDatabase::reopen()
{
    m_conn.open(m_backend, m_settings, programDir(), DbConn::OpenMode::AllowEmpty);
}

ConnSettings TestDatabase::refusedSettings() const
{
    ConnSettings s = m_settings;
    if (m_backend == Backend::Sqlite)
        s.database = QStringLiteral("no-such-file.db");
    else
        s.userId = QStringLiteral("no_such_login");
    return s;
}

} // namespace test
} // namespace tess
