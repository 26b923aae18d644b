#include "Schema.h"

#include "Dialect.h"
#include "Error.h"
#include "LogChain.h"
#include "SqlRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>

#include <optional>

namespace tess {

QString CodeList::nameOf(const QVariant &value) const
{
    if (stored == Names || value.isNull())
        return value.isNull() ? QString() : value.toString();
    bool ok = false;
    const int code = value.toInt(&ok);
    const int at = code - first;
    return ok && at >= 0 && at < names.size() ? names.at(at) : names.last();
}

QVariant CodeList::valueOf(const QString &name) const
{
    const int at = names.indexOf(name);
    if (stored == Codes)
        return at < 0 ? QVariant() : QVariant(at + first);
    return at >= 0 || !closed ? QVariant(name) : QVariant();
}

QString CodeList::nameExpression(const QString &column) const
{
    auto quoted = [](QString text) {
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''"))
            + QLatin1Char('\'');
    };
    if (stored == Names)
        return column;
    QString sql = QStringLiteral("CASE ") + column;
    for (int i = 0; i + 1 < names.size(); ++i)
        sql += QStringLiteral(" WHEN %1 THEN %2").arg(i + first).arg(quoted(names.at(i)));
    return sql + QStringLiteral(" ELSE %1 END").arg(quoted(names.last()));
}

int ColumnDef::inputLimit() const
{
    return limit >= 0 ? limit : storedLimit();
}

int ColumnDef::storedLimit() const
{
    return kind == Text || kind == Id ? width : 0;
}

QString ColumnDef::shownCaption() const
{
    return caption ? QCoreApplication::translate("Catalogue", caption) : QString::fromUtf8(name);
}

QString ColumnDef::writtenCaption() const
{
    return QString::fromUtf8(caption ? caption : name);
}

QString ColumnDef::exportHeading() const
{
    return key ? QString::fromLatin1(name) : writtenCaption();
}

namespace {

// Every translation of the program by its language ("en"), loaded once whatever language
// the interface speaks: the import knows a column by its caption in any of them, and an
// export may head its columns in any.
const QMap<QString, QTranslator *> &allTranslations()
{
    static const QMap<QString, QTranslator *> map = [] {
        QMap<QString, QTranslator *> out;
        const QDir dir(QStringLiteral(":/i18n"));
        for (const QString &file :
            dir.entryList({ QStringLiteral("tessaline_*.qm") }, QDir::Files, QDir::Name)) {
            auto *t = new QTranslator;
            if (t->load(dir.filePath(file)))
                out.insert(file.mid(10).chopped(3), t); // tessaline_<language>.qm
            else
                delete t;
        }
        return out;
    }();
    return map;
}

} // namespace

QString ColumnDef::captionIn(const QString &language) const
{
    const QTranslator *t = caption ? allTranslations().value(language) : nullptr;
    const QString translated = t ? t->translate("Catalogue", caption) : QString();
    return translated.isEmpty() ? writtenCaption() : translated;
}

QStringList ColumnDef::headers() const
{
    QStringList out;
    if (caption) {
        out << QString::fromUtf8(caption);
        for (const QTranslator *t : allTranslations()) {
            const QString translated = t->translate("Catalogue", caption);
            if (!translated.isEmpty() && !out.contains(translated, Qt::CaseInsensitive))
                out << translated;
        }
    }
    if (importHeaders)
        out += QString::fromUtf8(importHeaders).split(QLatin1Char('|'));
    return out;
}

QString CodeList::shownName(const QString &name)
{
    return QCoreApplication::translate("Catalogue", name.toUtf8().constData());
}

namespace Schema {

namespace {

using K = ColumnDef::Kind;

const CodeList kStates { CodeList::Codes, 1,
    { QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "在职人员")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "兼职人员")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "试用人员")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "离职人员")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "返聘人员")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "退休人员")) },
    true, QT_TRANSLATE_NOOP("Catalogue", "员工状态") };
const CodeList kSexes { CodeList::Names, 0,
    { QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "男")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "女")) },
    true, nullptr };
const CodeList kMarital { CodeList::Names, 0,
    { QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "未婚")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "已婚")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "离异")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "丧偶")) },
    false, nullptr };
