#pragma once

#include <QString>

namespace tess {

// One running copy per user and executable: a lock file in the user's runtime (or temporary)
// folder, named after a hash of the executable's absolute path and the user's name. The
// lock is held until the process ends; a lock left by a process that died is taken over.
namespace SingleInstance {

QString lockFilePath();
// True when this process holds the lock (taking it now if nobody else has it).
bool acquire();
// Gives the lock up (tests, which start the program several times in one process).
void release();
// Uses `path` instead of the per-user, per-executable name; empty restores it. Tests that
// run side by side from one executable give each run its own lock.
void setLockFilePath(const QString &path);

} // namespace SingleInstance
} // namespace tess
