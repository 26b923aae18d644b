#include "BackupEngine.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "LogChain.h"
#include "LogCheckpoints.h"
#include "SafeFile.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <memory>
#include <optional>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/prctl.h>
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
void startTool(QProcess &p, const QString &program, const QStringList &args,
    const QString &password, bool archiveInput = false)
{
    // The program ends with the tool: killed when the process that started it goes, however
    // that ends (a kill -9 included), so no restore or dump runs on unseen.
    const pid_t parent = ::getpid();
    p.setChildProcessModifier([parent, archiveInput] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        if (archiveInput)
            ::lseek(STDIN_FILENO, kHeaderSize, SEEK_SET);
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), password);
    else
        env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(-1))
        throw Error(QCoreApplication::translate(
            "Backup", "无法运行 %1（%2）：请安装 postgresql-client，或用选项指明它的位置")
                        .arg(program, p.errorString()));
}

// Gives the program the archive of a server backup as its input: the file itself, read from
// just past our header, so that the program reads it at the speed of the disk.
// (startTool with `archiveInput`).
void archiveAsInput(QProcess &p, const QString &file)
{
    p.setStandardInputFile(file);
}

QString toolFailure(QProcess &p, const QString &program)
{
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit)
        return QCoreApplication::translate("Backup", "%1 意外结束 %2").arg(program, said);
    return said.isEmpty() ? QCoreApplication::translate("Backup", "%1 失败（退出码 %2）")
                                .arg(program)
                                .arg(p.exitCode())
                          : QCoreApplication::translate("Backup", "%1 失败：%2").arg(program, said);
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
    if (h.size() > kHeaderSize - 1)
        throw Error(
            QCoreApplication::translate("Backup", "备份文件头超过 %1 字节").arg(kHeaderSize));
    // Padded to its fixed size; the padding is blanks before the end mark.
    h = h.left(h.size() - 1) + QByteArray(kHeaderSize - h.size() - 1, ' ') + "\n\n";
    return h.left(kHeaderSize);
}

Header readHeader(const QString &file)
{
    const QByteArray h = readHead(file, kHeaderSize);
    if (h.startsWith(kSqliteMagic))
        throw Error(QCoreApplication::translate("Backup",
            "“%1”是嵌入式数据库（SQLite）的备份，不能恢复到服务器数据库；"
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
        throw notOurs(file, QCoreApplication::translate("Backup", "记录的数据库种类不对"));
    return out;
}

Info writePg(DbConn &conn, const QString &file, const Tools &tools, const Progress &progress)
{
    const QString stage = QCoreApplication::translate("Backup", "正在导出数据库");
    // The entries of every change committed until now go into the backup on the chain; any
    // still pending (a desk's open transaction holds the log) go in as pending, and are put
    // on the chain after a restore.
    LogChain::linkPending(conn, false);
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
            throw Error(QCoreApplication::translate("Backup", "%1 的输出不是它的存档格式")
                            .arg(tools.pgDump));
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
        throw Error(
            QCoreApplication::translate("Backup", "备份没有完成：%1").arg(e.text()), e.code());
    }
    notify(progress, stage, estimate, estimate);
    return info;
}

// The tables `pg_restore --list` finds in the archive at `offset` of `file`.
QStringList archiveTables(const QString &file, const Tools &tools)
{
    QProcess p;
    archiveAsInput(p, file);
    startTool(p, tools.pgRestore, { QStringLiteral("--list") }, QString(), true);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(QCoreApplication::translate("Backup", "备份文件“%1”不能使用：%2")
                        .arg(file, toolFailure(p, tools.pgRestore)));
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
        throw Error(
            QCoreApplication::translate("Backup", "备份文件“%1”不完整（长度不对，可能被截断）")
                .arg(file));
    // The whole archive against the checksum written with it.
    const QString stage = QCoreApplication::translate("Backup", "正在检查备份文件");
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(kHeaderSize))
        throw Error(QCoreApplication::translate("Backup", "无法读取备份文件“%1”：%2")
                        .arg(file, in.errorString()));
    QCryptographicHash sum(QCryptographicHash::Sha256);
    qint64 done = 0;
    QByteArray first;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty())
            throw Error(QCoreApplication::translate("Backup", "无法读取备份文件“%1”：%2")
                            .arg(file, in.errorString()));
        if (done == 0)
            first = chunk.left(kArchiveMagic.size());
        sum.addData(chunk);
        done += chunk.size();
        notify(progress, stage, done, h.size);
    }
    if (sum.result().toHex() != h.sha256 || first != kArchiveMagic)
        throw Error(
            QCoreApplication::translate("Backup", "备份文件“%1”已损坏（校验和不符）").arg(file));
    const QStringList tables = archiveTables(file, tools);
    QStringList missing;
    for (const TableDef &t : Schema::tables()) {
        if (!tables.contains(QString::fromLatin1(t.name).toLower()))
            missing << QLatin1String(t.name);
    }
    if (!missing.isEmpty())
        throw notOurs(file,
            QCoreApplication::translate("Backup", "缺少数据表 %1")
                .arg(missing.join(QCoreApplication::translate("Backup", "、"))));
    return h.info;
}

