#pragma once

#include "data/Backup.h"
#include "data/ConnSettings.h"

#include <QString>

class QTextStream;

// What the backup, restore and move commands of `tessaline-db` work on.
struct BackupCommandOptions
{
    tess::Backend backend = tess::Backend::Sqlite;
    tess::ConnSettings settings; // the current database
    QString programDir; // of config.txt and tessaline.ini
    QString dataDir; // where a relative database file name points
    // The program whose running copy on this desk keeps a restore or move from going ahead.
    QString programExecutable;
    bool force = false;
    tess::Backup::Tools tools;
};

// `backup FILE`: writes a backup of the current database to FILE. FILE must not be the
// database or one of the program's own files; an existing FILE is replaced only with `force`.
int runBackupCommand(
    const BackupCommandOptions &o, const QString &file, QTextStream &out, QTextStream &err);

// `restore FILE`: checks FILE and replaces the current database's rows by it. Refused while
// the program runs on this desk, unless `force`.
int runRestoreCommand(
    const BackupCommandOptions &o, const QString &file, QTextStream &out, QTextStream &err);

// `move`: copies the current embedded database into the freshly initialised server
// database `to` (of backend `toBackend`), compares every table, and with `switchOver` makes
// config.txt and tessaline.ini name the server afterwards.
int runMoveCommand(const BackupCommandOptions &o, tess::Backend toBackend,
    const tess::ConnSettings &to, bool switchOver, QTextStream &out, QTextStream &err);
