/*
 * Turns the schema catalogue's column entries into captions, display text, blank rows and INSERT
 * statements. Building a row or a statement goes through the require functions of Schema, while
 * caption, referenceName and readable accept a failed lookup and fall back to plainer output.
 * readable asks referenceName for department names, rowOf fills in what blankRow made, and
 * insertRow binds its values in the order insertStatement names the columns. Nothing is kept
 * between calls, and the database is reached only through the connection passed in.
 */
#include "Fields.h"

#include "DbConn.h"
#include "Error.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>

namespace tess {
namespace Fields {

const ColumnDef &of(const QString &table, const QString &column)
{
    return Schema::requireColumn(table, column);
}

QString caption(const QString &table, const QString &column)
{
    const TableDef *t = Schema::table(table);
    const ColumnDef *c = t ? Schema::column(*t, column) : nullptr;
    return c ? c->shownCaption() : column;
}

QString referenceName(
    DbConn &conn, const QString &table, const QString &column, const QVariant &value)
{
    const TableDef *t = Schema::table(table);
    const ColumnDef *c = t ? Schema::column(*t, column) : nullptr;
    const QString target = c && c->refersTo ? QLatin1String(c->refersTo) : QString();
    const QString id = value.toString();
    if (target.isEmpty() || id.isEmpty())
        return {};
    // The import writes "0" as the parent of top-level departments and never holds a row for it,
    // so it gets a fixed wording here instead of a query.
    if (target == QLatin1String("Departments") && id == QLatin1String("0"))
        return QCoreApplication::translate("Fields", "部门信息");
    // Every target other than Departments is looked up in Employees, so a column referring to a
    // third table needs its own branch here.
    const QString sql = target == QLatin1String("Departments")
        ? QStringLiteral("SELECT DepName FROM Departments WHERE DepId = ?")
        : QStringLiteral("SELECT EmpName FROM Employees WHERE EmpId = ?");
    try {
        const QVariant name = conn.scalar(sql, { id });
        // The null text matters: readable tests for it with isNull() and then shows the
        // identifier.
        return name.isNull() ? QString() : textOf(name);
    } catch (const DbError &) {
        // Only the wording depends on it: the caller shows the identifier instead.
        return {};
    }
}

QString readable(const QString &table, const QString &column, const QVariant &value, DbConn *conn)
{
    if (value.isNull())
        return {};
    const TableDef *t = Schema::table(table);
    const ColumnDef *c = t ? Schema::column(*t, column) : nullptr;
    // Must come before the switch, which dereferences c. A non-null c also implies a non-null t,
    // which the password test relies on.
    if (!c)
        return textOf(value);
    switch (c->meaning) {
    case ColumnDef::Codes:
        return c->codes->nameOf(value);
    case ColumnDef::Reference: {
        if (!conn || textOf(value).isEmpty())
            return textOf(value);
        if (qstrcmp(c->refersTo, "Employees") == 0) {
            // The badge and the name, as the lists show an employee.
            QSqlQuery q = conn->run(
                QStringLiteral("SELECT BadgeID, EmpName FROM Employees WHERE EmpId = ?"),
                { textOf(value) });
            if (!q.next())
                return textOf(value);
            // The two-argument arg() fills both places in one pass, so a "%2" inside a badge stays
            // as it is. trimmed() drops the separating space when one part is empty: "0007" with
            // no name reads "0007".
            return QStringLiteral("%1 %2").arg(textOf(q.value(0)), textOf(q.value(1))).trimmed();
        }
        const QString name = referenceName(*conn, table, column, value);
        return name.isNull() ? textOf(value) : name;
    }
    case ColumnDef::Picture:
        // Stored bytes by their size; the change log's text of a photo (its size and digest)
        // as it is.
        if (value.typeId() == QMetaType::QByteArray)
            return QCoreApplication::translate("Fields", "%1 字节").arg(value.toByteArray().size());
        return textOf(value);
    default:
        if (qstrcmp(t->name, "Users") == 0 && qstrcmp(c->name, "UserPwd") == 0) {
            // Never a password's stored digest; the log's own words for it stand.
            const QString text = textOf(value);
            // Any text but the log's own wording, a digest included, comes out as the fixed
            // phrase, so new log wordings must be added here to be shown.
            return text == QStringLiteral("（已更改）")
                ? QCoreApplication::translate("ChangeLog", "（已更改）")
                : QCoreApplication::translate("ChangeLog", "（已设置）");
        }
        return textOf(value);
    }
}

QVector<const ColumnDef *> exportColumns()
{
    QVector<const ColumnDef *> out;
    for (const ColumnDef &c : Schema::requireTable(QStringLiteral("Employees")).columns) {
        // Collects addresses of the catalogue's own entries, not copies. A place of 0 or less
        // keeps a column out of the export.
        if (c.exportPlace > 0)
            out << &c;
    }
    // Stable, so columns sharing a place keep table order: A, B, C with places 2, 1, 2 come out as
    // B, A, C.
    std::stable_sort(out.begin(), out.end(),
        [](const ColumnDef *a, const ColumnDef *b) { return a->exportPlace < b->exportPlace; });
    return out;
}

QVector<const ColumnDef *> importColumns()
{
    QVector<const ColumnDef *> out;
    for (const ColumnDef &c : Schema::requireTable(QStringLiteral("Employees")).columns) {
        // Ignored columns stay in, so that the import recognises their headers and can report them
        // with their note.
        if (c.import != ColumnDef::NotImported)
            out << &c;
    }
    return out;
}

ColumnValues blankRow(const QString &table)
{
    ColumnValues row;
    for (const ColumnDef &c : Schema::requireTable(table).columns) {
        if (c.key)
            continue;
        const bool text = (c.kind == ColumnDef::Text || c.kind == ColumnDef::Id
                              || c.kind == ColumnDef::LongText)
            && c.meaning != ColumnDef::DateValue;
        // A QVariant made from a type alone is null yet keeps that type, so each blank still tells
        // which type its column takes.
        QVariant blank;
        if (text)
            blank = QStringLiteral("");
        else if (c.kind == ColumnDef::Blob)
            blank = QVariant(QMetaType(QMetaType::QByteArray));
        else if (c.kind == ColumnDef::SmallInt)
            blank = QVariant(QMetaType(QMetaType::Int));
        else if (c.kind == ColumnDef::Float)
            blank = QVariant(QMetaType(QMetaType::Double));
        else
            blank = QVariant(QMetaType(QMetaType::QString));
        row.append({ QLatin1String(c.name), blank });
    }
    return row;
}

ColumnValues rowOf(const QString &table, const ColumnValues &values)
{
    ColumnValues row = blankRow(table);
    const TableDef &t = Schema::requireTable(table);
    for (const ColumnValue &v : values) {
        // Takes the catalogue's spelling of the name, as blankRow does, so the exact comparison
        // below can match.
        const QString column = QLatin1String(Schema::requireColumn(t, v.column).name);
        auto it = std::find_if(row.begin(), row.end(),
            [&](const ColumnValue &r) { return r.column == column; });
        // A column given twice keeps its last value. For Departments, DepName "X" and DepId "7"
        // give DepId first, then the other columns with "X" in DepName's place.
        if (it != row.end())
            it->value = v.value;
        else
            row.prepend({ column, v.value });
    }
    return row;
}

QStringList columnsOf(const ColumnValues &row)
{
    QStringList out;
    for (const ColumnValue &v : row)
        out << v.column;
    return out;
}

QString insertStatement(const QString &table, const QStringList &columns)
{
    const TableDef &t = Schema::requireTable(table);
    QStringList names;
    // Names cannot be bound as parameters, so the text takes them from the catalogue entry, never
    // from the caller's string. DepId and DepName end as "(DepId, DepName) VALUES (?, ?)".
    for (const QString &column : columns)
        names << QLatin1String(Schema::requireColumn(t, column).name);
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(t.name), names.join(QStringLiteral(", ")),
            marks.join(QStringLiteral(", ")));
}

void insertRow(DbConn &conn, const QString &table, const ColumnValues &values)
{
    QStringList columns;
    QVariantList params;
    // Both lists grow in step, so the nth placeholder gets the nth value. Columns missing from
    // values are not named in the statement; pass the row through rowOf first to have them written
    // blank.
    for (const ColumnValue &v : values) {
        columns << v.column;
        params << v.value;
    }
    conn.exec(insertStatement(table, columns), params);
}

} // namespace Fields
} // namespace tess
