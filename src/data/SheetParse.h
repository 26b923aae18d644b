#pragma once

#include "SheetTypes.h"

#include <QBitArray>

namespace tess {

// The parsers of the spreadsheet formats and what collects their cells. The parsers run in
// the reader program (tools/tessaline-read), never in the desk: they hand every cell and
// merged block to a SheetSink as they meet it, and the reader program passes them on over a
// pipe to a SheetBuilder in the program that asked.

class SheetSink
{
public:
    virtual ~SheetSink() = default;
    virtual void format(const QString &format) = 0;
    // A cell with a value (zero-based row and column; blank cells are not handed on).
    virtual void cell(int row, int column, ReadCell &&cell) = 0;
    // A merged block, zero-based and inclusive.
    virtual void merge(int r1, int c1, int r2, int c2) = 0;
};

// Parses the first worksheet of `fileName` (the kind told from the content, see
// readSpreadsheet), or of an .xlsx the one called `sheetName`, into `sink`. Throws Error for a
// file it cannot read, and EncodingNeeded for text that is neither UTF-8 nor UTF-16 with a
// byte order mark when `encoding` is empty.
void parseSpreadsheet(const QString &fileName, const QString &encoding, SheetSink &sink,
    const QString &sheetName = {});

// The names of the worksheets of an .xlsx, in their order; empty for any other file.
QStringList parseSheetNames(const QString &fileName);

// The first lines of a text file decoded with `encoding`, for the user to judge the choice.
QStringList previewLines(const QString &fileName, const QString &encoding, int lines);

// Collects cells into a ReadSheet within the import's budget. The first row names the
// columns: cells right of the last named column are not kept (their columns are listed in
// ReadSheet::unnamedColumns), and merged blocks are filled only inside the rows and columns
// kept. Throws Error ("文件太大：…") as soon as the sheet exceeds kMaxReadCells cells or
// kMaxReadTextBytes of text.
class SheetBuilder : public SheetSink
{
public:
    void format(const QString &format) override { m_sheet.format = format; }
    void cell(int row, int column, ReadCell &&cell) override;
    void merge(int r1, int c1, int r2, int c2) override;

    // The cells kept so far.
    qint64 cells() const { return m_cells; }
    ReadSheet finish();

private:
    [[noreturn]] void tooBig(qint64 rows, qint64 columns) const;

    struct Merge
    {
        int r1, c1, r2, c2;
    };

    ReadSheet m_sheet;
    QVector<Merge> m_merges;
    int m_width = 0; // the named columns, known once a cell below the first row came
    bool m_headerDone = false;
    int m_lastRow = -1; // the last row with a kept value
    qint64 m_cells = 0;
    qint64 m_textBytes = 0;
    QBitArray m_unnamed;
};

} // namespace tess

namespace tess {

// What the reader program sends back over its standard output: frames of a 32-bit length and
// that many bytes, each holding records (a tag byte and its fields, integers little-endian,
// texts as a 32-bit count of UTF-16 code units and the units). The program that reads them
// trusts nothing in them: every length and position is checked.
namespace SheetWire {

enum Tag : quint8 {
    Format = 'F', // text
    Cell = 'C', // row, column (32-bit), kind (byte), then a double, a Julian day (64-bit) or a text
    Merge = 'M', // r1, c1, r2, c2
    Failure = 'E', // kind (byte: 0 Error, 1 EncodingNeeded), text
    Preview = 'P', // count, then that many texts
    Done = 'D',
};

constexpr quint32 kMaxFrame = 16u * 1024 * 1024;

// Writes records to a file descriptor in frames.
class Writer : public SheetSink
{
public:
    explicit Writer(int fd)
        : m_fd(fd)
    {
    }
    void format(const QString &format) override;
    void cell(int row, int column, ReadCell &&cell) override;
    void merge(int r1, int c1, int r2, int c2) override;
    void failure(bool encodingNeeded, const QString &text);
    void preview(const QStringList &lines);
    void done();
    // Writes what is buffered; false when the pipe is gone.
    bool flush();

private:
    void tag(Tag t);
    void u8(quint8 v) { m_buf.append(char(v)); }
    void i32(qint32 v);
    void i64(qint64 v);
    void text(const QString &s);
    void maybeFlush();

    int m_fd;
    QByteArray m_buf;
};

// Turns the bytes received into calls of a sink. feed() throws Error for bytes that are no
// well-formed records.
class Reader
{
public:
    explicit Reader(SheetSink *sink)
        : m_sink(sink)
    {
    }
    void feed(const QByteArray &bytes);

    bool done() const { return m_done; }
    bool failed() const { return m_failed; }
    bool encodingNeeded() const { return m_encodingNeeded; }
    const QString &failureText() const { return m_failureText; }
    const QStringList &preview() const { return m_preview; }

private:
    void frame(const char *data, qsizetype size);

    SheetSink *m_sink;
    QByteArray m_pending;
    bool m_done = false;
    bool m_failed = false;
    bool m_encodingNeeded = false;
    QString m_failureText;
    QStringList m_preview;
};

} // namespace SheetWire
} // namespace tess
