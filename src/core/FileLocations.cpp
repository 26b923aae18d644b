#include "FileLocations.h"

#include "data/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QCoreApplication>
#include <sys/stat.h>

namespace tess {

namespace {

// $VAR when it names an absolute folder (the XDG rules ignore a relative one), else
// ~/fallback.
QString xdgDir(const char *variable, const char *fallback)
{
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::cleanPath(set);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback));
}

bool looksInstalled(const QString &programDir)
{
    const QFileInfo dir(programDir);
    if (!dir.isWritable())
        return true;
    // An installed tree: `<prefix>/bin` beside `<prefix>/share/tessaline`. Writable for root
    // (or in a staging folder), it is still no place for one user's files.
    return QFileInfo(QDir(programDir).filePath(QStringLiteral("../share/tessaline"))).isDir();
}

} // namespace

FileLocations FileLocations::forProgram(const QString &programDir)
{
    FileLocations l;
    l.programDir = QDir::cleanPath(QDir(programDir).absolutePath());
    l.installed = looksInstalled(l.programDir);
    if (!l.installed) {
        l.configDir = l.programDir;
        l.dataDir = l.programDir;
        return l;
    }
    l.configDir = xdgDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/tessaline");
    l.dataDir = xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/tessaline");
    l.systemDir = systemConfigDir();
    return l;
}

QString FileLocations::systemConfigDir()
{
    const QString set = qEnvironmentVariable("TESSALINE_SYSTEM_CONFIG_DIR");
    if (!set.isEmpty())
        return QDir::cleanPath(set);
    // Whatever prefix the program was installed under: the package's place for an office's
    // settings, where an administrator looks for them.
    return QStringLiteral("/etc/tessaline");
}

bool FileLocations::readsSystemFile(const QString &name) const
{
    if (systemDir.isEmpty() || QFileInfo::exists(writePath(name)))
        return false;
    return QFileInfo::exists(systemDir + QLatin1Char('/') + name);
}

QString FileLocations::readPath(const QString &name) const
{
    return readsSystemFile(name) ? systemDir + QLatin1Char('/') + name : writePath(name);
}

void FileLocations::makeUserDir(const QString &dir)
{
    if (QFileInfo(dir).isDir())
        return;
    // Parents (~/.config) as the system makes them; the program's own folder owner-only:
    // it holds a password and the register.
    const QString parent = QFileInfo(dir).absolutePath();
    if (!QDir().mkpath(parent) || ::mkdir(QFile::encodeName(dir).constData(), 0700) != 0) {
        if (!QFileInfo(dir).isDir())
            throw Error(
                QCoreApplication::translate("tess::FileLocations", "无法创建文件夹 %1").arg(dir));
    }
}

QString FileLocations::describe() const
{
    // `caption` holds %1 for the file.
    const auto line = [this](const char *caption, const QString &name) {
        QString file = QDir::toNativeSeparators(readPath(name));
        if (readsSystemFile(name))
            file = QCoreApplication::translate(
                "tess::FileLocations", "%1（系统设置；保存时写入 %2）")
                       .arg(file, QDir::toNativeSeparators(writePath(name)));
        return QCoreApplication::translate("tess::FileLocations", caption).arg(file);
    };
    return line(QT_TRANSLATE_NOOP("tess::FileLocations", "连接设置：%1"),
               QStringLiteral("config.txt"))
        + QLatin1Char('\n')
        + line(QT_TRANSLATE_NOOP("tess::FileLocations", "程序设置：%1"),
            QStringLiteral("tessaline.ini"))
        + QLatin1Char('\n')
        + QCoreApplication::translate("tess::FileLocations", "数据库文件夹：%1")
              .arg(QDir::toNativeSeparators(dataDir));
}

} // namespace tess
