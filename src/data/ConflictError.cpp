/*
 * Turns the fields that two desks changed at once into the text a user reads, and decides when two
 * stored values count as equal. The constructor gets its message from conflictText(), which sets a
 * fixed first line above the lines of describe(), and describe() renders both sides with shown().
 * That message is built without a connection, so a reference stands in it as its raw identifier;
 * calling describe() with a connection gives the names.
 */
#include "ConflictError.h"

#include "DbConn.h"
#include "Fields.h"
#include "Schema.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QDate>

namespace tess {

namespace {

// A value as the question shows it: the text, quoted, cut short when long; no stored
// bytes and no password digest are shown; with `conn`, a reference as the name it refers to.
QString shown(const QString &table, const QString &column, const QVariant &value, DbConn *conn)
{
    if (value.isNull())
        return QCoreApplication::translate("ConflictError", "（空）");
    if (conn) {
        const QString name = Fields::referenceName(*conn, table, column, value);
        if (!name.isNull())
            return QCoreApplication::translate("ConflictError", "“%1”").arg(name);
    }
    if (value.typeId() == QMetaType::QByteArray)
        return QCoreApplication::translate("ConflictError", "（图片数据）");
    // The column is recognised by name, in any letter case, since its type does not tell it from
    // ordinary text; this must come before the text is built.
    if (table.compare(QLatin1String("Users"), Qt::CaseInsensitive) == 0
        && column.compare(QLatin1String("UserPwd"), Qt::CaseInsensitive) == 0)
        return QCoreApplication::translate("ConflictError", "（已更改）");
    constexpr int kShownLength = 40;
    QString text = textOf(value);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A text of 41 characters is shown as its first 40 and the ellipsis; one of exactly 40 stays
    // whole.
    if (text.size() > kShownLength)
        text = text.left(kShownLength) + QStringLiteral("…");
    return QCoreApplication::translate("ConflictError", "“%1”").arg(text);
}

QString conflictText(const QString &table, const QVector<FieldChange> &changes)
{
    QStringList lines { QCoreApplication::translate(
        "ConflictError", "该记录已被其他用户修改，本次修改没有保存。") };
    lines += ConflictError::describe(table, changes);
    return lines.join(QLatin1Char('\n'));
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

// The base is built before the members, so conflictText() reads `table` and `changes` before they
// are moved from.
ConflictError::ConflictError(QString table, QVariant key, QVector<FieldChange> changes)
    : DbError(conflictText(table, changes))
    , m_table(std::move(table))
    , m_key(std::move(key))
    , m_changes(std::move(changes))
{
}

QStringList ConflictError::describe(
    const QString &table, const QVector<FieldChange> &changes, DbConn *conn)
{
    QStringList lines;
    for (const FieldChange &c : changes) {
        // One arg() call with three texts fills the places in a single pass, so a "%2" inside a
        // user's value is left as it is.
        lines << QCoreApplication::translate("ConflictError", "%1：其他用户改为%2，您的是%3")
                     .arg(columnCaption(table, c.column), shown(table, c.column, c.theirs, conn),
                         shown(table, c.column, c.ours, conn));
    }
    return lines;
}

QString columnCaption(const QString &table, const QString &column)
{
    return Fields::caption(table, column);
}

bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Only when both sides are numbers: 5 equals 5.0. A number beside a text is compared as text
    // below, so 1 equals "1" but not "1.0".
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    // One date is enough: a text such as "2024-03-05" on the other side is read as a date first.
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

} // namespace tess
