#pragma once

#include "ConnSettings.h"
#include "Error.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlDatabase;
class QSqlError;

namespace tess {

// Everything that differs between the database products: how the four settings reach the
// driver and what a failure to connect means, the column types of the schema, how dates
// travel to and from date columns, the few statement forms that are not common SQL (row
// limits, a delete that returns its rows, how a transaction begins), and how an error code
// is classified. Statements themselves are written once, in the SQL that every backend
// shares; nothing outside the dialects (and the backup engines, one per backend) asks which
// backend it is on.
class Dialect
{
public:
    virtual ~Dialect() = default;

    static const Dialect &forBackend(Backend backend);
    // Every backend the program knows, in the order the setup tool and the tests name them.
    static const QVector<Backend> &backends();

    virtual Backend backend() const = 0;
    // The backend's name in tessaline.ini and on the setup tool's command line (lower case),
    // then any other name it is known by.
    virtual QStringList names() const = 0;
    virtual QString qtDriver() const = 0;

    // Hands the settings to a freshly added QSqlDatabase. `programDir` resolves relative
    // file paths. Throws ConnectionRefused when the settings cannot name a database at all.
    virtual void configure(QSqlDatabase &db, const ConnSettings &settings,
        const QString &programDir, bool mayCreate) const = 0;
    // The database file the settings name, absolute; empty for a database on a server.
    virtual QString databaseFile(const ConnSettings &settings, const QString &programDir) const
    {
        Q_UNUSED(settings)
        Q_UNUSED(programDir)
        return {};
    }
    // Whether the database is one file on this computer (its path the connection's database
    // name), and the names of the files the product keeps beside it (suffixes).
    virtual bool usesFile() const { return false; }
    virtual QStringList fileCompanions() const { return {}; }
    // Adds to a new connection (and again after a reconnect) the functions of the program's
    // own that its statements use where the product has none (median() on SQLite). Throws
    // DbError when it cannot.
    virtual void addFunctions(QSqlDatabase &db) const { Q_UNUSED(db) }
    // Statements run on every new connection (the same after a reconnect), in order.
    virtual QStringList connectionSetup() const { return {}; }
    // Statements for a connection that reads one result through once and keeps none of it
    // (the setup tool's query): the memory a longer session keeps for reading again is not
    // wanted there.
    virtual QStringList singlePassSetup() const { return {}; }
    // A first read that makes the product look at what it opened, where opening itself reads
    // nothing yet (a file that is no database is found only then); empty where opening does.
    virtual QString firstRead() const { return {}; }
    // Why a connection could not be made or used, in the user's words on one line, from the
    // driver's failure; empty when the failure is none the dialect knows. Never holds the
    // password.
    // `db` is the connection as configured (its host, port, user, database or file).
    virtual QString connectionFailureReason(
        const DbError &failure, const QSqlDatabase &db) const = 0;

    // The driver's error as a DbError, its cause classified by the product's codes.
    DbError failure(const QSqlError &error) const;
    virtual DbError::Cause classify(const QString &code, const QString &text) const = 0;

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

