#include "BackupEngine.h"

#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "LogCheckpoints.h"
#include "SafeFile.h"
#include "Schema.h"

#include <QCoreApplication>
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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {
namespace Backup {

using namespace detail;

namespace {

const char kInfoTable[] = "TessalineBackup";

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

const char *const kCompanionSuffixes[] = { "-journal", "-wal", "-shm" };

// Removes a SQLite file being built and the journal files the engine may have left beside it.
void removeBuilt(const QString &path)
{
    removeFile(path);
    for (const char *suffix : kCompanionSuffixes)
        removeFile(path + QLatin1String(suffix));
}

// Throws unless no program has the database file `path` open. A connection keeps the
// write-ahead log and its index beside the file while it is open; the last one to close
// removes them, and a connection that finds a log left by a program that ended without
// closing takes its committed changes into the file. So a connection of our own is opened
// and closed: files that are still there afterwards belong to a connection still open.
void refuseOpenFile(const QString &path)
{
    const auto left = [&path] {
        for (const char *suffix : kCompanionSuffixes) {
            if (QFileInfo::exists(path + QLatin1String(suffix)))
                return QLatin1String(suffix);
        }
        return QLatin1String();
    };
    if (left().isEmpty())
        return;
    try {
        RawSqlite probe(path, false);
        probe.run(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const DbError &) {
        // Locked or unreadable: what is left says which.
    }
    const QLatin1String suffix = left();
    if (!suffix.isEmpty())
        throw Error(QCoreApplication::translate("Backup",
            "数据库文件“%1”正在被其他程序使用（有 %2 文件），没有恢复；"
            "请关闭使用它的程序后再试")
                        .arg(path, suffix));
}

// ---- embedded database ----------------------------------------------------------------

Info writeSqlite(DbConn &conn, const QString &file, const Progress &progress)
{
    const QString stage = QCoreApplication::translate("Backup", "正在复制数据库");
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
            // One file, whatever the mode of the database it copies.
            copy.run(QStringLiteral("PRAGMA journal_mode = DELETE"));
            copy.run(QStringLiteral("CREATE TABLE %1 (Name TEXT PRIMARY KEY, Value TEXT)")
                         .arg(QLatin1String(kInfoTable)));
            for (const auto &p : infoPairs(info))
                copy.run(QStringLiteral("INSERT INTO %1 (Name, Value) VALUES (?, ?)")
                             .arg(QLatin1String(kInfoTable)),
                    { p.first, p.second });
        }
        out.commit();
    } catch (const Error &e) {
        for (const char *suffix : kCompanionSuffixes)
            removeFile(temp + QLatin1String(suffix));
        throw Error(
            QCoreApplication::translate("Backup", "备份没有完成：%1").arg(e.text()), e.code());
    }
    notify(progress, stage, 1, 1);
    return info;
}

Info checkSqlite(const QString &file)
{
    requireRegularFile(file);
    const QByteArray head = readHead(file, 100);
    if (head.startsWith(kHeaderMagic))
        throw Error(QCoreApplication::translate(
            "Backup", "“%1”是服务器数据库（PostgreSQL）的备份，不能恢复到嵌入式数据库")
                        .arg(file));
    if (!head.startsWith(kSqliteMagic))
        throw notOurs(file, QCoreApplication::translate("Backup", "这不是一个数据库文件"));
    Info info;
    try {
        RawSqlite b(file, true);
        b.run(QStringLiteral("PRAGMA trusted_schema = OFF"));
        const QStringList problems = b.column(QStringLiteral("PRAGMA integrity_check"));
        if (problems != QStringList { QStringLiteral("ok") })
            throw Error(QCoreApplication::translate("Backup", "备份文件“%1”已损坏：%2")
                            .arg(file, problems.mid(0, 5).join(QStringLiteral("；"))));
        QStringList have;
        for (const QString &t :
            b.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            have << t.toLower();
        if (!have.contains(QString::fromLatin1(kInfoTable).toLower()))
            throw notOurs(file, QCoreApplication::translate("Backup", "没有备份记录"));
        QStringList missing;
        for (const TableDef &t : Schema::tables()) {
            if (!have.contains(QString::fromLatin1(t.name).toLower()))
                missing << QLatin1String(t.name);
        }
        if (!missing.isEmpty())
            throw notOurs(file,
                QCoreApplication::translate("Backup", "缺少数据表 %1")
                    .arg(missing.join(QCoreApplication::translate("Backup", "、"))));
        QSqlQuery q
            = b.run(QStringLiteral("SELECT Name, Value FROM %1").arg(QLatin1String(kInfoTable)));
        while (q.next())
            setInfoValue(info, q.value(0).toString(), q.value(1).toString());
    } catch (const DbError &e) {
        throw Error(
            QCoreApplication::translate("Backup", "备份文件“%1”不能使用：%2").arg(file, e.text()),
            e.code());
    }
    if (info.backend != Backend::Sqlite)
        throw notOurs(file, QCoreApplication::translate("Backup", "记录的数据库种类不对"));
    refuseNewer(file, info);
    return info;
}

// A copy of `from` at `to` (a new owner-only file), byte for byte, flushed to the disk.
void copyFile(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QCoreApplication::translate("Backup", "无法读取文件“%1”：%2")
                        .arg(from, in.errorString()));
    SafeFile out(to, SafeFile::Mode::OwnerOnly);
    out.open();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw Error(QCoreApplication::translate("Backup", "无法读取文件“%1”：%2")
                            .arg(from, in.errorString()));
        out.write(chunk);
    }
    out.commit();
}

// The columns of `table` in the database `schema` ("main" or "backup") of `db`, lower case.
QStringList columnsOf(DbConn &db, const QString &schema, const QString &table)
{
    QStringList out;
    QSqlQuery q
        = db.run(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), { table, schema });
    while (q.next())
        out << q.value(0).toString().toLower();
    return out;
}

