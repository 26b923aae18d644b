/*
 * Converts between QDate and the year-month-day text used in statements, checking the form first
 * and the calendar second.
 */
#include "SqlDate.h"

#include "Error.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace tess {

QDate parseSqlDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (m.hasMatch()) {
        // "0000-1-1" fits the pattern but is refused here, as QDate has no year 0; both failures
        // end in the same DbError.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return d;
    }
    throw DbError(
        QCoreApplication::translate("SqlDate", "从字符串转换日期时失败：“%1”不是有效的日期")
            .arg(text));
}

QString shortDateText(const QDate &date)
{
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

} // namespace tess
