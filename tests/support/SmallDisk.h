#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tess {
namespace test {

// A small file system of its own (tmpfs) mounted on a temporary folder, to see what the
// program does when a disk is full. Mounting needs the right to mount (root, as in CI); where
// it is missing, isMounted() is false and reason() says why. Unmounted when it goes.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes up all space but `bytes` (rounded down to whole pages) with a file named
    // "filler"; false when that cannot be done.
    bool fillLeaving(qint64 bytes);
    // The names in the folder, filler excepted, hidden ones included.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace test
} // namespace tess
