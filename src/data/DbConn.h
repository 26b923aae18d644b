#pragma once

#include "ConnSettings.h"
#include "SqlRunner.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

struct sqlite3_stmt;

class QSqlError;

namespace tess {

class ArrivingBytes;
class ConnectionRefused;
class DbError;
class Dialect;

// The program's one database connection. Every statement is prepared with placeholders and
// every value is bound; table and column names come only from the program's own constants.
// Failures throw DbError carrying the driver's code and text.
//
// A text value holding NUL (U+0000) is refused before anything is sent: no backend keeps
// it whole. Every other character is stored as it is.
//
// A connection to a server can be lost (the server restarted, the network dropped). When a
// statement finds it lost, the connection is made again once with the same settings. A
// read (SELECT) outside a transaction then runs once more; any other statement is not
// repeated, since it may have been done before the connection broke: it fails with a text
// that begins "与数据库服务器的连接已断开" and ends with the driver's words. A transaction
// that was open is gone with the old connection: its statements fail until it is rolled
// back, so that none of its work runs on the new connection outside it. When the server
// cannot be reached again the connection stays closed, and the next statement tries again.
//
// A database that is a file is watched: once the file at its path is another one (a restore
// or a copy put it there), every statement fails with "数据库已被恢复或更换，请重新登录" and
// the connection to the replaced file is closed.
//
// A statement with values to bind is prepared once per connection and kept, by its text,
// for every later run of the same text (exec, scalar and read): a save run ten thousand
// times is prepared once, and on a server each run is one round trip. A kept statement
// is never freed inside a transaction, where a refused statement would leave the server
// unable to free it; the kept statements are forgotten with the connection (a reconnect
// included) and after a change of the tables' structure.
class DbConn final : public SqlRunner
{
public:
    enum class OpenMode {
        RequireSchema, // the tables must be there (the program)
        AllowEmpty, // an existing database without tables is fine (the setup tool)
        Create, // an embedded database file may be created (the setup tool)
    };

    // The connection the windows share.
    static DbConn &shared();

    explicit DbConn(QString connectionName);
    ~DbConn() override;
    DbConn(const DbConn &) = delete;
    DbConn &operator=(const DbConn &) = delete;

    // Closes any open connection, then connects with the four settings. Throws
    // ConnectionRefused when the connection cannot be made or the database cannot be used
    // (its reason() says why, where the dialect knows), RefusedDatabase for a database of
    // another structure version, DbError otherwise.
    void open(Backend backend, const ConnSettings &settings, const QString &programDir,
        OpenMode mode = OpenMode::RequireSchema);
    bool isOpen() const;
    void close();
    // Opens a second connection to the database that the connection named `other` (of
    // `backend`) is open on, with the same settings, for a thread of its own: made on the
    // thread that will use it.
    void openAlike(const QString &other, Backend backend);
    const QString &connectionName() const { return m_name; }
    // How many times open() has opened this connection: a connection made alike it is
    // another database's once this has changed.
    quint64 openings() const { return m_openings; }

    Backend backend() const { return m_backend; }
    const Dialect &dialect() const override;
    QSqlDatabase database() const;

    int exec(const QString &sql, const QVariantList &params = {}) override;
    QVariant scalar(const QString &sql, const QVariantList &params = {}) override;
    // The query is the caller's own (prepared for this run only); prefer read() for a
    // statement that runs often.
    QSqlQuery run(
        const QString &sql, const QVariantList &params = {}, bool forwardOnly = true) override;
    // Runs a query and hands it, positioned before its first row, to `reader`, which reads
    // what it needs before returning; the statement stays prepared for the next read of the
    // same text. `reader` may run other statements (the same text too). After a lost
    // connection a read outside a transaction runs, and calls `reader`, once more.
    void read(const QString &sql, const QVariantList &params,
        const std::function<void(QSqlQuery &)> &reader, bool forwardOnly = true);
    // Adds `rows` (each the values of `columns`, in order) to `table` inside the open
    // transaction, in the fastest way the product has for many rows: on a server its bulk
    // copy (COPY … FROM STDIN), on an embedded file one statement prepared once in the
    // engine itself, else INSERT statements of many rows each. The values are
    // never part of a statement's text. For texts, numbers and NULL.
    void appendRows(
        const QString &table, const QStringList &columns, const QVector<QVariantList> &rows);

