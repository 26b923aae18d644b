#include "Backup.h"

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

namespace {

const char kInfoTable[] = "TessalineBackup";
const QByteArray kSqliteMagic("SQLite format 3", 16); // with its NUL
const QByteArray kHeaderMagic("TESSALINE-BACKUP\n");
const QByteArray kArchiveMagic("PGDMP");
// The server backup's header has a fixed size, so that the size and checksum of the archive,
// known only at the end, are written into it in place.
constexpr int kHeaderSize = 512;
constexpr qint64 kChunk = 1 << 20;

void notify(const Progress &progress, const QString &stage, qint64 done, qint64 total)
{
    if (progress)
        progress(stage, done, total);
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// A plain connection to one SQLite file, removed again when it goes; for files that are not
// the program's database (a backup, a file being built).
class RawSqlite
{
public:
    RawSqlite(const QString &path, bool readOnly)
        : m_name(QStringLiteral("backup-%1").arg(QRandomGenerator::global()->generate64()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly
                ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000")
                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            throw DbError::fromSql(db.lastError());
    }
    ~RawSqlite()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    RawSqlite(const RawSqlite &) = delete;
    RawSqlite &operator=(const RawSqlite &) = delete;

    QSqlQuery run(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError::fromSql(q.lastError());
        for (const QVariant &p : params)
            q.addBindValue(p);
        if (!q.exec())
            throw DbError::fromSql(q.lastError());
        return q;
    }
    QStringList column(const QString &sql)
    {
        QSqlQuery q = run(sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        if (q.lastError().isValid())
            throw DbError::fromSql(q.lastError());
        return out;
    }

private:
    QString m_name;
};

QByteArray readHead(const QString &file, qint64 size)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取备份文件“%1”：%2").arg(file, f.errorString()));
    return f.read(size);
}

void requireRegularFile(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.exists())
        throw Error(QStringLiteral("备份文件“%1”不存在").arg(file));
    if (!fi.isFile())
        throw Error(QStringLiteral("“%1”不是普通文件，不能作为备份文件").arg(file));
}

Error notOurs(const QString &file, const QString &why = {})
{
    return Error(why.isEmpty() ? QStringLiteral("“%1”不是本程序的备份文件").arg(file)
                               : QStringLiteral("“%1”不是本程序的备份文件：%2").arg(file, why));
}

void refuseNewer(const QString &file, const Info &info)
{
    if (info.schemaVersion > Schema::kVersion)
        throw Error(QStringLiteral("备份文件“%1”由较新的程序（版本 %2，数据结构版本 %3）写成，"
                                   "本程序（数据结构版本 %4）不能恢复它；请先升级程序")
                        .arg(file, info.programVersion)
                        .arg(info.schemaVersion)
                        .arg(Schema::kVersion));
    if (info.schemaVersion < 1)
        throw notOurs(file, QStringLiteral("没有记录数据结构版本"));
}

QList<QPair<QString, QString>> infoPairs(const Info &info)
{
    return {
        { QStringLiteral("format"), QStringLiteral("1") },
        { QStringLiteral("backend"), backendName(info.backend) },
        { QStringLiteral("program"), info.programVersion },
        { QStringLiteral("schema"), QString::number(info.schemaVersion) },
        { QStringLiteral("written"), info.written.toString(Qt::ISODate) },
    };
}

void setInfoValue(Info &info, const QString &name, const QString &value)
{
    if (name == QLatin1String("backend"))
        backendFromName(value, &info.backend);
    else if (name == QLatin1String("program"))
        info.programVersion = value;
    else if (name == QLatin1String("schema"))
        info.schemaVersion = value.toInt();
    else if (name == QLatin1String("written"))
        info.written = QDateTime::fromString(value, Qt::ISODate);
}

Info newInfo(DbConn &conn)
{
    Info info;
    info.backend = conn.backend();
    info.programVersion = programVersion();
    info.schemaVersion = Schema::version(conn);
    info.written = QDateTime::currentDateTimeUtc();
    return info;
}

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        throw Error(
            QStringLiteral("无法写入文件“%1”：%2").arg(path, errnoText(err)), QString::number(err));
    }
    ::close(fd);
}

