#include "Error.h"

#include <QSqlError>

namespace tess {

Error::Error(QString text, QString code)
    : m_text(std::move(text))
    , m_code(std::move(code))
    , m_utf8(m_text.toUtf8())
{
}

DbError::DbError(QString text, QString code, Cause cause)
    : Error(std::move(text), std::move(code))
    , m_cause(cause)
{
}

ConnectionRefused::ConnectionRefused(const DbError &failure, QString reason)
    : DbError(failure.text(), failure.code(), failure.cause())
    , m_reason(std::move(reason))
{
}

DbError DbError::fromSql(const QSqlError &error, const QString &context)
{
    const QString code = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    // The PostgreSQL driver ends its text with the error code in parentheses, "()" when the
    // server sent none (a lost connection). The code travels apart, in code().
    const QString codeSuffix = QLatin1Char('(') + code + QLatin1Char(')');
    if (text.endsWith(codeSuffix))
        text = text.chopped(codeSuffix.size()).trimmed();
    text.replace(QLatin1String("\n\t"), QLatin1String("\n"));
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    if (text.isEmpty())
        text = context;
    return DbError(text, code);
}

} // namespace tess
