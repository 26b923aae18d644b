#include "Statistics.h"

#include "DbConn.h"
#include "Dialect.h"
#include "RowSet.h"
#include "Schema.h"

#include <QCoreApplication>

#include <cmath>

namespace tess {
namespace Statistics {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Statistics", text);
}

struct FigureText
{
    Figure figure;
    const char *title;
    QVector<const char *> columns;
};

// clang-format off
const FigureText kFigures[] = {
    { Figure::Departments, QT_TRANSLATE_NOOP("Statistics", "各部门人数"),
      { QT_TRANSLATE_NOOP("Statistics", "部门"), QT_TRANSLATE_NOOP("Statistics", "人数") } },
    { Figure::States, QT_TRANSLATE_NOOP("Statistics", "按状态统计人数"),
      { QT_TRANSLATE_NOOP("Statistics", "状态"), QT_TRANSLATE_NOOP("Statistics", "人数") } },
    { Figure::Sexes, QT_TRANSLATE_NOOP("Statistics", "按性别统计人数"),
      { QT_TRANSLATE_NOOP("Statistics", "性别"), QT_TRANSLATE_NOOP("Statistics", "人数") } },
    { Figure::Education, QT_TRANSLATE_NOOP("Statistics", "按文化程度统计人数"),
      { QT_TRANSLATE_NOOP("Statistics", "文化程度"), QT_TRANSLATE_NOOP("Statistics", "人数") } },
    { Figure::Ages, QT_TRANSLATE_NOOP("Statistics", "按年龄段统计人数"),
      { QT_TRANSLATE_NOOP("Statistics", "年龄段"), QT_TRANSLATE_NOOP("Statistics", "人数") } },
    { Figure::Service, QT_TRANSLATE_NOOP("Statistics", "按工龄统计人数"),
      { QT_TRANSLATE_NOOP("Statistics", "工龄"), QT_TRANSLATE_NOOP("Statistics", "人数") } },
    { Figure::Salaries, QT_TRANSLATE_NOOP("Statistics", "各部门基本工资"),
      { QT_TRANSLATE_NOOP("Statistics", "部门"), QT_TRANSLATE_NOOP("Statistics", "人数"),
        QT_TRANSLATE_NOOP("Statistics", "平均工资"), QT_TRANSLATE_NOOP("Statistics", "最低工资"),
        QT_TRANSLATE_NOOP("Statistics", "工资中位数"), QT_TRANSLATE_NOOP("Statistics", "最高工资") } },
    { Figure::EventsByMonth, QT_TRANSLATE_NOOP("Statistics", "每月人事变动"),
      { QT_TRANSLATE_NOOP("Statistics", "月份"), QT_TRANSLATE_NOOP("Statistics", "部门调转"),
        QT_TRANSLATE_NOOP("Statistics", "员工考评"), QT_TRANSLATE_NOOP("Statistics", "员工奖罚") } },
    { Figure::Scores, QT_TRANSLATE_NOOP("Statistics", "各部门平均考评分数"),
      { QT_TRANSLATE_NOOP("Statistics", "部门"), QT_TRANSLATE_NOOP("Statistics", "考评次数"),
        QT_TRANSLATE_NOOP("Statistics", "平均分数") } },
};

const char *const kAgeBands[] = {
    QT_TRANSLATE_NOOP("Statistics", "25岁以下"), QT_TRANSLATE_NOOP("Statistics", "25～34岁"),
    QT_TRANSLATE_NOOP("Statistics", "35～44岁"), QT_TRANSLATE_NOOP("Statistics", "45～54岁"),
    QT_TRANSLATE_NOOP("Statistics", "55岁及以上") };
const char *const kServiceBands[] = {
    QT_TRANSLATE_NOOP("Statistics", "不满1年"), QT_TRANSLATE_NOOP("Statistics", "1～4年"),
    QT_TRANSLATE_NOOP("Statistics", "5～9年"), QT_TRANSLATE_NOOP("Statistics", "10～19年"),
    QT_TRANSLATE_NOOP("Statistics", "20～29年"), QT_TRANSLATE_NOOP("Statistics", "30年及以上") };
const char *const kUnknownDate = QT_TRANSLATE_NOOP("Statistics", "日期未知");
const char *const kNotGiven = QT_TRANSLATE_NOOP("Statistics", "未填写");
const char *const kMonth = QT_TRANSLATE_NOOP("Statistics", "%1月");
// clang-format on

const FigureText &textOf(Figure figure)
{
    for (const FigureText &t : kFigures) {
        if (t.figure == figure)
            return t;
    }
    return kFigures[0];
}

// The employees counted, as e: the WHERE terms on them, and the WITH that names the chosen
// department's branch when there is one. Without a branch an employee counts when its
// department exists (an EXISTS, which both products answer from the department's key
// without joining every employee to it).
struct Scope
{
    QString with; // "" or "WITH RECURSIVE Branch(DepId) AS (…) "
    QVariantList withParams;
    QStringList where; // terms on e, joined with AND
    QVariantList whereParams;
    bool everyone = true; // no department and no state chosen

