#include "TableRecord.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "RecordId.h"
#include "Schema.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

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
    QSqlQuery q = conn.run(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(r.m_table, r.m_keyColumn), { key });
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.m_columns << rec.fieldName(i);
    r.m_values.resize(r.m_columns.size());
    r.m_dirty.fill(false, r.m_columns.size());
    if (q.next()) {
        r.m_exists = true;
        for (int i = 0; i < r.m_columns.size(); ++i)
            r.m_values[i] = q.value(i);
    }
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

QVariant TableRecord::stored(const QString &column, const QVariant &value) const
{
    if (value.typeId() != QMetaType::QDate)
        return value;
    const QDate date = value.toDate();
    if (Schema::requireColumn(*m_def, column).kind == ColumnDef::Date)
        return m_conn->dialect().dateValue(date);
    return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
}

void TableRecord::setValue(const QString &column, const QVariant &value)
{
    const QString name = checkedColumn(column);
    int i = indexOf(name);
    if (i < 0) {
        m_columns << name;
        m_values << QVariant();
        m_dirty << false;
        i = m_columns.size() - 1;
    }
    m_values[i] = stored(name, value);
    m_dirty[i] = true;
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

void TableRecord::insert()
{
    QStringList cols;
    QVariantList params;
    QStringList marks;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty.at(i))
            continue;
        cols << m_columns.at(i);
        params << m_values.at(i);
        marks << QStringLiteral("?");
    }
    if (cols.isEmpty())
        throw DbError(QStringLiteral("新记录没有任何字段值"));
    m_conn->exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        params);
}

bool TableRecord::save()
{
    if (m_isNew) {
        const bool drawKey
            = indexOf(m_keyColumn) < 0 && Schema::keyColumn(*m_def).kind == ColumnDef::Id;
        if (!drawKey) {
            insert();
        } else {
            // Inside a transaction a refused statement may spoil the transaction (PostgreSQL):
            // each attempt runs in a savepoint that a refusal rolls back.
            const bool inTx = m_conn->inTransaction();
            for (int attempt = 1;; ++attempt) {
                setValue(m_keyColumn, nextRecordId());
                if (inTx)
                    m_conn->exec(QStringLiteral("SAVEPOINT tess_new_row"));
                try {
                    insert();
                    if (inTx)
                        m_conn->exec(QStringLiteral("RELEASE SAVEPOINT tess_new_row"));
                    break;
                } catch (const DbError &e) {
                    if (inTx)
                        m_conn->exec(QStringLiteral("ROLLBACK TO SAVEPOINT tess_new_row"));
                    // Only a clash on the key itself is worth another draw; any other unique
                    // index would refuse the next attempt just the same.
                    if (attempt >= kIdAttempts || !e.isUniqueViolation() || !keyTaken(key()))
                        throw;
                }
            }
        }
        m_exists = true;
        m_dirty.fill(false);
        return true;
    }
    if (!m_exists)
        return false;
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty.at(i))
            continue;
        sets << m_columns.at(i) + QStringLiteral(" = ?");
        params << m_values.at(i);
    }
    if (sets.isEmpty())
        return true;
    params << m_key;
    const int n = m_conn->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                   .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn),
        params);
    if (n <= 0) {
        m_exists = false;
        return false;
    }
    m_dirty.fill(false);
    return true;
}

bool TableRecord::remove()
{
    if (m_isNew)
        return false;
    const int n = m_conn->exec(
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn), { m_key });
    m_exists = false;
    return n > 0;
}

} // namespace tess
