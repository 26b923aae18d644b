#include "FrmBackup.h"
#include "ui_FrmBackup.h"

#include "core/FileLocations.h"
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

const QString kFilter = QStringLiteral("备份文件 (*.bak);;所有文件 (*)");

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
            ? QStringLiteral("当前数据库：%1").arg(where.settings.database)
            : QStringLiteral("当前数据库：服务器 %1 上的 %2")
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
    const QString file = chooseTargetFile(this, QStringLiteral("备份数据库"), kFilter,
        QStringLiteral("bak"), m_programDir, m_session.db());
    if (file.isEmpty())
        return;
    setBusy(true);
    QString unnoted;
    const bool done = guarded(this, [&] {
        const Backup::Info info = Backup::write(m_session.db(), file, m_tools,
            [this](const QString &stage, qint64 d, qint64 t) { showProgress(stage, d, t); });
        // The backup is also a checkpoint of the change log, kept in this user's file.
        unnoted = LogCheckpoints::noteBackup(
            m_session.db(), FileLocations::forProgram(m_programDir).dataDir, file, info);
    });
    setBusy(false);
    if (done && unnoted.isEmpty())
        MsgBox::information(this, QStringLiteral("数据库已备份到“%1”").arg(file));
    else if (done)
        MsgBox::information(this, tr("数据库已备份到“%1”（%2）").arg(file, unnoted));
}

void FrmBackup::restore()
{
    const QString file
        = FileDialogs::getOpenFileName(this, QStringLiteral("从备份恢复数据库"), kFilter);
    if (file.isEmpty())
        return;
    DbConn &conn = m_session.db();
    // A file that is no good backup is refused before anything is asked or closed.
    const Backup::Info info = Backup::check(file, conn.backend(), m_tools);
    if (!MsgBox::question(this,
            QStringLiteral("恢复将用备份“%1”（写于 %2）中的数据替换当前数据库中的全部数据，"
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
        const QString removed = restored.removed.isEmpty()
            ? QString()
            : QStringLiteral("\n已删除数据库中本程序没有描述的对象：%1")
                  .arg(restored.removed.join(QStringLiteral("、")));
        MsgBox::information(this,
            (Dialect::forBackend(where.backend).usesFile()
                    ? QStringLiteral("数据已从备份恢复，原数据库保留为“%1”。请重新登录。")
                          .arg(Backup::beforeRestoreName(where.settings.database))
                    : QStringLiteral("数据已从备份恢复。请重新登录。"))
                + removed);
    }
    accept();
}

} // namespace tess
