#include "TableRecord.h"

#include "ChangeLog.h"
#include "ConflictError.h"
#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "RecordId.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace tess {

TableRecord::TableRecord(DbConn &conn, const QString &table)
    : m_conn(&conn)
    , m_def(&Schema::requireTable(table))
    , m_table(QLatin1String(m_def->name))
    , m_keyColumn(QLatin1String(Schema::keyColumn(*m_def).name))
{
}

TableRecord TableRecord::newRow(DbConn &conn, const QString &table)
{
    return TableRecord(conn, table);
}

TableRecord TableRecord::byKey(
    DbConn &conn, const QString &table, const QString &keyColumn, const QVariant &key)
{
    TableRecord r(conn, table);
    r.m_isNew = false;
    r.m_keyColumn = r.checkedColumn(keyColumn);
    r.m_key = key;
    conn.read(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(r.m_table, r.m_keyColumn),
        { key }, [&](QSqlQuery &q) {
            const QSqlRecord rec = q.record();
            r.m_columns.clear();
            for (int i = 0; i < rec.count(); ++i)
                r.m_columns << r.checkedColumn(rec.fieldName(i));
            r.m_values.fill(QVariant(), r.m_columns.size());
            r.m_dirty.fill(false, r.m_columns.size());
            if (q.next()) {
                r.m_exists = true;
                for (int i = 0; i < r.m_columns.size(); ++i)
                    r.m_values[i] = q.value(i);
            }
        });
    r.m_old = r.m_values;
    r.m_read = true;
    r.m_loaded = r.m_values;
    r.m_checked = r.m_exists;
    return r;
}

TableRecord TableRecord::asRead(DbConn &conn, const QString &table, const ColumnValues &row)
{
    TableRecord r(conn, table);
    r.m_isNew = false;
    for (const ColumnValue &v : row) {
        r.m_columns << r.checkedColumn(v.column);
        r.m_values << v.value;
        r.m_dirty << false;
    }
    const int k = r.indexOf(r.m_keyColumn);
    if (k < 0)
        throw Error(QCoreApplication::translate("TableRecord", "数据表 %1 的记录缺少主键 %2")
                        .arg(r.m_table, r.m_keyColumn));
    r.m_key = r.m_values.at(k);
    r.m_old = r.m_values;
    r.m_read = true;
    r.m_loaded = r.m_values;
    r.m_exists = true;
    r.m_checked = true;
    return r;
}

TableRecord TableRecord::forKey(DbConn &conn, const QString &table, const QVariant &key)
{
    TableRecord r(conn, table);
    r.m_isNew = false;
    r.m_exists = true;
    r.m_key = key;
    return r;
}

QString TableRecord::checkedColumn(const QString &column) const
{
    return QLatin1String(Schema::requireColumn(*m_def, column).name);
}

int TableRecord::indexOf(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant TableRecord::value(const QString &column) const
{
    const int i = indexOf(checkedColumn(column));
    return i < 0 ? QVariant() : m_values.at(i);
}

namespace {

// `value` as `column` of `def` stores it: a QDate as a date or as "yyyy-mm-dd" text.
QVariant storedValue(const DbConn &conn, const ColumnDef &column, const QVariant &value)
{
    if (value.typeId() != QMetaType::QDate)
        return value;
    const QDate date = value.toDate();
    if (column.kind == ColumnDef::Date)
        return conn.dialect().dateValue(date);
    return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
}

} // namespace

QVariant TableRecord::stored(const QString &column, const QVariant &value) const
{
    return storedValue(*m_conn, Schema::requireColumn(*m_def, column), value);
}

void TableRecord::setValue(const QString &column, const QVariant &value)
{
    const QString name = checkedColumn(column);
    int i = indexOf(name);
    if (i < 0) {
        m_columns << name;
        m_values << QVariant();
        m_old << QVariant();
        m_loaded << QVariant();
        m_dirty << false;
        i = m_columns.size() - 1;
    }
    m_values[i] = stored(name, value);
    m_dirty[i] = true;
}

QVariant TableRecord::loadedValue(const QString &column) const
{
    const int i = indexOf(checkedColumn(column));
    return i < 0 ? QVariant() : m_loaded.at(i);
}

void TableRecord::expect(const QString &column, const QVariant &value)
{
    if (m_isNew || !m_exists)
        return;
    const QString name = checkedColumn(column);
    int i = indexOf(name);
    if (i < 0) {
        // A row that was never read: from now on it is checked in the columns expected.
        m_columns << name;
        m_values << stored(name, value);
        m_old << QVariant();
        m_dirty << false;
        m_loaded << QVariant();
        i = m_columns.size() - 1;
        m_checked = true;
    }
    m_loaded[i] = stored(name, value);
}

void TableRecord::setValues(const ColumnValues &values)
{
    for (const ColumnValue &v : values)
        setValue(v.column, v.value);
}

QVariant TableRecord::key() const
{
    if (!m_isNew)
        return m_key;
    const int i = indexOf(m_keyColumn);
    return i < 0 ? QVariant() : m_values.at(i);
}

bool TableRecord::keyTaken(const QVariant &key)
{
    return m_conn
               ->scalar(
                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn),
                   { key })
               .toInt()
        > 0;
}

