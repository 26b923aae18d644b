/*
 * Judges, before an export is written, whether its target name is free, would replace a file, or
 * must be refused. programFiles() gathers the paths the program depends on, and
 * checkExportTarget() compares the target with them by file identity rather than by spelling.
 * Nothing is opened or changed here, so a verdict holds only for the state of the disk at the time
 * of the call.
 */
#include "ExportTarget.h"

#include "ConfigFile.h"
#include "FileLocations.h"
#include "Settings.h"
#include "data/DbConn.h"
#include "data/Dialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <sys/stat.h>

namespace tess {

namespace {

// Where a name leads: the file a link points to, and for a file that does not exist yet its
// folder with every link resolved. Empty for a link that leads nowhere.
QString resolvedPath(const QString &file)
{
    const QFileInfo fi(file);
    if (fi.exists())
        return fi.canonicalFilePath();
    // exists() follows links, so a link that gets this far has no target.
    if (fi.isSymLink())
        return {};
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return dir.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath())
                         : QDir(dir).filePath(fi.fileName());
}

bool sameFile(const QString &a, const QString &b)
{
    // Device and inode numbers also match hard links, which no comparison of paths would find. If
    // either stat fails, as for a config.txt not written yet, the resolved paths decide.
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const QString ra = resolvedPath(a);
    // Without the empty test, two links that lead nowhere would count as the same file.
    return !ra.isEmpty() && ra == resolvedPath(b);
}

QString databaseFile(const DbConn &conn)
{
    if (!conn.isOpen() || !conn.dialect().usesFile())
        return {};
    return conn.database().databaseName();
}

} // namespace

QStringList programFiles(const QString &programDir, const DbConn *conn)
{
    QStringList files { ConfigFile::path(programDir), Settings::fileName(programDir) };
    // The user's own files as well, where an installed copy reads the office's for now.
    files << ConfigFile::savePath(programDir)
          << FileLocations::forProgram(programDir).writePath(QStringLiteral("tessaline.ini"));
    QStringList dirs { programDir };
    if (QCoreApplication::instance()) {
        files << QCoreApplication::applicationFilePath();
        dirs << QCoreApplication::applicationDirPath();
    }
    for (const QString &dir : dirs) {
        for (const char *exe : { "tessaline", "tessaline-db" })
            files << QDir(dir).filePath(QLatin1String(exe));
    }
    // A null `conn` gives an empty name, so the block below dereferences `conn` only when it is
    // set.
    const QString db = conn ? databaseFile(*conn) : QString();
    if (!db.isEmpty()) {
        files << db;
        for (const QString &suffix : conn->dialect().fileCompanions())
            files << db + suffix;
    }
    return files;
}

ExportTarget checkExportTarget(const QString &file, const QStringList &protectedFiles)
{
    const QFileInfo fi(file);
    // Tested first: exists() is false for such a link, which would otherwise pass as New further
    // down.
    if (fi.isSymLink() && !fi.exists())
        return { ExportTarget::Refused,
            QCoreApplication::translate(
                "tess::ExportTarget", "“%1”是指向不存在的文件的链接，不能用作导出文件")
                .arg(file) };
    // This runs before the test for existence, so that a settings file not created yet is refused
    // too instead of being reported as New.
    for (const QString &own : protectedFiles) {
        if (sameFile(file, own))
            return { ExportTarget::Refused,
                QCoreApplication::translate(
                    "tess::ExportTarget", "“%1”是本程序正在使用的文件（%2），不能用作导出文件")
                    .arg(file, QDir::toNativeSeparators(own)) };
    }
    if (!fi.exists())
        return { ExportTarget::New, {} };
    if (!fi.isFile())
        return { ExportTarget::Refused,
            QCoreApplication::translate("tess::ExportTarget", "“%1”不是普通文件，不能用作导出文件")
                .arg(file) };
    return { ExportTarget::Replaces,
        QCoreApplication::translate("tess::ExportTarget", "文件“%1”已经存在").arg(file) };
}

ExportTarget checkExportTarget(const QString &file, const QString &programDir, const DbConn &conn)
{
    return checkExportTarget(file, programFiles(programDir, &conn));
}

} // namespace tess
