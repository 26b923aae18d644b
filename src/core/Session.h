#pragma once

#include <QString>

#include <utility>

namespace tess {

class DbConn;

// One logged-in run of the program: the open connection and who logged in. The session
// controller makes it after a successful login and hands it to every window it opens
// (through the window registry's factories, as it does the settings); windows reach the
// database only through it. It lives until the user logs in again or the program ends,
// and every window that holds it is closed before that.
class Session
{
public:
    Session(DbConn &db, QString userName, QString empId = QString(), QString empName = QString())
        : m_db(&db)
        , m_userName(std::move(userName))
        , m_empId(std::move(empId))
        , m_empName(std::move(empName))
    {
    }

    DbConn &db() const { return *m_db; }
    // The user name as typed at login.
    const QString &userName() const { return m_userName; }
    // The logged-in user's employee; empty when the account has none.
    const QString &empId() const { return m_empId; }
    const QString &empName() const { return m_empName; }

private:
    DbConn *m_db;
    QString m_userName;
    QString m_empId;
    QString m_empName;
};

} // namespace tess
