// tessaline-db: creates a Tessaline database (tables and the "Admin" account), fills a demo
// organisation, exports the employee register, backs the database up, restores it and moves
// it from the embedded file to a server, from the command line. The commands are one table
// (kCommands): name, argument, help and what runs; main() parses and looks the command up.

#include "BackupCommand.h"
#include "Demo.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "QueryCommand.h"
#include "Password.h"
#include "ToolText.h"
#include "core/Allocator.h"
#include "core/ConfigFile.h"
#include "core/FileLocations.h"
#include "core/Language.h"
#include "core/NewRegister.h"
#include "core/Settings.h"
#include "core/Version.h"
#include "data/Backup.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/LogCheckpoints.h"
#include "data/SafeFile.h"
#include "data/Schema.h"
#include "data/SqlDate.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSysInfo>
#include <QTextStream>

#include <cstdio>
#include <functional>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

using namespace tess;

namespace {

// Every mistake in how the tool was called (an unknown option or command, a missing or extra
// argument) ends it with this status; a command that fails ends it with 1.
constexpr int kUsageError = 2;

struct Options
{
    Backend backend = Backend::Sqlite;
    ConnSettings settings;
    QString programDir;
    QString dataDir; // where a relative database file name points (FileLocations)
};

// On a server the desks log in with a role of their own that may read and write the rows of
// the register and only read and add to the change log; the login that runs the tool owns the
// tables. The role is the one named (it must exist), else DATABASE_desk, made here when the
// login may create roles.
void giveDeskRights(DbConn &conn, const Options &o, const QString &named, QTextStream &out)
{
    const Dialect &d = conn.dialect();
    if (!d.hasRoles()) {
        if (!named.isEmpty())
            out << SetupTool::tr("嵌入式数据库没有数据库用户，--desk-role 不起作用") << "\n";
        return;
    }
    const QString name = named.isEmpty() ? o.settings.database + QStringLiteral("_desk") : named;
    const QString role = d.quotedName(name);
    const bool exists = conn.scalar(d.roleCountQuery(), { name }).toInt() > 0;
    if (!exists && !named.isEmpty())
        throw Error(SetupTool::tr("服务器上没有用户“%1”；请数据库管理员先创建这个登录角色"
                                  "（CREATE ROLE … LOGIN PASSWORD …），再运行 init --desk-role %1")
                        .arg(name));
    if (!exists) {
        if (!conn.scalar(d.mayCreateRolesQuery()).toBool()) {
            out << SetupTool::tr("注意：用户“%1”不能创建数据库用户，没有为各台电脑创建登录用户。"
                                 "请数据库管理员创建一个登录角色，再运行 init --force "
                                 "--desk-role 角色名；在那之前各台电脑只能使用拥有数据表的用户"
                                 "登录，它能改写修改记录")
                       .arg(o.settings.userId)
                << "\n";
            return;
        }
        conn.exec(d.createLoginRole(role));
        out << SetupTool::tr("已创建各台电脑登录用的数据库用户 %1（还没有密码）：请数据库管理员"
                             "为它设置密码（psql 中 \\password %1），并把它写进各台电脑的 "
                             "config.txt")
                   .arg(name)
            << "\n";
    }
    Transaction tx(conn);
    for (const QString &grant : Schema::deskRightsStatements(conn, role))
        conn.exec(grant);
    tx.commit();
    out << SetupTool::tr("数据库用户 %1 可以读写人事数据，修改记录只能读取和添加").arg(name)
        << "\n";
}

int init(const Options &o, bool force, const QString &deskRole, QTextStream &out)
{
    // A new embedded database holds ID card numbers, salaries and password hashes: it is
    // created readable by its owner only before the driver opens it (the driver would create
    // it readable by everyone), and its journal and log files take the same mode.
    const Dialect &d = Dialect::forBackend(o.backend);
    const QString file = d.databaseFile(o.settings, o.dataDir);
    if (!file.isEmpty() && !QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) {
        if (FileLocations::forProgram(o.programDir).installed)
            FileLocations::makeUserDir(o.dataDir);
        createOwnerOnlyFile(file);
    }
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.dataDir, DbConn::OpenMode::Create);
    Settings settings(o.programDir);
    const QString initial = settings.text(Settings::InitialPassword);
    try {
        createEmptyRegister(conn, initial, force);
    } catch (const DbError &e) {
        // A refusal the dialect can name (the citext extension) is said in words too.
        const QString reason = d.connectionFailureReason(e, conn.database());
        if (reason.isEmpty())
            throw;
        throw Error(e.text() + QLatin1Char('\n') + reason, e.code());
    }
    out << SetupTool::tr("已创建数据表和默认用户 Admin（%1）").arg(backendName(o.backend)) << "\n";
    giveDeskRights(conn, o, deskRole, out);
    return 0;
}

