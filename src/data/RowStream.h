#pragma once

#include <QByteArrayView>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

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
};

} // namespace tess
