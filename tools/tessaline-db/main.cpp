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
#include "core/Allocator.h"
#include "core/ConfigFile.h"
#include "core/FileLocations.h"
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

// Filled by readOptions() before a command runs and read-only from then on. The settings already
// hold the password chosen from its sources, so commands need not ask where it came from.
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
        // A role named for the embedded database is no error: the user gets a notice, and init
        // still succeeds.
        if (!named.isEmpty())
            out << QStringLiteral("嵌入式数据库没有数据库用户，--desk-role 不起作用\n");
        return;
    }
    // Without --desk-role the name follows the database: "staff" gives "staff_desk".
    const QString name = named.isEmpty() ? o.settings.database + QStringLiteral("_desk") : named;
    const QString role = d.quotedName(name);
    // The lookup binds the plain name as a parameter, while the statements further down need the
    // quoted form, because an identifier in SQL text cannot be bound.
    const bool exists = conn.scalar(d.roleCountQuery(), { name }).toInt() > 0;
    // Only the default role is ever created here. A name given by the user must exist, so a
    // mistyped one ends in an error instead of a new login.
    if (!exists && !named.isEmpty())
        throw Error(QStringLiteral("服务器上没有用户“%1”；请数据库管理员先创建这个登录角色"
                                   "（CREATE ROLE … LOGIN PASSWORD …），再运行 init --desk-role %1")
                        .arg(name));
    if (!exists) {
        // Lacking this right is not a failure: the tables are already there by now, so the user is
        // told what to ask the administrator for, no grant is made, and init ends with status 0.
        if (!conn.scalar(d.mayCreateRolesQuery()).toBool()) {
            out << QStringLiteral("注意：用户“%1”不能创建数据库用户，没有为各台电脑创建登录用户。"
                                  "请数据库管理员创建一个登录角色，再运行 init --force "
                                  "--desk-role 角色名；在那之前各台电脑只能使用拥有数据表的用户"
                                  "登录，它能改写修改记录\n")
                       .arg(o.settings.userId);
            return;
        }
        // Runs before the transaction below begins, so the role is not tied to the grants: if one
        // of them fails, a later run finds the role present and goes straight on to the grants.
        conn.exec(d.createLoginRole(role));
        out << QStringLiteral("已创建各台电脑登录用的数据库用户 %1（还没有密码）：请数据库管理员"
                              "为它设置密码（psql 中 \\password %1），并把它写进各台电脑的 "
                              "config.txt\n")
                   .arg(name);
    }
    // The grants count together. An exec() that throws leaves the function before commit(), so the
    // desks do not end up with part of their rights.
    Transaction tx(conn);
    for (const QString &grant : Schema::deskRightsStatements(conn, role))
        conn.exec(grant);
    tx.commit();
    out << QStringLiteral("数据库用户 %1 可以读写人事数据，修改记录只能读取和添加\n").arg(name);
}

// Prepares the file if the backend has one, then creates the tables and the account, and last
// hands out the desk rights, since grants need tables to refer to. The steps are not one unit: an
// error while granting gives status 1 although the tables have been created.
int init(const Options &o, bool force, const QString &deskRole, QTextStream &out)
{
    // A new embedded database holds ID card numbers, salaries and password hashes: it is
    // created readable by its owner only before the driver opens it (the driver would create
    // it readable by everyone), and its journal and log files take the same mode.
    const Dialect &d = Dialect::forBackend(o.backend);
    const QString file = d.databaseFile(o.settings, o.dataDir);
    // An empty name means there is no file to prepare. A symbolic link is tested for separately
    // because exists() follows links: one whose target is missing looks like a missing file, yet
    // the name is already taken. Such a link, like an existing file, is left to the driver.
    if (!file.isEmpty() && !QFileInfo::exists(file) && !QFileInfo(file).isSymLink()) {
        // An installed copy keeps its data in the user's folder, which may not exist on the first
        // run and has to be there before a file can be created in it.
        if (FileLocations::forProgram(o.programDir).installed)
            FileLocations::makeUserDir(o.dataDir);
        createOwnerOnlyFile(file);
    }
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.dataDir, DbConn::OpenMode::Create);
    Settings settings(o.programDir);
    // The password for the new account comes from the program's settings. It has nothing to do
    // with --password, which is the login to the database and already sits in o.settings.
    const QString initial = settings.text(Settings::InitialPassword);
    try {
        createEmptyRegister(conn, initial, force);
    } catch (const DbError &e) {
        // A refusal the dialect can name (the citext extension) is said in words too.
        const QString reason = d.connectionFailureReason(e, conn.database());
        // With nothing to add, the bare throw passes on the original exception. Otherwise the new
        // one carries both texts and keeps the code of the first.
        if (reason.isEmpty())
            throw;
        throw Error(e.text() + QLatin1Char('\n') + reason, e.code());
    }
    out << QStringLiteral("已创建数据表和默认用户 Admin（%1）\n").arg(backendName(o.backend));
    giveDeskRights(conn, o, deskRole, out);
    return 0;
}

