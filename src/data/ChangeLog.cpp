#include "ChangeLog.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "RowSet.h"
#include "Schema.h"
#include "TextValue.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace tess {
namespace ChangeLog {

namespace {

bool isSecret(const TableDef &table, const ColumnDef &column)
{
    return qstrcmp(table.name, "Users") == 0 && qstrcmp(column.name, "UserPwd") == 0;
}

bool isNumeric(const ColumnDef &column)
{
    return column.kind == ColumnDef::Float || column.kind == ColumnDef::SmallInt;
}

// A numeric column's value as the number it is, whether it came from the database or from a
// form as text.
QVariant asNumber(const QVariant &value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? QVariant(d) : value;
}

bool isEmpty(const ColumnDef &column, const QVariant &value)
{
    if (value.isNull())
        return true;
    if (column.kind == ColumnDef::Blob)
        return value.toByteArray().isEmpty();
    return textOf(value).isEmpty();
}

// At most this many entries go to the database in one statement (well below every
// product's limit on bound values).
constexpr int kEntriesPerStatement = 50;

} // namespace

QString actionText(Action action)
{
    switch (action) {
    case Action::Insert:
        return QStringLiteral("新增");
    case Action::Update:
        return QStringLiteral("修改");
    case Action::Delete:
        return QStringLiteral("删除");
    }
    return {};
}

ScopedUser::ScopedUser(DbConn &conn, const QString &name)
    : m_conn(conn)
    , m_before(conn.actingUser())
{
    conn.setActingUser(name);
}

ScopedUser::~ScopedUser()
{
    m_conn.setActingUser(m_before);
}

bool sameValue(const ColumnDef &column, const QVariant &oldValue, const QVariant &newValue)
{
    const bool oldEmpty = isEmpty(column, oldValue);
    const bool newEmpty = isEmpty(column, newValue);
    if (oldEmpty || newEmpty)
        return oldEmpty == newEmpty;
    if (column.kind == ColumnDef::Blob)
        return oldValue.toByteArray() == newValue.toByteArray();
    if (isNumeric(column)) {
        const QVariant a = asNumber(oldValue);
        const QVariant b = asNumber(newValue);
        if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
            return a.toDouble() == b.toDouble();
    }
    return textOf(oldValue) == textOf(newValue);
}

QString loggedValue(const TableDef &table, const ColumnDef &column, const QVariant &value,
    Action action, bool isNew)
{
    if (isEmpty(column, value))
        return {};
    if (isSecret(table, column)) {
        // Only that the new side was written; the old side of a password is never kept.
        if (!isNew)
            return {};
        return action == Action::Insert ? QStringLiteral("（已设置）")
                                        : QStringLiteral("（已更改）");
    }
    if (column.kind == ColumnDef::Blob) {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("%1 字节，SHA-256 %2")
            .arg(bytes.size())
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    if (isNumeric(column))
        return textOf(asNumber(value));
    return textOf(value);
}

void record(DbConn &conn, const TableDef &table, const QVariant &key, const QVariant &empId,
    Action action, const QVector<ColumnChange> &changes)
{
    if (!conn.inTransaction())
        throw DbError(QStringLiteral("修改记录必须与修改在同一事务中写入"));
    const QString time
        = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QString user = conn.actingUser();
    const QString tableName = QLatin1String(table.name);
    const QString keyText = textOf(key);
    const QString actionName = actionText(action);
    const QVariant none(QMetaType(QMetaType::QString));
    const QVariant emp = textOf(empId).isEmpty() ? none : QVariant(textOf(empId));

    QVariantList params;
    int entries = 0;
    const auto flush = [&] {
        if (entries == 0)
            return;
        QStringList rows;
        rows.reserve(entries);
        for (int i = 0; i < entries; ++i)
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        conn.exec(QStringLiteral("INSERT INTO %1 (ChangeTime, UserName, TableName, RecordKey, "
                                 "EmpId, Action, ColumnName, OldValue, NewValue) VALUES %2")
                      .arg(QLatin1String(Schema::kChangeLogTable), rows.join(QStringLiteral(", "))),
            params);
        params.clear();
        entries = 0;
    };
    for (const ColumnChange &c : changes) {
        const ColumnDef &column = *c.column;
        if (action == Action::Update) {
            if (isSecret(table, column) ? c.oldValue == c.newValue
                                        : sameValue(column, c.oldValue, c.newValue))
                continue;
        } else if (isEmpty(column, action == Action::Insert ? c.newValue : c.oldValue)) {
            continue;
        } else if (action == Action::Delete && isSecret(table, column)) {
            continue; // nothing of a password is kept, not even that there was one
        }
        const QString oldText = loggedValue(table, column, c.oldValue, action, false);
        const QString newText = loggedValue(table, column, c.newValue, action, true);
        params << time << user << tableName << keyText << emp << actionName
               << QString::fromLatin1(column.name)
               << (action == Action::Insert || oldText.isEmpty() ? none : QVariant(oldText))
               << (action == Action::Delete || newText.isEmpty() ? none : QVariant(newText));
        if (++entries == kEntriesPerStatement)
            flush();
    }
    flush();
}

void recordEvent(DbConn &conn, const Event &event)
{
    if (!conn.inTransaction())
        throw DbError(QStringLiteral("修改记录必须与修改在同一事务中写入"));
    const QVariant none(QMetaType(QMetaType::QString));
    const auto cut = [&](const QString &text, int width) {
        return text.isEmpty() ? none : QVariant(text.left(width));
    };
    conn.exec(QStringLiteral("INSERT INTO %1 (ChangeTime, UserName, TableName, RecordKey, "
                             "EmpId, Action, ColumnName, OldValue, NewValue) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(QLatin1String(Schema::kChangeLogTable)),
        { event.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
            cut(event.user, 20), event.table, cut(event.key, 20), none, event.action, none, none,
            event.text.isEmpty() ? none : QVariant(event.text) });
}

void list(DbConn &conn, const Filter &filter, RowSet &rows, int limit)
{
    QStringList where;
    QVariantList params;
    const QString employee = filter.employee.trimmed();
    if (!employee.isEmpty()) {
        where << QStringLiteral(
            "l.EmpId IN (SELECT EmpId FROM Employees WHERE BadgeID = ? OR EmpName = ?)");
        params << employee << employee;
    }
    if (!filter.empId.isEmpty()) {
        where << QStringLiteral("l.EmpId = ?");
        params << filter.empId;
    }
    if (!filter.user.trimmed().isEmpty()) {
        where << QStringLiteral("l.UserName = ?");
        params << filter.user.trimmed();
    }
    if (!filter.table.isEmpty()) {
        where << QStringLiteral("l.TableName = ?");
        params << QString::fromLatin1(Schema::requireTable(filter.table).name);
    }
    // The dates are the user's; the entries' times are UTC.
    const auto utc = [](const QDate &day) {
        return QDateTime(day, QTime(0, 0), Qt::LocalTime)
            .toUTC()
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    };
    if (filter.from.isValid()) {
        where << QStringLiteral("l.ChangeTime >= ?");
        params << utc(filter.from);
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("l.ChangeTime < ?");
        params << utc(filter.to.addDays(1));
    }
    params << limit;
    rows.open(conn,
        conn.dialect().firstRows(
            QStringLiteral("SELECT l.ChangeTime AS \"时间\", l.UserName AS \"用户\", "
                           "l.TableName AS \"数据表\", l.RecordKey AS \"记录\", "
                           "e.BadgeID AS \"工号\", e.EmpName AS \"姓名\", l.Action AS \"操作\", "
                           "l.ColumnName AS \"字段\", l.OldValue AS \"原值\", "
                           "l.NewValue AS \"新值\" "
                           "FROM %1 l LEFT JOIN Employees e ON e.EmpId = l.EmpId%2 "
                           "ORDER BY l.ID DESC")
                .arg(QLatin1String(Schema::kChangeLogTable),
                    where.isEmpty()
                        ? QString()
                        : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
            QStringLiteral("?")),
        params);
}

} // namespace ChangeLog
} // namespace tess
