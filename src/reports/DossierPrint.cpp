/*
 * Runs the dossier's print and PDF commands by building a DossierReport from employee identifiers
 * and handing it to the page output. The single-employee commands first check that the record
 * still exists and then leave dialogs and progress to printReport or exportReportPdf. Printing a
 * whole result sets up its own printer and dialog here and renders straight to it.
 */
#include "DossierPrint.h"

#include "DossierReport.h"
#include "PageOutput.h"

#include "data/EmployeeQuery.h"
#include "data/RowSet.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/Progress.h"

#include <QAbstractPrintDialog>
#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace tess::DossierPrint {

namespace {

// Whether the employee is still there to print (another desk may have deleted the employee or
// the department meanwhile); warns when not.
bool stillThere(QWidget *parent, DbConn &conn, const QString &empId)
{
    // Runs the statement DossierReport itself starts from, so a row here means there is something
    // to lay out. The row is dropped and the report reads it afresh.
    RowSet row;
    const Statement s = employeeDetailStatement(empId);
    row.open(conn, s.sql, s.params);
    if (row.count() > 0)
        return true;
    MsgBox::warning(
        parent, QCoreApplication::translate("DossierPrint", "该员工的记录已不存在，无法打印"));
    return false;
}

} // namespace

void print(QWidget *parent, DbConn &conn, const QString &programDir, const QString &empId)
{
    if (!stillThere(parent, conn, empId))
        return;
    DossierReport report(conn, { empId });
    printReport(parent, report, programPageHeader(programDir), DossierReport::title());
}

void exportPdf(QWidget *parent, DbConn &conn, const QString &programDir, const QString &empId)
{
    if (!stillThere(parent, conn, empId))
        return;
    DossierReport report(conn, { empId });
    exportReportPdf(parent, report, programPageHeader(programDir),
        QCoreApplication::translate("DossierPrint", "导出PDF"), programDir, conn);
}

void printAll(QWidget *parent, DbConn &conn, const QString &programDir, const QStringList &empIds)
{
    // These settings are what the dialog starts from, so they must be made before it opens.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(DossierReport::title());
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("DossierPrint", "打印全部"));
    // No page range is passed to renderReport, so the dialog must not offer one.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (Modal::exec(&dialog) != QDialog::Accepted)
        return;
    // The identifiers are not checked beforehand: layoutPart() returns before starting a page when
    // an employee is gone, so that dossier is left out without a blank sheet.
    DossierReport report(conn, empIds);
    Progress progress(parent, QCoreApplication::translate("DossierPrint", "正在打印…"));
    // A negative result means the run did not finish, as after Cancel; the job is then aborted.
    if (renderReport(report, printer, programPageHeader(programDir),
            [&](qint64 done, qint64 total) { return progress.step(done, total); })
        < 0) {
        printer.abort();
        // A file the printer was writing is no document once cut short.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            QFile::remove(printer.outputFileName());
    }
}

void exportAllPdf(
    QWidget *parent, DbConn &conn, const QString &programDir, const QStringList &empIds)
{
    // Employees deleted meanwhile are left out here too, without a warning.
    DossierReport report(conn, empIds);
    exportReportPdf(parent, report, programPageHeader(programDir),
        QCoreApplication::translate("DossierPrint", "全部导出PDF"), programDir, conn);
}

} // namespace tess::DossierPrint
