/*
 * Carries out the backup, restore and move commands of the tool and turns each outcome into
 * translated text and an exit code. The work itself is done by the Backup functions; the code here
 * checks whether the command may go ahead, calls them and prints what they return. Results go to
 * `out`, refusals and caught Errors to `err`, and the exit code is 0 for success and 1 for a
 * refusal or an Error. Restore and move ask programRunning before they touch a database, while
 * backup has its target file judged instead. The three commands share no state besides the options
 * they are given.
 */
#include "BackupCommand.h"

#include "core/ConfigFile.h"
#include "core/ExportTarget.h"
#include "core/Settings.h"
#include "core/SingleInstance.h"
#include "data/Backup.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/LogCheckpoints.h"
#include "data/Move.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace tess;

namespace {

// Returns true when the command has to stop, and has then already written the reason to `err`, so
// a caller only returns 1. `what` is the translated heading of the message, such as "恢复失败".
bool programRunning(const BackupCommandOptions &o, const QString &what, QTextStream &err)
{
    // The tests run from left to right: with `force`, or with no executable named, isRunning is
    // not even called and the command goes ahead.
    if (o.force || o.programExecutable.isEmpty() || !SingleInstance::isRunning(o.programExecutable))
        return false;
    err << QCoreApplication::translate("SetupTool",
        "%1：程序 Tessaline 正在本机运行并打开着数据库；请先退出它，"
        "或加 --force")
               .arg(what)
        << Qt::endl;
    return true;
}

// Both backup and restore describe a file through this function, so their lines read alike. The
// time is turned into local time for display only.
QString infoText(const Backup::Info &info)
{
    return QCoreApplication::translate("SetupTool", "程序版本 %1，数据结构版本 %2，写于 %3")
        .arg(info.programVersion)
        .arg(info.schemaVersion)
        .arg(info.written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

} // namespace

int runBackupCommand(
    const BackupCommandOptions &o, const QString &file, QTextStream &out, QTextStream &err)
{
    try {
        DbConn conn(QStringLiteral("setup"));
        conn.open(o.backend, o.settings, o.dataDir);
        const ExportTarget target = checkExportTarget(file, o.programDir, conn);
        // `force` is not consulted here: a refused target stops the backup in any case, while one
        // that would merely be replaced gets past the next test with `force`.
        if (target.verdict == ExportTarget::Refused) {
            err << QCoreApplication::translate("SetupTool", "备份失败：%1").arg(target.reason)
                << Qt::endl;
            return 1;
        }
        if (target.verdict == ExportTarget::Replaces && !o.force) {
            err << QCoreApplication::translate("SetupTool", "备份失败：%1；要替换它，请加 --force")
                       .arg(target.reason)
                << Qt::endl;
            return 1;
        }
        const Backup::Info info = Backup::write(conn, file, o.tools);
        out << QCoreApplication::translate("SetupTool", "已备份到 %1（%2）")
                   .arg(file, infoText(info))
            << Qt::endl;
        // The backup is also a checkpoint of the log, kept in this user's file.
        const QString unnoted = Backup::noteCheckpoint(conn, o.dataDir, file, info);
        // The backup file is already written by now, so a checkpoint that could not be noted is
        // only reported on `err` and the exit code stays 0.
        if (!unnoted.isEmpty())
            err << unnoted << Qt::endl;
        return 0;
    } catch (const Error &e) {
        err << QCoreApplication::translate("SetupTool", "备份失败：%1").arg(e.text()) << Qt::endl;
        return 1;
    }
}

int runRestoreCommand(
    const BackupCommandOptions &o, const QString &file, QTextStream &out, QTextStream &err)
{
    if (programRunning(o, QCoreApplication::translate("SetupTool", "恢复失败"), err))
        return 1;
    try {
        const Backup::Location where = Backup::locationOf(o.backend, o.settings, o.dataDir);
        // Everything printed below depends on this call returning: an Error goes straight to the
        // handler, and no success line appears.
        const Backup::Info info = Backup::restore(where, file, o.tools);
        out << QCoreApplication::translate("SetupTool", "已从 %1 恢复（%2）")
                   .arg(file, infoText(info))
            << Qt::endl;
        out << QCoreApplication::translate("SetupTool", "修改记录中已记下这次恢复") << Qt::endl;
        if (!info.removed.isEmpty())
            out << QCoreApplication::translate(
                "SetupTool", "已删除数据库中本程序没有描述的对象（以前的恢复留下的）：%1")
                       .arg(info.removed.join(QCoreApplication::translate("SetupTool", "、")))
                << Qt::endl;
        // `info` describes the backup, so its version is the one the data had before the restore.
        // A file of the current version prints nothing here.
        if (info.schemaVersion < Schema::kVersion)
            out << QCoreApplication::translate(
                "SetupTool", "数据库的结构已从版本 %1 升级到版本 %2，原有数据都已保留")
                       .arg(info.schemaVersion)
                       .arg(Schema::kVersion)
                << Qt::endl;
        if (Dialect::forBackend(o.backend).usesFile())
            out << QCoreApplication::translate("SetupTool", "原数据库保留为 %1")
                       .arg(Backup::beforeRestoreName(where.settings.database))
                << Qt::endl;
        return 0;
    } catch (const Error &e) {
        err << QCoreApplication::translate("SetupTool", "恢复失败：%1").arg(e.text()) << Qt::endl;
        return 1;
    }
}

int runMoveCommand(const BackupCommandOptions &o, Backend toBackend, const ConnSettings &to,
    bool switchOver, QTextStream &out, QTextStream &err)
{
    if (programRunning(o, QCoreApplication::translate("SetupTool", "搬迁失败"), err))
        return 1;
    try {
        // Thrown inside the try block so that it gets the same "搬迁失败" heading and exit code 1 as
        // an Error from the move itself.
        if (!Dialect::forBackend(o.backend).usesFile())
            throw Error(QCoreApplication::translate(
                "SetupTool", "当前数据库不是嵌入式数据库（SQLite），没有可搬迁的文件"));
        DbConn source(QStringLiteral("move-source"));
        source.open(o.backend, o.settings, o.dataDir);
        // Source and target are open at the same time, so each connection has a name of its own.
        DbConn target(QStringLiteral("move-target"));
        target.open(toBackend, to, o.dataDir, DbConn::OpenMode::AllowEmpty);
        const QVector<Backup::TableCopy> copies = Backup::move(source, target);
        // Only the first 16 hex digits of each checksum are shown, which stand for its first 8
        // bytes.
        for (const Backup::TableCopy &c : copies)
            out << QCoreApplication::translate("SetupTool", "%1：%2 行，校验和 %3 一致")
                       .arg(c.table)
                       .arg(c.targetRows)
                       .arg(QString::fromLatin1(c.targetSum.toHex().left(16)))
                << Qt::endl;
        out << QCoreApplication::translate("SetupTool", "已搬迁到 PostgreSQL 数据库 %1（%2）")
                   .arg(to.database, to.server)
            << Qt::endl;
        // The settings are changed only after Backup::move has returned without an Error, so a
        // failed move leaves them naming the old database.
        if (switchOver) {
            ConfigFile::SaveConnSettings(o.programDir, to);
            Settings(o.programDir).setValue(Settings::DatabaseBackend, backendName(toBackend));
            out << QCoreApplication::translate(
                "SetupTool", "config.txt 和 tessaline.ini 已改为使用该服务器")
                << Qt::endl;
        }
        return 0;
    } catch (const Error &e) {
        err << QCoreApplication::translate("SetupTool", "搬迁失败：%1").arg(e.text()) << Qt::endl;
        return 1;
    }
}
