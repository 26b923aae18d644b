#pragma once

#include "ConnSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

class DbConn;

// Backup and restore, for the setup tool and the program's window alike; each backend's
// backups are written by its engine (BackupEngine.h). The move from the embedded file to a
// server is in Move.h. Nothing here shows anything: failures throw Error (or
// DbError) with a text for the user.
//
// An embedded backup is itself a SQLite database (written with VACUUM INTO, a consistent
// copy even while another connection writes) holding our tables and a table
// `TessalineBackup` that says which program and layout wrote it. A server backup is a short
// header of ours ("TESSALINE-BACKUP", then `name=value` lines, then an empty line) followed
// by the output of `pg_dump` in its custom format. Either is written whole or not at all
// (SafeFile) and readable by its owner only.
namespace Backup {

// Which program and layout wrote a backup.
struct Info
{
    Backend backend = Backend::Sqlite;
    QString programVersion;
    int schemaVersion = 0;
    QDateTime written; // UTC
    // What a restore removed from the database that the program does not describe (left by
    // an earlier restore of a crafted backup), named for the user.
    QStringList removed;
};

// The server's own programs, on the PATH unless named with a folder.
struct Tools
{
    QString pgDump = QStringLiteral("pg_dump");
    QString pgRestore = QStringLiteral("pg_restore");
};

// Where a database is: its backend and the four settings, with the embedded file's path
// made absolute.
struct Location
{
    Backend backend = Backend::Sqlite;
    ConnSettings settings;
};

// Reports how far a step has come: `done` of `total` units (bytes or rows; `total` 0 when
// not known). `stage` names the step for the user.
using Progress = std::function<void(const QString &stage, qint64 done, qint64 total)>;

// The version of this program, as a backup records it.
QString programVersion();

// The database `conn` is open on, as a Location; `programDir` resolves a relative file.
Location locationOf(const DbConn &conn);
Location locationOf(Backend backend, const ConnSettings &settings, const QString &programDir);

// Writes a backup of the database `conn` is open on to `file`, replacing an earlier file of
// that name only when it is whole. Throws Error; nothing is then left at `file` but what was
// there before.
Info write(
    DbConn &conn, const QString &file, const Tools &tools = {}, const Progress &progress = {});

// Reads `file` and checks that it is a whole backup of this program for `backend` of a layout
// this program can read. Throws Error saying why not.
Info check(const QString &file, Backend backend, const Tools &tools = {});

// Replaces every row of the database at `where` by the backup's, in one step: nothing is
// changed when any part fails. An embedded database is rebuilt in a new file that then takes
// the old one's name; the old file stays as NAME.before-restore. No connection of this
// process may be open on it. Throws Error. Returns what the backup said of itself.
Info restore(const Location &where, const QString &file, const Tools &tools = {},
    const Progress &progress = {});

// Removes what killed restores left beside the embedded database file: the temporary files
// NAME.restore-XXXXXXXX (as large as the database) that no running restore holds, and their
// journal files. Returns the files removed. The restore and the daily copy call it.
QStringList removeStaleRestoreFiles(const QString &databaseFile);

// The name the replaced embedded database keeps after a restore.
QString beforeRestoreName(const QString &databaseFile);

// The daily safety copy of an embedded database: once a day, a backup beside the database
// file named NAME.YYYY-MM-DD.bak (restorable like any backup); of those copies the newest
// `keep` stay and older ones are removed. Nothing when `keep` is 0 or the database is on a
// server. Returns the copy written, or empty when today's was there already. Throws Error.
// The copy is made with a connection of its own (see DailyCopyRun, DailyCopy.h, which makes
// it on a thread of its own).
QString dailyCopy(DbConn &conn, int keep, const QDate &today);

} // namespace Backup
} // namespace tess
