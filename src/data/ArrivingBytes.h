#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <map>
#include <mutex>

namespace tess {

// A value of known size whose bytes arrive in order, written by one thread while others
// already read the part that is there: a photo read from the database piece by piece while
// it is decoded. The writer says how large the whole is (start), writes each piece into
// data() and says so (arrived); a reader waits for as many bytes as it needs. A writer that
// cannot go on says why (fail), which wakes every reader.
class ArrivingBytes
{
public:
    ArrivingBytes() = default;
    // Bytes that are all there already (shared, not copied).
    explicit ArrivingBytes(const QByteArray &whole);
    ArrivingBytes(const ArrivingBytes &) = delete;
    ArrivingBytes &operator=(const ArrivingBytes &) = delete;

    // The writer's side.
    // Sets aside room for `total` bytes (none: a value that is empty or not there).
    void start(qsizetype total);
    char *data() { return m_bytes.data(); }
    // The first `count` bytes are written.
    void arrived(qsizetype count);
    // `size` bytes from `at` on are written, in any order (pieces read on several
    // connections at once): the bytes count as there up to the first piece still missing.
    void pieceArrived(qsizetype at, qsizetype size);
    // No more bytes will come; `why` in the user's words.
    void fail(const QString &why);

    // The reader's side.
    // Waits until the size is known (or the writer failed); -1 on failure.
    qsizetype total() const;
    // Waits until at least `count` bytes (at most the whole) are there or the writer failed;
    // how many are there then (fewer than asked only on failure).
    qsizetype waitFor(qsizetype count) const;
    // How many bytes are there now, without waiting.
    qsizetype available() const;
    // The whole value once it is all there (waits for it); null after a failure.
    QByteArray whole() const;
    bool failed() const;
    QString failure() const;
    const char *constData() const { return m_bytes.constData(); }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    QByteArray m_bytes;
    qsizetype m_total = -1;
    qsizetype m_have = 0;
    std::map<qsizetype, qsizetype> m_ahead; // pieces written past the first gap: from, to
    bool m_failed = false;
    QString m_failure;
};

} // namespace tess
