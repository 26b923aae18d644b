#pragma once

#include <QString>

namespace tess {

// One running copy per user and executable: a lock file named after a hash of the
// executable's absolute path, in a folder that only the user can write — the user's runtime
// folder when it is private, else a private folder of the user's own inside the temporary
// folder, else one in the user's cache folder. A folder another user owns or can write, and
// a lock file another user owns, are never trusted: nobody else can make the program believe
// a copy is running. The lock is held until the process ends; a lock left by a process that
// died is taken over.
namespace SingleInstance {

// The environment variable that names a folder for the locks instead (a private folder of
// the user's, made when missing): the tests' own, so that they never meet a copy of the
// program a user runs meanwhile.
constexpr char kLockFolderVariable[] = "TESSALINE_LOCK_DIR";

// The lock file, or empty when no private folder could be had.
QString lockFilePath();
// The lock file of the program `executable` (an absolute path), or empty as above.
QString lockFilePathFor(const QString &executable);
// Whether a running copy of `executable` holds its lock now (the setup tool asks before it
// replaces the database under the program).
bool isRunning(const QString &executable);
// True when this process may run: it holds the lock (taking it now if no other copy has
// it), or no private folder for a lock could be had at all (said on the log), in which case
// no copy is refused.
bool acquire();
// Gives the lock up (tests, which start the program several times in one process).
void release();
// Uses `path` instead of the per-user, per-executable name; empty restores it. Tests that
// run side by side from one executable give each run its own lock.
void setLockFilePath(const QString &path);

} // namespace SingleInstance
} // namespace tess