bool TableRecord::keyUsedBefore(const QVariant &key)
{
    // An employee's identifier drawn again after the employee was deleted (in the same
    // second) would make a desk still showing the deleted employee write to the new one, and
    // join both histories in the change log, which knows every employee by its identifier.
    if (m_table != QLatin1String("Employees"))
        return false;
    return m_conn
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EmpId = ?")
                            .arg(QLatin1String(Schema::kChangeLogTable)),
                   { key })
               .toInt()
        > 0;
}

void TableRecord::insert()
{
    QVariantList params;
    const QString sql = insertStatement(params);
    m_conn->exec(sql, params);
}

QString TableRecord::insertStatement(QVariantList &params) const
{
    QStringList cols;
    QStringList marks;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty.at(i))
            continue;
        cols << m_columns.at(i);
        params << m_values.at(i);
        marks << QStringLiteral("?");
    }
    if (cols.isEmpty())
        throw DbError(QCoreApplication::translate("TableRecord", "新记录没有任何字段值"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

bool TableRecord::save()
{
    // A row read whole writes itself and its entries in one statement, which needs no
    // transaction around it.
    if (m_isNew ? insertsAtOnce() : writesAtOnce())
        return m_isNew ? saveNew() : saveKeyed();
    // The write and its change-log entries commit together or not at all.
    std::optional<Transaction> tx;
    if (!m_conn->inTransaction())
        tx.emplace(*m_conn);
    const bool written = m_isNew ? saveNew() : saveKeyed();
    if (tx)
        tx->commit();
    return written;
}

bool TableRecord::saveNew()
{
    const bool drawKey
        = indexOf(m_keyColumn) < 0 && Schema::keyColumn(*m_def).kind == ColumnDef::Id;
    if (!drawKey) {
        insert();
    } else if (insertsAtOnce()) {
        // The row and its entries in one statement. A drawn identifier another row has
        // already inserts nothing (no error, which would spoil a caller's transaction) and
        // is drawn again; the last attempt reports the clash as the database does.
        for (int attempt = 1;; ++attempt) {
            setValue(m_keyColumn, nextRecordId());
            if (attempt < kIdAttempts && keyUsedBefore(key()))
                continue;
            QVariantList params;
            QString sql = insertStatement(params);
            if (attempt < kIdAttempts)
                sql += m_conn->dialect().keyClashSkipped(m_keyColumn);
            const QVector<QVariantList> entries = ChangeLog::entriesOf(*m_conn, *m_def,
                primaryKey(), employeeOf(), ChangeLog::Action::Insert, loggedChanges(true),
                loggedNames());
            if (ChangeLog::writeWith(*m_conn, sql, params, entries))
                break;
        }
        wroteLogged();
        m_exists = true;
        m_dirty.fill(false);
        return true;
    } else {
        // Inside a transaction a refused statement may spoil the transaction (PostgreSQL):
        // each attempt runs in a savepoint that a refusal rolls back.
        for (int attempt = 1;; ++attempt) {
            setValue(m_keyColumn, nextRecordId());
            if (attempt < kIdAttempts && keyUsedBefore(key()))
                continue;
            m_conn->exec(QStringLiteral("SAVEPOINT tess_new_row"));
            try {
                insert();
                m_conn->exec(QStringLiteral("RELEASE SAVEPOINT tess_new_row"));
                break;
            } catch (const DbError &e) {
                m_conn->exec(QStringLiteral("ROLLBACK TO SAVEPOINT tess_new_row"));
                // Only a clash on the key itself is worth another draw; any other unique
                // index would refuse the next attempt just the same.
                if (attempt >= kIdAttempts || !e.isUniqueViolation() || !keyTaken(key()))
                    throw;
            }
        }
    }
    logWritten(true);
    m_exists = true;
    m_dirty.fill(false);
    return true;
}

bool TableRecord::saveKeyed()
{
    if (!m_exists)
        return false;
    if (!readOldValues()) {
        m_exists = false;
        return false;
    }
    QStringList sets;
    QVariantList params;
    QVector<int> written;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty.at(i))
            continue;
        sets << m_columns.at(i) + QStringLiteral(" = ?");
        params << m_values.at(i);
        written << i;
    }
    if (sets.isEmpty())
        return true;
    params << m_key;
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn);
    if (m_checked)
        sql += unchangedCondition(written, params);
    if (writesAtOnce()) {
        // The old values are what was read, and the checked statement confirms the row still
        // holds them, so the entries are made first and go with the write: the row is
        // locked for that one statement (and the commit), not across further round trips.
        const QVector<QVariantList> entries = ChangeLog::entriesOf(*m_conn, *m_def,
            primaryKey(), employeeOf(), ChangeLog::Action::Update, loggedChanges(false),
            loggedNames());
        if (!ChangeLog::writeWith(*m_conn, sql, params, entries))
            return reportChange(written, false);
        wroteLogged();
    } else {
        const int n = m_conn->exec(sql, params);
        if (n <= 0) {
            if (m_checked)
                return reportChange(written, false);
            m_exists = false;
            return false;
        }
        logWritten(false);
    }
    for (int i : written)
        m_loaded[i] = m_values.at(i);
    m_dirty.fill(false);
    return true;
}

