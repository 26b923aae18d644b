#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace tess {

// A value for one named column (a form's fields, a seed row).
struct ColumnValue
{
    QString column;
    QVariant value;
};
using ColumnValues = QVector<ColumnValue>;

} // namespace tess
