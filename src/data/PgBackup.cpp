#include "BackupEngine.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "SafeFile.h"
#include "Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {
namespace Backup {

using namespace detail;

namespace {

const QByteArray kArchiveMagic("PGDMP");
// The server backup's header has a fixed size, so that the size and checksum of the archive,
// known only at the end, are written into it in place.
constexpr int kHeaderSize = 512;

// ---- PostgreSQL server ----------------------------------------------------------------

// A libpq connection string naming the database, each value quoted, so that no setting can
// add parameters of its own (a database name holding "host=…").
QString conninfo(const ConnSettings &s)
{
    const auto quoted = [](QString v) {
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + v + QLatin1Char('\'');
    };
    const ServerAddress a = parseServerAddress(s.server);
    QStringList parts;
    parts << QStringLiteral("host=") + quoted(a.host);
    if (a.port > 0)
        parts << QStringLiteral("port=") + quoted(QString::number(a.port));
    if (!s.userId.isEmpty())
        parts << QStringLiteral("user=") + quoted(s.userId);
    parts << QStringLiteral("dbname=") + quoted(s.database);
    parts << QStringLiteral("connect_timeout='10'");
    return parts.join(QLatin1Char(' '));
}

// Starts one of the server's programs. The password travels in its environment, never on
// its command line (which every local user can read).
void startTool(
    QProcess &p, const QString &program, const QStringList &args, const QString &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    else
        env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(-1))
        throw Error(
            QStringLiteral("无法运行 %1（%2）：请安装 postgresql-client，或用选项指明它的位置")
                .arg(program, p.errorString()));
}

// Gives the program the archive of a server backup as its input: the file itself, read from
// just past our header, so that the program reads it at the speed of the disk.
void archiveAsInput(QProcess &p, const QString &file)
{
    p.setStandardInputFile(file);
    p.setChildProcessModifier([] { ::lseek(STDIN_FILENO, kHeaderSize, SEEK_SET); });
}

QString toolFailure(QProcess &p, const QString &program)
{
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("%1 意外结束 %2").arg(program, said);
    return said.isEmpty() ? QStringLiteral("%1 失败（退出码 %2）").arg(program).arg(p.exitCode())
                          : QStringLiteral("%1 失败：%2").arg(program, said);
}

ConnSettings serverSettingsOf(const DbConn &conn)
{
    const QSqlDatabase db = conn.database();
    ConnSettings s;
    s.server
        = db.port() > 0 ? QStringLiteral("%1,%2").arg(db.hostName()).arg(db.port()) : db.hostName();
    s.database = db.databaseName();
    s.userId = db.userName();
    s.password = db.password();
    return s;
}

struct Header
{
    Info info;
    qint64 size = -1; // of the archive after the header
    QByteArray sha256; // hex
};

QByteArray headerBytes(const Info &info, qint64 size, const QByteArray &sha256)
{
    QByteArray h = kHeaderMagic;
    for (const auto &p : infoPairs(info))
        h += (p.first + QLatin1Char('=') + p.second).toUtf8() + '\n';
    h += "size=" + QByteArray::number(size).rightJustified(20, '0') + '\n';
    h += "sha256=" + (sha256.isEmpty() ? QByteArray(64, '0') : sha256) + '\n';
    h += '\n';
    // Padded to its fixed size; the padding is blanks before the end mark.
    h = h.left(h.size() - 1) + QByteArray(kHeaderSize - h.size() - 1, ' ') + "\n\n";
    return h.left(kHeaderSize);
}

Header readHeader(const QString &file)
{
    const QByteArray h = readHead(file, kHeaderSize);
    if (h.startsWith(kSqliteMagic))
        throw Error(QStringLiteral("“%1”是嵌入式数据库（SQLite）的备份，不能恢复到服务器数据库；"
                                   "要把它搬到服务器上，请先恢复到嵌入式数据库，再用 move")
                        .arg(file));
    if (!h.startsWith(kHeaderMagic) || h.size() < kHeaderSize)
        throw notOurs(file);
    Header out;
    for (const QByteArray &line : h.mid(kHeaderMagic.size()).split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.isEmpty())
            continue;
        const int eq = l.indexOf('=');
        if (eq <= 0)
            continue;
        const QString name = QString::fromUtf8(l.left(eq));
        const QString value = QString::fromUtf8(l.mid(eq + 1));
        if (name == QLatin1String("size"))
            out.size = value.toLongLong();
        else if (name == QLatin1String("sha256"))
            out.sha256 = l.mid(eq + 1);
        else
            setInfoValue(out.info, name, value);
    }
    if (out.info.backend != Backend::PostgreSql)
        throw notOurs(file, QStringLiteral("记录的数据库种类不对"));
    return out;
}