    // Figures over dates that are kept as "yyyy-mm-dd" text (birth and hire dates, transfer
    // dates): a condition that holds when `column` holds such a text (four, two and two digits).
    virtual QString isoDateText(const QString &column) const = 0;
    // A text column as text that compares byte by byte, for comparing "yyyy-mm-dd" texts
    // quickly (the case-insensitive comparison of the columns' own type costs more).
    virtual QString plainText(const QString &column) const { return column; }
    // A case-insensitive text (textType()) as a key that compares equal exactly where the
    // text's own comparison finds two equal, for an index that costs less to keep than one
    // over the column itself; the text as it is where that comparison is cheap already.
    virtual QString foldedText(const QString &operand) const { return operand; }
    // A case-insensitive text column as text compared exactly, for a condition on program
    // constants (table and column names) that every row of an index is tested with.
    virtual QString exactText(const QString &column) const { return column; }
    // `column` as an operand that no index of it drives: where the product would otherwise
    // walk a large table by that index instead of reading the few rows a range names.
    virtual QString withoutIndex(const QString &column) const { return column; }
    // Whether SELECT DISTINCT of an indexed column's values jumps from one value to the next
    // in the index (a few reads per value) rather than reading every entry.
    virtual bool distinctSkipsThroughIndex() const { return false; }
    // The month (an integer 1 to 12) of a date column (dateType()).
    virtual QString monthOfDate(const QString &column) const = 0;
    // The median of the non-NULL values of `column` in a group (an aggregate; NULL for a
    // group without values): the middle value, or the average of the two in the middle.
    virtual QString median(const QString &column) const = 0;
    // The band of whole years from the "yyyy-mm-dd" text in `column` to a day: 0 while fewer
    // than the first of `edges` years have passed, i from edges[i - 1] years on and below
    // edges[i], edges.size() from the last edge on; -1 when the column holds no such date or a
    // day after that day. Whole years are counted as a birthday is: on 2025-02-28 someone born
    // on 2000-02-29 is still 24. The expression's placeholders take yearBandValues(day, edges),
    // in order.
    QString yearBand(const QString &column, const QVector<int> &edges) const;
    static QVariantList yearBandValues(const QDate &day, const QVector<int> &edges);

    // A query whose rows name the tables of the connected database (first column).
    virtual QString tableListQuery() const = 0;
    // A query whose rows say what is wrong with the database's storage ("ok" alone when
    // nothing is); empty where the product offers none.
    virtual QString storageCheckQuery() const { return {}; }

