/*
 * Exports the whole register to one workbook, with the photos as separate files in a folder beside
 * it. write() first reads the departments and badges into lookup tables, because every later sheet
 * replaces stored keys with paths and badges from them. Each table then becomes a list of lines,
 * which is sorted and copied into a RowSet. Photo files are written before the workbook, and one
 * progress count runs through both. The row counts gathered on the way are returned for summary()
 * to put into words.
 */
#include "RegisterWorkbook.h"

#include "DbConn.h"
#include "DepartmentTree.h"
#include "Error.h"
#include "RowSet.h"
#include "SafeFile.h"
#include "Schema.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <memory>
#include <vector>

namespace tess {
namespace RegisterWorkbook {

const char *const kDepartmentSheet = "部门";
const char *const kEmployeeSheet = "员工";
const char *const kPathHeading = "部门";
const char *const kDescribesHeading = "描述";

// The order of this list is the order of the sheets after the first two, and write() relies on it
// when it assigns its counts.
const QVector<DependentSheet> &dependentSheets()
{
    static const QVector<DependentSheet> sheets = {
        { "社会关系", "Family" },
        { "部门调转", "DepTrans" },
        { "员工考评", "Evaluation" },
        { "员工奖罚", "Prize" },
    };
    return sheets;
}

// A column's heading is its caption, with 工号 added where the cell holds an employee's badge
// instead of the stored key. UpperId also refers to Employees but keeps its plain caption.
QString heading(const ColumnDef &column)
{
    if (column.meaning == ColumnDef::Reference && qstrcmp(column.refersTo, "Employees") == 0
        && qstrcmp(column.name, "UpperId") != 0)
        return column.writtenCaption() + QStringLiteral("工号");
    return column.writtenCaption();
}

// Only the employee sheet has a fixed place, the first; the department sheet may stand anywhere.
// write() puts its sheets in an order that passes this test.
bool isRegister(const QStringList &sheetNames)
{
    return !sheetNames.isEmpty() && sheetNames.first() == QString::fromUtf8(kEmployeeSheet)
        && sheetNames.contains(QString::fromUtf8(kDepartmentSheet));
}

QString photoFolder(const QString &workbook)
{
    const QFileInfo info(workbook);
    // completeBaseName() drops only the last suffix, so staff.2024.xlsx gets the folder
    // staff.2024_照片 in its own directory.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_照片"));
}

namespace {

// The extension a photo's bytes call for (the photo commands take BMP, JPEG and GIF).
QString photoSuffix(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8"))
        return QStringLiteral("jpg");
    // The four bytes shared by GIF87a and GIF89a, so both versions match.
    if (bytes.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (bytes.startsWith("BM"))
        return QStringLiteral("bmp");
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("png");
    return QStringLiteral("bin");
}

// One sheet's rows before they are written: the cells, and a row's photo.
struct Line
{
    QVariantList cells;
    QByteArray photo;
};

// Sorts the rows by their cells' texts, so that a workbook written from the database its own
// import made has its rows in the same order, whatever keys that database gave them.
void sortLines(QVector<Line> &lines)
{
    // The first column whose texts differ decides. Lines equal in every cell keep the order the
    // query gave them, since the sort is stable.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        for (int c = 0; c < a.cells.size(); ++c) {
            const int cmp = textOf(a.cells.at(c)).compare(textOf(b.cells.at(c)));
            if (cmp != 0)
                return cmp < 0;
        }
        return false;
    });
}

// Cells are set by heading, so the headings of one sheet must differ from each other. A line with
// fewer cells than headings gives null values for the rest.
void fill(RowSet &rows, const QStringList &headings, const QVector<Line> &lines)
{
    rows.setColumns(headings);
    for (const Line &line : lines) {
        const int r = rows.addRow();
        for (int c = 0; c < headings.size(); ++c)
            rows.setValue(r, headings.at(c), line.cells.value(c));
    }
}

// Must be filled before sheetValue() meets a reference: a key that is not in here comes out as an
// empty text, just like one whose row is gone.
struct Lookups
{
    QHash<QString, QString> depPath; // DepId → path
    QHash<QString, QString> badge; // EmpId → badge
};

// What a sheet holds for a stored value of `column`: a reference as the path or the badge
// (empty when it names no row), a closed list's code as its name, a date as yyyy-mm-dd.
QVariant sheetValue(const ColumnDef &column, const QVariant &value, const Lookups &l)
{
    if (value.isNull())
        return {};
    switch (column.meaning) {
    case ColumnDef::Reference:
        if (qstrcmp(column.refersTo, "Departments") == 0)
            return l.depPath.value(value.toString());
        return l.badge.value(value.toString());
    case ColumnDef::Codes:
        // Only a list that stores codes needs translating; otherwise the stored value is already
        // the text to show.
        return column.codes->stored == CodeList::Codes ? column.codes->nameOf(value)
                                                       : QVariant(value.toString());
    case ColumnDef::DateValue:
        return textOf(value);
    default:
        return value;
    }
}

// Every column of the table, in its order, for a SELECT.
QString selectList(const TableDef &t)
{
    // The position of a value in the query result equals the column's index in t.columns. The
    // loops in write() depend on this, so the key is selected too and skipped there.
    QStringList columns;
    for (const ColumnDef &c : t.columns)
        columns << QLatin1String(c.name);
    return columns.join(QStringLiteral(", "));
}

} // namespace

