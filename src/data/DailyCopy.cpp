/*
 * Makes one dated backup of an SQLite database file per day, beside the database, and deletes the
 * oldest dated copies beyond a given number. dailyCopy() does this in the calling thread;
 * DailyCopyRun::start() does it on a low-priority thread and reports through the finished signal.
 * Both skip the copy when today's file already exists, and both go through copyOnline(), which
 * fills a temporary file and gives it the final name only at the end. A stop flag shared with the
 * worker is looked at between steps, and the run's destructor sets it and waits for the thread.
 */
#include "DailyCopy.h"

#include "BackupEngine.h"
#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "SafeFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <functional>

namespace tess {
namespace Backup {

using namespace detail;

namespace {

const QString kSuffix = QStringLiteral(".bak");

// Where the copies of one database file go and what today's is called.
struct CopyPlace
{
    QDir dir;
    QString prefix; // "NAME."
    QString today; // "NAME.YYYY-MM-DD.bak"
};

// For "reg.db" on 5 March 2024 the prefix is "reg.db." and today's copy "reg.db.2024-03-05.bak",
// in the database's own directory.
CopyPlace placeOf(const QString &databaseFile, const QDate &today)
{
    const QFileInfo db(databaseFile);
    CopyPlace p { db.absoluteDir(), db.fileName() + QLatin1Char('.'), QString() };
    p.today = p.prefix + today.toString(Qt::ISODate) + kSuffix;
    return p;
}

// Of the dated copies, the newest `keep` stay; the names sort as their dates do.
void trimCopies(const CopyPlace &place, int keep)
{
    QStringList copies;
    const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (const QString &f :
        place.dir.entryList({ place.prefix + QStringLiteral("*") + kSuffix }, QDir::Files)) {
        // In "reg.db.2024-03-05.bak" this takes 21 - 7 - 4 = 10 characters from position 7,
        // "2024-03-05". A file such as "reg.db.before.bak" fits the wildcard but not the date
        // pattern, so it is neither counted nor deleted.
        const QString middle
            = f.mid(place.prefix.size(), f.size() - place.prefix.size() - kSuffix.size());
        if (dated.match(middle).hasMatch())
            copies << f;
    }
    std::sort(copies.begin(), copies.end(), std::greater<QString>());
    // With `keep` 3 and five copies, newest first, those at 3 and 4 go. Both callers return early
    // for a `keep` of zero or less, so the index starts above zero.
    for (int i = keep; i < copies.size(); ++i)
        removeFile(place.dir.filePath(copies.at(i)));
}

// One connection of the engine's own to a file, closed when it goes.
class Handle
{
public:
    Handle(const QString &path, int flags)
    {
        // The flags passed here hold no SQLITE_OPEN_CREATE, so a missing file is an error and no
        // empty database is made in its place.
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        // A statement that meets another connection's lock waits up to 5 seconds before it gives
        // SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    sqlite3 *get() const { return m_db; }

    void exec(const char *sql)
    {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    // Runs one statement with text parameters. It is stepped once, so a row it returns is accepted
    // but not read.
    void exec(const QString &sql, const QStringList &params)
    {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params.at(i).toUtf8();
            // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, since `v`
            // is gone at the end of this pass.
            sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        rc = sqlite3_step(stmt);
        // Finalized before the result is checked, because fail() throws and would leave the
        // statement open.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(rc);
    }
    [[noreturn]] void fail(int rc) const
    {
        const QString why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                 : QString::fromUtf8(sqlite3_errstr(rc));
        throw DbError(why, QString::number(rc));
    }

private:
    sqlite3 *m_db = nullptr;
};

enum class Outcome { Written, Stopped };

// Copies the database file `source` into `target` (whole or not at all) with the online
// backup, `pagesPerStep` pages a step, and records `info` in it as every backup does.
Outcome copyOnline(const QString &source, const QString &target, const Info &info,
    const std::atomic_bool &stop, int pagesPerStep = DailyCopyRun::kPagesPerStep,
    const std::function<void()> &afterStep = {})
{
    SafeFile out(target, SafeFile::Mode::OwnerOnly);
    QString temp;
    // `temp` is captured by reference and stays empty until open() has succeeded, so an earlier
    // failure removes nothing.
    const auto removeJournal = [&temp] {
        if (!temp.isEmpty())
            removeFile(temp + QStringLiteral("-journal"));
    };
    try {
        out.open();
        temp = out.temporaryPath();
        {
            // This block closes both connections before the file is adopted and renamed below.
            Handle from(source, SQLITE_OPEN_READWRITE);
            Handle into(temp, SQLITE_OPEN_READWRITE);
            // One read snapshot for the whole copy: the steps then never start over when
            // another connection commits between them, and in write-ahead-log mode the
            // snapshot holds no writer up.
            from.exec("BEGIN");
            // A plain BEGIN takes no snapshot yet; this first read does.
            from.exec("SELECT COUNT(*) FROM sqlite_master");
            sqlite3_backup *copy = sqlite3_backup_init(into.get(), "main", from.get(), "main");
            if (!copy)
                into.fail(sqlite3_errcode(into.get()));
            int rc = SQLITE_OK;
            // The flag is tested before each step, so a stop set beforehand copies no page at all.
            while (!stop.load()) {
                // At least one page: with 0 a step would copy nothing and the loop would never
                // reach SQLITE_DONE, and a negative number would copy everything in one step.
                rc = sqlite3_backup_step(copy, qMax(1, pagesPerStep));
                if (rc == SQLITE_DONE)
                    break;
                if (afterStep)
                    afterStep();
                // A lock held by another connection is no failure: the same step is tried again
                // after 20 ms, until it gets through or a stop is asked for.
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    sqlite3_sleep(20);
                    continue;
                }
                if (rc != SQLITE_OK)
                    break;
            }
            // Finished on every way out of the loop, and before the read transaction it copies
            // from is ended.
            const int finished = sqlite3_backup_finish(copy);
            from.exec("COMMIT");
            // A stop that comes after the last page was copied is ignored, and the finished copy
            // is kept.
            if (stop.load() && rc != SQLITE_DONE) {
                removeJournal();
                return Outcome::Stopped; // the temporary file goes with `out`
            }
            if (rc != SQLITE_DONE)
                into.fail(rc);
            if (finished != SQLITE_OK)
                into.fail(finished);
            // One file, whatever the mode of the database it copies, with its record.
            into.exec("PRAGMA journal_mode = DELETE");
            into.exec("CREATE TABLE TessalineBackup (Name TEXT PRIMARY KEY, Value TEXT)");
            // One transaction, so the rows of the record cost one commit instead of one each.
            into.exec("BEGIN");
            for (const auto &p : infoPairs(info))
                into.exec(QStringLiteral("INSERT INTO TessalineBackup (Name, Value) VALUES (?, ?)"),
                    { p.first, p.second });
            into.exec("COMMIT");
        }
        removeJournal();
        out.adoptWritten();
        out.commit();
    } catch (const Error &e) {
        removeJournal();
        // The code of the first error is kept; only the text gains the sentence about today's
        // backup.
        throw Error(
            QCoreApplication::translate("DailyCopy", "今天的自动备份没有完成：%1").arg(e.text()),
            e.code());
    }
    return Outcome::Written;
}

} // namespace

// Blocks until the copy is done and returns its path, or empty text when none was needed. An error
// leaves before trimCopies(), so a failed copy costs no older one.
QString dailyCopy(DbConn &conn, int keep, const QDate &today)
{
    if (keep <= 0 || !conn.dialect().usesFile())
        return QString();
    const QString database = conn.database().databaseName();
    removeStaleRestoreFiles(QFileInfo(database).absoluteFilePath());
    const CopyPlace place = placeOf(database, today);
    QString written;
    if (!place.dir.exists(place.today)) {
        const std::atomic_bool never { false };
        copyOnline(database, place.dir.filePath(place.today), newInfo(conn), never);
        written = place.dir.filePath(place.today);
    }
    // Runs also when today's copy was already there, so a smaller `keep` takes effect the same
    // day.
    trimCopies(place, keep);
    return written;
}

DailyCopyRun::DailyCopyRun(QObject *parent)
    : QObject(parent)
    , m_stop(std::make_shared<std::atomic_bool>(false))
{
}

// Returns null when there is nothing to copy. Otherwise the caller gets a run that reports through
// finished, even if it failed before its thread was made.
std::unique_ptr<DailyCopyRun> DailyCopyRun::start(
    DbConn &conn, int keep, const QDate &today, QObject *parent, int pagesPerStep,
    std::function<void()> afterStep)
{
    if (keep <= 0 || !conn.dialect().usesFile())
        return nullptr;
    const QString database = conn.database().databaseName();
    const CopyPlace place = placeOf(database, today);
    if (place.dir.exists(place.today)) {
        removeStaleRestoreFiles(QFileInfo(database).absoluteFilePath());
        trimCopies(place, keep);
        return nullptr;
    }
    std::unique_ptr<DailyCopyRun> run(new DailyCopyRun(parent));
    DailyCopyRun *self = run.get();
    Info info;
    try {
        // Read here because a Qt database connection may be used only in its own thread; the
        // worker gets plain values and opens its own handles.
        info = newInfo(conn);
    } catch (const Error &e) {
        const QString failure
            = QCoreApplication::translate("DailyCopy", "今天的自动备份没有完成：%1").arg(e.text());
        // Queued, so the signal comes after start() has returned and the caller can connect to it
        // first.
        QMetaObject::invokeMethod(
            self, [self, failure] { Q_EMIT self->finished(QString(), failure); },
            Qt::QueuedConnection);
        return run;
    }
    const std::shared_ptr<std::atomic_bool> stop = run->m_stop;
    run->m_thread = QThread::create(
        [self, stop, database, place, keep, info, pagesPerStep, afterStep] {
        QString written, failure;
        // An exception that left the thread's function would end the program, so failures are
        // turned into text for the signal. After a stop both texts stay empty.
        try {
            // What killed restores left beside the database goes first: it is as large as
            // the database, and the copy needs the room.
            removeStaleRestoreFiles(QFileInfo(database).absoluteFilePath());
            if (copyOnline(database, place.dir.filePath(place.today), info, *stop, pagesPerStep,
                    afterStep)
                == Outcome::Written) {
                written = place.dir.filePath(place.today);
                trimCopies(place, keep);
            }
        } catch (const Error &e) {
            failure = e.text();
        } catch (const std::exception &e) {
            failure = QCoreApplication::translate("DailyCopy", "今天的自动备份没有完成：%1")
                          .arg(QString::fromLocal8Bit(e.what()));
        }
        // Dropped with the run when it goes first.
        QMetaObject::invokeMethod(
            self, [self, written, failure] { Q_EMIT self->finished(written, failure); },
            Qt::QueuedConnection);
    });
    run->m_thread->setObjectName(QStringLiteral("daily copy"));
    run->m_thread->start(QThread::LowPriority);
    return run;
}

// The worker holds a bare pointer to this object, and a running QThread must not be deleted, so
// the destructor blocks until the step in progress has ended.
DailyCopyRun::~DailyCopyRun()
{
    if (!m_thread)
        return;
    m_stop->store(true);
    m_thread->wait();
    delete m_thread;
}

bool DailyCopyRun::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

// Only sets the flag and returns at once; wait() tells when the thread has ended.
void DailyCopyRun::stop()
{
    m_stop->store(true);
}

// A negative `ms` waits without limit; false means the time ran out. The finished signal is
// queued, so it may still be undelivered when this returns true.
bool DailyCopyRun::wait(int ms)
{
    return !m_thread
        || m_thread->wait(
            ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(qint64(ms)));
}

} // namespace Backup
} // namespace tess
