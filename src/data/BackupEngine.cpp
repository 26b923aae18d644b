/*
 * Chooses the engine for a backend and holds the steps the engines can share: checking a file,
 * describing a backup and getting files onto the disk. A backup's description starts in newInfo(),
 * becomes name and value pairs in infoPairs(), and comes back one pair at a time through
 * setInfoValue(). refuseNewer() then judges the layout number read. Failures are thrown as Error
 * with a translated text, except in the last cleanup and folder steps, which stay silent.
 */
#include "BackupEngine.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "LogCheckpoints.h"
#include "SafeFile.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tess {
namespace Backup {

const Engine &Engine::forBackend(Backend backend)
{
    switch (backend) {
    case Backend::Sqlite:
        return sqliteEngine();
    case Backend::PostgreSql:
        return postgreSqlEngine();
    }
    return sqliteEngine();
}

namespace detail {

// The length is given because the mark is 15 characters and a closing zero byte, which a plain C
// string would drop.
const QByteArray kSqliteMagic("SQLite format 3", 16);
const QByteArray kHeaderMagic("TESSALINE-BACKUP\n");

void notify(const Progress &progress, const QString &stage, qint64 done, qint64 total)
{
    if (progress)
        progress(stage, done, total);
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// A plain connection to one SQLite file, removed again when it goes; for files that are not

QByteArray readHead(const QString &file, qint64 size)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("BackupEngine", "无法读取备份文件“%1”：%2")
                        .arg(file, f.errorString()));
    // A file shorter than `size` gives fewer bytes, so compare the length too.
    return f.read(size);
}

void requireRegularFile(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.exists())
        throw Error(QCoreApplication::translate("BackupEngine", "备份文件“%1”不存在").arg(file));
    if (!fi.isFile())
        throw Error(
            QCoreApplication::translate("BackupEngine", "“%1”不是普通文件，不能作为备份文件")
                .arg(file));
}

// Builds the error without throwing it; the caller writes the throw.
Error notOurs(const QString &file, const QString &why)
{
    return Error(why.isEmpty()
            ? QCoreApplication::translate("BackupEngine", "“%1”不是本程序的备份文件").arg(file)
            : QCoreApplication::translate("BackupEngine", "“%1”不是本程序的备份文件：%2")
                  .arg(file, why));
}

void refuseNewer(const QString &file, const Info &info)
{
    if (info.schemaVersion > Schema::kVersion)
        throw Error(QCoreApplication::translate("BackupEngine",
            "备份文件“%1”由较新的程序（版本 %2，数据结构版本 %3）写成，"
            "本程序（数据结构版本 %4）不能恢复它；请先升级程序")
                        .arg(file, info.programVersion)
                        .arg(info.schemaVersion)
                        .arg(Schema::kVersion));
    // A missing or unreadable number ends up here as well: toInt() in setInfoValue() makes 0 of
    // text that is no number. Layouts from 1 to Schema::kVersion pass.
    if (info.schemaVersion < 1)
        throw notOurs(file, QCoreApplication::translate("BackupEngine", "没有记录数据结构版本"));
}

QList<QPair<QString, QString>> infoPairs(const Info &info)
{
    QList<QPair<QString, QString>> pairs {
        { QStringLiteral("format"), QStringLiteral("1") },
        { QStringLiteral("backend"), backendName(info.backend) },
        { QStringLiteral("program"), info.programVersion },
        { QStringLiteral("schema"), QString::number(info.schemaVersion) },
        { QStringLiteral("written"), info.written.toString(Qt::ISODate) },
    };
    // Negative means no log state was recorded; 0 is a real count of an empty log and is written.
    // The three values go together or not at all.
    if (info.logEntries >= 0) {
        pairs.append({ QStringLiteral("logEntries"), QString::number(info.logEntries) });
        pairs.append({ QStringLiteral("logLastId"), QString::number(info.logLastId) });
        pairs.append({ QStringLiteral("logHead"), info.logHead });
    }
    return pairs;
}

// The reverse of infoPairs(), so a name added there needs a branch here. Unknown names, "format"
// among them, are passed over without an error.
void setInfoValue(Info &info, const QString &name, const QString &value)
{
    if (name == QLatin1String("backend"))
        backendFromName(value, &info.backend);
    else if (name == QLatin1String("program"))
        info.programVersion = value;
    else if (name == QLatin1String("schema"))
        info.schemaVersion = value.toInt();
    else if (name == QLatin1String("written"))
        info.written = QDateTime::fromString(value, Qt::ISODate);
    else if (name == QLatin1String("logEntries"))
        info.logEntries = value.toLongLong();
    else if (name == QLatin1String("logLastId"))
        info.logLastId = value.toLongLong();
    else if (name == QLatin1String("logHead"))
        info.logHead = value;
}

// Must run before the copy is made, so that the log state noted is one the copy contains.
Info newInfo(DbConn &conn)
{
    Info info;
    info.backend = conn.backend();
    info.programVersion = programVersion();
    info.schemaVersion = Schema::version(conn);
    info.written = QDateTime::currentDateTimeUtc();
    // The log's entries only grow, so what is read here is a beginning of what the copy made
    // after it holds. A database of a structure without the chain (the setup tool backs one
    // up before its upgrade) records none.
    if (info.schemaVersion >= Schema::kFirstWithLogChain) {
        const LogCheckpoints::Checkpoint log = LogCheckpoints::take(conn);
        // The checkpoint's own time replaces the one set above, so that the backup and its log
        // state carry the same moment.
        info.written = log.taken;
        info.logEntries = log.entries;
        info.logLastId = log.lastId;
        info.logHead = log.hash;
    }
    return info;
}

// Waits until the file's contents have reached the disk. A read-only descriptor is enough for
// fsync, which covers data written through other descriptors too.
void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Kept before close(), which may overwrite errno.
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        throw Error(QCoreApplication::translate("BackupEngine", "无法写入文件“%1”：%2")
                        .arg(path, errnoText(err)),
            QString::number(err));
    }
    ::close(fd);
}

// Syncs the folder holding `path`, since a new or renamed entry is stored there and not in the
// file. It is done as far as possible: a folder that cannot be opened or synced raises no error.
void syncFolder(const QString &path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The result is ignored, so a file that is already gone is fine, but a caller cannot tell whether
// removal worked.
void removeFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

// The files the engine keeps beside a database file: the rollback journal, and the

} // namespace detail
} // namespace Backup
} // namespace tess
