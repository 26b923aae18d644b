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

} // namespace tess