    QString whereClause(const QStringList &more = {}) const
    {
        const QStringList terms = more + where;
        return terms.isEmpty() ? QString()
                               : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }
};

// `existing`: whether the terms must check that the department exists; a statement that
// joins each group to its department does so itself.
Scope scopeOf(const StatsScope &s, bool existing = true)
{
    Scope out;
    // The chosen department and every department below it. UNION drops a department met
    // twice, so a loop in the tree (which the program never writes) ends all the same.
    if (!s.depId.isEmpty()) {
        out.with = QStringLiteral(
            "WITH RECURSIVE Branch(DepId) AS (SELECT DepId FROM Departments WHERE DepId = ? "
            "UNION SELECT b.DepId FROM Departments b INNER JOIN Branch p ON b.UpperId = p.DepId) ");
        out.withParams << s.depId;
        out.where << QStringLiteral("e.DepId IN (SELECT DepId FROM Branch)");
        out.everyone = false;
    } else if (existing) {
        out.where << QStringLiteral("EXISTS (SELECT 1 FROM Departments d WHERE d.DepId = e.DepId)");
    }
    if (s.state != 0) {
        out.where << QStringLiteral("e.State = ?");
        out.whereParams << s.state;
        out.everyone = false;
    }
    return out;
}

const QString kEmployees = QStringLiteral(" FROM Employees e");

// Whether a head count over the whole register (in any one state) is better made as everyone's
// count less the count of the employees whose department does not exist: where the product
// reads the departments the employees name from the department index value by value, the
// missing ones are found without checking each employee's department.
bool lessMissing(const Dialect &dialect, const StatsScope &s)
{
    return s.depId.isEmpty() && dialect.distinctSkipsThroughIndex();
}

// The rows (G, Heads) of employees grouped by `group` (with its bound values), as everyone's
// counts and, negative, those of the employees of departments that do not exist and of none.
// `sc` is the scope without the department check.
Statement headsLessMissing(const QString &group, const QVariantList &groupParams, const Scope &sc)
{
    const QString more = sc.where.isEmpty()
        ? QString()
        : QStringLiteral(" AND ") + sc.where.join(QStringLiteral(" AND "));
    const QString select = QStringLiteral("SELECT %1 AS G, %2COUNT(*) AS Heads FROM Employees e");
    return { QStringLiteral("(") + select.arg(group, QString()) + sc.whereClause()
            + QStringLiteral(" GROUP BY G UNION ALL ") + select.arg(group, QStringLiteral("-"))
            + QStringLiteral(" WHERE e.DepId IN (SELECT o.DepId FROM (SELECT DISTINCT DepId FROM "
                             "Employees) o WHERE NOT EXISTS (SELECT 1 FROM Departments d WHERE "
                             "d.DepId = o.DepId))")
            + more + QStringLiteral(" GROUP BY G UNION ALL ") + select.arg(group, QStringLiteral("-"))
            + QStringLiteral(" WHERE e.DepId IS NULL") + more + QStringLiteral(" GROUP BY G) g"),
        groupParams + sc.whereParams + groupParams + sc.whereParams + groupParams
            + sc.whereParams };
}

// Whether a head count over the whole register (in any one state) is better made without
// checking each employee's department: where the product cannot list the departments the
// employees name value by value, one check first finds whether any employee's department is
// missing at all, through the two tables' department indexes, and only then is each
// employee's department checked.
bool gatedByMissing(const Dialect &dialect, const StatsScope &s)
{
    return s.depId.isEmpty() && !dialect.distinctSkipsThroughIndex();
}

// Holds when some employee's department does not exist or is not given: a department key
// that no department has lies below the first department's, above the last one's or
// between two neighbours, and each of these ranges is a short look into the employees'
// department index (nothing found in the usual case). Never NULL.
const QString kSomeDepartmentMissing = QStringLiteral(
    "SELECT EXISTS (SELECT 1 FROM Employees x WHERE x.DepId IS NULL) "
    "OR EXISTS (SELECT 1 FROM (SELECT DepId AS Lo, lead(DepId) OVER (ORDER BY DepId) AS Hi "
    "FROM Departments) n WHERE EXISTS (SELECT 1 FROM Employees x WHERE x.DepId > n.Lo AND "
    "x.DepId < n.Hi)) "
    "OR COALESCE((SELECT MIN(DepId) FROM Employees) < (SELECT MIN(DepId) FROM Departments), "
    "FALSE) "
    "OR COALESCE((SELECT MAX(DepId) FROM Employees) > (SELECT MAX(DepId) FROM Departments), "
    "FALSE) "
    "OR ((SELECT MIN(DepId) FROM Employees) IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
    "Departments))");

// The rows (G, Heads) of the employees grouped by `group` (with its bound values), as two
// arms of which only the one the check above chooses runs: without a missing department
// every employee of the scope counts as it is; with one, each employee's department is
// checked. `with` opens the statement (it names the check, made once); `sc` is the scope
// without the department check.
struct GatedHeads
{
    QString with;
    QString sql;
    QVariantList params;
};

GatedHeads gatedHeads(const QString &group, const QVariantList &groupParams, const Scope &sc)
{
    const QString more = sc.where.isEmpty()
        ? QString()
        : QStringLiteral(" AND ") + sc.where.join(QStringLiteral(" AND "));
    const QString select = QStringLiteral("SELECT %1 AS G, COUNT(*) AS Heads FROM Employees e "
                                          "WHERE %2")
                               .arg(group);
    return { QStringLiteral("WITH Missing(Yes) AS MATERIALIZED (") + kSomeDepartmentMissing
            + QStringLiteral(") "),
        QStringLiteral("(") + select.arg(QStringLiteral("NOT (SELECT Yes FROM Missing)")) + more
            + QStringLiteral(" GROUP BY %1 UNION ALL ").arg(group)
            + select.arg(QStringLiteral("(SELECT Yes FROM Missing) IS NOT FALSE AND EXISTS "
                                        "(SELECT 1 FROM Departments d WHERE d.DepId = e.DepId)"))
            + more + QStringLiteral(" GROUP BY %1) g").arg(group),
        groupParams + sc.whereParams + groupParams + sc.whereParams };
}

// A head count grouped by `group`, an expression of the employee, under the column `as`.
// `order` names the count COUNT(*) and the group by `group`.
Statement countBy(const Dialect &dialect, const StatsScope &s, const QString &group,
    const Scope &sc, const QString &order, const char *as = "Label")
{
    if (lessMissing(dialect, s)) {
        const Statement heads = headsLessMissing(group, {}, scopeOf(s, false));
        return { QStringLiteral("SELECT g.G AS %1, SUM(g.Heads) AS Heads FROM ")
                         .arg(QLatin1String(as))
                + heads.sql
                + QStringLiteral(" GROUP BY g.G HAVING SUM(g.Heads) > 0 ORDER BY ")
                + QString(order)
                      .replace(QStringLiteral("COUNT(*)"), QStringLiteral("SUM(g.Heads)"))
                      .replace(group, QStringLiteral("g.G")),
            heads.params };
    }
    if (gatedByMissing(dialect, s)) {
        const GatedHeads heads = gatedHeads(group, {}, scopeOf(s, false));
        return { heads.with
                + QStringLiteral("SELECT g.G AS %1, SUM(g.Heads) AS Heads FROM ")
                      .arg(QLatin1String(as))
                + heads.sql + QStringLiteral(" GROUP BY g.G ORDER BY ")
                + QString(order)
                      .replace(QStringLiteral("COUNT(*)"), QStringLiteral("SUM(g.Heads)"))
                      .replace(group, QStringLiteral("g.G")),
            heads.params };
    }
    return { sc.with
            + QStringLiteral("SELECT %1 AS %2, COUNT(*) AS Heads").arg(group, QLatin1String(as))
            + kEmployees + sc.whereClause()
            + QStringLiteral(" GROUP BY %1 ORDER BY %2").arg(group, order),
        sc.withParams + sc.whereParams };
}

// Per department: the employees grouped by their department first, then each group joined
// to its department for the name (which also drops the groups of a department that does not
// exist). `columns` are the aggregates of the group, `order` sorts the joined rows.
Statement perDepartment(const QString &columns, const QString &from, const Scope &sc,
    const QStringList &more, const QVariantList &moreParams, const QString &order)
{
    return { sc.with
            + QStringLiteral("SELECT d.DepName AS Label, g.* FROM (SELECT e.DepId AS DepId, ")
            + columns + from + sc.whereClause(more)
            + QStringLiteral(" GROUP BY e.DepId) g INNER JOIN Departments d ON d.DepId = g.DepId "
                             "ORDER BY ")
            + order,
        sc.withParams + moreParams + sc.whereParams };
}

// A head count per band of years from a "yyyy-mm-dd" column. Over the whole register in any
// state the employees are counted per date text first, so that the band (its check of the
// text and its comparisons) is worked out once per distinct date rather than once per
// employee; the bands then add those counts up. Two texts share a group only when equal (on
// SQLite, or equal but for letter case, which no valid date text has), so a group's texts are
// all valid dates or all not. A narrower scope holds few employees for each distinct date,
// and there each employee's band is worked out in the one pass that counts them.
Statement countByBand(const Dialect &dialect, const QString &column, const QVector<int> &edges,
    const StatsScope &s, const Scope &sc)
{
    if (lessMissing(dialect, s)) {
        // Here the band is worked out per employee: sorting the employees by their date texts
        // costs this product more than checking each text.
        const Statement heads = headsLessMissing(dialect.yearBand(column, edges),
            Dialect::yearBandValues(s.today, edges), scopeOf(s, false));
        return { QStringLiteral("SELECT g.G AS Code, SUM(g.Heads) AS Heads FROM ") + heads.sql
                + QStringLiteral(" GROUP BY g.G ORDER BY g.G"),
            heads.params };
    }
    if (!sc.everyone) {
        return { sc.with + QStringLiteral("SELECT ") + dialect.yearBand(column, edges)
                + QStringLiteral(" AS Code, COUNT(*) AS Heads") + kEmployees + sc.whereClause()
                + QStringLiteral(" GROUP BY Code ORDER BY Code"),
            sc.withParams + Dialect::yearBandValues(s.today, edges) + sc.whereParams };
    }
    const GatedHeads heads = gatedHeads(dialect.plainText(column), {}, scopeOf(s, false));
    return { heads.with + QStringLiteral("SELECT ") + dialect.yearBand(QStringLiteral("g.G"), edges)
            + QStringLiteral(" AS Code, SUM(g.Heads) AS Heads FROM ") + heads.sql
            + QStringLiteral(" GROUP BY Code ORDER BY Code"),
        Dialect::yearBandValues(s.today, edges) + heads.params };
}

Statement salaries(const Dialect &dialect, const StatsScope &s)
{
    const Scope sc = scopeOf(s, false);
    return perDepartment(QStringLiteral("COUNT(*) AS Heads, AVG(e.Salary) AS Average, "
                                        "MIN(e.Salary) AS Lowest, %1 AS Median, "
                                        "MAX(e.Salary) AS Highest")
                             .arg(dialect.median(QStringLiteral("e.Salary"))),
        kEmployees, sc, {}, {},
        QStringLiteral("CASE WHEN g.Average IS NULL THEN 1 ELSE 0 END, g.Average DESC, d.DepName"));
}

// One year's span of a date column, as the two bounds [from, to) and their values.
struct YearSpan
{
    QVariant from, to;
};

YearSpan yearSpan(const Dialect &dialect, int year, bool dateColumn)
{
    const QDate from(year, 1, 1);
    const QDate to(year + 1, 1, 1);
    if (dateColumn)
        return { dialect.dateValue(from), dialect.dateValue(to) };
    return { from.toString(Qt::ISODate), to.toString(Qt::ISODate) };
}

Statement eventsByMonth(const Dialect &dialect, const StatsScope &s)
{
    // One select per kind of event, in one statement. Over the whole register every event of
    // the year counts (an employee's events go with the employee); a department or a state
    // counts the events of the employees it holds.
    struct Kind
    {
        int code;
        const char *table;
        const char *column;
        bool dateColumn; // a date column; otherwise "yyyy-mm-dd" text
    };
    const Kind kinds[] = { { 0, "DepTrans", "v.TransDate", false },
        { 1, "Evaluation", "v.EvaDate", true }, { 2, "Prize", "v.PDate", true } };
    const Scope sc = scopeOf(s);
    QVariantList params;
    QStringList parts;
    for (const Kind &k : kinds) {
        const QString column = QLatin1String(k.column);
        const YearSpan span = yearSpan(dialect, s.year, k.dateColumn);
        QStringList terms;
        // The span is compared on the column as it is (which its index orders); the text's
        // form is checked on its plain text, which is cheaper than the column's own type.
        if (!k.dateColumn)
            terms << dialect.isoDateText(dialect.plainText(column));
        terms << QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
        params << span.from << span.to;
        const QString month = k.dateColumn
            ? dialect.monthOfDate(column)
            : QStringLiteral("CAST(substr(%1, 6, 2) AS INTEGER)").arg(column);
        parts << QStringLiteral("SELECT %1 AS Kind, %2 AS Month, v.EmpId AS EmpId FROM %3 v WHERE ")
                     .arg(k.code)
                     .arg(month, QLatin1String(k.table))
                + terms.join(QStringLiteral(" AND "));
    }
    // Narrowed, the year's events (each read from its date index, which holds the employee
    // too) are looked up among the scope's employees, found once.
    // A state alone: each employee's department is checked only when some department is
    // missing (the check made once).
    QString narrowed;
    if (!sc.everyone) {
        const Scope within = scopeOf(s, false);
        QStringList where = within.where;
        if (s.depId.isEmpty())
            where.prepend(QStringLiteral("(NOT (") + kSomeDepartmentMissing
                + QStringLiteral(") OR e.DepId IN (SELECT DepId FROM Departments))"));
        narrowed = QStringLiteral(" WHERE ") + dialect.withoutIndex(QStringLiteral("m.EmpId"))
            + QStringLiteral(" IN (SELECT e.EmpId FROM Employees e WHERE ")
            + where.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        params << within.whereParams;
    }
    return { sc.with + QStringLiteral("SELECT Kind, Month, COUNT(*) AS Events FROM (")
            + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") m") + narrowed
            + QStringLiteral(" GROUP BY Kind, Month ORDER BY Kind, Month"),
        sc.withParams + params };
}

