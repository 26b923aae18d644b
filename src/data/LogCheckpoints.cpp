/*
 * Compares the change log with checkpoints noted earlier, so that entries cut off its end or a
 * recomputed chain come to light. take() notes the newest entry's number, the count and the hash;
 * append() and read() keep such notes in a text file, while fromBackup() and dailyCopies() take
 * them from backups. verify() settles the checkpoints it is given in one walk of the chain, which
 * LogChain::verify drives through a callback. recordRestore() writes the entry by which that walk
 * tells a restore from a deletion, so its table and action must stay the ones verify() looks for.
 */
#include "LogCheckpoints.h"

#include "BackupFile.h"
#include "ChangeLog.h"
#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "LogChain.h"
#include "SqlRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {
namespace LogCheckpoints {

namespace {

// Where the content columns of an entry (LogChain::contentColumns) hold what the walk reads.
constexpr int kTimeAt = 0;
constexpr int kTableAt = 2;
// Read with QVariantList::value(), which gives an empty variant for an index out of range: a wrong
// number here raises no error, restore entries would just go unrecognised.
constexpr int kActionAt = 5;
constexpr int kNewValueAt = 8;

// Looks up the real user ID in the password database and falls back on the USER variable. The
// result can still be empty, which recordRestore() writes as unknown.
QString systemUser()
{
    if (const passwd *pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QDateTime entryTime(const QVariant &v)
{
    QDateTime t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // fromString() gives a local time; this keeps its clock reading and declares it UTC.
    // Converting instead would shift it by the desk's offset, and verify() would order restores
    // and checkpoints wrongly.
    t.setTimeSpec(Qt::UTC);
    return t;
}

QString named(const Checkpoint &c)
{
    // Both values go in with one arg() call, which does not search the text it inserts: a source
    // whose path contains "%2" stays as it is.
    return QCoreApplication::translate("LogCheckpoints", "检查点（%1，%2）")
        .arg(timeText(c.taken), c.source);
}

} // namespace

QString timeText(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC");
}

Checkpoint take(SqlRunner &conn)
{
    // A checkpoint covers every change committed until now, unless a desk's open
    // transaction holds the log (waiting for it could wait on this very program).
    LogChain::linkPending(conn, false);
    Checkpoint c;
    c.taken = QDateTime::currentDateTimeUtc();
    const QString log = QLatin1String(LogChain::kLogTable);
    // MAX(ID) is null for an empty log; COALESCE makes it 0, the number verify() takes for an
    // empty log.
    QSqlQuery q
        = conn.run(QStringLiteral("SELECT COUNT(*), COALESCE(MAX(ID), 0) FROM %1").arg(log));
    if (q.next()) {
        c.entries = q.value(0).toLongLong();
        c.lastId = q.value(1).toLongLong();
    }
    // Read separately from the count above: the two describe the same log only while both reads
    // see one state, which the caller's transaction provides.
    c.hash = LogChain::head(conn);
    return c;
}

void recordRestore(DbConn &conn, const QString &backupFile, const QDateTime &written)
{
    // Counted before the restore entry is added, so it covers the backup's entries alone. With 120
    // of them the restore entry is the 121st, and verify() arrives at 120 again as position - 1.
    const qint64 entries
        = conn.scalar(
                  QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(LogChain::kLogTable)))
              .toLongLong();
    const QString user = systemUser();
    const QString computer = QSysInfo::machineHostName();
    const QString unknown = QCoreApplication::translate("LogCheckpoints", "（未知）");
    // Stored as the log's other entries are, in Chinese; shown as stored.
    ChangeLog::recordEvent(conn,
        { QDateTime::currentDateTimeUtc(), user, QLatin1String(LogChain::kLogTable), QString(),
            QString::fromUtf8(kRestoreAction),
            QStringLiteral(
                "从备份文件“%1”恢复：备份写于 %2，带回修改记录 %3 条；计算机：%4；操作系统用户：%5")
                .arg(QFileInfo(backupFile).absoluteFilePath(),
                    written.isValid() ? timeText(written) : unknown, QString::number(entries),
                    computer.isEmpty() ? unknown : computer, user.isEmpty() ? unknown : user) });
}

QString databaseKey(Backend backend, const ConnSettings &where)
{
    if (Dialect::forBackend(backend).usesFile()) {
        const QFileInfo f(where.database);
        // Resolves links, so one file reached by two paths has one key. The result is empty for a
        // file that does not exist, and the absolute path is used then; as read() compares keys
        // exactly, such a key can differ from the one the file gets once it exists.
        const QString canonical = f.canonicalFilePath();
        return canonical.isEmpty() ? f.absoluteFilePath() : canonical;
    }
    return QStringLiteral("%1://%2/%3").arg(backendName(backend), where.server, where.database);
}

QString file(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("log-checkpoints"));
}

// Returns the checkpoints in the order of the file. A line is checked before its database is
// compared with `key`, so a damaged line is reported whichever database it was for. Nothing is
// thrown: a file that cannot be opened gives an empty list and a problem.
QVector<Checkpoint> read(const QString &path, const QString &key, QStringList *problems)
{
    QVector<Checkpoint> out;
    QFile f(path);
    if (!f.exists())
        return out;
    if (!f.open(QIODevice::ReadOnly)) {
        if (problems)
            *problems << QCoreApplication::translate("LogCheckpoints", "无法读取检查点文件“%1”：%2")
                             .arg(path, f.errorString());
        return out;
    }
    int lineNo = 0;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        // Counted before blank lines are skipped, so the number in the message is the line's real
        // place in the file, from 1.
        ++lineNo;
        if (line.isEmpty())
            continue;
        // Text that is not a JSON object gives an empty object here, whose missing fields then
        // fail the test below.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        Checkpoint c;
        c.taken
            = QDateTime::fromString(o.value(QLatin1String("taken")).toString(), Qt::ISODateWithMs);
        c.source = o.value(QLatin1String("source")).toString();
        // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53. The
        // default of -1 marks a field that is missing or not a number, since 0 is a valid value
        // for an empty log.
        c.lastId = qint64(o.value(QLatin1String("lastId")).toDouble(-1));
        c.entries = qint64(o.value(QLatin1String("entries")).toDouble(-1));
        c.hash = o.value(QLatin1String("hash")).toString();
        const QString db = o.value(QLatin1String("database")).toString();
        // The hash is measured only when there are entries, as an empty log has none. A line with
        // entries but lastId 0 passes here and is left for verify() to report.
        if (db.isEmpty() || !c.taken.isValid() || c.lastId < 0 || c.entries < 0
            || (c.entries > 0 && c.hash.size() != 64)) {
            if (problems)
                *problems << QCoreApplication::translate(
                    "LogCheckpoints", "检查点文件“%1”第 %2 行无法读取，已略过")
                                 .arg(path, QString::number(lineNo));
            continue;
        }
        if (db == key)
            out << c;
    }
    return out;
}

