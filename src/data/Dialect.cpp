#include "Dialect.h"

#include "Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <new>
#include <vector>

namespace tess {

bool backendFromName(const QString &name, Backend *out)
{
    const QString n = name.trimmed().toLower();
    for (Backend b : Dialect::backends()) {
        if (Dialect::forBackend(b).names().contains(n)) {
            *out = b;
            return true;
        }
    }
    return false;
}

QString backendName(Backend backend)
{
    return Dialect::forBackend(backend).names().constFirst();
}

DbError Dialect::failure(const QSqlError &error) const
{
    const DbError e = DbError::fromSql(error);
    return DbError(e.text(), e.code(), classify(e.code(), e.text()));
}

QString Dialect::firstRows(const QString &select, const QString &count) const
{
    return select + QStringLiteral(" LIMIT ") + count;
}

QString Dialect::yearBand(const QString &column, const QVector<int> &edges) const
{
    // Compared as texts against the day each edge lies back: someone is n years old on a day
    // once born on or before that day n years earlier (QDate::addYears puts 29 February on 28
    // February), which the "yyyy-mm-dd" texts order as the dates do.
    const QString text = plainText(column);
    QString sql = QStringLiteral("CASE WHEN %1 IS NULL OR NOT (%2) OR %1 > ? THEN -1")
                      .arg(text, isoDateText(text));
    for (int i = 0; i < edges.size(); ++i)
        sql += QStringLiteral(" WHEN %1 > ? THEN %2").arg(text).arg(i);
    return sql + QStringLiteral(" ELSE %1 END").arg(edges.size());
}

QVariantList Dialect::yearBandValues(const QDate &day, const QVector<int> &edges)
{
    QVariantList values { day.toString(Qt::ISODate) };
    for (int years : edges)
        values << day.addYears(-years).toString(Qt::ISODate);
    return values;
}

QString Dialect::deleteReturningRows(const QString &table, const QString &condition) const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 RETURNING *").arg(table, condition);
}

QString Dialect::exactTextType(int width) const
{
    return QStringLiteral("VARCHAR(%1)").arg(width);
}

QString Dialect::dropTable(const QString &table) const
{
    return QStringLiteral("DROP TABLE IF EXISTS %1").arg(table);
}

QString Dialect::uniqueNonEmptyIndex(
    const QString &name, const QString &table, const QString &column) const
{
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3) WHERE %3 IS NOT NULL AND %3 <> ''")
        .arg(name, table, column);
}

QDate Dialect::readDate(const QVariant &value) const
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

ServerAddress parseServerAddress(const QString &server)
{
    ServerAddress a;
    a.host = server;
    const int comma = server.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QString portText = server.mid(comma + 1).trimmed();
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw DbError(
                QCoreApplication::translate("Dialect", "服务器端口无效：%1").arg(portText));
        a.port = port;
        a.host = server.left(comma);
    }
    a.host = a.host.trimmed();
    if (a.host.isEmpty())
        throw DbError(QCoreApplication::translate("Dialect", "未指定服务器"));
    return a;
}

