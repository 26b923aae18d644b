#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QSqlQuery;
class QSqlRecord;

namespace tess {

class DbConn;

// Reads the rows of a query one by one and hands each on as it arrives, keeping none: for
// writing a result of any size to a file with the memory of one row. Each cell is the UTF-8
// text a grid shows for its value (textOf): NULL and empty text both as empty text, numbers
// as plain number text, dates as yyyy-mm-dd.
//
// On the embedded engine the statement is stepped row by row; on the server the rows come
// one by one as the server sends them, never the whole result at once.
class RowStream
{
    Q_DECLARE_TR_FUNCTIONS(RowStream)

public:
    // Told the result's column names once, before the first row.
    using Columns = std::function<void(const QStringList &names)>;
    // One row: `count` cells, each valid until the call returns.
    using Row = std::function<void(const QByteArrayView *cells, int count)>;

    // Runs `sql` with `params` bound, then calls `columns` and `row` for each row in the
    // result's order. Returns the number of rows. Throws DbError; when the connection to a
    // server is lost after rows were handed on, the read is not started again (the rows
    // would be handed on twice) and fails.
    static qint64 read(DbConn &conn, const QString &sql, const QVariantList &params,
        const Columns &columns, const Row &row);

    // One value of a row as the engine gave it, for a reader that keeps the values' kinds.
    struct Value
    {
        enum Kind : quint8 {
            Null,
            Text, // `text`: the UTF-8 bytes as stored
            Number, // `number`: a whole or floating number, finite
            Other, // `other`: the value a row set holds for it (a date, bytes, ...)
        };
        Kind kind = Null;
        QByteArrayView text;
        double number = 0;
        QVariant other;
    };
    // One row: `count` values, each valid until the call returns.
    using Values = std::function<void(const Value *values, int count)>;

    // As read(), with each value of the kind a row set (RowSet::open) gives it for the same
    // statement: a number, a text or NULL as it comes from the engine, anything else as
    // the row set's value.
    static qint64 readValues(DbConn &conn, const QString &sql, const QVariantList &params,
        const Columns &columns, const Values &row);

private:
    // Runs the statement, tells the columns, then has `rows` read the rows; `handed` counts
    // the rows handed on so far.
    static qint64 run(DbConn &conn, const QString &sql, const QVariantList &params,
        const Columns &columns, const std::function<void(QSqlQuery &, const QSqlRecord &)> &rows,
        const qint64 &handed);
};

} // namespace tess