Info writePg(DbConn &conn, const QString &file, const Tools &tools, const Progress &progress)
{
    const QString stage = QStringLiteral("正在导出数据库");
    const Info info = newInfo(conn);
    const ConnSettings s = serverSettingsOf(conn);
    const qint64 estimate
        = conn.scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong();
    notify(progress, stage, 0, estimate);

    SafeFile out(file, SafeFile::Mode::OwnerOnly);
    QProcess p;
    try {
        out.open();
        out.write(headerBytes(info, 0, {}));
        p.setReadChannel(QProcess::StandardOutput);
        startTool(p, tools.pgDump,
            { QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                QStringLiteral("--dbname=") + conninfo(s) },
            s.password);
        QCryptographicHash sum(QCryptographicHash::Sha256);
        qint64 size = 0;
        QByteArray first;
        for (;;) {
            const QByteArray chunk = p.readAllStandardOutput();
            if (!chunk.isEmpty()) {
                if (first.size() < kArchiveMagic.size())
                    first += chunk.left(kArchiveMagic.size());
                out.write(chunk);
                sum.addData(chunk);
                size += chunk.size();
                notify(progress, stage, qMin(size, estimate), estimate);
                continue;
            }
            if (p.state() == QProcess::NotRunning)
                break;
            p.waitForReadyRead(500);
        }
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw Error(toolFailure(p, tools.pgDump));
        if (!first.startsWith(kArchiveMagic))
            throw Error(QStringLiteral("%1 的输出不是它的存档格式").arg(tools.pgDump));
        const QByteArray header = headerBytes(info, size, sum.result().toHex());
        if (::pwrite(out.handle(), header.constData(), size_t(header.size()), 0) != header.size())
            throw out.failure(errnoText(errno));
        out.commit();
    } catch (const Error &e) {
        // A dump still running when its output cannot be kept is stopped.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(-1);
        }
        throw Error(QStringLiteral("备份没有完成：%1").arg(e.text()), e.code());
    }
    notify(progress, stage, estimate, estimate);
    return info;
}

// The tables `pg_restore --list` finds in the archive at `offset` of `file`.
QStringList archiveTables(const QString &file, const Tools &tools)
{
    QProcess p;
    archiveAsInput(p, file);
    startTool(p, tools.pgRestore, { QStringLiteral("--list") }, QString());
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(
            QStringLiteral("备份文件“%1”不能使用：%2").arg(file, toolFailure(p, tools.pgRestore)));
    QStringList tables;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // "215; 1259 16390 TABLE public departments postgres"
        if (line.startsWith(';'))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        const int at = int(words.indexOf("TABLE"));
        if (at > 0 && at + 2 < words.size() && words.at(at + 1) != "DATA")
            tables << QString::fromUtf8(words.at(at + 2)).toLower();
    }
    return tables;
}

Info checkPg(const QString &file, const Tools &tools, const Progress &progress)
{
    requireRegularFile(file);
    const Header h = readHeader(file);
    refuseNewer(file, h.info);
    const qint64 fileSize = QFileInfo(file).size();
    if (h.size < 0 || fileSize != kHeaderSize + h.size)
        throw Error(QStringLiteral("备份文件“%1”不完整（长度不对，可能被截断）").arg(file));
    // The whole archive against the checksum written with it.
    const QString stage = QStringLiteral("正在检查备份文件");
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(kHeaderSize))
        throw Error(QStringLiteral("无法读取备份文件“%1”：%2").arg(file, in.errorString()));
    QCryptographicHash sum(QCryptographicHash::Sha256);
    qint64 done = 0;
    QByteArray first;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty())
            throw Error(QStringLiteral("无法读取备份文件“%1”：%2").arg(file, in.errorString()));
        if (done == 0)
            first = chunk.left(kArchiveMagic.size());
        sum.addData(chunk);
        done += chunk.size();
        notify(progress, stage, done, h.size);
    }
    if (sum.result().toHex() != h.sha256 || first != kArchiveMagic)
        throw Error(QStringLiteral("备份文件“%1”已损坏（校验和不符）").arg(file));
    const QStringList tables = archiveTables(file, tools);
    QStringList missing;
    for (const TableDef &t : Schema::tables()) {
        if (!tables.contains(QString::fromLatin1(t.name).toLower()))
            missing << QLatin1String(t.name);
    }
    if (!missing.isEmpty())
        throw notOurs(
            file, QStringLiteral("缺少数据表 %1").arg(missing.join(QStringLiteral("、"))));
    return h.info;
}

