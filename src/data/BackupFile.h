#pragma once

#include "ConnSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tess {
namespace Backup {

// What a backup is and what lies beside a database: the facts a backup records of itself,
// the server's programs, where a database is, and the names of the files a restore leaves.
// Shared by the backup's front (Backup.h) and each backend's engine (BackupEngine.h).

// Which program and layout wrote a backup.
struct Info
{
    Backend backend = Backend::Sqlite;
    QString programVersion;
    int schemaVersion = 0;
    QDateTime written; // UTC
    // The change log as the backup holds it, a checkpoint of the log (LogCheckpoints):
    // how many entries, the newest one's number and hash; logEntries is -1 for a backup
    // written before backups recorded it.
    qint64 logEntries = -1;
    qint64 logLastId = 0;
    QString logHead;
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

// Removes what killed restores left beside the embedded database file: the temporary files
// NAME.restore-XXXXXXXX (as large as the database) that no running restore holds, and their
// journal files. Returns the files removed. The restore and the daily copy call it.
QStringList removeStaleRestoreFiles(const QString &databaseFile);

// The name the replaced embedded database keeps after a restore.
QString beforeRestoreName(const QString &databaseFile);

} // namespace Backup
} // namespace tess
