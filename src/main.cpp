#include "Windows.h"
#include "app/SessionController.h"
#include "core/Allocator.h"
#include "data/DbConn.h"
#include "widgets/InterfaceLocale.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    tess::tuneAllocator();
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

    // The run's one connection; the session controller hands it to every window it opens.
    const auto session = tess::Main(
        QApplication::applicationDirPath(), tess::programWindows(), tess::DbConn::shared());
    return app.exec();
}
