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

// The CREATE TABLE and CREATE INDEX statements for the connection's backend.
QStringList createStatements(const DbConn &conn);

// Creates the tables and indexes in one transaction. Refuses (throws Error) when any of
// the tables already exists, unless `force`, which drops them first.
void create(DbConn &conn, bool force);

// Which of our tables the connected database holds.
QStringList presentTables(DbConn &conn);

// Throws DbError unless every table is there.
void verify(DbConn &conn);

// The version of the table layout this program writes and reads.
constexpr int kVersion = 1;

// The version of the table layout of the connected database. Every database so far has the
// first layout.
int version(DbConn &conn);

} // namespace Schema
} // namespace tess
