#include "EmpImport.h"

#include "ui_FrmImportReport.h"

#include "core/Const.h"
#include "core/ExportTarget.h"
#include "data/DbConn.h"
#include "data/ExcelExport.h"
#include "data/RowSetModel.h"
#include "widgets/DialogKeys.h"
#include "widgets/DialogRun.h"
#include "widgets/FileDialogs.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QProgressDialog>

namespace tess {

namespace EmpImport {

namespace {

// Checks (or writes) the file, with a progress bar for a large one.
Import::Result runWithProgress(const Session &session, QWidget *parent,
    const Import::SheetFile &file, Import::Options options, const QString &label)
{
    std::unique_ptr<QProgressDialog> progress;
    if (file.sheet.rows.size() > kProgressRows) {
        progress
            = std::make_unique<QProgressDialog>(label, QStringLiteral("取 消"), 0, 100, parent);
        progress->setObjectName(QStringLiteral("ImportProgress"));
        progress->setWindowTitle(QStringLiteral("导入员工"));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        options.progress = [&progress](int done, int total) {
            progress->setMaximum(total);
            progress->setValue(done);
            QCoreApplication::processEvents();
            return !progress->wasCanceled();
        };
    }
    return Import::run(session.db(), file, options);
}

} // namespace

bool run(const Session &session, QWidget *parent)
{
    // The window stays open through the whole command (its dialogs and its progress).
    const DialogRun running(parent);
    const QString fileName = FileDialogs::getOpenFileName(parent, QStringLiteral("导入员工"),
        QStringLiteral("电子表格 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (fileName.isEmpty())
        return false;
    const Import::SheetFile file = Import::readFile(fileName);
    Import::Options options;
    options.dryRun = true;
    options.fillinPerson = session.userName();
    Import::Result checked
        = runWithProgress(session, parent, file, options, QStringLiteral("正在检查..."));
    if (checked.cancelled)
        return false;
    if (!checked.missingDepartments.isEmpty()
        && MsgBox::question(parent,
            QStringLiteral("文件中有 %1 个部门不存在：%2。\n要创建这些部门吗？")
                .arg(checked.missingDepartments.size())
                .arg(checked.missingDepartments.join(QStringLiteral("、"))))) {
        options.createDepartments = true;
        checked = runWithProgress(session, parent, file, options, QStringLiteral("正在检查..."));
        if (checked.cancelled)
            return false;
    }
    if (checked.hasRefusals()) {
        FrmImportReport::show(session, parent, checked);
        return false;
    }
    options.dryRun = false;
    const Import::Result done
        = runWithProgress(session, parent, file, options, QStringLiteral("正在导入..."));
    if (done.cancelled) {
        MsgBox::information(parent, Import::summary(done));
        return false;
    }
    if (done.problems.isEmpty())
        MsgBox::information(parent, Import::summary(done));
    else
        FrmImportReport::show(session, parent, done);
    return done.written;
}

} // namespace EmpImport

FrmImportReport::FrmImportReport(
    const Session &session, QWidget *parent, const Import::Result &result)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmImportReport>())
{
    m_ui->setupUi(this);
    m_ui->Lbl_Summary->setText(Import::summary(result));
    Import::reportRows(result, m_rows);
    QVector<GridColumn> columns;
    for (const QString &c : m_rows.columns())
        columns.push_back({ c, c });
    m_model = new RowSetModel(&m_rows, columns, this);
    bindGrid(m_ui->DataGrid1, m_model);
    m_ui->DataGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(m_ui->Cmd_Save, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Close, &QPushButton::clicked, this, &QDialog::accept);
    bindDialogKeys(this, nullptr, m_ui->Cmd_Close);
}

FrmImportReport::~FrmImportReport() = default;

void FrmImportReport::show(const Session &session, QWidget *parent, const Import::Result &result)
{
    FrmImportReport dialog(session, parent, result);
    Modal::exec(&dialog);
}

void FrmImportReport::save()
{
    const QString file = FileDialogs::getSaveFileName(this, QStringLiteral("保存导入报告"),
        QStringLiteral("Excel 工作簿 (*.xlsx);;Excel 97-2003 工作簿 (*.xls)"),
        QStringLiteral("xlsx"));
    if (file.isEmpty())
        return;
    const ExportTarget target
        = checkExportTarget(file, QCoreApplication::applicationDirPath(), m_session.db());
    if (target.verdict == ExportTarget::Refused) {
        MsgBox::warning(this, target.reason);
        return;
    }
    if (target.verdict == ExportTarget::Replaces && !MsgBox::question(this, target.reason))
        return;
    ExportToExcel(m_rows, file);
    MsgBox::information(this, QStringLiteral("导出成功！"));
}

} // namespace tess
