#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

class QSqlError;

namespace tess {

// A failure reported by the core library: what went wrong, in words a user can read, and
// the native code of the component that failed (a database driver's error code, an errno).
// Windows catch it and show text(); the core never shows anything itself.
class Error : public std::exception
{
public:
    explicit Error(QString text, QString code = {});

    const QString &text() const { return m_text; }
    const QString &code() const { return m_code; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QString m_code;
    QByteArray m_utf8;
};

// A failure of the database or its driver.
class DbError : public Error
{
public:
    // What kind of refusal it was, as far as the program tells them apart. The connection's
    // dialect decides it from the product's own codes (Dialect::failure); an error made
    // anywhere else is Other.
    enum class Cause { Other, UniqueViolation, ConnectionLost };

    explicit DbError(QString text, QString code = {}, Cause cause = Cause::Other);
    static DbError fromSql(const QSqlError &error, const QString &context = {});

    Cause cause() const { return m_cause; }
    // Whether a unique index or the primary key refused the statement.
    bool isUniqueViolation() const { return m_cause == Cause::UniqueViolation; }
    // Whether the server ended the session or the connection to it broke.
    bool isConnectionLost() const { return m_cause == Cause::ConnectionLost; }

private:
    Cause m_cause;
};

// A connection that could not be made. text() is the driver's account; reason() is the cause
// in the user's words, one line, when the dialect recognised it ("密码错误", "无法连接到服务器
// …"), and never holds the password.
class ConnectionRefused : public DbError
{
public:
    ConnectionRefused(const DbError &failure, QString reason);
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// A database the program reached but must not use as it is (its tables are of a version
// this program does not work with). Its text says what to do; where other connection
// failures are summed up in one message, this one is shown in its own words.
class RefusedDatabase : public DbError
{
public:
    using DbError::DbError;
};

} // namespace tess
