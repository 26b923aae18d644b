#include "Import.h"

#include "DbConn.h"
#include "DepartmentTree.h"
#include "Employees.h"
#include "Error.h"
#include "RecordId.h"
#include "RowSet.h"
#include "TableRecord.h"
#include "TextValue.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <optional>

namespace tess {
namespace Import {

namespace {

enum class Kind {
    Text, // stored as text, up to `limit` characters
    Badge,
    Name,
    Sex,
    Date,
    State,
    Salary,
    Department,
    Upper,
    Skipped, // recognised, not imported
};

struct Field
{
    const char *column; // the Employees column (none for Department, Upper, Skipped)
    Kind kind;
    int limit;
    const char *headers[2];
};

// The export's column names first, then the editor's captions.
const Field kFields[] = {
    { nullptr, Kind::Skipped, 0, { "EmpId", nullptr } },
    { "BadgeID", Kind::Badge, 15, { "工号", nullptr } },
    { "EmpName", Kind::Name, 15, { "姓名", "员工姓名" } },
    { "Sex", Kind::Sex, 0, { "性别", nullptr } },
    { "Birth", Kind::Date, 0, { "出生日期", nullptr } },
    { "Political_Party", Kind::Text, 15, { "政治面貌", nullptr } },
    { "Nationality", Kind::Text, 15, { "民族", nullptr } },
    { "Culture_Level", Kind::Text, 15, { "文化程度", nullptr } },
    { "HireDate", Kind::Date, 0, { "到岗日期", nullptr } },
    { "Position1", Kind::Text, 15, { "工作岗位", nullptr } },
    { "Title", Kind::Text, 15, { "职务", nullptr } },
    { "Salary", Kind::Salary, 0, { "基本工资", nullptr } },
    { "Memo1", Kind::Text, 100, { "备注", nullptr } },
    { nullptr, Kind::Department, 0, { "所在部门", "部门" } },
    { "State", Kind::State, 0, { "状态", nullptr } },
    { "Marital_Condition", Kind::Text, 20, { "婚姻状况", nullptr } },
    { "Family_Place", Kind::Text, 15, { "籍贯", nullptr } },
    { "Id_Card", Kind::Text, 20, { "身份证号", nullptr } },
    { "Graduate_Academy", Kind::Text, 15, { "毕业院校", nullptr } },
    { "Office_phone", Kind::Text, 15, { "办公电话", nullptr } },
    { "Mobile", Kind::Text, 15, { "移动电话", nullptr } },
    { "Hukou", Kind::Text, 15, { "户口所在地", nullptr } },
    { "Files_Keep_Org", Kind::Text, 15, { "档案所在地", nullptr } },
    { "BankName", Kind::Text, 15, { "开户银行", nullptr } },
    { "AccountNo", Kind::Text, 50, { "银行账户", "银行帐号" } },
    { nullptr, Kind::Upper, 0, { "上级员工", nullptr } },
    { "Fillin_Person", Kind::Text, 20, { "填表人", nullptr } },
    { nullptr, Kind::Skipped, 0, { "填表时间", nullptr } },
};
constexpr int kFieldCount = int(sizeof kFields / sizeof kFields[0]);

// The most a department name holds (Departments.DepName).
constexpr int kDepNameLimit = 20;
// Numbers of more digits than a double holds exactly.
constexpr double kExactLimit = 9007199254740992.0;

const Field *fieldFor(const QString &header)
{
    for (const Field &f : kFields) {
        for (const char *h : f.headers) {
            if (h && header.compare(QString::fromUtf8(h), Qt::CaseInsensitive) == 0)
                return &f;
        }
    }
    return nullptr;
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
                *why = QStringLiteral("部门路径“%1”中有空的部门名").arg(text);
                return Invalid;
            }
            if (characters(p) > kDepNameLimit) {
                *why = QStringLiteral("部门名“%1”超过了 %2 个字符").arg(p).arg(kDepNameLimit);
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
                *why = QStringLiteral("有 %1 个部门都叫“%2”，请写出它的路径，例如“%3”")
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
                    { QStringLiteral("Describes"), QString() } });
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
    const Field *fields[kFieldCount] = {};
    QVector<const Field *> ofColumn; // per sheet column; null = ignored
    QVector<QString> headerOf; // per sheet column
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
            refuse(header, QStringLiteral("单元格是公式的错误值 %1").arg(cell.text));
            return std::nullopt;
        case ReadCell::Date:
            t = cell.date.toString(QStringLiteral("yyyy-MM-dd"));
            break;
        case ReadCell::Number:
            if (std::fabs(cell.number) >= kExactLimit
                || (f.kind == Kind::Badge && std::floor(cell.number) != cell.number)) {
                refuse(header,
                    QStringLiteral("单元格是数字 "
                                   "%1，位数太多，已无法还原原来的文字；请把该列设为文本后重新输入")
                        .arg(numberText(cell.number)));
                return std::nullopt;
            }
            t = numberText(cell.number);
            if (f.kind == Kind::Badge)
                warn(header,
                    QStringLiteral("工号存成了数字，读作“%1”；如果原来有前导零，已经丢失，请核对")
                        .arg(t));
            break;
        case ReadCell::Text:
            t = cell.text;
            break;
        }
        const QString trimmed = t.trimmed();
        if (trimmed != t && !trimmed.isEmpty())
            warn(header, QStringLiteral("去掉了首尾的空格：“%1”").arg(trimmed));
        if (trimmed.contains(QChar(0))) {
            refuse(header, QStringLiteral("含有空字符（U+0000）"));
            return std::nullopt;
        }
        return trimmed;
    }

    bool withinLimit(const QString &t, int limit, const QString &header)
    {
        const int n = characters(t);
        if (limit > 0 && n > limit) {
            refuse(header, QStringLiteral("有 %1 个字符，超过了 %2 个字符").arg(n).arg(limit));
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
            refuse(header, QStringLiteral("%1 不是有效的日期").arg(numberText(cell.number)));
            return QVariant();
        }
        const Field f { nullptr, Kind::Date, 0, { nullptr, nullptr } };
        const std::optional<QString> t = text(cell, f, header);
        if (!t)
            return QVariant();
        if (t->isEmpty())
            return QVariant(QMetaType(QMetaType::QDate));
        const QDate d = parseDate(*t);
        if (!d.isValid())
            refuse(header,
                QStringLiteral("“%1”不是有效的日期（可写作 2006-3-7、2006/03/07 或 20060307）")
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

SheetFile readFile(const QString &fileName)
{
    return { fileName, readSpreadsheet(fileName) };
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

Result checkAndWrite(DbConn &conn, const SheetFile &file, const Options &options)
{
    Result result;
    Checker ck;
    ck.result = &result;
    const auto &rows = file.sheet.rows;
    auto fileRefusal = [&](const QString &reason) {
        result.problems.push_back({ rows.isEmpty() ? 0 : 1, QString(), reason, true });
        return result;
    };
    if (rows.isEmpty() || rows.first().isEmpty())
        return fileRefusal(QStringLiteral("工作表是空的，没有可导入的内容"));

    // The header row.
    const QVector<ReadCell> &header = rows.first();
    ck.ofColumn.resize(header.size());
    ck.headerOf.resize(header.size());
    QHash<const Field *, int> columnOf;
    for (int c = 0; c < header.size(); ++c) {
        const ReadCell &cell = header.at(c);
        const QString name = cell.kind == ReadCell::Text ? cell.text.trimmed()
            : cell.kind == ReadCell::Number              ? numberText(cell.number)
                                                         : QString();
        ck.headerOf[c] = name.isEmpty() ? columnLetters(c) : name;
        bool hasData = false;
        for (int r = 1; r < rows.size() && !hasData; ++r)
            hasData = rows.at(r).at(c).kind != ReadCell::Blank;
        if (name.isEmpty()) {
            if (hasData)
                result.problems.push_back({ 1, columnLetters(c),
                    QStringLiteral("第 %1 列没有列名，已忽略").arg(columnLetters(c)), false });
            continue;
        }
        const Field *f = fieldFor(name);
        if (!f) {
            result.problems.push_back({ 1, name, QStringLiteral("无法识别的列，已忽略"), false });
            continue;
        }
        if (columnOf.contains(f)) {
            result.problems.push_back({ 1, name,
                QStringLiteral("与第 %1 列是同一项，不知道该用哪一列")
                    .arg(columnLetters(columnOf.value(f))),
                true });
            continue;
        }
        columnOf.insert(f, c);
        if (f->kind == Kind::Skipped) {
            result.problems.push_back({ 1, name,
                qstrcmp(f->headers[0], "EmpId") == 0
                    ? QStringLiteral("不导入：每名员工都得到新的记录号")
                    : QStringLiteral("不导入：填表时间是导入的时间"),
                false });
            continue;
        }
        ck.ofColumn[c] = f;
    }
    auto columnFor = [&](Kind k) {
        for (auto it = columnOf.cbegin(); it != columnOf.cend(); ++it) {
            if (it.key()->kind == k)
                return it.value();
        }
        return -1;
    };
    for (const auto &[kind, name] : { std::pair { Kind::Badge, "工号" },
             std::pair { Kind::Name, "姓名" }, std::pair { Kind::Department, "所在部门" } }) {
        if (columnFor(kind) < 0)
            result.problems.push_back({ 1, QString(),
                QStringLiteral("缺少“%1”列（第一行应当是列名）").arg(QString::fromUtf8(name)),
                true });
    }
    if (result.fileRefused())
        return result;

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
        return fileRefusal(QStringLiteral("文件中只有列名，没有员工"));
    if (columnFor(Kind::Sex) < 0)
        result.problems.push_back(
            { 1, QString(), QStringLiteral("没有“性别”列：每名员工都按“男”保存"), false });
    if (columnFor(Kind::State) < 0)
        result.problems.push_back(
            { 1, QString(), QStringLiteral("没有“状态”列：每名员工都按“在职人员”保存"), false });

    const int total = employeeRows.size() * (options.dryRun ? 1 : 2);
    auto step = [&](int done) {
        if (options.progress && (done % 200 == 0 || done == total)
            && !options.progress(done, total))
            throw Cancelled();
    };

    // What the database holds now.
    RecordIdBatch empIds;
    QHash<QString, QString> badgeToId; // lower-cased badge → EmpId
    QMultiHash<QString, QString> nameToId;
    for (const Employees::ListEntry &e : Employees::all(conn)) {
        empIds.reserve(e.empId);
        badgeToId.insert(e.badge.toLower(), e.empId);
        nameToId.insert(e.name, e.empId);
    }
    const QSet<QString> storedBadges(badgeToId.keyBegin(), badgeToId.keyEnd());
    DepartmentIndex departments(conn);
    QVector<ColumnValues> newDepartments;
    QHash<QString, QString> resolved; // department cell (lower-cased) → DepId
    QSet<QString> missing;

    struct Pending
    {
        int rowNumber;
        ColumnValues values;
        QString upper; // the 上级员工 text, resolved when every row has its identifier
    };
    QVector<Pending> pending;
    pending.reserve(employeeRows.size());
    QHash<QString, int> badgeRow; // lower-cased badge → row number in the file
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QStringList states = Employees::stateNames();

    int done = 0;
    for (const int r : employeeRows) {
        ck.rowNumber = r + 1;
        ck.rowRefused = false;
        const QVector<ReadCell> &cells = rows.at(r);
        Pending p;
        p.rowNumber = r + 1;
        ColumnValues &v = p.values;
        QString badge;
        bool hasFillin = false;
        bool hasSex = false;
        bool hasState = false;
        for (int c = 0; c < cells.size(); ++c) {
            const Field *f = ck.ofColumn.at(c);
            if (!f)
                continue;
            const ReadCell &cell = cells.at(c);
            const QString &h = ck.headerOf.at(c);
            const QString column = f->column ? QString::fromLatin1(f->column) : QString();
            switch (f->kind) {
            case Kind::Date:
                v.push_back({ column, ck.date(cell, h) });
                break;
            case Kind::Salary: {
                double value = 0;
                if (cell.kind == ReadCell::Number) {
                    value = cell.number;
                } else if (const auto t = ck.text(cell, *f, h)) {
                    value = numericValue(*t);
                    bool whole = false;
                    t->toDouble(&whole);
                    if (!t->isEmpty() && !whole)
                        ck.warn(h,
                            value == 0 ? QStringLiteral("“%1”不是数字，不保存基本工资").arg(*t)
                                       : QStringLiteral("“%1”只取开头的数字 %2")
                                             .arg(*t, numberText(value)));
                }
                v.push_back({ column,
                    value == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(value) });
                break;
            }
            default: {
                const std::optional<QString> t = ck.text(cell, *f, h);
                if (!t)
                    break;
                if (f->kind == Kind::Department) {
                    if (t->isEmpty()) {
                        ck.refuse(h, QStringLiteral("请指定所在部门"));
                        break;
                    }
                    const QString key = t->toLower();
                    auto it = resolved.constFind(key);
                    if (it != resolved.constEnd()) {
                        v.push_back({ QStringLiteral("DepId"), it.value() });
                        break;
                    }
                    QString depId, path, why;
                    switch (departments.find(*t, &depId, &path, &why)) {
                    case DepartmentIndex::Exists:
                        resolved.insert(key, depId);
                        v.push_back({ QStringLiteral("DepId"), depId });
                        break;
                    case DepartmentIndex::Missing:
                        if (options.createDepartments) {
                            depId = departments.plan(path, &newDepartments, &result.newDepartments);
                            resolved.insert(key, depId);
                            v.push_back({ QStringLiteral("DepId"), depId });
                        } else {
                            ck.refuse(h, QStringLiteral("部门“%1”不存在").arg(path));
                            if (!missing.contains(path.toLower())) {
                                missing.insert(path.toLower());
                                result.missingDepartments << path;
                            }
                        }
                        break;
                    default:
                        ck.refuse(h, why);
                    }
                    break;
                }
                if (f->kind == Kind::Upper) {
                    p.upper = *t;
                    break;
                }
                if (f->kind == Kind::Sex) {
                    hasSex = true;
                    QString sex = *t;
                    if (sex.isEmpty()) {
                        ck.warn(h, QStringLiteral("性别为空，按“男”保存"));
                        sex = QStringLiteral("男");
                    } else if (sex != QStringLiteral("男") && sex != QStringLiteral("女")) {
                        ck.refuse(h, QStringLiteral("“%1”不是“男”或“女”").arg(sex));
                        break;
                    }
                    v.push_back({ column, sex });
                    break;
                }
                if (f->kind == Kind::State) {
                    hasState = true;
                    int code = states.indexOf(*t) + 1;
                    if (t->isEmpty()) {
                        ck.warn(h, QStringLiteral("状态为空，按“在职人员”保存"));
                        code = 1;
                    } else if (code == 0) {
                        ck.refuse(h,
                            QStringLiteral("“%1”不是员工状态（应为 %2 之一）")
                                .arg(*t, states.join(QStringLiteral("、"))));
                        break;
                    }
                    v.push_back({ column, code });
                    break;
                }
                if (!ck.withinLimit(*t, f->limit, h))
                    break;
                if (f->kind == Kind::Badge) {
                    badge = *t;
                    if (badge.isEmpty()) {
                        ck.refuse(h, QStringLiteral("请输入工号"));
                        break;
                    }
                    const QString key = badge.toLower();
                    if (storedBadges.contains(key))
                        ck.refuse(h, QStringLiteral("工号 %1 已经存在").arg(badge));
                    else if (badgeRow.contains(key))
                        ck.refuse(h,
                            QStringLiteral("工号 %1 与第 %2 行重复")
                                .arg(badge)
                                .arg(badgeRow.value(key)));
                    else
                        badgeRow.insert(key, r + 1);
                } else if (f->kind == Kind::Name && t->isEmpty()) {
                    ck.refuse(h, QStringLiteral("请输入姓名"));
                    break;
                }
                if (column == QLatin1String("Fillin_Person")) {
                    // An empty cell names the person importing, as below.
                    if (!t->isEmpty()) {
                        hasFillin = true;
                        v.push_back({ column, *t });
                    }
                    break;
                }
                v.push_back({ column, *t });
            }
            }
        }
        if (!hasSex)
            v.push_back({ QStringLiteral("Sex"), QStringLiteral("男") });
        if (!hasState)
            v.push_back({ QStringLiteral("State"), 1 });
        if (!hasFillin)
            v.push_back({ QStringLiteral("Fillin_Person"), options.fillinPerson.left(20) });
        v.push_back({ QStringLiteral("Fillin_Time"), stamp });
        if (ck.rowRefused)
            ++result.refusedRows;
        else
            pending.push_back(std::move(p));
        step(++done);
    }

    // Every row gets its identifier now, so that a superior further down the file is found.
    QVector<QString> ids(pending.size());
    QHash<QString, QString> fileBadgeToId;
    QMultiHash<QString, QString> fileNameToId;
    for (int i = 0; i < pending.size(); ++i) {
        ids[i] = empIds.next();
        for (const ColumnValue &cv : pending.at(i).values) {
            if (cv.column == QLatin1String("BadgeID"))
                fileBadgeToId.insert(cv.value.toString().toLower(), ids.at(i));
            else if (cv.column == QLatin1String("EmpName"))
                fileNameToId.insert(cv.value.toString(), ids.at(i));
        }
    }
    const int upperColumn = columnFor(Kind::Upper);
    const QString upperHeader = upperColumn >= 0 ? ck.headerOf.at(upperColumn) : QString();
    for (int i = 0; i < pending.size(); ++i) {
        Pending &p = pending[i];
        p.values.push_front({ QStringLiteral("EmpId"), ids.at(i) });
        QString upperId;
        if (!p.upper.isEmpty()) {
            const QString key = p.upper.toLower();
            upperId = fileBadgeToId.value(key, badgeToId.value(key));
            if (upperId.isEmpty()) {
                QList<QString> named = fileNameToId.values(p.upper);
                named += nameToId.values(p.upper);
                ck.rowNumber = p.rowNumber;
                ck.rowRefused = false;
                if (named.size() == 1)
                    upperId = named.first();
                else if (named.isEmpty())
                    ck.refuse(
                        upperHeader, QStringLiteral("找不到工号或姓名为“%1”的员工").arg(p.upper));
                else
                    ck.refuse(upperHeader,
                        QStringLiteral("有 %1 名员工叫“%2”，请写上级员工的工号")
                            .arg(named.size())
                            .arg(p.upper));
                if (ck.rowRefused)
                    ++result.refusedRows;
            }
        }
        p.values.push_back({ QStringLiteral("UpperId"), upperId });
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
        [](const Problem &a, const Problem &b) { return a.row < b.row; });

    if (options.dryRun || result.hasRefusals())
        return result;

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
            throw Error((it.value() > 0 ? QStringLiteral("第 %1 行的部门").arg(it.value())
                                        : QStringLiteral("新部门的上级部门"))
                + QStringLiteral("已不存在（可能已被其他用户删除），整个导入已撤销，"
                                 "没有保存任何员工。"));
    }
    for (const ColumnValues &d : newDepartments) {
        TableRecord row = TableRecord::newRow(conn, QStringLiteral("Departments"));
        row.setValues(d);
        row.save();
    }
    for (const Pending &p : pending) {
        TableRecord row = TableRecord::newRow(conn, QStringLiteral("Employees"));
        row.setValues(p.values);
        try {
            row.save();
        } catch (const DbError &e) {
            if (!e.isUniqueViolation())
                throw;
            throw DbError(
                QStringLiteral("第 %1 行的工号或记录号已被占用（可能是另一台电脑刚刚写入了它），"
                               "整个导入已撤销，没有保存任何员工。\n%2")
                    .arg(p.rowNumber)
                    .arg(e.text()),
                e.code());
        }
        step(++done);
    }
    tx.commit();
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
    rows.setColumns({ QStringLiteral("行号"), QStringLiteral("列"), QStringLiteral("处理"),
        QStringLiteral("说明") });
    for (const Problem &p : result.problems) {
        const int r = rows.addRow();
        rows.setValue(r, QStringLiteral("行号"), p.row > 0 ? QVariant(p.row) : QVariant());
        rows.setValue(r, QStringLiteral("列"), p.column);
        rows.setValue(r, QStringLiteral("处理"),
            p.refused ? (p.row > 1 ? QStringLiteral("拒绝此行") : QStringLiteral("拒绝文件"))
                      : QStringLiteral("提醒"));
        rows.setValue(r, QStringLiteral("说明"), p.reason);
    }
    rows.moveFirst();
}

QStringList reportLines(const Result &result)
{
    QStringList lines;
    for (const Problem &p : result.problems) {
        QString where = p.row > 0 ? QStringLiteral("第 %1 行").arg(p.row) : QStringLiteral("文件");
        if (!p.column.isEmpty())
            where += QStringLiteral("“%1”列").arg(p.column);
        lines << QStringLiteral("%1%2：%3")
                     .arg(p.refused ? QStringLiteral("拒绝 ") : QStringLiteral("提醒 "), where,
                         p.reason);
    }
    return lines;
}

QString summary(const Result &result)
{
    if (result.cancelled)
        return QStringLiteral("导入已取消，没有保存任何员工");
    if (result.fileRefused())
        return QStringLiteral("文件不能导入，没有保存任何员工");
    if (result.hasRefusals())
        return QStringLiteral("%1 名员工中有 %2 行被拒绝，没有保存任何员工；请改正后重新导入")
            .arg(result.employees)
            .arg(result.refusedRows);
    QString s = result.written
        ? QStringLiteral("已导入 %1 名员工").arg(result.employees)
        : QStringLiteral("检查通过：%1 名员工可以导入（没有写入）").arg(result.employees);
    if (!result.newDepartments.isEmpty())
        s += (result.written ? QStringLiteral("，新建部门：") : QStringLiteral("，将新建部门："))
            + result.newDepartments.join(QStringLiteral("、"));
    return s;
}

} // namespace Import
} // namespace tess
