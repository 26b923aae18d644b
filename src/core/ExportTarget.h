#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class DbConn;

// What writing an export to a file name the user gave would do.
struct ExportTarget
{
    enum Verdict {
        New, // no file of that name yet
        Replaces, // an ordinary file of the user's: replace it only when the user agrees
        Refused, // never: `reason` says why, for the user
    };
    Verdict verdict = New;
    QString reason;
};

// The files an export must never replace: config.txt and tessaline.ini of `programDir`, the
// program's executables, and when `conn` is open on an embedded database, that database file
// and its journal files.
QStringList programFiles(const QString &programDir, const DbConn *conn);

// Judges `file` as the target of an export, after following links: one of `protectedFiles`
// (the same file under any name, or the same place where it does not exist yet), something
// other than a regular file (a folder, a device, a FIFO) or a link to nothing is Refused; an
// existing regular file is Replaces; anything else New (whether the folder is writable is the
// writer's to find out).
ExportTarget checkExportTarget(const QString &file, const QStringList &protectedFiles);

// Both together: the target judged against the program's own files and the open database.
ExportTarget checkExportTarget(const QString &file, const QString &programDir, const DbConn &conn);

} // namespace tess
