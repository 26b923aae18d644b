#include "Startup.h"

#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "FrmDatabase.h"
#include "FrmLogin.h"
#include "core/Settings.h"
#include "core/SingleInstance.h"
#include "data/DbConn.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"

namespace tess {

void Main(const QString &programDir)
{
    if (!SingleInstance::acquire()) {
        MsgBox::warning(nullptr, QStringLiteral("程序已运行"));
        AppExit::exit(0);
        return;
    }
    bool connecting = false;
    try {
        // No file: four empty settings, which no server accepts, so the user lands in the
        // settings dialog.
        ConnSettings settings;
        ConfigFile::LoadConnSettings(programDir, &settings);
        connecting = true;
        DbConn::shared().open(
            Settings(programDir).backend(), settings, programDir, DbConn::OpenMode::RequireSchema);
        connecting = false;
        auto *login = new FrmLogin(programDir);
        login->show();
    } catch (const std::exception &e) {
        if (connecting) {
            DbConn::shared().close();
            MsgBox::warning(nullptr, QStringLiteral("数据库连接失败"));
            auto *settingsDialog = new FrmDatabase(programDir);
            settingsDialog->show();
            return;
        }
        MsgBox::warning(nullptr, failureText(e));
        AppExit::exit(1);
    }
}

} // namespace tess
