#pragma once

#include "ConnSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQuery;

namespace tess {

class Dialect;

// The program's one database connection. Every statement is prepared with placeholders and
// every value is bound; table and column names come only from the program's own constants.
// Failures throw DbError carrying the driver's code and text.
class DbConn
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
    ~DbConn();
    DbConn(const DbConn &) = delete;
    DbConn &operator=(const DbConn &) = delete;

    // Closes any open connection, then connects with the four settings. Throws DbError.
    void open(Backend backend, const ConnSettings &settings, const QString &programDir,
        OpenMode mode = OpenMode::RequireSchema);
    bool isOpen() const;
    void close();

    Backend backend() const { return m_backend; }
    const Dialect &dialect() const;
    QSqlDatabase database() const;

    // Runs one statement that returns no rows; returns the number of rows it touched.
    int exec(const QString &sql, const QVariantList &params = {});
    // Runs a query and returns the first column of its first row (null when no row).
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Prepares, binds and runs; the returned query is positioned before its first row.
    QSqlQuery run(const QString &sql, const QVariantList &params = {}, bool forwardOnly = true);

    // How many statements this connection has sent since it was made (every exec, scalar
    // and run counts one). Benchmarks and tests use it to show how many round trips a
    // command costs.
    quint64 statementCount() const { return m_statements; }

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    void requireOpen() const;

    QString m_name;
    Backend m_backend = Backend::Sqlite;
    bool m_inTransaction = false;
    quint64 m_statements = 0;
};

// Begins a transaction on construction and rolls it back on destruction unless commit()
// was called: a command that fails half-way leaves the database as it found it.
class Transaction
{
public:
    explicit Transaction(DbConn &conn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    DbConn &m_conn;
    bool m_done = false;
};

} // namespace tess
