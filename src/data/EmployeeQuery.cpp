#include "EmployeeQuery.h"

#include "Fields.h"
#include "Schema.h"

namespace tess {

namespace {

// The state name of a state code; any code but 1 to 5 (6, and codes no window writes) is
// "退休人员".
QString stateName()
{
    return Schema::employeeStates().nameExpression(QStringLiteral("e.State"));
}

// The expression of one export column: a department as its name, a code as its name, every
// other column as it is stored.
QString exportExpression(const ColumnDef &c)
{
    if (c.meaning == ColumnDef::Reference && qstrcmp(c.refersTo, "Departments") == 0)
        return QStringLiteral("d.DepName");
    if (c.meaning == ColumnDef::Codes && c.codes->stored == CodeList::Codes)
        return c.codes->nameExpression(QStringLiteral("e.") + QLatin1String(c.name));
    return QStringLiteral("e.") + QLatin1String(c.name);
}

// Employees whose department does not exist drop out of the inner join.
const QString kFrom
    = QStringLiteral(" FROM Employees e INNER JOIN Departments d ON d.DepId = e.DepId");

// Result columns: the expression and its name (the caption; the record identifier under its
// column name). Names are quoted so that every backend keeps their letter case.
QString selectList()
{
    QStringList cols;
    for (const ColumnDef *c : Fields::exportColumns())
        cols << QStringLiteral("%1 AS \"%2\"").arg(exportExpression(*c), c->exportHeading());
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "));
}

// A LIKE pattern around the user's text. The user's own "%" and "_" stay wildcards; the
// backslash is the statement's escape character on every backend (ESCAPE '\'), so a
// backslash the user typed is doubled and matches itself everywhere.
QString likePattern(const QString &text, bool anyBefore)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return (anyBefore ? QStringLiteral("%") : QString()) + escaped + QLatin1Char('%');
}

// The WHERE clause (empty or beginning with a blank) and its values. Dates are compared as
// the "yyyy-mm-dd" texts the columns hold, which sort as the dates do.
Statement where(const EmployeeCriteria &c)
{
    QStringList terms;
    QVariantList params;
    auto add = [&](const char *term, const QVariant &value) {
        terms << QLatin1String(term);
        params << value;
    };
    const QString badge = c.badgeId.trimmed();
    const QString name = c.empName.trimmed();
    const QString culture = c.cultureLevel.trimmed();
    if (!badge.isEmpty())
        add("e.BadgeID LIKE ? ESCAPE '\\'", likePattern(badge, false));
    if (!name.isEmpty())
        add("e.EmpName LIKE ? ESCAPE '\\'", likePattern(name, true));
    if (!culture.isEmpty())
        add("e.Culture_Level LIKE ? ESCAPE '\\'", likePattern(culture, true));
    if (!c.sex.isEmpty())
        add("e.Sex = ?", c.sex);
    if (c.state != 0)
        add("e.State = ?", c.state);
    if (!c.depId.isEmpty())
        add("e.DepId = ?", c.depId);
    const QString iso = QStringLiteral("yyyy-MM-dd");
    if (c.birthFrom.isValid())
        add("e.Birth >= ?", c.birthFrom.toString(iso));
    if (c.birthTo.isValid())
        add("e.Birth <= ?", c.birthTo.toString(iso));
    if (c.hireFrom.isValid())
        add("e.HireDate >= ?", c.hireFrom.toString(iso));
    if (c.hireTo.isValid())
        add("e.HireDate <= ?", c.hireTo.toString(iso));
    if (terms.isEmpty())
        return {};
    return { QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")), params };
}

} // namespace

QStringList employeeQueryColumns()
{
    QStringList names;
    for (const ColumnDef *c : Fields::exportColumns())
        names << c->exportHeading();
    return names;
}

QStringList employeeQueryHeadings(const QString &language)
{
    QStringList names;
    for (const ColumnDef *c : Fields::exportColumns())
        names << (c->key ? c->exportHeading() : c->captionIn(language));
    return names;
}

QStringList employeeQueryShownColumns()
{
    return { QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("性别"),
        QStringLiteral("出生日期"), QStringLiteral("民族"), QStringLiteral("政治面貌"),
        QStringLiteral("文化程度"), QStringLiteral("所在部门"), QStringLiteral("到岗日期"),
        QStringLiteral("工作岗位"), QStringLiteral("职务"), QStringLiteral("基本工资"),
        QStringLiteral("备注"), QStringLiteral("状态") };
}

Statement employeeQueryStatement(const EmployeeCriteria &criteria)
{
    const Statement w = where(criteria);
    return { selectList() + kFrom + w.sql + QStringLiteral(" ORDER BY e.BadgeID"), w.params };
}

Statement employeeQueryEmptyStatement()
{
    // No row, in SQL every product reads alike: the columns without a row limit of any
    // product's own.
    return { selectList() + kFrom + QStringLiteral(" WHERE 1 = 0"), {} };
}

Statement employeeAverageSalaryStatement(const EmployeeCriteria &criteria)
{
    const Statement w = where(criteria);
    return { QStringLiteral("SELECT AVG(e.Salary) AS \"AVGSalary\"") + kFrom + w.sql, w.params };
}

Statement employeeDetailStatement(const QString &empId)
{
    return { QStringLiteral("SELECT e.*, d.DepName AS DepName, ") + stateName()
            + QStringLiteral(" AS StateName, u.EmpName AS UpperEmpName"
                            " FROM Employees e INNER JOIN Departments d ON d.DepId = e.DepId"
                            " LEFT JOIN Employees u ON u.EmpId = e.UpperId"
                            " WHERE e.EmpId = ?"),
        { empId } };
}

QString employeeColumnsWithoutPhoto(const QString &alias)
{
    QStringList columns;
    for (const ColumnDef &c : Schema::requireTable(QStringLiteral("Employees")).columns) {
        if (qstrcmp(c.name, "Photo") != 0)
            columns << alias + QLatin1Char('.') + QLatin1String(c.name);
    }
    return columns.join(QStringLiteral(", "));
}

Statement employeeDetailWithoutPhotoStatement(const QString &empId)
{
    Statement s = employeeDetailStatement(empId);
    s.sql.replace(QStringLiteral("SELECT e.*,"),
        QStringLiteral("SELECT %1,").arg(employeeColumnsWithoutPhoto(QStringLiteral("e"))));
    return s;
}

Statement employeeFamilyStatement(const QString &empId)
{
    return { QStringLiteral("SELECT * FROM Family WHERE EmpId = ?"), { empId } };
}

// Rows of one date are listed in the order they were recorded, newest first, so the order is
// the same on every backend and every run.
Statement employeeTransfersStatement(const QString &empId)
{
    return { QStringLiteral("SELECT t.*, o.DepName AS OrgDepName, n.DepName AS NewDepName"
                            " FROM DepTrans t"
                            " LEFT JOIN Departments o ON o.DepId = t.OrgDepId"
                            " LEFT JOIN Departments n ON n.DepId = t.NewDepId"
                            " WHERE t.EmpId = ? ORDER BY t.TransDate DESC, t.ID DESC"),
        { empId } };
}

Statement employeeEvaluationsStatement(const QString &empId)
{
    return { QStringLiteral("SELECT t.*, v.EmpName AS EvaEmpName FROM Evaluation t"
                            " LEFT JOIN Employees v ON v.EmpId = t.EvaEmpId"
                            " WHERE t.EmpId = ? ORDER BY t.EvaDate DESC, t.ID DESC"),
        { empId } };
}

Statement employeePrizesStatement(const QString &empId)
{
    return { QStringLiteral("SELECT t.*, ")
            + Schema::prizeTypes().nameExpression(QStringLiteral("t.TypeId"))
            + QStringLiteral(" AS TypeName FROM Prize t"
                            " WHERE t.EmpId = ? ORDER BY t.PDate DESC, t.ID DESC"),
        { empId } };
}

} // namespace tess