int upgrade(const Options &o, QTextStream &out)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.dataDir, DbConn::OpenMode::AllowEmpty);
    const int found = Schema::upgrade(conn);
    if (found == Schema::kVersion)
        out << SetupTool::tr("数据库的结构已是版本 %1，无需升级").arg(Schema::kVersion) << "\n";
    else
        out << SetupTool::tr("数据库的结构已从版本 %1 升级到版本 %2，原有数据都已保留")
                   .arg(found)
                   .arg(Schema::kVersion)
            << "\n";
    return 0;
}

// Walks the change log's chain and checks it against every checkpoint known here: those of
// this user's checkpoint file, of the daily copies beside an embedded database, and of the
// backups named with --against. Exit status 0 when every entry matches and no checkpoint
// shows entries removed or changed (a checkpoint this run then adds to the file), 1 naming
// what does not.
int verifyLog(const Options &o, const QStringList &against, const Backup::Tools &tools,
    QTextStream &out, QTextStream &err)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.dataDir);
    const Backup::Location where = Backup::locationOf(conn);
    const QString key = LogCheckpoints::databaseKey(where.backend, where.settings);
    const QString file = LogCheckpoints::file(o.dataDir);
    QStringList notes;
    QVector<LogCheckpoints::Checkpoint> checkpoints = LogCheckpoints::read(file, key, &notes);
    if (conn.dialect().usesFile())
        checkpoints += LogCheckpoints::dailyCopies(where.settings.database, &notes);
    for (const QString &backup : against) {
        LogCheckpoints::Checkpoint c;
        if (LogCheckpoints::fromBackup(Backup::check(backup, o.backend, tools), backup, &c))
            checkpoints << c;
        else
            notes << SetupTool::tr("备份文件“%1”由较早的程序写成，没有记下修改记录，不能用作检查点")
                         .arg(backup);
    }
    const LogCheckpoints::Result r = LogCheckpoints::verify(conn, checkpoints);
    notes << r.notes;
    if (!r.whole) {
        for (const QString &problem : r.problems)
            err << problem << "\n";
        for (const QString &note : notes)
            err << note << "\n";
        err << SetupTool::tr("（共 %1 条，检查点 %2 个）")
                   .arg(QString::number(r.entries), QString::number(checkpoints.size()))
            << "\n";
        return 1;
    }
    for (const QString &note : notes)
        out << note << "\n";
    if (r.head.isEmpty())
        out << SetupTool::tr("%1：共 %2 条").arg(r.text).arg(r.entries);
    else
        out << SetupTool::tr("%1：共 %2 条，最后一条的校验值 %3（记下它，日后可核对记录没有被整体"
                             "改写）")
                   .arg(r.text)
                   .arg(r.entries)
                   .arg(r.head);
    out << "\n";
    // What was just found whole is a checkpoint for later runs (an empty log is none).
    if (r.entries == 0)
        return 0;
    const LogCheckpoints::Checkpoint now { QDateTime::currentDateTimeUtc(),
        QStringLiteral("verify-log，计算机 %1")
            .arg(QSysInfo::machineHostName()),
        r.lastId, r.entries, r.head };
    try {
        LogCheckpoints::append(file, key, now);
        out << QCoreApplication::translate("SetupTool", "已记下检查点：%1").arg(file) << "\n";
    } catch (const Error &e) {
        err << QCoreApplication::translate("SetupTool", "没有记下检查点：%1").arg(e.text())
            << "\n";
    }
    return 0;
}

int demo(const Options &o, QTextStream &out)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.dataDir);
    const QString password = Settings(o.programDir).text(Settings::InitialPassword);
    const DemoSummary s = fillDemo(conn, QDate::currentDate(), password);
    out << SetupTool::tr("示例数据：%1 个部门，%2 名员工，%3 位家庭成员，%4 条调转，%5 条考评，"
                         "%6 条奖罚，%7 个用户")
               .arg(s.departments)
               .arg(s.employees)
               .arg(s.family)
               .arg(s.transfers)
               .arg(s.evaluations)
               .arg(s.prizes)
               .arg(s.users)
        << "\n";
    return 0;
}

} // namespace

