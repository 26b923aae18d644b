#include "FrmDepTransEdit.h"
#include "ui_FrmDepTransEdit.h"

#include "EditorParts.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/TextValue.h"
#include "departments/FrmDepSel.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QPalette>

namespace tess {

FrmDepTransEdit::FrmDepTransEdit(
    const Session &session, TransferList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmDepTransEdit>())
    , m_list(list)
    , m_mode(mode)
    , m_row(Transfers::newRecord(m_session.db()))
{
    m_ui->setupUi(this);
    setTextLimit(m_ui->txtBadgeID, 15);
    setTextLimit(m_ui->txtName, 15);
    setTextLimit(m_ui->txtDep, 15);
    setTextLimit(m_ui->txtTitle, NoTextLimit);
    setTextLimit(m_ui->txtReason, NoTextLimit);
    for (QLineEdit *box : { m_ui->txtBadgeID, m_ui->txtName, m_ui->txtDep })
        markPicked(box);
    QPalette purple = m_ui->Lbl_OldDep->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    m_ui->Lbl_OldDep->setPalette(purple);
    setupFixedDialog(this);
    // Neither Enter nor Esc: the dialog is left only through its buttons.
    bindDialogKeys(this, nullptr, nullptr);
    connect(m_ui->Cmd_Name, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseEmployee(); }));
    connect(m_ui->Cmd_Dep, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseDepartment(); }));
    connect(m_ui->CmdOK, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->CmdCancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmDepTransEdit::~FrmDepTransEdit() = default;

bool FrmDepTransEdit::edit(
    const Session &session, QWidget *parent, TransferList &list, EditMode mode)
{
    FrmDepTransEdit editor(session, list, mode, parent);
    editor.load();
    return Modal::exec(&editor) == QDialog::Accepted;
}

void FrmDepTransEdit::load()
{
    if (m_mode == EditMode::Add) {
        m_ui->DtDate->setDate(QDate::currentDate());
        return;
    }
    const std::optional<TransferRow> row = m_list.currentTransfer();
    if (!row)
        throw Error(QStringLiteral("没有可修改的记录"));
    m_row = Transfers::record(m_session.db(), row->id);
    m_ui->txtBadgeID->setText(row->badgeId);
    m_ui->txtName->setText(row->empName);
    m_ui->Lbl_OldDep->setText(row->orgDepName);
    m_ui->txtDep->setText(row->newDepName);
    m_ui->txtTitle->setText(row->title);
    m_ui->txtReason->setPlainText(row->reason);
    const QDate date = QDate::fromString(row->transDate, QStringLiteral("yyyy-MM-dd"));
    m_ui->DtDate->setDate(date.isValid() ? date : QDate::currentDate());
    mEmpId = row->empId;
    mOrgDepId = row->orgDepId;
    mNewDepId = row->newDepId;
}

void FrmDepTransEdit::chooseEmployee()
{
    if (!tess::chooseEmployee(m_session, this))
        return;
    mEmpId = Const::SelEmpId;
    m_ui->txtBadgeID->setText(Const::SelBadgeID);
    m_ui->txtName->setText(Const::SelEmpName);
    // The transfer starts from where the employee is now. An employee whose department row
    // is gone has no present department: nothing to show, and no origin.
    const EmployeeDepartment dep = presentDepartment(m_session.db(), mEmpId);
    mOrgDepId = dep.depId;
    m_ui->Lbl_OldDep->setText(dep.depName);
}

void FrmDepTransEdit::chooseDepartment()
{
    if (!FrmDepSel::pick(m_session, this))
        return;
    mNewDepId = Const::SelDepId;
    m_ui->txtDep->setText(Const::SelDepName);
}

void FrmDepTransEdit::save()
{
    if (mEmpId.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请选择员工"));
        return;
    }
    if (mNewDepId.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请选择调往部门"));
        return;
    }
    if (mOrgDepId == mNewDepId) {
        MsgBox::warning(this, QStringLiteral("调往部门与所在部门相同，请重新设置"));
        return;
    }
    Transfers::Values v;
    v.empId = mEmpId;
    v.orgDepId = mOrgDepId;
    v.newDepId = mNewDepId;
    v.title = m_ui->txtTitle->text();
    v.reason = m_ui->txtReason->toPlainText();
    v.transDate = m_ui->DtDate->date();
    saveChecked(
        this, m_row,
        { QStringLiteral("EmpId"), QStringLiteral("OrgDepId"), QStringLiteral("NewDepId"),
            QStringLiteral("Title"), QStringLiteral("Reason"), QStringLiteral("TransDate") },
        [this](const ColumnValues &merged) { showReloaded(merged); }, [&] { saveValues(v); });
}

void FrmDepTransEdit::showReloaded(const ColumnValues &merged)
{
    DbConn &conn = m_session.db();
    const auto text
        = [&](const char *column) { return textOf(mergedValue(merged, QLatin1String(column))); };
    const auto departmentName = [&](const QString &column, const QString &depId) {
        return depId.isEmpty() ? QString()
                               : referenceName(conn, QStringLiteral("DepTrans"), column, depId);
    };
    mEmpId = text("EmpId");
    showEventEmployee(m_session, mEmpId, { m_ui->txtBadgeID, m_ui->txtName });
    mOrgDepId = text("OrgDepId");
    m_ui->Lbl_OldDep->setText(departmentName(QStringLiteral("OrgDepId"), mOrgDepId));
    mNewDepId = text("NewDepId");
    m_ui->txtDep->setText(departmentName(QStringLiteral("NewDepId"), mNewDepId));
    m_ui->txtTitle->setText(text("Title"));
    m_ui->txtReason->setPlainText(text("Reason"));
    const QDate date = QDate::fromString(text("TransDate").left(10), Qt::ISODate);
    if (date.isValid())
        m_ui->DtDate->setDate(date);
}

void FrmDepTransEdit::saveValues(const Transfers::Values &v)
{
    Transfers::save(m_session.db(), m_row, v);
    TransferRow r;
    r.id = m_row.key().toString();
    r.empId = v.empId;
    r.orgDepId = v.orgDepId;
    r.newDepId = v.newDepId;
    r.title = v.title;
    r.reason = v.reason;
    r.transDate = v.transDate.toString(QStringLiteral("yyyy-MM-dd"));
    r.badgeId = m_ui->txtBadgeID->text();
    r.empName = m_ui->txtName->text();
    r.orgDepName = m_ui->Lbl_OldDep->text();
    r.newDepName = m_ui->txtDep->text();
    if (m_mode == EditMode::Add)
        m_list.transferAdded(r);
    else
        m_list.transferChanged(r);
    accept();
}

} // namespace tess
