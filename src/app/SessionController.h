#pragma once

#include "SessionFlow.h"
#include "WindowRegistry.h"
#include "core/Settings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace tess {

class FrmMain;
class Session;

namespace Backup {
class DailyCopyRun;
}

// The run of the program from start-up to its end: it owns the flow connect → login → main
// window → login again (after a dialog closed the connection under the main window), makes
// the session of each login and hands it, with `windows`, to the main window. It must live
// as long as the windows it shows.
class SessionController : public QObject, public SessionFlow
{
    Q_OBJECT

public:
    // A controller for the program whose tessaline.ini gave `settings`, working on `conn`.
    SessionController(const AppSettings &settings, WindowRegistry windows, DbConn &conn,
        QObject *parent = nullptr);
    ~SessionController() override;

    const AppSettings &settings() const { return m_settings; }

    DbConn &connection() override { return m_conn; }
    bool connectAndShowLogin(QWidget *parent, const ConnSettings &conn,
        const std::function<void()> &afterConnect) override;
    void loggedIn(const QString &userName, const QString &empId, const QString &empName) override;

    // Opens the main window of `session`, maximised.
    FrmMain *openMain(const Session &session);
    // After the connection was closed under the main window (a restore): reads config.txt
    // again and shows the login, or the connection settings dialog when the connection
    // cannot be made.
    void loginAgain();
    // Connects with config.txt's settings (making the daily copy once connected) and shows
    // the login, or, when the connection fails, the connection settings dialog. Throws when
    // config.txt cannot be read.
    void connectAtStart();

    // The daily safety copy while it runs (started once the login window shows), else null.
    Backup::DailyCopyRun *dailyCopyRun() const { return m_dailyCopy.get(); }

private:
    void showSettingsDialog();
    // Starts today's safety copy of the embedded database in the background; its failure is
    // told once, in the status bar of the main window (the next one to open when none is).
    void startDailyCopy();
    void tellInStatusBar(const QString &text);

    AppSettings m_settings;
    WindowRegistry m_windows;
    DbConn &m_conn;
    QPointer<FrmMain> m_main;
    std::unique_ptr<Backup::DailyCopyRun> m_dailyCopy;
    // Told in the next main window to open.
    QString m_notice;
};

// The program's start-up, for the program whose executable lies in `programDir`: refuses a
// second running copy, makes config.txt and tessaline.ini owner-only where others could read
// them, reads tessaline.ini (once, for every window after it) and config.txt, opens `conn`
// and shows the login dialog, or, when the connection fails, the connection settings dialog.
// `windows` are the windows the main window will open. Returns at once with the controller
// of the run, which the caller keeps while the program runs; null when a second copy was
// refused or tessaline.ini names a backend the program does not know (shown, then the
// program ends). Every way it ends the program goes through AppExit.
std::unique_ptr<SessionController> Main(
    const QString &programDir, const WindowRegistry &windows, DbConn &conn);

} // namespace tess
