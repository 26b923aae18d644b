#pragma once

#include "SheetTypes.h"

#include <QString>
#include <QStringList>

namespace tess {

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

} // namespace tess