    // The bytes of the first column of the first row of a query (null when there is no row
    // or the value is NULL). On a server the value comes in the server's binary form: a
    // photo's megabytes are sent as they are, not as twice as many hex digits. A failure, or
    // a read inside a transaction, goes the way scalar() goes, with its errors and its
    // reconnection.
    QByteArray bytes(const QString &sql, const QVariantList &params = {});
    // The bytes of `column` in the row of `table` whose `keyColumn` is `key`, written into
    // `into` piece by piece (about `piece` bytes each) and each piece told as it has come:
    // a reader of `into` can start on the first megabyte while the rest is on its way. On a
    // server, `helper` (another connection to the same database, on this thread) reads
    // every other piece at the same time. No row, or NULL: `into` is started with no bytes.
    // False, with `into` failed, when the row was changed while it was read (the pieces
    // would not make one value): the caller reads again, into a new ArrivingBytes. On a
    // failure `into` fails with the error's text and the error is thrown. Inside a
    // transaction the value is read whole, as bytes() reads it.
    bool bytesInPieces(const QString &table, const QString &column, const QString &keyColumn,
        const QVariant &key, ArrivingBytes &into, qsizetype piece, DbConn *helper = nullptr);
    // How many statements this connection keeps prepared.
    int preparedCount() const { return int(m_prepared.size()); }

    // How many statements this connection has sent since it was made (every exec, scalar
    // and run counts one). Benchmarks and tests use it to show how many round trips a
    // command costs.
    quint64 statementCount() const { return m_statements; }

    // Who acts on this connection: the user the change log names for every write made on
    // it. The session controller sets the logged-in user at login; the setup tool names
    // whoever runs a command. Empty until then.
    void setActingUser(const QString &userName) { m_actingUser = userName; }
    const QString &actingUser() const { return m_actingUser; }

    // Whether the change log's entries of writes on this connection go as pending ones
    // (see ChangeLog::PendingEntries).
    void setEntriesPending(bool pending) { m_entriesPending = pending; }
    bool entriesPending() const { return m_entriesPending; }
    // Whether this connection found the change log held by another desk, or entries waiting
    // for the linker, at its last write (ChangeLog::writeWith).
    void setLogContended(bool contended) { m_logContended = contended; }
    bool logContended() const { return m_logContended; }

    void begin() override;
    // After the transaction is committed, the tasks afterCommit() was given run, in order.
    void commit() override;
    void rollback() override;
    bool inTransaction() const override { return m_inTransaction; }
    // Runs `task` once the open transaction has committed, outside it (forgotten when it is
    // rolled back); `key` names the task, and a task already given under the same key is
    // not given again. For work the transaction makes due but that is no part of it: a
    // task's failure is not the transaction's, so it is dropped (the task must leave nothing
    // lost when it does not run).
    void afterCommit(const char *key, std::function<void()> task);

private:
    struct Prepared
    {
        QSqlQuery query;
        QString key;
        bool busy = false;
        // Forgotten while in use: removed when the use is over.
        bool stale = false;
        quint64 lastUse = 0;
    };
    class Lease;