// Why the backup's table `table` cannot give its rows to ours of the same name: it is no
// plain table (a view, a virtual table), or its columns are not ours. Empty when it can.
QString tableProblem(DbConn &db, const QString &table)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT type, sql FROM backup.sqlite_master "
                                        "WHERE lower(name) = lower(?)"),
        { table });
    if (!q.next())
        return QCoreApplication::translate("Backup", "缺少数据表 %1").arg(table);
    const QString sql = q.value(1).toString().simplified();
    if (q.value(0).toString() != QLatin1String("table")
        || !sql.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return QCoreApplication::translate("Backup", "%1 不是普通的数据表").arg(table);
    const QStringList ours = columnsOf(db, QStringLiteral("main"), table);
    const QStringList theirs = columnsOf(db, QStringLiteral("backup"), table);
    QStringList extra, missing;
    for (const QString &c : theirs) {
        if (!ours.contains(c))
            extra << c;
    }
    for (const QString &c : ours) {
        if (!theirs.contains(c))
            missing << c;
    }
    if (extra.isEmpty() && missing.isEmpty())
        return {};
    QStringList why;
    if (!missing.isEmpty())
        why << QCoreApplication::translate("Backup", "缺少列 %1")
                   .arg(missing.join(QCoreApplication::translate("Backup", "、")));
    if (!extra.isEmpty())
        why << QCoreApplication::translate("Backup", "多出列 %1")
                   .arg(extra.join(QCoreApplication::translate("Backup", "、")));
    return QCoreApplication::translate("Backup", "数据表 %1 %2")
        .arg(table, why.join(QCoreApplication::translate("Backup", "，")));
}

// Builds the database at `path` (an empty file) from the program's own description of the
// structure `version`, takes only the rows of its tables from the backup, then brings it up to
// this program's structure. Nothing of the backup's own structure comes along: no trigger,
// view, index or constraint it holds is made, and its tables are only read. Every table's
// columns are checked against ours before any row is copied.
void buildFromRows(const QString &path, const QString &backup, const Info &info)
{
    DbConn built(QStringLiteral("restore-%1").arg(QRandomGenerator::global()->generate64()));
    built.open(Backend::Sqlite, ConnSettings { QString(), path, QString(), QString() }, QString(),
        DbConn::OpenMode::AllowEmpty);
    // Expressions stored in the backup's schema may use no function with side effects, should
    // the engine evaluate one.
    built.run(QStringLiteral("PRAGMA trusted_schema = OFF"));
    built.exec(QStringLiteral("ATTACH DATABASE ? AS backup"), { backup });
    {
        Transaction tx(built);
        for (const QString &stmt : Schema::createStatements(built, info.schemaVersion))
            built.exec(stmt);
        QStringList tables;
        QSqlQuery q = built.run(QStringLiteral("SELECT name FROM main.sqlite_master "
                                               "WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        while (q.next()) {
            const QString t = q.value(0).toString();
            if (t.compare(QLatin1String(Schema::kVersionTable), Qt::CaseInsensitive) != 0)
                tables << t;
        }
        QStringList problems;
        for (const QString &t : tables) {
            const QString p = tableProblem(built, t);
            if (!p.isEmpty())
                problems << p;
        }
        if (!problems.isEmpty())
            throw Error(QCoreApplication::translate(
                "Backup", "备份文件“%1”的数据结构与本程序的不一致（%2）")
                            .arg(backup, problems.join(QStringLiteral("；"))));
        for (const QString &t : tables) {
            const QString columns
                = columnsOf(built, QStringLiteral("main"), t).join(QStringLiteral(", "));
            built.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1")
                           .arg(t, columns));
        }
        tx.commit();
    }
    built.exec(QStringLiteral("DETACH DATABASE backup"));
    // A backup of an older structure comes back in the one this program uses.
    Schema::upgrade(built);
    {
        Transaction tx(built);
        LogCheckpoints::recordRestore(built, backup, info.written);
        tx.commit();
    }
    QStringList problems;
    QSqlQuery check = built.run(QStringLiteral("PRAGMA quick_check"));
    while (check.next())
        problems << check.value(0).toString();
    if (problems != QStringList { QStringLiteral("ok") })
        throw Error(QCoreApplication::translate("Backup", "恢复出的数据库没有通过检查：%1")
                        .arg(problems.join(QStringLiteral("；"))));
    built.close();
}

