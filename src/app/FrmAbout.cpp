/*
 * Fills a fixed-size dialog once, in its constructor, with version, database and file details. The
 * static databaseText words the connection for it and needs no dialog. Both accept a closed
 * connection, which is shown as not connected.
 */
#include "FrmAbout.h"
#include "ui_FrmAbout.h"

#include "core/FileLocations.h"
#include "core/Version.h"
#include "data/DbConn.h"
#include "data/Schema.h"
#include "widgets/DialogKeys.h"

#include <QDir>
#include <QPushButton>
#include <QSqlDatabase>

namespace tess {

FrmAbout::FrmAbout(const AppSettings &settings, DbConn &conn, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmAbout>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    bindDialogKeys(this, m_ui->Cmd_Ok, m_ui->Cmd_Ok);
    connect(m_ui->Cmd_Ok, &QPushButton::clicked, this, &QDialog::accept);

    m_ui->lblVersion->setText(tr("版本：%1").arg(programVersion()));
    m_ui->lblDatabase->setText(tr("数据库：%1").arg(databaseText(conn)));
    // The structure is read from the database itself: it is what the program works on.
    QString structure = tr("未连接");
    if (conn.isOpen())
        structure = QString::number(Schema::version(conn));
    m_ui->lblSchema->setText(tr("数据结构版本：%1").arg(structure));
    // qVersion() is the library loaded at run time, QT_VERSION_STR the headers compiled against;
    // the two can differ.
    m_ui->lblQt->setText(tr("Qt 版本：%1（编译时 %2）")
                             .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR)));
    m_ui->lblFiles->setText(FileLocations::forProgram(settings.programDir).describe());
    // Comes last, since the size hint depends on the label texts.
    setFixedSize(sizeHint());
}

FrmAbout::~FrmAbout() = default;

QString FrmAbout::databaseText(DbConn &conn)
{
    if (!conn.isOpen())
        return tr("未连接");
    const QSqlDatabase db = conn.database();
    if (conn.backend() == Backend::Sqlite)
        return tr("SQLite 文件 %1").arg(QDir::toNativeSeparators(db.databaseName()));
    QString server = db.hostName();
    // The port is added only when positive: host db1 with port 5433 reads db1,5433.
    if (db.port() > 0)
        server += QLatin1Char(',') + QString::number(db.port());
    // One arg call fills both places in a single pass, so a %2 inside the server name is not
    // replaced.
    return tr("PostgreSQL 服务器 %1，数据库 %2").arg(server, db.databaseName());
}

} // namespace tess
