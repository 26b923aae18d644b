#include "FrmPwdEdit.h"
#include "ui_FrmPwdEdit.h"

#include "core/Const.h"
#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/TableRecord.h"
#include "data/Users.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"
#include "widgets/PasswordBox.h"
#include "widgets/TextLimit.h"

namespace tess {

FrmPwdEdit::FrmPwdEdit(const Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmPwdEdit>())
{
    m_ui->setupUi(this);
    setTextLimit(m_ui->txtUserName, 20);
    for (QLineEdit *box : { m_ui->txtOldPwd, m_ui->txtNewPwd1, m_ui->txtNewPwd2 })
        setupPasswordBox(box);
    setupFixedDialog(this);
    bindDialogKeys(this, m_ui->Cmd_Ok, m_ui->Cmd_Cancel);
    // The logged-in user, as typed at login.
    m_ui->txtUserName->setText(m_session.userName());
    m_ui->txtUserName->setEnabled(false);
    m_ui->txtOldPwd->setFocus();
    // The account as it is now: the old password is checked against it, and the save writes
    // only while nobody else changed the password since.
    m_account = Users::account(m_session.db(), m_session.userName());
    connect(m_ui->Cmd_Ok, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmPwdEdit::~FrmPwdEdit()
{
    wipePasswords();
}

void FrmPwdEdit::done(int result)
{
    wipePasswords();
    QDialog::done(result);
}

void FrmPwdEdit::wipePasswords()
{
    for (QLineEdit *box : { m_ui->txtOldPwd, m_ui->txtNewPwd1, m_ui->txtNewPwd2 })
        wipePasswordBox(box);
}

void FrmPwdEdit::save()
{
    const QString missing = tr("用户名不存在");
    DbConn &conn = m_session.db();
    // An account that "Admin" deleted or renamed since the login is not found.
    TableRecord &account = *m_account;
    if (!account.exists()) {
        MsgBox::warning(this, missing);
        return;
    }
    if (!CheckPassword(account.value(QStringLiteral("UserPwd")).toString(), m_ui->txtOldPwd->text())
             .match) {
        MsgBox::warning(this, tr("原密码错误，请重新输入"));
        m_ui->txtOldPwd->setFocus();
        return;
    }
    if (m_ui->txtNewPwd1->text() != m_ui->txtNewPwd2->text()) {
        MsgBox::warning(this, tr("新密码和确认密码不相同，请重新确认"));
        m_ui->txtNewPwd2->setFocus();
        return;
    }
    account.setValue(QStringLiteral("UserPwd"), HashPassword(m_ui->txtNewPwd1->text()));
    // Another desk set a new password since the dialog opened: nothing is written. After a
    // reload the old password typed here was checked against a password no longer stored,
    // so it is wiped and the user types the present one.
    saveChecked(
        this, account, { QStringLiteral("UserPwd") },
        [this](const ColumnValues &) {
            wipePasswordBox(m_ui->txtOldPwd);
            m_ui->txtOldPwd->setFocus();
        },
        [&] {
            // Deleted or renamed elsewhere since the read: nothing was written.
            if (Users::change(conn, account) == Users::Saved::Missing) {
                MsgBox::warning(this, missing);
                return;
            }
            accept();
        });
}

} // namespace tess
