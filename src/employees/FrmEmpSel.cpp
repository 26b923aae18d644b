/*
 * Runs a modal picker in which a department tree and a state box decide which employees the list
 * shows. The static entry builds the dialog, loads it, runs it and copies the result out before
 * the dialog is destroyed. The choice travels two ways, as a returned value and through shared
 * variables in Const, and both are set or emptied together. Loading must finish before a refresh
 * does anything.
 */
#include "FrmEmpSel.h"
#include "ui_FrmEmpSel.h"

#include "EmpList.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "widgets/DepTree.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"

#include <QSignalBlocker>
#include <QTreeView>

namespace tess {

namespace {

void clearChoice()
{
    Const::SelEmpId.clear();
    Const::SelBadgeID.clear();
    Const::SelEmpName.clear();
}

} // namespace

FrmEmpSel::FrmEmpSel(const Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmEmpSel>())
{
    m_ui->setupUi(this);
    setupFixedDialog(this, false);
    // No cancel key: Esc does not close the picker, it is left only through its two buttons.
    bindDialogKeys(this, m_ui->Cmd_OK, nullptr);
    EmpList::setup(m_ui->ListView1);
    connect(m_ui->Cmd_OK, &QPushButton::clicked, this, guardedSlot(this, [this] { choose(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
FrmEmpSel::~FrmEmpSel() = default;

void FrmEmpSel::load()
{
    DepTree::start(m_ui->TreeView1, m_session.db());
    EmpList::setupStates(m_ui->ComboState);
    EmpList::whenItemChosen(m_ui->TreeView1, guardedSlot(this, [this] { refresh(); }));
    connect(m_ui->ComboState, &QComboBox::currentIndexChanged, this,
        guardedSlot(this, [this] { refresh(); }));
    // The first state; its list is read here, so that a failure stops the opening.
    {
        const QSignalBlocker quiet(m_ui->ComboState);
        m_ui->ComboState->setCurrentIndex(0);
    }
    m_loaded = true;
    refresh();
}

void FrmEmpSel::refresh()
{
    // Signals that arrive while load() is still wiring the controls stop here, before the list is
    // queried.
    if (!m_loaded)
        return;
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    // Box positions count from 0 and states from 1, so position 0 asks for state 1. With nothing
    // selected, -1 becomes 0 and the list gets no entries.
    const int state = m_ui->ComboState->currentIndex() + 1;
    EmpList::fill(m_ui->ListView1,
        node && state >= 1 ? Employees::list(m_session.db(), DepTree::depIdOf(node), state)
                           : QVector<Employees::ListEntry>());
}

std::optional<PickedEmployee> FrmEmpSel::pick(const Session &session, QWidget *parent)
{
    // Emptied before the picker exists, because when load() throws neither choose() nor reject()
    // runs to do it.
    clearChoice();
    std::optional<PickedEmployee> picked;
    guarded(parent, [&] {
        FrmEmpSel picker(session, parent);
        picker.load();
        Modal::exec(&picker);
        picked = picker.m_picked;
    });
    return picked;
}

QTreeWidget *FrmEmpSel::tree() const
{
    return m_ui->TreeView1;
}

QComboBox *FrmEmpSel::states() const
{
    return m_ui->ComboState;
}

QTreeView *FrmEmpSel::list() const
{
    return m_ui->ListView1;
}

void FrmEmpSel::choose()
{
    // OK with no selected row still closes the dialog as accepted, but hands back nothing.
    const int row = EmpList::selectedRow(m_ui->ListView1);
    if (row >= 0) {
        const Employees::ListEntry &e = EmpList::modelOf(m_ui->ListView1)->entry(row);
        m_picked = PickedEmployee { e.empId, e.badge, e.name };
        Const::SelEmpId = m_picked->empId;
        Const::SelBadgeID = m_picked->badgeId;
        Const::SelEmpName = m_picked->empName;
    } else {
        m_picked.reset();
        clearChoice();
    }
    accept();
}

void FrmEmpSel::reject()
{
    // Every way out but "确 定" hands back nothing.
    m_picked.reset();
    clearChoice();
    QDialog::reject();
}

} // namespace tess
