#pragma once

#include "Error.h"

#include <QVariant>
#include <QVector>

namespace tess {

class DbConn;

// One field of a row that another desk changed after this desk read the row.
struct FieldChange
{
    QString column;
    QVariant loaded; // what this desk read (or was shown)
    QVariant theirs; // what the row holds now
    QVariant ours; // what this desk meant to write; the loaded value for a delete
};

// A save or delete that wrote nothing because another desk changed the row since this desk
// read it. The row is still there; nothing of this desk's change was written. text() names
// the fields with both values, for a window that shows it as it is.
class ConflictError : public DbError
{
public:
    ConflictError(QString table, QVariant key, QVector<FieldChange> changes);

    const QString &table() const { return m_table; }
    const QVariant &key() const { return m_key; }
    // The fields whose stored value is no longer the one this desk read, in column order.
    // Empty when the row changed and changed back before it could be compared.
    const QVector<FieldChange> &changes() const { return m_changes; }

    // "部门名称：其他用户改为“A”，您的是“B”" a line for each change, as the question lists them.
    // With `conn`, a column that names another row (a department, an employee) shows that
    // row's name, read now, instead of its identifier.
    static QStringList describe(
        const QString &table, const QVector<FieldChange> &changes, DbConn *conn = nullptr);

private:
    QString m_table;
    QVariant m_key;
    QVector<FieldChange> m_changes;
};

// The caption a user knows a column by ("部门名称" for Departments.DepName); the column's
// own name when it has none.
QString columnCaption(const QString &table, const QString &column);

// Whether two stored values are the same value, as the save path compares them: NULL only
// equals NULL, numbers by value, texts exactly (letter case included), bytes byte for byte.
bool sameStoredValue(const QVariant &a, const QVariant &b);

} // namespace tess
