#pragma once

#include <QString>
#include <QtGlobal>

namespace tess {

class TableRecord;

// Moving an employee's photo between a file and the byte column that stores it. The stored
// value is the file's content byte for byte, whatever kind of picture it is; nothing here
// looks at the format. Screens do not go through a file to show a photo: they decode the
// stored bytes in memory (PhotoView).
namespace Photo {

// Both procedures copy in pieces of this many bytes.
constexpr int kPieceSize = 100;
// The largest photo file that is stored: a 24-megapixel camera JPEG is well below it, while a
// file far beyond it is no portrait and would only swell every read of the row.
constexpr qint64 kMaxBytes = 32 * 1024 * 1024;
// The most pixels a photo may have: 50 megapixels. A 24-megapixel camera photo (6000 × 4000)
// is well within it; a picture far beyond it is no portrait, and decoding one that small file
// sizes allow (65,535 × 65,535 in 16.7 MB) would hold the desk for most of a minute.
constexpr qint64 kMaxPixels = 50'000'000;

} // namespace Photo

// Writes the bytes of `column` of `row` to the file `path` (through SafeFile, so a failed
// write leaves an earlier file whole), the remainder piece first, then the full pieces. Writes
// nothing and leaves any file at `path` untouched when the column holds no bytes. Throws Error.
void SaveFieldToFile(const QString &path, const TableRecord &row, const QString &column);

enum class FileLoad {
    Stored,
    Empty, // the file holds no bytes or is not there: nothing was changed
    Gone, // the row was deleted meanwhile: nothing was written
};

// Replaces `column` of `row` with the bytes of the file `path`, read in pieces, and saves the
// row. An empty file changes nothing. A file that cannot be read or is larger than
// Photo::kMaxBytes throws Error before anything is written, and so does any failure while
// reading it: the stored value then stays as it was.
FileLoad LoadFileToField(const QString &path, TableRecord &row, const QString &column);

} // namespace tess