namespace {

// The tool's options, made once (after the language is installed) and shared by the commands
// that read them.
struct ToolOptions
{
    QCommandLineOption driver { QStringLiteral("driver"),
        SetupTool::tr("sqlite 或 postgresql（默认：tessaline.ini）"), SetupTool::tr("名称") };
    QCommandLineOption server { QStringLiteral("server"),
        SetupTool::tr("服务器：主机，或 主机,端口（默认：config.txt）"), SetupTool::tr("服务器") };
    QCommandLineOption database { QStringLiteral("database"),
        SetupTool::tr("数据库名，或 SQLite 文件（默认：config.txt）"), SetupTool::tr("名称") };
    QCommandLineOption user { QStringLiteral("user"), SetupTool::tr("用户名（默认：config.txt）"),
        SetupTool::tr("用户名") };
    QCommandLineOption password { QStringLiteral("password"),
        SetupTool::tr("密码（在进程列表中人人可见；默认：%1，其次 config.txt）")
            .arg(QLatin1String(kPasswordVariable)),
        SetupTool::tr("密码") };
    QCommandLineOption passwordStdin { QStringLiteral("password-stdin"),
        SetupTool::tr("从标准输入的第一行读取密码") };
    QCommandLineOption dir { QStringLiteral("dir"),
        SetupTool::tr("config.txt、tessaline.ini 和 SQLite 文件所在的文件夹（默认：见上文“文件”）"),
        SetupTool::tr("文件夹") };
    QCommandLineOption force { QStringLiteral("force"),
        SetupTool::tr("init：删除并重建已有的数据表；export、backup、query：替换已有的文件；"
                      "restore、move：即使程序正在运行") };
    QCommandLineOption pgDump { QStringLiteral("pg-dump"),
        SetupTool::tr("pg_dump 程序（默认：PATH 中的 pg_dump）"), SetupTool::tr("程序") };
    QCommandLineOption pgRestore { QStringLiteral("pg-restore"),
        SetupTool::tr("pg_restore 程序（默认：PATH 中的 pg_restore）"), SetupTool::tr("程序") };
    QCommandLineOption toDriver { QStringLiteral("to-driver"),
        SetupTool::tr("move：目标的驱动（postgresql）"), SetupTool::tr("名称") };
    QCommandLineOption toServer { QStringLiteral("to-server"),
        SetupTool::tr("move：目标服务器，主机或 主机,端口"), SetupTool::tr("服务器") };
    QCommandLineOption toDatabase { QStringLiteral("to-database"),
        SetupTool::tr("move：目标数据库"), SetupTool::tr("名称") };
    QCommandLineOption toUser { QStringLiteral("to-user"), SetupTool::tr("move：目标的用户名"),
        SetupTool::tr("用户名") };
    QCommandLineOption toPassword { QStringLiteral("to-password"),
        SetupTool::tr("move：目标的密码（在进程列表中可见）"), SetupTool::tr("密码") };
    QCommandLineOption switchOver { QStringLiteral("switch"),
        SetupTool::tr("move：完成后让 config.txt 和 tessaline.ini 使用目标") };
    QCommandLineOption dryRun { QStringLiteral("dry-run"),
        SetupTool::tr("import：只检查文件，不写入任何内容") };
    QCommandLineOption deskRole { QStringLiteral("desk-role"),
        SetupTool::tr("在服务器上 init：各台电脑登录用的角色（默认：DATABASE_desk，登录用户能"
                      "创建角色时由本工具创建）"),
        SetupTool::tr("名称") };
    QCommandLineOption createDepartments { QStringLiteral("create-departments"),
        SetupTool::tr("import：创建文件中提到而还不存在的部门") };
    QCommandLineOption encoding { QStringLiteral("encoding"),
        SetupTool::tr("import：不是 UTF-8 的文本文件的编码（GB18030、Big5、Shift_JIS、"
                      "Windows-1252 等）"),
        SetupTool::tr("名称") };
    QCommandLineOption against { QStringLiteral("against"),
        SetupTool::tr("verify-log：也用备份文件核对修改记录（可以多次给出）"),
        SetupTool::tr("文件") };
    QCommandLineOption wholeRegister { QStringLiteral("register"),
        SetupTool::tr("export：把整个档案写成导入能读回的工作簿（.xlsx），照片放在它旁边的"
                      "文件夹中") };
    QCommandLineOption headers { QStringLiteral("headers"),
        SetupTool::tr("export：表头的语言，zh_CN 或 en（默认：zh_CN，导入和以往的文件都认得）"),
        SetupTool::tr("语言") };

