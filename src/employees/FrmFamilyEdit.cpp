/*
 * Edits one family row in a modal dialog, either a blank one for the selected employee or the
 * current row of the list window. A field table ties the controls to their columns and carries
 * values both ways. Loading fills the controls and, for a change, keeps the record as read. Saving
 * checks the input first, then inserts directly or goes through the conflict check, and the dialog
 * closes only once the write has succeeded.
 */
#include "FrmFamilyEdit.h"
#include "ui_FrmFamilyEdit.h"

#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/Fields.h"
#include "data/Schema.h"
#include "data/UpdatableRowSet.h"
#include "widgets/CodeBox.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QKeyEvent>

namespace tess {

FrmFamilyEdit::FrmFamilyEdit(
    const Session &session, EmployeeList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmFamilyEdit>())
    , m_list(list)
    , m_mode(mode)
{
    m_ui->setupUi(this);
    setupFixedDialog(this);
    bindDialogKeys(this, m_ui->Cmd_OK, m_ui->Cmd_Cancel);
    setTextLimit(m_ui->txtName, 100);
    setTextLimit(m_ui->txtAge, 50);
    setTextLimit(m_ui->txtRelation, 20);
    setTextLimit(m_ui->txtWorkingOrg, 100);
    CodeBox::add(m_ui->ComboSex, Schema::sexes());
    m_ui->txtAge->installEventFilter(this);
    // Built after setupUi, since the table holds pointers to the controls. Load, number check and
    // save all go through it, so a new column belongs here. EmpId is not in it, and save() adds
    // that itself.
    m_fields = FieldTable({
        { m_ui->txtName, QStringLiteral("Name") },
        { m_ui->ComboSex, QStringLiteral("Sex"), FieldKind::ComboText },
        { m_ui->txtAge, QStringLiteral("Age"), FieldKind::Number, nullptr, 0,
            Fields::caption(QStringLiteral("Family"), QStringLiteral("Age")) },
        { m_ui->txtRelation, QStringLiteral("Relationship") },
        { m_ui->txtWorkingOrg, QStringLiteral("WorkingOrg") },
    });
    connect(m_ui->Cmd_OK, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmFamilyEdit::~FrmFamilyEdit() = default;

bool FrmFamilyEdit::edit(const Session &session, QWidget *parent, EmployeeList &list, EditMode mode)
{
    FrmFamilyEdit editor(session, list, mode, parent);
    // An error thrown here leaves before exec, so the editor never appears without its row.
    editor.load();
    return Modal::exec(&editor) == QDialog::Accepted;
}

void FrmFamilyEdit::load()
{
    // Add leaves m_record empty. Otherwise load() either sets it or throws, which is what lets
    // save() dereference it.
    if (m_mode == EditMode::Add) {
        m_fields.clear();
        m_ui->ComboSex->setCurrentIndex(0);
        return;
    }
    UpdatableRowSet &rows = m_list.familyRows();
    if (rows.atEnd())
        throw Error(tr("没有可修改的记录"));
    m_fields.load(rows, rows.currentRow());
    m_record = rows.currentRecord();
}

bool FrmFamilyEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The age box takes typed digits and Backspace only; keys without a character (arrows,
    // Tab, Delete) keep their usual meaning.
    if (watched == m_ui->txtAge && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Backspace gives a control character and arrows give no text, so both skip the digit
        // test. Ctrl+V is not printable either, so pasting gets past this filter and save() has to
        // check the number again.
        if (!text.isEmpty() && text.front().isPrint()) {
            for (const QChar c : text) {
                // Returning true swallows the key: "7" reaches the box, while "a", "-" and a space
                // do not. Comparing with '0' to '9' also keeps out digits of other scripts.
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmFamilyEdit::save()
{
    // A name of spaces alone counts as empty. Trimming serves this test only and does not change
    // the box.
    if (m_ui->txtName->text().trimmed().isEmpty()) {
        MsgBox::warning(this, tr("请输入姓名"));
        m_ui->txtName->setFocus();
        return;
    }
    // Only digits can be typed, but a pasted text may be no number: it is refused, not lost.
    QString notNumber;
    if (const Field *bad = m_fields.invalidNumber(&notNumber)) {
        MsgBox::warning(this, notNumber);
        bad->control->setFocus();
        return;
    }
    UpdatableRowSet &rows = m_list.familyRows();
    ColumnValues values = m_fields.values();
    if (m_mode == EditMode::Add) {
        const QString empId = m_list.selectedEmpId();
        // A member of an employee another desk deleted would be a row nobody ever sees.
        if (empId.isEmpty() || !Employees::exists(m_session.db(), empId)) {
            MsgBox::warning(this, Employees::goneText());
            return;
        }
        // The new row is tied to its employee here, as no control on the form holds EmpId.
        values.prepend({ QStringLiteral("EmpId"), empId });
        rows.insertRow(values);
        accept();
        return;
    }
    saveChecked(this, *m_record, m_fields, [&] {
        // False means that the row is gone. The lambda then returns without accept(), so the
        // editor stays open with what was typed.
        if (!rows.saveCurrent(*m_record, values)) {
            MsgBox::warning(this, tr("当前记录已不存在（可能已被其他用户删除），没有保存"));
            return;
        }
        accept();
    });
}

} // namespace tess
