#include "DbConn.h"

#include "ArrivingBytes.h"

#include "Dialect.h"
#include "Error.h"
#include "Schema.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QtEndian>
#include <QFile>
#include <QScopeGuard>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "ServerClient.h"
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>
#include <utility>

#include <poll.h>
#include <sys/stat.h>

#include <vector>

namespace tess {

DbConn &DbConn::shared()
{
    // Qt's registry of connections is made on first use and destroyed in the reverse order
    // of making. Touching it before the shared connection exists lets the connection still
    // close at program exit, after everything else is gone.
    static const bool registryFirst = (QSqlDatabase::contains(QString()), true);
    Q_UNUSED(registryFirst)
    static DbConn conn(QStringLiteral("tessaline"));
    return conn;
}

DbConn::DbConn(QString connectionName)
    : m_name(std::move(connectionName))
{
}

DbConn::~DbConn()
{
    close();
}

const Dialect &DbConn::dialect() const
{
    return Dialect::forBackend(m_backend);
}

QSqlDatabase DbConn::database() const
{
    return QSqlDatabase::database(m_name, false);
}

namespace {

// Read when it is said, in the language of the moment.
QString replacedText()
{
    return QCoreApplication::translate("DbConn", "数据库已被恢复或更换，请重新登录");
}

// The device and inode of the file at `path`; false when there is none.
bool fileIdOf(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

// What happened, then the driver's own words (either may be empty), one to a line.
QString withDriverText(const QString &what, const QString &driverText)
{
    if (what.isEmpty() || driverText.isEmpty())
        return what + driverText;
    return what + QLatin1Char('\n') + driverText;
}

DbError lostAndNotBack(const DbError &failure, const QString &why)
{
    return DbError(
        withDriverText(QCoreApplication::translate("DbConn",
                           "与数据库服务器的连接已断开，重新连接也没有成功，请稍后再试。"),
            withDriverText(failure.text(), why)),
        failure.code());
}

DbError transactionLost()
{
    return DbError(QCoreApplication::translate("DbConn",
        "与数据库服务器的连接已断开，这一组修改都没有保存（未提交的修改由服务器撤销）。请再试一次"
        "。"));
}

// A statement that only reads: running it again changes nothing.
bool onlyReads(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

void refuseNul(const QVariantList &params)
{
    for (const QVariant &p : params) {
        if (p.typeId() == QMetaType::QString
            && static_cast<const QString *>(p.constData())->contains(QChar(0)))
            throw DbError(QCoreApplication::translate("DbConn",
                "文本中含有空字符（U+0000），数据库不能保存或查找这样的"
                "文本；请删去它再试"));
    }
}

} // namespace

void DbConn::open(
    Backend backend, const ConnSettings &settings, const QString &programDir, OpenMode mode)
{
    close();
    m_backend = backend;
    const Dialect &d = dialect();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(d.qtDriver(), m_name);
        if (!db.isValid())
            throw DbError(
                QCoreApplication::translate("DbConn", "数据库驱动 %1 不可用").arg(d.qtDriver()));
        try {
            d.configure(db, settings, programDir, mode == OpenMode::Create);
        } catch (...) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw;
        }
        openMade(db, d);
    }
    try {
        setUpSession();
        // A database without our tables is no connection the windows could use.
        if (mode == OpenMode::RequireSchema)
            Schema::verify(*this);
    } catch (const RefusedDatabase &) {
        close();
        throw;
    } catch (const ConnectionRefused &) {
        close();
        throw;
    } catch (const DbError &e) {
        const ConnectionRefused err = refusedBecause(e);
        close();
        throw err;
    } catch (...) {
        close();
        throw;
    }
    m_wanted = true;
    ++m_openings;
}

// Opens `db`, made under this connection's name, noting first which file it is on an
// embedded database (so that a file put in its place later shows); a refusal leaves no
// connection of that name behind.
void DbConn::openMade(QSqlDatabase &db, const Dialect &d)
{
    m_file = FileId();
    m_replaced = false;
    if (d.usesFile()) {
        m_file.path = db.databaseName();
        m_file.watched = fileIdOf(m_file.path, &m_file.device, &m_file.inode);
    }
    if (!db.open()) {
        const ConnectionRefused err = refusedBecause(d.failure(db.lastError()));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw err;
    }
}

void DbConn::openAlike(const QString &other, Backend backend)
{
    close();
    m_backend = backend;
    const Dialect &d = dialect();
    {
        // Made from the other's settings by name, which may be done on another thread.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(other, m_name);
        if (!db.isValid())
            throw DbError(
                QCoreApplication::translate("DbConn", "数据库驱动 %1 不可用").arg(d.qtDriver()));
        openMade(db, d);
    }
    try {
        setUpSession();
    } catch (...) {
        close();
        throw;
    }
    m_wanted = true;
}

ConnectionRefused DbConn::refusedBecause(const DbError &failure) const
{
    const QString reason = dialect().connectionFailureReason(failure, database());
    return ConnectionRefused(failure, reason.isEmpty() ? failure.text() : reason);
}

void DbConn::setUpSession()
{
    const Dialect &d = dialect();
    const QString first = d.firstRead();
    if (!first.isEmpty()) {
        try {
            scalar(first);
        } catch (const DbError &e) {
            const ConnectionRefused refused = refusedBecause(e);
            throw ConnectionRefused(DbError(refused.reason(), e.code()), refused.reason());
        }
    }
    // The file may have been replaced between the look at it and the opening (a restore
    // swapping it under its lock): nothing is set up in a file that is no longer the
    // database's. A file the opening made is watched from now on.
    if (!m_file.watched && !m_file.path.isEmpty())
        m_file.watched = fileIdOf(m_file.path, &m_file.device, &m_file.inode);
    requireSameFile();
    QSqlDatabase db = database();
    d.addFunctions(db);
    for (const QString &stmt : d.connectionSetup())
        run(stmt);
}

void DbConn::requireSameFile()
{
    if (!m_file.watched)
        return;
    if (!m_replaced) {
        quint64 device = 0;
        quint64 inode = 0;
        if (fileIdOf(m_file.path, &device, &inode) && device == m_file.device
            && inode == m_file.inode)
            return;
        m_replaced = true;
        dropStatements();
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    throw DbError(replacedText());
}

bool DbConn::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void DbConn::close()
{
    m_wanted = false;
    m_file = FileId();
    m_replaced = false;
    m_inTransaction = false;
    m_transactionLost = false;
    dropStatements();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool DbConn::isLost(const DbError &failure) const
{
    // A session the server ended may still look open until the next statement is sent.
    return m_wanted && (!isOpen() || failure.isConnectionLost());
}

bool DbConn::reconnect(QString *why)
{
    // The statements prepared in the lost session are gone with it.
    dropStatements();
    QSqlDatabase db = database();
    db.close();
    if (db.open()) {
        try {
            setUpSession();
        } catch (const DbError &e) {
            *why = e.text();
            return false;
        }
        return true;
    }
    *why = dialect().failure(db.lastError()).text();
    return false;
}

void DbConn::requireOpen()
{
    if (isOpen())
        return;
    if (!m_wanted)
        throw DbError(QCoreApplication::translate("DbConn", "数据库连接已关闭"));
    // Lost before, and making it again failed then: try once more now. A transaction that
    // was open did not survive.
    if (m_inTransaction)
        m_transactionLost = true;
    QString why;
    if (!reconnect(&why))
        throw lostAndNotBack(DbError(QString()), why);
}

namespace {

// Statements kept prepared per connection; a few more than the program's fixed statements.
constexpr std::size_t kMaxPrepared = 256;
// Queries prepared for one run that a transaction keeps until it ends, at most.
constexpr std::size_t kMaxHeld = 64;

// A statement that changes the tables' structure: the kept statements may describe rows
// of another shape after it.
bool changesStructure(const QString &sql)
{
    const QString t = sql.trimmed();
    for (const char *word : { "CREATE", "ALTER", "DROP" }) {
        if (t.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A statement that only reads (a query, or a function called for its result), which every
// product prepares.
bool isQuery(const QString &sql)
{
    qsizetype at = 0;
    while (at < sql.size() && sql.at(at).isSpace())
        ++at;
    return QStringView(sql).mid(at, 7).compare(QLatin1String("SELECT "), Qt::CaseInsensitive) == 0;
}

} // namespace

// The query of one run: the kept statement of its text (marked in use until the run is
// over, then reset, so an unfinished read keeps nothing open), or a query made for this
// run alone, which the transaction holds until it ends.
class DbConn::Lease
{
public:
    explicit Lease(DbConn &conn)
        : m_conn(conn)
    {
    }
    ~Lease() { release(); }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

    QSqlQuery &query() { return m_kept ? m_kept->query : m_own; }
    Prepared *kept() const { return m_kept; }
    void keep(Prepared *p)
    {
        m_kept = p;
        p->busy = true;
    }
    // `prepared`: the query was prepared on the server and must be freed there.
    void own(QSqlQuery q, bool prepared)
    {
        m_own = std::move(q);
        m_prepared = prepared;
    }
    void release()
    {
        if (m_kept) {
            m_kept->query.finish();
            m_kept->busy = false;
            // Forgotten while it was in use (a reconnect): it goes now.
            if (m_kept->stale)
                m_conn.m_prepared.erase(m_kept->key);
            m_kept = nullptr;
        } else if (m_prepared) {
            m_conn.hold(m_own);
        }
        m_own = QSqlQuery();
        m_prepared = false;
    }

private:
    DbConn &m_conn;
    Prepared *m_kept = nullptr;
    QSqlQuery m_own;
    bool m_prepared = false;
};

void DbConn::hold(const QSqlQuery &q)
{
    // A query freed while the transaction is refused cannot be freed on the server: keep it
    // until the transaction ends. Outside a transaction it is freed at once.
    if (m_inTransaction)
        m_held.push_back(q);
}

void DbConn::statementDone()
{
    // The last statement went through, so the transaction (if any) is sound: what it held
    // beyond the limit, and kept statements beyond theirs, can be freed now.
    while (m_held.size() > kMaxHeld)
        m_held.pop_front();
    if (m_prepared.size() > kMaxPrepared)
        forgetPrepared(false);
}

void DbConn::forgetPrepared(bool all)
{
    if (all) {
        for (const auto &[text, stmt] : m_embedded)
            sqlite3_finalize(stmt);
        m_embedded.clear();
        for (auto it = m_prepared.begin(); it != m_prepared.end();) {
            if (it->second->busy) {
                it->second->stale = true;
                ++it;
            } else {
                it = m_prepared.erase(it);
            }
        }
        return;
    }
    while (m_prepared.size() > kMaxPrepared) {
        auto oldest = m_prepared.end();
        for (auto it = m_prepared.begin(); it != m_prepared.end(); ++it) {
            if (!it->second->busy && !it->second->stale
                && (oldest == m_prepared.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        }
        if (oldest == m_prepared.end())
            return;
        m_prepared.erase(oldest);
    }
}

void DbConn::statementsAfterTransaction()
{
    m_held.clear();
    if (m_prepared.size() > kMaxPrepared)
        forgetPrepared(false);
}

void DbConn::dropStatements()
{
    m_held.clear();
    // A statement in use now belongs to a read whose connection is going away: its query
    // stays until that read is over.
    forgetPrepared(true);
}

void DbConn::runLeased(
    Lease &lease, const QString &sql, const QVariantList &params, bool forwardOnly)
{
    ++m_statements;
    if (params.isEmpty() && !(m_backend == Backend::Sqlite && isQuery(sql))) {
        // Nothing to bind: run the text as it is. Statements such as DDL cannot be prepared
        // on every server, and on a server preparing costs a round trip of its own. An
        // embedded query is kept prepared like any other: parsing it is most of its cost
        // (the change log's newest hash, read once a save).
        QSqlQuery q(database());
        q.setForwardOnly(forwardOnly);
        const bool ok = q.exec(sql);
        if (!ok)
            throw dialect().failure(q.lastError());
        lease.own(q, false);
        if (changesStructure(sql))
            forgetPrepared(true);
        statementDone();
        return;
    }
    const QString key = (forwardOnly ? QLatin1String("F ") : QLatin1String("S ")) + sql;
    auto found = m_prepared.find(key);
    if (found != m_prepared.end() && !found->second->busy && !found->second->stale) {
        lease.keep(found->second.get());
    } else {
        QSqlQuery q(database());
        q.setForwardOnly(forwardOnly);
        if (!q.prepare(sql))
            throw dialect().failure(q.lastError());
        if (found == m_prepared.end()) {
            auto p = std::make_unique<Prepared>();
            p->query = q;
            p->key = key;
            lease.keep(p.get());
            m_prepared.emplace(key, std::move(p));
        } else {
            // The kept one is being read by a caller further up: this run gets its own.
            lease.own(q, true);
        }
    }
    if (lease.kept())
        lease.kept()->lastUse = ++m_uses;
    QSqlQuery &q = lease.query();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (q.exec()) {
        statementDone();
        return;
    }
    throw dialect().failure(q.lastError());
}

template <typename F> auto DbConn::attempt(const QString &sql, F once) -> decltype(once())
{
    requireSameFile();
    requireOpen();
    if (m_transactionLost)
        throw transactionLost();
    try {
        return once();
    } catch (const DbError &failure) {
        if (!isLost(failure))
            throw;
        const bool inTransaction = m_inTransaction;
        if (inTransaction)
            m_transactionLost = true;
        QString why;
        if (!reconnect(&why))
            throw lostAndNotBack(failure, why);
        if (inTransaction)
            throw DbError(withDriverText(transactionLost().text(), failure.text()), failure.code());
        if (!onlyReads(sql))
            throw DbError(
                withDriverText(
                    QCoreApplication::translate("DbConn",
                        "与数据库服务器的连接已断开，刚才的修改可能没有完成，程序没有重做它。"
                        "连接已恢复，请核对后再试一次。"),
                    failure.text()),
                failure.code());
    }
    // A read outside a transaction changes nothing: it runs once more on the new connection.
    try {
        return once();
    } catch (const DbError &again) {
        if (!isLost(again))
            throw;
        throw DbError(
            withDriverText(QCoreApplication::translate("DbConn",
                               "与数据库服务器的连接已断开，重新连接后再次断开，请稍后再试。"),
                again.text()),
            again.code());
    }
}

QSqlQuery DbConn::run(const QString &sql, const QVariantList &params, bool forwardOnly)
{
    refuseNul(params);
    return attempt(sql, [&] {
        ++m_statements;
        QSqlQuery q(database());
        q.setForwardOnly(forwardOnly);
        bool ok = false;
        if (params.isEmpty()) {
            // Nothing to bind: run the text as it is. Statements such as DDL cannot be
            // prepared on every server.
            ok = q.exec(sql);
        } else if (q.prepare(sql)) {
            for (const QVariant &p : params)
                q.addBindValue(p);
            ok = q.exec();
        }
        // The caller owns the query; the transaction holds it too, so it is not freed on
        // the server while the transaction is refused.
        if (!params.isEmpty())
            hold(q);
        if (!ok)
            throw dialect().failure(q.lastError());
        if (params.isEmpty() && changesStructure(sql))
            forgetPrepared(true);
        statementDone();
        return q;
    });
}

void DbConn::read(const QString &sql, const QVariantList &params,
    const std::function<void(QSqlQuery &)> &reader, bool forwardOnly)
{
    refuseNul(params);
    attempt(sql, [&] {
        Lease lease(*this);
        runLeased(lease, sql, params, forwardOnly);
        reader(lease.query());
    });
}

namespace {

// A value as a field of the bulk copy's text form: NULL as \N, the characters that end or
// separate fields, and the escape itself, escaped.
void appendCopyField(QByteArray &out, const QVariant &value)
{
    const bool text = value.typeId() == QMetaType::QString;
    const QString *string = text ? static_cast<const QString *>(value.constData()) : nullptr;
    // A null text is NULL, as the drivers bind it.
    if (value.isNull() || (string && string->isNull())) {
        out += "\\N";
        return;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        // Bytes (a photo) in the server's hexadecimal form, its backslash escaped.
        out += "\\\\x";
        out += static_cast<const QByteArray *>(value.constData())->toHex();
        return;
    }
    const QByteArray bytes = value.typeId() == QMetaType::Double
        ? QByteArray::number(value.toDouble(), 'g', 17)
        : string ? string->toUtf8()
                 : value.toString().toUtf8();
    // The runs between characters to escape go in whole.
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    const char *run = p;
    for (; p < end; ++p) {
        const char c = *p;
        if (c != '\\' && c != '\t' && c != '\n' && c != '\r')
            continue;
        out.append(run, p - run);
        out += c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        run = p + 1;
    }
    out.append(run, end - run);
}

// The engines' own connections behind an open connection: the server's C client connection
// (the driver names it by its struct) and the embedded engine's; null for another kind.
PGconn *serverHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "pg_conn*") != 0
            && std::strcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

sqlite3 *engineHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The server connection behind `db` when it is open and idle outside a transaction (the
// driver has read every result); null otherwise.
PGconn *idleServerHandle(const QSqlDatabase &db, const ServerClient &pq)
{
    PGconn *pg = serverHandle(db);
    if (!pg || pq.PQstatus(pg) != CONNECTION_OK || pq.PQtransactionStatus(pg) != PQTRANS_IDLE)
        return nullptr;
    return pg;
}

} // namespace

bool DbConn::copyRows(
    const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
{
    if (m_backend != Backend::PostgreSql || !isOpen())
        return false;
    const ServerClient *client = serverClient();
    if (!client)
        return false;
    const ServerClient &pq = *client;
    PGconn *pg = serverHandle(database());
    // Only on a connection idle inside the transaction: the driver has read every result.
    if (!pg || pq.PQtransactionStatus(pg) != PQTRANS_INTRANS)
        return false;
    const auto failed = [&](PGresult *res) {
        const QString sqlState = res
            ? QString::fromLatin1(pq.PQresultErrorField(res, PG_DIAG_SQLSTATE))
            : QString();
        const QString text = QString::fromUtf8(res ? pq.PQresultErrorMessage(res) : pq.PQerrorMessage(pg))
                                 .trimmed();
        if (res)
            pq.PQclear(res);
        // What is left of the copy's results, so that the driver finds the connection idle.
        while (PGresult *rest = pq.PQgetResult(pg))
            pq.PQclear(rest);
        return dialect().failure(QSqlError(QCoreApplication::translate("DbConn", "批量写入失败"), text,
            QSqlError::StatementError, sqlState));
    };
    ++m_statements;
    PGresult *res = pq.PQexec(pg,
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")))
            .toUtf8()
            .constData());
    if (!res || pq.PQresultStatus(res) != PGRES_COPY_IN)
        throw failed(res);
    pq.PQclear(res);
    QByteArray chunk;
    chunk.reserve((1 << 20) + (1 << 16));
    const auto send = [&] {
        if (!chunk.isEmpty() && pq.PQputCopyData(pg, chunk.constData(), int(chunk.size())) != 1)
            return false;
        chunk.resize(0); // keeps its room for the next
        return true;
    };
    bool sent = true;
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i > 0)
                chunk += '\t';
            appendCopyField(chunk, row.at(i));
        }
        chunk += '\n';
        if (chunk.size() >= (1 << 20) && !(sent = send()))
            break;
    }
    if (sent)
        sent = send();
    if (pq.PQputCopyEnd(pg, sent ? nullptr : "client stopped") != 1)
        throw failed(nullptr);
    res = pq.PQgetResult(pg);
    if (!res || pq.PQresultStatus(res) != PGRES_COMMAND_OK)
        throw failed(res);
    pq.PQclear(res);
    while (PGresult *rest = pq.PQgetResult(pg))
        pq.PQclear(rest);
    return true;
}

bool DbConn::insertRowsEmbedded(
    const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
{
    if (m_backend != Backend::Sqlite || !isOpen())
        return false;
    sqlite3 *db = engineHandle(database());
    if (!db)
        return false;
    const auto failed = [&](int code) {
        return dialect().failure(QSqlError(QCoreApplication::translate("DbConn", "批量写入失败"),
            QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
            QString::number(code)));
    };
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")),
                                   QStringList(columns.size(), QStringLiteral("?"))
                                       .join(QStringLiteral(", ")))
                               .toUtf8();
    // Prepared once per connection: a save's few entries would otherwise spend more on
    // preparing than on writing.
    sqlite3_stmt *&stmt = m_embedded[sql.toStdString()];
    if (!stmt && sqlite3_prepare_v3(db, sql.constData(), int(sql.size()),
                     SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        stmt = nullptr;
        m_embedded.erase(sql.toStdString());
        throw failed(sqlite3_extended_errcode(db));
    }
    // The statement is reset and its values let go however the loop ends.
    const auto reset = qScopeGuard([stmt] {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    });
    // Texts as UTF-8, the file's own encoding, which the engine stores as it gets them (from
    // UTF-16 it converts character by character): each row's texts encoded into one buffer,
    // kept from row to row, and bound once the row is encoded (the buffer may move while it
    // grows).
    QByteArray utf8;
    std::vector<std::pair<qsizetype, qsizetype>> spans(columns.size());
    for (const QVariantList &row : rows) {
        ++m_statements;
        utf8.resize(0);
        for (int i = 0; i < row.size(); ++i) {
            const QVariant &v = row.at(i);
            if (v.typeId() != QMetaType::QString || v.isNull())
                continue;
            const qsizetype at = utf8.size();
            appendUtf8(utf8, *static_cast<const QString *>(v.constData()));
            spans[i] = { at, utf8.size() - at };
        }
        for (int i = 0; i < row.size(); ++i) {
            const QVariant &v = row.at(i);
            int rc = SQLITE_OK;
            const int type = v.typeId();
            if (type == QMetaType::QString) {
                const QString &text = *static_cast<const QString *>(v.constData());
                rc = text.isNull() ? sqlite3_bind_null(stmt, i + 1)
                                   : sqlite3_bind_text(stmt, i + 1,
                                       utf8.constData() + spans[i].first,
                                       int(spans[i].second), SQLITE_STATIC);
            } else if (v.isNull()) {
                rc = sqlite3_bind_null(stmt, i + 1);
            } else if (type == QMetaType::Double) {
                rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
            } else if (type == QMetaType::Int || type == QMetaType::LongLong
                || type == QMetaType::UInt || type == QMetaType::Bool
                || type == QMetaType::Short || type == QMetaType::UShort) {
                rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            } else if (type == QMetaType::QByteArray) {
                // Bytes (a photo) as a blob, as the driver binds them.
                const QByteArray &bytes = *static_cast<const QByteArray *>(v.constData());
                rc = sqlite3_bind_blob64(stmt, i + 1, bytes.constData(),
                    sqlite3_uint64(bytes.size()), SQLITE_STATIC);
            } else {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(
                    stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                throw failed(sqlite3_extended_errcode(db));
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw failed(sqlite3_extended_errcode(db));
        sqlite3_reset(stmt);
    }
    return true;
}

void DbConn::appendRows(
    const QString &table, const QStringList &columns, const QVector<QVariantList> &rows)
{
    if (rows.isEmpty())
        return;
    if (!m_inTransaction)
        throw DbError(QCoreApplication::translate("DbConn", "批量写入必须在事务中进行"));
    for (const QVariantList &row : rows)
        refuseNul(row);
    // Under the rules of every other write: a replaced file, a lost connection or a lost
    // transaction refuse it.
    if (attempt(QStringLiteral("INSERT"),
            [&] { return copyRows(table, columns, rows) || insertRowsEmbedded(table, columns, rows); }))
        return;
    const QString marks = QStringLiteral("(%1)").arg(
        QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(table, columns.join(QStringLiteral(", ")));
    // Within the bound values every product takes in one statement.
    const int perStatement = std::max(1, 2000 / int(std::max<qsizetype>(1, columns.size())));
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const int n = int(std::min<qsizetype>(perStatement, rows.size() - from));
        QVariantList params;
        for (int i = 0; i < n; ++i)
            params << rows.at(from + i);
        exec(head + QStringList(n, marks).join(QStringLiteral(", ")), params);
    }
}

int DbConn::exec(const QString &sql, const QVariantList &params)
{
    refuseNul(params);
    return attempt(sql, [&] {
        Lease lease(*this);
        runLeased(lease, sql, params, true);
        return lease.query().numRowsAffected();
    });
}

QVariant DbConn::scalar(const QString &sql, const QVariantList &params)
{
    refuseNul(params);
    return attempt(sql, [&] {
        Lease lease(*this);
        runLeased(lease, sql, params, true);
        QSqlQuery &q = lease.query();
        if (!q.next()) {
            if (q.lastError().isValid())
                throw dialect().failure(q.lastError());
            return QVariant();
        }
        return q.value(0);
    });
}

QByteArray DbConn::bytes(const QString &sql, const QVariantList &params)
{
    refuseNul(params);
    QByteArray out;
    if (m_backend == Backend::PostgreSql && !m_inTransaction && serverBytes(sql, params, &out))
        return out;
    return scalar(sql, params).toByteArray();
}

bool DbConn::serverBytes(const QString &sql, const QVariantList &params, QByteArray *out)
{
    if (!isOpen())
        return false;
    const ServerClient *client = serverClient();
    if (!client)
        return false;
    const ServerClient &pq = *client;
    PGconn *pg = idleServerHandle(database(), pq);
    if (!pg)
        return false;
    // The program's statements hold no question mark but their placeholders.
    QString numbered;
    numbered.reserve(sql.size() + 2 * params.size());
    int n = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?'))
            numbered += QLatin1Char('$') + QString::number(++n);
        else
            numbered += c;
    }
    if (n != params.size())
        return false;
    QVector<QByteArray> texts;
    QVector<const char *> values;
    texts.reserve(params.size());
    for (const QVariant &v : params) {
        if (v.isNull()) {
            values << nullptr;
            continue;
        }
        texts << v.toString().toUtf8();
        values << texts.last().constData();
    }
    ++m_statements;
    PGresult *r = pq.PQexecParams(pg, numbered.toUtf8().constData(), int(values.size()), nullptr,
        values.constData(), nullptr, nullptr, 1);
    const bool ok = pq.PQresultStatus(r) == PGRES_TUPLES_OK && pq.PQnfields(r) >= 1;
    if (ok && pq.PQntuples(r) > 0 && !pq.PQgetisnull(r, 0, 0))
        *out = QByteArray(pq.PQgetvalue(r, 0, 0), pq.PQgetlength(r, 0, 0));
    pq.PQclear(r);
    // A failed read outside a transaction leaves nothing behind: scalar() runs it again and
    // reports what the server says.
    return ok;
}

bool DbConn::bytesInPieces(const QString &table, const QString &column,
    const QString &keyColumn, const QVariant &key, ArrivingBytes &into, qsizetype piece,
    DbConn *helper)
{
    refuseNul({ key });
    piece = std::max<qsizetype>(piece, 4096);
    try {
        if (!m_inTransaction) {
            const Pieces read = m_backend == Backend::PostgreSql
                ? serverPieces(table, column, keyColumn, key, into, piece, helper)
                : embeddedPieces(table, column, keyColumn, key, into, piece);
            if (read != Pieces::NotHere)
                return read == Pieces::Read;
        }
        const QByteArray whole
            = bytes(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, keyColumn),
                { key });
        into.start(whole.size());
        if (!whole.isEmpty())
            std::memcpy(into.data(), whole.constData(), size_t(whole.size()));
        into.arrived(whole.size());
        return true;
    } catch (const Error &e) {
        into.fail(e.text());
        throw;
    }
}

DbConn::Pieces DbConn::embeddedPieces(const QString &table, const QString &column,
    const QString &keyColumn, const QVariant &key, ArrivingBytes &into, qsizetype piece)
{
    if (!isOpen())
        return Pieces::NotHere;
    sqlite3 *db = engineHandle(database());
    if (!db)
        return Pieces::NotHere;
    // One read transaction: the row's number and its bytes come from the same state of the
    // file, whatever other connections write meanwhile.
    begin();
    sqlite3_blob *blob = nullptr;
    try {
        const QVariant row = scalar(
            QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? AND %3 IS NOT NULL")
                .arg(table, keyColumn, column),
            { key });
        if (row.isNull()) {
            commit();
            into.start(0);
            return Pieces::Read;
        }
        int rc = sqlite3_blob_open(db, "main", table.toUtf8().constData(),
            column.toUtf8().constData(), sqlite3_int64(row.toLongLong()), 0, &blob);
        const auto refused = [&](int code) {
            return DbError(QCoreApplication::translate("DbConn", "读取数据失败：%1")
                               .arg(QString::fromUtf8(sqlite3_errmsg(db))),
                QString::number(code));
        };
        if (rc != SQLITE_OK)
            throw refused(rc);
        const qsizetype total = sqlite3_blob_bytes(blob);
        into.start(total);
        for (qsizetype at = 0; at < total;) {
            const int n = int(std::min(piece, total - at));
            rc = sqlite3_blob_read(blob, into.data() + at, n, int(at));
            if (rc != SQLITE_OK)
                throw refused(rc);
            at += n;
            into.arrived(at);
        }
        sqlite3_blob_close(blob);
        blob = nullptr;
        commit();
        return Pieces::Read;
    } catch (...) {
        if (blob)
            sqlite3_blob_close(blob);
        if (m_inTransaction)
            rollback();
        throw;
    }
}

namespace {

// The server's C client connection behind a connection, when bytesInPieces can use it: open,
// idle outside a transaction, with the library's pipeline functions; null otherwise.
PGconn *idleServerConnection(const QSqlDatabase &db, const ServerClient *pq)
{
    if (!pq || !pq->pipeline || !db.isOpen())
        return nullptr;
    return idleServerHandle(db, *pq);
}

// One server connection reading its share of a value's pieces: every statement sent at once
// (the library's pipeline), the results taken as they come.
struct Lane
{
    Lane(const ServerClient &client, PGconn *conn)
        : pq(client)
        , pg(conn)
    {
    }

    const ServerClient &pq;
    PGconn *pg;
    bool piped = false;
    bool done = false;
    QString why; // the first failure
    QString sqlState;

    bool enter()
    {
        piped = pq.PQenterPipelineMode(pg) == 1;
        return piped;
    }
    bool send(const QByteArray &sql, const QVector<QByteArray> &params)
    {
        QVector<const char *> values;
        for (const QByteArray &p : params)
            values << p.constData();
        return pq.PQsendQueryParams(pg, sql.constData(), int(values.size()), nullptr,
                   values.constData(), nullptr, nullptr, 1)
            == 1;
    }
    bool sync() { return pq.PQpipelineSync(pg) == 1; }
    void failed(PGresult *r)
    {
        if (!why.isEmpty())
            return;
        why = QString::fromUtf8(r ? pq.PQresultErrorMessage(r) : pq.PQerrorMessage(pg)).trimmed();
        if (why.isEmpty())
            why = QString::fromUtf8(pq.PQerrorMessage(pg)).trimmed();
        if (r) {
            if (const char *state = pq.PQresultErrorField(r, PG_DIAG_SQLSTATE))
                sqlState = QString::fromLatin1(state);
        }
    }
    // Takes the results that have come, each statement's rows to `take`, without waiting;
    // `done` at the pipeline's end or when the connection broke.
    void takeReady(const std::function<void(PGresult *)> &take)
    {
        if (pq.PQconsumeInput(pg) != 1) {
            failed(nullptr);
            done = true;
            return;
        }
        bool ended = false;
        while (!done && pq.PQisBusy(pg) == 0) {
            PGresult *r = pq.PQgetResult(pg);
            if (!r) {
                if (pq.PQstatus(pg) != CONNECTION_OK) {
                    failed(nullptr);
                    done = true;
                }
                // The end of one statement's results; twice in a row: nothing more is there.
                if (ended)
                    break;
                ended = true;
                continue;
            }
            ended = false;
            const ExecStatusType status = pq.PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC)
                done = true;
            else if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
                take(r);
            else
                failed(r);
            pq.PQclear(r);
        }
    }
    // Waits for the pipeline's end, taking every result.
    void takeAll(const std::function<void(PGresult *)> &take)
    {
        while (!done) {
            pollfd fd { pq.PQsocket(pg), POLLIN, 0 };
            if (fd.fd < 0) {
                failed(nullptr);
                done = true;
                break;
            }
            takeReady(take);
            if (!done && pq.PQisBusy(pg) != 0)
                ::poll(&fd, 1, -1);
        }
    }
    void leave()
    {
        if (piped)
            pq.PQexitPipelineMode(pg);
        piped = false;
        if (pq.PQstatus(pg) == CONNECTION_OK && pq.PQtransactionStatus(pg) != PQTRANS_IDLE)
            pq.PQclear(pq.PQexec(pg, "ROLLBACK"));
    }
};

// The value of a result's field as bytes (binary form); null when NULL.
QByteArray fieldOf(const ServerClient &pq, PGresult *r, int field)
{
    if (pq.PQntuples(r) < 1 || pq.PQnfields(r) <= field || pq.PQgetisnull(r, 0, field))
        return {};
    return QByteArray(pq.PQgetvalue(r, 0, field), pq.PQgetlength(r, 0, field));
}

} // namespace

DbConn::Pieces DbConn::serverPieces(const QString &table, const QString &column,
    const QString &keyColumn, const QVariant &key, ArrivingBytes &into, qsizetype piece,
    DbConn *helper)
{
    if (!isOpen() || key.isNull())
        return Pieces::NotHere;
    const ServerClient *client = serverClient();
    PGconn *pg = idleServerConnection(database(), client);
    if (!pg)
        return Pieces::NotHere;
    const ServerClient &pq = *client;
    std::vector<Lane> lanes;
    lanes.emplace_back(pq, pg);
    if (!lanes.front().enter())
        return Pieces::NotHere;
    const auto failure = [&](const Lane &l) {
        return dialect().failure(QSqlError(QCoreApplication::translate("DbConn", "读取数据失败"),
            l.why, QSqlError::StatementError, l.sqlState));
    };
    const QByteArray keyText = key.toString().toUtf8();
    // Which version of the row the bytes are of: a piece read from another version (the
    // photo was changed meanwhile) is told apart by it.
    const QByteArray version = "xmin::text, ctid::text";
    const QByteArray where
        = QStringLiteral(" FROM %1 WHERE %2 = $1").arg(table, keyColumn).toUtf8();

    qint64 total = -1;
    QByteArray rowVersion;
    Lane &first = lanes.front();
    ++m_statements;
    if (!first.send("SELECT octet_length(" + column.toUtf8() + "), " + version + where,
            { keyText })
        || !first.sync()) {
        first.leave();
        return Pieces::NotHere;
    }
    first.takeAll([&](PGresult *r) {
        const QByteArray length = fieldOf(pq, r, 0);
        if (length.size() == 4) {
            total = qFromBigEndian<qint32>(length.constData());
            rowVersion = fieldOf(pq, r, 1) + '/' + fieldOf(pq, r, 2);
        }
    });
    if (!first.why.isEmpty()) {
        first.leave();
        // Nothing has come yet: the whole read goes the usual way, with its reconnection.
        return Pieces::NotHere;
    }
    if (total <= 0) {
        first.leave();
        into.start(0);
        return Pieces::Read;
    }
    first.done = false;
    // A second connection, when there is one, reads every other piece at the same time.
    if (helper && helper != this && helper->m_backend == Backend::PostgreSql) {
        if (PGconn *other = idleServerConnection(helper->database(), client)) {
            lanes.emplace_back(pq, other);
            if (!lanes.back().enter())
                lanes.pop_back();
        }
    }
    into.start(total);
    const QByteArray pieceSql
        = "SELECT substring(" + column.toUtf8() + " FROM $2 FOR $3), " + version + where;
    const qint64 count = (total + piece - 1) / piece;
    bool sent = true;
    for (size_t l = 0; l < lanes.size(); ++l) {
        for (qint64 k = qint64(l); sent && k < count; k += qint64(lanes.size())) {
            const qint64 at = k * piece;
            ++(l == 0 ? m_statements : helper->m_statements);
            sent = lanes[l].send(pieceSql,
                { keyText, QByteArray::number(at + 1),
                    QByteArray::number(std::min<qint64>(piece, total - at)) });
        }
        sent = sent && lanes[l].sync();
    }
    bool changed = false;
    std::vector<qint64> next(lanes.size());
    for (size_t l = 0; l < lanes.size(); ++l)
        next[l] = qint64(l);
    // The pieces as they come on any connection.
    while (sent) {
        std::vector<pollfd> fds;
        for (Lane &lane : lanes) {
            if (!lane.done)
                fds.push_back(pollfd { pq.PQsocket(lane.pg), POLLIN, 0 });
        }
        if (fds.empty())
            break;
        ::poll(fds.data(), nfds_t(fds.size()), -1);
        for (size_t l = 0; l < lanes.size(); ++l) {
            if (lanes[l].done)
                continue;
            lanes[l].takeReady([&](PGresult *r) {
                const qint64 at = next[l] * piece;
                next[l] += qint64(lanes.size());
                const qint64 expected = std::min<qint64>(piece, total - at);
                if (changed || at >= total || pq.PQntuples(r) != 1 || pq.PQnfields(r) != 3
                    || pq.PQgetisnull(r, 0, 0) || pq.PQgetlength(r, 0, 0) != expected
                    || fieldOf(pq, r, 1) + '/' + fieldOf(pq, r, 2) != rowVersion) {
                    changed = true;
                    return;
                }
                std::memcpy(into.data() + at, pq.PQgetvalue(r, 0, 0), size_t(expected));
                into.pieceArrived(at, expected);
            });
        }
    }
    const Lane *broken = nullptr;
    for (const Lane &lane : lanes) {
        if (!lane.why.isEmpty() && !broken)
            broken = &lane;
    }
    Lane unsent(pq, pg);
    if (!sent)
        unsent.why = QString::fromUtf8(pq.PQerrorMessage(pg)).trimmed();
    const DbError error = failure(broken ? *broken : unsent);
    for (Lane &lane : lanes)
        lane.leave();
    if (!sent || broken)
        throw error;
    if (changed) {
        into.fail(QCoreApplication::translate("DbConn", "读取期间数据已被修改"));
        return Pieces::Changed;
    }
    return Pieces::Read;
}

void DbConn::begin()
{
    if (m_inTransaction)
        throw DbError(QCoreApplication::translate("DbConn", "事务已经开始"));
    requireSameFile();
    requireOpen();
    const QSqlError refused = startTransaction();
    if (!refused.isValid()) {
        m_inTransaction = true;
        return;
    }
    const DbError failure = dialect().failure(refused);
    if (!isLost(failure))
        throw failure;
    // Nothing has been done yet: begin again on a new connection.
    QString why;
    if (!reconnect(&why))
        throw lostAndNotBack(failure, why);
    const QSqlError again = startTransaction();
    if (again.isValid())
        throw dialect().failure(again);
    m_inTransaction = true;
}

QSqlError DbConn::startTransaction()
{
    const QString begin = dialect().beginStatement();
    if (begin.isEmpty())
        return database().transaction() ? QSqlError() : database().lastError();
    QSqlQuery q(database());
    return q.exec(begin) ? QSqlError() : q.lastError();
}

void DbConn::commit()
{
    // Run only when this commit succeeds; forgotten on any failure.
    const auto tasks = std::exchange(m_afterCommit, {});
    if (m_inTransaction && (m_transactionLost || (m_wanted && !isOpen()))) {
        m_inTransaction = false;
        m_transactionLost = false;
        throw transactionLost();
    }
    if (m_replaced || m_file.watched) {
        try {
            requireSameFile();
        } catch (const DbError &) {
            m_inTransaction = false;
            throw;
        }
    }
    requireOpen();
    if (database().commit()) {
        m_inTransaction = false;
        statementsAfterTransaction();
        for (const auto &task : tasks) {
            try {
                task.second();
            } catch (const Error &) {
                // Committed is committed; what the task leaves undone it leaves for later.
            }
        }
        return;
    }
    const DbError failure = dialect().failure(database().lastError());
    if (!isLost(failure))
        throw failure;
    // The commit may or may not have reached the server before the connection broke.
    m_inTransaction = false;
    QString why;
    if (!reconnect(&why))
        throw DbError(
            withDriverText(QCoreApplication::translate("DbConn",
                               "与数据库服务器的连接已断开，不能确定这一组修改是否已经保存，"
                               "重新连接也没有成功。请稍后核对。"),
                withDriverText(failure.text(), why)),
            failure.code());
    throw DbError(withDriverText(QCoreApplication::translate("DbConn",
                                     "与数据库服务器的连接已断开，不能确定这一组修改是否已经保存。"
                                     "连接已恢复，请核对后再试。"),
                      failure.text()),
        failure.code());
}

void DbConn::afterCommit(const char *key, std::function<void()> task)
{
    for (const auto &given : m_afterCommit) {
        if (qstrcmp(given.first, key) == 0)
            return;
    }
    m_afterCommit.append({ key, std::move(task) });
}

void DbConn::rollback()
{
    m_afterCommit.clear();
    const bool open = m_inTransaction && !m_transactionLost;
    m_inTransaction = false;
    m_transactionLost = false;
    // Nothing to undo when no transaction is open: one whose connection was lost was
    // undone by the server with it.
    if (!open || !isOpen()) {
        m_held.clear();
        return;
    }
    if (database().rollback()) {
        statementsAfterTransaction();
        return;
    }
    const DbError failure = dialect().failure(database().lastError());
    if (!isLost(failure))
        throw failure;
    QString why;
    reconnect(&why);
}

} // namespace tess