    QCommandLineOption badge { QStringLiteral("badge"), SetupTool::tr("query：工号以 文本 开头"),
        SetupTool::tr("文本") };
    QCommandLineOption name { QStringLiteral("name"), SetupTool::tr("query：姓名包含 文本"),
        SetupTool::tr("文本") };
    QCommandLineOption culture { QStringLiteral("culture"),
        SetupTool::tr("query：文化程度包含 文本"), SetupTool::tr("文本") };
    QCommandLineOption sex { QStringLiteral("sex"), SetupTool::tr("query：性别，男 或 女"),
        SetupTool::tr("性别") };
    QCommandLineOption state { QStringLiteral("state"),
        SetupTool::tr("query：状态，1 到 6 或它的名称"), SetupTool::tr("状态") };
    QCommandLineOption department { QStringLiteral("department"),
        SetupTool::tr("query：直接属于这个部门（它的编号，或只有一个部门用的名称）"),
        SetupTool::tr("部门") };
    QCommandLineOption bornFrom { QStringLiteral("born-from"),
        SetupTool::tr("query：出生日期不早于 日期（yyyy-mm-dd）"), SetupTool::tr("日期") };
    QCommandLineOption bornTo { QStringLiteral("born-to"),
        SetupTool::tr("query：出生日期不晚于 日期"), SetupTool::tr("日期") };
    QCommandLineOption hiredFrom { QStringLiteral("hired-from"),
        SetupTool::tr("query：到岗日期不早于 日期"), SetupTool::tr("日期") };
    QCommandLineOption hiredTo { QStringLiteral("hired-to"),
        SetupTool::tr("query：到岗日期不晚于 日期"), SetupTool::tr("日期") };
    QCommandLineOption format { QStringLiteral("format"),
        SetupTool::tr("query：tsv（默认）或 csv"), SetupTool::tr("格式") };
    QCommandLineOption output { QStringLiteral("output"),
        SetupTool::tr("query：写入 文件 而不是标准输出"), SetupTool::tr("文件") };

    QList<QCommandLineOption> all() const
    {
        return { driver, server, database, user, password, passwordStdin, dir, force, pgDump,
            pgRestore, toDriver, toServer, toDatabase, toUser, toPassword, switchOver, dryRun,
            createDepartments, encoding, wholeRegister, headers, deskRole, against, badge, name,
            culture, sex, state, department, bornFrom, bornTo, hiredFrom, hiredTo, format, output };
    }
};

// What a command is run with: the parsed command line, the database it works on, and the
// two output streams.
struct Call
{
    const QCommandLineParser &parser;
    const ToolOptions &opts;
    const QStringList &args; // the command and its arguments
    const Options &o;
    Settings &settings;
    QTextStream &out;
    QTextStream &err;
    std::function<int(QString)> usage;
};

BackupCommandOptions backupOptions(const Call &c)
{
    BackupCommandOptions b;
    b.backend = c.o.backend;
    b.settings = c.o.settings;
    b.programDir = c.o.programDir;
    b.dataDir = c.o.dataDir;
    b.programExecutable = QDir(QCoreApplication::applicationDirPath())
                              .absoluteFilePath(QStringLiteral("tessaline"));
    b.force = c.parser.isSet(c.opts.force);
    if (c.parser.isSet(c.opts.pgDump))
        b.tools.pgDump = c.parser.value(c.opts.pgDump);
    if (c.parser.isSet(c.opts.pgRestore))
        b.tools.pgRestore = c.parser.value(c.opts.pgRestore);
    return b;
}

int exportCommand(const Call &c)
{
    // The headers' language: the default, or one the program has.
    QString headers = Language::defaultName();
    if (c.parser.isSet(c.opts.headers)) {
        headers = Language::normalized(c.parser.value(c.opts.headers));
        if (headers.isEmpty())
            return c.usage(SetupTool::tr("未知的表头语言 %1（可用 %2）")
                               .arg(c.parser.value(c.opts.headers),
                                   Language::names().join(SetupTool::tr("、"))));
    }
    DbConn conn(QStringLiteral("setup"));
    conn.open(c.o.backend, c.o.settings, c.o.dataDir);
    return runExportCommand(conn, c.args.at(1),
        { c.o.programDir, c.parser.isSet(c.opts.force), c.parser.isSet(c.opts.wholeRegister),
            headers, true },
        c.out, c.err);
}

int importCommand(const Call &c)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(c.o.backend, c.o.settings, c.o.dataDir);
    ImportCommandOptions io;
    io.dryRun = c.parser.isSet(c.opts.dryRun);
    io.createDepartments = c.parser.isSet(c.opts.createDepartments);
    io.encoding = c.parser.value(c.opts.encoding);
    // 填表人 of the imported rows: the account of whoever runs the tool.
    io.fillinPerson = qEnvironmentVariable("USER", QStringLiteral("tessaline-db"));
    return runImportCommand(conn, c.args.at(1), io, c.out, c.err);
}