void append(const QString &path, const QString &key, const Checkpoint &c)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(dir)) {
        // The user's own data folder, owner-only as the program makes it; a failure here
        // shows as the open's failure below.
        QDir().mkpath(QFileInfo(dir).absolutePath());
        ::mkdir(QFile::encodeName(dir).constData(), 0700);
    }
    QJsonObject o;
    o.insert(QLatin1String("database"), key);
    o.insert(QLatin1String("taken"), c.taken.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QLatin1String("source"), c.source);
    o.insert(QLatin1String("lastId"), double(c.lastId));
    o.insert(QLatin1String("entries"), double(c.entries));
    o.insert(QLatin1String("hash"), c.hash);
    // The compact form contains no line break, and one inside a value is escaped, so an object
    // takes exactly the one line that read() expects.
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    // One write of the whole line to a file opened for appending: two runs at once add two
    // whole lines.
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // Takes the error number as an argument, because errno may have changed by the time the
    // message is built.
    const auto fail = [&path](int err) {
        return Error(QCoreApplication::translate("LogCheckpoints", "无法写入检查点文件“%1”：%2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(err))),
            QString::number(err));
    };
    if (fd < 0)
        throw fail(errno);
    const ssize_t n = ::write(fd, line.constData(), size_t(line.size()));
    // Kept at once, since the fsync() that follows can set errno itself.
    const int err = errno;
    // Makes success mean that the line has reached the disk and not only the system's cache.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // A write that stops partway returns a smaller count and sets no errno, so it is reported as a
    // full disk.
    if (n != ssize_t(line.size()))
        throw fail(n < 0 ? err : ENOSPC);
    if (!synced)
        throw fail(errno);
}