QString TableRecord::unchangedCondition(const QVector<int> &columns, QVariantList &params) const
{
    QString sql;
    for (int i : columns) {
        const ColumnDef::Kind kind = Schema::requireColumn(*m_def, m_columns.at(i)).kind;
        const bool textual = kind == ColumnDef::Text || kind == ColumnDef::LongText;
        sql += QStringLiteral(" AND ") + m_conn->dialect().sameValue(m_columns.at(i), textual);
        params << m_loaded.at(i);
    }
    return sql;
}

QVector<int> TableRecord::comparedColumns() const
{
    QVector<int> out;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (Schema::requireColumn(*m_def, m_columns.at(i)).kind != ColumnDef::Blob)
            out << i;
    }
    return out;
}

bool TableRecord::readNow(QVector<QVariant> *now)
{
    bool found = false;
    m_conn->read(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn),
        { m_key }, [&](QSqlQuery &q) {
            found = q.next();
            if (!found)
                return;
            const QSqlRecord rec = q.record();
            now->resize(m_columns.size());
            for (int i = 0; i < m_columns.size(); ++i)
                (*now)[i] = q.value(rec.indexOf(m_columns.at(i)));
        });
    return found;
}

bool TableRecord::reportChange(const QVector<int> &columns, bool deleting)
{
    QVector<QVariant> now;
    if (!readNow(&now)) {
        m_exists = false;
        return false;
    }
    QVector<FieldChange> changes;
    for (int i : columns) {
        if (sameStoredValue(m_loaded.at(i), now.at(i)))
            continue;
        const bool written = !deleting && m_dirty.at(i);
        const QVariant ours = written ? m_values.at(i) : m_loaded.at(i);
        // Where the other desk wrote what this save writes (the fill-in time of the same
        // minute), nothing is to be decided: the save sees them as one value, so the
        // question does not list it.
        if (written
            && ChangeLog::sameValue(Schema::requireColumn(*m_def, m_columns.at(i)), now.at(i), ours))
            continue;
        changes.push_back({ m_columns.at(i), m_loaded.at(i), now.at(i), ours });
    }
    throw ConflictError(m_table, m_key, changes);
}