// The query's criteria and output as the command line names them; a usage error for a value
// the query window could not have been given.
int queryCommand(const Call &c)
{
    QueryCommandOptions q;
    const QCommandLineParser &p = c.parser;
    q.criteria.badgeId = p.value(c.opts.badge);
    q.criteria.empName = p.value(c.opts.name);
    q.criteria.cultureLevel = p.value(c.opts.culture);
    if (p.isSet(c.opts.sex)) {
        const QString sex = p.value(c.opts.sex).trimmed();
        if (!Schema::sexes().names.contains(sex))
            return c.usage(QStringLiteral("--sex takes %1").arg(Schema::sexes().names.join(
                QStringLiteral(" or "))));
        q.criteria.sex = sex;
    }
    if (p.isSet(c.opts.state)) {
        const QString state = p.value(c.opts.state).trimmed();
        const QStringList &names = Schema::employeeStates().names;
        bool number = false;
        const int code = state.toInt(&number);
        if (number && code >= 1 && code <= names.size())
            q.criteria.state = code;
        else if (names.contains(state))
            q.criteria.state = int(names.indexOf(state)) + 1;
        else
            return c.usage(QStringLiteral("--state takes 1 to %1 or one of %2")
                               .arg(names.size())
                               .arg(names.join(QStringLiteral(", "))));
    }
    q.department = p.value(c.opts.department);
    if (p.isSet(c.opts.department) && q.department.trimmed().isEmpty())
        return c.usage(QStringLiteral("--department needs a department"));
    for (const auto &[option, date] : { std::pair { &c.opts.bornFrom, &q.criteria.birthFrom },
             std::pair { &c.opts.bornTo, &q.criteria.birthTo },
             std::pair { &c.opts.hiredFrom, &q.criteria.hireFrom },
             std::pair { &c.opts.hiredTo, &q.criteria.hireTo } }) {
        if (!p.isSet(*option))
            continue;
        try {
            *date = parseSqlDate(p.value(*option).trimmed());
        } catch (const Error &) {
            return c.usage(QStringLiteral("--%1 takes a date that exists, as yyyy-mm-dd: %2")
                               .arg(option->names().first(), p.value(*option)));
        }
    }
    if (p.isSet(c.opts.format)) {
        const QString format = p.value(c.opts.format).trimmed().toLower();
        if (format == QLatin1String("csv"))
            q.format = QueryFormat::Csv;
        else if (format != QLatin1String("tsv"))
            return c.usage(QStringLiteral("--format takes tsv or csv"));
    }
    q.output = p.value(c.opts.output);
    if (p.isSet(c.opts.output) && q.output.isEmpty())
        return c.usage(QStringLiteral("--output needs a file name"));
    q.force = p.isSet(c.opts.force);
    q.programDir = c.o.programDir;
    DbConn conn(QStringLiteral("setup"));
    conn.open(c.o.backend, c.o.settings, c.o.dataDir);
    return runQueryCommand(conn, q, c.out, c.err);
}

int moveCommand(const Call &c)
{
    // The target is a server: a backend whose database is no file of this desk.
    Backend to = Backend::Sqlite;
    if (!c.parser.isSet(c.opts.toDriver) || !backendFromName(c.parser.value(c.opts.toDriver), &to)
        || Dialect::forBackend(to).usesFile())
        return c.usage(SetupTool::tr("move 需要 --to-driver postgresql"));
    for (const QCommandLineOption *needed :
        { &c.opts.toServer, &c.opts.toDatabase, &c.opts.toUser }) {
        if (!c.parser.isSet(*needed))
            return c.usage(SetupTool::tr("move 需要 --%1").arg(needed->names().first()));
    }
    ConnSettings target;
    target.server = c.parser.value(c.opts.toServer);
    target.database = c.parser.value(c.opts.toDatabase);
    target.userId = c.parser.value(c.opts.toUser);
    target.password = c.parser.isSet(c.opts.toPassword) ? c.parser.value(c.opts.toPassword)
                                                        : c.o.settings.password;
    return runMoveCommand(
        backupOptions(c), to, target, c.parser.isSet(c.opts.switchOver), c.out, c.err);
}

