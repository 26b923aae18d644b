/*
 * Mounts a tmpfs of limited size on a temporary folder so that tests can meet a really full disk.
 * If the folder or the mount fails, the reason is kept and m_mounted is not set. fillLeaving()
 * then uses up the space with a filler file, which entries() leaves out of its list.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tess {
namespace test {

SmallDisk::SmallDisk(qint64 bytes)
{
    if (!m_dir.isValid()) {
        m_reason = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount(
            "tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData())
        != 0) {
        m_reason = QStringLiteral("cannot mount a small tmpfs here (%1); the full-disk cases "
                                  "need the right to mount, as root in CI")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Runs before the members are destroyed, so the mount is gone before m_dir is. MNT_DETACH
    // works even while files on it are open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::fillLeaving(qint64 bytes)
{
    const QByteArray name = QFile::encodeName(filePath(QStringLiteral("filler")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray chunk(4096, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
        if (n <= 0)
            break;
        size += n;
    }
    const bool full = errno == ENOSPC;
    // Space is given back in whole 4096-byte blocks, rounded down: asking for 10000 bytes frees
    // 8192, and asking for less than 4096 frees none.
    const off_t keep = size - off_t(bytes / 4096 * 4096);
    const bool ok = full && keep >= 0 && ::ftruncate(fd, keep) == 0;
    ::close(fd);
    return ok;
}

QStringList SmallDisk::entries() const
{
    QStringList names = QDir(path()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("filler"));
    return names;
}

} // namespace test
} // namespace tess
