/*
 * Loads and saves the connection settings as text, one value per line in the system's encoding,
 * and builds a connection string from them. Loading reads the raw bytes up to a limit and then
 * splits them into lines; saving puts all the bytes together in memory, holds them to the same
 * limit and hands them to SafeFile. The paths for reading and for writing are asked for
 * separately. Failures found here are thrown as Error, with the file's path in the text.
 */
#include "ConfigFile.h"

#include "FileLocations.h"
#include "data/Error.h"
#include "data/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {
namespace ConfigFile {

QString path(const QString &programDir)
{
    return FileLocations::forProgram(programDir).readPath(QStringLiteral("config.txt"));
}

QString savePath(const QString &programDir)
{
    return FileLocations::forProgram(programDir).writePath(QStringLiteral("config.txt"));
}

namespace {

Error cannotRead(const QString &file, const QString &why)
{
    return Error(QCoreApplication::translate("tess::ConfigFile", "无法读取 %1：%2").arg(file, why));
}

// The file's bytes, at most kMaxSize of them. Only a regular file is read: a FIFO would
// block start-up and a device (a link to /dev/zero) never ends.
QByteArray readSmallFile(const QString &file)
{
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so the type check below
    // gets to refuse it. That check uses the descriptor, not the path, so what was checked is what
    // is read.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw cannotRead(file, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw cannotRead(file, QCoreApplication::translate("tess::ConfigFile", "不是普通文件"));
    }
    // Room for one byte over the limit: a file of exactly kMaxSize bytes passes, and a larger one
    // is noticed without being read to its end.
    QByteArray data(kMaxSize + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Kept before the close, which may change errno.
            const int err = errno;
            ::close(fd);
            throw cannotRead(file, QString::fromLocal8Bit(std::strerror(err)));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > kMaxSize)
        throw cannotRead(file,
            QCoreApplication::translate("tess::ConfigFile", "文件大于 %1 字节，不是连接设置文件")
                .arg(kMaxSize));
    data.truncate(got);
    return data;
}

} // namespace

// False means that no file was found; a file that cannot be read, is too large or has too few
// lines throws. In all these cases `out` stays as it was.
bool LoadConnSettings(const QString &programDir, ConnSettings *out)
{
    const QString file = path(programDir);
    if (!QFileInfo::exists(file))
        return false;
    const QByteArray data = readSmallFile(file);

    // Lines end in CR LF as written; a bare LF or CR ends a line too.
    QStringDecoder decode(QStringDecoder::System);
    QStringList values;
    int pos = 0;
    // An empty line counts as an empty value, and whatever follows the fourth line is ignored.
    // With "A\r\n\r\nB" the first value ends at 1, the LF is stepped over and the next starts at
    // 3; that one is empty, and "B" starts at 5.
    while (values.size() < 4 && pos < data.size()) {
        int end = pos;
        while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
            ++end;
        values << decode(data.mid(pos, end - pos));
        if (end < data.size() && data.at(end) == '\r' && end + 1 < data.size()
            && data.at(end + 1) == '\n')
            ++end;
        pos = end + 1;
    }
    if (values.size() < 4)
        throw Error(QCoreApplication::translate(
                        "tess::ConfigFile", "读取 %1 失败：输入超出文件尾（只有 %2 行，需要 4 行）")
                        .arg(file)
                        .arg(values.size()),
            QStringLiteral("62"));
    *out = { values.at(0), values.at(1), values.at(2), values.at(3) };
    return true;
}

void SaveConnSettings(const QString &programDir, const ConnSettings &s)
{
    QStringEncoder encode(QStringEncoder::System);
    QByteArray data;
    for (const QString &v : { s.server, s.database, s.userId, s.password }) {
        data += encode(v);
        data += "\r\n";
    }
    // Checked before a directory is made or a file opened, so settings that are too long leave the
    // saved ones alone.
    if (data.size() > kMaxSize)
        throw Error(QCoreApplication::translate(
            "tess::ConfigFile", "无法写入 %1：连接设置共 %2 字节，超过了 %3 字节的上限")
                        .arg(savePath(programDir))
                        .arg(data.size())
                        .arg(kMaxSize));
    const FileLocations where = FileLocations::forProgram(programDir);
    if (where.installed)
        FileLocations::makeUserDir(where.configDir);
    SafeFile f(savePath(programDir), SafeFile::Mode::OwnerOnly);
    f.open();
    f.write(data);
    f.commit();
}

QString BuildConnString(const ConnSettings &s)
{
    return QStringLiteral("Provider=SQLOLEDB.1; Password = ") + s.password
        + QStringLiteral("; User ID = ") + s.userId + QStringLiteral("; Initial Catalog = ")
        + s.database + QStringLiteral("; Data Source = ") + s.server;
}

} // namespace ConfigFile
} // namespace tess
