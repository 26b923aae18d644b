#pragma once

#include "Backup.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace tess {

class DbConn;

namespace Backup {

// The daily safety copy (see dailyCopy) made on a thread of its own, with a connection of its
// own, while the program goes on: the embedded file is copied with the engine's online
// backup, a few pages at a time, from one read snapshot, so the program's own connection and
// other desks read and write meanwhile (a reader never blocks a writer in the file's
// write-ahead-log mode). The copy is written beside the database under a temporary name and
// takes its name only when whole; a run stopped before (the program ends) removes it.
class DailyCopyRun : public QObject
{
    Q_OBJECT

public:
    // Pages copied per step (4 MB of the usual pages); the read snapshot is kept between the
    // steps, which only make a stop take effect soon.
    static constexpr int kPagesPerStep = 1024;

    // Starts today's copy of the database `conn` is open on. Null when there is nothing to
    // do: `keep` is 0, the database is on a server, or today's copy is there already (the
    // older copies are trimmed to `keep` then, as dailyCopy does). Every failure, reading
    // the database's record included, is reported by finished().
    // `afterStep`, when given, runs on the copy's thread after every step.
    static std::unique_ptr<DailyCopyRun> start(DbConn &conn, int keep, const QDate &today,
        QObject *parent = nullptr, int pagesPerStep = kPagesPerStep,
        std::function<void()> afterStep = {});

    // Stops a copy still running, waits for its thread and removes what it had written.
    ~DailyCopyRun() override;

    bool isRunning() const;
    // Asks the copy to stop at its next step; finished() then reports neither a copy nor a
    // failure, and what was written is removed.
    void stop();
    // Waits until the thread is done (at most `ms` milliseconds; -1: as long as it takes).
    bool wait(int ms = -1);

Q_SIGNALS:
    // On the thread that started the run, once: `written` is the copy made, or empty with
    // `failure` saying why in the user's words ("今天的自动备份没有完成：…"); both empty
    // when the run was stopped.
    void finished(const QString &written, const QString &failure);

private:
    DailyCopyRun(QObject *parent);

    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic_bool> m_stop;
};

} // namespace Backup
} // namespace tess
