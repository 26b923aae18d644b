#pragma once

#include "Error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

// One cell as a workbook or a text file holds it. Formulas give their cached result.
struct ReadCell
{
    enum Kind {
        Blank,
        Number,
        Text,
        Date, // a number shown in a date format, or a date cell
        Error, // a formula whose cached result is an error ("#DIV/0!")
    };

    Kind kind = Blank;
    double number = 0; // Number
    QString text; // Text; Error: the error's text
    QDate date; // Date
};

// The first worksheet of a file, row by row from its first row. The first row names the
// columns: every row is as long as the first row up to its last value, and cells right of
// that are not kept (their columns are listed in unnamedColumns). Rows after the last one
// with a kept value are left out.
struct ReadSheet
{
    QString format; // "xlsx", "xls" or "csv"
    QVector<QVector<ReadCell>> rows;
    QVector<int> unnamedColumns; // zero-based, ascending: held values but have no name
};

// The most rows and columns a sheet may have: those of an Excel 2007 worksheet.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

// The most cells (rows × named columns) and the most text (bytes, as the program holds it)
// a sheet that is read may have. A sheet of every row Excel allows stays within them at
// eight columns.
constexpr qint64 kMaxReadCells = qint64(8) * kMaxSheetRows;
constexpr qint64 kMaxReadTextBytes = qint64(256) * 1024 * 1024;

struct ReadOptions
{
    // The encoding of a text file that is neither UTF-8 nor UTF-16 with a byte order mark
    // (a name from textEncodings()); empty: such a file is refused with EncodingNeeded.
    QString encoding;
    // Called now and then with the cells read so far; returns false to stop (Cancelled).
    std::function<bool(qint64 cells)> progress;
};

// A text file that is not UTF-8, read without an encoding: the user is to choose one.
class EncodingNeeded : public Error
{
public:
    using Error::Error;
};

// The reading was stopped by ReadOptions::progress.
class ReadCancelled : public Error
{
public:
    using Error::Error;
};

// Reads the first worksheet of an Excel 2007 workbook (.xlsx), an Excel 97-2003 workbook
// (.xls) or a text file of comma- or tab-separated values (.csv, .txt: UTF-8, UTF-16 with a
// byte order mark, or the encoding named in `options`). The kind is told from the content: a
// zip archive is read as .xlsx, a compound document as .xls, and only a file named .csv (or
// .txt) as text. Merged cells all take the value of their first cell.
//
// The file is read by the reader program beside the running executable, in a process of its
// own with limits on memory and time: a file that makes it crash or exceed them is refused
// with "这个文件无法读取（读取程序异常退出）" and the caller carries on. Throws Error, with a
// text for the user, for a file that cannot be read, is none of these, is encrypted or exceeds
// the budget above; EncodingNeeded and ReadCancelled as said there.
ReadSheet readSpreadsheet(const QString &fileName, const ReadOptions &options = {});

// The names of the worksheets of an Excel 2007 workbook, in their order; empty for any
// other file. Read by the reader program; throws Error for a workbook that cannot be read.
QStringList sheetNames(const QString &fileName);
// Reads the worksheet called `sheetName` of an Excel 2007 workbook, as readSpreadsheet reads
// the first one. Throws Error when the file has no such sheet or cannot be read.
ReadSheet readSpreadsheet(const QString &fileName, const QString &sheetName);

// The encodings a text file may be read in, by the names readSpreadsheet takes, the most
// likely for this program's users first.
QStringList textEncodings();

// The first `lines` lines of a text file decoded with `encoding`, read by the reader program
// as readSpreadsheet reads it; when it cannot be read, one line that says why.
QStringList previewText(const QString &fileName, const QString &encoding, int lines = 8);

// What the reader program may use: address space, and seconds of processor and of waiting.
constexpr qint64 kReaderMemoryBytes = qint64(2) * 1024 * 1024 * 1024;
constexpr int kReaderSeconds = 300;

// How the reader program is run. The program is tessaline-read beside the running executable
// unless `program` names another (tests run a reader that crashes or overruns its limits).
struct ReaderSetup
{
    QString program;
    qint64 memoryBytes = kReaderMemoryBytes;
    int seconds = kReaderSeconds;
};
ReaderSetup readerSetup();
void setReaderSetup(const ReaderSetup &setup);
// The program readSpreadsheet runs.
QString sheetReaderProgram();

// The names of the worksheets of an Excel 2007 workbook, in their order; empty for any
// other file. Throws Error for a workbook that cannot be read.
QStringList sheetNames(const QString &fileName);
// Reads the worksheet called `sheetName` of an Excel 2007 workbook, as readSpreadsheet reads
// the first one. Throws Error when the file has no such sheet or cannot be read.
ReadSheet readSpreadsheet(const QString &fileName, const QString &sheetName);

// The column letters of a zero-based column index: 0 is "A", 27 is "AB".
QString columnLetters(int column);

} // namespace tess
