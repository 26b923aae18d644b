#include "RowStream.h"

#include "DbConn.h"
#include "Dialect.h"
#include "EngineHandles.h"
#include "Error.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace tess {

namespace {

// The text of a floating number, as a grid shows it.
void floatText(double d, QByteArray &out)
{
    out = textOf(QVariant(d)).toUtf8();
}

// Steps the embedded engine's statement from the row the driver stepped onto.
qint64 readEmbedded(sqlite3_stmt *stmt, int n, const RowStream::Row &row)
{
    if (sqlite3_data_count(stmt) == 0)
        return 0;
    std::vector<QByteArrayView> cells(n);
    std::vector<QByteArray> made(n);
    qint64 rows = 0;
    for (;;) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                cells[i] = {};
                break;
            case SQLITE_FLOAT:
                floatText(sqlite3_column_double(stmt, i), made[i]);
                cells[i] = made[i];
                break;
            case SQLITE_BLOB:
                made[i] = textOf(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                     sqlite3_column_bytes(stmt, i)))
                              .toUtf8();
                cells[i] = made[i];
                break;
            default: {
                // Texts as stored; whole numbers in the engine's decimal form, which is the
                // grid's.
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                cells[i] = QByteArrayView(text, sqlite3_column_bytes(stmt, i));
                break;
            }
            }
        }
        row(cells.data(), n);
        ++rows;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return rows;
        if (rc != SQLITE_ROW)
            throw DbError(
                QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt))), QString::number(rc));
    }
}

// How one column's text from the server becomes the grid's text.
enum class ServerKind { AsSent, Float, Bool, Date, ByDriver };

ServerKind serverKind(const QSqlField &field, Oid type)
{
    switch (field.metaType().id()) {
    case QMetaType::QString:
        return ServerKind::AsSent;
    case QMetaType::Int:
    case QMetaType::LongLong:
        // The server's decimal form of a whole number is the grid's.
        return type == kInt2Oid || type == kInt4Oid || type == kInt8Oid ? ServerKind::AsSent
                                                                         : ServerKind::ByDriver;
    case QMetaType::Double:
        return type == kFloat4Oid || type == kFloat8Oid ? ServerKind::Float : ServerKind::ByDriver;
    case QMetaType::Bool:
        return type == kBoolOid ? ServerKind::Bool : ServerKind::ByDriver;
    case QMetaType::QDate:
        return ServerKind::Date;
    default:
        return ServerKind::ByDriver;
    }
}

// A date as the server writes it (ISO) when it is already yyyy-mm-dd.
bool isPlainIsoDate(QByteArrayView v)
{
    if (v.size() != 10 || v[4] != '-' || v[7] != '-')
        return false;
    for (int i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        if (v[i] < '0' || v[i] > '9')
            return false;
    }
    return true;
}

