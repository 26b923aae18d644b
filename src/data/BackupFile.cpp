/*
 * Builds the version text and the replaced database's file name.
 */
#include "BackupFile.h"

namespace tess {
namespace Backup {

QString programVersion()
{
    return QStringLiteral(TESSALINE_VERSION);
}

QString beforeRestoreName(const QString &databaseFile)
{
    // Goes after any extension: a.db gives a.db.before-restore.
    return databaseFile + QStringLiteral(".before-restore");
}

} // namespace Backup
} // namespace tess
