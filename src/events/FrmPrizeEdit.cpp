#include "FrmPrizeEdit.h"
#include "ui_FrmPrizeEdit.h"

#include "EditorParts.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/TextValue.h"
#include "widgets/DateSelectors.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

namespace tess {

FrmPrizeEdit::FrmPrizeEdit(const Session &session, RewardList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmPrizeEdit>())
    , m_list(list)
    , m_mode(mode)
    , m_row(Rewards::newRecord(m_session.db()))
{
    m_ui->setupUi(this);
    for (QLineEdit *box : { m_ui->txtBadgeID, m_ui->txtName }) {
        setTextLimit(box, 15);
        markPicked(box);
    }
    setTextLimit(m_ui->txtReason, 200);
    setTextLimit(m_ui->txtDetail, 15);
    m_ui->ComboType->setEditable(false);
    m_ui->ComboType->clear();
    m_ui->ComboType->addItems({ QStringLiteral("奖励"), QStringLiteral("惩罚") });
    setupFixedDialog(this);
    bindDialogKeys(this, m_ui->Cmd_OK, m_ui->Cmd_Cancel);
    connect(m_ui->Cmd_Name, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseEmployee(); }));
    connect(m_ui->Cmd_OK, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmPrizeEdit::~FrmPrizeEdit() = default;

bool FrmPrizeEdit::edit(const Session &session, QWidget *parent, RewardList &list, EditMode mode)
{
    FrmPrizeEdit editor(session, list, mode, parent);
    editor.load();
    return Modal::exec(&editor) == QDialog::Accepted;
}

void FrmPrizeEdit::load()
{
    const ShownMonth month = m_list.shownMonth();
    if (m_mode == EditMode::Add) {
        DateSelectors::setupDay(m_ui->ComboY, m_ui->ComboM, m_ui->ComboD, month.year, month.month,
            DateSelectors::today().day());
        m_ui->ComboType->setCurrentIndex(0);
        return;
    }
    const std::optional<RewardRow> row = m_list.currentReward();
    if (!row)
        throw Error(QStringLiteral("没有可修改的记录"));
    m_row = Rewards::record(m_session.db(), row->id);
    DateSelectors::setupDay(
        m_ui->ComboY, m_ui->ComboM, m_ui->ComboD, month.year, month.month, dayOf(row->pDate));
    m_ui->txtBadgeID->setText(row->badgeId);
    m_ui->txtName->setText(row->empName);
    // No type for NULL; any code but 0 is a punishment, as the list shows it.
    if (row->typeId.isNull())
        m_ui->ComboType->setCurrentIndex(-1);
    else
        m_ui->ComboType->setCurrentIndex(row->typeId.toInt() == 0 ? 0 : 1);
    m_ui->txtReason->setPlainText(row->reason);
    m_ui->txtDetail->setPlainText(row->detail);
    mEmpId = row->empId;
}

EmployeeBoxes FrmPrizeEdit::employeeBoxes() const
{
    return { m_ui->txtBadgeID, m_ui->txtName };
}

void FrmPrizeEdit::chooseEmployee()
{
    pickEventEmployee(m_session, this, mEmpId, employeeBoxes());
}

void FrmPrizeEdit::save()
{
    if (mEmpId.isEmpty()) {
        refuseSave(this, QStringLiteral("请选择员工"), nullptr);
        return;
    }
    if (m_ui->ComboType->currentIndex() < 0) {
        refuseSave(this, QStringLiteral("请选择奖罚类型"), m_ui->ComboType);
        return;
    }
    if (m_ui->txtReason->toPlainText().trimmed().isEmpty()) {
        refuseSave(this, QStringLiteral("请输入奖罚原因"), m_ui->txtReason);
        return;
    }
    Rewards::Values v;
    v.empId = mEmpId;
    v.pDate = DateSelectors::dateText(m_ui->ComboY, m_ui->ComboM, m_ui->ComboD);
    v.typeId = m_ui->ComboType->currentIndex();
    v.reason = m_ui->txtReason->toPlainText();
    v.detail = m_ui->txtDetail->toPlainText();
    saveChecked(
        this, m_row,
        { QStringLiteral("EmpId"), QStringLiteral("PDate"), QStringLiteral("TypeId"),
            QStringLiteral("PReason"), QStringLiteral("PDetail") },
        [this](const ColumnValues &merged) { showReloaded(merged); }, [&] { saveValues(v); });
}

void FrmPrizeEdit::showReloaded(const ColumnValues &merged)
{
    mEmpId = textOf(mergedValue(merged, QStringLiteral("EmpId")));
    showEventEmployee(m_session, mEmpId, employeeBoxes());
    showStoredDay(
        m_ui->ComboY, m_ui->ComboM, m_ui->ComboD, mergedValue(merged, QStringLiteral("PDate")));
    const QVariant type = mergedValue(merged, QStringLiteral("TypeId"));
    m_ui->ComboType->setCurrentIndex(type.isNull() ? -1 : (type.toInt() == 0 ? 0 : 1));
    m_ui->txtReason->setPlainText(textOf(mergedValue(merged, QStringLiteral("PReason"))));
    m_ui->txtDetail->setPlainText(textOf(mergedValue(merged, QStringLiteral("PDetail"))));
}

void FrmPrizeEdit::saveValues(const Rewards::Values &v)
{
    // A record another desk deleted meanwhile writes nothing; the list is read again
    // without it and the editor closes.
    const QString id = Rewards::save(m_session.db(), m_row, v);
    m_list.rewardSaved(id);
    accept();
}

} // namespace tess
