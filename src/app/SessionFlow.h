#pragma once

#include "data/ConnSettings.h"

#include <QString>

#include <functional>

class QWidget;

namespace tess {

class DbConn;

// What the connection settings dialog and the login ask of the session controller, which
// owns the flow of a run: connect → login → main window → login again. The dialogs know only
// this; they never open the next window themselves.
class SessionFlow
{
public:
    virtual ~SessionFlow() = default;

    // The connection the login checks accounts on.
    virtual DbConn &connection() = 0;

    // Opens the connection with `conn` and, once it is open, runs `afterConnect` (may be
    // empty) and shows the login. When the connection cannot be opened it is closed again,
    // "数据库连接失败" is shown over `parent`, and the result is false. A failure of
    // `afterConnect` (or of showing the login) is thrown, with the connection left open.
    virtual bool connectAndShowLogin(
        QWidget *parent, const ConnSettings &conn, const std::function<void()> &afterConnect)
        = 0;

    // The login accepted `userName` (as typed); its account names the employee `empId`
    // called `empName` (both empty when none). Makes the session and opens its main window.
    // Throws when the main window cannot be made; the login then stays open.
    virtual void loggedIn(const QString &userName, const QString &empId, const QString &empName)
        = 0;

protected:
    SessionFlow() = default;
    SessionFlow(const SessionFlow &) = default;
    SessionFlow &operator=(const SessionFlow &) = default;
};

} // namespace tess
