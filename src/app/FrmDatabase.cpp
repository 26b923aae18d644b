#include "FrmDatabase.h"
#include "ui_FrmDatabase.h"

#include "SessionFlow.h"
#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "widgets/DialogKeys.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"
#include "widgets/PasswordBox.h"
#include "widgets/TextLimit.h"

#include <QPushButton>

namespace tess {

namespace {

// The server box holds "host" or "host,port": room for the longest host name (253) and a
// port.
constexpr int kServerLimit = 253 + 6;
constexpr int kBoxLimit = 20;

} // namespace

FrmDatabase::FrmDatabase(const AppSettings &settings, SessionFlow &flow, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmDatabase>())
    , m_settings(settings)
    , m_flow(flow)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setTextLimit(m_ui->txtServer, kServerLimit);
    for (QLineEdit *box : { m_ui->txtDb, m_ui->txtUserID })
        setTextLimit(box, kBoxLimit);
    // Also 20 characters; a longer stored password is still shown whole.
    setupPasswordBox(m_ui->txtPassword);
    bindDialogKeys(this, m_ui->Cmd_Ok, m_ui->Cmd_Cancel);
    m_ui->txtPassword->setText(settings.defaultDbPassword);
    connect(m_ui->Cmd_Ok, &QPushButton::clicked, this, &FrmDatabase::Cmd_Ok_Click);
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, &FrmDatabase::reject);
    load();
    setFixedSize(sizeHint());
}

FrmDatabase::~FrmDatabase()
{
    wipePasswordBox(m_ui->txtPassword);
}

void FrmDatabase::load()
{
    // The saved values replace the defaults, even though they just failed to connect: they
    // are what the user will want to correct. A file that cannot be read leaves the
    // defaults, after saying why.
    ConnSettings saved;
    bool present = false;
    if (!guarded(
            this, [&] { present = ConfigFile::LoadConnSettings(m_settings.programDir, &saved); }))
        return;
    if (!present)
        return;
    m_ui->txtServer->setText(saved.server);
    m_ui->txtDb->setText(saved.database);
    m_ui->txtUserID->setText(saved.userId);
    m_ui->txtPassword->setText(saved.password);
}

ConnSettings FrmDatabase::typedSettings() const
{
    return { m_ui->txtServer->text(), m_ui->txtDb->text(), m_ui->txtUserID->text(),
        m_ui->txtPassword->text() };
}

void FrmDatabase::Cmd_Ok_Click()
{
    const ConnSettings typed = typedSettings();
    bool done = false;
    guarded(this, [&] {
        // Saved only once connected: the file always holds settings that worked at least
        // once. A failed save is shown and keeps the dialog, connected, for another try.
        done = m_flow.connectAndShowLogin(
            this, typed, [&] { ConfigFile::SaveConnSettings(m_settings.programDir, typed); });
    });
    if (done)
        accept();
}

void FrmDatabase::reject()
{
    // Cancel, Esc or the close box: nothing is saved and, this being the only window, the
    // program ends.
    AppExit::exit(0);
    QDialog::reject();
}

void FrmDatabase::done(int result)
{
    // However the dialog closes, the password does not stay in it.
    wipePasswordBox(m_ui->txtPassword);
    QDialog::done(result);
}

} // namespace tess