Statement scores(const Dialect &dialect, const StatsScope &s)
{
    const Scope sc = scopeOf(s, false);
    const YearSpan span = yearSpan(dialect, s.year, true);
    return perDepartment(QStringLiteral("COUNT(*) AS Evaluations, AVG(v.Score) AS Average"),
        QStringLiteral(" FROM Evaluation v INNER JOIN Employees e ON e.EmpId = v.EmpId"), sc,
        { QStringLiteral("v.EvaDate >= ? AND v.EvaDate < ?") }, { span.from, span.to },
        QStringLiteral("CASE WHEN g.Average IS NULL THEN 1 ELSE 0 END, g.Average DESC, d.DepName"));
}

// An average as the table shows it: two decimals at most; NULL stays NULL.
QVariant rounded(const QVariant &value)
{
    if (value.isNull())
        return value;
    return std::round(value.toDouble() * 100.0) / 100.0;
}

// Fills a table of bands, in order, each with its head count (0 when nobody is in it), then
// the unknown dates.
void fillBands(const RowSet &result, const char *const *names, int count, RowSet &into)
{
    QVector<qint64> heads(count + 1, 0);
    for (int r = 0; r < result.count(); ++r) {
        const int code = result.value(r, 0).toInt();
        heads[code < 0 || code >= count ? count : code] += result.value(r, 1).toLongLong();
    }
    for (int i = 0; i <= count; ++i) {
        const int row = into.addRow();
        into.setValue(row, into.columns().at(0), i < count ? tr(names[i]) : tr(kUnknownDate));
        into.setValue(row, into.columns().at(1), heads.at(i));
    }
}

