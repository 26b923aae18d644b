#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

class DbConn;

// The seven tables of the personnel database, described once: the setup tool creates them
// from this description and the connection checks that they are there.
struct ColumnDef
{
    // Id is text that compares exactly (record identifiers and the columns referring to
    // them); Text and LongText compare without regard to letter case.
    enum Kind { Text, Id, LongText, SmallInt, Float, Date, Blob };
    const char *name;
    Kind kind;
    int width; // characters, for Text
    bool key;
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

// Versions of the database's structure. 1 is the register alone (a database made before the
// version was recorded); 2 adds the change log and the recorded version; 3 records the
// employee's badge number and name with each entry of the log. The program works with
// kVersion only; an older database is brought up to it by upgrade().
constexpr int kVersion = 3;
constexpr int kOldestUpgradable = 1;
// The first version with the change log (and the recorded version).
constexpr int kFirstWithChangeLog = 2;

// The tables beside the register: the change log, and the one-row table of the version.
extern const char *const kChangeLogTable;
extern const char *const kVersionTable;
// The condition that picks the change log's entries of an employee's badge number and name
// (in the employee's own row); indexes on their old and new values serve it, so a statement
// that searches those values writes exactly this condition.
extern const char *const kChangeLogNameEntries;

// The change log's columns, its numbered key ID first (for copying and comparing its rows;
// the log is none of the register's tables()).
const TableDef &changeLogTable();

// The CREATE TABLE and CREATE INDEX statements of structure `version` (1 to kVersion) for
// the connection's backend.
QStringList createStatements(const DbConn &conn, int version = kVersion);

// Creates the tables and indexes in one transaction. Refuses (throws Error) when any of
// the tables already exists, unless `force`, which drops them first.
void create(DbConn &conn, bool force);

// Which of our register's tables the connected database holds.
QStringList presentTables(DbConn &conn);

// The structure version of the connected database: the recorded one, 1 for a database with
// the register's tables and no recorded version, 0 for one without our tables.
int version(DbConn &conn);

// Brings the database from its version up to kVersion in one transaction, keeping every row.
// Returns the version it found (kVersion: nothing was to do). Throws Error for a database
// without our tables, or one newer than this program.
int upgrade(DbConn &conn);

// Throws DbError unless every table is there, and RefusedDatabase when the database's version
// is not kVersion (older: it names the upgrade; newer: a newer program is needed).
void verify(DbConn &conn);

} // namespace Schema
} // namespace tess
