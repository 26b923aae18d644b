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
    // Where the embedded database's relative file name points, and its daily copies lie:
    // the program's folder, or the user's data folder for an installed copy (FileLocations).
    QString dataDir;
    QString databaseDir() const { return dataDir.isEmpty() ? programDir : dataDir; }
    Backend backend = Backend::Sqlite;
    QString initialPassword;
    QString makerLine;
    QString defaultDbPassword;
    int dailyCopies = 7;
    // The interface's language (Language): "zh_CN" or "en".
    QString language = QStringLiteral("zh_CN");
};

// tessaline.ini (where FileLocations puts it): what the office may set that config.txt does not
// hold. Every key is listed once, with its default, in Settings.cpp. The file may hold a password,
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
        UiLanguage, // the interface's language: "zh_CN" or "en" (Language)
    };

    explicit Settings(const QString &programDir);

    // The file that is read: see FileLocations (the user's, else the system-wide one).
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

    // The interface's language the file names; the default when it names none or one the
    // program does not have.
    QString language() const;

    static QString keyName(Key key);
    static QVariant defaultValue(Key key);

    // The maker's line as the status bar shows it: the program's own default in the
    // interface's language, a line the office set as it stands.
    static QString shownMakerLine(const QString &line);

private:
    // The user's file that writes go to; made (from the system-wide one when that is what is
    // read) when an installed copy writes for the first time.
    QString writeFile() const;

    QString m_programDir;
};

} // namespace tess
