#include "FrmDepSel.h"
#include "ui_FrmDepSel.h"

#include "core/Const.h"
#include "data/Error.h"
#include "widgets/DepTree.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

namespace tess {

FrmDepSel::FrmDepSel(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmDepSel>())
{
    ui->setupUi(this);
    setupFixedDialog(this, false);
    // No cancel key: Esc does not close the picker, it is left only through its two buttons.
    bindDialogKeys(this, ui->Cmd_OK, nullptr);
    connect(ui->Cmd_OK, &QPushButton::clicked, this, &FrmDepSel::choose);
    connect(ui->Cmd_Cancel, &QPushButton::clicked, this, &FrmDepSel::reject);
}

FrmDepSel::~FrmDepSel() = default;

void FrmDepSel::load()
{
    DepTree::start(ui->TreeView1);
}

bool FrmDepSel::pick(QWidget *parent)
{
    Const::SelDepId.clear();
    Const::SelDepName.clear();
    FrmDepSel picker(parent);
    try {
        picker.load();
    } catch (const Error &e) {
        MsgBox::warning(parent, e.text());
        return false;
    }
    Modal::exec(&picker);
    return !Const::SelDepId.isEmpty();
}

QTreeWidget *FrmDepSel::tree() const
{
    return ui->TreeView1;
}

void FrmDepSel::choose()
{
    QTreeWidgetItem *node = ui->TreeView1->currentItem();
    if (!node || DepTree::isRoot(node)) {
        Const::SelDepId.clear();
        Const::SelDepName.clear();
    } else {
        Const::SelDepId = DepTree::depIdOf(node);
        Const::SelDepName = node->text(0);
    }
    accept();
}

void FrmDepSel::reject()
{
    // Every way out but "确 定" hands back nothing.
    Const::SelDepId.clear();
    Const::SelDepName.clear();
    QDialog::reject();
}

} // namespace tess
