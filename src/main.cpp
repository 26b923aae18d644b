#include "Windows.h"
#include "app/SessionController.h"
#include "core/Allocator.h"
#include "core/Settings.h"
#include "data/DbConn.h"
#include "widgets/InterfaceLocale.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

int main(int argc, char *argv[])
{
    tess::tuneAllocator();
    // The language of tessaline.ini (Chinese unless it says otherwise) whatever the system's
    // language: the program's texts, Qt's own (standard buttons, context menus, file dialogs),
    // calendars and dates. Read before the application is made, which reads the system's
    // locale once: the program's folder is that of its executable.
    const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    tess::InterfaceLocale::prepare(tess::Settings(programDir).language());
    QApplication app(argc, argv);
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