// Brings the tables of an existing database to the structure this tool knows. Unlike init() it
// creates no account and touches no roles.
int upgrade(const Options &o, QTextStream &out)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.dataDir, DbConn::OpenMode::AllowEmpty);
    // The number returned is the version found before the upgrade, not the one reached. Equal to
    // kVersion therefore means there was nothing to do, and otherwise it is the "from" part of the
    // message.
    const int found = Schema::upgrade(conn);
    if (found == Schema::kVersion)
        out << QStringLiteral("数据库的结构已是版本 %1，无需升级\n").arg(Schema::kVersion);
    else
        out << QStringLiteral("数据库的结构已从版本 %1 升级到版本 %2，原有数据都已保留\n")
                   .arg(found)
                   .arg(Schema::kVersion);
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
    // The checkpoint file is read and extended under a key made from the database's location, so
    // entries noted for another database are not held against this one.
    const QString key = LogCheckpoints::databaseKey(where.backend, where.settings);
    const QString file = LogCheckpoints::file(o.dataDir);
    QStringList notes;
    QVector<LogCheckpoints::Checkpoint> checkpoints = LogCheckpoints::read(file, key, &notes);
    // Daily copies are looked for only when the database is a file, because they are found from
    // its path.
    if (conn.dialect().usesFile())
        checkpoints += LogCheckpoints::dailyCopies(where.settings.database, &notes);
    // Backups named by the user join the same list as the other checkpoints, so one walk over the
    // log can serve them all. A backup that recorded nothing about the log is skipped with a note
    // and does not change the exit status.
    for (const QString &backup : against) {
        LogCheckpoints::Checkpoint c;
        if (LogCheckpoints::fromBackup(Backup::check(backup, o.backend, tools), backup, &c))
            checkpoints << c;
        else
            notes << QCoreApplication::translate(
                "SetupTool", "备份文件“%1”由较早的程序写成，没有记下修改记录，不能用作检查点")
                         .arg(backup);
    }
    const LogCheckpoints::Result r = LogCheckpoints::verify(conn, checkpoints);
    notes << r.notes;
    // On failure everything goes to err, the problems ahead of the notes. Returning here also
    // keeps the append() further down from recording a log that did not pass as a checkpoint.
    if (!r.whole) {
        for (const QString &problem : r.problems)
            err << problem << "\n";
        for (const QString &note : notes)
            err << note << "\n";
        err << QCoreApplication::translate("SetupTool", "（共 %1 条，检查点 %2 个）")
                   .arg(QString::number(r.entries), QString::number(checkpoints.size()))
            << "\n";
        return 1;
    }
    for (const QString &note : notes)
        out << note << "\n";
    out << QCoreApplication::translate("SetupTool", "%1：共 %2 条").arg(r.text).arg(r.entries);
    // The hash of the last entry is shown only when there is one. It lets the user keep a copy
    // outside this computer and compare it later.
    if (!r.head.isEmpty())
        out << QCoreApplication::translate(
                   "SetupTool", "，最后一条的校验值 %1（记下它，日后可核对记录没有被整体改写）")
                   .arg(r.head);
    out << "\n";
    // What was just found whole is a checkpoint for later runs (an empty log is none).
    if (r.entries == 0)
        return 0;
    // The fields are filled by position: time in UTC, a label naming this command and the
    // computer, then the last entry's id, the number of entries and the last hash. Changing their
    // order in the type means changing it here too.
    const LogCheckpoints::Checkpoint now { QDateTime::currentDateTimeUtc(),
        QCoreApplication::translate("SetupTool", "verify-log，计算机 %1")
            .arg(QSysInfo::machineHostName()),
        r.lastId, r.entries, r.head };
    // The log has already been found whole, so failing to save the checkpoint is only reported on
    // err. The answer to the user's question, and the exit status 0, stay the same.
    try {
        LogCheckpoints::append(file, key, now);
        out << QCoreApplication::translate("SetupTool", "已记下检查点：%1").arg(file) << "\n";
    } catch (const Error &e) {
        err << QCoreApplication::translate("SetupTool", "没有记下检查点：%1").arg(e.text())
            << "\n";
    }
    return 0;
}

