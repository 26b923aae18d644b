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
    using Error::Error;
    static DbError fromSql(const QSqlError &error, const QString &context = {});

    // Whether a unique index or the primary key refused the statement (PostgreSQL's
    // SQLSTATE 23505, SQLite's unique and primary-key constraint codes).
    bool isUniqueViolation() const;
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
