#pragma once

#include "ConnSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

class DbConn;
class SqlRunner;

namespace Backup {
struct Info;
}

// Checkpoints of the change log: what the log's chain was at a moment the office already has
// (a backup, a daily copy, a run of "verify-log"), kept outside the database, so that a tail
// cut off the log, or the whole chain recomputed after an edit, no longer matches. The chain
// alone (LogChain) shows an entry changed, removed or added before its newest entry; a
// checkpoint also shows what went after it.
//
// A checkpoint is kept in the backup's own record (Backup::Info) and in a file of the user who
// took it (file()), one JSON object a line, for every database that user checked.
namespace LogCheckpoints {

struct Checkpoint
{
    QDateTime taken; // UTC
    QString source; // where it was taken, as stored ("备份文件 …", "verify-log，计算机 …")
    qint64 lastId = 0; // the number (ID) of the newest entry; 0 for an empty log
    qint64 entries = 0; // how many entries the log held
    QString hash; // the newest entry's hash; empty for an empty log
};

// The log as it is now, in one snapshot of `conn`'s (the caller's transaction, if any).
Checkpoint take(SqlRunner &conn);

// The entry a restore writes on the log, right after the backup's own entries: a restore
// makes the log legitimately shorter than a checkpoint taken after the backup was written.
inline constexpr char kRestoreAction[] = "恢复备份";

// Writes that entry on the log `conn` is open on, inside its transaction, after the backup's
// entries: which file, when it was written, how many entries it brought, and who restored it
// (the operating-system user and the computer).
void recordRestore(DbConn &conn, const QString &backupFile, const QDateTime &written);

// The name checkpoints of the database at `where` (its backend and settings, an embedded
// file's path absolute) are kept under: the file's path, or the server and database.
QString databaseKey(Backend backend, const ConnSettings &where);

// The checkpoint file of the user in the folder `dataDir` (FileLocations::dataDir).
QString file(const QString &dataDir);

// The checkpoints of the database `key` in `path` (none when there is no file); a line that
// cannot be read is skipped and named in *problems.
QVector<Checkpoint> read(const QString &path, const QString &key, QStringList *problems = nullptr);

// Adds `checkpoint` of the database `key` to the file at `path`, which is made readable by its
// owner only. Throws Error.
void append(const QString &path, const QString &key, const Checkpoint &checkpoint);

// The checkpoint a backup recorded of itself (none when it was written before backups did).
bool fromBackup(const Backup::Info &info, const QString &backupFile, Checkpoint *checkpoint);

// The checkpoints recorded in the daily copies beside the embedded database `databaseFile`
// (NAME.YYYY-MM-DD.bak); a copy that cannot be read is named in *problems.
QVector<Checkpoint> dailyCopies(const QString &databaseFile, QStringList *problems = nullptr);

// What a walk of the chain found against the checkpoints.
struct Result
{
    bool whole = true; // the chain matches and no checkpoint shows a removed or changed entry
    qint64 entries = 0;
    qint64 lastId = 0; // the newest entry's number
    QString head; // the newest entry's hash
    int matched = 0; // checkpoints (of a log with entries) the log still holds as taken
    QString text; // one line for the user: "记录完整…" or the first problem
    QString brief; // the same, short (without the checkpoint's time and place)
    QStringList problems; // every problem, the chain's first
    // What is not a fault but must be known: checkpoints whose later entries a restore of an
    // older backup undid (the restore named), unreadable checkpoints.
    QStringList notes;
};

Result verify(SqlRunner &conn, QVector<Checkpoint> checkpoints);

// "2026-12-25 10:30:00 UTC"
QString timeText(const QDateTime &utc);

} // namespace LogCheckpoints
} // namespace tess
