#pragma once

#include "Backup.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tess {

class DbConn;

namespace Backup {

// How one table came across in a move.
struct TableCopy
{
    QString table;
    qint64 sourceRows = 0;
    qint64 targetRows = 0;
    QByteArray sourceSum; // SHA-256 over the rows, independent of their order
    QByteArray targetSum;
    bool same() const { return sourceRows == targetRows && sourceSum == targetSum; }
};

// Copies every table of the embedded database `source` into `target`, a PostgreSQL database
// that holds our tables and nothing but what `init` writes (the one "Admin" account and the
// structure version, no change-log entry), in one transaction: the register's tables, then
// the change log with its numbers and order, so that the target's log is the source's.
// A source of an older structure is refused (it is upgraded first). The copied rows are read back
// and compared, table by table, by count and checksum before the commit; on any difference nothing
// is committed and Error is thrown listing the tables that differ. `source` is only read. Returns
// the comparison.
QVector<TableCopy> move(DbConn &source, DbConn &target, const Progress &progress = {});

} // namespace Backup
} // namespace tess
