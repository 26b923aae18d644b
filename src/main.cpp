#include "Windows.h"
#include "app/SessionController.h"
#include "data/DbConn.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Every way out of the program is an explicit end (tess::AppExit), never the last
    // window closing between two dialogs.
    QApplication::setQuitOnLastWindowClosed(false);
    Q_INIT_RESOURCE(tessaline);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/imgGlobalFolder.png")));

    // Qt's own texts (standard buttons, context menus) in Simplified Chinese.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // The run's one connection; the session controller hands it to every window it opens.
    const auto session = tess::Main(
        QApplication::applicationDirPath(), tess::programWindows(), tess::DbConn::shared());
    return app.exec();
}
