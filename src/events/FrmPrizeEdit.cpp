/*
 * Moves one reward or punishment record between the form and the column values that Rewards::save
 * takes. The constructor hands the controls common to event editors over to EventEditor, and the
 * overrides here deal with the type, the reason and the detail. The type is stored as its index in
 * ComboType, so the order of Schema::prizeTypes() fixes which code is written.
 */
#include "FrmPrizeEdit.h"
#include "ui_FrmPrizeEdit.h"

#include "data/Events.h"
#include "data/Schema.h"
#include "data/TextValue.h"
#include "widgets/CodeBox.h"
#include "widgets/EditConflict.h"
#include "widgets/TextLimit.h"

namespace tess {

FrmPrizeEdit::FrmPrizeEdit(const Session &session, EventList &list, EditMode mode, QWidget *parent)
    : EventEditor(session, Rewards::kind(), list, mode, parent)
    , m_ui(std::make_unique<Ui::FrmPrizeEdit>())
{
    m_ui->setupUi(this);
    setTextLimit(m_ui->txtReason, 200);
    setTextLimit(m_ui->txtDetail, 15);
    m_ui->ComboType->setEditable(false);
    m_ui->ComboType->clear();
    CodeBox::add(m_ui->ComboType, Schema::prizeTypes());
    // The pointers exist only once setupUi has run, so setupEditor comes last, when the type list
    // is filled too.
    EventEditorControls c;
    c.badge = m_ui->txtBadgeID;
    c.name = m_ui->txtName;
    c.nameButton = m_ui->Cmd_Name;
    c.ok = m_ui->Cmd_OK;
    c.cancel = m_ui->Cmd_Cancel;
    c.year = m_ui->ComboY;
    c.month = m_ui->ComboM;
    c.day = m_ui->ComboD;
    setupEditor(c);
}

FrmPrizeEdit::~FrmPrizeEdit() = default;

bool FrmPrizeEdit::edit(const Session &session, QWidget *parent, EventList &list, EditMode mode)
{
    FrmPrizeEdit editor(session, list, mode, parent);
    return editor.run();
}

void FrmPrizeEdit::showType(const QVariant &typeId)
{
    // A stored 0 selects the first entry, a stored 1 or 7 the second, and NULL none, which
    // refused() then turns away until a type is chosen.
    m_ui->ComboType->setCurrentIndex(typeId.isNull() ? -1 : (typeId.toInt() == 0 ? 0 : 1));
}

void FrmPrizeEdit::showNew()
{
    m_ui->ComboType->setCurrentIndex(0);
}

void FrmPrizeEdit::showRow(const EventRow &row)
{
    showType(row.value(QStringLiteral("TypeId")));
    m_ui->txtReason->setPlainText(row.text(QStringLiteral("PReason")));
    m_ui->txtDetail->setPlainText(row.text(QStringLiteral("PDetail")));
}

bool FrmPrizeEdit::refused()
{
    if (mEmpId.isEmpty()) {
        refuse(tr("请选择员工"));
        return true;
    }
    if (m_ui->ComboType->currentIndex() < 0) {
        refuse(tr("请选择奖罚类型"), m_ui->ComboType);
        return true;
    }
    // Trimming serves this test alone: a reason of mere spaces is refused, while write() passes
    // the text on as typed.
    if (m_ui->txtReason->toPlainText().trimmed().isEmpty()) {
        refuse(tr("请输入奖罚原因"), m_ui->txtReason);
        return true;
    }
    return false;
}

EventRow FrmPrizeEdit::write()
{
    Rewards::Values v;
    v.empId = mEmpId;
    v.pDate = dateText();
    v.typeId = m_ui->ComboType->currentIndex();
    v.reason = m_ui->txtReason->toPlainText();
    v.detail = m_ui->txtDetail->toPlainText();
    // A record another desk deleted meanwhile writes nothing (an empty key); the list is
    // read again without it and the editor closes.
    EventRow row;
    // The returned row carries nothing but the key; that is enough because the list reads its
    // month again instead of patching the row.
    row.set(QStringLiteral("ID"), Rewards::save(db(), m_row, v));
    return row;
}

void FrmPrizeEdit::showMerged(const ColumnValues &merged)
{
    showType(mergedValue(merged, QStringLiteral("TypeId")));
    m_ui->txtReason->setPlainText(textOf(mergedValue(merged, QStringLiteral("PReason"))));
    m_ui->txtDetail->setPlainText(textOf(mergedValue(merged, QStringLiteral("PDetail"))));
}

} // namespace tess
