#include "Demo.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/Statistics.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

// The raw tables as plain rows, read with the simplest SELECT each, so that every figure can
// be counted again here without the statements under test.
struct Raw
{
    struct Emp
    {
        QString depId;
        QVariant state, sex, culture, birth, hire, salary;
    };
    struct Event
    {
        QString empId;
        QDate date;
        QVariant score;
    };
    QHash<QString, QString> depName; // DepId -> DepName
    QMultiHash<QString, QString> children; // UpperId -> DepId
    QHash<QString, Emp> emps; // EmpId -> row
    QVector<Event> transfers, evaluations, prizes;
};

QDate plainDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString text = v.toString();
    // Four, two and two ASCII digits, the whole text (no line end after them either).
    static const QRegularExpression iso(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    return iso.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

Raw readRaw(DbConn &conn)
{
    Raw raw;
    RowSet rs;
    rs.open(conn, QStringLiteral("SELECT DepId, UpperId, DepName FROM Departments"));
    for (int r = 0; r < rs.count(); ++r) {
        raw.depName.insert(rs.value(r, 0).toString(), rs.value(r, 2).toString());
        raw.children.insert(rs.value(r, 1).toString(), rs.value(r, 0).toString());
    }
    rs.open(conn,
        QStringLiteral("SELECT EmpId, DepId, State, Sex, Culture_Level, Birth, HireDate, Salary "
                       "FROM Employees"));
    for (int r = 0; r < rs.count(); ++r)
        raw.emps.insert(rs.value(r, 0).toString(),
            { rs.value(r, 1).toString(), rs.value(r, 2), rs.value(r, 3), rs.value(r, 4),
                rs.value(r, 5), rs.value(r, 6), rs.value(r, 7) });
    const auto events = [&](const char *sql, QVector<Raw::Event> &into) {
        rs.open(conn, QLatin1String(sql));
        for (int r = 0; r < rs.count(); ++r)
            into << Raw::Event { rs.value(r, 0).toString(), plainDate(rs.value(r, 1)),
                rs.value(r, 2) };
    };
    events("SELECT EmpId, TransDate, NULL FROM DepTrans", raw.transfers);
    events("SELECT EmpId, EvaDate, Score FROM Evaluation", raw.evaluations);
    events("SELECT EmpId, PDate, NULL FROM Prize", raw.prizes);
    return raw;
}

// The departments of the scope, walked down from the chosen one here.
QSet<QString> departmentsOf(const Raw &raw, const QString &depId)
{
    if (depId.isEmpty())
        return QSet<QString>(raw.depName.keyBegin(), raw.depName.keyEnd());
    QSet<QString> out;
    QVector<QString> todo { depId };
    while (!todo.isEmpty()) {
        const QString d = todo.takeLast();
        if (out.contains(d) || !raw.depName.contains(d))
            continue;
        out.insert(d);
        for (auto it = raw.children.constFind(d); it != raw.children.cend() && it.key() == d; ++it)
            todo << it.value();
    }
    return out;
}

bool counted(const Raw::Emp &e, const QSet<QString> &deps, int state)
{
    return deps.contains(e.depId) && (state == 0 || e.state.toInt() == state);
}

// Whole years from `from` to `to`, as birthdays count them; -1 for no date or a later one.
int wholeYears(const QDate &from, const QDate &to)
{
    if (!from.isValid() || from > to)
        return -1;
    int years = to.year() - from.year();
    if (to.month() < from.month() || (to.month() == from.month() && to.day() < from.day()))
        --years;
    return years;
}

int bandOf(int years, const QVector<int> &edges)
{
    if (years < 0)
        return int(edges.size()) + 1; // the unknown row, after the last band
    int band = 0;
    while (band < edges.size() && years >= edges.at(band))
        ++band;
    return band;
}

QString textLabel(const QVariant &v)
{
    const QString t = v.toString();
    return t.trimmed().isEmpty() ? QStringLiteral("未填写") : t;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = int(values.size());
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

double twoDecimals(double v)
{
    return std::round(v * 100) / 100;
}

// The table as (first column, other columns) rows, numbers as doubles.
QVector<QPair<QString, QVector<QVariant>>> rowsOf(const RowSet &t)
{
    QVector<QPair<QString, QVector<QVariant>>> out;
    for (int r = 0; r < t.count(); ++r) {
        QVector<QVariant> nums;
        for (int c = 1; c < t.columnCount(); ++c)
            nums << t.value(r, c);
        out << qMakePair(t.value(r, 0).toString(), nums);
    }
    return out;
}

QString show(const QVector<QPair<QString, QVector<QVariant>>> &rows)
{
    QStringList out;
    for (const auto &[label, nums] : rows) {
        QStringList n;
        for (const QVariant &v : nums)
            n << (v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble()));
        out << label + QLatin1Char('=') + n.join(QLatin1Char('/'));
    }
    return out.join(QStringLiteral("; "));
}

// Equal as sets of rows (ties may be ordered differently on each backend), with the numbers
// compared as numbers.
void compareRows(QVector<QPair<QString, QVector<QVariant>>> got,
    QVector<QPair<QString, QVector<QVariant>>> want, const char *what)
{
    auto key = [](const QPair<QString, QVector<QVariant>> &r) { return show({ r }); };
    auto byKey = [&](const auto &a, const auto &b) { return key(a) < key(b); };
    std::sort(got.begin(), got.end(), byKey);
    std::sort(want.begin(), want.end(), byKey);
    if (show(got) != show(want))
        QFAIL(qPrintable(QStringLiteral("%1:\n got  %2\n want %3")
                             .arg(QLatin1String(what), show(got), show(want))));
}

// The first number column never grows from one row to the next.
void checkLargestFirst(const RowSet &t, int column, const char *what)
{
    for (int r = 1; r < t.count(); ++r) {
        if (t.value(r, column).toDouble() > t.value(r - 1, column).toDouble())
            QFAIL(qPrintable(QStringLiteral("%1: row %2 is larger than the row before")
                                 .arg(QLatin1String(what))
                                 .arg(r)));
    }
}

using Rows = QVector<QPair<QString, QVector<QVariant>>>;

Rows countsOf(const QMap<QString, qint64> &heads)
{
    Rows out;
    for (auto it = heads.cbegin(); it != heads.cend(); ++it)
        out << qMakePair(it.key(), QVector<QVariant> { it.value() });
    return out;
}

const QDate kToday(2025, 2, 28);

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        QString top, middle, bottom, other;
    };

    // The demo organisation, and beside it a small branch of three levels whose employees
    // stand on the edges of the bands on kToday, with unknown, empty, malformed and future
    // dates, and an employee of a department that does not exist.
    static Fixture fill(DbConn &conn)
    {
        fillDemo(conn, kToday, QStringLiteral("demo-pass"));
        Seed seed(conn);
        Fixture f;
        f.top = seed.department(QStringLiteral("统计总部"));
        f.middle = seed.department(QStringLiteral("统计一部"), f.top);
        f.bottom = seed.department(QStringLiteral("统计一组"), f.middle);
        f.other = seed.department(QStringLiteral("统计别部"));
        const QDate t = kToday;
        auto iso = [](const QDate &d) { return d.toString(Qt::ISODate); };
        struct E
        {
            QString dep;
            QVariant birth, hire, salary;
            int state;
            QVariant sex, culture;
        };
        const QVariant none;
        const QVector<E> emps {
            { f.top, iso(t.addYears(-25)), iso(t.addYears(-1)), 3000.0, 1, QStringLiteral("男"),
                QStringLiteral("本科") },
            { f.top, iso(t.addYears(-25).addDays(1)), iso(t.addYears(-1).addDays(1)), 5000.0, 1,
                QStringLiteral("女"), QStringLiteral("本科") },
            { f.top, none, none, none, 3, none, QStringLiteral("") },
            { f.middle, iso(t.addYears(-35)), iso(t.addYears(-30)), 4000.0, 1, QStringLiteral("男"),
                QStringLiteral("硕士") },
            { f.middle, iso(t.addYears(-45).addDays(1)), iso(t.addYears(-10)), 8000.0, 2,
                QStringLiteral("男"), QStringLiteral("硕士") },
            { f.middle, iso(t.addYears(-55)), QStringLiteral(""), 6000.0, 6, QStringLiteral("女"),
                QStringLiteral("  ") },
            { f.bottom, iso(t.addDays(1)), iso(t.addDays(1)), 1000.0, 1, QStringLiteral("女"),
                QStringLiteral("博士") },
            { f.bottom, iso(t.addYears(-55).addDays(1)), iso(t.addYears(-5)), 7000.0, 1,
                QStringLiteral("男"), QStringLiteral("博士") },
            { f.bottom, QStringLiteral("2000-02-29"), QStringLiteral("1990-1-5"), none, 1,
                QStringLiteral("女"), QStringLiteral("博士") },
            { f.other, iso(t.addYears(-20)), iso(t.addYears(-2)), 2500.0, 1, QStringLiteral("男"),
                QStringLiteral("大专") },
            { QStringLiteral("99999999999999999999"), iso(t.addYears(-30)), iso(t.addYears(-3)),
                9999.0, 1, QStringLiteral("男"), QStringLiteral("本科") },
        };
        QStringList ids;
        int n = 0;
        for (const E &e : emps) {
            ++n;
            ids << seed.employee(e.dep, QStringLiteral("T%1").arg(n, 3, 10, QLatin1Char('0')),
                QStringLiteral("统计%1").arg(n),
                { { QStringLiteral("Birth"), e.birth }, { QStringLiteral("HireDate"), e.hire },
                    { QStringLiteral("Salary"), e.salary }, { QStringLiteral("State"), e.state },
                    { QStringLiteral("Sex"), e.sex },
                    { QStringLiteral("Culture_Level"), e.culture } });
        }
        // Events of the branch this year (in its first two months) and one of the year before.
        seed.transfer(ids.at(0), f.top, f.top, QDate(2025, 1, 1));
        seed.transfer(ids.at(3), f.middle, f.middle, QDate(2025, 2, 28));
        seed.transfer(ids.at(6), f.bottom, f.bottom, QDate(2024, 12, 31));
        seed.evaluation(ids.at(0), QDate(2025, 1, 15), QStringLiteral("年度"), 80, ids.at(3));
        seed.evaluation(ids.at(1), QDate(2025, 2, 1), QStringLiteral("年度"), 91, ids.at(3));
        seed.evaluation(ids.at(4), QDate(2025, 2, 1), QStringLiteral("年度"), 70, ids.at(3));
        seed.evaluation(ids.at(4), QDate(2024, 6, 1), QStringLiteral("去年"), 10, ids.at(3));
        seed.reward(ids.at(7), QDate(2025, 1, 31), 0, QStringLiteral("表彰"));
        seed.reward(ids.at(7), QDate(2025, 2, 2), 1, QStringLiteral("迟到"));
        // An employee of no department at all, counted like one of a department that does
        // not exist.
        const QString nowhere = seed.employee(f.other, QStringLiteral("T%1").arg(n + 1),
            QStringLiteral("统计%1").arg(n + 1),
            { { QStringLiteral("Birth"), iso(t.addYears(-40)) }, { QStringLiteral("State"), 2 },
                { QStringLiteral("Sex"), QStringLiteral("女") } });
        conn.exec(QStringLiteral("UPDATE Employees SET DepId = NULL WHERE EmpId = ?"), { nowhere });
        // The employee of a department that does not exist.
        seed.transfer(ids.at(10), f.other, f.other, QDate(2025, 3, 3));
        seed.evaluation(ids.at(10), QDate(2025, 3, 3), QStringLiteral("年度"), 99, ids.at(3));
        return f;
    }

    // Every figure of `scope` against the same figure counted here from the raw rows.
    static void checkAgainstRaw(DbConn &conn, const StatsScope &scope)
    {
        const Raw raw = readRaw(conn);
        const QSet<QString> deps = departmentsOf(raw, scope.depId);
        QMap<QString, qint64> byDep, byState, bySex, byCulture;
        QVector<qint64> ages(Statistics::ageEdges().size() + 2, 0);
        QVector<qint64> service(Statistics::serviceEdges().size() + 2, 0);
        QMap<QString, QVector<double>> salaries;
        QMap<QString, qint64> heads;
        for (const Raw::Emp &e : raw.emps) {
            if (!counted(e, deps, scope.state))
                continue;
            const QString dep = raw.depName.value(e.depId);
            ++byDep[dep];
            ++byState[Schema::employeeStates().nameOf(e.state)];
            ++bySex[textLabel(e.sex)];
            ++byCulture[textLabel(e.culture)];
            ++ages[bandOf(wholeYears(plainDate(e.birth), scope.today), Statistics::ageEdges())];
            ++service[bandOf(
                wholeYears(plainDate(e.hire), scope.today), Statistics::serviceEdges())];
            ++heads[dep];
            if (!e.salary.isNull())
                salaries[dep] << e.salary.toDouble();
            else
                salaries[dep];
        }
        std::vector<std::unique_ptr<RowSet>> tables;
        auto table = [&](Figure f) -> const RowSet & {
            tables.push_back(std::make_unique<RowSet>());
            Statistics::read(conn, f, scope, *tables.back());
            return *tables.back();
        };
        const RowSet &deps_ = table(Figure::Departments);
        compareRows(rowsOf(deps_), countsOf(byDep), "by department");
        checkLargestFirst(deps_, 1, "by department");
        compareRows(rowsOf(table(Figure::States)), countsOf(byState), "by state");
        const RowSet &sexes = table(Figure::Sexes);
        compareRows(rowsOf(sexes), countsOf(bySex), "by sex");
        checkLargestFirst(sexes, 1, "by sex");
        const RowSet &culture = table(Figure::Education);
        compareRows(rowsOf(culture), countsOf(byCulture), "by education");
        checkLargestFirst(culture, 1, "by education");

        // Bands: every band in order, then the unknown dates.
        auto bandsAre = [](const RowSet &t, const QVector<qint64> &want, const char *what) {
            QCOMPARE(t.count(), int(want.size()));
            QVector<qint64> got;
            for (int r = 0; r < t.count(); ++r)
                got << t.value(r, 1).toLongLong();
            QVERIFY2(got == want, what);
        };
        bandsAre(table(Figure::Ages), ages, "ages");
        bandsAre(table(Figure::Service), service, "service");

        Rows wantSalaries;
        for (auto it = heads.cbegin(); it != heads.cend(); ++it) {
            const QVector<double> s = salaries.value(it.key());
            QVector<QVariant> nums { it.value() };
            if (s.isEmpty()) {
                nums << QVariant() << QVariant() << QVariant() << QVariant();
            } else {
                double sum = 0;
                for (double v : s)
                    sum += v;
                nums << twoDecimals(sum / s.size()) << *std::min_element(s.begin(), s.end())
                     << twoDecimals(median(s)) << *std::max_element(s.begin(), s.end());
            }
            wantSalaries << qMakePair(it.key(), nums);
        }
        const RowSet &sal = table(Figure::Salaries);
        compareRows(rowsOf(sal), wantSalaries, "salaries");
        checkLargestFirst(sal, 2, "salaries");

        // Events of the year, per month and kind.
        // Over the whole register every event of the year counts, also one of an employee
        // whose department does not exist; the scores and any narrower scope count the
        // employees the scope holds.
        const bool everyone = scope.depId.isEmpty() && scope.state == 0;
        QVector<QVector<QVariant>> months(
            12, QVector<QVariant> { qint64(0), qint64(0), qint64(0) });
        QMap<QString, QPair<qint64, QVector<double>>> scores;
        const QVector<Raw::Event> *kinds[] = { &raw.transfers, &raw.evaluations, &raw.prizes };
        for (int k = 0; k < 3; ++k) {
            for (const Raw::Event &ev : *kinds[k]) {
                const bool ofScope
                    = raw.emps.contains(ev.empId) && counted(raw.emps[ev.empId], deps, scope.state);
                if (ev.date.year() != scope.year || !(ofScope || everyone))
                    continue;
                QVariant &cell = months[ev.date.month() - 1][k];
                cell = cell.toLongLong() + 1;
                if (k == 1 && ofScope) {
                    auto &s = scores[raw.depName.value(raw.emps[ev.empId].depId)];
                    ++s.first;
                    if (!ev.score.isNull())
                        s.second << ev.score.toDouble();
                }
            }
        }
        Rows wantMonths;
        for (int m = 0; m < 12; ++m)
            wantMonths << qMakePair(QStringLiteral("%1月").arg(m + 1), months.at(m));
        QCOMPARE(show(rowsOf(table(Figure::EventsByMonth))), show(wantMonths));
        Rows wantScores;
        for (auto it = scores.cbegin(); it != scores.cend(); ++it) {
            double sum = 0;
            for (double v : it.value().second)
                sum += v;
            wantScores << qMakePair(it.key(),
                QVector<QVariant> { it.value().first,
                    it.value().second.isEmpty()
                        ? QVariant()
                        : QVariant(twoDecimals(sum / it.value().second.size())) });
        }
        const RowSet &sc = table(Figure::Scores);
        compareRows(rowsOf(sc), wantScores, "scores");
        checkLargestFirst(sc, 2, "scores");
    }

