#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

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

// The first worksheet of a file, row by row from its first row; every row as long as the
// longest one.
struct ReadSheet
{
    QString format; // "xlsx", "xls" or "csv"
    QVector<QVector<ReadCell>> rows;
};

// The most rows and columns a sheet may have: those of an Excel 2007 worksheet.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

// Reads the first worksheet of an Excel 2007 workbook (.xlsx), an Excel 97-2003 workbook
// (.xls) or a text file of comma-separated values (.csv: UTF-8 with or without a byte order
// mark, else GB18030). The kind is told from the content: a zip archive is read as .xlsx,
// a compound document as .xls, and only a file named .csv (or .txt) as text. Merged cells
// of an .xlsx sheet all take the value of their first cell. Throws Error, with a text for
// the user, for a file that cannot be read, is none of these, or is encrypted.
ReadSheet readSpreadsheet(const QString &fileName);

// The names of the worksheets of an Excel 2007 workbook, in their order; empty for any
// other file. Throws Error for a workbook that cannot be read.
QStringList sheetNames(const QString &fileName);
// Reads the worksheet called `sheetName` of an Excel 2007 workbook, as readSpreadsheet reads
// the first one. Throws Error when the file has no such sheet or cannot be read.
ReadSheet readSpreadsheet(const QString &fileName, const QString &sheetName);

// The column letters of a zero-based column index: 0 is "A", 27 is "AB".
QString columnLetters(int column);

} // namespace tess
