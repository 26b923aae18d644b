#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QTranslator>

namespace tess {
namespace Language {

namespace {

struct LanguageDef
{
    const char *name; // as in ui/language
    QLocale::Language language;
    QLocale::Script script;
    QLocale::Country country;
    bool translated; // the program's texts come from translations/tessaline_<name>.ts
};

// The default first: its texts are those the program is written in.
const LanguageDef kLanguages[] = {
    { "zh_CN", QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China, false },
    { "en", QLocale::English, QLocale::LatinScript, QLocale::UnitedStates, true },
};

const LanguageDef *find(const QString &name)
{
    for (const LanguageDef &l : kLanguages) {
        if (name == QLatin1String(l.name))
            return &l;
    }
    return nullptr;
}

QString &currentName()
{
    static QString name = defaultName();
    return name;
}

// Qt's Chinese translations still hold the file dialogs' words for the kinds of entries
// ("文件夹", "驱动器") under the dialog's old name; Qt asks for them under
// QAbstractFileIconProvider. This finds them there.
class MovedQtTexts : public QTranslator
{
public:
    MovedQtTexts(const QTranslator *qtTexts, QObject *parent)
        : QTranslator(parent)
        , m_qtTexts(qtTexts)
    {
    }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
        int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        return m_qtTexts->translate("QFileDialog", sourceText, disambiguation, n);
    }

    bool isEmpty() const override { return false; }

private:
    const QTranslator *m_qtTexts;
};

// The translators install() put in place, removed again by the next install().
QList<QTranslator *> &installed()
{
    static QList<QTranslator *> list;
    return list;
}

} // namespace

QString defaultName()
{
    return QString::fromLatin1(kLanguages[0].name);
}

QStringList names()
{
    QStringList list;
    for (const LanguageDef &l : kLanguages)
        list << QString::fromLatin1(l.name);
    return list;
}

QString normalized(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    if (find(v))
        return v;
    // A locale name: its language decides ("en_GB.UTF-8" is English, "zh_TW" the program's
    // Chinese, the nearest it has).
    const QString base = v.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    if (find(base))
        return base;
    const QString language = base.section(QLatin1Char('_'), 0, 0);
    for (const LanguageDef &l : kLanguages) {
        const QString name = QString::fromLatin1(l.name);
        if (name.section(QLatin1Char('_'), 0, 0) == language)
            return name;
    }
    return {};
}

QString fromEnvironment()
{
    for (const char *variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        const QString name = normalized(value);
        return name.isEmpty() ? QStringLiteral("en") : name;
    }
    return QStringLiteral("en");
}

QLocale locale(const QString &name)
{
    const LanguageDef *l = find(name);
    if (!l)
        l = &kLanguages[0];
    return QLocale(l->language, l->script, l->country);
}

void install(const QString &name)
{
    const LanguageDef *l = find(name);
    if (!l)
        l = &kLanguages[0];
    QList<QTranslator *> &list = installed();
    for (QTranslator *t : list)
        QCoreApplication::removeTranslator(t);
    qDeleteAll(list);
    list.clear();
    currentName() = QString::fromLatin1(l->name);
    const QLocale loc = locale(currentName());
    QLocale::setDefault(loc);

    if (l->translated) {
        auto *own = new QTranslator;
        if (own->load(QStringLiteral(":/i18n/tessaline_%1.qm").arg(currentName()))) {
            QCoreApplication::installTranslator(own);
            list << own;
        } else {
            delete own;
        }
    }
    auto *qtTexts = new QTranslator;
    if (qtTexts->load(loc, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtTexts);
        auto *moved = new MovedQtTexts(qtTexts, nullptr);
        QCoreApplication::installTranslator(moved);
        list << qtTexts << moved;
    } else {
        delete qtTexts;
    }
}

QString current()
{
    return currentName();
}

} // namespace Language
} // namespace tess