Written write(DbConn &conn, const QString &file, const ExportProgress &progress, bool *stopped)
{
    if (stopped)
        *stopped = false;
    Written written;
    Lookups l;

    // Departments, by path.
    QVector<Line> depLines;
    {
        QHash<QString, QString> describes;
        QSqlQuery q = conn.run(QStringLiteral("SELECT DepId, Describes FROM Departments"));
        while (q.next())
            describes.insert(q.value(0).toString(), q.value(1).toString());
        const DepartmentTree tree = DepartmentTree::read(conn);
        QStringList path;
        // Each node replaces the tail of the previous path, which needs parents to come before
        // their children and depths to start at 1. After A/B, a node C of depth 2 cuts the path to
        // A and gives A/C. Departments not reached from 0 get no path, so references to them come
        // out empty.
        for (const DepartmentTree::Node &n : tree.descendants(QStringLiteral("0"))) {
            path.resize(n.depth - 1);
            path << n.depName;
            const QString p = path.join(u'/');
            l.depPath.insert(n.depId, p);
            depLines.push_back({ { p, describes.value(n.depId) }, {} });
        }
    }
    sortLines(depLines);
    RowSet departments;
    fill(departments,
        { QString::fromUtf8(kPathHeading), QString::fromUtf8(kDescribesHeading) }, depLines);
    written.departments = departments.count();

    {
        // Read ahead of the employee rows, because an employee's row can refer to another employee
        // who comes later in the query.
        QSqlQuery q = conn.run(QStringLiteral("SELECT EmpId, BadgeID FROM Employees"));
        while (q.next())
            l.badge.insert(q.value(0).toString(), q.value(1).toString());
    }

    // Employees: every column but the key; the photo as the name of its file.
    const TableDef &employeesDef = Schema::requireTable(QStringLiteral("Employees"));
    QStringList empHeadings;
    // An index into the sheet's cells, not into the table's columns: the key is left out of the
    // sheet, so the two can differ.
    int photoColumn = -1;
    for (const ColumnDef &c : employeesDef.columns) {
        if (c.key)
            continue;
        if (c.meaning == ColumnDef::Picture)
            photoColumn = empHeadings.size();
        empHeadings << heading(c);
    }
    QVector<Line> empLines;
    {
        QSqlQuery q = conn.run(QStringLiteral("SELECT %1 FROM Employees")
                                   .arg(selectList(employeesDef)));
        while (q.next()) {
            Line line;
            for (int i = 0; i < employeesDef.columns.size(); ++i) {
                const ColumnDef &c = employeesDef.columns.at(i);
                if (c.key)
                    continue;
                if (c.meaning == ColumnDef::Picture) {
                    line.photo = q.value(i).toByteArray();
                    // The empty cell keeps later cells under their headings until the file name is
                    // known. It also means that photos have no influence on the sort order.
                    line.cells << QVariant();
                } else {
                    line.cells << sheetValue(c, q.value(i), l);
                    // A required reference that came out empty is counted, whether the stored
                    // value was null or names a row that was not found.
                    if (c.required && c.meaning == ColumnDef::Reference
                        && line.cells.last().toString().isEmpty())
                        ++written.unplaced;
                }
            }
            empLines.push_back(std::move(line));
        }
    }
    // The sort has to come before the photos are named, because a fallback name contains the
    // line's final row number.
    sortLines(empLines);
    // Each photo's file: the badge where it makes a plain file name, else the sheet's row.
    const QString folder = photoFolder(file);
    const QString folderName = QFileInfo(folder).fileName();
    const int badgeColumn = empHeadings.indexOf(
        heading(Schema::requireColumn(QStringLiteral("Employees"), QStringLiteral("BadgeID"))));
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    // Names are kept in lower case so that badges a1 and A1 do not end up in one file where the
    // file system ignores case.
    QSet<QString> taken;
    QVector<std::pair<QString, QByteArray>> photoFiles;
    for (int i = 0; i < empLines.size(); ++i) {
        Line &line = empLines[i];
        if (line.photo.isEmpty())
            continue;
        QString base = line.cells.value(badgeColumn).toString();
        if (!plainName.match(base).hasMatch() || taken.contains(base.toLower()))
            base = QStringLiteral("第%1行").arg(i + 2);
        taken.insert(base.toLower());
        const QString name = base + u'.' + photoSuffix(line.photo);
        line.cells[photoColumn] = folderName + u'/' + name;
        photoFiles.push_back({ name, line.photo });
        line.photo.clear();
    }
    RowSet employees;
    fill(employees, empHeadings, empLines);
    written.employees = employees.count();

    // The rows that belong to an employee.
    QVector<ExportSheet> sheets { { QString::fromUtf8(kEmployeeSheet), &employees },
        { QString::fromUtf8(kDepartmentSheet), &departments } };
    // Owns the dependent sheets' rows until the workbook is written. The sheets hold raw pointers
    // to them, and separate allocations keep those addresses valid when this vector grows.
    std::vector<std::unique_ptr<RowSet>> keep;
    // Matched to dependentSheets() by position: both must have the same order and length, or
    // counts land in the wrong field or k runs past the end.
    int *counts[] = { &written.family, &written.transfers, &written.evaluations, &written.prizes };
    int k = 0;
    for (const DependentSheet &d : dependentSheets()) {
        const TableDef &t = Schema::requireTable(QString::fromLatin1(d.table));
        QStringList headings;
        for (const ColumnDef &c : t.columns) {
            if (!c.key)
                headings << heading(c);
        }
        QVector<Line> lines;
        QSqlQuery q = conn.run(QStringLiteral("SELECT %1 FROM %2")
                                   .arg(selectList(t), QLatin1String(t.name)));
        while (q.next()) {
            Line line;
            for (int i = 0; i < t.columns.size(); ++i) {
                if (!t.columns.at(i).key)
                    line.cells << sheetValue(t.columns.at(i), q.value(i), l);
            }
            lines.push_back(std::move(line));
        }
        sortLines(lines);
        keep.push_back(std::make_unique<RowSet>());
        fill(*keep.back(), headings, lines);
        *counts[k++] = keep.back()->count();
        sheets.push_back({ QString::fromUtf8(d.sheet), keep.back().get() });
    }

    // The photos first (a workbook is only left where its photos are), then the sheets' rows:
    // the steps `progress` counts.
    int rowsInAll = 0;
    for (const ExportSheet &sheet : sheets)
        rowsInAll += sheet.rows->count();
    // With 3 photos and 200 rows there are 203 steps.
    const int steps = photoFiles.size() + rowsInAll;
    // Without photos no folder is created.
    if (!photoFiles.isEmpty()) {
        const QFileInfo f(folder);
        if (f.exists() && !f.isDir())
            throw Error(QCoreApplication::translate(
                "RegisterWorkbook", "照片文件夹 %1 已经存在，但不是文件夹")
                            .arg(folder));
        if (!QDir().mkpath(folder))
            throw Error(QCoreApplication::translate("RegisterWorkbook", "无法创建照片文件夹 %1")
                            .arg(folder));
        for (const auto &[name, bytes] : photoFiles) {
            SafeFile out(QDir(folder).filePath(name));
            out.open();
            out.write(bytes);
            out.commit();
            ++written.photos;
            // A stop here leaves the photos written so far in the folder and no new workbook. The
            // row counts in the result are already complete by then, so they do not show how far
            // the export came.
            if (progress && !progress(written.photos, steps)) {
                if (stopped)
                    *stopped = true;
                return written;
            }
        }
    }
    // Shifts the workbook's own count past the photos: after 3 photos, its row 1 is reported as
    // step 4. Without a progress function it always answers to go on.
    const ExportProgress afterPhotos = [&](int done, int) {
        return !progress || progress(written.photos + done, steps);
    };
    if (!ExportWorkbook(sheets, file, afterPhotos)) {
        if (stopped)
            *stopped = true;
    }
    return written;
}

// The photo folder is worked out again from the file name, so this must be the same path that was
// given to write().
QString summary(const Written &w, const QString &file)
{
    QString s = QCoreApplication::translate("RegisterWorkbook",
        "已导出 %1 名员工、%2 个部门、%3 名家庭成员、%4 条调转记录、"
        "%5 条考评记录、%6 条奖罚记录到 %7")
                    .arg(w.employees)
                    .arg(w.departments)
                    .arg(w.family)
                    .arg(w.transfers)
                    .arg(w.evaluations)
                    .arg(w.prizes)
                    .arg(file);
    // The photo and missing-department parts are added only when their counts are above zero.
    if (w.photos > 0)
        s += QCoreApplication::translate("RegisterWorkbook", "，%1 张照片在 %2")
                 .arg(w.photos)
                 .arg(photoFolder(file));
    if (w.unplaced > 0)
        s += QCoreApplication::translate("RegisterWorkbook",
            "。其中 %1 名员工的所在部门已不存在，导入时这些行会被拒绝，"
            "请先在员工管理中为他们指定部门")
                 .arg(w.unplaced);
    return s;
}

} // namespace RegisterWorkbook
} // namespace tess
