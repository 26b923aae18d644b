#include "Schema.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tess {
namespace Schema {

namespace {

using K = ColumnDef::Kind;

// Widths are those of the program's input boxes, so whatever can be typed fits. Titles and
// transfer reasons are long text: a transfer copies its title of any length to the employee.
// Record identifiers and the columns that refer to them compare exactly (K::Id): they are
// machine-made digits, and the department tree in memory matches them exactly too, so the
// tree and every statement agree on which rows belong together. Names and other texts
// compare without regard to letter case.
// One column a line, so the list reads as the table it describes.
// clang-format off
const QVector<TableDef> kTables = {
    { "Departments",
      { { "DepId", K::Id, 20, true },
        { "DepName", K::Text, 20, false },
        { "UpperId", K::Id, 20, false },
        { "Describes", K::LongText, 0, false } } },
    { "Employees",
      { { "EmpId", K::Id, 20, true },
        { "DepId", K::Id, 20, false },
        { "BadgeID", K::Text, 15, false },
        { "EmpName", K::Text, 15, false },
        { "Sex", K::Text, 10, false },
        { "State", K::SmallInt, 0, false },
        { "Nationality", K::Text, 15, false },
        { "Birth", K::Text, 10, false },
        { "Political_Party", K::Text, 15, false },
        { "Culture_Level", K::Text, 15, false },
        { "Graduate_Academy", K::Text, 15, false },
        { "Marital_Condition", K::Text, 20, false },
        { "Family_Place", K::Text, 15, false },
        { "Id_Card", K::Text, 20, false },
        { "Office_phone", K::Text, 15, false },
        { "Mobile", K::Text, 15, false },
        { "Files_Keep_Org", K::Text, 15, false },
        { "Hukou", K::Text, 15, false },
        { "HireDate", K::Text, 10, false },
        { "Position1", K::Text, 15, false },
        { "Title", K::LongText, 0, false },
        { "UpperId", K::Id, 20, false },
        { "BankName", K::Text, 15, false },
        { "AccountNo", K::Text, 50, false },
        { "Salary", K::Float, 0, false },
        { "Memo1", K::Text, 100, false },
        { "Fillin_Person", K::Text, 20, false },
        { "Fillin_Time", K::Text, 16, false },
        { "Photo", K::Blob, 0, false } } },
    { "Family",
      { { "ID", K::Id, 20, true },
        { "EmpId", K::Id, 20, false },
        { "Name", K::Text, 100, false },
        { "Sex", K::Text, 10, false },
        { "Age", K::Float, 0, false },
        { "Relationship", K::Text, 20, false },
        { "WorkingOrg", K::Text, 100, false } } },
    { "DepTrans",
      { { "ID", K::Id, 20, true },
        { "EmpId", K::Id, 20, false },
        { "OrgDepId", K::Id, 20, false },
        { "NewDepId", K::Id, 20, false },
        { "Title", K::LongText, 0, false },
        { "Reason", K::LongText, 0, false },
        { "TransDate", K::Text, 10, false } } },
    { "Evaluation",
      { { "ID", K::Id, 20, true },
        { "EmpId", K::Id, 20, false },
        { "EvaDate", K::Date, 0, false },
        { "Subject", K::Text, 200, false },
        { "Result", K::Text, 200, false },
        { "Score", K::Float, 0, false },
        { "EvaEmpId", K::Id, 20, false } } },
    { "Prize",
      { { "ID", K::Id, 20, true },
        { "EmpId", K::Id, 20, false },
        { "PDate", K::Date, 0, false },
        { "TypeId", K::SmallInt, 0, false },
        { "PReason", K::Text, 200, false },
        { "PDetail", K::Text, 15, false } } },
    { "Users",
      { { "UserName", K::Text, 20, true },
        { "UserPwd", K::Text, 255, false },
        { "EmpId", K::Id, 20, false } } },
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

QStringList tableNames(DbConn &conn)
{
    QStringList have;
    QSqlQuery q = conn.run(conn.dialect().tableListQuery());
    while (q.next())
        have << q.value(0).toString().toLower();
    if (q.lastError().isValid())
        throw DbError::fromSql(q.lastError());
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

} // namespace

const char *const kChangeLogTable = "ChangeLog";
const char *const kVersionTable = "SchemaVersion";
const char *const kChangeLogNameEntries
    = "TableName = 'Employees' AND ColumnName IN ('BadgeID', 'EmpName')";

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
        throw Error(QStringLiteral("没有数据表 %1").arg(name));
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
        throw Error(QStringLiteral("数据表 %1 中没有列 %2").arg(QLatin1String(table.name), name));
    return *c;
}

const ColumnDef &keyColumn(const TableDef &table)
{
    for (const ColumnDef &c : table.columns) {
        if (c.key)
            return c;
    }
    // Every table of the schema has a key; reaching here is a fault in the description.
    throw Error(QStringLiteral("数据表 %1 没有主键").arg(QLatin1String(table.name)));
}

QStringList createStatements(const DbConn &conn, int version)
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
    return out;
}

QStringList presentTables(DbConn &conn)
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

void requireCurrentVersion(DbConn &conn)
{
    const int found = version(conn);
    if (found < kVersion)
        throw RefusedDatabase(QStringLiteral("数据库的结构版本为 %1，比本程序使用的版本 %2 旧，"
                                             "程序不能使用它。请先由管理员运行"
                                             "“tessaline-db upgrade”升级数据库（数据不会丢失）。")
                                  .arg(found)
                                  .arg(kVersion));
    if (found > kVersion)
        throw RefusedDatabase(QStringLiteral("数据库的结构版本为 %1，比本程序（版本 %2）新，"
                                             "程序不能使用它。请使用新版本的程序。")
                                  .arg(found)
                                  .arg(kVersion));
}

} // namespace

