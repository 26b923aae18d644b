/*
 * Takes employees from a spreadsheet file into the database, under the user's control. The file is
 * read once, and its rows then go through Import::run as a check and, if nothing is refused, once
 * more as the real write; agreeing to create departments adds a second check in between. The
 * Result of each pass decides whether the next one happens. One dialog supplies the encoding when
 * a read stops for want of it, the other shows a Result row by row and can export it.
 */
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
#include "widgets/Progress.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace tess {

namespace EmpImport {

namespace {

// Checks (or writes) the file, with a progress bar for a large one.
Import::Result runWithProgress(const Session &session, QWidget *parent,
    const Import::SheetFile &file, Import::Options options, const QString &label)
{
    // The bar exists only above kProgressRows: 2000 rows run without one, 2001 rows with one. The
    // options are a copy, so the callback below, which refers to this local pointer, does not
    // outlive the call in the caller's options.
    std::unique_ptr<QProgressDialog> progress;
    if (file.sheet.rows.size() > kProgressRows) {
        progress = std::make_unique<QProgressDialog>(
            label, QCoreApplication::translate("tess::EmpImport", "取 消"), 0, 100, parent);
        progress->setObjectName(QStringLiteral("ImportProgress"));
        progress->setWindowTitle(QCoreApplication::translate("tess::EmpImport", "导入员工"));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        // Without these two settings the dialog would reset and hide itself on reaching its
        // maximum. It stays up until this function returns and the pointer deletes it.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        // The total is known only when the callback runs, so it replaces the initial maximum of
        // 100. The import keeps this thread busy, so events are processed here to repaint the bar
        // and to let a click on Cancel arrive; the return value then turns false.
        options.progress = [&progress](int done, int total) {
            progress->setMaximum(total);
            progress->setValue(done);
            QCoreApplication::processEvents();
            return !progress->wasCanceled();
        };
    }
    return Import::run(session.db(), file, options);
}

// Reads the file in the reader program, with a progress bar while it takes long. A text file
// that is not UTF-8 is read again in the encoding the user chooses; nullopt when the user
// cancelled.
std::optional<Import::SheetFile> readWithProgress(QWidget *parent, const QString &fileName)
{
    ReadOptions read;
    // The first turn reads with the default encoding. A turn that yields neither a file nor a
    // cancellation asks for an encoding and reads again, so a choice that does not work leads back
    // to the dialog.
    for (;;) {
        Import::ReadStop stop = Import::ReadStop::None;
        {
            // The inner block ends the progress display before the encoding dialog opens.
            Progress progress(
                parent, QCoreApplication::translate("tess::EmpImport", "正在读取文件..."));
            read.progress = [&progress](qint64) { return progress.step(0, 0); };
            std::optional<Import::SheetFile> file = Import::readFileOrStop(fileName, read, &stop);
            if (file || stop == Import::ReadStop::Cancelled)
                return file;
        }
        FrmEncoding dialog(parent, fileName);
        if (Modal::exec(&dialog) != QDialog::Accepted)
            return std::nullopt;
        read.encoding = dialog.encoding();
    }
}

} // namespace

bool run(const Session &session, QWidget *parent)
{
    // The window stays open through the whole command (its dialogs and its progress).
    const DialogRun running(parent);
    const QString fileName = FileDialogs::getOpenFileName(parent,
        QCoreApplication::translate("tess::EmpImport", "导入员工"),
        QCoreApplication::translate(
            "tess::EmpImport", "电子表格 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (fileName.isEmpty())
        return false;
    const std::optional<Import::SheetFile> read = readWithProgress(parent, fileName);
    if (!read)
        return false;
    // Refers into the optional above, which lives until the command returns, so all passes work on
    // the same rows and the file is not read again.
    const Import::SheetFile &file = *read;
    Import::Options options;
    options.dryRun = true;
    options.fillinPerson = session.userName();
    Import::Result checked = runWithProgress(session, parent, file, options,
        QCoreApplication::translate("tess::EmpImport", "正在检查..."));
    if (checked.cancelled)
        return false;
    // If the user declines, the first result stands and the refusal test below judges it.
    if (!checked.missingDepartments.isEmpty()
        && MsgBox::question(parent,
            QCoreApplication::translate(
                "tess::EmpImport", "文件中有 %1 个部门不存在：%2。\n要创建这些部门吗？")
                .arg(checked.missingDepartments.size())
                .arg(checked.missingDepartments.join(
                    QCoreApplication::translate("tess::EmpImport", "、"))))) {
        options.createDepartments = true;
        // The first result was made without permission to create departments, so the rows are
        // checked anew with it. This is still a dry run.
        checked = runWithProgress(session, parent, file, options,
            QCoreApplication::translate("tess::EmpImport", "正在检查..."));
        if (checked.cancelled)
            return false;
    }
    // A single refused row ends the command here, before the writing pass.
    if (checked.hasRefusals()) {
        FrmImportReport::show(session, parent, checked);
        return false;
    }
    // Only this flag changes, so the write runs with the same department choice as the last check.
    options.dryRun = false;
    const Import::Result done = runWithProgress(session, parent, file, options,
        QCoreApplication::translate("tess::EmpImport", "正在导入..."));
    if (done.cancelled) {
        MsgBox::information(parent, Import::summary(done));
        return false;
    }
    if (done.problems.isEmpty())
        MsgBox::information(parent, Import::summary(done));
    else
        FrmImportReport::show(session, parent, done);
    // Problems alone do not make this false: an import that wrote employees and also has warnings
    // shows the report and returns true.
    return done.written;
}

} // namespace EmpImport

FrmEncoding::FrmEncoding(QWidget *parent, const QString &fileName)
    : QDialog(parent)
    , m_fileName(fileName)
{
    setObjectName(QStringLiteral("FrmEncoding"));
    setWindowTitle(tr("选择文件的编码"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        tr("这个文件不是 UTF-8 编码的文本。请选择它的编码，看下面的预览是否正确："), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("cboEncoding"));
    m_encoding->setAccessibleName(tr("编码"));
    m_encoding->addItems(textEncodings());
    form->addRow(tr("编码"), m_encoding);
    layout->addLayout(form);
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("txtPreview"));
    m_preview->setAccessibleName(tr("预览"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_preview);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Cmd_Ok"));
    QPushButton *cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 360);
    // Connected only after the box is filled. Adding the first item moves the index from -1 to 0,
    // which would otherwise call showPreview() while m_preview is still null. The first preview is
    // therefore requested explicitly.
    connect(m_encoding, &QComboBox::currentIndexChanged, this, [this] { showPreview(); });
    showPreview();
}

QString FrmEncoding::encoding() const
{
    // The item's text is itself the encoding name handed to the reader and the preview, so
    // translating or decorating the items would break both.
    return m_encoding->currentText();
}

void FrmEncoding::showPreview()
{
    m_preview->setPlainText(previewText(m_fileName, encoding()).join(u'\n'));
}

FrmImportReport::FrmImportReport(
    const Session &session, QWidget *parent, const Import::Result &result)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmImportReport>())
{
    m_ui->setupUi(this);
    m_ui->Lbl_Summary->setText(Import::summary(result));
    // The rows must be filled first, since the grid's columns are taken from them below.
    Import::reportRows(result, m_rows);
    QVector<GridColumn> columns;
    // The column name doubles as the source text for its translated heading, and goes along
    // untranslated as the second value.
    for (const QString &c : m_rows.columns())
        columns.push_back(
            { QCoreApplication::translate("tess::Import", c.toUtf8().constData()), c });
    m_model = new RowSetModel(&m_rows, columns, this);
    bindGrid(m_ui->DataGrid1, m_model);
    m_ui->DataGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(m_ui->Cmd_Save, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Close, &QPushButton::clicked, this, &QDialog::accept);
    bindDialogKeys(this, nullptr, m_ui->Cmd_Close);
}

// Defined here because the header only forward-declares Ui::FrmImportReport, and the unique_ptr
// needs the complete type to delete it.
FrmImportReport::~FrmImportReport() = default;

void FrmImportReport::show(const Session &session, QWidget *parent, const Import::Result &result)
{
    FrmImportReport dialog(session, parent, result);
    Modal::exec(&dialog);
}

void FrmImportReport::save()
{
    const QString file = FileDialogs::getSaveFileName(this, tr("保存导入报告"),
        tr("Excel 工作簿 (*.xlsx);;Excel 97-2003 工作簿 (*.xls)"), QStringLiteral("xlsx"));
    if (file.isEmpty())
        return;
    const ExportTarget target
        = checkExportTarget(file, QCoreApplication::applicationDirPath(), m_session.db());
    // A refused target ends the save with its reason, a replacing one puts the same field to the
    // user as a question, and any other verdict goes straight to the export.
    if (target.verdict == ExportTarget::Refused) {
        MsgBox::warning(this, target.reason);
        return;
    }
    if (target.verdict == ExportTarget::Replaces && !MsgBox::question(this, target.reason))
        return;
    ExportToExcel(m_rows, file);
    MsgBox::information(this, tr("导出成功！"));
}

} // namespace tess
