#include "FrmDepMan.h"
#include "ui_FrmDepMan.h"

#include "FrmDepEdit.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Departments.h"
#include "widgets/DepTree.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/Refresh.h"

namespace tess {

namespace {

const char *const kHasChildren
    = QT_TRANSLATE_NOOP("tess::FrmDepMan", "当前项中还含有下一级数据，不能删除");
const char *const kHasEmployees
    = QT_TRANSLATE_NOOP("tess::FrmDepMan", "当前部门已在员工表中使用，不能删除");

} // namespace

FrmDepMan::FrmDepMan(const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmDepMan>())
{
    m_ui->setupUi(this);
    DepTree::start(m_ui->TreeView1, m_session.db());
    setFixedSize(sizeHint());

    connect(
        m_ui->Cmd_Add, &QPushButton::clicked, this, guardedSlot(this, [this] { addDepartment(); }));
    connect(m_ui->Cmd_Modi, &QPushButton::clicked, this,
        guardedSlot(this, [this] { modifyDepartment(); }));
    connect(m_ui->Cmd_Del, &QPushButton::clicked, this,
        guardedSlot(this, [this] { deleteDepartment(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindRefresh(
        this, m_ui->Cmd_Refresh, [this] { DepTree::reload(m_ui->TreeView1, m_session.db()); });
    bindDefaultKey(this, m_ui->Cmd_Add);
    bindCancelKey(this, m_ui->Cmd_Back);
}

FrmDepMan::~FrmDepMan() = default;

QTreeWidget *FrmDepMan::tree() const
{
    return m_ui->TreeView1;
}

std::optional<DepNode> FrmDepMan::selectedDepartment() const
{
    const QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    if (!node)
        return std::nullopt;
    DepNode d;
    d.depId = DepTree::depIdOf(node);
    d.name = node->text(0);
    d.isRoot = DepTree::isRoot(node);
    if (const QTreeWidgetItem *parent = node->parent()) {
        d.parentId = DepTree::depIdOf(parent);
        d.parentName = parent->text(0);
    }
    return d;
}

void FrmDepMan::departmentAdded(const QString &upperId, const QString &depId, const QString &name)
{
    QTreeWidgetItem *parent = DepTree::find(m_ui->TreeView1, QLatin1Char('a') + upperId);
    if (!parent)
        return;
    DepTree::addChild(parent, depId, name);
    parent->setExpanded(true);
}

void FrmDepMan::departmentChanged(const QString &depId, const QString &name)
{
    if (QTreeWidgetItem *node = DepTree::find(m_ui->TreeView1, QLatin1Char('a') + depId))
        node->setText(0, name);
}

void FrmDepMan::openEditor(EditMode mode)
{
    Const::EditFlag = qint16(mode);
    FrmDepEdit::edit(m_session, this, *this, mode);
}

void FrmDepMan::addDepartment()
{
    openEditor(EditMode::Add);
}

void FrmDepMan::modifyDepartment()
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    if (!node)
        return;
    if (DepTree::isRoot(node)) {
        MsgBox::warning(this, tr("此项不能修改"));
        return;
    }
    openEditor(EditMode::Modify);
}

void FrmDepMan::deleteDepartment()
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    if (!node)
        return;
    if (DepTree::isRoot(node)) {
        MsgBox::warning(this, tr("此项不能删除"));
        return;
    }
    if (node->childCount() > 0) {
        MsgBox::warning(this, tr(kHasChildren));
        return;
    }
    DbConn &conn = m_session.db();
    const QString depId = DepTree::depIdOf(node);
    if (Departments::employeeCount(conn, depId) > 0) {
        MsgBox::warning(this, tr(kHasEmployees));
        return;
    }
    if (!MsgBox::question(this, tr("确实要删除当前项吗？")))
        return;
    // Another desk may have added a sub-department, filed an employee here or renamed the
    // department since the checks above; the delete refuses then, and a renamed node shows
    // its new name. A department already deleted elsewhere leaves the tree too.
    const auto removal = deleteChecked(
        this, m_session.db(), [&] { return Departments::remove(conn, depId, node->text(0)); },
        [&](const ConflictError &conflict) {
            for (const FieldChange &c : conflict.changes()) {
                if (c.column.compare(QLatin1String("DepName"), Qt::CaseInsensitive) == 0)
                    node->setText(0, c.theirs.toString());
            }
        });
    if (!removal)
        return;
    switch (*removal) {
    case Departments::Removal::Deleted:
    case Departments::Removal::Gone:
        DepTree::remove(node);
        return;
    case Departments::Removal::HasChildren:
        MsgBox::warning(this, tr(kHasChildren));
        return;
    case Departments::Removal::HasEmployees:
        MsgBox::warning(this, tr(kHasEmployees));
        return;
    }
}

} // namespace tess
