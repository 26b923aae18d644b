#pragma once

#include "core/EditMode.h"
#include "data/TableRecord.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tess {

// The year and month a list window shows, as its selectors show them.
struct ShownMonth
{
    QString year;
    QString month;
};

// One row of an event list: its columns by name (letter case ignored, as the list's row set
// reads them).
class EventRow
{
public:
    EventRow() = default;
    explicit EventRow(ColumnValues values)
        : m_values(std::move(values))
    {
    }

    // A null value when the row has no such column.
    QVariant value(const QString &column) const;
    // What a screen shows of it (NULL as empty text).
    QString text(const QString &column) const;
    void set(const QString &column, const QVariant &value);
    const ColumnValues &values() const { return m_values; }

private:
    ColumnValues m_values;
};

// What an event editor needs of the list window that opened it: the month it shows, the
// row it modifies, and the list's answer to a save.
class EventList
{
public:
    virtual ~EventList() = default;
    virtual ShownMonth shownMonth() const = 0;
    // The current row; none when the list is empty.
    virtual std::optional<EventRow> currentEvent() const = 0;
    // After a save: `row` is what the list shows of the saved event (an empty ID when the
    // event was deleted meanwhile by another desk). The list follows as its description
    // says: the row patched in, or the list read again with the row current.
    virtual void eventSaved(EditMode mode, const EventRow &row) = 0;
};

} // namespace tess
