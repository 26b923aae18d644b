#pragma once

#include "WindowRegistry.h"
#include "core/Settings.h"
#include "data/ConnSettings.h"

#include <QString>

#include <functional>

class QWidget;

namespace tess {

// The program's start-up, for the program whose executable lies in `programDir`: refuses a
// second running copy, reads tessaline.ini (once, for every window after it) and config.txt,
// opens the shared connection and shows the login dialog, or, when the connection fails,
// the connection settings dialog. `windows` are the windows the main window will open.
// Returns at once; the windows it shows carry on. Every way it ends the program goes
// through AppExit.
void Main(const QString &programDir, const WindowRegistry &windows);

// Opens the shared connection with `conn` and, once it is open, runs `afterConnect` (may be
// empty) and shows the login dialog, which leads on to the main window. When the connection
// cannot be opened it is closed again, "数据库连接失败" is shown over `parent`, and the
// result is false. A failure of `afterConnect` (or of showing the login) is thrown, with the
// connection left open.
bool connectAndShowLogin(QWidget *parent, const AppSettings &settings,
    const WindowRegistry &windows, const ConnSettings &conn,
    const std::function<void()> &afterConnect = {});

// After the shared connection was closed under a running main window (a restore): reads
// config.txt again and shows the login, or the connection settings dialog when the
// connection cannot be made.
void showLoginAgain(const AppSettings &settings, const WindowRegistry &windows);

} // namespace tess
