/*
 * Takes group and other access away from the two settings files in use and reports what it found.
 * tightenPrivateFiles() passes each path to tighten(), then logs and collects every non-empty text
 * it returns. A mode that cannot be changed becomes a warning as well, not an error, so the caller
 * can carry on.
 */
#include "PrivateFiles.h"

#include "ConfigFile.h"
#include "Settings.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFiles, "tess.files")

namespace tess {

namespace {

// Empty when nothing was to do.
QString tighten(const QString &file)
{
    // Opened without blocking (a FIFO would) and changed through the open file, so the file
    // checked is the file changed.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that does not exist yet ends here, without a warning.
    if (fd < 0)
        return {};
    struct stat st;
    QString warning;
    // The mask 077 covers the group and other bits: 0644 leaves 044 and is tightened, 0600 leaves
    // 0 and stays untouched.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077)) {
        const unsigned before = st.st_mode & 0777;
        if (::fchmod(fd, S_IRUSR | S_IWUSR) == 0)
            warning = QStringLiteral("%1 was open to other users (mode %2); it is now 0600")
                          .arg(file)
                          .arg(before, 4, 8, QLatin1Char('0'));
        else
            warning = QStringLiteral("%1 is open to other users (mode %2) and cannot be made "
                                     "owner-only: %3")
                          .arg(file)
                          .arg(before, 4, 8, QLatin1Char('0'))
                          .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ::close(fd);
    return warning;
}

} // namespace

QStringList tightenPrivateFiles(const QString &programDir)
{
    QStringList warnings;
    for (const QString &file : { ConfigFile::path(programDir), Settings::fileName(programDir) }) {
        const QString w = tighten(file);
        if (w.isEmpty())
            continue;
        qCWarning(lcFiles, "%s", qPrintable(w));
        warnings << w;
    }
    return warnings;
}

} // namespace tess
