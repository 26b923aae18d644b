/*
 * Exports the employees to a file and reports the outcome as text and an exit code, 0 or 1. The
 * file name and the target are checked first, before any employee is read. Then one of three ways
 * is taken: the whole register as a workbook, a file without the .xlsx ending written straight
 * from the query, or an .xlsx file made from a row set held in memory.
 */
#include "ExportCommand.h"

#include "core/ExportTarget.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/EmployeeQuery.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/RegisterWorkbook.h"
#include "data/RowSet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

#include <QTextStream>

int runExportCommand(tess::DbConn &conn, const QString &file, const ExportCommandOptions &options,
    QTextStream &out, QTextStream &err)
{
    if (options.wholeRegister && !file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        err << QCoreApplication::translate(
            "SetupTool", "导出失败：完整档案是 Excel 工作簿，文件名应以 .xlsx 结尾：%1")
                   .arg(file)
            << Qt::endl;
        return 1;
    }
    tess::ExportTarget target = tess::checkExportTarget(file, options.programDir, conn);
    const QString photos = tess::RegisterWorkbook::photoFolder(file);
    // An existing photo folder makes a new file count as a replacement, so it needs `force` too.
    // Only the verdict New is changed; a refusal keeps its own reason.
    if (options.wholeRegister && target.verdict == tess::ExportTarget::New
        && QFileInfo::exists(photos))
        target = { tess::ExportTarget::Replaces,
            QCoreApplication::translate("SetupTool", "照片文件夹 %1 已经存在").arg(photos) };
    // Tested without regard to `force`, which only permits a replacement.
    if (target.verdict == tess::ExportTarget::Refused) {
        err << QCoreApplication::translate("SetupTool", "导出失败：%1").arg(target.reason)
            << Qt::endl;
        return 1;
    }
    if (target.verdict == tess::ExportTarget::Replaces && !options.force) {
        err << QCoreApplication::translate("SetupTool", "导出失败：%1；要替换它，请加 --force")
                   .arg(target.reason)
            << Qt::endl;
        return 1;
    }
    try {
        if (options.wholeRegister) {
            const tess::RegisterWorkbook::Written w = tess::RegisterWorkbook::write(conn, file);
            out << tess::RegisterWorkbook::summary(w, file) << Qt::endl;
            return 0;
        }
        const tess::Statement query = tess::employeeQueryStatement({});
        const QStringList headings = tess::employeeQueryHeadings(options.headers);
        if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
            // The cells are made as the rows are read: no row set is held, and the rows are
            // read once, in one pass.
            for (const QString &statement : conn.dialect().singlePassSetup())
                conn.exec(statement);
            const qint64 records
                = tess::ExportQueryToXls(conn, query.sql, query.params, file, headings);
            out << QCoreApplication::translate("SetupTool", "已导出 %1 名员工到 %2")
                       .arg(records)
                       .arg(file)
                << Qt::endl;
            return 0;
        }
        // Held through a pointer so that the row set can be given up without being destroyed. Its
        // count is printed before the release, after which `rows` is null; without
        // rowsLastUntilExit it is freed on return as usual.
        auto rows = std::make_unique<tess::RowSet>();
        rows->open(conn, query.sql, query.params);
        tess::ExportToExcel(*rows, file, {}, headings);
        out << QCoreApplication::translate("SetupTool", "已导出 %1 名员工到 %2")
                   .arg(rows->count())
                   .arg(file)
            << Qt::endl;
        // Half a million values freed one by one cost a tenth of the whole run; the
        // process's end gives their memory back at once.
        if (options.rowsLastUntilExit)
            rows.release();
        return 0;
    } catch (const tess::Error &e) {
        err << QCoreApplication::translate("SetupTool", "导出失败：%1").arg(e.text()) << Qt::endl;
        return 1;
    }
}
