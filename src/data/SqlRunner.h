#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

namespace tess {

class Dialect;

// What code that only runs statements needs of a connection: its dialect, the three ways
// to run a statement, and transactions. The schema's description and upgrade steps are
// written against this, so the connection can check the schema when it opens without the
// two depending on each other. DbConn is the one implementation.
class SqlRunner
{
public:
    virtual ~SqlRunner() = default;

    virtual const Dialect &dialect() const = 0;

    // Runs one statement that returns no rows; returns the number of rows it touched.
    virtual int exec(const QString &sql, const QVariantList &params = {}) = 0;
    // Runs a query and returns the first column of its first row (null when no row).
    virtual QVariant scalar(const QString &sql, const QVariantList &params = {}) = 0;
    // Prepares, binds and runs; the returned query is positioned before its first row.
    virtual QSqlQuery run(
        const QString &sql, const QVariantList &params = {}, bool forwardOnly = true)
        = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
};

// Begins a transaction on construction and rolls it back on destruction unless commit()
// was called: a command that fails half-way leaves the database as it found it.
class Transaction
{
public:
    explicit Transaction(SqlRunner &conn);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    SqlRunner &m_conn;
    bool m_done = false;
};

} // namespace tess
