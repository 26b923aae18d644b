#include "SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// A temporary name beside the target that no one else uses: ".NAME.XXXXXX", the name cut
// short enough that the whole stays within the file system's limit for one name.
QByteArray temporaryName(const QString &path)
{
    const QFileInfo fi(path);
    QByteArray base = QFile::encodeName(fi.fileName()).left(200);
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '0');
    for (char &c : suffix)
        c = digits[QRandomGenerator::global()->bounded(int(sizeof digits - 1))];
    return QFile::encodeName(fi.absolutePath()) + "/." + base + '.' + suffix;
}

} // namespace

SafeFile::SafeFile(QString target, Mode mode)
    : m_target(std::move(target))
    , m_mode(mode)
{
}

SafeFile::~SafeFile()
{
    discard();
}

Error SafeFile::failure(const QString &why) const
{
    return Error(
        QCoreApplication::translate("SafeFile", "无法写入文件“%1”：%2").arg(m_target, why));
}

void SafeFile::fail(int err)
{
    discard();
    throw Error(failure(errnoText(err)).text(), QString::number(err));
}

void SafeFile::open()
{
    discard();
    const QFileInfo fi(m_target);
    m_path = fi.absoluteFilePath();
    if (fi.isSymLink()) {
        m_path = fi.canonicalFilePath();
        if (m_path.isEmpty())
            throw failure(QCoreApplication::translate("SafeFile", "链接指向的文件不存在"));
    }

    // Renaming over a folder, a device or a FIFO would replace it with a file.
    mode_t keepMode = 0;
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw failure(QCoreApplication::translate("SafeFile", "不是普通文件"));
        keepMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail(errno);
    }

    const mode_t createMode = m_mode == Mode::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        const QByteArray name = temporaryName(m_path);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (m_fd >= 0) {
            m_temp = QFile::decodeName(name);
        } else if (errno != EEXIST || attempt > 100) {
            fail(errno);
        }
    }
    // A file that holds a secret is owner-only whatever the umask; a replaced document keeps
    // the access its owner gave it.
    const mode_t wanted = m_mode == Mode::OwnerOnly ? 0600 : keepMode;
    if (wanted != 0 && ::fchmod(m_fd, wanted) != 0)
        fail(errno);
}

void SafeFile::write(const char *data, qsizetype size)
{
    Q_ASSERT(m_fd >= 0);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        if (n == 0)
            fail(ENOSPC);
        data += n;
        size -= n;
    }
}

void SafeFile::adoptWritten()
{
    Q_ASSERT(!m_temp.isEmpty());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(QFile::encodeName(m_temp).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0)
        fail(errno);
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        fail(errno);
    if (!S_ISREG(st.st_mode))
        fail(EINVAL);
    if (m_mode == Mode::OwnerOnly && (st.st_mode & 07777) != 0600 && ::fchmod(m_fd, 0600) != 0)
        fail(errno);
}

void SafeFile::commit()
{
    Q_ASSERT(m_fd >= 0);
    if (::fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0)
        fail(errno);
    m_temp.clear();
    // The new name is on the disk once the folder is; a folder that cannot be synced (some
    // network file systems) still holds the whole file.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void SafeFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(QFile::encodeName(m_temp).constData());
        m_temp.clear();
    }
}

void createOwnerOnlyFile(const QString &path)
{
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        throw Error(QCoreApplication::translate("SafeFile", "无法创建文件“%1”：%2")
                        .arg(path, errnoText(err)),
            QString::number(err));
    }
    const int err = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    ::close(fd);
    if (err != 0) {
        ::unlink(QFile::encodeName(path).constData());
        throw Error(QCoreApplication::translate("SafeFile", "无法创建文件“%1”：%2")
                        .arg(path, errnoText(err)),
            QString::number(err));
    }
}

} // namespace tess
