#pragma once

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>

namespace tess {

// The engine's own handles behind an executed query, for readers that take rows straight
// from the engine instead of through the driver's copy of each value.

// The statement of an executed query on the embedded engine, when its rows can be read
// straight from the engine; null otherwise (another backend, or a driver built on an engine
// of its own). The driver has already stepped onto the first row when it executed the
// statement (sqlite3_data_count() is 0 when there is none).
inline sqlite3_stmt *embeddedStatement(const QSqlQuery &q)
{
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    const QVariant db = q.driver() ? q.driver()->handle() : QVariant();
    if (!db.isValid() || std::strcmp(db.typeName(), "sqlite3*") != 0)
        return nullptr;
    auto *stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
    auto *conn = *static_cast<sqlite3 *const *>(db.constData());
    return stmt && sqlite3_db_handle(stmt) == conn ? stmt : nullptr;
}

// The server's C client result the driver holds for an executed query: the whole result,
// or (a forward-only query read row by row) the one row it is on; null for another backend.
inline const PGresult *serverResult(const QSqlQuery &q)
{
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    // The driver names the type by the structure behind the C client's typedef.
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "pg_result*") != 0
            && std::strcmp(handle.typeName(), "PGresult*") != 0))
        return nullptr;
    return *static_cast<PGresult *const *>(handle.constData());
}

// The server's type numbers of the columns read here without the driver.
enum : Oid {
    kBoolOid = 16,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
};

} // namespace tess