// Fills an existing database, so init has to come first. Today's date and the initial password are
// passed in rather than looked up by fillDemo().
int demo(const Options &o, QTextStream &out)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.dataDir);
    const QString password = Settings(o.programDir).text(Settings::InitialPassword);
    const DemoSummary s = fillDemo(conn, QDate::currentDate(), password);
    // Each arg() replaces the lowest marker still left, so the seven calls must stay in the order
    // of the numbers in the text.
    out << QStringLiteral("示例数据：%1 个部门，%2 名员工，%3 位家庭成员，%4 条调转，%5 条考评，"
                          "%6 条奖罚，%7 个用户\n")
               .arg(s.departments)
               .arg(s.employees)
               .arg(s.family)
               .arg(s.transfers)
               .arg(s.evaluations)
               .arg(s.prizes)
               .arg(s.users);
    return 0;
}

} // namespace

namespace {

// The tool's options, made once and shared by the commands that read them.
struct ToolOptions
{
    // The third argument, the name of a value, is what makes an option take one. Members without
    // it, such as force or dryRun, are plain switches to be read with isSet().
    QCommandLineOption driver { QStringLiteral("driver"),
        QStringLiteral("sqlite or postgresql (default: tessaline.ini)"), QStringLiteral("name") };
    QCommandLineOption server { QStringLiteral("server"),
        QStringLiteral("server, host or host,port (default: config.txt)"),
        QStringLiteral("server") };
    QCommandLineOption database { QStringLiteral("database"),
        QStringLiteral("database name, or the SQLite file (default: config.txt)"),
        QStringLiteral("name") };
    QCommandLineOption user { QStringLiteral("user"),
        QStringLiteral("user id (default: config.txt)"), QStringLiteral("id") };
    QCommandLineOption password { QStringLiteral("password"),
        QStringLiteral("password (visible in the process list; default: %1, then "
                       "config.txt)")
            .arg(QLatin1String(kPasswordVariable)),
        QStringLiteral("password") };
    QCommandLineOption passwordStdin { QStringLiteral("password-stdin"),
        QStringLiteral("read the password from the first line of standard input") };
    QCommandLineOption dir { QStringLiteral("dir"),
        QStringLiteral("folder of config.txt, tessaline.ini and the SQLite file "
                       "(default: see Files above)"),
        QStringLiteral("folder") };
    QCommandLineOption force { QStringLiteral("force"),
        QStringLiteral("init: drop and recreate existing tables; export, backup, query: replace an "
                       "existing file; restore, move: even while the program runs") };
    // The default named in the help is not set as the option's value: backupOptions() leaves its
    // own default in place when the option is absent.
    QCommandLineOption pgDump { QStringLiteral("pg-dump"),
        QStringLiteral("the pg_dump program (default: pg_dump on the PATH)"),
        QStringLiteral("program") };
    QCommandLineOption pgRestore { QStringLiteral("pg-restore"),
        QStringLiteral("the pg_restore program (default: pg_restore on the PATH)"),
        QStringLiteral("program") };
    QCommandLineOption toDriver { QStringLiteral("to-driver"),
        QStringLiteral("move: the target's driver (postgresql)"), QStringLiteral("name") };
    QCommandLineOption toServer { QStringLiteral("to-server"),
        QStringLiteral("move: the target server, host or host,port"), QStringLiteral("server") };
    QCommandLineOption toDatabase { QStringLiteral("to-database"),
        QStringLiteral("move: the target database"), QStringLiteral("name") };
    QCommandLineOption toUser { QStringLiteral("to-user"),
        QStringLiteral("move: the target's user id"), QStringLiteral("id") };
    QCommandLineOption toPassword { QStringLiteral("to-password"),
        QStringLiteral("move: the target's password (visible in the process list)"),
        QStringLiteral("password") };
    QCommandLineOption switchOver { QStringLiteral("switch"),
        QStringLiteral("move: afterwards write config.txt and tessaline.ini for the target") };
    QCommandLineOption dryRun { QStringLiteral("dry-run"),
        QStringLiteral("import: check the file, write nothing") };
    QCommandLineOption deskRole { QStringLiteral("desk-role"),
        QStringLiteral("init on a server: the login role the desks use (default: DATABASE_desk, "
                       "created when the login may create roles)"),
        QStringLiteral("name") };
    QCommandLineOption createDepartments { QStringLiteral("create-departments"),
        QStringLiteral("import: create the departments the file names that do not exist") };
    QCommandLineOption encoding { QStringLiteral("encoding"),
        QStringLiteral("import: the encoding of a text file that is not UTF-8 (GB18030, Big5, "
                       "Shift_JIS, Windows-1252, ...)"),
        QStringLiteral("name") };
    // Read with values(), which returns each occurrence; value() would give only the last backup
    // named.
    QCommandLineOption against { QStringLiteral("against"),
        QStringLiteral("verify-log: also check the log against the backup FILE (repeatable)"),
        QStringLiteral("file") };
    QCommandLineOption wholeRegister { QStringLiteral("register"),
        QStringLiteral("export: the whole register as a workbook (.xlsx) the import reads "
                       "back, photos in a folder beside it") };

