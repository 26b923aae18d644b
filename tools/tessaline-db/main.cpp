// tessaline-db: creates a Tessaline database (tables and the "Admin" account), fills a demo
// organisation, exports the employee register, backs the database up, restores it and moves
// it from the embedded file to a server, from the command line.

#include "BackupCommand.h"
#include "Demo.h"
#include "ExportCommand.h"
#include "ImportCommand.h"
#include "Password.h"
#include "core/ConfigFile.h"
#include "core/Passwords.h"
#include "core/Settings.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/SafeFile.h"
#include "data/Schema.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include <malloc.h>
#include <sys/mman.h>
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
};

int init(const Options &o, bool force, QTextStream &out)
{
    // A new embedded database holds ID card numbers, salaries and password hashes: it is
    // created readable by its owner only before the driver opens it (the driver would create
    // it readable by everyone), and its journal files take the same mode.
    if (o.backend == Backend::Sqlite && !o.settings.database.isEmpty()) {
        const QString file = QDir(o.programDir).absoluteFilePath(o.settings.database);
        if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
            createOwnerOnlyFile(file);
    }
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.programDir,
        o.backend == Backend::Sqlite ? DbConn::OpenMode::Create : DbConn::OpenMode::AllowEmpty);
    Settings settings(o.programDir);
    const QString initial = settings.text(Settings::InitialPassword);
    Schema::create(conn, force);
    conn.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES (?, ?, NULL)"),
        { QStringLiteral("Admin"), HashPassword(initial) });
    out << QStringLiteral("已创建数据表和默认用户 Admin（%1）\n").arg(backendName(o.backend));
    return 0;
}

int upgrade(const Options &o, QTextStream &out)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.programDir, DbConn::OpenMode::AllowEmpty);
    const int found = Schema::upgrade(conn);
    if (found == Schema::kVersion)
        out << QStringLiteral("数据库的结构已是版本 %1，无需升级\n").arg(Schema::kVersion);
    else
        out << QStringLiteral("数据库的结构已从版本 %1 升级到版本 %2，原有数据都已保留\n")
                   .arg(found)
                   .arg(Schema::kVersion);
    return 0;
}

