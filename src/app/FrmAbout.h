#pragma once

#include "core/Settings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmAbout;
}

namespace tess {

class DbConn;

// "关于": the program's version, the database in use and its structure version, the Qt
// version the program runs on, and the files it reads and writes.
class FrmAbout : public QDialog
{
    Q_OBJECT

public:
    FrmAbout(const AppSettings &settings, DbConn &conn, QWidget *parent = nullptr);
    ~FrmAbout() override;

    // "SQLite 文件 …" or "PostgreSQL 服务器 …，数据库 …".
    static QString databaseText(DbConn &conn);

private:
    std::unique_ptr<Ui::FrmAbout> m_ui;
};

} // namespace tess
