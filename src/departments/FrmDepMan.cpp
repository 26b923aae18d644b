#include "FrmDepMan.h"
#include "ui_FrmDepMan.h"

#include "FrmDepEdit.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "widgets/DepTree.h"
#include "widgets/ListWindow.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

namespace tess {

FrmDepMan::FrmDepMan(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FrmDepMan>())
{
    ui->setupUi(this);
    DepTree::start(ui->TreeView1);
    setFixedSize(sizeHint());

    connect(ui->Cmd_Add, &QPushButton::clicked, this, &FrmDepMan::addDepartment);
    connect(ui->Cmd_Modi, &QPushButton::clicked, this, &FrmDepMan::modifyDepartment);
    connect(ui->Cmd_Del, &QPushButton::clicked, this, &FrmDepMan::deleteDepartment);
    connect(ui->Cmd_Back, &QPushButton::clicked, this, [this] { closeListWindow(this); });
    bindDefaultKey(this, ui->Cmd_Add);
    bindCancelKey(this, ui->Cmd_Back);
}

FrmDepMan::~FrmDepMan() = default;

QTreeWidget *FrmDepMan::tree() const
{
    return ui->TreeView1;
}

void FrmDepMan::openEditor(qint16 editFlag)
{
    Const::EditFlag = editFlag;
    FrmDepEdit editor(ui->TreeView1, this);
    try {
        editor.load();
    } catch (const Error &e) {
        MsgBox::warning(this, e.text());
        return;
    }
    Modal::exec(&editor);
}

void FrmDepMan::addDepartment()
{
    openEditor(0);
}

void FrmDepMan::modifyDepartment()
{
    QTreeWidgetItem *node = ui->TreeView1->currentItem();
    if (!node)
        return;
    if (DepTree::isRoot(node)) {
        MsgBox::warning(this, QStringLiteral("此项不能修改"));
        return;
    }
    openEditor(1);
}

namespace {

const char *const kHasChildren = "当前项中还含有下一级数据，不能删除";
const char *const kHasEmployees = "当前部门已在员工表中使用，不能删除";

int countOf(const char *sql, const QString &depId)
{
    return DbConn::shared().scalar(QString::fromLatin1(sql), { depId }).toInt();
}

} // namespace

// Explains why a guarded delete removed nothing. False when the department was simply gone
// already (deleted elsewhere), which the tree then catches up with.
bool FrmDepMan::stillInUse(const QString &depId)
{
    const char *refusal = nullptr;
    if (countOf("SELECT COUNT(*) AS s_count FROM Departments WHERE UpperId = ?", depId) > 0)
        refusal = kHasChildren;
    else if (countOf("SELECT COUNT(*) AS s_count FROM Employees WHERE DepId = ?", depId) > 0)
        refusal = kHasEmployees;
    if (refusal)
        MsgBox::warning(this, QString::fromUtf8(refusal));
    return refusal != nullptr;
}

void FrmDepMan::deleteDepartment()
{
    QTreeWidgetItem *node = ui->TreeView1->currentItem();
    if (!node)
        return;
    if (DepTree::isRoot(node)) {
        MsgBox::warning(this, QStringLiteral("此项不能删除"));
        return;
    }
    if (node->childCount() > 0) {
        MsgBox::warning(this, QString::fromUtf8(kHasChildren));
        return;
    }
    const QString depId = DepTree::depIdOf(node);
    try {
        if (countOf("SELECT COUNT(*) AS s_count FROM Employees WHERE DepId = ?", depId) > 0) {
            MsgBox::warning(this, QString::fromUtf8(kHasEmployees));
            return;
        }
        if (!MsgBox::question(this, QStringLiteral("确实要删除当前项吗？")))
            return;
        // Another desk may have added a sub-department or filed an employee here since the
        // checks above: the delete itself refuses then, so no department or employee is
        // left hanging from a department that is gone.
        const int deleted = DbConn::shared().exec(
            QStringLiteral("DELETE FROM Departments WHERE DepId = ? "
                           "AND NOT EXISTS (SELECT 1 FROM Departments c WHERE c.UpperId = ?) "
                           "AND NOT EXISTS (SELECT 1 FROM Employees e WHERE e.DepId = ?)"),
            { depId, depId, depId });
        if (deleted == 0 && stillInUse(depId))
            return;
    } catch (const Error &e) {
        MsgBox::warning(this, e.text());
        return;
    }
    DepTree::remove(node);
}

} // namespace tess
