#pragma once

#include "data/ConnSettings.h"

#include <QString>
#include <QVariant>

namespace tess {

// tessaline.ini beside the program: what the office may set that config.txt does not hold.
// Every key is listed once, with its default, in Settings.cpp.
class Settings
{
public:
    enum Key {
        DatabaseBackend, // "sqlite" or "postgresql"
        InitialPassword, // the default user's six-digit initial password (login hint, setup)
        MakerLine, // the maker's line of the main window's status bar
        DefaultDbPassword, // the password box's text in the connection settings dialog
    };

    explicit Settings(const QString &programDir);

    static QString fileName(const QString &programDir);

    QVariant value(Key key) const;
    void setValue(Key key, const QVariant &value);
    QString text(Key key) const { return value(key).toString(); }

    // The backend named by the file; the embedded SQLite when the name is unknown.
    Backend backend() const;

    // Writes every key that the file does not hold yet with its default.
    void writeDefaults();

    static QString keyName(Key key);
    static QVariant defaultValue(Key key);

private:
    QString m_file;
};

} // namespace tess
