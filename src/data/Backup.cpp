/*
 * Picks the engine of the database's backend and passes the work on, so callers need not know how
 * either kind of backup is made. Writing goes by the connection's backend, restoring by the
 * Location's, and checking by the one the caller expects. Errors of the engines pass through
 * unchanged, while noteCheckpoint() turns its own into text.
 */
#include "Backup.h"

#include "BackupEngine.h"
#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "LogCheckpoints.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace tess {
namespace Backup {

Location locationOf(Backend backend, const ConnSettings &settings, const QString &programDir)
{
    Location l;
    l.backend = backend;
    l.settings = settings;
    const Dialect &d = Dialect::forBackend(backend);
    // Only a file backend has a path to resolve; an empty name stays empty instead of becoming a
    // path.
    if (d.usesFile() && !settings.database.isEmpty())
        l.settings.database = d.databaseFile(settings, programDir);
    return l;
}

Location locationOf(const DbConn &conn)
{
    Location l;
    l.backend = conn.backend();
    l.settings = Engine::forBackend(l.backend).settingsOf(conn);
    return l;
}

QString noteCheckpoint(
    DbConn &conn, const QString &dataDir, const QString &backupFile, const Info &info)
{
    LogCheckpoints::Checkpoint c;
    // A backup with no checkpoint, or one over an empty log, adds nothing and counts as no
    // failure.
    if (!LogCheckpoints::fromBackup(info, backupFile, &c) || c.entries == 0)
        return QString();
    try {
        const Location where = locationOf(conn);
        LogCheckpoints::append(LogCheckpoints::file(dataDir),
            LogCheckpoints::databaseKey(where.backend, where.settings), c);
    } catch (const Error &e) {
        // Returned, not thrown: the backup is already written and must not seem to have failed.
        return QCoreApplication::translate("LogCheckpoints", "没有记下检查点：%1").arg(e.text());
    }
    return QString();
}

Info write(DbConn &conn, const QString &file, const Tools &tools, const Progress &progress)
{
    return Engine::forBackend(conn.backend()).write(conn, file, tools, progress);
}

Info check(const QString &file, Backend backend, const Tools &tools)
{
    return Engine::forBackend(backend).check(file, tools);
}

Info restore(
    const Location &where, const QString &file, const Tools &tools, const Progress &progress)
{
    return Engine::forBackend(where.backend).restore(where, file, tools, progress);
}

} // namespace Backup
} // namespace tess
