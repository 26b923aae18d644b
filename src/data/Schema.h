#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace tess {

class SqlRunner;
class Dialect;

// A list of the values a column may hold, with the names a user reads: the employment states
// (stored as codes), the sexes and the marital suggestions (stored as the names themselves),
// reward and punishment (codes).
struct CodeList
{
    enum Stored { Codes, Names };
    Stored stored;
    int first; // Codes: the code of the first name (position + first = code)
    QStringList names;
    // Only these values are accepted; an open list only suggests (any typed text is stored).
    bool closed;
    // What the list names in a refusal ("员工状态"); empty: the names themselves are listed.
    const char *what;

    // What a stored value reads as: for codes the name of the code, any code outside the
    // list reading as the last name ("退休人员", "惩罚"); for names the text itself.
    QString nameOf(const QVariant &value) const;
    // The value to store for a name a user gave; an invalid QVariant when the list has no
    // such name (for an open list of names, the text itself).
    QVariant valueOf(const QString &name) const;
    // The SQL expression that turns `column` (qualified as the statement needs it) into its
    // name, for statements that list names.
    QString nameExpression(const QString &column) const;
    // A name of a list (as nameOf() gives it and a column of names stores it) in the
    // interface's language, for showing only: what is stored and compared stays the name.
    static QString shownName(const QString &name);
};

// The seven tables of the personnel database, described once: the setup tool creates them
// from this description and the connection checks that they are there. Each column carries
// what the program knows of it beside its storage (its field catalogue entry): the caption a
// user knows it by, what may be typed into it, what its values mean, and where the import and
// the export meet it. Windows, the import, the export, the conflict question, the change log
// and the seed builders read these instead of keeping copies.
struct ColumnDef
{
    // Id is text that compares exactly (record identifiers and the columns referring to
    // them); Text and LongText compare without regard to letter case.
    enum Kind { Text, Id, LongText, SmallInt, Float, Date, Blob };
    // What a value means to a user, whatever its storage: dates may be stored as text,
    // codes as small integers, references as record identifiers.
    enum Meaning { Plain, Codes, DateValue, Number, Reference, Picture, Identifier };
    // How the employee import treats a column of that caption.
    enum Import { NotImported, Imported, Ignored };

    const char *name;
    Kind kind;
    int width; // characters, for Text and Id
    bool key;

    // "工号" (translated in the context "Catalogue"); null: a column no user reads by itself
    const char *caption = nullptr;
    int limit = -1; // characters a user may type; -1: the stored width, 0: no limit
    Meaning meaning = Plain;
    const CodeList *codes = nullptr; // Codes
    const char *refersTo = nullptr; // Reference: the table whose key it holds
    // Where a statement gives what a reference or code names beside the column itself
    // ("UpperEmpName" for UpperId): what a label showing the column reads.
    const char *shownAs = nullptr;
    bool required = false; // a user must give it (after trimming)
    bool unique = false; // no two rows hold it (compared as the column compares)
    Import import = NotImported;
    const char *importHeaders = nullptr; // further header names the import knows, "|"-separated
    const char *importNote = nullptr; // Ignored: why, as the import report says it
    int exportPlace = 0; // its place among the employee query's export columns (0: none)

    // The characters a user may type (0: no limit).
    int inputLimit() const;
    // The characters the column holds (0: no limit, or not text).
    int storedLimit() const;
    // The caption in the interface's language, or the column's own name where it has none.
    QString shownCaption() const;
    // The caption as files and statements carry it whatever the interface's language (the
    // Chinese one), or the column's own name.
    QString writtenCaption() const;
    // The caption in `language` ("en"; see the translations/ folder), the written one for
    // the language the program is written in or one it has no translation for.
    QString captionIn(const QString &language) const;
    // The headers the import knows the column by: the caption, its translation into every
    // language the program has, and the further header names.
    QStringList headers() const;
    // The export's column heading: the written caption; a record identifier under its column
    // name, as auditors and the import know it. The query's result columns carry it too.
    QString exportHeading() const;

    // The catalogue entries, written one column a line in the schema's table.
    ColumnDef &as(const char *c, int typed = -1)
    {
        caption = c;
        limit = typed;
        return *this;
    }
    ColumnDef &date()
    {
        meaning = DateValue;
        return *this;
    }
    ColumnDef &number()
    {
        meaning = Number;
        return *this;
    }
    ColumnDef &picture()
    {
        meaning = Picture;
        return *this;
    }
    ColumnDef &coded(const CodeList &list)
    {
        meaning = Codes;
        codes = &list;
        return *this;
    }
    ColumnDef &refers(const char *table, const char *shown = nullptr)
    {
        meaning = Reference;
        refersTo = table;
        shownAs = shown;
        return *this;
    }
    ColumnDef &shown(const char *alias)
    {
        shownAs = alias;
        return *this;
    }
    ColumnDef &needed()
    {
        required = true;
        return *this;
    }
    ColumnDef &unrepeated()
    {
        unique = true;
        return *this;
    }
    ColumnDef &imported(const char *moreHeaders = nullptr)
    {
        import = Imported;
        importHeaders = moreHeaders;
        return *this;
    }
    ColumnDef &ignored(const char *note, const char *moreHeaders = nullptr)
    {
        import = Ignored;
        importNote = note;
        importHeaders = moreHeaders;
        return *this;
    }
    ColumnDef &exported(int place)
    {
        exportPlace = place;
        return *this;
    }
};