namespace {

// A connection refused before the driver was asked: the text is the reason.
ConnectionRefused refused(const QString &why)
{
    return ConnectionRefused(DbError(why), why);
}

// median(x) for SQLite, which has no such aggregate: each group's values are kept, then the
// middle one found (the average of the two in the middle for an even count).
using MedianValues = std::vector<double>;

void medianStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto **values
        = static_cast<MedianValues **>(sqlite3_aggregate_context(ctx, sizeof(MedianValues *)));
    if (!values) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    try {
        if (!*values)
            *values = new MedianValues;
        (*values)->push_back(sqlite3_value_double(argv[0]));
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

void medianFinal(sqlite3_context *ctx)
{
    auto **values = static_cast<MedianValues **>(sqlite3_aggregate_context(ctx, 0));
    MedianValues *v = values ? *values : nullptr;
    if (!v || v->empty()) {
        delete v;
        sqlite3_result_null(ctx);
        return;
    }
    const auto middle = v->begin() + qsizetype(v->size() / 2);
    std::nth_element(v->begin(), middle, v->end());
    double result = *middle;
    if (v->size() % 2 == 0)
        result = (*std::max_element(v->begin(), middle) + result) / 2;
    delete v;
    sqlite3_result_double(ctx, result);
}

class SqliteDialect final : public Dialect
{
public:
    Backend backend() const override { return Backend::Sqlite; }
    QStringList names() const override { return { QStringLiteral("sqlite") }; }
    QString qtDriver() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase &db, const ConnSettings &s, const QString &programDir,
        bool mayCreate) const override
    {
        // The database setting is the file; server, user id and password do not apply to an
        // embedded database. A missing file is a failed connection: opening it would quietly
        // create an empty database.
        if (s.database.isEmpty())
            throw refused(QCoreApplication::translate("Dialect", "未指定数据库文件"));
        const QString path = databaseFile(s, programDir);
        if (!mayCreate && !QFileInfo(path).isFile())
            throw refused(QCoreApplication::translate("Dialect", "数据库文件不存在：%1").arg(path));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    bool usesFile() const override { return true; }
    // The rollback journal, and the write-ahead log with its shared index.
    QStringList fileCompanions() const override
    {
        return { QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") };
    }
    QString databaseFile(const ConnSettings &s, const QString &programDir) const override
    {
        return s.database.isEmpty() ? QString() : QDir(programDir).absoluteFilePath(s.database);
    }

    QStringList connectionSetup() const override
    {
        return {
            // A page cache that holds the register of a large office (the engine's default
            // is 2 MB): reading the employees in badge order visits the table's pages out of
            // order, and a small cache reads each of them from the file many times.
            QStringLiteral("PRAGMA cache_size = -65536"),
            // Write-ahead logging: readers read the last committed state while a writer
            // writes, so no desk waits to read behind another's save. A file in the old
            // rollback-journal mode is switched here, once; the mode stays in the file.
            QStringLiteral("PRAGMA journal_mode = WAL"),
            // Every commit is on the disk before it returns (the log is synced at each
            // commit): a save a clerk saw done survives a power cut too, not only a crash of
            // the program. With the log that is one sync of the appended pages per commit.
            QStringLiteral("PRAGMA synchronous = FULL"),
        };
    }
    QStringList singlePassSetup() const override
    {
        // The engine's own default page cache. A single pass through the employees in badge
        // order still visits table pages out of order, but those are in the system's file
        // cache: measured on 100,000 employees, the large cache made it no faster and the
        // process 20 MB larger.
        return { QStringLiteral("PRAGMA cache_size = -2000") };
    }
    // Opening a file reads nothing yet; the schema is on its first page.
    QString firstRead() const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM sqlite_master");
    }
    QString connectionFailureReason(const DbError &e, const QSqlDatabase &db) const override
    {
        QString problem;
        switch (e.code().toInt()) {
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            problem = QCoreApplication::translate("Dialect", "被另一个程序锁定，等待超时");
            break;
        case 11: // SQLITE_CORRUPT
            problem = QCoreApplication::translate("Dialect", "文件已损坏");
            break;
        case 14: // SQLITE_CANTOPEN
            problem = QCoreApplication::translate("Dialect", "无法打开文件");
            break;
        case 26: // SQLITE_NOTADB
            problem = QCoreApplication::translate("Dialect", "这不是一个数据库文件");
            break;
        default:
            break;
        }
        const QString file = db.databaseName();
        return problem.isEmpty()
            ? QCoreApplication::translate("Dialect", "数据库文件 %1 不能使用：%2")
                  .arg(file, e.text())
            : QCoreApplication::translate("Dialect", "数据库文件 %1 不能使用：%2（%3）")
                  .arg(file, problem, e.text());
    }
    DbError::Cause classify(const QString &code, const QString &text) const override
    {
        // SQLITE_CONSTRAINT_PRIMARYKEY and SQLITE_CONSTRAINT_UNIQUE as extended codes; the
        // plain SQLITE_CONSTRAINT covers NOT NULL and CHECK too, so its text decides.
        if (code == QLatin1String("1555") || code == QLatin1String("2067")
            || (code == QLatin1String("19")
                && text.contains(QLatin1String("UNIQUE constraint failed"))))
            return DbError::Cause::UniqueViolation;
        return DbError::Cause::Other;
    }
    QString storageCheckQuery() const override { return QStringLiteral("PRAGMA quick_check"); }
    // Every transaction of the program writes. Taking the file's write lock at BEGIN makes a
    // second desk wait there (the busy timeout) instead of failing half-way, when both read
    // first and then both want to write, which SQLite refuses at once.
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    QString tableListQuery() const override
    {
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
    }

    QString textType(int width) const override
    {
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(width);
    }
    QString longTextType() const override { return QStringLiteral("TEXT COLLATE NOCASE"); }
    // ISO text, so that ranges compare as dates do.
    QString dateType() const override { return QStringLiteral("DATE"); }
    QString blobType() const override { return QStringLiteral("BLOB"); }
    QString floatType() const override { return QStringLiteral("DOUBLE PRECISION"); }
    QString smallIntType() const override { return QStringLiteral("SMALLINT"); }

    QVariant dateValue(const QDate &date) const override
    {
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
    }
    QString isoDateText(const QString &column) const override
    {
        return QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'").arg(column);
    }
    QString median(const QString &column) const override
    {
        return QStringLiteral("median(%1)").arg(column);
    }
    // SQLite's own way: a unary plus takes a term out of the index choice.
    QString withoutIndex(const QString &column) const override
    {
        return QStringLiteral("+%1").arg(column);
    }
    bool distinctSkipsThroughIndex() const override { return true; }
    void addFunctions(QSqlDatabase &db) const override
    {
        const QVariant handle = db.driver()->handle();
        sqlite3 *h = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
            ? *static_cast<sqlite3 *const *>(handle.constData())
            : nullptr;
        if (!h)
            throw DbError(
                QCoreApplication::translate("Dialect", "无法在嵌入式数据库的连接上添加统计函数。"));
        const int rc = sqlite3_create_function_v2(h, "median", 1,
            SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, medianStep, medianFinal, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(
                QCoreApplication::translate("Dialect", "无法在嵌入式数据库的连接上添加统计函数：%1")
                    .arg(QString::fromUtf8(sqlite3_errstr(rc))),
                QString::number(rc));
    }
    QString monthOfDate(const QString &column) const override
    {
        return QStringLiteral("CAST(substr(%1, 6, 2) AS INTEGER)").arg(column);
    }

    QString sameValue(const QString &column, bool textual) const override
    {
        // IS is SQLite's NULL-safe equality; BINARY overrides the columns' NOCASE.
        return textual ? QStringLiteral("%1 IS ? COLLATE BINARY").arg(column)
                       : QStringLiteral("%1 IS ?").arg(column);
    }
    QString serialKeyColumn(const QString &name) const override
    {
        // The row id: one more than the largest, and rows of this kind are never deleted, so
        // numbers are not reused (AUTOINCREMENT would cost a write of its own per row).
        return QStringLiteral("%1 INTEGER PRIMARY KEY").arg(name);
    }
    QStringList appendOnlyStatements(const QString &table) const override
    {
        QStringList out;
        for (const char *op : { "UPDATE", "DELETE" }) {
            out << QStringLiteral("CREATE TRIGGER TR_%1_No%2 BEFORE %3 ON %1 "
                                  "BEGIN SELECT RAISE(ABORT, '%4'); END")
                       .arg(table, QString::fromLatin1(op).toLower(), QLatin1String(op),
                           QStringLiteral("修改记录只能添加，不能更改或删除"));
        }
        return out;
    }
    QStringList appendOnlyLifted(const QString &table) const override
    {
        return { QStringLiteral("DROP TRIGGER IF EXISTS TR_%1_Noupdate").arg(table),
            QStringLiteral("DROP TRIGGER IF EXISTS TR_%1_Nodelete").arg(table) };
    }
};

class PostgreSqlDialect final : public Dialect
{
public:
    // TRUNCATE fires no row trigger: a statement trigger of its own refuses it.
    static QString truncateRefusal(const QString &table)
    {
        return QStringLiteral("CREATE TRIGGER TR_%1_NoTruncate BEFORE TRUNCATE ON %1 "
                              "FOR EACH STATEMENT EXECUTE FUNCTION %2_refuse_change()")
            .arg(table, table.toLower());
    }

    Backend backend() const override { return Backend::PostgreSql; }
    QStringList names() const override
    {
        return { QStringLiteral("postgresql"), QStringLiteral("postgres") };
    }
    QString qtDriver() const override { return QStringLiteral("QPSQL"); }

    void configure(QSqlDatabase &db, const ConnSettings &s, const QString &, bool) const override
    {
        ServerAddress address;
        try {
            address = parseServerAddress(s.server);
        } catch (const DbError &e) {
            throw refused(e.text());
        }
        if (s.database.isEmpty())
            throw refused(QCoreApplication::translate("Dialect", "未指定数据库"));
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.userId);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }

    QString connectionFailureReason(const DbError &e, const QSqlDatabase &db) const override
    {
        // libpq's words and the server's, in English or in their Chinese translations.
        const QString &t = e.text();
        const auto says = [&t](const char *pattern) {
            return t.contains(QRegularExpression(
                QString::fromUtf8(pattern), QRegularExpression::CaseInsensitiveOption));
        };
        const QString user = db.userName();
        const QString database = db.databaseName();
        if (says("citext"))
            return QCoreApplication::translate("Dialect",
                "数据库“%1”不能使用 citext 扩展（没有创建它的权限，或服务器上"
                "没有安装它）：请数据库管理员在该数据库中执行 CREATE EXTENSION "
                "citext")
                .arg(database);
        if (says("password authentication failed|Password 认证失败|no password supplied"))
            return QCoreApplication::translate("Dialect", "用户“%1”的密码不对").arg(user);
        if (says("role \".*\" does not exist|角色 \".*\" 不存在"))
            return QCoreApplication::translate("Dialect", "服务器上没有用户“%1”").arg(user);
        if (says("database \".*\" does not exist|数据库 \".*\" 不存在"))
            return QCoreApplication::translate("Dialect", "服务器上没有数据库“%1”").arg(database);
        if (says("pg_hba\\.conf"))
            return QCoreApplication::translate("Dialect",
                "服务器不接受这台电脑以用户“%1”连接数据库“%2”"
                "（服务器的 pg_hba.conf 中没有相应的记录）")
                .arg(user, database);
        if (says("permission denied for database|对数据库 .* 权限不够"))
            return QCoreApplication::translate("Dialect", "用户“%1”没有连接数据库“%2”的权限")
                .arg(user, database);
        if (says("Is the server running|服务器是否|could not translate host name|无法解释主机名|"
                 "timeout expired|超时满|could not connect|Connection refused|No route to host|"
                 "Network is unreachable"))
            return QCoreApplication::translate(
                "Dialect", "在 %1:%2 没有找到数据库服务器（服务器没有运行，或地址、端口不对）")
                .arg(db.hostName())
                .arg(db.port() > 0 ? db.port() : 5432);
        return {};
    }
    DbError::Cause classify(const QString &code, const QString &) const override
    {
        if (code == QLatin1String("23505"))
            return DbError::Cause::UniqueViolation;
        // Connection exceptions, and the server ending the session (an administrator, a
        // shutdown, a crash of another session).
        if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
            || code == QLatin1String("57P02") || code == QLatin1String("57P03"))
            return DbError::Cause::ConnectionLost;
        return DbError::Cause::Other;
    }
    // The server's driver reads a forward-only result a row at a time, one message each;
    // a scrollable one arrives whole in one reply, which is what a row set keeps anyway.
    bool readsRowByRow() const override { return false; }

    QString tableListQuery() const override
    {
        // The schema that CREATE TABLE without a schema name writes to.
        return QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema()");
    }

    QString textType(int width) const override
    {
        // citext takes no length; it holds at least the widths the program lets users type.
        Q_UNUSED(width)
        return QStringLiteral("CITEXT");
    }
    QString longTextType() const override { return QStringLiteral("CITEXT"); }
    // Plain text: exact comparison, and like citext no length limit below the widths used.
    QString exactTextType(int) const override { return QStringLiteral("TEXT"); }
    QString dateType() const override { return QStringLiteral("DATE"); }
    QString blobType() const override { return QStringLiteral("BYTEA"); }
    QString floatType() const override { return QStringLiteral("DOUBLE PRECISION"); }
    QString smallIntType() const override { return QStringLiteral("SMALLINT"); }

    QStringList schemaPreamble() const override
    {
        return { QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext") };
    }
    QString dropTable(const QString &table) const override
    {
        return QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(table);
    }
    QVariant dateValue(const QDate &date) const override
    {
        return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
    }
    // Ten characters with dashes at the fifth and eighth, no third dash and nothing but
    // digits and dashes: the same texts as ^[0-9]{4}-[0-9]{2}-[0-9]{2}$, at a fraction of that
    // expression's cost (two LIKE patterns and a one-class search the regular expression
    // engine answers quickly; the counted pattern costs several times more per text).
    QString isoDateText(const QString &column) const override
    {
        return QStringLiteral("(%1 LIKE '____-__-__' AND %1 NOT LIKE '%-%-%-%' AND %1 !~ "
                              "'[^-0-9]')")
            .arg(column);
    }
    QString median(const QString &column) const override
    {
        return QStringLiteral("percentile_cont(0.5) WITHIN GROUP (ORDER BY %1)").arg(column);
    }
    QString plainText(const QString &column) const override
    {
        return QStringLiteral("CAST(%1 AS TEXT) COLLATE \"C\"").arg(column);
    }
    QString monthOfDate(const QString &column) const override
    {
        return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(column);
    }
    // citext lowers both sides of every comparison (an index's insert makes a dozen); the
    // lower-case text compared byte by byte finds the same texts equal at one lowering.
    QString foldedText(const QString &operand) const override
    {
        return QStringLiteral("(lower(CAST(%1 AS TEXT)) COLLATE \"C\")").arg(operand);
    }
    QString exactText(const QString &column) const override
    {
        return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    }

    QString sameValue(const QString &column, bool textual) const override
    {
        // citext's = ignores letter case; as text the two compare exactly.
        return textual
            ? QStringLiteral("CAST(%1 AS TEXT) IS NOT DISTINCT FROM CAST(? AS TEXT)").arg(column)
            : QStringLiteral("%1 IS NOT DISTINCT FROM ?").arg(column);
    }
    QString serialKeyColumn(const QString &name) const override
    {
        return QStringLiteral("%1 BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY").arg(name);
    }
    // The identity is GENERATED ALWAYS: a value of the statement's own must say so.
    QString explicitSerialValues() const override
    {
        return QStringLiteral(" OVERRIDING SYSTEM VALUE");
    }
    QString continueSerialAfter(
        const QString &table, const QString &column, qint64 largest) const override
    {
        // Part of the transaction, unlike setval(): a copy rolled back leaves it as it was.
        return QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3")
            .arg(table, column)
            .arg(largest + 1);
    }
    QString lockRowsClause() const override { return QStringLiteral(" FOR UPDATE"); }
    bool hasRoles() const override { return true; }
    QString roleCountQuery() const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_roles WHERE rolname = ?");
    }
    QString mayCreateRolesQuery() const override
    {
        return QStringLiteral("SELECT rolcreaterole OR rolsuper FROM pg_catalog.pg_roles "
                              "WHERE rolname = current_user");
    }
    QString createLoginRole(const QString &role) const override
    {
        return QStringLiteral("CREATE ROLE %1 LOGIN").arg(role);
    }
    QString rolesThatInsertQuery(const QString &table) const override
    {
        return QStringLiteral(
            "SELECT DISTINCT a.grantee::regrole::text FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace, aclexplode(c.relacl) a "
            "WHERE c.relname = '%1' AND n.nspname = current_schema() "
            "AND a.privilege_type = 'INSERT' AND a.grantee <> c.relowner AND a.grantee <> 0")
            .arg(table.toLower());
    }
    QString grantStatement(
        const QString &rights, const QString &table, const QString &role) const override
    {
        return QStringLiteral("GRANT %1 ON TABLE %2 TO %3").arg(rights, table, role);
    }
    QString keepRowsClause() const override { return QStringLiteral(" FOR KEY SHARE"); }
    QString changeRowsClause() const override { return QStringLiteral(" FOR NO KEY UPDATE"); }
    QStringList appendOnlyStatements(const QString &table) const override
    {
        return {
            QStringLiteral("CREATE OR REPLACE FUNCTION %1_refuse_change() RETURNS trigger "
                           "LANGUAGE plpgsql AS $f$ BEGIN "
                           "RAISE EXCEPTION '修改记录只能添加，不能更改或删除'; END $f$")
                .arg(table.toLower()),
            QStringLiteral("CREATE TRIGGER TR_%1_NoChange BEFORE UPDATE OR DELETE ON %1 "
                           "FOR EACH ROW EXECUTE FUNCTION %2_refuse_change()")
                .arg(table, table.toLower()),
        };
    }
    QStringList appendOnlyLifted(const QString &table) const override
    {
        return { QStringLiteral("DROP TRIGGER IF EXISTS TR_%1_NoChange ON %1").arg(table) };
    }
    QStringList noTruncateStatements(const QString &table) const override
    {
        return { truncateRefusal(table) };
    }
    QString appendLockStatement(const QString &table) const override
    {
        // An advisory lock of the database, keyed by the table.
        return QStringLiteral("SELECT pg_advisory_xact_lock('%1'::regclass::oid::bigint)")
            .arg(table.toLower());
    }
    QStringList pendingLogStatements(
        const QString &log, const QString &pending, const QStringList &columns) const override
    {
        const QString lower = log.toLower();
        QStringList typed, plain, picked, bytes;
        for (const QString &c : columns) {
            const QString name = c.section(QLatin1Char(' '), 0, 0);
            typed << c;
            plain << name;
            picked << QStringLiteral("p.") + name;
            bytes << QStringLiteral("%1_field(%2)").arg(lower, name);
        }
        QStringList out;
        out << QStringLiteral("CREATE TABLE %1 (\n  Seq BIGINT GENERATED ALWAYS AS IDENTITY "
                              "PRIMARY KEY,\n  %2\n)")
                   .arg(pending, typed.join(QStringLiteral(",\n  ")));
        // What an entry's hash covers of one value: its length in UTF-8 bytes (8 bytes, least
        // significant first) and those bytes; NULL and empty text are one. One expression
        // without FROM, and no less volatile than the conversion it calls, so that the server
        // writes it into the statement that uses it (a call per value costs eight times more).
        const QString utf8 = QStringLiteral("convert_to(COALESCE(v, ''), 'UTF8')");
        out << QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1_field(v text) RETURNS bytea LANGUAGE sql STABLE "
            "AS $f$ SELECT set_byte(set_byte(set_byte(set_byte("
            "'\\x0000000000000000'::bytea, 0, octet_length(%2) % 256), "
            "1, (octet_length(%2) / 256) % 256), 2, (octet_length(%2) / 65536) % 256), "
            "3, (octet_length(%2) / 16777216) % 256) || %2 $f$")
                   .arg(lower, utf8);
        // The linker runs with its owner's rights (desks may add pending entries, never take
        // one away) and finds only the tables of the schema it was made in. Each call moves
        // the oldest kLinkBatch pending entries at most, taken by their numbers, so that an entry
        // committed while it works is never removed unmoved, and no call runs long while desks
        // keep adding (a long transaction keeps the server from clearing old rows). The bytes
        // the hashes cover are read in one statement and chained one by one, the entries then
        // added and removed in one statement each. It gives how many it moved (-1: another
        // holds the log) and the newest entry's hash after them.
        const QString body = QStringLiteral(
            "DECLARE lock_key bigint := '%1'::regclass::oid::bigint; previous text; "
            "seqs bigint[]; hashes text[] := '{}'; contents bytea[]; "
            "BEGIN "
            "IF wait THEN PERFORM pg_advisory_xact_lock(lock_key); "
            "ELSIF NOT pg_try_advisory_xact_lock(lock_key) THEN "
            "moved := -1; head := NULL; RETURN NEXT; RETURN; END IF; "
            "SELECT EntryHash INTO previous FROM %1 WHERE ID = (SELECT MAX(ID) FROM %1); "
            "previous := COALESCE(previous, ''); "
            "SELECT array_agg(s.Seq ORDER BY s.Seq) INTO seqs FROM "
            "(SELECT Seq FROM %2 ORDER BY Seq LIMIT %6) s; "
            "IF seqs IS NULL THEN moved := 0; head := previous; RETURN NEXT; RETURN; END IF; "
            "IF alone THEN PERFORM set_config('synchronous_commit', 'off', true); END IF; "
            "SELECT array_agg(%3 ORDER BY Seq) INTO contents FROM %2 WHERE Seq = ANY (seqs); "
            "FOR i IN 1 .. cardinality(contents) LOOP "
            "previous := encode(sha256(convert_to(previous, 'UTF8') || contents[i]), 'hex'); "
            "hashes[i] := previous; "
            "END LOOP; "
            "INSERT INTO %1 (%4, EntryHash) SELECT %5, h.hash FROM %2 p "
            "JOIN unnest(seqs, hashes) AS h (seq, hash) ON h.seq = p.Seq ORDER BY p.Seq; "
            "DELETE FROM %2 WHERE Seq = ANY (seqs); "
            "moved := cardinality(seqs); head := previous; RETURN NEXT; RETURN; "
            "END")
                                 .arg(lower, pending.toLower(), bytes.join(QStringLiteral(" || ")),
                                     plain.join(QStringLiteral(", ")),
                                     picked.join(QStringLiteral(", ")), QString::number(kLinkBatch));
        out << QStringLiteral(
            "DO $d$ BEGIN EXECUTE format($s$CREATE OR REPLACE FUNCTION %1_link(wait boolean, "
            "alone boolean) RETURNS TABLE (moved bigint, head text) LANGUAGE plpgsql "
            "SECURITY DEFINER "
            "SET search_path = %I, pg_temp AS $f$%2$f$$s$, current_schema()); END $d$")
                   .arg(lower, body);
        out << QStringLiteral("REVOKE ALL ON FUNCTION %1_link(boolean, boolean) FROM PUBLIC")
                   .arg(lower);
        return out;
    }
    QString linkPendingStatement(const QString &log, bool wait, bool alone) const override
    {
        return QStringLiteral("SELECT moved, head FROM %1_link(%2, %3)")
            .arg(log.toLower(),
                wait ? QStringLiteral("true") : QStringLiteral("false"),
                alone ? QStringLiteral("true") : QStringLiteral("false"));
    }
    QString keyClashSkipped(const QString &keyColumn) const override
    {
        return QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(keyColumn);
    }
    QString writeWithPendingStatement(const QString &write, const QString &pending,
        const QStringList &columns, int rows) const override
    {
        // The entries are inserted from a list of values joined to the rows the write
        // returns: none when it changed nothing (the row gone, or changed by another desk),
        // so a refused write leaves no entry, in or out of a transaction. The values are
        // texts, which every content column is.
        const QString one = QLatin1Char('(')
            + QStringList(int(columns.size()), QStringLiteral("?")).join(QStringLiteral(", "))
            + QLatin1Char(')');
        return QStringLiteral("WITH written AS (%1 RETURNING 1) INSERT INTO %2 (%3) "
                              "SELECT e.* FROM written, (VALUES %4) AS e (%3)")
            .arg(write, pending, columns.join(QStringLiteral(", ")),
                QStringList(rows, one).join(QStringLiteral(", ")));
    }
    QString linkerPresentQuery(const QString &log) const override
    {
        return QStringLiteral("SELECT to_regprocedure('%1_link(boolean, boolean)') IS NOT NULL")
            .arg(log.toLower());
    }
    QString grantLinkStatement(const QString &log, const QString &role) const override
    {
        return QStringLiteral("GRANT EXECUTE ON FUNCTION %1_link(boolean, boolean) TO %2")
            .arg(log.toLower(), role);
    }
};

} // namespace

const QVector<Backend> &Dialect::backends()
{
    static const QVector<Backend> all { Backend::Sqlite, Backend::PostgreSql };
    return all;
}

const Dialect &Dialect::forBackend(Backend backend)
{
    static const SqliteDialect sqlite;
    static const PostgreSqlDialect postgres;
    if (backend == Backend::Sqlite)
        return sqlite;
    return postgres;
}

} // namespace tess
