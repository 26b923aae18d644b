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
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    if (text.isEmpty())
        text = context;
    return DbError(text, error.nativeErrorCode());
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
