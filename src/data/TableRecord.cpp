#include "TableRecord.h"

#include "DbConn.h"
#include "Error.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace tess {

TableRecord::TableRecord(DbConn &conn, QString table)
    : m_conn(&conn)
    , m_table(std::move(table))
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
    r.m_keyColumn = keyColumn;
    r.m_key = key;
    QSqlQuery q
        = conn.run(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn), { key });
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
    const int i = indexOf(column);
    return i < 0 ? QVariant() : m_values.at(i);
}

void TableRecord::setValue(const QString &column, const QVariant &value)
{
    int i = indexOf(column);
    if (i < 0) {
        if (!m_isNew)
            throw DbError(QStringLiteral("表 %1 中没有列 %2").arg(m_table, column));
        m_columns << column;
        m_values << QVariant();
        m_dirty << false;
        i = m_columns.size() - 1;
    }
    m_values[i] = value;
    m_dirty[i] = true;
}

bool TableRecord::save()
{
    QStringList cols;
    QVariantList params;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_dirty.at(i))
            continue;
        cols << m_columns.at(i);
        params << m_values.at(i);
    }
    if (m_isNew) {
        if (cols.isEmpty())
            throw DbError(QStringLiteral("新记录没有任何字段值"));
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        m_conn->exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params);
        m_exists = true;
    } else {
        if (!m_exists)
            return false;
        if (cols.isEmpty())
            return true;
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral(" = ?");
        params << m_key;
        const int n = m_conn->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                       .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn),
            params);
        if (n <= 0) {
            m_exists = false;
            return false;
        }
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
