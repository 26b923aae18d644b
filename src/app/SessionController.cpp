#include "SessionController.h"

#include "FrmDatabase.h"
#include "FrmLogin.h"
#include "FrmMain.h"
#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "core/Const.h"
#include "core/PrivateFiles.h"
#include "core/Session.h"
#include "core/SingleInstance.h"
#include "data/DailyCopy.h"
#include "data/DbConn.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"

#include <QDate>

namespace tess {

SessionController::SessionController(
    const AppSettings &settings, WindowRegistry windows, DbConn &conn, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_windows(std::move(windows))
    , m_conn(conn)
{
}

SessionController::~SessionController() = default;

bool SessionController::connectAndShowLogin(
    QWidget *parent, const ConnSettings &conn, const std::function<void()> &afterConnect)
{
    // Whatever the driver said, the user is told one thing and corrects the settings.
    const bool connected = guardedAs(parent, QStringLiteral("数据库连接失败"), [&] {
        m_conn.close();
        m_conn.open(
            m_settings.backend, conn, m_settings.programDir, DbConn::OpenMode::RequireSchema);
    });
    if (!connected) {
        m_conn.close();
        return false;
    }
    // Nobody has logged in on the new connection yet.
    m_conn.setActingUser(QString());
    if (afterConnect)
        afterConnect();
    auto *login = new FrmLogin(m_settings, *this);
    login->show();
    return true;
}

void SessionController::loggedIn(
    const QString &userName, const QString &empId, const QString &empName)
{
    const Session session(m_conn, userName, empId, empName);
    openMain(session);
    // The change log names the logged-in user of every write from now on.
    m_conn.setActingUser(userName);
    Const::CurUserName = userName;
    Const::CurEmpId = empId;
    Const::CurEmpName = empName;
}

FrmMain *SessionController::openMain(const Session &session)
{
    auto *main = new FrmMain(session, m_settings, m_windows);
    connect(main, &FrmMain::connectionClosed, this, &SessionController::loginAgain);
    main->showMaximized();
    m_main = main;
    if (!m_notice.isEmpty()) {
        main->showNotice(m_notice);
        m_notice.clear();
    }
    return main;
}

void SessionController::loginAgain()
{
    ConnSettings conn;
    guarded(nullptr, [&] { ConfigFile::LoadConnSettings(m_settings.programDir, &conn); });
    if (!connectAndShowLogin(nullptr, conn, {}))
        showSettingsDialog();
}

void SessionController::showSettingsDialog()
{
    auto *settingsDialog = new FrmDatabase(m_settings, *this);
    settingsDialog->show();
}

void SessionController::connectAtStart()
{
    // No file: four empty settings, which no server accepts, so the user lands in the
    // settings dialog.
    ConnSettings conn;
    ConfigFile::LoadConnSettings(m_settings.programDir, &conn);
    if (connectAndShowLogin(nullptr, conn, {}))
        startDailyCopy();
    else
        showSettingsDialog();
}

void SessionController::startDailyCopy()
{
    // Once a day, with the login window up: a safety copy of the embedded database, made in
    // the background while the user logs in and works. The program may end meanwhile; the
    // unfinished copy is then removed.
    m_dailyCopy = Backup::DailyCopyRun::start(m_conn, m_settings.dailyCopies, QDate::currentDate());
    if (!m_dailyCopy)
        return;
    connect(m_dailyCopy.get(), &Backup::DailyCopyRun::finished, this,
        [this](const QString &, const QString &failure) {
            if (!failure.isEmpty())
                tellInStatusBar(failure);
        });
}

void SessionController::tellInStatusBar(const QString &text)
{
    if (m_main)
        m_main->showNotice(text);
    else
        m_notice = text;
}

std::unique_ptr<SessionController> Main(
    const QString &programDir, const WindowRegistry &windows, DbConn &conn)
{
    if (!SingleInstance::acquire()) {
        MsgBox::warning(nullptr, QStringLiteral("程序已运行"));
        AppExit::exit(0);
        return nullptr;
    }
    // The settings files are owner-only before either is read.
    tightenPrivateFiles(programDir);
    std::unique_ptr<SessionController> controller;
    if (!guarded(nullptr, [&] {
            controller = std::make_unique<SessionController>(
                Settings(programDir).values(), windows, conn);
            controller->connectAtStart();
        }))
        AppExit::exit(1);
    return controller;
}

} // namespace tess