    // `select` (no row limit of its own) cut to its first `count` rows; `count` is SQL, a
    // number or a placeholder.
    virtual QString firstRows(const QString &select, const QString &count) const;
    // A DELETE of the rows of `table` where `condition` holds that returns every column of
    // each deleted row.
    virtual QString deleteReturningRows(const QString &table, const QString &condition) const;
    // The statement that begins a transaction; empty for the driver's own begin.
    virtual QString beginStatement() const { return {}; }
    // Whether a row set reads its result row by row as it goes (true) or asks for the
    // whole result in one reply (false), whichever the driver does faster.
    virtual bool readsRowByRow() const { return true; }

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
    // A GRANT of `rights` ("SELECT, INSERT") on `table` to `role` (an identifier as the server
    // writes it, quoted where it must be); empty where the product has no roles.
    virtual QString grantStatement(
        const QString &rights, const QString &table, const QString &role) const
    {
        Q_UNUSED(rights)
        Q_UNUSED(table)
        Q_UNUSED(role)
        return {};
    }
    // Whether the product has login roles of its own (and so rights on tables), and the
    // statements about them: a count of the roles named by the bound name, whether the
    // connected login may create roles (one true or false), and the creation of a login role
    // without a password (`role` quoted).
    virtual bool hasRoles() const { return false; }
    virtual QString roleCountQuery() const { return {}; }
    virtual QString mayCreateRolesQuery() const { return {}; }
    virtual QString createLoginRole(const QString &role) const
    {
        Q_UNUSED(role)
        return {};
    }
    // A query whose rows name (first column, as identifiers the server reads) the roles other
    // than the owner that may add to `table`: the desks' roles. Empty where there are none.
    virtual QString rolesThatInsertQuery(const QString &table) const
    {
        Q_UNUSED(table)
        return {};
    }
    // `name` as an identifier the server reads exactly (letter case and all).
    virtual QString quotedName(const QString &name) const
    {
        QString q = name;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    // Appended to a SELECT inside a transaction: keeps the rows it read from being deleted
    // (or their key changed) by another desk until the transaction ends, while other desks
    // may still change their other columns and rest on them too. Where the product has no
    // such lock, the transaction holds the whole database from its begin.
    virtual QString keepRowsClause() const { return {}; }
    // Appended to a SELECT inside a transaction that will change the rows it read, never
    // their key: keeps other desks from changing them until the transaction ends, but not
    // the desks that only keep them (keepRowsClause()).
    virtual QString changeRowsClause() const { return {}; }
    // Statements that make every UPDATE and DELETE of `table` fail: rows can only be added.
    virtual QStringList appendOnlyStatements(const QString &table) const = 0;
    // Statements that lift what appendOnlyStatements() made (for a step of the upgrade that
    // fills in a new column of the rows there, inside its transaction; the refusal is made
    // again after it).
    virtual QStringList appendOnlyLifted(const QString &table) const = 0;
    // Statements that make TRUNCATE of `table` fail, where the product has a TRUNCATE that
    // bypasses the row triggers; empty elsewhere.
    virtual QStringList noTruncateStatements(const QString &table) const
    {
        Q_UNUSED(table)
        return {};
    }
    // A statement that, inside a transaction, waits until no other transaction may add to
    // `table` and holds that until the end: the writers of the change log's chain one after
    // the other. Empty where every writing transaction holds the whole database already.
    virtual QString appendLockStatement(const QString &table) const
    {
        Q_UNUSED(table)
        return {};
    }
    // Where writers of the change log do not wait for one another: the statements that make
    // `pending` (the entries of committed changes not yet on the chain; its key Seq gives
    // their order, its other columns are `log`'s content columns, typed by `columns`) and
    // the server function that puts them on the chain, one linker at a time (see
    // linkPendingStatement()). Empty where every writing transaction holds the whole
    // database already and entries go on the chain as they are written.
    virtual QStringList pendingLogStatements(
        const QString &log, const QString &pending, const QStringList &columns) const
    {
        Q_UNUSED(log)
        Q_UNUSED(pending)
        Q_UNUSED(columns)
        return {};
    }
    // Whether writers of the change log add their entries as pending ones for a linker to put
    // on the chain (a server) rather than chaining them themselves (an embedded file, whose
    // writers go one at a time): whether the product has the linker below.
    bool writesPendingLog() const
    {
        return !linkPendingStatement(QStringLiteral("log"), false, false).isEmpty();
    }
    // A statement that moves the oldest pending entries of `log` onto the chain (at most
    // kLinkBatch), in order, and gives one row: how many it moved, or -1 when another linker
    // or writer holds the log (`wait` false; that one, or the next, takes them); and the
    // newest entry's hash after them (NULL with -1). The log stays held to the end of the
    // transaction, so that a writer that finds none left may chain its own entries onto
    // that hash. `alone`: the statement is its own transaction, which then
    // need not wait for the disk (the entries it moves were safe there already; lost in a
    // crash, they are simply moved again). Empty where pendingLogStatements() is.
    static constexpr int kLinkBatch = 1000;
    virtual QString linkPendingStatement(const QString &log, bool wait, bool alone) const
    {
        Q_UNUSED(log)
        Q_UNUSED(wait)
        Q_UNUSED(alone)
        return {};
    }
    // Appended to an INSERT into a table whose key is `keyColumn`: a row whose key another row
    // has already is not inserted, without an error (the statement inserts nothing). Empty
    // where only writeWithPendingStatement()'s callers need it and it is empty.
    virtual QString keyClashSkipped(const QString &keyColumn) const
    {
        Q_UNUSED(keyColumn)
        return {};
    }
    // One statement that runs `write` (an UPDATE or INSERT of program text, whose rows it
    // writes are what counts) and, only when it wrote a row, adds `rows` entries to
    // `pending` (the pending entries, or the log itself for a writer holding it; each entry
    // a group of placeholders for `columns`, in order), for each row it wrote: a write and
    // its entries at once, with no round trip between them. Empty where
    // writesPendingLog() is false.
    virtual QString writeWithPendingStatement(const QString &write, const QString &pending,
        const QStringList &columns, int rows) const
    {
        Q_UNUSED(write)
        Q_UNUSED(pending)
        Q_UNUSED(columns)
        Q_UNUSED(rows)
        return {};
    }
    // A query whose one value tells whether the database has linkPendingStatement()'s linker
    // (a database of an older structure has none); empty where that statement is.
    virtual QString linkerPresentQuery(const QString &log) const
    {
        Q_UNUSED(log)
        return {};
    }
    // The statement that lets `role` run linkPendingStatement() of `log`; empty where there are no
    // roles or nothing to run.
    virtual QString grantLinkStatement(const QString &log, const QString &role) const
    {
        Q_UNUSED(log)
        Q_UNUSED(role)
        return {};
    }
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
