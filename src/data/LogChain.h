#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace tess {

class SqlRunner;

// The change log as a chain: each entry carries a SHA-256 over its content and the previous
// entry's hash (in the order of the log's numbers), so an entry changed, removed or added
// outside the program no longer matches. The entries are written with their hashes by
// ChangeLog::record, inside the lock that orders writers of the log.
namespace LogChain {

// The column of an entry's hash, and the columns its hash covers, in order (every column of
// the log but its number and its hash).
extern const char *const kHashColumn;
// The log's table, whose name the schema takes from here, and the table of the entries of
// committed changes a server has not put on the chain yet.
inline constexpr char kLogTable[] = "ChangeLog";
inline constexpr char kPendingTable[] = "ChangeLogPending";
const QStringList &contentColumns();

// The hash (64 hexadecimal digits) of an entry of `content` (the values of contentColumns(),
// in order; NULL and empty text are one) after the entry whose hash is `previous` (empty for
// the first entry).
QString hash(const QString &previous, const QVariantList &content);
// What an entry's hash covers after the previous entry's hash (its 64 digits, as Latin-1
// bytes): each value of `content` as its length in UTF-8 bytes (8 bytes, least significant
// first) and those bytes. hash() is the SHA-256 of the two; a server's linker computes the
// same from the previous hash and the entry's stored values.
QByteArray contentBytes(const QVariantList &content);

// The hash of the newest entry (empty when the log has none).
QString head(SqlRunner &conn);

// On a server whose writers add their entries as pending (Dialect::pendingLogStatements):
// moves every pending entry onto the chain, in the order they were added, and returns how
// many it moved. `wait`: waits for a linker or writer holding the log; otherwise returns -1
// at once when one does (it, or the next linker, moves them). `alone`: the call is a
// transaction of its own (not inside the caller's). Returns 0 where there is nothing pending
// by design (an embedded file) and in a database of a structure older than pending entries.
qint64 linkPending(SqlRunner &conn, bool wait, bool alone = false);
// linkPending(conn, false, true) for a writer that has just committed pending entries (so
// the database has them): without asking first whether it does. Returns how many it moved
// (-1: another desk holds the log).
qint64 linkCommitted(SqlRunner &conn);

// Fills in the hashes of every entry from the first on (the entries of a log made before
// entries carried them). Runs inside the caller's transaction, with the log's refusal of
// changes lifted for it alone.
void chainAll(SqlRunner &conn);

// What a walk along the chain found.
struct Verdict
{
    bool whole = true;
    qint64 entries = 0;
    qint64 firstBad = -1; // the number (ID) of the first entry that does not match
    QString head; // the newest entry's hash
    QString text; // for the user: "记录完整" or where the chain breaks
};
// `visit`, when given, sees every entry as the walk reads it, in order: its number, its
// content (as hash() takes it) and its hash as stored.
using Visit = std::function<void(qint64 id, const QVariantList &content, const QString &stored)>;
Verdict verify(SqlRunner &conn, const Visit &visit = {});

} // namespace LogChain
} // namespace tess