struct TableDef
{
    const char *name;
    QVector<ColumnDef> columns;
};

namespace Schema {

const QVector<TableDef> &tables();

// Look-ups by name, without regard to letter case as the database compares column names.
// The require forms throw Error naming the table (and column) when there is none, so a
// misspelt name fails the first statement that uses it.
const TableDef *table(const QString &name);
const TableDef &requireTable(const QString &name);
const ColumnDef *column(const TableDef &table, const QString &name);
const ColumnDef &requireColumn(const TableDef &table, const QString &name);
const ColumnDef &keyColumn(const TableDef &table);
// Whether the table's key is the only value two of its rows may not share (no other unique
// index): a new row can then be refused only by a clash of keys.
bool keyIsOnlyUnique(const TableDef &table);
const ColumnDef &requireColumn(const QString &table, const QString &column);

// The code lists of the catalogue.
const CodeList &employeeStates();
const CodeList &sexes();
const CodeList &maritalConditions();
const CodeList &prizeTypes();

// Versions of the database's structure. 1 is the register alone (a database made before the
// version was recorded); 2 adds the change log and the recorded version; 3 records the
// employee's badge number and name with each entry of the log; 4 chains the entries by their
// SHA-256 (LogChain) and refuses TRUNCATE of the log on the server; 5 adds the accounts' failed
// logins (LoginFailures); 6 makes the event tables' date indexes hold the event's employee too,
// and the employees' department index the salary; 7 lets a server's writers add their entries
// without waiting for one another (kPendingLogTable), a linker putting them on the chain after;
// 8 finds the log's entries by badge number and name through the entries that wrote them (two
// indexes fewer for every entry to keep up) and on a server indexes those entries' values by
// their lower-case text.
// The program works with kVersion only; an older database is brought up to it by upgrade().
constexpr int kVersion = 8;
constexpr int kOldestUpgradable = 1;
// The first version with the change log (and the recorded version).
constexpr int kFirstWithChangeLog = 2;
// The first version whose log entries carry their hashes.
constexpr int kFirstWithLogChain = 4;

// The tables beside the register: the change log, and the one-row table of the version.
extern const char *const kChangeLogTable;
extern const char *const kVersionTable;
// The condition that picked the change log's entries of an employee's badge number and name
// (in the employee's own row) up to version 7, for the indexes of their old and new values.
extern const char *const kChangeLogNameEntries;
// The same condition since version 8, as `dialect` writes it; indexes on the entries' old and
// new values (as changeLogNameKey() gives them) serve it, so a statement that searches those
// values writes exactly this condition and compares changeLogNameKey(value) with
// changeLogNameKey("?").
QString changeLogNameEntries(const Dialect &dialect);
QString changeLogNameKey(const Dialect &dialect, const QString &operand);
// Failed logins in a row per account (LoginFailures.h); none of the register's tables.
extern const char *const kLoginFailureTable;
// On a server: the entries of committed changes that are not on the log's chain yet
// (LogChain::linkPending moves them). None on an embedded file, whose writers go one at a time.
extern const char *const kPendingLogTable;

// The change log's columns, its numbered key ID first (for copying and comparing its rows;
// the log is none of the register's tables()).
const TableDef &changeLogTable();

// The CREATE TABLE and CREATE INDEX statements of structure `version` (1 to kVersion) for
// the connection's backend.
QStringList createStatements(const SqlRunner &conn, int version = kVersion);

// Creates the tables and indexes in one transaction. Refuses (throws Error) when any of
// the tables already exists, unless `force`, which drops them first.
void create(SqlRunner &conn, bool force);

// Which of our register's tables the connected database holds.
QStringList presentTables(SqlRunner &conn);

// The structure version of the connected database: the recorded one, 1 for a database with
// the register's tables and no recorded version, 0 for one without our tables.
int version(SqlRunner &conn);

// Brings the database from its version up to kVersion in one transaction, keeping every row.
// Returns the version it found (kVersion: nothing was to do). Throws Error for a database
// without our tables, or one newer than this program.
int upgrade(SqlRunner &conn);

// The statements that give the desks' role `role` (an identifier as the server writes it,
// quoted where it must be) the rights the program needs at a desk and no more: the rows of the
// register's tables read, added, changed and deleted; the change log only read and added to
// (so no entry can be changed, removed or its triggers dropped); the recorded version read.
// Empty on a backend without roles.
QStringList deskRightsStatements(const SqlRunner &conn, const QString &role);

// The desks' roles of the connected database: those other than the owner that may add to
// the change log (empty on a backend without roles, or before any was given rights).
QStringList deskRoles(SqlRunner &conn);

// Throws DbError unless every table is there, and RefusedDatabase when the database's version
// is not kVersion (older: it names the upgrade; newer: a newer program is needed).
void verify(SqlRunner &conn);

} // namespace Schema
} // namespace tess
