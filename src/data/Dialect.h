#pragma once

#include "ConnSettings.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

namespace tess {

// Everything that differs between the database products: how the four settings reach the
// driver, the column types of the schema, and how dates travel to and from date columns.
// Statements themselves are written once, in the SQL that every backend shares.
class Dialect
{
public:
    virtual ~Dialect() = default;

    static const Dialect &forBackend(Backend backend);

    virtual Backend backend() const = 0;
    virtual QString qtDriver() const = 0;

    // Hands the settings to a freshly added QSqlDatabase. `programDir` resolves relative
    // file paths. Throws DbError when the settings cannot name a database at all.
    virtual void configure(QSqlDatabase &db, const ConnSettings &settings,
        const QString &programDir, bool mayCreate) const = 0;

    // Column types. Text compares without regard to letter case (`Admin` = `admin`, also
    // under LIKE), as the office's original server did.
    virtual QString textType(int width) const = 0;
    virtual QString longTextType() const = 0;
    // Text that compares exactly, letter case included (record identifiers).
    virtual QString exactTextType(int width) const;
    virtual QString dateType() const = 0;
    virtual QString blobType() const = 0;
    virtual QString floatType() const = 0;
    virtual QString smallIntType() const = 0;

    // Statements run once on a new database before the tables are created.
    virtual QStringList schemaPreamble() const { return {}; }
    // Statements that remove every table of ours, in an order the product accepts.
    virtual QString dropTable(const QString &table) const;
    // A partial unique index on the non-empty values of one column.
    virtual QString uniqueNonEmptyIndex(
        const QString &name, const QString &table, const QString &column) const;

    // The value to bind for a date column, and the date read back from one.
    virtual QVariant dateValue(const QDate &date) const = 0;
    QDate readDate(const QVariant &value) const;

    // A query whose rows name the tables of the connected database (first column).
    virtual QString tableListQuery() const = 0;

    // A condition that holds when `column` still holds exactly the bound value (one "?"):
    // NULL equals NULL, and text compares letter case included, unlike the columns' own
    // comparison. `textual` is true for the columns that compare without regard to case.
    virtual QString sameValue(const QString &column, bool textual) const = 0;
    // The column definition of a key numbered by the database in the order rows are added.
    virtual QString serialKeyColumn(const QString &name) const = 0;
    // Written between the column list and VALUES of an INSERT that gives such a key its
    // values itself (a copy keeping the numbers).
    virtual QString explicitSerialValues() const { return {}; }
    // The statement that makes such a key of `table` go on after `largest`, the largest
    // number a copy gave it; empty where the product numbers on from the largest itself.
    virtual QString continueSerialAfter(
        const QString &table, const QString &column, qint64 largest) const
    {
        Q_UNUSED(table)
        Q_UNUSED(column)
        Q_UNUSED(largest)
        return {};
    }
    // Appended to a SELECT inside a transaction: keeps the rows it read from changing (by
    // another desk) until the transaction ends, where the product can.
    virtual QString lockRowsClause() const { return {}; }
    // Appended to a SELECT inside a transaction: keeps the rows it read from being deleted
    // (or their key changed) by another desk until the transaction ends, while other desks
    // may still change their other columns and rest on them too. Where the product has no
    // such lock, the transaction holds the whole database from its begin.
    virtual QString keepRowsClause() const { return {}; }
    // Statements that make every UPDATE and DELETE of `table` fail: rows can only be added.
    virtual QStringList appendOnlyStatements(const QString &table) const = 0;
};

// Where a PostgreSQL server is: the server setting "host" or "host,port". Blanks around the
// host and the port are not part of them (a host name never holds one) and are ignored; the
// setting itself is shown and saved exactly as typed. Throws DbError for a setting that
// names no host or an invalid port. `port` is -1 when the setting has none.
struct ServerAddress
{
    QString host;
    int port = -1;
};
ServerAddress parseServerAddress(const QString &server);

} // namespace tess