// Fills a table of texts and head counts, largest first, with the empty texts (NULL, "",
// blanks) counted together as "未填写". Texts that are a code list's names (`codeNames`)
// read in the interface's language.
void fillTexts(const RowSet &result, RowSet &into, bool codeNames = false)
{
    QVector<QPair<QString, qint64>> rows;
    qint64 notGiven = 0;
    bool anyNotGiven = false;
    for (int r = 0; r < result.count(); ++r) {
        const QString label = result.value(r, 0).toString();
        const qint64 heads = result.value(r, 1).toLongLong();
        if (label.trimmed().isEmpty()) {
            notGiven += heads;
            anyNotGiven = true;
        } else {
            rows << qMakePair(label, heads);
        }
    }
    if (anyNotGiven) {
        // Kept in the order of the counts (the statement sorts them).
        int at = 0;
        while (at < rows.size() && rows.at(at).second >= notGiven)
            ++at;
        rows.insert(at, qMakePair(tr(kNotGiven), notGiven));
    }
    for (const auto &[label, heads] : rows) {
        const int row = into.addRow();
        into.setValue(row, into.columns().at(0), codeNames ? CodeList::shownName(label) : label);
        into.setValue(row, into.columns().at(1), heads);
    }
}

} // namespace

const QVector<Figure> &figures()
{
    static const QVector<Figure> all = [] {
        QVector<Figure> out;
        for (const FigureText &t : kFigures)
            out << t.figure;
        return out;
    }();
    return all;
}