    QCommandLineOption badge { QStringLiteral("badge"),
        QStringLiteral("query: the badge number begins with TEXT"), QStringLiteral("text") };
    QCommandLineOption name { QStringLiteral("name"),
        QStringLiteral("query: the name contains TEXT"), QStringLiteral("text") };
    QCommandLineOption culture { QStringLiteral("culture"),
        QStringLiteral("query: the education level contains TEXT"), QStringLiteral("text") };
    QCommandLineOption sex { QStringLiteral("sex"),
        QStringLiteral("query: the sex, 男 or 女"), QStringLiteral("sex") };
    QCommandLineOption state { QStringLiteral("state"),
        QStringLiteral("query: the state, 1 to 6 or its name"), QStringLiteral("state") };
    QCommandLineOption department { QStringLiteral("department"),
        QStringLiteral("query: filed directly under this department (its identifier, or a "
                       "name only one department has)"),
        QStringLiteral("department") };
    QCommandLineOption bornFrom { QStringLiteral("born-from"),
        QStringLiteral("query: born on or after DATE (yyyy-mm-dd)"), QStringLiteral("date") };
    QCommandLineOption bornTo { QStringLiteral("born-to"),
        QStringLiteral("query: born on or before DATE"), QStringLiteral("date") };
    QCommandLineOption hiredFrom { QStringLiteral("hired-from"),
        QStringLiteral("query: hired on or after DATE"), QStringLiteral("date") };
    QCommandLineOption hiredTo { QStringLiteral("hired-to"),
        QStringLiteral("query: hired on or before DATE"), QStringLiteral("date") };
    QCommandLineOption format { QStringLiteral("format"),
        QStringLiteral("query: tsv (default) or csv"), QStringLiteral("format") };
    QCommandLineOption output { QStringLiteral("output"),
        QStringLiteral("query: write to FILE instead of standard output"),
        QStringLiteral("file") };

    // What the parser accepts is this list, not the members themselves. A new option must be added
    // here as well, or parse() refuses it as unknown.
    QList<QCommandLineOption> all() const
    {
        return { driver, server, database, user, password, passwordStdin, dir, force, pgDump,
            pgRestore, toDriver, toServer, toDatabase, toUser, toPassword, switchOver, dryRun,
            createDepartments, encoding, wholeRegister, deskRole, against, badge, name, culture,
            sex, state, department, bornFrom, bornTo, hiredFrom, hiredTo, format, output };
    }
};

// What a command is run with: the parsed command line, the database it works on, and the
// two output streams.
struct Call
{
    // The references point at objects living in main(), so a Call is good for the duration of one
    // command and must not be kept.
    const QCommandLineParser &parser;
    const ToolOptions &opts;
    // Element 0 is the command's name. Element 1 exists only for commands whose table row names an
    // argument, because findCommand() has checked the count; a command without one must not read
    // it.
    const QStringList &args; // the command and its arguments
    const Options &o;
    // Not const like its neighbours, because init writes the default settings through it.
    Settings &settings;
    QTextStream &out;
    QTextStream &err;
    // Prints the message to err and returns the status for a wrong call, so a command can simply
    // return its result.
    std::function<int(QString)> usage;
};

// Gathers what backup, restore and move have in common. For move this describes the source; the
// target is passed separately. verify-log uses only the tools from it.
BackupCommandOptions backupOptions(const Call &c)
{
    BackupCommandOptions b;
    b.backend = c.o.backend;
    b.settings = c.o.settings;
    b.programDir = c.o.programDir;
    b.dataDir = c.o.dataDir;
    // The program is looked for beside this tool, not in programDir: --dir changes where the
    // settings are read, not which executable is meant.
    b.programExecutable = QDir(QCoreApplication::applicationDirPath())
                              .absoluteFilePath(QStringLiteral("tessaline"));
    b.force = c.parser.isSet(c.opts.force);
    // Tested with isSet() first, since value() of an absent option is an empty string and would
    // wipe out the default program name.
    if (c.parser.isSet(c.opts.pgDump))
        b.tools.pgDump = c.parser.value(c.opts.pgDump);
    if (c.parser.isSet(c.opts.pgRestore))
        b.tools.pgRestore = c.parser.value(c.opts.pgRestore);
    return b;
}

// Opens the database and hands over to runExportCommand(). A failing open() throws past this
// function and is reported by main().
int exportCommand(const Call &c)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(c.o.backend, c.o.settings, c.o.dataDir);
    return runExportCommand(conn, c.args.at(1),
        { c.o.programDir, c.parser.isSet(c.opts.force), c.parser.isSet(c.opts.wholeRegister),
            true },
        c.out, c.err);
}

