/*
 * Turns a save dialog's answer into a file name for the caller to write, or an empty string. The
 * name passes the caller's check, then checkExportTarget(), then a question if something would be
 * replaced, and the first step that fails ends it.
 */
#include "TargetFile.h"

#include "core/ExportTarget.h"
#include "data/DbConn.h"
#include "widgets/FileDialogs.h"
#include "widgets/MsgBox.h"
#include <QCoreApplication>

namespace tess {

QString chooseTargetFile(QWidget *parent, const QString &caption, const QString &filter,
    const QString &defaultSuffix, const QString &programDir, DbConn &conn, const TargetCheck &check,
    const QString &replaceQuestion)
{
    const QString file = FileDialogs::getSaveFileName(parent, caption, filter, defaultSuffix);
    if (file.isEmpty())
        return QString();
    // An empty std::function tests false, so the check is optional.
    if (check) {
        const QString problem = check(file);
        if (!problem.isEmpty()) {
            MsgBox::warning(parent, problem);
            return QString();
        }
    }
    const ExportTarget target = checkExportTarget(file, programDir, conn);
    if (target.verdict == ExportTarget::Refused) {
        MsgBox::warning(parent, target.reason);
        return QString();
    }
    if (target.verdict == ExportTarget::Replaces) {
        // A replaceQuestion of "Overwrite? %1" with the reason "It exists" asks "Overwrite? It
        // exists".
        const QString question = replaceQuestion.isEmpty()
            ? QCoreApplication::translate("tess::TargetFile", "%1，要替换它吗？").arg(target.reason)
            : replaceQuestion.arg(target.reason);
        if (!MsgBox::question(parent, question))
            return QString();
    }
    return file;
}

} // namespace tess