QString title(Figure figure)
{
    return tr(textOf(figure).title);
}

QStringList columns(Figure figure)
{
    QStringList out;
    for (const char *c : textOf(figure).columns)
        out << tr(c);
    return out;
}

const QVector<int> &ageEdges()
{
    static const QVector<int> edges { 25, 35, 45, 55 };
    return edges;
}

const QVector<int> &serviceEdges()
{
    static const QVector<int> edges { 1, 5, 10, 20, 30 };
    return edges;
}

Statement statement(Figure figure, const Dialect &dialect, const StatsScope &s)
{
    const Scope sc = scopeOf(s);
    switch (figure) {
    case Figure::Departments:
        // By the department itself: two departments of one name under different parents
        // stay apart.
        return perDepartment(QStringLiteral("COUNT(*) AS Heads"), kEmployees, scopeOf(s, false), {},
            {}, QStringLiteral("g.Heads DESC, d.DepName"));
    case Figure::States: {
        // Codes outside 1 to 5 count as the last state, as the register shows them.
        const CodeList &states = Schema::employeeStates();
        const int last = states.first + int(states.names.size()) - 1;
        const QString code = QStringLiteral("CASE WHEN g.State BETWEEN %1 AND %2 THEN g.State "
                                            "ELSE %3 END")
                                 .arg(states.first)
                                 .arg(last - 1)
                                 .arg(last);
        const Scope inner = scopeOf(s, false);
        if (lessMissing(dialect, s)) {
            const Statement heads = headsLessMissing(QStringLiteral("e.State"), {}, inner);
            return { QStringLiteral("SELECT %1 AS Code, SUM(g.Heads) AS Heads FROM ")
                             .arg(QString(code).replace(QStringLiteral("g.State"),
                                 QStringLiteral("g.G")))
                    + heads.sql
                    + QStringLiteral(" GROUP BY Code HAVING SUM(g.Heads) > 0 ORDER BY Code"),
                heads.params };
        }
        // Grouped by department and state first (which an index of both holds), then the
        // groups of existing departments added up by state.
        return { inner.with
                + QStringLiteral("SELECT %1 AS Code, SUM(g.Heads) AS Heads FROM (SELECT e.DepId, "
                                 "e.State, COUNT(*) AS Heads")
                      .arg(code)
                + kEmployees + inner.whereClause()
                + QStringLiteral(" GROUP BY e.DepId, e.State) g WHERE EXISTS (SELECT 1 FROM "
                                 "Departments d WHERE d.DepId = g.DepId) GROUP BY %1 ORDER BY %1")
                      .arg(code),
            inner.withParams + inner.whereParams };
    }
    case Figure::Sexes:
        return countBy(dialect, s, QStringLiteral("e.Sex"), sc,
            QStringLiteral("COUNT(*) DESC, e.Sex"));
    case Figure::Education:
        return countBy(dialect, s, QStringLiteral("e.Culture_Level"), sc,
            QStringLiteral("COUNT(*) DESC, e.Culture_Level"));
    case Figure::Ages:
        return countByBand(dialect, QStringLiteral("e.Birth"), ageEdges(), s, sc);
    case Figure::Service:
        return countByBand(dialect, QStringLiteral("e.HireDate"), serviceEdges(), s, sc);
    case Figure::Salaries:
        return salaries(dialect, s);
    case Figure::EventsByMonth:
        return eventsByMonth(dialect, s);
    case Figure::Scores:
        return scores(dialect, s);
    }
    return {};
}