int importCommand(const Call &c)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(c.o.backend, c.o.settings, c.o.dataDir);
    ImportCommandOptions io;
    io.dryRun = c.parser.isSet(c.opts.dryRun);
    io.createDepartments = c.parser.isSet(c.opts.createDepartments);
    // Without --encoding this is an empty string, which is also the field's default. If the file
    // then turns out to need one, runImportCommand() lists the names to choose from.
    io.encoding = c.parser.value(c.opts.encoding);
    // 填表人 of the imported rows: the account of whoever runs the tool.
    io.fillinPerson = qEnvironmentVariable("USER", QStringLiteral("tessaline-db"));
    return runImportCommand(conn, c.args.at(1), io, c.out, c.err);
}

// The query's criteria and output as the command line names them; a usage error for a value
// the query window could not have been given.
int queryCommand(const Call &c)
{
    // All values are checked before the connection is opened, so a mistyped option is answered at
    // once and with the usage status, even when the server cannot be reached.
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
    // A number is tried first, then a name. With six states "3" gives 3, and the name at index 0
    // gives 1, because codes start at 1. "7" is a number but out of range, so it is looked up as a
    // name, not found, and refused.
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
    // An empty department means "any" to runQueryCommand(). Passing it on would turn --department
    // "", say from an unset shell variable, into a list of all employees, so it is refused here.
    if (p.isSet(c.opts.department) && q.department.trimmed().isEmpty())
        return c.usage(QStringLiteral("--department needs a department"));
    // Each pair joins an option to the field it fills. Both are pointers, so the parsed date is
    // stored in q.criteria itself and not in a copy.
    for (const auto &[option, date] : { std::pair { &c.opts.bornFrom, &q.criteria.birthFrom },
             std::pair { &c.opts.bornTo, &q.criteria.birthTo },
             std::pair { &c.opts.hiredFrom, &q.criteria.hireFrom },
             std::pair { &c.opts.hiredTo, &q.criteria.hireTo } }) {
        if (!p.isSet(*option))
            continue;
        // The error is caught on the spot because a bad date is a mistake in the call: left to
        // main(), it would end the tool with 1 instead of 2.
        try {
            *date = parseSqlDate(p.value(*option).trimmed());
        } catch (const Error &) {
            return c.usage(QStringLiteral("--%1 takes a date that exists, as yyyy-mm-dd: %2")
                               .arg(option->names().first(), p.value(*option)));
        }
    }
    // Case does not matter, so "CSV" works too. An explicit tsv needs no assignment, as it is the
    // default of the struct.
    if (p.isSet(c.opts.format)) {
        const QString format = p.value(c.opts.format).trimmed().toLower();
        if (format == QLatin1String("csv"))
            q.format = QueryFormat::Csv;
        else if (format != QLatin1String("tsv"))
            return c.usage(QStringLiteral("--format takes tsv or csv"));
    }
    q.output = p.value(c.opts.output);
    // An empty output name stands for standard output further on, so one given explicitly is
    // refused rather than printing the rows to the terminal.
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
    // The order of the three tests matters: backendFromName() fills "to", and only then can the
    // last test ask whether that backend keeps its database in a file.
    if (!c.parser.isSet(c.opts.toDriver) || !backendFromName(c.parser.value(c.opts.toDriver), &to)
        || Dialect::forBackend(to).usesFile())
        return c.usage(QStringLiteral("move needs --to-driver postgresql"));
    // Stops at the first option missing and names it. The password is not among them, since it has
    // a fallback below.
    for (const QCommandLineOption *needed :
        { &c.opts.toServer, &c.opts.toDatabase, &c.opts.toUser }) {
        if (!c.parser.isSet(*needed))
            return c.usage(QStringLiteral("move needs --%1").arg(needed->names().first()));
    }
    ConnSettings target;
    target.server = c.parser.value(c.opts.toServer);
    target.database = c.parser.value(c.opts.toDatabase);
    target.userId = c.parser.value(c.opts.toUser);
    // The fallback is the password readOptions() settled on, which may have come from the command
    // line, standard input, the environment or config.txt.
    target.password = c.parser.isSet(c.opts.toPassword) ? c.parser.value(c.opts.toPassword)
                                                        : c.o.settings.password;
    return runMoveCommand(
        backupOptions(c), to, target, c.parser.isSet(c.opts.switchOver), c.out, c.err);
}

