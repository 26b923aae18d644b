#include "SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether `path` is a folder of this user's that nobody else can write into. With
// `followLink` false a symbolic link is refused, whatever it points to.
bool isPrivateFolder(const QString &path, bool followLink)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if ((followLink ? ::stat(native.constData(), &st) : ::lstat(native.constData(), &st)) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Makes `path` (whose parent exists) a private folder: created with mode 0700, or taken
// as it is when it is already the user's own, with the rights of others removed. False
// when it is anything else: a file, a link, or a folder of another user.
bool makePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return isPrivateFolder(path, false);
}

QString privateFolder()
{
    // A folder named by the environment: a run of the tests keeps its locks apart from those
    // of the copies of the program that run on the same desk meanwhile. Only a private one
    // is taken.
    const QString own = qEnvironmentVariable(kLockFolderVariable);
    if (!own.isEmpty()) {
        const QString absolute = QDir(own).absolutePath();
        if (QDir().mkpath(QFileInfo(absolute).absolutePath()) && makePrivateFolder(absolute))
            return absolute;
        qWarning("%s names no private folder; the usual one is used", kLockFolderVariable);
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime, true))
        return runtime;
    // The temporary folder is shared by every user: a folder of our own in it, named after
    // the user's number so that each copy of the same user finds the same one.
    const QString temp
        = QDir(QDir::tempPath()).filePath(QStringLiteral("tessaline-%1").arg(::geteuid()));
    if (makePrivateFolder(temp))
        return temp;
    // Someone else holds that name: the user's own cache folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        const QString own = QDir(cache).filePath(QStringLiteral("tessaline"));
        if (makePrivateFolder(own))
            return own;
    }
    return QString();
}

// A lock file that is not a plain file of this user's is none of ours: removed, so that the
// lock can be taken. False when it cannot be removed.
bool clearForeignLock(const QString &path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return true;
    if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        return true;
    return ::unlink(native.constData()) == 0;
}

} // namespace

QString lockFilePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return lockFilePathFor(QCoreApplication::applicationFilePath());
}

QString lockFilePathFor(const QString &executable)
{
    const QString dir = privateFolder();
    if (dir.isEmpty())
        return QString();
    const QString exe = QFileInfo(executable).absoluteFilePath();
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(exe.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    return QDir(dir).filePath(QStringLiteral("tessaline-%1.lock").arg(hash));
}

bool acquire()
{
    if (held())
        return true;
    const QString path = lockFilePath();
    if (path.isEmpty() || !clearForeignLock(path)) {
        // Refusing to start for want of a lock folder would let anyone stop the program.
        qWarning("no private folder for the single-copy lock; not checking for another copy");
        return true;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone is stale, however long a copy has been running.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        qWarning("the single-copy lock %s cannot be written; not checking for another copy",
            qPrintable(path));
        return true;
    }
    held() = std::move(lock);
    return true;
}

bool isRunning(const QString &executable)
{
    const QString path = lockFilePathFor(executable);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QLockFile lock(path);
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    return lock.error() == QLockFile::LockFailedError;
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