// ---- restore: rows only ---------------------------------------------------------------

// One field of COPY's text form as its bytes; no value for \N (NULL).
std::optional<QByteArray> copyField(const QByteArray &f)
{
    if (f == "\\N")
        return std::nullopt;
    QByteArray out;
    out.reserve(f.size());
    for (int i = 0; i < f.size(); ++i) {
        const char c = f.at(i);
        if (c != '\\' || i + 1 == f.size()) {
            out += c;
            continue;
        }
        const char n = f.at(++i);
        switch (n) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        case 'x': {
            int v = 0, k = 0;
            while (k < 2 && i + 1 < f.size() && std::isxdigit(uchar(f.at(i + 1)))) {
                v = v * 16 + QByteArray(1, f.at(++i)).toInt(nullptr, 16);
                ++k;
            }
            out += k == 0 ? 'x' : char(v);
            break;
        }
        default:
            if (n >= '0' && n <= '7') {
                int v = n - '0', k = 1;
                while (k < 3 && i + 1 < f.size() && f.at(i + 1) >= '0' && f.at(i + 1) <= '7') {
                    v = v * 8 + (f.at(++i) - '0');
                    ++k;
                }
                out += char(v);
            } else {
                out += n;
            }
        }
    }
    return out;
}

// An identifier as pg_restore writes it ("public.departments", "\"Odd\""), unquoted.
QString plainName(QByteArray name)
{
    const int dot = name.lastIndexOf('.');
    if (dot >= 0 && !name.endsWith('"'))
        name = name.mid(dot + 1);
    else if (name.endsWith('"')) {
        const int open = name.lastIndexOf('"', name.size() - 2);
        name = name.mid(open + 1, name.size() - open - 2);
    }
    return QString::fromUtf8(name).trimmed();
}

// The columns of our table `table` in the database, as the program just made them.
QStringList builtColumns(DbConn &conn, const QString &table)
{
    QStringList out;
    QSqlQuery q = conn.run(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                          "WHERE table_schema = current_schema() "
                                          "AND table_name = ? ORDER BY ordinal_position"),
        { table.toLower() });
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

const ColumnDef *describedColumn(const QString &table, const QString &column)
{
    const TableDef *t = Schema::table(table);
    if (!t
        && (table.compare(QLatin1String(Schema::kChangeLogTable), Qt::CaseInsensitive) == 0
            || table.compare(QLatin1String(Schema::kPendingLogTable), Qt::CaseInsensitive) == 0))
        t = &Schema::changeLogTable(); // the pending entries have the log's content columns
    return t ? Schema::column(*t, column) : nullptr;
}

// Loads the rows of one COPY block into our table of that name: bound INSERTs of many rows a
// statement, the values as text for the server to read by the column's type (pictures as
// bytes). Nothing of the block but its values reaches the server.
class BlockLoader
{
public:
    BlockLoader(DbConn &conn, const QString &table, const QStringList &columns, bool numbered)
        : m_conn(conn)
        , m_columns(int(columns.size()))
    {
        for (const QString &c : columns) {
            const ColumnDef *d = describedColumn(table, c);
            m_blob << (d && d->kind == ColumnDef::Blob);
        }
        m_batch = qMax(1, qMin(500, 30000 / qMax(1, m_columns)));
        m_head = QStringLiteral("INSERT INTO %1 (%2)%3 VALUES ")
                     .arg(table, columns.join(QStringLiteral(", ")),
                         numbered ? conn.dialect().explicitSerialValues() : QString());
        m_one = QLatin1Char('(')
            + QStringList(m_columns, QStringLiteral("?")).join(QStringLiteral(", "))
            + QLatin1Char(')');
    }

