#include "Settings.h"

#include "FileLocations.h"
#include "Language.h"
#include "data/Dialect.h"
#include "data/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <QCoreApplication>
#include <functional>

namespace tess {

namespace {

// Written to the file as it stands, in Chinese; shown in the interface's language while the
// file still holds it (shownMakerLine).
const char kDefaultMakerLine[] = QT_TRANSLATE_NOOP("tess::Settings", "Tessaline 人事档案管理系统");

struct KeyDef
{
    Settings::Key key;
    const char *name;
    QVariant defaultValue;
};

const KeyDef kKeys[] = {
    { Settings::DatabaseBackend, "database/backend", QStringLiteral("sqlite") },
    { Settings::InitialPassword, "login/initialPassword", QStringLiteral("123456") },
    { Settings::MakerLine, "mainwindow/makerLine", QString::fromUtf8(kDefaultMakerLine) },
    { Settings::DefaultDbPassword, "connection/defaultPassword", QString() },
    { Settings::DailyCopies, "backup/dailyCopies", 7 },
    { Settings::UiLanguage, "ui/language", QStringLiteral("zh_CN") },
};

const KeyDef &def(Settings::Key key)
{
    for (const KeyDef &k : kKeys) {
        if (k.key == key)
            return k;
    }
    return kKeys[0];
}

// The backend `name` names; a name no backend has is refused, naming it, rather than
// taken for the embedded database (which would show an office an empty register of its own).
// No name at all is the default.
Backend backendNamed(const QString &file, const QString &name)
{
    Backend b = Backend::Sqlite;
    if (name.trimmed().isEmpty() || backendFromName(name, &b))
        return b;
    QStringList known;
    for (const Backend k : Dialect::backends())
        known << backendName(k);
    throw Error(
        QCoreApplication::translate("tess::Settings",
            "设置文件 %1 中 database/backend 的值“%2”不是程序认识的数据库"
            "类型（可用的值：%3），程序没有连接任何数据库。请改正这个设置。")
            .arg(file, name, known.join(QCoreApplication::translate("tess::Settings", "、"))));
}

// The language `value` names; a value the program has no language for (a typing mistake, a
// language not translated yet) gives the default, since a program that will not start over
// its language helps nobody.
QString languageNamed(const QString &value)
{
    const QString name = Language::normalized(value);
    return name.isEmpty() ? Language::defaultName() : name;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Runs `write` on the file and leaves it owner-only. QSettings replaces the file on each
// write, so the mode is set before (a new file is then made from an owner-only one) and
// checked again after.
void writeOwnerOnly(const QString &file, const std::function<void(QSettings &)> &write)
{
    if (!QFile::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
            throw Error(QCoreApplication::translate("tess::Settings", "无法创建设置文件 %1：%2")
                            .arg(file, f.errorString()));
    }
    QFile::setPermissions(file, kOwnerOnly);
    QSettings s(file, QSettings::IniFormat);
    write(s);
    s.sync();
    if (s.status() != QSettings::NoError)
        throw Error(QCoreApplication::translate("tess::Settings", "无法写入设置文件 %1").arg(file));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if ((QFile::permissions(file) & others) && !QFile::setPermissions(file, kOwnerOnly))
        throw Error(QCoreApplication::translate("tess::Settings", "无法限制设置文件 %1 的访问权限")
                        .arg(file));
}

} // namespace

Settings::Settings(const QString &programDir)
    : m_programDir(programDir)
{
}

QString Settings::writeFile() const
{
    const FileLocations where = FileLocations::forProgram(m_programDir);
    const QString name = QStringLiteral("tessaline.ini");
    const QString file = where.writePath(name);
    if (!where.installed || QFileInfo::exists(file))
        return file;
    FileLocations::makeUserDir(where.configDir);
    // The user's first file of their own starts from the office's: what the administrator
    // set stays in force for the keys the user does not change.
    if (where.readsSystemFile(name)) {
        const QSettings system(where.readPath(name), QSettings::IniFormat);
        writeOwnerOnly(file, [&system](QSettings &s) {
            for (const QString &key : system.allKeys())
                s.setValue(key, system.value(key));
        });
    }
    return file;
}

AppSettings Settings::values() const
{
    QSettings s(fileName(m_programDir), QSettings::IniFormat);
    auto text = [&s](Key key) { return s.value(keyName(key), defaultValue(key)).toString(); };
    AppSettings v;
    v.programDir = m_programDir;
    v.dataDir = FileLocations::forProgram(m_programDir).dataDir;
    v.backend = backendNamed(fileName(m_programDir), text(DatabaseBackend));
    v.initialPassword = text(InitialPassword);
    v.makerLine = text(MakerLine);
    v.defaultDbPassword = text(DefaultDbPassword);
    bool ok = false;
    const int copies = text(DailyCopies).toInt(&ok);
    v.dailyCopies = ok ? qMax(0, copies) : defaultValue(DailyCopies).toInt();
    v.language = languageNamed(text(UiLanguage));
    return v;
}

QString Settings::fileName(const QString &programDir)
{
    return FileLocations::forProgram(programDir).readPath(QStringLiteral("tessaline.ini"));
}

QString Settings::keyName(Key key)
{
    return QString::fromLatin1(def(key).name);
}

QVariant Settings::defaultValue(Key key)
{
    return def(key).defaultValue;
}

QString Settings::shownMakerLine(const QString &line)
{
    return line == QString::fromUtf8(kDefaultMakerLine)
        ? QCoreApplication::translate("tess::Settings", kDefaultMakerLine)
        : line;
}

QVariant Settings::value(Key key) const
{
    QSettings s(fileName(m_programDir), QSettings::IniFormat);
    return s.value(keyName(key), defaultValue(key));
}

void Settings::setValue(Key key, const QVariant &value)
{
    writeOwnerOnly(writeFile(), [&](QSettings &s) { s.setValue(keyName(key), value); });
}

QString Settings::language() const
{
    return languageNamed(text(UiLanguage));
}

Backend Settings::backend() const
{
    return backendNamed(fileName(m_programDir), text(DatabaseBackend));
}

void Settings::writeDefaults()
{
    // An installed copy that reads the office's file needs no file of its own: every key the
    // office left out has its default anyway.
    if (FileLocations::forProgram(m_programDir).readsSystemFile(QStringLiteral("tessaline.ini")))
        return;
    writeOwnerOnly(writeFile(), [](QSettings &s) {
        for (const KeyDef &k : kKeys) {
            if (!s.contains(QLatin1String(k.name)))
                s.setValue(QLatin1String(k.name), k.defaultValue);
        }
    });
}

} // namespace tess
