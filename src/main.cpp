#include "Windows.h"
#include "app/Startup.h"
#include "widgets/InterfaceLocale.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    tess::InterfaceLocale::prepare();
    QApplication app(argc, argv);
    // Chinese whatever the system's language: Qt's own texts (standard buttons, context
    // menus, file dialogs), calendars and dates.
    tess::InterfaceLocale::install();
    // Every way out of the program is an explicit end (tess::AppExit), never the last
    // window closing between two dialogs.
    QApplication::setQuitOnLastWindowClosed(false);
    Q_INIT_RESOURCE(tessaline);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/imgGlobalFolder.png")));

    tess::Main(QApplication::applicationDirPath(), tess::programWindows());
    return app.exec();
}
