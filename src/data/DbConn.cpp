#include "DbConn.h"

#include "Dialect.h"
#include "Error.h"
#include "Schema.h"

#include <QSqlError>
#include <QSqlQuery>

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

void DbConn::open(
    Backend backend, const ConnSettings &settings, const QString &programDir, OpenMode mode)
{
    close();
    m_backend = backend;
    const Dialect &d = dialect();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(d.qtDriver(), m_name);
        if (!db.isValid())
            throw DbError(QStringLiteral("数据库驱动 %1 不可用").arg(d.qtDriver()));
        try {
            d.configure(db, settings, programDir, mode == OpenMode::Create);
        } catch (...) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw;
        }
        if (!db.open()) {
            const DbError err = DbError::fromSql(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw err;
        }
    }
    if (mode == OpenMode::RequireSchema) {
        // A file that is not a database, or a database without our tables, is no
        // connection the windows could use.
        try {
            Schema::verify(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

bool DbConn::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void DbConn::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_inTransaction = false;
}

void DbConn::requireOpen() const
{
    if (!isOpen())
        throw DbError(QStringLiteral("数据库连接已关闭"));
}

QSqlQuery DbConn::run(const QString &sql, const QVariantList &params, bool forwardOnly)
{
    requireOpen();
    ++m_statements;
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    if (params.isEmpty()) {
        // Nothing to bind: run the text as it is. Statements such as DDL cannot be prepared
        // on every server.
        if (!q.exec(sql))
            throw DbError::fromSql(q.lastError());
        return q;
    }
    if (!q.prepare(sql))
        throw DbError::fromSql(q.lastError());
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw DbError::fromSql(q.lastError());
    return q;
}

int DbConn::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params);
    return q.numRowsAffected();
}

QVariant DbConn::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = run(sql, params);
    if (!q.next()) {
        if (q.lastError().isValid())
            throw DbError::fromSql(q.lastError());
        return {};
    }
    return q.value(0);
}

void DbConn::begin()
{
    requireOpen();
    if (m_inTransaction)
        throw DbError(QStringLiteral("事务已经开始"));
    QSqlDatabase db = database();
    if (!db.transaction())
        throw DbError::fromSql(db.lastError());
    m_inTransaction = true;
}

void DbConn::commit()
{
    requireOpen();
    QSqlDatabase db = database();
    if (!db.commit())
        throw DbError::fromSql(db.lastError());
    m_inTransaction = false;
}

void DbConn::rollback()
{
    m_inTransaction = false;
    if (!isOpen())
        return;
    QSqlDatabase db = database();
    if (!db.rollback())
        throw DbError::fromSql(db.lastError());
}

Transaction::Transaction(DbConn &conn)
    : m_conn(conn)
{
    m_conn.begin();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_conn.rollback();
    } catch (...) {
        // The original failure is what the caller reports; a failed rollback adds nothing.
    }
}

void Transaction::commit()
{
    m_conn.commit();
    m_done = true;
}

} // namespace tess