    void add(const QByteArray &line, const QString &table)
    {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != m_columns)
            throw Error(QCoreApplication::translate(
                "Backup", "备份文件中数据表 %1 的一行有 %2 个值，应为 %3 个")
                            .arg(table)
                            .arg(fields.size())
                            .arg(m_columns));
        for (int i = 0; i < m_columns; ++i) {
            const std::optional<QByteArray> v = copyField(fields.at(i));
            if (!v) {
                m_params << QVariant();
            } else if (m_blob.at(i)) {
                if (!v->startsWith("\\x"))
                    throw Error(QCoreApplication::translate(
                        "Backup", "备份文件中数据表 %1 的照片不是十六进制形式")
                                    .arg(table));
                const QByteArray bytes = QByteArray::fromHex(v->mid(2));
                m_bytes += bytes.size();
                m_params << bytes;
            } else {
                m_params << QString::fromUtf8(*v);
            }
        }
        ++m_rows;
        ++m_total;
        if (m_rows >= m_batch || m_bytes >= (16 << 20))
            flush();
    }

    void flush()
    {
        if (m_rows == 0)
            return;
        m_conn.exec(m_head + QStringList(m_rows, m_one).join(QStringLiteral(", ")), m_params);
        m_params.clear();
        m_rows = 0;
        m_bytes = 0;
    }
    qint64 total() const { return m_total; }

private:
    DbConn &m_conn;
    int m_columns;
    QVector<bool> m_blob;
    int m_batch = 1;
    QString m_head, m_one;
    QVariantList m_params;
    int m_rows = 0;
    qint64 m_bytes = 0;
    qint64 m_total = 0;
};

// The register's tables, the change log with its entries not yet on the chain, the recorded
// version and the accounts' failed logins: what a restore replaces.
QStringList ourTables()
{
    QStringList out;
    for (const TableDef &t : Schema::tables())
        out << QLatin1String(t.name);
    out << QLatin1String(Schema::kChangeLogTable) << QLatin1String(Schema::kPendingLogTable)
        << QLatin1String(Schema::kVersionTable) << QLatin1String(Schema::kLoginFailureTable);
    return out;
}

