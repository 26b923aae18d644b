#pragma once

#include "BackupFile.h"
#include "Error.h"

#include <QByteArray>
#include <QList>
#include <QPair>

namespace tess {

class DbConn;

namespace Backup {

// What one backend's backups are: how they are written, checked and restored. Backup.cpp
// hands each call to the engine of the connection's backend; an engine is what a new
// backend adds beside its dialect.
class Engine
{
public:
    virtual ~Engine() = default;

    static const Engine &forBackend(Backend backend);

    virtual Info write(
        DbConn &conn, const QString &file, const Tools &tools, const Progress &progress) const = 0;
    virtual Info check(const QString &file, const Tools &tools) const = 0;
    virtual Info restore(const Location &where, const QString &file, const Tools &tools,
        const Progress &progress) const = 0;
    // The settings that reach the database `conn` is open on again.
    virtual ConnSettings settingsOf(const DbConn &conn) const = 0;
};

const Engine &sqliteEngine();
const Engine &postgreSqlEngine();

// What the engines share: the marks of the two kinds of backup file, the record of which
// program wrote one, and careful file handling.
namespace detail {

extern const QByteArray kSqliteMagic; // the first bytes of an embedded database, NUL included
extern const QByteArray kHeaderMagic; // the first line of a server backup
constexpr qint64 kChunk = 1 << 20;

void notify(const Progress &progress, const QString &stage, qint64 done, qint64 total);
QString errnoText(int err);
QByteArray readHead(const QString &file, qint64 size);
void requireRegularFile(const QString &file);
Error notOurs(const QString &file, const QString &why = {});
// Refuses a backup of a newer structure, or of none recorded.
void refuseNewer(const QString &file, const Info &info);
QList<QPair<QString, QString>> infoPairs(const Info &info);
void setInfoValue(Info &info, const QString &name, const QString &value);
Info newInfo(DbConn &conn);
void syncFile(const QString &path);
void syncFolder(const QString &path);
void removeFile(const QString &path);

} // namespace detail
} // namespace Backup
} // namespace tess
