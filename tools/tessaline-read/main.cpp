// tessaline-read: reads one spreadsheet for the program that started it and sends its cells
// back over standard output (see SheetWire). It runs in a process of its own, with the limits
// its starter set, so that a file that crashes or exhausts a reader ends this program only.
//
//   tessaline-read [--language NAME] [--encoding NAME] [--preview LINES | --sheet NAME | --sheets]
//   -- FILE

#include "core/Language.h"
#include "data/SheetParse.h"

#include <QCoreApplication>

#include <QString>
#include <QStringList>

#include <new>

#include <unistd.h>

using namespace tess;

int main(int argc, char *argv[])
{
    QString encoding;
    int preview = -1;
    QString sheet;
    bool sheets = false;
    QString file;
    QString language = Language::defaultName();
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--language") && i + 1 < argc)
            language = Language::normalized(QString::fromLatin1(argv[++i]));
        else if (a == QLatin1String("--encoding") && i + 1 < argc)
            encoding = QString::fromLocal8Bit(argv[++i]);
        else if (a == QLatin1String("--preview") && i + 1 < argc)
            preview = QString::fromLocal8Bit(argv[++i]).toInt();
        else if (a == QLatin1String("--sheet") && i + 1 < argc)
            sheet = QString::fromUtf8(argv[++i]);
        else if (a == QLatin1String("--sheets"))
            sheets = true;
        else if (a == QLatin1String("--") && i + 1 == argc - 1)
            file = QString::fromLocal8Bit(argv[++i]);
        else
            return 2;
    }
    if (file.isEmpty())
        return 2;
    // The translations need an application; it reads nothing of the command line.
    int appArgc = 1;
    QCoreApplication app(appArgc, argv);
    Language::install(language);
    SheetWire::Writer out(STDOUT_FILENO);
    try {
        if (preview >= 0)
            out.preview(previewLines(file, encoding, preview));
        else if (sheets)
            out.preview(parseSheetNames(file));
        else
            parseSpreadsheet(file, encoding, out, sheet);
    } catch (const EncodingNeeded &e) {
        out.failure(true, e.text());
    } catch (const Error &e) {
        out.failure(false, e.text());
    }
    // Anything else (running out of memory included) ends the program abnormally, which its
    // starter reports as such.
    out.done();
    return out.flush() ? 0 : 1;
}