int demo(const Options &o, QTextStream &out)
{
    DbConn conn(QStringLiteral("setup"));
    conn.open(o.backend, o.settings, o.programDir);
    const QString password = Settings(o.programDir).text(Settings::InitialPassword);
    const DemoSummary s = fillDemo(conn, QDate::currentDate(), password);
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

// The tool's heap grows in one step and is backed by the kernel's large (2 MB) pages where
// the system offers them on request: an export of 32,766 employees fills some 60 MB with
// small blocks, and with ordinary 4 KB pages a fifth of the run went to the kernel handing
// out and clearing the pages one by one. The reserve is address space only; pages are taken
// as they are first used.
void useLargePages()
{
    constexpr size_t kReserve = size_t(256) << 20;
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, int(kReserve));
    mallopt(M_TRIM_THRESHOLD, int(kReserve));
    // More than the heap has free: the allocator extends it, by the reserve.
    void *first = malloc(size_t(1) << 20);
    if (!first)
        return;
    const long page = sysconf(_SC_PAGESIZE);
    const auto start = (reinterpret_cast<uintptr_t>(first) + page - 1) & ~uintptr_t(page - 1);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~uintptr_t(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    free(first);
}

int main(int argc, char *argv[])
{
    // An export holds every cell of the register as a small block of its own. With the
    // allocator's fast bins, freeing them all and then one large block (the engine's page
    // cache, at close) makes the allocator sort through every one of them again; without
    // fast bins each is merged as it is freed. Measured on 32,766 employees: a sixth of the
    // whole run.
    mallopt(M_MXFAST, 0);
    useLargePages();
    // Demo photos are drawn and encoded with QtGui; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessaline-db"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates and fills Tessaline databases.\n\n"
                       "Commands:\n"
                       "  init [--force]    create the tables and the \"Admin\" account\n"
                       "  upgrade           bring a database made by an earlier version up to\n"
                       "                    this one, keeping every row\n"
                       "  demo              fill a sample organisation into an initialised "
                       "database\n"
                       "  export FILE [--force]\n"
                       "                    write every employee to FILE (.xls or .xlsx); an\n"
                       "                    existing FILE is replaced only with --force, and\n"
                       "                    never the database or the program's own files\n"
                       "  backup FILE [--force]\n"
                       "                    write a backup of the database to FILE\n"
                       "  restore FILE [--force]\n"
                       "                    replace the database's data by the backup FILE;\n"
                       "                    refused while the program runs here unless --force\n"
                       "  move --to-driver postgresql --to-server S --to-database D --to-user U\n"
                       "       [--to-password P] [--switch]\n"
                       "                    copy the embedded database into a freshly\n"
                       "                    initialised PostgreSQL database and compare it;\n"
                       "                    --switch then makes config.txt and tessaline.ini\n"
                       "                    name the server (the target's password is\n"
                       "                    --to-password, else the password sources below)\n"
                       "  import FILE [--dry-run] [--create-departments]\n"
                       "                    add the employees of FILE (.xlsx, .xls or .csv) in\n"
                       "                    one transaction, only when no row is refused;\n"
                       "                    --dry-run only checks; departments the file names\n"
                       "                    that do not exist are created with\n"
                       "                    --create-departments\n\n"
                       "The database password is taken from --password or --password-stdin (the\n"
                       "first line of standard input), else from the environment variable\n"
                       "%1, else from config.txt. --password is visible\n"
                       "to every local user in the process list: prefer the other ways.\n\n"
                       "Exit status: 0 on success, 1 when the command fails, %2 for a usage error\n"
                       "(unknown option or command, missing or extra argument).")
            .arg(QLatin1String(kPasswordVariable))
            .arg(kUsageError));
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption driverOpt(QStringLiteral("driver"),
        QStringLiteral("sqlite or postgresql (default: tessaline.ini)"), QStringLiteral("name"));
    const QCommandLineOption serverOpt(QStringLiteral("server"),
        QStringLiteral("server, host or host,port (default: config.txt)"),
        QStringLiteral("server"));
    const QCommandLineOption dbOpt(QStringLiteral("database"),
        QStringLiteral("database name, or the SQLite file (default: config.txt)"),
        QStringLiteral("name"));
    const QCommandLineOption userOpt(QStringLiteral("user"),
        QStringLiteral("user id (default: config.txt)"), QStringLiteral("id"));
    const QCommandLineOption pwdOpt(QStringLiteral("password"),
        QStringLiteral("password (visible in the process list; default: %1, then "
                       "config.txt)")
            .arg(QLatin1String(kPasswordVariable)),
        QStringLiteral("password"));
    const QCommandLineOption pwdStdinOpt(QStringLiteral("password-stdin"),
        QStringLiteral("read the password from the first line of standard input"));
    const QCommandLineOption dirOpt(QStringLiteral("dir"),
        QStringLiteral("folder of config.txt and tessaline.ini "
                       "(default: the program's folder)"),
        QStringLiteral("folder"));
    const QCommandLineOption forceOpt(QStringLiteral("force"),
        QStringLiteral("init: drop and recreate existing tables; export, backup: replace an "
                       "existing file; restore, move: even while the program runs"));
    const QCommandLineOption pgDumpOpt(QStringLiteral("pg-dump"),
        QStringLiteral("the pg_dump program (default: pg_dump on the PATH)"),
        QStringLiteral("program"));
    const QCommandLineOption pgRestoreOpt(QStringLiteral("pg-restore"),
        QStringLiteral("the pg_restore program (default: pg_restore on the PATH)"),
        QStringLiteral("program"));
    const QCommandLineOption toDriverOpt(QStringLiteral("to-driver"),
        QStringLiteral("move: the target's driver (postgresql)"), QStringLiteral("name"));
    const QCommandLineOption toServerOpt(QStringLiteral("to-server"),
        QStringLiteral("move: the target server, host or host,port"), QStringLiteral("server"));
    const QCommandLineOption toDbOpt(QStringLiteral("to-database"),
        QStringLiteral("move: the target database"), QStringLiteral("name"));
    const QCommandLineOption toUserOpt(QStringLiteral("to-user"),
        QStringLiteral("move: the target's user id"), QStringLiteral("id"));
    const QCommandLineOption toPwdOpt(QStringLiteral("to-password"),
        QStringLiteral("move: the target's password (visible in the process list)"),
        QStringLiteral("password"));
    const QCommandLineOption switchOpt(QStringLiteral("switch"),
        QStringLiteral("move: afterwards write config.txt and tessaline.ini for the target"));
    const QCommandLineOption dryRunOpt(
        QStringLiteral("dry-run"), QStringLiteral("import: check the file, write nothing"));
    const QCommandLineOption createDepsOpt(QStringLiteral("create-departments"),
        QStringLiteral("import: create the departments the file names that do not exist"));
    parser.addOptions({ driverOpt, serverOpt, dbOpt, userOpt, pwdOpt, pwdStdinOpt, dirOpt, forceOpt,
        pgDumpOpt, pgRestoreOpt, toDriverOpt, toServerOpt, toDbOpt, toUserOpt, toPwdOpt, switchOpt,
        dryRunOpt, createDepsOpt });
    parser.addPositionalArgument(QStringLiteral("command"),
        QStringLiteral("init, upgrade, demo, export FILE, backup FILE, restore FILE, move or "
                       "import FILE"));
    const auto usage = [&err](QString what) {
        if (what.endsWith(QLatin1Char('.')))
            what.chop(1);
        err << "tessaline-db: " << what << "; see --help\n";
        return kUsageError;
    };
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    if (parser.isSet(helpOpt) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command.isEmpty())
        return usage(QStringLiteral("no command given (init, upgrade, demo, export FILE, backup "
                                    "FILE, restore FILE, move or import FILE)"));

    try {
        Options o;
        o.programDir = parser.isSet(dirOpt) ? QDir(parser.value(dirOpt)).absolutePath()
                                            : QCoreApplication::applicationDirPath();
        Settings settings(o.programDir);
        o.backend = settings.backend();
        if (parser.isSet(driverOpt) && !backendFromName(parser.value(driverOpt), &o.backend))
            return usage(QStringLiteral("unknown driver %1 (sqlite or postgresql)")
                             .arg(parser.value(driverOpt)));
        QFile in;
        if (parser.isSet(pwdStdinOpt))
            in.open(stdin, QIODevice::ReadOnly);
        PasswordSources passwords;
        passwords.optionSet = parser.isSet(pwdOpt);
        passwords.option = parser.value(pwdOpt);
        passwords.fromStdin = parser.isSet(pwdStdinOpt);
        passwords.stdinDevice = &in;
        passwords.variableSet = qEnvironmentVariableIsSet(kPasswordVariable);
        passwords.variable = qEnvironmentVariable(kPasswordVariable);
        ConfigFile::LoadConnSettings(o.programDir, &o.settings);
        if (parser.isSet(serverOpt))
            o.settings.server = parser.value(serverOpt);
        if (parser.isSet(dbOpt))
            o.settings.database = parser.value(dbOpt);
        if (parser.isSet(userOpt))
            o.settings.userId = parser.value(userOpt);
        passwords.configFile = o.settings.password;
        QString why;
        if (!resolvePassword(passwords, &o.settings.password, &why))
            return usage(why);

        if (command == QLatin1String("init") && args.size() == 1) {
            // The settings file holds the initial password the login window names; write
            // its defaults beside the program the first time.
            settings.writeDefaults();
            return init(o, parser.isSet(forceOpt), out);
        }
        if (command == QLatin1String("upgrade") && args.size() == 1)
            return upgrade(o, out);
        if (command == QLatin1String("demo") && args.size() == 1)
            return demo(o, out);
        if (command == QLatin1String("export") && args.size() == 2) {
            DbConn conn(QStringLiteral("setup"));
            conn.open(o.backend, o.settings, o.programDir);
            return runExportCommand(
                conn, args.at(1), { o.programDir, parser.isSet(forceOpt) }, out, err);
        }
        if (command == QLatin1String("import") && args.size() == 2) {
            DbConn conn(QStringLiteral("setup"));
            conn.open(o.backend, o.settings, o.programDir);
            ImportCommandOptions io;
            io.dryRun = parser.isSet(dryRunOpt);
            io.createDepartments = parser.isSet(createDepsOpt);
            // 填表人 of the imported rows: the account of whoever runs the tool.
            io.fillinPerson = qEnvironmentVariable("USER", QStringLiteral("tessaline-db"));
            return runImportCommand(conn, args.at(1), io, out, err);
        }
        BackupCommandOptions b;
        b.backend = o.backend;
        b.settings = o.settings;
        b.programDir = o.programDir;
        b.programExecutable = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(QStringLiteral("tessaline"));
        b.force = parser.isSet(forceOpt);
        if (parser.isSet(pgDumpOpt))
            b.tools.pgDump = parser.value(pgDumpOpt);
        if (parser.isSet(pgRestoreOpt))
            b.tools.pgRestore = parser.value(pgRestoreOpt);
        if (command == QLatin1String("backup") && args.size() == 2)
            return runBackupCommand(b, args.at(1), out, err);
        if (command == QLatin1String("restore") && args.size() == 2)
            return runRestoreCommand(b, args.at(1), out, err);
        if (command == QLatin1String("move") && args.size() == 1) {
            Backend to = Backend::Sqlite;
            if (!parser.isSet(toDriverOpt) || !backendFromName(parser.value(toDriverOpt), &to)
                || to != Backend::PostgreSql)
                return usage(QStringLiteral("move needs --to-driver postgresql"));
            for (const QCommandLineOption *needed : { &toServerOpt, &toDbOpt, &toUserOpt }) {
                if (!parser.isSet(*needed))
                    return usage(QStringLiteral("move needs --%1").arg(needed->names().first()));
            }
            ConnSettings target;
            target.server = parser.value(toServerOpt);
            target.database = parser.value(toDbOpt);
            target.userId = parser.value(toUserOpt);
            target.password = parser.isSet(toPwdOpt) ? parser.value(toPwdOpt) : o.settings.password;
            return runMoveCommand(b, target, parser.isSet(switchOpt), out, err);
        }
        return usage(QStringLiteral("unknown command or wrong arguments: %1")
                         .arg(args.join(QLatin1Char(' '))));
    } catch (const Error &e) {
        err << "tessaline-db: " << e.text() << "\n";
        return 1;
    }
}
