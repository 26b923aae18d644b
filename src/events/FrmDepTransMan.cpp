#include "FrmDepTransMan.h"
#include "ui_FrmDepTransMan.h"

#include "FrmDepTransEdit.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Events.h"
#include "data/RowSetModel.h"
#include "data/TextValue.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/Refresh.h"

namespace tess {

FrmDepTransMan::FrmDepTransMan(const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmDepTransMan>())
{
    m_ui->setupUi(this);
    Transfers::openList(m_session.db(), m_rsDepTrans);
    m_model = new RowSetModel(&m_rsDepTrans,
        {
            { QStringLiteral("调转日期"), QStringLiteral("TransDate") },
            { QStringLiteral("员工工号"), QStringLiteral("BadgeID") },
            { QStringLiteral("员工姓名"), QStringLiteral("EmpName") },
            { QStringLiteral("原部门名称"), QStringLiteral("OrgDepName") },
            { QStringLiteral("新部门名称"), QStringLiteral("NewDepName") },
            { QStringLiteral("新职位"), QStringLiteral("Title") },
            { QStringLiteral("调转原因"), QStringLiteral("Reason") },
        },
        this);
    bindGrid(m_ui->DataGrid1, m_model);
    setFixedSize(sizeHint());

    connect(m_ui->Cmd_Add, &QPushButton::clicked, this,
        guardedSlot(this, [this] { openEditor(EditMode::Add); }));
    connect(m_ui->Cmd_Modi, &QPushButton::clicked, this,
        guardedSlot(this, [this] { modifyTransfer(); }));
    connect(m_ui->Cmd_Del, &QPushButton::clicked, this,
        guardedSlot(this, [this] { deleteTransfer(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindRefresh(this, m_ui->Cmd_Refresh, [this] {
        reloadRows(m_rsDepTrans, QStringLiteral("ID"),
            [this] { Transfers::openList(m_session.db(), m_rsDepTrans); });
    });
    bindDefaultKey(this, m_ui->Cmd_Add);
    bindCancelKey(this, m_ui->Cmd_Back);
}

FrmDepTransMan::~FrmDepTransMan() = default;

QTableView *FrmDepTransMan::grid() const
{
    return m_ui->DataGrid1;
}

std::optional<TransferRow> FrmDepTransMan::currentTransfer() const
{
    if (m_rsDepTrans.atEnd())
        return std::nullopt;
    auto text
        = [this](const char *column) { return textOf(m_rsDepTrans.value(QLatin1String(column))); };
    TransferRow r;
    r.id = text("ID");
    r.empId = text("EmpId");
    r.orgDepId = text("OrgDepId");
    r.newDepId = text("NewDepId");
    r.title = text("Title");
    r.reason = text("Reason");
    r.transDate = text("TransDate");
    r.badgeId = text("BadgeID");
    r.empName = text("EmpName");
    r.orgDepName = text("OrgDepName");
    r.newDepName = text("NewDepName");
    return r;
}

void FrmDepTransMan::writeRow(const TransferRow &r)
{
    const std::pair<const char *, QString> values[] = {
        { "ID", r.id },
        { "EmpId", r.empId },
        { "OrgDepId", r.orgDepId },
        { "NewDepId", r.newDepId },
        { "Title", r.title },
        { "Reason", r.reason },
        { "TransDate", r.transDate },
        { "BadgeID", r.badgeId },
        { "EmpName", r.empName },
        { "OrgDepName", r.orgDepName },
        { "NewDepName", r.newDepName },
    };
    for (const auto &[column, value] : values)
        m_rsDepTrans.setValue(QLatin1String(column), value);
}

void FrmDepTransMan::transferAdded(const TransferRow &row)
{
    m_rsDepTrans.addRow();
    writeRow(row);
}

void FrmDepTransMan::transferChanged(const TransferRow &row)
{
    if (!m_rsDepTrans.atEnd())
        writeRow(row);
}

void FrmDepTransMan::openEditor(EditMode mode)
{
    Const::EditFlag = qint16(mode);
    FrmDepTransEdit::edit(m_session, this, *this, mode);
}

void FrmDepTransMan::modifyTransfer()
{
    if (m_rsDepTrans.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可修改的记录"));
        return;
    }
    openEditor(EditMode::Modify);
}

void FrmDepTransMan::deleteTransfer()
{
    if (m_rsDepTrans.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可删除的记录"));
        return;
    }
    if (m_rsDepTrans.atEnd())
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要删除当前记录吗？")))
        return;
    const TransferRow row = *currentTransfer();
    // A transfer another desk deleted already leaves the list as well; its employee stays
    // where that desk left it.
    Transfers::remove(m_session.db(), row.id, row.empId, row.orgDepId);
    m_rsDepTrans.removeCurrent();
}

} // namespace tess