bool TableRecord::take(const QStringList &unchanged)
{
    if (m_isNew)
        return false;
    if (!m_conn->inTransaction())
        throw DbError(QCoreApplication::translate("TableRecord", "只能在事务中锁定记录"));
    if (!m_exists)
        return false;
    QVector<int> columns;
    for (const QString &c : unchanged) {
        const int i = indexOf(checkedColumn(c));
        if (i >= 0 && m_checked)
            columns << i;
    }
    // The row's lock for updating on a server (which also keeps out the desks that only
    // hold() it); an embedded file is held whole from the transaction's begin. The row is
    // checked in the same statement.
    QVariantList params { m_key };
    const QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn)
        + unchangedCondition(columns, params) + m_conn->dialect().lockRowsClause();
    bool taken = false;
    m_conn->read(sql, params, [&](QSqlQuery &q) { taken = q.next(); });
    if (taken)
        return true;
    return reportChange(columns, true);
}

bool TableRecord::hold()
{
    if (m_isNew)
        return false;
    if (!m_conn->inTransaction())
        throw DbError(QCoreApplication::translate("TableRecord", "只能在事务中锁定记录"));
    if (!m_exists)
        return false;
    const QString sql = QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn)
        + m_conn->dialect().keepRowsClause();
    bool kept = false;
    m_conn->read(sql, { m_key }, [&](QSqlQuery &q) { kept = q.next(); });
    if (kept)
        return true;
    m_exists = false;
    return false;
}

bool TableRecord::reload(const ColumnValues &typed, ColumnValues *merged)
{
    QVector<QVariant> now;
    if (m_isNew || !readNow(&now)) {
        m_exists = false;
        return false;
    }
    if (merged) {
        merged->clear();
        for (const ColumnValue &v : typed) {
            const QString name = checkedColumn(v.column);
            const int i = indexOf(name);
            if (i < 0)
                continue;
            const QVariant ours = stored(name, v.value);
            const bool userChanged = !sameStoredValue(ours, m_loaded.at(i));
            const bool theyChanged = !sameStoredValue(now.at(i), m_loaded.at(i));
            merged->push_back({ v.column, userChanged && !theyChanged ? ours : now.at(i) });
        }
    }
    m_values = now;
    m_loaded = now;
    m_old = now;
    m_read = true;
    m_dirty.fill(false);
    m_exists = true;
    m_checked = true;
    return true;
}

bool TableRecord::readOldValues()
{
    // A row that byKey() read has its old values already.
    if (m_read)
        return true;
    QStringList wanted;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_dirty.at(i))
            wanted << m_columns.at(i);
    }
    // The employee a row belongs to names its entries, whether or not it changes.
    if (Schema::column(*m_def, QStringLiteral("EmpId")) && indexOf(QStringLiteral("EmpId")) < 0)
        wanted << QStringLiteral("EmpId");
    if (wanted.isEmpty())
        return true;
    QVariantList read;
    m_conn->read(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                     .arg(wanted.join(QStringLiteral(", ")), m_table, m_keyColumn,
                         m_conn->dialect().changeRowsClause()),
        { m_key }, [&](QSqlQuery &q) {
            read.clear();
            if (!q.next())
                return;
            for (int i = 0; i < wanted.size(); ++i)
                read << q.value(i);
        });
    if (read.isEmpty())
        return false;
    m_old.resize(m_columns.size());
    for (int i = 0; i < wanted.size(); ++i) {
        int at = indexOf(wanted.at(i));
        if (at < 0) {
            // Known from now on, unchanged: the employee column read for the entries.
            m_columns << wanted.at(i);
            m_values << read.at(i);
            m_old << read.at(i);
            m_loaded << read.at(i);
            m_dirty << false;
            continue;
        }
        m_old[at] = read.at(i);
    }
    return true;
}

QVariant TableRecord::primaryKey() const
{
    const int i = indexOf(QLatin1String(Schema::keyColumn(*m_def).name));
    if (i >= 0 && !m_values.at(i).isNull())
        return m_values.at(i);
    return m_key;
}

QVariant TableRecord::employeeOf() const
{
    if (qstrcmp(m_def->name, "Employees") == 0)
        return primaryKey();
    const int i = indexOf(QStringLiteral("EmpId"));
    return i < 0 ? QVariant() : m_values.at(i);
}