bool fromBackup(const Backup::Info &info, const QString &backupFile, Checkpoint *c)
{
    // A negative count marks a backup without a record of the log, and *c is left as it was. 0 is
    // a real count, of an empty log.
    if (info.logEntries < 0)
        return false;
    *c = { info.written,
        QCoreApplication::translate("LogCheckpoints", "备份文件 %1").arg(QFileInfo(backupFile).absoluteFilePath()), info.logLastId,
        info.logEntries, info.logHead };
    return true;
}

QVector<Checkpoint> dailyCopies(const QString &databaseFile, QStringList *problems)
{
    QVector<Checkpoint> out;
    const QFileInfo db(databaseFile);
    const QDir dir = db.absoluteDir();
    // The file name is escaped because a dot in it would otherwise match any character. For
    // office.db this accepts office.db.2026-12-25.bak, but neither office.db.bak nor a copy of
    // another database in the same folder.
    const QRegularExpression dated(QStringLiteral("^%1\\.\\d{4}-\\d{2}-\\d{2}\\.bak$")
                                       .arg(QRegularExpression::escape(db.fileName())));
    // Sorted by name, the copies come oldest first, as the date in the name starts with the year.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!dated.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        sqlite3 *h = nullptr;
        QHash<QString, QString> values;
        // Opened without the create flag: a copy that vanished after the folder was listed fails
        // here instead of coming back as an empty file.
        bool ok = sqlite3_open_v2(
                      QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK;
        sqlite3_stmt *stmt = nullptr;
        // Each step runs only if the one before it succeeded, so a failed open does not reach the
        // queries. The table holds name and value pairs, collected below by name.
        ok = ok
            && sqlite3_exec(h, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr)
                == SQLITE_OK
            && sqlite3_prepare_v2(h, "SELECT Name, Value FROM TessalineBackup", -1, &stmt, nullptr)
                == SQLITE_OK;
        while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
            values.insert(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))));
        }
        // Both calls accept null and run after a failure too: sqlite3_open_v2() usually leaves a
        // handle that must be closed even when it reports an error.
        sqlite3_finalize(stmt);
        sqlite3_close_v2(h);
        if (!ok) {
            if (problems)
                *problems << QCoreApplication::translate(
                    "LogCheckpoints", "每日备份“%1”无法读取，没有用作检查点")
                                 .arg(path);
            continue;
        }
        if (!values.contains(QStringLiteral("logEntries")))
            continue; // written before backups recorded the log
        Checkpoint c;
        c.taken = QDateTime::fromString(values.value(QStringLiteral("written")), Qt::ISODate);
        c.source = QCoreApplication::translate("LogCheckpoints", "每日备份 %1").arg(path);
        c.entries = values.value(QStringLiteral("logEntries")).toLongLong();
        c.lastId = values.value(QStringLiteral("logLastId")).toLongLong();
        c.hash = values.value(QStringLiteral("logHead"));
        out << c;
    }
    return out;
}

