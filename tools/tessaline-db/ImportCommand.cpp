/*
 * Runs one import for the command line: reads the sheet from the file, passes it to the import
 * with the caller's options, and turns the result into report lines and an exit status. Refused
 * rows come back as part of the result, while a file that cannot be read or a failing database
 * call arrives as an exception. Both ways end in status 1.
 */
#include "ImportCommand.h"

#include "data/ChangeLog.h"
#include "data/Error.h"
#include "data/Import.h"

#include <QCoreApplication>
#include <QTextStream>

int runImportCommand(tess::DbConn &conn, const QString &file, const ImportCommandOptions &options,
    QTextStream &out, QTextStream &err)
{
    try {
        // The change log names whoever imported, as it names the logged-in user in the program.
        const tess::ChangeLog::ScopedUser as(conn, options.fillinPerson);
        tess::ReadOptions read;
        read.encoding = options.encoding;
        const tess::Import::SheetFile sheet = tess::Import::readFile(file, read);
        tess::Import::Options o;
        o.dryRun = options.dryRun;
        o.createDepartments = options.createDepartments;
        o.fillinPerson = options.fillinPerson;
        const tess::Import::Result result = tess::Import::run(conn, sheet, o);
        // One refusal moves the whole report to err, warnings and summary included, so out gets
        // text from this function only when no row was refused.
        for (const QString &line : tess::Import::reportLines(result))
            (result.hasRefusals() ? err : out) << line << Qt::endl;
        if (!result.missingDepartments.isEmpty())
            err << QCoreApplication::translate(
                "SetupTool", "要创建缺少的部门，请加 --create-departments：%1")
                       .arg(result.missingDepartments.join(
                           QCoreApplication::translate("SetupTool", "、")))
                << Qt::endl;
        (result.hasRefusals() ? err : out) << tess::Import::summary(result) << Qt::endl;
        return result.hasRefusals() ? 1 : 0;
    } catch (const tess::EncodingNeeded &e) {
        // Unlike the general handler below, this one adds a second line listing the encoding names
        // the user can choose from.
        err << QCoreApplication::translate("SetupTool", "导入失败：%1").arg(e.text()) << Qt::endl;
        err << QCoreApplication::translate("SetupTool", "可用的编码：%1")
                   .arg(tess::textEncodings().join(QCoreApplication::translate("SetupTool", "、")))
            << Qt::endl;
        return 1;
    } catch (const tess::Error &e) {
        err << QCoreApplication::translate("SetupTool", "导入失败：%1").arg(e.text()) << Qt::endl;
        return 1;
    }
}