bool TableRecord::insertsAtOnce() const
{
    // Only a row whose identifier is drawn here, of a table no other unique index can refuse
    // it: then nothing but a clash of identifiers refuses it, which is drawn again.
    return m_isNew && indexOf(m_keyColumn) < 0
        && Schema::keyColumn(*m_def).kind == ColumnDef::Id && Schema::keyIsOnlyUnique(*m_def)
        && ChangeLog::writesWithEntries(*m_conn)
        && !m_conn->dialect().keyClashSkipped(m_keyColumn).isEmpty();
}

bool TableRecord::writesAtOnce() const
{
    if (!m_read || !m_exists || !m_checked || !ChangeLog::writesWithEntries(*m_conn))
        return false;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_dirty.at(i) && !sameStoredValue(m_old.at(i), m_loaded.at(i)))
            return false;
    }
    return true;
}

QVector<ChangeLog::ColumnChange> TableRecord::loggedChanges(bool inserted) const
{
    QVector<ChangeLog::ColumnChange> changes;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty.at(i))
            continue;
        changes.append({ &Schema::requireColumn(*m_def, m_columns.at(i)),
            inserted ? QVariant() : m_old.value(i), m_values.at(i) });
    }
    return changes;
}

ChangeLog::EmployeeNames TableRecord::loggedNames() const
{
    // An employee's own row that holds its badge and name gives them as written now.
    ChangeLog::EmployeeNames names;
    const int badge = indexOf(QStringLiteral("BadgeID"));
    const int name = indexOf(QStringLiteral("EmpName"));
    if (qstrcmp(m_def->name, "Employees") == 0 && badge >= 0 && name >= 0)
        names = { m_values.at(badge), m_values.at(name), true };
    return names;
}

void TableRecord::logWritten(bool inserted)
{
    ChangeLog::record(*m_conn, *m_def, primaryKey(), employeeOf(),
        inserted ? ChangeLog::Action::Insert : ChangeLog::Action::Update,
        loggedChanges(inserted), loggedNames());
    wroteLogged();
}

void TableRecord::wroteLogged()
{
    // A second save of this object compares with what this one wrote.
    m_old.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_dirty.at(i))
            m_old[i] = m_values.at(i);
    }
}

void TableRecord::insertAll(DbConn &conn, const QString &table, const QVector<ColumnValues> &rows)
{
    const TableDef &def = Schema::requireTable(table);
    const ColumnDef &keyDef = Schema::keyColumn(def);
    const bool isEmployee = qstrcmp(def.name, "Employees") == 0;
    std::optional<Transaction> tx;
    if (!conn.inTransaction())
        tx.emplace(conn);
    // Each row's columns as the schema names them, a column set twice holding its last value.
    struct Row
    {
        QVector<const ColumnDef *> columns;
        QVariantList values;
    };
    QVector<Row> stored;
    stored.reserve(rows.size());
    QHash<QString, const ColumnDef *> byName;
    for (const ColumnValues &values : rows) {
        Row r;
        for (const ColumnValue &v : values) {
            const ColumnDef *&c = byName[v.column];
            if (!c)
                c = &Schema::requireColumn(def, v.column);
            const qsizetype at = r.columns.indexOf(c);
            const QVariant value = storedValue(conn, *c, v.value);
            if (at >= 0) {
                r.values[at] = value;
            } else {
                r.columns << c;
                r.values << value;
            }
        }
        if (r.columns.isEmpty())
            throw DbError(QCoreApplication::translate("TableRecord", "新记录没有任何字段值"));
        if (!r.columns.contains(&keyDef))
            throw Error(QCoreApplication::translate("TableRecord", "数据表 %1 的记录缺少主键 %2")
                            .arg(QLatin1String(def.name), QLatin1String(keyDef.name)));
        stored.append(std::move(r));
    }
    // Rows of the same columns one after another go in one statement, within the bound
    // values every product takes in one statement.
    constexpr int kMaxValues = 2000;
    for (qsizetype from = 0; from < stored.size();) {
        const Row &first = stored.at(from);
        const int perRow = int(first.columns.size());
        qsizetype to = from + 1;
        while (to < stored.size() && stored.at(to).columns == first.columns
            && (to - from + 1) * perRow <= kMaxValues)
            ++to;
        QStringList names;
        for (const ColumnDef *c : first.columns)
            names << QLatin1String(c->name);
        const QString marks = QStringLiteral("(%1)").arg(
            QStringList(perRow, QStringLiteral("?")).join(QStringLiteral(", ")));
        QVariantList params;
        params.reserve(int((to - from) * perRow));
        for (qsizetype i = from; i < to; ++i)
            params << stored.at(i).values;
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(QLatin1String(def.name), names.join(QStringLiteral(", ")),
                                    QStringList(int(to - from), marks).join(QStringLiteral(", ")));
        if (conn.backend() == Backend::Sqlite) {
            // The rows go in the engine's bulk way, one statement prepared once for all of
            // them.
            QVector<QVariantList> group;
            group.reserve(int(to - from));
            for (qsizetype i = from; i < to; ++i)
                group.append(stored.at(i).values);
            conn.appendRows(QLatin1String(def.name), names, group);
        } else {
            conn.exec(sql, params);
        }
        from = to;
    }
    // The entries, as save() writes them for each row.
    QVector<ChangeLog::RowChange> changes;
    changes.reserve(stored.size());
    for (const Row &r : stored) {
        ChangeLog::RowChange change;
        QVariant badge, name;
        bool haveBadge = false, haveName = false;
        for (int i = 0; i < r.columns.size(); ++i) {
            const ColumnDef *c = r.columns.at(i);
            change.changes.append({ c, QVariant(), r.values.at(i) });
            if (c == &keyDef)
                change.key = r.values.at(i);
            if (qstrcmp(c->name, "EmpId") == 0 && !isEmployee)
                change.empId = r.values.at(i);
            if (qstrcmp(c->name, "BadgeID") == 0) {
                badge = r.values.at(i);
                haveBadge = true;
            } else if (qstrcmp(c->name, "EmpName") == 0) {
                name = r.values.at(i);
                haveName = true;
            }
        }
        if (isEmployee) {
            change.empId = change.key;
            if (haveBadge && haveName)
                change.names = { badge, name, true };
        }
        changes.append(std::move(change));
    }
    ChangeLog::recordAll(conn, def, ChangeLog::Action::Insert, changes);
    if (tx)
        tx->commit();
}

