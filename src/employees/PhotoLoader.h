#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tess {

class DbConn;

// Reads employees' photos and decodes them for a photo box on a thread of its own, with a
// connection of its own to the same database, so that a window shows an employee's fields
// at once and the photo as soon as it has come. The photo is decoded while its bytes arrive.
// Only the newest request counts: one made while another is under way replaces it, and
// the answer to a replaced one is never given.
class PhotoLoader : public QObject
{
    Q_OBJECT

public:
    // `conn`: the program's connection, whose database the loader's own connection opens
    // (when first needed, on the loader's thread).
    explicit PhotoLoader(DbConn &conn, QObject *parent = nullptr);
    // Waits for a read under way (the thread ends after it).
    ~PhotoLoader() override;

    // Asks for the photo of `empId` decoded for a box of `size`; the request's number, which
    // loaded() gives back.
    quint64 request(const QString &empId, const QSize &size);
    // Forgets every request made: no answer comes for any.
    void cancel();

    // How long the loader keeps its connections after its last read: a desk that only has
    // the window open holds none on the server, one browsing holds them while it browses.
    void setIdleClose(std::chrono::milliseconds after);
    // The connections the loader holds open now (0 to 2).
    int connectionsOpen() const { return m_open.load(); }

Q_SIGNALS:
    // On the thread that made the request. `bytes` are the stored photo (empty: none),
    // `image` it decoded for the box (null, with `error` saying why, when it could not be);
    // `fetchFailed` when the photo could not be read at all (`error` then says why).
    void loaded(quint64 request, const QByteArray &bytes, const QImage &image, const QSize &size,
        const QString &error, bool fetchFailed);

private:
    struct Request
    {
        quint64 number = 0;
        QString empId;
        QSize size;
        // The database the program's connection is open on now.
        QString source;
        int backend = 0;
        quint64 opening = 0;
    };
    void run();

    DbConn &m_source;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<Request> m_pending;
    quint64 m_newest = 0; // the number of the request that counts; 0: none
    bool m_stopping = false;
    std::chrono::milliseconds m_idleClose { std::chrono::seconds(30) };
    std::atomic<int> m_open { 0 };
    std::thread m_thread;
};

} // namespace tess
