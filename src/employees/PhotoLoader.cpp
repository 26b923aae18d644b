#include "PhotoLoader.h"

#include "data/ArrivingBytes.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "widgets/PhotoView.h"

#include <atomic>
#include <exception>

namespace tess {

namespace {

std::atomic<quint64> loaders { 0 };

} // namespace

PhotoLoader::PhotoLoader(DbConn &conn, QObject *parent)
    : QObject(parent)
    , m_source(conn)
{
}

PhotoLoader::~PhotoLoader()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stopping = true;
        m_pending.reset();
        m_newest = 0;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

quint64 PhotoLoader::request(const QString &empId, const QSize &size)
{
    quint64 number = 0;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        static std::atomic<quint64> counter { 0 };
        number = ++counter;
        m_newest = number;
        m_pending = Request { number, empId, size, m_source.connectionName(),
            int(m_source.backend()), m_source.openings() };
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
    return number;
}

void PhotoLoader::setIdleClose(std::chrono::milliseconds after)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_idleClose = after;
    }
    m_wake.notify_all();
}

void PhotoLoader::cancel()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_pending.reset();
    m_newest = 0;
}

void PhotoLoader::run()
{
    // The connection belongs to this thread: made, used and closed here.
    const quint64 self = ++loaders;
    DbConn conn(QStringLiteral("tessaline-photos-%1").arg(self));
    DbConn helper(QStringLiteral("tessaline-photos-%1-helper").arg(self));
    quint64 opening = 0;
    for (;;) {
        Request r;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            const auto asked = [this] { return m_stopping || m_pending.has_value(); };
            if (!conn.isOpen()) {
                m_wake.wait(hold, asked);
            } else if (!m_wake.wait_for(hold, m_idleClose, asked)) {
                // Nothing asked for a while: the server gets its connections back, and the
                // next request opens them again.
                hold.unlock();
                helper.close();
                conn.close();
                opening = 0;
                m_open = 0;
                continue;
            }
            if (m_stopping)
                break;
            r = std::move(*m_pending);
            m_pending.reset();
        }
        QByteArray whole;
        QImage image;
        QString error;
        bool fetchFailed = false;
        // A photo changed while it was read is read again; a few times at most.
        for (int attempt = 0; attempt < 3; ++attempt) {
            ArrivingBytes bytes;
            image = QImage();
            error.clear();
            // The decoding starts on the first bytes, on a thread beside this one, which
            // reads.
            std::thread decoding([&] { image = PhotoView::decode(bytes, r.size, &error); });
            fetchFailed = false;
            bool changed = false;
            QString fetchError;
            try {
                if (!conn.isOpen() || opening != r.opening) {
                    opening = 0;
                    helper.close();
                    conn.openAlike(r.source, Backend(r.backend));
                    opening = r.opening;
                    // On a server a second connection reads half the pieces; without it
                    // (the server takes no more connections) the one reads them all.
                    if (Backend(r.backend) == Backend::PostgreSql) {
                        try {
                            helper.openAlike(r.source, Backend(r.backend));
                        } catch (const Error &) {
                        }
                    }
                    m_open = int(conn.isOpen()) + int(helper.isOpen());
                }
                changed = !Employees::photoInPieces(
                    conn, r.empId, bytes, helper.isOpen() ? &helper : nullptr);
            } catch (const Error &e) {
                fetchFailed = true;
                fetchError = e.text();
            } catch (const std::exception &e) {
                fetchFailed = true;
                fetchError = QString::fromLocal8Bit(e.what());
            }
            m_open = int(conn.isOpen()) + int(helper.isOpen());
            if (fetchFailed && !bytes.failed())
                bytes.fail(fetchError);
            decoding.join();
            if (changed && attempt < 2)
                continue;
            if (changed) {
                fetchFailed = true;
                fetchError = bytes.failure();
            }
            whole = fetchFailed ? QByteArray() : bytes.whole();
            if (fetchFailed)
                error = fetchError;
            break;
        }
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_stopping)
                break;
            if (m_newest != r.number)
                continue; // replaced or forgotten meanwhile
        }
        // Handed to the requesting thread, where it is given only if still the newest.
        QMetaObject::invokeMethod(
            this,
            [this, number = r.number, whole, image, size = r.size, error, fetchFailed] {
                {
                    const std::lock_guard<std::mutex> hold(m_lock);
                    if (m_newest != number)
                        return;
                }
                Q_EMIT loaded(number, whole, image, size, error, fetchFailed);
            },
            Qt::QueuedConnection);
    }
    helper.close();
    conn.close();
    m_open = 0;
}

} // namespace tess