bool TableRecord::remove()
{
    if (m_isNew)
        return false;
    QVariantList params { m_key };
    const QVector<int> compared = m_checked ? comparedColumns() : QVector<int>();
    const QString condition
        = m_keyColumn + QStringLiteral(" = ?") + unchangedCondition(compared, params);
    if (removeWhere(*m_conn, m_table, condition, params) > 0) {
        m_exists = false;
        return true;
    }
    if (m_checked)
        return reportChange(compared, true);
    m_exists = false;
    return false;
}

int TableRecord::removeWhere(
    DbConn &conn, const QString &table, const QString &condition, const QVariantList &params)
{
    const TableDef &def = Schema::requireTable(table);
    const ColumnDef &keyDef = Schema::keyColumn(def);
    std::optional<Transaction> tx;
    if (!conn.inTransaction())
        tx.emplace(conn);
    // The deleted rows come back from the delete itself, so the log holds exactly what was
    // removed, however the condition was decided.
    struct Removed
    {
        QVariant key;
        QVariant emp;
        QVector<ChangeLog::ColumnChange> columns;
    };
    QVector<Removed> removed;
    {
        conn.read(conn.dialect().deleteReturningRows(QLatin1String(def.name), condition), params,
            [&](QSqlQuery &q) {
                removed.clear();
                const QSqlRecord rec = q.record();
                while (q.next()) {
                    Removed r;
                    for (int i = 0; i < rec.count(); ++i) {
                        const ColumnDef *c = Schema::column(def, rec.fieldName(i));
                        if (!c)
                            continue;
                        const QVariant v = q.value(i);
                        if (c == &keyDef)
                            r.key = v;
                        if (qstrcmp(c->name, "EmpId") == 0)
                            r.emp = v;
                        r.columns.append({ c, v, QVariant() });
                    }
                    if (qstrcmp(def.name, "Employees") == 0)
                        r.emp = r.key;
                    removed.append(r);
                }
            });
    }
    for (const Removed &r : removed)
        ChangeLog::record(conn, def, r.key, r.emp, ChangeLog::Action::Delete, r.columns);
    if (tx)
        tx->commit();
    return removed.size();
}

} // namespace tess
