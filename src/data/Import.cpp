#include "Import.h"

#include "DbConn.h"
#include "DepartmentTree.h"
#include "Employees.h"
#include "Error.h"
#include "Fields.h"
#include "Photo.h"
#include "RecordId.h"
#include "RegisterWorkbook.h"
#include "RowSet.h"
#include "TableRecord.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace tess {
namespace Import {

namespace {

enum class Kind {
    Text, // stored as text, up to the column's stored width
    Badge, // required, unique over the file and the database
    Required, // required text
    Listed, // one of a closed code list (a name stored as itself or as its code)
    Date,
    Number,
    Department,
    Upper,
    Photo, // the name of the photo's file beside a register workbook
    Skipped, // recognised, not imported
};

// One column the import knows by its headers, as the field catalogue describes it.
struct Field
{
    const ColumnDef *def;
    Kind kind;
    QString column;
    QString caption;
    int limit; // characters the column holds, 0: no limit
    QStringList headers;
};

Kind kindOf(const ColumnDef &c)
{
    if (c.import == ColumnDef::Ignored)
        return Kind::Skipped;
    switch (c.meaning) {
    case ColumnDef::Reference:
        return qstrcmp(c.refersTo, "Departments") == 0 ? Kind::Department : Kind::Upper;
    case ColumnDef::Codes:
        return c.codes->closed ? Kind::Listed : Kind::Text;
    case ColumnDef::DateValue:
        return Kind::Date;
    case ColumnDef::Number:
        return Kind::Number;
    default:
        return c.unique ? Kind::Badge : c.required ? Kind::Required : Kind::Text;
    }
}

// The export's column names and the editor's captions: every Employees column the catalogue
// marks as imported or ignored, in the table's order. A register workbook (`whole`) gives
// every column but the key, the fill-in time and the photo included, under its headings.
const QVector<Field> &fields(bool whole = false)
{
    static const QVector<Field> plain = [] {
        QVector<Field> out;
        for (const ColumnDef *c : Fields::importColumns())
            out.push_back({ c, kindOf(*c), QLatin1String(c->name), c->shownCaption(),
                c->storedLimit(), c->headers() });
        return out;
    }();
    static const QVector<Field> register_ = [] {
        QVector<Field> out;
        for (const ColumnDef &c : Schema::requireTable(QStringLiteral("Employees")).columns) {
            if (c.key)
                continue;
            Kind kind = c.meaning == ColumnDef::Picture ? Kind::Photo
                : c.import == ColumnDef::Ignored        ? Kind::Text
                                                        : kindOf(c);
            QStringList headers { RegisterWorkbook::heading(c) };
            headers += c.headers();
            out.push_back({ &c, kind, QLatin1String(c.name), c.shownCaption(), c.storedLimit(),
                headers });
        }
        return out;
    }();
    return whole ? register_ : plain;
}

// Numbers of more digits than a double holds exactly.
constexpr double kExactLimit = 9007199254740992.0;

const Field *fieldFor(const QString &header, const QVector<Field> &list)
{
    for (const Field &f : list) {
        for (const QString &h : f.headers) {
            if (header.compare(h, Qt::CaseInsensitive) == 0)
                return &f;
        }
    }
    return nullptr;
}

// A closed list's names as a refusal lists them: "“男”或“女”", or "员工状态（应为 …之一）".
QString listRefusal(const Field &f, const QString &text)
{
    const CodeList &codes = *f.def->codes;
    if (codes.what)
        return QCoreApplication::translate("Import", "“%1”不是%2（应为 %3 之一）")
            .arg(text, QCoreApplication::translate("Catalogue", codes.what),
                codes.names.join(QCoreApplication::translate("Import", "、")));
    QStringList quoted;
    for (const QString &n : codes.names)
        quoted << QCoreApplication::translate("Import", "“%1”").arg(n);
    return QCoreApplication::translate("Import", "“%1”不是%2")
        .arg(text, quoted.join(QCoreApplication::translate("Import", "或")));
}

int characters(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++n;
    }
    return n;
}

QString numberText(double n)
{
    if (std::floor(n) == n && std::fabs(n) < kExactLimit)
        return QString::number(qint64(n));
    return QString::number(n, 'g', 15);
}

// "2006-3-7", "2006/03/07", "2006.3.7", "2006年3月7日", "20060307", also followed by a time.
QDate parseDate(const QString &text)
{
    static const QRegularExpression separated(
        QStringLiteral("^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ "
                       "T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = separated.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return {};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() && d.year() >= 1000 ? d : QDate();
}

// The most a department name holds.
int depNameLimit()
{
    return Fields::of(QStringLiteral("Departments"), QStringLiteral("DepName")).storedLimit();
}

// Departments by name and by path ("技术研发中心/软件部"), names compared without regard to
// letter case as the database compares them.
class DepartmentIndex
{
public:
    DepartmentIndex(DbConn &conn)
    {
        const DepartmentTree tree = DepartmentTree::read(conn);
        QStringList path;
        for (const DepartmentTree::Node &n : tree.descendants(QStringLiteral("0"))) {
            path.resize(n.depth - 1);
            path << n.depName;
            const QString p = path.join(u'/');
            m_byPath.insert(p.toLower(), n.depId);
            m_paths.insert(n.depId, p);
            m_byName.insert(n.depName.toLower(), n.depId);
            m_ids.reserve(n.depId);
        }
    }

    enum Found { Exists, Ambiguous, Missing, Invalid };

    // The department a cell names. For a missing one `*path` is the path to create.
    Found find(const QString &text, QString *depId, QString *path, QString *why) const
    {
        QStringList parts = text.split(u'/');
        for (QString &p : parts)
            p = p.trimmed();
        while (!parts.isEmpty() && parts.first().isEmpty())
            parts.removeFirst();
        while (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        for (const QString &p : parts) {
            if (p.isEmpty()) {
                *why
                    = QCoreApplication::translate("Import", "部门路径“%1”中有空的部门名").arg(text);
                return Invalid;
            }
            if (characters(p) > depNameLimit()) {
                *why = QCoreApplication::translate("Import", "部门名“%1”超过了 %2 个字符")
                           .arg(p)
                           .arg(depNameLimit());
                return Invalid;
            }
        }
        *path = parts.join(u'/');
        if (parts.size() == 1) {
            const QList<QString> ids = m_byName.values(parts.first().toLower());
            if (ids.size() > 1) {
                QStringList paths;
                for (const QString &id : ids)
                    paths << m_paths.value(id);
                paths.sort();
                *why = QCoreApplication::translate(
                    "Import", "有 %1 个部门都叫“%2”，请写出它的路径，例如“%3”")
                           .arg(ids.size())
                           .arg(parts.first(), paths.first());
                return Ambiguous;
            }
            if (ids.size() == 1) {
                *depId = ids.first();
                return Exists;
            }
            return Missing;
        }
        const auto it = m_byPath.constFind(path->toLower());
        if (it == m_byPath.constEnd())
            return Missing;
        *depId = it.value();
        return Exists;
    }

    // The departments to create for a missing path, parents first: each part that does not
    // exist yet gets a new identifier. Returns the department of the last part.
    QString plan(const QString &path, QVector<ColumnValues> *created, QStringList *createdPaths)
    {
        const QStringList parts = path.split(u'/');
        QString upper = QStringLiteral("0");
        QString sofar;
        for (const QString &p : parts) {
            sofar = sofar.isEmpty() ? p : sofar + u'/' + p;
            const QString key = sofar.toLower();
            auto it = m_byPath.constFind(key);
            // A single name refers to the top level only when it is created.
            if (it == m_byPath.constEnd()) {
                const QString id = m_ids.next();
                created->push_back({ { QStringLiteral("DepId"), id },
                    { QStringLiteral("DepName"), p }, { QStringLiteral("UpperId"), upper },
                    { QStringLiteral("Describes"), storedText(QString()) } });
                createdPaths->push_back(sofar);
                m_byPath.insert(key, id);
                m_paths.insert(id, sofar);
                if (parts.size() == 1)
                    m_byName.insert(key, id);
                upper = id;
            } else {
                upper = it.value();
            }
        }
        return upper;
    }

private:
    QHash<QString, QString> m_byPath;
    QMultiHash<QString, QString> m_byName;
    QHash<QString, QString> m_paths;
    RecordIdBatch m_ids;
};

struct Checker
{
    Result *result = nullptr;
    int rowNumber = 0;
    bool rowRefused = false;

    void problem(int row, const QString &column, const QString &reason, bool refused)
    {
        result->problems.push_back({ row, column, reason, refused });
        if (refused && row > 1)
            rowRefused = true;
    }
    void refuse(const QString &column, const QString &reason)
    {
        problem(rowNumber, column, reason, true);
    }
    void warn(const QString &column, const QString &reason)
    {
        problem(rowNumber, column, reason, false);
    }

    // The text of a cell for a text field; nullopt (after a refusal) when it holds none.
    std::optional<QString> text(const ReadCell &cell, const Field &f, const QString &header)
    {
        QString t;
        switch (cell.kind) {
        case ReadCell::Blank:
            return QString();
        case ReadCell::Error:
            refuse(header,
                QCoreApplication::translate("Import", "单元格是公式的错误值 %1").arg(cell.text));
            return std::nullopt;
        case ReadCell::Date:
            t = cell.date.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case ReadCell::Number:
            if (std::fabs(cell.number) >= kExactLimit
                || (f.kind == Kind::Badge && std::floor(cell.number) != cell.number)) {
                refuse(header,
                    QCoreApplication::translate("Import",
                        "单元格是数字 "
                        "%1，位数太多，已无法还原原来的文字；请把该列设为文本后重新输入")
                        .arg(numberText(cell.number)));
                return std::nullopt;
            }
            t = numberText(cell.number);
            if (f.kind == Kind::Badge)
                warn(header,
                    QCoreApplication::translate(
                        "Import", "工号存成了数字，读作“%1”；如果原来有前导零，已经丢失，请核对")
                        .arg(t));
            break;
        case ReadCell::Text:
            t = cell.text;
            break;
        }
        const QString trimmed = t.trimmed();
        if (trimmed != t && !trimmed.isEmpty())
            warn(header,
                QCoreApplication::translate("Import", "去掉了首尾的空格：“%1”").arg(trimmed));
        if (trimmed.contains(QChar(0))) {
            refuse(header, QCoreApplication::translate("Import", "含有空字符（U+0000）"));
            return std::nullopt;
        }
        return trimmed;
    }

    bool withinLimit(const QString &t, int limit, const QString &header)
    {
        const int n = characters(t);
        if (limit > 0 && n > limit) {
            refuse(header,
                QCoreApplication::translate("Import", "有 %1 个字符，超过了 %2 个字符")
                    .arg(n)
                    .arg(limit));
            return false;
        }
        return true;
    }

    QVariant date(const ReadCell &cell, const QString &header)
    {
        if (cell.kind == ReadCell::Date)
            return cell.date;
        if (cell.kind == ReadCell::Number) {
            if (std::floor(cell.number) == cell.number && cell.number >= 10000101
                && cell.number <= 99991231) {
                const QDate d = parseDate(QString::number(qint64(cell.number)));
                if (d.isValid())
                    return d;
            }
            // A day count of the 1900 date system, as a spreadsheet keeps dates.
            if (cell.number >= 1 && cell.number < 2958466 && cell.number != 60) {
                const qint64 day = qint64(std::floor(cell.number));
                return QDate(1899, 12, day < 60 ? 31 : 30).addDays(day);
            }
            refuse(header,
                QCoreApplication::translate("Import", "%1 不是有效的日期")
                    .arg(numberText(cell.number)));
            return QVariant();
        }
        const Field f { nullptr, Kind::Date, QString(), QString(), 0, {} };
        const std::optional<QString> t = text(cell, f, header);
        if (!t)
            return QVariant();
        if (t->isEmpty())
            return QVariant(QMetaType(QMetaType::QDate));
        const QDate d = parseDate(*t);
        if (!d.isValid())
            refuse(header,
                QCoreApplication::translate(
                    "Import", "“%1”不是有效的日期（可写作 2006-3-7、2006/03/07 或 20060307）")
                    .arg(*t));
        return d;
    }
};

// Thrown by the progress step when the user cancels; the transaction rolls back.
struct Cancelled
{
};

} // namespace

bool Result::fileRefused() const
{
    for (const Problem &p : problems) {
        if (p.refused && p.row <= 1)
            return true;
    }
    return false;
}

SheetFile readFile(const QString &fileName, const ReadOptions &options)
{
    SheetFile file { fileName, readSpreadsheet(fileName, options), false, {} };
    if (file.sheet.format != QLatin1String("xlsx"))
        return file;
    const QStringList names = sheetNames(fileName);
    file.isRegister = RegisterWorkbook::isRegister(names);
    if (file.isRegister) {
        for (int i = 1; i < names.size(); ++i)
            file.otherSheets.push_back({ names.at(i), readSpreadsheet(fileName, names.at(i)) });
    }
    return file;
}

std::optional<SheetFile> readFileOrStop(
    const QString &fileName, const ReadOptions &options, ReadStop *stop)
{
    *stop = ReadStop::None;
    try {
        return readFile(fileName, options);
    } catch (const EncodingNeeded &) {
        *stop = ReadStop::EncodingNeeded;
    } catch (const ReadCancelled &) {
        *stop = ReadStop::Cancelled;
    }
    return std::nullopt;
}

namespace {

// The value `values` give `column`; null when they give none.
QVariant valueOf(const ColumnValues &values, const QString &column)
{
    for (const ColumnValue &v : values) {
        if (v.column == column)
            return v.value;
    }
    return {};
}

using Rows = QVector<QVector<ReadCell>>;

// Which field each column of the sheet holds, from the header row.
struct HeaderMap
{
    QVector<const Field *> ofColumn; // per sheet column; null = ignored
    QVector<QString> headerOf; // per sheet column
    QHash<const Field *, int> columnOf; // every recognised field, ignored ones included

    int columnFor(Kind k) const
    {
        for (auto it = columnOf.cbegin(); it != columnOf.cend(); ++it) {
            if (it.key()->kind == k)
                return it.value();
        }
        return -1;
    }
    int columnFor(const QString &column) const
    {
        for (auto it = columnOf.cbegin(); it != columnOf.cend(); ++it) {
            if (it.key()->column == column)
                return it.value();
        }
        return -1;
    }
};

// Reads the header row: each column's field, the columns ignored and the fields given twice
// (refused), and the required fields missing (refused).
HeaderMap mapHeaders(const Rows &rows, Result &result, const QVector<Field> &list = fields(),
    const QString &sheet = {}, const QVector<int> &unnamed = {})
{
    // A column of another sheet than the first is named with its sheet.
    const auto named = [&](const QString &header) {
        return sheet.isEmpty() ? header
                               : sheet + QCoreApplication::translate("Import", "：") + header;
    };
    HeaderMap map;
    const QVector<ReadCell> &header = rows.first();
    map.ofColumn.resize(header.size());
    map.headerOf.resize(header.size());
    for (int c = 0; c < header.size(); ++c) {
        const ReadCell &cell = header.at(c);
        const QString name = cell.kind == ReadCell::Text ? cell.text.trimmed()
            : cell.kind == ReadCell::Number              ? numberText(cell.number)
                                                         : QString();
        map.headerOf[c] = named(name.isEmpty() ? columnLetters(c) : name);
        bool hasData = false;
        for (int r = 1; r < rows.size() && !hasData; ++r)
            hasData = rows.at(r).at(c).kind != ReadCell::Blank;
        if (name.isEmpty()) {
            if (hasData)
                result.problems.push_back({ 1, named(columnLetters(c)),
                    QCoreApplication::translate("Import", "第 %1 列没有列名，已忽略")
                        .arg(columnLetters(c)),
                    false });
            continue;
        }
        const Field *f = fieldFor(name, list);
        if (!f) {
            result.problems.push_back({ 1, named(name),
                QCoreApplication::translate("Import", "无法识别的列，已忽略"), false });
            continue;
        }
        if (map.columnOf.contains(f)) {
            result.problems.push_back({ 1, named(name),
                QCoreApplication::translate("Import", "与第 %1 列是同一项，不知道该用哪一列")
                    .arg(columnLetters(map.columnOf.value(f))),
                true });
            continue;
        }
        map.columnOf.insert(f, c);
        if (f->kind == Kind::Skipped) {
            result.problems.push_back(
                { 1, named(name), QString::fromUtf8(f->def->importNote), false });
            continue;
        }
        map.ofColumn[c] = f;
    }
    // Columns right of the last named one were not kept.
    for (const int c : unnamed)
        result.problems.push_back({ 1, named(columnLetters(c)),
            QCoreApplication::translate("Import", "第 %1 列没有列名，已忽略").arg(columnLetters(c)),
            false });
    // The required fields, the department last.
    QVector<const Field *> required;
    for (const Field &f : list) {
        if (f.def->required || (f.column == QLatin1String("EmpId") && f.kind == Kind::Upper))
            required.push_back(&f);
    }
    std::stable_partition(required.begin(), required.end(),
        [](const Field *f) { return f->kind != Kind::Department; });
    for (const Field *f : required) {
        if (!map.columnOf.contains(f))
            result.problems.push_back({ 1, named(QString()),
                QCoreApplication::translate("Import", "缺少“%1”列（第一行应当是列名）")
                    .arg(f->headers.first()),
                true });
    }
    return map;
}

// The departments the rows name: found by name or path, or planned to be created.
class DepartmentPlan
{
public:
    DepartmentPlan(DbConn &conn, bool create, Result &result)
        : m_index(conn)
        , m_create(create)
        , m_result(result)
    {
    }

    // The department of a cell's text; nullopt after a refusal.
    std::optional<QString> depIdFor(const QString &text, const QString &header, Checker &ck)
    {
        if (text.isEmpty()) {
            ck.refuse(header, QCoreApplication::translate("Import", "请指定所在部门"));
            return std::nullopt;
        }
        const QString key = text.toLower();
        auto it = m_resolved.constFind(key);
        if (it != m_resolved.constEnd())
            return it.value();
        QString depId, path, why;
        switch (m_index.find(text, &depId, &path, &why)) {
        case DepartmentIndex::Exists:
            m_resolved.insert(key, depId);
            return depId;
        case DepartmentIndex::Missing:
            if (m_create) {
                depId = m_index.plan(path, &m_newDepartments, &m_result.newDepartments);
                m_resolved.insert(key, depId);
                return depId;
            }
            ck.refuse(header, QCoreApplication::translate("Import", "部门“%1”不存在").arg(path));
            if (!m_missing.contains(path.toLower())) {
                m_missing.insert(path.toLower());
                m_result.missingDepartments << path;
            }
            return std::nullopt;
        default:
            ck.refuse(header, why);
            return std::nullopt;
        }
    }

    // The rows of the departments to create, parents first.
    const QVector<ColumnValues> &newDepartments() const { return m_newDepartments; }

    // Gives a department to create its description (one that exists keeps its own).
    void describe(const QString &depId, const QString &describes)
    {
        for (ColumnValues &d : m_newDepartments) {
            if (d.first().value.toString() != depId)
                continue;
            for (ColumnValue &v : d) {
                if (v.column == QLatin1String("Describes"))
                    v.value = storedText(describes);
            }
        }
    }

private:
    DepartmentIndex m_index;
    bool m_create;
    Result &m_result;
    QVector<ColumnValues> m_newDepartments;
    QHash<QString, QString> m_resolved; // department cell (lower-cased) → DepId
    QSet<QString> m_missing;
};

// One employee row that passed its checks, waiting for its superior and the write.
struct Pending
{
    int rowNumber;
    ColumnValues values;
    QString upper; // the 上级员工 text, resolved when every row has its identifier
    QString photoPath; // the photo's file (a register workbook), read as the row is written
};

// The bytes of a photo file the checks found; throws Error when it cannot be read now.
QByteArray photoBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > Photo::kMaxBytes)
        throw Error(QCoreApplication::translate("Import", "照片文件 %1 不能读取：%2")
                        .arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (bytes.size() != f.size())
        throw Error(QCoreApplication::translate("Import", "照片文件 %1 没有读完：%2")
                        .arg(path, f.errorString()));
    return bytes;
}

// The employees the database holds now: their badges, names and record identifiers.
struct StoredEmployees
{
    RecordIdBatch empIds;
    QHash<QString, QString> badgeToId; // lower-cased badge → EmpId
    QMultiHash<QString, QString> nameToId;

    explicit StoredEmployees(DbConn &conn)
    {
        for (const Employees::ListEntry &e : Employees::all(conn)) {
            empIds.reserve(e.empId);
            badgeToId.insert(e.badge.toLower(), e.empId);
            nameToId.insert(e.name, e.empId);
        }
    }
};

// The checks of each row, field by field; a row's values as the employee editor would
// write them.
class RowChecks
{
public:
    // `photoDir`: the folder of a register workbook, whose photo cells name files under it;
    // empty for a plain file.
    RowChecks(const HeaderMap &map, const StoredEmployees &stored, DepartmentPlan &departments,
        const Options &options, Checker &ck, const QVector<Field> &list = fields(),
        const QString &photoDir = {})
        : m_map(map)
        , m_stored(stored)
        , m_departments(departments)
        , m_options(options)
        , m_ck(ck)
        , m_stamp(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
        , m_fields(list)
        , m_photoDir(photoDir)
    {
    }

    // The row's values; nullopt when a check refused it.
    std::optional<Pending> check(int r, const QVector<ReadCell> &cells)
    {
        m_ck.rowNumber = r + 1;
        m_ck.rowRefused = false;
        Pending p { r + 1, {}, {}, {} };
        QSet<QString> given;
        for (int c = 0; c < cells.size(); ++c) {
            const Field *f = m_map.ofColumn.at(c);
            if (f && checkCell(*f, cells.at(c), m_map.headerOf.at(c), p))
                given.insert(f->column);
        }
        // What a missing column leaves: the first name of a list, the person importing, the
        // time of the import.
        for (const Field &f : m_fields) {
            if (f.kind == Kind::Listed && !given.contains(f.column)
                && m_map.columnFor(f.column) < 0)
                p.values.push_back({ f.column, f.def->codes->valueOf(f.def->codes->names.first()) });
        }
        // A register workbook gives who filled the record in and when, as it was stored.
        const bool whole = !m_photoDir.isEmpty();
        if (!given.contains(QStringLiteral("Fillin_Person")) && !whole)
            p.values.push_back({ QStringLiteral("Fillin_Person"),
                m_options.fillinPerson.left(
                    Fields::of(QStringLiteral("Employees"), QStringLiteral("Fillin_Person"))
                        .storedLimit()) });
        if (!whole || m_map.columnFor(QStringLiteral("Fillin_Time")) < 0)
            p.values.push_back({ QStringLiteral("Fillin_Time"), m_stamp });
        if (m_ck.rowRefused)
            return std::nullopt;
        return p;
    }

private:
    // Checks one cell and adds its value; whether the field was given a value.
    bool checkCell(const Field &f, const ReadCell &cell, const QString &h, Pending &p)
    {
        ColumnValues &v = p.values;
        switch (f.kind) {
        case Kind::Date:
            v.push_back({ f.column, m_ck.date(cell, h) });
            return true;
        case Kind::Number: {
            double value = 0;
            if (cell.kind == ReadCell::Number) {
                value = cell.number;
            } else if (const auto t = m_ck.text(cell, f, h)) {
                const std::optional<double> n = numberOf(*t);
                if (!n) {
                    m_ck.refuse(h,
                        QCoreApplication::translate(
                            "Import", "“%1”不是数字（可写作 12500 或 12,500）")
                            .arg(*t));
                    return false;
                }
                value = *n;
            }
            v.push_back({ f.column,
                value == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(value) });
            return true;
        }
        default:
            break;
        }
        const std::optional<QString> t = m_ck.text(cell, f, h);
        if (!t)
            return false;
        switch (f.kind) {
        case Kind::Department:
            if (const auto depId = m_departments.depIdFor(*t, h, m_ck)) {
                v.push_back({ f.column, *depId });
                return true;
            }
            return false;
        case Kind::Upper:
            p.upper = *t;
            return false;
        case Kind::Photo:
            if (t->isEmpty())
                return false;
            if (const auto path = photo(*t, h))
                p.photoPath = *path;
            return false;
        case Kind::Listed: {
            const CodeList &codes = *f.def->codes;
            QVariant value = codes.valueOf(*t);
            if (t->isEmpty()) {
                m_ck.warn(h,
                    QCoreApplication::translate("Import", "%1为空，按“%2”保存")
                        .arg(f.caption, codes.names.first()));
                value = codes.valueOf(codes.names.first());
            } else if (!value.isValid()) {
                m_ck.refuse(h, listRefusal(f, *t));
                return false;
            }
            v.push_back({ f.column, value });
            return true;
        }
        default:
            break;
        }
        if (!m_ck.withinLimit(*t, f.limit, h))
            return false;
        if (f.kind == Kind::Badge || f.kind == Kind::Required) {
            if (t->isEmpty()) {
                m_ck.refuse(h, QCoreApplication::translate("Import", "请输入%1").arg(f.caption));
                return false;
            }
        }
        if (f.kind == Kind::Badge) {
            const QString key = t->toLower();
            if (m_stored.badgeToId.contains(key))
                m_ck.refuse(h, QCoreApplication::translate("Import", "工号 %1 已经存在").arg(*t));
            else if (m_badgeRow.contains(key))
                m_ck.refuse(h,
                    QCoreApplication::translate("Import", "工号 %1 与第 %2 行重复")
                        .arg(*t)
                        .arg(m_badgeRow.value(key)));
            else
                m_badgeRow.insert(key, m_ck.rowNumber);
        }
        // An empty 填表人 names the person importing (a register workbook keeps it empty).
        if (f.column == QLatin1String("Fillin_Person") && t->isEmpty() && m_photoDir.isEmpty())
            return false;
        v.push_back({ f.column, *t });
        return true;
    }

    // The photo file a cell names: a path relative to the workbook's folder that stays inside
    // it, a regular file of at most Photo::kMaxBytes. Read when the row is written.
    std::optional<QString> photo(const QString &name, const QString &h)
    {
        const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
        const bool plain = !QDir::isAbsolutePath(name)
            && std::none_of(parts.begin(), parts.end(), [](const QString &p) {
                   return p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..");
               });
        const QString path = QDir(m_photoDir).filePath(parts.join(u'/'));
        const QFileInfo info(path);
        const QString root = QFileInfo(m_photoDir).canonicalFilePath() + u'/';
        if (!plain || (info.exists() && !info.canonicalFilePath().startsWith(root))) {
            m_ck.refuse(h,
                QCoreApplication::translate("Import", "照片“%1”不在工作簿所在的文件夹里")
                    .arg(name));
            return std::nullopt;
        }
        if (!info.isFile()) {
            m_ck.refuse(h, QCoreApplication::translate("Import", "找不到照片文件 %1").arg(path));
            return std::nullopt;
        }
        if (info.size() > Photo::kMaxBytes) {
            m_ck.refuse(h,
                QCoreApplication::translate("Import", "照片文件 %1 超过了 %2 MB")
                    .arg(path)
                    .arg(Photo::kMaxBytes >> 20));
            return std::nullopt;
        }
        return path;
    }

    const HeaderMap &m_map;
    const StoredEmployees &m_stored;
    DepartmentPlan &m_departments;
    const Options &m_options;
    Checker &m_ck;
    const QString m_stamp;
    const QVector<Field> &m_fields;
    const QString m_photoDir;
    QHash<QString, int> m_badgeRow; // lower-cased badge → row number in the file
};

// Gives every row its identifier, then finds each row's superior by badge or name, in the
// file (a superior further down included) or in the database.
void resolveSuperiors(QVector<Pending> &pending, StoredEmployees &stored, const HeaderMap &map,
    Checker &ck, Result &result)
{
    QVector<QString> ids(pending.size());
    QHash<QString, QString> fileBadgeToId;
    QMultiHash<QString, QString> fileNameToId;
    for (int i = 0; i < pending.size(); ++i) {
        ids[i] = stored.empIds.next();
        for (const ColumnValue &cv : pending.at(i).values) {
            if (cv.column == QLatin1String("BadgeID"))
                fileBadgeToId.insert(cv.value.toString().toLower(), ids.at(i));
            else if (cv.column == QLatin1String("EmpName"))
                fileNameToId.insert(cv.value.toString(), ids.at(i));
        }
    }
    const int upperColumn = map.columnFor(Kind::Upper);
    const QString upperHeader = upperColumn >= 0 ? map.headerOf.at(upperColumn) : QString();
    for (int i = 0; i < pending.size(); ++i) {
        Pending &p = pending[i];
        p.values.push_front({ QStringLiteral("EmpId"), ids.at(i) });
        QString upperId;
        if (!p.upper.isEmpty()) {
            const QString key = p.upper.toLower();
            upperId = fileBadgeToId.value(key, stored.badgeToId.value(key));
            if (upperId.isEmpty()) {
                QList<QString> named = fileNameToId.values(p.upper);
                named += stored.nameToId.values(p.upper);
                ck.rowNumber = p.rowNumber;
                ck.rowRefused = false;
                if (named.size() == 1)
                    upperId = named.first();
                else if (named.isEmpty())
                    ck.refuse(upperHeader,
                        QCoreApplication::translate("Import", "找不到工号或姓名为“%1”的员工")
                            .arg(p.upper));
                else
                    ck.refuse(upperHeader,
                        QCoreApplication::translate(
                            "Import", "有 %1 名员工叫“%2”，请写上级员工的工号")
                            .arg(named.size())
                            .arg(p.upper));
                if (ck.rowRefused)
                    ++result.refusedRows;
            }
        }
        p.values.push_back({ QStringLiteral("UpperId"), upperId });
    }
}

// A register workbook's sheet of departments: each row a path (parents are planned where
// missing) and its description.
void planDepartments(const ReadSheet &sheet, DepartmentPlan &plan, Checker &ck, Result &result)
{
    static const QVector<Field> list = [] {
        const ColumnDef &name = Fields::of(QStringLiteral("Departments"), QStringLiteral("DepName"));
        const ColumnDef &describes
            = Fields::of(QStringLiteral("Departments"), QStringLiteral("Describes"));
        const QString path = QString::fromUtf8(RegisterWorkbook::kPathHeading);
        const QString text = QString::fromUtf8(RegisterWorkbook::kDescribesHeading);
        return QVector<Field> { { &name, Kind::Department, QStringLiteral("DepId"), path, 0, { path } },
            { &describes, Kind::Text, QStringLiteral("Describes"), text, 0, { text } } };
    }();
    const Rows &rows = sheet.rows;
    if (rows.isEmpty())
        return;
    const HeaderMap map
        = mapHeaders(rows, result, list, QString::fromUtf8(RegisterWorkbook::kDepartmentSheet));
    if (result.fileRefused())
        return;
    for (int r = 1; r < rows.size(); ++r) {
        ck.rowNumber = r + 1;
        ck.rowRefused = false;
        QString depId;
        QString describes;
        bool any = false;
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const Field *f = map.ofColumn.at(c);
            if (!f || rows.at(r).at(c).kind == ReadCell::Blank)
                continue;
            any = true;
            const std::optional<QString> t = ck.text(rows.at(r).at(c), *f, map.headerOf.at(c));
            if (!t)
                continue;
            if (f->kind == Kind::Text)
                describes = *t;
            else if (const auto id = plan.depIdFor(*t, map.headerOf.at(c), ck))
                depId = *id;
        }
        if (any && depId.isEmpty() && !ck.rowRefused)
            ck.refuse(QString(),
                QCoreApplication::translate("Import", "部门表第 %1 行没有部门").arg(r + 1));
        if (!depId.isEmpty())
            plan.describe(depId, describes);
        if (ck.rowRefused)
            ++result.refusedRows;
    }
}

// A row of a register workbook's family, transfer, evaluation or reward sheet.
struct DependentRow
{
    QString table;
    int rowNumber;
    ColumnValues values;
};

// The checks of a family, transfer, evaluation or reward sheet, column by column as the
// catalogue describes the table: the employee by badge, departments by path, codes by name.
class DependentChecks
{
public:
    // `refusedBadges`: the badges of the employee rows that were refused (lower-cased).
    DependentChecks(const TableDef &table, const QString &sheet,
        const QHash<QString, QString> &badgeToId, const QSet<QString> &refusedBadges,
        DepartmentPlan &departments, Checker &ck)
        : m_table(QLatin1String(table.name))
        , m_sheet(sheet)
        , m_badgeToId(badgeToId)
        , m_refusedBadges(refusedBadges)
        , m_departments(departments)
        , m_ck(ck)
    {
        for (const ColumnDef &c : table.columns) {
            if (!c.key)
                m_fields.push_back({ &c, kindOf(c), QLatin1String(c.name), c.shownCaption(),
                    c.storedLimit(), { RegisterWorkbook::heading(c) } });
        }
    }

    // Checks every row of the sheet; the rows that passed go to `out`.
    void checkSheet(const Rows &rows, Result &result, QVector<DependentRow> &out)
    {
        if (rows.isEmpty())
            return;
        const HeaderMap map = mapHeaders(rows, result, m_fields, m_sheet);
        if (result.fileRefused())
            return;
        for (int r = 1; r < rows.size(); ++r) {
            const QVector<ReadCell> &cells = rows.at(r);
            if (std::all_of(cells.begin(), cells.end(),
                    [](const ReadCell &c) { return c.kind == ReadCell::Blank; }))
                continue;
            m_ck.rowNumber = r + 1;
            m_ck.rowRefused = false;
            DependentRow row { m_table, r + 1, {} };
            for (int c = 0; c < cells.size(); ++c) {
                if (const Field *f = map.ofColumn.at(c))
                    checkCell(*f, cells.at(c), map.headerOf.at(c), row.values);
            }
            if (m_ck.rowRefused)
                ++result.refusedRows;
            else
                out.push_back(std::move(row));
        }
    }

private:
    void checkCell(const Field &f, const ReadCell &cell, const QString &h, ColumnValues &v)
    {
        if (f.kind == Kind::Date) {
            v.push_back({ f.column, m_ck.date(cell, h) });
            return;
        }
        if (f.kind == Kind::Number) {
            if (cell.kind == ReadCell::Number) {
                v.push_back({ f.column, cell.number });
                return;
            }
            const auto t = m_ck.text(cell, f, h);
            if (!t)
                return;
            const std::optional<double> n = numberOf(*t);
            if (!n)
                m_ck.refuse(h, QCoreApplication::translate("Import", "“%1”不是数字").arg(*t));
            else
                v.push_back({ f.column,
                    t->isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(*n) });
            return;
        }
        const std::optional<QString> t = m_ck.text(cell, f, h);
        if (!t)
            return;
        switch (f.kind) {
        case Kind::Department:
            if (t->isEmpty())
                v.push_back({ f.column, QString() });
            else if (const auto id = m_departments.depIdFor(*t, h, m_ck))
                v.push_back({ f.column, *id });
            return;
        case Kind::Upper: {
            const QString id = m_badgeToId.value(t->toLower());
            if (t->isEmpty() && f.column != QLatin1String("EmpId"))
                v.push_back({ f.column, QString() });
            else if (t->isEmpty())
                m_ck.refuse(h, QCoreApplication::translate("Import", "请输入员工的工号"));
            else if (id.isEmpty() && m_refusedBadges.contains(t->toLower()))
                m_ck.refuse(h,
                    QCoreApplication::translate("Import", "工号为“%1”的员工在员工表中被拒绝")
                        .arg(*t));
            else if (id.isEmpty())
                m_ck.refuse(
                    h, QCoreApplication::translate("Import", "找不到工号为“%1”的员工").arg(*t));
            else
                v.push_back({ f.column, id });
            return;
        }
        case Kind::Listed: {
            const CodeList &codes = *f.def->codes;
            QVariant value = codes.valueOf(*t);
            if (t->isEmpty() && codes.stored == CodeList::Names)
                value = QString();
            else if (t->isEmpty())
                m_ck.refuse(h, QCoreApplication::translate("Import", "请输入%1").arg(f.caption));
            else if (!value.isValid())
                m_ck.refuse(h, listRefusal(f, *t));
            if (value.isValid())
                v.push_back({ f.column, value });
            return;
        }
        default:
            break;
        }
        if (!m_ck.withinLimit(*t, f.limit, h))
            return;
        if (f.kind == Kind::Required && t->isEmpty()) {
            m_ck.refuse(h, QCoreApplication::translate("Import", "请输入%1").arg(f.caption));
            return;
        }
        v.push_back({ f.column, *t });
    }

    QString m_table;
    QString m_sheet;
    const QHash<QString, QString> &m_badgeToId;
    const QSet<QString> &m_refusedBadges;
    DepartmentPlan &m_departments;
    Checker &m_ck;
    QVector<Field> m_fields;
};

// A statement of many employees that a unique index refused: the first of its rows.
struct BatchRefused
{
    qsizetype from;
};

// Writes the new departments and the employees in one transaction, a register workbook's
// other rows with them. The employees from `singlyFrom` on (when not negative) are written one
// row a statement, so that a refusal names its row.
void write(DbConn &conn, const QVector<ColumnValues> &newDepartments,
    const QVector<Pending> &pending, const std::function<void()> &step,
    const QVector<DependentRow> &dependents = {}, qsizetype singlyFrom = -1)
{
    Transaction tx(conn);
    // The departments the rows go into, and those the new ones go below, are held: a desk
    // deleting one meanwhile waits for the import and then finds its employees, or has
    // deleted it already and the import is refused whole.
    QSet<QString> created;
    QMap<QString, int> heldAt; // department → first row that goes into it (0: a new one's parent)
    for (const ColumnValues &d : newDepartments)
        created << textOf(valueOf(d, QStringLiteral("DepId")));
    for (const ColumnValues &d : newDepartments)
        heldAt.insert(textOf(valueOf(d, QStringLiteral("UpperId"))), 0);
    for (const Pending &p : pending) {
        const QString depId = textOf(valueOf(p.values, QStringLiteral("DepId")));
        if (!heldAt.value(depId))
            heldAt.insert(depId, p.rowNumber);
    }
    for (auto it = heldAt.cbegin(); it != heldAt.cend(); ++it) {
        if (it.key() == QLatin1String("0") || created.contains(it.key()))
            continue;
        if (!TableRecord::forKey(conn, QStringLiteral("Departments"), it.key()).hold())
            throw Error(it.value() > 0
                    ? QCoreApplication::translate("Import",
                        "第 %1 行的部门已不存在（可能已被其他用户删除），整个导入已撤销，"
                        "没有保存任何员工。")
                          .arg(it.value())
                    : QCoreApplication::translate("Import",
                        "新部门的上级部门已不存在（可能已被其他用户删除），整个导入已撤销，"
                        "没有保存任何员工。"));
    }
    for (const ColumnValues &d : newDepartments) {
        TableRecord row = TableRecord::newRow(conn, QStringLiteral("Departments"));
        row.setValues(d);
        row.save();
    }
    // The employees in statements of many rows each, all in the one transaction and under
    // no savepoint: a savepoint makes the engine keep the old content of every page a batch
    // changes, the change log's indexes included, until it is released. A batch that a unique
    // index refuses (another desk wrote the same badge or identifier meanwhile) ends this
    // write; the caller rolls it back and writes again, from that batch on one row a statement,
    // until the refused row is found.
    const auto refused = [](const Pending &p, const DbError &e) {
        return DbError(
            QCoreApplication::translate("Import",
                "第 %1 行的工号或记录号已被占用（可能是另一台电脑刚刚写入了它），"
                "整个导入已撤销，没有保存任何员工。\n%2")
                .arg(p.rowNumber)
                .arg(e.text()),
            e.code());
    };
    const auto rowOf = [](const Pending &p) {
        ColumnValues values = p.values;
        // A photo is read as its row is written, never many at once.
        if (!p.photoPath.isEmpty())
            values.push_back({ QStringLiteral("Photo"), photoBytes(p.photoPath) });
        return values;
    };
    constexpr int kBatch = 100;
    for (qsizetype from = 0; from < pending.size();) {
        const qsizetype most = singlyFrom >= 0 && from >= singlyFrom ? 1 : kBatch;
        qsizetype to = from;
        QVector<ColumnValues> batch;
        while (to < pending.size() && to - from < most
            && (singlyFrom < 0 || from >= singlyFrom || to < singlyFrom)) {
            const bool photo = !pending.at(to).photoPath.isEmpty();
            if (photo && to > from)
                break;
            batch.push_back(rowOf(pending.at(to++)));
            if (photo)
                break;
        }
        try {
            TableRecord::insertAll(conn, QStringLiteral("Employees"), batch);
        } catch (const DbError &e) {
            if (!e.isUniqueViolation())
                throw;
            if (to - from == 1)
                throw refused(pending.at(from), e);
            throw BatchRefused { from };
        }
        for (qsizetype i = from; i < to; ++i)
            step();
        from = to;
    }
    // The departments and employees already in the database that a register workbook's other
    // rows name are held too, so none of them goes while the rows that name it are written.
    QSet<QString> newEmployees;
    for (const Pending &p : pending)
        newEmployees << textOf(valueOf(p.values, QStringLiteral("EmpId")));
    QSet<std::pair<QString, QString>> named; // (table, key) of rows already there
    for (const DependentRow &d : dependents) {
        for (const ColumnValue &v : d.values) {
            const ColumnDef &c = Schema::requireColumn(d.table, v.column);
            const QString key = textOf(v.value);
            if (c.meaning != ColumnDef::Reference || key.isEmpty())
                continue;
            const bool isNew = qstrcmp(c.refersTo, "Employees") == 0 ? newEmployees.contains(key)
                                                                    : created.contains(key);
            if (!isNew)
                named.insert({ QLatin1String(c.refersTo), key });
        }
    }
    for (const auto &[table, key] : named) {
        if (!TableRecord::forKey(conn, table, key).hold())
            throw Error(table == QLatin1String("Employees")
                    ? QCoreApplication::translate("Import",
                        "文件中的记录所指的员工已不存在（可能已被其他用户删除），"
                        "整个导入已撤销，没有保存任何员工。")
                    : QCoreApplication::translate("Import",
                        "文件中的记录所指的部门已不存在（可能已被其他用户删除），"
                        "整个导入已撤销，没有保存任何员工。"));
    }
    QHash<QString, RecordIdBatch> ids;
    for (const DependentRow &d : dependents) {
        auto it = ids.find(d.table);
        if (it == ids.end()) {
            it = ids.insert(d.table, RecordIdBatch());
            QSqlQuery q = conn.run(QStringLiteral("SELECT %1 FROM %2")
                                       .arg(QLatin1String(Schema::keyColumn(
                                                Schema::requireTable(d.table)).name),
                                           d.table));
            while (q.next())
                it->reserve(q.value(0).toString());
        }
        TableRecord row = TableRecord::newRow(conn, d.table);
        ColumnValues values = Fields::rowOf(d.table, d.values);
        values.prepend({ QLatin1String(Schema::keyColumn(Schema::requireTable(d.table)).name),
            it->next() });
        row.setValues(values);
        row.save();
    }
    tx.commit();
}

Result checkAndWrite(DbConn &conn, const SheetFile &file, const Options &options)
{
    Result result;
    Checker ck;
    ck.result = &result;
    const Rows &rows = file.sheet.rows;
    auto fileRefusal = [&](const QString &reason) {
        result.problems.push_back({ rows.isEmpty() ? 0 : 1, QString(), reason, true });
        return result;
    };
    if (rows.isEmpty() || rows.first().isEmpty())
        return fileRefusal(file.sheet.unnamedColumns.isEmpty()
                ? QCoreApplication::translate("Import", "工作表是空的，没有可导入的内容")
                : QCoreApplication::translate(
                    "Import", "工作表的第一行没有列名（第一行应当是列名）"));

    const bool whole = file.isRegister;
    const QVector<Field> &list = fields(whole);
    const HeaderMap map = mapHeaders(rows, result, list, {}, file.sheet.unnamedColumns);
    if (result.fileRefused())
        return result;
    const auto otherSheet = [&](const char *name) -> const ReadSheet * {
        for (const auto &[sheetName, sheet] : file.otherSheets) {
            if (sheetName == QString::fromUtf8(name))
                return &sheet;
        }
        return nullptr;
    };

    QVector<int> employeeRows;
    for (int r = 1; r < rows.size(); ++r) {
        for (const ReadCell &cell : rows.at(r)) {
            if (cell.kind != ReadCell::Blank) {
                employeeRows.push_back(r);
                break;
            }
        }
    }
    result.employees = employeeRows.size();
    if (employeeRows.isEmpty())
        return fileRefusal(QCoreApplication::translate("Import", "文件中只有列名，没有员工"));
    for (const Field &f : list) {
        if (f.kind == Kind::Listed && !map.columnOf.contains(&f))
            result.problems.push_back({ 1, QString(),
                QCoreApplication::translate("Import", "没有“%1”列：每名员工都按“%2”保存")
                    .arg(f.caption, f.def->codes->names.first()),
                false });
    }

    const int total = employeeRows.size() * (options.dryRun ? 1 : 2);
    int done = 0;
    auto step = [&] {
        ++done;
        if (options.progress && (done % 200 == 0 || done == total)
            && !options.progress(done, total))
            throw Cancelled();
    };

    StoredEmployees stored(conn);
    DepartmentPlan departments(conn, options.createDepartments, result);
    if (whole) {
        if (const ReadSheet *sheet = otherSheet(RegisterWorkbook::kDepartmentSheet))
            planDepartments(*sheet, departments, ck, result);
        if (result.fileRefused())
            return result;
    }
    RowChecks checks(map, stored, departments, options, ck, list,
        whole ? QFileInfo(file.fileName).absolutePath() : QString());
    QVector<Pending> pending;
    pending.reserve(employeeRows.size());
    for (const int r : employeeRows) {
        if (std::optional<Pending> p = checks.check(r, rows.at(r)))
            pending.push_back(std::move(*p));
        else
            ++result.refusedRows;
        step();
    }
    resolveSuperiors(pending, stored, map, ck, result);
    QVector<DependentRow> dependents;
    if (whole) {
        // The employees by badge: the file's, then the database's.
        QHash<QString, QString> badgeToId = stored.badgeToId;
        for (const Pending &p : pending) {
            QString id, badge;
            for (const ColumnValue &cv : p.values) {
                if (cv.column == QLatin1String("EmpId"))
                    id = cv.value.toString();
                else if (cv.column == QLatin1String("BadgeID"))
                    badge = cv.value.toString();
            }
            badgeToId.insert(badge.toLower(), id);
        }
        QSet<QString> refusedBadges;
        const int badgeColumn = map.columnFor(Kind::Badge);
        for (int r = 1; badgeColumn >= 0 && r < rows.size(); ++r) {
            const ReadCell &cell = rows.at(r).at(badgeColumn);
            const QString badge = (cell.kind == ReadCell::Number ? numberText(cell.number)
                                                                 : cell.text)
                                      .trimmed()
                                      .toLower();
            if (!badgeToId.contains(badge))
                refusedBadges.insert(badge);
        }
        for (const RegisterWorkbook::DependentSheet &d : RegisterWorkbook::dependentSheets()) {
            if (const ReadSheet *sheet = otherSheet(d.sheet)) {
                DependentChecks c(Schema::requireTable(QString::fromLatin1(d.table)),
                    QString::fromUtf8(d.sheet), badgeToId, refusedBadges, departments, ck);
                c.checkSheet(sheet->rows, result, dependents);
            }
        }
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
        [](const Problem &a, const Problem &b) { return a.row < b.row; });

    if (options.dryRun || result.hasRefusals())
        return result;
    // A refused batch has been rolled back with the whole write: it is written again, from
    // that batch on one row a statement, the progress going on from the checks. Each time the
    // batch refused lies before the one before, so this ends.
    const int checked = done;
    for (qsizetype singlyFrom = -1;;) {
        try {
            write(conn, departments.newDepartments(), pending, step, dependents, singlyFrom);
            break;
        } catch (const BatchRefused &b) {
            done = checked;
            singlyFrom = b.from;
        }
    }
    result.written = true;
    return result;
}

} // namespace

Result run(DbConn &conn, const SheetFile &file, const Options &options)
{
    try {
        return checkAndWrite(conn, file, options);
    } catch (const Cancelled &) {
        Result result;
        result.cancelled = true;
        return result;
    }
}

void reportRows(const Result &result, RowSet &rows)
{
    rows.close();
    // The report's columns by their stored names (a saved report keeps them); a window shows
    // them in context "tess::Import".
    rows.setColumns({ QStringLiteral(QT_TRANSLATE_NOOP("tess::Import", "行号")),
        QStringLiteral(QT_TRANSLATE_NOOP("tess::Import", "列")),
        QStringLiteral(QT_TRANSLATE_NOOP("tess::Import", "处理")),
        QStringLiteral(QT_TRANSLATE_NOOP("tess::Import", "说明")) });
    for (const Problem &p : result.problems) {
        const int r = rows.addRow();
        rows.setValue(r, QStringLiteral("行号"), p.row > 0 ? QVariant(p.row) : QVariant());
        rows.setValue(r, QStringLiteral("列"), p.column);
        rows.setValue(r, QStringLiteral("处理"),
            p.refused ? (p.row > 1 ? QCoreApplication::translate("Import", "拒绝此行")
                                   : QCoreApplication::translate("Import", "拒绝文件"))
                      : QCoreApplication::translate("Import", "提醒"));
        rows.setValue(r, QStringLiteral("说明"), p.reason);
    }
    rows.moveFirst();
}

QStringList reportLines(const Result &result)
{
    QStringList lines;
    for (const Problem &p : result.problems) {
        QString where = p.row > 0 ? QCoreApplication::translate("Import", "第 %1 行").arg(p.row)
                                  : QCoreApplication::translate("Import", "文件");
        if (!p.column.isEmpty())
            where += QCoreApplication::translate("Import", "“%1”列").arg(p.column);
        lines << QCoreApplication::translate("Import", "%1%2：%3")
                     .arg(p.refused ? QCoreApplication::translate("Import", "拒绝 ")
                                    : QCoreApplication::translate("Import", "提醒 "),
                         where, p.reason);
    }
    return lines;
}

QString summary(const Result &result)
{
    if (result.cancelled)
        return QCoreApplication::translate("Import", "导入已取消，没有保存任何员工");
    if (result.fileRefused())
        return QCoreApplication::translate("Import", "文件不能导入，没有保存任何员工");
    if (result.hasRefusals())
        return QCoreApplication::translate(
            "Import", "%1 名员工中有 %2 行被拒绝，没有保存任何员工；请改正后重新导入")
            .arg(result.employees)
            .arg(result.refusedRows);
    QString s = result.written
        ? QCoreApplication::translate("Import", "已导入 %1 名员工").arg(result.employees)
        : QCoreApplication::translate("Import", "检查通过：%1 名员工可以导入（没有写入）")
              .arg(result.employees);
    if (!result.newDepartments.isEmpty())
        s = (result.written ? QCoreApplication::translate("Import", "%1，新建部门：%2")
                            : QCoreApplication::translate("Import", "%1，将新建部门：%2"))
                .arg(s, result.newDepartments.join(QCoreApplication::translate("Import", "、")));
    return s;
}

} // namespace Import
} // namespace tess
