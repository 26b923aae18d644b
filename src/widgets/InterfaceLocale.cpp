#include "InterfaceLocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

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

} // namespace

QLocale locale()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

void prepare()
{
    if (!saved().isEmpty())
        return;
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
    setVariable("LC_TIME", "zh_CN.UTF-8");
    setVariable("LC_MESSAGES", "zh_CN.UTF-8");
}

void install()
{
    // Qt reads the system's settings now, while the environment says Chinese.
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

    QLocale::setDefault(locale());
    static QTranslator *qtTexts = nullptr;
    if (!qtTexts) {
        qtTexts = new QTranslator(QCoreApplication::instance());
        if (qtTexts->load(locale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qtTexts);
            QCoreApplication::installTranslator(
                new MovedQtTexts(qtTexts, QCoreApplication::instance()));
        }
    }
}

} // namespace InterfaceLocale
} // namespace tess