// Reads the rows as the driver receives them. From the server's C client, straight from its
// buffers: one row at a time from a forward-only query (or, from a driver that fetched the
// whole result, row after row of it).
qint64 readFetched(QSqlQuery &q, const QSqlRecord &rec, const RowStream::Row &row)
{
    // Only called with a result of the server's driver, whose client library is loaded.
    const ServerClient &pq = *serverClient();
    const int n = rec.count();
    std::vector<QByteArrayView> cells(n);
    std::vector<QByteArray> made(n);
    std::vector<ServerKind> kinds;
    qint64 rows = 0;
    while (q.next()) {
        const PGresult *res = serverResult(q);
        if (!res) {
            // Another driver: each value as it gives it.
            for (int i = 0; i < n; ++i) {
                made[i] = textOf(q.value(i)).toUtf8();
                cells[i] = made[i];
            }
            row(cells.data(), n);
            ++rows;
            continue;
        }
        const int at = pq.PQresultStatus(res) == PGRES_SINGLE_TUPLE ? 0 : q.at();
        if (kinds.empty()) {
            kinds.resize(n);
            for (int i = 0; i < n; ++i)
                kinds[i] = serverKind(rec.field(i), pq.PQftype(res, i));
        }
        for (int i = 0; i < n; ++i) {
            if (pq.PQgetisnull(res, at, i)) {
                cells[i] = {};
                continue;
            }
            const QByteArrayView v(pq.PQgetvalue(res, at, i), pq.PQgetlength(res, at, i));
            switch (kinds[i]) {
            case ServerKind::AsSent:
                cells[i] = v;
                break;
            case ServerKind::Float: {
                bool ok = false;
                double d = v.toDouble(&ok);
                if (!ok) {
                    // The server's words for what is no finite number.
                    if (v == "NaN")
                        d = std::numeric_limits<double>::quiet_NaN();
                    else if (v == "Infinity")
                        d = std::numeric_limits<double>::infinity();
                    else if (v == "-Infinity")
                        d = -std::numeric_limits<double>::infinity();
                }
                floatText(d, made[i]);
                cells[i] = made[i];
                break;
            }
            case ServerKind::Bool:
                made[i] = textOf(QVariant(v[0] == 't')).toUtf8();
                cells[i] = made[i];
                break;
            case ServerKind::Date:
                if (isPlainIsoDate(v)) {
                    cells[i] = v;
                    break;
                }
                [[fallthrough]];
            case ServerKind::ByDriver:
                made[i] = textOf(q.value(i)).toUtf8();
                cells[i] = made[i];
                break;
            }
        }
        row(cells.data(), n);
        ++rows;
    }
    return rows;
}

// Steps the embedded engine's statement from the row the driver stepped onto, each value
// of the kind the row set's reading gives it.
qint64 valuesEmbedded(sqlite3_stmt *stmt, int n, const RowStream::Values &row)
{
    using Value = RowStream::Value;
    if (sqlite3_data_count(stmt) == 0)
        return 0;
    std::vector<Value> values(n);
    qint64 rows = 0;
    for (;;) {
        for (int i = 0; i < n; ++i) {
            Value &v = values[i];
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_NULL:
                v.kind = Value::Null;
                break;
            case SQLITE_INTEGER:
                v.kind = Value::Number;
                v.number = double(qint64(sqlite3_column_int64(stmt, i)));
                break;
            case SQLITE_FLOAT:
                v.number = sqlite3_column_double(stmt, i);
                v.kind = std::isfinite(v.number) ? Value::Number : Value::Other;
                if (v.kind == Value::Other)
                    v.other = v.number;
                break;
            case SQLITE_BLOB:
                v.kind = Value::Other;
                v.other = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                    sqlite3_column_bytes(stmt, i));
                break;
            default:
                v.kind = Value::Text;
                v.text = QByteArrayView(
                    reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                    sqlite3_column_bytes(stmt, i));
                break;
            }
        }
        row(values.data(), n);
        ++rows;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return rows;
        if (rc != SQLITE_ROW)
            throw DbError(
                QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt))), QString::number(rc));
    }
}

