#pragma once

#include "core/Session.h"
#include "data/Backup.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmBackup;
}

namespace tess {

// "数据备份与恢复": writes a backup of the shared connection's database to a file the user
// picks, or replaces the database's data by a backup's after asking. The same checks as the
// setup tool's commands refuse a file that is no good backup before anything changes. A
// restore closes the shared connection; the dialog then asks the main window, through
// returnsToLogin(), to close every window and show the login again.
class FrmBackup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool returnsToLogin READ returnsToLogin)

public:
    // `programDir` holds the files a backup must never replace (config.txt, tessaline.ini).
    explicit FrmBackup(const Session &session, QString programDir, QWidget *parent = nullptr);
    ~FrmBackup() override;

    // Whether the shared connection was closed for a restore: every window must close and
    // the login be shown again.
    bool returnsToLogin() const { return m_returnToLogin; }

private:
    void backup();
    void restore();
    void showProgress(const QString &stage, qint64 done, qint64 total);
    void setBusy(bool busy);

    Session m_session;
    std::unique_ptr<Ui::FrmBackup> m_ui;
    QString m_programDir;
    Backup::Tools m_tools;
    bool m_returnToLogin = false;
};

} // namespace tess
