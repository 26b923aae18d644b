/*
 * Finds a cell by walking the column-value pairs in order and comparing names without letter case;
 * set overwrites the first match in place and appends a pair when there is none.
 */
#include "EventList.h"

#include "data/TextValue.h"

namespace tess {

QVariant EventRow::value(const QString &column) const
{
    for (const ColumnValue &v : m_values) {
        if (v.column.compare(column, Qt::CaseInsensitive) == 0)
            return v.value;
    }
    return QVariant();
}

QString EventRow::text(const QString &column) const
{
    return textOf(value(column));
}

void EventRow::set(const QString &column, const QVariant &value)
{
    for (ColumnValue &v : m_values) {
        if (v.column.compare(column, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    }
    m_values.push_back({ column, value });
}

} // namespace tess
