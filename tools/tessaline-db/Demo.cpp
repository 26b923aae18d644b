/*
 * Fills an empty database with an invented organisation. fillDemo works inside one transaction:
 * departments come first, then employees with their families, then transfers, evaluations, prizes
 * and two accounts. Later steps refer to rows made earlier through the ids kept in `depIds`,
 * `heads` and `emps`, so the order of the steps matters. The random choices come from one seeded
 * generator, which means that adding or removing a draw changes the data made after it. Record ids
 * come from NewRecordId and do not depend on the seed.
 */
#include "Demo.h"

#include "core/Passwords.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/Fields.h"
#include "data/RecordId.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace tess {

namespace {

struct DepSeed
{
    const char *name;
    int parent; // index into the list, -1 = top level
    const char *describes;
};

// Parents come before their children.
const DepSeed kDepartments[] = {
    { "总经理办公室", -1, "公司日常决策与对外事务" },
    { "人力资源部", -1, "招聘、培训、薪酬与人事档案" },
    { "招聘组", 1, "校园与社会招聘" },
    { "培训组", 1, "新员工培训与岗位培训" },
    { "财务部", -1, "会计核算与资金管理" },
    { "会计科", 4, "" },
    { "出纳科", 4, "" },
    { "技术研发中心", -1, "产品研发与技术支持" },
    { "软件开发部", 7, "应用软件开发" },
    { "前端组", 8, "" },
    { "后端组", 8, "" },
    { "测试部", 7, "产品测试与质量保证" },
    { "运维部", 7, "服务器与网络运维" },
    { "市场营销部", -1, "市场推广与销售" },
    { "华东区", 13, "上海、江苏、浙江" },
    { "华南区", 13, "广东、福建" },
    { "华北区", 13, "北京、天津、河北" },
    { "生产部", -1, "生产计划与制造" },
    { "一车间", 17, "" },
    { "二车间", 17, "" },
    { "行政后勤部", -1, "行政、采购与后勤保障" },
};

// Each surname is a single character, and the family members below rely on that: they take over
// the employee's surname with name.left(1).
const char *const kSurnames[] = { "王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐",
    "孙", "胡", "朱", "高", "林", "何", "郭", "马", "罗" };
const char *const kGivenMale[] = { "伟", "强", "磊", "军", "洋", "勇", "杰", "涛", "明", "超",
    "建国", "志强", "海波", "晓东", "文博", "子豪" };
const char *const kGivenFemale[] = { "芳", "娜", "敏", "静", "丽", "艳", "娟", "霞", "婷", "雪",
    "秀英", "慧敏", "晓燕", "雅琴", "欣怡", "梦瑶" };
// An entry listed more than once is drawn more often: "群众" fills two of five places here, so about
// 40% of the employees get it. The repeats in the lists below work the same way.
const char *const kParty[] = { "中共党员", "共青团员", "群众", "群众", "民主党派" };
const char *const kCulture[] = { "本科", "本科", "硕士", "大专", "高中", "博士" };
const char *const kAcademy[] = { "北京大学", "浙江大学", "复旦大学", "武汉大学", "南京大学",
    "华中科技大学", "中山大学", "四川大学", "山东大学", "职业技术学院" };
const char *const kPlaces[] = { "北京", "上海", "江苏南京", "浙江杭州", "广东广州", "湖北武汉",
    "四川成都", "山东济南", "河南郑州", "湖南长沙" };
// "汉族" has four of the eight places, so about half of the employees get it.
const char *const kNations[] = { "汉族", "汉族", "汉族", "汉族", "回族", "满族", "壮族", "蒙古族" };
const char *const kPosts[] = { "管理岗", "技术岗", "销售岗", "生产岗", "行政岗", "财务岗" };
const char *const kTitles[] = { "职员", "职员", "职员", "主管", "经理", "工程师", "高级工程师" };
const char *const kBanks[] = { "中国工商银行", "中国建设银行", "中国银行", "招商银行" };
const char *const kRelations[] = { "配偶", "父亲", "母亲", "儿子", "女儿" };
const char *const kOrgs[] = { "市第一中学", "人民医院", "退休", "个体经营", "市政府", "在读" };
const char *const kSubjects[] = { "年度考核", "季度绩效考评", "试用期考核", "项目总结评议" };
const char *const kResults[] = { "工作认真负责，业绩突出", "完成本职工作", "团队协作良好",
    "需加强业务学习", "超额完成任务" };
const char *const kRewards[] = { "年度优秀员工", "项目按期交付", "提出合理化建议", "客户表扬" };
const char *const kPunishments[] = { "多次迟到", "违反操作规程", "未按时提交报告" };

// N is deduced from the array itself, so a list can grow or shrink without a change at its
// callers. bounded(N) gives 0 to N - 1, which keeps the index inside the list.
template <class T, size_t N> QString pick(QRandomGenerator &rng, T (&list)[N])
{
    return QString::fromUtf8(list[rng.bounded(int(N))]);
}

// Built as text rather than as a number so that leading zeros survive: three digits may well be
// "007".
QString digits(QRandomGenerator &rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + rng.bounded(10));
    return s;
}

