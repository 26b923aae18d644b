/*
 * Edits one transfer of an employee from one department to another. showNew or showRow fills the
 * form, the pickers then replace the employee or the target, refused checks the choice, and write
 * saves it and returns the row for the list. Each department is held twice, as an ID in a member
 * and as a name in a widget, and the two must change together: write takes the IDs from the
 * members and the names from the widgets.
 */
#include "FrmDepTransEdit.h"
#include "ui_FrmDepTransEdit.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Events.h"
#include "data/Fields.h"
#include "data/TextValue.h"
#include "departments/FrmDepSel.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/TextLimit.h"

#include <QPalette>

namespace tess {

FrmDepTransEdit::FrmDepTransEdit(
    const Session &session, EventList &list, EditMode mode, QWidget *parent)
    : EventEditor(session, Transfers::kind(), list, mode, parent)
    , m_ui(std::make_unique<Ui::FrmDepTransEdit>())
{
    m_ui->setupUi(this);
    pickedBox(m_ui->txtDep);
    setTextLimit(m_ui->txtTitle, NoTextLimit);
    setTextLimit(m_ui->txtReason, NoTextLimit);
    // Starts from the label's own palette, so that only the text colour changes.
    QPalette purple = m_ui->Lbl_OldDep->palette();
    purple.setColor(QPalette::WindowText, QColor(128, 0, 128));
    m_ui->Lbl_OldDep->setPalette(purple);
    EventEditorControls c;
    c.badge = m_ui->txtBadgeID;
    c.name = m_ui->txtName;
    c.nameButton = m_ui->Cmd_Name;
    c.ok = m_ui->CmdOK;
    c.cancel = m_ui->CmdCancel;
    // Neither Enter nor Esc: the dialog is left only through its buttons.
    c.keys = false;
    // Needs the widgets that setupUi made. The year, month and day controls are left unset, since
    // this form has a single date box that the class fills and reads itself.
    setupEditor(c);
    connect(m_ui->Cmd_Dep, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseDepartment(); }));
}

FrmDepTransEdit::~FrmDepTransEdit() = default;

bool FrmDepTransEdit::edit(const Session &session, QWidget *parent, EventList &list, EditMode mode)
{
    FrmDepTransEdit editor(session, list, mode, parent);
    return editor.run();
}

void FrmDepTransEdit::showNew()
{
    // Only the date gets a default. Both department IDs stay empty until something is picked, and
    // refused relies on that.
    m_ui->DtDate->setDate(QDate::currentDate());
}

void FrmDepTransEdit::showRow(const EventRow &row)
{
    m_ui->Lbl_OldDep->setText(row.text(QStringLiteral("OrgDepName")));
    m_ui->txtDep->setText(row.text(QStringLiteral("NewDepName")));
    m_ui->txtTitle->setText(row.text(QStringLiteral("Title")));
    m_ui->txtReason->setPlainText(row.text(QStringLiteral("Reason")));
    // The row holds the date as text: "2024-03-05" parses, while an empty text or "2024-02-30"
    // gives an invalid date, and today is shown instead.
    const QDate date
        = QDate::fromString(row.text(QStringLiteral("TransDate")), QStringLiteral("yyyy-MM-dd"));
    m_ui->DtDate->setDate(date.isValid() ? date : QDate::currentDate());
    mOrgDepId = row.text(QStringLiteral("OrgDepId"));
    mNewDepId = row.text(QStringLiteral("NewDepId"));
}

void FrmDepTransEdit::employeePicked()
{
    // The transfer starts from where the employee is now. An employee whose department row
    // is gone has no present department: nothing to show, and no origin.
    const EmployeeDepartment dep = presentDepartment(db(), mEmpId);
    // Only the origin follows the employee. A target picked earlier stays, so refused has to
    // compare the two again at saving.
    mOrgDepId = dep.depId;
    m_ui->Lbl_OldDep->setText(dep.depName);
}

void FrmDepTransEdit::chooseDepartment()
{
    // Cancelling leaves both the target's ID and its name as they were.
    const std::optional<PickedDepartment> picked = FrmDepSel::pick(m_session, this);
    if (!picked)
        return;
    mNewDepId = picked->depId;
    m_ui->txtDep->setText(picked->depName);
}

bool FrmDepTransEdit::refused()
{
    if (mEmpId.isEmpty()) {
        refuse(tr("请选择员工"));
        return true;
    }
    if (mNewDepId.isEmpty()) {
        refuse(tr("请选择调往部门"));
        return true;
    }
    // IDs are compared, not names. An employee without a present department has an empty origin,
    // which cannot equal the target here, because an empty target was refused above.
    if (mOrgDepId == mNewDepId) {
        refuse(tr("调往部门与所在部门相同，请重新设置"));
        return true;
    }
    return false;
}

EventRow FrmDepTransEdit::write()
{
    Transfers::Values v;
    v.empId = mEmpId;
    v.orgDepId = mOrgDepId;
    v.newDepId = mNewDepId;
    v.title = m_ui->txtTitle->text();
    v.reason = m_ui->txtReason->toPlainText();
    v.transDate = m_ui->DtDate->date();
    Transfers::save(db(), m_row, v);
    // The names come from the form, so patching the list needs no lookup. The date goes back as
    // the same yyyy-MM-dd text that showRow parses.
    return shownRow({
        { QStringLiteral("OrgDepId"), v.orgDepId },
        { QStringLiteral("NewDepId"), v.newDepId },
        { QStringLiteral("Title"), v.title },
        { QStringLiteral("Reason"), v.reason },
        { QStringLiteral("TransDate"), v.transDate.toString(QStringLiteral("yyyy-MM-dd")) },
        { QStringLiteral("OrgDepName"), m_ui->Lbl_OldDep->text() },
        { QStringLiteral("NewDepName"), m_ui->txtDep->text() },
    });
}

void FrmDepTransEdit::showMerged(const ColumnValues &merged)
{
    const auto text
        = [&](const char *column) { return textOf(mergedValue(merged, QLatin1String(column))); };
    // The names are looked up from the merged IDs, since the labels may still show other
    // departments. An empty ID gives an empty name without a query.
    const auto departmentName = [&](const QString &column, const QString &depId) {
        return depId.isEmpty()
            ? QString()
            : Fields::referenceName(db(), QStringLiteral("DepTrans"), column, depId);
    };
    mOrgDepId = text("OrgDepId");
    m_ui->Lbl_OldDep->setText(departmentName(QStringLiteral("OrgDepId"), mOrgDepId));
    mNewDepId = text("NewDepId");
    m_ui->txtDep->setText(departmentName(QStringLiteral("NewDepId"), mNewDepId));
    m_ui->txtTitle->setText(text("Title"));
    m_ui->txtReason->setPlainText(text("Reason"));
    // left(10) drops a time part: "2024-03-05 00:00:00" becomes "2024-03-05". An unreadable date
    // leaves the box unchanged, where showRow would fall back to today.
    const QDate date = QDate::fromString(text("TransDate").left(10), Qt::ISODate);
    if (date.isValid())
        m_ui->DtDate->setDate(date);
}

} // namespace tess
