#pragma once

#include "data/ConnSettings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmDatabase;
}

namespace tess {

// The connection settings dialog: shown when start-up could not connect. OK connects with
// the four texts as typed and only then saves them to config.txt and moves on to the login;
// Cancel ends the program.
class FrmDatabase : public QDialog
{
    Q_OBJECT

public:
    explicit FrmDatabase(const QString &programDir, QWidget *parent = nullptr);
    ~FrmDatabase() override;

    ConnSettings typedSettings() const;

public Q_SLOTS:
    void reject() override;

private:
    void load();
    void Cmd_Ok_Click();

    std::unique_ptr<Ui::FrmDatabase> ui;
    QString m_programDir;
};

} // namespace tess
