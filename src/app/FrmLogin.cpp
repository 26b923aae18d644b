#include "FrmLogin.h"
#include "ui_FrmLogin.h"

#include "SessionFlow.h"
#include "core/AppExit.h"
#include "core/Clock.h"
#include "core/Language.h"
#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/LoginFailures.h"
#include "widgets/DialogKeys.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"
#include "widgets/PasswordBox.h"
#include "widgets/TextLimit.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace tess {

namespace {

// Why an attempt failed: shown to the user in the interface's language, and kept in the
// failed-login table in Chinese whatever the language, like every stored text.
const char *const kNoSuchUser = QT_TRANSLATE_NOOP("tess::FrmLogin", "用户名不存在");
const char *const kWrongPassword = QT_TRANSLATE_NOOP("tess::FrmLogin", "密码错误");

} // namespace

FrmLogin::FrmLogin(const AppSettings &settings, SessionFlow &flow, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmLogin>())
    , m_settings(settings)
    , m_flow(flow)
{
    m_ui->setupUi(this);
    // No system menu and no close box: the user leaves through the two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);
    showTexts();
    // The hint helps only while Admin still has the initial password; once it has been
    // changed the hint would name a password that no longer works.
    m_ui->Label3->setVisible(
        adminHasInitialPassword(m_flow.connection(), settings.initialPassword));
    setTextLimit(m_ui->txtUser, 20);
    setupPasswordBox(m_ui->txtPwd);
    bindDialogKeys(this, m_ui->Cmd_Ok, m_ui->Cmd_Cancel);
    connect(m_ui->Cmd_Ok, &QPushButton::clicked, this, &FrmLogin::Cmd_Ok_Click);
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, &FrmLogin::reject);
    // Each language by its own name, so that whoever reads one of them finds it.
    m_ui->ComboLanguage->addItem(QStringLiteral("中文（简体）"), QStringLiteral("zh_CN"));
    m_ui->ComboLanguage->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_ui->ComboLanguage->setCurrentIndex(
        qMax(0, m_ui->ComboLanguage->findData(Language::current())));
    m_ui->ComboLanguage->setAccessibleName(m_ui->LblLanguage->text());
    connect(m_ui->ComboLanguage, &QComboBox::activated, this, [this](int index) {
        chooseLanguage(m_ui->ComboLanguage->itemData(index).toString());
    });
    setFixedSize(sizeHint());
}

void FrmLogin::showTexts()
{
    m_ui->Label3->setText(tr("默认用户名:Admin，初始密码:%1").arg(m_settings.initialPassword));
}

void FrmLogin::chooseLanguage(const QString &name)
{
    if (name == Language::current())
        return;
    bool saved = false;
    guarded(this, [&] {
        Settings(m_settings.programDir).setValue(Settings::UiLanguage, name);
        saved = true;
    });
    if (!saved) {
        m_ui->ComboLanguage->setCurrentIndex(
            qMax(0, m_ui->ComboLanguage->findData(Language::current())));
        return;
    }
    // At once: this window is shown again in the new language, and every window opened after
    // it is made in it. The next start reads it from the settings.
    Language::install(name);
    m_ui->retranslateUi(this);
    showTexts();
    m_ui->ComboLanguage->setAccessibleName(m_ui->LblLanguage->text());
    setFixedSize(sizeHint());
}

FrmLogin::~FrmLogin()
{
    wipePasswordBox(m_ui->txtPwd);
}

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
    guarded(this, [&] {
        const std::optional<LoginUser> user = tryLogin();
        if (!user)
            return;
        // The user name exactly as typed, not as stored.
        m_flow.loggedIn(m_ui->txtUser->text(), user->empId, user->empName);
        loggedIn = true;
    });
    if (loggedIn)
        accept();
}

std::optional<LoginUser> FrmLogin::tryLogin()
{
    const QString typedName = m_ui->txtUser->text();
    const QString typedPwd = m_ui->txtPwd->text();
    // Only the empty text is an empty name; blanks are a name like any other.
    if (typedName.isEmpty()) {
        MsgBox::warning(this, tr("请输入用户名"));
        m_ui->txtUser->setFocus();
        return std::nullopt;
    }
    DbConn &conn = m_flow.connection();
    const LoginPlace place = loginPlace();
    LoginUser user;
    if (!lookUpLoginUser(conn, typedName, &user)) {
        LoginFailures::recordFailure(conn,
            { typedName, QString(), QString::fromUtf8(kNoSuchUser), place.computer,
                place.systemUser },
            Clock::nowUtc());
        countFailure(tr(kNoSuchUser), m_ui->txtUser);
        return std::nullopt;
    }
    // The account's failures on every desk: its password is not even checked while it waits
    // or is locked, and such a try is no attempt of this run.
    const LoginFailures::State before = LoginFailures::state(conn, user.userName);
    const LoginFailures::Admission admission = LoginFailures::admit(before, Clock::nowUtc());
    if (admission.kind == LoginFailures::Admission::Locked) {
        MsgBox::warning(this,
            tr("用户 %1 连续 %2 次登录失败，已被锁定，请在 %3 之后再试，"
               "或请系统管理员在“用户管理”中解除锁定")
                .arg(typedName)
                .arg(before.failures)
                .arg(admission.until.toLocalTime().toString(QStringLiteral("HH:mm:ss"))));
        m_ui->txtPwd->setFocus();
        return std::nullopt;
    }
    if (admission.kind == LoginFailures::Admission::Wait) {
        MsgBox::warning(this, tr("登录失败次数较多，请等 %1 秒后再试").arg(admission.seconds));
        m_ui->txtPwd->setFocus();
        return std::nullopt;
    }
    const PasswordCheck check = CheckPassword(user.userPwd, typedPwd);
    if (!check.match) {
        const LoginFailures::State after = LoginFailures::recordFailure(conn,
            { typedName, user.userName, QString::fromUtf8(kWrongPassword), place.computer,
                place.systemUser },
            Clock::nowUtc());
        countFailure(tr(kWrongPassword), m_ui->txtPwd,
            after.failures >= LoginFailures::kLockAfter
                ? tr("用户 %1 已连续 %2 次登录失败，已被锁定 %3 分钟")
                      .arg(typedName)
                      .arg(after.failures)
                      .arg(LoginFailures::kLockMinutes)
                : QString());
        return std::nullopt;
    }
    // The count starts afresh; a database that cannot forget it now leaves the login as it is.
    if (before.failures > 0)
        forgetLoginFailures(conn, user.userName);
    // The password was right, so the user logs in even when its stored form cannot be
    // replaced now; it stays plain until a later login manages it.
    QString why;
    if (check.legacy && !upgradeLegacyPassword(conn, user.userName, typedPwd, &why))
        MsgBox::warning(this,
            tr("登录成功，但未能把该用户的密码改存为加密形式，下次登录时将再试：\n%1").arg(why));
    return user;
}

void FrmLogin::countFailure(const QString &message, QWidget *focus, const QString &locked)
{
    MsgBox::warning(this, message);
    if (!locked.isEmpty())
        MsgBox::warning(this, locked);
    focus->setFocus();
    ++m_loginTries;
    if (m_loginTries < 3)
        return;
    MsgBox::warning(this, tr("您已经三次尝试进入本系统，均不成功，系统将关闭"));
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
    done(QDialog::Rejected);
}

void FrmLogin::done(int result)
{
    // However the dialog closes, the typed password does not stay in it.
    wipePasswordBox(m_ui->txtPwd);
    QDialog::done(result);
}

} // namespace tess