void read(DbConn &conn, Figure figure, const StatsScope &scope, RowSet &into)
{
    const Statement st = statement(figure, conn.dialect(), scope);
    RowSet result;
    result.open(conn, st.sql, st.params);
    const QStringList cols = columns(figure);
    into.setColumns(cols);
    switch (figure) {
    case Figure::Departments:
        for (int r = 0; r < result.count(); ++r) {
            const int row = into.addRow();
            into.setValue(row, cols.at(0), result.value(r, QStringLiteral("Label")));
            into.setValue(row, cols.at(1), result.value(r, QStringLiteral("Heads")).toLongLong());
        }
        break;
    case Figure::States:
        for (int r = 0; r < result.count(); ++r) {
            const int row = into.addRow();
            into.setValue(row, cols.at(0),
                CodeList::shownName(Schema::employeeStates().nameOf(result.value(r, 0))));
            into.setValue(row, cols.at(1), result.value(r, 1).toLongLong());
        }
        break;
    case Figure::Sexes:
        fillTexts(result, into, true);
        break;
    case Figure::Education:
        fillTexts(result, into);
        break;
    case Figure::Ages:
        fillBands(result, kAgeBands, int(std::size(kAgeBands)), into);
        break;
    case Figure::Service:
        fillBands(result, kServiceBands, int(std::size(kServiceBands)), into);
        break;
    case Figure::Salaries:
        for (int r = 0; r < result.count(); ++r) {
            const int row = into.addRow();
            into.setValue(row, cols.at(0), result.value(r, QStringLiteral("Label")));
            into.setValue(row, cols.at(1), result.value(r, QStringLiteral("Heads")).toLongLong());
            into.setValue(row, cols.at(2), rounded(result.value(r, QStringLiteral("Average"))));
            into.setValue(row, cols.at(3), result.value(r, QStringLiteral("Lowest")));
            into.setValue(row, cols.at(4), rounded(result.value(r, QStringLiteral("Median"))));
            into.setValue(row, cols.at(5), result.value(r, QStringLiteral("Highest")));
        }
        break;
    case Figure::EventsByMonth: {
        qint64 counts[12][3] = {};
        for (int r = 0; r < result.count(); ++r) {
            const int kind = result.value(r, 0).toInt();
            const int month = result.value(r, 1).toInt();
            if (kind >= 0 && kind < 3 && month >= 1 && month <= 12)
                counts[month - 1][kind] = result.value(r, 2).toLongLong();
        }
        for (int m = 0; m < 12; ++m) {
            const int row = into.addRow();
            into.setValue(row, cols.at(0), tr(kMonth).arg(m + 1));
            for (int k = 0; k < 3; ++k)
                into.setValue(row, cols.at(k + 1), counts[m][k]);
        }
        break;
    }
    case Figure::Scores:
        for (int r = 0; r < result.count(); ++r) {
            const int row = into.addRow();
            into.setValue(row, cols.at(0), result.value(r, QStringLiteral("Label")));
            into.setValue(
                row, cols.at(1), result.value(r, QStringLiteral("Evaluations")).toLongLong());
            into.setValue(row, cols.at(2), rounded(result.value(r, QStringLiteral("Average"))));
        }
        break;
    }
    into.moveFirst();
}

} // namespace Statistics
} // namespace tess