const CodeList kPrizeTypes { CodeList::Codes, 0,
    { QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "奖励")),
        QStringLiteral(QT_TRANSLATE_NOOP("Catalogue", "惩罚")) },
    true, QT_TRANSLATE_NOOP("Catalogue", "奖罚类型") };

ColumnDef key(const char *name, K kind, int width)
{
    return { name, kind, width, true };
}

ColumnDef col(const char *name, K kind, int width = 0)
{
    return { name, kind, width, false };
}

// Widths are those of the program's input boxes, so whatever can be typed fits; a column's
// input limit is its width unless given with its caption. Titles and transfer reasons are
// long text: a transfer copies its title of any length to the employee, while the employee
// editor takes 15 characters.
// Record identifiers and the columns that refer to them compare exactly (K::Id): they are
// machine-made digits, and the department tree in memory matches them exactly too, so the
// tree and every statement agree on which rows belong together. Names and other texts
// compare without regard to letter case.
// One column a line, so the list reads as the table it describes: storage, then caption and
// input limit, meaning, import and export place.
// clang-format off
const QVector<TableDef> kTables = {
    { "Departments",
      { key("DepId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "记录号")),
        col("DepName", K::Text, 20).as(QT_TRANSLATE_NOOP("Catalogue", "部门名称")).needed(),
        col("UpperId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "上级部门")).refers("Departments"),
        col("Describes", K::LongText).as(QT_TRANSLATE_NOOP("Catalogue", "描述")) } },
    { "Employees",
      { key("EmpId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "记录号")).ignored(QT_TRANSLATE_NOOP("Catalogue", "不导入：每名员工都得到新的记录号"), "EmpId").exported(1),
        col("DepId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "所在部门")).refers("Departments", "DepName").needed().imported("部门").exported(14),
        col("BadgeID", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "工号")).needed().unrepeated().imported().exported(2),
        col("EmpName", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "姓名")).needed().imported("员工姓名").exported(3),
        col("Sex", K::Text, 10).as(QT_TRANSLATE_NOOP("Catalogue", "性别")).coded(kSexes).imported().exported(4),
        col("State", K::SmallInt).as(QT_TRANSLATE_NOOP("Catalogue", "状态")).coded(kStates).shown("StateName").imported().exported(15),
        col("Nationality", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "民族")).imported().exported(7),
        col("Birth", K::Text, 10).as(QT_TRANSLATE_NOOP("Catalogue", "出生日期")).date().imported().exported(5),
        col("Political_Party", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "政治面貌")).imported().exported(6),
        col("Culture_Level", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "文化程度")).imported().exported(8),
        col("Graduate_Academy", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "毕业院校")).imported(),
        col("Marital_Condition", K::Text, 20).as(QT_TRANSLATE_NOOP("Catalogue", "婚姻状况")).coded(kMarital).imported(),
        col("Family_Place", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "籍贯")).imported(),
        col("Id_Card", K::Text, 20).as(QT_TRANSLATE_NOOP("Catalogue", "身份证号")).imported(),
        col("Office_phone", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "办公电话")).imported(),
        col("Mobile", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "移动电话")).imported(),
        col("Files_Keep_Org", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "档案所在地")).imported(),
        col("Hukou", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "户口所在地")).imported(),
        col("HireDate", K::Text, 10).as(QT_TRANSLATE_NOOP("Catalogue", "到岗日期")).date().imported().exported(9),
        col("Position1", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "工作岗位")).imported().exported(10),
        col("Title", K::LongText).as(QT_TRANSLATE_NOOP("Catalogue", "职务"), 15).imported().exported(11),
        col("UpperId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "上级员工")).refers("Employees", "UpperEmpName").imported(),
        col("BankName", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "开户银行")).imported(),
        col("AccountNo", K::Text, 50).as(QT_TRANSLATE_NOOP("Catalogue", "银行帐号")).imported("银行账户"),
        col("Salary", K::Float).as(QT_TRANSLATE_NOOP("Catalogue", "基本工资"), 15).number().imported().exported(12),
        col("Memo1", K::Text, 100).as(QT_TRANSLATE_NOOP("Catalogue", "备注")).imported().exported(13),
        col("Fillin_Person", K::Text, 20).as(QT_TRANSLATE_NOOP("Catalogue", "填表人")).imported(),
        col("Fillin_Time", K::Text, 16).as(QT_TRANSLATE_NOOP("Catalogue", "填表时间")).ignored(QT_TRANSLATE_NOOP("Catalogue", "不导入：填表时间是导入的时间")),
        col("Photo", K::Blob).as(QT_TRANSLATE_NOOP("Catalogue", "照片")).picture() } },
    { "Family",
      { key("ID", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "记录号")),
        col("EmpId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "员工")).refers("Employees"),
        col("Name", K::Text, 100).as(QT_TRANSLATE_NOOP("Catalogue", "姓名")).needed(),
        col("Sex", K::Text, 10).as(QT_TRANSLATE_NOOP("Catalogue", "性别")).coded(kSexes),
        col("Age", K::Float).as(QT_TRANSLATE_NOOP("Catalogue", "年龄"), 50).number(),
        col("Relationship", K::Text, 20).as(QT_TRANSLATE_NOOP("Catalogue", "与本人关系")),
        col("WorkingOrg", K::Text, 100).as(QT_TRANSLATE_NOOP("Catalogue", "工作单位")) } },
    { "DepTrans",
      { key("ID", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "记录号")),
        col("EmpId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "员工")).refers("Employees"),
        col("OrgDepId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "原部门")).refers("Departments"),
        col("NewDepId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "新部门")).refers("Departments"),
        col("Title", K::LongText).as(QT_TRANSLATE_NOOP("Catalogue", "新职位")),
        col("Reason", K::LongText).as(QT_TRANSLATE_NOOP("Catalogue", "调转原因")),
        col("TransDate", K::Text, 10).as(QT_TRANSLATE_NOOP("Catalogue", "调转日期")).date() } },
    { "Evaluation",
      { key("ID", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "记录号")),
        col("EmpId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "员工")).refers("Employees"),
        col("EvaDate", K::Date).as(QT_TRANSLATE_NOOP("Catalogue", "考评日期")).date(),
        col("Subject", K::Text, 200).as(QT_TRANSLATE_NOOP("Catalogue", "考评主题")).needed(),
        col("Result", K::Text, 200).as(QT_TRANSLATE_NOOP("Catalogue", "总体评价")),
        col("Score", K::Float).as(QT_TRANSLATE_NOOP("Catalogue", "考评分数")).number(),
        col("EvaEmpId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "考评人")).refers("Employees") } },
    { "Prize",
      { key("ID", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "记录号")),
        col("EmpId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "员工")).refers("Employees"),
        col("PDate", K::Date).as(QT_TRANSLATE_NOOP("Catalogue", "奖罚日期")).date(),
        col("TypeId", K::SmallInt).as(QT_TRANSLATE_NOOP("Catalogue", "奖罚类型")).coded(kPrizeTypes),
        col("PReason", K::Text, 200).as(QT_TRANSLATE_NOOP("Catalogue", "奖罚原因")).needed(),
        col("PDetail", K::Text, 15).as(QT_TRANSLATE_NOOP("Catalogue", "详细说明")) } },
    { "Users",
      { key("UserName", K::Text, 20).as(QT_TRANSLATE_NOOP("Catalogue", "用户名")),
        col("UserPwd", K::Text, 255).as(QT_TRANSLATE_NOOP("Catalogue", "密码"), 20),
        col("EmpId", K::Id, 20).as(QT_TRANSLATE_NOOP("Catalogue", "对应员工")).refers("Employees") } },
};
// clang-format on

// Indexes for the lists' filters and orders. The unique ones turn a race between two desks
// that both passed the program's own check into an error instead of duplicate rows: one badge
// per employee, one name among the children of one parent (compared as the editor's check
// compares it, without regard to letter case: DepName is case-insensitive text), and one
// account per employee (below).
struct IndexDef
{
    const char *name;
    const char *table;
    const char *columns;
};

const IndexDef kIndexes[] = {
    { "UX_Departments_Sibling", "Departments", "UpperId, DepName" },
    { "IX_Departments_Name", "Departments", "DepName" },
    { "UX_Employees_Badge", "Employees", "BadgeID" },
    { "IX_Employees_Dep", "Employees", "DepId, State, BadgeID" },
    { "IX_Employees_State", "Employees", "State, BadgeID" },
    { "IX_Family_Emp", "Family", "EmpId" },
    { "IX_DepTrans_Emp", "DepTrans", "EmpId" },
    { "IX_DepTrans_Date", "DepTrans", "TransDate" },
    { "IX_Evaluation_Date", "Evaluation", "EvaDate" },
    { "IX_Evaluation_Emp", "Evaluation", "EmpId" },
    { "IX_Prize_Date", "Prize", "PDate" },
    { "IX_Prize_Emp", "Prize", "EmpId" },
};

// The indexes version 6 remakes (above, as the first structure made them): the event tables'
// date indexes, and the employees' department index, which also holds the salary.
const IndexDef kVersion6Indexes[] = {
    { "IX_Employees_Dep", "Employees", "DepId, State, BadgeID, Salary" },
    { "IX_DepTrans_Date", "DepTrans", "TransDate, EmpId" },
    { "IX_Evaluation_Date", "Evaluation", "EvaDate, EmpId" },
    { "IX_Prize_Date", "Prize", "PDate, EmpId" },
};

QString columnType(const Dialect &d, const ColumnDef &c)
{
    switch (c.kind) {
    case K::Text:
        return d.textType(c.width);
    case K::Id:
        return d.exactTextType(c.width);
    case K::LongText:
        return d.longTextType();
    case K::SmallInt:
        return d.smallIntType();
    case K::Float:
        return d.floatType();
    case K::Date:
        return d.dateType();
    case K::Blob:
        return d.blobType();
    }
    return {};
}

QStringList tableNames(SqlRunner &conn)
{
    QStringList have;
    QSqlQuery q = conn.run(conn.dialect().tableListQuery());
    while (q.next())
        have << q.value(0).toString().toLower();
    if (q.lastError().isValid())
        throw conn.dialect().failure(q.lastError());
    return have;
}

// What version 2 adds to version 1: the change log, append-only, and the recorded version.
QStringList changeLogStatements(const Dialect &d)
{
    const QString log = QLatin1String(kChangeLogTable);
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2,\n  ChangeTime %3 NOT NULL,\n"
                          "  UserName %4,\n  TableName %5 NOT NULL,\n  RecordKey %6,\n"
                          "  EmpId %6,\n  Action %7 NOT NULL,\n  ColumnName %8,\n"
                          "  OldValue %9,\n  NewValue %9\n)")
               .arg(log, d.serialKeyColumn(QStringLiteral("ID")), d.exactTextType(23),
                   d.textType(20), d.textType(20), d.exactTextType(20), d.textType(10),
                   d.textType(30), d.longTextType());
    // Entries of one employee newest first, and entries of a date range.
    out << QStringLiteral("CREATE INDEX IX_ChangeLog_Emp ON %1 (EmpId, ID)").arg(log);
    out << QStringLiteral("CREATE INDEX IX_ChangeLog_Time ON %1 (ChangeTime)").arg(log);
    out << d.appendOnlyStatements(log);
    out << QStringLiteral("CREATE TABLE %1 (Version %2 NOT NULL)")
               .arg(QLatin1String(kVersionTable), d.smallIntType());
    out << QStringLiteral("INSERT INTO %1 (Version) VALUES (2)").arg(QLatin1String(kVersionTable));
    return out;
}

// What version 3 adds to version 2: each entry keeps the badge number and name of its
// employee as they were at the change, so the entries stay findable and readable after the
// employee is deleted. Entries written before have neither (ChangeLog::list finds their
// employee in the register or in the log's own entries).
QStringList employeeNameStatements(const Dialect &d)
{
    const QString log = QLatin1String(kChangeLogTable);
    const TableDef &employees = *table(QStringLiteral("Employees"));
    QStringList out;
    for (const char *name : { "BadgeID", "EmpName" })
        out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                   .arg(log, QLatin1String(name),
                       d.textType(requireColumn(employees, QLatin1String(name)).width));
    out << QStringLiteral("CREATE INDEX IX_ChangeLog_Badge ON %1 (BadgeID)").arg(log);
    out << QStringLiteral("CREATE INDEX IX_ChangeLog_Name ON %1 (EmpName)").arg(log);
    // The badges and names the log's own entries hold, for entries written before.
    for (const char *value : { "NewValue", "OldValue" })
        out << QStringLiteral("CREATE INDEX IX_ChangeLog_%2Name ON %1 (%2) WHERE %3")
                   .arg(log, QLatin1String(value), QLatin1String(kChangeLogNameEntries));
    out << QStringLiteral("UPDATE %1 SET Version = 3").arg(QLatin1String(kVersionTable));
    return out;
}

// What version 4 adds to version 3: each entry of the log carries a SHA-256 over its content
// and the previous entry's hash (LogChain), so an entry changed, removed or added outside the
// program shows; on the server TRUNCATE of the log is refused too. The entries already there
// get their hashes in the upgrade step (chainEntries).
QStringList entryHashStatements(const Dialect &d)
{
    const QString log = QLatin1String(kChangeLogTable);
    QStringList out;
    out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
               .arg(log, QLatin1String(LogChain::kHashColumn), d.exactTextType(64));
    out << d.noTruncateStatements(log);
    out << QStringLiteral("UPDATE %1 SET Version = 4").arg(QLatin1String(kVersionTable));
    return out;
}

// What version 5 adds to version 4: each account's failed logins in a row, the time of the
// last one and how long the account is locked, so that every desk makes a guesser wait. Rows
// are kept under the account's name as Users stores it, compared exactly: no column of this
// table depends on the case-insensitive text type, which a server backup of an older structure
// replaces.
QStringList loginFailureStatements(const Dialect &d)
{
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  UserName %2 NOT NULL,\n  Failures %3 NOT NULL,\n"
                          "  LastFailure %4 NOT NULL,\n  LockedUntil %4,\n"
                          "  PRIMARY KEY (UserName)\n)")
               .arg(QLatin1String(kLoginFailureTable), d.exactTextType(20), d.smallIntType(),
                   d.exactTextType(23));
    out << QStringLiteral("UPDATE %1 SET Version = 5").arg(QLatin1String(kVersionTable));
    return out;
}

// What version 6 changes in version 5: each event table's date index also holds the event's
// employee, so that the events of a span that belong to some employees (a department's, a
// state's) are found from the index alone, without reading each event's row; the employees'
// department index also holds the salary, so the salaries per department (their median sorts
// each department's) are read from the index in department order. Each index keeps its name
// and its leading columns, so it serves every search it served before.
QStringList version6IndexStatements()
{
    QStringList out;
    for (const IndexDef &ix : kVersion6Indexes) {
        out << QStringLiteral("DROP INDEX %1").arg(QLatin1String(ix.name));
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(QLatin1String(ix.name), QLatin1String(ix.table), QLatin1String(ix.columns));
    }
    out << QStringLiteral("UPDATE %1 SET Version = 6").arg(QLatin1String(kVersionTable));
    return out;
}

// What version 7 adds to version 6: on a server, the table of entries not yet on the chain and
// the linker that moves them there, so that a write adds its entries without waiting for
// every other desk's commit; on an embedded file only the version.
QStringList pendingEntryStatements(const Dialect &d)
{
    QStringList columns;
    for (const ColumnDef &c : changeLogTable().columns) {
        const QString name = QLatin1String(c.name);
        if (name != QLatin1String("ID") && name != QLatin1String(LogChain::kHashColumn))
            columns << name + QLatin1Char(' ') + columnType(d, c);
    }
    QStringList out = d.pendingLogStatements(
        QLatin1String(kChangeLogTable), QLatin1String(kPendingLogTable), columns);
    out << QStringLiteral("UPDATE %1 SET Version = 7").arg(QLatin1String(kVersionTable));
    return out;
}

// What version 8 changes in version 7: the log's entries of an employee are found by a badge
// number or name through the register and the entries that wrote a badge or a name (an
// employee's insert, a change of either, a delete; ChangeLog::list), so the indexes of every
// entry's own badge and name go: each entry has two indexes fewer to keep up. On a server the
// indexes of those entries' values hold their lower-case text, compared byte by byte, and pick
// the entries by their table and column names as stored (program constants), so that keeping
// them costs one lowering per entry instead of a dozen.
QStringList version8Statements(const Dialect &d)
{
    const QString log = QLatin1String(kChangeLogTable);
    QStringList out;
    out << QStringLiteral("DROP INDEX IX_ChangeLog_Badge");
    out << QStringLiteral("DROP INDEX IX_ChangeLog_Name");
    if (changeLogNameEntries(d) != QLatin1String(kChangeLogNameEntries)
        || changeLogNameKey(d, QStringLiteral("NewValue")) != QLatin1String("NewValue")) {
        for (const char *value : { "NewValue", "OldValue" }) {
            out << QStringLiteral("DROP INDEX IX_ChangeLog_%1Name").arg(QLatin1String(value));
            out << QStringLiteral("CREATE INDEX IX_ChangeLog_%2Name ON %1 (%3) WHERE %4")
                       .arg(log, QLatin1String(value),
                           changeLogNameKey(d, QLatin1String(value)), changeLogNameEntries(d));
        }
    }
    out << QStringLiteral("UPDATE %1 SET Version = 8").arg(QLatin1String(kVersionTable));
    return out;
}

} // namespace

QString changeLogNameEntries(const Dialect &d)
{
    return QStringLiteral("%1 = 'Employees' AND %2 IN ('BadgeID', 'EmpName')")
        .arg(d.exactText(QStringLiteral("TableName")), d.exactText(QStringLiteral("ColumnName")));
}

QString changeLogNameKey(const Dialect &d, const QString &operand)
{
    return d.foldedText(operand);
}

const char *const kChangeLogTable = LogChain::kLogTable;
const char *const kPendingLogTable = LogChain::kPendingTable;
const char *const kVersionTable = "SchemaVersion";
const char *const kChangeLogNameEntries
    = "TableName = 'Employees' AND ColumnName IN ('BadgeID', 'EmpName')";
const char *const kLoginFailureTable = "LoginFailures";

const TableDef &changeLogTable()
{
    // As changeLogStatements() creates it; the key is numbered by the database.
    static const TableDef log { kChangeLogTable,
        {
            { "ID", ColumnDef::Id, 0, true },
            { "ChangeTime", ColumnDef::Id, 23, false },
            { "UserName", ColumnDef::Text, 20, false },
            { "TableName", ColumnDef::Text, 20, false },
            { "RecordKey", ColumnDef::Id, 20, false },
            { "EmpId", ColumnDef::Id, 20, false },
            { "Action", ColumnDef::Text, 10, false },
            { "ColumnName", ColumnDef::Text, 30, false },
            { "OldValue", ColumnDef::LongText, 0, false },
            { "NewValue", ColumnDef::LongText, 0, false },
            { "BadgeID", ColumnDef::Text, 15, false },
            { "EmpName", ColumnDef::Text, 15, false },
            { LogChain::kHashColumn, ColumnDef::Id, 64, false },
        } };
    return log;
}

const QVector<TableDef> &tables()
{
    return kTables;
}

const TableDef *table(const QString &name)
{
    for (const TableDef &t : kTables) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const TableDef &requireTable(const QString &name)
{
    const TableDef *t = table(name);
    if (!t)
        throw Error(QCoreApplication::translate("Schema", "没有数据表 %1").arg(name));
    return *t;
}

const ColumnDef *column(const TableDef &table, const QString &name)
{
    for (const ColumnDef &c : table.columns) {
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const ColumnDef &requireColumn(const TableDef &table, const QString &name)
{
    const ColumnDef *c = column(table, name);
    if (!c)
        throw Error(QCoreApplication::translate("Schema", "数据表 %1 中没有列 %2")
                        .arg(QLatin1String(table.name), name));
    return *c;
}

bool keyIsOnlyUnique(const TableDef &table)
{
    // The unique indexes of kIndexes, and the accounts' one employee each.
    if (qstrcmp(table.name, "Users") == 0)
        return false;
    for (const IndexDef &ix : kIndexes) {
        if (qstrcmp(ix.table, table.name) == 0
            && QLatin1String(ix.name).startsWith(QLatin1String("UX_")))
            return false;
    }
    return true;
}

const ColumnDef &keyColumn(const TableDef &table)
{
    for (const ColumnDef &c : table.columns) {
        if (c.key)
            return c;
    }
    // Every table of the schema has a key; reaching here is a fault in the description.
    throw Error(
        QCoreApplication::translate("Schema", "数据表 %1 没有主键").arg(QLatin1String(table.name)));
}

const ColumnDef &requireColumn(const QString &table, const QString &column)
{
    return requireColumn(requireTable(table), column);
}

const CodeList &employeeStates()
{
    return kStates;
}

const CodeList &sexes()
{
    return kSexes;
}

const CodeList &maritalConditions()
{
    return kMarital;
}

const CodeList &prizeTypes()
{
    return kPrizeTypes;
}

QStringList createStatements(const SqlRunner &conn, int version)
{
    const Dialect &d = conn.dialect();
    QStringList out = d.schemaPreamble();
    for (const TableDef &t : kTables) {
        QStringList cols;
        QString key;
        for (const ColumnDef &c : t.columns) {
            cols << QStringLiteral("%1 %2%3").arg(QLatin1String(c.name), columnType(d, c),
                c.key ? QStringLiteral(" NOT NULL") : QString());
            if (c.key)
                key = QLatin1String(c.name);
        }
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(key);
        out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                   .arg(QLatin1String(t.name), cols.join(QStringLiteral(",\n  ")));
    }
    for (const IndexDef &ix : kIndexes) {
        const bool unique = QLatin1String(ix.name).startsWith(QLatin1String("UX_"));
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(unique ? QStringLiteral("UNIQUE ") : QString(), QLatin1String(ix.name),
                       QLatin1String(ix.table), QLatin1String(ix.columns));
    }
    out << d.uniqueNonEmptyIndex(
        QStringLiteral("UX_Users_Emp"), QStringLiteral("Users"), QStringLiteral("EmpId"));
    if (version >= 2)
        out << changeLogStatements(d);
    if (version >= 3)
        out << employeeNameStatements(d);
    if (version >= 4)
        out << entryHashStatements(d);
    if (version >= 5)
        out << loginFailureStatements(d);
    if (version >= 6)
        out << version6IndexStatements();
    if (version >= 7)
        out << pendingEntryStatements(d);
    if (version >= 8)
        out << version8Statements(d);
    return out;
}

QStringList presentTables(SqlRunner &conn)
{
    // Read with a statement of our own: a failure to read (a damaged file, a lock, a lost
    // connection) is that failure, never "no tables".
    const QStringList have = tableNames(conn);
    QStringList present;
    for (const TableDef &t : kTables) {
        if (have.contains(QString::fromLatin1(t.name).toLower()))
            present << QLatin1String(t.name);
    }
    return present;
}

namespace {

void requireCurrentVersion(SqlRunner &conn)
{
    const int found = version(conn);
    if (found < kVersion)
        throw RefusedDatabase(QCoreApplication::translate("Schema",
            "数据库的结构版本为 %1，比本程序使用的版本 %2 旧，"
            "程序不能使用它。请先由管理员运行"
            "“tessaline-db upgrade”升级数据库（数据不会丢失）。")
                                  .arg(found)
                                  .arg(kVersion));
    if (found > kVersion)
        throw RefusedDatabase(QCoreApplication::translate("Schema",
            "数据库的结构版本为 %1，比本程序（版本 %2）新，"
            "程序不能使用它。请使用新版本的程序。")
                                  .arg(found)
                                  .arg(kVersion));
}

} // namespace

void verify(SqlRunner &conn)
{
    const QStringList present = presentTables(conn);
    QStringList missing;
    for (const TableDef &t : kTables) {
        if (!present.contains(QLatin1String(t.name)))
            missing << QLatin1String(t.name);
    }
    if (missing.isEmpty()) {
        requireCurrentVersion(conn);
        return;
    }
    // Tables missing from an embedded file may be the file's damage rather than a database
    // never set up: say so, since the remedy for missing tables (creating them anew) would
    // lose what the file still holds.
    const QString check = conn.dialect().storageCheckQuery();
    if (!check.isEmpty()) {
        QStringList problems;
        QSqlQuery q = conn.run(check);
        while (q.next())
            problems << q.value(0).toString();
        if (problems != QStringList { QStringLiteral("ok") })
            throw DbError(QCoreApplication::translate(
                "Schema", "数据库文件已损坏（database disk image is malformed）：%1")
                              .arg(problems.join(QStringLiteral("；"))));
    }
    throw DbError(QCoreApplication::translate("Schema", "数据库中缺少数据表：%1")
                      .arg(missing.join(QCoreApplication::translate("Schema", "、"))));
}

int version(SqlRunner &conn)
{
    const QStringList have = tableNames(conn);
    if (have.contains(QString::fromLatin1(kVersionTable).toLower()))
        return conn
            .scalar(QStringLiteral("SELECT MAX(Version) FROM %1").arg(QLatin1String(kVersionTable)))
            .toInt();
    return presentTables(conn).isEmpty() ? 0 : 1;
}

int upgrade(SqlRunner &conn)
{
    // Inside a transaction of the caller (a restore that loads and upgrades in one step) the
    // steps join it; otherwise they are one of their own.
    std::optional<Transaction> tx;
    if (!conn.inTransaction())
        tx.emplace(conn);
    const int found = version(conn);
    if (found == 0)
        throw Error(QCoreApplication::translate(
            "Schema", "数据库中没有人事数据表，无需升级；新数据库请用 init 创建"));
    if (found > kVersion)
        throw Error(QCoreApplication::translate("Schema",
            "数据库的结构版本为 %1，比本程序（版本 %2）新，不能升级；"
            "请使用新版本的程序")
                        .arg(found)
                        .arg(kVersion));
    if (found == kVersion)
        return found;
    // Each step brings one version to the next.
    const auto run = [&conn](const QStringList &statements) {
        for (const QString &stmt : statements)
            conn.exec(stmt);
    };
    if (found < 2)
        run(changeLogStatements(conn.dialect()));
    if (found < 3)
        run(employeeNameStatements(conn.dialect()));
    if (found < 4) {
        run(entryHashStatements(conn.dialect()));
        LogChain::chainAll(conn);
    }
    if (found < 5)
        run(loginFailureStatements(conn.dialect()));
    if (found < 6)
        run(version6IndexStatements());
    if (found < 7)
        run(pendingEntryStatements(conn.dialect()));
    if (found < 8)
        run(version8Statements(conn.dialect()));
    // What a step made is the desks' to use as the rest is.
    for (const QString &role : deskRoles(conn)) {
        for (const QString &grant : deskRightsStatements(conn, role))
            conn.exec(grant);
    }
    if (tx)
        tx->commit();
    return found;
}

QStringList deskRightsStatements(const SqlRunner &conn, const QString &role)
{
    const Dialect &d = conn.dialect();
    QStringList out;
    const auto grant = [&](const QString &rights, const QString &table) {
        const QString g = d.grantStatement(rights, table, role);
        if (!g.isEmpty())
            out << g;
    };
    for (const TableDef &t : kTables)
        grant(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), QLatin1String(t.name));
    grant(QStringLiteral("SELECT, INSERT"), QLatin1String(kChangeLogTable));
    grant(QStringLiteral("SELECT"), QLatin1String(kVersionTable));
    // Desks add pending entries and have them moved onto the chain, never take one away.
    if (d.writesPendingLog()) {
        grant(QStringLiteral("INSERT"), QLatin1String(kPendingLogTable));
        const QString link = d.grantLinkStatement(QLatin1String(kChangeLogTable), role);
        if (!link.isEmpty())
            out << link;
    }
    // Desks count failed logins before anyone has logged in.
    grant(QStringLiteral("SELECT, INSERT, UPDATE, DELETE"), QLatin1String(kLoginFailureTable));
    return out;
}

QStringList deskRoles(SqlRunner &conn)
{
    QStringList out;
    if (!tableNames(conn).contains(QString::fromLatin1(kChangeLogTable).toLower()))
        return out;
    const QString query = conn.dialect().rolesThatInsertQuery(QLatin1String(kChangeLogTable));
    if (query.isEmpty())
        return out;
    QSqlQuery q = conn.run(query);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void create(SqlRunner &conn, bool force)
{
    const QStringList present = presentTables(conn);
    if (!present.isEmpty() && !force)
        throw Error(QCoreApplication::translate(
            "Schema", "数据库中已有数据表（%1），未做任何改动；要重建请加 --force")
                        .arg(present.join(QCoreApplication::translate("Schema", "、"))));
    Transaction tx(conn);
    for (const QString &t : present)
        conn.exec(conn.dialect().dropTable(t));
    const QStringList have = tableNames(conn);
    for (const char *extra : { kChangeLogTable, kPendingLogTable, kVersionTable, kLoginFailureTable }) {
        if (have.contains(QString::fromLatin1(extra).toLower()))
            conn.exec(conn.dialect().dropTable(QLatin1String(extra)));
    }
    for (const QString &stmt : createStatements(conn))
        conn.exec(stmt);
    tx.commit();
}

} // namespace Schema
} // namespace tess