// The commands: name, the arguments after it (FILE), the lines of the help, and the run.
struct Command
{
    const char *name;
    const char *argument; // shown after the name, or null for none
    const char *help; // in the context SetupTool
    int (*run)(const Call &);
};

// The files this run reads and writes, one per line.
int paths(const Call &c)
{
    const FileLocations where = FileLocations::forProgram(c.o.programDir);
    const auto file = [&](const QString &name) {
        return where.readsSystemFile(name) ? SetupTool::tr("%1（系统范围的文件；保存到 %2）")
                                                 .arg(where.readPath(name), where.writePath(name))
                                           : where.readPath(name);
    };
    c.out << SetupTool::tr("连接设置：%1").arg(file(QStringLiteral("config.txt"))) << "\n";
    c.out << SetupTool::tr("程序设置：%1").arg(file(QStringLiteral("tessaline.ini"))) << "\n";
    c.out << SetupTool::tr("数据库文件夹：%1").arg(where.dataDir) << "\n";
    return 0;
}

const Command kCommands[] = {
    { "init", nullptr,
        QT_TRANSLATE_NOOP("SetupTool",
            "  init [--force] [--desk-role 名称]\n"
            "                    创建数据表和“Admin”账户；在服务器上还给各台电脑\n"
            "                    登录用的角色授予权限\n"),
        [](const Call &c) {
            // The settings file holds the initial password the login window names; write
            // its defaults beside the program the first time.
            c.settings.writeDefaults();
            return init(c.o, c.parser.isSet(c.opts.force), c.parser.value(c.opts.deskRole), c.out);
        } },
    { "upgrade", nullptr,
        QT_TRANSLATE_NOOP(
            "SetupTool", "  upgrade           把旧版本建立的数据库升级到本版本，保留所有数据\n"),
        [](const Call &c) { return upgrade(c.o, c.out); } },
    { "verify-log", nullptr,
        QT_TRANSLATE_NOOP("SetupTool",
            "  verify-log [--against 文件]...\n"
            "                    核对修改记录的校验链，指出第一条在程序之外被改动、\n"
            "                    删除或添加的记录；还用本用户的检查点文件、每日副本\n"
            "                    和备份文件中的检查点核对（从末尾截掉的记录由此\n"
            "                    查出）；记录完整时记下一个检查点\n"),
        [](const Call &c) {
            return verifyLog(
                c.o, c.parser.values(c.opts.against), backupOptions(c).tools, c.out, c.err);
        } },
    { "demo", nullptr,
        QT_TRANSLATE_NOOP(
            "SetupTool", "  demo              在已初始化的数据库中填入一个示例单位\n"),
        [](const Call &c) { return demo(c.o, c.out); } },
    { "export", "FILE",
        QT_TRANSLATE_NOOP("SetupTool",
            "  export 文件 [--force] [--headers 语言]\n"
            "                    把所有员工写入文件（.xls 或 .xlsx）：员工查询的十五列；\n"
            "                    已有的文件只在加 --force 时替换，数据库和程序自己的\n"
            "                    文件从不替换；表头默认是中文\n"
            "  export --register 文件.xlsx [--force]\n"
            "                    写出整个档案：按路径的部门、员工的每一项、家庭成员、\n"
            "                    调转、考评、奖罚；照片放在旁边的“文件_照片”中；\n"
            "                    import 能把它读回一个空数据库\n"),
        exportCommand },
    { "query", nullptr,
        QT_TRANSLATE_NOOP("SetupTool",
            "  query [--badge 文本] [--name 文本] [--culture 文本] [--sex 性别]\n"
            "        [--state 状态] [--department 部门] [--born-from 日期]\n"
            "        [--born-to 日期] [--hired-from 日期] [--hired-to 日期]\n"
            "        [--format tsv|csv] [--output 文件 [--force]]\n"
            "                    按员工查询窗口的条件查询员工并写出它的各列：\n"
            "                    先是表头一行，然后每个员工一行，按工号排序，\n"
            "                    每个值和窗口显示的一样；边读边写；tsv 把 \\、\n"
            "                    制表符和换行写成 \\\\ \\t \\n \\r，csv 按 RFC 4180\n"
            "                    加引号\n"),
        queryCommand },
    { "backup", "FILE",
        QT_TRANSLATE_NOOP("SetupTool",
            "  backup 文件 [--force]\n"
            "                    把数据库备份到文件\n"),
        [](const Call &c) {
            return runBackupCommand(backupOptions(c), c.args.at(1), c.out, c.err);
        } },
    { "restore", "FILE",
        QT_TRANSLATE_NOOP("SetupTool",
            "  restore 文件 [--force]\n"
            "                    用备份文件替换数据库中的数据；程序在本机运行时\n"
            "                    除非加 --force，否则拒绝\n"),
        [](const Call &c) {
            return runRestoreCommand(backupOptions(c), c.args.at(1), c.out, c.err);
        } },
    { "move", nullptr,
        QT_TRANSLATE_NOOP("SetupTool",
            "  move --to-driver postgresql --to-server 服务器 --to-database 数据库\n"
            "       --to-user 用户名 [--to-password 密码] [--switch]\n"
            "                    把嵌入式数据库复制到一个新初始化的 PostgreSQL 数据库\n"
            "                    并加以比较；加 --switch 时再让 config.txt 和\n"
            "                    tessaline.ini 使用该服务器（目标的密码取自\n"
            "                    --to-password，否则取自下文所说的密码来源）\n"),
        moveCommand },
    { "import", "FILE",
        QT_TRANSLATE_NOOP("SetupTool",
            "  import 文件 [--dry-run] [--create-departments] [--encoding 名称]\n"
            "                    在一个事务中添加文件（.xlsx、.xls 或 .csv）中的员工，\n"
            "                    只在没有一行被拒绝时写入；--dry-run 只检查；加\n"
            "                    --create-departments 时创建文件中提到而不存在的部门；\n"
            "                    不是 UTF-8（或带字节顺序标记的 UTF-16）的文本文件\n"
            "                    按 --encoding 所说的编码读取；中文或英文的表头都认得\n"),
        importCommand },
    { "paths", nullptr,
        QT_TRANSLATE_NOOP("SetupTool", "  paths             显示本程序读写的文件\n"), paths },
};

