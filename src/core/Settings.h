#pragma once

#include "data/ConnSettings.h"

#include <QString>
#include <QVariant>

namespace tess {

// What the running program takes from tessaline.ini, read once at start-up and handed to the
// windows that need it. `programDir` is the folder of the program (config.txt and the
// embedded database's relative path are taken from it).
struct AppSettings
{
    QString programDir;
    Backend backend = Backend::Sqlite;
    QString initialPassword;
    QString makerLine;
    QString defaultDbPassword;
    int dailyCopies = 7;
};

// tessaline.ini beside the program: what the office may set that config.txt does not hold.
// Every key is listed once, with its default, in Settings.cpp. The file may hold a password,
// so it is kept readable by its owner only: every write leaves it at mode 0600.
class Settings
{
public:
    enum Key {
        DatabaseBackend, // "sqlite" or "postgresql"
        InitialPassword, // the default user's six-digit initial password (login hint, setup)
        MakerLine, // the maker's line of the main window's status bar
        DefaultDbPassword, // the password box's text in the connection settings dialog
        DailyCopies, // how many daily safety copies of the embedded database stay (0: none)
    };

    explicit Settings(const QString &programDir);

    static QString fileName(const QString &programDir);

    // Every value the program uses, read in one go. Throws tess::Error naming the value when
    // the backend is one the program does not know.
    AppSettings values() const;

    QVariant value(Key key) const;
    // Throws tess::Error when the file cannot be written or kept owner-only.
    void setValue(Key key, const QVariant &value);
    QString text(Key key) const { return value(key).toString(); }

    // The backend named by the file (the embedded SQLite when it names none). Throws
    // tess::Error naming the value when it names a backend the program does not know.
    Backend backend() const;

    // Writes every key that the file does not hold yet with its default. Throws like
    // setValue().
    void writeDefaults();

    static QString keyName(Key key);
    static QVariant defaultValue(Key key);

private:
    QString m_programDir;
    QString m_file;
};

} // namespace tess
