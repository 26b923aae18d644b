#include "Backup.h"

#include "BackupEngine.h"
#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace tess {
namespace Backup {

Location locationOf(Backend backend, const ConnSettings &settings, const QString &programDir)
{
    Location l;
    l.backend = backend;
    l.settings = settings;
    const Dialect &d = Dialect::forBackend(backend);
    if (d.usesFile() && !settings.database.isEmpty())
        l.settings.database = d.databaseFile(settings, programDir);
    return l;
}

Location locationOf(const DbConn &conn)
{
    Location l;
    l.backend = conn.backend();
    l.settings = Engine::forBackend(l.backend).settingsOf(conn);
    return l;
}

Info write(DbConn &conn, const QString &file, const Tools &tools, const Progress &progress)
{
    return Engine::forBackend(conn.backend()).write(conn, file, tools, progress);
}

Info check(const QString &file, Backend backend, const Tools &tools)
{
    return Engine::forBackend(backend).check(file, tools);
}

Info restore(
    const Location &where, const QString &file, const Tools &tools, const Progress &progress)
{
    return Engine::forBackend(where.backend).restore(where, file, tools, progress);
}

QString dailyCopy(DbConn &conn, int keep, const QDate &today)
{
    if (keep <= 0 || !conn.dialect().usesFile())
        return QString();
    const QFileInfo db(conn.database().databaseName());
    removeStaleRestoreFiles(db.absoluteFilePath());
    const QDir dir = db.absoluteDir();
    const QString prefix = db.fileName() + QLatin1Char('.');
    const QString suffix = QStringLiteral(".bak");
    const QString name = prefix + today.toString(Qt::ISODate) + suffix;
    QString written;
    if (!dir.exists(name)) {
        try {
            write(conn, dir.filePath(name));
        } catch (const Error &e) {
            throw Error(QStringLiteral("今天的自动备份没有完成：%1").arg(e.text()), e.code());
        }
        written = dir.filePath(name);
    }
    // The newest copies stay; the names sort as their dates do.
    QStringList copies;
    const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (const QString &f : dir.entryList({ prefix + QStringLiteral("*") + suffix }, QDir::Files)) {
        const QString middle = f.mid(prefix.size(), f.size() - prefix.size() - suffix.size());
        if (dated.match(middle).hasMatch())
            copies << f;
    }
    std::sort(copies.begin(), copies.end(), std::greater<QString>());
    for (int i = keep; i < copies.size(); ++i)
        detail::removeFile(dir.filePath(copies.at(i)));
    return written;
}

} // namespace Backup
} // namespace tess