// The commands: name, the arguments after it (FILE), the lines of the help, and the run.
struct Command
{
    const char *name;
    // It also fixes the number of arguments: null means the command stands alone, anything else
    // means exactly one argument follows.
    const char *argument; // shown after the name, or null for none
    const char *help;
    // A plain function pointer takes both the named functions and the lambdas in the table, as
    // long as those capture nothing. Whatever a command needs has to come through Call.
    int (*run)(const Call &);
};

// The files this run reads and writes, one per line.
int paths(const Call &c)
{
    const FileLocations where = FileLocations::forProgram(c.o.programDir);
    const auto line = [&](const char *what, const QString &name) {
        c.out << what << where.readPath(name);
        // A file found only in the system-wide folder is read from there but saved elsewhere, so
        // both places are shown; otherwise the one path says it all.
        if (where.readsSystemFile(name))
            c.out << " (system-wide; saved to " << where.writePath(name) << ")";
        c.out << "\n";
    };
    line("connection settings: ", QStringLiteral("config.txt"));
    line("program settings:    ", QStringLiteral("tessaline.ini"));
    c.out << "database folder:     " << where.dataDir << "\n";
    return 0;
}

// The order of the rows is the order in --help and in commandList(). Adding a row is enough to
// make a command known: lookup, argument check and help all work from this table.
const Command kCommands[] = {
    { "init", nullptr,
        "  init [--force] [--desk-role NAME]\n"
        "                    create the tables and the \"Admin\" account; on a\n"
        "                    server give the desks' login role its rights\n",
        [](const Call &c) {
            // The settings file holds the initial password the login window names; write
            // its defaults beside the program the first time.
            c.settings.writeDefaults();
            // init() builds its own Settings from the same folder, which is why the defaults have
            // to be written before this call.
            return init(c.o, c.parser.isSet(c.opts.force), c.parser.value(c.opts.deskRole), c.out);
        } },
    { "upgrade", nullptr,
        "  upgrade           bring a database made by an earlier version up to\n"
        "                    this one, keeping every row\n",
        [](const Call &c) { return upgrade(c.o, c.out); } },
    { "verify-log", nullptr,
        "  verify-log [--against FILE]...\n"
        "                    check the change log's chain of entry hashes; names\n"
        "                    the first entry that was changed, removed or added\n"
        "                    outside the program; checks the checkpoints of this\n"
        "                    user's file, of the daily copies and of the backups\n"
        "                    FILE (entries cut off the end show there), and adds\n"
        "                    a checkpoint when the log is whole\n",
        [](const Call &c) {
            return verifyLog(
                c.o, c.parser.values(c.opts.against), backupOptions(c).tools, c.out, c.err);
        } },
    { "demo", nullptr,
        "  demo              fill a sample organisation into an initialised database\n",
        [](const Call &c) { return demo(c.o, c.out); } },
    { "export", "FILE",
        "  export FILE [--force]\n"
        "                    write every employee to FILE (.xls or .xlsx): the\n"
        "                    fifteen columns of the employee query; an\n"
        "                    existing FILE is replaced only with --force, and\n"
        "                    never the database or the program's own files\n"
        "  export --register FILE.xlsx [--force]\n"
        "                    write the whole register: departments by path,\n"
        "                    every employee field, family, transfers,\n"
        "                    evaluations, rewards; photos in FILE_照片 beside\n"
        "                    it; import reads it back into an empty database\n",
        exportCommand },
    { "query", nullptr,
        "  query [--badge T] [--name T] [--culture T] [--sex S] [--state N]\n"
        "        [--department D] [--born-from DATE] [--born-to DATE]\n"
        "        [--hired-from DATE] [--hired-to DATE] [--format tsv|csv]\n"
        "        [--output FILE [--force]]\n"
        "                    run the employee query with the query window's\n"
        "                    criteria and write its columns: a header row, then\n"
        "                    one row per employee ordered by badge number, each\n"
        "                    value as the window shows it; rows are written as\n"
        "                    they are read; tsv escapes \\ tab and line breaks\n"
        "                    as \\\\ \\t \\n \\r, csv quotes as RFC 4180\n",
        queryCommand },
    { "backup", "FILE",
        "  backup FILE [--force]\n"
        "                    write a backup of the database to FILE\n",
        [](const Call &c) {
            return runBackupCommand(backupOptions(c), c.args.at(1), c.out, c.err);
        } },
    { "restore", "FILE",
        "  restore FILE [--force]\n"
        "                    replace the database's data by the backup FILE;\n"
        "                    refused while the program runs here unless --force\n",
        [](const Call &c) {
            return runRestoreCommand(backupOptions(c), c.args.at(1), c.out, c.err);
        } },
    { "move", nullptr,
        "  move --to-driver postgresql --to-server S --to-database D --to-user U\n"
        "       [--to-password P] [--switch]\n"
        "                    copy the embedded database into a freshly\n"
        "                    initialised PostgreSQL database and compare it;\n"
        "                    --switch then makes config.txt and tessaline.ini\n"
        "                    name the server (the target's password is\n"
        "                    --to-password, else the password sources below)\n",
        moveCommand },
    { "import", "FILE",
        "  import FILE [--dry-run] [--create-departments] [--encoding NAME]\n"
        "                    add the employees of FILE (.xlsx, .xls or .csv) in\n"
        "                    one transaction, only when no row is refused;\n"
        "                    --dry-run only checks; departments the file names\n"
        "                    that do not exist are created with\n"
        "                    --create-departments; a text file that is not\n"
        "                    UTF-8 (or UTF-16 with a byte order mark) is read\n"
        "                    in the --encoding named\n",
        importCommand },
    { "paths", nullptr, "  paths             show the files this copy reads and writes\n", paths },
};

