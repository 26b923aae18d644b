#include "FrmDepEdit.h"
#include "ui_FrmDepEdit.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/RecordId.h"
#include "data/TableRecord.h"
#include "widgets/DepTree.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QTreeWidget>

namespace tess {

namespace {

bool addMode()
{
    return Const::EditFlag == 0;
}

// Text columns hold empty text, not NULL, when there is nothing to store.
QString notNull(QString text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

FrmDepEdit::FrmDepEdit(QTreeWidget *depTree, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrmDepEdit>())
    , m_tree(depTree)
{
    ui->setupUi(this);
    setupFixedDialog(this);
    setTextLimit(ui->txtDep, 20);
    setTextLimit(ui->txtDescribe, NoTextLimit);
    // "确 定" is no default button here: Enter in the name box does not save.
    bindDialogKeys(this, nullptr, ui->Cmd_Cancel);
    connect(ui->Cmd_Ok, &QPushButton::clicked, this, &FrmDepEdit::save);
    connect(ui->Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

FrmDepEdit::~FrmDepEdit() = default;

void FrmDepEdit::load()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        throw Error(QStringLiteral("没有选中的部门"));
    if (addMode()) {
        ui->lblUpper->setText(node->text(0));
        ui->txtDep->clear();
        ui->txtDescribe->clear();
        return;
    }
    ui->lblUpper->setText(node->parent() ? node->parent()->text(0) : QString());
    const QVariant describes
        = DbConn::shared().scalar(QStringLiteral("SELECT Describes FROM Departments WHERE "
                                                 "DepId = ?"),
            { DepTree::depIdOf(node) });
    ui->txtDep->setText(node->text(0));
    ui->txtDescribe->setPlainText(describes.toString());
}

void FrmDepEdit::refuse(const QString &text)
{
    MsgBox::warning(this, text);
    ui->txtDep->setFocus();
}

bool FrmDepEdit::nameTaken(const QString &name, const QString &upperId) const
{
    const QVariant n = DbConn::shared().scalar(
        QStringLiteral("SELECT COUNT(*) AS s_count FROM Departments WHERE DepName = ? AND "
                       "UpperId = ?"),
        { name, upperId });
    return n.toInt() > 0;
}

void FrmDepEdit::save()
{
    const QString name = ui->txtDep->text();
    if (name.trimmed().isEmpty()) {
        refuse(QStringLiteral("请输入部门名称"));
        return;
    }
    const QString describes = notNull(ui->txtDescribe->toPlainText());
    QTreeWidgetItem *node = m_tree->currentItem();
    const QString exists = name + QStringLiteral(" 已经存在");
    try {
        if (!node)
            throw Error(QStringLiteral("没有选中的部门"));
        DbConn &conn = DbConn::shared();
        if (!addMode()) {
            // Renaming to the same name in another letter case is no clash with itself.
            if (name.compare(node->text(0), Qt::CaseInsensitive) != 0
                && nameTaken(name, DepTree::depIdOf(node->parent()))) {
                refuse(exists);
                return;
            }
            TableRecord row = TableRecord::byKey(conn, QStringLiteral("Departments"),
                QStringLiteral("DepId"), DepTree::depIdOf(node));
            if (row.exists()) {
                row.setValue(QStringLiteral("DepName"), name);
                row.setValue(QStringLiteral("Describes"), describes);
                row.save();
            }
            node->setText(0, name);
        } else {
            const QString upperId = DepTree::depIdOf(node);
            if (nameTaken(name, upperId)) {
                refuse(exists);
                return;
            }
            const QString depId = NewRecordId();
            TableRecord row = TableRecord::newRow(conn, QStringLiteral("Departments"));
            row.setValue(QStringLiteral("DepId"), depId);
            row.setValue(QStringLiteral("DepName"), name);
            row.setValue(QStringLiteral("Describes"), describes);
            row.setValue(QStringLiteral("UpperId"), upperId);
            row.save();
            DepTree::addChild(node, depId, name);
            node->setExpanded(true);
            if (!DepTree::isRoot(node))
                DepTree::setFolderPictures(node);
        }
    } catch (const Error &e) {
        MsgBox::warning(this, e.text());
        return;
    }
    accept();
}

} // namespace tess
