#include "ChangeLog.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "LogChain.h"
#include "RowSet.h"
#include "Schema.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlQuery>

#include <optional>
#include <utility>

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

// The badge number and name an entry keeps of its employee: an employee's own row gives
// them from the change where it holds them (what was written, or what a delete removed),
// else they are read from the register inside the change's transaction (after the write,
// before an employee's own row is deleted with its dependent rows).
struct Named
{
    QVariant badge;
    QVariant name;
};

Named employeeNamed(DbConn &conn, const TableDef &table, const QVariant &empId, Action action,
    const QVector<ColumnChange> &changes, const EmployeeNames &known)
{
    const QVariant none(QMetaType(QMetaType::QString));
    Named out { none, none };
    if (textOf(empId).isEmpty())
        return out;
    if (known.known) {
        if (!textOf(known.badge).isEmpty())
            out.badge = textOf(known.badge);
        if (!textOf(known.name).isEmpty())
            out.name = textOf(known.name);
        return out;
    }
    bool haveBadge = false;
    bool haveName = false;
    if (qstrcmp(table.name, "Employees") == 0) {
        for (const ColumnChange &c : changes) {
            const QVariant &v = action == Action::Delete ? c.oldValue : c.newValue;
            const QVariant text = textOf(v).isEmpty() ? none : QVariant(textOf(v));
            if (qstrcmp(c.column->name, "BadgeID") == 0) {
                out.badge = text;
                haveBadge = true;
            } else if (qstrcmp(c.column->name, "EmpName") == 0) {
                out.name = text;
                haveName = true;
            }
        }
    }
    if (haveBadge && haveName)
        return out;
    // A statement kept prepared: one round trip for every change of an employee's rows.
    conn.read(QStringLiteral("SELECT BadgeID, EmpName FROM Employees WHERE EmpId = ?"),
        { textOf(empId) }, [&](QSqlQuery &q) {
            if (!q.next())
                return;
            if (!haveBadge && !textOf(q.value(0)).isEmpty())
                out.badge = textOf(q.value(0));
            if (!haveName && !textOf(q.value(1)).isEmpty())
                out.name = textOf(q.value(1));
        });
    return out;
}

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

