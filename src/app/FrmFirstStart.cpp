/*
 * Asks the user for one of two ways to start and only records the answer. A choice button stores
 * its choice and accepts; cancelling rejects and leaves None, so choice() is meant to be read
 * after the dialog closes.
 */
#include "FrmFirstStart.h"
#include "ui_FrmFirstStart.h"

#include "widgets/DialogKeys.h"

#include <QDir>
#include <QPushButton>

namespace tess {

FrmFirstStart::FrmFirstStart(const QString &databaseFile, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmFirstStart>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_ui->lblNewFile->setText(tr("新档案库的文件：%1").arg(QDir::toNativeSeparators(databaseFile)));
    // No default: Enter must not create a register by itself.
    bindDialogKeys(this, nullptr, m_ui->Cmd_Cancel);
    connect(m_ui->Cmd_New, &QPushButton::clicked, this, [this] { choose(NewRegister); });
    connect(m_ui->Cmd_Server, &QPushButton::clicked, this, [this] { choose(Server); });
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

// Defined here because unique_ptr needs the complete Ui::FrmFirstStart to delete it.
FrmFirstStart::~FrmFirstStart() = default;

void FrmFirstStart::choose(Choice choice)
{
    // Stored before accept(), so that slots on the accepted signal already see it.
    m_choice = choice;
    accept();
}

} // namespace tess
