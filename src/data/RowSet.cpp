#include "RowSet.h"

#include "DbConn.h"
#include "Error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tess {

RowSet::RowSet(QObject *parent)
    : QObject(parent)
{
}

bool RowSet::open(
    DbConn &conn, const QString &sql, const QVariantList &params, const FetchProgress &progress)
{
    // How many rows are read between two reports.
    constexpr int kProgressStep = 1024;
    QSqlQuery q = conn.run(sql, params);
    const QSqlRecord rec = q.record();
    QStringList columns;
    columns.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    QVector<Row> rows;
    const int n = columns.size();
    if (q.size() > 0)
        rows.reserve(q.size());
    while (q.next()) {
        Row r(n);
        for (int i = 0; i < n; ++i)
            r[i] = q.value(i);
        rows.push_back(std::move(r));
        if (progress && rows.size() % kProgressStep == 0 && !progress(int(rows.size())))
            return false;
    }
    if (q.lastError().isValid())
        throw DbError::fromSql(q.lastError());

    Q_EMIT aboutToReset();
    m_conn = &conn;
    m_sql = sql;
    m_params = params;
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    return true;
}

void RowSet::requery()
{
    if (!m_conn)
        throw DbError(QStringLiteral("记录集尚未打开"));
    open(*m_conn, m_sql, m_params);
}

void RowSet::close()
{
    Q_EMIT aboutToReset();
    m_conn = nullptr;
    m_sql.clear();
    m_params.clear();
    m_columns.clear();
    m_rows.clear();
    m_open = false;
    m_current = -1;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(-1);
}

void RowSet::setColumns(const QStringList &columns)
{
    Q_EMIT aboutToReset();
    m_columns = columns;
    m_rows.clear();
    m_open = true;
    m_current = -1;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(-1);
}

int RowSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RowSet::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("记录集中没有列 %1").arg(name));
    return i;
}

QVariant RowSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

QVariant RowSet::value(int row, const QString &column) const
{
    if (row < 0 || row >= m_rows.size())
        throw DbError(QStringLiteral("当前没有记录"));
    return m_rows.at(row).at(requireColumn(column));
}

QVariant RowSet::value(const QString &column) const
{
    return value(m_current, column);
}

void RowSet::setCurrentRow(int row)
{
    changeCurrent(row, false);
}

void RowSet::changeCurrent(int row, bool notifyAlways)
{
    const int next = (row >= 0 && row < m_rows.size()) ? row : -1;
    if (next == m_current && !notifyAlways)
        return;
    m_current = next;
    Q_EMIT currentRowChanged(m_current);
}

void RowSet::moveFirst()
{
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
}

void RowSet::moveLast()
{
    setCurrentRow(m_rows.size() - 1);
}

void RowSet::moveNext()
{
    if (m_current >= 0)
        setCurrentRow(m_current + 1 < m_rows.size() ? m_current + 1 : -1);
}

int RowSet::addRow()
{
    const int row = m_rows.size();
    Q_EMIT rowAboutToBeInserted(row);
    m_rows.push_back(Row(m_columns.size()));
    Q_EMIT rowInserted(row);
    changeCurrent(row, true);
    return row;
}

void RowSet::setValue(const QString &column, const QVariant &value)
{
    setValue(m_current, column, value);
}

void RowSet::setValue(int row, const QString &column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size())
        throw DbError(QStringLiteral("当前没有记录"));
    m_rows[row][requireColumn(column)] = value;
    Q_EMIT rowChanged(row);
}

void RowSet::removeCurrent()
{
    removeRow(m_current);
}

void RowSet::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        throw DbError(QStringLiteral("当前没有记录"));
    const int oldCurrent = m_current;
    Q_EMIT rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    Q_EMIT rowRemoved(row);
    int next = oldCurrent;
    if (oldCurrent > row)
        next = oldCurrent - 1;
    if (next >= m_rows.size())
        next = m_rows.size() - 1;
    // The same index may now name another row: tell the followers in any case.
    changeCurrent(next, true);
}

void RowSet::moveRow(int from, int to)
{
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size() || from == to)
        return;
    const bool wasCurrent = m_current == from;
    Q_EMIT rowAboutToBeMoved(from, to);
    m_rows.move(from, to);
    Q_EMIT rowMoved(from, to);
    if (wasCurrent)
        changeCurrent(to, true);
}

static bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    return a.toString() == b.toString();
}

bool RowSet::find(const QString &column, const QVariant &value)
{
    const int c = requireColumn(column);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (sameValue(m_rows.at(i).at(c), value)) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

} // namespace tess