const QLatin1String kRestoreMark(".restore-");

// A restore holds an exclusive lock on its temporary file (flock, beside the engine's own
// locks) while it runs: a temporary file nobody holds is left from a restore that was killed.
class HeldFile
{
public:
    explicit HeldFile(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        m_held = m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

Info restoreSqlite(const QString &databaseFile, const QString &file, const Progress &progress)
{
    // A database reached through a link is replaced where the link points; the link stays.
    const QString canonical = QFileInfo(databaseFile).canonicalFilePath();
    const QString target = canonical.isEmpty() ? databaseFile : canonical;
    const QString checking = QCoreApplication::translate("Backup", "正在检查备份文件");
    notify(progress, checking, 0, 0);
    const Info info = checkSqlite(file);
    if (!QFileInfo(target).isFile())
        throw Error(QCoreApplication::translate("Backup", "数据库文件不存在：%1").arg(target));
    if (QFileInfo(file).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        throw Error(QCoreApplication::translate("Backup", "不能用数据库文件本身恢复它"));
    refuseOpenFile(target);
    removeStaleRestoreFiles(target);

    const QString building = QCoreApplication::translate("Backup", "正在恢复数据库");
    notify(progress, building, 0, 0);
    const QString temp = QStringLiteral("%1.restore-%2")
                             .arg(target)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    createOwnerOnlyFile(temp);
    const HeldFile ownTemp(temp);
    try {
        buildFromRows(temp, file, info);
        syncFile(temp);

        // Nobody reads or writes the old file while it is swapped. Out of write-ahead logging
        // (which only a connection alone on the file can do), so that the exclusive lock
        // keeps readers out too and no log beside the file outlives it.
        RawSqlite live(target, false);
        try {
            const QStringList mode = live.column(QStringLiteral("PRAGMA journal_mode = DELETE"));
            if (mode != QStringList { QStringLiteral("delete") })
                throw DbError(QCoreApplication::translate("Backup", "另一个程序打开着它"));
            live.run(QStringLiteral("BEGIN EXCLUSIVE"));
        } catch (const DbError &e) {
            throw Error(QCoreApplication::translate(
                            "Backup", "数据库文件“%1”正被另一个程序使用，没有恢复：%2")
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
            throw Error(QCoreApplication::translate("Backup", "无法替换数据库文件“%1”：%2")
                            .arg(target, errnoText(err)),
                QString::number(err));
        }
        syncFolder(target);
        live.run(QStringLiteral("ROLLBACK"));
    } catch (const DbError &e) {
        removeBuilt(temp);
        throw Error(
            QCoreApplication::translate("Backup", "恢复没有完成，数据库没有改动：%1").arg(e.text()),
            e.code());
    } catch (const Error &e) {
        removeBuilt(temp);
        throw Error(
            QCoreApplication::translate("Backup", "恢复没有完成，数据库没有改动：%1").arg(e.text()),
            e.code());
    }
    notify(progress, building, 1, 1);
    return info;
}

// An embedded backup is itself a SQLite database, in rollback-journal mode so that it is one
// file, holding our tables and the table of which program wrote it.
class SqliteEngine final : public Engine
{
public:
    Info write(
        DbConn &conn, const QString &file, const Tools &, const Progress &progress) const override
    {
        return writeSqlite(conn, file, progress);
    }
    Info check(const QString &file, const Tools &) const override { return checkSqlite(file); }
    Info restore(const Location &where, const QString &file, const Tools &,
        const Progress &progress) const override
    {
        return restoreSqlite(where.settings.database, file, progress);
    }
    ConnSettings settingsOf(const DbConn &conn) const override
    {
        ConnSettings s;
        s.database = QFileInfo(conn.database().databaseName()).absoluteFilePath();
        return s;
    }
};

} // namespace

QStringList removeStaleRestoreFiles(const QString &databaseFile)
{
    const QFileInfo db(databaseFile);
    const QDir dir = db.absoluteDir();
    const QRegularExpression name(QStringLiteral("^%1%2[0-9a-f]{8}$")
                                      .arg(QRegularExpression::escape(db.fileName()), kRestoreMark));
    QStringList removed;
    for (const QString &f : dir.entryList({ db.fileName() + kRestoreMark + QLatin1Char('*') },
             QDir::Files | QDir::Hidden)) {
        if (!name.match(f).hasMatch())
            continue;
        const QString path = dir.filePath(f);
        const HeldFile probe(path);
        if (!probe.held())
            continue; // a restore still running
        removeBuilt(path);
        removed << path;
    }
    return removed;
}

const Engine &sqliteEngine()
{
    static const SqliteEngine engine;
    return engine;
}

} // namespace Backup
} // namespace tess
