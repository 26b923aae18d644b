#include "Settings.h"

#include <QDir>
#include <QSettings>

namespace tess {

namespace {

struct KeyDef
{
    Settings::Key key;
    const char *name;
    QVariant defaultValue;
};

const KeyDef kKeys[] = {
    { Settings::DatabaseBackend, "database/backend", QStringLiteral("sqlite") },
    { Settings::InitialPassword, "login/initialPassword", QStringLiteral("123456") },
    { Settings::MakerLine, "mainwindow/makerLine", QStringLiteral("Tessaline 人事档案管理系统") },
    { Settings::DefaultDbPassword, "connection/defaultPassword", QString() },
};

const KeyDef &def(Settings::Key key)
{
    for (const KeyDef &k : kKeys) {
        if (k.key == key)
            return k;
    }
    return kKeys[0];
}

} // namespace

Settings::Settings(const QString &programDir)
    : m_file(fileName(programDir))
{
}

QString Settings::fileName(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("tessaline.ini"));
}

QString Settings::keyName(Key key)
{
    return QString::fromLatin1(def(key).name);
}

QVariant Settings::defaultValue(Key key)
{
    return def(key).defaultValue;
}

QVariant Settings::value(Key key) const
{
    QSettings s(m_file, QSettings::IniFormat);
    return s.value(keyName(key), defaultValue(key));
}

void Settings::setValue(Key key, const QVariant &value)
{
    QSettings s(m_file, QSettings::IniFormat);
    s.setValue(keyName(key), value);
}

Backend Settings::backend() const
{
    Backend b = Backend::Sqlite;
    backendFromName(text(DatabaseBackend), &b);
    return b;
}

void Settings::writeDefaults()
{
    QSettings s(m_file, QSettings::IniFormat);
    for (const KeyDef &k : kKeys) {
        if (!s.contains(QLatin1String(k.name)))
            s.setValue(QLatin1String(k.name), k.defaultValue);
    }
}

} // namespace tess
