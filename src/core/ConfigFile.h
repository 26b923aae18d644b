#pragma once

#include "data/ConnSettings.h"

#include <QString>

namespace tess {

// config.txt (where FileLocations puts it): four lines (server, database, user id, password), each
// the value exactly as typed followed by CR LF, in the system's 8-bit code page. The reader
// takes the first four lines whole; further lines are ignored.
namespace ConfigFile {

// The file that is read (the user's, else the system-wide one: see FileLocations) and the
// one that is written (always the user's; beside the program for a portable copy).
QString path(const QString &programDir);
QString savePath(const QString &programDir);

// The largest file that is read or written: four values of a few dozen characters each need
// far less; anything larger is not a settings file.
constexpr int kMaxSize = 16 * 1024;

// False when there is no file. Throws Error when it cannot be read (not a regular file, larger
// than kMaxSize) or has fewer than four lines.
bool LoadConnSettings(const QString &programDir, ConnSettings *out);

// Creates or replaces the file (through SafeFile), readable and writable by its owner only
// (it holds a password). Throws Error when it cannot be written whole or would be larger than
// kMaxSize; an earlier file then stays as it was.
void SaveConnSettings(const QString &programDir, const ConnSettings &settings);

// The OLE DB provider string a SQL Server client takes:
// "Provider=SQLOLEDB.1; Password = …; User ID = …; Initial Catalog = …; Data Source = …".
QString BuildConnString(const ConnSettings &settings);

} // namespace ConfigFile
} // namespace tess
