#pragma once

#include "data/EmployeeQuery.h"

#include <QString>

class QTextStream;

namespace tess {
class DbConn;
}

// How `tessaline-db query` writes its rows.
enum class QueryFormat {
    Tsv, // fields split by a tab, rows by a line feed; a backslash, tab, line feed or carriage
         // return within a value is written \\, \t, \n, \r
    Csv, // RFC 4180: fields split by commas, rows by CR LF; a value holding a comma, a double
         // quote or a line break is quoted, its double quotes doubled
};

struct QueryCommandOptions
{
    tess::EmployeeCriteria criteria;
    // The department criterion as the user named it: a department's identifier or its name
    // (which must name one department); empty for any department.
    QString department;
    QueryFormat format = QueryFormat::Tsv;
    // The file to write; empty for standard output.
    QString output;
    bool force = false; // replace an existing output file
    QString programDir; // whose config.txt and tessaline.ini the output must not replace
};

// `tessaline-db query`: runs the employee query with `options.criteria` (the statement of
// the query window) and writes a header row of the grid's captions and one row per employee,
// the grid's columns in its order, each value as the grid shows it. Rows are written as they
// are read, so the memory used stays that of a few rows, whatever the number of employees.
// An output file is written whole or not at all, is never the database or one of the
// program's own files, and replaces an existing file only with `force`.
// Returns 0 when every row was written; otherwise reports why on `err` and returns 1.
int runQueryCommand(tess::DbConn &conn, const QueryCommandOptions &options, QTextStream &out,
    QTextStream &err);
