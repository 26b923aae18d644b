#include "InterfaceLocale.h"

#include "core/Language.h"

#include <QByteArray>
#include <QList>

#include <clocale>

namespace tess {
namespace InterfaceLocale {

namespace {

// The variables prepare() sets and what they held before (unset: a null array).
struct Saved
{
    const char *name;
    QByteArray value;
    bool set;
};

QList<Saved> &saved()
{
    static QList<Saved> s;
    return s;
}

void setVariable(const char *name, const QByteArray &value)
{
    saved().append({ name, qgetenv(name), qEnvironmentVariableIsSet(name) });
    qputenv(name, value);
}

// The language prepare() was given, which install() installs.
QString &chosen()
{
    static QString name = Language::defaultName();
    return name;
}

} // namespace

QLocale locale()
{
    return Language::locale(Language::current());
}

void prepare(const QString &language)
{
    if (!saved().isEmpty())
        return;
    chosen() = Language::normalized(language).isEmpty() ? Language::defaultName()
                                                        : Language::normalized(language);
    // The locale the system is told for that one reading: the language's own, in UTF-8.
    const QByteArray systemName = Language::locale(chosen()).name().toLatin1() + ".UTF-8";
    // LC_ALL would win over the two below: its value goes to each category it stood for.
    if (qEnvironmentVariableIsSet("LC_ALL")) {
        const QByteArray all = qgetenv("LC_ALL");
        for (const char *category :
            { "LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MEASUREMENT" }) {
            if (!qEnvironmentVariableIsSet(category))
                setVariable(category, all);
        }
        saved().append({ "LC_ALL", all, true });
        qunsetenv("LC_ALL");
    }
    setVariable("LC_TIME", systemName);
    setVariable("LC_MESSAGES", systemName);
}

void install()
{
    // Qt reads the system's settings now, while the environment says the chosen language.
    (void)QLocale::system().name();
    QList<Saved> &s = saved();
    const bool restore = !s.isEmpty();
    for (auto it = s.crbegin(); it != s.crend(); ++it) {
        if (it->set)
            qputenv(it->name, it->value);
        else
            qunsetenv(it->name);
    }
    s.clear();
    if (restore)
        std::setlocale(LC_ALL, "");

    Language::install(chosen());
}

} // namespace InterfaceLocale
} // namespace tess