// "init, upgrade, …, move or import FILE"
QString commandList()
{
    QStringList names;
    for (const Command &c : kCommands)
        names << (c.argument
                ? QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.argument))
                : QLatin1String(c.name));
    // The last row goes after "or", so the text ends in "import FILE or paths" as the table
    // stands. takeLast() needs at least one row.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The files of the copy that runs, as --help lists them.
QString thisCopy()
{
    // Uses the folder of the executable and not --dir, because the help text is put together
    // before the command line is parsed. The application object must exist by then.
    const FileLocations where = FileLocations::forProgram(QCoreApplication::applicationDirPath());
    return QStringLiteral("  %1\n  %2\n  %3/")
        .arg(where.readPath(QStringLiteral("config.txt")),
            where.readPath(QStringLiteral("tessaline.ini")), where.dataDir);
}

QString description()
{
    // The help lines are decoded as UTF-8, since one of them contains Chinese characters; the
    // ASCII names elsewhere get by with Latin-1.
    QString commands;
    for (const Command &c : kCommands)
        commands += QString::fromUtf8(c.help);
    // The arg() calls apply to the last literal alone, so a percent sign in a command's help is
    // left as it is. The two texts made of paths go in together by one call, which keeps a
    // marker-like "%4" inside a path from being replaced in turn.
    return QStringLiteral("Creates and fills Tessaline databases.\n\nCommands:\n") + commands
        + QStringLiteral(
            "\n"
            "The database password is taken from --password or --password-stdin (the\n"
            "first line of standard input), else from the environment variable\n"
            "%1, else from config.txt. --password is visible\n"
            "to every local user in the process list: prefer the other ways.\n\n"
            "Files: a copy whose folder is writable keeps config.txt, tessaline.ini\n"
            "and the SQLite file beside the program. An installed copy keeps them in\n"
            "the user's folders: config.txt and tessaline.ini in\n"
            "$XDG_CONFIG_HOME/tessaline (~/.config/tessaline), the SQLite file and its\n"
            "daily copies in $XDG_DATA_HOME/tessaline (~/.local/share/tessaline); a\n"
            "file the user does not have is read from %3. --dir\n"
            "names another folder; \"paths\" shows the files in use. This copy:\n"
            "%4\n\n"
            "Exit status: 0 on success, 1 when the command fails, %2 for a usage error\n"
            "(unknown option or command, missing or extra argument).")
              .arg(QLatin1String(kPasswordVariable))
              .arg(kUsageError)
              .arg(FileLocations::systemConfigDir(), thisCopy());
}