// "init, upgrade, …, move or import FILE"
QString commandList()
{
    QStringList names;
    for (const Command &c : kCommands)
        names << (c.argument
                ? QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.argument))
                : QLatin1String(c.name));
    const QString last = names.takeLast();
    return SetupTool::tr("%1 或 %2").arg(names.join(SetupTool::tr("、")), last);
}

// The files of the copy that runs, as --help lists them.
QString thisCopy()
{
    const FileLocations where = FileLocations::forProgram(QCoreApplication::applicationDirPath());
    return QStringLiteral("  %1\n  %2\n  %3/")
        .arg(where.readPath(QStringLiteral("config.txt")),
            where.readPath(QStringLiteral("tessaline.ini")), where.dataDir);
}

QString description()
{
    QString commands;
    for (const Command &c : kCommands)
        commands += QCoreApplication::translate("SetupTool", c.help);
    return SetupTool::tr(
        "创建和填充 Tessaline 数据库。\n"
        "\n"
        "命令：\n"
        "%1\n"
        "数据库密码取自 --password 或 --password-stdin（标准输入的第一行），\n"
        "否则取自环境变量 %2，再否则取自 config.txt。--password 在进程列表中\n"
        "本机的每个用户都能看到：请尽量使用其他方式。\n"
        "\n"
        "文件：所在文件夹可写的副本把 config.txt、tessaline.ini 和 SQLite 文件放在\n"
        "程序旁边。安装的副本把它们放在用户自己的文件夹中：config.txt 和\n"
        "tessaline.ini 在 $XDG_CONFIG_HOME/tessaline（~/.config/tessaline），\n"
        "SQLite 文件和它的每日副本在 $XDG_DATA_HOME/tessaline\n"
        "（~/.local/share/tessaline）；用户没有的文件从 %3 读取。--dir 指定\n"
        "另一个文件夹；“paths”显示正在使用的文件。本副本：\n"
        "%4\n"
        "\n"
        "语言：LC_ALL、LC_MESSAGES、LANG 中第一个设置了的变量为中文（zh_CN 等）时\n"
        "使用中文，否则使用英文。\n"
        "\n"
        "退出状态：成功为 0，命令失败为 1，用法错误（未知的选项或命令、缺少或多余的\n"
        "参数）为 %5。")
        .arg(commands, QLatin1String(kPasswordVariable), FileLocations::systemConfigDir(),
            thisCopy())
        .arg(kUsageError);
}

