#include "FrmPwdEdit.h"
#include "ui_FrmPwdEdit.h"

#include "core/Const.h"
#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/TableRecord.h"
#include "data/Users.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"
#include "widgets/PasswordBox.h"
#include "widgets/TextLimit.h"

namespace tess {

FrmPwdEdit::FrmPwdEdit(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmPwdEdit>())
{
    m_ui->setupUi(this);
    setTextLimit(m_ui->txtUserName, 20);
    for (QLineEdit *box : { m_ui->txtOldPwd, m_ui->txtNewPwd1, m_ui->txtNewPwd2 })
        setupPasswordBox(box);
    setupFixedDialog(this);
    bindDialogKeys(this, m_ui->Cmd_Ok, m_ui->Cmd_Cancel);
    // The logged-in user, as typed at login.
    m_ui->txtUserName->setText(Const::CurUserName);
    m_ui->txtUserName->setEnabled(false);
    m_ui->txtOldPwd->setFocus();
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
    const QString missing = QStringLiteral("用户名不存在");
    DbConn &conn = DbConn::shared();
    // An account that "Admin" deleted or renamed since the login is not found.
    TableRecord account = Users::account(conn, m_ui->txtUserName->text());
    if (!account.exists()) {
        MsgBox::warning(this, missing);
        return;
    }
    if (!CheckPassword(account.value(QStringLiteral("UserPwd")).toString(), m_ui->txtOldPwd->text())
             .match) {
        MsgBox::warning(this, QStringLiteral("原密码错误，请重新输入"));
        m_ui->txtOldPwd->setFocus();
        return;
    }
    if (m_ui->txtNewPwd1->text() != m_ui->txtNewPwd2->text()) {
        MsgBox::warning(this, QStringLiteral("新密码和确认密码不相同，请重新确认"));
        m_ui->txtNewPwd2->setFocus();
        return;
    }
    account.setValue(QStringLiteral("UserPwd"), HashPassword(m_ui->txtNewPwd1->text()));
    // Deleted or renamed elsewhere between the read and the write: nothing was written.
    if (Users::change(conn, account) == Users::Saved::Missing) {
        MsgBox::warning(this, missing);
        return;
    }
    accept();
}

} // namespace tess