QString shownText(const QString &stored)
{
    static const char *const kWords[] = {
        QT_TRANSLATE_NOOP("ChangeLog", "新增"),
        QT_TRANSLATE_NOOP("ChangeLog", "修改"),
        QT_TRANSLATE_NOOP("ChangeLog", "删除"),
        QT_TRANSLATE_NOOP("ChangeLog", "登录失败"),
        QT_TRANSLATE_NOOP("ChangeLog", "解除锁定"),
        QT_TRANSLATE_NOOP("ChangeLog", "恢复备份"),
        QT_TRANSLATE_NOOP("ChangeLog", "（已设置）"),
        QT_TRANSLATE_NOOP("ChangeLog", "（已更改）"),
    };
    for (const char *word : kWords) {
        if (stored == QString::fromUtf8(word))
            return QCoreApplication::translate("ChangeLog", word);
    }
    return stored;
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

namespace {

const QString &insertColumns()
{
    static const QString columns = QStringLiteral("INSERT INTO %1 (%2, %3)")
                                       .arg(QLatin1String(Schema::kChangeLogTable),
                                           LogChain::contentColumns().join(QStringLiteral(", ")),
                                           QLatin1String(LogChain::kHashColumn));
    return columns;
}

// "INSERT INTO ChangeLog (…) VALUES (…), (…)" for `rows` entries with their hashes.
QString insertValues(int rows)
{
    QStringList marks;
    marks.reserve(rows);
    for (int i = 0; i < rows; ++i)
        marks << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return insertColumns() + QStringLiteral(" VALUES ") + marks.join(QStringLiteral(", "));
}

// "INSERT INTO ChangeLogPending (…) VALUES (…), (…)" for `rows` entries without hashes.
QString insertPending(int rows)
{
    static const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                                    .arg(QLatin1String(Schema::kPendingLogTable),
                                        LogChain::contentColumns().join(QStringLiteral(", ")));
    static const QString one = QLatin1Char('(')
        + QStringList(int(LogChain::contentColumns().size()), QStringLiteral("?"))
              .join(QStringLiteral(", "))
        + QLatin1Char(')');
    return head + QStringList(rows, one).join(QStringLiteral(", "));
}

// Waits for the log's lock, so that the entries go on from the newest one, which no other
// writer may add to until this transaction ends; the entries committed as pending before go
// on the chain first, in their order.
void takeLock(DbConn &conn)
{
    const QString lock = conn.dialect().appendLockStatement(QLatin1String(Schema::kChangeLogTable));
    if (lock.isEmpty())
        return;
    conn.run(lock);
    LogChain::linkPending(conn, true);
}

// The content of the entries of one change of one row (contentColumns(), in order).
void collect(DbConn &conn, const TableDef &table, const QVariant &key, const QVariant &empId,
    Action action, const QVector<ColumnChange> &changes, const EmployeeNames &names,
    const QString &time, QVector<QVariantList> &out)
{
    const QString user = conn.actingUser();
    const QString tableName = QLatin1String(table.name);
    const QString keyText = textOf(key);
    const QString actionName = actionText(action);
    const QVariant none(QMetaType(QMetaType::QString));
    const QVariant emp = textOf(empId).isEmpty() ? none : QVariant(textOf(empId));
    std::optional<Named> named;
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
        // Read once, and only for a change that writes an entry.
        if (!named)
            named = employeeNamed(conn, table, empId, action, changes, names);
        // With room for the hash the writer adds after the content.
        QVariantList entry;
        entry.reserve(LogChain::contentColumns().size() + 1);
        entry << time << user << tableName << keyText << emp << actionName
              << QString::fromLatin1(column.name)
              << (action == Action::Insert || oldText.isEmpty() ? none : QVariant(oldText))
              << (action == Action::Delete || newText.isEmpty() ? none : QVariant(newText))
              << named->badge << named->name;
        out.append(std::move(entry));
    }
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Writes `entries` onto the chain after the entry whose hash is `previous`, each with its hash
// computed here, in statements of many entries; the caller holds the log.
void chainOnto(DbConn &conn, QString previous, const QVector<QVariantList> &entries)
{
    for (qsizetype at = 0; at < entries.size(); at += kEntriesPerStatement) {
        const int rows = int(std::min<qsizetype>(kEntriesPerStatement, entries.size() - at));
        QVariantList params;
        for (int i = 0; i < rows; ++i) {
            previous = LogChain::hash(previous, entries.at(at + i));
            params << entries.at(at + i) << previous;
        }
        conn.exec(insertValues(rows), params);
    }
}

// Writes `entries` with hashes computed here from the newest entry's, read once, in the
// connection's bulk way: for many entries at once (an import).
void writeHashed(DbConn &conn, QVector<QVariantList> &entries)
{
    if (entries.isEmpty())
        return;
    takeLock(conn);
    QString previous = LogChain::head(conn);
    // Each entry's content followed by its hash.
    for (QVariantList &content : entries) {
        previous = LogChain::hash(previous, content);
        content << previous;
    }
    conn.appendRows(QLatin1String(Schema::kChangeLogTable),
        LogChain::contentColumns() + QStringList { QLatin1String(LogChain::kHashColumn) },
        entries);
}

// Once the open transaction has committed, its pending entries go onto the chain (by this
// desk, or by whichever desk is linking then).
void linkAfterCommit(DbConn &conn)
{
    DbConn *const c = &conn;
    conn.afterCommit("ChangeLog::link", [c] { LogChain::linkCommitted(*c); });
}

// The linker's call without waiting: the entries it moved (−1 when another desk holds the
// log, which then stays unheld) and the newest entry's hash.
std::pair<qint64, QString> linkWithoutWaiting(DbConn &conn)
{
    qint64 moved = -1;
    QString previous;
    conn.read(conn.dialect().linkPendingStatement(
                  QLatin1String(Schema::kChangeLogTable), false, false),
        {}, [&](QSqlQuery &q) {
            if (q.next()) {
                moved = q.value(0).toLongLong();
                previous = q.value(1).toString();
            }
        });
    return { moved, previous };
}

// Writes the entries of one change. On a server, when no other desk holds the log and no
// entry is left pending, they go onto the chain at once (the log then held to the commit);
// otherwise they are added as pending, without waiting for anyone, and put on the chain once
// the transaction has committed (by this desk, or by whichever desk is linking then).
// Elsewhere the newest entry's hash is read and the entries are written in the connection's
// bulk way (on an embedded file one statement the engine keeps prepared).
void writeChained(DbConn &conn, const QVector<QVariantList> &entries)
{
    if (entries.isEmpty())
        return;
    if (!conn.dialect().writesPendingLog()) {
        QVector<QVariantList> hashed = entries;
        writeHashed(conn, hashed);
        return;
    }
    if (!conn.entriesPending()) {
        const auto [moved, previous] = linkWithoutWaiting(conn);
        if (moved >= 0 && moved < Dialect::kLinkBatch) {
            chainOnto(conn, previous, entries);
            return;
        }
    }
    for (qsizetype at = 0; at < entries.size(); at += kEntriesPerStatement) {
        const int rows = int(std::min<qsizetype>(kEntriesPerStatement, entries.size() - at));
        QVariantList params;
        for (int i = 0; i < rows; ++i)
            params << entries.at(at + i);
        conn.exec(insertPending(rows), params);
    }
    linkAfterCommit(conn);
}

void requireTransaction(const DbConn &conn)
{
    if (!conn.inTransaction())
        throw DbError(QCoreApplication::translate("ChangeLog", "修改记录必须与修改在同一事务中写入"));
}

} // namespace

void record(DbConn &conn, const TableDef &table, const QVariant &key, const QVariant &empId,
    Action action, const QVector<ColumnChange> &changes, const EmployeeNames &names)
{
    requireTransaction(conn);
    QVector<QVariantList> entries;
    collect(conn, table, key, empId, action, changes, names, now(), entries);
    writeChained(conn, entries);
}

QVector<QVariantList> entriesOf(DbConn &conn, const TableDef &table, const QVariant &key,
    const QVariant &empId, Action action, const QVector<ColumnChange> &changes,
    const EmployeeNames &names)
{
    QVector<QVariantList> entries;
    collect(conn, table, key, empId, action, changes, names, now(), entries);
    return entries;
}

bool writesWithEntries(const DbConn &conn)
{
    return conn.dialect().writesPendingLog()
        && !conn.dialect()
                .writeWithPendingStatement(QStringLiteral("UPDATE t SET c = 1"),
                    QLatin1String(Schema::kPendingLogTable), LogChain::contentColumns(), 1)
                .isEmpty();
}

bool writeWith(DbConn &conn, const QString &write, const QVariantList &params,
    const QVector<QVariantList> &entries)
{
    if (entries.isEmpty())
        return conn.exec(write, params) > 0;
    const QString sql = conn.dialect().writeWithPendingStatement(write,
        QLatin1String(Schema::kPendingLogTable), LogChain::contentColumns(), int(entries.size()));
    if (sql.isEmpty()) {
        // The write first and its entries after it, in one transaction.
        std::optional<Transaction> tx;
        if (!conn.inTransaction())
            tx.emplace(conn);
        if (conn.exec(write, params) <= 0)
            return false;
        writeChained(conn, entries);
        if (tx)
            tx->commit();
        return true;
    }
    QVariantList all = params;
    for (const QVariantList &entry : entries)
        all << entry;
    if (!conn.inTransaction() && !conn.logContended()) {
        // The log was free at this desk's last write (a desk alone, a quiet office): it is
        // taken without waiting, and the entries go onto the chain in the write's own
        // statement, which spares the linker's work after the commit. Found held by another
        // desk, or with entries waiting, the desk writes as a busy office does from now on
        // (pending entries, the log never taken before a row that may keep it waiting).
        Transaction tx(conn);
        auto [moved, previous] = linkWithoutWaiting(conn);
        if (moved != 0)
            conn.setLogContended(true);
        bool written = false;
        if (moved >= 0 && moved < Dialect::kLinkBatch) {
            QVariantList chained = params;
            for (const QVariantList &entry : entries) {
                previous = LogChain::hash(previous, entry);
                chained << entry << previous;
            }
            written = conn.exec(conn.dialect().writeWithPendingStatement(write,
                                    QLatin1String(Schema::kChangeLogTable),
                                    LogChain::contentColumns()
                                        + QStringList { QLatin1String(LogChain::kHashColumn) },
                                    int(entries.size())),
                          chained)
                > 0;
        } else {
            written = conn.exec(sql, all) > 0;
            if (written)
                linkAfterCommit(conn);
        }
        tx.commit();
        return written;
    }
    if (conn.exec(sql, all) <= 0)
        return false;
    if (conn.inTransaction()) {
        linkAfterCommit(conn);
    } else {
        try {
            // Only this desk's own entries moved: the office is quiet again.
            const qint64 moved = LogChain::linkCommitted(conn);
            conn.setLogContended(moved < 0 || moved > entries.size());
        } catch (const Error &) {
            // Committed is committed: the entries wait for the next linker.
        }
    }
    return true;
}

PendingEntries::PendingEntries(DbConn &conn)
    : m_conn(conn)
    , m_before(conn.entriesPending())
{
    conn.setEntriesPending(true);
}

PendingEntries::~PendingEntries()
{
    m_conn.setEntriesPending(m_before);
}

void recordAll(DbConn &conn, const TableDef &table, Action action, const QVector<RowChange> &rows)
{
    requireTransaction(conn);
    const QString time = now();
    QVector<QVariantList> entries;
    for (const RowChange &r : rows)
        collect(conn, table, r.key, r.empId, action, r.changes, r.names, time, entries);
    writeHashed(conn, entries);
}

void recordEvent(DbConn &conn, const Event &event)
{
    if (!conn.inTransaction())
        throw DbError(
            QCoreApplication::translate("ChangeLog", "修改记录必须与修改在同一事务中写入"));
    const QVariant none(QMetaType(QMetaType::QString));
    const auto cut = [&](const QString &text, int width) {
        return text.isEmpty() ? none : QVariant(text.left(width));
    };
    // The entry goes on the chain from the newest one, which no other desk may add to until
    // this transaction ends.
    takeLock(conn);
    const QVariantList content { event.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
        cut(event.user, 20), event.table, cut(event.key, 20), none, event.action, none, none,
        event.text.isEmpty() ? none : QVariant(event.text), none, none };
    QVariantList params = content;
    params << LogChain::hash(LogChain::head(conn), content);
    conn.exec(QStringLiteral("INSERT INTO %1 (ChangeTime, UserName, TableName, RecordKey, "
                             "EmpId, Action, ColumnName, OldValue, NewValue, BadgeID, EmpName, "
                             "%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(QLatin1String(Schema::kChangeLogTable), QLatin1String(LogChain::kHashColumn)),
        params);
}

void list(DbConn &conn, const Filter &filter, RowSet &rows, int limit)
{
    // Changes committed until now are listed with the rest, unless a desk is putting them on
    // the chain this moment (then they show at the next look).
    LogChain::linkPending(conn, false, !conn.inTransaction());
    QStringList where;
    QVariantList params;
    const QString employee = filter.employee.trimmed();
    if (!employee.isEmpty()) {
        // The entries of every employee whose badge or name it is: as the register holds it
        // now, or as the log's entries of the employee's own row hold it (its insert, a change
        // of either, its delete; so also what an entry of the employee kept then, and the
        // badge and name of entries written before entries kept them). The employees are
        // found first, one look-up by index each, so that the entries are then read by the
        // employee's index.
        const Dialect &d = conn.dialect();
        const QString logged = QStringLiteral("SELECT EmpId FROM %1 WHERE %2 AND %3 = %4")
                                   .arg(QLatin1String(Schema::kChangeLogTable),
                                       Schema::changeLogNameEntries(d), QStringLiteral("%1"),
                                       Schema::changeLogNameKey(d, QStringLiteral("?")));
        QSqlQuery found = conn.run(
            QStringLiteral("SELECT EmpId FROM Employees WHERE BadgeID = ? "
                           "UNION SELECT EmpId FROM Employees WHERE EmpName = ? UNION ")
                + logged.arg(Schema::changeLogNameKey(d, QStringLiteral("NewValue")))
                + QStringLiteral(" UNION ")
                + logged.arg(Schema::changeLogNameKey(d, QStringLiteral("OldValue"))),
            { employee, employee, employee, employee });
        QStringList marks;
        while (found.next()) {
            if (found.value(0).isNull())
                continue;
            marks << QStringLiteral("?");
            params << found.value(0).toString();
        }
        where << (marks.isEmpty()
                ? QStringLiteral("1 = 0")
                : QStringLiteral("l.EmpId IN (%1)").arg(marks.join(QStringLiteral(", "))));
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
    // The badge and name the entry kept; for an entry written before entries kept them, the
    // employee's in the register, else the last the log holds of a deleted employee.
    const auto named = [&conn](const char *column) {
        const QString logged = conn.dialect().firstRows(
            QStringLiteral("SELECT COALESCE(h.NewValue, h.OldValue) FROM %2 h "
                           "WHERE h.EmpId = l.EmpId AND h.TableName = 'Employees' "
                           "AND h.ColumnName = '%1' "
                           "AND COALESCE(h.NewValue, h.OldValue) IS NOT NULL ORDER BY h.ID DESC")
                .arg(QLatin1String(column), QLatin1String(Schema::kChangeLogTable)),
            QStringLiteral("1"));
        return QStringLiteral("COALESCE(l.%1, e.%1, (%2))").arg(QLatin1String(column), logged);
    };
    rows.open(conn,
        conn.dialect().firstRows(
            QStringLiteral("SELECT l.ChangeTime AS \"时间\", l.UserName AS \"用户\", "
                           "l.TableName AS \"数据表\", l.RecordKey AS \"记录\", "
                           "%3 AS \"工号\", %4 AS \"姓名\", l.Action AS \"操作\", "
                           "l.ColumnName AS \"字段\", l.OldValue AS \"原值\", "
                           "l.NewValue AS \"新值\" "
                           "FROM %1 l LEFT JOIN Employees e ON e.EmpId = l.EmpId%2 "
                           "ORDER BY l.ID DESC")
                .arg(QLatin1String(Schema::kChangeLogTable),
                    where.isEmpty()
                        ? QString()
                        : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                    named("BadgeID"), named("EmpName")),
            QStringLiteral("?")),
        params);
}

QString loggedEmployee(DbConn &conn, const QString &empId)
{
    QSqlQuery q = conn.run(conn.dialect().firstRows(
                               QStringLiteral("SELECT BadgeID, EmpName FROM %1 WHERE EmpId = ? "
                                              "AND (BadgeID IS NOT NULL OR EmpName IS NOT NULL) "
                                              "ORDER BY ID DESC")
                                   .arg(QLatin1String(Schema::kChangeLogTable)),
                               QStringLiteral("1")),
        { empId });
    if (!q.next())
        return {};
    return QStringLiteral("%1 %2").arg(textOf(q.value(0)), textOf(q.value(1))).trimmed();
}

} // namespace ChangeLog
} // namespace tess