// Matches the name and the number of arguments together. "backup" without a file and "backup a b"
// both give null, just like an unknown name, which is why main() words its message for either
// case.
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
    // A relative --dir is taken from the current folder and made absolute, so what is derived from
    // it does not depend on the current folder afterwards.
    o->programDir = parser.isSet(opts.dir) ? QDir(parser.value(opts.dir)).absolutePath()
                                           : QCoreApplication::applicationDirPath();
    o->dataDir = FileLocations::forProgram(o->programDir).dataDir;
    // --driver stands for the settings file's backend, which is read only without it.
    if (parser.isSet(opts.driver)) {
        if (!backendFromName(parser.value(opts.driver), &o->backend)) {
            *why = QStringLiteral("unknown driver %1 (sqlite or postgresql)")
                       .arg(parser.value(opts.driver));
            return false;
        }
    } else {
        o->backend = Settings(o->programDir).backend();
    }
    // Standard input is opened only on request and stays untouched otherwise. If opening fails,
    // the device is not readable, and resolvePassword() reports that.
    if (parser.isSet(opts.passwordStdin))
        in.open(stdin, QIODevice::ReadOnly);
    PasswordSources passwords;
    // Whether a source was given is kept apart from its value, so an empty one still counts:
    // --password "" wins over the environment and config.txt, and a variable set to nothing wins
    // over config.txt.
    passwords.optionSet = parser.isSet(opts.password);
    passwords.option = parser.value(opts.password);
    passwords.fromStdin = parser.isSet(opts.passwordStdin);
    passwords.stdinDevice = &in;
    passwords.variableSet = qEnvironmentVariableIsSet(kPasswordVariable);
    passwords.variable = qEnvironmentVariable(kPasswordVariable);
    // config.txt supplies the starting values, and each option given then replaces just its own
    // field. Loading it after the options would undo them.
    ConfigFile::LoadConnSettings(o->programDir, &o->settings);
    if (parser.isSet(opts.server))
        o->settings.server = parser.value(opts.server);
    if (parser.isSet(opts.database))
        o->settings.database = parser.value(opts.database);
    if (parser.isSet(opts.user))
        o->settings.userId = parser.value(opts.user);
    // The password read from config.txt must be copied before the next line, which writes the
    // chosen one into the same settings field.
    passwords.configFile = o->settings.password;
    return resolvePassword(passwords, &o->settings.password, why);
}

} // namespace

// Settles help, version and a missing command first, then resolves the settings, finds the command
// and returns its status. A wrong call ends with kUsageError, a tess::Error with 1.
int main(int argc, char *argv[])
{
    // An export holds every cell of the register as a small block of its own: measured on
    // 32,766 employees, the fast bins cost a sixth of the whole run.
    tuneAllocator();
    // No command shows or draws anything (the demo's photos are written with the JPEG
    // library): a plain core application spares every command a platform plugin.
    QCoreApplication app(argc, argv);
    // Name and version are what showVersion() prints, so they are set before the command line is
    // looked at.
    QCoreApplication::setApplicationName(QStringLiteral("tessaline-db"));
    QCoreApplication::setApplicationVersion(programVersion());
    // This stream is buffered and flushed at the latest when main() returns. The query writes its
    // rows straight to the descriptor, so anything left here before it runs would appear after the
    // rows.
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    const ToolOptions opts;
    parser.addOptions(opts.all());
    parser.addPositionalArgument(QStringLiteral("command"), commandList());
    // Qt's own messages end in a full stop, which is cut so that "; see --help" can follow.
    const auto usage = [&err](QString what) {
        if (what.endsWith(QLatin1Char('.')))
            what.chop(1);
        err << "tessaline-db: " << what << "; see --help\n";
        return kUsageError;
    };
    // parse() only reports a mistake, whereas process() would end the program itself with status
    // 1. The price is that help and version have to be handled by hand below.
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    // addHelpOption() also registers help-all, so both are answered here. showHelp() and
    // showVersion() end the process and do not return.
    if (parser.isSet(helpOpt) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(versionOpt))
        parser.showVersion();

    const QStringList args = parser.positionalArguments();
    // value(0) yields an empty string for an empty list, so no argument at all and an empty first
    // argument are both caught here.
    if (args.value(0).isEmpty())
        return usage(QStringLiteral("no command given (%1)").arg(commandList()));

    try {
        Options o;
        QFile in;
        QString why;
        // Settings are resolved before the command is looked up, so when both are wrong the user
        // hears about the options first.
        if (!readOptions(parser, opts, in, &o, &why))
            return usage(why);
        const Command *command = findCommand(args);
        if (!command)
            return usage(QStringLiteral("unknown command or wrong arguments: %1")
                             .arg(args.join(QLatin1Char(' '))));
        // Made from the resolved folder, so --dir also decides which tessaline.ini the command
        // reads or writes.
        Settings settings(o.programDir);
        // The Call is a temporary that lasts until run() has returned, and the command's result
        // becomes the exit status.
        return command->run({ parser, opts, args, o, settings, out, err, usage });
    } catch (const Error &e) {
        // Import and query report their own tess::Error and return 1. What arrives here comes from
        // the other steps, such as opening the database or reading the settings.
        err << "tessaline-db: " << e.text() << "\n";
        return 1;
    }
}