const Command *findCommand(const QStringList &args)
{
    for (const Command &c : kCommands) {
        if (args.value(0) == QLatin1String(c.name) && args.size() == (c.argument ? 2 : 1))
            return &c;
    }
    return nullptr;
}

// The database the command works on: the folder of the settings, the backend, and the four
// connection settings with the password from its sources. Empty (with the usage error in
// *why) when the command line names them wrongly.
bool readOptions(
    const QCommandLineParser &parser, const ToolOptions &opts, QFile &in, Options *o, QString *why)
{
    o->programDir = parser.isSet(opts.dir) ? QDir(parser.value(opts.dir)).absolutePath()
                                           : QCoreApplication::applicationDirPath();
    o->dataDir = FileLocations::forProgram(o->programDir).dataDir;
    // --driver stands for the settings file's backend, which is read only without it.
    if (parser.isSet(opts.driver)) {
        if (!backendFromName(parser.value(opts.driver), &o->backend)) {
            *why = SetupTool::tr("未知的驱动 %1（可用 sqlite 或 postgresql）")
                       .arg(parser.value(opts.driver));
            return false;
        }
    } else {
        o->backend = Settings(o->programDir).backend();
    }
    if (parser.isSet(opts.passwordStdin))
        in.open(stdin, QIODevice::ReadOnly);
    PasswordSources passwords;
    passwords.optionSet = parser.isSet(opts.password);
    passwords.option = parser.value(opts.password);
    passwords.fromStdin = parser.isSet(opts.passwordStdin);
    passwords.stdinDevice = &in;
    passwords.variableSet = qEnvironmentVariableIsSet(kPasswordVariable);
    passwords.variable = qEnvironmentVariable(kPasswordVariable);
    ConfigFile::LoadConnSettings(o->programDir, &o->settings);
    if (parser.isSet(opts.server))
        o->settings.server = parser.value(opts.server);
    if (parser.isSet(opts.database))
        o->settings.database = parser.value(opts.database);
    if (parser.isSet(opts.user))
        o->settings.userId = parser.value(opts.user);
    passwords.configFile = o->settings.password;
    return resolvePassword(passwords, &o->settings.password, why);
}

} // namespace

int main(int argc, char *argv[])
{
    // An export holds every cell of the register as a small block of its own: measured on
    // 32,766 employees, the fast bins cost a sixth of the whole run.
    tuneAllocator();
    // No command shows or draws anything (the demo's photos are written with the JPEG
    // library): a plain core application spares every command a platform plugin.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaline-db"));
    QCoreApplication::setApplicationVersion(programVersion());
    // The shell's language, English unless it names Chinese; the databases it makes are the
    // same either way.
    Language::install(Language::fromEnvironment());
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    const ToolOptions opts;
    parser.addOptions(opts.all());
    parser.addPositionalArgument(QStringLiteral("command"), commandList());
    const auto usage = [&err](QString what) {
        if (what.endsWith(QLatin1Char('.')))
            what.chop(1);
        err << SetupTool::tr("tessaline-db：%1；见 --help").arg(what) << "\n";
        return kUsageError;
    };
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    if (parser.isSet(helpOpt) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(versionOpt))
        parser.showVersion();

    const QStringList args = parser.positionalArguments();
    if (args.value(0).isEmpty())
        return usage(SetupTool::tr("没有给出命令（%1）").arg(commandList()));

    try {
        Options o;
        QFile in;
        QString why;
        if (!readOptions(parser, opts, in, &o, &why))
            return usage(why);
        const Command *command = findCommand(args);
        if (!command)
            return usage(
                SetupTool::tr("未知的命令或参数不对：%1").arg(args.join(QLatin1Char(' '))));
        Settings settings(o.programDir);
        return command->run({ parser, opts, args, o, settings, out, err, usage });
    } catch (const Error &e) {
        err << SetupTool::tr("tessaline-db：%1").arg(e.text()) << "\n";
        return 1;
    }
}
