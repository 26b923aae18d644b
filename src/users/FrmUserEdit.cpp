#include "FrmUserEdit.h"
#include "ui_FrmUserEdit.h"

#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/TextValue.h"
#include "data/Users.h"
#include "employees/FrmEmpSel.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/PasswordBox.h"
#include "widgets/TextLimit.h"

namespace tess {

namespace {

const char *const kEmployeeTaken
    = QT_TRANSLATE_NOOP("tess::FrmUserEdit", "当前使用人已经具有用户名，请重新选择");

QString nameExists(const QString &userName)
{
    return FrmUserEdit::tr("用户名 %1 已经存在").arg(userName);
}

// A box that only shows a value the user chooses elsewhere, on the tool-tip background.
void showOnly(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    box->setPalette(p);
}

} // namespace

FrmUserEdit::FrmUserEdit(const Session &session, UserList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmUserEdit>())
    , m_list(list)
    , m_mode(mode)
{
    m_ui->setupUi(this);
    setTextLimit(m_ui->txtUserName, 20);
    setupPasswordBox(m_ui->txtPassword);
    setTextLimit(m_ui->txtName, 15);
    setTextLimit(m_ui->txtDepName, 15);
    showOnly(m_ui->txtName);
    showOnly(m_ui->txtDepName);
    setupFixedDialog(this);
    // "确 定" is no default button here: Enter in a box does not save.
    bindDialogKeys(this, nullptr, m_ui->Cmd_Cancel);
    connect(m_ui->txtPassword, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    connect(m_ui->Cmd_Name, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseEmployee(); }));
    connect(m_ui->Cmd_Ok, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmUserEdit::~FrmUserEdit()
{
    wipePassword();
}

bool FrmUserEdit::edit(const Session &session, QWidget *parent, UserList &list, EditMode mode)
{
    FrmUserEdit editor(session, list, mode, parent);
    editor.load();
    return Modal::exec(&editor) == QDialog::Accepted;
}

void FrmUserEdit::done(int result)
{
    wipePassword();
    QDialog::done(result);
}

void FrmUserEdit::wipePassword()
{
    wipePasswordBox(m_ui->txtPassword);
}

void FrmUserEdit::load()
{
    if (m_mode == EditMode::Modify) {
        const std::optional<UserAccount> account = m_list.currentAccount();
        if (!account)
            throw Error(tr("没有选中的用户"));
        m_old = *account;
        m_ui->txtUserName->setText(m_old.userName);
        m_ui->txtName->setText(m_old.empName);
        m_ui->txtDepName->setText(m_old.depName);
        m_chosenEmpId = m_old.empId;
        // The row the save writes, as it is now; the stored password is never shown.
        m_record = Users::account(m_session.db(), m_old.userName);
    } else {
        m_ui->txtUserName->clear();
        m_ui->txtName->clear();
        m_ui->txtDepName->clear();
        m_chosenEmpId.clear();
    }
    wipePassword();
    m_passwordEdited = false;
    // The name of the "Admin" account cannot be changed.
    if (Users::isAdmin(m_ui->txtUserName->text()))
        m_ui->txtUserName->setEnabled(false);
}

void FrmUserEdit::chooseEmployee()
{
    const std::optional<PickedEmployee> picked = FrmEmpSel::pick(m_session, this);
    // Nothing chosen (the picker was cancelled): the choice so far stays.
    if (!picked)
        return;
    m_chosenEmpId = picked->empId;
    m_ui->txtName->setText(picked->empName);
    // An employee without a department row shows an empty department.
    m_ui->txtDepName->setText(Users::departmentOf(m_session.db(), m_chosenEmpId));
}

void FrmUserEdit::refuse(const QString &text)
{
    MsgBox::warning(this, text);
    m_ui->txtUserName->setFocus();
}

void FrmUserEdit::save()
{
    const QString userName = m_ui->txtUserName->text();
    if (userName.trimmed().isEmpty()) {
        refuse(tr("请输入用户名"));
        return;
    }
    if (m_chosenEmpId.isEmpty()) {
        MsgBox::warning(this, tr("请选择员工"));
        return;
    }
    if (m_mode == EditMode::Add) {
        if (addAccount(userName))
            accept();
        return;
    }
    QStringList columns { QStringLiteral("UserName"), QStringLiteral("EmpId") };
    if (m_passwordEdited)
        columns << QStringLiteral("UserPwd");
    saveChecked(
        this, *m_record, columns, [this](const ColumnValues &merged) { showReloaded(merged); },
        [&] {
            if (changeAccount(userName))
                accept();
        });
}

void FrmUserEdit::showReloaded(const ColumnValues &merged)
{
    const TableRecord &record = *m_record;
    // The account as stored now is what the name and employee checks compare with.
    m_old.userName = textOf(record.value(QStringLiteral("UserName")));
    m_old.empId = textOf(record.value(QStringLiteral("EmpId")));
    m_ui->txtUserName->setText(textOf(mergedValue(merged, QStringLiteral("UserName"))));
    m_ui->txtUserName->setEnabled(!Users::isAdmin(m_old.userName));
    const QString empId = textOf(mergedValue(merged, QStringLiteral("EmpId")));
    if (empId != m_chosenEmpId) {
        DbConn &conn = m_session.db();
        m_chosenEmpId = empId;
        m_ui->txtName->setText(Employees::nameOf(conn, empId));
        m_ui->txtDepName->setText(Users::departmentOf(conn, empId));
    }
    // A password the other desk set meanwhile stands: the one typed here is dropped, and
    // the next OK leaves the stored password alone unless a new one is typed.
    if (m_passwordEdited
        && sameStoredValue(mergedValue(merged, QStringLiteral("UserPwd")),
            record.value(QStringLiteral("UserPwd")))) {
        wipePassword();
        m_passwordEdited = false;
    }
}

bool FrmUserEdit::addAccount(const QString &userName)
{
    DbConn &conn = m_session.db();
    if (Users::nameTaken(conn, userName)) {
        refuse(nameExists(userName));
        return false;
    }
    if (Users::employeeHasAccount(conn, m_chosenEmpId)) {
        refuse(tr(kEmployeeTaken));
        return false;
    }
    // The hash of whatever the box holds, the empty text included.
    const QString storedPwd = HashPassword(m_ui->txtPassword->text());
    Transaction tx(conn);
    // Another desk may have taken the name or the employee since the checks above; the
    // database's unique keys refuse then, with the same messages.
    switch (Users::add(conn, userName, storedPwd, m_chosenEmpId)) {
    case Users::Saved::Written:
    case Users::Saved::Missing:
        break;
    case Users::Saved::NameTaken:
        refuse(nameExists(userName));
        return false;
    case Users::Saved::EmployeeTaken:
        refuse(tr(kEmployeeTaken));
        return false;
    }
    tx.commit();
    m_list.accountAdded(
        { userName, storedPwd, m_chosenEmpId, m_ui->txtName->text(), m_ui->txtDepName->text() });
    return true;
}

bool FrmUserEdit::changeAccount(const QString &userName)
{
    DbConn &conn = m_session.db();
    // A change of letter case alone is no clash with the account itself.
    if (userName.compare(m_old.userName, Qt::CaseInsensitive) != 0
        && Users::nameTaken(conn, userName)) {
        refuse(nameExists(userName));
        return false;
    }
    if (m_chosenEmpId != m_old.empId && Users::employeeHasAccount(conn, m_chosenEmpId)) {
        refuse(tr(kEmployeeTaken));
        return false;
    }
    TableRecord &record = *m_record;
    record.setValue(QStringLiteral("UserName"), userName);
    record.setValue(QStringLiteral("EmpId"), m_chosenEmpId);
    // The stored password changes only when its box was edited; a box cleared after typing
    // gives the hash of the empty text.
    if (m_passwordEdited)
        record.setValue(QStringLiteral("UserPwd"), HashPassword(m_ui->txtPassword->text()));
    Transaction tx(conn);
    switch (Users::change(conn, record)) {
    case Users::Saved::Written:
        break;
    case Users::Saved::Missing:
        MsgBox::warning(
            this, tr("用户 %1 已不存在（可能已被删除或改名），修改没有保存").arg(m_old.userName));
        return false;
    case Users::Saved::NameTaken:
        refuse(nameExists(userName));
        return false;
    case Users::Saved::EmployeeTaken:
        refuse(tr(kEmployeeTaken));
        return false;
    }
    tx.commit();
    m_list.accountChanged({ userName, record.value(QStringLiteral("UserPwd")), m_chosenEmpId,
        m_ui->txtName->text(), m_ui->txtDepName->text() });
    return true;
}

} // namespace tess
