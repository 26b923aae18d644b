#include "SessionController.h"

#include "FrmDatabase.h"
#include "FrmFirstStart.h"
#include "FrmLogin.h"
#include "FrmMain.h"
#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "core/Const.h"
#include "core/FileLocations.h"
#include "core/NewRegister.h"
#include "core/PrivateFiles.h"
#include "core/Session.h"
#include "core/SingleInstance.h"
#include "data/DailyCopy.h"
#include "data/DbConn.h"
#include "data/SafeFile.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tess {

namespace {

// The embedded register a first start creates, in the user's data folder.
const char kNewRegisterFile[] = "Velmora.db";

} // namespace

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
    const bool connected = guardedAs(parent, tr("数据库连接失败"), [&] {
        m_conn.close();
        m_conn.open(
            m_settings.backend, conn, m_settings.databaseDir(), DbConn::OpenMode::RequireSchema);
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
    const bool saved = ConfigFile::LoadConnSettings(m_settings.programDir, &conn);
    // An installed copy with no settings of the user's or the office's asks what to do: it
    // never creates a register unasked.
    if (!saved && FileLocations::forProgram(m_settings.programDir).installed) {
        firstStart();
        return;
    }
    if (connectAndShowLogin(nullptr, conn, {}))
        startDailyCopy();
    else
        showSettingsDialog();
}

void SessionController::firstStart()
{
    const QString file = QDir(m_settings.databaseDir()).filePath(QLatin1String(kNewRegisterFile));
    FrmFirstStart question(file);
    Modal::exec(&question);
    switch (question.choice()) {
    case FrmFirstStart::None:
        AppExit::exit(0);
        return;
    case FrmFirstStart::Server:
        // The server's settings are typed in the connection settings dialog; the backend is
        // the user's from now on (it starts from the office's file when there is one).
        Settings(m_settings.programDir)
            .setValue(Settings::DatabaseBackend, backendName(Backend::PostgreSql));
        m_settings.backend = Backend::PostgreSql;
        showSettingsDialog();
        return;
    case FrmFirstStart::NewRegister:
        break;
    }
    const ConnSettings local { QStringLiteral("local"), QLatin1String(kNewRegisterFile), QString(),
        QString() };
    // A file left by an earlier copy (its settings removed since) is taken as it is, never
    // replaced: it holds someone's register.
    if (!QFileInfo::exists(file)) {
        FileLocations::makeUserDir(m_settings.databaseDir());
        createOwnerOnlyFile(file);
        try {
            DbConn setup(QStringLiteral("first-start"));
            setup.open(Backend::Sqlite, local, m_settings.databaseDir(), DbConn::OpenMode::Create);
            createEmptyRegister(setup, m_settings.initialPassword);
        } catch (...) {
            // Half a register is no register: the next start asks again.
            QFile::remove(file);
            throw;
        }
    }
    Settings(m_settings.programDir)
        .setValue(Settings::DatabaseBackend, backendName(Backend::Sqlite));
    m_settings.backend = Backend::Sqlite;
    ConfigFile::SaveConnSettings(m_settings.programDir, local);
    if (connectAndShowLogin(nullptr, local, {}))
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
        MsgBox::warning(nullptr, SessionController::tr("程序已运行"));
        AppExit::exit(0);
        return nullptr;
    }
    // The settings files are owner-only before either is read.
    tightenPrivateFiles(programDir);
    std::unique_ptr<SessionController> controller;
    if (!guarded(nullptr, [&] {
            controller
                = std::make_unique<SessionController>(Settings(programDir).values(), windows, conn);
            controller->connectAtStart();
        }))
        AppExit::exit(1);
    return controller;
}

} // namespace tess
