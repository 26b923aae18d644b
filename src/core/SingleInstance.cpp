#include "SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <memory>

namespace tess {
namespace SingleInstance {

namespace {

std::unique_ptr<QLockFile> &held()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

QString &overridePath()
{
    static QString path;
    return path;
}

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    if (name.isEmpty())
        name = QDir::homePath();
    return name;
}

} // namespace

QString lockFilePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    // The runtime folder belongs to the user alone; the temporary folder is shared, which is
    // why the user's name is part of the hash as well as the executable's path.
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    const QByteArray key = (exe + QLatin1Char('\n') + userName()).toUtf8();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
    return QDir(dir).filePath(QStringLiteral("tessaline-%1.lock").arg(hash));
}

bool acquire()
{
    if (held())
        return true;
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a lock whose process is gone is stale, however long a copy has been running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    held() = std::move(lock);
    return true;
}

void release()
{
    held().reset();
}

void setLockFilePath(const QString &path)
{
    release();
    overridePath() = path;
}

} // namespace SingleInstance
} // namespace tess
