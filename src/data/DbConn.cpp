#include "DbConn.h"

#include "Dialect.h"
#include "Error.h"
#include "Schema.h"

#include <QFile>

#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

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

const QString kLost = QStringLiteral("与数据库服务器的连接已断开");
const QString kReplaced = QStringLiteral("数据库已被恢复或更换，请重新登录");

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
    return DbError(withDriverText(kLost + QStringLiteral("，重新连接也没有成功，请稍后再试。"),
                       withDriverText(failure.text(), why)),
        failure.code());
}

DbError transactionLost()
{
    return DbError(
        kLost + QStringLiteral("，这一组修改都没有保存（未提交的修改由服务器撤销）。请再试一次。"));
}

// A statement that only reads: running it again changes nothing.
bool onlyReads(const QString &sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

void refuseNul(const QVariantList &params)
{
    for (const QVariant &p : params) {
        if (p.typeId() == QMetaType::QString && p.toString().contains(QChar(0)))
            throw DbError(QStringLiteral("文本中含有空字符（U+0000），数据库不能保存或查找这样的"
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
            throw DbError(QStringLiteral("数据库驱动 %1 不可用").arg(d.qtDriver()));
        try {
            d.configure(db, settings, programDir, mode == OpenMode::Create);
        } catch (...) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw;
        }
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
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    throw DbError(kReplaced);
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
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool DbConn::isLost() const
{
    return m_wanted && !isOpen();
}

bool DbConn::reconnect(QString *why)
{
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
        throw DbError(QStringLiteral("数据库连接已关闭"));
    // Lost before, and making it again failed then: try once more now. A transaction that
    // was open did not survive.
    if (m_inTransaction)
        m_transactionLost = true;
    QString why;
    if (!reconnect(&why))
        throw lostAndNotBack(DbError(QString()), why);
}

QSqlQuery DbConn::runOnce(const QString &sql, const QVariantList &params, bool forwardOnly)
{
    ++m_statements;
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    if (params.isEmpty()) {
        // Nothing to bind: run the text as it is. Statements such as DDL cannot be prepared
        // on every server.
        if (!q.exec(sql))
            throw dialect().failure(q.lastError());
        return q;
    }
    if (!q.prepare(sql))
        throw dialect().failure(q.lastError());
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw dialect().failure(q.lastError());
    return q;
}

QSqlQuery DbConn::run(const QString &sql, const QVariantList &params, bool forwardOnly)
{
    refuseNul(params);
    requireSameFile();
    requireOpen();
    if (m_transactionLost)
        throw transactionLost();
    try {
        return runOnce(sql, params, forwardOnly);
    } catch (const DbError &failure) {
        if (!isLost())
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
            throw DbError(withDriverText(kLost
                                  + QStringLiteral("，刚才的修改可能没有完成，程序没有重做它。"
                                                   "连接已恢复，请核对后再试一次。"),
                              failure.text()),
                failure.code());
    }
    // A read outside a transaction changes nothing: it runs once more on the new connection.
    try {
        return runOnce(sql, params, forwardOnly);
    } catch (const DbError &again) {
        if (!isLost())
            throw;
        throw DbError(withDriverText(kLost + QStringLiteral("，重新连接后再次断开，请稍后再试。"),
                          again.text()),
            again.code());
    }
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
            throw dialect().failure(q.lastError());
        return {};
    }
    return q.value(0);
}

void DbConn::begin()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("事务已经开始"));
    requireSameFile();
    requireOpen();
    const QSqlError refused = startTransaction();
    if (!refused.isValid()) {
        m_inTransaction = true;
        return;
    }
    const DbError failure = dialect().failure(refused);
    if (!isLost())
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
    if (m_inTransaction && (m_transactionLost || isLost())) {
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
        return;
    }
    const DbError failure = dialect().failure(database().lastError());
    if (!isLost())
        throw failure;
    // The commit may or may not have reached the server before the connection broke.
    m_inTransaction = false;
    QString why;
    if (!reconnect(&why))
        throw DbError(withDriverText(kLost
                              + QStringLiteral("，不能确定这一组修改是否已经保存，"
                                               "重新连接也没有成功。请稍后核对。"),
                          withDriverText(failure.text(), why)),
            failure.code());
    throw DbError(withDriverText(kLost
                          + QStringLiteral("，不能确定这一组修改是否已经保存。"
                                           "连接已恢复，请核对后再试。"),
                      failure.text()),
        failure.code());
}

void DbConn::rollback()
{
    const bool open = m_inTransaction && !m_transactionLost;
    m_inTransaction = false;
    m_transactionLost = false;
    // Nothing to undo when no transaction is open: one whose connection was lost was
    // undone by the server with it.
    if (!open || !isOpen())
        return;
    if (database().rollback())
        return;
    const DbError failure = dialect().failure(database().lastError());
    if (!isLost())
        throw failure;
    QString why;
    reconnect(&why);
}

} // namespace tess
