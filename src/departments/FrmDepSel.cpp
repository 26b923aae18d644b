#include "FrmDepSel.h"
#include "ui_FrmDepSel.h"

#include "core/Const.h"
#include "widgets/DepTree.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"

namespace tess {

FrmDepSel::FrmDepSel(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrmDepSel>())
{
    m_ui->setupUi(this);
    setupFixedDialog(this, false);
    // No cancel key: Esc does not close the picker, it is left only through its two buttons.
    bindDialogKeys(this, m_ui->Cmd_OK, nullptr);
    connect(m_ui->Cmd_OK, &QPushButton::clicked, this, guardedSlot(this, [this] { choose(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmDepSel::~FrmDepSel() = default;

void FrmDepSel::load()
{
    DepTree::start(m_ui->TreeView1);
}

bool FrmDepSel::pick(QWidget *parent)
{
    Const::SelDepId.clear();
    Const::SelDepName.clear();
    guarded(parent, [parent] {
        FrmDepSel picker(parent);
        picker.load();
        Modal::exec(&picker);
    });
    return !Const::SelDepId.isEmpty();
}

QTreeWidget *FrmDepSel::tree() const
{
    return m_ui->TreeView1;
}

void FrmDepSel::choose()
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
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