void syncFolder(const QString &path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void removeFile(const QString &path)
{
    ::unlink(QFile::encodeName(path).constData());
}

// Removes a SQLite file being built and the journal the engine may have left beside it.
void removeBuilt(const QString &path)
{
    removeFile(path);
    removeFile(path + QStringLiteral("-journal"));
}

// ---- embedded database ----------------------------------------------------------------

Info writeSqlite(DbConn &conn, const QString &file, const Progress &progress)
{
    const QString stage = QStringLiteral("正在复制数据库");
    notify(progress, stage, 0, 0);
    const Info info = newInfo(conn);
    SafeFile out(file, SafeFile::Mode::OwnerOnly);
    out.open();
    const QString temp = out.temporaryPath();
    try {
        // VACUUM INTO reads one consistent state of the database, whatever other connections
        // write meanwhile, and fills the empty temporary file.
        conn.exec(QStringLiteral("VACUUM INTO ?"), { temp });
        out.adoptWritten();
        {
            RawSqlite copy(temp, false);
            copy.run(QStringLiteral("CREATE TABLE %1 (Name TEXT PRIMARY KEY, Value TEXT)")
                         .arg(QLatin1String(kInfoTable)));
            for (const auto &p : infoPairs(info))
                copy.run(QStringLiteral("INSERT INTO %1 (Name, Value) VALUES (?, ?)")
                             .arg(QLatin1String(kInfoTable)),
                    { p.first, p.second });
        }
        out.commit();
    } catch (const Error &e) {
        removeFile(temp + QStringLiteral("-journal"));
        throw Error(QStringLiteral("备份没有完成：%1").arg(e.text()), e.code());
    }
    notify(progress, stage, 1, 1);
    return info;
}

Info checkSqlite(const QString &file)
{
    requireRegularFile(file);
    const QByteArray head = readHead(file, 100);
    if (head.startsWith(kHeaderMagic))
        throw Error(QStringLiteral("“%1”是服务器数据库（PostgreSQL）的备份，不能恢复到嵌入式数据库")
                        .arg(file));
    if (!head.startsWith(kSqliteMagic))
        throw notOurs(file, QStringLiteral("这不是一个数据库文件"));
    Info info;
    try {
        RawSqlite b(file, true);
        const QStringList problems = b.column(QStringLiteral("PRAGMA integrity_check"));
        if (problems != QStringList { QStringLiteral("ok") })
            throw Error(QStringLiteral("备份文件“%1”已损坏：%2")
                            .arg(file, problems.mid(0, 5).join(QStringLiteral("；"))));
        QStringList have;
        for (const QString &t :
            b.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            have << t.toLower();
        if (!have.contains(QString::fromLatin1(kInfoTable).toLower()))
            throw notOurs(file, QStringLiteral("没有备份记录"));
        QStringList missing;
        for (const TableDef &t : Schema::tables()) {
            if (!have.contains(QString::fromLatin1(t.name).toLower()))
                missing << QLatin1String(t.name);
        }
        if (!missing.isEmpty())
            throw notOurs(
                file, QStringLiteral("缺少数据表 %1").arg(missing.join(QStringLiteral("、"))));
        QSqlQuery q
            = b.run(QStringLiteral("SELECT Name, Value FROM %1").arg(QLatin1String(kInfoTable)));
        while (q.next())
            setInfoValue(info, q.value(0).toString(), q.value(1).toString());
    } catch (const DbError &e) {
        throw Error(QStringLiteral("备份文件“%1”不能使用：%2").arg(file, e.text()), e.code());
    }
    if (info.backend != Backend::Sqlite)
        throw notOurs(file, QStringLiteral("记录的数据库种类不对"));
    refuseNewer(file, info);
    return info;
}

// A copy of `from` at `to` (a new owner-only file), byte for byte, flushed to the disk.
void copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取文件“%1”：%2").arg(from, in.errorString()));
    SafeFile out(to, SafeFile::Mode::OwnerOnly);
    out.open();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw Error(QStringLiteral("无法读取文件“%1”：%2").arg(from, in.errorString()));
        out.write(chunk);
    }
    out.commit();
}

