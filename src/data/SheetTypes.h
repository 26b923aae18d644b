#pragma once

#include "Error.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// What reading a spreadsheet gives and takes: cells, a sheet, the limits and the options,
// shared by the reader (SheetReader.h) and the parsers the reader program runs (SheetParse.h).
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


// The column letters of a zero-based column index: 0 is "A", 27 is "AB".
QString columnLetters(int column);

} // namespace tess
