#include "ConflictError.h"

#include "DbConn.h"
#include "TextValue.h"

#include <QDate>
#include <QHash>

namespace tess {

namespace {

// Captions of the columns as the forms label them. Keys are "Table.Column" in lower case.
const QHash<QString, QString> &captions()
{
    static const QHash<QString, QString> table = [] {
        const struct
        {
            const char *column;
            const char *caption;
        } rows[] = {
            { "departments.depname", "部门名称" },
            { "departments.upperid", "上级部门" },
            { "departments.describes", "描述" },
            { "employees.depid", "所在部门" },
            { "employees.badgeid", "工号" },
            { "employees.empname", "姓名" },
            { "employees.sex", "性别" },
            { "employees.state", "状态" },
            { "employees.nationality", "民族" },
            { "employees.birth", "出生日期" },
            { "employees.political_party", "政治面貌" },
            { "employees.culture_level", "文化程度" },
            { "employees.graduate_academy", "毕业院校" },
            { "employees.marital_condition", "婚姻状况" },
            { "employees.family_place", "籍贯" },
            { "employees.id_card", "身份证号" },
            { "employees.office_phone", "办公电话" },
            { "employees.mobile", "移动电话" },
            { "employees.files_keep_org", "档案所在地" },
            { "employees.hukou", "户口所在地" },
            { "employees.hiredate", "到岗日期" },
            { "employees.position1", "工作岗位" },
            { "employees.title", "职务" },
            { "employees.upperid", "上级员工" },
            { "employees.bankname", "开户银行" },
            { "employees.accountno", "银行帐号" },
            { "employees.salary", "基本工资" },
            { "employees.memo1", "备注" },
            { "employees.fillin_person", "填表人" },
            { "employees.fillin_time", "填表时间" },
            { "employees.photo", "照片" },
            { "family.name", "姓名" },
            { "family.sex", "性别" },
            { "family.age", "年龄" },
            { "family.relationship", "与本人关系" },
            { "family.workingorg", "工作单位" },
            { "deptrans.empid", "员工" },
            { "deptrans.orgdepid", "原部门" },
            { "deptrans.newdepid", "新部门" },
            { "deptrans.title", "新职位" },
            { "deptrans.reason", "调转原因" },
            { "deptrans.transdate", "调转日期" },
            { "evaluation.empid", "员工" },
            { "evaluation.evadate", "考评日期" },
            { "evaluation.subject", "考评主题" },
            { "evaluation.result", "总体评价" },
            { "evaluation.score", "考评分数" },
            { "evaluation.evaempid", "考评人" },
            { "prize.empid", "员工" },
            { "prize.pdate", "奖罚日期" },
            { "prize.typeid", "奖罚类型" },
            { "prize.preason", "奖罚原因" },
            { "prize.pdetail", "详细说明" },
            { "users.username", "用户名" },
            { "users.userpwd", "密码" },
            { "users.empid", "对应员工" },
        };
        QHash<QString, QString> h;
        for (const auto &r : rows)
            h.insert(QLatin1String(r.column), QString::fromUtf8(r.caption));
        return h;
    }();
    return table;
}

// Which table a column that holds another row's identifier refers to.
QString referredTable(const QString &table, const QString &column)
{
    const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
    static const QHash<QString, QString> refs {
        { QStringLiteral("departments.upperid"), QStringLiteral("Departments") },
        { QStringLiteral("employees.depid"), QStringLiteral("Departments") },
        { QStringLiteral("employees.upperid"), QStringLiteral("Employees") },
        { QStringLiteral("deptrans.empid"), QStringLiteral("Employees") },
        { QStringLiteral("deptrans.orgdepid"), QStringLiteral("Departments") },
        { QStringLiteral("deptrans.newdepid"), QStringLiteral("Departments") },
        { QStringLiteral("evaluation.empid"), QStringLiteral("Employees") },
        { QStringLiteral("evaluation.evaempid"), QStringLiteral("Employees") },
        { QStringLiteral("prize.empid"), QStringLiteral("Employees") },
        { QStringLiteral("family.empid"), QStringLiteral("Employees") },
        { QStringLiteral("users.empid"), QStringLiteral("Employees") },
    };
    return refs.value(key);
}

// A value as the question shows it: the text, quoted, cut short when long; no stored
// bytes and no password digest are shown; with `conn`, a reference as the name it refers to.
QString shown(const QString &table, const QString &column, const QVariant &value, DbConn *conn)
{
    if (value.isNull())
        return QStringLiteral("（空）");
    if (conn) {
        const QString name = referenceName(*conn, table, column, value);
        if (!name.isNull())
            return QStringLiteral("“%1”").arg(name);
    }
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("（图片数据）");
    if (table.compare(QLatin1String("Users"), Qt::CaseInsensitive) == 0
        && column.compare(QLatin1String("UserPwd"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("（已更改）");
    constexpr int kShownLength = 40;
    QString text = textOf(value);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (text.size() > kShownLength)
        text = text.left(kShownLength) + QStringLiteral("…");
    return QStringLiteral("“%1”").arg(text);
}

QString conflictText(const QString &table, const QVector<FieldChange> &changes)
{
    QStringList lines { QStringLiteral("该记录已被其他用户修改，本次修改没有保存。") };
    lines += ConflictError::describe(table, changes);
    return lines.join(QLatin1Char('\n'));
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

ConflictError::ConflictError(QString table, QVariant key, QVector<FieldChange> changes)
    : DbError(conflictText(table, changes))
    , m_table(std::move(table))
    , m_key(std::move(key))
    , m_changes(std::move(changes))
{
}

QStringList ConflictError::describe(
    const QString &table, const QVector<FieldChange> &changes, DbConn *conn)
{
    QStringList lines;
    for (const FieldChange &c : changes) {
        lines << QStringLiteral("%1：其他用户改为%2，您的是%3")
                     .arg(columnCaption(table, c.column), shown(table, c.column, c.theirs, conn),
                         shown(table, c.column, c.ours, conn));
    }
    return lines;
}

QString referenceName(
    DbConn &conn, const QString &table, const QString &column, const QVariant &value)
{
    const QString target = referredTable(table, column);
    const QString id = value.toString();
    if (target.isEmpty() || id.isEmpty())
        return {};
    if (target == QLatin1String("Departments") && id == QLatin1String("0"))
        return QStringLiteral("部门信息");
    const QString sql = target == QLatin1String("Departments")
        ? QStringLiteral("SELECT DepName FROM Departments WHERE DepId = ?")
        : QStringLiteral("SELECT EmpName FROM Employees WHERE EmpId = ?");
    try {
        const QVariant name = conn.scalar(sql, { id });
        return name.isNull() ? QString() : textOf(name);
    } catch (const DbError &) {
        // Only the question's wording depends on it: the identifier is shown instead.
        return {};
    }
}

QString columnCaption(const QString &table, const QString &column)
{
    return captions().value(table.toLower() + QLatin1Char('.') + column.toLower(), column);
}

bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

} // namespace tess
