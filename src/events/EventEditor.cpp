/*
 * Carries the common course of an event editor, while subclasses supply the form, the checks and
 * the write through hooks. A subclass first hands over its controls, then runs the editor, which
 * loads and goes modal. Loading takes the boxes from the list's row but reads the record to be
 * saved from the database. Saving goes through the checks and the conflict check, then patches the
 * list and closes. The employee id has no box of its own, so it must change together with the
 * badge and name boxes.
 */
#include "EventEditor.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/TextValue.h"
#include "employees/FrmEmpSel.h"
#include "widgets/DateSelectors.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPalette>

namespace tess {

namespace {

// A stored date: a date, or its text.
QDate storedDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    // Ten characters are the date part: "2006-03-07 00:00:00" gives 7 March 2006. Anything not in
    // ISO form gives an invalid date.
    return QDate::fromString(textOf(value).left(10), Qt::ISODate);
}

} // namespace

// Touches no controls, as the subclass has yet to make its form. The kind and the list are kept by
// reference and must outlive the editor.
EventEditor::EventEditor(
    const Session &session, const EventKind &kind, EventList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_kind(kind)
    , m_list(list)
    , m_mode(mode)
    , m_row(TableRecord::newRow(session.db(), kind.table))
{
}

EventEditor::~EventEditor() = default;

void EventEditor::pickedBox(QLineEdit *box)
{
    setTextLimit(box, 15);
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    box->setPalette(p);
}

void EventEditor::setupEditor(const EventEditorControls &controls)
{
    // Only the pointers are copied; the form keeps its widgets. The department box and the day
    // selectors are tested for null before use, but the badge and name boxes and the three buttons
    // are not, so every kind must supply them.
    m_controls = controls;
    for (QLineEdit *box : { controls.badge, controls.name, controls.depName }) {
        if (box)
            pickedBox(box);
    }
    setupFixedDialog(this);
    if (controls.keys)
        bindDialogKeys(this, controls.ok, controls.cancel);
    else
        bindDialogKeys(this, nullptr, nullptr);
    connect(controls.nameButton, &QAbstractButton::clicked, this,
        guardedSlot(this, [this] { chooseEmployee(); }));
    connect(controls.ok, &QAbstractButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(
        controls.cancel, &QAbstractButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

bool EventEditor::run()
{
    load();
    return Modal::exec(this) == QDialog::Accepted;
}

void EventEditor::load()
{
    // Year and month come from the month the list shows, in both modes; only the day differs. With
    // the list on March 2006 and today the 15th, a new event starts at 2006-3-15.
    const ShownMonth month = m_list.shownMonth();
    const auto showDay = [&](int day) {
        if (m_controls.day)
            DateSelectors::setupDay(
                m_controls.year, m_controls.month, m_controls.day, month.year, month.month, day);
    };
    if (m_mode == EditMode::Add) {
        showDay(DateSelectors::today().day());
        showNew();
        return;
    }
    const std::optional<EventRow> row = m_list.currentEvent();
    if (!row)
        throw Error(tr("没有可修改的记录"));
    // This record, not the list's row, is what save() later passes to the conflict check.
    m_row = TableRecord::byKey(
        db(), m_kind.table, QStringLiteral("ID"), row->text(QStringLiteral("ID")));
    const QDate date = storedDate(row->value(m_kind.dateColumn));
    // Day 0 stands for a stored date that cannot be read.
    showDay(date.isValid() ? date.day() : 0);
    m_controls.badge->setText(row->text(QStringLiteral("BadgeID")));
    m_controls.name->setText(row->text(QStringLiteral("EmpName")));
    mEmpId = row->text(QStringLiteral("EmpId"));
    showRow(*row);
    if (m_controls.depName)
        m_controls.depName->setText(presentDepartment(db(), mEmpId).depName);
}

std::optional<PickedEmployee> EventEditor::pickEmployee()
{
    return FrmEmpSel::pick(m_session, this);
}

void EventEditor::chooseEmployee()
{
    // Cancelled: the previous choice stays.
    const std::optional<PickedEmployee> picked = pickEmployee();
    if (!picked)
        return;
    // The id and both boxes change together, and the hook runs last so that a subclass sees the
    // complete choice.
    mEmpId = picked->empId;
    m_controls.badge->setText(picked->badgeId);
    m_controls.name->setText(picked->empName);
    if (m_controls.depName)
        m_controls.depName->setText(presentDepartment(db(), mEmpId).depName);
    employeePicked();
}

void EventEditor::refuse(const QString &text, QWidget *focus)
{
    MsgBox::warning(this, text);
    if (focus)
        focus->setFocus();
}

QString EventEditor::dateText() const
{
    return DateSelectors::dateText(m_controls.year, m_controls.month, m_controls.day);
}

EventRow EventEditor::shownRow(const ColumnValues &more) const
{
    EventRow row;
    // The key is taken from m_row at the time of the call, so in Add it matters whether write()
    // calls this before or after saving.
    row.set(QStringLiteral("ID"), m_row.key().toString());
    row.set(QStringLiteral("EmpId"), mEmpId);
    row.set(QStringLiteral("BadgeID"), m_controls.badge->text());
    row.set(QStringLiteral("EmpName"), m_controls.name->text());
    for (const ColumnValue &v : more)
        row.set(v.column, v.value);
    return row;
}

void EventEditor::save()
{
    // The checks run before the database is touched, and a refusal leaves the editor open with its
    // input.
    if (refused())
        return;
    // The list is patched and the editor closed only after the write: a conflict leaves
    // both as they were.
    saveChecked(
        this, m_row, m_kind.fields, [this](const ColumnValues &merged) { showReloaded(merged); },
        [&] {
            // An error thrown by the write skips the two steps after it, so the list never
            // receives a row that was not saved.
            const EventRow row = write();
            m_list.eventSaved(m_mode, row);
            accept();
        });
}

void EventEditor::showReloaded(const ColumnValues &merged)
{
    // The employee as stored now: the record read again may name another one.
    mEmpId = textOf(mergedValue(merged, QStringLiteral("EmpId")));
    // Badge and name are looked up in Employees by the merged EmpId, so the boxes follow when the
    // event now belongs to someone else.
    const TableRecord employee
        = TableRecord::byKey(db(), QStringLiteral("Employees"), QStringLiteral("EmpId"), mEmpId);
    m_controls.badge->setText(textOf(employee.value(QStringLiteral("BadgeID"))));
    m_controls.name->setText(textOf(employee.value(QStringLiteral("EmpName"))));
    if (m_controls.depName)
        m_controls.depName->setText(presentDepartment(db(), mEmpId).depName);
    if (m_controls.day) {
        // Here year and month come from the date itself, unlike in load(): an event moved to
        // 2006-04-02 shows April even while the list is on March. An invalid date leaves the
        // selectors alone.
        const QDate d = storedDate(mergedValue(merged, m_kind.dateColumn));
        if (d.isValid())
            DateSelectors::setupDay(m_controls.year, m_controls.month, m_controls.day,
                QString::number(d.year()), QString::number(d.month()), d.day());
    }
    // Runs last, so the subclass can rely on the employee and day already being up to date.
    showMerged(merged);
}

} // namespace tess