private Q_SLOTS:
    void init() { TESS_REQUIRE_BACKEND(); }

    // The demo register and the branch: the whole register, a department with two levels
    // below it, the middle level alone, each in any state and in one state, against figures
    // counted from the raw rows.
    void figuresMatchTheRawRows_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("state");
        for (const char *where : { "", "top", "middle", "demo" }) {
            for (int state : { 0, 1, 6 })
                QTest::addRow("%s-state%d", *where ? where : "all", state)
                    << QString::fromLatin1(where) << state;
        }
    }
    void figuresMatchTheRawRows()
    {
        QFETCH(QString, where);
        QFETCH(int, state);
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        const Fixture f = fill(conn);
        StatsScope scope;
        scope.today = kToday;
        scope.year = 2025;
        scope.state = state;
        if (where == QLatin1String("top"))
            scope.depId = f.top;
        else if (where == QLatin1String("middle"))
            scope.depId = f.middle;
        else if (where == QLatin1String("demo")) {
            // A department of the demo with departments below it.
            scope.depId = conn.scalar(QStringLiteral(
                                          "SELECT MIN(p.DepId) FROM Departments p INNER JOIN "
                                          "Departments c ON c.UpperId = p.DepId "
                                          "WHERE p.UpperId = '0' AND p.DepName NOT LIKE '统计%'"))
                              .toString();
            QVERIFY(!scope.depId.isEmpty());
        }
        checkAgainstRaw(conn, scope);
        // The demo's events lie in the months before today, partly in the year before.
        scope.year = 2024;
        checkAgainstRaw(conn, scope);
    }

    // An employee whose department is missing (not given, or a key below, between or above
    // those of the departments), or none: the head counts over the whole register leave such
    // an employee out wherever its key lies.
    void missingDepartmentsWherever_data()
    {
        QTest::addColumn<QString>("where");
        for (const char *where : { "none", "null", "below", "between", "above" })
            QTest::addRow("%s", where) << QString::fromLatin1(where);
    }
    void missingDepartmentsWherever()
    {
        QFETCH(QString, where);
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        const Fixture f = fill(conn);
        // The fixture's two: one of a key above every department's, one of none.
        const QString above = conn.scalar(QStringLiteral("SELECT EmpId FROM Employees WHERE "
                                                         "DepId = '99999999999999999999'"))
                                  .toString();
        const QString none
            = conn.scalar(QStringLiteral("SELECT EmpId FROM Employees WHERE DepId IS NULL"))
                  .toString();
        QVERIFY(!above.isEmpty() && !none.isEmpty());
        const QString first
            = conn.scalar(QStringLiteral("SELECT MIN(DepId) FROM Departments")).toString();
        QString key; // the one missing department's key; empty: none missing
        if (where == QLatin1String("below"))
            key = QStringLiteral("0");
        else if (where == QLatin1String("between"))
            key = first + QLatin1Char('x'); // after the first key, before the second
        else if (where == QLatin1String("above"))
            key = QStringLiteral("99999999999999999999");
        const auto setDep = [&](const QString &emp, const QVariant &dep) {
            conn.exec(QStringLiteral("UPDATE Employees SET DepId = ? WHERE EmpId = ?"), { dep, emp });
        };
        setDep(above, key.isEmpty() ? QVariant(f.other) : QVariant(key));
        setDep(none, where == QLatin1String("null") ? QVariant() : QVariant(f.other));
        StatsScope scope;
        scope.today = kToday;
        scope.year = 2025;
        for (int state : { 0, 2 }) {
            scope.state = state;
            checkAgainstRaw(conn, scope);
        }
    }

    // Birth and hire dates in forms near "yyyy-mm-dd", over the whole register, one state and
    // a branch: only the four, two and two digits with their two dashes are dates; every other
    // text is an unknown date.
    void dateTextForms()
    {
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        const Fixture f = fill(conn);
        const QString emp = conn.scalar(QStringLiteral("SELECT MIN(EmpId) FROM Employees WHERE "
                                                       "DepId = ?"),
                                    { f.bottom })
                                .toString();
        const QString texts[] = { QStringLiteral("1990-01-05"), QStringLiteral("1990-1-5"),
            QStringLiteral("1-90-01-01"), QStringLiteral("1990-01-0a"),
            QStringLiteral("1990/01/05"), QStringLiteral("1990-01-05 "),
            QStringLiteral(" 1990-01-05"), QStringLiteral("1990-01-05\n"),
            QStringLiteral("19900-01-05"), QStringLiteral("1990-01--05"),
            QStringLiteral("----------"), QStringLiteral("1990_01_05"),
            QStringLiteral("1990%01%05"), QStringLiteral("１９９０-01-05") };
        // The whole register, one state and a branch: each is counted its own way.
        const StatsScope scopes[]
            = { { {}, 0, kToday, 2025 }, { {}, 1, kToday, 2025 }, { f.top, 0, kToday, 2025 } };
        for (const QString &text : texts) {
            conn.exec(
                QStringLiteral("UPDATE Employees SET Birth = ?, HireDate = ? WHERE EmpId = ?"),
                { text, text, emp });
            for (const StatsScope &scope : scopes) {
                checkAgainstRaw(conn, scope);
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(QStringLiteral("date text \"%1\", state %2, department %3")
                                         .arg(text)
                                         .arg(scope.state)
                                         .arg(scope.depId)));
            }
        }

        // A text of the date's form that names no day ("1990-13-45") is placed by its text,
        // as the day before it in that order: with the day 1990-12-31.
        const auto bands = [&](const QString &text, const StatsScope &scope) {
            conn.exec(
                QStringLiteral("UPDATE Employees SET Birth = ?, HireDate = ? WHERE EmpId = ?"),
                { text, text, emp });
            QStringList out;
            for (Figure fig : { Figure::Ages, Figure::Service }) {
                RowSet t;
                Statistics::read(conn, fig, scope, t);
                for (int r = 0; r < t.count(); ++r)
                    out << t.value(r, 0).toString() + QLatin1Char(' ') + t.value(r, 1).toString();
            }
            return out;
        };
        for (const StatsScope &scope : scopes) {
            const QStringList impossible = bands(QStringLiteral("1990-13-45"), scope);
            const QStringList unknown = bands(QString(), scope);
            QCOMPARE(impossible, bands(QStringLiteral("1990-12-31"), scope));
            QVERIFY(impossible != unknown);
        }
    }

    // The branch alone, figure by figure, as a clerk would count it on paper.
    void branchFiguresByHand()
    {
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        const Fixture f = fill(conn);
        StatsScope scope { f.top, 0, kToday, 2025 };
        auto counts = [&](Figure fig) {
            RowSet t;
            Statistics::read(conn, fig, scope, t);
            QStringList out;
            for (int r = 0; r < t.count(); ++r) {
                QStringList cells;
                for (int c = 0; c < t.columnCount(); ++c)
                    cells << (t.value(r, c).isNull() ? QStringLiteral("-")
                                                     : t.value(r, c).toString());
                out << cells.join(QLatin1Char(' '));
            }
            return out;
        };
        // Born 25 years ago today: 25; one day later: 24. 35 years ago today: 35; 45 years
        // ago tomorrow: 44; 55 years ago today: 55, tomorrow: 54. 2000-02-29 is 24 on
        // 2025-02-28. No date and a date after today are unknown.
        QCOMPARE(counts(Figure::Ages),
            QStringList({ QStringLiteral("25岁以下 2"), QStringLiteral("25～34岁 1"),
                QStringLiteral("35～44岁 2"), QStringLiteral("45～54岁 1"),
                QStringLiteral("55岁及以上 1"), QStringLiteral("日期未知 2") }));
        // Hired a year ago today: 1 year; a day later: under 1. Empty, malformed ("1990-1-5"),
        // future and missing hire dates are unknown.
        QCOMPARE(counts(Figure::Service),
            QStringList({ QStringLiteral("不满1年 1"), QStringLiteral("1～4年 1"),
                QStringLiteral("5～9年 1"), QStringLiteral("10～19年 1"),
                QStringLiteral("20～29年 0"), QStringLiteral("30年及以上 1"),
                QStringLiteral("日期未知 4") }));
        QStringList deps = counts(Figure::Departments);
        deps.sort();
        QCOMPARE(deps,
            QStringList({ QStringLiteral("统计一组 3"), QStringLiteral("统计一部 3"),
                QStringLiteral("统计总部 3") }));
        // Salaries: 3000, 5000 and none (median 4000); 4000, 8000, 6000 (6000); 1000, 7000
        // and none (4000).
        QStringList sal = counts(Figure::Salaries);
        QCOMPARE(sal,
            QStringList({ QStringLiteral("统计一部 3 6000 4000 6000 8000"),
                QStringLiteral("统计一组 3 4000 1000 4000 7000"),
                QStringLiteral("统计总部 3 4000 3000 4000 5000") }));
        QCOMPARE(counts(Figure::Education),
            QStringList({ QStringLiteral("博士 3"), QStringLiteral("本科 2"),
                QStringLiteral("硕士 2"), QStringLiteral("未填写 2") }));
        QCOMPARE(counts(Figure::Scores),
            QStringList({ QStringLiteral("统计总部 2 85.5"), QStringLiteral("统计一部 1 70") }));
        const QStringList months = counts(Figure::EventsByMonth);
        QCOMPARE(months.at(0), QStringLiteral("1月 1 1 1"));
        QCOMPARE(months.at(1), QStringLiteral("2月 1 2 1"));
        QCOMPARE(months.at(2), QStringLiteral("3月 0 0 0"));
        QCOMPARE(months.size(), 12);
        scope.state = 1;
        QCOMPARE(counts(Figure::States), QStringList({ QStringLiteral("在职人员 6") }));
        scope.state = 0;
        QCOMPARE(counts(Figure::States),
            QStringList({ QStringLiteral("在职人员 6"), QStringLiteral("兼职人员 1"),
                QStringLiteral("试用人员 1"), QStringLiteral("退休人员 1") }));
    }

    // Every statement runs on an empty register and gives its empty table (bands and months
    // still listed, at 0).
    void emptyRegister()
    {
        DbConn conn(QStringLiteral("test"));
        TestDatabase db(conn);
        const StatsScope scope { {}, 0, kToday, 2025 };
        for (Figure f : Statistics::figures()) {
            RowSet t;
            Statistics::read(conn, f, scope, t);
            QCOMPARE(t.columns(), Statistics::columns(f));
            const int rows = f == Figure::Ages ? 6
                : f == Figure::Service         ? 7
                : f == Figure::EventsByMonth   ? 12
                                               : 0;
            QCOMPARE(t.count(), rows);
            for (int r = 0; r < t.count(); ++r)
                QCOMPARE(t.value(r, 1).toLongLong(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
