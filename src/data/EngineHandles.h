#pragma once

#include <QDate>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include "ServerClient.h"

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
// or (a forward-only query read row by row) the one row it is on; null for another backend,
// and when the client library's functions cannot be had (serverClient()).
inline const PGresult *serverResult(const QSqlQuery &q)
{
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    // The driver names the type by the structure behind the C client's typedef.
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "pg_result*") != 0
            && std::strcmp(handle.typeName(), "PGresult*") != 0))
        return nullptr;
    return serverClient() ? *static_cast<PGresult *const *>(handle.constData()) : nullptr;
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

// How one column's text from the server becomes the value the driver would give for it.
enum class ServerValue { Text, Int, Int64, Float, Bool, Date, ByDriver };

ServerValue serverValue(const QSqlField &field, Oid type);

// A date in the server's ISO form ("2006-03-07"), read without the general parser; any
// other form (years beyond 9999, "BC") as the general parser reads it.
inline QDate serverDate(const char *v, int length)
{
    const auto digit = [v](int i) { return unsigned(v[i] - '0') <= 9; };
    if (length == 10 && v[4] == '-' && v[7] == '-' && digit(0) && digit(1) && digit(2)
        && digit(3) && digit(5) && digit(6) && digit(8) && digit(9)) {
        const int year = (v[0] - '0') * 1000 + (v[1] - '0') * 100 + (v[2] - '0') * 10 + (v[3] - '0');
        return QDate(year, (v[5] - '0') * 10 + (v[6] - '0'), (v[8] - '0') * 10 + (v[9] - '0'));
    }
    return QDate::fromString(QLatin1String(v, length), Qt::ISODate);
}

} // namespace tess