// Removes what is in the database beside our tables once they are gone, and that the program
// does not describe: functions, procedures and aggregates, views, types (what a crafted
// backup restored by an earlier version could leave to run later). Extensions' own objects
// (citext) stay. Tables and sequences of others hold data: the restore is refused naming them
// (the caller's transaction then changes nothing). Returns what was removed.
QStringList removeForeignObjects(DbConn &conn)
{
    const QString userSchemas = QStringLiteral(
        "n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%'");
    const auto notExtension = [](const char *catalog, const char *oid) {
        return QStringLiteral("NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d "
                              "WHERE d.classid = '%1'::regclass AND d.objid = %2 "
                              "AND d.deptype = 'e')")
            .arg(QLatin1String(catalog), QLatin1String(oid));
    };
    QStringList data;
    QSqlQuery tables = conn.run(
        QStringLiteral("SELECT c.oid::regclass::text FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p', 'f', 'S') AND %1 AND %2 ORDER BY 1")
            .arg(userSchemas, notExtension("pg_class", "c.oid")));
    while (tables.next())
        data << tables.value(0).toString();
    if (!data.isEmpty())
        throw Error(QCoreApplication::translate("Backup",
            "数据库中有本程序不认识的数据表或序列（%1），没有恢复；"
            "请数据库管理员删除或移走它们后再试")
                        .arg(data.join(QCoreApplication::translate("Backup", "、"))));
    QStringList drops, removed;
    QSqlQuery views = conn.run(
        QStringLiteral("SELECT c.oid::regclass::text, c.relkind FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('v', 'm') AND %1 AND %2")
            .arg(userSchemas, notExtension("pg_class", "c.oid")));
    while (views.next()) {
        const QString name = views.value(0).toString();
        drops << QStringLiteral("DROP %1 IF EXISTS %2 CASCADE")
                     .arg(views.value(1).toString() == QLatin1String("m")
                             ? QStringLiteral("MATERIALIZED VIEW")
                             : QStringLiteral("VIEW"),
                         name);
        removed << QCoreApplication::translate("Backup", "视图 %1").arg(name);
    }
    QSqlQuery functions = conn.run(
        QStringLiteral("SELECT p.oid::regprocedure::text, p.prokind FROM pg_catalog.pg_proc p "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE %1 AND %2")
            .arg(userSchemas, notExtension("pg_proc", "p.oid")));
    while (functions.next()) {
        const QString name = functions.value(0).toString();
        const QString kind = functions.value(1).toString();
        drops << QStringLiteral("DROP %1 IF EXISTS %2 CASCADE")
                     .arg(kind == QLatin1String("a")       ? QStringLiteral("AGGREGATE")
                             : kind == QLatin1String("p") ? QStringLiteral("PROCEDURE")
                                                          : QStringLiteral("FUNCTION"),
                         name);
        removed << QCoreApplication::translate("Backup", "函数 %1").arg(name);
    }
    QSqlQuery types = conn.run(
        QStringLiteral("SELECT t.oid::regtype::text FROM pg_catalog.pg_type t "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace "
                       "WHERE t.typtype IN ('c', 'd', 'e', 'r', 'm') AND %1 AND %2 "
                       "AND (t.typrelid = 0 OR (SELECT c.relkind FROM pg_catalog.pg_class c "
                       "WHERE c.oid = t.typrelid) = 'c')")
            .arg(userSchemas, notExtension("pg_type", "t.oid")));
    while (types.next()) {
        const QString name = types.value(0).toString();
        drops << QStringLiteral("DROP TYPE IF EXISTS %1 CASCADE").arg(name);
        removed << QCoreApplication::translate("Backup", "类型 %1").arg(name);
    }
    for (const QString &d : drops)
        conn.exec(d);
    return removed;
}

// Runs `pg_restore` over the archive to write its rows as COPY text (it connects to nothing),
// and hands each line to `line`.
void readArchiveRows(const QString &file, const Tools &tools,
    const std::function<void(const QByteArray &)> &line, const Progress &progress,
    const QString &stage, qint64 size)
{
    QProcess p;
    archiveAsInput(p, file);
    p.setReadChannel(QProcess::StandardOutput);
    startTool(p, tools.pgRestore, { QStringLiteral("--data-only"), QStringLiteral("--file=-") },
        QString(), true);
    QByteArray pending;
    qint64 read = 0;
    try {
        for (;;) {
            const QByteArray chunk = p.readAllStandardOutput();
            if (!chunk.isEmpty()) {
                pending += chunk;
                read += chunk.size();
                qsizetype start = 0;
                for (;;) {
                    const qsizetype end = pending.indexOf('\n', start);
                    if (end < 0)
                        break;
                    line(pending.mid(start, end - start));
                    start = end + 1;
                }
                pending.remove(0, start);
                notify(progress, stage, qMin(read, size), size);
                continue;
            }
            if (p.state() == QProcess::NotRunning)
                break;
            p.waitForReadyRead(500);
        }
    } catch (...) {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(-1);
        }
        throw;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Error(toolFailure(p, tools.pgRestore));
    if (!pending.isEmpty())
        line(pending);
}

Info restorePg(
    const ConnSettings &s, const QString &file, const Tools &tools, const Progress &progress)
{
    Info info = checkPg(file, tools, progress);
    const qint64 size = QFileInfo(file).size() - kHeaderSize;
    const QString stage = QCoreApplication::translate("Backup", "正在恢复数据库");
    notify(progress, stage, 0, size);
    DbConn target(QStringLiteral("restore-%1").arg(QRandomGenerator::global()->generate64()));
    try {
        target.open(Backend::PostgreSql, s, QString(), DbConn::OpenMode::AllowEmpty);
        // One transaction: our tables are made anew from the program's own description of the
        // backup's structure and filled with the archive's rows, or, on any error, nothing has
        // changed.
        Transaction tx(target);
        const QStringList desks = Schema::deskRoles(target);
        for (const QString &t : ourTables())
            target.exec(target.dialect().dropTable(t));
        info.removed = removeForeignObjects(target);
        for (const QString &stmt : Schema::createStatements(target, info.schemaVersion))
            target.exec(stmt);

        // Our tables of that structure (the recorded version is the program's own) and their
        // columns, as the program made them.
        QHash<QString, QPair<QString, QStringList>> ours; // lower case → name, columns
        for (const QString &t : ourTables()) {
            const QStringList c = builtColumns(target, t);
            if (!c.isEmpty() && t != QLatin1String(Schema::kVersionTable))
                ours.insert(t.toLower(), { t, c });
        }
        QSet<QString> loaded;
        std::unique_ptr<BlockLoader> block;
        bool skipping = false;
        QString table;
        const QRegularExpression copyHead(QStringLiteral("^COPY (\\S+) \\((.*)\\) FROM stdin;$"));
        const auto onLine = [&](const QByteArray &line) {
            if (block || skipping) {
                if (line == "\\.") {
                    if (block)
                        block->flush();
                    block.reset();
                    skipping = false;
                } else if (block) {
                    block->add(line, table);
                }
                return;
            }
            if (!line.startsWith("COPY "))
                return; // settings and comments of the script: nothing of them runs
            const QRegularExpressionMatch m = copyHead.match(QString::fromUtf8(line));
            if (!m.hasMatch())
                throw Error(QCoreApplication::translate("Backup", "备份文件中有看不懂的数据段：%1")
                                .arg(QString::fromUtf8(line.left(200))));
            const QString key = plainName(m.captured(1).toUtf8()).toLower();
            if (!ours.contains(key)) {
                skipping = true; // rows of no table of ours are read past
                return;
            }
            const auto &[name, columns] = ours.value(key);
            QStringList given;
            for (const QString &c : m.captured(2).split(QLatin1Char(',')))
                given << plainName(c.trimmed().toUtf8()).toLower();
            QStringList missing, extra;
            for (const QString &c : columns) {
                if (!given.contains(c))
                    missing << c;
            }
            for (const QString &c : given) {
                if (!columns.contains(c))
                    extra << c;
            }
            if (!missing.isEmpty() || !extra.isEmpty() || given.size() != columns.size()
                || loaded.contains(key)) {
                QStringList why;
                if (!missing.isEmpty())
                    why << QCoreApplication::translate("Backup", "缺少列 %1")
                               .arg(missing.join(QCoreApplication::translate("Backup", "、")));
                if (!extra.isEmpty())
                    why << QCoreApplication::translate("Backup", "多出列 %1")
                               .arg(extra.join(QCoreApplication::translate("Backup", "、")));
                if (why.isEmpty())
                    why << QCoreApplication::translate("Backup", "列重复或数据重复");
                throw Error(
                    QCoreApplication::translate(
                        "Backup", "备份文件“%1”的数据结构与本程序的不一致（数据表 %2 %3）")
                        .arg(file, name, why.join(QCoreApplication::translate("Backup", "，"))));
            }
            loaded.insert(key);
            table = name;
            block = std::make_unique<BlockLoader>(target, name, given,
                key == QString::fromLatin1(Schema::kChangeLogTable).toLower()
                    || key == QString::fromLatin1(Schema::kPendingLogTable).toLower());
        };
        readArchiveRows(file, tools, onLine, progress, stage, size);
        if (block || skipping)
            throw Error(
                QCoreApplication::translate("Backup", "备份文件“%1”的数据不完整").arg(file));
        QStringList absent;
        for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
            if (!loaded.contains(it.key()))
                absent << it.value().first;
        }
        if (!absent.isEmpty())
            throw notOurs(file,
                QCoreApplication::translate("Backup", "缺少数据表 %1 的数据")
                    .arg(absent.join(QCoreApplication::translate("Backup", "、"))));
        // The change log, and its pending entries, number on after the rows they got.
        const std::pair<const char *, const char *> numbered[] {
            { Schema::kChangeLogTable, "ID" }, { Schema::kPendingLogTable, "Seq" } };
        for (const auto &[table, column] : numbered) {
            const QString name = QLatin1String(table);
            if (!ours.contains(name.toLower()))
                continue;
            const qint64 largest = target
                                       .scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                                   .arg(QLatin1String(column), name))
                                       .toLongLong();
            if (largest > 0)
                target.exec(target.dialect().continueSerialAfter(
                    name, QLatin1String(column), largest));
        }
        // A backup of an older structure comes back in the one this program uses.
        Schema::upgrade(target);
        for (const QString &desk : desks) {
            for (const QString &grant : Schema::deskRightsStatements(target, desk))
                target.exec(grant);
        }
        LogCheckpoints::recordRestore(target, file, info.written);
        tx.commit();
    } catch (const Error &e) {
        throw Error(
            QCoreApplication::translate("Backup", "恢复没有完成，数据库没有改动：%1").arg(e.text()),
            e.code());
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