void verify(DbConn &conn)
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
    if (conn.backend() == Backend::Sqlite) {
        QStringList problems;
        QSqlQuery q = conn.run(QStringLiteral("PRAGMA quick_check"));
        while (q.next())
            problems << q.value(0).toString();
        if (problems != QStringList { QStringLiteral("ok") })
            throw DbError(QStringLiteral("数据库文件已损坏（database disk image is malformed）：%1")
                              .arg(problems.join(QStringLiteral("；"))));
    }
    throw DbError(QStringLiteral("数据库中缺少数据表：%1").arg(missing.join(QStringLiteral("、"))));
}

int version(DbConn &conn)
{
    const QStringList have = tableNames(conn);
    if (have.contains(QString::fromLatin1(kVersionTable).toLower()))
        return conn
            .scalar(QStringLiteral("SELECT MAX(Version) FROM %1").arg(QLatin1String(kVersionTable)))
            .toInt();
    return presentTables(conn).isEmpty() ? 0 : 1;
}

int upgrade(DbConn &conn)
{
    Transaction tx(conn);
    const int found = version(conn);
    if (found == 0)
        throw Error(QStringLiteral("数据库中没有人事数据表，无需升级；新数据库请用 init 创建"));
    if (found > kVersion)
        throw Error(QStringLiteral("数据库的结构版本为 %1，比本程序（版本 %2）新，不能升级；"
                                   "请使用新版本的程序")
                        .arg(found)
                        .arg(kVersion));
    if (found == kVersion)
        return found;
    // Each step brings one version to the next.
    QStringList steps;
    if (found < 2)
        steps << changeLogStatements(conn.dialect());
    if (found < 3)
        steps << employeeNameStatements(conn.dialect());
    for (const QString &stmt : steps)
        conn.exec(stmt);
    tx.commit();
    return found;
}

void create(DbConn &conn, bool force)
{
    const QStringList present = presentTables(conn);
    if (!present.isEmpty() && !force)
        throw Error(QStringLiteral("数据库中已有数据表（%1），未做任何改动；要重建请加 --force")
                        .arg(present.join(QStringLiteral("、"))));
    Transaction tx(conn);
    for (const QString &t : present)
        conn.exec(conn.dialect().dropTable(t));
    const QStringList have = tableNames(conn);
    for (const char *extra : { kChangeLogTable, kVersionTable }) {
        if (have.contains(QString::fromLatin1(extra).toLower()))
            conn.exec(conn.dialect().dropTable(QLatin1String(extra)));
    }
    for (const QString &stmt : createStatements(conn))
        conn.exec(stmt);
    tx.commit();
}

} // namespace Schema
} // namespace tess
