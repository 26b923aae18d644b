#include "FrmBackup.h"
#include "ui_FrmBackup.h"

#include "core/FileLocations.h"
#include "data/Backup.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/LogCheckpoints.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/FileDialogs.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"
#include "widgets/TargetFile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tess {

namespace {

QString backupFilter()
{
    return QCoreApplication::translate("tess::FrmBackup", "备份文件 (*.bak);;所有文件 (*)");
}

QString whenWritten(const Backup::Info &info)
{
    return info.written.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

FrmBackup::FrmBackup(const Session &session, QString programDir, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmBackup>())
    , m_programDir(std::move(programDir))
{
    m_ui->setupUi(this);
    setupFixedDialog(this);
    bindDialogKeys(this, nullptr, m_ui->Cmd_Close);
    const Backup::Location where = Backup::locationOf(m_session.db());
    m_ui->lblDatabase->setText(Dialect::forBackend(where.backend).usesFile()
            ? tr("当前数据库：%1").arg(where.settings.database)
            : tr("当前数据库：服务器 %1 上的 %2")
                  .arg(where.settings.server, where.settings.database));
    m_ui->pgbWork->setRange(0, 100);
    m_ui->pgbWork->setTextVisible(false);
    connect(m_ui->Cmd_Backup, &QPushButton::clicked, this, guardedSlot(this, [this] { backup(); }));
    connect(
        m_ui->Cmd_Restore, &QPushButton::clicked, this, guardedSlot(this, [this] { restore(); }));
    connect(m_ui->Cmd_Close, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmBackup::~FrmBackup() = default;

void FrmBackup::setBusy(bool busy)
{
    m_ui->Cmd_Backup->setEnabled(!busy);
    m_ui->Cmd_Restore->setEnabled(!busy);
    m_ui->Cmd_Close->setEnabled(!busy);
    m_ui->pgbWork->setTextVisible(busy);
    if (!busy) {
        m_ui->lblStage->clear();
        m_ui->pgbWork->setValue(0);
    }
}

void FrmBackup::showProgress(const QString &stage, qint64 done, qint64 total)
{
    m_ui->lblStage->setText(stage);
    if (total <= 0) {
        m_ui->pgbWork->setRange(0, 0); // busy, of no known length
    } else {
        m_ui->pgbWork->setRange(0, 1000);
        m_ui->pgbWork->setValue(int(qBound(qint64(0), done * 1000 / total, qint64(1000))));
    }
    // The work runs here; the window shows how far it is, and takes no input meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmBackup::backup()
{
    const QString file = chooseTargetFile(this, tr("备份数据库"), backupFilter(),
        QStringLiteral("bak"), m_programDir, m_session.db());
    if (file.isEmpty())
        return;
    setBusy(true);
    QString unnoted;
    const bool done = guarded(this, [&] {
        const Backup::Info info = Backup::write(m_session.db(), file, m_tools,
            [this](const QString &stage, qint64 d, qint64 t) { showProgress(stage, d, t); });
        // The backup is also a checkpoint of the change log, kept in this user's file.
        unnoted = Backup::noteCheckpoint(
            m_session.db(), FileLocations::forProgram(m_programDir).dataDir, file, info);
    });
    setBusy(false);
    if (done && unnoted.isEmpty())
        MsgBox::information(this, tr("数据库已备份到“%1”").arg(file));
    else if (done)
        MsgBox::information(this, tr("数据库已备份到“%1”（%2）").arg(file, unnoted));
}

void FrmBackup::restore()
{
    const QString file = FileDialogs::getOpenFileName(this, tr("从备份恢复数据库"), backupFilter());
    if (file.isEmpty())
        return;
    DbConn &conn = m_session.db();
    // A file that is no good backup is refused before anything is asked or closed.
    const Backup::Info info = Backup::check(file, conn.backend(), m_tools);
    if (!MsgBox::question(this,
            tr("恢复将用备份“%1”（写于 %2）中的数据替换当前数据库中的全部数据，"
               "当前的数据不再保留在数据库中。恢复后所有窗口都将关闭，需要重新登录。"
               "确实要恢复吗？")
                .arg(QFileInfo(file).fileName(), whenWritten(info))))
        return;
    const Backup::Location where = Backup::locationOf(conn);
    // From here on the connection is closed: whatever happens, the program starts over at
    // the login, which connects again.
    m_returnToLogin = true;
    conn.close();
    setBusy(true);
    Backup::Info restored;
    const bool done = guarded(this, [&] {
        restored = Backup::restore(where, file, m_tools,
            [this](const QString &stage, qint64 d, qint64 t) { showProgress(stage, d, t); });
    });
    setBusy(false);
    if (done) {
        // What the database held beside the program's own structure (left by an earlier
        // restore) was removed; the administrator is told what.
        QString done = Dialect::forBackend(where.backend).usesFile()
            ? tr("数据已从备份恢复，原数据库保留为“%1”。请重新登录。")
                  .arg(Backup::beforeRestoreName(where.settings.database))
            : tr("数据已从备份恢复。请重新登录。");
        if (!restored.removed.isEmpty())
            done = tr("%1\n已删除数据库中本程序没有描述的对象：%2")
                       .arg(done, restored.removed.join(tr("、", "between the items of a list")));
        MsgBox::information(this, done);
    }
    accept();
}

} // namespace tess
