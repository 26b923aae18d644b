#pragma once

#include "data/ConnSettings.h"

#include <QString>

namespace tess {

// config.txt beside the program: four lines (server, database, user id, password), each
// the value exactly as typed followed by CR LF, in the system's 8-bit code page. The reader
// takes the first four lines whole; further lines are ignored.
namespace ConfigFile {

QString path(const QString &programDir);

// False when there is no file. Throws Error when it cannot be read or has fewer than four
// lines.
bool LoadConnSettings(const QString &programDir, ConnSettings *out);

// Creates or replaces the file, readable and writable by its owner only (it holds a
// password). Throws Error when it cannot be written; an earlier file then stays whole.
void SaveConnSettings(const QString &programDir, const ConnSettings &settings);

// The OLE DB provider string the original server's client took:
// "Provider=SQLOLEDB.1; Password = …; User ID = …; Initial Catalog = …; Data Source = …".
QString BuildConnString(const ConnSettings &settings);

} // namespace ConfigFile
} // namespace tess