// An archive of an older structure replaces only the tables it has: what a later structure
// added (the change log and its types, the recorded version) would stay, describing rows that
// are gone, and the archive's own types could not be replaced under it. Such an archive goes
// only into a database without them (a new, empty one).
void refuseLaterTables(const ConnSettings &s, const Info &info)
{
    DbConn target(QStringLiteral("restore-%1").arg(QRandomGenerator::global()->generate64()));
    target.open(Backend::PostgreSql, s, QString(), DbConn::OpenMode::AllowEmpty);
    QStringList have;
    QSqlQuery q = target.run(target.dialect().tableListQuery());
    while (q.next())
        have << q.value(0).toString().toLower();
    for (const char *later : { Schema::kChangeLogTable, Schema::kVersionTable }) {
        if (have.contains(QString::fromLatin1(later).toLower()))
            throw Error(QStringLiteral("备份文件的数据结构版本为 %1（有修改记录之前），不能恢复到"
                                       "这个数据库（结构版本 %2），数据库没有改动；请新建一个空的"
                                       "数据库，把备份恢复到那里，恢复时会把它升级到版本 %2")
                            .arg(info.schemaVersion)
                            .arg(Schema::kVersion));
    }
}

Info restorePg(
    const ConnSettings &s, const QString &file, const Tools &tools, const Progress &progress)
{
    const Info info = checkPg(file, tools, progress);
    const bool older = info.schemaVersion < Schema::kVersion;
    // An archive with the change log replaces it with its own, of its structure, which the
    // upgrade below then brings up.
    if (info.schemaVersion < Schema::kFirstWithChangeLog)
        refuseLaterTables(s, info);
    const qint64 size = QFileInfo(file).size() - kHeaderSize;
    const QString stage = QStringLiteral("正在恢复数据库");
    // The server reports no progress of its own while it loads.
    notify(progress, stage, 0, 0);
    QProcess p;
    archiveAsInput(p, file);
    // One transaction: our tables are dropped and made again from the archive, or, on any
    // error, nothing has changed.
    startTool(p, tools.pgRestore,
        { QStringLiteral("--clean"), QStringLiteral("--if-exists"),
            QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
            QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
            QStringLiteral("--no-password"), QStringLiteral("--dbname=") + conninfo(s) },
        s.password);
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(200))
        notify(progress, stage, 0, 0);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QStringLiteral("恢复没有完成，数据库没有改动：%1")
                        .arg(toolFailure(p, tools.pgRestore)));
    if (older) {
        // The register came back in an older structure: it is brought up to this program's
        // at once, so that the program can open it. Should that fail, the database is the
        // backup's, of its structure, which the program refuses with the upgrade's name.
        try {
            DbConn restored(
                QStringLiteral("restore-%1").arg(QRandomGenerator::global()->generate64()));
            restored.open(Backend::PostgreSql, s, QString(), DbConn::OpenMode::AllowEmpty);
            Schema::upgrade(restored);
        } catch (const Error &e) {
            throw Error(QStringLiteral("备份已恢复，但没有能把它从数据结构版本 %1 升级到 %2（%3）；"
                                       "请运行“tessaline-db upgrade”")
                            .arg(info.schemaVersion)
                            .arg(Schema::kVersion)
                            .arg(e.text()),
                e.code());
        }
    }
    notify(progress, stage, size, size);
    return info;
}

// A server backup is a short header of ours followed by the output of pg_dump in its custom
// format; it is restored by pg_restore in one transaction.
class PostgreSqlEngine final : public Engine
{
public:
    Info write(DbConn &conn, const QString &file, const Tools &tools,
        const Progress &progress) const override
    {
        return writePg(conn, file, tools, progress);
    }
    Info check(const QString &file, const Tools &tools) const override
    {
        return checkPg(file, tools, {});
    }
    Info restore(const Location &where, const QString &file, const Tools &tools,
        const Progress &progress) const override
    {
        return restorePg(where.settings, file, tools, progress);
    }
    ConnSettings settingsOf(const DbConn &conn) const override { return serverSettingsOf(conn); }
};

} // namespace

const Engine &postgreSqlEngine()
{
    static const PostgreSqlEngine engine;
    return engine;
}

} // namespace Backup
} // namespace tess
