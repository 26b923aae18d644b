#pragma once

#include <QString>

class QTextStream;

namespace tess {
class DbConn;
}

// `tessaline-db export FILE`: writes every employee with an existing department, ordered by
// badge number, with the fifteen columns of the employee query, to FILE (.xlsx by that
// extension, otherwise .xls). Returns 0 only when the file was written whole; otherwise
// reports why on `err` and returns 1.
int runExportCommand(tess::DbConn &conn, const QString &file, QTextStream &out, QTextStream &err);
