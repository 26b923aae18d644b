#include "FrmEmpEdit.h"
#include "ui_FrmEmpEdit.h"

#include "FrmEmpSel.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/TextValue.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QDateTime>
#include <QKeyEvent>

namespace tess {

FrmEmpEdit::FrmEmpEdit(const Session &session, EmployeeList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmEmpEdit>())
    , m_list(list)
    , m_mode(mode)
{
    m_ui->setupUi(this);
    setupFixedDialog(this);
    bindDialogKeys(this, m_ui->Cmd_OK, m_ui->Cmd_Cancel);

    // Every field names its column in the form; the catalogue gives its kind, its limit and
    // the items of its list.
    m_fields = FieldTable::fromForm(this, QStringLiteral("Employees"));
    m_ui->txtUpper->setReadOnly(true);
    QPalette tip = m_ui->txtUpper->palette();
    tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
    m_ui->txtUpper->setPalette(tip);
    m_ui->txtUpper->installEventFilter(this);

    connect(
        m_ui->Cmd_Upper, &QToolButton::clicked, this, guardedSlot(this, [this] { chooseUpper(); }));
    connect(m_ui->Cmd_OK, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmEmpEdit::~FrmEmpEdit() = default;

bool FrmEmpEdit::edit(const Session &session, QWidget *parent, EmployeeList &list, EditMode mode)
{
    FrmEmpEdit editor(session, list, mode, parent);
    editor.load();
    return Modal::exec(&editor) == QDialog::Accepted;
}

void FrmEmpEdit::load()
{
    DbConn &conn = m_session.db();
    if (m_mode == EditMode::Add) {
        m_fields.clear();
        m_ui->ComboSex->setCurrentIndex(0);
        m_ui->ComboState->setCurrentIndex(0);
        m_ui->ComboMarital->setCurrentIndex(-1);
        m_ui->ComboMarital->setEditText({});
        m_ui->lblFillin_Person->setText(m_session.userName());
        // Written as every date of the program is (yyyy-mm-dd).
        m_ui->lblFillin_Time->setText(textOf(QDate::currentDate()));
        m_upperEmpId.clear();
        return;
    }
    m_empId = m_list.selectedEmpId();
    if (m_empId.isEmpty())
        throw Error(tr("请选择要修改的员工"));
    // The row is kept as it was read, and saved as that same row.
    m_row = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), m_empId);
    if (!m_row->exists())
        throw Error(tr("该员工的记录已不存在（可能已被其他用户删除）"));
    m_fields.load(*m_row);
    m_upperEmpId = textOf(m_row->value(QStringLiteral("UpperId")));
    m_ui->txtUpper->setText(
        m_upperEmpId.isEmpty() ? QString() : Employees::nameOf(conn, m_upperEmpId));
}

bool FrmEmpEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->txtUpper && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Delete, or the keypad's decimal key (Delete with Num Lock off), clears the upper
        // employee.
        const bool keypadDecimal = (key->modifiers() & Qt::KeypadModifier)
            && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma);
        if (key->key() == Qt::Key_Delete || keypadDecimal) {
            m_ui->txtUpper->clear();
            m_upperEmpId.clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmEmpEdit::chooseUpper()
{
    const std::optional<PickedEmployee> picked = FrmEmpSel::pick(m_session, this);
    if (!picked)
        return;
    m_upperEmpId = picked->empId;
    m_ui->txtUpper->setText(picked->empName);
}

void FrmEmpEdit::refuse(QWidget *field, const QString &text)
{
    MsgBox::warning(this, text);
    field->setFocus();
}

ColumnValues FrmEmpEdit::SaveEmpFields() const
{
    ColumnValues values;
    for (const ColumnValue &v : m_fields.values()) {
        // The fill-in time is the time of this save; the person stays who first filled in.
        if (v.column != QLatin1String("Fillin_Time") && v.column != QLatin1String("Fillin_Person"))
            values.append(v);
    }
    values.append({ QStringLiteral("UpperId"), storedText(m_upperEmpId) });
    values.append({ QStringLiteral("Fillin_Person"), storedText(m_ui->lblFillin_Person->text()) });
    values.append({ QStringLiteral("Fillin_Time"),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) });
    return values;
}

void FrmEmpEdit::save()
{
    const QString badge = m_ui->txtBadgeID->text();
    const QString name = m_ui->txtEmpName->text();
    if (badge.trimmed().isEmpty()) {
        refuse(m_ui->txtBadgeID, tr("请输入工号"));
        return;
    }
    if (name.trimmed().isEmpty()) {
        refuse(m_ui->txtEmpName, tr("请输入姓名"));
        return;
    }
    QString notNumber;
    if (const Field *bad = m_fields.invalidNumber(&notNumber)) {
        refuse(bad->control, notNumber);
        return;
    }
    const QString taken = tr("工号 %1 已经存在").arg(badge);
    DbConn &conn = m_session.db();
    if (m_mode == EditMode::Modify) {
        // The superior is kept outside the field table: after a reload the other desk's
        // choice shows, unless this user picked another.
        const QString upperRead = textOf(m_row->loadedValue(QStringLiteral("UpperId")));
        saveChecked(
            this, *m_row, m_fields, [&] { saveChange(badge, name, taken); },
            [&] {
                if (m_upperEmpId != upperRead)
                    return;
                m_upperEmpId = textOf(m_row->value(QStringLiteral("UpperId")));
                m_ui->txtUpper->setText(m_upperEmpId.isEmpty()
                        ? QString()
                        : Employees::nameOf(m_session.db(), m_upperEmpId));
            });
        return;
    } else {
        if (Employees::badgeTaken(conn, badge)) {
            refuse(m_ui->txtBadgeID, taken);
            return;
        }
        QString empId;
        if (Employees::add(conn, SaveEmpFields(), m_list.selectedDepId(), &empId)
            == Employees::Saved::BadgeTaken) {
            refuse(m_ui->txtBadgeID, taken);
            return;
        }
        m_list.employeeAdded({ empId, badge, name });
    }
    accept();
}

void FrmEmpEdit::saveChange(const QString &badge, const QString &name, const QString &taken)
{
    // A badge left as it was, or changed only in letter case, is no clash with itself.
    if (badge.toUpper() != m_list.shownBadge().toUpper()
        && Employees::badgeTaken(m_session.db(), badge)) {
        refuse(m_ui->txtBadgeID, taken);
        return;
    }
    switch (Employees::change(*m_row, SaveEmpFields())) {
    case Employees::Saved::BadgeTaken:
        refuse(m_ui->txtBadgeID, taken);
        return;
    case Employees::Saved::Missing:
        // Deleted meanwhile by another desk: nothing was written. The list item still takes
        // the typed texts and the detail panel, finding no row, empties.
        MsgBox::warning(this, Employees::goneText());
        break;
    case Employees::Saved::Written:
        break;
    }
    m_list.employeeChanged({ m_empId, badge, name });
    accept();
}

} // namespace tess