    // bytes() on a server, straight through its C client; false when that cannot be done
    // (then scalar() reads it).
    bool serverBytes(const QString &sql, const QVariantList &params, QByteArray *out);
    // bytesInPieces() straight through the engine or the server's C client; NotHere, with
    // nothing started in `into`, when that cannot be done.
    enum class Pieces { Read, Changed, NotHere };
    Pieces embeddedPieces(const QString &table, const QString &column, const QString &keyColumn,
        const QVariant &key, ArrivingBytes &into, qsizetype piece);
    Pieces serverPieces(const QString &table, const QString &column, const QString &keyColumn,
        const QVariant &key, ArrivingBytes &into, qsizetype piece, DbConn *helper);
    // Runs `once` with the lost-connection rules above (`sql` tells whether it only reads).
    template <typename F> auto attempt(const QString &sql, F once) -> decltype(once());
    // A query for `sql` with `params` bound and run: the kept one, or a new one when that
    // one is in use or the statement has nothing to bind.
    void runLeased(Lease &lease, const QString &sql, const QVariantList &params, bool forwardOnly);
    // Keeps a query prepared for one run until it can be freed safely (the end of the
    // transaction), and frees the oldest of those once the transaction is known to be sound.
    void hold(const QSqlQuery &q);
    void statementDone();
    // Frees the kept statements: all of them (`all`), or the least recently used beyond the
    // limit. Only outside a transaction, or while it is known to be sound.
    void forgetPrepared(bool all);
    // Before the connection closes or is made again.
    void dropStatements();
    // After a commit or rollback: what the transaction held is freed.
    void statementsAfterTransaction();
    // appendRows() through the server's bulk copy; false (nothing sent) when the connection
    // is not one the copy can use now.
    bool copyRows(
        const QString &table, const QStringList &columns, const QVector<QVariantList> &rows);
    // appendRows() on an embedded file straight through the engine, one prepared statement
    // for every row; false (nothing written) when the connection is not one it can use.
    bool insertRowsEmbedded(
        const QString &table, const QStringList &columns, const QVector<QVariantList> &rows);
    // Begins a transaction on the open connection; the driver's error when it cannot.
    QSqlError startTransaction();
    // Before a statement: a connection found lost earlier is made again, or the statement
    // is refused.
    void requireOpen();
    // After a failure: whether it left an opened connection lost.
    bool isLost(const DbError &failure) const;
    // Makes the lost connection again with the same settings; false (with the driver's
    // words) when that fails.
    bool reconnect(QString *why);
    // Opens `db`, made under this connection's name, noting first which file it is on; a
    // refusal leaves no connection of that name.
    void openMade(QSqlDatabase &db, const Dialect &d);
    // The dialect's statements for a new connection, and its first read, so that a file
    // that is no database, a damaged or a locked one is reported as such when it is opened.
    void setUpSession();
    // `failure` of the connection just configured, with the dialect's reason.
    ConnectionRefused refusedBecause(const DbError &failure) const;
    // For a database that is a file: throws, and closes the connection, once the file at its
    // path is no longer the one it opened (a restore or a copy replaced it), so that nothing
    // more is read from or written to the replaced file.
    void requireSameFile();

    // The engine's own statements of insertRowsEmbedded(), by their text, kept prepared until
    // the connection closes or the structure changes.
    std::unordered_map<std::string, sqlite3_stmt *> m_embedded;

    QString m_name;
    Backend m_backend = Backend::Sqlite;
    bool m_inTransaction = false;
    // Opened by open() and not closed since: a connection found closed is a lost one.
    bool m_wanted = false;
    // The open transaction's connection was lost: nothing of it runs until rollback().
    bool m_transactionLost = false;
    quint64 m_statements = 0;
    quint64 m_openings = 0;
    // The file the connection opened (device and inode), where the database is one.
    struct FileId
    {
        bool watched = false;
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
    } m_file;
    bool m_replaced = false;
    QVector<QPair<const char *, std::function<void()>>> m_afterCommit;
    quint64 m_uses = 0;
    std::unordered_map<QString, std::unique_ptr<Prepared>> m_prepared;
    // Queries prepared for one run inside the open transaction, freed when it ends.
    std::deque<QSqlQuery> m_held;
    QString m_actingUser;
    bool m_entriesPending = false;
    bool m_logContended = false;
};

} // namespace tess