// A small portrait: a coloured background with a head-and-shoulders silhouette, as JPEG
// (written with the JPEG library itself, so that the tool needs no GUI library).
QByteArray portrait(QRandomGenerator &rng)
{
    const int w = 96, h = 120;
    // The background channels lie between 150 and 249 and those of the figure between 40 and 139,
    // so the silhouette is darker than its background whatever is drawn.
    const int bg[3] = { 150 + int(rng.bounded(100)), 150 + int(rng.bounded(100)),
        150 + int(rng.bounded(100)) };
    const int fg[3] = { 40 + int(rng.bounded(60)), 40 + int(rng.bounded(60)),
        60 + int(rng.bounded(80)) };
    // Three bytes per pixel, row after row without padding: 96 * 120 * 3 = 34560 bytes. The
    // scanline pointers below count on this layout.
    QByteArray pixels(w * h * 3, '\0');
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The head is an ellipse around (48, 45) with half-axes 22 and 27; a point is inside
            // when the sum of the squares is at most 1.
            const double hx = (x - w / 2.0) / 22.0, hy = (y - 45.0) / 27.0;
            // The shoulders are an ellipse around (48, 125) with half-axes 44 and 45. Its centre
            // is below the last row, 119, so only the upper part shows, from row 80 downwards.
            const double sx = (x - w / 2.0) / 44.0, sy = (y - 125.0) / 45.0;
            const bool inHead = hx * hx + hy * hy <= 1.0;
            const bool inShoulders = sx * sx + sy * sy <= 1.0;
            const int *rgb = inHead || inShoulders ? fg : bg;
            for (int k = 0; k < 3; ++k)
                pixels[(y * w + x) * 3 + k] = char(rgb[k]);
        }
    }
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // an error through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null pointer and a size of 0 make jpeg_mem_dest allocate the buffer itself and enlarge it
    // as needed. The buffer then belongs to this function.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after them
    // because jpeg_set_defaults would reset it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    jpeg_start_compress(&c, TRUE);
    // The library advances next_scanline with each row it takes, so the loop needs no counter. Row
    // 10, for example, starts at byte 10 * 96 * 3 = 2880.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + c.next_scanline * w * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // `out` and `size` hold their final values only after this call, so the bytes are copied after
    // it.
    jpeg_finish_compress(&c);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    jpeg_destroy_compress(&c);
    // jpeg_destroy_compress does not release the output buffer. QByteArray made its own copy of
    // it, so it can go now.
    std::free(out);
    return bytes;
}

// Keys are made in a burst within the same few seconds, where only the random part tells
// them apart; drawing again on the rare repeat keeps the inserts from failing.
QString uniqueId(QSet<QString> &used)
{
    QString id;
    do {
        id = NewRecordId();
    } while (used.contains(id));
    used.insert(id);
    return id;
}

// Birth, HireDate and TransDate are stored as text of this form; EvaDate and PDate go through
// dialect.dateValue instead.
QString isoDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

