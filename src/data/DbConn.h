#pragma once

#include "ConnSettings.h"
#include "SqlRunner.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlError;
class QSqlQuery;

namespace tess {

class ConnectionRefused;
class DbError;
class Dialect;

// The program's one database connection. Every statement is prepared with placeholders and
// every value is bound; table and column names come only from the program's own constants.
// Failures throw DbError carrying the driver's code and text.
//
// A text value holding NUL (U+0000) is refused before anything is sent: no backend keeps
// it whole. Every other character is stored as it is.
//
// A connection to a server can be lost (the server restarted, the network dropped). When a
// statement finds it lost, the connection is made again once with the same settings. A
// read (SELECT) outside a transaction then runs once more; any other statement is not
// repeated, since it may have been done before the connection broke: it fails with a text
// that begins "与数据库服务器的连接已断开" and ends with the driver's words. A transaction
// that was open is gone with the old connection: its statements fail until it is rolled
// back, so that none of its work runs on the new connection outside it. When the server
// cannot be reached again the connection stays closed, and the next statement tries again.
class DbConn final : public SqlRunner
{
public:
    enum class OpenMode {
        RequireSchema, // the tables must be there (the program)
        AllowEmpty, // an existing database without tables is fine (the setup tool)
        Create, // an embedded database file may be created (the setup tool)
    };

    // The connection the windows share.
    static DbConn &shared();

    explicit DbConn(QString connectionName);
    ~DbConn() override;
    DbConn(const DbConn &) = delete;
    DbConn &operator=(const DbConn &) = delete;

    // Closes any open connection, then connects with the four settings. Throws
    // ConnectionRefused when the connection cannot be made or the database cannot be used
    // (its reason() says why, where the dialect knows), RefusedDatabase for a database of
    // another structure version, DbError otherwise.
    void open(Backend backend, const ConnSettings &settings, const QString &programDir,
        OpenMode mode = OpenMode::RequireSchema);
    bool isOpen() const;
    void close();

    Backend backend() const { return m_backend; }
    const Dialect &dialect() const override;
    QSqlDatabase database() const;

    int exec(const QString &sql, const QVariantList &params = {}) override;
    QVariant scalar(const QString &sql, const QVariantList &params = {}) override;
    QSqlQuery run(
        const QString &sql, const QVariantList &params = {}, bool forwardOnly = true) override;

    // How many statements this connection has sent since it was made (every exec, scalar
    // and run counts one). Benchmarks and tests use it to show how many round trips a
    // command costs.
    quint64 statementCount() const { return m_statements; }

    // Who acts on this connection: the user the change log names for every write made on
    // it. The session controller sets the logged-in user at login; the setup tool names
    // whoever runs a command. Empty until then.
    void setActingUser(const QString &userName) { m_actingUser = userName; }
    const QString &actingUser() const { return m_actingUser; }

    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_inTransaction; }

private:
    // Begins a transaction on the open connection; the driver's error when it cannot.
    QSqlError startTransaction();
    QSqlQuery runOnce(const QString &sql, const QVariantList &params, bool forwardOnly);
    // Before a statement: a connection found lost earlier is made again, or the statement
    // is refused.
    void requireOpen();
    // After a failure: whether it left an opened connection lost.
    bool isLost() const;
    // Makes the lost connection again with the same settings; false (with the driver's
    // words) when that fails.
    bool reconnect(QString *why);
    // The dialect's statements for a new connection, and its first read, so that a file
    // that is no database, a damaged or a locked one is reported as such when it is opened.
    void setUpSession();
    // `failure` of the connection just configured, with the dialect's reason.
    ConnectionRefused refusedBecause(const DbError &failure) const;

    QString m_name;
    Backend m_backend = Backend::Sqlite;
    bool m_inTransaction = false;
    // Opened by open() and not closed since: a connection found closed is a lost one.
    bool m_wanted = false;
    // The open transaction's connection was lost: nothing of it runs until rollback().
    bool m_transactionLost = false;
    quint64 m_statements = 0;
    QString m_actingUser;
};

} // namespace tess
