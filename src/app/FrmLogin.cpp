#include "FrmLogin.h"
#include "ui_FrmLogin.h"

#include "FrmMain.h"
#include "core/AppExit.h"
#include "core/Const.h"
#include "core/LoginLookup.h"
#include "core/Passwords.h"
#include "core/Settings.h"
#include "data/DbConn.h"
#include "widgets/DialogKeys.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace tess {

FrmLogin::FrmLogin(const QString &programDir, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmLogin>())
    , m_programDir(programDir)
{
    ui->setupUi(this);
    // No system menu and no close box: the user leaves through the two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->Label3->setText(QStringLiteral("默认用户名:Admin，初始密码:")
        + Settings(programDir).text(Settings::InitialPassword));
    setTextLimit(ui->txtUser, 20);
    setTextLimit(ui->txtPwd, 20);
    bindDialogKeys(this, ui->Cmd_Ok, ui->Cmd_Cancel);
    connect(ui->Cmd_Ok, &QPushButton::clicked, this, &FrmLogin::Cmd_Ok_Click);
    connect(ui->Cmd_Cancel, &QPushButton::clicked, this, &FrmLogin::reject);
    setFixedSize(sizeHint());
}

FrmLogin::~FrmLogin() = default;

void FrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Start-up measurement: with TESSALINE_QUIT_AT_LOGIN set the program reports that the
    // login window is up and ends, so that a benchmark can time start-up from outside.
    if (qEnvironmentVariableIsSet("TESSALINE_QUIT_AT_LOGIN")) {
        QTimer::singleShot(0, this, [this] {
            std::fputs("login window shown\n", stdout);
            std::fflush(stdout);
            endProgram();
        });
    }
}

void FrmLogin::Cmd_Ok_Click()
{
    bool loggedIn = false;
    // A failing look-up (the connection was lost, say) is reported and is no attempt.
    guarded(this, [&] { loggedIn = tryLogin(); });
    if (!loggedIn)
        return;
    auto *main = new FrmMain(m_programDir);
    main->showMaximized();
    accept();
}

bool FrmLogin::tryLogin()
{
    const QString typedName = ui->txtUser->text();
    const QString typedPwd = ui->txtPwd->text();
    // Only the empty text is an empty name; blanks are a name like any other.
    if (typedName.isEmpty()) {
        MsgBox::warning(this, QStringLiteral("请输入用户名"));
        ui->txtUser->setFocus();
        return false;
    }
    DbConn &conn = DbConn::shared();
    LoginUser user;
    if (!lookUpLoginUser(conn, typedName, &user)) {
        countFailure(QStringLiteral("用户名不存在"), ui->txtUser);
        return false;
    }
    const PasswordCheck check = CheckPassword(user.userPwd, typedPwd);
    if (!check.match) {
        countFailure(QStringLiteral("密码错误"), ui->txtPwd);
        return false;
    }
    if (check.legacy)
        upgradeLegacyPassword(conn, user.userName, typedPwd);
    Const::CurUserName = typedName;
    Const::CurEmpId = user.empId;
    Const::CurEmpName = user.empName;
    return true;
}

void FrmLogin::countFailure(const QString &message, QWidget *focus)
{
    MsgBox::warning(this, message);
    focus->setFocus();
    ++LoginTries;
    if (LoginTries < 3)
        return;
    MsgBox::warning(this, QStringLiteral("您已经三次尝试进入本系统，均不成功，系统将关闭"));
    endProgram();
}

void FrmLogin::reject()
{
    // Cancel, Esc or a close request from the window system: the program ends at once.
    endProgram();
}

void FrmLogin::endProgram()
{
    AppExit::exit(0);
    QDialog::done(QDialog::Rejected);
}

} // namespace tess