// Brings the rebuilt embedded database at `path` up to this program's structure.
void upgradeBuilt(const QString &path)
{
    DbConn built(QStringLiteral("restore-%1").arg(QRandomGenerator::global()->generate64()));
    built.open(Backend::Sqlite, ConnSettings { QString(), path, QString(), QString() }, QString(),
        DbConn::OpenMode::AllowEmpty);
    Schema::upgrade(built);
    built.close();
}

Info restoreSqlite(const QString &databaseFile, const QString &file, const Progress &progress)
{
    // A database reached through a link is replaced where the link points; the link stays.
    const QString canonical = QFileInfo(databaseFile).canonicalFilePath();
    const QString target = canonical.isEmpty() ? databaseFile : canonical;
    const QString checking = QStringLiteral("正在检查备份文件");
    notify(progress, checking, 0, 0);
    const Info info = checkSqlite(file);
    if (!QFileInfo(target).isFile())
        throw Error(QStringLiteral("数据库文件不存在：%1").arg(target));
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        throw Error(QStringLiteral("不能用数据库文件本身恢复它"));
    for (const char *suffix : { "-journal", "-wal" }) {
        if (QFileInfo::exists(target + QLatin1String(suffix)))
            throw Error(QStringLiteral("数据库文件“%1”正在使用或上次没有正常关闭（有 %2 文件），"
                                       "没有恢复；请关闭使用它的程序后再试")
                            .arg(target, QLatin1String(suffix)));
    }

    const QString building = QStringLiteral("正在恢复数据库");
    notify(progress, building, 0, 0);
    const QString temp = QStringLiteral("%1.restore-%2")
                             .arg(target)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    createOwnerOnlyFile(temp);
    try {
        {
            RawSqlite from(file, true);
            from.run(QStringLiteral("VACUUM INTO ?"), { temp });
        }
        {
            RawSqlite built(temp, false);
            built.run(QStringLiteral("DROP TABLE %1").arg(QLatin1String(kInfoTable)));
            const QStringList problems = built.column(QStringLiteral("PRAGMA quick_check"));
            if (problems != QStringList { QStringLiteral("ok") })
                throw Error(QStringLiteral("恢复出的数据库没有通过检查：%1")
                                .arg(problems.join(QStringLiteral("；"))));
        }
        // A backup of an older structure comes back in the one this program uses, before it
        // takes the database's place.
        upgradeBuilt(temp);
        syncFile(temp);

        // No writer of the old file is half-way through a change while it is swapped.
        RawSqlite live(target, false);
        try {
            live.run(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError &e) {
            throw Error(QStringLiteral("数据库文件“%1”正被另一个程序修改，没有恢复：%2")
                            .arg(target, e.text()),
                e.code());
        }
        const QString before = beforeRestoreName(target);
        removeFile(before);
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(before).constData())
            != 0)
            copyFile(target, before); // a file system without hard links
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData())
            != 0) {
            const int err = errno;
            throw Error(QStringLiteral("无法替换数据库文件“%1”：%2").arg(target, errnoText(err)),
                QString::number(err));
        }
        syncFolder(target);
        live.run(QStringLiteral("ROLLBACK"));
    } catch (const DbError &e) {
        removeBuilt(temp);
        throw Error(QStringLiteral("恢复没有完成，数据库没有改动：%1").arg(e.text()), e.code());
    } catch (const Error &e) {
        removeBuilt(temp);
        throw Error(QStringLiteral("恢复没有完成，数据库没有改动：%1").arg(e.text()), e.code());
    }
    notify(progress, building, 1, 1);
    return info;
}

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

ConnSettings settingsOf(const DbConn &conn)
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
    const ConnSettings s = settingsOf(conn);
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

// ---- move ----------------------------------------------------------------------------

