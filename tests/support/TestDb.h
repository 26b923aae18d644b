#pragma once

#include "data/ConnSettings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tess {
class DbConn;

namespace test {

// The backend a test run uses: TESS_TEST_BACKEND=sqlite (default) or postgresql. For
// PostgreSQL the server comes from TESS_TEST_PG_SERVER ("host,port"), TESS_TEST_PG_USER and
// TESS_TEST_PG_PASSWORD.
Backend backendUnderTest();
// The backends each DB test runs on (tests/CMakeLists.txt), by name.
QStringList testedBackendNames();
// Whether that backend can be reached here; false (with the reason) for PostgreSQL when no
// server is named.
bool backendAvailable(QString *why);

// A fresh, empty database of its own for one test, with the tables unless told otherwise,
// opened on `conn`. Its program directory is a temporary folder (where config.txt and
// tessaline.ini of a test go). Everything is dropped when it goes out of scope.
class TestDatabase
{
public:
    explicit TestDatabase(DbConn &conn, bool withSchema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    Backend backend() const { return m_backend; }
    // Settings that open this database (as config.txt would hold them).
    ConnSettings settings() const { return m_settings; }
    QString programDir() const { return m_dir.path(); }
    // Opens `conn` on this database again (after a test closed it).
    void reopen();
    // Settings for the same server that cannot log in (for failure paths).
    ConnSettings refusedSettings() const;
    // Settings that reach this database with `password`, as a desk's do: on the server a
    // login of this database's own with that password and rights on its tables, checked by
    // scram where the test cluster checks the group tess_pw_checked
    // (scripts/pg-test-server.sh); the embedded database ignores the password. At most one
    // such login per database; it is dropped with the database.
    ConnSettings settingsWithPassword(const QString &password);
    // Whether the server refuses that login a wrong password (false on the embedded database
    // and on a server that trusts the login).
    bool checksPassword() const { return m_pwChecked; }

private:
    DbConn &m_conn;
    Backend m_backend;
    QTemporaryDir m_dir;
    ConnSettings m_settings;
    QString m_pgName;
    QString m_pwLogin;
    bool m_pwChecked = false;
};

// Settings for the PostgreSQL maintenance database of the test server.
ConnSettings pgServerSettings(const QString &database);

// Runs `sql` on the change log as the database's owner can, past the log's refusal of
// changes: on the server the tables' owner (the test login) drops the refusing trigger; the
// embedded file is edited by a connection of the engine's own, as any SQLite tool would, with
// the triggers dropped. `conn` is open on the database; it stays open. Throws tess::Error.
void changeLogAsOwner(DbConn &conn, const QString &sql);

} // namespace test
} // namespace tess

// Skips the whole test case (fails it under CI) when the backend under test is not here.
#define TESS_REQUIRE_BACKEND()                                                                     \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!tess::test::backendAvailable(&why_)) {                                                \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL(qPrintable(why_));                                                           \
            QSKIP(qPrintable(why_));                                                               \
        }                                                                                          \
    } while (0)