DemoSummary fillDemo(DbConn &conn, const QDate &today, const QString &userPassword, quint32 seed)
{
    // This check comes before the transaction and the first insert, so a refusal has written
    // nothing.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt() > 0
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt() > 0)
        throw Error(
            QCoreApplication::translate("SetupTool", "数据库中已有部门或员工数据，未填入示例数据"));

    QRandomGenerator rng(seed);
    const Dialect &dialect = conn.dialect();
    DemoSummary sum;
    // One set serves all tables, so an id is not repeated anywhere within this run.
    QSet<QString> used;
    Transaction tx(conn);

    // Departments.
    QVector<QString> depIds;
    // Every department counts as a leaf until a child names it as its parent. The flags are
    // complete only after the loop, and the employee loop uses them for the headcount and the
    // head's title.
    QVector<bool> isLeaf(int(std::size(kDepartments)), true);
    for (const DepSeed &d : kDepartments) {
        const QString id = uniqueId(used);
        // `depIds` grows in step with kDepartments, so a parent index finds the parent's id as
        // long as the parent is listed earlier. "招聘组" has parent 1 and gets the id of "人力资源部"; a
        // parent of -1 becomes an UpperId of "0".
        depIds << id;
        if (d.parent >= 0)
            isLeaf[d.parent] = false;
        conn.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                                 "VALUES (?, ?, ?, ?)"),
            { id, QString::fromUtf8(d.name),
                d.parent < 0 ? QStringLiteral("0") : depIds.at(d.parent),
                QString::fromUtf8(d.describes) });
        ++sum.departments;
    }

    // Employees: the first one of each department heads it; the rest report to the head.
    struct Emp
    {
        QString id;
        QString name;
        // Index into `depIds` of the department the employee is in now; the transfers below change
        // it.
        int dep;
    };
    QVector<Emp> emps;
    // Holds the id of each department's first employee. It is filled after that row is inserted,
    // so the head's own UpperId stays null and the colleagues that follow find the id here.
    QVector<QString> heads(depIds.size());
    const QString fillTime
        = QDateTime(today, QTime(9, 30)).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    int badge = 0;
    for (int dep = 0; dep < depIds.size(); ++dep) {
        // A leaf department gets 2 to 4 employees, any other only its head. With 15 leaves among
        // the 21 departments that makes 36 to 66 employees.
        const int count = isLeaf.at(dep) ? 2 + rng.bounded(3) : 1;
        for (int k = 0; k < count; ++k) {
            const bool male = rng.bounded(2) == 0;
            const QString name
                = pick(rng, kSurnames) + (male ? pick(rng, kGivenMale) : pick(rng, kGivenFemale));
            // Years run from 1965 to 2000, and days stop at 28 so that the date exists in every
            // month.
            const QDate birth
                = QDate(1965 + rng.bounded(36), 1 + rng.bounded(12), 1 + rng.bounded(28));
            const QDate hire = today.addDays(-30 - rng.bounded(365 * 12));
            const QString id = uniqueId(used);
            const int roll = rng.bounded(20);
            // Rolls 0 to 13 give state 1, and so does 14, as 14 - 13 = 1. Rolls 15 to 19 give the
            // states 2 to 6, one in twenty each.
            const int state = roll < 14 ? 1 : roll - 13; // mostly on the staff, a few of each other
            // About one employee in twelve has no salary, stored as a null of type double. The
            // others get 3000 to 17750 in steps of 250.
            const QVariant salary = rng.bounded(12) == 0
                ? QVariant(QMetaType(QMetaType::Double))
                : QVariant(double(3000 + rng.bounded(60) * 250));
            const QString place = pick(rng, kPlaces);
            // The parts add up to 4 + 2 + 8 + 3 + 1 = 18 digits, and the eight in the middle
            // repeat the Birth column.
            const QString idCard = QStringLiteral("1101") + digits(rng, 2)
                + birth.toString(QStringLiteral("yyyyMMdd")) + digits(rng, 3)
                + (male ? QStringLiteral("1") : QStringLiteral("2"));
            const QString title = k == 0
                ? (isLeaf.at(dep) ? QStringLiteral("主管") : QStringLiteral("经理"))
                : pick(rng, kTitles);
            // The entries of a braced list are evaluated from left to right, so moving a column
            // that draws a random value changes the data a given seed produces.
            const ColumnValues row = Fields::rowOf(QStringLiteral("Employees"),
                { { QStringLiteral("EmpId"), id }, { QStringLiteral("DepId"), depIds.at(dep) },
                { QStringLiteral("BadgeID"), QStringLiteral("%1").arg(++badge, 4, 10, QLatin1Char('0')) },
                { QStringLiteral("EmpName"), name },
                { QStringLiteral("Sex"), Schema::sexes().names.at(male ? 0 : 1) },
                { QStringLiteral("State"), state },
                { QStringLiteral("Nationality"), pick(rng, kNations) },
                { QStringLiteral("Birth"), isoDate(birth) },
                { QStringLiteral("Political_Party"), pick(rng, kParty) },
                { QStringLiteral("Culture_Level"), pick(rng, kCulture) },
                { QStringLiteral("Graduate_Academy"), pick(rng, kAcademy) },
                { QStringLiteral("Marital_Condition"),
                    birth.year() > 1995 ? QStringLiteral("未婚") : QStringLiteral("已婚") },
                { QStringLiteral("Family_Place"), place }, { QStringLiteral("Id_Card"), idCard },
                { QStringLiteral("Office_phone"), QStringLiteral("010-6") + digits(rng, 7) },
                { QStringLiteral("Mobile"), QStringLiteral("13") + digits(rng, 9) },
                { QStringLiteral("Files_Keep_Org"), QStringLiteral("公司人力资源部") },
                { QStringLiteral("Hukou"), place }, { QStringLiteral("HireDate"), isoDate(hire) },
                { QStringLiteral("Position1"), pick(rng, kPosts) }, { QStringLiteral("Title"), title },
                { QStringLiteral("UpperId"), k == 0 ? QString() : heads.at(dep) },
                { QStringLiteral("BankName"), pick(rng, kBanks) },
                { QStringLiteral("AccountNo"), QStringLiteral("6222") + digits(rng, 15) },
                { QStringLiteral("Salary"), salary },
                { QStringLiteral("Memo1"),
                    rng.bounded(5) == 0 ? QStringLiteral("表现良好") : QString() },
                { QStringLiteral("Fillin_Person"), QStringLiteral("Admin") },
                { QStringLiteral("Fillin_Time"), fillTime }, { QStringLiteral("Photo"), portrait(rng) } });
            Fields::insertRow(conn, QStringLiteral("Employees"), row);
            if (k == 0)
                heads[dep] = id;
            emps.push_back({ id, name, dep });
            ++sum.employees;

            // Family members for about two in three.
            const int members = rng.bounded(3) == 0 ? 0 : 1 + rng.bounded(3);
            for (int m = 0; m < members; ++m) {
                const QString rel = pick(rng, kRelations);
                // A spouse gets the opposite sex of the employee; the other relations fix the sex
                // by themselves.
                const bool relMale = rel == QStringLiteral("父亲") || rel == QStringLiteral("儿子")
                    || (rel == QStringLiteral("配偶") && !male);
                conn.exec(QStringLiteral("INSERT INTO Family (ID, EmpId, Name, Sex, Age, "
                                         "Relationship, WorkingOrg) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    { uniqueId(used), id,
                        name.left(1) + (relMale ? pick(rng, kGivenMale) : pick(rng, kGivenFemale)),
                        relMale ? QStringLiteral("男") : QStringLiteral("女"),
                        double(8 + rng.bounded(70)), rel, pick(rng, kOrgs) });
                ++sum.family;
            }
        }
    }

    // Transfers over the last eight months: each moves the employee to its target department
    // with the new title, as a transfer made in the program does.
    for (int t = 0; t < 14; ++t) {
        // Index 0 is left out, so the very first employee, who heads the first department, is not
        // transferred.
        Emp &e = emps[1 + rng.bounded(emps.size() - 1)];
        int target = rng.bounded(depIds.size());
        // Drawing the present department again would make a transfer to nowhere, so the next one
        // is taken; the remainder wraps index 20 round to 0.
        if (target == e.dep)
            target = (target + 1) % depIds.size();
        const QString title = pick(rng, kTitles);
        const QDate when = today.addDays(-rng.bounded(240));
        conn.exec(QStringLiteral("INSERT INTO DepTrans (ID, EmpId, OrgDepId, NewDepId, Title, "
                                 "Reason, TransDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { uniqueId(used), e.id, depIds.at(e.dep), depIds.at(target), title,
                QStringLiteral("工作需要"), isoDate(when) });
        conn.exec(QStringLiteral("UPDATE Employees SET DepId = ?, Title = ? WHERE EmpId = ?"),
            { depIds.at(target), title, e.id });
        // Changed only after the insert above has read the old department. As `e` is a reference,
        // a second transfer of the same employee starts from the new one.
        e.dep = target;
        ++sum.transfers;
    }

    // Evaluations and rewards/punishments over the last six months.
    for (int i = 0; i < 45; ++i) {
        const Emp &e = emps.at(rng.bounded(emps.size()));
        const Emp &by = emps.at(rng.bounded(emps.size()));
        conn.exec(QStringLiteral("INSERT INTO Evaluation (ID, EmpId, EvaDate, Subject, Result, "
                                 "Score, EvaEmpId) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { uniqueId(used), e.id, dialect.dateValue(today.addDays(-rng.bounded(180))),
                pick(rng, kSubjects), pick(rng, kResults), double(60 + rng.bounded(41)), by.id });
        ++sum.evaluations;
    }
    for (int i = 0; i < 24; ++i) {
        const Emp &e = emps.at(rng.bounded(emps.size()));
        // Two in three are rewards, stored as TypeId 0; punishments are 1. The same flag picks
        // reason and detail, so the three agree.
        const bool reward = rng.bounded(3) != 0;
        conn.exec(QStringLiteral("INSERT INTO Prize (ID, EmpId, PDate, TypeId, PReason, PDetail) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
            { uniqueId(used), e.id, dialect.dateValue(today.addDays(-rng.bounded(180))),
                reward ? 0 : 1, reward ? pick(rng, kRewards) : pick(rng, kPunishments),
                reward ? QStringLiteral("奖金 500 元") : QStringLiteral("通报批评") });
        ++sum.prizes;
    }

    // Two accounts linked to employees, besides the administrator.
    for (int i = 0; i < 2 && i < emps.size(); ++i) {
        conn.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES (?, ?, ?)"),
            { i == 0 ? QStringLiteral("renshi") : QStringLiteral("caiwu"),
                HashPassword(userPassword), emps.at(i == 0 ? 1 : 2).id });
        ++sum.users;
    }

    // Reached only when every insert has succeeded; the counts are returned after the commit, so
    // they describe rows that were kept.
    tx.commit();
    return sum;
}

} // namespace tess