// One value in a form that reads the same from either engine: a tag, then the bytes.
QByteArray canonical(const ColumnDef &c, const QVariant &v, const Dialect &d)
{
    if (v.isNull())
        return QByteArrayLiteral("N");
    switch (c.kind) {
    case ColumnDef::Blob:
        return 'B' + v.toByteArray();
    case ColumnDef::Float:
    case ColumnDef::SmallInt: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (ok)
            return 'F' + QByteArray::number(x, 'g', 17);
        break;
    }
    case ColumnDef::Date: {
        const QDate date = d.readDate(v);
        if (date.isValid())
            return 'D' + date.toString(Qt::ISODate).toLatin1();
        break;
    }
    default:
        break;
    }
    return 'T' + v.toString().toUtf8();
}

// The value to bind on the target for a value read from the source. A value that does not
// suit its column is passed as it is, for the server to refuse.
QVariant targetValue(const ColumnDef &c, const QVariant &v, const Dialect &from, const Dialect &to)
{
    if (v.isNull())
        return QVariant();
    switch (c.kind) {
    case ColumnDef::Blob:
        return v.toByteArray();
    case ColumnDef::Float: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        return ok ? QVariant(x) : QVariant(v.toString());
    }
    case ColumnDef::SmallInt: {
        bool ok = false;
        const int x = v.toInt(&ok);
        return ok ? QVariant(x) : QVariant(v.toString());
    }
    case ColumnDef::Date: {
        const QDate date = from.readDate(v);
        return date.isValid() ? to.dateValue(date) : QVariant(v.toString());
    }
    default:
        return v.toString();
    }
}

QString columnList(const TableDef &t)
{
    QStringList names;
    for (const ColumnDef &c : t.columns)
        names << QLatin1String(c.name);
    return names.join(QStringLiteral(", "));
}

class RowSums
{
public:
    void add(const TableDef &t, const QSqlQuery &q, const Dialect &d)
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (int i = 0; i < t.columns.size(); ++i) {
            const QByteArray v = canonical(t.columns.at(i), q.value(i), d);
            const qint64 n = v.size();
            h.addData(QByteArrayView(reinterpret_cast<const char *>(&n), sizeof n));
            h.addData(v);
        }
        m_rows << h.result();
    }
    qint64 count() const { return m_rows.size(); }
    // The rows' sums in order, summed again: the same rows in any order give the same sum.
    QByteArray total()
    {
        std::sort(m_rows.begin(), m_rows.end());
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QByteArray &r : m_rows)
            h.addData(r);
        return h.result();
    }

private:
    QVector<QByteArray> m_rows;
};

RowSums readSums(DbConn &conn, const TableDef &t)
{
    RowSums sums;
    QSqlQuery q
        = conn.run(QStringLiteral("SELECT %1 FROM %2").arg(columnList(t), QLatin1String(t.name)));
    while (q.next())
        sums.add(t, q, conn.dialect());
    if (q.lastError().isValid())
        throw DbError::fromSql(q.lastError());
    return sums;
}

// Whether `target` holds nothing but what `init` writes.
void requireEmptyTarget(DbConn &target)
{
    try {
        Schema::verify(target);
    } catch (const DbError &e) {
        throw Error(
            QStringLiteral("目标数据库还没有初始化（%1）；请先对它运行 init").arg(e.text()));
    }
    QStringList holding;
    for (const TableDef &t : Schema::tables()) {
        const QString name = QLatin1String(t.name);
        if (name == QLatin1String("Users")) {
            const qint64 others = target
                                      .scalar(QStringLiteral("SELECT COUNT(*) FROM Users "
                                                             "WHERE UserName <> ?"),
                                          { QStringLiteral("Admin") })
                                      .toLongLong();
            if (others > 0)
                holding << name;
            continue;
        }
        if (target.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)).toLongLong() > 0)
            holding << name;
    }
    // init writes the structure version and no entry; entries are another register's history.
    const QString log = QLatin1String(Schema::kChangeLogTable);
    if (target.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(log)).toLongLong() > 0)
        holding << log;
    if (!holding.isEmpty())
        throw Error(QStringLiteral("目标数据库中已有数据（%1），没有搬迁；只能搬到一个刚初始化的"
                                   "空数据库")
                        .arg(holding.join(QStringLiteral("、"))));
}

