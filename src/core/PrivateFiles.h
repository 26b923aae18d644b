#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// config.txt and tessaline.ini may hold passwords. One found readable or writable by others
// at start (copied by hand, unpacked from an archive, written by an older program) is made
// owner-only (0600) and a warning says so in the program's log (category "tess.files").
// Returns the warnings written. Files that are missing, not regular files or not the
// user's own are left as they are (the last with a warning that they could not be changed).
QStringList tightenPrivateFiles(const QString &programDir);

} // namespace tess
