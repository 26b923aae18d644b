#include "FrmDepSel.h"
#include "ui_FrmDepSel.h"

#include "core/Const.h"
#include "widgets/DepTree.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"

namespace tess {

FrmDepSel::FrmDepSel(const Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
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
    DepTree::start(m_ui->TreeView1, m_session.db());
}

std::optional<PickedDepartment> FrmDepSel::pick(const Session &session, QWidget *parent)
{
    Const::SelDepId.clear();
    Const::SelDepName.clear();
    std::optional<PickedDepartment> picked;
    guarded(parent, [&] {
        FrmDepSel picker(session, parent);
        picker.load();
        Modal::exec(&picker);
        picked = picker.m_picked;
    });
    return picked;
}

QTreeWidget *FrmDepSel::tree() const
{
    return m_ui->TreeView1;
}

void FrmDepSel::choose()
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    if (!node || DepTree::isRoot(node))
        m_picked.reset();
    else
        m_picked = PickedDepartment { DepTree::depIdOf(node), node->text(0) };
    Const::SelDepId = m_picked ? m_picked->depId : QString();
    Const::SelDepName = m_picked ? m_picked->depName : QString();
    accept();
}

void FrmDepSel::reject()
{
    // Every way out but "确 定" hands back nothing.
    m_picked.reset();
    Const::SelDepId.clear();
    Const::SelDepName.clear();
    QDialog::reject();
}

} // namespace tess
