#pragma once

#include "core/Settings.h"
#include "data/ConnSettings.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FrmDatabase;
}

namespace tess {

class SessionFlow;

// The connection settings dialog: shown when start-up could not connect. OK connects with
// the four texts as typed through `flow` and only then saves them to config.txt and moves on
// to the login; Cancel ends the program.
class FrmDatabase : public QDialog
{
    Q_OBJECT

public:
    FrmDatabase(const AppSettings &settings, SessionFlow &flow, QWidget *parent = nullptr);
    ~FrmDatabase() override;

    ConnSettings typedSettings() const;

public Q_SLOTS:
    void reject() override;
    void done(int result) override;

private:
    void load();
    void Cmd_Ok_Click();

    std::unique_ptr<Ui::FrmDatabase> m_ui;
    AppSettings m_settings;
    SessionFlow &m_flow;
};

} // namespace tess