// Reads the rows as the driver receives them (from the server's C client straight from its
// buffers, one row at a time), each value of the kind the row set's reading gives it.
qint64 valuesFetched(QSqlQuery &q, const QSqlRecord &rec, const RowStream::Values &row)
{
    // Only called with a result of the server's driver, whose client library is loaded.
    const ServerClient &pq = *serverClient();
    using Value = RowStream::Value;
    const int n = rec.count();
    std::vector<Value> values(n);
    std::vector<ServerValue> kinds;
    qint64 rows = 0;
    while (q.next()) {
        const PGresult *res = serverResult(q);
        if (!res) {
            // Another driver: each value as it gives it.
            for (int i = 0; i < n; ++i) {
                values[i].kind = Value::Other;
                values[i].other = q.value(i);
            }
            row(values.data(), n);
            ++rows;
            continue;
        }
        const int at = pq.PQresultStatus(res) == PGRES_SINGLE_TUPLE ? 0 : q.at();
        if (kinds.empty()) {
            kinds.resize(n);
            for (int i = 0; i < n; ++i)
                kinds[i] = serverValue(rec.field(i), pq.PQftype(res, i));
        }
        for (int i = 0; i < n; ++i) {
            Value &v = values[i];
            if (pq.PQgetisnull(res, at, i)) {
                v.kind = Value::Null;
                continue;
            }
            const char *text = pq.PQgetvalue(res, at, i);
            const int length = pq.PQgetlength(res, at, i);
            switch (kinds[i]) {
            case ServerValue::Text:
                v.kind = Value::Text;
                v.text = QByteArrayView(text, length);
                break;
            case ServerValue::Int:
                v.kind = Value::Number;
                v.number = double(int(std::strtol(text, nullptr, 10)));
                break;
            case ServerValue::Int64:
                // As the row set holds them: a negative number signed, another unsigned.
                v.kind = Value::Other;
                if (text[0] == '-')
                    v.other = qlonglong(std::strtoll(text, nullptr, 10));
                else
                    v.other = qulonglong(std::strtoull(text, nullptr, 10));
                break;
            case ServerValue::Float: {
                bool ok = false;
                v.number = QByteArrayView(text, length).toDouble(&ok);
                if (ok && std::isfinite(v.number)) {
                    v.kind = Value::Number;
                    break;
                }
                if (ok) {
                    v.kind = Value::Other;
                    v.other = v.number;
                    break;
                }
                // NaN and the infinities: as the driver reads them.
                [[fallthrough]];
            }
            case ServerValue::ByDriver:
                v.kind = Value::Other;
                v.other = q.value(i);
                break;
            case ServerValue::Bool:
                v.kind = Value::Other;
                v.other = text[0] == 't';
                break;
            case ServerValue::Date:
                v.kind = Value::Other;
                v.other = serverDate(text, length);
                break;
            }
        }
        row(values.data(), n);
        ++rows;
    }
    return rows;
}

} // namespace

qint64 RowStream::run(DbConn &conn, const QString &sql, const QVariantList &params,
    const Columns &columns, const std::function<void(QSqlQuery &, const QSqlRecord &)> &rows,
    const qint64 &handed)
{
    conn.read(
        sql, params,
        [&](QSqlQuery &q) {
            // A read made again after a lost connection would hand the first rows on twice.
            if (handed > 0)
                throw DbError(tr("读取查询结果时与数据库的连接断开了，已读出 %1 行")
                                  .arg(handed));
            const QSqlRecord rec = q.record();
            QStringList names;
            names.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                names << rec.fieldName(i);
            columns(names);
            rows(q, rec);
            if (!embeddedStatement(q) && q.lastError().isValid())
                throw conn.dialect().failure(q.lastError());
        },
        true);
    return handed;
}

qint64 RowStream::read(DbConn &conn, const QString &sql, const QVariantList &params,
    const Columns &columns, const Row &row)
{
    qint64 handed = 0;
    const Row counted = [&](const QByteArrayView *cells, int count) {
        row(cells, count);
        ++handed;
    };
    return run(
        conn, sql, params, columns,
        [&](QSqlQuery &q, const QSqlRecord &rec) {
            if (sqlite3_stmt *stmt = embeddedStatement(q))
                readEmbedded(stmt, rec.count(), counted);
            else
                readFetched(q, rec, counted);
        },
        handed);
}

qint64 RowStream::readValues(DbConn &conn, const QString &sql, const QVariantList &params,
    const Columns &columns, const Values &row)
{
    qint64 handed = 0;
    const Values counted = [&](const Value *values, int count) {
        row(values, count);
        ++handed;
    };
    return run(
        conn, sql, params, columns,
        [&](QSqlQuery &q, const QSqlRecord &rec) {
            if (sqlite3_stmt *stmt = embeddedStatement(q))
                valuesEmbedded(stmt, rec.count(), counted);
            else
                valuesFetched(q, rec, counted);
        },
        handed);
}

} // namespace tess
