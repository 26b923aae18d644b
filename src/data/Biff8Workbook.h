#pragma once

#include <QStringList>
#include <QtGlobal>

#include <functional>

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

} // namespace biff8
} // namespace tess
