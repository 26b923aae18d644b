#pragma once

#include <QString>

namespace tess {

// Where the program keeps config.txt, tessaline.ini and the embedded database.
//
// A copy whose folder it may write to (a portable copy, the build folder) keeps all of them
// beside the executable. An installed copy (its folder not writable, or laid out as an
// installed tree with `../share/tessaline` beside its `bin`) keeps them in the user's folders:
// settings in `$XDG_CONFIG_HOME/tessaline` (~/.config/tessaline), the database and its daily
// copies in `$XDG_DATA_HOME/tessaline` (~/.local/share/tessaline). A settings file the user
// does not have is read from the system-wide folder (/etc/tessaline) when an administrator
// wrote one there; what the program writes always goes to the user's own folder.
struct FileLocations
{
    QString programDir; // the executable's folder
    bool installed = false;
    QString configDir; // where config.txt and tessaline.ini are written
    QString dataDir; // where a relative database file name points, and its daily copies
    QString systemDir; // read when the user has no file of that name; empty for a portable copy

    // The locations for the program whose executable lies in `programDir`.
    static FileLocations forProgram(const QString &programDir);

    // The system-wide folder: TESSALINE_SYSTEM_CONFIG_DIR when set, else /etc/tessaline.
    static QString systemConfigDir();

    // The file of that name that is read: the user's when it exists, else the system-wide
    // one when that exists, else the user's (which does not exist yet).
    QString readPath(const QString &name) const;
    // The file of that name that is written: always the user's.
    QString writePath(const QString &name) const { return configDir + QLatin1Char('/') + name; }
    // True when readPath(name) is the system-wide file.
    bool readsSystemFile(const QString &name) const;

    // Creates the user's folder for `dir` (configDir or dataDir) readable by the owner only.
    // Throws tess::Error when it cannot.
    static void makeUserDir(const QString &dir);

    // The files in use, one per line, for the connection settings dialog and --help:
    // "连接设置：…", "程序设置：…", "数据库文件夹：…".
    QString describe() const;
};

} // namespace tess
