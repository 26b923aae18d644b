#pragma once

#include "BackupFile.h"

#include <QString>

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

// The database `conn` is open on, as a Location; `programDir` resolves a relative file.
Location locationOf(const DbConn &conn);
Location locationOf(Backend backend, const ConnSettings &settings, const QString &programDir);

// Writes a backup of the database `conn` is open on to `file`, replacing an earlier file of
// that name only when it is whole. Throws Error; nothing is then left at `file` but what was
// there before.
Info write(
    DbConn &conn, const QString &file, const Tools &tools = {}, const Progress &progress = {});

// Adds the checkpoint of the change log that the backup just written of the database `conn`
// is open on recorded of itself (`info`, read from `backupFile`) to the checkpoint file in
// `dataDir` (LogCheckpoints). The backup stands whether or not this works: returns why it did
// not ("没有记下检查点：…"), or empty text.
QString noteCheckpoint(
    DbConn &conn, const QString &dataDir, const QString &backupFile, const Info &info);

// Reads `file` and checks that it is a whole backup of this program for `backend` of a layout
// this program can read. Throws Error saying why not.
Info check(const QString &file, Backend backend, const Tools &tools = {});

// Replaces every row of the database at `where` by the backup's, in one step: nothing is
// changed when any part fails. An embedded database is rebuilt in a new file that then takes
// the old one's name; the old file stays as NAME.before-restore. No connection of this
// process may be open on it. Throws Error. Returns what the backup said of itself.
Info restore(const Location &where, const QString &file, const Tools &tools = {},
    const Progress &progress = {});

// The daily safety copy of an embedded database: once a day, a backup beside the database
// file named NAME.YYYY-MM-DD.bak (restorable like any backup); of those copies the newest
// `keep` stay and older ones are removed. Nothing when `keep` is 0 or the database is on a
// server. Returns the copy written, or empty when today's was there already. Throws Error.
// The copy is made with a connection of its own (see DailyCopyRun, DailyCopy.h, which makes
// it on a thread of its own).
QString dailyCopy(DbConn &conn, int keep, const QDate &today);

} // namespace Backup
} // namespace tess
