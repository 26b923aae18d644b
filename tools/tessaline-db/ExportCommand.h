#pragma once

#include <QString>

class QTextStream;

namespace tess {
class DbConn;
}

// How `tessaline-db export` treats its target.
struct ExportCommandOptions
{
    QString programDir; // whose config.txt and tessaline.ini the export must not replace
    bool force = false; // replace an existing file of the user's
    bool wholeRegister = false; // the register workbook (RegisterWorkbook) instead of the query's
    // The language of the query export's headers ("zh_CN", the default, as the import and
    // earlier files know them; "en").
    QString headers;
    // The rows read are left to the end of the process instead of being freed one value at a
    // time (the tool exits right after the command; a caller that goes on leaves this off).
    bool rowsLastUntilExit = false;
};

// `tessaline-db export FILE`: writes every employee with an existing department, ordered by
// badge number, with the fifteen columns of the employee query, to FILE (.xlsx by that
// extension, otherwise .xls). FILE must not be the open database, one of the program's own
// files or anything but a regular file; an existing file is replaced only with `force`.
// With `wholeRegister`, FILE (which must end in .xlsx) gets the whole register and its
// photos go to the folder beside it; an existing folder of that name counts as an existing
// file.
// Returns 0 only when the file was written whole; otherwise reports why on `err` and
// returns 1.
int runExportCommand(tess::DbConn &conn, const QString &file, const ExportCommandOptions &options,
    QTextStream &out, QTextStream &err);
