#include "FrmPrizeMan.h"
#include "ui_FrmPrizeMan.h"

#include "FrmPrizeEdit.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Events.h"
#include "data/RowSetModel.h"
#include "data/TextValue.h"
#include "widgets/DateSelectors.h"
#include "widgets/EditConflict.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/Refresh.h"

namespace tess {

FrmPrizeMan::FrmPrizeMan(const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmPrizeMan>())
{
    m_ui->setupUi(this);
    m_rsPrize.setColumns({ QStringLiteral("ID"), QStringLiteral("EmpId"), QStringLiteral("PDate"),
        QStringLiteral("TypeId"), QStringLiteral("PReason"), QStringLiteral("PDetail"),
        QStringLiteral("BadgeID"), QStringLiteral("EmpName"), QStringLiteral("PTypeName") });
    m_model = new RowSetModel(&m_rsPrize,
        {
            { QStringLiteral("员工工号"), QStringLiteral("BadgeID") },
            { QStringLiteral("员工姓名"), QStringLiteral("EmpName") },
            { QStringLiteral("奖罚日期"), QStringLiteral("PDate") },
            { QStringLiteral("奖罚类型"), QStringLiteral("PTypeName") },
            { QStringLiteral("奖罚原因"), QStringLiteral("PReason") },
            { QStringLiteral("详细说明"), QStringLiteral("PDetail") },
        },
        this);
    bindGrid(m_ui->DataGrid1, m_model);
    DateSelectors::setupMonth(m_ui->ComboY, m_ui->ComboM, this, [this] { LoadPrizeList(); });
    setFixedSize(sizeHint());

    connect(m_ui->Cmd_Add, &QPushButton::clicked, this,
        guardedSlot(this, [this] { openEditor(EditMode::Add); }));
    connect(
        m_ui->Cmd_Modi, &QPushButton::clicked, this, guardedSlot(this, [this] { modifyReward(); }));
    connect(
        m_ui->Cmd_Del, &QPushButton::clicked, this, guardedSlot(this, [this] { deleteReward(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    // Enter adds; Esc is no key of this window.
    bindRefresh(this, m_ui->Cmd_Refresh,
        [this] { reloadRows(m_rsPrize, QStringLiteral("ID"), [this] { LoadPrizeList(); }); });
    bindDefaultKey(this, m_ui->Cmd_Add);
}

FrmPrizeMan::~FrmPrizeMan() = default;

QTableView *FrmPrizeMan::grid() const
{
    return m_ui->DataGrid1;
}

void FrmPrizeMan::LoadPrizeList()
{
    Rewards::openMonth(
        m_session.db(), m_rsPrize, DateSelectors::shownMonth(m_ui->ComboY, m_ui->ComboM));
}

ShownMonth FrmPrizeMan::shownMonth() const
{
    return { m_ui->ComboY->currentText(), m_ui->ComboM->currentText() };
}

std::optional<RewardRow> FrmPrizeMan::currentReward() const
{
    if (m_rsPrize.atEnd())
        return std::nullopt;
    auto text
        = [this](const char *column) { return textOf(m_rsPrize.value(QLatin1String(column))); };
    RewardRow r;
    r.id = text("ID");
    r.empId = text("EmpId");
    r.pDate = m_rsPrize.value(QStringLiteral("PDate"));
    r.typeId = m_rsPrize.value(QStringLiteral("TypeId"));
    r.reason = text("PReason");
    r.detail = text("PDetail");
    r.badgeId = text("BadgeID");
    r.empName = text("EmpName");
    return r;
}

void FrmPrizeMan::rewardSaved(const QString &id)
{
    LoadPrizeList();
    if (id.isEmpty() || !m_rsPrize.find(QStringLiteral("ID"), id))
        m_rsPrize.moveFirst();
}

void FrmPrizeMan::openEditor(EditMode mode)
{
    Const::EditFlag = qint16(mode);
    FrmPrizeEdit::edit(m_session, this, *this, mode);
}

void FrmPrizeMan::modifyReward()
{
    if (m_rsPrize.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可修改的记录"));
        return;
    }
    openEditor(EditMode::Modify);
}

void FrmPrizeMan::deleteReward()
{
    if (m_rsPrize.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可删除的记录"));
        return;
    }
    if (m_rsPrize.atEnd())
        return;
    if (!MsgBox::question(this, QStringLiteral("确实要删除当前记录吗？")))
        return;
    // What the user saw: a row another desk changed meanwhile is kept and shown as it is.
    ColumnValues shown;
    for (const char *column : { "EmpId", "PDate", "TypeId", "PReason", "PDetail" })
        shown.push_back({ QLatin1String(column), m_rsPrize.value(QLatin1String(column)) });
    const auto removed = deleteChecked(
        this, m_session.db(),
        [&] {
            return Rewards::remove(
                m_session.db(), textOf(m_rsPrize.value(QStringLiteral("ID"))), shown);
        },
        [this](const ConflictError &) {
            reloadRows(m_rsPrize, QStringLiteral("ID"), [this] { LoadPrizeList(); });
        });
    if (removed)
        m_rsPrize.removeCurrent();
}

} // namespace tess
