#pragma once

#include "SheetReader.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

namespace tess {

class DbConn;
class RowSet;

// Imports employees from a spreadsheet: the first row names the columns (the column names
// the export writes, or the captions the employee editor shows its fields under), every
// further row that holds anything is one employee. Each row passes the employee editor's
// checks and the stored lengths; the whole file is written in one transaction, and only
// when no row is refused.
namespace Import {

// One finding about the file: a refusal keeps the whole file from being written, a warning
// does not.
struct Problem
{
    int row = 0; // the sheet's row number (1 = the header row); 0 = the file as a whole
    QString column; // the column's header, empty for the whole row or file
    QString reason;
    bool refused = true;
};

struct Options
{
    bool dryRun = false; // check only, write nothing
    bool createDepartments = false; // create the departments the file names that do not exist
    QString fillinPerson; // "填表人" of rows whose file gives none
    // Called now and then with the rows done and the rows in all; returns false to cancel.
    std::function<bool(int done, int total)> progress;
};

struct Result
{
    bool written = false; // the employees are in the database
    bool cancelled = false; // the user cancelled; nothing was written
    int employees = 0; // the rows that hold an employee
    int refusedRows = 0;
    QStringList newDepartments; // created, or (a dry run) to be created, as paths
    QStringList missingDepartments; // named but absent, and not to be created
    QVector<Problem> problems; // in row order; file-wide ones first

    bool hasRefusals() const { return refusedRows > 0 || fileRefused(); }
    bool fileRefused() const;
};

// The file read and its columns told apart; throws Error when it cannot be read at all.
// A register workbook (RegisterWorkbook) also gives its other sheets: the departments with
// their descriptions, family members, transfers, evaluations and rewards, and the photo files
// beside it; its employees keep their 填表人 and 填表时间.
struct SheetFile
{
    QString fileName;
    ReadSheet sheet;
    bool isRegister = false;
    QVector<std::pair<QString, ReadSheet>> otherSheets; // a register workbook's, by name
};
// The file is read as readSpreadsheet reads it (`options`: a text file's encoding, progress).
SheetFile readFile(const QString &fileName, const ReadOptions &options = {});

// As readFile, but a text file whose encoding must be named, or a reading that
// `options.progress` stopped, gives nullopt and says which in `stop`; other failures throw.
enum class ReadStop { None, EncodingNeeded, Cancelled };
std::optional<SheetFile> readFileOrStop(
    const QString &fileName, const ReadOptions &options, ReadStop *stop);

// Checks every row and, unless `options.dryRun` or a row is refused, writes them all in one
// transaction. Failures of the database throw DbError (the transaction is rolled back).
Result run(DbConn &conn, const SheetFile &file, const Options &options);

// The report as a table ("行号", "列", "处理", "说明"), one row per problem: what the
// window shows and what the user may save as a spreadsheet.
void reportRows(const Result &result, RowSet &rows);

// One line per problem, for the command line.
QStringList reportLines(const Result &result);

// The summary sentence of a result ("已导入 12 名员工" ...).
QString summary(const Result &result);

} // namespace Import
} // namespace tess
