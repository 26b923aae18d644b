#pragma once

#include <QString>

class QTextStream;

namespace tess {
class DbConn;
}

struct ImportCommandOptions
{
    bool dryRun = false;
    bool createDepartments = false;
    QString fillinPerson;
    QString encoding; // a text file's encoding when it is not UTF-8 (--encoding)
};

// `tessaline-db import FILE [--dry-run] [--create-departments] [--encoding NAME]`: reads the employees of FILE,
// prints every refused row and every warning, and writes them all in one transaction when
// no row is refused. Returns the exit status: 0 when imported (or, with --dry-run, when the
// file would import), 1 otherwise.
int runImportCommand(tess::DbConn &conn, const QString &file, const ImportCommandOptions &options,
    QTextStream &out, QTextStream &err);
