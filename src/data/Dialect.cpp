#include "Dialect.h"

#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>

namespace tess {

bool backendFromName(const QString &name, Backend *out)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("sqlite")) {
        *out = Backend::Sqlite;
        return true;
    }
    if (n == QLatin1String("postgresql") || n == QLatin1String("postgres")) {
        *out = Backend::PostgreSql;
        return true;
    }
    return false;
}

QString backendName(Backend backend)
{
    return backend == Backend::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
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
            throw DbError(QStringLiteral("服务器端口无效：%1").arg(portText));
        a.port = port;
        a.host = server.left(comma);
    }
    a.host = a.host.trimmed();
    if (a.host.isEmpty())
        throw DbError(QStringLiteral("未指定服务器"));
    return a;
}

namespace {

class SqliteDialect final : public Dialect
{
public:
    Backend backend() const override { return Backend::Sqlite; }
    QString qtDriver() const override { return QStringLiteral("QSQLITE"); }

    void configure(QSqlDatabase &db, const ConnSettings &s, const QString &programDir,
        bool mayCreate) const override
    {
        // The database setting is the file; server, user id and password do not apply to an
        // embedded database. A missing file is a failed connection: opening it would quietly
        // create an empty database.
        if (s.database.isEmpty())
            throw DbError(QStringLiteral("未指定数据库文件"));
        const QString path = QDir(programDir).absoluteFilePath(s.database);
        if (!mayCreate && !QFileInfo(path).isFile())
            throw DbError(QStringLiteral("数据库文件不存在：%1").arg(path));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }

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
};

class PostgreSqlDialect final : public Dialect
{
public:
    Backend backend() const override { return Backend::PostgreSql; }
    QString qtDriver() const override { return QStringLiteral("QPSQL"); }

    void configure(QSqlDatabase &db, const ConnSettings &s, const QString &, bool) const override
    {
        const ServerAddress address = parseServerAddress(s.server);
        if (s.database.isEmpty())
            throw DbError(QStringLiteral("未指定数据库"));
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.userId);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }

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
    QString keepRowsClause() const override { return QStringLiteral(" FOR KEY SHARE"); }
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
};

} // namespace

const Dialect &Dialect::forBackend(Backend backend)
{
    static const SqliteDialect sqlite;
    static const PostgreSqlDialect postgres;
    if (backend == Backend::Sqlite)
        return sqlite;
    return postgres;
}

} // namespace tess
