#include "ExportCommand.h"

#include "core/ExportTarget.h"
#include "data/EmployeeQuery.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/RowSet.h"

#include <QTextStream>

int runExportCommand(tess::DbConn &conn, const QString &file, const ExportCommandOptions &options,
    QTextStream &out, QTextStream &err)
{
    const tess::ExportTarget target = tess::checkExportTarget(file, options.programDir, conn);
    if (target.verdict == tess::ExportTarget::Refused) {
        err << QStringLiteral("导出失败：%1").arg(target.reason) << Qt::endl;
        return 1;
    }
    if (target.verdict == tess::ExportTarget::Replaces && !options.force) {
        err << QStringLiteral("导出失败：%1；要替换它，请加 --force").arg(target.reason)
            << Qt::endl;
        return 1;
    }
    try {
        tess::RowSet rows;
        const tess::Statement query = tess::employeeQueryStatement({});
        rows.open(conn, query.sql, query.params);
        tess::ExportToExcel(rows, file);
        out << QStringLiteral("已导出 %1 名员工到 %2").arg(rows.count()).arg(file) << Qt::endl;
        return 0;
    } catch (const tess::Error &e) {
        err << QStringLiteral("导出失败：%1").arg(e.text()) << Qt::endl;
        return 1;
    }
}
