#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tess {

class RowSet;

namespace biff8 {

// What one worksheet of the Excel 97-2003 format holds.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// Receives consecutive pieces of the workbook stream.
using Sink = std::function<void(const char *data, qsizetype size)>;

// Called after each record of the row set is handled: `done` of `total` steps (the records
// are gone through twice, so `total` is twice their number).
using Tick = std::function<void(int done, int total)>;

// Writes the "Workbook" stream of a workbook in the Excel 97-2003 (BIFF8) record format: one
// worksheet "sheet1" holding the row set as a table from cell A1, the column names as a bold,
// centred header row in 黑体 above one row per record, every cell ruled thin on all four
// sides. The caller has checked the row set against kMaxRows and kMaxColumns. Texts go to the
// shared string table; only that table and the workbook globals are held in memory, the cells
// go to `sink` in pieces as they are made. Returns the stream's size. Throws Error for a value
// that no cell can hold, and passes on whatever `sink` and `tick` throw.
// `headings`, when given, is the header row in place of the column names.
qint64 writeWorkbook(
    const RowSet &rows, const Sink &sink, const Tick &tick = {}, const QStringList &headings = {});

// The same workbook stream as writeWorkbook writes for a row set, built from the values as
// they are read: each record's cells in column order, a text as the UTF-8 bytes it is stored
// in. The worksheet's records are made as the values come and held until write(), since the
// string table comes before them in the stream. A text cell costs a lookup of its bytes; the
// characters of a text are made only the first time it is met.
class StreamedWorkbook
{
public:
    // The header row: one caption per column (at most kMaxColumns).
    explicit StreamedWorkbook(const QStringList &headings);
    ~StreamedWorkbook();
    StreamedWorkbook(const StreamedWorkbook &) = delete;
    StreamedWorkbook &operator=(const StreamedWorkbook &) = delete;

    // Starts the next record (at most kMaxRows - 1 of them); then one call below per column.
    void nextRecord();
    // NULL: an empty cell.
    void blank();
    // A whole or floating number; a number that is not finite goes through value().
    void number(double d);
    // A text as UTF-8 (an empty one is an empty cell). Throws Error for a text longer than a
    // cell holds.
    void text(QByteArrayView utf8);
    // Any other value, as a row set holds it (classifyCell). Throws as classifyCell does.
    void value(const QVariant &value);

    int records() const;
    int columns() const;
    // Sends the whole stream to `sink`; returns its size. Once.
    qint64 write(const Sink &sink);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace biff8
} // namespace tess
