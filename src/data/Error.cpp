#include "Error.h"

#include <QSqlError>

namespace tess {

Error::Error(QString text, QString code)
    : m_text(std::move(text))
    , m_code(std::move(code))
    , m_utf8(m_text.toUtf8())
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

bool DbError::isUniqueViolation() const
{
    const QString &c = code();
    if (c == QLatin1String("23505"))
        return true;
    // SQLITE_CONSTRAINT_PRIMARYKEY and SQLITE_CONSTRAINT_UNIQUE as extended codes; the plain
    // SQLITE_CONSTRAINT covers NOT NULL and CHECK too, so its text decides.
    if (c == QLatin1String("1555") || c == QLatin1String("2067"))
        return true;
    return c == QLatin1String("19") && text().contains(QLatin1String("UNIQUE constraint failed"));
}

} // namespace tess
