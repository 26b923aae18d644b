// tessaline-db: creates a Tessaline database (tables and the "Admin" account), fills a demo
// organisation, and exports the employee register from the command line.

#include "Demo.h"
#include "ExportCommand.h"
#include "core/ConfigFile.h"
#include "core/Passwords.h"
#include "core/Settings.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Schema.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace tess;

namespace {

struct Options
{
    Backend backend = Backend::Sqlite;
    ConnSettings settings;
    QString programDir;
};

int init(const Options &o, bool force, QTextStream &out)
{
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

int main(int argc, char *argv[])
{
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
                       "  init [--force]  create the tables and the \"Admin\" account\n"
                       "  demo            fill a sample organisation into an initialised database\n"
                       "  export FILE     write every employee to FILE (.xls or .xlsx)"));
    parser.addHelpOption();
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
        QStringLiteral("password (default: config.txt)"), QStringLiteral("password"));
    const QCommandLineOption dirOpt(QStringLiteral("dir"),
        QStringLiteral("folder of config.txt and tessaline.ini "
                       "(default: the program's folder)"),
        QStringLiteral("folder"));
    const QCommandLineOption forceOpt(
        QStringLiteral("force"), QStringLiteral("init: drop and recreate existing tables"));
    parser.addOptions({ driverOpt, serverOpt, dbOpt, userOpt, pwdOpt, dirOpt, forceOpt });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("init, demo or export"));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    const QString command = args.value(0);
    if (command.isEmpty()) {
        err << "tessaline-db: no command given (init, demo or export FILE); see --help\n";
        return 2;
    }

    try {
        Options o;
        o.programDir = parser.isSet(dirOpt) ? QDir(parser.value(dirOpt)).absolutePath()
                                            : QCoreApplication::applicationDirPath();
        Settings settings(o.programDir);
        o.backend = settings.backend();
        if (parser.isSet(driverOpt) && !backendFromName(parser.value(driverOpt), &o.backend)) {
            err << "tessaline-db: unknown driver " << parser.value(driverOpt)
                << " (sqlite or postgresql)\n";
            return 2;
        }
        ConfigFile::LoadConnSettings(o.programDir, &o.settings);
        if (parser.isSet(serverOpt))
            o.settings.server = parser.value(serverOpt);
        if (parser.isSet(dbOpt))
            o.settings.database = parser.value(dbOpt);
        if (parser.isSet(userOpt))
            o.settings.userId = parser.value(userOpt);
        if (parser.isSet(pwdOpt))
            o.settings.password = parser.value(pwdOpt);

        if (command == QLatin1String("init") && args.size() == 1) {
            // The settings file holds the initial password the login window names; write
            // its defaults beside the program the first time.
            settings.writeDefaults();
            return init(o, parser.isSet(forceOpt), out);
        }
        if (command == QLatin1String("demo") && args.size() == 1)
            return demo(o, out);
        if (command == QLatin1String("export") && args.size() == 2) {
            DbConn conn(QStringLiteral("setup"));
            conn.open(o.backend, o.settings, o.programDir);
            return runExportCommand(conn, args.at(1), out, err);
        }
        err << "tessaline-db: unknown command or wrong arguments: " << args.join(QLatin1Char(' '))
            << "\n";
        return 2;
    } catch (const Error &e) {
        err << "tessaline-db: " << e.text() << "\n";
        return 1;
    }
}