// The checkpoints come by value, since sorting reorders them. `state` runs parallel to the sorted
// list. Problems make the result not whole; notes do not.
Result verify(SqlRunner &conn, QVector<Checkpoint> checkpoints)
{
    // Each checkpoint is settled as the walk reaches its entry (by number, which only grows
    // along the log): there with its hash at its place, changed, or passed without being
    // there; one still open at the end names more entries than the log holds. A restore
    // entry written after a checkpoint was taken settles those whose entries lie at or after
    // it: the log went back to the backup's entries, and what the checkpoint had after them
    // was undone by the restore.
    std::stable_sort(checkpoints.begin(), checkpoints.end(),
        [](const Checkpoint &a, const Checkpoint &b) { return a.lastId < b.lastId; });
    // Empty and Undone count neither as matched nor as a problem. Setting Bad goes with a line in
    // `bad` and a short text offered to `brief`.
    enum class State { Open, Matched, Empty, Undone, Bad };
    QVector<State> state(checkpoints.size(), State::Open);
    Result r;
    // The place of the entry being visited, counted from 1. It differs from the entry's number
    // where numbers are missing, and is what Checkpoint::entries is compared with.
    qint64 position = 0;
    qint64 previousId = 0;
    int next = 0; // checkpoints before it are settled or passed
    qint64 lastMatched = 0; // the newest entry a checkpoint matched so far
    QStringList bad;
    QString brief; // the first problem of a checkpoint, short
    // Keeps the first text only. It is called wherever `bad` gains a line, so `brief` and the
    // first line of `bad` speak of the same checkpoint.
    const auto shortly = [&brief](const QString &text) {
        if (brief.isEmpty())
            brief = text;
    };

    // A checkpoint of an empty log says nothing of any log (and is not counted).
    while (next < checkpoints.size() && checkpoints.at(next).lastId == 0) {
        const Checkpoint &c = checkpoints.at(next);
        // The number 0 stands for "no entry", so a count above 0 beside it contradicts it.
        state[next] = c.entries == 0 ? State::Empty : State::Bad;
        if (c.entries != 0)
            shortly(QCoreApplication::translate("LogCheckpoints", "记录不完整：检查点无效"));
        if (c.entries != 0)
            bad << QCoreApplication::translate(
                "LogCheckpoints", "记录不完整：%1的内容无效（%2 条记录，最后一条编号 0）")
                       .arg(named(c), QString::number(c.entries));
        ++next;
    }

    const auto visit = [&](qint64 id, const QVariantList &content, const QString &stored) {
        ++position;
        // Handled before the checkpoints at this number are settled: the restore entry can carry
        // the very number an older checkpoint names, and would then be reported as a changed
        // entry.
        if (content.value(kTableAt).toString() == QLatin1String(LogChain::kLogTable)
            && content.value(kActionAt).toString() == QString::fromUtf8(kRestoreAction)) {
            const QDateTime restoredAt = entryTime(content.value(kTimeAt));
            for (int i = next; i < checkpoints.size(); ++i) {
                const Checkpoint &c = checkpoints.at(i);
                // With a backup of 100 entries the restore entry is at position 101. An earlier
                // checkpoint of 130 entries is undone: 100 stayed and 30 went. One of 100 entries
                // is still judged by its hash, and so is one taken after the restore.
                if (state.at(i) != State::Open || c.entries < position || c.taken > restoredAt)
                    continue;
                state[i] = State::Undone;
                r.notes << QCoreApplication::translate("LogCheckpoints",
                    "注意：%1记下了 %2 条记录（最后一条编号 %3）；此后数据库在 %4 "
                    "从备份恢复，回到了 %5 条，其后的 %6 条记录随恢复撤销。恢复记录："
                    "%7。如果这次恢复不是有意的，修改记录可能被截断过")
                               .arg(named(c), QString::number(c.entries), QString::number(c.lastId),
                                   timeText(restoredAt), QString::number(position - 1),
                                   QString::number(c.entries - (position - 1)),
                                   content.value(kNewValueAt).toString());
            }
        }
        // Several checkpoints can name the same entry, hence a loop. As they are sorted by number,
        // `next` only moves forward.
        for (; next < checkpoints.size() && checkpoints.at(next).lastId <= id; ++next) {
            if (state.at(next) != State::Open)
                continue;
            const Checkpoint &c = checkpoints.at(next);
            // The walk has passed the number without meeting it: if entry 38 is followed by 41, a
            // checkpoint at 40 has lost its entry.
            if (c.lastId < id) {
                state[next] = State::Bad;
                shortly(QCoreApplication::translate(
                    "LogCheckpoints", "记录不完整：编号 %1 的记录已被删除")
                            .arg(c.lastId));
                bad << QCoreApplication::translate("LogCheckpoints",
                    "记录不完整：%1记下的编号 %2 的记录已不在（现在编号 %3 之后是编号 %4）："
                    "编号 %3 之后的记录被删除了，其后的记录可能被改写过")
                           .arg(named(c), QString::number(c.lastId), QString::number(previousId),
                               QString::number(id));
            } else if (stored != c.hash || position != c.entries) {
                // The entry is there, but its hash or its place differs. A different place shows
                // entries missing or added before it.
                state[next] = State::Bad;
                shortly(QCoreApplication::translate(
                    "LogCheckpoints", "记录不完整：编号 %1 及以前的记录被改写过")
                            .arg(c.lastId));
                // Where the change lies, as far as the checkpoints tell: after the newest
                // entry one matched, up to this one.
                bad << (lastMatched > 0
                        ? QCoreApplication::translate("LogCheckpoints",
                            "记录不完整：%1记下的编号 %2 的记录与现在的不同（当时共 %3 "
                            "条，现在它是第 "
                            "%4 条）：编号 %5 之后、编号 %2 及以前的记录被改写、删除或插入过，"
                            "校验链被重新计算")
                              .arg(named(c), QString::number(c.lastId), QString::number(c.entries),
                                  QString::number(position), QString::number(lastMatched))
                        : QCoreApplication::translate("LogCheckpoints",
                            "记录不完整：%1记下的编号 %2 的记录与现在的不同（当时共 %3 "
                            "条，现在它是第 "
                            "%4 条）：编号 %2 及以前的记录被改写、删除或插入过，校验链被重新计算")
                              .arg(named(c), QString::number(c.lastId), QString::number(c.entries),
                                  QString::number(position)));
            } else {
                state[next] = State::Matched;
                // Narrows later messages: if the checkpoint at 200 matched and the one at 260 does
                // not, the change lies after 200, up to and including 260.
                lastMatched = c.lastId;
            }
        }
        // Set last, because the messages above name the entry that came before this one.
        previousId = id;
    };
    const LogChain::Verdict chain = LogChain::verify(conn, visit);
    for (int i = next; i < checkpoints.size(); ++i) {
        if (state.at(i) != State::Open)
            continue;
        const Checkpoint &c = checkpoints.at(i);
        // No visited entry reached this checkpoint's number. With the checkpoint at 130 and the
        // last entry at 100, the message says that what followed 100 was removed.
        state[i] = State::Bad;
        shortly(position == 0
                ? QCoreApplication::translate("LogCheckpoints", "记录不完整：全部记录被删除了")
                : QCoreApplication::translate(
                    "LogCheckpoints", "记录不完整：编号 %1 之后的记录被删除了")
                      .arg(previousId));
        bad << (position == 0
                ? QCoreApplication::translate("LogCheckpoints",
                    "记录不完整：%1记下了 %2 条记录（最后一条编号 "
                    "%3）；现在一条也没有，全部记录被删除了")
                      .arg(named(c), QString::number(c.entries), QString::number(c.lastId))
                : QCoreApplication::translate("LogCheckpoints",
                    "记录不完整：%1记下了 %2 条记录（最后一条编号 %3）；现在只有 %4 条，编号 %5 "
                    "之后的记录被删除了")
                      .arg(named(c), QString::number(c.entries), QString::number(c.lastId),
                          QString::number(position), QString::number(previousId)));
    }
    r.entries = chain.entries;
    r.lastId = previousId;
    r.head = chain.head;
    r.matched = int(std::count(state.cbegin(), state.cend(), State::Matched));
    // The chain's own fault goes in first, so it also becomes the text shown to the user.
    if (!chain.whole)
        r.problems << chain.text;
    r.problems << bad;
    r.whole = r.problems.isEmpty();
    if (!r.whole) {
        r.text = r.problems.first();
        // `brief` was gathered from the checkpoints alone, so a broken chain supplies its own text
        // and both lines name the same problem.
        r.brief = chain.whole ? brief : chain.text;
    } else if (r.matched > 0)
        r.text = QCoreApplication::translate("LogCheckpoints", "记录完整（与 %1 个检查点相符）")
                     .arg(r.matched);
    else
        r.text = chain.text;
    if (r.whole)
        r.brief = r.text;
    return r;
}

} // namespace LogCheckpoints
} // namespace tess
