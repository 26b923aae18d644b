#include "Startup.h"

#include "FrmDatabase.h"
#include "FrmLogin.h"
#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "core/SingleInstance.h"
#include "data/Backup.h"
#include "data/DbConn.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"

#include <QDate>

namespace tess {

bool connectAndShowLogin(QWidget *parent, const AppSettings &settings,
    const WindowRegistry &windows, const ConnSettings &conn,
    const std::function<void()> &afterConnect)
{
    DbConn &shared = DbConn::shared();
    // Whatever the driver said, the user is told one thing and corrects the settings.
    const bool connected = guardedAs(parent, QStringLiteral("数据库连接失败"), [&] {
        shared.close();
        shared.open(settings.backend, conn, settings.programDir, DbConn::OpenMode::RequireSchema);
    });
    if (!connected) {
        shared.close();
        return false;
    }
    if (afterConnect)
        afterConnect();
    auto *login = new FrmLogin(settings, windows);
    login->show();
    return true;
}

void showLoginAgain(const AppSettings &settings, const WindowRegistry &windows)
{
    ConnSettings conn;
    guarded(nullptr, [&] { ConfigFile::LoadConnSettings(settings.programDir, &conn); });
    if (!connectAndShowLogin(nullptr, settings, windows, conn)) {
        auto *settingsDialog = new FrmDatabase(settings, windows);
        settingsDialog->show();
    }
}

void Main(const QString &programDir, const WindowRegistry &windows)
{
    if (!SingleInstance::acquire()) {
        MsgBox::warning(nullptr, QStringLiteral("程序已运行"));
        AppExit::exit(0);
        return;
    }
    const AppSettings settings = Settings(programDir).values();
    // No file: four empty settings, which no server accepts, so the user lands in the
    // settings dialog.
    ConnSettings conn;
    const bool read = guarded(nullptr, [&] {
        ConfigFile::LoadConnSettings(programDir, &conn);
        // Once a day, before the login: a safety copy of the embedded database. A copy that
        // fails is reported and the program carries on.
        const auto dailyCopy = [&settings] {
            guarded(nullptr, [&] {
                Backup::dailyCopy(DbConn::shared(), settings.dailyCopies, QDate::currentDate());
            });
        };
        if (!connectAndShowLogin(nullptr, settings, windows, conn, dailyCopy)) {
            auto *settingsDialog = new FrmDatabase(settings, windows);
            settingsDialog->show();
        }
    });
    if (!read)
        AppExit::exit(1);
}

} // namespace tess
