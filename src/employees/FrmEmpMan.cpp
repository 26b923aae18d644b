/*
 * Drives a master-detail window: the tree node and the state box decide the list, and the list's
 * current row decides the detail panel and the family grid. A new choice enters through a guarded
 * slot and ends in loadList or showCurrent, which ask the widgets for the ids again, so no copy of
 * the selection is kept here. Methods that refill or shorten the list block its signals first and
 * then refresh what depends on it by hand. The editors receive this window as their EmployeeList
 * and call employeeAdded or employeeChanged after a save.
 */
#include "FrmEmpMan.h"
#include "ui_FrmEmpMan.h"

#include "EmpDetail.h"
#include "EmpImport.h"
#include "EmpList.h"
#include "EmpRegisterExport.h"
#include "FamilyGrid.h"
#include "FrmEmpEdit.h"
#include "FrmFamilyEdit.h"
#include "changelog/FrmChangeLog.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "reports/DossierPrint.h"
#include "widgets/DepTree.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/Refresh.h"
#include "widgets/WindowHost.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeView>

namespace tess {

FrmEmpMan::FrmEmpMan(const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmEmpMan>())
{
    m_ui->setupUi(this);
    DepTree::start(m_ui->TreeView1, m_session.db());
    EmpList::setup(m_ui->ListView1);
    EmpList::setupStates(m_ui->ComboState);
    // The panel gets a function rather than an id, so it sees the selection as it is at the moment
    // it asks.
    m_ui->Frame1->attach(m_session, [this] { return selectedEmpId(); });
    m_ui->DataGrid1->attach(m_session);

    // Connected after the tree and the state box are filled; a signal that still arrives during
    // construction ends at once in loadList, because m_loaded is not yet set.
    EmpList::whenItemChosen(m_ui->TreeView1, guardedSlot(this, [this] { loadList(); }));
    connect(m_ui->ComboState, &QComboBox::currentIndexChanged, this,
        guardedSlot(this, [this] { loadList(); }));
    EmpList::whenItemChosen(m_ui->ListView1, guardedSlot(this, [this] {
        // An emptied list needs no work here: the methods that empty it call showCurrent
        // themselves.
        if (EmpList::count(m_ui->ListView1) > 0)
            showCurrent();
    }));

    // A further command button needs only a row here; the loop below gives each one the same
    // guarded slot.
    const std::pair<QPushButton *, void (FrmEmpMan::*)()> commands[] = {
        { m_ui->Cmd_Add, &FrmEmpMan::addEmployee },
        { m_ui->Cmd_Modi, &FrmEmpMan::modifyEmployee },
        { m_ui->Cmd_Del, &FrmEmpMan::deleteEmployee },
        { m_ui->Cmd_Import, &FrmEmpMan::importEmployees },
        { m_ui->Cmd_ExportRegister, &FrmEmpMan::exportRegister },
        { m_ui->Cmd_FamAdd, &FrmEmpMan::addFamily },
        { m_ui->Cmd_FamModi, &FrmEmpMan::modifyFamily },
        { m_ui->Cmd_FamDel, &FrmEmpMan::deleteFamily },
    };
    // The member pointer is copied into an init capture, since C++17 does not let a lambda capture
    // a structured binding by name.
    for (const auto &[button, command] : commands)
        connect(button, &QPushButton::clicked, this,
            guardedSlot(this, [this, command = command] { (this->*command)(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindCancelKey(this, m_ui->Cmd_Back);
    // "刷 新" at the left end of the employee buttons, where it moves none of them.
    auto *refresh = new QPushButton(tr("刷 新"), m_ui->tabBasic);
    refresh->setObjectName(QStringLiteral("Cmd_Refresh"));
    m_ui->empButtons->insertWidget(0, refresh);
    bindRefresh(this, refresh, [this] { reload(); });
    // The shown employee's dossier on paper or as a PDF: a row of their own at the right,
    // above the employee buttons, so the window keeps its width.
    auto *printRow = new QHBoxLayout;
    printRow->addStretch();
    // Inserting at the index of empButtons pushes those buttons one place down, which puts the new
    // row directly above them.
    m_ui->basicLayout->insertLayout(m_ui->basicLayout->indexOf(m_ui->empButtons), printRow);
    struct PrintButton
    {
        const char *name;
        const char *text;
        const char *tip;
        bool toPdf;
    };
    // QT_TR_NOOP only marks the texts for translation; the lookup happens in the tr calls of the
    // loop, when the buttons are built.
    static const PrintButton printButtons[] = {
        { "Cmd_Print", QT_TR_NOOP("打印..."), QT_TR_NOOP("打印所显示员工的档案"), false },
        { "Cmd_Pdf", QT_TR_NOOP("导出PDF..."), QT_TR_NOOP("把所显示员工的档案导出为PDF文件"),
            true },
    };
    for (const PrintButton &b : printButtons) {
        auto *button = new QPushButton(tr(b.text), m_ui->tabBasic);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(tr(b.tip));
        printRow->addWidget(button);
        connect(button, &QPushButton::clicked, this,
            guardedSlot(this, [this, toPdf = b.toPdf] { printDossier(toPdf); }));
    }
    connect(m_ui->Frame1, &EmpDetail::changeLogRequested, this,
        guardedSlot(this, [this] { showChangeLog(); }));

    // The first state; its (empty) list of the root is read here, so that a failure stops
    // the opening.
    {
        const QSignalBlocker quiet(m_ui->ComboState);
        m_ui->ComboState->setCurrentIndex(0);
    }
    // Must be set before the call below, which would otherwise return without reading. That call
    // is made directly, not through guardedSlot, so an exception leaves the constructor.
    m_loaded = true;
    loadList();
    // The detail panel never shrinks below what its 22 pairs and the photo need.
    ensurePolished();
    // The order matters: the style is applied before the sizes are read, the panel gets its
    // minimum before the tabs around it are measured, and the window is fixed last from the
    // result.
    m_ui->Frame1->setMinimumSize(m_ui->Frame1->layout()->minimumSize());
    m_ui->SSTab1->setMinimumSize(
        m_ui->SSTab1->minimumSizeHint().expandedTo(m_ui->SSTab1->sizeHint()));
    setFixedSize(sizeHint());
}

FrmEmpMan::~FrmEmpMan() = default;

QTreeWidget *FrmEmpMan::tree() const
{
    return m_ui->TreeView1;
}

QComboBox *FrmEmpMan::states() const
{
    return m_ui->ComboState;
}

QTreeView *FrmEmpMan::list() const
{
    return m_ui->ListView1;
}

QTableView *FrmEmpMan::familyGrid() const
{
    return m_ui->DataGrid1;
}

bool FrmEmpMan::photoPending() const
{
    return m_ui->Frame1->photoPending();
}

PhotoView *FrmEmpMan::photo() const
{
    return m_ui->Frame1->photo();
}

QWidget *FrmEmpMan::photoMenu() const
{
    return m_ui->Frame1->photoMenu();
}

QMenu *FrmEmpMan::detailMenu() const
{
    return m_ui->Frame1->detailMenu();
}

UpdatableRowSet &FrmEmpMan::rsFamily()
{
    return m_ui->DataGrid1->rsFamily();
}

// Empty when the tree has no current node, which differs from the root's "0".
QString FrmEmpMan::selectedDepId() const
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    return node ? DepTree::depIdOf(node) : QString();
}

// Goes by the selected row, while showCurrent goes by the current row; a Qt view keeps these two
// apart, so they need not agree.
QString FrmEmpMan::selectedEmpId() const
{
    return EmpList::empIdAt(m_ui->ListView1, EmpList::selectedRow(m_ui->ListView1));
}

QString FrmEmpMan::shownBadge() const
{
    return m_ui->Frame1->shownBadge();
}

void FrmEmpMan::loadList()
{
    if (!m_loaded)
        return;
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    // States count from 1: the first item, index 0, asks for state 1. With no item chosen, index
    // -1 gives 0, and the list is filled empty without a query.
    const int state = m_ui->ComboState->currentIndex() + 1;
    {
        const QSignalBlocker quiet(m_ui->ListView1);
        // The query is an argument, so it finishes before fill starts; if it throws, the old rows
        // stay.
        EmpList::fill(m_ui->ListView1,
            node && state >= 1 ? Employees::list(m_session.db(), DepTree::depIdOf(node), state)
                               : QVector<Employees::ListEntry>());
    }
    showCurrent();
}

void FrmEmpMan::reload()
{
    if (!m_loaded)
        return;
    // Both ids are noted before anything is refilled, since the refill replaces the rows they are
    // read from.
    const QString empId = selectedEmpId();
    const QVariant memberId = m_ui->DataGrid1->currentMemberId();
    QTreeWidgetItem *node = nullptr;
    {
        // The tree keeps what it showed when the read fails, and its department where it is
        // still there; the list is filled below, once.
        const QSignalBlocker quiet(m_ui->TreeView1);
        DepTree::reload(m_ui->TreeView1, m_session.db());
        // Fetched only after the reload, as an item pointer taken earlier might no longer be
        // valid.
        node = m_ui->TreeView1->currentItem();
    }
    const int state = m_ui->ComboState->currentIndex() + 1;
    // Read before the view is touched, so a failed query leaves the old rows standing.
    QVector<Employees::ListEntry> entries;
    if (node && state >= 1)
        entries = Employees::list(m_session.db(), DepTree::depIdOf(node), state);
    {
        const QSignalBlocker quiet(m_ui->ListView1);
        EmpList::fill(m_ui->ListView1, std::move(entries));
        // Negative when the employee is no longer listed, for instance after a move to another
        // department or state; the current row is then whatever fill left.
        const int row = EmpList::modelOf(m_ui->ListView1)->rowOf(empId);
        if (row >= 0)
            EmpList::setCurrentRow(m_ui->ListView1, row);
    }
    showCurrent();
    // Has to follow showCurrent, which opens the family rows afresh. A null id, from a grid that
    // had no current member, is ignored.
    m_ui->DataGrid1->selectMember(memberId);
}

void FrmEmpMan::showCurrent()
{
    const int row = EmpList::currentRow(m_ui->ListView1);
    // Both tabs are emptied here, so nothing of the employee shown before stays on screen beside
    // an empty list.
    if (row < 0) {
        m_ui->Frame1->ClearEmpDetail();
        ShowFamily(QStringLiteral("0"));
        return;
    }
    const QString empId = EmpList::empIdAt(m_ui->ListView1, row);
    ShowEmpDetail(empId);
    ShowFamily(empId);
}

void FrmEmpMan::ShowEmpDetail(const QString &empId)
{
    m_ui->Frame1->ShowEmpDetail(empId);
}

void FrmEmpMan::ShowFamily(const QString &empId)
{
    m_ui->DataGrid1->ShowFamily(empId);
}

void FrmEmpMan::employeeAdded(const Employees::ListEntry &entry)
{
    {
        // With the view's signals held back, the two calls below load the new employee once, by
        // the id in the entry.
        const QSignalBlocker quiet(m_ui->ListView1);
        EmpList::append(m_ui->ListView1, entry);
    }
    ShowEmpDetail(entry.empId);
    ShowFamily(entry.empId);
}

void FrmEmpMan::employeeChanged(const Employees::ListEntry &entry)
{
    // The item is replaced where it stands, even if the saved state no longer fits the filter; the
    // next loadList or reload sorts that out. This relies on the selection still being the edited
    // row, which holds while the editor runs modally. The family is left open as it was.
    EmpList::modelOf(m_ui->ListView1)->change(EmpList::selectedRow(m_ui->ListView1), entry);
    ShowEmpDetail(entry.empId);
}

void FrmEmpMan::addEmployee()
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    // The editor stores a new employee under selectedDepId(), so a real department is required and
    // the root is refused.
    if (!node || DepTree::isRoot(node)) {
        MsgBox::warning(this, tr("请选择所属部门"));
        return;
    }
    // The mode is set in the global flag and also passed as an argument; FrmEmpEdit itself works
    // from the argument.
    Const::EditFlag = qint16(EditMode::Add);
    FrmEmpEdit::edit(m_session, this, *this, EditMode::Add);
}

void FrmEmpMan::modifyEmployee()
{
    if (EmpList::count(m_ui->ListView1) == 0) {
        MsgBox::warning(this, tr("没有可修改的记录"));
        return;
    }
    // FrmEmpEdit::load throws when no employee is selected; asking first gives a plain warning and
    // builds no editor.
    if (EmpList::selectedRow(m_ui->ListView1) < 0) {
        MsgBox::warning(this, tr("请选择要修改的员工"));
        return;
    }
    Const::EditFlag = qint16(EditMode::Modify);
    FrmEmpEdit::edit(m_session, this, *this, EditMode::Modify);
}

void FrmEmpMan::deleteEmployee()
{
    QTreeView *list = m_ui->ListView1;
    if (EmpList::count(list) == 0) {
        MsgBox::warning(this, tr("没有可删除的记录"));
        return;
    }
    const int at = EmpList::selectedRow(list);
    if (at < 0) {
        MsgBox::warning(this, tr("请选择要删除的员工"));
        return;
    }
    EmpListModel *rows = EmpList::modelOf(list);
    if (!MsgBox::question(this, tr("确实要删除员工 %1 的信息吗？").arg(rows->entry(at).name)))
        return;
    // All of the employee's rows go in one transaction; a failure leaves every row and the
    // list as they were. An employee another desk deleted already leaves the list too; one
    // whose badge or name another desk changed since the list showed them is kept, and
    // shown as it is now.
    // (An empty text is not checked: the list shows a NULL as empty too.)
    const Employees::ListEntry entry = rows->entry(at);
    // These are the values the user saw when confirming. A badge "A01" with an empty name, for
    // example, has only BadgeID compared.
    ColumnValues shown;
    if (!entry.badge.isEmpty())
        shown.push_back({ QStringLiteral("BadgeID"), entry.badge });
    if (!entry.name.isEmpty())
        shown.push_back({ QStringLiteral("EmpName"), entry.name });
    const auto removed = deleteChecked(
        this, m_session.db(), [&] { return Employees::remove(m_session.db(), entry.empId, shown); },
        [this](const ConflictError &) { reload(); });
    // The row number holds only while the list is unchanged, and the reload after a conflict can
    // shift rows, so the removal below runs only with a result.
    if (!removed)
        return;
    {
        const QSignalBlocker quiet(list);
        rows->remove(at);
        // The next employee moves up into the freed row, or the new last one is taken. Of five
        // rows, deleting row 1 stays at 1 and deleting row 4 goes to 3; deleting a sole row gives
        // -1, and showCurrent then empties both tabs.
        EmpList::setCurrentRow(list, qMin(at, EmpList::count(list) - 1));
    }
    showCurrent();
}

void FrmEmpMan::addFamily()
{
    if (EmpList::count(m_ui->ListView1) == 0) {
        MsgBox::warning(this, tr("没有员工信息"));
        return;
    }
    if (EmpList::selectedRow(m_ui->ListView1) < 0) {
        MsgBox::warning(this, tr("请先选择员工"));
        return;
    }
    Const::EditFlag = qint16(EditMode::Add);
    FrmFamilyEdit::edit(m_session, this, *this, EditMode::Add);
}

void FrmEmpMan::modifyFamily()
{
    // Only the count is tested, because the member meant is the row set's current row, which
    // follows the grid.
    if (rsFamily().count() == 0) {
        MsgBox::warning(this, tr("没有可修改的记录"));
        return;
    }
    Const::EditFlag = qint16(EditMode::Modify);
    FrmFamilyEdit::edit(m_session, this, *this, EditMode::Modify);
}

void FrmEmpMan::deleteFamily()
{
    if (rsFamily().count() == 0) {
        MsgBox::warning(this, tr("没有可删除的记录"));
        return;
    }
    if (!MsgBox::question(this, tr("确实要删除当前记录吗?")))
        return;
    // The row after it becomes current, or the new last row when it was the last.
    rsFamily().deleteCurrent();
}

void FrmEmpMan::importEmployees()
{
    if (!EmpImport::run(m_session, this))
        return;
    // The import may have created departments: the tree is read again, the selected
    // department stays selected.
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    // The key is taken as text before clear(), which deletes the tree items and leaves node
    // dangling.
    const QString key = node ? DepTree::keyOf(node) : QString();
    m_ui->TreeView1->clear();
    DepTree::start(m_ui->TreeView1, m_session.db());
    if (QTreeWidgetItem *again = DepTree::find(m_ui->TreeView1, key))
        m_ui->TreeView1->setCurrentItem(again);
    // Needed even when the same department is selected again, since the import may have added
    // employees to it.
    loadList();
}

void FrmEmpMan::exportRegister()
{
    EmpRegisterExport::run(this, m_session.db());
}

void FrmEmpMan::printDossier(bool toPdf)
{
    if (EmpList::count(m_ui->ListView1) == 0) {
        MsgBox::warning(this, tr("没有可打印的记录"));
        return;
    }
    // The selection is checked apart from the count, as a filled list can still have no selected
    // row.
    const QString empId = selectedEmpId();
    if (empId.isEmpty()) {
        MsgBox::warning(this, tr("请选择要打印的员工"));
        return;
    }
    const QString programDir = QCoreApplication::applicationDirPath();
    if (toPdf)
        DossierPrint::exportPdf(this, m_session.db(), programDir, empId);
    else
        DossierPrint::print(this, m_session.db(), programDir, empId);
}

void FrmEmpMan::showChangeLog()
{
    const QString empId = selectedEmpId();
    if (empId.isEmpty())
        return;
    // Opened by the frame, as from its menu (with the rights rule): inside the frame, once.
    WindowHost *host = WindowHost::of(this);
    if (!host)
        return;
    // The cast gives null both when no window was opened and when it is of another type; the log
    // is then left alone.
    if (auto *log = qobject_cast<FrmChangeLog *>(host->showWindow(WindowId::ChangeLog)))
        log->showEmployee(empId, shownBadge());
}

} // namespace tess
