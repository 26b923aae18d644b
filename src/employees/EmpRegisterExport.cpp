/*
 * Runs an export as one sequence that can end early at each question: pick a target file, confirm
 * the reuse of a photo folder, write behind a progress dialog, report the result. A false return
 * covers a dismissed chooser, a declined folder and a stopped write alike. An exception from the
 * write is not caught here and goes to the caller.
 */
#include "EmpRegisterExport.h"

#include "data/RegisterWorkbook.h"
#include "widgets/MsgBox.h"
#include "widgets/Progress.h"
#include "widgets/TargetFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tess {
namespace EmpRegisterExport {

bool run(QWidget *parent, DbConn &db)
{
    // An empty result accepts the name; any other text is the reason to show for refusing it.
    const auto check = [](const QString &file) {
        if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            return QCoreApplication::translate(
                "tess::EmpRegisterExport", "完整档案是 Excel 工作簿，文件名应以 .xlsx 结尾");
        const QFileInfo photos(RegisterWorkbook::photoFolder(file));
        if (photos.exists() && !photos.isDir())
            return QCoreApplication::translate(
                "tess::EmpRegisterExport", "照片文件夹 %1 已经存在，但不是文件夹")
                .arg(photos.filePath());
        return QString();
    };
    const QString file = chooseTargetFile(parent,
        QCoreApplication::translate("tess::EmpRegisterExport", "导出完整档案"),
        QCoreApplication::translate("tess::EmpRegisterExport", "Excel 工作簿 (*.xlsx)"),
        QStringLiteral("xlsx"), QCoreApplication::applicationDirPath(), db, check);
    if (file.isEmpty())
        return false;
    const QString photos = RegisterWorkbook::photoFolder(file);
    if (QFileInfo::exists(photos)
        && !MsgBox::question(parent,
            QCoreApplication::translate("tess::EmpRegisterExport",
                "照片文件夹 %1 已经存在，其中同名的照片将被替换，要继续吗？")
                .arg(photos)))
        return false;
    bool stopped = false;
    RegisterWorkbook::Written written;
    {
        // The inner scope destroys the progress dialog before the closing message appears. The
        // stop is reported through its own flag, because write returns a Written value either way.
        Progress progress(
            parent, QCoreApplication::translate("tess::EmpRegisterExport", "正在导出完整档案…"));
        written = RegisterWorkbook::write(
            db, file, [&](int done, int total) { return progress.step(done, total); }, &stopped);
    }
    if (stopped)
        return false;
    MsgBox::information(parent, RegisterWorkbook::summary(written, file));
    return true;
}

} // namespace EmpRegisterExport
} // namespace tess