// Copies the rows of `t`. `numbered`: the table's key is numbered by the database (the
// change log); its numbers are kept, and the rows go across in their order.
void copyTable(DbConn &source, DbConn &target, const TableDef &t, RowSums &sums, qint64 &done,
    qint64 total, const Progress &progress, bool numbered = false)
{
    const QString stage = QStringLiteral("正在搬迁数据");
    const int columns = int(t.columns.size());
    // Many rows a statement; a batch also ends once its pictures make it large.
    const int batchRows = qMax(1, qMin(500, 30000 / columns));
    constexpr qint64 kBatchBytes = 16 << 20;
    const QString one = QLatin1Char('(')
        + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString insertHead
        = QStringLiteral("INSERT INTO %1 (%2)%3 VALUES ")
              .arg(QLatin1String(t.name), columnList(t),
                  numbered ? target.dialect().explicitSerialValues() : QString());
    const QString key = QLatin1String(Schema::keyColumn(t).name);
    QSqlQuery q = source.run(QStringLiteral("SELECT %1 FROM %2%3")
                                 .arg(columnList(t), QLatin1String(t.name),
                                     numbered ? QStringLiteral(" ORDER BY ") + key : QString()));
    QVariantList params;
    int rows = 0;
    qint64 bytes = 0;
    const auto flush = [&] {
        if (rows == 0)
            return;
        QStringList values(rows, one);
        target.exec(insertHead + values.join(QStringLiteral(", ")), params);
        done += rows;
        params.clear();
        rows = 0;
        bytes = 0;
        notify(progress, stage, done, total);
    };
    while (q.next()) {
        sums.add(t, q, source.dialect());
        for (int i = 0; i < columns; ++i) {
            const QVariant v
                = targetValue(t.columns.at(i), q.value(i), source.dialect(), target.dialect());
            if (t.columns.at(i).kind == ColumnDef::Blob)
                bytes += v.toByteArray().size();
            params << v;
        }
        if (++rows >= batchRows || bytes >= kBatchBytes)
            flush();
    }
    if (q.lastError().isValid())
        throw DbError::fromSql(q.lastError());
    flush();
    if (numbered && sums.count() > 0) {
        // New rows on the target are numbered on from the copied ones.
        const qint64 largest
            = source
                  .scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, QLatin1String(t.name)))
                  .toLongLong();
        const QString next
            = target.dialect().continueSerialAfter(QLatin1String(t.name), key, largest);
        if (!next.isEmpty())
            target.exec(next);
    }
}

} // namespace

QString programVersion()
{
    return QStringLiteral(TESSALINE_VERSION);
}

Location locationOf(Backend backend, const ConnSettings &settings, const QString &programDir)
{
    Location l;
    l.backend = backend;
    l.settings = settings;
    if (backend == Backend::Sqlite && !settings.database.isEmpty())
        l.settings.database = QDir(programDir).absoluteFilePath(settings.database);
    return l;
}

Location locationOf(const DbConn &conn)
{
    Location l;
    l.backend = conn.backend();
    if (l.backend == Backend::Sqlite)
        l.settings.database = QFileInfo(conn.database().databaseName()).absoluteFilePath();
    else
        l.settings = settingsOf(conn);
    return l;
}

QString beforeRestoreName(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".before-restore");
}

Info write(DbConn &conn, const QString &file, const Tools &tools, const Progress &progress)
{
    if (conn.backend() == Backend::Sqlite)
        return writeSqlite(conn, file, progress);
    return writePg(conn, file, tools, progress);
}

Info check(const QString &file, Backend backend, const Tools &tools)
{
    if (backend == Backend::Sqlite)
        return checkSqlite(file);
    return checkPg(file, tools, {});
}

Info restore(
    const Location &where, const QString &file, const Tools &tools, const Progress &progress)
{
    if (where.backend == Backend::Sqlite)
        return restoreSqlite(where.settings.database, file, progress);
    return restorePg(where.settings, file, tools, progress);
}

