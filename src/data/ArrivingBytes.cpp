/*
 * Keeps one buffer that a writer fills while readers wait on a condition variable for the part
 * they need. The counters, not the buffer, say what may be read: start() makes the room and zeroes
 * m_have, and arrived() or pieceArrived() then moves m_have forward. Each change a reader could be
 * waiting for is made under m_lock and wakes them all.
 */
#include "ArrivingBytes.h"

#include <algorithm>

namespace tess {

ArrivingBytes::ArrivingBytes(const QByteArray &whole)
    : m_bytes(whole)
    , m_total(whole.size())
    , m_have(whole.size())
{
}

void ArrivingBytes::start(qsizetype total)
{
    QByteArray room;
    // Uninitialized room holds arbitrary bytes, so nothing past m_have may be read.
    if (total > 0)
        room = QByteArray(total, Qt::Uninitialized);
    const std::lock_guard<std::mutex> hold(m_lock);
    m_bytes = std::move(room);
    m_total = std::max<qsizetype>(total, 0);
    m_have = 0;
    m_ahead.clear();
    m_changed.notify_all();
}

void ArrivingBytes::arrived(qsizetype count)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    // The count never goes back or past the total, even when reports repeat or overlap.
    m_have = std::clamp<qsizetype>(count, m_have, m_total);
    m_changed.notify_all();
}

void ArrivingBytes::pieceArrived(qsizetype at, qsizetype size)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (at > m_have) {
        // Parked without waking anyone, since m_have stays put. With 0 there, 40-60 waits here;
        // when 0-40 comes, m_have becomes 40 and the loop below carries it to 60.
        m_ahead[at] = std::min(at + size, m_total);
        return;
    }
    m_have = std::clamp<qsizetype>(at + size, m_have, m_total);
    for (auto it = m_ahead.begin(); it != m_ahead.end() && it->first <= m_have;
         it = m_ahead.erase(it))
        m_have = std::max(m_have, it->second);
    m_changed.notify_all();
}

void ArrivingBytes::fail(const QString &why)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_failed = true;
    m_failure = why;
    m_changed.notify_all();
}

qsizetype ArrivingBytes::total() const
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_failed || m_total >= 0; });
    return m_failed ? -1 : m_total;
}

qsizetype ArrivingBytes::waitFor(qsizetype count) const
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [&] {
        // Asking for 500 of 300 bytes waits for 300, not for ever.
        return m_failed || (m_total >= 0 && m_have >= std::min(count, m_total));
    });
    return m_have;
}

qsizetype ArrivingBytes::available() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_have;
}

QByteArray ArrivingBytes::whole() const
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_failed || (m_total >= 0 && m_have == m_total); });
    return m_failed ? QByteArray() : m_bytes;
}

bool ArrivingBytes::failed() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_failed;
}

QString ArrivingBytes::failure() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_failure;
}

} // namespace tess