QString dailyCopy(DbConn &conn, int keep, const QDate &today)
{
    if (keep <= 0 || conn.backend() != Backend::Sqlite)
        return QString();
    const QFileInfo db(conn.database().databaseName());
    const QDir dir = db.absoluteDir();
    const QString prefix = db.fileName() + QLatin1Char('.');
    const QString suffix = QStringLiteral(".bak");
    const QString name = prefix + today.toString(Qt::ISODate) + suffix;
    QString written;
    if (!dir.exists(name)) {
        try {
            write(conn, dir.filePath(name));
        } catch (const Error &e) {
            throw Error(QStringLiteral("今天的自动备份没有完成：%1").arg(e.text()), e.code());
        }
        written = dir.filePath(name);
    }
    // The newest copies stay; the names sort as their dates do.
    QStringList copies;
    const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (const QString &f : dir.entryList({ prefix + QStringLiteral("*") + suffix }, QDir::Files)) {
        const QString middle = f.mid(prefix.size(), f.size() - prefix.size() - suffix.size());
        if (dated.match(middle).hasMatch())
            copies << f;
    }
    std::sort(copies.begin(), copies.end(), std::greater<QString>());
    for (int i = keep; i < copies.size(); ++i)
        removeFile(dir.filePath(copies.at(i)));
    return written;
}

QVector<TableCopy> move(DbConn &source, DbConn &target, const Progress &progress)
{
    if (source.backend() != Backend::Sqlite)
        throw Error(QStringLiteral("只能从嵌入式数据库（SQLite）搬迁"));
    if (target.backend() != Backend::PostgreSql)
        throw Error(QStringLiteral("只能搬迁到 PostgreSQL 服务器"));
    // The move only reads the source: a file of an older structure is upgraded first, by
    // the administrator, rather than changed here.
    try {
        Schema::verify(source);
    } catch (const Error &e) {
        throw Error(QStringLiteral("源数据库不能搬迁：%1").arg(e.text()), e.code());
    }
    requireEmptyTarget(target);

    // The register's tables, then its change log.
    QVector<const TableDef *> tables;
    for (const TableDef &t : Schema::tables())
        tables << &t;
    tables << &Schema::changeLogTable();
    const auto isLog = [](const TableDef *t) { return t == &Schema::changeLogTable(); };

    // One consistent state of the source: its rows are read in one transaction.
    Transaction reading(source);
    qint64 total = 0;
    for (const TableDef *t : tables)
        total
            += source.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t->name)))
                   .toLongLong();
    notify(progress, QStringLiteral("正在搬迁数据"), 0, total);

    Transaction writing(target);
    // The account that init made gives way to the source's accounts. It goes as part of the
    // copy, unlogged: afterwards the target's log is the source's, entry for entry.
    target.exec(
        QStringLiteral("DELETE FROM Users WHERE UserName = ?"), { QStringLiteral("Admin") });

    QVector<TableCopy> result;
    qint64 done = 0;
    for (const TableDef *t : tables) {
        RowSums sums;
        copyTable(source, target, *t, sums, done, total, progress, isLog(t));
        TableCopy c;
        c.table = QLatin1String(t->name);
        c.sourceRows = sums.count();
        c.sourceSum = sums.total();
        result << c;
    }
    const QString comparing = QStringLiteral("正在核对");
    for (int i = 0; i < result.size(); ++i) {
        notify(progress, comparing, i, result.size());
        RowSums copied = readSums(target, *tables.at(i));
        result[i].targetRows = copied.count();
        result[i].targetSum = copied.total();
    }
    QStringList differ;
    for (const TableCopy &c : result) {
        if (!c.same())
            differ << QStringLiteral("%1（源 %2 行，目标 %3 行）")
                          .arg(c.table)
                          .arg(c.sourceRows)
                          .arg(c.targetRows);
    }
    if (!differ.isEmpty())
        throw Error(QStringLiteral("搬迁后的数据与原数据不一致，没有保存：%1")
                        .arg(differ.join(QStringLiteral("；"))));
    writing.commit();
    notify(progress, comparing, result.size(), result.size());
    return result;
}

} // namespace Backup
} // namespace tess
